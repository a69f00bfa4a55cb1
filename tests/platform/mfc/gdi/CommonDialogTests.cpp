// Common dialogs: the file dialog's filter and selection buffer without a dialog, and the file,
// colour and font dialogs run for real, answered from another thread as a user would.
#include "afxdlgs.h"

#include "support/ProgramFolder.h"
#include "support/MessagePump.h"
#include "support/MessageRecorder.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{

// The translated filter as a list of its NUL-separated parts, up to the double NUL.
std::vector<std::wstring> FilterParts(LPCTSTR filter)
{
    // Empty for a null pointer and for a list that starts with a NUL, so the two cases look alike
    // here and the test asserts on the pointer separately.
    std::vector<std::wstring> parts;
    while (filter != nullptr && *filter != 0)
    {
        parts.push_back(filter);
        // Steps over the text just copied and its NUL. For "Text", NUL, "*.txt", NUL, NUL the
        // steps are 5 and then 6 characters, landing on the closing NUL that ends the loop.
        filter += parts.back().size() + 1;
    }
    return parts;
}

TEST(FileDialog, FilterBarsBecomeNulsEndingWithTwo)
{
    // Each case pairs a filter written with bars with the parts expected from it. The closing bars
    // may be two, one or none, and the resulting list must end the same way.
    struct
    {
        const wchar_t* filter;
        std::vector<std::wstring> parts;
    } cases[] = {
        {L"Video Files (*.avi;*.mp4)|*.avi;*.mp4|All Files (*.*)|*.*||",
         {L"Video Files (*.avi;*.mp4)", L"*.avi;*.mp4", L"All Files (*.*)", L"*.*"}},
        {L"Text|*.txt|", {L"Text", L"*.txt"}},
        {L"Text|*.txt", {L"Text", L"*.txt"}}, // no closing bars: still ends with two NULs
        {L"A|*.a|B|*.b", {L"A", L"*.a", L"B", L"*.b"}},
    };
    for (auto& c : cases)
    {
        CFileDialog dialog(TRUE, NULL, NULL, OFN_HIDEREADONLY, c.filter);
        ASSERT_NE(nullptr, dialog.m_ofn.lpstrFilter) << c.filter;
        EXPECT_EQ(c.parts, FilterParts(dialog.m_ofn.lpstrFilter)) << c.filter;
        // The list's end: the character after the last part's NUL is a NUL too.
        const CString& translated = dialog.GetTranslatedFilter();
        // GetLength counts the embedded NULs as well, so the two indexes below reach the real end
        // of the list. The assertion comes first because a shorter string would make them
        // negative.
        ASSERT_GE(translated.GetLength(), 2);
        EXPECT_EQ(0, translated[translated.GetLength() - 1]);
        EXPECT_EQ(0, translated[translated.GetLength() - 2]);
    }
    // Without a filter the pointer must stay null instead of pointing at an empty list.
    CFileDialog noFilter(TRUE);
    EXPECT_EQ(nullptr, noFilter.m_ofn.lpstrFilter);
}

TEST(FileDialog, ConstructionFillsTheStructure)
{
    // FALSE asks for the save dialog. It is not run here: everything below is read from what the
    // constructor stored.
    CFileDialog dialog(FALSE, _T("mp4"), _T("C:\\Out\\movie.mp4"), OFN_OVERWRITEPROMPT);
    const OPENFILENAME& ofn = dialog.GetOFN();
    EXPECT_EQ((DWORD)sizeof(OPENFILENAME), ofn.lStructSize);
    EXPECT_TRUE(ofn.Flags & OFN_EXPLORER);
    EXPECT_TRUE(ofn.Flags & OFN_ENABLEHOOK);
    EXPECT_TRUE(ofn.Flags & OFN_OVERWRITEPROMPT);
    EXPECT_NE(nullptr, ofn.lpfnHook);
    EXPECT_STREQ(_T("mp4"), ofn.lpstrDefExt);
    EXPECT_STREQ(_T("C:\\Out\\movie.mp4"), ofn.lpstrFile);
    // The limit of the object's own file name buffer. The tests that need more room replace both
    // lpstrFile and nMaxFile.
    EXPECT_EQ((DWORD)_MAX_PATH, ofn.nMaxFile);

    // With no dialog run, the getters take the initial name apart: the extension comes without its
    // dot and the folder without a trailing backslash.
    EXPECT_EQ(CString(_T("C:\\Out\\movie.mp4")), dialog.GetPathName());
    EXPECT_EQ(CString(_T("movie.mp4")), dialog.GetFileName());
    EXPECT_EQ(CString(_T("mp4")), dialog.GetFileExt());
    EXPECT_EQ(CString(_T("movie")), dialog.GetFileTitle());
    EXPECT_EQ(CString(_T("C:\\Out")), dialog.GetFolderPath());

    // A structure size larger than the structure is not trusted.
    CFileDialog oversized(TRUE, NULL, NULL, 0, NULL, NULL, 100000);
    EXPECT_EQ((DWORD)sizeof(OPENFILENAME), oversized.m_ofn.lStructSize);
    // A smaller size is a valid request for the older structure layout, so it has to be kept as
    // given.
    CFileDialog older(TRUE, NULL, NULL, 0, NULL, NULL, OPENFILENAME_SIZE_VERSION_400);
    EXPECT_EQ((DWORD)OPENFILENAME_SIZE_VERSION_400, older.m_ofn.lStructSize);
}

// Walks the selection the way a caller would: GetNextPathName moves pos on and sets it to NULL
// after the last name. The cap of 1000 turns a walk that does not end into a wrong count instead
// of a hang; the largest selection used here is 300.
std::vector<CString> AllPaths(const CFileDialog& dialog)
{
    std::vector<CString> paths;
    POSITION pos = dialog.GetStartPosition();
    while (pos != NULL && paths.size() < 1000) paths.push_back(dialog.GetNextPathName(pos));
    return paths;
}

TEST(FileDialog, MultipleSelectionInACallerSuppliedBuffer)
{
    struct Case
    {
        const char* name;
        // Built with an explicit length, since a plain literal would be cut at its first NUL. In
        // "two files" the folder takes 9 characters, each name 5, and the four NULs bring it to
        // 23.
        std::wstring buffer; // as the dialog leaves it, NULs included
        DWORD flags;
        std::vector<std::wstring> paths;
        DWORD maxFile = 0; // 0: the whole buffer
    };
    // With OFN_EXPLORER the folder and names are separated by NULs; without it the old style
    // separates them by spaces. The root folder case checks that "C:\" gets no second backslash
    // when a name is joined to it.
    const DWORD multi = OFN_ALLOWMULTISELECT | OFN_EXPLORER;
    const Case cases[] = {
        {"two files",
         std::wstring(L"C:\\Videos\0a.avi\0b.mp4\0\0", 23),
         multi,
         {L"C:\\Videos\\a.avi", L"C:\\Videos\\b.mp4"}},
        {"one file", std::wstring(L"C:\\Videos\\a.avi\0\0", 17), multi, {L"C:\\Videos\\a.avi"}},
        {"root folder", std::wstring(L"C:\\\0a.avi\0b.avi\0\0", 17), multi, {L"C:\\a.avi", L"C:\\b.avi"}},
        {"no multiple selection", std::wstring(L"C:\\Videos\\a.avi\0\0", 17), OFN_EXPLORER, {L"C:\\Videos\\a.avi"}},
        {"old style",
         std::wstring(L"C:\\VIDEOS A.AVI B.MP4\0", 22),
         OFN_ALLOWMULTISELECT,
         {L"C:\\VIDEOS\\A.AVI", L"C:\\VIDEOS\\B.MP4"}},
        {"old style one file", std::wstring(L"C:\\VIDEOS\\A.AVI\0", 16), OFN_ALLOWMULTISELECT, {L"C:\\VIDEOS\\A.AVI"}},
        {"without the closing NULs", std::wstring(L"C:\\V\0a\0bb", 9), multi, {L"C:\\V\\a", L"C:\\V\\bb"}, 9},
        {"empty", std::wstring(L"\0\0", 2), multi, {}},
    };
    for (const Case& c : cases)
    {
        CFileDialog dialog(TRUE, NULL, NULL, 0);
        // Replaces the whole flag word, including the flags the constructor adds such as
        // OFN_EXPLORER. Otherwise the old style cases would be read as NUL-separated lists.
        dialog.m_ofn.Flags = c.flags;
        // A writable copy, as lpstrFile is not a pointer to const and the table is.
        std::vector<wchar_t> buffer(c.buffer.begin(), c.buffer.end());
        dialog.m_ofn.lpstrFile = buffer.data();
        // The size bounds the walk. In "without the closing NULs" all 9 characters are in use, so
        // the last name has to end at nMaxFile and not at a NUL.
        dialog.m_ofn.nMaxFile = c.maxFile != 0 ? c.maxFile : (DWORD)buffer.size();
        std::vector<CString> paths = AllPaths(dialog);
        // Stops on a wrong count, because the loop below indexes both lists by the same number.
        ASSERT_EQ(c.paths.size(), paths.size()) << c.name;
        for (size_t i = 0; i < paths.size(); ++i) EXPECT_STREQ(c.paths[i].c_str(), paths[i]) << c.name << " #" << i;
    }
}

TEST(FileDialog, ManyFilesInALargeBuffer)
{
    // As a caller prepares it for a big selection: its own buffer through m_ofn.
    std::wstring content = L"D:\\Long folder name\\with spaces";
    // The NULs are pushed one by one, since appending a literal stops at its terminator.
    content.push_back(0);
    for (int i = 0; i < 300; ++i)
    {
        content += L"clip number " + std::to_wstring(i) + L".mpg";
        content.push_back(0);
    }
    // The second NUL in a row, after the last name's own, marks the end of the list.
    content.push_back(0);
    // The content is 31 characters of folder, 5890 of names with their NULs, and two more NULs:
    // 5923 in all. That is far beyond _MAX_PATH but fits here, and the rest stays zero.
    std::vector<wchar_t> buffer(65536, 0);
    std::copy(content.begin(), content.end(), buffer.begin());

    CFileDialog dialog(TRUE, NULL, NULL, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST);
    dialog.m_ofn.lpstrFile = buffer.data();
    dialog.m_ofn.nMaxFile = (DWORD)buffer.size();
    // Both the folder and the names contain spaces, so a reader that splits at spaces would return
    // the wrong count.
    std::vector<CString> paths = AllPaths(dialog);
    ASSERT_EQ(300u, paths.size());
    EXPECT_EQ(CString(_T("D:\\Long folder name\\with spaces\\clip number 0.mpg")), paths[0]);
    EXPECT_EQ(CString(_T("D:\\Long folder name\\with spaces\\clip number 299.mpg")), paths[299]);
    EXPECT_EQ(CString(_T("D:\\Long folder name\\with spaces")), dialog.GetFolderPath());
}

// Answers the next common dialog of `ownerThread` from this helper thread: waits for it, runs
// `act` on it, and closes anything still open when the test's bound runs out.
class DialogAnswerer
{
public:
    // Must be created on the thread that will run the dialog, and before DoModal, which blocks
    // that thread. The thread is started in the body, when the atomic members declared after it
    // are already initialised.
    DialogAnswerer(std::function<void(HWND)> act) : m_ownerThread(::GetCurrentThreadId())
    {
        m_thread = std::thread(
            [this, act]
            {
                HWND dialog = NULL;
                testsupport::PumpUntil(
                    [&]
                    {
                        ::EnumThreadWindows(m_ownerThread, FindDialog, (LPARAM)&dialog);
                        return dialog != NULL;
                    },
                    testsupport::kHarnessTimeoutMs);
                // Set before act runs, so a test can tell "no dialog came up" from "the answer did
                // not work".
                m_found = dialog != NULL;
                // If start-up cannot be confirmed, act is skipped and the dialog is left to the
                // cancel below, so the test sees a failed result and does not hang.
                if (dialog != NULL && FinishedStartUp(dialog)) act(dialog);
                // Never leave a modal dialog behind: cancel whatever is still open after the bound.
                testsupport::PumpUntil([&] { return m_done.load(); }, testsupport::kHarnessTimeoutMs);
                // Finish has not been called within the bound, so the owner thread is probably
                // still inside the modal loop.
                if (!m_done)
                {
                    // Searched afresh: the first search may have found nothing, or its window may
                    // have been closed and another one opened.
                    HWND left = NULL;
                    ::EnumThreadWindows(m_ownerThread, FindDialog, (LPARAM)&left);
                    // Posted and not sent, so this thread does not wait on a dialog that may not
                    // be responding.
                    if (left != NULL) ::PostMessage(left, WM_COMMAND, IDCANCEL, 0);
                }
            });
    }
    // Covers tests that leave early through a failed ASSERT: destroying a std::thread that is
    // still joinable would end the program.
    ~DialogAnswerer() { Finish(); }
    void Finish()
    {
        // Set before the join, or the helper would sit out its whole time limit. A second call,
        // such as the destructor's after an explicit one, finds nothing left to join.
        m_done = true;
        if (m_thread.joinable()) m_thread.join();
    }
    // Conclusive after Finish, when the helper thread has ended.
    bool Found() const { return m_found; }

private:
    // The dialog's start-up may post work to its own thread: once a marker posted after it (the
    // Cancel button's pushed look) has been handled, that work is done too.
    static bool FinishedStartUp(HWND dialog)
    {
        HWND cancel = testsupport::FindControl(dialog, IDCANCEL);
        if (cancel == NULL) return false;
        ::PostMessageW(cancel, BM_SETSTATE, TRUE, 0);
        // The marker was posted but the state is asked for by a sent message, which can overtake
        // posted ones. One answer proves nothing, so the question is repeated until the pushed bit
        // shows.
        const bool handled = testsupport::PumpUntil(
            [&]
            {
                DWORD_PTR state = 0;
                // A zero return means the call timed out or failed, and state is then not used.
                // Each try is limited to 2 seconds so that a busy dialog cannot block the helper
                // for good.
                return ::SendMessageTimeoutW(cancel, BM_GETSTATE, 0, 0, SMTO_ABORTIFHUNG, 2000, &state) &&
                       (state & BST_PUSHED) != 0;
            },
            testsupport::kHarnessTimeoutMs);
        ::SendMessageTimeoutW(cancel, BM_SETSTATE, FALSE, 0, SMTO_ABORTIFHUNG, testsupport::kHarnessTimeoutMs, nullptr);
        return handled;
    }

    // Returning FALSE ends the enumeration at the first match. #32770 is the system's dialog
    // class; the visibility check passes over dialogs that are created but not yet shown.
    static BOOL CALLBACK FindDialog(HWND hwnd, LPARAM lParam)
    {
        if (::IsWindowVisible(hwnd) && testsupport::ClassName(hwnd) == L"#32770")
        {
            *(HWND*)lParam = hwnd;
            return FALSE;
        }
        return TRUE;
    }

    DWORD m_ownerThread;
    std::thread m_thread;
    // Written by the test's thread and read by the helper; m_found goes the other way. Both are
    // atomic because the threads overlap.
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_found{false};
};

// Notes what the callbacks see while the dialog is open, for the test to check after DoModal has
// returned.
class RecordingFileDialog : public CFileDialog
{
public:
    using CFileDialog::CFileDialog;
    bool initDone = false;
    bool attachedToChild = false;
    CString folderWhileRunning;
    int fileOkCount = 0;

protected:
    void OnInitDone() override
    {
        initDone = true;
        // For an Explorer-style dialog the hook's window is a child of the real dialog, so m_hWnd
        // should carry WS_CHILD here.
        attachedToChild = m_hWnd != NULL && (::GetWindowLong(m_hWnd, GWL_STYLE) & WS_CHILD) != 0;
        folderWhileRunning = GetFolderPath();
    }
    BOOL OnFileNameOK() override
    {
        ++fileOkCount;
        // FALSE accepts the name; a nonzero answer would keep the dialog open.
        return FALSE;
    }
};

TEST(FileDialog, RunsAndReturnsTheFilesTheUserChose)
{
    // A fresh folder with files to pick.
    struct TempFolder
    {
        std::wstring path = testsupport::MakeTempFolder(L"filedlg");
        ~TempFolder() { testsupport::DeleteFolder(path); }
    } folder;
    ASSERT_FALSE(folder.path.empty());
    CString dir(folder.path.c_str());
    // The files have to exist, because the dialog is opened with OFN_FILEMUSTEXIST.
    for (const wchar_t* name : {L"one.txt", L"two.txt"})
    {
        HANDLE file = ::CreateFile(dir + _T("\\") + name, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        ::CloseHandle(file);
    }

    std::vector<wchar_t> buffer(4096, 0);
    RecordingFileDialog dialog(TRUE, NULL, NULL, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                               _T("Text files (*.txt)|*.txt|All files (*.*)|*.*||"));
    // Set before DoModal, so the dialog writes its selection here. The buffer has to stay alive
    // for AllPaths, which reads the names after the dialog has closed.
    dialog.m_ofn.lpstrFile = buffer.data();
    dialog.m_ofn.nMaxFile = (DWORD)buffer.size();
    dialog.m_ofn.lpstrInitialDir = dir;

    DialogAnswerer answerer(
        [](HWND dlg)
        {
            // The file name field is a combo box (cmb13) or a plain edit control (edt1), depending
            // on the dialog. Several names are typed in quotes with spaces between them.
            HWND name = testsupport::FindControl(dlg, cmb13);
            if (name == NULL) name = testsupport::FindControl(dlg, edt1);
            ::SendMessage(name, WM_SETTEXT, 0, (LPARAM)L"\"one.txt\" \"two.txt\"");
            testsupport::PressButton(testsupport::FindControl(dlg, IDOK));
        });
    INT_PTR result = dialog.DoModal();
    // Joins the helper first, so that Found gives its final answer.
    answerer.Finish();
    ASSERT_TRUE(answerer.Found());
    ASSERT_EQ(IDOK, result);

    EXPECT_TRUE(dialog.initDone);
    EXPECT_TRUE(dialog.attachedToChild);
    // Compared without case, as Windows paths are, since the dialog may return another spelling of
    // the folder.
    EXPECT_EQ(0, dir.CompareNoCase(dialog.folderWhileRunning));
    EXPECT_EQ(1, dialog.fileOkCount);
    EXPECT_EQ(nullptr, dialog.m_hWnd); // detached once the dialog is gone

    std::vector<CString> paths = AllPaths(dialog);
    ASSERT_EQ(2u, paths.size());
    std::vector<CString> expected = {dir + _T("\\one.txt"), dir + _T("\\two.txt")};
    for (size_t i = 0; i < 2; ++i) EXPECT_EQ(0, expected[i].CompareNoCase(paths[i])) << i;
}

TEST(FileDialog, CancelLeavesNothingSelected)
{
    CFileDialog dialog(TRUE);
    DialogAnswerer answerer([](HWND dlg) { testsupport::PressButton(testsupport::FindControl(dlg, IDCANCEL)); });
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    answerer.Finish();
    EXPECT_TRUE(answerer.Found());
    // The cancelled dialog leaves the file name buffer empty, so there is no first position to
    // start from.
    EXPECT_EQ(NULL, dialog.GetStartPosition());
}

class ColorDialogUnderTest : public CColorDialog
{
public:
    using CColorDialog::CColorDialog;
    HWND dialogWhileRunning = NULL;
    int colorOkCount = 0;
    // Starts at a value that is neither 0 nor the expected 1, so a hook that was not asked is
    // noticed.
    UINT_PTR hookAnswer = 99;

protected:
    BOOL OnInitDialog() override
    {
        BOOL result = CColorDialog::OnInitDialog();
        dialogWhileRunning = m_hWnd;
        // The system's question "may this colour be chosen?" reaches OnColorOK through the hook.
        hookAnswer = AfxCommDlgProc(m_hWnd, ::RegisterWindowMessage(COLOROKSTRING), 0, (LPARAM)&m_cc);
        return result;
    }
    BOOL OnColorOK() override
    {
        ++colorOkCount;
        // TRUE refuses the colour. The question put from OnInitDialog is call 1 and gets the
        // refusal; a later one from the OK button is accepted, so the dialog can close.
        return colorOkCount == 1; // refuses the first time only
    }
};

TEST(ColorDialog, ReturnsTheColourAndSharesCustomColours)
{
    // One array shared by the colour dialogs of the process. A change made through this pointer is
    // therefore visible in the dialog created below, whose lpCustColors must be the same address.
    COLORREF* custom = CColorDialog::GetSavedCustomColors();
    EXPECT_EQ(RGB(255, 255, 255), custom[0]);
    custom[3] = RGB(9, 9, 9);

    ColorDialogUnderTest dialog(RGB(10, 20, 30), CC_FULLOPEN);
    EXPECT_TRUE(dialog.m_cc.Flags & CC_RGBINIT);
    EXPECT_TRUE(dialog.m_cc.Flags & CC_ENABLEHOOK);
    EXPECT_EQ(custom, dialog.m_cc.lpCustColors);
    EXPECT_EQ(RGB(10, 20, 30), dialog.GetColor());

    // Written by the helper thread and read after Finish has joined it, so it needs no lock.
    HWND answered = NULL;
    DialogAnswerer answerer(
        [&answered](HWND dlg)
        {
            answered = dlg;
            testsupport::PressButton(testsupport::FindControl(dlg, IDOK));
        });
    ASSERT_EQ(IDOK, dialog.DoModal());
    answerer.Finish();
    EXPECT_EQ(answered, dialog.dialogWhileRunning); // the object was the running dialog
    EXPECT_EQ(nullptr, dialog.m_hWnd);
    EXPECT_EQ(1u, dialog.hookAnswer);
    EXPECT_GE(dialog.colorOkCount, 1);
    EXPECT_EQ(RGB(10, 20, 30), dialog.GetColor());
    EXPECT_EQ(RGB(9, 9, 9), dialog.m_cc.lpCustColors[3]);
    // Puts white back, because the shared array outlives this test and the check on its starting
    // colours could otherwise fail in a repeated run.
    custom[3] = RGB(255, 255, 255);

    CColorDialog plain;
    EXPECT_FALSE(plain.m_cc.Flags & CC_RGBINIT); // black start needs no initial colour
}

class FontDialogUnderTest : public CFontDialog
{
public:
    using CFontDialog::CFontDialog;
    LOGFONT whileRunning = {};

protected:
    BOOL OnInitDialog() override
    {
        BOOL result = CFontDialog::OnInitDialog();
        // Called while the window exists, so the font comes from the dialog's controls and not
        // from the stored result.
        GetCurrentFont(&whileRunning);
        return result;
    }
};

TEST(FontDialog, ReturnsTheChosenFont)
{
    HDC screen = ::GetDC(NULL);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(NULL, screen);

    LOGFONT initial = {};
    // A negative height asks for the character height without internal leading. 12 points at 96
    // dpi gives -(12 * 96 / 72) = -16 pixels; using the screen's real dpi keeps the size at 12
    // points elsewhere.
    initial.lfHeight = -::MulDiv(12, dpi, 72);
    initial.lfWeight = FW_BOLD;
    initial.lfCharSet = DEFAULT_CHARSET;
    lstrcpy(initial.lfFaceName, _T("DejaVu Sans"));
    FontDialogUnderTest dialog(&initial, CF_SCREENFONTS | CF_EFFECTS);
    EXPECT_TRUE(dialog.m_cf.Flags & CF_INITTOLOGFONTSTRUCT);
    // The dialog keeps the caller's pointer, so initial has to live as long as the dialog is used.
    EXPECT_EQ(&initial, dialog.m_cf.lpLogFont);
    EXPECT_EQ(CString(_T("DejaVu Sans")), dialog.GetFaceName());
    EXPECT_TRUE(dialog.IsBold());

    DialogAnswerer answerer([](HWND dlg) { testsupport::PressButton(testsupport::FindControl(dlg, IDOK)); });
    ASSERT_EQ(IDOK, dialog.DoModal());
    answerer.Finish();

    EXPECT_STREQ(_T("DejaVu Sans"), dialog.whileRunning.lfFaceName); // read from the running dialog
    EXPECT_EQ(CString(_T("DejaVu Sans")), dialog.GetFaceName());
    // GetSize counts in tenths of a point, so 12 points read as 120.
    EXPECT_EQ(120, dialog.GetSize());
    EXPECT_TRUE(dialog.IsBold());
    EXPECT_FALSE(dialog.IsItalic());
    EXPECT_STREQ(_T("DejaVu Sans"), dialog.m_lf.lfFaceName); // the result is kept in the object too
    LOGFONT current;
    dialog.GetCurrentFont(&current);
    EXPECT_EQ(initial.lfHeight, current.lfHeight);
}

} // namespace

namespace
{

// Changes the running file dialog's controls from OnInitDone; the answerer reads them back.
class CustomizedFileDialog : public CFileDialog
{
public:
    using CFileDialog::CFileDialog;
    bool defExtSent = false;

protected:
    void OnInitDone() override
    {
        // The controls can be changed here because the dialog has finished building them by the
        // time OnInitDone is called.
        SetControlText(IDOK, _T("Take"));
        HideControl(stc2); // the "Files of type" label
        // Wine's dialog does not act on a new default extension; that the dialog gets it is seen.
        testsupport::MessageRecorder recorder(::GetParent(m_hWnd));
        // Limits the record to this one message, so that the dialog's other traffic cannot disturb
        // the comparison.
        recorder.RecordOnly({CDM_SETDEFEXT});
        SetDefExt(_T("txt"));
        // Compare returns an empty text on a match. The string is looked at only after that, so
        // the first record is known to exist.
        defExtSent = recorder.Compare({{CDM_SETDEFEXT, testsupport::kSent}}).empty() &&
                     lstrcmp((LPCTSTR)recorder.Recorded()[0].lParam, _T("txt")) == 0;
    }
};

TEST(FileDialog, ControlsChangedWhileRunningAndTheDefaultExtensionAdded)
{
    std::wstring path = testsupport::MakeTempFolder(L"filedlgctl");
    ASSERT_FALSE(path.empty());
    CString dir(path.c_str());

    CustomizedFileDialog dialog(FALSE, NULL, NULL, OFN_READONLY, _T("Reel files (*.rmt)|*.rmt||"));
    dialog.SetDefExt(_T("rmt")); // before the dialog runs: kept for it
    dialog.m_ofn.lpstrInitialDir = dir;
    EXPECT_TRUE(dialog.GetReadOnlyPref()); // the flag the caller set

    std::wstring okText;
    // Starts as true, the opposite of what is expected, so an answer that did not run cannot pass
    // as a hidden label.
    bool labelVisible = true;
    DialogAnswerer answerer(
        [&](HWND dlg)
        {
            wchar_t text[32] = {};
            ::GetWindowTextW(testsupport::FindControl(dlg, IDOK), text, 32);
            // Read before OK is pressed, since the controls go away with the dialog.
            okText = text;
            labelVisible = ::IsWindowVisible(testsupport::FindControl(dlg, stc2)) != FALSE;
            HWND name = testsupport::FindControl(dlg, cmb13);
            if (name == NULL) name = testsupport::FindControl(dlg, edt1);
            ::SendMessage(name, WM_SETTEXT, 0, (LPARAM)L"saved");
            testsupport::PressButton(testsupport::FindControl(dlg, IDOK));
        });
    INT_PTR result = dialog.DoModal();
    answerer.Finish();
    // Done ahead of the assertions, which could otherwise leave the folder behind. The dialog
    // returns a name without creating the file.
    testsupport::DeleteFolder(path);
    ASSERT_TRUE(answerer.Found());
    ASSERT_EQ(IDOK, result);
    EXPECT_EQ(L"Take", okText);
    EXPECT_FALSE(labelVisible);
    // "saved" was typed without an extension, so the ".rmt" in the result was added by the dialog.
    EXPECT_EQ(0, (dir + _T("\\saved.rmt")).CompareNoCase(dialog.GetPathName())) << (LPCTSTR)dialog.GetPathName();
    EXPECT_TRUE(dialog.defExtSent); // the extension set while running
}

class RecoloringDialog : public CColorDialog
{
public:
    using CColorDialog::CColorDialog;
    // An empty text means the message matched, so the starting value must not be empty or a
    // skipped OnInitDialog would count as success.
    std::string messageSeen = "not run";

protected:
    BOOL OnInitDialog() override
    {
        BOOL result = CColorDialog::OnInitDialog();
        // Wine's dialog leaves the colour message to the hook; that the dialog gets it is seen.
        UINT setRGB = ::RegisterWindowMessage(SETRGBSTRING);
        // The colour dialog is the object's own window, so the recorder watches m_hWnd itself; the
        // file dialog needs its parent.
        testsupport::MessageRecorder recorder(m_hWnd);
        recorder.RecordOnly({setRGB});
        SetCurrentColor(RGB(40, 50, 60));
        // The colour travels in lParam as a COLORREF: RGB(40, 50, 60) is 0x003C3228, with red in
        // the lowest byte.
        messageSeen =
            recorder.Compare({{setRGB, testsupport::kSent | testsupport::kLParam, 0, (LPARAM)RGB(40, 50, 60)}});
        return result;
    }
};

TEST(ColorDialog, CurrentColourSetWhileRunningReachesTheDialog)
{
    RecoloringDialog dialog(RGB(10, 20, 30), CC_FULLOPEN);
    DialogAnswerer answerer([](HWND dlg) { testsupport::PressButton(testsupport::FindControl(dlg, IDOK)); });
    ASSERT_EQ(IDOK, dialog.DoModal());
    answerer.Finish();
    EXPECT_EQ("", dialog.messageSeen);
}

// Starts the dialog on a style name of its own (CF_USESTYLE).
class StyledFontDialog : public CFontDialog
{
public:
    StyledFontDialog(LPLOGFONT lplfInitial, DWORD dwFlags) : CFontDialog(lplfInitial, dwFlags)
    {
        // Written after the base constructor has set the object up and before DoModal, which is
        // when the dialog reads the style name.
        lstrcpy(m_szStyleName, _T("Bold"));
    }
};

TEST(FontDialog, EffectsWeightAndStyleOfTheChosenFont)
{
    LOGFONT initial = {};
    initial.lfHeight = -16;
    initial.lfWeight = FW_BOLD;
    initial.lfUnderline = TRUE;
    initial.lfStrikeOut = TRUE;
    initial.lfCharSet = DEFAULT_CHARSET;
    lstrcpy(initial.lfFaceName, _T("DejaVu Sans"));
    StyledFontDialog dialog(&initial, CF_SCREENFONTS | CF_EFFECTS | CF_USESTYLE);
    // Before the dialog runs, the getters answer from the style name and the initial LOGFONT.
    EXPECT_EQ(CString(_T("Bold")), dialog.GetStyleName());
    EXPECT_EQ(FW_BOLD, dialog.GetWeight());
    EXPECT_TRUE(dialog.IsUnderline());
    EXPECT_TRUE(dialog.IsStrikeOut());

    // The user takes the effects away.
    std::wstring styleShown;
    DialogAnswerer answerer(
        [&styleShown](HWND dlg)
        {
            // Both boxes start checked because initial sets both effects, so one click clears
            // each. The clicks are sent, not posted, and so have taken effect before OK is
            // pressed.
            for (int box : {chx1, chx2}) // strikeout, underline
                ::SendMessage(testsupport::FindControl(dlg, box), BM_CLICK, 0, 0);
            wchar_t style[64] = {};
            ::GetWindowTextW(testsupport::FindControl(dlg, cmb2), style, 64);
            styleShown = style;
            testsupport::PressButton(testsupport::FindControl(dlg, IDOK));
        });
    ASSERT_EQ(IDOK, dialog.DoModal());
    answerer.Finish();
    EXPECT_FALSE(dialog.IsUnderline());
    EXPECT_FALSE(dialog.IsStrikeOut());
    // Clearing the effects must leave the weight alone.
    EXPECT_EQ(FW_BOLD, dialog.GetWeight());
    EXPECT_FALSE(styleShown.empty());
    EXPECT_EQ(L"Bold", styleShown); // the dialog started on the style asked for
    // The style name is written back when the dialog closes, so it should agree with what the
    // style box showed.
    EXPECT_EQ(styleShown, std::wstring(dialog.GetStyleName()));
}

} // namespace
