// The floating progress window and the busy window on real windows: their modes, the questions
// before stopping, the close box, the coupling with the main window, the disabled owner.
#include <gtest/gtest.h>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>
#include <afxwindowholds.h>
#include "app/dialogs/LoadingDlg.h"
#include "app/dialogs/SourceFileDialog.h"
#include "core/PrivateMessages.h"
#include "app/dialogs/ProgressDlg.h"
#include "companions/skin/SkinMagic.h"
#include "support/ControlFit.h"
#include "support/HostWindow.h"
#include "support/Keyboard.h"
#include "support/MessagePump.h"
#include "support/WindowDriver.h"
#include "protocol/Bounds.h"
#include "tests/app/AppTestSupport.h"
// The output-folder edit's header names the same message by its number.
#undef WM_OUTPUT_FOLDER_CHANGED
#include "widgets/toolkit/OXBrowseDirEditVQ.h"

using namespace testsupport;

namespace
{

// The tests' host window standing in for the main window; it notes the stop requests it receives.
struct OwnerWindow : testsupport::HostWindow
{
    static HostOptions Options()
    {
        HostOptions options = HostOptions().Visible().At(10, 10, 300, 200).Title(L"owner");
        options.exStyle = WS_EX_APPWINDOW;
        return options;
    }
    OwnerWindow() : HostWindow(Options()) {}
    std::vector<UINT> received;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_BURN_USER_STOP || message == WM_CANCEL_CONVERT)
        {
            received.push_back(message);
            return 0;
        }
        return HostWindow::WindowProc(message, wParam, lParam);
    }
};

struct SmallWindowFixture : ::testing::Test
{
    ProgramFolderScope scope;
    OwnerWindow owner;
    void SetUp() override
    {
        TestApp().m_pMainWnd = &owner;
        ResetProgressShowState();
    }
    void TearDown() override
    {
        if (g_pProgressWnd)
        {
            delete g_pProgressWnd;
            g_pProgressWnd = nullptr;
        }
        TestApp().m_pMainWnd = nullptr;
        ResetProgressShowState();
    }
    CProgressDlg* StartProgress(int mode, const wchar_t* caption = L"Burning Disc...")
    {
        delete g_pProgressWnd;
        g_pProgressWnd = new CProgressDlg(nullptr);
        g_pProgressWnd->Start(caption, mode, &owner);
        PumpPending();
        return g_pProgressWnd;
    }
    HWND CancelButton() const { return ::GetDlgItem(g_pProgressWnd->GetSafeHwnd(), IDC_PROGRESS_CANCEL); }
};

} // namespace

TEST_F(SmallWindowFixture, ProgressStartDisablesOwnerAndFinishGivesItBack)
{
    CProgressDlg* progress = StartProgress(PROGRESS_MODE_BURNING);
    HWND window = progress->GetSafeHwnd();
    ASSERT_TRUE(::IsWindow(window));
    EXPECT_TRUE(::IsWindowVisible(window));
    EXPECT_EQ(L"Burning Disc...", WindowText(window));
    EXPECT_EQ(L"Cancel", WindowText(CancelButton()));
    EXPECT_FALSE(::IsWindowEnabled(owner.GetSafeHwnd()));
    EXPECT_EQ(owner.GetSafeHwnd(), ::GetWindow(window, GW_OWNER));

    progress->SetProgress(42, L"Writing track 1");
    EXPECT_EQ(42, ::SendMessageW(::GetDlgItem(window, IDC_PROGRESS_BAR), PBM_GETPOS, 0, 0));
    EXPECT_EQ(L"Writing track 1", WindowText(::GetDlgItem(window, IDC_PROGRESS_STATUS)));
    PBRANGE range = {};
    ::SendMessageW(::GetDlgItem(window, IDC_PROGRESS_BAR), PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    EXPECT_EQ(1, range.iLow);
    EXPECT_EQ(100, range.iHigh);

    progress->Finish();
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_TRUE(::IsWindowEnabled(owner.GetSafeHwnd()));
}

TEST_F(SmallWindowFixture, AuthoringAndErasingCannotBeStopped)
{
    for (int mode : {PROGRESS_MODE_AUTHORING, PROGRESS_MODE_ERASING})
    {
        CProgressDlg* progress = StartProgress(mode, L"DVD authoring");
        HWND window = progress->GetSafeHwnd();
        EXPECT_FALSE(::IsWindowEnabled(CancelButton())) << mode;
        ::SendMessageW(window, WM_CLOSE, 0, 0);
        ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_PROGRESS_CANCEL, BN_CLICKED),
                       reinterpret_cast<LPARAM>(CancelButton()));
        ::SendMessageW(window, WM_COMMAND, IDCANCEL, 0);
        ::SendMessageW(window, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(PumpUntilIdle());
        EXPECT_TRUE(FindMessageBoxes(::GetCurrentProcessId()).empty()) << mode;
        EXPECT_TRUE(::IsWindow(window) && ::IsWindowVisible(window)) << mode;
        EXPECT_TRUE(owner.received.empty()) << mode;
        progress->Finish();
    }
}

TEST_F(SmallWindowFixture, BurningAsksAndStopsOnlyOnYes)
{
    CProgressDlg* progress = StartProgress(PROGRESS_MODE_BURNING);
    HWND window = progress->GetSafeHwnd();
    {
        MessageBoxAnswer answer(IDNO);
        ::SendMessageW(CancelButton(), BM_CLICK, 0, 0);
        ASSERT_TRUE(answer.Wait());
        EXPECT_EQ(L"Are you sure to cancel burning?", answer.Text());
        EXPECT_EQ(L"Query", answer.Caption());
    }
    EXPECT_TRUE(owner.received.empty());
    {
        MessageBoxAnswer answer(IDYES);
        ::SendMessageW(window, WM_CLOSE, 0, 0); // the close box asks the same question
        ASSERT_TRUE(answer.Wait());
    }
    ASSERT_EQ(1u, owner.received.size());
    EXPECT_EQ(static_cast<UINT>(WM_BURN_USER_STOP), owner.received[0]);
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_TRUE(::IsWindow(window) && ::IsWindowVisible(window)) << "the owner's step ends it with Finish";
}

TEST_F(SmallWindowFixture, ConvertingModeSendsCancelConvert)
{
    CProgressDlg* progress = StartProgress(PROGRESS_MODE_CONVERTING, L"Converting");
    MessageBoxAnswer answer(IDYES);
    ::SendMessageW(CancelButton(), BM_CLICK, 0, 0);
    ASSERT_TRUE(answer.Wait());
    EXPECT_EQ(L"Are you sure to cancel converting?", answer.Text());
    ASSERT_EQ(1u, owner.received.size());
    EXPECT_EQ(static_cast<UINT>(WM_CANCEL_CONVERT), owner.received[0]);
    EXPECT_TRUE(::IsWindow(progress->GetSafeHwnd()));
}

TEST_F(SmallWindowFixture, EachQuestionSwitchesSkinningOffAndRestoresGenDialog)
{
    std::wstring trace = scope.File(L"skin-trace.txt");
    ::SetEnvironmentVariableW(SKIN_TRACE_ENVIRONMENT_VARIABLE, trace.c_str());
    CProgressDlg* progress = StartProgress(PROGRESS_MODE_BURNING);
    ::DeleteFileW(trace.c_str());
    for (int button : {IDNO, IDYES})
    {
        MessageBoxAnswer answer(button);
        ::SendMessageW(CancelButton(), BM_CLICK, 0, 0);
        ASSERT_TRUE(answer.Wait());
    }
    ::SetEnvironmentVariableW(SKIN_TRACE_ENVIRONMENT_VARIABLE, nullptr);
    std::string calls = ReadFileBytes(trace);
    // Ordinal 10 (dialog skinning off) before each box, ordinal 8 "GenDialog" after it.
    std::string expected = "10\t0\t\t1\r\n8\t0\tGenDialog\t";
    size_t first = calls.find(expected);
    ASSERT_NE(std::string::npos, first) << calls;
    EXPECT_NE(std::string::npos, calls.find(expected, first + 1)) << calls;
    (void)progress;
}

// The status shows whole where it fits, and otherwise on one line with what the step has done (the
// percent) kept whole at its end: measured with the control's font against the control. Before:
// the burn's status wrapped, and its percent went to a second line the control is too low to show
// ("... Elapsed Time: 00:00:50;" and no "Finished: 50.17%").
TEST_F(SmallWindowFixture, TheStatusAlwaysShowsWhatTheStepHasDone)
{
    const struct
    {
        int mode;
        std::wstring text;
        std::wstring done; // the end the status must show
    } cases[] = {
        {PROGRESS_MODE_AUTHORING, L"Generating DVD movie...42%", L"Generating DVD movie...42%"},
        {PROGRESS_MODE_BURNING, L"Writing Data / Total time: 00:01:40; Elapsed Time: 00:00:50; Finished: 50.17%",
         L"; Finished: 50.17%"},
        {PROGRESS_MODE_ERASING, L"Erase DiscTotal Time: 00:00:20; Elapsed Time: 00:00:10; Finished: 50.00%",
         L"; Finished: 50.00%"},
        // A language whose words are longer.
        {PROGRESS_MODE_BURNING,
         L"Daten werden geschrieben / Gesamtdauer: 01:12:40; Verstrichene Zeit: 00:36:20; Abgeschlossen: 50.17%",
         L"; Abgeschlossen: 50.17%"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        CProgressDlg* progress = StartProgress(c.mode);
        progress->SetProgress(50, c.text.c_str());
        const HWND status = ::GetDlgItem(progress->GetSafeHwnd(), IDC_PROGRESS_STATUS);
        const std::wstring shown = WindowText(status);
        ASSERT_GE(shown.size(), c.done.size());
        EXPECT_EQ(c.done, shown.substr(shown.size() - c.done.size())) << ::testing::PrintToString(shown);
        const TextRoom room = MeasureControlText(status);
        ASSERT_TRUE(room.measured);
        EXPECT_LE(room.text.cx, room.room.cx) << ::testing::PrintToString(shown);
        EXPECT_LE(room.text.cy, room.room.cy) << ::testing::PrintToString(shown);
        progress->Finish();
    }
}

TEST_F(SmallWindowFixture, MinimisingTheProgressWindowMinimisesTheMainWindow)
{
    CProgressDlg* progress = StartProgress(PROGRESS_MODE_BURNING);
    HWND window = progress->GetSafeHwnd();
    ::SendMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_TRUE(::IsIconic(owner.GetSafeHwnd()));
    EXPECT_TRUE(::IsIconic(window));
    EXPECT_EQ(SC_MINIMIZE, g_nProgressShowState);

    ::SendMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_FALSE(::IsIconic(owner.GetSafeHwnd()));
    EXPECT_EQ(PROGRESS_SHOW_STATE_SHOWN, g_nProgressShowState);

    ::SendMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    progress->Finish();
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_TRUE(::IsIconic(owner.GetSafeHwnd())) << "Finish leaves a minimised main window minimised";

    // The next window started without resetting the state stays hidden.
    ::ShowWindow(owner.GetSafeHwnd(), SW_RESTORE);
    delete g_pProgressWnd;
    g_pProgressWnd = new CProgressDlg(nullptr);
    g_pProgressWnd->Start(L"again", PROGRESS_MODE_BURNING, &owner);
    EXPECT_FALSE(::IsWindowVisible(g_pProgressWnd->GetSafeHwnd()));
}

TEST_F(SmallWindowFixture, BusyWindowShowsItsTextAndIgnoresEnterAndEscape)
{
    CLoadingDlg* busy = new CLoadingDlg(nullptr);
    busy->ShowLoading(CString());
    HWND window = busy->GetSafeHwnd();
    ASSERT_TRUE(::IsWindow(window));
    EXPECT_TRUE(::IsWindowVisible(window));
    EXPECT_EQ(L"Loading media files,please wait...", WindowText(::GetDlgItem(window, IDC_LOADING_TEXT)));
    EXPECT_FALSE(::IsWindowEnabled(owner.GetSafeHwnd()));

    ::SendMessageW(window, WM_COMMAND, IDOK, 0);
    ::SendMessageW(window, WM_COMMAND, IDCANCEL, 0);
    PostKey(window, VK_ESCAPE);
    PostKey(window, VK_RETURN);
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_TRUE(::IsWindow(window) && ::IsWindowVisible(window));

    busy->CloseLoading();
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_TRUE(::IsWindowEnabled(owner.GetSafeHwnd()));
    delete busy;

    busy = new CLoadingDlg(nullptr);
    busy->ShowLoading(L"Refresh Disk info...");
    EXPECT_EQ(L"Refresh Disk info...", WindowText(::GetDlgItem(busy->GetSafeHwnd(), IDC_LOADING_TEXT)));
    delete busy; // deleting an open busy window gives the owner back too
    EXPECT_TRUE(::IsWindowEnabled(owner.GetSafeHwnd()));
}

TEST_F(SmallWindowFixture, BusyWindowOfAnAddHasAVisibleCancelThatGivesUpTheProbeAndStaysOpen)
{
    // Without a flag (Start, the drive dialogs): no button, and the window ends below its text.
    CLoadingDlg* plain = new CLoadingDlg(nullptr);
    plain->ShowLoading(CString());
    HWND plainWindow = plain->GetSafeHwnd();
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(plainWindow, IDCANCEL)));
    RECT plainRect = {};
    ::GetWindowRect(plainWindow, &plainRect);
    delete plain;

    // For an add, given before or after the window shows.
    for (bool before : {true, false})
    {
        SCOPED_TRACE(before ? "flag before showing" : "flag after showing");
        volatile LONG skip = 0;
        CLoadingDlg* busy = new CLoadingDlg(nullptr);
        if (before) busy->SetCancelFlag(&skip);
        busy->ShowLoading(CString());
        if (!before) busy->SetCancelFlag(&skip);
        HWND window = busy->GetSafeHwnd();
        HWND cancel = ::GetDlgItem(window, IDCANCEL);
        ASSERT_NE(nullptr, cancel);
        EXPECT_TRUE(::IsWindowVisible(cancel));
        EXPECT_TRUE(::IsWindowEnabled(cancel));
        EXPECT_EQ(L"Cancel", WindowText(cancel));
        // Inside the window, below the text.
        RECT button = {}, client = {}, text = {}, whole = {};
        ::GetWindowRect(cancel, &button);
        ::GetClientRect(window, &client);
        ::MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
        ::GetWindowRect(::GetDlgItem(window, IDC_LOADING_TEXT), &text);
        ::GetWindowRect(window, &whole);
        EXPECT_TRUE(button.left >= client.left && button.right <= client.right && button.top >= text.bottom &&
                    button.bottom <= client.bottom);
        EXPECT_GT(whole.bottom - whole.top, plainRect.bottom - plainRect.top);

        ::SendMessageW(cancel, BM_CLICK, 0, 0);
        EXPECT_EQ(1, static_cast<LONG>(skip));
        // The window stays: the add goes on with the next file. Escape's command is the button's.
        skip = 0;
        ::SendMessageW(window, WM_COMMAND, IDCANCEL, 0);
        ASSERT_TRUE(PumpUntilIdle());
        EXPECT_EQ(1, static_cast<LONG>(skip));
        EXPECT_TRUE(::IsWindow(window) && ::IsWindowVisible(window));
        EXPECT_FALSE(::IsWindowEnabled(owner.GetSafeHwnd()));
        busy->CloseLoading();
        delete busy;
        EXPECT_TRUE(::IsWindowEnabled(owner.GetSafeHwnd()));
    }
}

// Before: whichever small window closed first enabled the main window, though the other still
// stood over it (a drop's busy window closing during a burn let the user start a second job), and
// a small window over a disabled main window (a modal dialog's owner) enabled it when it closed.
TEST_F(SmallWindowFixture, TheMainWindowComesBackOnlyWithTheLastSmallWindowAndAsItWas)
{
    struct Case
    {
        const char* name;
        bool busyFirst;        // the busy window shows before the progress window
        bool firstGoesFirst;   // the window shown first closes first
        bool enabledBefore;    // the main window's state before either showed
        bool busyGoesByDelete; // the busy window is deleted open instead of closed
    } cases[] = {
        {"busy, progress; busy goes first", true, true, true, false},
        {"busy, progress; progress goes first", true, false, true, false},
        {"progress, busy; progress goes first", false, true, true, false},
        {"progress, busy; busy goes first", false, false, true, false},
        {"progress, busy deleted open", false, false, true, true},
        {"over a disabled main window", true, true, false, false},
        {"over a disabled main window, progress goes first", true, false, false, true},
    };
    const HWND main = owner.GetSafeHwnd();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ::EnableWindow(main, c.enabledBefore);
        CLoadingDlg* busy = nullptr;
        auto showBusy = [&]
        {
            busy = new CLoadingDlg(nullptr);
            busy->ShowLoading(CString());
        };
        auto closeBusy = [&]
        {
            if (!c.busyGoesByDelete) busy->CloseLoading();
            delete busy;
            busy = nullptr;
        };
        auto finishProgress = [&]
        {
            g_pProgressWnd->Finish();
            delete g_pProgressWnd;
            g_pProgressWnd = nullptr;
        };
        if (c.busyFirst) showBusy();
        StartProgress(PROGRESS_MODE_BURNING);
        if (!c.busyFirst) showBusy();
        ASSERT_TRUE(PumpUntilIdle());
        EXPECT_FALSE(::IsWindowEnabled(main));

        const bool busyGoesFirst = c.busyFirst == c.firstGoesFirst;
        if (busyGoesFirst)
            closeBusy();
        else
            finishProgress();
        ASSERT_TRUE(PumpUntilIdle());
        EXPECT_FALSE(::IsWindowEnabled(main)) << "the other small window still stands over it";

        if (busyGoesFirst)
            finishProgress();
        else
            closeBusy();
        ASSERT_TRUE(PumpUntilIdle());
        EXPECT_EQ(c.enabledBefore, ::IsWindowEnabled(main) != FALSE);
    }
    ::EnableWindow(main, TRUE);
}

// A window that was enabled while a small window held it disabled is disabled again by the next
// small window, and the last one gives back the state found before the first.
TEST_F(SmallWindowFixture, ASmallWindowShownOverAnotherDisablesTheMainWindowAgain)
{
    const HWND main = owner.GetSafeHwnd();
    CLoadingDlg* busy = new CLoadingDlg(nullptr);
    busy->ShowLoading(CString());
    ::EnableWindow(main, TRUE); // something else enabled it meanwhile
    StartProgress(PROGRESS_MODE_AUTHORING);
    EXPECT_FALSE(::IsWindowEnabled(main));
    busy->CloseLoading();
    delete busy;
    EXPECT_FALSE(::IsWindowEnabled(main));
    g_pProgressWnd->Finish();
    EXPECT_TRUE(::IsWindowEnabled(main));
}

// Before: a drop during a job disabled the main window until every file was probed, Stop with it.
TEST_F(SmallWindowFixture, BusyWindowThatHoldsNoOwnersLeavesThemAsTheyAre)
{
    CLoadingDlg* busy = new CLoadingDlg(nullptr);
    busy->ShowLoading(CString(), FALSE);
    HWND window = busy->GetSafeHwnd();
    ASSERT_TRUE(::IsWindow(window));
    EXPECT_TRUE(::IsWindowVisible(window));
    EXPECT_TRUE(::IsWindowEnabled(owner.GetSafeHwnd()));
    // Another window disables the main window meanwhile: the close does not enable it.
    ::EnableWindow(owner.GetSafeHwnd(), FALSE);
    busy->CloseLoading();
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_FALSE(::IsWindowEnabled(owner.GetSafeHwnd()));
    delete busy;

    // Nor does deleting one still open.
    busy = new CLoadingDlg(nullptr);
    busy->ShowLoading(CString(), FALSE);
    EXPECT_FALSE(::IsWindowEnabled(owner.GetSafeHwnd()));
    delete busy;
    EXPECT_FALSE(::IsWindowEnabled(owner.GetSafeHwnd()));
    ::EnableWindow(owner.GetSafeHwnd(), TRUE);
}

// Before: a Cancel while no probe ran set the flag all the same, and the next probe took it.
TEST_F(SmallWindowFixture, BusyWindowCancelGivesUpOnlyAProbeUnderWay)
{
    struct Case
    {
        LONG before, after;
    };
    // 0: a probe runs; 1: it is already being given up; -1: none runs.
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{-1, -1}})
    {
        SCOPED_TRACE(c.before);
        volatile LONG flag = c.before;
        CLoadingDlg* busy = new CLoadingDlg(nullptr);
        busy->SetCancelFlag(&flag);
        busy->ShowLoading(CString());
        ::SendMessageW(::GetDlgItem(busy->GetSafeHwnd(), IDCANCEL), BM_CLICK, 0, 0);
        EXPECT_EQ(c.after, static_cast<LONG>(flag));
        EXPECT_TRUE(::IsWindowVisible(busy->GetSafeHwnd()));
        delete busy;
    }
}

// The output-folder edits (constructed with caption string 26582) find it in the program.
TEST(ProgramStrings, OutputFolderEditCaption)
{
    CString text;
    ASSERT_TRUE(text.LoadString(26582));
    EXPECT_EQ(CString(L"Browse for directory"), text);
}

// ---- the holds: one owner of the main window's enabled state, boxes included ----

namespace
{

// The open message box of this process, once it shows (NULL when none shows).
HWND WaitForOwnBox()
{
    HWND box = nullptr;
    PumpUntil(
        [&]
        {
            const std::vector<MessageBoxInfo> boxes = FindMessageBoxes(::GetCurrentProcessId());
            box = boxes.empty() ? nullptr : boxes.front().window;
            return box != nullptr;
        });
    return box;
}

} // namespace

// A box of a worker thread, owned by the main window, is open when a small window takes its hold.
// Before: the box enabled the main window as it closed, under the small window's hold, and the
// hold, having found the window disabled by the box, never enabled it again.
TEST_F(SmallWindowFixture, ABoxOfAnotherThreadClosingUnderASmallWindowLeavesTheMainWindowToTheHolds)
{
    HWND main = owner.GetSafeHwnd();
    for (bool busyWindow : {true, false})
    {
        SCOPED_TRACE(busyWindow ? "busy window" : "progress window");
        std::atomic<bool> answered(false);
        std::thread worker(
            [&]
            {
                owner.MessageBox(L"A notice of the add worker", L"Notice", MB_OK);
                answered = true;
            });
        HWND box = WaitForOwnBox();
        ASSERT_NE(nullptr, box);
        EXPECT_FALSE(::IsWindowEnabled(main));
        std::unique_ptr<CLoadingDlg> busy;
        if (busyWindow)
        {
            busy.reset(new CLoadingDlg(nullptr));
            busy->ShowLoading(CString());
        }
        else
        {
            StartProgress(PROGRESS_MODE_AUTHORING, L"DVD authoring");
        }
        EXPECT_TRUE(DismissMessageBox(FindMessageBoxes(::GetCurrentProcessId()).front(), IDOK));
        // The worker gives its hold back through this thread's window: its messages are let through.
        EXPECT_TRUE(PumpUntil([&] { return answered.load(); }));
        worker.join();
        PumpPending();
        // The small window still stands over the main window: it stays disabled.
        EXPECT_FALSE(::IsWindowEnabled(main));
        if (busyWindow)
            busy->CloseLoading();
        else
            g_pProgressWnd->Finish();
        PumpPending();
        EXPECT_TRUE(::IsWindowEnabled(main));
        EXPECT_EQ(0, WindowHoldCount(main));
    }
}

// The application's box shown while the busy window stands over the main window is owned by the
// main window, so the busy window's end (its probes done) does not take the unanswered box with
// it. Before: the box was owned by the busy window and vanished with it, answered by nobody.
TEST_F(SmallWindowFixture, AnApplicationBoxOutlivesTheBusyWindowItWasShownOver)
{
    HWND main = owner.GetSafeHwnd();
    static CLoadingDlg* s_busy;
    static HWND s_box;
    static bool s_boxSurvived;
    s_busy = new CLoadingDlg(nullptr);
    s_busy->ShowLoading(CString());
    s_box = nullptr;
    s_boxSurvived = false;
    // Inside the box's modal loop: once the box shows, the busy window goes, then the box is
    // answered if it is still there.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 50,
                                      [](HWND, UINT, UINT_PTR, DWORD)
                                      {
                                          const std::vector<MessageBoxInfo> boxes =
                                              FindMessageBoxes(::GetCurrentProcessId());
                                          if (s_busy != nullptr && !boxes.empty())
                                          {
                                              s_box = boxes.front().window;
                                              s_busy->CloseLoading();
                                              delete s_busy;
                                              s_busy = nullptr;
                                              s_boxSurvived = ::IsWindow(s_box) && ::IsWindowVisible(s_box);
                                              if (s_boxSurvived) ::PostMessageW(s_box, WM_COMMAND, IDOK, 0);
                                          }
                                      });
    const int answer = AfxMessageBox(L"Mission accomplished!", MB_OK | MB_ICONINFORMATION);
    ::KillTimer(nullptr, timer);
    EXPECT_TRUE(s_boxSurvived);
    EXPECT_EQ(IDOK, answer);
    ASSERT_NE(nullptr, s_box);
    EXPECT_TRUE(s_busy == nullptr);
    PumpPending();
    EXPECT_TRUE(::IsWindowEnabled(main));
    EXPECT_EQ(0, WindowHoldCount(main));
}

// Every hold goes back on every path. Before: a small window destroyed before its object (by its
// owner's end, or directly) kept its holds, as the destructors gave them back only through a window
// still there; and a progress window that could not be created held the main window all the same.
TEST_F(SmallWindowFixture, SmallWindowsGiveTheirHoldsBackOnEveryPath)
{
    HWND main = owner.GetSafeHwnd();
    {
        CLoadingDlg* busy = new CLoadingDlg(nullptr);
        busy->ShowLoading(CString());
        ASSERT_FALSE(::IsWindowEnabled(main));
        ::DestroyWindow(busy->GetSafeHwnd());
        delete busy;
        EXPECT_TRUE(::IsWindowEnabled(main)) << "busy window destroyed before its object";
        EXPECT_EQ(0, WindowHoldCount(main));
    }
    {
        CProgressDlg* progress = StartProgress(PROGRESS_MODE_BURNING);
        ASSERT_FALSE(::IsWindowEnabled(main));
        ::DestroyWindow(progress->GetSafeHwnd());
        delete g_pProgressWnd;
        g_pProgressWnd = nullptr;
        EXPECT_TRUE(::IsWindowEnabled(main)) << "progress window destroyed before its object";
        EXPECT_EQ(0, WindowHoldCount(main));
    }
    {
        // An owner that is gone: the window cannot be created.
        HWND gone = ::CreateWindowW(L"STATIC", L"gone", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, gone);
        CWnd deadOwner;
        deadOwner.Attach(gone);
        ::DestroyWindow(gone);
        CProgressDlg progress(nullptr);
        progress.Start(L"Burning Disc...", PROGRESS_MODE_BURNING, &deadOwner);
        deadOwner.Detach();
        EXPECT_EQ(nullptr, progress.GetSafeHwnd());
        EXPECT_TRUE(::IsWindowEnabled(main)) << "progress window that could not be created";
        EXPECT_EQ(0, WindowHoldCount(main));
    }
}

// A thread that takes or gives back a hold on a window of a thread that does not answer waits for
// it once, for the bound of that wait; the window's thread applies the holds when it takes its
// messages. Before: the other thread enabled and disabled the window itself, and waited on its
// thread without bound.
TEST_F(SmallWindowFixture, AHoldFromAnotherThreadNeverWaitsLongOnTheWindowsThread)
{
    HWND main = owner.GetSafeHwnd();
    int holder = 0;
    // The change waits once, for the bound, and then posts itself; nothing else it does waits on
    // this thread. A second bound's length past the first would be a second wait.
    const DWORD kLongestWaitMs = 2 * WINDOW_HOLD_APPLY_BOUND_MS;
    for (bool hold : {true, false})
    {
        SCOPED_TRACE(hold ? "hold" : "release");
        HANDLE done = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        std::thread other(
            [&]
            {
                if (hold)
                    HoldWindowDisabled(main, &holder);
                else
                    ReleaseWindowHold(main, &holder);
                ::SetEvent(done);
            });
        // This thread answers no message meanwhile.
        EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(done, kLongestWaitMs));
        // Whatever happened, the other thread is let finish before the checks.
        PumpUntil([&] { return ::WaitForSingleObject(done, 0) == WAIT_OBJECT_0; });
        other.join();
        ::CloseHandle(done);
        EXPECT_EQ(hold ? 1 : 0, WindowHoldCount(main));
        // Taken as this thread takes its messages.
        EXPECT_TRUE(PumpUntil([&] { return (::IsWindowEnabled(main) != FALSE) == !hold; }));
    }
}

// A box of a worker thread shown while a small window of the window's thread stands over the main
// window is owned by the main window, so that the small window's end does not take it unanswered.
// Before: the worker did not know the small window for the framework's (it looked in its own
// thread's windows), and the box was owned by it and went with it.
TEST_F(SmallWindowFixture, ABoxOfAWorkerPassesOverTheSmallWindowOfTheWindowsThread)
{
    HWND main = owner.GetSafeHwnd();
    for (bool busyWindow : {true, false})
    {
        SCOPED_TRACE(busyWindow ? "busy window" : "progress window");
        std::unique_ptr<CLoadingDlg> busy;
        HWND small = nullptr;
        if (busyWindow)
        {
            busy.reset(new CLoadingDlg(nullptr));
            busy->ShowLoading(CString());
            small = busy->GetSafeHwnd();
        }
        else
        {
            small = StartProgress(PROGRESS_MODE_AUTHORING, L"DVD authoring")->GetSafeHwnd();
        }
        ASSERT_NE(nullptr, small);
        // The small window is the main window's last active popup: the one a box would go to.
        ::SetActiveWindow(small);
        PumpPending();
        ASSERT_EQ(small, ::GetLastActivePopup(main));
        std::atomic<int> answer(0);
        std::thread worker([&] { answer = AfxMessageBox(L"Encoder Proxy setup error!", MB_OK); });
        HWND box = WaitForOwnBox();
        ASSERT_NE(nullptr, box);
        EXPECT_EQ(main, ::GetWindow(box, GW_OWNER));
        if (busyWindow)
            busy->CloseLoading();
        else
            g_pProgressWnd->Finish();
        PumpPending();
        // The box stays until it is answered; the main window stays held by it.
        EXPECT_TRUE(::IsWindow(box) && ::IsWindowVisible(box));
        EXPECT_FALSE(::IsWindowEnabled(main));
        if (::IsWindow(box)) ::PostMessageW(box, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(PumpUntil([&] { return answer.load() != 0; }));
        worker.join();
        EXPECT_EQ(IDOK, answer.load());
        PumpPending();
        EXPECT_TRUE(::IsWindowEnabled(main));
        EXPECT_EQ(0, WindowHoldCount(main));
    }
}

// ---- the system's own dialogs: boxes like the program's own ----

namespace
{

// What the timer below saw of the system dialog, inside its modal loop on this thread.
struct SystemDialogLook
{
    HWND main = nullptr;
    HWND dialog = nullptr;
    int boxes = -1;
    bool mainEnabled = true;
    CLoadingDlg* busy = nullptr;
};
SystemDialogLook* s_look = nullptr;

// Once the system dialog shows over the main window: notes the holds, shows the busy window over
// the main window (as a drop's probe would) and closes the dialog.
void CALLBACK LookAtSystemDialog(HWND, UINT, UINT_PTR, DWORD)
{
    if (s_look == nullptr || s_look->dialog != nullptr) return;
    WindowQuery query;
    query.processId = ::GetCurrentProcessId();
    query.visibleOnly = true;
    for (HWND top : FindTopWindows(query))
        if (top != s_look->main && ::GetWindow(top, GW_OWNER) == s_look->main) s_look->dialog = top;
    if (s_look->dialog == nullptr) return;
    s_look->boxes = WindowBoxCount(s_look->main);
    s_look->mainEnabled = ::IsWindowEnabled(s_look->main) != FALSE;
    s_look->busy = new CLoadingDlg(nullptr);
    s_look->busy->ShowLoading(CString());
    ::PostMessageW(s_look->dialog, WM_COMMAND, IDCANCEL, 0);
}

} // namespace

// The open-file dialog of Add and the folder browser of the output-folder field (the main window's
// "..." and General settings) hold the window they stand over as a box, as the program's own boxes
// do: the window's states count them (a drop waits for them), and a busy window shown meanwhile
// keeps the window disabled after the dialog has gone. Before: they held nothing; the busy
// window's hold found the window disabled by the dialog, and the dialog's end enabled it under
// the busy window.
TEST_F(SmallWindowFixture, TheSystemsDialogsHoldTheWindowAsBoxesDo)
{
    HWND main = owner.GetSafeHwnd();
    COXBrowseDirEditVQ folderEdit;
    ASSERT_TRUE(folderEdit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 200, 34), &owner, 1501));
    const struct
    {
        const char* name;
        std::function<void()> show;
    } cases[] = {
        {"open-file dialog",
         [&]
         {
             wchar_t buffer[4096];
             CStringArray paths;
             EXPECT_EQ(SOURCE_DIALOG_CANCELLED, ShowSourceFileDialog(main, L"All files\0*.*\0\0", buffer, 4096, paths));
         }},
        {"folder browser",
         [&]
         {
             folderEdit.OnDropButton();
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(::IsWindowEnabled(main));
        SystemDialogLook look;
        look.main = main;
        s_look = &look;
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, LookAtSystemDialog);
        c.show();
        ::KillTimer(nullptr, timer);
        s_look = nullptr;
        std::unique_ptr<CLoadingDlg> busy(look.busy);
        ASSERT_NE(nullptr, look.dialog);
        EXPECT_EQ(1, look.boxes);
        EXPECT_FALSE(look.mainEnabled);
        PumpPending();
        // The dialog has gone; the busy window still stands over the main window.
        EXPECT_FALSE(::IsWindowEnabled(main));
        EXPECT_EQ(0, WindowBoxCount(main));
        busy->CloseLoading();
        PumpPending();
        EXPECT_TRUE(::IsWindowEnabled(main));
        EXPECT_EQ(0, WindowHoldCount(main));
    }
}
