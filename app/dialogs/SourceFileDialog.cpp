/*
 * Shows the open-file dialog for adding sources and turns its result into full paths. While the
 * dialog is open, a hook puts GuardProc in front of its window procedure, and each Open is checked
 * by splitting the typed text into names, joining them to the folder and measuring the paths. The
 * notices for paths that are too long share one layout, which wraps the path to fit the screen.
 */
#include "app/dialogs/SourceFileDialog.h"
#include <afxwindowholds.h>
#include <commdlg.h>
#include <dlgs.h>
#include "app/job/SourceRules.h"
#include "core/Language.h"
#include "core/Log.h"
#include "core/SkinMessageBox.h"

namespace
{

// The dialog's own window procedure, kept while the guard below stands in front of it.
const wchar_t kPreviousProcProperty[] = L"ReelmillSourceDialogPreviousProc";

// The length leaves out the terminating null, hence the extra character in the buffer. A NULL
// window or an empty box gives an empty string.
CString WindowTextOf(HWND hWnd)
{
    CString text;
    if (hWnd == NULL) return text;
    const int length = static_cast<int>(::SendMessageW(hWnd, WM_GETTEXTLENGTH, 0, 0));
    if (length <= 0) return text;
    ::SendMessageW(hWnd, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.GetBuffer(length + 1)));
    text.ReleaseBuffer();
    return text;
}

// Asks for the size first, then the text. A result of zero or less gives an empty folder, and
// typed names are then measured without one.
CString DialogFolder(HWND hDialog)
{
    const int chars = static_cast<int>(::SendMessageW(hDialog, CDM_GETFOLDERPATH, 0, 0));
    CString folder;
    if (chars <= 0) return folder;
    ::SendMessageW(hDialog, CDM_GETFOLDERPATH, chars + 1, reinterpret_cast<LPARAM>(folder.GetBuffer(chars + 1)));
    folder.ReleaseBuffer();
    return folder;
}

// The name box: a combo box in the explorer-style dialog, an edit in older templates.
CString TypedText(HWND hDialog)
{
    HWND nameBox = ::GetDlgItem(hDialog, cmb13);
    if (nameBox == NULL) nameBox = ::GetDlgItem(hDialog, edt1);
    return WindowTextOf(nameBox);
}

// Stands in front of the dialog's window procedure: Open (the button, Enter, a double click on a
// file) with a name too long for the dialog's own buffers is refused here and never reaches it.
LRESULT CALLBACK GuardProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The earlier procedure is kept as a property of the window itself, so the guard needs no
    // global state.
    const WNDPROC previous = reinterpret_cast<WNDPROC>(::GetPropW(hWnd, kPreviousProcProperty));
    if (previous == NULL) return ::DefWindowProcW(hWnd, message, wParam, lParam);
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK)
    {
        const CString tooLong = FirstTooLongPath(DialogFolder(hWnd), TypedText(hWnd));
        if (!tooLong.IsEmpty())
        {
            LogPrintf(LOG_LEVEL_ERROR,
                      _T("Add File: refused in the open-file dialog, the path has %d characters: %s\n"),
                      tooLong.GetLength(), (LPCTSTR)tooLong);
            SkinlessMessageBox(CWnd::FromHandle(hWnd), TooLongPathNotice(tooLong), NULL, MB_OK | MB_ICONWARNING);
            // The command is swallowed, so the dialog stays open and the user can choose or type
            // another name.
            return 0;
        }
    }
    // This is the last message a window gets. The guard takes itself off here, then still passes
    // the message on through the local copy of the procedure.
    if (message == WM_NCDESTROY)
    {
        ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        ::RemovePropW(hWnd, kPreviousProcProperty);
    }
    return ::CallWindowProcW(previous, hWnd, message, wParam, lParam);
}

// The explorer-style hook: its dialog is a child of the file dialog, which it guards once created.
UINT_PTR CALLBACK SourceDialogHook(HWND hChild, UINT message, WPARAM, LPARAM)
{
    if (message != WM_INITDIALOG) return 0;
    HWND dialog = ::GetParent(hChild);
    // A second pass would store GuardProc as its own predecessor and make it call itself
    // endlessly. The property is set before the procedure is swapped, because GuardProc falls back
    // to DefWindowProcW without it.
    if (dialog == NULL || ::GetPropW(dialog, kPreviousProcProperty) != NULL) return 0;
    ::SetPropW(dialog, kPreviousProcProperty, reinterpret_cast<HANDLE>(::GetWindowLongPtrW(dialog, GWLP_WNDPROC)));
    ::SetWindowLongPtrW(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GuardProc));
    return 0;
}

// The paths of the result: one full path, or the folder followed by the file names.
void SelectedPaths(const OPENFILENAMEW& ofn, CStringArray& paths)
{
    const wchar_t* buffer = ofn.lpstrFile;
    // The character before the first file name tells the two forms apart. One file, "C:\v\a.avi",
    // has offset 5 and a backslash at 4; several files have the folder "C:\v", a null at 4, and
    // the first name at 5.
    if (ofn.nFileOffset == 0 || buffer[ofn.nFileOffset - 1] != 0)
    {
        if (buffer[0] != 0) paths.Add(buffer);
        return;
    }
    CString folder = buffer;
    // A drive root such as "C:\" already ends in a backslash.
    if (folder.GetLength() > 0 && folder[folder.GetLength() - 1] != _T('\\')) folder += _T("\\");
    // Each name ends in a null and an empty name ends the list, so the step is the name's length
    // plus one.
    for (const wchar_t* name = buffer + ofn.nFileOffset; *name != 0; name += wcslen(name) + 1) paths.Add(folder + name);
}

} // namespace

// Without quotes the whole trimmed text is one name, inner spaces included. With quotes only the
// quoted parts count: "a.avi" "b.avi" gives two names. An empty pair is skipped, and a last quote
// left open takes the rest of the text.
void SplitTypedNames(const CString& strText, CStringArray& names)
{
    if (strText.Find(_T('"')) < 0)
    {
        CString name = strText;
        name.Trim();
        if (!name.IsEmpty()) names.Add(name);
        return;
    }
    int at = 0;
    for (;;)
    {
        const int open = strText.Find(_T('"'), at);
        if (open < 0) break;
        const int close = strText.Find(_T('"'), open + 1);
        const CString name = close < 0 ? strText.Mid(open + 1) : strText.Mid(open + 1, close - open - 1);
        if (!name.IsEmpty()) names.Add(name);
        if (close < 0) break;
        at = close + 1;
    }
}

// Joins by text only and does not resolve "..". With folder D:\x, "a.avi" becomes D:\x\a.avi and
// "\v\a.avi" becomes D:\v\a.avi.
CString TypedNameFullPath(const CString& strFolder, const CString& strName)
{
    const bool hasDrive = strName.GetLength() >= 2 && strName[1] == _T(':');
    const bool isUnc = strName.Left(2) == _T("\\\\");
    // Must come before the single backslash test, since a name starting with two backslashes would
    // match that as well.
    if (hasDrive || isUnc) return strName;
    if (!strName.IsEmpty() && strName[0] == _T('\\')) return strFolder.Left(2) + strName;
    CString folder = strFolder;
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != _T('\\')) folder += _T("\\");
    return folder + strName;
}

CString FirstTooLongPath(const CString& strFolder, const CString& strText)
{
    CStringArray names;
    SplitTypedNames(strText, names);
    for (int i = 0; i < names.GetSize(); ++i)
    {
        const CString path = TypedNameFullPath(strFolder, names[i]);
        // A path of exactly the limit passes. The search stops at the first longer one, and an
        // empty result means that all names fit.
        if (path.GetLength() > SOURCE_PATH_MAX_CHARS) return path;
    }
    return CString();
}

// Breaks the path into lines no wider than half the work area, measured in the system's message
// font: a work area 1920 pixels wide allows 960 per line.
CString PathForMessageBox(const CString& strPath)
{
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof(metrics);
    HFONT font = NULL;
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
        font = ::CreateFontIndirectW(&metrics.lfMessageFont);
    HDC dc = ::GetDC(NULL);
    // The stock font stands in when the message font could not be made. It is not owned here, so
    // only a created font is deleted below, after it has been selected out of the screen's
    // context.
    const HGDIOBJ previous =
        ::SelectObject(dc, font != NULL ? static_cast<HGDIOBJ>(font) : ::GetStockObject(DEFAULT_GUI_FONT));
    // The full screen size remains in use if the work area cannot be read.
    RECT work = {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const CString wrapped = WrapPathLines(strPath, (work.right - work.left) / 2,
                                          [dc](const CString& text)
                                          {
                                              SIZE size = {0, 0};
                                              ::GetTextExtentPoint32W(dc, text, text.GetLength(), &size);
                                              return static_cast<int>(size.cx);
                                          });
    ::SelectObject(dc, previous);
    ::ReleaseDC(NULL, dc);
    if (font != NULL) ::DeleteObject(font);
    return wrapped;
}

namespace
{
// A path refused for its length: what was refused, the path whole, what to do, and its length
// against the limit.
CString PathTooLongNotice(const CString& strHead, const CString& strPath, const CString& strAdvice, int nLimit)
{
    CString text;
    // The count is taken from the original path, not the wrapped text, so added line breaks do not
    // raise it.
    text.Format(_T("%s\n%s\n%s %d, %s %d."), (LPCTSTR)strHead, (LPCTSTR)PathForMessageBox(strPath), (LPCTSTR)strAdvice,
                strPath.GetLength(), (LPCTSTR)GetLangString(4661, _T("at most:")), nLimit);
    return text;
}
} // namespace

// Measured against the record limit, as are the output folder and snapshot notices;
// TooLongPathNotice uses the source limit instead.
CString JobPathTooLongNotice(const CString& strPath)
{
    return PathTooLongNotice(
        GetLangString(4690, _T("The job cannot start: a path it would write is too long:")), strPath,
        GetLangString(4691, _T("Please choose a shorter output folder, or rename the file, and start again. ")
                            _T("Characters in the path:")),
        RECORD_PATH_MAX_CHARS);
}

CString OutputFolderTooLongNotice(const CString& strFolder)
{
    return PathTooLongNotice(
        GetLangString(4740, _T("The output folder cannot be opened: its path is too long:")), strFolder,
        GetLangString(4741, _T("Please choose a shorter output folder in the settings. Characters in the path:")),
        RECORD_PATH_MAX_CHARS);
}

// The placeholder name has 32 characters, so the folder D:\out gives a path of 6 + 1 + 32 = 39.
// Its letters hold the places of the date and time, and changing the snapshot name's format means
// changing this too.
CString LongestSnapshotPath(const CString& strFolder)
{
    CString path = strFolder;
    if (path.IsEmpty() || path[path.GetLength() - 1] != _T('\\')) path += _T('\\');
    return path + _T("Snapshot_yyyymmdd_hhmmss_mmm.bmp");
}

CString SnapshotPathTooLongNotice(const CString& strPath)
{
    return PathTooLongNotice(
        GetLangString(4745, _T("The snapshot cannot be saved: its path in the output folder is too long:")), strPath,
        GetLangString(4741, _T("Please choose a shorter output folder in the settings. Characters in the path:")),
        RECORD_PATH_MAX_CHARS);
}

CString TooLongPathNotice(const CString& strPath)
{
    return PathTooLongNotice(GetLangString(5000, _T("Cannot support file:")), strPath,
                             GetLangString(4660, _T("Its path is too long. Please move the file to a shorter path, ")
                                                 _T("or rename it, and add it again. Characters in the path:")),
                             SOURCE_PATH_MAX_CHARS);
}

// The caller provides the buffer, whose size counts characters, not bytes. Paths are appended
// without clearing the array, and only when the result is SOURCE_DIALOG_CHOSEN.
SourceDialogResult ShowSourceFileDialog(HWND hOwner, LPCWSTR lpszFilter, wchar_t* pBuffer, DWORD nBufferChars,
                                        CStringArray& paths)
{
    // The dialog reads the buffer as its initial file name, so leftover text would appear in the
    // name box.
    memset(pBuffer, 0, nBufferChars * sizeof(wchar_t));
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = hOwner;
    ofn.lpstrFilter = lpszFilter;
    ofn.lpstrFile = pBuffer;
    ofn.nMaxFile = nBufferChars;
    ofn.lpfnHook = SourceDialogHook;
    ofn.Flags = OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER | OFN_ENABLEHOOK;
    // A box like the program's own: it holds its owner, so that the window's states count it.
    CWindowBoxHold hold(hOwner);
    const BOOL bChosen = ::GetOpenFileNameW(&ofn);
    // Given back right after the dialog ends, so the owner is no longer held by it when an error
    // box opens below.
    hold.Release();
    if (bChosen)
    {
        SelectedPaths(ofn, paths);
        return SOURCE_DIALOG_CHOSEN;
    }
    // The dialog returns FALSE both for a cancel and for a failure; only this code separates them,
    // and zero means the user cancelled.
    const DWORD error = ::CommDlgExtendedError();
    if (error == 0) return SOURCE_DIALOG_CANCELLED;
    LogPrintf(LOG_LEVEL_ERROR, _T("Add File: the open-file dialog failed, error 0x%lX\n"),
              static_cast<unsigned long>(error));
    // Too small a buffer gets its own text, because choosing fewer files lets the user go on.
    CString text =
        error == FNERR_BUFFERTOOSMALL
            ? GetLangString(4662, _T("Too many files were chosen at once. Please add them in smaller groups."))
            : GetLangString(4663, _T("The open-file dialog could not be shown."));
    SkinlessMessageBox(CWnd::FromHandle(hOwner), text, NULL, MB_OK | MB_ICONWARNING);
    return SOURCE_DIALOG_FAILED;
}
