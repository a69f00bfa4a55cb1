// The main window's output folder field on real windows: its "..." button picks a folder through
// the shell's folder browser on the read-only field, and a folder longer than the settings' field
// shows whole and is refused, not cut, by "Open output folder".
#include <windows.h>
#include <shlobj.h>
#include <gtest/gtest.h>
#include <atomic>
#include <string>
#include <thread>
#include "app/dialogs/MainWindowDialogs.h"
#include "app/mainwindow/ReelmillDlg.h"
#include "app/job/SourceInfo.h"
#include "core/AppSetting.h"
#include "core/Language.h"
#include "profiles/ProfileManager.h"
#include "support/MessagePump.h"
#include "support/PixelCapture.h"
#include "support/WindowDriver.h"
#include "tests/app/AppTestSupport.h"

using namespace testsupport;

namespace
{

// Whether `window` or one of its descendants is a static holding `text`.
bool HoldsStaticText(HWND window, const std::wstring& text)
{
    struct Search
    {
        const std::wstring& text;
        bool found;
    } search{text, false};
    ::EnumChildWindows(
        window,
        [](HWND child, LPARAM lParam) -> BOOL
        {
            Search* s = reinterpret_cast<Search*>(lParam);
            if (ClassName(child) == L"Static" && WindowText(child) == s->text) s->found = true;
            return !s->found;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

struct OutputFolderFixture : ::testing::Test
{
    ProgramFolderScope scope;
    CreelmillDlg* dlg = nullptr;
    HWND window = nullptr;
    MainWindowDialogs savedDialogs;
    CString savedOutput = g_appSetting.OutputFolder(), savedDvd = g_appSetting.DvdFolder();
    AVOutputProfile* profile = nullptr;
    int savedCurrent = g_profileManager.m_nCurrent;
    int profileIndex = -1;

    void SetUp() override
    {
        TestApp();
        savedDialogs = GetMainWindowDialogs();
        g_appSetting.m_bConverting = false;
        g_appSetting.m_bStopRequested = 0;
        wcscpy(g_szLanguageFile, L"english.ini");
        profile = new AVOutputProfile;
        profile->m_nID = 9101;
        profile->m_strExt = L"mp4";
        profile->m_strDescShort = L"Known profile";
        profileIndex = static_cast<int>(g_profileManager.m_profiles.Add(profile));
        g_profileManager.m_nCurrent = profileIndex;
    }
    bool Open()
    {
        dlg = new CreelmillDlg(nullptr);
        TestApp().m_pMainWnd = dlg;
        if (!dlg->Create(CreelmillDlg::IDD, nullptr)) return false;
        window = dlg->GetSafeHwnd();
        dlg->ShowWindow(SW_SHOW);
        return PumpUntilIdle();
    }
    void TearDown() override
    {
        if (dlg != nullptr && ::IsWindow(window)) dlg->DestroyWindow();
        delete dlg;
        TestApp().m_pMainWnd = nullptr;
        GetMainWindowDialogs() = savedDialogs;
        g_profileManager.m_profiles.RemoveAt(profileIndex);
        delete profile;
        g_profileManager.m_nCurrent = savedCurrent;
        g_appSetting.SetOutputFolder(savedOutput);
        g_appSetting.SetDvdFolder(savedDvd);
    }
    HWND Control(int id) const { return ::GetDlgItem(window, id); }
    struCSourceInfo* AddSource(const wchar_t* path)
    {
        struCSourceInfo* source = new struCSourceInfo;
        source->m_strSourcePath = path;
        source->m_strOutputPath = L"C:\\old\\clip.mp4";
        source->m_strStatus = L"Ready";
        dlg->m_sources.Add(source);
        return source;
    }
};

TEST_F(OutputFolderFixture, TheFieldsButtonPicksAFolderThroughTheBrowserOnTheReadOnlyField)
{
    g_appSetting.SetOutputFolder(L"C:\\Reelmill\\");
    ASSERT_TRUE(Open());
    struCSourceInfo* source = AddSource(L"C:\\videos\\clip.avi");
    HWND field = Control(IDC_OUTPUT_FOLDER);
    // The template's field is read-only: nobody types a folder into it.
    EXPECT_NE(0, ::GetWindowLongW(field, GWL_STYLE) & ES_READONLY);

    // The button's dots show on the screen in the text colour, not greyed.
    CRect button = dlg->m_outputFolderEdit.GetButtonRect();
    dlg->m_outputFolderEdit.ClientToScreen(&button);
    ::RedrawWindow(field, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    ASSERT_TRUE(PumpUntilIdle());
    MemoryCanvas shown(button.Width(), button.Height());
    ASSERT_TRUE(CaptureScreen(button, shown));
    const RECT all = {0, 0, button.Width(), button.Height()};
    EXPECT_GT(shown.CountColour(all, ::GetSysColor(COLOR_WINDOWTEXT)), 0);
    EXPECT_EQ(0, shown.CountColour(all, ::GetSysColor(COLOR_GRAYTEXT)));

    // A user's click on the button opens the shell's folder browser, titled with the language
    // text; the user picks a folder there and presses OK.
    const std::wstring chosen = MakeTempFolder(L"picked");
    const std::wstring title = (LPCTSTR)GetLangSectionString(L"MainDialog", 7016, L"Select output folder");
    std::atomic<bool> answered{false};
    std::wstring seen;
    std::thread user(
        [&]
        {
            const ULONGLONG until = ::GetTickCount64() + kHarnessTimeoutMs;
            HWND browser = nullptr;
            while (browser == nullptr && ::GetTickCount64() < until)
            {
                WindowQuery query;
                query.processId = ::GetCurrentProcessId();
                query.className = L"#32770";
                query.visibleOnly = true;
                for (HWND found : FindTopWindows(query))
                    if (found != window && HoldsStaticText(found, title)) browser = found;
                if (browser == nullptr) ::Sleep(50);
            }
            if (browser == nullptr) return;
            seen = WindowText(browser);
            ::SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(chosen.c_str()));
            PressButton(::GetDlgItem(browser, IDOK));
            answered = true;
        });
    const POINT on = button.CenterPoint();
    EXPECT_EQ(HTBORDER, ::SendMessageW(field, WM_NCHITTEST, 0, MAKELPARAM(on.x, on.y)));
    ::SendMessageW(field, WM_NCLBUTTONDOWN, HTBORDER, MAKELPARAM(on.x, on.y));
    ::SendMessageW(field, WM_NCLBUTTONUP, HTBORDER, MAKELPARAM(on.x, on.y));
    user.join();
    ASSERT_TRUE(answered) << "no folder browser titled \"" << CStringA(title.c_str()) << "\" opened";

    // The field, the settings and the row's output name take the folder.
    const CString expected = CString(chosen.c_str()) + L"\\";
    ASSERT_TRUE(PumpUntil([&] { return g_appSetting.OutputFolder().CompareNoCase(expected) == 0; }))
        << CStringA(g_appSetting.OutputFolder());
    EXPECT_EQ(0, CString(WindowText(field).c_str()).CompareNoCase(expected));
    EXPECT_EQ(0, g_appSetting.DvdFolder().CompareNoCase(expected + L"DVD"));
    EXPECT_EQ(0, source->m_strOutputPath.CompareNoCase(expected + L"clip.mp4")) << CStringA(source->m_strOutputPath);
    DeleteFolder(chosen);
}

TEST_F(OutputFolderFixture, AFolderLongerThanTheSettingsFieldShowsWholeAndIsNotOpenedCut)
{
    // A folder of 300 characters under this test's folder: the settings keep it whole.
    const std::wstring parent = scope.File(L"long");
    std::wstring folder = parent;
    while (folder.size() < 290) folder += L"\\" + std::wstring(40, L'd');
    folder = folder.substr(0, 299);
    if (folder.back() == L'\\') folder.back() = L'd';
    folder += L"\\";
    ASSERT_EQ(300u, folder.size());
    g_appSetting.SetOutputFolder(folder.c_str());
    ASSERT_TRUE(Open());
    EXPECT_EQ(folder, WindowText(Control(IDC_OUTPUT_FOLDER)));

    MessageBoxAnswer answer(IDOK);
    ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_OPEN_OUTPUT_FOLDER, BN_CLICKED),
                   reinterpret_cast<LPARAM>(Control(IDC_OPEN_OUTPUT_FOLDER)));
    ASSERT_TRUE(answer.Wait());
    std::wstring text = answer.Text();
    EXPECT_EQ(0u, text.find(L"The output folder cannot be opened: its path is too long:\n")) << CStringA(text.c_str());
    EXPECT_NE(std::wstring::npos, text.find(L"Characters in the path: 300, at most: 259.")) << CStringA(text.c_str());
    // The folder named whole (the box breaks it into lines).
    std::wstring joined;
    for (wchar_t c : text)
        if (c != L'\n') joined += c;
    EXPECT_NE(std::wstring::npos, joined.find(folder)) << CStringA(text.c_str());
    // Nothing was created, neither the folder nor its cut text.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(parent.c_str()));
}

} // namespace
