#include "ShellControlTesting.h"
#include <cstdlib>

#include <vector>

#include "portable/shell/UIODListCtrl.h"
#include "support/MessagePump.h"
#include "support/WindowDriver.h"

namespace shelltest
{

namespace
{

INPUT KeyInput(WORD vk, bool up)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return in;
}

bool Send(std::vector<INPUT>& inputs)
{
    return ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

} // namespace

bool PressKey(std::initializer_list<WORD> held, WORD vk)
{
    std::vector<INPUT> inputs;
    for (WORD h : held) inputs.push_back(KeyInput(h, false));
    inputs.push_back(KeyInput(vk, false));
    inputs.push_back(KeyInput(vk, true));
    for (auto h = std::rbegin(held); h != std::rend(held); ++h) inputs.push_back(KeyInput(*h, true));
    return Send(inputs);
}

bool TypeKeys(std::initializer_list<WORD> keys)
{
    std::vector<INPUT> inputs;
    for (WORD vk : keys)
    {
        inputs.push_back(KeyInput(vk, false));
        inputs.push_back(KeyInput(vk, true));
    }
    return Send(inputs);
}

bool KeyEvent(WORD vk, bool up)
{
    std::vector<INPUT> inputs{KeyInput(vk, up)};
    return Send(inputs);
}

/////////////////////////////////////////////////////////////////////////////
// MouseScript

namespace
{

// Input the script gives carries this mark. Wine moves the display's pointer for each move given,
// and the display reports each of those moves back to the thread owning the window under it as
// pointer motion of its own, unmarked. That thread reads the display only when its message queue
// runs dry or after many messages, so on a busy machine the reports can come long after the moves:
// the pointer then jumps back along the path (out of the target, into the source), and a release
// given at that moment lands there. The script's thread therefore drops unmarked mouse input while
// the script runs, and gives the release at the point it last moved to.
constexpr ULONG_PTR kScriptInputMark = 0x5245454C; // "REEL"

thread_local HHOOK t_unmarkedInputFilter = NULL;

LRESULT CALLBACK DropUnmarkedMouseInput(int code, WPARAM wParam, LPARAM lParam)
{
    if (code >= 0 && reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam)->dwExtraInfo != kScriptInputMark) return 1;
    return ::CallNextHookEx(t_unmarkedInputFilter, code, wParam, lParam);
}

void SendMouse(DWORD flags, CPoint at = CPoint(-1, -1))
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    in.mi.dwExtraInfo = kScriptInputMark;
    if (at.x >= 0)
    {
        in.mi.dwFlags |= MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        in.mi.dx = at.x * 65535 / (::GetSystemMetrics(SM_CXSCREEN) - 1);
        in.mi.dy = at.y * 65535 / (::GetSystemMetrics(SM_CYSCREEN) - 1);
    }
    ::SendInput(1, &in, sizeof(INPUT));
}

} // namespace

MouseScript::MouseScript(CPoint from, CPoint to, bool right)
    : m_filter(::SetWindowsHookExW(WH_MOUSE, DropUnmarkedMouseInput, NULL, ::GetCurrentThreadId())),
      m_release(::CreateEventW(NULL, TRUE, FALSE, NULL))
{
    t_unmarkedInputFilter = m_filter;
    m_thread = std::thread([this, from, to, right] { Run(from, to, right); });
}

MouseScript::~MouseScript()
{
    Release();
    m_thread.join();
    ::CloseHandle(m_release);
    if (m_filter != NULL) ::UnhookWindowsHookEx(m_filter);
    t_unmarkedInputFilter = NULL;
}

void MouseScript::Run(CPoint from, CPoint to, bool right)
{
    SendMouse(0, from);
    ::Sleep(30); // pacing of the input, as a hand gives it
    // The press names its point too: a late report of an earlier move (the cursor parked before
    // the test) must not decide where it lands.
    SendMouse(right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN, from);
    CPoint last = from;
    for (int step = 1; step <= 8 && ::WaitForSingleObject(m_release, 0) != WAIT_OBJECT_0; ++step)
    {
        last = CPoint(from.x + (to.x - from.x) * step / 8, from.y + (to.y - from.y) * step / 8);
        SendMouse(0, last);
        ::Sleep(30);
    }
    // Small moves keep a drag loop that waits for the mouse going until the release.
    for (DWORD i = 0; ::WaitForSingleObject(m_release, 50) != WAIT_OBJECT_0 && i * 50 < testsupport::kHarnessTimeoutMs;
         ++i)
    {
        last = (i % 2) ? to : CPoint(to.x, to.y + 1);
        SendMouse(0, last);
    }
    // The system's drag loop reads the pointer's position itself, and a late report of a point of
    // the path moves that position back for a moment: the release waits until the pointer has
    // stayed at the target through ten moves in a row, so that the reports of the path are over.
    for (int settled = 0, i = 0; settled < 10 && i * 50 < static_cast<int>(testsupport::kHarnessTimeoutMs); ++i)
    {
        last = (i % 2) ? to : CPoint(to.x, to.y + 1);
        SendMouse(0, last);
        ::Sleep(50);
        POINT now = {};
        ::GetCursorPos(&now);
        // Within a pixel: the absolute coordinates of the input are rounded.
        settled = (std::abs(now.x - to.x) <= 1 && now.y >= to.y - 1 && now.y <= to.y + 2) ? settled + 1 : 0;
    }
    SendMouse(right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP, last);
}

/////////////////////////////////////////////////////////////////////////////
// ShellHostTest

void ShellHostTest::SetUp()
{
    testsupport::ParkCursor();
    host = std::make_unique<testsupport::HostWindow>(testsupport::HostOptions().Visible().Topmost().At(
        m_hostRect.left, m_hostRect.top, m_hostRect.Width(), m_hostRect.Height()));
    ASSERT_NE(nullptr, host->m_hWnd);
}

void ShellHostTest::TearDown()
{
    host.reset();
    testsupport::ParkCursor();
}

void ShellHostTest::CreateReportList(CUIODListCtrl& list, DWORD style)
{
    CRect rc;
    host->GetClientRect(&rc);
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_SHOWSELALWAYS | style, rc, host.get(), 100));
}

CPoint ShellHostTest::HeaderItemCentre(CListCtrl& list, int col)
{
    CRect rc;
    list.GetHeaderCtrl()->GetItemRect(col, &rc);
    list.GetHeaderCtrl()->ClientToScreen(&rc);
    return rc.CenterPoint();
}

} // namespace shelltest
