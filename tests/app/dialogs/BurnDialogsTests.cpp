// The burn DVD folder dialog and the drive and disc information dialog on real windows, over the
// burning SDK stand-in with private virtual writers: the folder check, the size gates, the writer
// and disc checks with their questions, a whole burn of an authored folder read back with isoinfo
// and lsdvd, stopping a burn, and the drive dialog's information and erase.
#include <gtest/gtest.h>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "app/dialogs/BurnDVDMovieDlg.h"
#include "app/dialogs/CustomizeSettingsDlg.h"
#include "app/dialogs/DialogDVDInfo.h"
#include "app/dialogs/MainWindowDialogs.h"
#include "app/dialogs/ProgressDlg.h"
#include "companions/burner/BurnTestFixture.h"
#include "companions/burner/VirtualWriters.h"
#include "companions/encoder/ToolProcess.h"
#include "core/AppSetting.h"
#include "core/Language.h"
#include "core/PrivateMessages.h"
#include "core/Utilities.h"
#include "dvd/AplAuthor.h"
#include "dvd/FoxBurner.h"
#include "support/MessagePump.h"
#include "support/HostWindow.h"
#include "support/MessageRecorder.h"
#include "support/PixelCapture.h"
#include "support/WindowDriver.h"
#include "tests/app/AppTestSupport.h"
#include "tests/companions/encoder/EncoderTestMedia.h"
#include "tests/core/LogRecorder.h"
#include "tests/widgets/ownerdraw/html/ToolTipTestSupport.h"

#include <commctrl.h>
#include <shlobj.h>

using namespace testsupport;

namespace
{

using burnertest::kWriterE;
using burnertest::kWriterF;

const std::wstring kNames = L"E: VIRTUAL DVD-RW VW2400; F: OTHER DVD+R VW1600; ";

std::wstring Text(HWND dialog, int id) { return WindowText(::GetDlgItem(dialog, id)); }
int ComboCount(HWND dialog, int id) { return static_cast<int>(::SendDlgItemMessageW(dialog, id, CB_GETCOUNT, 0, 0)); }
int ComboSel(HWND dialog, int id) { return static_cast<int>(::SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0)); }
bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE; }

std::wstring ComboText(HWND dialog, int id, int row)
{
    HWND combo = ::GetDlgItem(dialog, id);
    const int length = static_cast<int>(::SendMessageW(combo, CB_GETLBTEXTLEN, row, 0));
    if (length < 0) return L"<none>";
    std::wstring text(length + 1, L'\0');
    ::SendMessageW(combo, CB_GETLBTEXT, row, reinterpret_cast<LPARAM>(&text[0]));
    text.resize(length);
    return text;
}

// A click as the dialog hears it; runs what the command runs before returning.
void Click(HWND dialog, int id)
{
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

void ChooseRow(HWND dialog, int id, int row)
{
    HWND combo = ::GetDlgItem(dialog, id);
    ::SendMessageW(combo, CB_SETCURSEL, row, 0);
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

size_t CountLines(const LogRecorder& log, const std::wstring& part)
{
    size_t count = 0;
    for (const LoggedLine& line : log.Lines())
        if (line.text.find(part) != std::wstring::npos) ++count;
    return count;
}

// Answers this process's next message boxes in order, one button each, from another thread, and
// notes their texts. `before` runs on that thread first (to press something the boxes follow).
class BoxSequence
{
public:
    explicit BoxSequence(std::vector<int> buttons, std::function<void()> before = nullptr)
        : m_thread(
              [this, buttons, before]
              {
                  if (before) before();
                  for (int button : buttons)
                  {
                      const MessageBoxInfo box = WaitForMessageBox(::GetCurrentProcessId(), kHarnessTimeoutMs);
                      if (box.window == nullptr) return;
                      m_texts.push_back(box.text);
                      if (!DismissMessageBox(box, button)) return;
                  }
              })
    {
    }
    ~BoxSequence() { Texts(); }
    BoxSequence(const BoxSequence&) = delete;
    BoxSequence& operator=(const BoxSequence&) = delete;
    const std::vector<std::wstring>& Texts()
    {
        if (m_thread.joinable()) m_thread.join();
        return m_texts;
    }

private:
    std::vector<std::wstring> m_texts;
    std::thread m_thread; // last: it starts once the fields it writes exist
};

// Records, on this thread, the positions given to progress bars and the texts set on windows.
struct ProgressWatch
{
    static ProgressWatch*& Current()
    {
        static ProgressWatch* s_current = nullptr;
        return s_current;
    }
    std::vector<int> positions;
    std::vector<std::wstring> texts;
    std::vector<std::wstring> statusTexts; // of the progress window's status line
    HHOOK hook = nullptr;

    ProgressWatch()
    {
        Current() = this;
        hook = ::SetWindowsHookExW(WH_CALLWNDPROC, Record, NULL, ::GetCurrentThreadId());
    }
    ~ProgressWatch()
    {
        ::UnhookWindowsHookEx(hook);
        Current() = nullptr;
    }
    static LRESULT CALLBACK Record(int code, WPARAM wParam, LPARAM lParam)
    {
        const CWPSTRUCT* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
        ProgressWatch* self = Current();
        if (code == HC_ACTION && self != nullptr)
        {
            if (message->message == PBM_SETPOS && ClassName(message->hwnd) == PROGRESS_CLASSW)
                self->positions.push_back(static_cast<int>(message->wParam));
            else if (message->message == WM_SETTEXT && message->lParam != 0)
            {
                const LPCWSTR text = reinterpret_cast<LPCWSTR>(message->lParam);
                self->texts.push_back(text);
                if (IsProgressStatus(message->hwnd)) self->statusTexts.push_back(text);
            }
        }
        return ::CallNextHookEx(NULL, code, wParam, lParam);
    }
    static bool IsProgressStatus(HWND window)
    {
        const HWND parent = ::GetParent(window);
        return ::GetDlgCtrlID(window) == IDC_PROGRESS_STATUS && parent != nullptr &&
               ClassName(::GetDlgItem(parent, IDC_PROGRESS_BAR)) == PROGRESS_CLASSW;
    }
    // The last report the progress window showed: its bar's position and its status text.
    int LastPosition() const { return positions.empty() ? -1 : positions.back(); }
    std::wstring LastStatus() const { return statusTexts.empty() ? L"<none>" : statusTexts.back(); }
    bool SawText(const std::wstring& part) const
    {
        for (const std::wstring& text : texts)
            if (text.find(part) != std::wstring::npos) return true;
        return false;
    }
};

// A visible top-level dialog of this process holding a control of the class.
HWND FindDialogWith(const wchar_t* childClass)
{
    WindowQuery query;
    query.processId = ::GetCurrentProcessId();
    query.visibleOnly = true;
    query.className = L"#32770";
    for (HWND window : FindTopWindows(query))
    {
        struct Search
        {
            const wchar_t* cls;
            bool found;
        } search{childClass, false};
        ::EnumChildWindows(
            window,
            [](HWND child, LPARAM lParam) -> BOOL
            {
                Search& s = *reinterpret_cast<Search*>(lParam);
                if (ClassName(child) == s.cls) s.found = true;
                return s.found ? FALSE : TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        if (search.found) return window;
    }
    return nullptr;
}

// Writes a file of `bytes` without writing its data (a sparse file on the test machine's disk).
void SparseFile(const std::wstring& path, LONGLONG bytes)
{
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    LARGE_INTEGER size;
    size.QuadPart = bytes;
    EXPECT_TRUE(::SetFilePointerEx(file, size, nullptr, FILE_BEGIN));
    EXPECT_TRUE(::SetEndOfFile(file));
    ::CloseHandle(file);
}

const LONGLONG kMB = 1024 * 1024;

struct BurnDialogFixture : ::testing::Test
{
    ProgramFolderScope scope;
    burntest::VirtualWriterConfig writers;
    LogRecorder log;
    std::unique_ptr<CBurnDVDMovieDlg> dlg;
    HWND window = nullptr;
    struCAppSetting savedSettings;
    bool initialised = false;

    void SetUp() override
    {
        TestApp();
        wcscpy(g_szLanguageFile, L"english.ini");
        savedSettings = g_appSetting;
        wcscpy(g_appSetting.m_szBurnLabel, L"REELMILL_TEST");
        // A pointer resting on a button keeps its hover tracking busy: keep it off the dialog.
        ASSERT_TRUE(MoveCursorTo(AwayFromEverything()));
    }

    void TearDown() override
    {
        if (dlg && ::IsWindow(window)) dlg->DestroyWindow();
        dlg.reset();
        PumpPending();
        if (initialised) theBurner.UninitBurner();
        theBurner.SetNotifyWindow(NULL);
        PumpPending();
        g_appSetting = savedSettings;
    }

    void StartWriters(const std::vector<std::vector<std::wstring>>& devices)
    {
        writers.Write(devices);
        ASSERT_EQ(1, theBurner.InitBurner(5));
        initialised = true;
        Rescan();
    }

    // The service searches its writers again (and the stand-in reads its ini afresh), as the
    // program's start-up does; the list it posts goes nowhere.
    void Rescan()
    {
        theBurner.SetNotifyWindow(NULL);
        theBurner.SearchDevice();
    }

    // Opens the dialog modeless, as the tests drive it, and waits for both writer searches (the
    // initialisation's and the one it posts itself).
    void Open(int engine = 0, int writer = 0, size_t lists = 2)
    {
        dlg = std::make_unique<CBurnDVDMovieDlg>(engine, writer, nullptr);
        ASSERT_TRUE(dlg->Create(CBurnDVDMovieDlg::IDD, nullptr));
        window = dlg->GetSafeHwnd();
        dlg->ShowWindow(SW_SHOW);
        ASSERT_TRUE(PumpUntil([&] { return CountLines(log, L"Burn DVD Movie Dialog Detected dvd writer") >= lists; }));
        ASSERT_TRUE(PumpUntilIdle());
    }

    // A VIDEO_TS folder of about `sectors` sectors under a new parent; returns the parent with a
    // trailing backslash.
    std::wstring SmallDvdFolder(int sectors = 1024)
    {
        const std::wstring parent = scope.File(L"movie");
        burntest::MakeDvdFolder(parent, sectors);
        return parent + L"\\";
    }

    bool ImageWritten() const { return FileExists(writers.ImagePath(L'E')); }
};

// ---- the folder check ----

TEST(BurnDvdFolderCheck, VideoTsPassesAParentOfOnePassesNamingItAndAnythingElseIsRefused)
{
    ProgramFolderScope scope;
    const std::wstring parent = scope.File(L"disc\\");
    CreateFolderPath((parent + L"VIDEO_TS").c_str());
    CreateFolderPath(scope.File(L"empty").c_str());
    struct Case
    {
        std::wstring folder;
        BOOL valid;
        std::wstring after;
    };
    const Case cases[] = {
        {parent + L"Video_TS\\", TRUE, parent + L"Video_TS\\"},
        {parent + L"VIDEO_TS\\", TRUE, parent + L"VIDEO_TS\\"},
        {parent, TRUE, parent + L"VIDEO_TS\\"},
        {scope.File(L"empty\\"), FALSE, scope.File(L"empty\\VIDEO_TS\\")},
        {scope.File(L"missing\\"), FALSE, scope.File(L"missing\\VIDEO_TS\\")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.folder);
        CString folder = c.folder.c_str();
        EXPECT_EQ(c.valid, CBurnDVDMovieDlg::CheckDVDFolder(folder));
        EXPECT_EQ(c.after, std::wstring(folder));
    }
}

// ---- writers and texts ----

TEST_F(BurnDialogFixture, WriterListHoldsBothWritersAndTheTextsComeFromTheLanguageFile)
{
    ASSERT_NO_FATAL_FAILURE(StartWriters({kWriterE, kWriterF}));
    ASSERT_NO_FATAL_FAILURE(Open(0, 1));
    EXPECT_EQ(2, ComboCount(window, IDC_BURN_DVD_WRITER));
    EXPECT_EQ(L"E: VIRTUAL DVD-RW VW2400", ComboText(window, IDC_BURN_DVD_WRITER, 0));
    EXPECT_EQ(L"F: OTHER DVD+R VW1600", ComboText(window, IDC_BURN_DVD_WRITER, 1));
    EXPECT_EQ(1, ComboSel(window, IDC_BURN_DVD_WRITER));
    EXPECT_EQ(L'F', theBurner.GetDeviceLetter());
    EXPECT_EQ(2u, CountLines(log, L"Burn DVD Movie Dialog Detected dvd writer Number: 2! name is: " + kNames));
    EXPECT_TRUE(Enabled(window, IDC_BURN_DVD_BURN));
    EXPECT_EQ(1, ComboCount(window, IDC_BURN_DVD_ENGINE));
    EXPECT_EQ(L"Build-in", ComboText(window, IDC_BURN_DVD_ENGINE, 0));
    EXPECT_EQ(0, ComboSel(window, IDC_BURN_DVD_ENGINE));

    const std::pair<int, std::wstring> texts[] = {
        {IDC_BURN_DVD_BURN, L"Burn"},
        {IDCANCEL, L"Cancel"},
        {IDC_BURN_DVD_FOLDER_CAPTION, L"Select source DVD Movie on hard disk"},
        {IDC_BURN_DVD_BROWSE, L"Broswer"},
        {IDC_BURN_DVD_WRITER_CAPTION, L"DVD Writer:"},
        {IDC_BURN_DVD_LABEL_CAPTION, L"DVD Disc Label:"},
        {IDC_BURN_DVD_ENGINE_CAPTION, L"Burn Engine:"},
        {IDC_BURN_DVD_SPEED_CAPTION, L"Speed:"},
        {IDC_BURN_DVD_DISC_LABEL, L"REELMILL_TEST"},
        {IDC_BURN_DVD_HINT, L"Attention:\n    After insert new disk, please click 'refresh' button \n    to check disk "
                            L"info, before start burning."},
        {IDC_BURN_DVD_FOLDER, L""},
        {IDC_BURN_DVD_DISC_INFO, L""},
    };
    for (const auto& text : texts) EXPECT_EQ(text.second, Text(window, text.first)) << text.first;
    EXPECT_EQ(L"Burn DVD Disc", WindowText(window));
    EXPECT_NE(0, ::GetWindowLongW(::GetDlgItem(window, IDC_BURN_DVD_FOLDER), GWL_STYLE) & ES_READONLY);

    // The five icon buttons: their icon, the hand cursor.
    const HCURSOR hand = ::LoadCursorW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(133));
    for (CButtonST* button :
         {&dlg->m_btnBrowse, &dlg->m_btnCancel, &dlg->m_btnBurn, &dlg->m_btnDriveInfo, &dlg->m_btnRefresh})
    {
        EXPECT_NE(nullptr, button->Cursor());
        EXPECT_EQ(hand != nullptr, button->Cursor() != nullptr);
        EXPECT_NE(0, ::GetWindowLongW(button->m_hWnd, GWL_STYLE) & BS_OWNERDRAW);
    }
    // The refresh hint on the writer list, the speed list and Burn; Refresh's own.
    CString tip;
    ASSERT_TRUE(dlg->m_writerCombo.GetTooltipText(tip));
    EXPECT_EQ(CString(L"Please press 'refresh' button after insert dvd disk."), tip);
    ASSERT_TRUE(dlg->m_speedCombo.GetTooltipText(tip));
    EXPECT_EQ(CString(L"Please press 'refresh' button after insert dvd disk."), tip);

    // Choosing a writer selects it in the burning service at once.
    ChooseRow(window, IDC_BURN_DVD_WRITER, 0);
    EXPECT_EQ(0, dlg->m_nWriterRow);
    EXPECT_EQ(L'E', theBurner.GetDeviceLetter());
}

TEST_F(BurnDialogFixture, TheFiveButtonsShowTheirIconsOnTheDialogsBackground)
{
    ASSERT_NO_FATAL_FAILURE(StartWriters({kWriterE, kWriterF}));
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_TRUE(dlg->m_bPaintedOnce);
    // Each icon's own colour: red cross, flame, yellow folder, blue mark, green arrows.
    struct Case
    {
        int id;
        std::function<bool(int r, int g, int b)> colour;
    };
    const Case cases[] = {
        {IDCANCEL,
         [](int r, int g, int b)
         {
             return r > 150 && g < 90 && b < 90;
         }},
        {IDC_BURN_DVD_BURN,
         [](int r, int g, int b)
         {
             return r > 200 && g > 120 && b < 80;
         }},
        {IDC_BURN_DVD_BROWSE,
         [](int r, int g, int b)
         {
             return r > 200 && g > 150 && b < 120;
         }},
        {IDC_BURN_DVD_DRIVE_INFO,
         [](int r, int, int b)
         {
             return b > 150 && r < 120;
         }},
        {IDC_BURN_DVD_REFRESH,
         [](int r, int g, int b)
         {
             return g > 120 && r < 140 && b < 100;
         }},
    };
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        HWND button = ::GetDlgItem(window, c.id);
        RECT rect;
        ::GetClientRect(button, &rect);
        MemoryCanvas canvas(rect.right, rect.bottom, RGB(1, 2, 3));
        ASSERT_TRUE(CaptureClient(button, canvas));
        int coloured = 0, background = 0;
        for (int y = 0; y < rect.bottom; ++y)
            for (int x = 0; x < rect.right; ++x)
            {
                const COLORREF p = canvas.Pixel(x, y);
                if (c.colour(GetRValue(p), GetGValue(p), GetBValue(p))) ++coloured;
                if (p == face) ++background;
            }
        EXPECT_GT(coloured, 10);
        EXPECT_GT(background, rect.right * rect.bottom / 3) << "the dialog's background around the icon";
    }
}

TEST_F(BurnDialogFixture, EachActivationRepaintsTheFiveButtonsOnTheFreshBackground)
{
    ASSERT_NO_FATAL_FAILURE(StartWriters({kWriterE, kWriterF}));
    ASSERT_NO_FATAL_FAILURE(Open());
    const int ids[] = {IDC_BURN_DVD_BROWSE, IDCANCEL, IDC_BURN_DVD_BURN, IDC_BURN_DVD_DRIVE_INFO, IDC_BURN_DVD_REFRESH};
    for (int id : ids) EXPECT_FALSE(::GetUpdateRect(::GetDlgItem(window, id), nullptr, FALSE)) << id;
    ::SendMessageW(window, WM_ACTIVATE, WA_ACTIVE, 0);
    for (int id : ids) EXPECT_TRUE(::GetUpdateRect(::GetDlgItem(window, id), nullptr, FALSE)) << id;
    // The disc information text is no icon button: left as it is.
    EXPECT_FALSE(::GetUpdateRect(::GetDlgItem(window, IDC_BURN_DVD_DISC_INFO), nullptr, FALSE));
    ASSERT_TRUE(PumpUntilIdle());
}

TEST_F(BurnDialogFixture, RefreshShowsTheDiscAndItsSpeedsAndKeepsTheChosenSpeed)
{
    ASSERT_NO_FATAL_FAILURE(StartWriters({kWriterE, kWriterF}));
    ASSERT_NO_FATAL_FAILURE(Open());
    MessageRecorder recorder(window);
    recorder.RecordOnly({WM_BURN_DEVICE_LIST, WM_REFRESH_WRITER_LIST, WM_REFRESH_DISC_INFO});
    Click(window, IDC_BURN_DVD_REFRESH);
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_MESSAGES(recorder,
                    {{WM_REFRESH_WRITER_LIST, kSent}, {WM_REFRESH_DISC_INFO, kSent}, {WM_BURN_DEVICE_LIST, kPosted}});
    EXPECT_EQ(L"Type: DVD+RW;  Size: 4482.62 MB;\nSupport: yes;\nIs Empty: yes;  Can Erase: yes",
              Text(window, IDC_BURN_DVD_DISC_INFO));
    ASSERT_EQ(3, ComboCount(window, IDC_BURN_DVD_SPEED));
    EXPECT_EQ(L"16.00X", ComboText(window, IDC_BURN_DVD_SPEED, 0));
    EXPECT_EQ(0, ComboSel(window, IDC_BURN_DVD_SPEED));
    EXPECT_EQ(0, dlg->m_nSpeedRow);
    EXPECT_TRUE(dlg->m_bSpeedListValid);

    // A chosen speed stays over a refresh.
    ChooseRow(window, IDC_BURN_DVD_SPEED, 2);
    EXPECT_EQ(2, dlg->m_nSpeedRow);
    Click(window, IDC_BURN_DVD_REFRESH);
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(2, ComboSel(window, IDC_BURN_DVD_SPEED));

    // Writer F has no disc: one row "N/A" and the fixed text.
    ChooseRow(window, IDC_BURN_DVD_WRITER, 1);
    Click(window, IDC_BURN_DVD_REFRESH);
    ASSERT_TRUE(PumpUntilIdle());
    ASSERT_EQ(1, ComboCount(window, IDC_BURN_DVD_SPEED));
    EXPECT_EQ(L"N/A", ComboText(window, IDC_BURN_DVD_SPEED, 0));
    EXPECT_FALSE(dlg->m_bSpeedListValid);
    EXPECT_EQ(L"No Disk Inserted", Text(window, IDC_BURN_DVD_DISC_INFO));

    // A speed row the new disc does not have becomes the first.
    ChooseRow(window, IDC_BURN_DVD_WRITER, 0);
    Click(window, IDC_BURN_DVD_REFRESH);
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(0, ComboSel(window, IDC_BURN_DVD_SPEED));
    // A new disc is seen only after Refresh.
    EXPECT_EQ(TRUE, ::SendMessageW(window, WM_DEVICECHANGE, 0x8000, 0));
}

// The visible top-level dialogs of this process besides `except`: left-over busy windows or boxes.
std::vector<HWND> OtherDialogs(HWND except)
{
    WindowQuery query;
    query.processId = ::GetCurrentProcessId();
    query.visibleOnly = true;
    query.className = L"#32770";
    std::vector<HWND> others;
    for (HWND w : FindTopWindows(query))
        if (w != except) others.push_back(w);
    return others;
}

TEST_F(BurnDialogFixture, WithoutWritersOpeningSaysSoOnceAndBurnStaysDisabledUntilAListNamesOne)
{
    // A reader and no writer: the service's searches find no device to ask and post no list.
    ASSERT_NO_FATAL_FAILURE(StartWriters({{L"Letter=G", L"Vendor=VIRTUAL", L"Product=DVD-ROM", L"Writer=0"}}));
    EXPECT_EQ(0, theBurner.GetDeviceCount());
    const std::wstring noWriter = L"No DVD Writer detected! Cannot burn DVD Disk!";
    log.Clear();
    {
        // Opening searches twice; the user hears it once.
        BoxSequence boxes({IDOK});
        dlg = std::make_unique<CBurnDVDMovieDlg>(0, 0, nullptr);
        ASSERT_TRUE(dlg->Create(CBurnDVDMovieDlg::IDD, nullptr));
        window = dlg->GetSafeHwnd();
        dlg->ShowWindow(SW_SHOW);
        ASSERT_TRUE(PumpUntil(
            [&]
            {
                return CountLines(log, L"[CFoxBurner] End Get DVD Writer Info.") >= 2 &&
                       CountLines(log, L"Burn DVD Movie Dialog no Detected dvd writer!") >= 1;
            }));
        ASSERT_TRUE(PumpUntilIdle());
        EXPECT_EQ(std::vector<std::wstring>{noWriter}, boxes.Texts());
    }
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_TRUE(OtherDialogs(window).empty());
    EXPECT_EQ(1u, CountLines(log, L"Burn DVD Movie Dialog no Detected dvd writer!"));
    EXPECT_EQ(0, ComboCount(window, IDC_BURN_DVD_WRITER));
    EXPECT_FALSE(Enabled(window, IDC_BURN_DVD_BURN));

    // Refresh finds nothing new to tell: Burn stays disabled, no box.
    Click(window, IDC_BURN_DVD_REFRESH);
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_TRUE(OtherDialogs(window).empty());
    EXPECT_EQ(3u, CountLines(log, L"[CFoxBurner] End Get DVD Writer Info."));
    EXPECT_EQ(1u, CountLines(log, L"Burn DVD Movie Dialog no Detected dvd writer!"));
    EXPECT_FALSE(Enabled(window, IDC_BURN_DVD_BURN));

    // Writer lists as they arrive: one without names says so each time and keeps Burn disabled;
    // one with names enables it.
    struct List
    {
        std::vector<const wchar_t*> names;
        std::vector<std::wstring> boxes;
        bool burn;
    };
    const List lists[] = {
        {{}, {noWriter}, false},
        {{}, {noWriter}, false},
        {{L"H: SOME WRITER"}, {}, true},
    };
    for (const List& list : lists)
    {
        SCOPED_TRACE(list.names.size());
        const size_t told = CountLines(log, L"Burn DVD Movie Dialog no Detected dvd writer!");
        CStringList* names = new CStringList;
        for (const wchar_t* name : list.names) names->AddTail(name);
        BoxSequence boxes(std::vector<int>(list.boxes.size(), IDOK));
        ::PostMessageW(window, WM_BURN_DEVICE_LIST, reinterpret_cast<WPARAM>(names), 0);
        // The list is handled (and its box, if any, answered) within the pumping.
        ASSERT_TRUE(PumpUntilIdle());
        EXPECT_EQ(list.boxes, boxes.Texts());
        EXPECT_EQ(told + list.boxes.size(), CountLines(log, L"Burn DVD Movie Dialog no Detected dvd writer!"));
        EXPECT_EQ(list.burn, Enabled(window, IDC_BURN_DVD_BURN));
        EXPECT_EQ(static_cast<int>(list.names.size()), ComboCount(window, IDC_BURN_DVD_WRITER));
    }
    EXPECT_EQ(L"H: SOME WRITER", ComboText(window, IDC_BURN_DVD_WRITER, 0));

    // A list naming a writer the service does not have: Burn is refused at the writer check, once.
    dlg->m_strSourceFolder = SmallDvdFolder().c_str();
    {
        BoxSequence boxes({IDOK});
        Click(window, IDC_BURN_DVD_BURN);
        EXPECT_EQ(std::vector<std::wstring>{noWriter}, boxes.Texts());
    }
    EXPECT_TRUE(log.Contains(0, L"Burn DVD Movie Dialog Check Writer ready resault:0\n"));
    EXPECT_EQ(0u, CountLines(log, L"Start ProgressDialog"));
    EXPECT_FALSE(ImageWritten());
}

// ---- refusals before anything is written ----

TEST_F(BurnDialogFixture, SizeGatesCountTheWholeMegabytesOfTheFolderItself)
{
    ASSERT_NO_FATAL_FAILURE(StartWriters({kWriterE, kWriterF}));
    // E holds a blank single-layer disc with 1 GB free.
    writers.Set(0, L"MediumCapacityBytes", std::to_wstring(1024 * kMB));
    ASSERT_NO_FATAL_FAILURE(Open());
    struct Case
    {
        const wchar_t* name;
        std::vector<LONGLONG> files; // bytes, in VIDEO_TS
        LONGLONG inSubFolder;        // bytes in VIDEO_TS\sub
        std::wstring box;
        const wchar_t* logged;
    };
    const Case cases[] = {
        {L"small",
         {kMB - 1, kMB - 1, kMB / 2},
         0,
         L"Selected DVD File System is too small! Please check it and try again.",
         L"Selected DVD File System is too small!\n"},
        {L"nested",
         {kMB - 1},
         3000 * kMB,
         L"Selected DVD File System is too small! Please check it and try again.",
         L"Selected DVD File System is too small!\n"},
        {L"single",
         {4000 * kMB, 250 * kMB + kMB - 1},
         0,
         L"Inserted dvd disk volume:1024M is lower then video dvd file volume:4250M.\nSo cannot burn. Please remove "
         L"some file in dvd.",
         L"Burn DVD Movie Dialog Get DVD Folder Volume:4250.0, dvd_type:0\n"},
        {L"dual",
         {4251 * kMB},
         0,
         L"Need a DVD9 type writable DVD Disk. The inserted disk is not DVD9 type!",
         L"Burn DVD Movie Dialog Get DVD Folder Volume:4251.0, dvd_type:1\n"},
        {L"over",
         {8101 * kMB},
         0,
         L"Selected DVD File size is over DVD9_SIZE! It can not be burned.",
         L"Burn DVD Movie Dialog no Check DVD Folder Volume is 8101.0 Mover DVD9_SIZE:8100.0. Burn process return\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::wstring parent = scope.File(c.name) + L"\\";
        CreateFolderPath((parent + L"VIDEO_TS\\sub").c_str());
        for (size_t i = 0; i < c.files.size(); ++i)
            ASSERT_NO_FATAL_FAILURE(
                SparseFile(parent + L"VIDEO_TS\\VTS_0" + std::to_wstring(i + 1) + L"_1.VOB", c.files[i]));
        if (c.inSubFolder > 0)
        {
            ASSERT_NO_FATAL_FAILURE(SparseFile(parent + L"VIDEO_TS\\sub\\big.vob", c.inSubFolder));
        }
        dlg->m_strSourceFolder = parent.c_str();
        log.Clear();
        {
            BoxSequence boxes({IDOK});
            Click(window, IDC_BURN_DVD_BURN);
            EXPECT_EQ(std::vector<std::wstring>{c.box}, boxes.Texts());
        }
        EXPECT_TRUE(log.Contains(0, c.logged));
        EXPECT_EQ(0u, CountLines(log, L"Start ProgressDialog"));
        EXPECT_FALSE(ImageWritten());
        EXPECT_EQ(CString(parent.c_str()), dlg->m_strSourceFolder); // refusals change nothing
        DeleteFolder(parent);
    }

    // No folder chosen, and a folder without VIDEO_TS.
    struct Refusal
    {
        std::wstring folder, box, logged;
    };
    CreateFolderPath(scope.File(L"plain").c_str());
    const std::wstring plain = scope.File(L"plain\\");
    const Refusal refusals[] = {
        {L"", L"Folder is Empty! Please select valid Folder", L"User select a empty folder\n"},
        {plain, plain + L"VIDEO_TS\\ is Invalid! Please select valid Folder",
         L"Burn DVD Movie Dialog no Check DVD Folder: '" + plain + L"VIDEO_TS\\; invalid!\n"},
    };
    for (const Refusal& r : refusals)
    {
        dlg->m_strSourceFolder = r.folder.c_str();
        BoxSequence boxes({IDOK});
        Click(window, IDC_BURN_DVD_BURN);
        EXPECT_EQ(std::vector<std::wstring>{r.box}, boxes.Texts());
        EXPECT_TRUE(log.Contains(0, r.logged)) << r.logged;
    }
    EXPECT_FALSE(ImageWritten());
    // The busy window came and went every time.
    for (HWND w : OtherDialogs(window)) ADD_FAILURE() << DescribeWindow(w);
}

TEST_F(BurnDialogFixture, TheDiscIsCheckedBeforeAnythingIsWritten)
{
    ASSERT_NO_FATAL_FAILURE(StartWriters({kWriterE, kWriterF}));
    ASSERT_NO_FATAL_FAILURE(Open());
    dlg->m_strSourceFolder = SmallDvdFolder().c_str();
    struct Case
    {
        int writer;
        const wchar_t* type;
        const wchar_t* status;
        const wchar_t* used;
        std::wstring box;
    };
    const Case cases[] = {
        {1, L"0", L"0", L"0", L"No inserted disk! Please insert writable DVD!"},
        {0, L"5", L"2", L"1048576000", L"The inserted disk is invalid! Please inserted writable DVD!"},
        {1, L"9", L"2", L"104857600",
         L"The inserted media is writable disk, but it is not blank, and is not erasable!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        writers.Set(c.writer, L"MediumType", c.type);
        writers.Set(c.writer, L"MediumStatus", c.status);
        writers.Set(c.writer, L"MediumUsedBytes", c.used);
        ChooseRow(window, IDC_BURN_DVD_WRITER, c.writer);
        BoxSequence boxes({IDOK});
        Click(window, IDC_BURN_DVD_BURN);
        EXPECT_EQ(std::vector<std::wstring>{c.box}, boxes.Texts());
        EXPECT_EQ(0u, CountLines(log, L"Start ProgressDialog"));
    }
    EXPECT_FALSE(ImageWritten());
}

// ---- burning ----

TEST_F(BurnDialogFixture, ARewritableDiscHoldingDataIsBurnedOnlyWhenTheUserSaysYes)
{
    ASSERT_NO_FATAL_FAILURE(StartWriters({kWriterE, kWriterF}));
    writers.Set(0, L"MediumStatus", L"1");
    writers.Set(0, L"MediumUsedBytes", L"209715200");
    ASSERT_NO_FATAL_FAILURE(Open());
    dlg->m_strSourceFolder = SmallDvdFolder().c_str();

    // No: the command ends without another word.
    {
        BoxSequence boxes({IDNO});
        Click(window, IDC_BURN_DVD_BURN);
        EXPECT_EQ(std::vector<std::wstring>{L"The inserted media is rewritable disk, and is not blank!"},
                  boxes.Texts());
    }
    EXPECT_EQ(0u, CountLines(log, L"Start ProgressDialog"));
    EXPECT_FALSE(ImageWritten());
    EXPECT_EQ(L"Type: DVD+RW;  Size: 4282.62 MB;\nSupport: yes;\nIs Empty: no;  Can Erase: yes",
              Text(window, IDC_BURN_DVD_DISC_INFO));

    // Yes: the service erases the disc, then burns it.
    ProgressWatch watch;
    {
        BoxSequence boxes({IDYES, IDOK});
        Click(window, IDC_BURN_DVD_BURN);
        EXPECT_EQ((std::vector<std::wstring>{L"The inserted media is rewritable disk, and is not blank!",
                                             L"Burn successful"}),
                  boxes.Texts());
    }
    EXPECT_TRUE(watch.SawText(L"Erasing...")) << "the erasing text";
    EXPECT_EQ(5u, burntest::ListImage(writers.ImagePath(L'E')).size());
    EXPECT_EQ(nullptr, g_pProgressWnd);
}

TEST_F(BurnDialogFixture, StoppingAStalledBurnAbortsItOnceAndSaysCancelled)
{
    ASSERT_NO_FATAL_FAILURE(StartWriters({kWriterE, kWriterF}));
    writers.Set(0, L"StallAt", L"40");
    ASSERT_NO_FATAL_FAILURE(Open());
    dlg->m_strSourceFolder = SmallDvdFolder(4096).c_str();
    // The progress window's Cancel, its question answered Yes, then the result.
    BoxSequence boxes({IDYES, IDOK},
                      []
                      {
                          WindowQuery query;
                          query.processId = ::GetCurrentProcessId();
                          query.title = L"Burning Disc...";
                          query.visibleOnly = true;
                          query.skipMessageBoxes = true;
                          HWND progress = WaitForTopWindow(query, kHarnessTimeoutMs);
                          if (progress == nullptr) return;
                          // Pressed once the writer has gone silent.
                          const HWND bar = ::GetDlgItem(progress, 1063);
                          const DWORD start = ::GetTickCount();
                          while (::IsWindow(bar) && ::SendMessageW(bar, PBM_GETPOS, 0, 0) < 40 &&
                                 ::GetTickCount() - start < 30000)
                              ::Sleep(20);
                          PressButton(::GetDlgItem(progress, 1064));
                      });
    Click(window, IDC_BURN_DVD_BURN);
    EXPECT_EQ((std::vector<std::wstring>{L"Are you sure to cancel burning?", L"Burn cancelled"}), boxes.Texts());
    EXPECT_EQ(1u, CountLines(log, L"Burn DVD Movie Dialog User stop burn!"));
    EXPECT_EQ(1u, CountLines(log, L"[CFoxBurner]::Abort -> Abort"));
    EXPECT_TRUE(dlg->m_bUserStop);
    // A second stop request of the same burn does nothing.
    ::SendMessageW(window, WM_BURN_USER_STOP, 0, 0);
    EXPECT_EQ(1u, CountLines(log, L"[CFoxBurner]::Abort -> Abort"));
    EXPECT_EQ(nullptr, g_pProgressWnd);
}

TEST_F(BurnDialogFixture, TheProgressWindowEndsOnTheBurnsLastReportBeforeTheResultIsTold)
{
    ASSERT_NO_FATAL_FAILURE(StartWriters({kWriterE, kWriterF}));
    ASSERT_NO_FATAL_FAILURE(Open());
    dlg->m_strSourceFolder = SmallDvdFolder().c_str();
    // The failing burn first: it leaves the blank disc blank for the next.
    struct Case
    {
        const wchar_t* burnError;
        std::wstring lastStatus, box;
        bool written;
    };
    const Case cases[] = {
        {L"The laser is tired.", L"Burn Done With Errors, The laser is tired.", L"Burn failed", false},
        {L"", L"Burn Done", L"Burn successful", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.box);
        writers.Set(0, L"BurnError", c.burnError);
        Click(window, IDC_BURN_DVD_REFRESH); // the writer search reads the writers afresh
        ASSERT_TRUE(PumpUntilIdle());
        ProgressWatch watch;
        {
            BoxSequence boxes({IDOK});
            Click(window, IDC_BURN_DVD_BURN);
            EXPECT_EQ(std::vector<std::wstring>{c.box}, boxes.Texts());
        }
        EXPECT_EQ(c.lastStatus, watch.LastStatus());
        if (c.written)
        {
            EXPECT_EQ(100, watch.LastPosition());
        }
        EXPECT_EQ(c.written, ImageWritten());
        EXPECT_EQ(nullptr, g_pProgressWnd);
    }
}

// lsdvd's titles of a DVD image: the length of each in seconds.
std::vector<double> ImageTitleLengths(const std::wstring& image)
{
    std::vector<double> lengths;
    std::string output;
    encodertest::EnsureToolHost();
    CToolHost::RunToEnd(L"/usr/bin/lsdvd", {L"-v", encodertest::LinuxPath(image)}, kHarnessTimeoutMs, &output);
    for (size_t at = output.find("\nTitle: "); at != std::string::npos; at = output.find("\nTitle: ", at + 1))
    {
        const size_t length = output.find("Length: ", at);
        int h = 0, m = 0;
        double sec = 0;
        if (length != std::string::npos && sscanf(output.c_str() + length + 8, "%d:%d:%lf", &h, &m, &sec) == 3)
            lengths.push_back(h * 3600 + m * 60 + sec);
    }
    return lengths;
}

// The item among `parent`'s children (expanded first) whose text is `text`, in a tree of another thread.
HTREEITEM TreeChild(HWND tree, HTREEITEM parent, const std::wstring& text)
{
    ::SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(parent));
    for (HTREEITEM item = TreeView_GetChild(tree, parent); item != nullptr; item = TreeView_GetNextSibling(tree, item))
    {
        wchar_t buffer[MAX_PATH] = {};
        TVITEMW tvi = {};
        tvi.mask = TVIF_TEXT;
        tvi.hItem = item;
        tvi.pszText = buffer;
        tvi.cchTextMax = MAX_PATH;
        ::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tvi));
        if (text == buffer) return item;
    }
    return nullptr;
}

// Chooses the desktop's folder `name` in the shell's folder browser that this process opens next,
// as a user does in its tree, and presses OK: from another thread while the browser's loop runs.
class FolderBrowserAnswer
{
public:
    explicit FolderBrowserAnswer(const std::wstring& name)
        : m_thread(
              [this, name]
              {
                  const DWORD start = ::GetTickCount();
                  HWND browser = nullptr;
                  while (browser == nullptr && ::GetTickCount() - start < 30000)
                  {
                      browser = FindDialogWith(WC_TREEVIEWW);
                      if (browser == nullptr) ::Sleep(20);
                  }
                  if (browser == nullptr) return;
                  for (HWND child = ::GetWindow(browser, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
                      m_texts += WindowText(child) + L"\n";
                  const HWND tree = ::FindWindowExW(browser, nullptr, WC_TREEVIEWW, nullptr);
                  const HTREEITEM item = TreeChild(tree, TreeView_GetRoot(tree), name);
                  if (item == nullptr) return;
                  TreeView_SelectItem(tree, item);
                  PressButton(::GetDlgItem(browser, IDOK));
                  while (::IsWindow(browser) && ::GetTickCount() - start < 30000) ::Sleep(20);
                  m_answered = !::IsWindow(browser);
              })
    {
    }
    ~FolderBrowserAnswer() { Answered(); }
    bool Answered()
    {
        if (m_thread.joinable()) m_thread.join();
        return m_answered;
    }
    // The texts of the browser's controls.
    const std::wstring& Texts()
    {
        Answered();
        return m_texts;
    }

private:
    bool m_answered = false;
    std::wstring m_texts;
    std::thread m_thread; // last: it starts once the fields it writes exist
};

// A folder on the desktop (where the browser's tree shows it at its first level), removed at the end.
struct DesktopFolder
{
    std::wstring name, path;
    DesktopFolder()
    {
        wchar_t desktop[MAX_PATH] = {};
        ::SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, desktop);
        name = L"ReelmillBurn" + std::to_wstring(::GetCurrentProcessId());
        path = std::wstring(desktop) + L"\\" + name + L"\\";
        CreateFolderPath(path.c_str());
    }
    ~DesktopFolder() { DeleteFolder(path.substr(0, path.size() - 1)); }
};

TEST_F(BurnDialogFixture, AnAuthoredFolderChosenThroughBrowseIsBurnedToTheDisc)
{
    // A 3 s DVD program stream, authored into a VIDEO_TS folder.
    const std::wstring clip = scope.File(L"clip.mpg");
    ASSERT_TRUE(encodertest::RunFfmpeg({L"-f", L"lavfi", L"-i", L"testsrc2=size=720x576:rate=25", L"-f", L"lavfi",
                                        L"-i", L"sine=f=440:r=48000", L"-t", L"3", L"-target", L"pal-dvd", L"-aspect",
                                        L"4:3", L"-y", encodertest::LinuxPath(clip)}));
    DesktopFolder folder;
    const std::wstring dvd = folder.path;
    {
        AplAuthor author;
        ASSERT_EQ(0, author.SetOutputDir(VQWideCharToMultiByte(dvd.c_str())));
        ASSERT_EQ(0, author.AddTitleset());
        ASSERT_EQ(0, author.AddVob(VQWideCharToMultiByte(clip.c_str()), 300, 3, 3, 0));
        author.FinishTitleset();
        ASSERT_EQ(0, author.Run()) << author.GetLastErrorText();
    }

    ASSERT_NO_FATAL_FAILURE(StartWriters({kWriterE, kWriterF}));
    ASSERT_NO_FATAL_FAILURE(Open(0, 1));
    EXPECT_EQ(2u, CountLines(log, L"Detected dvd writer Number: 2!"));

    {
        FolderBrowserAnswer browser(folder.name);
        Click(window, IDC_BURN_DVD_BROWSE);
        ASSERT_TRUE(browser.Answered());
        EXPECT_NE(std::wstring::npos, browser.Texts().find(L"Select Source DVD Movie Folder\n")) << browser.Texts();
    }
    EXPECT_EQ(dvd, std::wstring(dlg->m_strSourceFolder));
    EXPECT_EQ(dvd, Text(window, IDC_BURN_DVD_FOLDER));

    ChooseRow(window, IDC_BURN_DVD_WRITER, 0);
    ::SetDlgItemTextW(window, IDC_BURN_DVD_DISC_LABEL, L"REELMILL_TEST");
    Click(window, IDC_BURN_DVD_REFRESH);
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_NE(std::wstring::npos, Text(window, IDC_BURN_DVD_DISC_INFO).find(L"Is Empty: yes"));

    ProgressWatch watch;
    {
        BoxSequence boxes({IDOK});
        Click(window, IDC_BURN_DVD_BURN);
        EXPECT_EQ(std::vector<std::wstring>{L"Burn successful"}, boxes.Texts());
    }
    ASSERT_FALSE(watch.positions.empty());
    EXPECT_EQ(100, watch.LastPosition());
    EXPECT_EQ(L"Burn Done", watch.LastStatus()) << "the burn's last report, before the progress window went";
    EXPECT_TRUE(std::is_sorted(watch.positions.begin() + 1, watch.positions.end())) << "rising";
    EXPECT_EQ(1u, CountLines(log, L"Burn DVD Movie Dialog Burnning Complete!"));

    // The disc: exactly the folder's files under /VIDEO_TS, the label as its volume id, and one
    // title of the clip's length.
    std::string volumeId;
    const std::vector<std::string> files = burntest::ListImage(writers.ImagePath(L'E'), &volumeId);
    EXPECT_EQ(burntest::ListFolder(dvd + L"VIDEO_TS", "/VIDEO_TS"), files);
    EXPECT_EQ(5u, files.size());
    EXPECT_EQ("REELMILL_TEST", volumeId);
    const std::vector<double> titles = ImageTitleLengths(writers.ImagePath(L'E'));
    ASSERT_EQ(1u, titles.size());
    EXPECT_NEAR(3.0, titles[0], 0.5);
}

// ---- the help link and the drive button ----

// Notes the help topics the program opens instead of opening them, while it lives.
class HelpCalls
{
public:
    HelpCalls() : m_saved(GetMainWindowDialogs().openHelp)
    {
        GetMainWindowDialogs().openHelp = [this](const CStringA& topic)
        {
            m_topics.push_back(topic);
        };
    }
    ~HelpCalls() { GetMainWindowDialogs().openHelp = m_saved; }
    HelpCalls(const HelpCalls&) = delete;
    HelpCalls& operator=(const HelpCalls&) = delete;
    const std::vector<CStringA>& Topics() const { return m_topics; }

private:
    decltype(GetMainWindowDialogs().openHelp) m_saved;
    std::vector<CStringA> m_topics;
};

TEST_F(BurnDialogFixture, TheHelpLinkOpensTheProgramFoldersHelpTopic)
{
    ASSERT_NO_FATAL_FAILURE(StartWriters({kWriterE, kWriterF}));
    ASSERT_NO_FATAL_FAILURE(Open());
    static wchar_t link[] = L"F1";
    const CStringA topic = VQWideCharToMultiByte(GetAppFolder() + L"help.chm::overview.htm");
    // A click without a link text opens nothing; both are handled.
    const std::pair<wchar_t*, std::vector<CStringA>> cases[] = {{nullptr, {}}, {link, {topic}}};
    for (const auto& c : cases)
    {
        HelpCalls help;
        EXPECT_EQ(1, ::SendMessageW(window, WM_HELP_LINK_CLICKED, reinterpret_cast<WPARAM>(c.first), 0));
        EXPECT_EQ(c.second, help.Topics());
    }
}

TEST_F(BurnDialogFixture, RestingOnBrowseShowsTheHelpTipWhoseLinkOpensTheHelpFile)
{
    // The program's loop gives every message to the dialog's pre-translation.
    tiptest::PreTranslateHook hook;
    ASSERT_TRUE(hook.Installed());
    ASSERT_NO_FATAL_FAILURE(StartWriters({kWriterE, kWriterF}));
    ASSERT_NO_FATAL_FAILURE(Open());
    CXSuperTooltip& tip = dlg->m_helpTip;
    ASSERT_TRUE(::IsWindow(tip.GetSafeHwnd()));
    EXPECT_EQ(1u, tip.ToolCount(dlg->m_btnBrowse.m_hWnd));
    EXPECT_EQ(1u, tip.ToolCount(dlg->m_sourceFolderEdit.m_hWnd));
    EXPECT_EQ(60000u, tip.GetDelayTime(CPPToolTip::kDelayAutoPop));
    HelpCalls help;

    ::SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    RECT browse;
    ::GetWindowRect(dlg->m_btnBrowse.m_hWnd, &browse);
    const POINT over = {browse.left + 8, (browse.top + browse.bottom) / 2};
    ASSERT_TRUE(MoveCursorTo(over));
    ::PostMessageW(dlg->m_btnBrowse.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(8, (browse.bottom - browse.top) / 2));
    ASSERT_TRUE(PumpUntil([&] { return tip.GetState() == CPPToolTip::kStateShown && tip.IsWindowVisible(); }));
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(dlg->m_btnBrowse.m_hWnd, tip.GetCurrentToolWindow());
    const std::wstring html = tip.GetCurrentTool().sTooltip.GetString();
    for (const wchar_t* part : {L"How to select valid DVD Folder",
                                L"DVD Folder must contain two folders, one is 'VIDEO_TS', another is 'AUDIO_TS'.",
                                L"<a msg='F1'>Click here to get more help</a>", L"idres=187", L"<hr"})
        EXPECT_NE(std::wstring::npos, html.find(part)) << part << " in " << std::string(CStringA(html.c_str()));
    EXPECT_EQ(static_cast<UINT>(VK_F1), tip.GetCurrentTool().nVirtualKeyCode);

    // The link: a click sends the dialog WM_HELP_LINK_CLICKED, which opens the help file.
    MessageRecorder recorder(window);
    recorder.RecordOnly({WM_HELP_LINK_CLICKED});
    RECT shown;
    tip.GetWindowRect(&shown);
    ASSERT_FALSE(tip.GetDrawer().LinkAreas().empty());
    const HtmlLinkArea area = tip.GetDrawer().LinkAreas().back();
    const POINT onLink = {shown.left + (area.left + area.right) / 2, shown.top + (area.top + area.bottom) / 2};
    ASSERT_TRUE(MoveCursorTo(onLink));
    ::PostMessageW(tip.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(onLink.x - shown.left, onLink.y - shown.top));
    ASSERT_TRUE(PumpUntilIdle());
    ASSERT_TRUE(ClickAt(onLink));
    ASSERT_TRUE(PumpUntil([&] { return !help.Topics().empty(); }));
    ASSERT_TRUE(PumpUntilIdle());
    ASSERT_TRUE(MoveCursorTo(AwayFromEverything()));
    EXPECT_EQ(1u, recorder.Recorded().size());
    EXPECT_EQ(std::vector<CStringA>{VQWideCharToMultiByte(GetAppFolder() + L"help.chm::overview.htm")}, help.Topics());
}

namespace
{

// Shows the help tip of the Browse button as resting the mouse on it does, and waits until it is
// fully shown and painted.
void ShowBrowseTip(CBurnDVDMovieDlg& dlg)
{
    ::SetWindowPos(dlg.m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    RECT browse;
    ::GetWindowRect(dlg.m_btnBrowse.m_hWnd, &browse);
    const POINT over = {browse.left + 8, (browse.top + browse.bottom) / 2};
    ASSERT_TRUE(MoveCursorTo(over));
    ::PostMessageW(dlg.m_btnBrowse.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(8, (browse.bottom - browse.top) / 2));
    CXSuperTooltip& tip = dlg.m_helpTip;
    ASSERT_TRUE(PumpUntil([&] { return tip.GetState() == CPPToolTip::kStateShown && tip.IsWindowVisible(); }));
    ASSERT_TRUE(PumpUntilIdle());
}

// The tool record of the help tip for a control of the dialog.
struToolInfo HelpTool(CBurnDVDMovieDlg& dlg, HWND control)
{
    RECT rect;
    ::GetWindowRect(control, &rect);
    POINT centre = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ::ScreenToClient(dlg.m_hWnd, &centre);
    struToolInfo tool;
    EXPECT_EQ(control, dlg.m_helpTip.ToolFromPoint(centre, tool, FALSE));
    return tool;
}

// Rows of the tip's text area in a capture: where the text's pixels are, and which rows are rules.
struct TipRows
{
    const MemoryCanvas& canvas;
    RECT area;

    static bool IsText(COLORREF c) { return std::min({GetRValue(c), GetGValue(c), GetBValue(c)}) < 0x90; }
    // The first row at or below `from` drawn across at least half the area's width in `colour`.
    int RuleRow(int from, COLORREF colour) const
    {
        for (int y = from; y < area.bottom; ++y)
            if (canvas.CountColour(RECT{area.left, y, area.right, y + 1}, colour) >= (area.right - area.left) / 2)
                return y;
        return -1;
    }
    // The leftmost text pixel in the rows [top, bottom), or -1.
    int LeftmostText(int top, int bottom) const
    {
        int leftmost = -1;
        for (int y = top; y < bottom; ++y)
            for (int x = area.left; x < area.right && (leftmost < 0 || x < leftmost); ++x)
                if (IsText(canvas.Pixel(x, y))) leftmost = x;
        return leftmost;
    }
    bool HasText(int top, int bottom) const { return LeftmostText(top, bottom) >= 0; }
};

} // namespace

TEST_F(BurnDialogFixture, BothHelpTipsHaveARuleUnderTheHeaderTheBodyAtTheLeftMarginAndTheirOwnKeyParameters)
{
    tiptest::PreTranslateHook hook;
    ASSERT_TRUE(hook.Installed());
    ASSERT_NO_FATAL_FAILURE(StartWriters({kWriterE, kWriterF}));
    ASSERT_NO_FATAL_FAILURE(Open());

    const struToolInfo browseTool = HelpTool(*dlg, dlg->m_btnBrowse.m_hWnd);
    const struToolInfo folderTool = HelpTool(*dlg, dlg->m_sourceFolderEdit.m_hWnd);
    EXPECT_EQ(static_cast<UINT>(VK_F1), browseTool.nVirtualKeyCode);
    EXPECT_EQ(1134u, browseTool.nVirtualKeyParam);
    EXPECT_EQ(static_cast<UINT>(VK_F1), folderTool.nVirtualKeyCode);
    EXPECT_EQ(12345u, folderTool.nVirtualKeyParam);
    // Both rule the header off in the shade of the white top colour.
    for (const struToolInfo* tool : {&browseTool, &folderTool})
        EXPECT_NE(-1, tool->sTooltip.Find(L"</b><br><hr color=#C3C3C3>")) << std::string(CStringA(tool->sTooltip));

    ASSERT_NO_FATAL_FAILURE(ShowBrowseTip(*dlg));
    CXSuperTooltip& tip = dlg->m_helpTip;
    const tipplacement::TipLayout& layout = tip.GetLayout();
    MemoryCanvas canvas(layout.window.right - layout.window.left, layout.window.bottom - layout.window.top);
    // What the window shows: its own surface, as painted.
    HDC shown = ::GetDC(tip.m_hWnd);
    ASSERT_TRUE(::BitBlt(canvas.dc(), 0, 0, canvas.width(), canvas.height(), shown, 0, 0, SRCCOPY));
    ::ReleaseDC(tip.m_hWnd, shown);
    const TipRows rows{canvas, layout.text};
    // The header's rule: the begin colour scaled by 195/255; the footer's: the end colour's.
    const int headerRule = rows.RuleRow(layout.text.top, RGB(0xC3, 0xC3, 0xC3));
    ASSERT_GT(headerRule, layout.text.top) << "no rule under the header";
    const int footerRule = rows.RuleRow(headerRule + 1, RGB(0x9A, 0xA7, 0xB7));
    ASSERT_GT(footerRule, headerRule) << "no rule over the footer";
    const int headerLeft = rows.LeftmostText(layout.text.top, headerRule);
    const int bodyLeft = rows.LeftmostText(headerRule + 2, footerRule);
    ASSERT_GE(headerLeft, 0) << "no header above the rule";
    ASSERT_GE(bodyLeft, 0) << "no body between the rules";
    // The body starts where the header does, at the left margin (an indent would be 10 pixels).
    EXPECT_NEAR(headerLeft, bodyLeft, 2);
    EXPECT_LE(bodyLeft - layout.text.left, 3);
}

// Sends the dialog a probe message after another from a thread of its own until stopped; the
// dialog, subclassed for the test, answers each with its help tip's state, so every answer tells
// what the tip was doing when the dialog answered. A send waits for its answer as long as the
// harness waits for anything; how long the answers took is the benchmark's to measure.
class DialogProbe
{
public:
    static constexpr UINT kMessage = WM_APP + 0x3A5;

    DialogProbe(HWND dialog, CXSuperTooltip& tip) : m_dialog(dialog), m_tip(tip)
    {
        ::SetWindowSubclass(m_dialog, &DialogProbe::Answer, 1, reinterpret_cast<DWORD_PTR>(this));
        m_thread = std::thread(
            [this]
            {
                while (!m_stop)
                {
                    DWORD_PTR state = 0;
                    if (!::SendMessageTimeoutW(m_dialog, kMessage, 0, 0, SMTO_NORMAL, kHarnessTimeoutMs, &state))
                    {
                        ++m_unanswered;
                        break;
                    }
                    ++m_answers[std::min<DWORD_PTR>(state, 3)];
                }
                ::SetEvent(m_done);
            });
    }
    ~DialogProbe()
    {
        Stop();
        ::RemoveWindowSubclass(m_dialog, &DialogProbe::Answer, 1);
    }
    DialogProbe(const DialogProbe&) = delete;
    DialogProbe& operator=(const DialogProbe&) = delete;

    // Stops the thread; its last send is answered by pumping meanwhile.
    void Stop()
    {
        m_stop = true;
        if (!m_thread.joinable()) return;
        while (::MsgWaitForMultipleObjects(1, &m_done, FALSE, kHarnessTimeoutMs, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1)
            PumpPending();
        m_thread.join();
        ::CloseHandle(m_done);
    }
    int Answers(int state) const { return m_answers[state]; }
    int Unanswered() const { return m_unanswered; }

private:
    static LRESULT CALLBACK Answer(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self)
    {
        if (message == kMessage) return reinterpret_cast<DialogProbe*>(self)->m_tip.GetState();
        return ::DefSubclassProc(window, message, wParam, lParam);
    }

    HWND m_dialog;
    CXSuperTooltip& m_tip;
    HANDLE m_done = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_answers[4] = {};
    std::atomic<int> m_unanswered{0};
    std::thread m_thread; // last: it starts once the fields it uses exist
};

TEST_F(BurnDialogFixture, WithANoiseTableForItsLinkTextTheHelpTipShowsAndFadesWhileTheDialogAnswers)
{
    // A translated link text of hostile markup: a table claiming fourteen noise-filled cells of
    // 4096 x 4096, put into the tip's footer as markup.
    std::wstring noise = L"<table bgeffect=noise><tr>";
    for (int i = 0; i < 14; ++i) noise += L"<td width=4096 height=4096></td>";
    noise += L"</tr></table>";
    ASSERT_EQ(487u, noise.size());
    ASSERT_TRUE(::CreateDirectoryW(scope.File(L"language").c_str(), nullptr) ||
                ::GetLastError() == ERROR_ALREADY_EXISTS);
    ASSERT_TRUE(::WritePrivateProfileStringW(L"Burn DVD Disc", L"95013", noise.c_str(),
                                             scope.File(L"language\\noise.ini").c_str()));
    wcscpy(g_szLanguageFile, L"noise.ini");

    tiptest::PreTranslateHook hook;
    ASSERT_TRUE(hook.Installed());
    ASSERT_NO_FATAL_FAILURE(StartWriters({kWriterE, kWriterF}));
    ASSERT_NO_FATAL_FAILURE(Open());
    CXSuperTooltip& tip = dlg->m_helpTip;
    tip.SetDelayTime(CPPToolTip::kDelayFadeOut, 80); // as with the system's tip fading on
    DialogProbe probe(window, tip);
    // From here on one message is taken off the queue only once a probe message waits, and taking
    // a message answers the waiting sent ones first: an answer comes before every step of the
    // tip's showing and fading (its timers and paints).
    const DWORD start = ::GetTickCount();
    auto pumpOneAfterAnAnswer = [&]
    {
        ASSERT_LT(::GetTickCount() - start, kHarnessTimeoutMs) << "state " << tip.GetState();
        ASSERT_EQ(WAIT_OBJECT_0, ::MsgWaitForMultipleObjects(0, nullptr, FALSE, kHarnessTimeoutMs, QS_SENDMESSAGE));
        MSG msg;
        if (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    };

    // Resting on Browse shows the tip.
    ::SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    RECT browse;
    ::GetWindowRect(dlg->m_btnBrowse.m_hWnd, &browse);
    ASSERT_TRUE(MoveCursorTo(POINT{browse.left + 8, (browse.top + browse.bottom) / 2}));
    ::PostMessageW(dlg->m_btnBrowse.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(8, (browse.bottom - browse.top) / 2));
    while (probe.Answers(CPPToolTip::kStateShown) == 0) ASSERT_NO_FATAL_FAILURE(pumpOneAfterAnAnswer());
    const std::wstring html = tip.GetCurrentTool().sTooltip.GetString();
    EXPECT_NE(std::wstring::npos, html.find(L"<a msg='F1'>" + noise + L"</a>"));
    EXPECT_EQ(2u, tip.GetDrawer().Tables().size()); // the tip's own layout table, and the link text's

    // The pointer leaves for a place of the dialog without a tool: the tip fades out.
    RECT dialogRect;
    ::GetWindowRect(window, &dialogRect);
    const POINT away = {dialogRect.left + 3, dialogRect.bottom - 3};
    ASSERT_TRUE(MoveCursorTo(away));
    POINT client = away;
    ::ScreenToClient(window, &client);
    ::PostMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
    while (tip.GetState() != CPPToolTip::kStateHidden) ASSERT_NO_FATAL_FAILURE(pumpOneAfterAnAnswer());
    probe.Stop();
    EXPECT_FALSE(tip.IsWindowVisible());
    EXPECT_EQ(0, probe.Unanswered());
    // The fade takes five steps (four frames, then the hide), each after at least one answer.
    EXPECT_GE(probe.Answers(CPPToolTip::kStateDisappearing), 5);
}

// Waits, on a thread of its own, for the drive dialog this process opens next, notes its caption
// and the device it shows once it has read the writer, and presses OK.
class DriveDialogAnswer
{
public:
    DriveDialogAnswer()
        : m_thread(
              [this]
              {
                  WindowQuery query;
                  query.processId = ::GetCurrentProcessId();
                  query.title = L"DVD Driver Info";
                  query.visibleOnly = true;
                  query.skipMessageBoxes = true;
                  HWND info = WaitForTopWindow(query, kHarnessTimeoutMs);
                  if (info == nullptr) return;
                  m_caption = WindowText(info);
                  const DWORD start = ::GetTickCount();
                  while (Text(info, IDC_DVD_INFO_DEVICE).empty() && ::GetTickCount() - start < 30000) ::Sleep(20);
                  m_device = Text(info, IDC_DVD_INFO_DEVICE);
                  PressButton(::GetDlgItem(info, IDOK));
              })
    {
    }
    ~DriveDialogAnswer() { Join(); }
    DriveDialogAnswer(const DriveDialogAnswer&) = delete;
    DriveDialogAnswer& operator=(const DriveDialogAnswer&) = delete;
    const std::wstring& Caption()
    {
        Join();
        return m_caption;
    }
    const std::wstring& Device()
    {
        Join();
        return m_device;
    }

private:
    void Join()
    {
        if (m_thread.joinable()) m_thread.join();
    }
    std::wstring m_caption, m_device;
    std::thread m_thread; // last: it starts once the fields it writes exist
};

TEST_F(BurnDialogFixture, TheDriveButtonRunsTheDriveDialogThenRefreshes)
{
    ASSERT_NO_FATAL_FAILURE(StartWriters({kWriterE, kWriterF}));
    ASSERT_NO_FATAL_FAILURE(Open());
    MessageRecorder recorder(window);
    recorder.RecordOnly({WM_REFRESH_WRITER_LIST, WM_REFRESH_DISC_INFO});
    DriveDialogAnswer answer;
    Click(window, IDC_BURN_DVD_DRIVE_INFO);
    EXPECT_EQ(L"E DVD-RW VW2400 VIRTUAL 1.00", answer.Device());
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_MESSAGES(recorder, {{WM_REFRESH_WRITER_LIST, kSent}, {WM_REFRESH_DISC_INFO, kSent}});
}

// ---- the drive and disc information dialog ----

struct DriveDialogFixture : BurnDialogFixture
{
    std::unique_ptr<CDialogDVDInfo> info;
    HWND infoWindow = nullptr;

    void TearDown() override
    {
        if (info && ::IsWindow(infoWindow)) info->DestroyWindow();
        info.reset();
        BurnDialogFixture::TearDown();
    }

    void OpenInfo(int engine = 0)
    {
        if (info && ::IsWindow(infoWindow)) info->DestroyWindow();
        info = std::make_unique<CDialogDVDInfo>(engine, 0, nullptr);
        ASSERT_TRUE(info->Create(CDialogDVDInfo::IDD, nullptr));
        infoWindow = info->GetSafeHwnd();
        info->ShowWindow(SW_SHOW);
    }

    void OpenInfoAndRead()
    {
        log.Clear();
        ASSERT_NO_FATAL_FAILURE(OpenInfo());
        ASSERT_TRUE(PumpUntil([&] { return CountLines(log, L"DVD Device Info Dialog Get Device info") > 0; }));
        ASSERT_TRUE(PumpUntilIdle());
    }

    std::vector<int> Checks() const
    {
        std::vector<int> checks;
        for (int id = IDC_DVD_INFO_DVD_R; id <= IDC_DVD_INFO_DVD_PLUS_R_DL; ++id)
            checks.push_back(::IsDlgButtonChecked(infoWindow, id) == BST_CHECKED ? 1 : 0);
        return checks;
    }
};

TEST_F(DriveDialogFixture, ShowsTheWriterAndTheMediumAndOffersEraseOnlyForARewritableDiscWithData)
{
    ASSERT_NO_FATAL_FAILURE(StartWriters({kWriterE, kWriterF}));
    struct Case
    {
        int writer;
        const wchar_t* type;
        const wchar_t* status;
        const wchar_t* used;
        std::wstring device, maxWrite, medium, free, usedText;
        std::vector<int> checks;
        bool erase;
    };
    const std::vector<int> all = {1, 1, 1, 1, 1, 1};
    const Case cases[] = {
        {1, L"0", L"0", L"0", L"F DVD+R VW1600 OTHER 2.10", L"N/A", L"No Medium", L"", L"", {1, 0, 0, 1, 0, 0}, false},
        {0, L"10", L"0", L"0", L"E DVD-RW VW2400 VIRTUAL 1.00", L"16.00X", L"DVD+RW", L"4482.62 MB", L"0.00 MB", all,
         false},
        {0, L"10", L"2", L"1048576000", L"E DVD-RW VW2400 VIRTUAL 1.00", L"16.00X", L"DVD+RW", L"3482.62 MB",
         L"1000.00 MB", all, true},
        {0, L"5", L"2", L"1048576000", L"E DVD-RW VW2400 VIRTUAL 1.00", L"16.00X", L"DVD-R", L"0.00 MB", L"1000.00 MB",
         all, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        writers.Set(c.writer, L"MediumType", c.type);
        writers.Set(c.writer, L"MediumStatus", c.status);
        writers.Set(c.writer, L"MediumUsedBytes", c.used);
        theBurner.SetCurrentDevice(c.writer);
        ASSERT_NO_FATAL_FAILURE(OpenInfoAndRead());
        struBurnerDiscInfo record;
        ASSERT_TRUE(theBurner.GetDeviceDiscInfo(&record));
        EXPECT_EQ(c.device, Text(infoWindow, IDC_DVD_INFO_DEVICE));
        EXPECT_EQ(std::wstring(record.m_strMaxReadSpeed), Text(infoWindow, IDC_DVD_INFO_MAX_READ));
        EXPECT_EQ(c.maxWrite, Text(infoWindow, IDC_DVD_INFO_MAX_WRITE));
        EXPECT_EQ(c.checks, Checks());
        EXPECT_EQ(c.medium, Text(infoWindow, IDC_DVD_INFO_MEDIUM));
        EXPECT_EQ(std::wstring(record.m_strFreeSize), Text(infoWindow, IDC_DVD_INFO_FREE));
        EXPECT_EQ(std::wstring(record.m_strUsedSize), Text(infoWindow, IDC_DVD_INFO_USED));
        if (!c.free.empty())
        {
            EXPECT_EQ(c.free, Text(infoWindow, IDC_DVD_INFO_FREE));
        }
        if (!c.usedText.empty())
        {
            EXPECT_EQ(c.usedText, Text(infoWindow, IDC_DVD_INFO_USED));
        }
        EXPECT_EQ(c.erase, Enabled(infoWindow, IDC_DVD_INFO_ERASE));
        for (int id = IDC_DVD_INFO_DVD_R; id <= IDC_DVD_INFO_DVD_PLUS_R_DL; ++id)
            EXPECT_FALSE(Enabled(infoWindow, id)) << "display only";
    }
    // The texts.
    const std::pair<int, std::wstring> texts[] = {
        {IDOK, L"OK"},
        {IDC_DVD_INFO_ERASE, L"Erase Disc"},
        {IDC_DVD_INFO_DEVICE_GROUP, L"Device Info"},
        {IDC_DVD_INFO_DISC_GROUP, L"Disc Info"},
        {IDC_DVD_INFO_DEVICE_LABEL, L"Type"},
        {IDC_DVD_INFO_MAX_READ_LABEL, L"MaxRead"},
        {IDC_DVD_INFO_MAX_WRITE_LABEL, L"MaxWrite"},
        {IDC_DVD_INFO_SUPPORT_LABEL, L"Support Disk Type:"},
        {IDC_DVD_INFO_MEDIUM_LABEL, L"Type"},
        {IDC_DVD_INFO_FREE_LABEL, L"Aviable Size(MB)"},
        {IDC_DVD_INFO_USED_LABEL, L"Used Size(MB)"},
    };
    for (const auto& text : texts) EXPECT_EQ(text.second, Text(infoWindow, text.first)) << text.first;
    EXPECT_EQ(L"DVD Driver Info", WindowText(infoWindow));
}

TEST_F(DriveDialogFixture, EraseEmptiesTheDiscAndAFailedEraseSaysSo)
{
    ASSERT_NO_FATAL_FAILURE(StartWriters({kWriterE, kWriterF}));
    // A refused erase keeps the used size and Erase and reads the disc again; a good one empties
    // the disc. Either way the progress window (erase mode) ends on the erase's last report.
    struct Case
    {
        const wchar_t* eraseError;
        std::wstring box, lastStatus, usedText;
        bool eraseAfter;
        const wchar_t *statusAfter, *usedAfter;
    };
    const Case cases[] = {
        {L"The laser is tired.", L"Erase failed!", L"Erase Done With Errors, The laser is tired.", L"1000.00 MB", true,
         L"2", L"1048576000"},
        {L"", L"Erase accomplished!", L"Erase Done", L"0", false, L"0", L"0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.box);
        writers.Set(0, L"MediumStatus", L"2");
        writers.Set(0, L"MediumUsedBytes", L"1048576000");
        writers.Set(0, L"EraseError", c.eraseError);
        Rescan();
        theBurner.SetCurrentDevice(0);
        ASSERT_NO_FATAL_FAILURE(OpenInfoAndRead()); // the dialog becomes the service's notify window
        ASSERT_TRUE(Enabled(infoWindow, IDC_DVD_INFO_ERASE));
        ProgressWatch watch;
        {
            BoxSequence boxes({IDOK});
            Click(infoWindow, IDC_DVD_INFO_ERASE);
            EXPECT_EQ(std::vector<std::wstring>{c.box}, boxes.Texts());
        }
        EXPECT_TRUE(watch.SawText(L"Erase Disc...")) << "the progress window's caption";
        EXPECT_EQ(c.lastStatus, watch.LastStatus());
        EXPECT_EQ(c.usedText, Text(infoWindow, IDC_DVD_INFO_USED));
        EXPECT_EQ(c.eraseAfter, Enabled(infoWindow, IDC_DVD_INFO_ERASE));
        EXPECT_EQ(c.statusAfter, writers.Get(0, L"MediumStatus"));
        EXPECT_EQ(c.usedAfter, writers.Get(0, L"MediumUsedBytes"));
        EXPECT_EQ(nullptr, g_pProgressWnd);
    }
}

TEST_F(DriveDialogFixture, WithoutAWriterToAskTheDialogSaysSoOnceShowsNothingAndErasesNothing)
{
    // Another burn engine, and a machine whose only drive reads but does not write.
    struct Case
    {
        const wchar_t* name;
        std::vector<std::vector<std::wstring>> devices;
        int engine;
    };
    const Case cases[] = {
        {L"another engine", {kWriterE, kWriterF}, 1},
        {L"no writer", {{L"Letter=G", L"Vendor=VIRTUAL", L"Product=DVD-ROM", L"Writer=0"}}, 0},
    };
    ASSERT_NO_FATAL_FAILURE(StartWriters({kWriterE, kWriterF}));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        writers.Write(c.devices);
        Rescan();
        writers.Set(0, L"MediumStatus", L"2");
        writers.Set(0, L"MediumUsedBytes", L"1048576000");
        log.Clear();
        {
            BoxSequence boxes({IDOK});
            ASSERT_NO_FATAL_FAILURE(OpenInfo(c.engine));
            ASSERT_TRUE(
                PumpUntil([&] { return CountLines(log, L"DVD Device Info Dialog Get Device info failed") > 0; }));
            EXPECT_EQ(std::vector<std::wstring>{L"No DVD Writer detected! Cannot burn DVD Disk!"}, boxes.Texts());
        }
        ASSERT_TRUE(PumpUntilIdle());
        EXPECT_FALSE(Enabled(infoWindow, IDC_DVD_INFO_ERASE));
        EXPECT_EQ(L"", Text(infoWindow, IDC_DVD_INFO_DEVICE));
        // Erase, as a click the disabled button would not let through.
        {
            BoxSequence boxes({IDOK});
            Click(infoWindow, IDC_DVD_INFO_ERASE);
            EXPECT_EQ(std::vector<std::wstring>{L"The inserted disk cannot be erased!"}, boxes.Texts());
        }
        EXPECT_EQ(L"2", writers.Get(0, L"MediumStatus"));
        EXPECT_EQ(nullptr, g_pProgressWnd);
    }
}

TEST_F(DriveDialogFixture, TheCustomisationDialogsDriveButtonOpensThisDialog)
{
    ASSERT_NO_FATAL_FAILURE(StartWriters({kWriterE, kWriterF}));
    theBurner.SetCurrentDevice(0);
    HostWindow owner(HostOptions().Visible());
    DriveDialogAnswer answer;
    EXPECT_EQ(IDOK, GetCustomizeDialogHooks().showDriveInfo(0, 0, &owner));
    EXPECT_EQ(L"DVD Driver Info", answer.Caption());
    EXPECT_EQ(L"E DVD-RW VW2400 VIRTUAL 1.00", answer.Device());
}

} // namespace
