// The test support library checked on real windows: pumping, recording, pixels, program folders,
// message boxes, the host window, dialog templates, the log reader and drive letters of a test's own.
#include <afxwin.h>
#include <gtest/gtest.h>
#include "support/MessagePump.h"
#include "support/MessageRecorder.h"
#include "support/PixelCapture.h"
#include "support/ProgramFolder.h"
#include "support/DialogTemplate.h"
#include "support/HostWindow.h"
#include "support/LogFile.h"
#include "support/WindowDriver.h"
#include "support/WineDrives.h"
#include <algorithm>
#include <thread>

using namespace testsupport;

namespace
{
// Without a parent this is a top-level window, with one a child. Neither style includes
// WS_VISIBLE, so the window stays hidden and gets no paint messages. The caller destroys it, and
// destroying the parent takes the child along.
HWND CreatePlainWindow(HWND parent = nullptr)
{
    return ::CreateWindowExW(0, L"STATIC", L"probe", parent ? WS_CHILD : WS_OVERLAPPED, 0, 0, 100, 50, parent, nullptr,
                             ::GetModuleHandleW(nullptr), nullptr);
}
} // namespace

TEST(MessagePump, StopsAtItsTimeBound)
{
    // The bound given, not the harness's patience: how much later the pump comes back on a loaded
    // machine is not the test's to say.
    const ULONGLONG start = ::GetTickCount64();
    // The condition can never hold, so only the time bound can end this call, and false is the
    // answer for that.
    EXPECT_FALSE(PumpUntil([] { return false; }, 200));
    const ULONGLONG elapsed = ::GetTickCount64() - start;
    // The tick count moves in steps of some 10 to 16 ms, so a full wait of 200 ms can measure
    // slightly short; hence 190.
    EXPECT_GE(elapsed, 190u);
    EXPECT_LT(elapsed, kHarnessTimeoutMs);
}

TEST(MessagePump, DispatchesPostedMessagesUntilConditionHolds)
{
    HWND window = CreatePlainWindow();
    ASSERT_TRUE(window);
    bool timerSeen = false;
    ::SetTimer(window, 1, 20, nullptr);
    // Attaching after SetTimer loses nothing: WM_TIMER reaches the window only when this thread
    // reads and dispatches messages, which first happens in PumpUntil below.
    MessageRecorder recorder(window);
    recorder.RecordOnly({WM_TIMER});
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            timerSeen = !recorder.Recorded().empty();
            return timerSeen;
        }));
    ::DestroyWindow(window);
}

TEST(MessageRecorder, MatchesSentPostedAndParentMessagesInOrder)
{
    HWND parent = CreatePlainWindow();
    HWND child = CreatePlainWindow(parent);
    // With true the parent's messages are recorded as well, which the kParent entry below depends
    // on.
    MessageRecorder recorder(child, true);
    recorder.RecordOnly({WM_USER + 1, WM_USER + 2, WM_USER + 3});
    ::SendMessageW(child, WM_USER + 1, 7, 0);
    ::PostMessageW(child, WM_USER + 2, 0, 0);
    // The posted message must be dispatched before WM_USER + 3 is sent. A send to a window of the
    // same thread goes straight to its procedure, so without this the order would be 1, 3, 2.
    PumpPending();
    ::SendMessageW(parent, WM_USER + 3, 0, 0);
    // WM_USER + 9 is never sent, and its kOptional entry must not count as missing. kWParam has
    // the 7 compared too; entries without it leave the parameter open.
    EXPECT_MESSAGES(recorder, {
                                  {WM_USER + 1, kSent | kWParam, 7},
                                  {WM_USER + 9, kSent | kOptional},
                                  {WM_USER + 2, kPosted},
                                  {WM_USER + 3, kSent | kParent},
                              });
    ::DestroyWindow(parent);
}

TEST(MessageRecorder, ReportsMissingAndExtraMessages)
{
    HWND window = CreatePlainWindow();
    MessageRecorder recorder(window);
    recorder.RecordOnly({WM_USER + 1, WM_USER + 2});
    ::SendMessageW(window, WM_USER + 1, 0, 0);
    ::SendMessageW(window, WM_USER + 2, 0, 0);

    // The first two entries match what was recorded and the third has nothing left to match, so
    // the report must open with it.
    const std::string missing = recorder.Compare({{WM_USER + 1, kSent}, {WM_USER + 2, kSent}, {WM_USER + 5, kSent}});
    EXPECT_EQ(0u, missing.find("missing WM_USER+0x5")) << missing;

    // WM_USER + 1 was recorded ahead of the only expected message, so it is the extra one, and the
    // report must open with it.
    const std::string extra = recorder.Compare({{WM_USER + 2, kSent}});
    EXPECT_EQ(0u, extra.find("unexpected WM_USER+0x1")) << extra;

    // Same message, wrong way of delivery: it was sent, not posted. The check asks only that the
    // report name the message, not how it is worded.
    const std::string wrongKind = recorder.Compare({{WM_USER + 1, kPosted}, {WM_USER + 2, kSent}});
    EXPECT_NE(std::string::npos, wrongKind.find("WM_USER+0x1")) << wrongKind;

    // The recorded wParam is 0 against an expected 3, and kWParam makes that difference count.
    const std::string wrongParam = recorder.Compare({{WM_USER + 1, kSent | kWParam, 3}, {WM_USER + 2, kSent}});
    EXPECT_FALSE(wrongParam.empty());
    ::DestroyWindow(window);
}

TEST(PixelCapture, MemoryCanvasReadsBackWhatGdiDrew)
{
    MemoryCanvas canvas(20, 10, RGB(255, 255, 255));
    HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0));
    // FillRect leaves out the right and bottom edges, so this covers columns 2 to 5 and rows 3 to
    // 4: 4 x 2 = 8 pixels, the number counted below.
    RECT box = {2, 3, 6, 5};
    ::FillRect(canvas.dc(), &box, red);
    ::DeleteObject(red);
    EXPECT_EQ(RGB(255, 0, 0), canvas.Pixel(2, 3));
    // The last pixel inside the box; its right-hand neighbour (6, 4) must still be background.
    EXPECT_EQ(RGB(255, 0, 0), canvas.Pixel(5, 4));
    EXPECT_EQ(RGB(255, 255, 255), canvas.Pixel(6, 4));
    EXPECT_EQ(8, canvas.CountColour({0, 0, 20, 10}, RGB(255, 0, 0)));
    // Columns run from 0 to 19, so x = 20 is the first one outside the canvas.
    EXPECT_EQ(CLR_INVALID, canvas.Pixel(20, 0));
}

// A host that fills its client area with one colour in WM_PAINT and counts the paints; with
// `repaints`, each paint asks for the next one through a posted message, as a control that
// settles in steps does.
class PaintProbe : public HostWindow
{
public:
    explicit PaintProbe(COLORREF colour, int repaints = 0)
        : HostWindow(HostOptions().Popup().At(10, 10, 40, 30)), m_colour(colour), m_repaints(repaints)
    {
    }
    int paints = 0;
    bool endless = false; // every paint invalidates again

protected:
    // Painting comes in by two ways that share Fill: WM_PAINT, which is counted and may ask for
    // more, and WM_PRINTCLIENT, which draws into the caller's device context and leaves the count
    // alone. Other messages go on to HostWindow.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // TRUE says the background is dealt with, so nothing but Fill's colour reaches the client
        // area.
        if (message == WM_ERASEBKGND) return TRUE;
        if (message == WM_PRINTCLIENT)
        {
            Fill(reinterpret_cast<HDC>(wParam));
            return 0;
        }
        if (message == WM_PAINT)
        {
            PAINTSTRUCT ps;
            // BeginPaint also clears the update region. Without it the system would go on
            // producing WM_PAINT, and the count would mean nothing.
            Fill(::BeginPaint(m_hWnd, &ps));
            ::EndPaint(m_hWnd, &ps);
            // Counted before the comparison below: with m_repaints = 3, paints 1, 2 and 3 each
            // post a request and paint 4 does not, which makes four in all.
            ++paints;
            if (endless)
                ::InvalidateRect(m_hWnd, nullptr, FALSE);
            else if (paints <= m_repaints)
                ::PostMessageW(m_hWnd, WM_APP + 1, 0, 0);
            return 0;
        }
        // Between the post and this point no area is waiting to be painted, only a message is
        // queued. A pump that looked at the update region alone could take the window for idle too
        // early.
        if (message == WM_APP + 1)
        {
            ::InvalidateRect(m_hWnd, nullptr, FALSE);
            return 0;
        }
        return HostWindow::WindowProc(message, wParam, lParam);
    }

private:
    void Fill(HDC dc)
    {
        HBRUSH brush = ::CreateSolidBrush(m_colour);
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        ::FillRect(dc, &client, brush);
        ::DeleteObject(brush);
    }
    COLORREF m_colour;
    int m_repaints;
};

TEST(PixelCapture, CapturesWhatAWindowPainted)
{
    PaintProbe window(RGB(200, 30, 40));
    ASSERT_TRUE(window.m_hWnd);
    // Shows the window without activating it, so the test does not take the focus.
    window.ShowWindow(SW_SHOWNA);
    ASSERT_TRUE(PumpUntilIdle());
    // The starting colour differs from the window's, so a capture that copied nothing would fail
    // the pixel check.
    MemoryCanvas canvas(40, 30, RGB(1, 2, 3));
    ASSERT_TRUE(CaptureClient(window.m_hWnd, canvas));
    EXPECT_EQ(RGB(200, 30, 40), canvas.Pixel(20, 15));
}

TEST(MessagePump, UntilIdleReturnsOnceEveryPaintIsDone)
{
    PaintProbe window(RGB(20, 160, 40), 3);
    window.ShowWindow(SW_SHOWNA);
    ASSERT_TRUE(PumpUntilIdle());
    // The first paint and the three it asked for, one after another through the queue.
    EXPECT_EQ(4, window.paints);
    EXPECT_FALSE(::GetUpdateRect(window.m_hWnd, nullptr, FALSE));
    // The low word tells which kinds of message arrived since the queue was last read and are
    // still in it; zero means nothing new came in behind the pump.
    EXPECT_EQ(0u, LOWORD(::GetQueueStatus(QS_ALLINPUT)));

    // Painting of a child counts too.
    CWnd child;
    ASSERT_TRUE(child.CreateEx(0, L"STATIC", L"child", WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 10), &window, 1));
    // Only the child is marked for painting here; the host's own paints were finished by the call
    // before.
    child.Invalidate();
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_FALSE(::GetUpdateRect(child.m_hWnd, nullptr, FALSE));
    child.DestroyWindow();
}

TEST(MessagePump, UntilIdleStopsAtItsTimeBoundWhenPaintingNeverEnds)
{
    PaintProbe window(RGB(20, 160, 40));
    window.endless = true;
    window.ShowWindow(SW_SHOWNA);
    const ULONGLONG start = ::GetTickCount64();
    EXPECT_FALSE(PumpUntilIdle(300));
    const ULONGLONG elapsed = ::GetTickCount64() - start;
    EXPECT_GE(elapsed, 290u);
    EXPECT_LT(elapsed, kHarnessTimeoutMs) << "the bound given, not the harness's patience";
    // More than one paint shows that the pump was kept busy by repainting, not that it waited on a
    // window that never painted.
    EXPECT_GT(window.paints, 1);
    // The last paint left the window invalid again. With the flag off, the next paint asks for no
    // other, so the queue can run empty.
    window.endless = false;
    EXPECT_TRUE(PumpUntilIdle());
}

namespace
{
const wchar_t kBoxCaption[] = L"Support probe";

// TRUE for WM_INITDIALOG lets the system set the default focus; FALSE for the rest leaves it to
// the default handling. Nothing here ends a dialog, so whoever creates one destroys it.
INT_PTR CALLBACK PlainDialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// A program's own dialog: same class and caption as the message box below, an IDC_STATIC label
// (id 0xFFFF), a text field and buttons of its own.
HWND CreateMainDialog(const wchar_t* caption)
{
    DialogTemplate form(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 10, 10, 200, 80, caption);
    form.Font(8, L"Tahoma")
        .AddItem(DialogTemplate::kStatic, SS_LEFT, 5, 5, 60, 10, 0xFFFFFFFF, L"Label:")
        .AddItem(DialogTemplate::kEdit, WS_BORDER | ES_AUTOHSCROLL, 70, 5, 100, 12, 1001)
        .AddItem(DialogTemplate::kButton, BS_PUSHBUTTON, 5, 30, 50, 14, IDOK, L"OK")
        .AddItem(DialogTemplate::kButton, BS_PUSHBUTTON, 60, 30, 50, 14, 1002, L"Start");
    // The dialog is modeless and belongs to the calling thread, so it answers messages only while
    // that thread pumps or waits in a call that takes sent messages.
    return ::CreateDialogIndirectParamW(::GetModuleHandleW(nullptr), form.Get(), nullptr, PlainDialogProc, 0);
}

// Runs a message box (owned by `owner`, which may be null) on its own thread, as a program's
// thread would sit in it, and keeps the answer.
struct BoxThread
{
    HWND owner = nullptr;
    UINT type = MB_OKCANCEL;
    // Written by the thread when MessageBoxW returns, so it may be read only after the join.
    int answer = 0;
    std::thread thread;
    void Start()
    {
        // The thread works on this object through `this`, so the object must stay where it is
        // until the thread has ended. Owner and type must be set before Start.
        thread = std::thread([this] { answer = ::MessageBoxW(owner, L"Something to say", kBoxCaption, type); });
    }
    // Destroying a std::thread that is still joinable ends the process, so the join also covers a
    // test that returns early. It waits until the box has been answered.
    ~BoxThread()
    {
        if (thread.joinable()) thread.join();
    }
};
} // namespace

TEST(WindowDriver, ThePointerWarpHelperMovesTheDisplaysPointerForThisProcess)
{
    // The helper is what moves the pointer for a process whose own moves the display refuses; here
    // it moves it for a process whose moves are taken, and the display must report each target
    // (Wine asks the display once 100 ms have passed since the last move, and this process's own
    // record of the pointer, not moved by it, is elsewhere until then).
    const POINT away = AwayFromEverything();
    // The two targets differ, so the second round cannot pass on the position the first one left.
    for (POINT target : {POINT{200, 150}, POINT{away.x - 40, away.y - 30}})
    {
        ASSERT_TRUE(WarpPointerFromHelper(target));
        POINT now = {};
        EXPECT_TRUE(PumpUntil([&] { return ::GetCursorPos(&now) && now.x == target.x && now.y == target.y; }))
            << "the pointer is at " << now.x << "," << now.y << ", not at " << target.x << "," << target.y;
    }
    // A move of this process's own to the same place still counts as made.
    EXPECT_TRUE(MoveCursorTo(POINT{away.x - 40, away.y - 30}));
}

TEST(WindowDriver, DismissMessageBoxReturnsOnlyOnceTheBoxIsGone)
{
    // Both buttons of MB_OKCANCEL get a turn, so the answer shows that the chosen button ended the
    // box and not some default.
    for (int button : {IDOK, IDCANCEL})
    {
        BoxThread box;
        box.Start();
        MessageBoxInfo found = WaitForMessageBox(::GetCurrentProcessId());
        ASSERT_TRUE(found.window);
        EXPECT_EQ(kBoxCaption, found.caption);
        EXPECT_EQ(L"Something to say", found.text);
        EXPECT_TRUE(IsMessageBox(found.window)) << DescribeWindow(found.window);
        ASSERT_TRUE(DismissMessageBox(found, button));
        EXPECT_FALSE(::IsWindow(found.window)) << "the box must be gone when DismissMessageBox returns";
        EXPECT_TRUE(FindMessageBoxes(::GetCurrentProcessId()).empty());
        // The window goes before MessageBoxW has returned and stored its result; only the join
        // makes the answer readable.
        box.thread.join();
        EXPECT_EQ(button, box.answer);
    }
}

TEST(WindowDriver, MessageBoxAnswerAnswersTheBoxOfThisThread)
{
    // Must exist before MessageBoxW is called. That call holds this thread until the box is
    // answered, so the helper's own thread has to find the box and post the click, which the box's
    // modal loop then dispatches.
    MessageBoxAnswer answer(IDNO);
    EXPECT_EQ(IDNO, ::MessageBoxW(nullptr, L"Keep it?", kBoxCaption, MB_YESNO));
    // Wait joins the helper thread, which writes the text, caption and count; they are read only
    // after that.
    ASSERT_TRUE(answer.Wait());
    EXPECT_EQ(L"Keep it?", answer.Text());
    EXPECT_EQ(kBoxCaption, answer.Caption());
    // The count is taken while the box is still open, just before it is dismissed.
    EXPECT_EQ(1, answer.BoxesOpen());
}

TEST(WindowDriver, MainWindowIsFoundBesideAMessageBoxOfTheSameCaptionAndClass)
{
    HWND mainDialog = CreateMainDialog(kBoxCaption);
    ASSERT_TRUE(mainDialog);
    ASSERT_EQ(L"#32770", ClassName(mainDialog));
    // The edit field alone rules it out, and so does the button with id 1002, which lies outside
    // the range IDOK to IDCONTINUE.
    EXPECT_FALSE(IsMessageBox(mainDialog)) << DescribeWindow(mainDialog);

    BoxThread box;
    box.owner = nullptr; // a box of another thread, above the main window
    box.Start();
    MessageBoxInfo found = WaitForMessageBox(::GetCurrentProcessId());
    ASSERT_TRUE(found.window);
    ASSERT_NE(mainDialog, found.window);

    // Both match caption and class; only one is the main window.
    WindowQuery sameLook;
    sameLook.processId = ::GetCurrentProcessId();
    sameLook.title = kBoxCaption;
    sameLook.className = L"#32770";
    sameLook.visibleOnly = true;
    // Without skipMessageBoxes the query returns both windows, which proves that caption and class
    // cannot tell them apart.
    EXPECT_EQ(2u, FindTopWindows(sameLook).size());
    // This wait does skip message boxes, so the dialog is found whichever of the two comes first
    // in the enumeration.
    EXPECT_EQ(mainDialog, WaitForMainWindow(::GetCurrentProcessId(), kBoxCaption));
    ASSERT_EQ(1u, FindMessageBoxes(::GetCurrentProcessId()).size()) << "the main dialog is no message box";

    ASSERT_TRUE(DismissMessageBox(found));
    EXPECT_EQ(mainDialog, WaitForMainWindow(::GetCurrentProcessId(), kBoxCaption));
    ::DestroyWindow(mainDialog);
}

TEST(WindowDriver, IsMessageBoxTellsABoxFromDialogsThatLookLikeOne)
{
    // Each dialog has a static, an OK button and one more control. The rows change the static's id
    // or that third control, one departure at a time from a form that passes as a box.
    struct Case
    {
        const char* name;
        WORD secondClass;
        DWORD textId, buttonId;
        bool isBox;
    } cases[] = {
        {"text and an answer button", DialogTemplate::kButton, 0xFFFF, IDCANCEL, true},
        {"a text field besides", DialogTemplate::kEdit, 0xFFFF, IDOK, false},
        {"a button of its own", DialogTemplate::kButton, 0xFFFF, 1010, false},
        {"no text static", DialogTemplate::kButton, 100, IDOK, false},
    };
    for (const Case& c : cases)
    {
        DialogTemplate form(WS_POPUP | WS_CAPTION, 0, 0, 150, 60, L"look-alike");
        form.AddItem(DialogTemplate::kStatic, SS_LEFT, 5, 5, 100, 10, c.textId, L"text")
            .AddItem(DialogTemplate::kButton, BS_PUSHBUTTON, 5, 30, 40, 14, IDOK, L"OK")
            .AddItem(c.secondClass, 0, 50, 30, 40, 14, c.buttonId, L"x");
        HWND dialog =
            ::CreateDialogIndirectParamW(::GetModuleHandleW(nullptr), form.Get(), nullptr, PlainDialogProc, 0);
        ASSERT_TRUE(dialog) << c.name;
        // Traced for the id 1010: the static sets hasText and OK sets hasButton, but 1010 is above
        // IDCONTINUE (11), so the walk over the children returns false at once. With the static's
        // id 100, hasText stays false to the end.
        EXPECT_EQ(c.isBox, IsMessageBox(dialog)) << c.name;
        ::DestroyWindow(dialog);
    }
}

TEST(WindowDriver, DescribeWindowNamesHandleClassAndCaption)
{
    HostWindow host(HostOptions().Title(L"Described"));
    const std::string text = DescribeWindow(host.m_hWnd);
    char handle[32];
    // The same format as DescribeWindow uses, so the handle can be searched for as text.
    snprintf(handle, sizeof handle, "0x%llx", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(host.m_hWnd)));
    EXPECT_NE(std::string::npos, text.find(handle)) << text;
    EXPECT_NE(std::string::npos, text.find("caption \"Described\"")) << text;
    EXPECT_NE(std::string::npos, text.find("class \"" + std::string(CStringA(ClassName(host.m_hWnd).c_str())) + "\""))
        << text;
    // The host was never shown, and it is no dialog, so the note about a message box must be
    // absent as well.
    EXPECT_NE(std::string::npos, text.find("hidden")) << text;
    EXPECT_EQ(std::string::npos, text.find("message box")) << text;
}

TEST(DialogTemplate, BuildsTheDialogItemByItemWithWideIdsAndFont)
{
    // The id 70000 does not fit into 16 bits (at most 65535), so it comes back whole only if the
    // template stores ids as 32-bit values. The trackbar checks a class given by name instead of
    // by a constant.
    DialogTemplate form(WS_POPUP | WS_CAPTION, 0, 0, 150, 60, L"Built");
    form.Font(9, L"Tahoma")
        .AddItem(DialogTemplate::kEdit, WS_BORDER, 5, 5, 80, 12, 70000, L"typed")
        .AddItem(L"msctls_trackbar32", 0, 5, 20, 80, 12, 71)
        .AddItem(DialogTemplate::kButton, BS_PUSHBUTTON, 90, 5, 40, 14, IDOK, L"OK");
    HWND dialog = ::CreateDialogIndirectParamW(::GetModuleHandleW(nullptr), form.Get(), nullptr, PlainDialogProc, 0);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(L"Built", WindowText(dialog));
    HWND edit = ::GetDlgItem(dialog, 70000);
    ASSERT_TRUE(edit);
    EXPECT_EQ(L"typed", WindowText(edit));
    EXPECT_EQ(L"msctls_trackbar32", ClassName(::GetDlgItem(dialog, 71)));
    EXPECT_EQ(L"OK", WindowText(::GetDlgItem(dialog, IDOK)));
    LOGFONTW font = {};
    ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(dialog, WM_GETFONT, 0, 0)), sizeof font, &font);
    // WM_GETFONT returns the font the dialog really uses, so this shows that the template's font
    // entry was read.
    EXPECT_STREQ(L"Tahoma", font.lfFaceName);
    ::DestroyWindow(dialog);
}

TEST(HostWindow, RecordsCommandsNotificationsAndPrivateMessages)
{
    HostWindow host;
    ASSERT_TRUE(host.m_hWnd);
    CWnd button;
    ASSERT_TRUE(button.CreateEx(0, L"BUTTON", L"b", WS_CHILD | BS_PUSHBUTTON, CRect(0, 0, 40, 20), &host, 77));
    // Answers 42 for code 5 alone, so the 42 checked below can only have come through this
    // handler.
    host.onNotify = [](NMHDR* header) -> LRESULT
    {
        return header->code == 5 ? 42 : 0;
    };
    ::SendMessageW(button.m_hWnd, BM_CLICK, 0, 0);
    NMHDR header = {button.m_hWnd, 77, 5};
    // Sent, not posted, so the handler's result returns to the caller; the header on the stack
    // also stays valid for the whole call.
    EXPECT_EQ(42, host.SendMessage(WM_NOTIFY, 77, reinterpret_cast<LPARAM>(&header)));
    host.SendMessage(WM_APP + 3);
    EXPECT_EQ(1, host.CountCommands(77, BN_CLICKED));
    // Comparing the whole list also rules out any further notification, for instance one caused by
    // the click.
    EXPECT_EQ(std::vector<UINT>{5u}, host.notifyCodes);
    EXPECT_NE(host.messages.end(), std::find(host.messages.begin(), host.messages.end(), WM_APP + 3u));
    button.DestroyWindow();
}

TEST(LogFile, SplitsRecordsAndTellsMalformedLines)
{
    // For a good line the expected string is the level, a bar and the text; for a bad one it is
    // "malformed:" and the entire line. Only the first two tabs separate fields, so the one in
    // "tab\tinside" stays in the text.
    struct Case
    {
        std::string line;
        std::string levelAndText;
    } cases[] = {
        {"0\t2026-01-02 03:04:05.678\tAdd File:C:\\a.avi", "0|Add File:C:\\a.avi"},
        {"2\t2026-01-02 03:04:05.678\tAbort Normal", "2|Abort Normal"},
        {"3\t2026-01-02 03:04:05.678\ttab\tinside", "3|tab\tinside"},
        {"4\t2026-01-02 03:04:05.678\tlevel out of range", "malformed:4\t2026-01-02 03:04:05.678\tlevel out of range"},
        {"1\t2026-01-02 03:04\tshort time", "malformed:1\t2026-01-02 03:04\tshort time"},
        {"no tabs", "malformed:no tabs"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.levelAndText, ParseLogLine(c.line).LevelAndText()) << c.line;

    const std::wstring folder = MakeTempFolder(L"logread");
    const std::wstring path = folder + L"\\VQLog.txt";
    // The first line ends with CR LF and the last with nothing. Both must come out as records,
    // without a stray carriage return in the text.
    ASSERT_TRUE(WriteFileBytes(path, "0\t2026-01-02 03:04:05.678\tfirst\r\n2\t2026-01-02 03:04:05.679\tAbort Normal"));
    EXPECT_EQ((std::vector<std::string>{"0|first", "2|Abort Normal"}), ReadLogLevelsAndTexts(path));
    EXPECT_TRUE(ReadLog(folder + L"\\missing.txt").empty());
    DeleteFolder(folder);
}

TEST(ProgramFolder, TemporaryCopyHoldsTheProgramAndGoesAway)
{
    std::wstring path;
    {
        // The inner block ends the folder's life before the last check, so its destructor has
        // already deleted the copy by then.
        TempProgramFolder folder;
        ASSERT_TRUE(folder.Valid());
        // Kept outside the block because Path() returns a reference into the object that is about
        // to go.
        path = folder.Path();
        EXPECT_TRUE(FileExists(folder.File(L"Reelmill.exe")));
        EXPECT_NE(BuildProgramFolder(), path);
    }
    EXPECT_FALSE(FileExists(path));
}

namespace
{
// A letter leaves nothing in the prefix: no drive, no type, and no drive setting of Wine's.
bool LetterGone(wchar_t letter)
{
    // Bit 0 stands for A, so M is bit 12. The letter must be upper case here, or the shift would
    // pick the wrong bit.
    if ((::GetLogicalDrives() & (1u << (letter - L'A'))) != 0) return false;
    if (::GetDriveTypeW((std::wstring(1, letter) + L":\\").c_str()) != DRIVE_NO_ROOT_DIR) return false;
    HKEY drives = NULL;
    // If the key cannot be opened, no setting is found for the letter, and the two checks above
    // have already passed.
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Wine\\Drives", 0, KEY_READ, &drives) != ERROR_SUCCESS)
        return true;
    // The setting's name is the lower-case letter with a colon, so Y is looked up as "y:".
    const std::wstring name = std::wstring(1, static_cast<wchar_t>(letter - L'A' + L'a')) + L":";
    // No buffers are passed: whether the value exists is all that matters, not what it holds.
    const bool setting = ::RegQueryValueExW(drives, name.c_str(), NULL, NULL, NULL, NULL) == ERROR_SUCCESS;
    ::RegCloseKey(drives);
    return !setting;
}
} // namespace

TEST(WineDrives, EachTypeShowsTheFolderAndGoesWithoutTrace)
{
    const std::wstring folder = MakeTempFolder(L"winedrive");
    ASSERT_FALSE(folder.empty());
    ASSERT_TRUE(WriteFileBytes(folder + L"\\marker.txt", "on the drive"));
    const std::string unixFolder = UnixPathOf(folder);
    ASSERT_FALSE(unixFolder.empty());
    wchar_t letter = 0;
    // Goes down from Y to M and keeps the first letter with no trace of a drive, so a drive
    // already in the prefix is not touched. If none is free, letter stays 0 and the test stops at
    // the next check.
    for (wchar_t candidate = L'Y'; candidate >= L'M' && letter == 0; --candidate)
        if (LetterGone(candidate)) letter = candidate;
    ASSERT_NE(0, letter);
    const std::wstring root = std::wstring(1, letter) + L":\\";
    // What a failed check leaves defined goes all the same.
    struct Removal
    {
        wchar_t letter;
        // Runs on every way out of the test, including a failed ASSERT in the loop. After a normal
        // run the letter has already been removed, and the result of this second call is ignored.
        ~Removal() { RemoveUnixDrive(letter); }
    } removal{letter};

    // The same letter is used for each type, so a leftover of one round would show in the checks
    // of the next.
    for (UINT type : {DRIVE_FIXED, DRIVE_REMOVABLE, DRIVE_CDROM})
    {
        SCOPED_TRACE(type);
        ASSERT_TRUE(DefineUnixDrive(letter, type, unixFolder));
        EXPECT_EQ(type, ::GetDriveTypeW(root.c_str()));
        EXPECT_EQ("on the drive", ReadFileBytes(root + L"marker.txt"));
        // Shows that LetterGone does notice a defined drive; otherwise its true after the removal
        // would prove nothing.
        EXPECT_FALSE(LetterGone(letter));
        EXPECT_TRUE(RemoveUnixDrive(letter));
        EXPECT_TRUE(LetterGone(letter));
    }
    // Other kinds and a missing folder are refused before Wine is asked.
    EXPECT_FALSE(DefineUnixDrive(letter, DRIVE_REMOTE, unixFolder));
    EXPECT_FALSE(DefineUnixDrive(letter, DRIVE_FIXED, std::string()));
    // A refused definition must leave nothing behind, neither a drive nor a setting.
    EXPECT_TRUE(LetterGone(letter));
    DeleteFolder(folder);
}
