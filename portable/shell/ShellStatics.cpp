// The shell-control family's static objects, in the order they are made (and, reversed, destroyed).
#include "portable/shell/ShellStatics.h"

#include <afxwin.h>
#include <afxext.h>

#include "portable/shell/ClipboardFormats.h"
#include "portable/shell/CoolMenuManager.h"
#include "portable/shell/ModuleVersion.h"
#include "portable/shell/ShellPidl.h"
#include "portable/shell/ShellContextMenu.h"
#include "portable/shell/UIStatusBar.h"
#include "portable/shell/UIListCtrlData.h"
#include "portable/shell/UIODListCtrl.h"

// 1. The clipboard data classes, creatable by name.
IMPLEMENT_SERIAL(CCF_App, CObject, 0)
IMPLEMENT_SERIAL(CCF_WebSites, CCF_App, 0)
IMPLEMENT_SERIAL(CCF_String, CObject, 0)
IMPLEMENT_SERIAL(CCF_WebSite, CObject, 0)
IMPLEMENT_SERIAL(CCF_FolderType, CObject, 0)
IMPLEMENT_SERIAL(CCF_DBFolderList, CObList, 0)
IMPLEMENT_SERIAL(CCF_RightMenu, CObject, 0)
IMPLEMENT_SERIAL(CCF_FileGroupDescriptor, CObject, 0)
IMPLEMENT_SERIAL(CCF_ShellIDList, CObject, 0)
IMPLEMENT_SERIAL(CCF_HDROP, CObject, 0)

// 2. Registry keys the family names; nothing reads them.
const wchar_t* const ShellStatics::kTypedURLsKey = L"Software\\Microsoft\\Internet Explorer\\TypedURLs";
const wchar_t* const ShellStatics::kInternetShortcutServerKey =
    L"\\CLSID\\{0002DF01-0000-0000-C000-000000000046}\\LocalServer32";

namespace
{

// 3. The desktop folder and the shell allocator of the id-list code.
struct PidlGlobals
{
    PidlGlobals()
    {
        if (FAILED(::SHGetDesktopFolder(&desktop))) desktop = NULL;
        if (FAILED(::SHGetMalloc(&malloc))) malloc = NULL;
    }
    ~PidlGlobals()
    {
        if (replacement != NULL) replacement->Release();
        if (desktop != NULL) desktop->Release();
        if (malloc != NULL) malloc->Release();
    }
    IShellFolder* desktop = NULL;
    IShellFolder* replacement = NULL; // answers in the desktop's place while set
    IMalloc* malloc = NULL;
} g_pidlGlobals;

// 4. The Send To menu's folders and the system's small image list. They hold their place in this
// order, but are taken on first use: binding the SendTo folder and taking the system image list
// build the shell's folder and icon caches, about a tenth of a second of every start-up that only
// a shell control's context menu needs. User-interface thread only, as the menu code is.
struct SendToGlobals
{
    IShellFolder* SendTo()
    {
        if (!folderTaken)
        {
            folderTaken = true;
            if (FAILED(::SHGetDesktopFolder(&desktop))) desktop = NULL;
            LPITEMIDLIST pidl = NULL;
            if (desktop != NULL && SUCCEEDED(::SHGetSpecialFolderLocation(NULL, CSIDL_SENDTO, &pidl)) && pidl != NULL)
            {
                if (FAILED(desktop->BindToObject(pidl, NULL, IID_IShellFolder, reinterpret_cast<void**>(&sendTo))))
                    sendTo = NULL;
                ::CoTaskMemFree(pidl);
            }
        }
        return sendTo;
    }
    void ReplaceSendTo(IShellFolder* psf)
    {
        folderTaken = true; // a replacement made before the first use is not bound over
        if (psf != NULL) psf->AddRef();
        if (sendTo != NULL) sendTo->Release();
        sendTo = psf;
    }
    HIMAGELIST SmallImages()
    {
        if (!imagesTaken)
        {
            imagesTaken = true;
            SHFILEINFOW sfi;
            ZeroMemory(&sfi, sizeof(sfi));
            smallImages = reinterpret_cast<HIMAGELIST>(
                ::SHGetFileInfoW(L"C:\\", 0, &sfi, sizeof(sfi), SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
        }
        return smallImages;
    }
    ~SendToGlobals()
    {
        if (sendTo != NULL) sendTo->Release();
        if (desktop != NULL) desktop->Release();
    }
    bool folderTaken = false;
    bool imagesTaken = false;
    IShellFolder* desktop = NULL;
    IShellFolder* sendTo = NULL;
    HIMAGELIST smallImages = NULL;
} g_sendToGlobals;
CPIDL g_sendToPidl;

// 5. The clipboard formats of the id-list code.
const CLIPFORMAT g_cfShellIDList = static_cast<CLIPFORMAT>(::RegisterClipboardFormatW(L"Shell IDList Array"));
const CLIPFORMAT g_cfURL = static_cast<CLIPFORMAT>(::RegisterClipboardFormatW(L"UniformResourceLocator"));

} // namespace

// 6. The report list's row list class, the global menu manager, the report list class.
IMPLEMENT_DYNCREATE(CUIObjList, CObList)
CCoolMenuManager theCoolMenuManager;
IMPLEMENT_DYNCREATE(CUIODListCtrl, CListCtrl)

namespace
{

// 7. The common-controls version, and the wheel message of the systems that need it.
struct ControlsRecord
{
    ControlsRecord()
    {
        DLLVERSIONINFO dvi;
        if (CModuleVersion::GetDllVersion(L"comctl32.dll", &dvi))
            commonControlsVersion = static_cast<int>(dvi.dwMajorVersion * 100 + dvi.dwMinorVersion);
        OSVERSIONINFOW osvi;
        ZeroMemory(&osvi, sizeof(osvi));
        osvi.dwOSVersionInfoSize = sizeof(osvi);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        BOOL bKnown = ::GetVersionExW(&osvi);
#pragma GCC diagnostic pop
        if (bKnown) mouseWheelMessage = ShellStatics::MouseWheelMessageFor(osvi);
    }
    int commonControlsVersion = 0;
    UINT mouseWheelMessage = 0;
} g_controlsRecord;

} // namespace

// 8. The status bar classes.
IMPLEMENT_DYNAMIC(CUIStatusBar, CStatusBar)
IMPLEMENT_SERIAL(CStatusBarPane, CObject, 0)

IMalloc* ShellStatics::Malloc() { return g_pidlGlobals.malloc; }
IShellFolder* ShellStatics::DesktopFolder()
{
    return g_pidlGlobals.replacement != NULL ? g_pidlGlobals.replacement : g_pidlGlobals.desktop;
}

void ShellStatics::SetDesktopFolder(IShellFolder* psf)
{
    if (psf != NULL) psf->AddRef();
    if (g_pidlGlobals.replacement != NULL) g_pidlGlobals.replacement->Release();
    g_pidlGlobals.replacement = psf;
}
IShellFolder* ShellStatics::SendToFolder() { return g_sendToGlobals.SendTo(); }
void ShellStatics::SetSendToFolder(IShellFolder* psf) { g_sendToGlobals.ReplaceSendTo(psf); }
HIMAGELIST ShellStatics::SmallImageList() { return g_sendToGlobals.SmallImages(); }
CLIPFORMAT ShellStatics::ShellIDListFormat() { return g_cfShellIDList; }
CLIPFORMAT ShellStatics::URLFormat() { return g_cfURL; }
int ShellStatics::CommonControlsVersion() { return g_controlsRecord.commonControlsVersion; }
UINT ShellStatics::MouseWheelMessage() { return g_controlsRecord.mouseWheelMessage; }

UINT ShellStatics::MouseWheelMessageFor(const OSVERSIONINFOW& version)
{
    // Windows 95 and NT 3 give the wheel through a registered message; later systems have WM_MOUSEWHEEL.
    const bool windows95 = version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS && version.dwMajorVersion == 4 &&
                           version.dwMinorVersion == 0;
    const bool nt3 = version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion == 3;
    return windows95 || nt3 ? ::RegisterWindowMessageW(L"MSWHEEL_ROLLMSG") : 0;
}

CLIPFORMAT CShellPidl::GetShellIDListFormat() { return g_cfShellIDList; }
CLIPFORMAT CShellPidl::GetURLFormat() { return g_cfURL; }
