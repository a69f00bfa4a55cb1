// CFileBrowserDlg on its real template with drives the test describes: finding the player, the
// texts, the refusals of the copy buttons, copies through the shell and the folder browser.
#include <afxwin.h>
#include <afxcmn.h>
#include <gtest/gtest.h>
#include <shlwapi.h>

#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "companions/skin/SkinMagic.h"
#include "core/Language.h"
#include "core/Utilities.h"
#include "portable/FileBrowserDlg.h"
#include "portable/ShellFileOperation.h"
#include "support/MessagePump.h"
#include "support/ProgramFolder.h"
#include "support/WindowDriver.h"

namespace
{
using testsupport::MessageBoxAnswer;
using testsupport::PumpUntil;

// Paths are matched whole and case-sensitively, so they must be spelled exactly as the dialog
// builds them, for instance F:\VIDEO without a trailing backslash.
struct FakeDrive
{
    std::wstring label;
    std::set<std::wstring> paths; // what exists on it
};

// The dialog with removable drives of the test's making; every other drive is not removable.
class TestFileBrowserDlg : public CFileBrowserDlg
{
public:
    using CFileBrowserDlg::CFileBrowserDlg;

    // Keyed by the drive letter as it stands first in the path the dialog asks about, in upper
    // case in these tests.
    std::map<wchar_t, FakeDrive> drives;
    int beeps = 0;

    // Bypasses detection, so a copy test can use a real temporary folder as the player.
    void SetPlayerFolder(const CString& folder) { m_strPlayerFolder = folder; }
    CIEShellListCtrl& ComputerList() { return m_listComputer; }
    CIEShellListCtrl& PlayerList() { return m_listPlayer; }

protected:
    // Letters outside the map report no root, which keeps memory sticks plugged into the test
    // machine out of the results.
    UINT QueryDriveType(LPCTSTR lpszRoot) override
    {
        return drives.count(lpszRoot[0]) != 0 ? DRIVE_REMOVABLE : DRIVE_NO_ROOT_DIR;
    }
    BOOL QueryVolumeLabel(LPCTSTR lpszRoot, CString& strLabel) override
    {
        auto drive = drives.find(lpszRoot[0]);
        if (drive == drives.end()) return FALSE;
        strLabel = drive->second.label.c_str();
        return TRUE;
    }
    // A described drive answers from its set alone; other letters go to the real check, which the
    // temporary video folder needs. A test must therefore not describe the letter that holds the
    // temporary folder.
    BOOL PathExists(LPCTSTR lpszPath) override
    {
        auto drive = drives.find(lpszPath[0]);
        if (drive != drives.end()) return drive->second.paths.count(lpszPath) != 0;
        return CFileBrowserDlg::PathExists(lpszPath);
    }
    void BeepRefusal() override { ++beeps; }
};

std::vector<std::wstring> ComboEntries(HWND combo)
{
    std::vector<std::wstring> entries;
    const int count = static_cast<int>(::SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
    {
        // CB_GETLBTEXT takes no buffer length, so an entry has to fit in MAX_PATH characters
        // including its terminator.
        wchar_t text[MAX_PATH] = {};
        ::SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        entries.push_back(text);
    }
    return entries;
}

// Global because the shell call is a plain function pointer that carries no context; SetUp empties
// it before each test.
std::vector<std::string> g_copies; // "from|to|flags" of each shell call
// Returns 0, the success value of SHFileOperation, without copying anything. pFrom is a list of
// names separated by nulls, and the string built from it ends at the first null, so the record
// holds the first source name.
int WINAPI RecordCopy(LPSHFILEOPSTRUCTW op)
{
    std::wstring from(op->pFrom), to(op->pTo != NULL ? op->pTo : L"");
    g_copies.push_back(std::string(CStringA(from.c_str())) + "|" + std::string(CStringA(to.c_str())) + "|" +
                       std::to_string(op->fFlags));
    return 0;
}

// Gives each test its own folder tree and redirects the process-wide settings, the application
// folder, language file and shell call, before Open creates the dialog. Tests call Open
// themselves, because the drives must be described before the dialog looks for the player.
class FileBrowserDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = testsupport::MakeTempFolder(L"pspdlg");
        ASSERT_FALSE(m_root.empty());
        // The trailing backslash lets file names be appended directly, and the tests compare the
        // folder edit with this exact text.
        m_computer = m_root + L"\\videos\\";
        ASSERT_TRUE(::CreateDirectoryW(m_computer.c_str(), NULL));
        // c.avi is there to be left out of the pane. The contents differ by first letter, "clip a"
        // and "clip b", so a real copy can be matched to its source.
        for (const wchar_t* name : {L"a.mp4", L"b.thm", L"c.avi"})
            ASSERT_TRUE(testsupport::WriteFileBytes(m_computer + name, std::string("clip ") + char(name[0])));
        ASSERT_TRUE(::CreateDirectoryW((m_root + L"\\language").c_str(), NULL));
        SetAppFolderForTesting((m_root + L"\\").c_str());
        wcscpy(g_szLanguageFile, L"English.ini");
        g_copies.clear();
        m_previousCall = ShellFileOperation::SetShellCall(&RecordCopy);
    }
    void TearDown() override
    {
        // The dialog goes first, since its panes may still be showing the folder that is deleted
        // at the end.
        if (dlg && ::IsWindow(dlg->GetSafeHwnd())) dlg->DestroyWindow();
        dlg.reset();
        ShellFileOperation::SetShellCall(NULL);
        ::SetEnvironmentVariableW(SKIN_TRACE_ENVIRONMENT_VARIABLE, nullptr);
        SetAppFolderForTesting(nullptr);
        testsupport::DeleteFolder(m_root);
    }

    // Makes the dialog (modeless, on its template) with `drives`; answers a message box when
    // `expectBox`, returning its text.
    std::wstring Open(std::map<wchar_t, FakeDrive> drives, bool expectBox = false, const std::wstring& folder = L"")
    {
        dlg = std::make_unique<TestFileBrowserDlg>(folder.empty() ? m_computer.c_str() : folder.c_str(), nullptr);
        dlg->drives = std::move(drives);
        std::wstring text;
        if (expectBox)
        {
            // The answerer has to be waiting before Create, which does not return until the box
            // raised during it is closed.
            MessageBoxAnswer answer(IDOK);
            EXPECT_TRUE(dlg->Create(CFileBrowserDlg::IDD, nullptr));
            text = answer.Text();
        }
        else
            EXPECT_TRUE(dlg->Create(CFileBrowserDlg::IDD, nullptr));
        window = dlg->GetSafeHwnd();
        return text;
    }
    HWND Item(int id) { return ::GetDlgItem(window, id); }
    // BM_CLICK is sent, not posted, so the button's handler has finished when this returns. If the
    // handler opens a box or a modal dialog, its answerer must already exist or the test blocks
    // here.
    void Click(int id) { ::SendMessageW(Item(id), BM_CLICK, 0, 0); }
    std::wstring Text(int id) { return testsupport::WindowText(Item(id)); }
    int Rows(CIEShellListCtrl& list) { return static_cast<int>(list.SendMessage(LVM_GETITEMCOUNT)); }
    // Pumps messages while it waits, so rows added after the dialog's creation are seen. Tests
    // call it before selecting or reading rows.
    bool WaitForRows(CIEShellListCtrl& list, int rows)
    {
        return PumpUntil([&] { return Rows(list) == rows; });
    }
    // Selects a row, or with `on` false takes the selection off (row -1: every row).
    void Select(CIEShellListCtrl& list, int row, bool on = true)
    {
        LVITEMW item = {};
        // The mask limits the change to the selection bit and leaves states such as focus alone.
        item.stateMask = LVIS_SELECTED;
        item.state = on ? LVIS_SELECTED : 0;
        list.SendMessage(LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
    }

    std::wstring m_root, m_computer;
    ShellFileOperation::ShellCall m_previousCall = NULL;
    std::unique_ptr<TestFileBrowserDlg> dlg;
    HWND window = nullptr;
};

TEST_F(FileBrowserDialog, DetectListsEveryRemovableDriveAndTakesTheLastThatHoldsThePlayerFolder)
{
    // F has a label but no player folder, and G the reverse. Until Detect is pressed both are
    // listed with the folder name appended, found or not; afterwards F appears as its root with
    // the label in brackets.
    Open({{L'F', {L"MYSTICK", {}}}, {L'G', {L"", {L"G:\\VIDEO"}}}});
    EXPECT_EQ((std::vector<std::wstring>{L"F:\\VIDEO", L"G:\\VIDEO"}), ComboEntries(Item(IDC_PSP_DRIVES)));
    EXPECT_STREQ(L"G:\\VIDEO", dlg->GetPlayerFolder());
    EXPECT_EQ(BST_CHECKED, ::SendMessageW(Item(IDC_PSP_VERSION_LATER), BM_GETCHECK, 0, 0));
    EXPECT_EQ(BST_UNCHECKED, ::SendMessageW(Item(IDC_PSP_VERSION_PRE), BM_GETCHECK, 0, 0));

    Click(IDC_PSP_DETECT);
    EXPECT_EQ((std::vector<std::wstring>{L"F:\\ (MYSTICK)", L"G:\\VIDEO"}), ComboEntries(Item(IDC_PSP_DRIVES)));
    EXPECT_EQ(1, ::SendMessageW(Item(IDC_PSP_DRIVES), CB_GETCURSEL, 0, 0));
    EXPECT_EQ(L"G:\\VIDEO", Text(IDC_PSP_DRIVES));
    EXPECT_STREQ(L"G:\\VIDEO", dlg->GetPlayerFolder());
}

// Two removable drives that both hold the player's video folder: the one of the later letter is
// the player, at the start, at detection and for either firmware generation.
TEST_F(FileBrowserDialog, OfTwoDrivesWithThePlayerFolderTheLaterLetterIsThePlayer)
{
    // F and H hold the folders of both firmware generations, so the choice rests on the letter
    // alone. G, between them, holds neither and has an empty label, which is why detection lists
    // it as a bare root without brackets.
    Open({{L'F', {L"ONE", {L"F:\\VIDEO", L"F:\\MP_ROOT\\100MNV01"}}},
          {L'G', {L"", {}}},
          {L'H', {L"TWO", {L"H:\\VIDEO", L"H:\\MP_ROOT\\100MNV01"}}}});
    EXPECT_EQ((std::vector<std::wstring>{L"F:\\VIDEO", L"G:\\VIDEO", L"H:\\VIDEO"}),
              ComboEntries(Item(IDC_PSP_DRIVES)));
    EXPECT_EQ(2, ::SendMessageW(Item(IDC_PSP_DRIVES), CB_GETCURSEL, 0, 0));
    EXPECT_STREQ(L"H:\\VIDEO", dlg->GetPlayerFolder());

    Click(IDC_PSP_DETECT);
    EXPECT_EQ((std::vector<std::wstring>{L"F:\\VIDEO", L"G:\\", L"H:\\VIDEO"}), ComboEntries(Item(IDC_PSP_DRIVES)));
    EXPECT_EQ(2, ::SendMessageW(Item(IDC_PSP_DRIVES), CB_GETCURSEL, 0, 0));
    EXPECT_STREQ(L"H:\\VIDEO", dlg->GetPlayerFolder());

    // Changing the version searches again under the older folder name without a press of Detect,
    // and index 2, drive H, wins there too.
    Click(IDC_PSP_VERSION_PRE);
    EXPECT_EQ(2, ::SendMessageW(Item(IDC_PSP_DRIVES), CB_GETCURSEL, 0, 0));
    EXPECT_STREQ(L"H:\\MP_ROOT\\100MNV01", dlg->GetPlayerFolder());
}

// Each drive holds the folder of one generation, so the player must move from F to G and back as
// the version changes. The list is rebuilt as well: F drops to its root because it lacks the older
// folder.
TEST_F(FileBrowserDialog, PreThreeRescansAtOnceForTheOlderFolderName)
{
    Open({{L'F', {L"", {L"F:\\VIDEO"}}}, {L'G', {L"OLD", {L"G:\\MP_ROOT\\100MNV01"}}}});
    EXPECT_STREQ(L"F:\\VIDEO", dlg->GetPlayerFolder());
    Click(IDC_PSP_VERSION_PRE);
    EXPECT_EQ(BST_UNCHECKED, ::SendMessageW(Item(IDC_PSP_VERSION_LATER), BM_GETCHECK, 0, 0));
    EXPECT_STREQ(L"G:\\MP_ROOT\\100MNV01", dlg->GetPlayerFolder());
    EXPECT_EQ((std::vector<std::wstring>{L"F:\\", L"G:\\MP_ROOT\\100MNV01"}), ComboEntries(Item(IDC_PSP_DRIVES)));
    Click(IDC_PSP_VERSION_LATER);
    EXPECT_EQ(BST_UNCHECKED, ::SendMessageW(Item(IDC_PSP_VERSION_PRE), BM_GETCHECK, 0, 0));
    EXPECT_STREQ(L"F:\\VIDEO", dlg->GetPlayerFolder());
}

TEST_F(FileBrowserDialog, WithoutAPlayerTheMessageShowsWithSkinningOffAndGenDialogAfter)
{
    // The trace variable is set before the dialog is created, so the skin calls around the box
    // raised at opening are recorded too.
    const std::wstring trace = m_root + L"\\skin-trace.txt";
    ::SetEnvironmentVariableW(SKIN_TRACE_ENVIRONMENT_VARIABLE, trace.c_str());
    EXPECT_EQ(L"Please confirm you have connected PSP successfully.", Open({}, true));
    EXPECT_STREQ(L"", dlg->GetPlayerFolder());
    EXPECT_EQ(-1, ::SendMessageW(Item(IDC_PSP_DRIVES), CB_GETCURSEL, 0, 0));
    // A drive without the folder at detection: listed by its root, and no player.
    dlg->drives = {{L'F', {L"MYSTICK", {}}}};
    {
        // Scoped to this one click: the answerer is started before the button is pressed, and its
        // text is read once the box has closed.
        MessageBoxAnswer answer(IDOK);
        Click(IDC_PSP_DETECT);
        EXPECT_EQ(L"Please confirm you have connected PSP successfully.", answer.Text());
    }
    EXPECT_EQ((std::vector<std::wstring>{L"F:\\ (MYSTICK)"}), ComboEntries(Item(IDC_PSP_DRIVES)));
    EXPECT_EQ(-1, ::SendMessageW(Item(IDC_PSP_DRIVES), CB_GETCURSEL, 0, 0));
    EXPECT_STREQ(L"", dlg->GetPlayerFolder());
    ::SetEnvironmentVariableW(SKIN_TRACE_ENVIRONMENT_VARIABLE, nullptr);
    const std::string calls = testsupport::ReadFileBytes(trace);
    // Ordinal 10 (dialog skinning off) before each box, ordinal 8 "GenDialog" after it.
    const std::string expected = "10\t0\t\t1\r\n8\t0\tGenDialog\t";
    // The two records are searched for as one string, so no other recorded skin call may come
    // between them. The first match belongs to the box at opening, and the search from first + 1
    // finds the one raised by Detect.
    const size_t first = calls.find(expected);
    ASSERT_NE(std::string::npos, first) << calls;
    EXPECT_NE(std::string::npos, calls.find(expected, first + 1)) << calls;
}

TEST_F(FileBrowserDialog, AMissingComputerFolderIsNamedWholeHoweverLong)
{
    // Each round adds 15 characters until the path has at least 300, beyond MAX_PATH, so a message
    // built in a buffer of that size would lose its end. No drive is described either, yet the
    // message about the folder is the box that comes up.
    std::wstring folder = m_root + L"\\";
    while (folder.size() < 300) folder += L"missing folder\\";
    const std::wstring text = Open({}, true, folder);
    EXPECT_EQ(folder + L" is Invalid! Please select valid Folder", text);
}

TEST_F(FileBrowserDialog, TheLanguageFileNamesTheControlsAndDownloadKeepsItsCaption)
{
    const std::wstring file = m_root + L"\\language\\psp.ini";
    // Written as keys of the PSP DOWNLOADER section. 11005 is included on purpose: the file offers
    // a text for the download button, and the test shows that it is not taken.
    const std::pair<int, const wchar_t*> texts[] = {
        {11002, L"Hochladen"}, {11003, L"Suchen"},      {11004, L"Laufwerk"},
        {11006, L"Ordner:"},   {11007, L"PSP-Ordner:"}, {11008, L"Version"},
        {11009, L"Ab 3.0"},    {11010, L"Vor 3.0"},     {11005, L"Herunterladen"}};
    for (const auto& text : texts)
        ASSERT_TRUE(::WritePrivateProfileStringW(L"PSP DOWNLOADER", std::to_wstring(text.first).c_str(), text.second,
                                                 file.c_str()));
    // Has to be set before Open, which reads the texts into the controls. The name is global;
    // SetUp puts English.ini back for the next test.
    wcscpy(g_szLanguageFile, L"psp.ini");
    Open({{L'G', {L"", {L"G:\\VIDEO"}}}});
    EXPECT_EQ(L"Hochladen", Text(IDC_PSP_UPLOAD));
    EXPECT_EQ(L"Suchen", Text(IDC_PSP_DETECT));
    EXPECT_EQ(L"Laufwerk", Text(IDC_PSP_DRIVE_INFO));
    EXPECT_EQ(L"Ordner:", Text(IDC_PSP_VIDEO_FOLDER_LABEL));
    EXPECT_EQ(L"PSP-Ordner:", Text(IDC_PSP_FOLDER_LABEL));
    EXPECT_EQ(L"Version", Text(IDC_PSP_VERSION_GROUP));
    EXPECT_EQ(L"Ab 3.0", Text(IDC_PSP_VERSION_LATER));
    EXPECT_EQ(L"Vor 3.0", Text(IDC_PSP_VERSION_PRE));
    EXPECT_EQ(L"Download to Computer", Text(IDC_PSP_DOWNLOAD));
    EXPECT_EQ(L"PSP File Manager", testsupport::WindowText(window));
}

TEST_F(FileBrowserDialog, TheComputerPaneListsOnlyClipsAndThumbnails)
{
    Open({{L'G', {L"", {L"G:\\VIDEO"}}}});
    EXPECT_EQ(m_computer, Text(IDC_PSP_VIDEO_FOLDER));
    ASSERT_TRUE(WaitForRows(dlg->ComputerList(), 2));
    EXPECT_EQ(DWORD(LVS_REPORT), dlg->ComputerList().GetStyle() & LVS_TYPEMASK);
    EXPECT_EQ(DWORD(LVS_REPORT), dlg->PlayerList().GetStyle() & LVS_TYPEMASK);
    // A set, because the order of the rows is not part of what is checked.
    std::set<std::wstring> names;
    for (int row = 0; row < 2; ++row) names.insert(std::wstring(dlg->ComputerList().GetPathName(row)));
    EXPECT_EQ((std::set<std::wstring>{m_computer + L"a.mp4", m_computer + L"b.thm"}), names);
}

// The beep count runs through the whole test: 2 after both buttons without a player, still 2 when
// rows exist but none is selected, 3 for the empty player pane and 4 for the empty computer pane.
TEST_F(FileBrowserDialog, CopyButtonsRefuseWithABeepOrDoNothingWithoutARow)
{
    // No player: both buttons beep, also with rows selected.
    Open({}, true);
    ASSERT_TRUE(WaitForRows(dlg->ComputerList(), 2));
    Select(dlg->ComputerList(), 0);
    Click(IDC_PSP_UPLOAD);
    Click(IDC_PSP_DOWNLOAD);
    EXPECT_EQ(2, dlg->beeps);

    // A player, rows but none selected: nothing at all.
    const std::wstring player = m_root + L"\\player\\VIDEO";
    dlg->SetPlayerFolder(player.c_str());
    Select(dlg->ComputerList(), -1, false);
    Click(IDC_PSP_UPLOAD);
    EXPECT_EQ(2, dlg->beeps);
    EXPECT_TRUE(g_copies.empty());
    // The click without a selection must not create the player folder as a side effect.
    EXPECT_FALSE(testsupport::FileExists(player));
    // An empty player pane beeps on download, an empty computer pane on upload.
    Click(IDC_PSP_DOWNLOAD);
    EXPECT_EQ(3, dlg->beeps);
    // Empties the list control directly; the files stay in the folder, so the refusal depends on
    // the rows shown and not on the disk.
    dlg->ComputerList().SendMessage(LVM_DELETEALLITEMS);
    Click(IDC_PSP_UPLOAD);
    EXPECT_EQ(4, dlg->beeps);
    EXPECT_TRUE(g_copies.empty());
}

TEST_F(FileBrowserDialog, UploadCopiesTheSelectedRowsIntoThePlayerFolderMadeFirst)
{
    Open({}, true);
    ASSERT_TRUE(WaitForRows(dlg->ComputerList(), 2));
    // Neither player nor VIDEO exists yet, so the upload has to make two levels.
    const std::wstring player = m_root + L"\\player\\VIDEO";
    dlg->SetPlayerFolder(player.c_str());
    // The row order is not assumed: of the two rows, the one whose path ends in a.mp4 is taken.
    int row = dlg->ComputerList().GetPathName(0).Right(5) == L"a.mp4" ? 0 : 1;
    Select(dlg->ComputerList(), row);
    Click(IDC_PSP_UPLOAD);
    EXPECT_EQ(0, dlg->beeps);
    ASSERT_EQ(1u, g_copies.size());
    // RecordCopy writes the flags in decimal, so 0x298 is compared as 664. The destination is the
    // folder itself, without the clip's name.
    EXPECT_EQ(std::string(CStringA((m_computer + L"a.mp4").c_str())) + "|" + std::string(CStringA(player.c_str())) +
                  "|" + std::to_string(0x298),
              g_copies[0]);
    // The folder was made before the copy, so the clip lands inside it.
    const DWORD attributes = ::GetFileAttributesW(player.c_str());
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, attributes);
    EXPECT_NE(0u, attributes & FILE_ATTRIBUTE_DIRECTORY);

    // A player folder that is a file: a beep and no copy.
    const std::wstring file = m_root + L"\\player\\FILE";
    // A file now occupies the player's path, so no folder can be made there. The a.mp4 row is
    // still selected, which means the refusal comes from the destination, and the final read shows
    // that the file was not overwritten.
    ASSERT_TRUE(testsupport::WriteFileBytes(file, "not a folder"));
    dlg->SetPlayerFolder(file.c_str());
    Click(IDC_PSP_UPLOAD);
    EXPECT_EQ(1, dlg->beeps);
    EXPECT_EQ(1u, g_copies.size());
    EXPECT_EQ("not a folder", testsupport::ReadFileBytes(file));
}

TEST_F(FileBrowserDialog, OneClipUploadedForRealIntoAMissingFolderLandsInsideIt)
{
    // Takes out the recorder that SetUp installed, so the clip is really copied by the shell.
    ShellFileOperation::SetShellCall(NULL);
    Open({}, true);
    ASSERT_TRUE(WaitForRows(dlg->ComputerList(), 2));
    const std::wstring player = m_root + L"\\player\\VIDEO";
    // Leaves just the last level missing. When one file is copied to a destination that does not
    // exist, the shell takes the destination as the new file's name, so without the folder the
    // clip would become a file called VIDEO.
    ASSERT_TRUE(::CreateDirectoryW((m_root + L"\\player").c_str(), NULL));
    dlg->SetPlayerFolder(player.c_str());
    Select(dlg->ComputerList(), 0);
    Click(IDC_PSP_UPLOAD);
    const std::wstring name(::PathFindFileNameW(dlg->ComputerList().GetPathName(0)));
    EXPECT_EQ(testsupport::ReadFileBytes(m_computer + name), testsupport::ReadFileBytes(player + L"\\" + name));
}

// Waits on a helper thread for the folder browser that `owner` opens and presses `button` in it.
class FolderBrowserAnswer
{
public:
    FolderBrowserAnswer(HWND owner, int button)
        : m_thread(
              [this, owner, button]
              {
                  const DWORD start = ::GetTickCount();
                  // The unsigned subtraction gives the right elapsed time even when the tick count
                  // wraps around to zero.
                  while (::GetTickCount() - start < testsupport::kHarnessTimeoutMs)
                  {
                      testsupport::WindowQuery query;
                      query.processId = ::GetCurrentProcessId();
                      query.className = L"#32770";
                      query.visibleOnly = true;
                      for (HWND window : testsupport::FindTopWindows(query))
                      {
                          // The dialog under test can have the same window class as the folder
                          // browser, so ownership tells them apart.
                          if (::GetWindow(window, GW_OWNER) != owner) continue;
                          m_title = testsupport::WindowText(window);
                          ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                                         reinterpret_cast<LPARAM>(::GetDlgItem(window, button)));
                          // Says that the press was posted, not that the browser has closed;
                          // posting lets this thread end without waiting for it.
                          m_answered = true;
                          return;
                      }
                      ::Sleep(20);
                  }
              })
    {
    }
    // Destroying a std::thread that is still joinable ends the process, so the worker is joined
    // even when a test leaves early.
    ~FolderBrowserAnswer()
    {
        if (m_thread.joinable()) m_thread.join();
    }
    // Joining first makes the flag final and lets it be read without a lock. The wait is bounded
    // by the harness timeout when no browser appears.
    bool Answered()
    {
        if (m_thread.joinable()) m_thread.join();
        return m_answered;
    }

private:
    std::wstring m_title;
    bool m_answered = false;
    // Declared last because members are initialized in declaration order: the thread starts at
    // once and writes the two members above, which must already exist.
    std::thread m_thread;
};

// The edit is changed behind the pane's back, and cancelling is what makes the pane follow it.
// GetComputerFolder still returns the folder the dialog was opened with.
TEST_F(FileBrowserDialog, CancellingTheFolderBrowserReloadsTheComputerPaneFromTheEdit)
{
    Open({{L'G', {L"", {L"G:\\VIDEO"}}}});
    ASSERT_TRUE(WaitForRows(dlg->ComputerList(), 2));
    const std::wstring other = m_root + L"\\other\\";
    ASSERT_TRUE(::CreateDirectoryW(other.c_str(), NULL));
    ASSERT_TRUE(testsupport::WriteFileBytes(other + L"only.mp4", "x"));
    ::SetWindowTextW(Item(IDC_PSP_VIDEO_FOLDER), other.c_str());
    {
        FolderBrowserAnswer answer(window, IDCANCEL);
        Click(IDC_PSP_BROWSE_VIDEO_FOLDER);
        EXPECT_TRUE(answer.Answered());
    }
    ASSERT_TRUE(WaitForRows(dlg->ComputerList(), 1));
    EXPECT_EQ(other + L"only.mp4", std::wstring(dlg->ComputerList().GetPathName(0)));
    EXPECT_EQ(other, Text(IDC_PSP_VIDEO_FOLDER));
    EXPECT_STREQ(m_computer.c_str(), dlg->GetComputerFolder());
}

TEST_F(FileBrowserDialog, AFolderPickedInTheBrowserIsShownWithItsBackslash)
{
    Open({{L'G', {L"", {L"G:\\VIDEO"}}}});
    {
        // OK is pressed without choosing anything, so whichever folder the browser has selected
        // comes back. The test therefore checks the closing backslash and that the folder exists,
        // not its name.
        FolderBrowserAnswer answer(window, IDOK);
        Click(IDC_PSP_BROWSE_VIDEO_FOLDER);
        EXPECT_TRUE(answer.Answered());
    }
    const std::wstring shown = Text(IDC_PSP_VIDEO_FOLDER);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(L'\\', shown.back());
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(shown.c_str())) << shown;
    EXPECT_STREQ(m_computer.c_str(), dlg->GetComputerFolder());
}

TEST_F(FileBrowserDialog, TheBrowseButtonShowsItsIcon)
{
    Open({{L'G', {L"", {L"G:\\VIDEO"}}}});
    HICON icon = static_cast<HICON>(
        ::LoadImageW(::GetModuleHandleW(NULL), MAKEINTRESOURCEW(IDI_BROWSE_VIDEO_FOLDER), IMAGE_ICON, 16, 16, 0));
    ASSERT_NE(nullptr, icon);
    ICONINFO info = {};
    // GetIconInfo creates two bitmaps that belong to the caller, so they are deleted at the end
    // along with the icon.
    ASSERT_TRUE(::GetIconInfo(icon, &info));
    BITMAP bitmap = {};
    ASSERT_TRUE(::GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap));
    EXPECT_EQ(16, bitmap.bmWidth);
    // Not empty: the mask leaves pixels visible.
    HDC dc = ::CreateCompatibleDC(NULL);
    // In an icon's mask black pixels are the ones where the image shows, so counting black gives
    // the visible part, out of 16 * 16 = 256.
    HGDIOBJ old = ::SelectObject(dc, info.hbmMask);
    int visible = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) visible += ::GetPixel(dc, x, y) == RGB(0, 0, 0) ? 1 : 0;
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    EXPECT_GT(visible, 100);
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    ::DestroyIcon(icon);
}

// One call makes the parent and then the folder in it, returning 0. With the parent already there
// it returns -1 and makes nothing, so an upload into a missing folder under an existing parent
// cannot rest on this function alone.
TEST(FileBrowserFolders, CreateFolderPathMakesTwoLevelsOnlyUnderANewParent)
{
    const std::wstring root = testsupport::MakeTempFolder(L"pspmk");
    ASSERT_FALSE(root.empty());
    EXPECT_EQ(0, CFileBrowserDlg::CreateFolderPath((root + L"\\MP_ROOT\\100MNV01").c_str()));
    EXPECT_TRUE(testsupport::FileExists(root + L"\\MP_ROOT\\100MNV01"));
    // The parent exists now: the first call fails and nothing more is made.
    EXPECT_EQ(-1, CFileBrowserDlg::CreateFolderPath((root + L"\\MP_ROOT\\100MNV02").c_str()));
    EXPECT_FALSE(testsupport::FileExists(root + L"\\MP_ROOT\\100MNV02"));
    testsupport::DeleteFolder(root);
}

} // namespace
