#pragma once
// What the application's window tests share: an application object (the program's own stays in
// Reelmill.exe), a private program folder as the program's folder and current folder.
#include <afxwin.h>
#include <string>
#include "support/ProgramFolder.h"
#include "support/WindowDriver.h"

// The test's application object, initialised once; its main window is the test's to set.
CWinApp& TestApp();

// A copy of the program folder that the program's code sees as its own folder (and as the current
// folder, where it starts its companions from) for the life of this object.
class ProgramFolderScope
{
public:
    ProgramFolderScope();
    ~ProgramFolderScope();
    testsupport::TempProgramFolder& Folder() { return m_folder; }
    std::wstring File(const std::wstring& relative) const { return m_folder.File(relative); }

private:
    testsupport::TempProgramFolder m_folder;
    std::wstring m_previousCurrent;
};

// Answers this process's next message box from another thread.
using testsupport::MessageBoxAnswer;
