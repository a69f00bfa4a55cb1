/*
 * Answers a message box from a worker thread while the thread that raised the box is blocked
 * inside it. The worker finds the box, copies its text and caption, then dismisses it. Text and
 * the destructor join the worker, so the stored text is read after the last write to it.
 */
#include "WindowTestSupport.h"
#include "support/WindowDriver.h"

namespace windowtests
{

MessageBoxDismisser::MessageBoxDismisser(int buttonId, DWORD timeoutMs)
{
    m_thread = std::thread(
        [this, buttonId, timeoutMs]
        {
            testsupport::MessageBoxInfo box = testsupport::WaitForMessageBox(::GetCurrentProcessId(), timeoutMs);
            // The box may be found while it is still being built: wait for its text.
            for (int i = 0; i < 100 && box.window != nullptr && box.text.empty(); ++i)
            {
                ::Sleep(20);
                // Matching on the window handle keeps a second box of the process from replacing
                // the one found first.
                for (const testsupport::MessageBoxInfo& again : testsupport::FindMessageBoxes(::GetCurrentProcessId()))
                {
                    if (again.window == box.window) box = again;
                }
            }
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
    if (m_thread.joinable()) m_thread.join();
}

std::wstring MessageBoxDismisser::Text()
{
    if (m_thread.joinable()) m_thread.join();
    return m_text;
}

} // namespace windowtests
