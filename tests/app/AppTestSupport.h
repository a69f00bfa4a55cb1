#pragma once
// What the application's window tests share: an application object (the program's own stays in
// Reelmill.exe), a private program folder as the program's folder and current folder, and a
// helper that answers this process's next message box from another thread.
#include <afxwin.h>
#include <string>
#include <thread>
#include "support/ProgramFolder.h"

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

// Waits (up to 10 s) on its own thread for a message box of this process, notes its text and the
// number of boxes open, and presses `button`.
class MessageBoxAnswer
{
public:
    explicit MessageBoxAnswer(int button = IDOK);
    ~MessageBoxAnswer();
    // Waits for the answer; true when a box was answered.
    bool Wait();
    std::wstring Text() const { return m_text; }
    std::wstring Caption() const { return m_caption; }
    int BoxesOpen() const { return m_boxes; }

private:
    std::thread m_thread;
    std::wstring m_text, m_caption;
    int m_boxes = 0;
    bool m_answered = false;
};
