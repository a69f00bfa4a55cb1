// The profile customisation dialog on real windows with the shipped profiles: the layout per
// profile kind, the parameter lists, the volume, Default and OK; the DVD options with the burning
// service over two virtual writers (writer list, write speeds, disc gauge, Refresh, Cancel); the
// ID3 fields; and the one size estimate the dialog and the main window share.
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/CustomizeSettingsDlg.h"
#include "app/dialogs/Id3Genres.h"
#include "app/dialogs/MainWindowDialogs.h"
#include "app/job/OutputSizeEstimate.h"
#include "app/job/SourceInfo.h"
#include "companions/burner/BurnTestFixture.h"
#include "core/AppSetting.h"
#include "core/Language.h"
#include "core/PrivateMessages.h"
#include "dvd/FoxBurner.h"
#include "profiles/ProfileManager.h"
#include "support/ControlFit.h"
#include "support/HostWindow.h"
#include "support/Keyboard.h"
#include "support/MessagePump.h"
#include "support/MessageRecorder.h"
#include "support/PixelCapture.h"
#include "support/ProgramFolder.h"
#include "support/WindowDriver.h"
#include "tests/app/AppTestSupport.h"
#include "companions/burner/VirtualWriters.h"

#include <commctrl.h>

using namespace testsupport;

namespace
{

const int kAudioProfileId = 307; // WAV: an audio profile without ID3 tags
// This profile shows the aspect list but no TV mode, so the aspect and the volume share the row at
// 215. The layout table and the volume-row test rest on that combination.
const int kWideAspectProfileId = 6;
// Shows video and audio parameters, but neither aspect nor TV mode, so the volume has the row at
// 215 to itself.
const int kVideoProfileId = 1;

using burnertest::kWriterE;
using burnertest::kWriterF;

// The shipped profiles, loaded afresh for every test (OK changes them in memory).
void LoadShippedProfiles()
{
    // Emptied first so that values stored by an earlier test's OK, or a profile put into this list
    // by OwnProfile, do not carry over.
    g_profileManager.RemoveAll();
    ASSERT_TRUE(g_profileManager.LoadAllProfiles(CString((BuildProgramFolder() + L"\\").c_str())));
}

// Finds the row by the profile's own value, without the unit the list displays: "192", not "192
// KBPS". The result is -1 when the value is absent. Passed on to ChooseRow, that would clear the
// selection, so a rate missing from the profile shows up as a wrong estimate in the calling test.
int RowOf(const ValueList& list, const wchar_t* value)
{
    for (int i = 0; i < list.GetRowCount(); ++i)
        if (list.GetRow(i)->m_strValue == value) return i;
    return -1;
}

// Client rectangle of a control in the dialog's client coordinates.
CRect ControlRect(HWND dialog, int id)
{
    // GetWindowRect answers in screen coordinates. The rectangle is then mapped as two points, its
    // corners, so both move by the same offset and the size is kept.
    CRect rect;
    ::GetWindowRect(::GetDlgItem(dialog, id), &rect);
    ::MapWindowPoints(NULL, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Reads the control's own visible style. IsWindowVisible would also ask whether the parent is
// shown, and so could not tell what the layout decided for the control once the dialog itself is
// hidden.
bool IsShown(HWND dialog, int id) { return (::GetWindowLongW(::GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0; }

std::wstring ComboText(HWND dialog, int id, int row)
{
    HWND combo = ::GetDlgItem(dialog, id);
    const int length = static_cast<int>(::SendMessageW(combo, CB_GETLBTEXTLEN, row, 0));
    // CB_GETLBTEXTLEN gives CB_ERR, a negative number, for a row the list does not hold. The
    // marker makes the comparison fail with a readable message instead of sizing a string from -1.
    if (length < 0) return L"<none>";
    // One place more than the length, because CB_GETLBTEXT also writes the terminator. For "PAL"
    // the length is 3, the buffer holds 4, and the resize below cuts it back to 3 so that
    // comparisons do not see the trailing zero.
    std::wstring text(length + 1, L'\0');
    ::SendMessageW(combo, CB_GETLBTEXT, row, reinterpret_cast<LPARAM>(&text[0]));
    text.resize(length);
    return text;
}

// CB_ERR (-1) when no row is selected, which the test of a profile without presets relies on.
int ComboSel(HWND dialog, int id) { return static_cast<int>(::SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0)); }
int ComboCount(HWND dialog, int id) { return static_cast<int>(::SendDlgItemMessageW(dialog, id, CB_GETCOUNT, 0, 0)); }

// Chooses a row as a user does: the selection changes and the dialog hears CBN_SELCHANGE.
void ChooseRow(HWND dialog, int id, int row)
{
    // CB_SETCURSEL does not notify the parent. Without the WM_COMMAND sent after it the list would
    // show the new row while the dialog's handler had not run and its row members still held the
    // old one.
    HWND combo = ::GetDlgItem(dialog, id);
    ::SendMessageW(combo, CB_SETCURSEL, row, 0);
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

// Every row of a drop-down list, chosen in turn, shows whole beside the drop button; the list is
// left on its first row.
void ExpectEveryRowWhole(HWND dialog, int id)
{
    // With an empty list the loop below would run no round and the check would pass without having
    // measured a thing.
    ASSERT_GT(ComboCount(dialog, id), 0) << "control " << id;
    for (int row = 0; row < ComboCount(dialog, id); ++row)
    {
        // The row has to be chosen before measuring, since the text compared with the room is what
        // the closed list shows at that moment.
        ChooseRow(dialog, id, row);
        const TextRoom shown = MeasureControlText(::GetDlgItem(dialog, id));
        EXPECT_TRUE(shown.measured) << "control " << id << ", row " << row;
        EXPECT_LE(shown.text.cx, shown.room.cx) << "control " << id << ": " << ComboText(dialog, id, row).c_str();
    }
    // The earlier choice is not restored. A caller that needs another row selects it afterwards,
    // as the screenshot test does with the longest aspect.
    ChooseRow(dialog, id, 0);
}

// Compares lengths in characters, not in pixels. The first of several equally long rows wins
// because the comparison is strict, and an empty list gives 0.
int LongestRow(HWND dialog, int id)
{
    int longest = 0;
    for (int row = 1; row < ComboCount(dialog, id); ++row)
        if (ComboText(dialog, id, row).size() > ComboText(dialog, id, longest).size()) longest = row;
    return longest;
}

// Sends the command straight to the dialog, so the handler has finished when this returns and the
// button itself takes no part: it may be hidden or disabled. Tests that want the real button to
// react send it BM_CLICK instead.
void Click(HWND dialog, int id)
{
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

std::wstring Text(HWND dialog, int id) { return WindowText(::GetDlgItem(dialog, id)); }

// The text of the tooltip a window of this thread shows for `tool` (any tooltip control of the thread).
std::wstring TooltipTextFor(HWND tool)
{
    // Carries the wanted tool in and the text out through the callback's LPARAM. The lambda has to
    // convert to a plain function pointer for EnumThreadWindows and therefore cannot capture
    // anything.
    struct Search
    {
        HWND tool;
        std::wstring text;
    } search{tool, L""};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND window, LPARAM lParam) -> BOOL
        {
            Search& s = *reinterpret_cast<Search*>(lParam);
            // TRUE goes on to the thread's next window, FALSE further down ends the search at the
            // first tooltip control that knows the tool.
            if (ClassName(window) != TOOLTIPS_CLASSW) return TRUE;
            wchar_t buffer[512] = {};
            TOOLINFOW info = {};
            // The structure size without its last, reserved member, which older versions of the
            // common controls accept as well. A control that does not know the size ignores the
            // request, and the buffer would stay empty as if there were no tooltip.
            info.cbSize = TTTOOLINFOW_V2_SIZE;
            // A tooltip control identifies a tool by window and id together. The match therefore
            // needs a tool registered with the button itself as its window and 1 as its id.
            info.hwnd = s.tool;
            info.uId = 1;
            info.lpszText = buffer;
            ::SendMessageW(window, TTM_GETTEXTW, 0, reinterpret_cast<LPARAM>(&info));
            // An empty buffer means this control holds no text for the tool, so the search
            // continues. If no control has one, the caller gets an empty string.
            if (buffer[0] == 0) return TRUE;
            s.text = buffer;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.text;
}

// Fields of the settings record the dialog may write.
struct BurnAndId3Settings
{
    int burnToDvd, burnEngine, writerIndex, writeSpeed, genreIndex;
    std::wstring dvdFolder, burnLabel, author, album, genre, year, comment, track;

    // Takes a snapshot of the global settings. The texts are copied into strings of their own, so
    // later writes to g_appSetting do not change a snapshot already taken.
    static BurnAndId3Settings Now()
    {
        const struCAppSetting& s = g_appSetting;
        // Filled by position: five numbers, then eight texts, in the order of the declarations
        // above. A new field has to go into the declaration, this list and operator== at the same
        // place, or the Cancel test will not notice a change to it.
        return {s.m_bBurnToDvd,  s.m_nBurnEngine,  s.m_nWriterIndex, s.m_nWriteSpeed, s.m_nGenreIndex,
                s.m_szDvdFolder, s.m_szBurnLabel,  s.m_szId3Author,  s.m_szId3Album,  s.m_szId3Genre,
                s.m_szId3Year,   s.m_szId3Comment, s.m_szId3Track};
    }
    bool operator==(const BurnAndId3Settings& o) const
    {
        return burnToDvd == o.burnToDvd && burnEngine == o.burnEngine && writerIndex == o.writerIndex &&
               writeSpeed == o.writeSpeed && genreIndex == o.genreIndex && dvdFolder == o.dvdFolder &&
               burnLabel == o.burnLabel && author == o.author && album == o.album && genre == o.genre &&
               year == o.year && comment == o.comment && track == o.track;
    }
};

// Base of the dialog tests. It owns one modeless dialog at a time together with the source list
// the dialog points to, and it saves and restores the global settings around each test. Tests call
// AddSource first where they need sources, then Open, then act on the window. Close may be
// followed by another Open within the same test.
struct CustomizeFixture : ::testing::Test
{
    ProgramFolderScope scope;
    // The array holds plain pointers. AddSource allocates the entries and TearDown deletes them.
    CSourceInfoArray sources;
    std::unique_ptr<CCustomizeSettingsDlg> dlg;
    HWND window = nullptr;
    struCAppSetting savedSettings;

    void SetUp() override
    {
        TestApp();
        // The captions, tooltips and messages the tests compare are the English ones.
        wcscpy(g_szLanguageFile, L"english.ini");
        LoadShippedProfiles();
        // Saved before the values below are set, so that TearDown gives back the record as it was
        // before this test.
        savedSettings = g_appSetting;
        wcscpy(g_appSetting.m_szDvdFolder, L"C:\\videos\\DVD\\");
        wcscpy(g_appSetting.m_szBurnLabel, L"Holiday");
        g_appSetting.m_bBurnToDvd = 1;
        g_appSetting.m_nBurnEngine = 0;
        g_appSetting.m_nWriterIndex = 0;
        // No write speed remembered: the first disc query is then expected to select row 0.
        g_appSetting.m_nWriteSpeed = -1;
        // Row 13 of the genre table is "Pop".
        g_appSetting.m_nGenreIndex = 13;
    }

    void TearDown() override
    {
        // The dialog goes first because its m_pSources points at the array emptied next. The
        // settings are put back after it has closed, so what it wrote through OK is undone too.
        Close();
        for (INT_PTR i = 0; i < sources.GetSize(); ++i) delete sources[i];
        sources.RemoveAll();
        g_appSetting = savedSettings;
        // The main window test sets this to a window on its own stack. A failed assertion there
        // returns before the test's own reset, so it is cleared here as well.
        TestApp().m_pMainWnd = nullptr;
    }

    // Usable at any stage: with no dialog, or after an earlier Close, it just drains the queue.
    void Close()
    {
        // The window is destroyed while the object is still complete, so messages sent during
        // destruction reach the dialog's own handlers. By the time a base destructor ran, the
        // derived part would already be gone.
        if (dlg && ::IsWindow(window)) dlg->DestroyWindow();
        dlg.reset();
        window = nullptr;
        // Messages still waiting are handled now, before the next Open or the end of the test.
        PumpPending();
    }

    // Opens the dialog (modeless, as the tests drive it) for the profile with that ID.
    void Open(int profileId, int discType = 0, double sizeMB = 1000.0)
    {
        g_profileManager.SelectProfileByID(profileId);
        // The assertions in this method leave this method alone, not the test. Callers wrap Open
        // in ASSERT_NO_FATAL_FAILURE, or they would go on with a null window.
        ASSERT_NE(nullptr, g_profileManager.GetCurrentProfile());
        // The choice is read back, so a profile ID missing from the shipped set ends here and not
        // in confusing layout failures.
        ASSERT_EQ(profileId, g_profileManager.GetCurrentProfileID());
        // A pointer resting on a button keeps its hover tracking busy: keep it off the dialog.
        ASSERT_TRUE(MoveCursorTo(CPoint(::GetSystemMetrics(SM_CXSCREEN) - 1, ::GetSystemMetrics(SM_CYSCREEN) - 1)));
        dlg = std::make_unique<CCustomizeSettingsDlg>(discType, sizeMB, nullptr);
        // Given before Create, because WM_INITDIALOG is handled inside Create and the sources
        // should be in place by then.
        dlg->m_pSources = &sources;
        ASSERT_TRUE(dlg->Create(CCustomizeSettingsDlg::IDD, nullptr));
        window = dlg->GetSafeHwnd();
        // No messages are pumped here. Those posted by the initialisation still wait when Open
        // returns, which lets a test attach a recorder before they are handled.
        dlg->ShowWindow(SW_SHOW);
    }

    // The selected length equals the duration, so the source counts in full towards the size
    // estimate. An unticked one is in the list but is not counted.
    void AddSource(double seconds, bool ticked = true)
    {
        struCSourceInfo* source = new struCSourceInfo;
        source->m_dDuration = seconds;
        source->m_dSelectedLength = seconds;
        source->m_bChecked = ticked ? 1 : 0;
        sources.Add(source);
    }

    // The height of the whole window with its title bar and borders, which is what dialogHeight in
    // the layout table means.
    int OuterHeight() const
    {
        CRect rect;
        ::GetWindowRect(window, &rect);
        return rect.Height();
    }
};

// ---- layout ----

struct RowPlace
{
    int id;
    // The top edge in pixels, in the dialog's client coordinates. It is checked for hidden
    // controls as well, so they too have to be where the layout leaves them.
    int y;
    bool shown;
};

// What one profile kind should look like. The name also becomes part of the test's name, so it has
// to be unique and may hold letters, digits and spaces, the spaces being turned into underscores.
struct LayoutCase
{
    const char* name;
    int profileId;
    int dialogHeight;
    int outputGroupHeight; // 0: the template's
    bool burnGroupShown;
    std::vector<RowPlace> rows;
    // For these controls just the visibility is checked; where a hidden one lies does not matter.
    std::vector<int> hidden;
    std::vector<RowPlace> noticeRows; // y relative to the notice, which stays at its template place
};

// A sample of the ID3 controls, enough to see that the group is hidden. Both lists have to stay
// above kLayouts, which copies them: globals in one file are initialised in the order they are
// defined, and further down they would still be empty at that time.
const std::vector<int> kId3Controls = {IDC_CUSTOM_ID3_AUTHOR_LABEL, IDC_CUSTOM_ID3_AUTHOR, IDC_CUSTOM_ID3_GENRE,
                                       IDC_CUSTOM_ID3_TRACK};
const std::vector<int> kBurnControls = {IDC_CUSTOM_BURN_TO_DVD, IDC_CUSTOM_WRITER, IDC_CUSTOM_DISC_TYPE,
                                        IDC_CUSTOM_DISC_GAUGE, IDC_CUSTOM_DETAIL_INFO};

// Takes the first list by value, so appending to it leaves the shared constant unchanged.
std::vector<int> Joined(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The parameter rows stand 35 or 36 pixels apart: 72, 108, 143, 179, 215, 251. With DVD the audio
// codec is at 143 and the volume at 251. An audio profile has no video rows, so its codec moves up
// to 72 and its volume to 143. The volume slider lies two pixels below its label in each case,
// hence pairs such as 251 and 253.
const LayoutCase kLayouts[] = {
    {"audio",
     kAudioProfileId,
     259,
     170,
     false,
     {{IDC_CUSTOM_QUICK_SETTING_LABEL, 40, true},
      {IDC_CUSTOM_QUICK_SETTING, 36, true},
      {IDC_CUSTOM_AUDIO_CODEC_LABEL, 72, true},
      {IDC_CUSTOM_AUDIO_CODEC, 72, true},
      {IDC_CUSTOM_AUDIO_BITRATE, 72, true},
      {IDC_CUSTOM_VIDEO_CODEC, 72, false},
      {IDC_CUSTOM_ASPECT, 72, false},
      {IDC_CUSTOM_SAMPLE_RATE, 108, true},
      {IDC_CUSTOM_CHANNELS_LABEL, 108, true},
      {IDC_CUSTOM_TV_MODE, 108, false},
      {IDC_CUSTOM_VOLUME_LABEL, 143, true},
      {IDC_CUSTOM_VOLUME, 145, true},
      {IDC_CUSTOM_VOLUME_VALUE, 143, true},
      {IDC_CUSTOM_DEFAULT, 199, true},
      {IDOK, 199, true},
      {IDCANCEL, 199, true}},
     Joined(kId3Controls, kBurnControls),
     {}},
    {"id3",
     PROFILE_ID_MP3_ID3,
     380,
     275,
     false,
     {{IDC_CUSTOM_AUDIO_CODEC, 72, true},
      {IDC_CUSTOM_SAMPLE_RATE, 108, true},
      {IDC_CUSTOM_ID3_AUTHOR_LABEL, 143, true},
      {IDC_CUSTOM_ID3_AUTHOR, 143, true},
      {IDC_CUSTOM_ID3_ALBUM_LABEL, 143, true},
      {IDC_CUSTOM_ID3_ALBUM, 143, true},
      {IDC_CUSTOM_ID3_GENRE_LABEL, 179, true},
      {IDC_CUSTOM_ID3_GENRE, 179, true},
      {IDC_CUSTOM_ID3_YEAR_LABEL, 179, true},
      {IDC_CUSTOM_ID3_YEAR, 179, true},
      {IDC_CUSTOM_ID3_COMMENT_LABEL, 215, true},
      {IDC_CUSTOM_ID3_COMMENT, 215, true},
      {IDC_CUSTOM_ID3_TRACK_LABEL, 215, true},
      {IDC_CUSTOM_ID3_TRACK, 215, true},
      {IDC_CUSTOM_VOLUME_LABEL, 251, true},
      {IDC_CUSTOM_VOLUME, 253, true},
      {IDC_CUSTOM_VOLUME_VALUE, 251, true},
      {IDOK, 312, true}},
     kBurnControls,
     {}},
    {"video",
     kVideoProfileId,
     320,
     240,
     false,
     {{IDC_CUSTOM_VIDEO_CODEC_LABEL, 72, true},
      {IDC_CUSTOM_VIDEO_BITRATE, 72, true},
      {IDC_CUSTOM_VIDEO_SIZE, 108, true},
      {IDC_CUSTOM_FRAME_RATE_LABEL, 108, true},
      {IDC_CUSTOM_ASPECT, 143, false},
      {IDC_CUSTOM_TV_MODE, 143, false},
      {IDC_CUSTOM_AUDIO_CODEC, 143, true},
      {IDC_CUSTOM_AUDIO_BITRATE_LABEL, 143, true},
      {IDC_CUSTOM_SAMPLE_RATE, 179, true},
      {IDC_CUSTOM_CHANNELS, 179, true},
      {IDC_CUSTOM_VOLUME_LABEL, 215, true},
      {IDC_CUSTOM_VOLUME, 217, true},
      {IDC_CUSTOM_VOLUME_VALUE, 215, true},
      {IDC_CUSTOM_DEFAULT, 261, true},
      {IDCANCEL, 261, true}},
     Joined(kId3Controls, kBurnControls),
     {}},
    {"wide aspect",
     kWideAspectProfileId,
     320,
     240,
     false,
     {{IDC_CUSTOM_ASPECT_LABEL, 215, true},
      {IDC_CUSTOM_ASPECT, 215, true},
      {IDC_CUSTOM_TV_MODE, 143, false},
      {IDC_CUSTOM_VOLUME_LABEL, 215, true},
      {IDC_CUSTOM_VOLUME, 217, true},
      {IDC_CUSTOM_VOLUME_VALUE, 215, true},
      {IDOK, 261, true}},
     Joined(kId3Controls, kBurnControls),
     {}},
    {"dvd",
     PROFILE_ID_DVD,
     600,
     0,
     true,
     {{IDC_CUSTOM_VIDEO_CODEC, 72, true},
      {IDC_CUSTOM_VIDEO_SIZE, 108, true},
      {IDC_CUSTOM_AUDIO_CODEC, 143, true},
      {IDC_CUSTOM_SAMPLE_RATE, 179, true},
      {IDC_CUSTOM_ASPECT, 215, true},
      {IDC_CUSTOM_TV_MODE_LABEL, 215, true},
      {IDC_CUSTOM_TV_MODE, 215, true},
      {IDC_CUSTOM_VOLUME_LABEL, 251, true},
      {IDC_CUSTOM_VOLUME, 253, true},
      {IDC_CUSTOM_VOLUME_VALUE, 251, true},
      {IDC_CUSTOM_DEFAULT, 537, true},
      {IDOK, 537, true},
      {IDCANCEL, 537, true}},
     kId3Controls,
     // The burning rows around the notice, which stays where the template puts it: right of the
     // write-speed row, clear of the writer row's buttons. Offsets from the notice's top.
     {{IDC_CUSTOM_SPEED_NOTICE, 0, true},
      {IDC_CUSTOM_DISC_TYPE, -107, true},
      {IDC_CUSTOM_DISC_GAUGE, -104, true},
      {IDC_CUSTOM_USED_SPACE, -103, true},
      {IDC_CUSTOM_BURN_TO_DVD, -81, true},
      {IDC_CUSTOM_BURN_ENGINE, -59, true},
      {IDC_CUSTOM_WRITER, -31, true},
      {IDC_CUSTOM_DETAIL_INFO, -32, true},
      {IDC_CUSTOM_REFRESH, -32, true},
      {IDC_CUSTOM_WRITE_SPEED_LABEL, 3, true},
      {IDC_CUSTOM_WRITE_SPEED, -1, true},
      {IDC_CUSTOM_DISC_LABEL, 31, true},
      {IDC_CUSTOM_BROWSE, 55, true},
      {IDC_CUSTOM_DVD_FOLDER, 57, true},
      {IDC_CUSTOM_DVD_FOLDER_LABEL, 63, true}}},
};

struct CustomizeLayout : CustomizeFixture, ::testing::WithParamInterface<LayoutCase>
{
    void ExpectLayout(const LayoutCase& c)
    {
        EXPECT_EQ(c.dialogHeight, OuterHeight());
        // Zero leaves the group's height unchecked; the DVD case uses it because nothing is cut
        // from its output group.
        if (c.outputGroupHeight != 0)
        {
            EXPECT_EQ(c.outputGroupHeight, ControlRect(window, IDC_CUSTOM_OUTPUT_GROUP).Height());
        }
        EXPECT_EQ(c.burnGroupShown, IsShown(window, IDC_CUSTOM_BURN_GROUP));
        EXPECT_FALSE(IsShown(window, IDC_CUSTOM_FORMAT));
        EXPECT_FALSE(IsShown(window, IDC_CUSTOM_FORMAT_LABEL));
        for (const RowPlace& row : c.rows)
        {
            EXPECT_EQ(row.y, ControlRect(window, row.id).top) << "control " << row.id;
            EXPECT_EQ(row.shown, IsShown(window, row.id)) << "control " << row.id;
        }
        for (int id : c.hidden) EXPECT_FALSE(IsShown(window, id)) << "control " << id;
        // Mapped from dialog units with the dialog's own font, so this is the template's place and
        // not the place the control has now. The notice's own entry has offset 0 and fails if the
        // layout moves it; the writer list, at -31, has to start 31 pixels above this top.
        CRect notice(149, 265, 149 + 144, 265 + 17); // the template's dialog units
        ::MapDialogRect(window, &notice);
        for (const RowPlace& row : c.noticeRows)
        {
            EXPECT_EQ(notice.top + row.y, ControlRect(window, row.id).top) << "control " << row.id;
            EXPECT_EQ(row.shown, IsShown(window, row.id)) << "control " << row.id;
        }
        if (!c.noticeRows.empty())
        {
            // Nothing of the writer row reaches down to the notice.
            for (int id : {IDC_CUSTOM_WRITER, IDC_CUSTOM_DETAIL_INFO, IDC_CUSTOM_REFRESH})
                EXPECT_LE(ControlRect(window, id).bottom, notice.top) << "control " << id;
            // The folder field is checked against the group's lower edge, so the group has to
            // reach down past it.
            EXPECT_LE(ControlRect(window, IDC_CUSTOM_DVD_FOLDER).bottom,
                      ControlRect(window, IDC_CUSTOM_BURN_GROUP).bottom);
        }
    }
};

TEST_P(CustomizeLayout, RowsAndHeightsFollowTheProfileKind)
{
    const LayoutCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Open(c.profileId));
    // Lets the posted part of the initialisation finish, so that the positions read are the
    // settled ones.
    ASSERT_TRUE(PumpUntilIdle());
    ExpectLayout(c);
    // Default lays out again from the template positions: the same places, however often.
    Click(window, IDC_CUSTOM_DEFAULT);
    Click(window, IDC_CUSTOM_DEFAULT);
    ASSERT_TRUE(PumpUntilIdle());
    ExpectLayout(c);
}

// What the user sees of each layout: every text whole in its control, every control inside the
// dialog and inside its group box, none over another.
TEST_P(CustomizeLayout, EveryTextAndControlShowsWhole)
{
    ASSERT_NO_FATAL_FAILURE(Open(GetParam().profileId));
    ASSERT_TRUE(PumpUntilIdle());
    const std::vector<std::string> faults = FindClippedControls(window);
    // Comparing with an empty list, rather than testing for emptiness, makes a failure print each
    // clipped or overlapping control that was found.
    EXPECT_EQ(std::vector<std::string>{}, faults) << ::testing::PrintToString(faults);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CustomizeLayout, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<LayoutCase>& info)
                         {
                             // Google Test accepts letters, digits and underscores in a
                             // parameter's name, so "wide aspect" is registered as "wide_aspect".
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == ' ') ch = '_';
                             return name;
                         });

TEST_F(CustomizeFixture, WideAspectProfileMovesTheVolumeRowRightOfTheAspect)
{
    ASSERT_NO_FATAL_FAILURE(Open(kWideAspectProfileId));
    // The expected places are worked out from the rectangles of the template that the dialog
    // keeps, not from the present positions, which the layout has already changed.
    const CRect label = dlg->m_templateRects[IDC_CUSTOM_VOLUME_LABEL];
    const CRect slider = dlg->m_templateRects[IDC_CUSTOM_VOLUME];
    const CRect value = dlg->m_templateRects[IDC_CUSTOM_VOLUME_VALUE];
    // The first round checks the dialog as opened, the second after Default has laid it out again.
    // A shift added to the current position instead of the template's would be doubled in the
    // second round.
    for (int round = 0; round < 2; ++round)
    {
        EXPECT_EQ(label.left + 263, ControlRect(window, IDC_CUSTOM_VOLUME_LABEL).left);
        EXPECT_EQ(slider.left + 218, ControlRect(window, IDC_CUSTOM_VOLUME).left);
        // Moved right by 218 and narrowed by 178, the slider's right edge ends up 40 pixels
        // further right than in the template.
        EXPECT_EQ(slider.Width() - 178, ControlRect(window, IDC_CUSTOM_VOLUME).Width());
        EXPECT_EQ(value.left + 25, ControlRect(window, IDC_CUSTOM_VOLUME_VALUE).left);
        // The aspect list, wide enough for its longest choice, ends before the volume label.
        EXPECT_LT(ControlRect(window, IDC_CUSTOM_ASPECT).right, ControlRect(window, IDC_CUSTOM_VOLUME_LABEL).left);
        ExpectEveryRowWhole(window, IDC_CUSTOM_ASPECT);
        Click(window, IDC_CUSTOM_DEFAULT);
    }
}

TEST_F(CustomizeFixture, TextsComeFromTheLanguageFile)
{
    ASSERT_NO_FATAL_FAILURE(Open(kVideoProfileId));
    EXPECT_EQ(L"Settings", WindowText(window));
    const struct
    {
        int id;
        const wchar_t* text;
    } texts[] = {{IDC_CUSTOM_OUTPUT_GROUP, L"Output Settings"},
                 {IDC_CUSTOM_BURN_GROUP, L"Burning Settings"},
                 {IDC_CUSTOM_QUICK_SETTING_LABEL, L"Profile Settings:"},
                 {IDC_CUSTOM_VIDEO_CODEC_LABEL, L"Video Codec:"},
                 {IDC_CUSTOM_VIDEO_BITRATE_LABEL, L"Video Quality:"},
                 {IDC_CUSTOM_SAMPLE_RATE_LABEL, L"Frequency:"},
                 {IDC_CUSTOM_VOLUME_LABEL, L"Volume:"},
                 {IDC_CUSTOM_BROWSE, L"Broswer"},
                 {IDC_CUSTOM_DEFAULT, L"Default"},
                 {IDOK, L"OK"},
                 {IDCANCEL, L"Cancel"},
                 {IDC_CUSTOM_ID3_TRACK_LABEL, L"Track:"},
                 {IDC_CUSTOM_DVD_FOLDER_LABEL, L"DVD Output Path:"},
                 {IDC_CUSTOM_VOLUME_VALUE, L"100%"}};
    // Hidden controls are checked too: this profile shows neither the burning group nor the ID3
    // fields, yet their captions have to be set.
    for (const auto& t : texts) EXPECT_EQ(t.text, Text(window, t.id)) << "control " << t.id;
}

// ---- parameter lists ----

TEST_F(CustomizeFixture, TvModeChoosesFrameRateAndSizeInTheDisabledLists)
{
    ASSERT_NO_FATAL_FAILURE(Open(PROFILE_ID_DVD));
    // The user cannot open these two lists with the DVD profile. Their rows follow from the TV
    // mode, which is the one thing the loop below changes.
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(window, IDC_CUSTOM_FRAME_RATE)));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(window, IDC_CUSTOM_VIDEO_SIZE)));
    const struct
    {
        const wchar_t* mode;
        int frameRateRow, sizeRow;
        const wchar_t* frameRate;
        const wchar_t* size;
    } cases[] = {{L"PAL", 0, 1, L"25", L"720x576"}, {L"NTSC", 1, 0, L"29.97", L"720x480"}};
    for (const auto& c : cases)
    {
        // The row is looked up by its text, so the order of the modes in the profile does not
        // matter. The start value -1 searches from the top of the list, and the exact search will
        // not accept a longer entry that merely begins with "PAL".
        const int row = static_cast<int>(::SendDlgItemMessageW(
            window, IDC_CUSTOM_TV_MODE, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(c.mode)));
        ASSERT_GE(row, 0);
        ChooseRow(window, IDC_CUSTOM_TV_MODE, row);
        // Both the list and the dialog's own row member have to follow. The members are compared
        // separately because a list can be moved without the dialog recording it.
        EXPECT_EQ(row, dlg->m_nTvModeRow);
        EXPECT_EQ(c.frameRateRow, ComboSel(window, IDC_CUSTOM_FRAME_RATE)) << c.mode;
        EXPECT_EQ(c.sizeRow, ComboSel(window, IDC_CUSTOM_VIDEO_SIZE)) << c.mode;
        EXPECT_EQ(c.frameRateRow, dlg->m_nFrameRateRow);
        EXPECT_EQ(c.sizeRow, dlg->m_nVideoSizeRow);
        EXPECT_EQ(c.frameRate, ComboText(window, IDC_CUSTOM_FRAME_RATE, c.frameRateRow));
        EXPECT_EQ(c.size, ComboText(window, IDC_CUSTOM_VIDEO_SIZE, c.sizeRow));
    }
}

// A small profile of this test's own: known rows, chosen styles, and presets only when asked.
struct OwnProfile
{
    // The pointer goes into the profile manager's list and is not deleted here. SetUp of the next
    // test empties that list.
    AVOutputProfile* profile = new AVOutputProfile;
    explicit OwnProfile(bool presets)
    {
        profile->m_nID = 9100;
        profile->m_strDescLong = L"Own profile";
        // The declared number of rows is a field apart from the rows added. Here the two agree at
        // 3; the audio list below declares 5 and holds 2, to show that the dialog goes by the rows
        // it really has.
        profile->m_videoBitrate.m_nCount = 3;
        profile->m_videoBitrate.AddRow(L"500");
        profile->m_videoBitrate.AddRow(L"1000");
        profile->m_videoBitrate.AddRow(L"2000");
        profile->m_videoBitrate.SelectRow(1);
        profile->m_videoBitrate.m_nStyle = PROFILE_LIST_SELECTABLE;
        profile->m_audioBitrate.m_nCount = 5; // declares more rows than it holds
        profile->m_audioBitrate.AddRow(L"96");
        profile->m_audioBitrate.AddRow(L"128");
        profile->m_audioBitrate.SelectRow(0);
        profile->m_audioBitrate.m_nStyle = 3; // neither fixed nor selectable
        profile->m_sampleRate.m_nCount = 1;
        profile->m_sampleRate.AddRow(L"44100");
        profile->m_sampleRate.SelectRow(0);
        profile->m_sampleRate.m_nStyle = PROFILE_LIST_FIXED;
        // Deliberately not 100, so that a volume kept can be told from a volume reset.
        profile->m_fVolume = 120.0f;
        if (presets)
        {
            profile->m_quickSettings.m_nCount = 2;
            profile->m_quickSettings.AddRow(L"Low", 0, 0);
            // A preset names a video row and an audio row. "High" points at rows 2 and 1, which
            // are 2000 and 128; "Low" points at 500 and 96.
            profile->m_quickSettings.AddRow(L"High", 2, 1);
            // "Low" is current although the video list stands on row 1, not on the preset's row 0.
            // A test that then finds row 1 selected shows that opening the dialog does not apply
            // the preset.
            profile->m_quickSettings.SelectRow(0);
        }
        g_profileManager.m_profiles.Add(profile);
    }
};

TEST_F(CustomizeFixture, ListsShowTheRowsHeldWithUnitsAndStyles)
{
    OwnProfile own(true);
    // The profile is already in the manager's list at this point, so Open can select it by its ID.
    ASSERT_NO_FATAL_FAILURE(Open(own.profile->m_nID));
    EXPECT_EQ(3, ComboCount(window, IDC_CUSTOM_VIDEO_BITRATE));
    EXPECT_EQ(L"1000 KBPS", ComboText(window, IDC_CUSTOM_VIDEO_BITRATE, 1));
    EXPECT_EQ(1, ComboSel(window, IDC_CUSTOM_VIDEO_BITRATE));
    EXPECT_EQ(2, ComboCount(window, IDC_CUSTOM_AUDIO_BITRATE)); // the five declared rows are not read
    EXPECT_EQ(L"96 KBPS", ComboText(window, IDC_CUSTOM_AUDIO_BITRATE, 0));
    EXPECT_EQ(L"44100 HZ", ComboText(window, IDC_CUSTOM_SAMPLE_RATE, 0));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(window, IDC_CUSTOM_VIDEO_BITRATE)));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(window, IDC_CUSTOM_AUDIO_BITRATE))); // style 3 leaves it
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(window, IDC_CUSTOM_SAMPLE_RATE)));
    EXPECT_EQ(L"120%", Text(window, IDC_CUSTOM_VOLUME_VALUE));
    EXPECT_EQ(120, static_cast<int>(::SendDlgItemMessageW(window, IDC_CUSTOM_VOLUME, TBM_GETPOS, 0, 0)));
    // The system may count the list's border pixel in.
    EXPECT_NEAR(290,
                static_cast<int>(::SendDlgItemMessageW(window, IDC_CUSTOM_QUICK_SETTING, CB_GETDROPPEDWIDTH, 0, 0)), 1);

    // OK stores the row, not the text.
    ChooseRow(window, IDC_CUSTOM_VIDEO_BITRATE, 0);
    Click(window, IDOK);
    // Row 0 is displayed as "500 KBPS"; what arrives in the profile is index 0 with the plain
    // value "500".
    EXPECT_EQ(0, own.profile->m_videoBitrate.m_current.m_nIndex);
    EXPECT_EQ(CString(L"500"), own.profile->m_videoBitrate.m_current.m_strValue);
}

TEST_F(CustomizeFixture, QuickPresetSelectsItsRatesAndResetsTheVolume)
{
    OwnProfile own(true);
    ASSERT_NO_FATAL_FAILURE(Open(own.profile->m_nID));
    HWND slider = ::GetDlgItem(window, IDC_CUSTOM_VOLUME);
    ::SendMessageW(slider, TBM_SETPOS, TRUE, 150);
    // Setting the position by message does not tell the parent. The dialog takes the volume when
    // the slider reports the released mouse, so that notification is sent by hand.
    NMHDR released = {slider, IDC_CUSTOM_VOLUME, static_cast<UINT>(NM_RELEASEDCAPTURE)};
    ::SendMessageW(window, WM_NOTIFY, IDC_CUSTOM_VOLUME, reinterpret_cast<LPARAM>(&released));
    // The dialog has to hold 150 first, or the return to 100 after the preset would not show that
    // this value was replaced.
    ASSERT_FLOAT_EQ(150.0f, dlg->m_fVolume);

    ChooseRow(window, IDC_CUSTOM_QUICK_SETTING, 1);
    EXPECT_EQ(2, ComboSel(window, IDC_CUSTOM_VIDEO_BITRATE));
    EXPECT_EQ(1, ComboSel(window, IDC_CUSTOM_AUDIO_BITRATE));
    EXPECT_EQ(2, dlg->m_nVideoBitrateRow);
    EXPECT_EQ(1, dlg->m_nAudioBitrateRow);
    EXPECT_FLOAT_EQ(100.0f, dlg->m_fVolume);
    EXPECT_EQ(100, static_cast<int>(::SendMessageW(slider, TBM_GETPOS, 0, 0)));
    EXPECT_EQ(L"100%", Text(window, IDC_CUSTOM_VOLUME_VALUE));

    Click(window, IDOK);
    // For presets the stored identity is the row number, here 1 for "High".
    EXPECT_EQ(1, own.profile->m_quickSettings.m_current.m_nID);
    EXPECT_EQ(2, own.profile->m_videoBitrate.m_current.m_nIndex);
}

TEST_F(CustomizeFixture, ProfileWithoutPresetsStoresTheOtherSelectionsAndCloses)
{
    OwnProfile own(false);
    ASSERT_NO_FATAL_FAILURE(Open(own.profile->m_nID));
    EXPECT_EQ(CB_ERR, ComboSel(window, IDC_CUSTOM_QUICK_SETTING));
    ChooseRow(window, IDC_CUSTOM_VIDEO_BITRATE, 2);
    ChooseRow(window, IDC_CUSTOM_AUDIO_BITRATE, 1);
    Click(window, IDOK);
    // Ending a modeless dialog hides it but leaves the window in existence until Close destroys
    // it, so the visibility is what shows that OK went through.
    EXPECT_FALSE(::IsWindowVisible(window)); // ended, not held open by a failure
    EXPECT_EQ(2, own.profile->m_videoBitrate.m_current.m_nIndex);
    EXPECT_EQ(1, own.profile->m_audioBitrate.m_current.m_nIndex);
    // No preset was chosen, so nothing reset the volume and the profile's own 120 is written back.
    EXPECT_FLOAT_EQ(120.0f, own.profile->m_fVolume);
}

// ---- volume ----

// Drags the slider's thumb with the mouse until the slider reads `target`, then releases it.
void DragSliderTo(HWND slider, int target)
{
    // Both rectangles come in the slider's client coordinates; the points taken from them are
    // converted to screen coordinates before the cursor is moved.
    CRect thumb;
    ::SendMessageW(slider, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    CRect channel;
    ::SendMessageW(slider, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    // The press has to land on the thumb. On the channel beside it the slider would jump by a page
    // instead of starting a drag.
    CPoint point = thumb.CenterPoint();
    ::ClientToScreen(slider, &point);
    ASSERT_TRUE(MoveCursorTo(point));
    INPUT down = {};
    down.type = INPUT_MOUSE;
    down.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    ASSERT_EQ(1u, ::SendInput(1, &down, sizeof(INPUT)));
    // The slider captures the mouse once it has handled the press. Moving earlier would not drag
    // the thumb.
    ASSERT_TRUE(PumpUntil([&] { return ::GetCapture() == slider; }));
    CPoint right(channel.right, 0);
    ::ClientToScreen(slider, &right);
    // Goes one pixel at a time and to the right alone, so the target has to lie at or above the
    // present position. The end of the channel bounds the loop if the target is not reached.
    for (int x = point.x; x <= right.x; ++x)
    {
        ASSERT_TRUE(MoveCursorTo(CPoint(x, point.y)));
        // The slider has to handle the move before its position is read, or the loop would run a
        // step behind.
        PumpPending();
        // A pixel may cover more than one unit, so the loop stops at or past the target. The
        // caller checks the exact value itself.
        if (static_cast<int>(::SendMessageW(slider, TBM_GETPOS, 0, 0)) >= target) break;
    }
    INPUT up = {};
    up.type = INPUT_MOUSE;
    up.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ASSERT_EQ(1u, ::SendInput(1, &up, sizeof(INPUT)));
    // When the capture ends the slider reports the release, and that is the moment the dialog
    // takes the volume.
    ASSERT_TRUE(PumpUntil([&] { return ::GetCapture() != slider; }));
}

TEST_F(CustomizeFixture, DraggedVolumeIsStoredAndAKeyboardMoveIsNot)
{
    ASSERT_NO_FATAL_FAILURE(Open(kVideoProfileId));
    // The pointer stays usable across Close and the second Open, since the profile belongs to the
    // manager and not to the dialog.
    AVOutputProfile* profile = g_profileManager.GetCurrentProfile();
    ::SetForegroundWindow(window);
    ASSERT_TRUE(PumpUntilIdle());
    HWND slider = ::GetDlgItem(window, IDC_CUSTOM_VOLUME);

    ASSERT_NO_FATAL_FAILURE(DragSliderTo(slider, 150));
    ASSERT_EQ(150, static_cast<int>(::SendMessageW(slider, TBM_GETPOS, 0, 0)));
    EXPECT_EQ(L"150%", Text(window, IDC_CUSTOM_VOLUME_VALUE));
    Click(window, IDOK);
    EXPECT_FLOAT_EQ(150.0f, profile->m_fVolume);
    Close();

    // The arrow keys move the thumb, but only a release of the mouse takes the value.
    ASSERT_NO_FATAL_FAILURE(Open(kVideoProfileId));
    slider = ::GetDlgItem(window, IDC_CUSTOM_VOLUME);
    // The reopened dialog starts from the 150 that OK stored in the profile.
    EXPECT_EQ(150, static_cast<int>(::SendMessageW(slider, TBM_GETPOS, 0, 0)));
    ::SetFocus(slider);
    for (int i = 0; i < 20; ++i) SendKey(slider, VK_LEFT);
    // Twenty steps of one unit take the thumb from 150 to 130, while the label and the value
    // stored by OK remain at 150.
    EXPECT_EQ(130, static_cast<int>(::SendMessageW(slider, TBM_GETPOS, 0, 0)));
    EXPECT_EQ(L"150%", Text(window, IDC_CUSTOM_VOLUME_VALUE));
    Click(window, IDOK);
    EXPECT_FLOAT_EQ(150.0f, profile->m_fVolume);
}

TEST_F(CustomizeFixture, CancelLeavesTheProfile)
{
    OwnProfile own(true);
    ASSERT_NO_FATAL_FAILURE(Open(own.profile->m_nID));
    ChooseRow(window, IDC_CUSTOM_VIDEO_BITRATE, 2);
    // The preset changes several things inside the dialog at once: the video row to 2, the audio
    // row to 1 and the volume to 100. After Cancel the profile still has video row 1, preset 0 and
    // volume 120.
    ChooseRow(window, IDC_CUSTOM_QUICK_SETTING, 1);
    Click(window, IDCANCEL);
    EXPECT_EQ(1, own.profile->m_videoBitrate.m_current.m_nIndex);
    EXPECT_EQ(0, own.profile->m_quickSettings.m_current.m_nID);
    EXPECT_FLOAT_EQ(120.0f, own.profile->m_fVolume);
}

TEST_F(CustomizeFixture, DefaultSelectsTheDefaultRowsAndVolume)
{
    ASSERT_NO_FATAL_FAILURE(Open(PROFILE_ID_DVD));
    AVOutputProfile* profile = g_profileManager.GetCurrentProfile();
    ChooseRow(window, IDC_CUSTOM_VIDEO_BITRATE, 0);
    ChooseRow(window, IDC_CUSTOM_AUDIO_CODEC, 1);
    Click(window, IDC_CUSTOM_DEFAULT);
    // Compared with the defaults held by the profile rather than with fixed numbers, so the test
    // does not depend on which rows a shipped profile names.
    EXPECT_EQ(profile->m_videoBitrate.m_default.m_nIndex, ComboSel(window, IDC_CUSTOM_VIDEO_BITRATE));
    EXPECT_EQ(profile->m_videoBitrate.m_default.m_nIndex, dlg->m_nVideoBitrateRow);
    EXPECT_EQ(profile->m_audioCodec.m_default.m_nIndex, dlg->m_nAudioCodecRow);
    EXPECT_EQ(profile->m_quickSettings.m_default.m_nID, ComboSel(window, IDC_CUSTOM_QUICK_SETTING));
    EXPECT_EQ(L"100%", Text(window, IDC_CUSTOM_VOLUME_VALUE));
    // Default also refills the ID3 fields, although this profile does not show them.
    EXPECT_EQ(L"Pop", ComboText(window, IDC_CUSTOM_ID3_GENRE, ComboSel(window, IDC_CUSTOM_ID3_GENRE)));
    EXPECT_EQ(L"VQ Software Inc.", Text(window, IDC_CUSTOM_ID3_AUTHOR));
    EXPECT_EQ(22, static_cast<int>(dlg->m_strId3Comment.GetLength()));
}

// ---- ID3 ----

TEST(Id3Genres, TableSpellsTheNamesOfItsNumbers)
{
    // Contains both ends of the table, 0 and 147, and the pair 79 and 80, where the original ID3v1
    // genres end and the later extension begins.
    const struct
    {
        int number;
        const wchar_t* name;
    } names[] = {{0, L"Blues"},        {13, L"Pop"},         {40, L"Alt. Rock"}, {59, L"Gangsta Rap"},
                 {67, L"Psychedelic"}, {79, L"Hard Rock"},   {80, L"Folk"},      {81, L"Folk/Rock"},
                 {84, L"Fast-Fusion"}, {123, L"A Cappella"}, {147, L"Synthpop"}};
    for (const auto& n : names) EXPECT_STREQ(n.name, GetId3GenreName(n.number)) << n.number;
    // The numbers directly outside the range on either side give a null pointer, so callers have
    // to test for it before using the name.
    EXPECT_EQ(nullptr, GetId3GenreName(-1));
    EXPECT_EQ(nullptr, GetId3GenreName(148));
}

TEST_F(CustomizeFixture, GenreOutsideTheTableShowsPopAndStoresIt)
{
    // One past the last genre and one before the first.
    for (int stored : {148, -1})
    {
        g_appSetting.m_nGenreIndex = stored;
        ASSERT_NO_FATAL_FAILURE(Open(kAudioProfileId));
        EXPECT_EQ(ID3_GENRE_COUNT, ComboCount(window, IDC_CUSTOM_ID3_GENRE));
        EXPECT_EQ(13, ComboSel(window, IDC_CUSTOM_ID3_GENRE)) << stored;
        EXPECT_EQ(L"Pop", ComboText(window, IDC_CUSTOM_ID3_GENRE, 13));
        // The correction is written to the settings as soon as the dialog opens; OK has not been
        // pressed here.
        EXPECT_EQ(13, g_appSetting.m_nGenreIndex) << stored;
        Close();
    }
}

TEST_F(CustomizeFixture, Id3ValuesReachTheSettingsOnlyForTheId3Profile)
{
    const struct
    {
        int profileId;
        bool stored;
    } cases[] = {{PROFILE_ID_MP3_ID3, true}, {kAudioProfileId, false}};
    for (const auto& c : cases)
    {
        // Starts each round from the saved record, or the values stored by the first round would
        // still be there when the second checks that nothing was stored.
        g_appSetting = savedSettings;
        wcscpy(g_appSetting.m_szId3Author, L"Someone");
        g_appSetting.m_nGenreIndex = 13;
        ASSERT_NO_FATAL_FAILURE(Open(c.profileId));
        EXPECT_EQ(L"Someone", Text(window, IDC_CUSTOM_ID3_AUTHOR));
        ::SetDlgItemTextW(window, IDC_CUSTOM_ID3_AUTHOR, L"Band");
        ::SetDlgItemTextW(window, IDC_CUSTOM_ID3_ALBUM, L"Record");
        ::SetDlgItemTextW(window, IDC_CUSTOM_ID3_YEAR, L"1999");
        ::SetDlgItemTextW(window, IDC_CUSTOM_ID3_COMMENT, L"Live");
        ::SetDlgItemTextW(window, IDC_CUSTOM_ID3_TRACK, L"3");
        // The list is in the order of the table, so row 17 is genre number 17, "Rock".
        ChooseRow(window, IDC_CUSTOM_ID3_GENRE, 17);
        EXPECT_EQ(CString(L"Rock"), dlg->m_strId3Genre);
        Click(window, IDOK);
        if (c.stored)
        {
            EXPECT_STREQ(L"Band", g_appSetting.m_szId3Author);
            EXPECT_STREQ(L"Record", g_appSetting.m_szId3Album);
            EXPECT_STREQ(L"1999", g_appSetting.m_szId3Year);
            EXPECT_STREQ(L"Live", g_appSetting.m_szId3Comment);
            EXPECT_STREQ(L"3", g_appSetting.m_szId3Track);
            EXPECT_STREQ(L"Rock", g_appSetting.m_szId3Genre);
            EXPECT_EQ(17, g_appSetting.m_nGenreIndex);
        }
        else
        {
            // The fields can be filled although the audio profile hides them, but OK then leaves
            // the settings as they were.
            EXPECT_STREQ(L"Someone", g_appSetting.m_szId3Author);
            EXPECT_EQ(13, g_appSetting.m_nGenreIndex);
        }
        Close();
    }
}

TEST_F(CustomizeFixture, TextFieldsKeepToTheSettingsLength)
{
    ASSERT_NO_FATAL_FAILURE(Open(PROFILE_ID_MP3_ID3));
    for (int id : {IDC_CUSTOM_ID3_AUTHOR, IDC_CUSTOM_ID3_ALBUM, IDC_CUSTOM_ID3_YEAR, IDC_CUSTOM_ID3_COMMENT,
                   IDC_CUSTOM_ID3_TRACK, IDC_CUSTOM_DISC_LABEL, IDC_CUSTOM_DVD_FOLDER})
        EXPECT_EQ(259, static_cast<int>(::SendDlgItemMessageW(window, id, EM_GETLIMITTEXT, 0, 0))) << id;
    HWND author = ::GetDlgItem(window, IDC_CUSTOM_ID3_AUTHOR);
    ::SetWindowTextW(author, L"");
    const std::wstring typed(300, L'a');
    // Typed as characters because an edit control applies its limit to typing; text set with
    // SetWindowText is not cut. Of the 300 letters 259 remain.
    SendText(author, typed.c_str());
    EXPECT_EQ(259, ::GetWindowTextLengthW(author));
    Click(window, IDOK);
    EXPECT_EQ(259u, wcslen(g_appSetting.m_szId3Author));
}

// ---- the size estimate ----

TEST(OutputSizeEstimate, CountsTickedSourcesWithTheFormatsRules)
{
    CSourceInfoArray sources;
    // These live on the stack. The array keeps pointers without owning them, so nothing is deleted
    // here, unlike the fixture's sources.
    struCSourceInfo ticked, unticked;
    ticked.m_dSelectedLength = 600;
    unticked.m_dSelectedLength = 600;
    unticked.m_bChecked = 0;
    sources.Add(&ticked);
    // The same source listed twice counts twice, which gives 1200 seconds in total. The unticked
    // one adds nothing.
    sources.Add(&ticked);
    sources.Add(&unticked);
    AVOutputProfile profile;
    profile.m_nID = 10;
    profile.m_strFormat = L"dvd";
    // Kilobits per second times seconds, divided by 8 x 1024 to give megabytes: (4000 + 192) x
    // 1200 / 8192 = 614.0625.
    EXPECT_NEAR(614.0625, EstimateJobOutputMB(profile, 4000, 192, sources), 1e-9);
    profile.m_strFormat = L"wav"; // written at about twice the nominal rate
    EXPECT_NEAR(2 * 614.0625, EstimateJobOutputMB(profile, 4000, 192, sources), 1e-9);
    profile.m_nID = 307; // 172 kbit/s of audio, no video
    // For this profile the rates passed in are ignored: 172 x 1200 / 8192 is about 25.2, doubled
    // for the wav format to about 50.4.
    EXPECT_NEAR(2 * 2 * 172 * 600 / 8192.0, EstimateJobOutputMB(profile, 4000, 192, sources), 1e-9);
    profile.m_nID = 10;
    profile.m_strFormat = L"3ggp";
    // With this audio codec selected in a 3ggp profile the estimate doubles as it did for wav, to
    // 1228.125.
    profile.m_audioCodec.AddRow(L"amr_nb");
    profile.m_audioCodec.m_nCount = 1;
    profile.m_audioCodec.SelectRow(0);
    EXPECT_NEAR(2 * 614.0625, EstimateJobOutputMB(profile, 4000, 192, sources), 1e-9);
    // A bit-rate row is read up to the end of its number; a row the list does not hold counts 0.
    profile.m_videoBitrate.m_nCount = 1;
    profile.m_videoBitrate.AddRow(L"1500* best");
    EXPECT_DOUBLE_EQ(1500.0, BitrateRowKbps(profile.m_videoBitrate, 0));
    EXPECT_DOUBLE_EQ(0.0, BitrateRowKbps(profile.m_videoBitrate, 1));
    EXPECT_DOUBLE_EQ(0.0, BitrateRowKbps(profile.m_videoBitrate, -1));
}

// ---- DVD options over the virtual writers ----

struct CustomizeDvd : CustomizeFixture
{
    burntest::VirtualWriterConfig writers;
    // TearDown also runs when an assertion in SetUp has failed. The flag keeps it from shutting
    // down a service that did not start.
    bool initialised = false;

    void SetUp() override
    {
        CustomizeFixture::SetUp();
        // The writers are configured before the service starts, so it finds both of them.
        writers.Write({kWriterE, kWriterF});
        ASSERT_EQ(1, theBurner.InitBurner(5));
        initialised = true;
    }
    void TearDown() override
    {
        // The dialog uses the service, so it is closed while the service still runs. Then the
        // service is stopped and its notify window cleared, as the window it was given no longer
        // exists.
        CustomizeFixture::TearDown();
        if (initialised) theBurner.UninitBurner();
        theBurner.SetNotifyWindow(NULL);
        PumpPending();
    }

    // Opens the DVD dialog and waits for the writer list and the first disc query.
    void OpenDvd(int discType = 0, double sizeMB = 1000.0)
    {
        ASSERT_NO_FATAL_FAILURE(Open(PROFILE_ID_DVD, discType, sizeMB));
        // Waits for results rather than for a time. A writer without a disc still yields one speed
        // row, "N/A", so the condition holds for either writer.
        ASSERT_TRUE(PumpUntil(
            [&]
            { return ComboCount(window, IDC_CUSTOM_WRITER) == 2 && ComboCount(window, IDC_CUSTOM_WRITE_SPEED) > 0; }));
        ASSERT_TRUE(PumpUntilIdle());
    }
};

TEST_F(CustomizeDvd, WriterListHoldsBothWritersAndTheDiscGivesItsSpeeds)
{
    ASSERT_NO_FATAL_FAILURE(OpenDvd());
    EXPECT_EQ(L"E: VIRTUAL DVD-RW VW2400", ComboText(window, IDC_CUSTOM_WRITER, 0));
    EXPECT_EQ(L"F: OTHER DVD+R VW1600", ComboText(window, IDC_CUSTOM_WRITER, 1));
    EXPECT_EQ(0, ComboSel(window, IDC_CUSTOM_WRITER));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(window, IDC_CUSTOM_WRITER)));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(window, IDC_CUSTOM_BURN_TO_DVD)));
    EXPECT_EQ(1, ComboCount(window, IDC_CUSTOM_BURN_ENGINE));
    EXPECT_EQ(L"Build-in", ComboText(window, IDC_CUSTOM_BURN_ENGINE, 0));
    // The blank disc in E offers its speeds; the first query selects the first.
    EXPECT_EQ(3, ComboCount(window, IDC_CUSTOM_WRITE_SPEED));
    EXPECT_EQ(0, ComboSel(window, IDC_CUSTOM_WRITE_SPEED));
    EXPECT_EQ(0, dlg->m_nWriteSpeedRow);
    EXPECT_EQ(1, dlg->m_bSpeedsListed);
    EXPECT_EQ(BST_CHECKED, ::IsDlgButtonChecked(window, IDC_CUSTOM_BURN_TO_DVD));
    EXPECT_EQ(L"C:\\videos\\DVD\\", Text(window, IDC_CUSTOM_DVD_FOLDER));
    EXPECT_EQ(L"Holiday", Text(window, IDC_CUSTOM_DISC_LABEL));
    // The busy window came and went.
    WindowQuery busy;
    // Looks for visible dialog windows of this process. The tested dialog is the one accepted; a
    // busy window left open would be reported with its description.
    busy.processId = ::GetCurrentProcessId();
    busy.visibleOnly = true;
    busy.className = L"#32770";
    for (HWND w : FindTopWindows(busy)) EXPECT_EQ(window, w) << DescribeWindow(w);
}

TEST_F(CustomizeDvd, WriterWithoutADiscReadsNotAvailable)
{
    g_appSetting.m_nWriterIndex = 1;
    ASSERT_NO_FATAL_FAILURE(OpenDvd());
    EXPECT_EQ(1, ComboSel(window, IDC_CUSTOM_WRITER));
    EXPECT_EQ(1, ComboCount(window, IDC_CUSTOM_WRITE_SPEED));
    EXPECT_EQ(L"N/A", ComboText(window, IDC_CUSTOM_WRITE_SPEED, 0));
    // The list has a row to show, but it is no speed. The row member stays at -1, and -1 is what
    // OK stores, so the "N/A" row cannot be taken for speed number 0.
    EXPECT_EQ(-1, dlg->m_nWriteSpeedRow);
    EXPECT_EQ(0, dlg->m_bSpeedsListed);
    Click(window, IDOK);
    EXPECT_EQ(-1, g_appSetting.m_nWriteSpeed);
    EXPECT_EQ(1, g_appSetting.m_nWriterIndex);
}

TEST_F(CustomizeDvd, InitialisationQueuesTheWriterListBeforeTheDiscQueryAndRefreshSendsBoth)
{
    // Plain Open, not OpenDvd: the latter pumps the queue, and the messages to be recorded would
    // already have been handled.
    ASSERT_NO_FATAL_FAILURE(Open(PROFILE_ID_DVD));
    MessageRecorder recorder(window);
    recorder.RecordOnly({WM_BURN_DEVICE_LIST, WM_REFRESH_WRITER_LIST, WM_REFRESH_DISC_INFO});
    ASSERT_TRUE(PumpUntil([&] { return ComboCount(window, IDC_CUSTOM_WRITE_SPEED) > 0; }));
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_MESSAGES(recorder, {{WM_BURN_DEVICE_LIST, kPosted}, {WM_REFRESH_DISC_INFO, kPosted}});

    recorder.Clear();
    ::SendMessageW(::GetDlgItem(window, IDC_CUSTOM_REFRESH), BM_CLICK, 0, 0);
    ASSERT_TRUE(PumpUntilIdle());
    // Refresh sends its two requests directly, so both are done when the click returns. The device
    // list notification is posted and therefore arrives last.
    EXPECT_MESSAGES(recorder,
                    {{WM_REFRESH_WRITER_LIST, kSent}, {WM_REFRESH_DISC_INFO, kSent}, {WM_BURN_DEVICE_LIST, kPosted}});
}

TEST_F(CustomizeDvd, RefreshKeepsTheChosenSpeedOrTakesTheLastOfFewer)
{
    ASSERT_NO_FATAL_FAILURE(OpenDvd());
    ChooseRow(window, IDC_CUSTOM_WRITE_SPEED, 2);
    EXPECT_EQ(2, dlg->m_nWriteSpeedRow);
    Click(window, IDC_CUSTOM_REFRESH);
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(2, ComboSel(window, IDC_CUSTOM_WRITE_SPEED));

    // Two speeds instead of three: the chosen row 2 no longer exists, so the selection falls back
    // to the last row, 1, and that is what OK stores.
    writers.Set(0, L"WriteSpeeds", L"16,8");
    Click(window, IDC_CUSTOM_REFRESH);
    ASSERT_TRUE(PumpUntilIdle());
    ASSERT_EQ(2, ComboCount(window, IDC_CUSTOM_WRITE_SPEED));
    EXPECT_EQ(1, ComboSel(window, IDC_CUSTOM_WRITE_SPEED));
    EXPECT_EQ(1, dlg->m_nWriteSpeedRow);
    Click(window, IDOK);
    EXPECT_EQ(1, g_appSetting.m_nWriteSpeed);
}

TEST_F(CustomizeDvd, CancelAfterRefreshLeavesTheSettingsButNotTheCurrentWriter)
{
    ASSERT_NO_FATAL_FAILURE(OpenDvd());
    const BurnAndId3Settings before = BurnAndId3Settings::Now();
    ChooseRow(window, IDC_CUSTOM_WRITER, 1);
    ::CheckDlgButton(window, IDC_CUSTOM_BURN_TO_DVD, BST_UNCHECKED);
    ::SetDlgItemTextW(window, IDC_CUSTOM_DISC_LABEL, L"Other");
    ::SetDlgItemTextW(window, IDC_CUSTOM_ID3_AUTHOR, L"Nobody");
    Click(window, IDC_CUSTOM_REFRESH);
    ASSERT_TRUE(PumpUntilIdle());
    // F holds no disc, so this text shows that Refresh really asked the newly chosen writer before
    // Cancel was pressed.
    EXPECT_EQ(L"N/A", ComboText(window, IDC_CUSTOM_WRITE_SPEED, 0));
    Click(window, IDCANCEL);
    EXPECT_TRUE(before == BurnAndId3Settings::Now());
    EXPECT_EQ(L'F', theBurner.GetDeviceLetter()); // the service's writer changed at once
}

TEST_F(CustomizeDvd, OkWritesTheBurnOptions)
{
    ASSERT_NO_FATAL_FAILURE(OpenDvd());
    ChooseRow(window, IDC_CUSTOM_WRITER, 1);
    ::CheckDlgButton(window, IDC_CUSTOM_BURN_TO_DVD, BST_UNCHECKED);
    ::SetDlgItemTextW(window, IDC_CUSTOM_DISC_LABEL, L"Summer");
    Click(window, IDOK);
    EXPECT_EQ(0, g_appSetting.m_bBurnToDvd);
    EXPECT_STREQ(L"Summer", g_appSetting.m_szBurnLabel);
    EXPECT_STREQ(L"C:\\videos\\DVD\\", g_appSetting.m_szDvdFolder);
    EXPECT_EQ(1, g_appSetting.m_nWriterIndex);
    EXPECT_EQ(0, g_appSetting.m_nWriteSpeed); // the speeds of E were listed
    // The dialog's own members are brought up to date as well, so code holding the object can read
    // the choices after OK.
    EXPECT_EQ(0, dlg->m_bBurnToDvd);
    EXPECT_EQ(CString(L"Summer"), dlg->m_strBurnLabel);
}

TEST_F(CustomizeDvd, GaugeFillsToTheDiscWithoutANoticeAndWarnsPastIt)
{
    ASSERT_NO_FATAL_FAILURE(OpenDvd(0, 4250.0));
    EXPECT_EQ(L"Used Space: 100.00%", Text(window, IDC_CUSTOM_USED_SPACE));
    HWND gauge = ::GetDlgItem(window, IDC_CUSTOM_DISC_GAUGE);
    EXPECT_EQ(4250, static_cast<int>(::SendMessageW(gauge, PBM_GETPOS, 0, 0)));
    // With FALSE the message returns the upper limit of the range, here the capacity of the disc
    // type.
    EXPECT_EQ(4250, static_cast<int>(::SendMessageW(gauge, PBM_GETRANGE, FALSE, 0)));
    EXPECT_TRUE(FindMessageBoxes(::GetCurrentProcessId()).empty());
    Close();

    // Set up before Open, because the warning appears while the dialog is being opened and would
    // otherwise wait there for a user.
    MessageBoxAnswer answer(IDOK);
    ASSERT_NO_FATAL_FAILURE(Open(PROFILE_ID_DVD, 0, 4251.0));
    EXPECT_EQ(L"The target DVD movie is over DVD-D5 size.", answer.Text());
    gauge = ::GetDlgItem(window, IDC_CUSTOM_DISC_GAUGE);
    // The bar stops at the disc's capacity while the text goes on counting: 4251 / 4250 is
    // 100.02%.
    EXPECT_EQ(4250, static_cast<int>(::SendMessageW(gauge, PBM_GETPOS, 0, 0)));
    EXPECT_EQ(L"Used Space: 100.02%", Text(window, IDC_CUSTOM_USED_SPACE));
}

// The burning rows with what they show in use: each writer's name, the fullest gauge text of either
// disc type, each aspect. The dialog as the user sees it, with its longest aspect chosen, is kept as
// build/screenshots/dvd-settings.png.
TEST_F(CustomizeDvd, EveryTextShowsWholeWithTheWritersListed)
{
    ASSERT_NO_FATAL_FAILURE(OpenDvd(0, 4250.0));
    ExpectEveryRowWhole(window, IDC_CUSTOM_ASPECT);
    for (int discType = 0; discType < 2; ++discType)
    {
        // The first round uses the type the dialog opened with; the click switches it for the
        // second.
        if (discType > 0) Click(window, IDC_CUSTOM_DISC_TYPE);
        for (int writer = 0; writer < ComboCount(window, IDC_CUSTOM_WRITER); ++writer)
        {
            ChooseRow(window, IDC_CUSTOM_WRITER, writer);
            ASSERT_TRUE(PumpUntilIdle());
            const std::vector<std::string> faults = FindClippedControls(window);
            EXPECT_EQ(std::vector<std::string>{}, faults)
                << "disc type " << discType << ", writer " << writer << ": " << ::testing::PrintToString(faults);
            // The writer's whole name, so that writers of one maker can be told apart.
            const TextRoom name = MeasureControlText(::GetDlgItem(window, IDC_CUSTOM_WRITER));
            EXPECT_TRUE(name.measured);
            EXPECT_LE(name.text.cx, name.room.cx) << ComboText(window, IDC_CUSTOM_WRITER, writer).c_str();
        }
    }

    // Another click returns to the first disc type, so the picture shows the dialog as it was
    // opened.
    Click(window, IDC_CUSTOM_DISC_TYPE);
    ChooseRow(window, IDC_CUSTOM_WRITER, 0);
    ChooseRow(window, IDC_CUSTOM_ASPECT, LongestRow(window, IDC_CUSTOM_ASPECT));
    ::SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    ::RedrawWindow(window, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    ASSERT_TRUE(PumpUntilIdle());
    RECT rect;
    ::GetWindowRect(window, &rect);
    MemoryCanvas picture(rect.right - rect.left, rect.bottom - rect.top);
    // The picture is read from the screen, not from the window. The dialog therefore has to be in
    // front and completely painted first, which the calls above see to.
    ASSERT_TRUE(CaptureScreen(rect, picture));
    const std::wstring tests = ThisExecutableFolder();
    // Takes the parent of the test program's folder: from build\tests the path becomes
    // build\screenshots. Creating the folder may fail because it exists already; whether saving
    // worked is checked below.
    const std::wstring folder = tests.substr(0, tests.find_last_of(L"\\/")) + L"\\screenshots";
    ::CreateDirectoryW(folder.c_str(), NULL);
    EXPECT_TRUE(picture.SavePng((folder + L"\\dvd-settings.png").c_str()));
}

TEST_F(CustomizeDvd, SwitchingTheDiscTypeTwiceRestoresTextTooltipAndPercentage)
{
    ASSERT_NO_FATAL_FAILURE(OpenDvd(0, 2125.0));
    HWND button = ::GetDlgItem(window, IDC_CUSTOM_DISC_TYPE);
    const struct
    {
        int discType;
        const wchar_t* text;
        const wchar_t* tooltip;
        const wchar_t* used;
        int range;
    } states[] = {{0, L"DVD-D5/4.7G", L"Click me and switch to be D9 DVD Disc suitable", L"Used Space: 50.00%", 4250},
                  {1, L"DVD-D9/8.5G", L"Click me and switch to be D5 DVD Disc suitable", L"Used Space: 26.23%", 8100},
                  {0, L"DVD-D5/4.7G", L"Click me and switch to be D9 DVD Disc suitable", L"Used Space: 50.00%", 4250}};
    // The first round checks the state after opening, without a click. The later rounds click the
    // real button and compare the same five things.
    for (int i = 0; i < 3; ++i)
    {
        if (i > 0) ::SendMessageW(button, BM_CLICK, 0, 0);
        ASSERT_TRUE(PumpUntilIdle());
        EXPECT_EQ(states[i].discType, dlg->m_nDiscType) << i;
        EXPECT_EQ(states[i].text, WindowText(button)) << i;
        EXPECT_EQ(states[i].tooltip, TooltipTextFor(button)) << i;
        // The size stays at 2125 and just the capacity changes: 2125 / 4250 is 50.00%, 2125 / 8100
        // is 26.23%.
        EXPECT_EQ(states[i].used, Text(window, IDC_CUSTOM_USED_SPACE)) << i;
        EXPECT_EQ(states[i].range,
                  static_cast<int>(::SendDlgItemMessageW(window, IDC_CUSTOM_DISC_GAUGE, PBM_GETRANGE, FALSE, 0)))
            << i;
        EXPECT_DOUBLE_EQ(2125.0, dlg->m_dDvdSizeMB);
    }
}

TEST_F(CustomizeDvd, BitRateChangeEstimatesTheTickedSources)
{
    AddSource(600);
    AddSource(600);
    AddSource(600, false); // not converted, not counted: the figure Start checks
    ASSERT_NO_FATAL_FAILURE(OpenDvd());
    AVOutputProfile* profile = g_profileManager.GetCurrentProfile();
    // The value is looked up without its unit. Both rates have to be set before the figure can be
    // compared, as the estimate adds them.
    ChooseRow(window, IDC_CUSTOM_AUDIO_BITRATE, RowOf(profile->m_audioBitrate, L"192"));
    ChooseRow(window, IDC_CUSTOM_VIDEO_BITRATE, RowOf(profile->m_videoBitrate, L"4000"));
    // Two ticked sources of 600 seconds at 4192 kbit/s make 614.0625, which is 14.45% of 4250.
    EXPECT_NEAR(614.06, dlg->m_dDvdSizeMB, 0.005);
    EXPECT_EQ(L"Used space: 14.45%", Text(window, IDC_CUSTOM_USED_SPACE));
    EXPECT_EQ(614, static_cast<int>(::SendDlgItemMessageW(window, IDC_CUSTOM_DISC_GAUGE, PBM_GETPOS, 0, 0)));
    EXPECT_DOUBLE_EQ(EstimateJobOutputMB(*profile, 4000, 192, sources), dlg->m_dDvdSizeMB);

    // A list without a valid selection leaves the gauge as it was.
    ::SendDlgItemMessageW(window, IDC_CUSTOM_VIDEO_BITRATE, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    // The audio rate does change here, but without a video row there is no total to work out, so
    // size, text and bar keep their last values.
    ChooseRow(window, IDC_CUSTOM_AUDIO_BITRATE, RowOf(profile->m_audioBitrate, L"384"));
    EXPECT_NEAR(614.06, dlg->m_dDvdSizeMB, 0.005);
    EXPECT_EQ(L"Used space: 14.45%", Text(window, IDC_CUSTOM_USED_SPACE));
}

TEST_F(CustomizeDvd, DetailButtonOpensTheDriveDialogThroughItsHook)
{
    ASSERT_NO_FATAL_FAILURE(OpenDvd());
    ChooseRow(window, IDC_CUSTOM_WRITER, 1);
    // Kept so that the default can be put back; the hooks are shared by the whole process.
    const auto driveDialog = GetCustomizeDialogHooks().showDriveInfo;
    EXPECT_TRUE(driveDialog); // the drive dialog is the hook's default
    std::vector<std::vector<int>> calls;
    // Replaces the modal drive dialog, which would wait for a user. The arguments are noted as
    // numbers, the parent as 1 when it is this dialog.
    GetCustomizeDialogHooks().showDriveInfo = [&](int engine, int writer, CWnd* parent)
    {
        calls.push_back({engine, writer, parent == dlg.get() ? 1 : 0});
        return static_cast<INT_PTR>(IDOK);
    };
    Click(window, IDC_CUSTOM_DETAIL_INFO);
    // Restored straight after the click, since the replacement refers to local variables of this
    // test.
    GetCustomizeDialogHooks().showDriveInfo = driveDialog;
    // One call: engine row 0, writer row 1, and the dialog as parent.
    EXPECT_EQ((std::vector<std::vector<int>>{{0, 1, 1}}), calls);
}

// The main window's way in, run modally and answered from the dialog's own message loop.
std::function<void(HWND)> g_driver;
// Timer callback that finds the modal dialog and hands it to g_driver. It is called from the
// dialog's own message loop, because the test itself is blocked inside showCustomize meanwhile.
void CALLBACK DriveWhenShown(HWND, UINT, UINT_PTR timer, DWORD)
{
    WindowQuery query;
    query.processId = ::GetCurrentProcessId();
    query.title = L"Settings";
    query.visibleOnly = true;
    query.skipMessageBoxes = true;
    const std::vector<HWND> found = FindTopWindows(query);
    // Not on screen yet: the timer keeps running and looks again at its next tick.
    if (found.empty() || !g_driver) return;
    ::KillTimer(NULL, timer);
    std::function<void(HWND)> driver;
    // Emptied before the call. The driver may pump messages, and with the timer stopped and the
    // function taken out it cannot be started a second time. An empty g_driver afterwards also
    // proves that it ran.
    driver.swap(g_driver);
    driver(found[0]);
}

TEST_F(CustomizeDvd, MainWindowRequestGetsTheDiscTypeAndBurnFieldsBackOnOk)
{
    // The dialog is created by the main window's function here, so the profile is selected
    // directly and Open is not used.
    g_profileManager.SelectProfileByID(PROFILE_ID_DVD);
    struCCustomizeRequest request;
    request.bDvd9 = 0;
    request.dEstimatedSizeMB = 100.0;
    request.bBurnToDvd = 1;
    request.strDvdFolder = L"C:\\videos\\DVD\\";
    request.strBurnLabel = L"Holiday";
    request.pSources = &sources;
    // The main window: disabled by the modal dialog, and still disabled after the busy window of
    // the disc query has come and gone.
    HostWindow mainWindow(HostOptions().Visible());
    TestApp().m_pMainWnd = &mainWindow;
    request.pParent = &mainWindow;
    g_driver = [&mainWindow](HWND dialog)
    {
        // The speeds appear after the disc query, so its busy window has been shown by then and
        // the checks below test the state it left behind.
        ASSERT_TRUE(PumpUntil([&] { return ComboCount(dialog, IDC_CUSTOM_WRITE_SPEED) > 0; }));
        EXPECT_FALSE(::IsWindowEnabled(mainWindow.m_hWnd));
        EXPECT_EQ(dialog, ::GetActiveWindow());
        ::SendMessageW(::GetDlgItem(dialog, IDC_CUSTOM_DISC_TYPE), BM_CLICK, 0, 0);
        ::SetDlgItemTextW(dialog, IDC_CUSTOM_DISC_LABEL, L"Winter");
        ::SendMessageW(::GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    };
    // The timer has to be running before the next call, which does not return until the dialog has
    // been answered.
    ASSERT_NE(0u, ::SetTimer(NULL, 0, 20, DriveWhenShown));
    EXPECT_EQ(IDOK, GetMainWindowDialogs().showCustomize(request));
    EXPECT_FALSE(g_driver);
    EXPECT_EQ(1, request.bDvd9);
    EXPECT_EQ(CString(L"Winter"), request.strBurnLabel);
    EXPECT_EQ(CString(L"C:\\videos\\DVD\\"), request.strDvdFolder);
    EXPECT_EQ(1, request.bBurnToDvd);
    EXPECT_STREQ(L"Winter", g_appSetting.m_szBurnLabel);

    g_driver = [](HWND dialog)
    {
        ::SendMessageW(::GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    };
    ASSERT_NE(0u, ::SetTimer(NULL, 0, 20, DriveWhenShown));
    // The first run left 1 here. Set back to 0, the value shows that Cancel does not write into
    // the request.
    request.bDvd9 = 0;
    EXPECT_EQ(IDCANCEL, GetMainWindowDialogs().showCustomize(request));
    EXPECT_EQ(0, request.bDvd9);
    EXPECT_TRUE(::IsWindowEnabled(mainWindow.m_hWnd));
    // The window is a local variable and is destroyed when the test returns.
    TestApp().m_pMainWnd = nullptr;
}

} // namespace
