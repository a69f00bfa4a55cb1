/*
 * Logs the messages that reach one window, and on request its parent, and checks that log against
 * an expected table. One hook for sent and one for queued messages pass what they see to Record,
 * which filters it and stores it in order of arrival. The static hook procedures find their
 * recorder through a thread-local pointer, so a recorder belongs on the thread that owns the
 * window, one at a time. Compare then walks table and log side by side and words the first
 * difference.
 */
#include "support/MessageRecorder.h"
#include <algorithm>
#include <cstdio>

namespace testsupport
{

// One recorder per thread is active at a time; the hooks find it here.
static thread_local MessageRecorder* t_activeRecorder = nullptr;

std::string MessageName(UINT message)
{
    // WM_USER and WM_APP are listed so that their exact values print without a "+0x0".
    static const struct
    {
        UINT id;
        const char* name;
    } names[] = {
        {WM_CREATE, "WM_CREATE"},
        {WM_DESTROY, "WM_DESTROY"},
        {WM_MOVE, "WM_MOVE"},
        {WM_SIZE, "WM_SIZE"},
        {WM_ACTIVATE, "WM_ACTIVATE"},
        {WM_SETFOCUS, "WM_SETFOCUS"},
        {WM_KILLFOCUS, "WM_KILLFOCUS"},
        {WM_ENABLE, "WM_ENABLE"},
        {WM_SETTEXT, "WM_SETTEXT"},
        {WM_GETTEXT, "WM_GETTEXT"},
        {WM_PAINT, "WM_PAINT"},
        {WM_CLOSE, "WM_CLOSE"},
        {WM_ERASEBKGND, "WM_ERASEBKGND"},
        {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
        {WM_NOTIFY, "WM_NOTIFY"},
        {WM_NCCREATE, "WM_NCCREATE"},
        {WM_NCDESTROY, "WM_NCDESTROY"},
        {WM_KEYDOWN, "WM_KEYDOWN"},
        {WM_KEYUP, "WM_KEYUP"},
        {WM_CHAR, "WM_CHAR"},
        {WM_COMMAND, "WM_COMMAND"},
        {WM_SYSCOMMAND, "WM_SYSCOMMAND"},
        {WM_TIMER, "WM_TIMER"},
        {WM_HSCROLL, "WM_HSCROLL"},
        {WM_VSCROLL, "WM_VSCROLL"},
        {WM_INITDIALOG, "WM_INITDIALOG"},
        {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
        {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
        {WM_LBUTTONUP, "WM_LBUTTONUP"},
        {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"},
        {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"},
        {WM_RBUTTONUP, "WM_RBUTTONUP"},
        {WM_CONTEXTMENU, "WM_CONTEXTMENU"},
        {WM_DRAWITEM, "WM_DRAWITEM"},
        {WM_MEASUREITEM, "WM_MEASUREITEM"},
        {WM_COPYDATA, "WM_COPYDATA"},
        {WM_CTLCOLORSTATIC, "WM_CTLCOLORSTATIC"},
        {WM_CTLCOLOREDIT, "WM_CTLCOLOREDIT"},
        {WM_CTLCOLORBTN, "WM_CTLCOLORBTN"},
        {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
        {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
        {WM_MOUSELEAVE, "WM_MOUSELEAVE"},
        {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"},
        {WM_USER, "WM_USER"},
        {WM_APP, "WM_APP"},
    };
    for (const auto& n : names)
        if (n.id == message) return n.name;
    char buffer[32];
    // WM_APP is tested first because its range also lies above WM_USER: 0x8005 gives "WM_APP+0x5",
    // 0x0464 gives "WM_USER+0x64".
    if (message >= WM_APP)
        std::snprintf(buffer, sizeof buffer, "WM_APP+0x%X", message - WM_APP);
    else if (message >= WM_USER)
        std::snprintf(buffer, sizeof buffer, "WM_USER+0x%X", message - WM_USER);
    else
        std::snprintf(buffer, sizeof buffer, "0x%04X", message);
    return buffer;
}

// The parent is looked up once, here; a window moved to another parent later is still watched with
// the old one. Without a parent m_parent stays null and only the window itself is recorded.
MessageRecorder::MessageRecorder(HWND window, bool watchParent)
    : m_window(window), m_parent(watchParent ? ::GetParent(window) : nullptr)
{
    t_activeRecorder = this;
    m_sendHook = ::SetWindowsHookExW(WH_CALLWNDPROC, CallWndProc, nullptr, ::GetCurrentThreadId());
    m_postHook = ::SetWindowsHookExW(WH_GETMESSAGE, GetMsgProc, nullptr, ::GetCurrentThreadId());
}

MessageRecorder::~MessageRecorder()
{
    if (m_sendHook) ::UnhookWindowsHookEx(m_sendHook);
    if (m_postHook) ::UnhookWindowsHookEx(m_postHook);
    // Cleared only while it still points here, so that a recorder destroyed late does not switch
    // off a newer one.
    if (t_activeRecorder == this) t_activeRecorder = nullptr;
}

// Replaces the earlier filter and keeps what is already recorded; an empty list goes back to
// recording every message.
void MessageRecorder::RecordOnly(std::initializer_list<UINT> messages)
{
    m_only.clear();
    m_only.insert(messages.begin(), messages.end());
}

// Messages of other windows on the thread are dropped here, since the hooks see them all. wParam
// and lParam are kept as bare numbers: a pointer in them may be dead by the time of Compare and
// must not be followed.
void MessageRecorder::Record(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, unsigned how)
{
    unsigned flags = how;
    if (hwnd == m_window)
    {
    }
    else if (m_parent && hwnd == m_parent)
    {
        flags |= kParent;
    }
    else
    {
        return;
    }
    if (!m_only.empty() && !m_only.count(message)) return;
    m_recorded.push_back({hwnd, message, flags, wParam, lParam});
}

// Runs before the window procedure gets the message, so a message sent while another is being
// handled is recorded after that outer one.
LRESULT CALLBACK MessageRecorder::CallWndProc(int code, WPARAM wParam, LPARAM lParam)
{
    MessageRecorder* self = t_activeRecorder;
    if (code == HC_ACTION && self)
    {
        const CWPSTRUCT* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
        self->Record(cwp->hwnd, cwp->message, cwp->wParam, cwp->lParam, kSent);
    }
    return ::CallNextHookEx(self ? self->m_sendHook : nullptr, code, wParam, lParam);
}

LRESULT CALLBACK MessageRecorder::GetMsgProc(int code, WPARAM wParam, LPARAM lParam)
{
    MessageRecorder* self = t_activeRecorder;
    // A peek that leaves the message in the queue also calls this hook; counting only removals
    // keeps such a message from being recorded twice.
    if (code == HC_ACTION && self && wParam == PM_REMOVE)
    {
        const MSG* msg = reinterpret_cast<const MSG*>(lParam);
        self->Record(msg->hwnd, msg->message, msg->wParam, msg->lParam, kPosted);
    }
    return ::CallNextHookEx(self ? self->m_postHook : nullptr, code, wParam, lParam);
}

static bool Matches(const ExpectedMessage& e, const RecordedMessage& r)
{
    if (e.message != r.message) return false;
    // The parent flag must agree both ways, so a notification to the parent never passes for a
    // message to the window.
    if ((e.flags & kParent) != (r.flags & kParent)) return false;
    // An entry with neither kSent nor kPosted, or with both, accepts either way of arrival.
    if ((e.flags & (kSent | kPosted)) && !(e.flags & r.flags & (kSent | kPosted))) return false;
    if ((e.flags & kWParam) && e.wParam != r.wParam) return false;
    if ((e.flags & kLParam) && e.lParam != r.lParam) return false;
    return true;
}

static std::string Describe(UINT message, unsigned flags, WPARAM wParam, LPARAM lParam)
{
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, " (%s%s wParam=0x%llx lParam=0x%llx)",
                  (flags & kPosted) ? "posted"
                  : (flags & kSent) ? "sent"
                                    : "any",
                  (flags & kParent) ? " to parent" : "", static_cast<unsigned long long>(wParam),
                  static_cast<unsigned long long>(lParam));
    return MessageName(message) + buffer;
}

// Goes forward only: a match advances both indexes, an unmatched optional entry just the table's.
// With A, optional B, C expected and A, C recorded, B is skipped at C and the result is empty.
std::string MessageRecorder::Compare(const std::vector<ExpectedMessage>& expected) const
{
    std::string problem;
    size_t i = 0, j = 0;
    while (problem.empty() && (i < expected.size() || j < m_recorded.size()))
    {
        if (i < expected.size() && j < m_recorded.size() && Matches(expected[i], m_recorded[j]))
        {
            ++i;
            ++j;
        }
        else if (i < expected.size() && (expected[i].flags & kOptional))
        {
            ++i;
        }
        else if (i < expected.size())
        {
            // Chooses the wording. With A, C expected and A, B, C recorded, C still comes later,
            // so B is "unexpected"; with only A, B recorded, C is "missing".
            const bool laterInRecording =
                std::any_of(m_recorded.begin() + j, m_recorded.end(),
                            [&](const RecordedMessage& r) { return Matches(expected[i], r); });
            if (laterInRecording && j < m_recorded.size())
                problem = "unexpected " + Describe(m_recorded[j].message, m_recorded[j].flags, m_recorded[j].wParam,
                                                   m_recorded[j].lParam);
            else
                problem = "missing " +
                          Describe(expected[i].message, expected[i].flags, expected[i].wParam, expected[i].lParam);
        }
        else
        {
            problem = "unexpected " +
                      Describe(m_recorded[j].message, m_recorded[j].flags, m_recorded[j].wParam, m_recorded[j].lParam);
        }
    }
    if (problem.empty()) return problem;
    problem += "\nexpected:";
    for (const auto& e : expected)
        problem +=
            "\n  " + Describe(e.message, e.flags, e.wParam, e.lParam) + ((e.flags & kOptional) ? " optional" : "");
    problem += "\nrecorded:";
    for (const auto& r : m_recorded) problem += "\n  " + Describe(r.message, r.flags, r.wParam, r.lParam);
    return problem;
}

} // namespace testsupport
