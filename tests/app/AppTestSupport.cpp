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
    SetAppFolderForTesting((m_folder.Path() + L"\\").c_str());
    ::SetCurrentDirectoryW(m_folder.Path().c_str());
}

ProgramFolderScope::~ProgramFolderScope()
{
    ::SetCurrentDirectoryW(m_previousCurrent.c_str());
    SetAppFolderForTesting(nullptr);
}

MessageBoxAnswer::MessageBoxAnswer(int button)
    : m_thread(
          [this, button]
          {
              MessageBoxInfo box = WaitForMessageBox(::GetCurrentProcessId(), 10000);
              if (box.window == nullptr) return;
              m_text = box.text;
              m_caption = box.caption;
              m_boxes = static_cast<int>(FindMessageBoxes(::GetCurrentProcessId()).size());
              DismissMessageBox(box, button);
              m_answered = true;
          })
{
}

MessageBoxAnswer::~MessageBoxAnswer() { Wait(); }

bool MessageBoxAnswer::Wait()
{
    if (m_thread.joinable()) m_thread.join();
    return m_answered;
}
