// The main window's output folder field on real windows: its "..." button picks a folder through
// the shell's folder browser although the field is read-only, and a folder longer than the
// settings' field shows whole and is refused, not cut, by "Open output folder".
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include "app/mainwindow/ReelmillDlg.h"
#include "app/job/SourceInfo.h"
#include "core/AppSetting.h"
#include "core/Language.h"
#include "profiles/ProfileManager.h"
#include "support/MessagePump.h"
#include "support/PixelCapture.h"
#include "support/WindowDriver.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/mainwindow/MainWindowTestSupport.h"

using namespace testsupport;

namespace
{

// A child of `window` of this class whose text, read without a message, is `text` (any text when
// empty).
HWND FindChild(HWND window, const wchar_t* className, const std::wstring& text = std::wstring())
{
    struct Search
    {
        const wchar_t* className;
        const std::wstring& text;
        HWND found;
    } search{className, text, nullptr};
    ::EnumChildWindows(
        window,
        [](HWND child, LPARAM lParam) -> BOOL
        {
            Search* s = reinterpret_cast<Search*>(lParam);
            if (_wcsicmp(ClassName(child).c_str(), s->className) == 0 &&
                (s->text.empty() || StoredText(child) == s->text))
                s->found = child;
            return s->found == nullptr;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Visible dialogs of this process other than `mainWindow`.
std::vector<HWND> OtherDialogs(HWND mainWindow)
{
    WindowQuery query;
    query.processId = ::GetCurrentProcessId();
    query.className = L"#32770";
    query.visibleOnly = true;
    std::vector<HWND> dialogs;
    for (HWND found : FindTopWindows(query))
        if (found != mainWindow) dialogs.push_back(found);
    return dialogs;
}

// A user of the shell's folder browser, on a thread of its own while the click that opened the
// browser runs its modal loop on the test's thread: finds the browser by its label, selects
// `folder` in its tree and presses OK. When anything fails the browser (or whatever dialog came
// instead) is cancelled, so that the loop always ends.
class FolderBrowserUser
{
public:
    FolderBrowserUser(HWND mainWindow, const std::wstring& label, const std::wstring& folder)
        : m_thread([this, mainWindow, label, folder] { Run(mainWindow, label, folder); })
    {
    }
    ~FolderBrowserUser() { m_thread.join(); }
    bool Done() const { return m_done; }
    // Empty once the folder was selected and OK pressed; else what went wrong.
    const std::string& Failure() const { return m_failure; }

private:
    void Run(HWND mainWindow, const std::wstring& label, const std::wstring& folder)
    {
        HWND browser = nullptr;
        const ULONGLONG until = ::GetTickCount64() + kHarnessTimeoutMs;
        while (browser == nullptr && ::GetTickCount64() < until)
        {
            for (HWND dialog : OtherDialogs(mainWindow))
                if (FindChild(dialog, L"Static", label) != nullptr) browser = dialog;
            if (browser == nullptr) ::Sleep(20);
        }
        if (browser == nullptr)
        {
            m_failure = "no folder browser labelled \"" + std::string(CStringA(label.c_str())) + "\" opened";
            for (HWND dialog : OtherDialogs(mainWindow))
            {
                m_failure += "; cancelled instead: " + DescribeWindow(dialog);
                ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            }
            m_done = true;
            return;
        }
        // The user opens the tree down to the folder and selects it, then presses OK. (Wine's
        // browser does not take a path as text below a drive: BFFM_SETSELECTIONW stops there.)
        const HWND tree = FindChild(browser, WC_TREEVIEWW);
        const std::wstring opened = OpenTreeDownTo(tree, folder);
        if (opened.empty())
        {
            PressButton(::GetDlgItem(browser, IDOK));
        }
        else
        {
            m_failure = std::string(CStringA(opened.c_str()));
            ::PostMessageW(browser, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        }
        const ULONGLONG closeBy = ::GetTickCount64() + kHarnessTimeoutMs;
        while (::IsWindow(browser) && ::IsWindowVisible(browser) && ::GetTickCount64() < closeBy) ::Sleep(20);
        if (::IsWindow(browser) && ::IsWindowVisible(browser)) m_failure += "; the browser stayed open";
        m_done = true;
    }
    static LRESULT Ask(HWND tree, UINT message, WPARAM wParam, LPARAM lParam)
    {
        DWORD_PTR result = 0;
        if (!::SendMessageTimeoutW(tree, message, wParam, lParam, SMTO_NORMAL, kHarnessTimeoutMs, &result)) return 0;
        return static_cast<LRESULT>(result);
    }
    static HTREEITEM Next(HTREEITEM item, HWND tree, UINT relation)
    {
        return reinterpret_cast<HTREEITEM>(Ask(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
    }
    static std::wstring ItemText(HWND tree, HTREEITEM item)
    {
        wchar_t text[MAX_PATH] = {};
        TVITEMW query = {};
        query.mask = TVIF_TEXT;
        query.hItem = item;
        query.pszText = text;
        query.cchTextMax = MAX_PATH;
        Ask(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&query));
        return text;
    }
    // The child of `parent` (opened first, as a click on its plus sign opens it) whose text `fits`.
    static HTREEITEM OpenAndFind(HWND tree, HTREEITEM parent, const std::function<bool(const std::wstring&)>& fits)
    {
        Ask(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(parent));
        for (HTREEITEM child = Next(parent, tree, TVGN_CHILD); child != nullptr; child = Next(child, tree, TVGN_NEXT))
            if (fits(ItemText(tree, child))) return child;
        return nullptr;
    }
    // Opens the tree from the desktop down to `folder` ("X:\a\b") and selects it: empty, or what
    // was not found.
    static std::wstring OpenTreeDownTo(HWND tree, const std::wstring& folder)
    {
        if (tree == nullptr) return L"the browser has no tree";
        const HTREEITEM desktop = Next(nullptr, tree, TVGN_ROOT);
        if (desktop == nullptr) return L"the browser's tree is empty";
        // The drive is shown as "<label> (X:)" under the computer, itself under the desktop.
        const std::wstring drive = L"(" + folder.substr(0, 2) + L")";
        auto isDrive = [&](const std::wstring& text)
        {
            return text.size() >= drive.size() && text.compare(text.size() - drive.size(), drive.size(), drive) == 0;
        };
        HTREEITEM item = nullptr;
        for (HTREEITEM top = Next(desktop, tree, TVGN_CHILD); top != nullptr && item == nullptr;
             top = Next(top, tree, TVGN_NEXT))
            item = OpenAndFind(tree, top, isDrive);
        if (item == nullptr) return L"no drive " + drive + L" in the browser's tree";
        size_t from = 3;
        while (from < folder.size())
        {
            const size_t to = std::min(folder.find(L'\\', from), folder.size());
            const std::wstring name = folder.substr(from, to - from);
            item = OpenAndFind(tree, item,
                               [&](const std::wstring& text) { return _wcsicmp(text.c_str(), name.c_str()) == 0; });
            if (item == nullptr) return L"no folder \"" + name + L"\" in the browser's tree";
            from = to + 1;
        }
        Ask(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
        if (Next(nullptr, tree, TVGN_CARET) != item) return L"the browser's tree did not select " + folder;
        return std::wstring();
    }

    std::atomic<bool> m_done{false};
    std::string m_failure;
    std::thread m_thread; // last: it starts once the fields it writes exist
};

struct OutputFolderFixture : ::testing::Test
{
    ProgramFolderScope scope;
    struCAppSetting saved = g_appSetting;
    CreelmillDlg* dlg = nullptr;
    HWND window = nullptr;
    std::wstring picked; // a folder made for the browser to pick

    void SetUp() override
    {
        TestApp();
        wcscpy(g_szLanguageFile, L"English.ini");
    }
    void TearDown() override
    {
        if (dlg != nullptr && ::IsWindow(window)) dlg->DestroyWindow();
        delete dlg;
        TestApp().m_pMainWnd = nullptr;
        g_appSetting = saved;
        if (!picked.empty()) DeleteFolder(picked);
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
    }
    HWND Control(int id) const { return ::GetDlgItem(window, id); }
    struCSourceInfo* AddRow(const wchar_t* path)
    {
        struCSourceInfo* source = new struCSourceInfo;
        source->m_strSourcePath = path;
        source->m_strOutputPath = L"C:\\Reelmill\\clip.mp4";
        source->m_strStatus = L"Ready";
        dlg->m_sources.Add(source);
        return source;
    }
};

TEST_F(OutputFolderFixture, TheButtonOfTheReadOnlyFieldPicksAFolderForTheSettingsAndTheRows)
{
    ASSERT_NO_FATAL_FAILURE(Open(L"C:\\Reelmill\\"));
    ASSERT_NE(nullptr, g_profileManager.GetCurrentProfile());
    const CString ext = g_profileManager.GetCurrentProfile()->m_strExt;
    struCSourceInfo* source = AddRow(L"C:\\videos\\clip.avi");
    const HWND field = Control(IDC_OUTPUT_FOLDER);
    // Nobody types into the field: the button is the way to choose.
    EXPECT_NE(0, ::GetWindowLongW(field, GWL_STYLE) & ES_READONLY);
    EXPECT_EQ(L"C:\\Reelmill\\", WindowText(field));

    // The button's dots show in the text colour, not greyed, inside its frame.
    CRect button = dlg->m_outputFolderEdit.GetButtonRect();
    dlg->m_outputFolderEdit.ClientToScreen(&button);
    ::RedrawWindow(field, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    ASSERT_TRUE(PumpUntilIdle());
    MemoryCanvas shown(button.Width(), button.Height());
    ASSERT_TRUE(CaptureScreen(button, shown));
    const RECT face = {1, 1, button.Width() - 1, button.Height() - 1};
    EXPECT_GT(shown.CountColour(face, ::GetSysColor(COLOR_WINDOWTEXT)), 0);
    EXPECT_EQ(0, shown.CountColour(face, ::GetSysColor(COLOR_GRAYTEXT)));

    // A user's click on the button opens the shell's folder browser, labelled with the language
    // text; the user picks a folder there and presses OK.
    picked = MakeTempFolder(L"picked");
    ASSERT_FALSE(picked.empty());
    const std::wstring label = (LPCTSTR)GetLangSectionString(L"MainDialog", 7016, L"Select output folder");
    {
        FolderBrowserUser user(window, label, picked);
        ASSERT_TRUE(ClickOnWindow(field, button.CenterPoint()));
        ASSERT_TRUE(PumpUntil([&] { return user.Done(); }, 3 * kHarnessTimeoutMs));
        ASSERT_EQ("", user.Failure());
    }

    // The field, the settings (the DVD folder with them) and the row's output name take it.
    const std::wstring chosen = picked + L"\\";
    ASSERT_TRUE(PumpUntil([&] { return g_appSetting.OutputFolder() == chosen.c_str(); }))
        << CStringA(g_appSetting.OutputFolder());
    EXPECT_EQ(chosen, WindowText(field));
    EXPECT_EQ(CString((chosen + L"DVD").c_str()), g_appSetting.DvdFolder());
    EXPECT_EQ(CString(chosen.c_str()) + L"clip." + ext, source->m_strOutputPath);
}

TEST_F(OutputFolderFixture, AFolderLongerThanTheSettingsFieldShowsWholeAndIsNotOpenedCut)
{
    // 373 characters under a folder of this test that does not exist: the settings keep it whole,
    // their field the first 259.
    const std::wstring parent = scope.File(L"long");
    std::wstring folder = parent;
    while (folder.size() < 372)
    {
        const size_t room = 372 - folder.size();
        if (room == 1)
            folder += L'a';
        else
            folder += L"\\" + std::wstring(std::min<size_t>(100, room - 1), L'a');
    }
    folder += L"\\";
    ASSERT_EQ(373u, folder.size());
    const std::wstring cut = folder.substr(0, APP_SETTING_TEXT_CHARS - 1);
    ASSERT_NO_FATAL_FAILURE(Open(folder));
    EXPECT_EQ(folder, WindowText(Control(IDC_OUTPUT_FOLDER)));

    // A user's click on "Open output folder" is refused with a box naming the folder whole.
    std::atomic<bool> answered{false};
    MessageBoxInfo box;
    std::thread answer(
        [&]
        {
            box = WaitForMessageBox(::GetCurrentProcessId());
            if (box.window != nullptr) DismissMessageBox(box, IDOK);
            answered = true;
        });
    const HWND open = Control(IDC_OPEN_OUTPUT_FOLDER);
    RECT openRect = {};
    ::GetWindowRect(open, &openRect);
    const bool clicked = ClickOnWindow(open, CRect(openRect).CenterPoint());
    const bool done = PumpUntil([&] { return answered.load(); }, 2 * kHarnessTimeoutMs);
    answer.join();
    ASSERT_TRUE(clicked);
    ASSERT_TRUE(done);
    EXPECT_NE(nullptr, box.window) << "no message box";
    const std::string shown = std::string(CStringA(box.text.c_str()));
    EXPECT_EQ(0u, box.text.find(L"The output folder cannot be opened: its path is too long:\n")) << shown;
    const std::wstring end = L"Characters in the path: 373, at most: 259.";
    EXPECT_EQ(box.text.size() - end.size(), box.text.rfind(end)) << shown;
    // The box breaks the folder into lines; joined, it is there whole.
    std::wstring joined;
    for (wchar_t c : box.text)
        if (c != L'\n') joined += c;
    EXPECT_NE(std::wstring::npos, joined.find(folder)) << shown;

    // Nothing was created: neither the folder, nor the folder its cut text names, nor the
    // folder both lie under.
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW((L"\\\\?\\" + folder).c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(cut.c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(parent.c_str()));
    EXPECT_EQ(CString(folder.c_str()), g_appSetting.OutputFolder());
}

} // namespace
