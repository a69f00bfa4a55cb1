// An output folder longer than the settings' field, on the roads that read it besides "Open output
// folder": the preview's snapshot (with the real encoder process), the movie editor's pool, the
// player manager and the rows' output names. Each takes the folder whole or refuses it, named
// whole; none uses or creates the folder its cut text names.
#include <gtest/gtest.h>

#include <afxwin.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "app/dialogs/MainWindowDialogs.h"
#include "app/dialogs/MovieEditorLink.h"
#include "app/dialogs/SourceFileDialog.h"
#include "app/job/SourceInfo.h"
#include "app/job/SourceRules.h"
#include "app/mainwindow/ReelmillDlg.h"
#include "companions/encoder/EncoderTestMedia.h"
#include "core/AppSetting.h"
#include "core/Language.h"
#include "core/PrivateMessages.h"
#include "core/Utilities.h"
#include "profiles/ProfileManager.h"
#include "support/MessagePump.h"
#include "support/WindowDriver.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/mainwindow/MainWindowTestSupport.h"
#include "tests/core/LogRecorder.h"

using namespace testsupport;
using namespace encodertest;

namespace
{

// What a box says with the lines it breaks a path into joined again.
std::wstring Unbroken(const std::wstring& text)
{
    std::wstring joined;
    for (wchar_t c : text)
        if (c != L'\n') joined += c;
    return joined;
}

std::string Narrow(const std::wstring& text) { return std::string(CStringA(text.c_str())); }

struct LongOutputFolderFixture : ::testing::Test
{
    ProgramFolderScope scope;
    struCAppSetting saved = g_appSetting;
    std::function<void(const CString&, CWnd*)> savedPlayerManager = GetMainWindowDialogs().showPlayerManager;
    std::unique_ptr<LogRecorder> log;
    CreelmillDlg* dlg = nullptr;
    HWND window = nullptr;

    void SetUp() override
    {
        EnsureToolHost();
        TestApp();
        wcscpy(g_szLanguageFile, L"English.ini");
        g_bSliderFollowsPlayer = 1;
    }
    void TearDown() override
    {
        log.reset();
        if (dlg != nullptr && ::IsWindow(window)) dlg->DestroyWindow();
        delete dlg;
        TestApp().m_pMainWnd = nullptr;
        g_appSetting = saved;
        GetMainWindowDialogs().showPlayerManager = savedPlayerManager;
        g_bSliderFollowsPlayer = 1;
        EXPECT_TRUE(WaitNoEncoderLeft(LinuxPath(MediaFolder()), kHarnessTimeoutMs))
            << "an encoder process was left running";
    }
    // The window reads its settings as it starts: "Settings.ini" of the program folder names the
    // output folder.
    void Open(const std::wstring& outputFolder)
    {
        ASSERT_TRUE(WriteFileBytes(scope.File(L"Settings.ini"),
                                   Utf16FileBytes(L"[General Setting]\r\nOutput Folder=" + outputFolder + L"\r\n")));
        g_appSetting.m_bConverting = false;
        g_appSetting.m_bStopRequested = 0;
        ASSERT_TRUE(OpenMainWindow(dlg, window));
        ASSERT_EQ(CString(outputFolder.c_str()), g_appSetting.OutputFolder());
        log.reset(new LogRecorder);
    }
    HWND Control(int id) const { return ::GetDlgItem(window, id); }
    void Press(int id) { ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)Control(id)); }
    // A row for a clip, as the add worker hands it to the window.
    struCSourceInfo* AddSource(const std::wstring& path, int durationMs)
    {
        struCSourceInfo* source = new struCSourceInfo;
        source->m_strSourcePath = path.c_str();
        source->m_dDuration = durationMs / 1000.0;
        source->m_dSelectedLength = source->m_dDuration;
        source->m_bHasVideo = 1;
        source->m_nFileFormat = 1;
        strcpy(source->m_szVideoCodec, "mpeg4");
        source->m_detail.nDurationMs = durationMs;
        source->m_strStatus = L"Ready";
        struCRowText* text = new struCRowText{};
        wcscpy(text->szInput, GetFileNameFromPath(source->m_strSourcePath));
        ::SendMessageW(window, WM_ADD_SOURCE_ROW, reinterpret_cast<WPARAM>(text), reinterpret_cast<LPARAM>(source));
        return source;
    }
    std::string Logged()
    {
        std::string text = "log:\n";
        if (log)
            for (const LoggedLine& line : log->Lines()) text += Narrow(line.text);
        return text;
    }
};

// A folder of `length` characters under `parent`, in names of at most 100 characters, ending in a
// backslash.
std::wstring FolderOfLength(const std::wstring& parent, size_t length, wchar_t letter)
{
    std::wstring folder = parent;
    while (folder.size() + 1 < length)
    {
        // What is left to add before the last backslash, a backslash and a name each time; never
        // so that one character is left over, which would make an empty name.
        const size_t room = length - 1 - folder.size();
        const size_t name = room <= 101 ? room - 1 : (room == 102 ? 99 : 100);
        folder += L"\\" + std::wstring(name, letter);
    }
    folder += L"\\";
    return folder;
}

} // namespace

TEST_F(LongOutputFolderFixture, APreviewSnapshotIsRefusedWholeAndNothingIsMadeAtTheCutPath)
{
    // Folders that exist up to shortly before the field's end, then a name that the field cuts: a
    // folder made at the cut path would be made beside them.
    std::wstring existing = scope.File(L"deep");
    ASSERT_TRUE(::CreateDirectoryW(existing.c_str(), nullptr));
    while (existing.size() + 101 <= 230)
    {
        existing += L"\\" + std::wstring(100, L'a');
        ASSERT_TRUE(::CreateDirectoryW(existing.c_str(), nullptr));
    }
    const std::wstring folder = existing + L"\\" + std::wstring(150, L'b') + L"\\";
    const std::wstring cut = folder.substr(0, APP_SETTING_TEXT_CHARS - 1);
    ASSERT_LT(existing.size() + 1, cut.size());
    ASSERT_NO_FATAL_FAILURE(Open(folder));

    AddSource(LongClip(), 30000);
    dlg->m_fileGrid.GotoRow(0);
    Press(IDC_PLAY);
    ASSERT_EQ(ENCODER_PLAYING, dlg->m_encoderPool.GetPlayerState());
    const HWND slider = Control(IDC_PREVIEW_POSITION);
    ASSERT_TRUE(PumpUntil([&] { return ::SendMessageW(slider, TBM_GETPOS, 0, 0) >= 5; })) << Logged();
    EXPECT_TRUE(log->Contains(LOG_LEVEL_ERROR, L"Snapshot folder too long for the play record (" +
                                                   std::to_wstring(folder.size()) + L" characters), not sent\n"))
        << Logged();

    // The user's snapshot is refused with a box naming the snapshot's path whole.
    std::wstring text;
    {
        MessageBoxAnswer answer(IDOK);
        Press(IDC_SNAPSHOT);
        text = answer.Text();
    }
    const std::wstring path = folder + L"Snapshot_yyyymmdd_hhmmss_mmm.bmp";
    EXPECT_EQ(0u, text.find(L"The snapshot cannot be saved: its path in the output folder is too long:\n"))
        << Narrow(text);
    EXPECT_NE(std::wstring::npos, Unbroken(text).find(path)) << Narrow(text);
    const std::wstring end =
        L"Characters in the path: " + std::to_wstring(path.size()) + L", at most: " + std::to_wstring(259) + L".";
    EXPECT_EQ(text.size() - end.size(), text.rfind(end)) << Narrow(text);

    // No capture was asked of the player, which plays on; nothing was made, at the cut path or
    // elsewhere under the folder.
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(ENCODER_PLAYING, dlg->m_encoderPool.GetPlayerState());
    for (const LoggedLine& line : log->Lines())
        EXPECT_EQ(std::wstring::npos, line.text.find(L"snapshot at")) << Narrow(line.text);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(cut.c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW((L"\\\\?\\" + folder).c_str()));
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileW((existing + L"\\*").c_str(), &found);
    ASSERT_NE(INVALID_HANDLE_VALUE, search);
    int entries = 0;
    do ++entries;
    while (::FindNextFileW(search, &found));
    ::FindClose(search);
    EXPECT_EQ(2, entries) << "the deepest existing folder holds only . and ..";
    Press(IDC_STOP_PLAY);
}

TEST(LongOutputFolder, TheEditorsPoolRefusesCapturesWhosePathTheRecordsCannotCarry)
{
    TestApp();
    wcscpy(g_szLanguageFile, L"English.ini");
    // The snapshot's name takes 32 characters after the folder's backslash.
    struct Case
    {
        size_t folderLength;
        bool refused;
    };
    const Case cases[] = {{12, false}, {227, false}, {228, true}, {259, true}, {373, true}};
    for (const Case& c : cases)
    {
        const std::wstring folder = FolderOfLength(L"C:\\out", c.folderLength, L'f');
        ASSERT_EQ(c.folderLength, folder.size());
        CMovieEditorPool pool(nullptr);
        // No process: nothing plays, but the folder given is the one captures would go into.
        pool.StartPreviewPlayback(0, L"C:\\clips\\clip.mp4", nullptr, folder.c_str(), 1, 1, "mpeg4", -1);
        EXPECT_EQ(CString(folder.c_str()), pool.GetSnapshotFolder());
        const CString refusal = pool.GetSnapshotRefusal();
        if (!c.refused)
        {
            EXPECT_TRUE(refusal.IsEmpty()) << c.folderLength << ": " << Narrow((LPCTSTR)refusal);
            continue;
        }
        const std::wstring path = folder + L"Snapshot_yyyymmdd_hhmmss_mmm.bmp";
        EXPECT_EQ(SnapshotPathTooLongNotice(path.c_str()), refusal) << c.folderLength;
        EXPECT_NE(std::wstring::npos, Unbroken((LPCTSTR)refusal).find(path)) << c.folderLength;
    }
}

TEST_F(LongOutputFolderFixture, ThePlayerManagerTakesTheFolderWholeOrIsRefused)
{
    struct Case
    {
        size_t length; // with the ending backslash
        bool opens;
    };
    const std::wstring parent = scope.File(L"manager");
    // 0: a short folder.
    const Case cases[] = {{0, true}, {259, true}, {260, false}, {373, false}};
    for (const Case& c : cases)
    {
        const size_t length = c.length != 0 ? c.length : parent.size() + 12;
        SCOPED_TRACE(length);
        const std::wstring folder = FolderOfLength(parent, length, L'm');
        ASSERT_EQ(length, folder.size());
        ASSERT_NO_FATAL_FAILURE(Open(folder));
        std::vector<CString> opened;
        GetMainWindowDialogs().showPlayerManager = [&](const CString& startFolder, CWnd*)
        {
            opened.push_back(startFolder);
        };
        std::wstring text;
        if (c.opens)
        {
            // Nothing modal comes between the click and the manager (which records its folder
            // here): the click returns once it has opened.
            Press(IDC_PSP_MANAGER);
        }
        else
        {
            MessageBoxAnswer answer(IDOK);
            Press(IDC_PSP_MANAGER);
            text = answer.Text();
        }
        if (c.opens)
        {
            EXPECT_TRUE(FindMessageBoxes(::GetCurrentProcessId()).empty());
            ASSERT_EQ(1u, opened.size());
            EXPECT_EQ(CString(folder.c_str()), opened[0]);
        }
        else
        {
            EXPECT_TRUE(opened.empty()) << "opened on " << Narrow((LPCTSTR)opened[0]);
            EXPECT_EQ(0u, text.find(L"The output folder cannot be opened: its path is too long:\n")) << Narrow(text);
            EXPECT_NE(std::wstring::npos, Unbroken(text).find(folder)) << Narrow(text);
            EXPECT_TRUE(log->Contains(LOG_LEVEL_ERROR, L"Path too long (" + std::to_wstring(length) +
                                                           L" characters, at most 259): " + folder +
                                                           L", player manager not opened\n"))
                << Logged();
        }
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(parent.c_str()));
        dlg->DestroyWindow();
        delete dlg;
        dlg = nullptr;
        TestApp().m_pMainWnd = nullptr;
    }
}

TEST_F(LongOutputFolderFixture, ARowsOutputNameIsInTheWholeFolder)
{
    const std::wstring first = FolderOfLength(scope.File(L"first"), 300, L'r');
    const std::wstring second = FolderOfLength(scope.File(L"second"), 280, L's');
    ASSERT_NO_FATAL_FAILURE(Open(first));
    ASSERT_NE(nullptr, g_profileManager.GetCurrentProfile());
    const CString ext = g_profileManager.GetCurrentProfile()->m_strExt;

    // A row added under the folder, and the rows when the folder field names another.
    struCSourceInfo* source = AddSource(L"C:\\videos\\clip.avi", 3000);
    EXPECT_EQ(CString(first.c_str()) + L"clip." + ext, source->m_strOutputPath);
    dlg->m_outputFolderEdit.SetWindowText(second.c_str());
    ::SendMessageW(window, WM_OUTPUT_FOLDER_CHANGED, 0, 0);
    EXPECT_EQ(CString(second.c_str()), g_appSetting.OutputFolder());
    EXPECT_EQ(CString(second.c_str()) + L"clip." + ext, source->m_strOutputPath);
}
