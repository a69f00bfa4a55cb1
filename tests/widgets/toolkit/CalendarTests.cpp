/*
 * Exercises the calendar field and its drop-down popup through real windows, injected mouse input
 * and posted keys, next to plain checks of the date arithmetic and text. PickDate runs a modal
 * loop and does not return until the popup closes, so a ModalScript has to exist before the call
 * or click that opens it; its timer then acts from inside that loop and stores what it sees in
 * locals that the test checks afterwards. One fixture hosts a whole calendar field, the other a
 * bare popup. The day and month name arrays are shared by the whole process, so a test that
 * shortens them loads them again.
 */
#include "widgets/toolkit/OXCalendar.h"
#include "widgets/toolkit/OXGlobals.h"
#include "ToolkitTestHost.h"
#include "support/MessagePump.h"
#include "support/MessageRecorder.h"
#include "support/PixelCapture.h"
#include "support/WindowDriver.h"
#include "support/Keyboard.h"
#include "support/DialogTemplate.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using testsupport::ExpectedMessage;
using testsupport::kLParam;
using testsupport::kParent;
using testsupport::kSent;
using testsupport::kWParam;
using testsupport::MessageRecorder;
using testsupport::PumpUntil;
using testsupport::PumpUntilIdle;
using toolkittest::HostWindow;
using toolkittest::VisibleHost;

namespace
{

constexpr UINT kCalendarId = 1234;

COleDateTime Date(int year, int month, int day) { return COleDateTime(year, month, day, 0, 0, 0); }

// A default-constructed COleDateTime counts as valid and holds its zero date, so the null status
// has to be set explicitly.
COleDateTime NullDate()
{
    COleDateTime date;
    date.SetStatus(COleDateTime::null);
    return date;
}

// Gives the comparisons a readable text and limits them to status and calendar day: the time of
// day is dropped, so a value of today at 15:00 and one of today at midnight both read the same.
std::string Describe(const COleDateTime& date)
{
    if (date.GetStatus() == COleDateTime::null) return "null";
    if (date.GetStatus() != COleDateTime::valid) return "invalid";
    char text[32];
    snprintf(text, sizeof text, "%04d-%02d-%02d", date.GetYear(), date.GetMonth(), date.GetDay());
    return text;
}

std::wstring Text(CWnd& window)
{
    CString text;
    window.GetWindowText(text);
    return static_cast<LPCTSTR>(text);
}

// A mouse button pressed or released where the cursor is, as the user's hand does it.
bool SendButton(DWORD flags)
{
    // The event carries no movement flag and no coordinates, so it takes effect wherever the
    // cursor already is. A return of true means only that the event entered the input queue, not
    // that a window has handled it, which is why the scripts wait for a visible result before
    // going on.
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    return ::SendInput(1, &input, sizeof(INPUT)) == 1;
}

// Stops at the first failure, so no button goes down if the cursor could not be moved. The two
// flags must belong to the same button, or that button stays down for whatever runs next.
bool ClickAt(POINT screen, DWORD down = MOUSEEVENTF_LEFTDOWN, DWORD up = MOUSEEVENTF_LEFTUP)
{
    return testsupport::MoveCursorTo(screen) && SendButton(down) && SendButton(up);
}

// The point is taken by value because ClientToScreen converts it in place; the caller's client
// coordinates stay as they were.
CPoint ScreenPoint(CWnd& window, CPoint client)
{
    window.ClientToScreen(&client);
    return client;
}

// Drives a modal loop from inside: a thread timer, dispatched by whichever loop runs, takes the
// steps in order, each once its condition holds. A script that does not finish in time ends the
// popup's loop, so that a failing test still returns.
class ModalScript
{
public:
    // The condition is polled on timer ticks until it holds, then the action runs once. An empty
    // action is allowed and makes the step a pure wait.
    struct Step
    {
        std::function<bool()> ready;
        std::function<void()> act;
    };

    // The timer belongs to the thread and has no window, so the callback receives nothing that
    // leads back to this object; it finds the script through s_current. That allows one live
    // script at a time. The time limit counts from here and covers the whole script, so a test
    // should build it right before opening the popup.
    ModalScript(COXCalendarPopup& popup, std::vector<Step> steps, DWORD timeoutMs = testsupport::kHarnessTimeoutMs)
        : m_popup(popup), m_steps(std::move(steps)), m_timeout(timeoutMs), m_start(::GetTickCount())
    {
        s_current = this;
        m_timer = ::SetTimer(NULL, 0, 15, &ModalScript::Tick);
    }
    ~ModalScript()
    {
        ::KillTimer(NULL, m_timer);
        // KillTimer does not remove a timer message already in the queue. With the pointer
        // cleared, such a late tick finds no script and does nothing instead of reaching a
        // destroyed object.
        s_current = nullptr;
    }

    bool Finished() const { return m_next == m_steps.size(); }
    bool TimedOut() const { return m_timedOut; }
    size_t StepsTaken() const { return m_next; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        if (s_current != nullptr) s_current->Advance();
    }
    // Takes as many steps as are ready within one tick. The busy flag keeps a step from being
    // entered again: an action that pumps messages could dispatch this same timer while it is
    // still running.
    void Advance()
    {
        if (Finished() || m_timedOut || m_busy) return;
        m_busy = true;
        while (!Finished() && m_steps[m_next].ready())
        {
            // The step counts as taken before its action runs. With a single step, m_next is
            // already 1 and Finished() holds during the action, even if that action makes the
            // popup go away.
            const size_t step = m_next++;
            if (m_steps[step].act) m_steps[step].act();
        }
        // The unsigned subtraction stays right when the tick count wraps: a start of 0xFFFFFFF0
        // and a present value of 0x10 give 0x20, that is 32 ms.
        if (!Finished() && ::GetTickCount() - m_start > m_timeout)
        {
            m_timedOut = true;
            // A script may stall between a press and its release, so the button is let go first;
            // otherwise it would stay down for the tests that follow. The close message is posted
            // rather than sent, so the popup's loop handles it after this callback has returned.
            SendButton(MOUSEEVENTF_LEFTUP);
            if (m_popup.GetSafeHwnd() != NULL) m_popup.PostMessage(WM_OXCALENDAR_CLOSE, 0, 0);
        }
        m_busy = false;
    }

    static ModalScript* s_current;
    // Held by reference, so the popup must outlive the script.
    COXCalendarPopup& m_popup;
    std::vector<Step> m_steps;
    DWORD m_timeout, m_start;
    UINT_PTR m_timer = 0;
    // Index of the next step and at the same time the number of steps taken; it equals the size of
    // the list once the script is finished.
    size_t m_next = 0;
    bool m_timedOut = false;
    bool m_busy = false;
};
ModalScript* ModalScript::s_current = nullptr;

// The window is captured by reference and looked at on each poll, so it must live as long as the
// script that holds this condition.
std::function<bool()> Shown(CWnd& window)
{
    return [&window]
    {
        return window.IsWindowVisible() != FALSE;
    };
}

// The delay starts at the first poll, which happens once the preceding step has been taken, and
// not when the list of steps is written down. The whole delay still counts towards the script's
// time limit.
std::function<bool()> After(DWORD ms)
{
    struct Clock
    {
        bool started = false;
        DWORD start = 0;
    };
    // A std::function is copied on its way into the list of steps. Sharing the clock lets each
    // copy see the same start time.
    auto clock = std::make_shared<Clock>();
    return [clock, ms]
    {
        if (!clock->started)
        {
            clock->started = true;
            clock->start = ::GetTickCount();
        }
        return ::GetTickCount() - clock->start >= ms;
    };
}

// A visible host with a calendar subclassed from a plain child window (the way a dialog's
// control becomes one) and an ordinary edit to take the focus away.
class CalendarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.GetSafeHwnd() != NULL);
        // The font is set before the calendar is attached, because the calendar gives its edit and
        // popup buttons a copy of the parent's font when it initialises.
        host.SetFont(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
        HWND field = ::CreateWindowEx(
            0, AfxRegisterWndClass(0), L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 20, 20, 200, 24, host.GetSafeHwnd(),
            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kCalendarId)), AfxGetInstanceHandle(), NULL);
        ASSERT_TRUE(field != NULL);
        ASSERT_TRUE(calendar.SubclassWindow(field));
        // Attaching to the existing window is enough to create the edit and the popup. A calendar
        // made with Create needs a separate InitializeCalendar call.
        ASSERT_TRUE(calendar.GetEdit().GetSafeHwnd() != NULL);
        ASSERT_TRUE(calendar.GetPopup().GetSafeHwnd() != NULL);
        // The id 200 comes back in the notification test, where this edit's EN_SETFOCUS is the
        // last message expected at the host.
        ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(20, 60, 200, 84), &host, 200));
        // Injected clicks go to whichever window lies on top at that point, so the host has to be
        // in front before a test uses the mouse.
        host.BringToFront();
        PumpUntilIdle();
    }

    // Replaces the whole text at once and leaves the focus where it is; the calendar parses the
    // text later, when GetDate is called or the field is left.
    void Type(const wchar_t* text) { calendar.GetEdit().SetWindowText(text); }

    // Focus on the calendar, the date typed, focus away.
    void EnterAndLeave(const wchar_t* text)
    {
        calendar.SetFocus();
        Type(text);
        other.SetFocus();
        PumpUntilIdle();
    }

    // GetDateText formats the calendar's current date, so the wanted date is put in for the call
    // and the earlier one restored. Tests get their expected text this way because it depends on
    // the user's locale.
    CString DateText(const COleDateTime& date)
    {
        COleDateTime keep = calendar.GetCurrentDate();
        calendar.SetCurrentDate(date);
        CString text;
        calendar.GetDateText(text);
        calendar.SetCurrentDate(keep);
        return text;
    }

    // Opens the popup through a real click on the drop button and runs `steps` inside its loop;
    // returns when the popup is gone again.
    void ClickButtonAndRun(std::vector<ModalScript::Step> steps)
    {
        // The drop button is there only while the edit has the focus, so the focus comes first and
        // the click waits for the button. An ASSERT that fails in here leaves this helper, not the
        // test that called it.
        calendar.SetFocus();
        ASSERT_TRUE(PumpUntil([&] { return calendar.IsDropButtonShown() != FALSE; }));
        PumpUntilIdle();
        // The script must exist before the click: handling the click opens the popup, whose own
        // loop then runs until the popup is dismissed, and the steps are what dismiss it.
        ModalScript script(calendar.GetPopup(), std::move(steps));
        const CRect button = calendar.GetButtonRect();
        ASSERT_TRUE(ClickAt(ScreenPoint(calendar, button.CenterPoint())));
        // Both halves are needed. The popup is also invisible before it has opened, so waiting for
        // that alone would end at once.
        ASSERT_TRUE(PumpUntil([&] { return script.Finished() && !calendar.GetPopup().IsWindowVisible(); }))
            << "steps taken " << script.StepsTaken();
        EXPECT_FALSE(script.TimedOut());
        PumpUntilIdle();
    }

    // The host is declared first and so destroyed last; the calendar and the edit go while their
    // parent window still exists.
    HostWindow host{VisibleHost().At(0, 0, 420, 200)};
    COXCalendar calendar;
    CEdit other;
};

// ---- dates of the grid ---------------------------------------------------------------------------

TEST(CalendarPopupDates, FirstVisibleDateGoesAWholeWeekBackWhenTheMonthStartsOnTheFirstDay)
{
    // The grid begins one to seven days before the first of the month, never on it. 1 December
    // 2026 is a Tuesday, so a Monday start goes back one day to 30 November and a Sunday start two
    // days to 29 November. 1 June 2026 is a Monday, so a Monday start goes back seven days to 25
    // May. The day within the month passed in does not matter.
    struct Row
    {
        COleDateTime month;
        int firstDay; // 0 Monday ... 6 Sunday
        COleDateTime first;
    } rows[] = {
        {Date(2026, 6, 17), 0, Date(2026, 5, 25)},   // June 2026 starts on a Monday
        {Date(2026, 2, 1), 6, Date(2026, 1, 25)},    // February 2026 starts on a Sunday
        {Date(2026, 12, 14), 0, Date(2026, 11, 30)}, // December 2026 starts on a Tuesday
        {Date(2026, 12, 31), 6, Date(2026, 11, 29)}, {Date(2026, 6, 1), 6, Date(2026, 5, 31)},
        {Date(2027, 1, 5), 4, Date(2026, 12, 25)}, // a Friday start of week, January starts on a Friday
    };
    for (const Row& row : rows)
    {
        const COleDateTime first = COXCalendarPopup::FirstVisibleDate(row.month, row.firstDay);
        EXPECT_EQ(Describe(row.first), Describe(first)) << Describe(row.month) << " first day " << row.firstDay;
        // DayIndex counts like firstDay, with 0 for Monday, so the first visible date must always
        // fall in the first column.
        EXPECT_EQ(row.firstDay, COXCalendarPopup::DayIndex(first)) << Describe(row.month);
    }
}

TEST(CalendarPopupDates, MonthStepsLandOnTheNeighbouringMonth)
{
    // Stepping back lands on the last day of the earlier month and stepping forward on the first
    // day of the later one. From 15 March 2026 that gives 28 February and 1 April. The other rows
    // cover a leap year, a 31st followed by a shorter month, and both changes of year.
    struct Row
    {
        COleDateTime from, previous, next;
    } rows[] = {
        {Date(2026, 3, 15), Date(2026, 2, 28), Date(2026, 4, 1)},
        {Date(2024, 3, 1), Date(2024, 2, 29), Date(2024, 4, 1)},
        {Date(2026, 1, 31), Date(2025, 12, 31), Date(2026, 2, 1)},
        {Date(2026, 12, 1), Date(2026, 11, 30), Date(2027, 1, 1)},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(Describe(row.previous), Describe(COXCalendarPopup::PreviousMonth(row.from))) << Describe(row.from);
        EXPECT_EQ(Describe(row.next), Describe(COXCalendarPopup::NextMonth(row.from))) << Describe(row.from);
    }
}

// ---- date text -----------------------------------------------------------------------------------

TEST(CalendarDateText, AWeekOfDatesGetsTheLocaleDayNamesMondayFirst)
{
    LoadCalendarNames();
    // No window is created here; the date text needs only the stored date and the loaded names.
    COXCalendar calendar;
    for (int i = 0; i < 7; ++i)
    {
        // The locale constants for the abbreviated day names are consecutive and begin with
        // Monday. Starting from a Monday therefore pairs offset i with the name of the same day.
        const COleDateTime date = Date(2026, 12, 14) + COleDateTimeSpan(i, 0, 0, 0); // a Monday, then the week
        wchar_t name[64] = {};
        ASSERT_GT(::GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SABBREVDAYNAME1 + i, name, 64), 0);
        calendar.SetCurrentDate(date);
        CString text;
        calendar.GetDateText(text);
        EXPECT_EQ(std::wstring(name) + L" " + static_cast<LPCTSTR>(date.Format(0, LANG_USER_DEFAULT)),
                  std::wstring(text))
            << Describe(date);
    }
    calendar.SetCurrentDate(NullDate());
    CString text;
    calendar.GetDateText(text);
    EXPECT_EQ(CString(L"None"), text);
}

TEST(CalendarDateText, ShortNameArraysAreNeverReadPastTheirEnds)
{
    LoadCalendarNames();
    // Day names are indexed from Monday as 0. With three entries, Wednesday at index 2 is the last
    // that can be read, while Sunday at index 6 has no entry and its text must be the bare date,
    // without a leading space.
    OXDayNames().SetSize(3); // a locale that gave only Monday to Wednesday
    OXMonthNames().SetSize(2);
    {
        COXCalendar calendar;
        calendar.SetCurrentDate(Date(2026, 12, 20)); // a Sunday
        CString text;
        calendar.GetDateText(text);
        EXPECT_EQ(Date(2026, 12, 20).Format(0, LANG_USER_DEFAULT), text);
        calendar.SetCurrentDate(Date(2026, 12, 16)); // a Wednesday still has its name
        calendar.GetDateText(text);
        EXPECT_EQ(OXDayNames()[2] + L" " + Date(2026, 12, 16).Format(0, LANG_USER_DEFAULT), text);

        // The popup lays out and paints a December with two month names.
        COXCalendarPopup popup;
        ASSERT_TRUE(popup.CreatePopup(NULL));
        testsupport::MemoryCanvas canvas(300, 300);
        // The window is shown without being activated, and UpdateWindow makes it paint at once
        // while the name arrays are still short. No pixels are compared; the point is that
        // painting gets through with names lacking.
        popup.SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        popup.UpdateWindow();
        popup.ShowWindow(SW_HIDE);
    }
    // The arrays are shared with the rest of the process, so the full set is loaded again before
    // other tests use them.
    LoadCalendarNames();
    EXPECT_EQ(7, OXDayNames().GetSize());
    EXPECT_EQ(12, OXMonthNames().GetSize());
}

// Two font objects made from the same description have different handles, so fonts are compared by
// face name and height. A missing font gives a text of its own instead of a null access.
std::wstring FaceAndHeight(CFont* font)
{
    if (font == nullptr || font->GetSafeHandle() == NULL) return L"(none)";
    LOGFONT lf = {};
    font->GetLogFont(&lf);
    return std::wstring(lf.lfFaceName) + L" " + std::to_wstring(lf.lfHeight);
}

// A dialog's item subclassed as a calendar: the edit and the popup's buttons take the dialog's font.
TEST(CalendarInDialog, EditAndPopupTakeTheParentsFont)
{
    const CString fieldClass = AfxRegisterWndClass(0);
    testsupport::DialogTemplate form(WS_POPUP | WS_VISIBLE | WS_BORDER, 20, 20, 200, 80);
    form.Font(14, L"Tahoma");
    form.AddItem(fieldClass, WS_TABSTOP, 5, 5, 120, 14, kCalendarId);
    CDialog dialog;
    ASSERT_TRUE(dialog.CreateIndirect(form.Get(), NULL));
    COXCalendar calendar;
    ASSERT_TRUE(calendar.SubclassDlgItem(kCalendarId, &dialog));
    const std::wstring dialogFont = FaceAndHeight(dialog.GetFont());
    ASSERT_NE(L"(none)", dialogFont);
    EXPECT_EQ(dialogFont, FaceAndHeight(calendar.GetEdit().GetFont()));
    EXPECT_NE(dialog.GetFont()->GetSafeHandle(), calendar.GetEdit().GetFont()->GetSafeHandle()); // a copy
    EXPECT_EQ(dialogFont, FaceAndHeight(calendar.GetPopup().GetTodayButton().GetFont()));
    EXPECT_EQ(dialogFont, FaceAndHeight(calendar.GetPopup().GetTitleButton().GetFont()));
    CRect edit, client;
    calendar.GetEdit().GetWindowRect(&edit);
    calendar.GetClientRect(&client);
    // Without the focus there is no drop button, and the edit fills the calendar's whole client
    // area.
    EXPECT_EQ(client.Size(), edit.Size());
    EXPECT_EQ(OXCALENDAR_EDIT_ID, calendar.GetEdit().GetDlgCtrlID());
    const DWORD style = calendar.GetEdit().GetStyle();
    // The style is masked to the four bits of interest, so other bits set on the edit do not
    // affect the comparison.
    EXPECT_EQ(static_cast<DWORD>(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL),
              style & (WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL));
    // Destroying the calendar has to take the popup with it, which the cleared handle shows.
    calendar.DestroyWindow();
    EXPECT_EQ(NULL, calendar.GetPopup().GetSafeHwnd());
    dialog.DestroyWindow();
}

// A calendar created by its own object initialises only when asked, as the tree's date editor does.
TEST(CalendarCreated, InitialisesOnlyWhenAsked)
{
    // Create alone leaves both the edit and the popup without a window. InitializeCalendar makes
    // them, and the popup stays hidden until it is asked for a date.
    HostWindow host;
    COXCalendar calendar;
    ASSERT_TRUE(calendar.Create(AfxRegisterWndClass(0), L"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 34), &host,
                                kCalendarId));
    EXPECT_EQ(NULL, calendar.GetEdit().GetSafeHwnd());
    EXPECT_EQ(NULL, calendar.GetPopup().GetSafeHwnd());
    ASSERT_TRUE(calendar.InitializeCalendar());
    EXPECT_TRUE(calendar.GetEdit().GetSafeHwnd() != NULL);
    EXPECT_TRUE(calendar.GetPopup().GetSafeHwnd() != NULL);
    EXPECT_FALSE(calendar.GetPopup().IsWindowVisible());
}

// ---- parsing and range ---------------------------------------------------------------------------

TEST_F(CalendarTest, TypedTextParsesFromTheFirstDigit)
{
    // Text before the first digit is skipped, so "Thursday, 2027-01-07" is parsed as "2027-01-07".
    // Text without digits and an impossible date such as month 13 both give a null date, not an
    // invalid one.
    struct Row
    {
        const wchar_t* typed;
        COleDateTime date;
    } rows[] = {
        {L"Mon 2026-12-14", Date(2026, 12, 14)},
        {L"2026-12-14", Date(2026, 12, 14)},
        {L"Thursday, 2027-01-07", Date(2027, 1, 7)},
        {L"no digits at all", NullDate()},
        {L"", NullDate()},
        {L"Mon 2026-13-45", NullDate()},
    };
    for (const Row& row : rows)
    {
        Type(row.typed);
        const COleDateTime date = calendar.GetDate();
        EXPECT_EQ(Describe(row.date), Describe(date)) << "typed \"" << CStringA(row.typed).GetString() << "\"";
        // GetDate also stores what it parsed, so the current date has to agree with it right after
        // the call.
        EXPECT_EQ(Describe(row.date), Describe(calendar.GetCurrentDate()));
    }
    CString text;
    // Depends on the last row giving a null date; a row with a valid date added at the end would
    // change this text.
    calendar.GetDateText(text);
    EXPECT_EQ(CString(L"None"), text);
}

TEST_F(CalendarTest, LeavingTheFieldClampsIntoTheRangeAndRewritesTheText)
{
    // A date outside the range moves to the nearer bound: 2025-06-01 becomes 1 January 2026 and
    // 2027-02-03 becomes 31 December 2026. A date inside is kept but written again in the
    // calendar's own format. Text that gives no date is not touched.
    ASSERT_TRUE(calendar.SetDateRange(Date(2026, 1, 1), Date(2026, 12, 31)));
    struct Row
    {
        const wchar_t* typed;
        COleDateTime shown; // null: the text stays as typed
    } rows[] = {
        {L"2025-06-01", Date(2026, 1, 1)},
        {L"2027-02-03", Date(2026, 12, 31)},
        {L"Fri 2026-07-03", Date(2026, 7, 3)},
        {L"nothing", NullDate()},
    };
    for (const Row& row : rows)
    {
        EnterAndLeave(row.typed);
        const std::wstring expected =
            row.shown.GetStatus() == COleDateTime::valid ? std::wstring(DateText(row.shown)) : std::wstring(row.typed);
        EXPECT_EQ(expected, Text(calendar.GetEdit())) << CStringA(row.typed).GetString();
        EXPECT_EQ(Describe(row.shown), Describe(calendar.GetDate()));
    }
}

TEST_F(CalendarTest, SetDateRangeRefusesAnInvertedOrInvalidRangeAndKeepsTheOld)
{
    ASSERT_TRUE(calendar.SetDateRange(Date(2026, 1, 1), Date(2026, 12, 31)));
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    // The rows build on each other, since an accepted range is the old range of the next row.
    // Equal bounds are accepted and a null bound leaves that side open, while an inverted pair or
    // an invalid bound is refused. The first row is refused and leaves 2026-01-01 to 2026-12-31 in
    // force; the fourth replaces both bounds with 2026-03-01.
    struct Row
    {
        COleDateTime lowest, highest;
        BOOL accepted;
    } rows[] = {
        {Date(2027, 1, 1), Date(2026, 1, 1), FALSE}, {invalid, Date(2026, 1, 1), FALSE},
        {Date(2026, 1, 1), invalid, FALSE},          {Date(2026, 3, 1), Date(2026, 3, 1), TRUE},
        {NullDate(), Date(2030, 1, 1), TRUE},        {Date(2020, 1, 1), NullDate(), TRUE},
    };
    for (const Row& row : rows)
    {
        COleDateTime oldLowest, oldHighest;
        calendar.GetDateRange(oldLowest, oldHighest);
        EXPECT_EQ(row.accepted, calendar.SetDateRange(row.lowest, row.highest))
            << Describe(row.lowest) << " .. " << Describe(row.highest);
        COleDateTime lowest, highest;
        calendar.GetDateRange(lowest, highest);
        EXPECT_EQ(Describe(row.accepted ? row.lowest : oldLowest), Describe(lowest));
        EXPECT_EQ(Describe(row.accepted ? row.highest : oldHighest), Describe(highest));
    }
}

// ---- focus, button and notifications -------------------------------------------------------------

TEST_F(CalendarTest, DropButtonShownWhileTheEditHasTheFocus)
{
    CRect client;
    calendar.GetClientRect(&client);
    const int buttonWidth = ::GetSystemMetrics(SM_CXVSCROLL);
    // Measured afresh on each call, because the edit is resized whenever the drop button appears
    // or goes.
    auto editWidth = [&]
    {
        CRect rect;
        calendar.GetEdit().GetWindowRect(&rect);
        return rect.Width();
    };
    ASSERT_FALSE(calendar.IsDropButtonShown());
    EXPECT_EQ(client.Width(), editWidth());

    calendar.SetFocus();
    PumpUntilIdle();
    EXPECT_EQ(calendar.GetEdit().GetSafeHwnd(), ::GetFocus());
    EXPECT_TRUE(calendar.IsDropButtonShown());
    EXPECT_EQ(client.Width() - buttonWidth, editWidth());
    // The arrow of the button is painted in the strip the edit left free.
    testsupport::MemoryCanvas canvas(client.Width(), client.Height(), RGB(1, 2, 3));
    HDC dc = ::GetDC(calendar.GetSafeHwnd());
    ::BitBlt(canvas.dc(), 0, 0, client.Width(), client.Height(), dc, 0, 0, SRCCOPY);
    ::ReleaseDC(calendar.GetSafeHwnd(), dc);
    const CRect strip = calendar.GetButtonRect();
    // The button's exact look is left open: its face colour must cover more than a third of the
    // strip, and one pixel in the text colour is enough to show the arrow. Both colours are read
    // from the system, so the check does not depend on one colour scheme.
    EXPECT_GT(canvas.CountColour(strip, ::GetSysColor(COLOR_BTNFACE)), strip.Width() * strip.Height() / 3);
    EXPECT_GT(canvas.CountColour(strip, ::GetSysColor(COLOR_BTNTEXT)), 0);

    other.SetFocus();
    PumpUntilIdle();
    EXPECT_FALSE(calendar.IsDropButtonShown());
    EXPECT_EQ(client.Width(), editWidth());
}

TEST_F(CalendarTest, ParentGetsTheEditNotificationsUnderTheCalendarId)
{
    MessageRecorder recorder(calendar.GetSafeHwnd(), true);
    recorder.RecordOnly({WM_COMMAND});
    calendar.SetFocus();
    toolkittest::SendChar(calendar.GetEdit().GetSafeHwnd(), L'x');
    other.SetFocus();
    PumpUntilIdle();
    // The edit reports to the calendar under its own inner id. Each report must be followed
    // straight away by the same code sent to the host, now with the calendar's id in the low word
    // and the calendar's window as the sender. To the host the calendar thus looks like a plain
    // edit control.
    const auto fromEdit = [](UINT code)
    {
        return ExpectedMessage{WM_COMMAND, kSent | kWParam, MAKEWPARAM(OXCALENDAR_EDIT_ID, code)};
    };
    const LPARAM calendarWindow = reinterpret_cast<LPARAM>(calendar.GetSafeHwnd());
    const auto toParent = [calendarWindow](UINT code)
    {
        return ExpectedMessage{WM_COMMAND, kSent | kParent | kWParam | kLParam, MAKEWPARAM(kCalendarId, code),
                               calendarWindow};
    };
    // The other edit's own EN_SETFOCUS reaches the same parent last.
    EXPECT_MESSAGES(recorder, {fromEdit(EN_SETFOCUS),
                               toParent(EN_SETFOCUS),
                               fromEdit(EN_UPDATE),
                               toParent(EN_UPDATE),
                               fromEdit(EN_CHANGE),
                               toParent(EN_CHANGE),
                               fromEdit(EN_KILLFOCUS),
                               toParent(EN_KILLFOCUS),
                               {WM_COMMAND, kSent | kParent | kWParam, MAKEWPARAM(200, EN_SETFOCUS)}});
    // An "x" has no digit and so gives no date, which is why leaving the field does not rewrite
    // it.
    EXPECT_EQ(L"x", Text(calendar.GetEdit()));
}

TEST_F(CalendarTest, SettingChangeReloadsTheNames)
{
    // The arrays are emptied first so that a reload can be seen. The calendar and the popup each
    // answer the message themselves, hence the second round sent to the popup. SendMessage returns
    // after the handler has run, so the sizes can be checked at once.
    OXDayNames().RemoveAll();
    OXMonthNames().SetSize(1);
    calendar.SendMessage(WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
    EXPECT_EQ(7, OXDayNames().GetSize());
    EXPECT_EQ(12, OXMonthNames().GetSize());
    OXDayNames().RemoveAll();
    calendar.GetPopup().SendMessage(WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
    EXPECT_EQ(7, OXDayNames().GetSize());
}

// ---- the popup through real clicks ---------------------------------------------------------------

TEST_F(CalendarTest, ClickOnTheButtonOpensThePopupAndAClickOnADayPicksIt)
{
    EnterAndLeave(L"2026-12-14");
    COXCalendarPopup& popup = calendar.GetPopup();
    COleDateTime picked;
    ClickButtonAndRun({
        {Shown(popup),
         [&]
         {
             // The popup opens with the field's date highlighted.
             EXPECT_EQ(Describe(Date(2026, 12, 14)), Describe(popup.GetHighlightedDate()));
             // Cells are counted from 0, row by row with seven to a row, so cell 17 is the fourth
             // column of the third row. With weeks starting on Monday, December 2026 begins at 30
             // November and cell 17 is 17 December; with a Sunday start it is 16 December.
             picked = popup.GetFirstVisibleDate() + COleDateTimeSpan(17, 0, 0, 0);
             ClickAt(ScreenPoint(popup, popup.GetCellRect(17).CenterPoint()));
         }},
    });
    ASSERT_EQ(COleDateTime::valid, picked.GetStatus());
    EXPECT_EQ(Describe(picked), Describe(calendar.GetDate()));
    EXPECT_EQ(std::wstring(DateText(picked)), Text(calendar.GetEdit()));
    EXPECT_EQ(calendar.GetEdit().GetSafeHwnd(), ::GetFocus());
}

TEST_F(CalendarTest, NoneButtonPicksANullDate)
{
    EnterAndLeave(L"2026-12-14");
    COXCalendarPopup& popup = calendar.GetPopup();
    ClickButtonAndRun({
        {Shown(popup),
         [&]
         {
             CRect none;
             // GetWindowRect already gives screen coordinates, so the centre goes to ClickAt
             // without conversion.
             popup.GetNoneButton().GetWindowRect(&none);
             ClickAt(none.CenterPoint());
         }},
    });
    EXPECT_EQ(L"None", Text(calendar.GetEdit()));
    // GetDate reads the edit again; "None" contains no digit, so the null date survives the trip
    // through the text.
    EXPECT_EQ("null", Describe(calendar.GetDate()));
}

// Every way of dismissing the popup leaves the date as it was.
TEST_F(CalendarTest, DismissedPopupLeavesTheDateUnchanged)
{
    COXCalendarPopup& popup = calendar.GetPopup();
    struct Row
    {
        const char* how;
        std::function<void()> act;
    } rows[] = {
        {"Escape",
         [&]
         {
             testsupport::PostKey(popup.GetSafeHwnd(), VK_ESCAPE);
         }},
        {"right click",
         [&]
         {
             // The right click lands on a day cell on purpose: it must close the popup and not
             // pick that day.
             ClickAt(ScreenPoint(popup, popup.GetCellRect(10).CenterPoint()), MOUSEEVENTF_RIGHTDOWN,
                     MOUSEEVENTF_RIGHTUP);
         }},
        {"click outside",
         [&]
         {
             CRect window;
             popup.GetWindowRect(&window);
             ClickAt(CPoint(window.left + window.Width() / 2, window.bottom + 20));
         }},
        {"capture lost",
         [&]
         {
             // The host takes the mouse capture away from the open popup, which has to end its
             // loop.
             host.SetCapture();
         }},
        {"other keys are dropped, then Escape",
         [&]
         {
             testsupport::PostKey(popup.GetSafeHwnd(), VK_RETURN);
             testsupport::PostKey(popup.GetSafeHwnd(), VK_RIGHT);
             testsupport::PostKey(popup.GetSafeHwnd(), VK_ESCAPE);
         }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.how);
        // Each row starts from the same date with the focus elsewhere, so the way one popup was
        // dismissed does not carry over into the next row.
        EnterAndLeave(L"2026-12-14");
        const std::wstring before = Text(calendar.GetEdit());
        ClickButtonAndRun({{Shown(popup), row.act}});
        // The row in which the host takes the capture leaves it there. If it were kept, the clicks
        // of later rows would go to the host.
        if (::GetCapture() == host.GetSafeHwnd()) ::ReleaseCapture();
        EXPECT_EQ(before, Text(calendar.GetEdit()));
        EXPECT_EQ(Describe(Date(2026, 12, 14)), Describe(calendar.GetDate()));
    }
}

// ---- the popup on its own ------------------------------------------------------------------------

class CalendarPopupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(owner.GetSafeHwnd() != NULL);
        owner.SetFont(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
        // The popup's window is created once, hidden; each PickDate call shows it and hides it
        // again before returning.
        ASSERT_TRUE(popup.CreatePopup(&owner));
        ASSERT_FALSE(popup.IsWindowVisible());
        owner.BringToFront();
        PumpUntilIdle();
    }

    CRect OwnerRect()
    {
        CRect rect;
        owner.GetWindowRect(&rect);
        return rect;
    }

    // The owner is declared first so that the popup is destroyed before it.
    HostWindow owner{VisibleHost().At(0, 0, 300, 60)};
    COXCalendarPopup popup;
};

TEST_F(CalendarPopupTest, ButtonsCarryTheirCaptionsAndTheTitleTheShownMonth)
{
    EXPECT_EQ(L"Today", Text(popup.GetTodayButton()));
    EXPECT_EQ(L"None", Text(popup.GetNoneButton()));
    EXPECT_EQ(OXCALENDARPOPUP_TODAY_ID, popup.GetTodayButton().GetDlgCtrlID());
    EXPECT_EQ(OXCALENDARPOPUP_NONE_ID, popup.GetNoneButton().GetDlgCtrlID());
    EXPECT_EQ(OXCALENDARPOPUP_TITLE_ID, popup.GetTitleButton().GetDlgCtrlID());
    const CSize cell = popup.GetCellSize();
    // Seven columns and six rows make 42 cells, numbered 0 to 41, in whatever size the font gives
    // them.
    EXPECT_EQ(7 * cell.cx, popup.GetGridRect().Width());
    EXPECT_EQ(6 * cell.cy, popup.GetGridRect().Height());

    COleDateTime date = Date(2026, 6, 17);
    std::wstring title;
    bool todayEnabled = true;
    ModalScript script(popup, {{Shown(popup), [&]
                                {
                                    popup.UpdateWindow();
                                    // Title and button state are copied while the popup is open
                                    // and compared after PickDate has returned.
                                    title = Text(popup.GetTitleButton());
                                    todayEnabled = popup.GetTodayButton().IsWindowEnabled() != FALSE;
                                    testsupport::PostKey(popup.GetSafeHwnd(), VK_ESCAPE);
                                }}});
    EXPECT_FALSE(popup.PickDate(date, Date(2026, 1, 1), Date(2026, 12, 31), OwnerRect()));
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(std::wstring(static_cast<LPCTSTR>(OXMonthNames()[5])) + L" 2026", title);
    // The current time includes the hour. At noon on the last day of the range it would compare as
    // later than the bound, which is midnight, so it is cut to whole days first. The expected
    // state follows the clock, so the test holds in any year.
    const COleDateTime today = COXCalendarPopup::WholeDays(COleDateTime::GetCurrentTime());
    EXPECT_EQ(today >= Date(2026, 1, 1) && today <= Date(2026, 12, 31), todayEnabled);
    EXPECT_FALSE(popup.IsWindowVisible());
}

TEST_F(CalendarPopupTest, GridOfAMonthStartingOnTheFirstDayBeginsAWeekEarlier)
{
    // The first month from January 2026 on whose first day is the locale's first day of the week.
    COleDateTime month = Date(2026, 1, 1);
    while (COXCalendarPopup::DayIndex(month) != popup.GetFirstDayOfWeek()) month = COXCalendarPopup::NextMonth(month);
    COleDateTime first, last;
    int initialColumn = -1;
    // A date inside the month is passed, so the grid has to be worked out from the month and not
    // from the date itself. NextMonth always gives a first of the month, which keeps the search
    // above on month starts. With a Monday start it ends at June 2026 and the grid begins on 25
    // May; with a Sunday start it ends at February 2026 and the grid begins on 25 January.
    COleDateTime date = month + COleDateTimeSpan(9, 0, 0, 0);
    ModalScript script(popup, {{Shown(popup), [&]
                                {
                                    first = popup.GetFirstVisibleDate();
                                    initialColumn = COXCalendarPopup::DayIndex(first);
                                    testsupport::PostKey(popup.GetSafeHwnd(), VK_ESCAPE);
                                }}});
    EXPECT_FALSE(popup.PickDate(date, NullDate(), NullDate(), OwnerRect()));
    EXPECT_EQ(Describe(month - COleDateTimeSpan(7, 0, 0, 0)), Describe(first)) << Describe(month);
    EXPECT_EQ(popup.GetFirstDayOfWeek(), initialColumn);
}

TEST_F(CalendarPopupTest, TodaysCellHasTheRedFrame)
{
    COleDateTime date = NullDate();
    // The starting values differ, so the final comparison cannot pass if the script never ran.
    int framePixels = -1, perimeter = 0;
    CRect cell;
    ModalScript script(popup, {{Shown(popup), [&]
                                {
                                    // Any pending paint is done before the pixels are copied from
                                    // the window.
                                    popup.UpdateWindow();
                                    CRect client;
                                    popup.GetClientRect(&client);
                                    testsupport::MemoryCanvas canvas(client.Width(), client.Height());
                                    HDC dc = ::GetDC(popup.GetSafeHwnd());
                                    ::BitBlt(canvas.dc(), 0, 0, client.Width(), client.Height(), dc, 0, 0, SRCCOPY);
                                    ::ReleaseDC(popup.GetSafeHwnd(), dc);
                                    // Days from the first visible date to today give today's cell
                                    // index. This relies on a null date opening the popup on the
                                    // month that contains today.
                                    const COleDateTimeSpan offset = popup.GetToday() - popup.GetFirstVisibleDate();
                                    cell = popup.GetCellRect(static_cast<int>(offset.GetDays()));
                                    // The frame is expected one pixel to the right of the cell's
                                    // rectangle.
                                    cell.OffsetRect(1, 0);
                                    // The four corners belong to two sides each and are counted
                                    // once: a cell of 20 by 15 has 2 * 35 - 4 = 66 frame pixels.
                                    perimeter = 2 * (cell.Width() + cell.Height()) - 4;
                                    CRect around = cell;
                                    // The counted area is one pixel larger on each side, so a
                                    // frame that is too thick gives too many pixels instead of
                                    // going unnoticed.
                                    around.InflateRect(1, 1);
                                    framePixels = canvas.CountColour(around, RGB(192, 0, 0));
                                    testsupport::PostKey(popup.GetSafeHwnd(), VK_ESCAPE);
                                }}});
    EXPECT_FALSE(popup.PickDate(date, NullDate(), NullDate(), OwnerRect()));
    ASSERT_TRUE(script.Finished());
    EXPECT_EQ(perimeter, framePixels) << "cell " << cell.left << "," << cell.top << " " << cell.Width() << "x"
                                      << cell.Height();
}

TEST_F(CalendarPopupTest, ArrowHeldDownMovesMonthsUntilReleased)
{
    COleDateTime date = Date(2026, 3, 10);
    int monthsWhenReleased = 0, monthsLater = 0;
    auto monthsMoved = [&]
    {
        // Counts across the change of year: January 2027 gives 12 + 1 - 3 = 10 months after March
        // 2026.
        const COleDateTime shown = popup.GetShownMonth();
        return (shown.GetYear() - 2026) * 12 + shown.GetMonth() - 3;
    };
    ModalScript script(popup,
                       {
                           {Shown(popup),
                            [&]
                            {
                                testsupport::MoveCursorTo(ScreenPoint(popup, popup.GetRightArrowRect().CenterPoint()));
                                SendButton(MOUSEEVENTF_LEFTDOWN);
                            }},
                           {[&] { return monthsMoved() >= 4; },
                            [&]
                            {
                                SendButton(MOUSEEVENTF_LEFTUP);
                            }},
                           {[&] { return ::GetAsyncKeyState(VK_LBUTTON) >= 0; },
                            [&]
                            {
                                // Reached once the system reports the left button as up. The
                                // release is only queued by SendInput, so a count taken in the
                                // step that sends it could still change.
                                monthsWhenReleased = monthsMoved();
                            }},
                           {After(700),
                            [&]
                            {
                                // The wait before this step gives a repeat that was not stopped
                                // time to move on by further months.
                                monthsLater = monthsMoved();
                                testsupport::PostKey(popup.GetSafeHwnd(), VK_ESCAPE);
                            }},
                       });
    EXPECT_FALSE(popup.PickDate(date, NullDate(), NullDate(), OwnerRect()));
    ASSERT_TRUE(script.Finished());
    EXPECT_GE(monthsWhenReleased, 4);
    EXPECT_EQ(monthsWhenReleased, monthsLater);
    EXPECT_EQ(Describe(Date(2026, 3, 10)), Describe(date));
}

TEST_F(CalendarPopupTest, ScrollingStopsAtTheLastMonthThatOverlapsTheRange)
{
    COleDateTime date = Date(2026, 3, 10);
    ModalScript script(popup,
                       {
                           {Shown(popup),
                            [&]
                            {
                                testsupport::MoveCursorTo(ScreenPoint(popup, popup.GetLeftArrowRect().CenterPoint()));
                                SendButton(MOUSEEVENTF_LEFTDOWN);
                            }},
                           {After(1500),
                            [&]
                            {
                                // The arrow has been held for much longer than the two steps back
                                // to January need, so only the lower bound can have stopped the
                                // scrolling.
                                SendButton(MOUSEEVENTF_LEFTUP);
                            }},
                           {[&] { return ::GetAsyncKeyState(VK_LBUTTON) >= 0; },
                            [&]
                            {
                                testsupport::PostKey(popup.GetSafeHwnd(), VK_ESCAPE);
                            }},
                       });
    EXPECT_FALSE(popup.PickDate(date, Date(2026, 1, 20), Date(2026, 12, 31), OwnerRect()));
    ASSERT_TRUE(script.Finished());
    // February's grid still shows 20 January and later; January's own does too; December 2025's
    // ends before the lowest date.
    const COleDateTime shown = popup.GetShownMonth();
    // The last of the 42 cells lies 41 days after the first. December 2025 starts on a Monday, so
    // a Monday start shows 24 November to 4 January and a Sunday start 30 November to 10 January.
    // Both end before 20 January, and the scrolling has to stop at January 2026.
    const COleDateTime lastOfDecember =
        COXCalendarPopup::FirstVisibleDate(Date(2025, 12, 1), popup.GetFirstDayOfWeek()) +
        COleDateTimeSpan(41, 0, 0, 0);
    const int expectedMonth = lastOfDecember >= Date(2026, 1, 20) ? 12 : 1;
    EXPECT_EQ(expectedMonth, shown.GetMonth()) << Describe(shown);
}

TEST_F(CalendarPopupTest, TodayButtonDisabledOutsideTheRangeAndItsClickDoesNothing)
{
    const COleDateTime today = COXCalendarPopup::WholeDays(COleDateTime::GetCurrentTime());
    // The dates are set relative to today, so that today lies 300 days below the range whenever
    // the test runs.
    COleDateTime date = today + COleDateTimeSpan(400, 0, 0, 0);
    const COleDateTime lowest = today + COleDateTimeSpan(300, 0, 0, 0);
    const COleDateTime highest = today + COleDateTimeSpan(500, 0, 0, 0);
    bool enabled = true;
    ModalScript script(popup, {{Shown(popup),
                                [&]
                                {
                                    enabled = popup.GetTodayButton().IsWindowEnabled() != FALSE;
                                    CRect button;
                                    popup.GetTodayButton().GetWindowRect(&button);
                                    ClickAt(button.CenterPoint());
                                }},
                               {After(400), [&]
                                {
                                    // The wait before this step leaves time for the click to be
                                    // handled. Had it closed the popup, this step would not be
                                    // taken and the script would remain unfinished.
                                    testsupport::PostKey(popup.GetSafeHwnd(), VK_ESCAPE);
                                }}});
    EXPECT_FALSE(popup.PickDate(date, lowest, highest, OwnerRect()));
    EXPECT_TRUE(script.Finished());
    EXPECT_FALSE(enabled);
    EXPECT_EQ(Describe(today + COleDateTimeSpan(400, 0, 0, 0)), Describe(date));
}

TEST_F(CalendarPopupTest, TodayButtonPicksToday)
{
    COleDateTime date = Date(2020, 5, 5);
    ModalScript script(popup, {{Shown(popup), [&]
                                {
                                    CRect button;
                                    popup.GetTodayButton().GetWindowRect(&button);
                                    ClickAt(button.CenterPoint());
                                }}});
    // With both bounds null there is no limit, so the button is enabled. PickDate returns TRUE
    // when a date was picked and writes it to its first argument.
    EXPECT_TRUE(popup.PickDate(date, NullDate(), NullDate(), OwnerRect()));
    EXPECT_EQ(Describe(COleDateTime::GetCurrentTime()), Describe(date));
}

// Pressing on one day and dragging across the grid picks the day where the button comes up; a
// button pressed and released away from it picks nothing.
TEST_F(CalendarPopupTest, DragInTheGridPicksWhereReleasedAndAButtonLeftUnreleasedDoesNothing)
{
    COleDateTime date = Date(2026, 3, 10);
    COleDateTime expected, highlightedWhileDragging;
    // Each flag starts as the opposite of what is expected, so a step that was never taken shows
    // up as a failure.
    bool nonePressedOver = false, nonePressedAway = true;
    std::wstring textAfterNone;
    ModalScript script(popup,
                       {
                           {Shown(popup),
                            [&]
                            {
                                // "None" pressed, dragged off and released there: the popup stays.
                                CRect none;
                                popup.GetNoneButton().GetWindowRect(&none);
                                testsupport::MoveCursorTo(none.CenterPoint());
                                SendButton(MOUSEEVENTF_LEFTDOWN);
                            }},
                           {[&] { return (popup.GetNoneButton().GetState() & BST_PUSHED) != 0; },
                            [&]
                            {
                                // The drag starts only after the button shows as pressed; before
                                // that, the queued press might not have been handled yet.
                                nonePressedOver = true;
                                testsupport::MoveCursorTo(ScreenPoint(popup, popup.GetCellRect(40).CenterPoint()));
                            }},
                           {[&] { return (popup.GetNoneButton().GetState() & BST_PUSHED) == 0; },
                            [&]
                            {
                                nonePressedAway = false;
                                // The release happens over cell 40, yet it must not pick that day,
                                // because the press began on the button and not in the grid.
                                SendButton(MOUSEEVENTF_LEFTUP);
                            }},
                           {After(300),
                            [&]
                            {
                                // Still open: now a drag in the grid from cell 8 to cell 20.
                                expected = popup.GetFirstVisibleDate() + COleDateTimeSpan(20, 0, 0, 0);
                                // The press on cell 8 only begins the drag, and the highlight then
                                // follows the cursor to cell 14. That is six days before the
                                // expected date in cell 20, which is what the next step waits for.
                                testsupport::MoveCursorTo(ScreenPoint(popup, popup.GetCellRect(8).CenterPoint()));
                                SendButton(MOUSEEVENTF_LEFTDOWN);
                                testsupport::MoveCursorTo(ScreenPoint(popup, popup.GetCellRect(14).CenterPoint()));
                            }},
                           {[&] { return popup.GetHighlightedDate() == expected - COleDateTimeSpan(6, 0, 0, 0); },
                            [&]
                            {
                                highlightedWhileDragging = popup.GetHighlightedDate();
                                testsupport::MoveCursorTo(ScreenPoint(popup, popup.GetCellRect(20).CenterPoint()));
                                // The day under the release counts. With a Monday start the grid
                                // of March 2026 begins on 23 February, so cell 20 is 15 March.
                                SendButton(MOUSEEVENTF_LEFTUP);
                            }},
                       });
    EXPECT_TRUE(popup.PickDate(date, NullDate(), NullDate(), OwnerRect()));
    EXPECT_TRUE(script.Finished());
    EXPECT_TRUE(nonePressedOver);
    EXPECT_FALSE(nonePressedAway);
    EXPECT_EQ(Describe(expected - COleDateTimeSpan(6, 0, 0, 0)), Describe(highlightedWhileDragging));
    EXPECT_EQ(Describe(expected), Describe(date));
}

TEST_F(CalendarPopupTest, EqualBoundsReturnFalseWithoutShowing)
{
    COleDateTime date = Date(2026, 3, 10);
    // The recorder shows that the window never appeared even for a moment, which a look at its
    // final state could not. No script is needed, since PickDate returns before it enters its
    // loop. SetDateRange accepts equal bounds, but the popup treats them as leaving nothing to
    // choose.
    MessageRecorder recorder(popup.GetSafeHwnd());
    recorder.RecordOnly({WM_SHOWWINDOW, WM_WINDOWPOSCHANGED});
    EXPECT_FALSE(popup.PickDate(date, Date(2026, 3, 1), Date(2026, 3, 1), OwnerRect()));
    EXPECT_FALSE(popup.PickDate(date, Date(2026, 4, 1), Date(2026, 3, 1), OwnerRect()));
    EXPECT_TRUE(recorder.Recorded().empty());
    EXPECT_FALSE(popup.IsWindowVisible());
    EXPECT_EQ(Describe(Date(2026, 3, 10)), Describe(date));
}

TEST_F(CalendarPopupTest, PlacedUnderTheOwnerOrAboveItAtTheScreenBottom)
{
    const int screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
    // The rectangles are made up and have nothing to do with the owner window; PickDate places the
    // popup by the rectangle it is given. Under the second one only 20 pixels of screen remain, so
    // the popup has to sit on its top edge. In both cases the right edges line up.
    struct Row
    {
        CRect ownerRect;
        bool below;
    } rows[] = {
        {CRect(100, 100, 300, 120), true},
        {CRect(100, screenHeight - 40, 300, screenHeight - 20), false},
    };
    for (const Row& row : rows)
    {
        COleDateTime date = Date(2026, 3, 10);
        CRect placed;
        ModalScript script(popup, {{Shown(popup), [&]
                                    {
                                        popup.GetWindowRect(&placed);
                                        testsupport::PostKey(popup.GetSafeHwnd(), VK_ESCAPE);
                                    }}});
        EXPECT_FALSE(popup.PickDate(date, NullDate(), NullDate(), row.ownerRect));
        EXPECT_EQ(row.ownerRect.right, placed.right);
        if (row.below)
            EXPECT_EQ(row.ownerRect.bottom, placed.top);
        else
            EXPECT_EQ(row.ownerRect.top, placed.bottom);
    }
}

TEST_F(CalendarPopupTest, QuitPostedWhileOpenEndsTheLoopAndReachesTheThreadLoop)
{
    COleDateTime date = Date(2026, 3, 10);
    // The popup's loop takes the quit message out of the queue, so it must end as if dismissed and
    // post the message again for the loop outside.
    ModalScript script(popup, {{Shown(popup), []
                                {
                                    ::PostQuitMessage(42);
                                }}});
    EXPECT_FALSE(popup.PickDate(date, NullDate(), NullDate(), OwnerRect()));
    EXPECT_TRUE(script.Finished());
    EXPECT_FALSE(popup.IsWindowVisible());
    MSG msg = {};
    // Removing the message proves that it was passed on, exit code included, and also keeps it
    // from ending the message loops of later tests.
    ASSERT_TRUE(::PeekMessage(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(42u, msg.wParam);
}

} // namespace

// Registering a different class between two popups must not influence the second one. Both popups
// have to end up with the same class name, and with that class's own style and brush.
TEST(CalendarPopupClass, EveryPopupGetsItsOwnClassWhateverWasRegisteredInBetween)
{
    COXCalendarPopup first;
    ASSERT_TRUE(first.CreatePopup(NULL));
    // Another window class registered on this thread between two popups.
    const CString other = AfxRegisterWndClass(CS_DBLCLKS, NULL, NULL, NULL);
    COXCalendarPopup second;
    ASSERT_TRUE(second.CreatePopup(NULL));

    const std::wstring firstClass = testsupport::ClassName(first.GetSafeHwnd());
    const std::wstring secondClass = testsupport::ClassName(second.GetSafeHwnd());
    EXPECT_EQ(firstClass, secondClass);
    EXPECT_NE(std::wstring((LPCTSTR)other), secondClass);
    const HWND popup = second.GetSafeHwnd();
    // The style has to match exactly. CS_DBLCLKS would show that the class registered in between
    // had been used.
    EXPECT_EQ(static_cast<ULONG_PTR>(CS_HREDRAW | CS_VREDRAW), ::GetClassLongPtrW(popup, GCL_STYLE));
    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(::GetStockObject(WHITE_BRUSH)),
              ::GetClassLongPtrW(popup, GCLP_HBRBACKGROUND));

    // The second popup's background is erased white.
    CRect client;
    second.GetClientRect(&client);
    ASSERT_FALSE(client.IsRectEmpty());
    // The canvas is given a colour other than white, so a white pixel afterwards can only come
    // from the erase.
    testsupport::MemoryCanvas canvas(client.Width(), client.Height(), RGB(12, 34, 56));
    ::SendMessageW(popup, WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.dc()), 0);
    EXPECT_EQ(RGB(255, 255, 255), canvas.Pixel(client.Width() / 2, client.Height() - 2));
    first.DestroyWindow();
    second.DestroyWindow();
}
