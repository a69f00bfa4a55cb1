#include "WindowTestSupport.h"
#include "support/WindowDriver.h"

namespace windowtests {

MessageBoxDismisser::MessageBoxDismisser(int buttonId, DWORD timeoutMs)
{
    m_thread = std::thread([this, buttonId, timeoutMs] {
        testsupport::MessageBoxInfo box = testsupport::WaitForMessageBox(::GetCurrentProcessId(), timeoutMs);
        if (box.window != nullptr)
        {
            m_text = box.text;
            m_caption = box.caption;
            testsupport::DismissMessageBox(box, buttonId);
        }
        m_done = true;
    });
}

MessageBoxDismisser::~MessageBoxDismisser()
{
    if (m_thread.joinable())
        m_thread.join();
}

std::wstring MessageBoxDismisser::Text()
{
    if (m_thread.joinable())
        m_thread.join();
    return m_text;
}

} // namespace windowtests
