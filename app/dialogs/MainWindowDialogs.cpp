#include "app/dialogs/MainWindowDialogs.h"
#include "app/dialogs/BurnDVDMovieDlg.h"
#include "app/dialogs/CustomizeSettingsDlg.h"
#include "app/dialogs/MovieEditorLink.h"
#include "app/dialogs/DialogGeneralSetting.h"
#include "app/dialogs/DialogMediaInfo.h"
#include "app/dialogs/DownloadWMFSDKDlg.h"
#include "app/dialogs/VQAbout.h"

namespace
{
const UINT HH_DISPLAY_TOPIC_COMMAND = 0;
typedef HWND(WINAPI* HtmlHelpAProc)(HWND, LPCSTR, UINT, DWORD_PTR);

// hhctrl.ocx is loaded at the first use and stays loaded.
void OpenHtmlHelp(const CStringA& topic)
{
    static HMODULE s_module = ::LoadLibraryW(L"hhctrl.ocx");
    if (s_module == NULL) return;
    HtmlHelpAProc proc =
        reinterpret_cast<HtmlHelpAProc>(reinterpret_cast<void*>(::GetProcAddress(s_module, "HtmlHelpA")));
    if (proc != NULL) proc(NULL, topic, HH_DISPLAY_TOPIC_COMMAND, 0);
}

MainWindowDialogs MakeDefaults()
{
    MainWindowDialogs dialogs;
    dialogs.openHelp = OpenHtmlHelp;
    dialogs.showCustomize = ShowCustomizeSettingsDialog;
    dialogs.runMovieEditor = RunMovieEditor;
    dialogs.editorReplyPool = MovieEditorReplyPool;
    dialogs.showBurnDvdFolder = [](int burnEngine, int writerIndex)
    {
        ShowBurnDvdFolderDialog(burnEngine, writerIndex, AfxGetMainWnd());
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
