// The main window with its controls and its file list, created in this process: the template's
// controls and images, the texts and the language switch, enabling around a job, the rows of the
// file list (colours, menu, moves, delete, media texts), the profile change, help and session state.
#include <gtest/gtest.h>
#include <atomic>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>
#include "app/dialogs/MainWindowDialogs.h"
#include "app/mainwindow/MainWindowHelpers.h"
#include "app/mainwindow/ReelmillDlg.h"
#include "app/job/SourceInfo.h"
#include "core/AppSetting.h"
#include "core/Language.h"
#include "core/Utilities.h"
#include "profiles/ProfileManager.h"
#include "support/MessagePump.h"
#include "support/MessageRecorder.h"
#include "support/PixelCapture.h"
#include "support/WindowDriver.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/mainwindow/MainWindowTestSupport.h"
#include "tests/core/LogRecorder.h"

using namespace testsupport;

namespace
{

// Returns void because the ASSERT macros can only leave a void function. A failure here ends this
// helper alone, so a test that cannot go on without the file wraps the call in
// ASSERT_NO_FATAL_FAILURE. CREATE_ALWAYS empties an existing file first, and the bytes go out as
// given: no byte order mark and no terminating zero.
void WriteTextFile(const std::wstring& path, const char* text)
{
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    // WriteFile needs this address because no OVERLAPPED is passed; the count itself is not looked
    // at.
    DWORD written = 0;
    ::WriteFile(file, text, static_cast<DWORD>(strlen(text)), &written, NULL);
    ::CloseHandle(file);
}

// A profile with known bit rates (800 + 128 kbit/s), made current for the test and removed after.
class KnownProfile
{
public:
    // Appends the profile to the global manager and makes it current. Instances nest like a stack:
    // in the output-name test an mp4 profile stays alive while each step puts another on top, and
    // the end of the step brings the mp4 one back. They must go in reverse order, since the
    // destructor removes by index and restores the index it found.
    explicit KnownProfile(int id = 9001, const wchar_t* ext = L"mp4")
    {
        m_previous = g_profileManager.m_nCurrent;
        m_profile = new AVOutputProfile;
        m_profile->m_nID = id;
        m_profile->m_strExt = ext;
        m_profile->m_strDescShort = L"Known profile";
        m_profile->m_videoBitrate.m_nCount = 1;
        m_profile->m_videoBitrate.AddRow(L"800");
        m_profile->m_videoBitrate.SelectRow(0);
        m_profile->m_audioBitrate.m_nCount = 1;
        m_profile->m_audioBitrate.AddRow(L"128");
        m_profile->m_audioBitrate.SelectRow(0);
        // The index is at once the manager's current profile number and the place the destructor
        // removes, so no profile before this one may be removed while the object lives.
        m_index = static_cast<int>(g_profileManager.m_profiles.Add(m_profile));
        g_profileManager.m_nCurrent = m_index;
    }
    ~KnownProfile()
    {
        // Out of the list before the delete, so the manager holds no pointer to a freed profile.
        // The current index comes last and again names whatever was current before, which may be
        // an enclosing KnownProfile.
        g_profileManager.m_profiles.RemoveAt(m_index);
        delete m_profile;
        g_profileManager.m_nCurrent = m_previous;
    }

private:
    AVOutputProfile* m_profile;
    int m_index;
    int m_previous;
};

// Opens one main window per test. The folder scope is a member, so it is built before SetUp opens
// the window and goes only after TearDown has closed it.
struct MainWindowUiFixture : ::testing::Test
{
    ProgramFolderScope scope;
    CreelmillDlg* dlg = nullptr;
    HWND window = nullptr;
    // A copy of the dialog hooks as they were before the test. Tests replace hooks with lambdas
    // that capture their own locals by reference; putting the copy back keeps those from being
    // called once the locals are gone.
    MainWindowDialogs savedDialogs;

    // The globals are set before the window is opened, so it starts idle and in English whatever
    // the previous test left. If the opening fails, the test body is skipped but TearDown still
    // runs, which is why both handles start as null.
    void SetUp() override
    {
        TestApp();
        savedDialogs = GetMainWindowDialogs();
        g_appSetting.m_bConverting = false;
        g_appSetting.m_bStopRequested = 0;
        wcscpy(g_szLanguageFile, L"english.ini");
        ASSERT_TRUE(OpenMainWindow(dlg, window));
    }
    void TearDown() override
    {
        // A test may have closed the window itself, and after a failed SetUp there is none; in
        // both cases only the delete is left, which accepts null.
        if (::IsWindow(window)) dlg->DestroyWindow();
        delete dlg;
        // The application object outlives the test and must not keep a pointer to the deleted
        // dialog.
        TestApp().m_pMainWnd = nullptr;
        GetMainWindowDialogs() = savedDialogs;
        wcscpy(g_szLanguageFile, L"english.ini");
    }

    // Null for an id the window has no child for.
    HWND Control(int id) const { return ::GetDlgItem(window, id); }

    // A source handed to the window with WM_ADD_SOURCE_ROW, as the add worker does.
    struCSourceInfo* AddSource(const wchar_t* name, int tracks, double duration = 60.0, double selected = 60.0)
    {
        // The window keeps this very record in m_sources, which is why tests compare rows by
        // address and change a row through the returned pointer.
        struCSourceInfo* source = new struCSourceInfo;
        source->m_strSourcePath = CString(L"C:\\videos\\") + name + L".avi";
        source->m_strOutputPath = CString(L"C:\\out\\") + name + L".mp4";
        source->m_dDuration = duration;
        source->m_dSelectedLength = selected;
        source->m_nWidth = 640;
        source->m_nHeight = 480;
        source->m_nAudioTracks = tracks;
        source->m_detail.nAudioStreams = tracks;
        // The tests ask for three tracks at most; a larger count would have to stay within the
        // stream slots of the detail block. Track 0 is English and each later one German, so the
        // list texts tell them apart.
        for (int i = 0; i < tracks; ++i)
        {
            struCAudioStreamInfo& stream = source->m_detail.audioStream(i);
            _snwprintf(stream.szFormat, 99, L"AAC%d", i);
            wcscpy(stream.szChannel, L"2 channels");
            wcscpy(stream.szLanguage, i == 0 ? L"English" : L"German");
        }
        source->m_strStatus = L"Ready";
        const CString output = source->m_strOutputPath;
        // The braces zero the block. That matters for the info text, because wcsncpy writes no
        // terminator when it cuts the text at 199 characters. The block is handed over with the
        // message and not freed here.
        struCRowText* text = new struCRowText{};
        wcscpy(text->szInput, GetFileNameFromPath(source->m_strSourcePath));
        // FormatSourceInfo needs a current profile: without one it returns an empty text and
        // leaves the record's detail text alone. Tests that look at the texts therefore create a
        // KnownProfile before adding sources.
        wcsncpy(text->szInfo, dlg->FormatSourceInfo(source), 199);
        // The window names the output in its output folder; the test's own name stands afterwards.
        wchar_t folder[APP_SETTING_TEXT_CHARS];
        // The setting is swapped only for the length of the message. SendMessageW returns after
        // the window has handled it, so the real folder can be put back straight away.
        wcscpy(folder, g_appSetting.m_szOutputFolder);
        wcscpy(g_appSetting.m_szOutputFolder, L"C:\\out\\");
        ::SendMessageW(window, WM_ADD_SOURCE_ROW, reinterpret_cast<WPARAM>(text), reinterpret_cast<LPARAM>(source));
        wcscpy(g_appSetting.m_szOutputFolder, folder);
        source->m_strOutputPath = output;
        return source;
    }

    // The grid's inner window that draws the cells. Mouse messages go to it, while menu commands
    // and scrolling go to the grid window itself.
    HWND CellArea() const { return dlg->m_fileGrid.m_CUGGrid.GetSafeHwnd(); }

    // The middle of a cell, packed as a mouse message carries it: x in the low word, y in the high
    // word. A cell from 100 to 200 across and 30 to 60 down gives 150, 45. The row has to be
    // scrolled into view, or the point lies outside the cell area.
    LPARAM CellPoint(int col, long row) const
    {
        RECT rect;
        dlg->m_fileGrid.GetCellRect(col, row, &rect);
        return MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }

    // A full left click, then the queue is drained so that posted follow-up work is done before
    // the test looks. The ASSERT leaves only this helper; the calling test goes on.
    void Click(int col, long row)
    {
        const LPARAM at = CellPoint(col, row);
        ::SendMessageW(CellArea(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessageW(CellArea(), WM_LBUTTONUP, 0, at);
        ASSERT_TRUE(PumpUntilIdle());
    }

    // Reads the colour stored in the grid's cell, not the screen, so it holds even before the row
    // has been painted.
    COLORREF BackColor(int col, long row)
    {
        CUGCell cell;
        dlg->m_fileGrid.GetCell(col, row, &cell);
        return cell.GetBackColor();
    }

    // CB_GETLBTEXT copies without knowing the buffer's size, so an entry must stay under 256
    // characters, terminator included.
    std::vector<std::wstring> AudioListEntries()
    {
        std::vector<std::wstring> entries;
        HWND combo = Control(IDC_AUDIO_STREAM);
        const int count = static_cast<int>(::SendMessageW(combo, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i)
        {
            wchar_t text[256] = {};
            ::SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
            entries.push_back(text);
        }
        return entries;
    }
};

// ---- the template -------------------------------------------------------------------------------

struct TemplateControl
{
    int id;
    int x, y, cx, cy; // dialog units
    bool visible;
    const wchar_t* className;
};

// The expected layout in dialog units. A height of 0 marks a combo box, whose bottom edge is not
// compared. The four entries with false must exist but stay hidden in a freshly opened window.
const TemplateControl kTemplate[] = {
    {IDC_ADD_FILES, 463, 15, 25, 21, true, L"Button"},
    {IDC_DELETE_FILE, 463, 39, 25, 21, true, L"Button"},
    {IDC_EDIT_MOVIE, 463, 63, 25, 21, true, L"Button"},
    {IDC_MOVE_UP, 463, 87, 25, 21, true, L"Button"},
    {IDC_MOVE_DOWN, 463, 111, 25, 21, true, L"Button"},
    {IDC_PREVIEW_PICTURE, 12, 136, 193, 113, true, L"Static"},
    {IDC_PLAY, 13, 252, 16, 14, true, L"Button"},
    {IDC_STOP_PLAY, 29, 252, 16, 14, true, L"Button"},
    {IDC_SNAPSHOT, 45, 252, 16, 14, true, L"Button"},
    {IDC_TIME_EDIT, 63, 252, 73, 14, true, L"Edit"},
    {IDC_PREVIEW_POSITION, 139, 253, 69, 12, true, L"msctls_trackbar32"},
    {IDC_OUTPUT_SETTINGS_GROUP, 218, 141, 269, 122, true, L"Button"},
    {IDC_AUDIO_STREAM_LABEL, 223, 156, 74, 8, true, L"Static"},
    {IDC_AUDIO_STREAM, 298, 154, 167, 0, true, L"ComboBox"},
    {IDC_OUTPUT_FOLDER_LABEL, 223, 182, 56, 8, true, L"Static"},
    {IDC_OUTPUT_FOLDER, 295, 179, 155, 14, true, L"Edit"},
    {IDC_OPEN_OUTPUT_FOLDER, 459, 177, 20, 18, true, L"Button"},
    {IDC_OUTPUT_FORMAT_LABEL, 223, 208, 59, 8, true, L"Static"},
    {IDC_PROFILE_BUTTON, 295, 206, 173, 12, true, L"Button"},
    {IDC_PROFILE_SETTINGS_LABEL, 223, 234, 60, 10, true, L"Static"},
    {IDC_QUICK_SETTING, 295, 233, 140, 0, true, L"ComboBox"},
    {IDC_CUSTOMIZE_PROFILE, 439, 232, 36, 14, true, L"Button"},
    {IDC_ABOUT, 14, 279, 29, 29, true, L"Button"},
    {IDC_HELP_BUTTON, 51, 279, 29, 29, true, L"Button"},
    {IDC_HOME_PAGE, 88, 279, 29, 29, true, L"Button"},
    {IDC_GENERAL_SETTINGS, 170, 278, 29, 29, true, L"Button"},
    {IDC_PSP_MANAGER, 179, 278, 29, 29, false, L"Button"},
    {IDC_LANGUAGE_LABEL, 214, 291, 40, 11, true, L"Static"},
    {IDC_LANGUAGE, 256, 289, 64, 0, true, L"ComboBox"},
    {IDC_BURN_EXISTING_DVD, 248, 278, 29, 29, false, L"Button"},
    {IDC_PAUSE_JOB, 356, 282, 34, 27, false, L"Button"},
    {IDC_STOP_JOB, 392, 281, 34, 27, false, L"Button"},
    {IDC_START, 436, 282, 63, 60, true, L"Button"},
};

// A control moved, hidden or replaced in the template has to be changed in kTemplate too. Each
// entry is looked up by its id, so the order of the table does not matter.
TEST_F(MainWindowUiFixture, EveryControlOfTheTemplateSitsInItsPlaceWithItsVisibility)
{
    for (const TemplateControl& c : kTemplate)
    {
        SCOPED_TRACE(c.id);
        HWND control = Control(c.id);
        ASSERT_NE(nullptr, control);
        EXPECT_EQ(c.className, ClassName(control));
        // IsWindowVisible also looks at the parents, so the entries marked visible pass only
        // because the main window itself is shown.
        EXPECT_EQ(c.visible, ::IsWindowVisible(control) != FALSE);
        // Dialog units to pixels as the template does: place and size each converted on its own.
        RECT units = {c.x, c.y, c.cx, c.cy};
        ::MapDialogRect(window, &units);
        // After the mapping, right and bottom hold a width and a height, hence the sums. Rounding
        // each part by itself matters: at 6 pixels to 4 units, x 463 becomes 695 and width 25
        // becomes 38, so the right edge is 733, whereas the edge at 488 units converted in one go
        // would be 732.
        const RECT expected = {units.left, units.top, units.left + units.right, units.top + units.bottom};
        RECT actual;
        ::GetWindowRect(control, &actual);
        ::MapWindowPoints(NULL, window, reinterpret_cast<POINT*>(&actual), 2);
        EXPECT_EQ(expected.left, actual.left);
        EXPECT_EQ(expected.top, actual.top);
        EXPECT_EQ(expected.right, actual.right);
        if (c.cy != 0)
        {
            EXPECT_EQ(expected.bottom, actual.bottom); // combo boxes size themselves
        }
    }
    // Grid and empty-list picture share one place; with no source the picture shows.
    for (HWND shared : {dlg->m_fileGrid.GetSafeHwnd(), Control(IDC_EMPTY_LIST_PICTURE)})
    {
        RECT rect;
        ::GetWindowRect(shared, &rect);
        ::MapWindowPoints(NULL, window, reinterpret_cast<POINT*>(&rect), 2);
        // These four numbers are pixels, not dialog units: the rectangle is compared without going
        // through MapDialogRect.
        EXPECT_EQ(CRect(15, 20, 695, 215), CRect(rect));
    }
    EXPECT_FALSE(::IsWindowVisible(dlg->m_fileGrid.GetSafeHwnd()));
    EXPECT_TRUE(::IsWindowVisible(Control(IDC_EMPTY_LIST_PICTURE)));
    EXPECT_EQ(IDC_FILE_GRID, ::GetDlgCtrlID(dlg->m_fileGrid.GetSafeHwnd()));
}

TEST_F(MainWindowUiFixture, ButtonsDrawTheirImagesAndTextsComeFromTheLanguageFile)
{
    // Every image button is owner-drawn with its picture: its face differs from a plain button face.
    const int imageButtons[] = {
        IDC_ADD_FILES, IDC_DELETE_FILE, IDC_EDIT_MOVIE, IDC_MOVE_UP,          IDC_MOVE_DOWN, IDC_OPEN_OUTPUT_FOLDER,
        IDC_ABOUT,     IDC_HELP_BUTTON, IDC_HOME_PAGE,  IDC_GENERAL_SETTINGS, IDC_START,     IDC_PLAY,
        IDC_STOP_PLAY, IDC_SNAPSHOT};
    for (int id : imageButtons)
    {
        SCOPED_TRACE(id);
        HWND button = Control(id);
        // The low bits of the style hold the button's type as one value, not as separate flags, so
        // they are masked out and compared whole.
        EXPECT_EQ(static_cast<LONG>(BS_OWNERDRAW), ::GetWindowLongW(button, GWL_STYLE) & 0x1F);
        RECT rect;
        ::GetClientRect(button, &rect);
        HDC screen = ::GetDC(button);
        HDC memory = ::CreateCompatibleDC(screen);
        // Made from the screen's DC, not the memory DC: a new memory DC holds a one-pixel
        // monochrome bitmap, and a bitmap compatible with it would have two colours at most and
        // fail the count below.
        HBITMAP bitmap = ::CreateCompatibleBitmap(screen, rect.right, rect.bottom);
        // Kept so that it can be selected back before the clean-up: a bitmap cannot be deleted
        // while a DC still holds it.
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        ::SendMessageW(button, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
        // An owner-drawn button is painted by its parent, so the request goes to the main window
        // with the memory DC as its target. State 0 asks for the normal look, neither pressed nor
        // disabled.
        DRAWITEMSTRUCT item = {ODT_BUTTON, static_cast<UINT>(id), 0, ODA_DRAWENTIRE, 0, button, memory, rect, 0};
        ::SendMessageW(window, WM_DRAWITEM, id, reinterpret_cast<LPARAM>(&item));
        // A plain face has a handful of colours (face, light, shadow, text); a picture has many.
        std::set<COLORREF> colours;
        // Reads every pixel of the button into a set, which leaves the number of different
        // colours. The check asks for at least 13.
        for (int y = 0; y < rect.bottom; ++y)
            for (int x = 0; x < rect.right; ++x) colours.insert(::GetPixel(memory, x, y));
        ::SelectObject(memory, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(memory);
        ::ReleaseDC(button, screen);
        EXPECT_GT(colours.size(), 12u) << "the button shows its picture";
    }
    EXPECT_EQ(L"Output Settings", WindowText(Control(IDC_OUTPUT_SETTINGS_GROUP)));
    EXPECT_EQ(L"Output Format:", WindowText(Control(IDC_OUTPUT_FORMAT_LABEL)));
    EXPECT_EQ(L"Profile Settings:", WindowText(Control(IDC_PROFILE_SETTINGS_LABEL)));
    EXPECT_EQ(L"Setting", WindowText(Control(IDC_CUSTOMIZE_PROFILE)));
    EXPECT_EQ(L"Output Folder:", WindowText(Control(IDC_OUTPUT_FOLDER_LABEL)));
    EXPECT_EQ(std::wstring(g_appSetting.m_szOutputFolder), WindowText(Control(IDC_OUTPUT_FOLDER)));
    EXPECT_EQ(L"English", WindowText(Control(IDC_LANGUAGE)));
    EXPECT_EQ(L"00:00:00//00:00:00", WindowText(Control(IDC_TIME_EDIT)));
    ASSERT_NE(nullptr, g_profileManager.GetCurrentProfile());
    EXPECT_EQ(std::wstring(g_profileManager.GetCurrentProfile()->m_strDescShort),
              WindowText(Control(IDC_PROFILE_BUTTON)));
    CString heading;
    // Row -1 is the grid's heading row; rows with sources start at 0.
    dlg->m_fileGrid.GetTextAt(2, -1, &heading);
    EXPECT_EQ(L"Media Information", std::wstring(heading));
}

// Writes a partial language file after the window is open, picks it in the list as a user would,
// and checks both the texts it replaces and those it lacks.
TEST_F(MainWindowUiFixture, ChoosingAnotherLanguageFileRewritesTheTexts)
{
    WriteTextFile(scope.File(L"language\\Deutsch.ini"),
                  "[MainDialog]\r\n7026=Nr.\r\n7027=Eingabedatei\r\n7053=Einstellen\r\n7059=Ausgabeordner:\r\n"
                  "[PROFILE CUSTOM]\r\n10500=Ausgabe\r\n10525=Ausgabeformat:\r\n10502=Profil:\r\n");
    WriteTextFile(scope.File(L"language\\readme.txt"), "not a language");
    // The list was filled when the window opened, before the two files existed, so it is filled
    // again here.
    dlg->FillLanguageList();
    HWND list = Control(IDC_LANGUAGE);
    // A start of -1 searches the whole list. The entries are file names without their extension,
    // which is why neither search text has one.
    const int entry = static_cast<int>(::SendMessageW(list, CB_FINDSTRINGEXACT, -1, (LPARAM)L"Deutsch"));
    // An ASSERT, because the index is used for the selection below and CB_ERR (-1) would clear it
    // instead.
    ASSERT_GE(entry, 0);
    EXPECT_GE(::SendMessageW(list, CB_FINDSTRINGEXACT, -1, (LPARAM)L"readme"), 0) << "any file is listed";
    EXPECT_EQ(L"English", WindowText(list)) << "the current file stays selected";

    AddSource(L"clip", 1);
    ::SendMessageW(list, CB_SETCURSEL, entry, 0);
    ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_LANGUAGE, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    // CB_SETCURSEL sends no notification of its own, hence the WM_COMMAND sent by hand just
    // before. The file name is kept in lower case although the file was written as Deutsch.ini.
    EXPECT_STREQ(L"deutsch.ini", g_szLanguageFile);
    EXPECT_EQ(L"Ausgabe", WindowText(Control(IDC_OUTPUT_SETTINGS_GROUP)));
    EXPECT_EQ(L"Ausgabeformat:", WindowText(Control(IDC_OUTPUT_FORMAT_LABEL)));
    EXPECT_EQ(L"Profil:", WindowText(Control(IDC_PROFILE_SETTINGS_LABEL)));
    EXPECT_EQ(L"Einstellen", WindowText(Control(IDC_CUSTOMIZE_PROFILE)));
    EXPECT_EQ(L"Ausgabeordner:", WindowText(Control(IDC_OUTPUT_FOLDER_LABEL)));
    EXPECT_EQ(L"Select Audio Stream:", WindowText(Control(IDC_AUDIO_STREAM_LABEL))) << "keeps its template text";
    CString heading;
    dlg->m_fileGrid.GetTextAt(1, -1, &heading);
    EXPECT_EQ(L"Eingabedatei", std::wstring(heading));
    dlg->m_fileGrid.GetTextAt(4, -1, &heading);
    EXPECT_EQ(L"Status", std::wstring(heading)) << "a key the file lacks keeps its default";
}

// Works without the fixture and so has to save and restore the global language file name itself.
// The same window has its list filled twice: once with a current file that is not in the folder,
// once with the folder emptied of its only language file.
TEST(MainWindowLanguageList, AFolderWithoutFilesListsEnglishAndAnUnknownFileSelectsNothing)
{
    ProgramFolderScope scope;
    TestApp();
    wchar_t saved[512];
    wcscpy(saved, g_szLanguageFile);
    CreelmillDlg* dlg = new CreelmillDlg(nullptr);
    ASSERT_TRUE(dlg->Create(CreelmillDlg::IDD, nullptr));
    HWND list = ::GetDlgItem(dlg->GetSafeHwnd(), IDC_LANGUAGE);
    wcscpy(g_szLanguageFile, L"missing.ini");
    dlg->FillLanguageList();
    EXPECT_EQ(CB_ERR, ::SendMessageW(list, CB_GETCURSEL, 0, 0)) << "no entry is the current file";
    ::DeleteFileW(scope.File(L"language\\English.ini").c_str());
    dlg->FillLanguageList();
    // The one entry does not come from a file any more: English is offered even when its file is
    // gone.
    EXPECT_EQ(1, ::SendMessageW(list, CB_GETCOUNT, 0, 0));
    wchar_t text[64] = {};
    ::SendMessageW(list, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(L"English", text);
    dlg->DestroyWindow();
    delete dlg;
    wcscpy(g_szLanguageFile, saved);
}

// ---- enabling around a job ----------------------------------------------------------------------

std::vector<int>* g_enabledOrder = nullptr;
// A hook procedure gets no user data, so the order list and the parent window reach it through
// globals. A null list switches the recording off.
HWND g_enabledParent = NULL;
// Sees each message sent to a window of this thread before the window does. EnableWindow sends
// WM_ENABLE only when the state really changes, so a control that already has the wanted state
// leaves no entry.
LRESULT CALLBACK RecordEnable(int code, WPARAM wParam, LPARAM lParam)
{
    // The main window's own controls (a combo box's drop-down list is enabled with it).
    const CWPSTRUCT* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && message->message == WM_ENABLE && g_enabledOrder != nullptr &&
        ::GetParent(message->hwnd) == g_enabledParent)
        g_enabledOrder->push_back(::GetDlgCtrlID(message->hwnd));
    return ::CallNextHookEx(NULL, code, wParam, lParam);
}

TEST_F(MainWindowUiFixture, EnableControlsSwitchesExactlyTheListedControlsInOrder)
{
    AddSource(L"clip", 1);
    // The order counts as well as the set, since the recorded ids are compared as a sequence. A
    // control added to EnableControls has to be entered here at the same place.
    const std::vector<int> expected = {
        IDC_ADD_FILES,       IDC_DELETE_FILE,       IDC_MOVE_UP,          IDC_MOVE_DOWN,   IDC_EDIT_MOVIE,
        IDC_ABOUT,           IDC_HELP_BUTTON,       IDC_HOME_PAGE,        IDC_PSP_MANAGER, IDC_BURN_EXISTING_DVD,
        IDC_PROFILE_BUTTON,  IDC_QUICK_SETTING,     IDC_OUTPUT_FOLDER,    IDC_PLAY,        IDC_STOP_PLAY,
        IDC_SNAPSHOT,        IDC_CUSTOMIZE_PROFILE, IDC_PREVIEW_POSITION, IDC_LANGUAGE,    IDC_AUDIO_STREAM,
        IDC_GENERAL_SETTINGS};
    // Starting from all enabled, the FALSE pass changes each listed control and the TRUE pass
    // changes it back, so both passes should record the full list. A control already disabled
    // would be missing from the first.
    dlg->EnableControls(TRUE); // a known start: all enabled
    g_enabledParent = window;
    HHOOK hook = ::SetWindowsHookExW(WH_CALLWNDPROC, RecordEnable, NULL, ::GetCurrentThreadId());
    for (BOOL enable : {FALSE, TRUE})
    {
        SCOPED_TRACE(enable);
        std::vector<int> order;
        g_enabledOrder = &order;
        dlg->EnableControls(enable);
        // Cleared at once: the list is a local of this loop pass, and the hook stays installed
        // until after the loop.
        g_enabledOrder = nullptr;
        EXPECT_EQ(expected, order);
        for (int id : expected) EXPECT_EQ(enable, ::IsWindowEnabled(Control(id)) != FALSE) << id;
        // Cell (0, 0) is the tick box of the one row added above; without that row there would be
        // nothing to check.
        CUGCell tick;
        dlg->m_fileGrid.GetCell(0, 0, &tick);
        EXPECT_EQ(!enable, tick.GetReadOnly() != FALSE) << "tick boxes are read-only during a job";
        for (int id : {IDC_START, IDC_PAUSE_JOB, IDC_STOP_JOB, IDC_TIME_EDIT, IDC_FILE_GRID})
            EXPECT_TRUE(::IsWindowEnabled(Control(id))) << id << " is not touched";
    }
    ::UnhookWindowsHookEx(hook);
}

// ---- rows ---------------------------------------------------------------------------------------

TEST_F(MainWindowUiFixture, AClickColoursTheRowAndShowsItsAudioStreams)
{
    KnownProfile profile;
    AddSource(L"one", 1);
    AddSource(L"two", 2);
    AddSource(L"three", 3);
    EXPECT_TRUE(::IsWindowVisible(dlg->m_fileGrid.GetSafeHwnd()));
    EXPECT_FALSE(::IsWindowVisible(Control(IDC_EMPTY_LIST_PICTURE)));
    EXPECT_EQ(3, dlg->m_fileGrid.GetRowCount());
    // Any cell of a row selects it, so the click goes to the information column of the middle row;
    // the neighbours on both sides must stay white.
    Click(2, 1);
    for (long row = 0; row < 3; ++row)
        for (int col = 0; col < 5; ++col)
            EXPECT_EQ(row == 1 ? RGB(255, 255, 0) : RGB(255, 255, 255), BackColor(col, row)) << col << "," << row;
    // Two entries, because row 1 is the source with two tracks; the rows around it have one and
    // three, so a list taken from the wrong row would show in the count.
    const std::vector<std::wstring> streams = {L"Audio Stream #0: AAC0, 2 channels, English;",
                                               L"Audio Stream #1: AAC1, 2 channels, German;"};
    EXPECT_EQ(streams, AudioListEntries()) << "WM_SOURCE_SELECTED reached the main window";
    EXPECT_EQ(0, ::SendMessageW(Control(IDC_AUDIO_STREAM), CB_GETCURSEL, 0, 0));
    CString text;
    dlg->m_fileGrid.GetTextAt(1, 1, &text);
    EXPECT_EQ(L"two.avi", std::wstring(text));
    dlg->m_fileGrid.GetTextAt(3, 1, &text);
    EXPECT_EQ(L"two.mp4", std::wstring(text));
    dlg->m_fileGrid.GetTextAt(0, 1, &text);
    EXPECT_EQ(L"1", std::wstring(text));
    EXPECT_LE(30, dlg->m_fileGrid.GetRowHeight(1));
}

// Closes the grid's pop-up menu as soon as it runs, keeping what it offered.
std::vector<std::pair<UINT, std::wstring>>* g_menuItems = nullptr;
// The menu whose items CloseMenu reads. It must be the same menu object the grid shows, which is
// why the test takes its handle from the grid before the click.
HMENU g_menu = NULL;
// The pop-up menu runs its own message loop inside the right-click message, which would not return
// until the menu closes. This hook is called from that loop, copies the items and ends the menu.
// The check for an empty list makes it do so just once.
LRESULT CALLBACK CloseMenu(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == MSGF_MENU && g_menuItems != nullptr && g_menuItems->empty())
    {
        for (int i = 0; i < ::GetMenuItemCount(g_menu); ++i)
        {
            wchar_t text[64] = {};
            ::GetMenuStringW(g_menu, i, text, 63, MF_BYPOSITION);
            g_menuItems->push_back({::GetMenuItemID(g_menu, i), text});
        }
        ::EndMenu();
    }
    return ::CallNextHookEx(NULL, code, wParam, lParam);
}

// Follows the menu from the click to its effect. Command 5000 asks for the media details and 5001
// + n selects track n, so three tracks end at 5003 and command 5002 selects track 1.
TEST_F(MainWindowUiFixture, RightClickOffersMediaDetailsAndOneItemPerTrack)
{
    KnownProfile profile;
    AddSource(L"one", 1);
    struCSourceInfo* three = AddSource(L"three", 3);
    std::vector<std::pair<UINT, std::wstring>> items;
    g_menuItems = &items;
    g_menu = dlg->m_fileGrid.GetPopupMenu()->GetSafeHmenu();
    HHOOK hook = ::SetWindowsHookExW(WH_MSGFILTER, CloseMenu, NULL, ::GetCurrentThreadId());
    const LPARAM at = CellPoint(1, 1);
    ::SendMessageW(CellArea(), WM_RBUTTONDOWN, MK_RBUTTON, at);
    ::SendMessageW(CellArea(), WM_RBUTTONUP, 0, at);
    ::UnhookWindowsHookEx(hook);
    // The hook is already removed; clearing the pointer keeps the global from pointing at this
    // test's local list.
    g_menuItems = nullptr;
    const std::vector<std::pair<UINT, std::wstring>> expected = {
        {5000, L"Media Detail Info"}, {5001, L"Select Audio 0"}, {5002, L"Select Audio 1"}, {5003, L"Select Audio 2"}};
    EXPECT_EQ(expected, items);
    EXPECT_EQ(RGB(255, 255, 0), BackColor(0, 1)) << "the right click selected the row";

    // The chosen item comes back as the menu's command.
    ::SendMessageW(dlg->m_fileGrid.GetSafeHwnd(), WM_COMMAND, 5002, 0);
    ASSERT_TRUE(PumpUntilIdle());
    // The choice must arrive in three places: the record, the audio list of the main window and
    // the detail text of the row.
    EXPECT_EQ(1, three->m_nSelectedTrack);
    EXPECT_EQ(1, ::SendMessageW(Control(IDC_AUDIO_STREAM), CB_GETCURSEL, 0, 0));
    EXPECT_NE(-1, dlg->m_sources[1]->m_strDetailText.Find(L"Current Audio: 1;")) << "the rows were rewritten";

    // A track count beyond the record's track ids is answered with their number.
    three->m_nAudioTracks = 100000;
    // WPARAM 1 is the row of the source with the altered count. The answer is capped at the number
    // of ids a record has room for, so a caller that loops over the answer stays inside the
    // record.
    EXPECT_EQ(SOURCE_MAX_TRACK_IDS, ::SendMessageW(window, WM_GET_AUDIO_TRACK_COUNT, 1, 0));
    three->m_nAudioTracks = 3;

    // Media details: the command and a double click ask for the dialog with that source.
    std::vector<struCSourceInfo*> shown;
    // Stands in for the dialog: it notes which source was asked for and returns as if the user had
    // cancelled, so no modal window stops the test.
    GetMainWindowDialogs().showMediaInfo = [&](struCSourceInfo* source)
    {
        shown.push_back(source);
        return (INT_PTR)IDCANCEL;
    };
    ::SendMessageW(dlg->m_fileGrid.GetSafeHwnd(), WM_COMMAND, 5000, 0);
    ::SendMessageW(CellArea(), WM_LBUTTONDBLCLK, MK_LBUTTON, CellPoint(2, 0));
    ASSERT_TRUE(PumpUntilIdle());
    // The order shows that each path picked its own row: the command took the current row, 1, and
    // the double click the row under the pointer, 0.
    EXPECT_EQ((std::vector<struCSourceInfo*>{three, dlg->m_sources[0]}), shown);
}

// Rows are compared by the address of their records, so a move has to carry the record itself and
// not just rewrite its texts.
TEST_F(MainWindowUiFixture, RowMovesStopAtTheEndsAndCarryTheCurrentRow)
{
    KnownProfile profile;
    struCSourceInfo* a = AddSource(L"a", 1);
    struCSourceInfo* b = AddSource(L"b", 1);
    struCSourceInfo* c = AddSource(L"c", 1);
    // Reads m_sources afresh on each call. It indexes three entries without a check, so it may
    // only be called while three sources are in the list.
    auto order = [&]
    {
        return std::vector<struCSourceInfo*>{dlg->m_sources[0], dlg->m_sources[1], dlg->m_sources[2]};
    };
    auto firstColumn = [&](long row)
    {
        CString text;
        dlg->m_fileGrid.GetTextAt(1, row, &text);
        return std::wstring(text);
    };

    Click(1, 0);
    ::SendMessageW(window, WM_COMMAND, IDC_MOVE_UP, 0);
    EXPECT_EQ((std::vector<struCSourceInfo*>{a, b, c}), order()) << "the first row does not move up";
    EXPECT_EQ(0, dlg->m_fileGrid.GetCurrentRow());

    Click(1, 2);
    ::SendMessageW(window, WM_COMMAND, IDC_MOVE_DOWN, 0);
    EXPECT_EQ((std::vector<struCSourceInfo*>{a, b, c}), order()) << "the last row does not move down";
    EXPECT_EQ(2, dlg->m_fileGrid.GetCurrentRow());

    ::SendMessageW(window, WM_COMMAND, IDC_MOVE_UP, 0);
    // From a, b, c with row 2 current, the move up swaps rows 1 and 2 and leaves a, c, b with row
    // 1 current. The move down further on has to undo exactly this.
    EXPECT_EQ((std::vector<struCSourceInfo*>{a, c, b}), order());
    EXPECT_EQ(1, dlg->m_fileGrid.GetCurrentRow()) << "the selection follows the row";
    EXPECT_EQ(L"c.avi", firstColumn(1));
    EXPECT_EQ(RGB(255, 255, 0), BackColor(1, 1));
    EXPECT_EQ(RGB(255, 255, 255), BackColor(1, 2));

    ::SendMessageW(window, WM_COMMAND, IDC_MOVE_DOWN, 0);
    EXPECT_EQ((std::vector<struCSourceInfo*>{a, b, c}), order());
    EXPECT_EQ(2, dlg->m_fileGrid.GetCurrentRow());
    EXPECT_EQ(L"c.avi", firstColumn(2));

    // With the flag set, both commands must leave the array as it is. It is cleared again before
    // the fixture closes the window.
    dlg->m_bAddingRows = 1; // the add worker appends to the same array meanwhile
    ::SendMessageW(window, WM_COMMAND, IDC_MOVE_UP, 0);
    ::SendMessageW(window, WM_COMMAND, IDC_DELETE_FILE, 0);
    EXPECT_EQ((std::vector<struCSourceInfo*>{a, b, c}), order()) << "no move or delete while adding";
    dlg->m_bAddingRows = 0;
}

TEST_F(MainWindowUiFixture, AnUntickedRowStaysUntickedThroughRewritesMovesAndEstimates)
{
    KnownProfile profile;
    struCSourceInfo* a = AddSource(L"a", 1);
    struCSourceInfo* b = AddSource(L"b", 1);
    AddSource(L"c", 1);
    // The three sources have the same length and bit rates, so each adds the same amount and
    // unticking one must leave exactly two thirds of this value.
    const double allThree = dlg->EstimateOutputSizeMB();
    auto tick = [&](long row)
    {
        CString text;
        dlg->m_fileGrid.GetTextAt(CCellTypeGrid::COL_TICK, row, &text);
        return std::wstring(text);
    };
    // The user clicks the box of the second row: the record follows at once.
    Click(CCellTypeGrid::COL_TICK, 1);
    ASSERT_EQ(L"0", tick(1));
    EXPECT_EQ(0, b->m_bChecked);
    EXPECT_NEAR(allThree * 2 / 3, dlg->EstimateOutputSizeMB(), 1e-9) << "the size estimate counts ticked rows";
    // A profile change rewrites every row, a move swaps two: the tick stays with its row.
    ::SendMessageW(window, WM_PROFILE_SELECTED, 0, 0);
    EXPECT_EQ(L"0", tick(1));
    Click(1, 0);
    ::SendMessageW(window, WM_COMMAND, IDC_MOVE_DOWN, 0);
    // Row 0 was current and moved down, so b, the unticked one, is now first. An ASSERT, because
    // the tick checks below depend on that order.
    ASSERT_EQ(b, dlg->m_sources[0]);
    EXPECT_EQ(L"0", tick(0));
    EXPECT_EQ(L"1", tick(1));
    // Copies the ticks from the grid into the records by row. After the swap it must not give the
    // tick of one row to the record that stood there before.
    dlg->ReadCheckBoxes();
    EXPECT_EQ(0, b->m_bChecked);
    EXPECT_EQ(1, a->m_bChecked);
    // Ticked again, it counts again.
    Click(CCellTypeGrid::COL_TICK, 0);
    EXPECT_EQ(1, b->m_bChecked);
    EXPECT_NEAR(allThree, dlg->EstimateOutputSizeMB(), 1e-9);
}

// Adds rows one at a time and keeps a running sum of their heights, so the moment at which the
// scroll bar has to appear is worked out and not written down as a fixed row number.
TEST_F(MainWindowUiFixture, RowsShowEveryLineOfTheirTextsAndTheBarReachesTheLastRow)
{
    KnownProfile profile;
    CCellTypeGrid& grid = dlg->m_fileGrid;
    HWND bar = grid.m_CUGVScroll.GetSafeHwnd();
    ASSERT_NE(nullptr, bar);
    RECT area;
    ::GetClientRect(CellArea(), &area);
    // A DC without a window, used only to measure. It needs the grid's own font, otherwise the
    // line breaks and heights would not match the cells.
    HDC dc = ::CreateCompatibleDC(NULL);
    HGDIOBJ oldFont = ::SelectObject(dc, grid.m_font.GetSafeHandle());
    long rowsHeight = 0;
    const int rows = 8;
    for (int i = 0; i < rows; ++i)
    {
        SCOPED_TRACE(i);
        AddSource((L"clip" + std::to_wstring(i)).c_str(), 1);
        ASSERT_TRUE(PumpUntilIdle());
        // The media text wraps in its column: the row holds all its lines, the output size last.
        CString info;
        grid.GetTextAt(CCellTypeGrid::COL_INFO, i, &info);
        ASSERT_NE(-1, info.Find(L"Output File:"));
        // The width is the column's less 2 pixels. The height can start at 0 because DT_CALCRECT
        // with DT_WORDBREAK keeps the width and extends the bottom to fit the wrapped lines.
        RECT text = {0, 0, grid.GetColumnWidth(CCellTypeGrid::COL_INFO) - 2, 0};
        ::DrawTextW(dc, info, -1, &text, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_CENTER);
        TEXTMETRICW metrics;
        ::GetTextMetricsW(dc, &metrics);
        ASSERT_GE(text.bottom / metrics.tmHeight, 3) << "the text takes three lines at least";
        EXPECT_GE(grid.GetRowHeight(i), text.bottom);
        rowsHeight += grid.GetRowHeight(i);
        // The bar shows exactly while the rows do not fit.
        RECT barRect;
        ::GetWindowRect(bar, &barRect);
        // A bar can be visible as a window and still have no width, so both are asked.
        const bool barShown = ::IsWindowVisible(bar) && barRect.right > barRect.left;
        EXPECT_EQ(rowsHeight > area.bottom, barShown) << rowsHeight << " of " << area.bottom;
    }
    // Eight rows have to overflow the view, or the scrolling below would prove nothing.
    ASSERT_GT(rowsHeight, area.bottom);
    // At the end of the bar's range the last row shows whole.
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    ASSERT_TRUE(::GetScrollInfo(bar, SB_CTL, &info));
    // The last position a bar with a page can reach is its maximum less the page plus one. With a
    // maximum of 7 and a page of 3 that is 5, where 5, 6 and 7 are on view.
    const int end = info.nMax - static_cast<int>(info.nPage) + 1;
    ::SendMessageW(grid.GetSafeHwnd(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, end), reinterpret_cast<LPARAM>(bar));
    ASSERT_TRUE(PumpUntilIdle());
    RECT last;
    grid.GetCellRect(CCellTypeGrid::COL_INFO, rows - 1, &last);
    EXPECT_GT(last.top, 0);
    EXPECT_LE(last.bottom, area.bottom) << "the last row is cut off at the end of the range";
    // ... and not further: the top row before the end is hidden above.
    RECT before;
    grid.GetCellRect(CCellTypeGrid::COL_INFO, grid.GetTopRow() - 1, &before);
    EXPECT_LE(before.bottom, 0);
    ::SelectObject(dc, oldFont);
    ::DeleteDC(dc);
}

TEST_F(MainWindowUiFixture, AProfileChangeKeepsARowsOwnNameAndNumbersOnlyRealCollisions)
{
    // The folder's own path, ending in a backslash, so that file names can be appended directly.
    const std::wstring out = scope.File(L"");
    // An existing file takes "taken.mpg"; the row "twin" would share "clip3.mpg" with "clip3".
    ASSERT_NO_FATAL_FAILURE(WriteTextFile(out + L"taken.mpg", "x"));
    KnownProfile mp4(9003, L"mp4");
    struCSourceInfo* clip = AddSource(L"clip3", 1);
    struCSourceInfo* taken = AddSource(L"taken", 1);
    struCSourceInfo* twin = AddSource(L"twin", 1);
    // The three names are set after the sources were added, because AddSource gives each record a
    // path of its own in another folder.
    clip->m_strOutputPath = (out + L"clip3.mp4").c_str();
    taken->m_strOutputPath = (out + L"taken.mp4").c_str();
    twin->m_strOutputPath = (out + L"clip3_0.mp4").c_str();
    struct Step
    {
        const wchar_t* ext;
        const wchar_t *clip, *taken, *twin;
    } steps[] = {
        {L"mpg", L"clip3.mpg", L"taken_0.mpg", L"clip3_0.mpg"},
        {L"mp4", L"clip3.mp4", L"taken_0.mp4", L"clip3_0.mp4"},
        {L"mpg", L"clip3.mpg", L"taken_0.mpg", L"clip3_0.mpg"},
        {L"mpg", L"clip3.mpg", L"taken_0.mpg", L"clip3_0.mpg"},
    };
    // The steps build on each other. In the first, taken.mpg exists on disk, so that row becomes
    // taken_0; afterwards taken_0 is its own name and only the extension changes. The last step
    // repeats mpg: a row whose new name equals its old one must not be numbered again.
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.ext);
        // Lives for one step. At the end of the step it leaves the manager and the outer mp4
        // profile is current again.
        KnownProfile profile(9004, step.ext);
        ::SendMessageW(window, WM_PROFILE_SELECTED, 0, 0);
        EXPECT_EQ(out + step.clip, std::wstring(clip->m_strOutputPath));
        EXPECT_EQ(out + step.taken, std::wstring(taken->m_strOutputPath)) << "an existing file is never taken";
        EXPECT_EQ(out + step.twin, std::wstring(twin->m_strOutputPath));
        CString shown;
        dlg->m_fileGrid.GetTextAt(CCellTypeGrid::COL_OUTPUT, 0, &shown);
        EXPECT_EQ(std::wstring(step.clip), std::wstring(shown));
    }
    // Two rows whose new names meet: the second is numbered.
    twin->m_strOutputPath = (out + L"clip3.avi").c_str();
    // The first row goes from clip3.mpg to clip3.mp4. The twin, now clip3.avi, wants the same name
    // and gets clip3_0.mp4, since the rows are handled from the top.
    KnownProfile profile(9005, L"mp4");
    ::SendMessageW(window, WM_PROFILE_SELECTED, 0, 0);
    EXPECT_EQ(out + L"clip3.mp4", std::wstring(clip->m_strOutputPath));
    EXPECT_EQ(out + L"clip3_0.mp4", std::wstring(twin->m_strOutputPath));
}

TEST_F(MainWindowUiFixture, ANewOutputFolderSavedInTheGeneralSettingsShowsAndTakesEffectAtOnce)
{
    // Saves both folder settings when it is built and puts them back when the test is left, also
    // when an ASSERT leaves it early. The DVD folder is included because the window derives it
    // from the output folder.
    struct KeptFolders
    {
        std::wstring output = g_appSetting.m_szOutputFolder, dvd = g_appSetting.m_szDvdFolder;
        ~KeptFolders()
        {
            wcscpy(g_appSetting.m_szOutputFolder, output.c_str());
            wcscpy(g_appSetting.m_szDvdFolder, dvd.c_str());
        }
    } kept;
    KnownProfile profile;
    struCSourceInfo* source = AddSource(L"clip", 1);
    const std::wstring folder = scope.File(L"newout\\");
    int shown = 0;
    // Acts as the settings dialog would after a save: it only writes the new folder into the
    // settings. Everything checked below is done by the window once the hook has returned.
    GetMainWindowDialogs().showGeneralSettings = [&]
    {
        ++shown;
        wcscpy(g_appSetting.m_szOutputFolder, folder.c_str());
    };
    ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_GENERAL_SETTINGS, BN_CLICKED),
                   reinterpret_cast<LPARAM>(Control(IDC_GENERAL_SETTINGS)));
    ASSERT_EQ(1, shown);
    EXPECT_EQ(folder, WindowText(Control(IDC_OUTPUT_FOLDER)));
    EXPECT_EQ(folder + L"DVD", std::wstring(g_appSetting.m_szDvdFolder));
    EXPECT_EQ(folder + L"clip.mp4", std::wstring(source->m_strOutputPath));
    // Settings saved without a new folder leave the rows' names alone.
    source->m_strOutputPath = (folder + L"clip_4.mp4").c_str();
    ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_GENERAL_SETTINGS, BN_CLICKED),
                   reinterpret_cast<LPARAM>(Control(IDC_GENERAL_SETTINGS)));
    // The hook wrote the same folder a second time, so for the window nothing changed and the name
    // set by hand, clip_4, has to survive.
    EXPECT_EQ(2, shown);
    EXPECT_EQ(folder + L"clip_4.mp4", std::wstring(source->m_strOutputPath));
}

TEST_F(MainWindowUiFixture, DeletingTheLastRowShowsTheEmptyListPicture)
{
    KnownProfile profile;
    AddSource(L"a", 1);
    AddSource(L"b", 1);
    // A delete works on the current row, so each of the two deletes is preceded by a click on row
    // 0.
    Click(1, 0);
    ::SendMessageW(window, WM_COMMAND, IDC_DELETE_FILE, 0);
    ASSERT_EQ(1, dlg->m_sources.GetSize());
    EXPECT_EQ(L"C:\\videos\\b.avi", std::wstring(dlg->m_sources[0]->m_strSourcePath));
    EXPECT_EQ(1, dlg->m_fileGrid.GetRowCount());
    EXPECT_TRUE(::IsWindowVisible(dlg->m_fileGrid.GetSafeHwnd()));
    Click(1, 0);
    ::SendMessageW(window, WM_COMMAND, IDC_DELETE_FILE, 0);
    EXPECT_EQ(0, dlg->m_sources.GetSize());
    EXPECT_EQ(0, dlg->m_fileGrid.GetRowCount());
    EXPECT_FALSE(::IsWindowVisible(dlg->m_fileGrid.GetSafeHwnd()));
    EXPECT_TRUE(::IsWindowVisible(Control(IDC_EMPTY_LIST_PICTURE)));
}

// Every cell of every row: yellow on `current`, white elsewhere.
void ExpectRowColours(CCellTypeGrid& grid, long current)
{
    // Stops at the first wrong cell, because ASSERT leaves the function; one miscoloured row in a
    // list of forty then gives one message. The caller goes on after it.
    for (long row = 0; row < grid.GetRowCount(); ++row)
        for (int col = 0; col < CCellTypeGrid::COLUMN_COUNT; ++col)
        {
            CUGCell cell;
            grid.GetCell(col, row, &cell);
            // Asks whether the cell has a back colour of its own, since a colour can be reported
            // for a cell that merely falls back on a default.
            ASSERT_TRUE(cell.IsPropertySet(UGCELL_BACKCOLOR_SET)) << col << "," << row;
            ASSERT_EQ(row == current ? CCellTypeGrid::CURRENT_ROW_COLOR : CCellTypeGrid::OTHER_ROW_COLOR,
                      cell.GetBackColor())
                << col << "," << row << " (current " << current << ")";
        }
}

TEST_F(MainWindowUiFixture, ALongListKeepsItsRowColoursThroughAddsClicksDeletesAndRewrites)
{
    KnownProfile profile;
    CCellTypeGrid& grid = dlg->m_fileGrid;
    for (int i = 0; i < 40; ++i) AddSource((L"clip" + std::to_wstring(i)).c_str(), 1);
    ExpectRowColours(grid, 0); // the first row became current when it was added
    Click(1, 2);
    AddSource(L"late", 1);
    ExpectRowColours(grid, 2);

    struct Step
    {
        const char* what;
        std::function<void()> action;
        long current;
    };
    // Each step starts from what the one before left. The list has 41 rows, grows to 42 with
    // "later", and falls back to 41 when row 3 is deleted, with the next row moving up into place
    // 3. The last row is therefore 40, and it stays current when "last" is added below it.
    const Step steps[] = {
        {"a click on another row", [&] { Click(1, 3); }, 3},
        {"a row added below", [&] { AddSource(L"later", 1); }, 3},
        {"the current row deleted", [&] { ::SendMessageW(window, WM_COMMAND, IDC_DELETE_FILE, 0); }, 3},
        {"a row moved up", [&] { ::SendMessageW(window, WM_COMMAND, IDC_MOVE_UP, 0); }, 2},
        {"the last row clicked",
         [&]
         {
             grid.GotoRow(grid.GetRowCount() - 1); // scrolls it into view
             Click(1, grid.GetRowCount() - 1);
         },
         40},
        {"a row added after the current last one", [&] { AddSource(L"last", 1); }, 40},
        // A row coloured behind the list's back is coloured again by the next refresh.
        {"the yellow row recoloured from outside",
         [&]
         {
             for (int col = 0; col < CCellTypeGrid::COLUMN_COUNT; ++col)
             {
                 CUGCell cell;
                 grid.GetCell(col, 40, &cell);
                 cell.SetBackColor(RGB(255, 0, 0));
                 grid.SetCell(col, 40, &cell);
             }
             grid.RefreshSelection();
         },
         40},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.action();
        ASSERT_TRUE(PumpUntilIdle());
        EXPECT_EQ(step.current, grid.GetCurrentSourceRow());
        ExpectRowColours(grid, step.current);
    }
}

TEST_F(MainWindowUiFixture, AnAddedRowIsPaintedInItsColourOnceTheQueueIsIdleNotWhileItIsSent)
{
    KnownProfile profile;
    // What the screen shows of a row's input cell: its back colour away from text and frame, and
    // how many of its pixels are not that colour (the file name's text).
    struct Shown
    {
        COLORREF back;
        int ink;
    };
    // Copies the cell from what is on the screen, so unlike BackColor it tells whether the row has
    // really been painted. The cell must be in view and not covered.
    auto shown = [&](long row, COLORREF expected)
    {
        RECT rect;
        dlg->m_fileGrid.GetCellRect(1, row, &rect);
        const int width = rect.right - rect.left, height = rect.bottom - rect.top;
        MemoryCanvas canvas(width, height);
        HDC screen = ::GetDC(CellArea());
        ::BitBlt(canvas.dc(), 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
        ::ReleaseDC(CellArea(), screen);
        // Two pixels are left out on each side so that the grid lines do not count as ink.
        int ink = 0; // within the grid lines
        for (int y = 2; y < height - 2; ++y)
            for (int x = 2; x < width - 2; ++x) ink += canvas.Pixel(x, y) != expected ? 1 : 0;
        // The back colour is sampled at the middle of the width, 4 pixels below the top, which
        // lies inside the frame and above the text.
        return Shown{canvas.Pixel(width / 2, 4), ink};
    };
    // The first row is appended while the grid is still hidden (the list shows it afterwards).
    AddSource(L"one", 1);
    ASSERT_TRUE(PumpUntilIdle());
    ASSERT_EQ(CCellTypeGrid::CURRENT_ROW_COLOR, shown(0, CCellTypeGrid::CURRENT_ROW_COLOR).back);
    ASSERT_EQ(0, shown(1, CCellTypeGrid::OTHER_ROW_COLOR).ink) << "nothing is drawn below the rows yet";

    // The add worker waits for the row message: the append only invalidates, and the row shows,
    // coloured, with the first paint once the queue is idle.
    AddSource(L"two", 1);
    // Nothing has pumped messages since the row was sent, so a queued paint could not have run.
    // Ink here would mean that the append painted directly and kept the sender waiting for it.
    EXPECT_EQ(0, shown(1, CCellTypeGrid::OTHER_ROW_COLOR).ink) << "painted while the row was sent";
    ASSERT_TRUE(PumpUntilIdle());
    Shown two = shown(1, CCellTypeGrid::OTHER_ROW_COLOR);
    EXPECT_EQ(CCellTypeGrid::OTHER_ROW_COLOR, two.back);
    EXPECT_GT(two.ink, 20) << "the row's text is drawn";
    EXPECT_EQ(CCellTypeGrid::CURRENT_ROW_COLOR, shown(0, CCellTypeGrid::CURRENT_ROW_COLOR).back);

    // A list longer than the view: every row appended re-ranges the vertical bar. Neither the cell
    // area nor the bar paints inside the row message; each paints once the queue is idle.
    for (int i = 0; i < 12; ++i) AddSource((L"more" + std::to_wstring(i)).c_str(), 1);
    ASSERT_TRUE(PumpUntilIdle());
    HWND bar = dlg->m_fileGrid.m_CUGVScroll.GetSafeHwnd();
    ASSERT_TRUE(::IsWindowVisible(bar));
    struct Part
    {
        const char* name;
        HWND window;
    };
    const Part parts[] = {{"the cell area", CellArea()}, {"the vertical bar", bar}};
    // Only the range is asked for, and the end of it is enough to notice a change.
    auto rangeEnd = [&]
    {
        SCROLLINFO info = {};
        info.cbSize = sizeof(info);
        info.fMask = SIF_RANGE;
        ::GetScrollInfo(bar, SB_CTL, &info);
        return info.nMax;
    };
    for (const Part& part : parts)
    {
        SCOPED_TRACE(part.name);
        // Created after the queue was drained, so it starts without leftovers from the rows added
        // before. Each part gets its own recorder and its own new row.
        MessageRecorder recorder(part.window);
        recorder.RecordOnly({WM_PAINT, WM_NCPAINT, WM_ERASEBKGND});
        // Comparing the two pointers is enough: part refers to an element of parts, so for the
        // first part both are the same pointer.
        AddSource(part.name == parts[0].name ? L"cells" : L"bar", 1);
        // Checked before any pumping: the row message has been handled by now, and none of the
        // three paint messages may have reached the part.
        EXPECT_MESSAGES(recorder, {});
        const int sent = rangeEnd(); // the bar takes its range inside the message, not when painted
        ASSERT_TRUE(PumpUntilIdle());
        EXPECT_EQ(sent, rangeEnd());
        EXPECT_MESSAGES(recorder,
                        {{WM_PAINT, kPosted}, {WM_NCPAINT, kSent | kOptional}, {WM_ERASEBKGND, kSent | kOptional}});
    }
}

TEST_F(MainWindowUiFixture, TickBoxesAndStatusesGoBackIntoTheRecords)
{
    KnownProfile profile;
    struCSourceInfo* a = AddSource(L"a", 1);
    struCSourceInfo* b = AddSource(L"b", 1);
    // Writes the cell directly, without a click, so the record does not follow by itself;
    // ReadCheckBoxes has to fetch the change.
    dlg->m_fileGrid.SetTextAt(0, 1, L"0");
    dlg->ReadCheckBoxes();
    EXPECT_EQ(1, a->m_bChecked);
    EXPECT_EQ(0, b->m_bChecked);
    a->m_strStatus = b->m_strStatus = L"Done";
    a->m_nPercent = b->m_nPercent = 100;
    // Resets by the ticks in the records, which ReadCheckBoxes has just brought up to date: row a
    // is ticked and goes back to Ready and 0, row b is not and stays Done.
    dlg->ResetStatuses();
    EXPECT_EQ(L"Ready", std::wstring(a->m_strStatus));
    EXPECT_EQ(0, a->m_nPercent);
    EXPECT_EQ(L"Done", std::wstring(b->m_strStatus)) << "unticked rows keep their status";
    // A status cell carries two values: its label is the status word and its text is the
    // percentage as a number.
    CUGCell status;
    dlg->m_fileGrid.GetCell(4, 0, &status);
    EXPECT_STREQ(L"Ready", status.GetLabel());
    EXPECT_STREQ(L"0", status.GetText());

    // Changing the record alone does not reach the grid; the refresh message copies it into the
    // cell.
    a->m_nPercent = 42;
    ::SendMessageW(window, WM_REFRESH_SOURCES, 0, 0);
    dlg->m_fileGrid.GetCell(4, 0, &status);
    EXPECT_STREQ(L"42", status.GetText());
}

struct InfoCase
{
    double duration, selected;
    const wchar_t* line;
    // The detail text is not just the line with other breaks: after "Trimed duration:" the line
    // has a space and the detail has none. Both are compared character for character.
    const wchar_t* detail;
};

TEST_F(MainWindowUiFixture, MediaTextsHaveTheirExactFormats)
{
    KnownProfile profile; // (800 + 128) kbit/s: 0.11328125 MB a second
    // 928 kbit/s divided by 8 and by 1024 gives the rate above. 60 s give 6.797, shown as 6.80;
    // 60.35 s give 6.837, shown as 6.84; 30 s give 3.398, shown as 3.40. The size follows the
    // selected length, not the total. Times drop the fraction, so 3725.9 s show as 01:02:05, and a
    // difference of 0.05 s does not count as trimmed.
    const InfoCase cases[] = {
        {60.0, 60.0, L"Total: 00:01:00; Not Trimed; Size:640x480; Output File:6.80M;",
         L"Total: 00:01:00;\nNot Trimed;\nSize:640x480;\nOutput File:6.80M;\nAudio Streams: 2;\n"},
        {60.4, 60.35, L"Total: 00:01:00; Not Trimed; Size:640x480; Output File:6.84M;",
         L"Total: 00:01:00;\nNot Trimed;\nSize:640x480;\nOutput File:6.84M;\nAudio Streams: 2;\n"},
        {3725.9, 30.0, L"Total: 01:02:05; Trimed duration: 00:00:30; Size:640x480; Output File:3.40M;",
         L"Total: 01:02:05;\nTrimed duration:00:00:30;\nSize:640x480;\nOutput File:3.40M;\nAudio Streams: 2;\n"},
    };
    const std::wstring streams = L"  Audio Stream #0: AAC0, \n    2 channels, \n    English;\n"
                                 L"  Audio Stream #1: AAC1, \n    2 channels, \n    German;\n"
                                 L"Current Audio: 1;";
    for (const InfoCase& c : cases)
    {
        SCOPED_TRACE(c.line);
        struCSourceInfo source;
        source.m_dDuration = c.duration;
        source.m_dSelectedLength = c.selected;
        source.m_nWidth = 640;
        source.m_nHeight = 480;
        source.m_nAudioTracks = 2;
        source.m_nSelectedTrack = 1;
        source.m_detail.nAudioStreams = 2;
        for (int i = 0; i < 2; ++i)
        {
            _snwprintf(source.m_detail.audioStream(i).szFormat, 99, L"AAC%d", i);
            wcscpy(source.m_detail.audioStream(i).szChannel, L"2 channels");
            wcscpy(source.m_detail.audioStream(i).szLanguage, i == 0 ? L"English" : L"German");
        }
        // One call gives both texts: the line is returned and the detail is written into the
        // record, so the detail can be checked only after it.
        EXPECT_EQ(c.line, std::wstring(dlg->FormatSourceInfo(&source)));
        EXPECT_EQ(std::wstring(c.detail) + streams, std::wstring(source.m_strDetailText));
    }

    // A probe's stream count beyond the block's slots lists the slots only.
    struCSourceInfo wild;
    // The count claims 5000 streams, but the block has slots for numbers 0 to 9. Stream 9 must be
    // listed and stream 10 must not.
    wild.m_detail.nAudioStreams = 5000;
    dlg->FormatSourceInfo(&wild);
    EXPECT_EQ(MEDIA_DETAIL_MAX_AUDIO, wild.AudioStreamCount());
    EXPECT_EQ(-1, wild.m_strDetailText.Find(L"Audio Stream #10:"));
    EXPECT_NE(-1, wild.m_strDetailText.Find(L"Audio Stream #9:"));

    // Without a current profile the text is empty and the detail untouched.
    const int current = g_profileManager.m_nCurrent;
    // An index of -1 means that no profile is current.
    g_profileManager.m_nCurrent = -1;
    struCSourceInfo none;
    none.m_strDetailText = L"kept";
    EXPECT_EQ(L"", std::wstring(dlg->FormatSourceInfo(&none)));
    EXPECT_EQ(L"kept", std::wstring(none.m_strDetailText));
    g_profileManager.m_nCurrent = current;
}

// ---- profile change, help, session, helpers -----------------------------------------------------

TEST_F(MainWindowUiFixture, TheDvdProfileOpensCustomisationAndAnyProfileClearsCombine)
{
    int opened = 0;
    GetMainWindowDialogs().showCustomize = [&](struCCustomizeRequest&)
    {
        ++opened;
        return (INT_PTR)IDCANCEL;
    };
    struct Case
    {
        int id;
        int opens;
    };
    // Two profiles that differ only in their id: 9002 must not open the customisation dialog, 10
    // must open it once.
    for (const Case& c : {Case{9002, 0}, Case{10, 1}})
    {
        SCOPED_TRACE(c.id);
        KnownProfile profile(c.id, L"vob");
        AddSource(L"clip", 1);
        opened = 0;
        // Set in each pass, so that the 0 expected below can only come from the profile change.
        g_appSetting.m_bCombine = 1;
        ::SendMessageW(window, WM_PROFILE_SELECTED, 0, 0);
        EXPECT_EQ(c.opens, opened);
        EXPECT_EQ(0, g_appSetting.m_bCombine);
        // The setting keeps the profile's id, not its index in the manager's list.
        EXPECT_EQ(c.id, g_appSetting.m_nProfileIndex);
        // The new extension; the row's own name is no collision with itself.
        EXPECT_EQ(L"C:\\out\\clip.vob", std::wstring(dlg->m_sources[0]->m_strOutputPath));
        EXPECT_EQ(L"Known profile", WindowText(Control(IDC_PROFILE_BUTTON)));
        ::SendMessageW(window, WM_COMMAND, IDC_DELETE_FILE, 0);
        // The next pass reads m_sources[0], so this pass has to leave the list empty. A delete
        // takes the current row, so row 0 is made current before the second one.
        dlg->m_fileGrid.GotoRow(0);
        ::SendMessageW(window, WM_COMMAND, IDC_DELETE_FILE, 0);
    }
    // Without a current profile the customisation dialog does not open.
    const int current = g_profileManager.m_nCurrent;
    g_profileManager.m_nCurrent = -1;
    opened = 0;
    ::SendMessageW(window, WM_COMMAND, IDC_CUSTOMIZE_PROFILE, 0);
    EXPECT_EQ(0, opened);
    // No KnownProfile is alive here to restore the index, and the manager is shared with the tests
    // that follow.
    g_profileManager.m_nCurrent = current;
}

TEST_F(MainWindowUiFixture, F1AsksForHelpOnceAndTheFrameworkHelpNever)
{
    std::vector<std::string> topics;
    GetMainWindowDialogs().openHelp = [&](const CStringA& topic)
    {
        topics.push_back((LPCSTR)topic);
    };
    // The key press is addressed to a child control, since the focus is usually on one. It is
    // passed to PreTranslateMessage directly and never dispatched; TRUE says it was used up there.
    MSG key = {Control(IDC_LANGUAGE), WM_KEYDOWN, VK_F1, 0, 0, {0, 0}};
    EXPECT_TRUE(dlg->PreTranslateMessage(&key));
    // The system sends WM_HELP for F1 as well. The window answers it as handled and opens nothing,
    // so one key press does not open the help twice.
    EXPECT_EQ(1, ::SendMessageW(window, WM_HELP, 0, 0));
    ASSERT_EQ(1u, topics.size());
    const std::string expected = std::string(CStringA(GetAppFolder())) + "help.chm::overview.htm";
    EXPECT_EQ(expected, topics[0]);
    ::SendMessageW(window, WM_COMMAND, IDC_HELP_BUTTON, 0);
    EXPECT_EQ(2u, topics.size()) << "the help button opens the same topic";
}

TEST_F(MainWindowUiFixture, SessionLockAndUnlockAreKept)
{
    struct Case
    {
        WPARAM code;
        int state;
    };
    // The state carries over from case to case. Codes 7 and 8 are stored, while 5 and 1 leave the
    // last stored value: after 7 a 5 still reads 7, and after 8 a 1 still reads 8.
    for (const Case& c : {Case{7, 7}, Case{5, 7}, Case{8, 8}, Case{1, 8}, Case{7, 7}})
    {
        ::SendMessageW(window, WM_WTSSESSION_CHANGE, c.code, 1);
        EXPECT_EQ(c.state, dlg->m_nSessionState) << c.code;
    }
}

TEST_F(MainWindowUiFixture, EncoderRepliesGoToTheMovieEditorsPoolWhileItRuns)
{
    // Neither pool has a client with the reply's encoder id, so the pool that takes a reply logs
    // it as one it cannot place: one such line per reply taken.
    CEncoderProxyPool editorPool(dlg);
    // What the hook below returns. It is captured by reference, so a case can change the answer
    // without setting the hook again.
    CEncoderProxyPool* editorReplies = nullptr;
    std::vector<CMovieEditorDlg*> asked;
    GetMainWindowDialogs().editorReplyPool = [&](CMovieEditorDlg* editor)
    {
        asked.push_back(editor);
        return editorReplies;
    };
    LogRecorder log;
    // Sends one reply and returns how many pools took it. The buffer always has the full size and
    // only the announced length varies, so a record cut short can be tested without reading past
    // the buffer.
    auto send = [&](size_t bytes)
    {
        log.Clear();
        std::vector<BYTE> record(sizeof(struCProxyRecord), 0);
        reinterpret_cast<struCProxyRecord*>(record.data())->hdr.nEncoderId = 41;
        COPYDATASTRUCT data = {0, static_cast<DWORD>(bytes), record.data()};
        ::SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
        size_t taken = 0;
        // The text must start with these words, so lines that merely contain them are not counted.
        for (const LoggedLine& line : log.Lines())
            if (line.text.find(L"Get Bad encoder proxy info encoder id:41,") == 0) ++taken;
        return taken;
    };
    // Not an object, only a value to recognise. The hook answers for the editor, so the pointer is
    // passed on and compared but must not be dereferenced.
    CMovieEditorDlg* editor = reinterpret_cast<CMovieEditorDlg*>(0x1000);
    struct Case
    {
        const char* name;
        CMovieEditorDlg* editor;
        CEncoderProxyPool* editorPool;
        size_t bytes;
        size_t taken;
    } cases[] = {
        {"no editor: the main window's own pool", nullptr, nullptr, sizeof(struCProxyRecord), 1},
        {"a record cut short is dropped", nullptr, nullptr, sizeof(struCProxyRecord) - 1, 0},
        {"a closing editor: dropped, not taken by the main pool", editor, nullptr, sizeof(struCProxyRecord), 0},
        {"a running editor: its pool alone", editor, &editorPool, sizeof(struCProxyRecord), 1},
        {"a record cut short while the editor runs", editor, &editorPool, sizeof(struCProxyRecord) - 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        asked.clear();
        dlg->m_pMovieEditor = c.editor;
        editorReplies = c.editorPool;
        EXPECT_EQ(c.taken, send(c.bytes));
        // Taken back before the checks are over and before the window closes, which must not find
        // the made-up pointer.
        dlg->m_pMovieEditor = nullptr;
        // The window asks for the editor's pool exactly once when an editor is set, even for a
        // record that is too short, and not at all without one.
        EXPECT_EQ(c.editor ? std::vector<CMovieEditorDlg*>{editor} : std::vector<CMovieEditorDlg*>{}, asked);
    }
}

TEST(MainWindowHelpers, FormatDurationGivesEachCallItsOwnText)
{
    struct Case
    {
        int seconds;
        const wchar_t* text;
    };
    // 3725 is 1 hour, 2 minutes and 5 seconds. 360000 shows that the hours do not wrap after a day
    // and may take three digits.
    for (const Case& c :
         {Case{0, L"00:00:00"}, Case{59, L"00:00:59"}, Case{3725, L"01:02:05"}, Case{360000, L"100:00:00"}})
        EXPECT_EQ(c.text, std::wstring(FormatDuration(c.seconds)));
    // Each thread formats its own hour, so a text written into a buffer shared between calls would
    // show another thread's hour or seconds. Thread 2 at i = 125 asks for 7205 s and expects
    // 02:00:05. The threads only count mismatches; the check is made once they have ended.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < 2000; ++i)
                {
                    const int seconds = t * 3600 + i % 60;
                    const CString text = FormatDuration(seconds);
                    CString expected;
                    expected.Format(L"%02d:00:%02d", t, i % 60);
                    if (text != expected) ++wrong;
                }
            });
    // The threads hold references to locals of this test, so they have to be joined before the
    // count is read and the test is left.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(0, wrong.load());
}

TEST(MainWindowHelpers, PathKindsAndAnsiConversion)
{
    ProgramFolderScope scope;
    // The kinds are 2 for a folder, 1 for a file and 0 for a path that does not exist, including
    // one whose folder is missing too.
    EXPECT_EQ(2, CreelmillDlg::GetPathKind(scope.File(L"language").c_str()));
    EXPECT_EQ(1, CreelmillDlg::GetPathKind(scope.File(L"language\\English.ini").c_str()));
    EXPECT_EQ(0, CreelmillDlg::GetPathKind(scope.File(L"no such file").c_str()));
    EXPECT_EQ(0, CreelmillDlg::GetPathKind(scope.File(L"no such folder\\file").c_str()));

    wchar_t* wide = nullptr;
    EXPECT_EQ(E_INVALIDARG, AnsiToWide(nullptr, &wide));
    // Success is 0 and the caller owns the new text, to be released with delete[]. An empty input
    // also gets a buffer of its own, holding just the terminator.
    EXPECT_EQ(0, AnsiToWide("clip one.avi", &wide));
    ASSERT_NE(nullptr, wide);
    EXPECT_STREQ(L"clip one.avi", wide);
    delete[] wide;
    EXPECT_EQ(0, AnsiToWide("", &wide));
    EXPECT_STREQ(L"", wide);
    delete[] wide;

    // The file system of a path's drive, named by the path's first three characters. The test's
    // drive is a folder of the Linux tree, which Wine names "NTFS".
    const std::wstring folder = scope.File(L"language");
    struct Kind
    {
        const char* name;
        std::wstring path;
        int kind;
    } kinds[] = {
        {"a local folder", folder, 3},
        {"its drive's root", folder.substr(0, 3), 3},
        {"a missing path on that drive", folder.substr(0, 3) + L"no such folder\\file", 3},
        {"a drive that does not exist", L"Q:\\nothing", 0},
    };
    // A missing path still gets its drive's kind because just the root is looked at. The last
    // entry relies on the machine having no drive Q.
    for (const Kind& k : kinds) EXPECT_EQ(k.kind, GetFileSystemKind(k.path.c_str())) << k.name;
    EXPECT_EQ(0, GetFileSystemKind(nullptr));
}

} // namespace
