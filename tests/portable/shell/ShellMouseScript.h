#pragma once
// Real mouse input for the shell-control drag tests.
#include <windows.h>
#include <afxwin.h>

#include <thread>

#include "support/MessagePump.h"

namespace testsupport
{

// Real mouse input from a helper thread, so that the controls' own drag-detection loops and OLE's
// drag loop on the test's thread see it: the cursor goes to `from`, a button goes down, the cursor
// moves to `to` in steps, and the button comes up once Release() is called (or the harness's
// patience ends).
class MouseScript
{
public:
    MouseScript(CPoint from, CPoint to, bool right)
        : m_release(::CreateEventW(NULL, TRUE, FALSE, NULL)),
          m_thread([this, from, to, right] { Run(from, to, right); })
    {
    }
    ~MouseScript()
    {
        Release();
        m_thread.join();
        ::CloseHandle(m_release);
    }
    void Release() { ::SetEvent(m_release); }
    HANDLE ReleaseEvent() const { return m_release; }

private:
    static void Send(DWORD flags, CPoint at = CPoint(-1, -1))
    {
        INPUT in = {};
        in.type = INPUT_MOUSE;
        in.mi.dwFlags = flags;
        if (at.x >= 0)
        {
            in.mi.dwFlags |= MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
            in.mi.dx = at.x * 65535 / (::GetSystemMetrics(SM_CXSCREEN) - 1);
            in.mi.dy = at.y * 65535 / (::GetSystemMetrics(SM_CYSCREEN) - 1);
        }
        ::SendInput(1, &in, sizeof(INPUT));
    }
    void Run(CPoint from, CPoint to, bool right)
    {
        Send(0, from);
        ::Sleep(30); // pacing of the input, as a hand gives it
        Send(right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN);
        for (int step = 1; step <= 8 && ::WaitForSingleObject(m_release, 0) != WAIT_OBJECT_0; ++step)
        {
            Send(0, CPoint(from.x + (to.x - from.x) * step / 8, from.y + (to.y - from.y) * step / 8));
            ::Sleep(30);
        }
        // Small moves keep a drag loop that waits for the mouse going until the release.
        for (DWORD i = 0;
             ::WaitForSingleObject(m_release, 50) != WAIT_OBJECT_0 && i * 50 < testsupport::kHarnessTimeoutMs; ++i)
            Send(0, (i % 2) ? to : CPoint(to.x, to.y + 1));
        Send(right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP);
    }

    HANDLE m_release;
    std::thread m_thread;
};

} // namespace testsupport
