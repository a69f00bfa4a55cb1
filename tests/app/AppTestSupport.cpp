/*
 * Creates the tests' single MFC application object on first call, and redirects the process-wide
 * program and current folders for a scope's lifetime.
 */
#include "tests/app/AppTestSupport.h"
#include "core/Utilities.h"
#include "support/WindowDriver.h"

using namespace testsupport;

CWinApp& TestApp()
{
    static CWinApp* s_app = nullptr;
    if (s_app == nullptr)
    {
        s_app = new CWinApp(L"ReelmillTests");
        AfxWinInit(::GetModuleHandleW(nullptr), nullptr, const_cast<LPTSTR>(L""), SW_SHOW);
    }
    return *s_app;
}

ProgramFolderScope::ProgramFolderScope()
{
    wchar_t current[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, current);
    m_previousCurrent = current;
    // Callers append file names directly to the app folder, hence the trailing backslash.
    SetAppFolderForTesting((m_folder.Path() + L"\\").c_str());
    ::SetCurrentDirectoryW(m_folder.Path().c_str());
}

// Runs before m_folder is destroyed, because Windows cannot remove a process's current directory.
ProgramFolderScope::~ProgramFolderScope()
{
    ::SetCurrentDirectoryW(m_previousCurrent.c_str());
    SetAppFolderForTesting(nullptr);
}
