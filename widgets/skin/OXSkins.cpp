// Looks, the skinned application and the visual-styles test.
#include "widgets/skin/OXSkins.h"
#include "widgets/skin/OXElementSkins.h"
#include "widgets/skin/OXFrameSkin.h"
#include "widgets/skin/OXMenuSkin.h"
#include "widgets/skin/OXSkinXP.h"
#include "widgets/skin/OXStatusbarSkin.h"
#include "widgets/skin/OXTabSkin.h"
#include "widgets/skin/OXToolbarSkin.h"
#include <shlwapi.h>
#include <cstring>

/////////////////////////////////////////////////////////////////////////////
// COXSkin

COXSkin::COXSkin()
    : m_pToolbarSkin(NULL), m_pMenuSkin(NULL), m_pMenuToolbarSkin(NULL), m_pDockbarSkin(NULL), m_pTabSkin(NULL),
      m_pShortcutBarSkin(NULL), m_pMiniFrameSkin(NULL), m_pStatusbarSkin(NULL), m_pFrameSkin(NULL)
{
}

// The element skins go in member order, the toolbar's first and the frame's last.
COXSkin::~COXSkin()
{
    // Each delete needs the complete element-skin type so that its destructor runs, which is why
    // this file includes all the element headers. Slots a look never filled are still NULL from
    // the constructor, and deleting NULL does nothing.
    delete m_pToolbarSkin;
    delete m_pMenuSkin;
    delete m_pMenuToolbarSkin;
    delete m_pDockbarSkin;
    delete m_pTabSkin;
    delete m_pShortcutBarSkin;
    delete m_pMiniFrameSkin;
    delete m_pStatusbarSkin;
    delete m_pFrameSkin;
}

int COXSkin::GetSkinType() const { return OXSkinNone; }

COXSkinClassic::COXSkinClassic()
{
    m_strName = L"Classic";
    m_pToolbarSkin = new COXToolbarSkinClassic;
    m_pMenuSkin = new COXMenuSkinClassic;
    // This is a second object, not the one in m_pToolbarSkin. The base destructor deletes both
    // slots, so sharing one painter would free it twice.
    m_pMenuToolbarSkin = new COXToolbarSkinClassic;
    m_pTabSkin = new COXTabSkinClassic;
    m_pFrameSkin = new COXFrameSkinClassic;
    m_pShortcutBarSkin = new COXShortcutBarSkinClassic;
    m_pDockbarSkin = new COXDockbarSkinClassic;
    m_pMiniFrameSkin = new COXMiniFrameSkinClassic;
    m_pStatusbarSkin = new COXStatusbarSkinClassic;
}

int COXSkinClassic::GetSkinType() const { return OXSkinClassic; }

/////////////////////////////////////////////////////////////////////////////
// COXSkinnedApp

IMPLEMENT_DYNCREATE(COXSkinnedApp, CWinApp)

COXSkinnedApp::COXSkinnedApp() : CWinApp(NULL), m_nSkinType(OXSkinNone), m_pCurrentSkin(NULL)
{
    // The bucket count has to be set while the map is still empty, so this precedes the first
    // AddSkin.
    m_mapSkins.InitHashTable(17);
    AddSkin(new COXSkinClassic);
    AddSkin(new COXSkinXP);
    AddSkin(new COXSkin2003);
    // Selection is a lookup by name, so it must follow the AddSkin calls.
    SetCurrentSkin(L"Office XP");
}

COXSkinnedApp::~COXSkinnedApp()
{
    POSITION pos = m_mapSkins.GetStartPosition();
    while (pos != NULL)
    {
        CString name;
        void* pSkin = NULL;
        m_mapSkins.GetNextAssoc(pos, name, pSkin);
        // The map holds untyped pointers that AddSkin stored as COXSkin*, so they must be cast
        // back to exactly that type. COXSkinXP inherits COXSkin virtually, and its own address may
        // differ from that of its base part. The virtual destructor then frees the whole look.
        delete static_cast<COXSkin*>(pSkin);
    }
    m_mapSkins.RemoveAll();
    m_pCurrentSkin = NULL;
}

void COXSkinnedApp::AddSkin(COXSkin* pSkin)
{
    if (pSkin != NULL) m_mapSkins.SetAt(pSkin->GetName(), pSkin);
}

BOOL COXSkinnedApp::SetCurrentSkin(LPCTSTR lpszName)
{
    void* pSkin = NULL;
    if (lpszName == NULL || !m_mapSkins.Lookup(lpszName, pSkin))
    {
        m_pCurrentSkin = NULL;
        return FALSE;
    }
    m_pCurrentSkin = static_cast<COXSkin*>(pSkin);
    m_nSkinType = m_pCurrentSkin->GetSkinType();
    CWinThread* pThread = AfxGetThread();
    CWnd* pMainWnd = pThread != NULL ? pThread->GetMainWnd() : NULL;
    // With no live main window, as is usual while the application object is being constructed, the
    // look is only recorded and nothing is repainted.
    if (pMainWnd != NULL && ::IsWindow(pMainWnd->m_hWnd))
    {
        ApplySkinToFloatingWindows(pMainWnd);
        ApplySkinToWindow(pMainWnd);
    }
    return TRUE;
}

void COXSkinnedApp::ApplySkinToFloatingWindows(CWnd* pMainWnd)
{
    for (HWND hWnd = ::GetWindow(::GetDesktopWindow(), GW_CHILD); hWnd != NULL; hWnd = ::GetWindow(hWnd, GW_HWNDNEXT))
    {
        // The walk meets the top-level windows of every process; those without a permanent CWnd in
        // this thread's map give NULL and are skipped.
        CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
        if (pWnd == NULL || hWnd == pMainWnd->m_hWnd) continue;
        // A top-level window is reached when the main window owns it.
        bool bDescendant = false;
        // For an owned popup, GetParent returns the owner, so this climbs through parents and
        // owners alike until it meets the main window or runs out.
        for (HWND h = ::GetParent(hWnd); h != NULL && !bDescendant; h = ::GetParent(h))
            bDescendant = h == pMainWnd->m_hWnd;
        if (bDescendant && OXIsKindOfName(pWnd, "COXSizableMiniDockFrameWnd")) ApplySkinToWindow(pWnd);
    }
}

void COXSkinnedApp::ApplySkinToWindow(CWnd* pWnd)
{
    if (pWnd == NULL || pWnd->m_hWnd == NULL) return;
    CRect rect;
    pWnd->GetClientRect(rect);
    // Resending the unchanged client size makes the window lay itself out again with the new
    // look's metrics; a 640 by 480 client sends 640 and 480. The zero type means "restored", which
    // would be untrue for a maximised window, so that one is skipped.
    if (!(pWnd->GetStyle() & WS_MAXIMIZE)) pWnd->SendMessage(WM_SIZE, 0, MAKELPARAM(rect.Width(), rect.Height()));
    // Nothing moves or resizes here: SWP_FRAMECHANGED makes Windows recalculate the non-client
    // area, whose borders may differ between looks.
    pWnd->SetWindowPos(NULL, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    pWnd->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // FromHandle supplies a temporary CWnd for children that have no permanent one, so the
    // recursion reaches plain controls too.
    for (HWND hChild = ::GetWindow(pWnd->m_hWnd, GW_CHILD); hChild != NULL; hChild = ::GetWindow(hChild, GW_HWNDNEXT))
        ApplySkinToWindow(CWnd::FromHandle(hChild));
}

/////////////////////////////////////////////////////////////////////////////
// Helpers

BOOL COXXPThemeTest()
{
    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof(version);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!::GetVersionExW(&version)) return FALSE;
#pragma GCC diagnostic pop
    // Only 5.1 passes; later themed systems, such as 6.0, give FALSE as well.
    if (version.dwMajorVersion != 5 || version.dwMinorVersion != 1) return FALSE;

    HMODULE hTheme = ::LoadLibraryW(L"uxtheme.dll");
    if (hTheme == NULL) return FALSE;
    typedef BOOL(WINAPI * PFNBOOL)();
    PFNBOOL pfnIsAppThemed = (PFNBOOL)(void*)::GetProcAddress(hTheme, "IsAppThemed");
    PFNBOOL pfnIsThemeActive = (PFNBOOL)(void*)::GetProcAddress(hTheme, "IsThemeActive");
    if (pfnIsAppThemed == NULL || pfnIsThemeActive == NULL || !pfnIsAppThemed() || !pfnIsThemeActive())
    {
        ::FreeLibrary(hTheme);
        return FALSE;
    }
    HMODULE hComCtl = ::LoadLibraryW(L"comctl32.dll");
    if (hComCtl == NULL)
    {
        ::FreeLibrary(hTheme);
        return FALSE;
    }
    BOOL bResult = FALSE;
    DLLGETVERSIONPROC pfnGetVersion = (DLLGETVERSIONPROC)(void*)::GetProcAddress(hComCtl, "DllGetVersion");
    if (pfnGetVersion != NULL)
    {
        DLLVERSIONINFO info = {};
        info.cbSize = sizeof(info);
        // Version 5.82 of the library gives FALSE, even when a theme is active.
        bResult = SUCCEEDED(pfnGetVersion(&info)) && info.dwMajorVersion >= 6;
    }
    ::FreeLibrary(hComCtl);
    ::FreeLibrary(hTheme);
    return bResult;
}

BOOL OXIsKindOfName(const CObject* pObject, LPCSTR lpszClassName)
{
    if (pObject == NULL) return FALSE;
    // The walk starts at the object's own class and climbs to the root, comparing names
    // case-sensitively.
    for (const CRuntimeClass* pClass = pObject->GetRuntimeClass(); pClass != NULL; pClass = pClass->m_pBaseClass)
        if (strcmp(pClass->m_lpszClassName, lpszClassName) == 0) return TRUE;
    return FALSE;
}
