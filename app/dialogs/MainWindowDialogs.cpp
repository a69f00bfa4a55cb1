/*
 * Builds the table of calls through which the main window opens its other dialogs, and implements
 * the default help opener. The table is made on the first call of GetMainWindowDialogs and handed
 * out by reference, so an entry replaced through that reference stays replaced for later callers.
 */
#include "app/dialogs/MainWindowDialogs.h"
#include "app/dialogs/BurnDVDMovieDlg.h"
#include "app/dialogs/CustomizeSettingsDlg.h"
#include "app/dialogs/MovieEditorLink.h"
#include "app/dialogs/DialogGeneralSetting.h"
#include "app/dialogs/DialogMediaInfo.h"
#include "app/dialogs/DownloadWMFSDKDlg.h"
#include "app/dialogs/VQAbout.h"
#include "core/Language.h"
#include "core/SkinMessageBox.h"
#include "portable/FileBrowserDlg.h"

namespace
{
const UINT HH_DISPLAY_TOPIC_COMMAND = 0;
typedef HWND(WINAPI* HtmlHelpAProc)(HWND, LPCSTR, UINT, DWORD_PTR);

void ReportHelpFile(const CString& what, const CStringA& file)
{
    CString text;
    text.Format(_T("%s\n%s"), (LPCTSTR)what, (LPCTSTR)CString(file));
    SkinlessAfxMessageBox(text, MB_OK | MB_ICONWARNING);
}
} // namespace

// hhctrl.ocx is loaded at the first use and stays loaded. HTML Help itself shows nothing and says
// nothing when the file is missing or cannot be opened, so the user is told here.
void OpenHtmlHelp(const CStringA& topic)
{
    // The drive's single colon does not match: "C:\a.chm::/x.htm" splits at 8 and gives
    // "C:\a.chm". A topic without "::" is taken whole as the file.
    const int separator = topic.Find("::");
    const CStringA file = separator < 0 ? topic : topic.Left(separator);
    const DWORD attributes = ::GetFileAttributesA(file);
    // A folder has valid attributes too, so it is ruled out separately.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    {
        ReportHelpFile(GetLangString(4100, _T("The help file could not be found:")), file);
        return;
    }
    // Initialised once, whatever the outcome: a failed load is remembered as NULL, and later calls
    // report it without trying again.
    static HMODULE s_module = ::LoadLibraryW(L"hhctrl.ocx");
    HtmlHelpAProc proc =
        s_module == NULL
            ? NULL
            : reinterpret_cast<HtmlHelpAProc>(reinterpret_cast<void*>(::GetProcAddress(s_module, "HtmlHelpA")));
    // HTML Help gets the whole topic, not just the file; it returns the help window, so NULL means
    // nothing was opened.
    if (proc == NULL || proc(NULL, topic, HH_DISPLAY_TOPIC_COMMAND, 0) == NULL)
        ReportHelpFile(GetLangString(4101, _T("The help file could not be opened:")), file);
}

namespace
{
MainWindowDialogs MakeDefaults()
{
    MainWindowDialogs dialogs;
    dialogs.openHelp = OpenHtmlHelp;
    dialogs.showCustomize = ShowCustomizeSettingsDialog;
    dialogs.runMovieEditor = RunMovieEditor;
    dialogs.editorReplyPool = MovieEditorReplyPool;
    // The main window is looked up at each call, not when the table is built, so the table does
    // not depend on it existing yet.
    dialogs.showBurnDvdFolder = [](int burnEngine, int writerIndex)
    {
        ShowBurnDvdFolderDialog(burnEngine, writerIndex, AfxGetMainWnd());
    };
    dialogs.showPlayerManager = [](const CString& startFolder, CWnd* parent)
    {
        CFileBrowserDlg dialog(startFolder, parent);
        dialog.DoModal();
    };
    dialogs.showAbout = ShowAboutDialog;
    dialogs.showGeneralSettings = ShowGeneralSettingDialog;
    dialogs.showWmfNotice = ShowWmfSdkNotice;
    dialogs.showMediaInfo = ShowMediaInfoDialog;
    return dialogs;
}
} // namespace

MainWindowDialogs& GetMainWindowDialogs()
{
    static MainWindowDialogs s_dialogs = MakeDefaults();
    return s_dialogs;
}
