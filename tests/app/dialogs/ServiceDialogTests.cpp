// The about box, the runtime notice and the general settings on real windows: their texts and
// link targets, the lists and their selections, the exclusion of combining and splitting, Save
// and Cancel.
#include <gtest/gtest.h>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>
#include "app/dialogs/DialogGeneralSetting.h"
#include "app/dialogs/DialogMediaInfo.h"
#include "app/job/SourceInfo.h"
#include "companions/encoder/EncoderTestMedia.h"
#include "widgets/toolkit/OXTreeCtrl.h"
#include "app/dialogs/DownloadWMFSDKDlg.h"
#include "app/services/SettingsFile.h"
#include "app/dialogs/VQAbout.h"
#include "core/AppSetting.h"
#include "support/MessagePump.h"
#include "support/ProgramFolder.h"
#include "support/WindowDriver.h"
#include "tests/app/AppTestSupport.h"

using namespace testsupport;

namespace
{

// Opens real modal dialogs and checks both what they show and what they leave behind in
// g_appSetting or in a source record. Each test wraps a dialog in Scripted and hands it a lambda;
// DoModal builds the window, which posts WM_RUN_STEP to itself, and the lambda then runs inside
// the modal loop. It copies texts and selections into locals of the test, may change some
// controls, and has to close the dialog, since DoModal would not return otherwise. Most checks
// follow DoModal, when the controls are gone and only those locals and the shared records remain.
// The fixtures reset the global record before each test, and the media tests add a probed clip.
const UINT WM_RUN_STEP = WM_APP + 0x3A0;

// Runs `step` on the open dialog (from its own modal loop, once it is initialised); the step
// ends the dialog the way a user does.
template <typename Dialog> struct Scripted : Dialog
{
    // Takes the Scripted object itself, so a lambda can reach the dialog's public members (a
    // link's URL, the property window) as well as its window handle.
    std::function<void(Scripted&)> step;
    // `args`: the dialog's own constructor arguments.
    template <typename... Args>
    explicit Scripted(std::function<void(Scripted&)> s, Args&&... args)
        : Dialog(std::forward<Args>(args)...), step(std::move(s))
    {
    }

protected:
    BOOL OnInitDialog() override
    {
        // The base class goes first: the step reads controls that exist and are filled only after
        // its initialisation.
        const BOOL result = Dialog::OnInitDialog();
        // Posted, not sent: a sent message would run the step inside OnInitDialog, before DoModal
        // has started its loop, and the step could close a dialog still being set up.
        this->PostMessage(WM_RUN_STEP, 0, 0);
        return result;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // WM_APP is 0x8000, so the message is 0x83A0, inside the range left to applications. It is
        // consumed here and the dialog's own handling does not see it.
        if (message == WM_RUN_STEP)
        {
            step(*this);
            return 0;
        }
        return Dialog::WindowProc(message, wParam, lParam);
    }
};

std::wstring Text(HWND window) { return WindowText(window); }

std::wstring ComboText(HWND combo, int row)
{
    // CB_GETLBTEXT takes no buffer length, so a row has to fit in 255 characters and the
    // terminator. For a row that does not exist the message fails and the result is an empty
    // string.
    wchar_t text[256] = {};
    ::SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text));
    return text;
}

// A click that has been handled when this returns.
void Click(HWND button) { ::SendMessageW(button, BM_CLICK, 0, 0); }

// Gives CB_ERR (-1) when no row is selected, so the result has to be compared before it is used as
// an index.
int Selection(HWND combo) { return static_cast<int>(::SendMessageW(combo, CB_GETCURSEL, 0, 0)); }

// Chooses a row as a user does: the selection, then the notification to the dialog.
void ChooseRow(CDialog& dialog, int id, int row)
{
    // CB_SETCURSEL changes the row without telling the parent, so the CBN_SELCHANGE command is
    // sent by hand. Without it the dialog's handler, and whatever it changes in other controls,
    // would not run. Both messages are sent, so the handler has finished on return.
    HWND combo = ::GetDlgItem(dialog.m_hWnd, id);
    ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
    ::SendMessageW(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

// The base of all the tests here. googletest builds a new fixture object for each test, so the
// folder scope is made before SetUp and goes after the test body.
struct DialogFixture : ::testing::Test
{
    ProgramFolderScope scope;
    void SetUp() override
    {
        TestApp();
        // The dialogs and the settings functions share this one global, so values set by an
        // earlier test would otherwise decide what the next one shows.
        g_appSetting = struCAppSetting();
    }
};

} // namespace

TEST_F(DialogFixture, AboutBoxTakesItsTextsFromTheLanguageAndItsTargetsFromLinkIni)
{
    const std::wstring link = scope.File(L"link.ini");
    // Written before the dialog is constructed, so it does not matter whether the box reads the
    // file in its constructor or while it initialises.
    ASSERT_TRUE(WriteFileBytes(link, "[Link]\r\nTitle=Reelmill V4.5.6\r\nVersion=4.5.6\r\n"
                                     "Home page=http://home.invalid/\r\nOrder=http://order.invalid/buy\r\n"
                                     "Support=mailto:help@reelmill.invalid\r\n"));
    // Filled by the lambda through references and checked after DoModal, when the window's
    // controls can no longer be asked.
    std::wstring caption, version, home, order, support, ok, notice1, notice2;
    CString homeUrl, orderUrl, supportUrl;
    Scripted<CVQAbout> about(
        [&](Scripted<CVQAbout>& dialog)
        {
            caption = Text(dialog.m_hWnd);
            version = Text(::GetDlgItem(dialog.m_hWnd, IDC_ABOUT_VERSION));
            home = Text(::GetDlgItem(dialog.m_hWnd, IDC_ABOUT_HOME_LINK));
            order = Text(::GetDlgItem(dialog.m_hWnd, IDC_ABOUT_ORDER_LINK));
            support = Text(::GetDlgItem(dialog.m_hWnd, IDC_ABOUT_SUPPORT_LINK));
            ok = Text(::GetDlgItem(dialog.m_hWnd, IDOK));
            notice1 = Text(::GetDlgItem(dialog.m_hWnd, IDC_ABOUT_NOTICE_1));
            notice2 = Text(::GetDlgItem(dialog.m_hWnd, IDC_ABOUT_NOTICE_2));
            // The controls' text is only the label, such as "Home page"; the target has to come
            // from the link object.
            homeUrl = dialog.m_homeLink.GetURL();
            orderUrl = dialog.m_orderLink.GetURL();
            supportUrl = dialog.m_supportLink.GetURL();
            PressButton(::GetDlgItem(dialog.m_hWnd, IDOK));
        });
    EXPECT_EQ(IDOK, about.DoModal());
    // The Title in the file is "Reelmill V4.5.6", yet the caption stays "Reelmill": of the texts
    // shown, only the version number is expected from the file, the captions are not.
    EXPECT_EQ(L"Reelmill", caption);
    EXPECT_EQ(L"Version 4.5.6", version);
    EXPECT_EQ(L"Home page", home);
    EXPECT_EQ(L"Online Order", order);
    EXPECT_EQ(L"Technical support", support);
    EXPECT_EQ(L"OK", ok);
    EXPECT_EQ(L"This program is protected by copyright law and international treaties.", notice1);
    // A result of 0 means the notice begins with these words; the rest of the sentence is left
    // open.
    EXPECT_EQ(0u, notice2.find(L"Unauthorized reproduction"));
    EXPECT_EQ(CString(L"http://home.invalid/"), homeUrl);
    EXPECT_EQ(CString(L"http://order.invalid/buy"), orderUrl);
    EXPECT_EQ(CString(L"mailto:help@reelmill.invalid"), supportUrl);
}

TEST_F(DialogFixture, AboutBoxWithoutLinkIniSaysSoForEachValue)
{
    // DeleteFileW fails for a file that is not there, so this also requires that the program
    // folder was set up with a "link.ini".
    ASSERT_TRUE(::DeleteFileW(scope.File(L"link.ini").c_str()));
    int boxes = 0;
    // A message box blocks the dialog's thread until it is answered, so the answers have to come
    // from a second thread.
    std::thread answers(
        [&]
        {
            // The version and the three links: one message each, then the box itself.
            for (int i = 0; i < 4; ++i)
            {
                // With no box in time the thread gives up, so join returns and the count below 4
                // reports what was missing.
                MessageBoxInfo box = WaitForMessageBox(::GetCurrentProcessId(), kHarnessTimeoutMs);
                if (!box.window) return;
                // A plain int is enough: only this thread writes it once started, and the test
                // reads it after join.
                ++boxes;
                DismissMessageBox(box);
            }
        });
    Scripted<CVQAbout> about([](Scripted<CVQAbout>& dialog) { PressButton(::GetDlgItem(dialog.m_hWnd, IDOK)); });
    EXPECT_EQ(IDOK, about.DoModal());
    answers.join();
    EXPECT_EQ(4, boxes);
}

TEST_F(DialogFixture, RuntimeNoticeLinksToTheRuntimeAndClosesLikeTheOtherNotices)
{
    // Each row opens a new notice, because closing ends the dialog. The two buttons carry command
    // ids of their own, which have to come out of DoModal as the standard IDOK and IDCANCEL.
    const struct
    {
        int command; // how the user closes it
        INT_PTR expected;
    } cases[] = {{IDC_WMFSDK_OK, IDOK}, {IDC_WMFSDK_CANCEL_COMMAND, IDCANCEL}, {IDCANCEL, IDCANCEL}};
    for (const auto& c : cases)
    {
        std::wstring link;
        CString url;
        Scripted<CDownloadWMFSDKDlg> notice(
            [&](Scripted<CDownloadWMFSDKDlg>& dialog)
            {
                link = Text(::GetDlgItem(dialog.m_hWnd, IDC_WMFSDK_LINK));
                url = dialog.m_link.GetURL();
                // IDCANCEL in the table stands for the close box and goes out as WM_CLOSE, not as
                // a button command. Either message is posted, so the dialog handles it after the
                // step has returned.
                if (c.command == IDCANCEL)
                    dialog.PostMessage(WM_CLOSE, 0, 0); // the close box
                else
                    dialog.PostMessage(WM_COMMAND, MAKEWPARAM(c.command, BN_CLICKED), 0);
            });
        EXPECT_EQ(c.expected, notice.DoModal()) << c.command;
        EXPECT_EQ(L"https://reelmill.example/wmfsdk", link);
        EXPECT_EQ(CString(L"https://reelmill.example/wmfsdk"), url);
    }
}

TEST_F(DialogFixture, GeneralSettingsShowTheRecordAndSaveWritesItBack)
{
    ::lstrcpyW(g_appSetting.m_szOutputFolder, L"C:\\Videos\\Out\\");
    g_appSetting.m_bShutdownComputer = 1;
    g_appSetting.m_nVideoAspect = 1;
    // The record holds a count while the list counts rows from 0: 4 tasks open at row 3 and 2
    // threads at row 1. Aspect and split are stored as the row itself.
    g_appSetting.m_nMultiTask = 4;
    g_appSetting.m_nMultiThread = 2;
    g_appSetting.m_nSplitOption = 2;
    g_appSetting.m_bCombine = 0;
    std::wstring folder, aspectLabel, taskLabel, threadLabel;
    std::vector<std::wstring> aspects, splits;
    int tasks = 0, threads = 0;
    // In the order aspect, tasks, threads, split, the order of the ids array in the step.
    int selections[4] = {};
    bool shutdown = false;
    Scripted<CDialogGeneralSetting> settings(
        [&](Scripted<CDialogGeneralSetting>& dialog)
        {
            HWND hwnd = dialog.m_hWnd;
            folder = Text(::GetDlgItem(hwnd, IDC_GENERAL_OUTPUT_FOLDER));
            aspectLabel = Text(::GetDlgItem(hwnd, IDC_GENERAL_ASPECT_LABEL));
            taskLabel = Text(::GetDlgItem(hwnd, IDC_GENERAL_MULTITASK_LABEL));
            threadLabel = Text(::GetDlgItem(hwnd, IDC_GENERAL_MULTITHREAD_LABEL));
            for (int i = 0; i < 2; ++i) aspects.push_back(ComboText(::GetDlgItem(hwnd, IDC_GENERAL_ASPECT), i));
            for (int i = 0; i < 4; ++i) splits.push_back(ComboText(::GetDlgItem(hwnd, IDC_GENERAL_SPLIT), i));
            tasks = static_cast<int>(::SendDlgItemMessageW(hwnd, IDC_GENERAL_MULTITASK, CB_GETCOUNT, 0, 0));
            threads = static_cast<int>(::SendDlgItemMessageW(hwnd, IDC_GENERAL_MULTITHREAD, CB_GETCOUNT, 0, 0));
            int ids[4] = {IDC_GENERAL_ASPECT, IDC_GENERAL_MULTITASK, IDC_GENERAL_MULTITHREAD, IDC_GENERAL_SPLIT};
            // All selections are read before the first change below, so they show what came from
            // the record and not what the step chose.
            for (int i = 0; i < 4; ++i) selections[i] = Selection(::GetDlgItem(hwnd, ids[i]));
            shutdown = ::IsDlgButtonChecked(hwnd, IDC_GENERAL_SHUTDOWN) == BST_CHECKED;

            ::SetWindowTextW(::GetDlgItem(hwnd, IDC_GENERAL_OUTPUT_FOLDER), L"D:\\Elsewhere\\");
            ChooseRow(dialog, IDC_GENERAL_ASPECT, 0);
            // The last of 20 rows, saved as 20; row 7 of the threads list is likewise saved as 8.
            ChooseRow(dialog, IDC_GENERAL_MULTITASK, 19);
            ChooseRow(dialog, IDC_GENERAL_MULTITHREAD, 7);
            ChooseRow(dialog, IDC_GENERAL_SPLIT, 3);
            // The box opened ticked, from the 1 in the record, so one click clears it and Save has
            // to store 0.
            Click(::GetDlgItem(hwnd, IDC_GENERAL_SHUTDOWN));
            PressButton(::GetDlgItem(hwnd, IDOK));
        });
    EXPECT_EQ(IDOK, settings.DoModal());
    EXPECT_EQ(L"C:\\Videos\\Out\\", folder);
    EXPECT_EQ(L"Aspect:", aspectLabel);
    EXPECT_EQ(L"Max Multi-Task:", taskLabel);
    EXPECT_EQ(L"Max Multi-Thread:", threadLabel);
    EXPECT_EQ((std::vector<std::wstring>{L"Keep Original Asepct", L"Zoom To Full Screen"}), aspects);
    EXPECT_EQ((std::vector<std::wstring>{L"Infinite", L"Custom time (00:10:00)", L"Custom time (00:20:00)",
                                         L"Custom time (00:40:00)"}),
              splits);
    EXPECT_EQ(20, tasks);
    EXPECT_EQ(8, threads);
    EXPECT_EQ(1, selections[0]);
    EXPECT_EQ(3, selections[1]);
    EXPECT_EQ(1, selections[2]);
    EXPECT_EQ(2, selections[3]);
    EXPECT_TRUE(shutdown);

    // From here on the record is checked, not the window: the values have to have been written by
    // the time DoModal returns.
    EXPECT_STREQ(L"D:\\Elsewhere\\", g_appSetting.m_szOutputFolder);
    EXPECT_EQ(0, g_appSetting.m_nVideoAspect);
    EXPECT_EQ(20, g_appSetting.m_nMultiTask);
    EXPECT_EQ(8, g_appSetting.m_nMultiThread);
    EXPECT_EQ(3, g_appSetting.m_nSplitOption);
    EXPECT_EQ(0, g_appSetting.m_bCombine);
    EXPECT_EQ(0, g_appSetting.m_bShutdownComputer);
}

TEST_F(DialogFixture, CombiningAndSplittingExcludeEachOther)
{
    g_appSetting.m_nSplitOption = 2;
    g_appSetting.m_bCombine = 0;
    // Both start with the value the test does not expect, so a step that never ran cannot pass.
    int splitAfterCombine = -1;
    bool combineAfterSplit = true;
    Scripted<CDialogGeneralSetting> settings(
        [&](Scripted<CDialogGeneralSetting>& dialog)
        {
            HWND hwnd = dialog.m_hWnd;
            // The record starts with split row 2 and no combining; ticking the box has to move the
            // list back to row 0, "Infinite".
            Click(::GetDlgItem(hwnd, IDC_GENERAL_COMBINE));
            splitAfterCombine = Selection(::GetDlgItem(hwnd, IDC_GENERAL_SPLIT));
            // A real split time has to clear the box again. The row goes through ChooseRow because
            // the dialog reacts to the notification.
            ChooseRow(dialog, IDC_GENERAL_SPLIT, 1);
            combineAfterSplit = ::IsDlgButtonChecked(hwnd, IDC_GENERAL_COMBINE) == BST_CHECKED;
            // Choosing "Infinite" leaves the box as it is.
            Click(::GetDlgItem(hwnd, IDC_GENERAL_COMBINE));
            // The click above has already put the list on row 0, but ChooseRow still sends the
            // notification, so the handler runs for "Infinite" with the box ticked. Save then has
            // to store combining 1 and split 0.
            ChooseRow(dialog, IDC_GENERAL_SPLIT, 0);
            PressButton(::GetDlgItem(hwnd, IDOK));
        });
    EXPECT_EQ(IDOK, settings.DoModal());
    EXPECT_EQ(0, splitAfterCombine);
    EXPECT_FALSE(combineAfterSplit);
    EXPECT_EQ(1, g_appSetting.m_bCombine);
    EXPECT_EQ(0, g_appSetting.m_nSplitOption);
}

TEST_F(DialogFixture, StoredValuesOutsideTheListsSelectTheNearestEntry)
{
    // "MultiTask" 32 in "Settings.ini": opens with 20 and Save stores 20.
    ASSERT_TRUE(WriteFileBytes(scope.File(L"Settings.ini"),
                               "[Output Setting]\r\nMultiTask=32\r\nMultiThread=12\r\nSplit Option=9\r\n"));
    LoadSettings();
    g_appSetting.m_nMultiTask = 32; // the record as it was read, whatever the loader made of it
    // Below the lowest entry, so the list has to open at "1", and Save has to store 1.
    g_appSetting.m_nMultiThread = 0;
    // The aspect list has two rows, so 7 ends at row 1; in the same way 9 ends at row 3 of the
    // four split rows.
    g_appSetting.m_nVideoAspect = 7;
    g_appSetting.m_nSplitOption = 9;
    std::wstring task, thread;
    // Neither a row nor CB_ERR, so a variable the step did not set is told apart from an empty
    // selection.
    int aspect = -5, split = -5;
    Scripted<CDialogGeneralSetting> settings(
        [&](Scripted<CDialogGeneralSetting>& dialog)
        {
            HWND hwnd = dialog.m_hWnd;
            HWND tasks = ::GetDlgItem(hwnd, IDC_GENERAL_MULTITASK);
            HWND threads = ::GetDlgItem(hwnd, IDC_GENERAL_MULTITHREAD);
            // The text of the selected row is read instead of its number, as the row is one less
            // than the value it stands for.
            task = ComboText(tasks, Selection(tasks));
            thread = ComboText(threads, Selection(threads));
            aspect = Selection(::GetDlgItem(hwnd, IDC_GENERAL_ASPECT));
            split = Selection(::GetDlgItem(hwnd, IDC_GENERAL_SPLIT));
            PressButton(::GetDlgItem(hwnd, IDOK));
        });
    EXPECT_EQ(IDOK, settings.DoModal());
    EXPECT_EQ(L"20", task);
    EXPECT_EQ(L"1", thread);
    EXPECT_EQ(1, aspect);
    EXPECT_EQ(3, split);
    // No list was touched: Save takes the value from the selected row, so an out-of-range number
    // is replaced by merely opening and saving.
    EXPECT_EQ(20, g_appSetting.m_nMultiTask);
    EXPECT_EQ(1, g_appSetting.m_nMultiThread);
    SaveSettings();
    // A missing key would give the empty default and fail the comparison with "20".
    wchar_t stored[32] = {};
    ::GetPrivateProfileStringW(L"Output Setting", L"MultiTask", L"", stored, 32, scope.File(L"Settings.ini").c_str());
    EXPECT_STREQ(L"20", stored);
}

TEST_F(DialogFixture, CancelLeavesTheRecordAsItWas)
{
    g_appSetting.m_nMultiTask = 3;
    g_appSetting.m_bCombine = 1;
    Scripted<CDialogGeneralSetting> settings(
        [&](Scripted<CDialogGeneralSetting>& dialog)
        {
            ChooseRow(dialog, IDC_GENERAL_MULTITASK, 9);
            // Choosing a split time also clears the combine box on screen, so the check for 1
            // below covers a control that changed indirectly, not just the one the step set.
            ChooseRow(dialog, IDC_GENERAL_SPLIT, 2);
            PressButton(::GetDlgItem(dialog.m_hWnd, IDCANCEL));
        });
    EXPECT_EQ(IDCANCEL, settings.DoModal());
    EXPECT_EQ(3, g_appSetting.m_nMultiTask);
    EXPECT_EQ(1, g_appSetting.m_bCombine);
}

namespace
{
// Whether a child of `parent` shows `text` (read without sending it a message).
bool HasChildWithText(HWND parent, const std::wstring& text)
{
    // A lambda without captures is needed for a Windows callback, so the text sought and the
    // result travel through the LPARAM.
    struct Search
    {
        const std::wstring* text;
        bool found;
    } search{&text, false};
    ::EnumChildWindows(
        parent,
        [](HWND child, LPARAM lParam) -> BOOL
        {
            Search* s = reinterpret_cast<Search*>(lParam);
            s->found = StoredText(child) == *s->text;
            // Returning FALSE stops the enumeration at the first match. If it went on, the next
            // child's comparison would overwrite found with false.
            return !s->found;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring StoredOutputFolder(const std::wstring& path)
{
    // The API cuts a value to the buffer without failing, so the buffer is far larger than the 373
    // characters expected; a shortened result then comes from what was stored, not from this read.
    std::vector<wchar_t> value(40000, L'\0');
    ::GetPrivateProfileStringW(L"General Setting", L"Output Folder", L"", value.data(),
                               static_cast<DWORD>(value.size()), path.c_str());
    return value.data();
}
} // namespace

// "Settings.ini" may hold a folder longer than the record's field: the dialog shows it whole, and
// Save without a change keeps it whole.
TEST_F(DialogFixture, GeneralSettingsShowAndKeepAFolderLongerThanItsField)
{
    const std::wstring folder = L"D:\\" + std::wstring(200, L'a') + L"\\" + std::wstring(168, L'b') + L"\\";
    // 3 for the drive, 200 and a backslash, 168 and a backslash: 3 + 201 + 169 = 373.
    ASSERT_EQ(373u, folder.size());
    ASSERT_TRUE(WriteFileBytes(scope.File(L"Settings.ini"),
                               Utf16FileBytes(L"[General Setting]\r\nOutput Folder=" + folder + L"\r\n")));
    LoadSettings();
    std::wstring shown;
    Scripted<CDialogGeneralSetting> settings(
        [&](Scripted<CDialogGeneralSetting>& dialog)
        {
            shown = Text(::GetDlgItem(dialog.m_hWnd, IDC_GENERAL_OUTPUT_FOLDER));
            PressButton(::GetDlgItem(dialog.m_hWnd, IDOK));
        });
    EXPECT_EQ(IDOK, settings.DoModal());
    EXPECT_EQ(folder, shown);
    // Completes the round trip from file to record, dialog and file. A folder cut anywhere on the
    // way would show in the comparison below, even if the dialog displayed it whole.
    SaveSettings();
    EXPECT_EQ(folder, StoredOutputFolder(scope.File(L"Settings.ini")));
}

// The large "..." button beside the folder field opens the folder picker, as the field's own small
// button does.
TEST_F(DialogFixture, TheBrowseButtonBesideTheFolderOpensTheFolderPicker)
{
    // Both atomics are shared by the dialog's thread and the watcher: this one tells the watcher
    // to stop, the other brings back the window it found.
    std::atomic<bool> clickHandled{false};
    std::atomic<HWND> picker{nullptr};
    Scripted<CDialogGeneralSetting> settings(
        [&](Scripted<CDialogGeneralSetting>& dialog)
        {
            // Copied as a plain handle, so the watcher does not touch the MFC object, whose handle
            // maps belong to the dialog's thread.
            const HWND settingsWindow = dialog.m_hWnd;
            // The picker is modal: it is found and cancelled from another thread while the click
            // runs its loop.
            std::thread watcher(
                [&]
                {
                    WindowQuery query;
                    query.processId = ::GetCurrentProcessId();
                    // The window class of standard dialogs, which other windows may share; hence
                    // the test against the settings window and for the picker's own text further
                    // down.
                    query.className = L"#32770";
                    query.visibleOnly = true;
                    const ULONGLONG end = ::GetTickCount64() + kHarnessTimeoutMs;
                    // The watcher ends in three ways: the picker was found and cancelled, the
                    // click returned without one, or the time ran out.
                    while (!clickHandled && ::GetTickCount64() < end)
                    {
                        for (HWND window : FindTopWindows(query))
                            if (window != settingsWindow && HasChildWithText(window, L"Select output folder"))
                            {
                                picker = window;
                                ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                                return;
                            }
                        ::Sleep(20);
                    }
                });
            // The click is sent, so this call does not return until a picker it opened has been
            // closed by the watcher.
            Click(::GetDlgItem(settingsWindow, IDC_GENERAL_BROWSE));
            // Set before join, so that when no picker opened the watcher stops at its next turn
            // instead of waiting out the full time.
            clickHandled = true;
            // A std::thread destroyed while still joinable ends the process, and the watcher uses
            // settingsWindow by reference, so it has to finish inside this step.
            watcher.join();
            PressButton(::GetDlgItem(settingsWindow, IDCANCEL));
        });
    EXPECT_EQ(IDCANCEL, settings.DoModal());
    EXPECT_NE(nullptr, picker.load()) << "no folder picker showed";
}

namespace
{
// The rows under a tree item (the root's children for NULL): "name" or "name=value".
std::vector<std::wstring> Rows(COXPropertiesWnd& properties, HTREEITEM parent, bool withValues)
{
    COXTreeCtrl& tree = *properties.GetPropertyTree();
    std::vector<std::wstring> rows;
    // With no parent the walk starts at the first root item, and its siblings are the other
    // categories; with a parent it covers the direct children only.
    for (HTREEITEM h = parent ? tree.GetChildItem(parent) : tree.GetRootItem(); h; h = tree.GetNextSiblingItem(h))
    {
        std::wstring row = tree.GetItemText(h, 0).GetString();
        if (withValues) row += L"=" + std::wstring(properties.GetPropertyValue(h).GetString());
        rows.push_back(row);
    }
    return rows;
}

std::wstring ListRow(CComboBoxEx& list, int row)
{
    // Stays empty if the row does not exist, which shows up as an empty entry in the compared
    // list. A longer text would be cut to 127 characters.
    wchar_t text[128] = {};
    COMBOBOXEXITEM item = {};
    item.mask = CBEIF_TEXT;
    item.iItem = row;
    item.pszText = text;
    item.cchTextMax = 128;
    list.SendMessage(CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return text;
}

struct MediaInfoFixture : DialogFixture
{
    // Its address is given to the dialog, which writes the chosen track into it, so it has to
    // outlive the dialog.
    struCSourceInfo source;
    void SetUp() override
    {
        // An override replaces the base's SetUp, so without this call the global record would keep
        // values from an earlier test.
        DialogFixture::SetUp();
        // A generated clip with two audio tracks, probed the way the encoder process does.
        ProbeResult probe;
        // A fatal failure in SetUp makes googletest skip the test body, so the tests do not run on
        // an empty record.
        ASSERT_TRUE(encodertest::Probe(encodertest::ClipMp4(), probe));
        auto info = std::make_unique<struCMediaInfo>();
        FillMediaInfo(probe, encodertest::ClipMp4(), *info);
        source.m_detail = info->detail;
        // The expected lists rest on these counts: one general category, one video and two audio
        // streams make four categories and two rows in the combo box.
        ASSERT_EQ(1, source.m_detail.nVideoStreams);
        ASSERT_EQ(2, source.m_detail.nAudioStreams);
    }
};
} // namespace

TEST_F(MediaInfoFixture, ShowsTheCategoriesAndOffersEachAudioStream)
{
    std::vector<std::wstring> categories, general, video, audio1, list;
    // Differs from both a row number and CB_ERR, so it shows whether the step ran.
    int selected = -2;
    CRect area, client;
    Scripted<CDialogMediaInfo> dialog(
        [&](Scripted<CDialogMediaInfo>& d)
        {
            COXPropertiesWnd& properties = d.m_propertiesWnd;
            categories = Rows(properties, NULL, false);
            general = Rows(properties, properties.FindCategory(L"General Info"), true);
            // Without values: only the names and the order of the video rows are compared.
            video = Rows(properties, properties.FindCategory(L"Video Stream #0"), false);
            audio1 = Rows(properties, properties.FindCategory(L"Audio Stream #1"), true);
            CComboBoxEx& combo = *properties.GetComboBox();
            for (int i = 0; i < combo.GetCount(); ++i) list.push_back(ListRow(combo, i));
            selected = combo.GetCurSel();
            properties.GetWindowRect(area);
            // GetWindowRect gives screen coordinates; they are converted so that the area can be
            // compared with the dialog's client rectangle.
            d.ScreenToClient(area);
            d.GetClientRect(client);
            PressButton(::GetDlgItem(d.m_hWnd, IDCANCEL));
        },
        &source, nullptr);
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_EQ((std::vector<std::wstring>{L"General Info", L"Video Stream #0", L"Audio Stream #0", L"Audio Stream #1"}),
              categories);
    ASSERT_EQ(5u, general.size());
    EXPECT_EQ(L" 1.Path=" + std::wstring(source.m_detail.szPath), general[0]);
    EXPECT_EQ(L" 2.Type=" + std::wstring(source.m_detail.szType), general[1]);
    EXPECT_EQ(0u, general[4].find(L" 5.Bitrate="));
    EXPECT_EQ(
        (std::vector<std::wstring>{L" 1.Index", L" 2.ID", L" 3.Format", L" 4.Profile", L" 5.Bitrate", L" 6.Width",
                                   L" 7.Height", L" 8.Aspect", L" 9.Framerate", L"10.Scan type", L"11.Scan order"}),
        video);
    ASSERT_EQ(10u, audio1.size());
    // The labels count from 1 and the vector from 0, so row 7 is at index 6. Stream 1 is the
    // second audio stream, matching the category "Audio Stream #1".
    EXPECT_EQ(L" 7.Sample Rate=" + std::wstring(source.m_detail.audioStream(1).szSampleRate), audio1[6]);
    EXPECT_EQ(0u, audio1[9].find(L"10.Language="));
    EXPECT_EQ((std::vector<std::wstring>{L"Current Select Audio: #0", L"Current Select Audio: #1"}), list);
    EXPECT_EQ(0, selected);
    // The property window leaves 5 pixels free at the top and 30 at the bottom: a client area of
    // 400 by 300 gives it the rectangle from (0, 5) to (400, 270).
    EXPECT_EQ(CRect(client.left, client.top + 5, client.right, client.bottom - 30), area);
    EXPECT_EQ(0, source.m_nSelectedTrack);
}

TEST_F(MediaInfoFixture, OkTakesTheChosenStreamAndNoChoiceKeepsTheTrack)
{
    const struct
    {
        int choose; // -1: no row
        int expectedTrack;
        int expectedSelected;
    } cases[] = {{1, 1, 1}, {0, 0, 0}, {-1, 0, -1}};
    // Set once, before the loop, so each case starts from the track the one before left: 0 becomes
    // 1, then 0 again, and the last case, with no row, has to keep that 0.
    source.m_nSelectedTrack = 0;
    for (const auto& c : cases)
    {
        Scripted<CDialogMediaInfo> dialog(
            [&](Scripted<CDialogMediaInfo>& d)
            {
                // SetCurSel sends no notification and -1 clears the selection, so the dialog has
                // to pick up the row when OK is pressed.
                d.m_propertiesWnd.GetComboBox()->SetCurSel(c.choose);
                PressButton(::GetDlgItem(d.m_hWnd, IDOK));
            },
            &source, nullptr);
        EXPECT_EQ(IDOK, dialog.DoModal()) << c.choose;
        // The C++ object outlives its window, so the member can still be read. With no row it is
        // -1, while the track in the source stays valid.
        EXPECT_EQ(c.expectedSelected, dialog.m_nSelectedAudio) << c.choose;
        EXPECT_EQ(c.expectedTrack, source.m_nSelectedTrack) << c.choose;
    }
}
