// COXCoolToolBar: creation, texts, command updates, non-client painting through the toolbar skin,
// moving with the mouse and layout updates. The size calculation is in OXCoolToolBarLayout.cpp.
#include "widgets/toolkit/OXCoolToolBar.h"
#include "widgets/skin/OXSizeDockBar.h"
#include "widgets/skin/OXSkins.h"
#include "widgets/skin/OXToolbarSkin.h"
#include <shlwapi.h>

IMPLEMENT_DYNAMIC(COXCoolToolBar, CMFCToolBar)

DWORD COXCoolToolBar::s_dwComCtlVersion = 0;

// Messages sent to the bar with SendMessage, such as TB_INSERTBUTTONW or TB_DELETEBUTTON, reach
// these handlers first; code that must speak to the control itself uses DefWindowProc. A plain
// ON_NOTIFY_REFLECT entry ends the notification here, while an _EX handler that returns FALSE lets
// the parent see it as well.
BEGIN_MESSAGE_MAP(COXCoolToolBar, CMFCToolBar)
    ON_WM_NCCREATE()
    ON_WM_NCPAINT()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_NCCALCSIZE()
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_SETTINGCHANGE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    AFX_ON_WM(WM_MBUTTONDOWN, AfxSig_vwp, void(UINT, CPoint), OnOtherButtonDown)
    AFX_ON_WM(WM_RBUTTONDOWN, AfxSig_vwp, void(UINT, CPoint), OnOtherButtonDown)
    ON_WM_RBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDBLCLK()
    ON_MESSAGE(TB_INSERTBUTTONA, &COXCoolToolBar::OnInsertButton)
    ON_MESSAGE(TB_INSERTBUTTONW, &COXCoolToolBar::OnInsertButton)
    ON_COMMAND_RANGE(ID_OXCTB_DELETE, ID_OXCTB_SEPARATOR_AFTER, &COXCoolToolBar::OnButtonMenuCommand)
    ON_NOTIFY_REFLECT(TBN_BEGINDRAG, &COXCoolToolBar::OnTbnBeginDrag)
    ON_NOTIFY_REFLECT(TBN_GETBUTTONINFOW, &COXCoolToolBar::OnTbnGetButtonInfo)
    ON_NOTIFY_REFLECT(TBN_QUERYINSERT, &COXCoolToolBar::OnTbnQueryInsertOrDelete)
    ON_NOTIFY_REFLECT(TBN_QUERYDELETE, &COXCoolToolBar::OnTbnQueryInsertOrDelete)
    ON_NOTIFY_REFLECT_EX(TBN_TOOLBARCHANGE, &COXCoolToolBar::OnTbnToolBarChange)
    ON_NOTIFY_REFLECT_EX(TBN_ENDDRAG, &COXCoolToolBar::OnTbnPassToParent)
    ON_MESSAGE(TB_DELETEBUTTON, &COXCoolToolBar::OnDeleteButton)
    ON_MESSAGE(TB_MOVEBUTTON, &COXCoolToolBar::OnMoveButton)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, &COXCoolToolBar::OnIdleUpdateCmdUI)
    ON_NOTIFY_REFLECT_EX(TBN_DROPDOWN, &COXCoolToolBar::OnTbnDropDown)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, &COXCoolToolBar::OnCustomDraw)
    ON_MESSAGE(WM_OXDRAGENTER, &COXCoolToolBar::OnRelayDragEnter)
    ON_MESSAGE(WM_OXDRAGOVER, &COXCoolToolBar::OnRelayDragOver)
    ON_MESSAGE(WM_OXDRAGLEAVE, &COXCoolToolBar::OnRelayDragLeave)
    ON_MESSAGE(WM_OXDROP, &COXCoolToolBar::OnRelayDrop)
END_MESSAGE_MAP()

COXCoolToolBar::COXCoolToolBar()
    : m_nLastDropDownIndex(-1), m_nDropDownItem(-1), m_nArrowWidth(0), m_nTextType(TTID_NOTSET), m_bCool(FALSE),
      m_bDrawSeparators(TRUE), m_bOwnDropDownArrow(FALSE), m_nIndent(0), m_nMinButtonWidth(-1), m_nMaxButtonWidth(-1),
      m_nLastFloating(3), m_dwLastAlignment((DWORD)-1), m_hIcon(NULL), m_rectIcon(0, 0, 0, 0), m_nCurrentButton(-1),
      m_bAdvancedCustomization(FALSE), m_bCustomizeMode(FALSE), m_hWndNotify(NULL), m_bDragging(FALSE),
      m_bDragInside(FALSE), m_nDraggedButton(-1), m_bMoving(FALSE), m_pCustomizableCommands(NULL),
      m_nCustomizableCommands(0), m_bSuppressBookkeeping(FALSE), m_nPendingUpdates(0), m_bBackgroundDrag(TRUE),
      m_ptDragOffset(0, 0), m_bRecalculating(FALSE), m_pToolbarSkin(NULL)
{
    for (COLORREF& clr : m_clrButtons) clr = CLR_DEFAULT;
    MeasureArrowWidth();
    // The version is measured once per process. A failed query stores 0x40000 (4.0), not 0, so it
    // is not repeated for the next bar and the bars take the path for older libraries. Version
    // 4.71 packs to 4 << 16 | 71 = 0x40047, the threshold IsNewComCtl compares with.
    if (s_dwComCtlVersion == 0)
    {
        DWORD dwMajor = 0, dwMinor = 0;
        s_dwComCtlVersion =
            SUCCEEDED(GetComCtlVersion(&dwMajor, &dwMinor)) ? ((dwMajor & 0xFFFF) << 16) | (dwMinor & 0xFFFF) : 0x40000;
    }
}

COXCoolToolBar::~COXCoolToolBar()
{
    // The bar owns the bitmaps and image lists held as values in the two maps, so they are
    // released with it.
    POSITION pos = m_mapBitmaps.GetStartPosition();
    while (pos != NULL)
    {
        LPWSTR key = NULL;
        HBITMAP hbm = NULL;
        m_mapBitmaps.GetNextAssoc(pos, key, hbm);
        ::DeleteObject(hbm);
    }
    pos = m_mapImageLists.GetStartPosition();
    while (pos != NULL)
    {
        LPWSTR key = NULL;
        void* pList = NULL;
        m_mapImageLists.GetNextAssoc(pos, key, pList);
        ::ImageList_Destroy((HIMAGELIST)pList);
    }
    delete m_pToolbarSkin;
    m_pToolbarSkin = NULL;
    // The drop target is revoked while the window still exists. The window is then destroyed here
    // and not left to a base destructor, because messages sent during its destruction can still
    // reach this class's handlers.
    m_dropTarget.Revoke();
    DestroyWindow();
}

/////////////////////////////////////////////////////////////////////////////
// Version, arrow width and creation

HRESULT COXCoolToolBar::GetComCtlVersion(LPDWORD pdwMajor, LPDWORD pdwMinor)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (::IsBadWritePtr(pdwMajor, 4) || ::IsBadWritePtr(pdwMinor, 4)) return E_INVALIDARG;
#pragma GCC diagnostic pop
    HMODULE hComCtl = ::GetModuleHandleW(L"comctl32.dll");
    // GetModuleHandleW adds no reference to the library and LoadLibraryW does, so FreeLibrary at
    // the end must run only when this method did the loading.
    const bool bLoaded = hComCtl == NULL;
    if (bLoaded) hComCtl = ::LoadLibraryW(L"comctl32.dll");
    if (hComCtl == NULL) return E_FAIL;
    HRESULT hr = S_OK;
    DLLGETVERSIONPROC pfnGetVersion = (DLLGETVERSIONPROC)(void*)::GetProcAddress(hComCtl, "DllGetVersion");
    if (pfnGetVersion != NULL)
    {
        DLLVERSIONINFO info = {};
        info.cbSize = sizeof(info);
        hr = pfnGetVersion(&info);
        if (FAILED(hr))
            hr = E_FAIL;
        else
        {
            *pdwMajor = info.dwMajorVersion;
            *pdwMinor = info.dwMinorVersion;
        }
    }
    else
    {
        // Before DllGetVersion existed the library was 4.0.
        *pdwMajor = 4;
        *pdwMinor = 0;
    }
    if (bLoaded) ::FreeLibrary(hComCtl);
    return hr;
}

// Measures the drop-down arrow as the width of Marlett's "6", the small down-pointing triangle, at
// the height of a menu check mark. It works on the screen's device context, so the constructor can
// call it before the bar has a window. A failed measurement gives a width of 0.
void COXCoolToolBar::MeasureArrowWidth()
{
    CFont font;
    font.CreateFont(::GetSystemMetrics(SM_CYMENUCHECK), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SYMBOL_CHARSET,
                    OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Marlett");
    HDC hDC = ::GetDC(NULL);
    HGDIOBJ hOld = ::SelectObject(hDC, font.GetSafeHandle());
    INT nWidth = 0;
    if (!::GetCharWidthW(hDC, L'6', L'6', &nWidth)) nWidth = 0;
    ::SelectObject(hDC, hOld);
    ::ReleaseDC(NULL, hDC);
    m_nArrowWidth = nWidth;
}

// The window is made by CToolBar::Create; flat and transparent styles are added afterwards with
// ModifyStyle. With a newer common-controls library the bar also drops its borders and turns the
// drop-down arrows on, which overrides an earlier SetDropDownArrow(FALSE). An older library gets
// just the flat style.
BOOL COXCoolToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    if (IsNewComCtl())
    {
        if (!CToolBar::Create(pParentWnd, dwStyle | WS_CLIPCHILDREN, nID)) return FALSE;
        ModifyStyle(0, TBSTYLE_FLAT | TBSTYLE_TRANSPARENT);
        SetBorders(0, 0, 0, 0);
        SetDropDownArrow(TRUE);
        // Under an MDI child the parent paints no background the buttons could show through.
        if (pParentWnd != NULL && pParentWnd->IsKindOf(RUNTIME_CLASS(CMDIChildWnd)))
            ModifyStyle(TBSTYLE_TRANSPARENT, 0);
    }
    else
    {
        if (!CToolBar::Create(pParentWnd, dwStyle, nID)) return FALSE;
        ModifyStyle(0, TBSTYLE_FLAT);
    }
    // The drop target is given the bar only now, when its window exists.
    GetDropTarget()->Register(this);
    DefWindowProc(TB_ADDSTRINGW, 0, (LPARAM)L"\0");
    return TRUE;
}

// With a newer library the control's extended style is what counts, and it can be set only once
// the window exists: a call before Create changes nothing but the member. With an older library
// the member is the whole setting.
void COXCoolToolBar::SetDropDownArrow(BOOL bDropDownArrow)
{
    if (IsNewComCtl() && m_hWnd != NULL)
    {
        // TB_SETEXTENDEDSTYLE with a zero mask replaces the whole extended style, so the current
        // bits are read first and only the arrow bit is changed.
        DWORD dwExStyle = (DWORD)SendMessage(TB_GETEXTENDEDSTYLE, 0, 0);
        dwExStyle = bDropDownArrow ? (dwExStyle | TBSTYLE_EX_DRAWDDARROWS) : (dwExStyle & ~TBSTYLE_EX_DRAWDDARROWS);
        SendMessage(TB_SETEXTENDEDSTYLE, 0, dwExStyle);
    }
    m_bOwnDropDownArrow = bDropDownArrow;
}

BOOL COXCoolToolBar::IsDropDownArrowStyle() const
{
    if (IsNewComCtl())
        return m_hWnd != NULL && (::SendMessageW(m_hWnd, TB_GETEXTENDEDSTYLE, 0, 0) & TBSTYLE_EX_DRAWDDARROWS) != 0;
    return m_bOwnDropDownArrow;
}

// The two widths travel as the low and high 16 bits of one value: 20 and 100 give a low word of 20
// and a high word of 100. The members change only when the control accepts the pair, so a refused
// call leaves the previous limits recorded.
BOOL COXCoolToolBar::SetButtonsMinMaxWidth(int nMinWidth, int nMaxWidth)
{
    const BOOL bResult = (BOOL)SendMessage(TB_SETBUTTONWIDTH, 0, MAKELONG(nMinWidth, nMaxWidth));
    if (bResult)
    {
        m_nMinButtonWidth = nMinWidth;
        m_nMaxButtonWidth = nMaxWidth;
    }
    return bResult;
}

BOOL COXCoolToolBar::SetIndent(int nIndent)
{
    if (!SendMessage(TB_SETINDENT, nIndent, 0)) return FALSE;
    m_nIndent = nIndent;
    return TRUE;
}

// Reads the button size the control really uses (width in the low word, height in the high word)
// and passes it back through SetSizes, so that MFC's idea of the size and the control's agree
// before the control resizes itself.
void COXCoolToolBar::UpdateSizes()
{
    const DWORD dwSize = (DWORD)SendMessage(TB_GETBUTTONSIZE, 0, 0);
    SetSizes(CSize(LOWORD(dwSize), HIWORD(dwSize)), m_sizeImage);
    SendMessage(TB_AUTOSIZE, 0, 0);
}

// Sets the text of each button whose command lies in the range, both ends included. For a command
// string "Open a file\nOpen", TTID_PLAIN gives "Open a file" and TTID_TOOLTIP gives "Open".
// Without a line break, TTID_PLAIN takes the whole string and TTID_TOOLTIP gives an empty text.
// The chosen type is remembered even for TTID_NOTSET, which touches no button.
void COXCoolToolBar::SetButtonTextFromID(UINT nFirstID, UINT nLastID, int nTextType)
{
    m_nTextType = nTextType;
    if (nTextType == TTID_NOTSET) return;
    // An unknown type is treated and remembered as TTID_NONE, so GetTextType reports one of the
    // defined values after this call.
    if (nTextType != TTID_PLAIN && nTextType != TTID_TOOLTIP && nTextType != TTID_MENU && nTextType != TTID_NONE)
        m_nTextType = nTextType = TTID_NONE;
    CWnd* pMainWnd = AfxGetMainWnd();
    HMENU hMenu = pMainWnd != NULL && pMainWnd->m_hWnd != NULL ? ::GetMenu(pMainWnd->m_hWnd) : NULL;
    const int nCount = GetCount();
    for (int i = 0; i < nCount; ++i)
    {
        const UINT nID = GetItemID(i);
        if (nID < nFirstID || nID > nLastID) continue;
        CString text;
        if (nTextType == TTID_PLAIN || nTextType == TTID_TOOLTIP)
        {
            CString resource;
            if (resource.LoadString(nID))
            {
                const int nNewLine = resource.Find(L'\n');
                if (nTextType == TTID_PLAIN)
                    text = nNewLine >= 0 ? resource.Left(nNewLine) : resource;
                else if (nNewLine >= 0)
                    text = resource.Mid(nNewLine + 1);
            }
        }
        else if (nTextType == TTID_MENU && hMenu != NULL)
        {
            WCHAR buffer[256] = L"";
            // MF_BYCOMMAND also finds items inside submenus. The tab separates the item's text
            // from its shortcut: "&Open\tCtrl+O" becomes "&Open". Texts beyond 255 characters are
            // cut to fit the buffer.
            if (::GetMenuStringW(hMenu, nID, buffer, 256, MF_BYCOMMAND) > 0)
            {
                text = buffer;
                const int nTab = text.Find(L'\t');
                if (nTab >= 0) text = text.Left(nTab);
            }
        }
        // This runs for a command with no string or menu item too, so a button in the range loses
        // its old text when no new one is found.
        SetButtonText(i, text);
    }
}

/////////////////////////////////////////////////////////////////////////////
// Skin, drop source and target

COXToolbarSkin* COXCoolToolBar::GetToolbarSkin()
{
    // The application's skin is asked for on each call and not stored, so a change of look takes
    // effect with the next drawing. The bar's own Classic skin serves when the application is not
    // a COXSkinnedApp or has no current skin; the bar deletes it in its destructor. Callers must
    // not delete the result.
    COXSkinnedApp* pApp = DYNAMIC_DOWNCAST(COXSkinnedApp, AfxGetModuleState()->m_pCurrentWinApp);
    if (pApp != NULL && pApp->GetCurrentSkin() != NULL) return pApp->GetCurrentSkin()->GetToolbarSkin();
    if (m_pToolbarSkin == NULL) m_pToolbarSkin = new COXToolbarSkinClassic;
    return m_pToolbarSkin;
}

COXSHBDropSource* COXCoolToolBar::GetDropSource()
{
    m_dropSource.SetOwner(this);
    return &m_dropSource;
}

COXSHBDropTarget* COXCoolToolBar::GetDropTarget() { return &m_dropTarget; }

/////////////////////////////////////////////////////////////////////////////
// Command updates

void COXCoolToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    COXCoolToolBarCmdUI state;
    state.m_pOther = this;
    // DefWindowProc goes straight to the control, past this class's message map.
    state.m_nIndexMax = (UINT)DefWindowProc(TB_BUTTONCOUNT, 0, 0);
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex)
    {
        TBBUTTON button = {};
        DefWindowProc(TB_GETBUTTON, state.m_nIndex, (LPARAM)&button);
        state.m_nID = (UINT)button.idCommand;
        // Custom buttons are windows placed over separators, so a separator is skipped only when
        // no custom button stands at its index.
        if ((button.fsStyle & TBSTYLE_SEP) && !IsCustomButton((int)state.m_nIndex)) continue;
        // The bar's own command handlers come first. When one of them takes the update, the frame
        // is not asked about this button.
        if (CWnd::OnCmdMsg(state.m_nID, (int)CN_UPDATE_COMMAND_UI, &state, NULL)) continue;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
    // The loop covers toolbar buttons only; this call updates the controls that are child windows
    // of the bar.
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

namespace
{
// Writes a button's state by index, only when it changes.
void WriteState(CWnd* pBar, int nIndex, BYTE fsOld, BYTE fsNew)
{
    // Command updates run at every idle time, so an unchanged state is not written again and the
    // control has no reason to repaint the button.
    if (fsOld == fsNew) return;
    TBBUTTONINFOW info = {};
    info.cbSize = sizeof(info);
    // TBIF_BYINDEX makes the control read the message's first parameter as a position instead of a
    // command id, so buttons that share an id keep separate states.
    info.dwMask = TBIF_BYINDEX | TBIF_STATE;
    info.fsState = fsNew;
    pBar->SendMessage(TB_SETBUTTONINFOW, nIndex, (LPARAM)&info);
}

BYTE ReadState(CWnd* pBar, int nIndex)
{
    TBBUTTON button = {};
    pBar->SendMessage(TB_GETBUTTON, nIndex, (LPARAM)&button);
    return button.fsState;
}
} // namespace

void COXCoolToolBarCmdUI::Enable(BOOL bOn)
{
    // CCmdUI::DoUpdate looks at this flag: once a handler has called Enable, it no longer disables
    // the button for want of a command handler.
    m_bEnableChanged = TRUE;
    const BYTE fsOld = ReadState(m_pOther, (int)m_nIndex);
    const BYTE fsNew = bOn ? (BYTE)(fsOld | TBSTATE_ENABLED) : (BYTE)(fsOld & ~TBSTATE_ENABLED);
    WriteState(m_pOther, (int)m_nIndex, fsOld, fsNew);
}

// Checked and indeterminate exclude each other, so both bits are cleared before one is set: 1 sets
// checked, 2 sets indeterminate, and 0 or any other value leaves neither. The remaining state
// bits, such as enabled, are kept.
void COXCoolToolBarCmdUI::SetCheck(int nCheck)
{
    const BYTE fsOld = ReadState(m_pOther, (int)m_nIndex);
    BYTE fsNew = (BYTE)(fsOld & ~(TBSTATE_CHECKED | TBSTATE_INDETERMINATE));
    if (nCheck == 1)
        fsNew |= TBSTATE_CHECKED;
    else if (nCheck == 2)
        fsNew |= TBSTATE_INDETERMINATE;
    WriteState(m_pOther, (int)m_nIndex, fsOld, fsNew);
}

/////////////////////////////////////////////////////////////////////////////
// Non-client area and painting

BOOL COXCoolToolBar::OnNcCreate(LPCREATESTRUCT lpCreateStruct)
{
    (void)lpCreateStruct;
    // Default passes the message to the control's own window procedure, so the base classes'
    // handlers for it do not run. The other handlers here use it in the same way.
    return (BOOL)Default();
}

void COXCoolToolBar::OnWindowPosChanging(WINDOWPOS* lpWndPos)
{
    (void)lpWndPos;
    Default();
}

// The client area is found in steps, each working on what the last one left: first the base class
// or the control, then the strip for the icon, then the extra borders of a derived bar. With a
// 16-pixel small icon a horizontal bar's client area starts 18 pixels further right, a vertical
// bar's 18 pixels lower.
void COXCoolToolBar::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp)
{
    const BOOL bHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    RECT& rc = lpncsp->rgrc[0];
    if (!m_bCool)
        CToolBar::OnNcCalcSize(bCalcValidRects, lpncsp);
    else
    {
        Default();
        if (IsFlat())
        {
            // In a rebar band the flat bar sits 2 pixels further in.
            if (bHorz)
                ::OffsetRect(&rc, 0, 2);
            else
                ::OffsetRect(&rc, 2, 0);
        }
    }
    if (m_hIcon != NULL)
    {
        if (bHorz)
            rc.left += ::GetSystemMetrics(SM_CXSMICON) + 2;
        else
            rc.top += ::GetSystemMetrics(SM_CYSMICON) + 2;
    }
    CRect extra(0, 0, 0, 0);
    GetExtraBorders(extra, bHorz ? 2 : 0);
    rc.left += extra.left;
    rc.top += extra.top;
    rc.right -= extra.right;
    rc.bottom -= extra.bottom;
}

void COXCoolToolBar::OnNcPaint()
{
    CWindowDC dc(this);
    CRect rectWindow, rectClient;
    GetNonClientRects(rectWindow, rectClient);
    // The client area is cut out of the clip region before anything is drawn, so the skin's
    // background cannot cover the buttons. The gripper, icon and extras follow the background
    // because they lie on top of it.
    dc.ExcludeClipRect(rectClient);
    GetToolbarSkin()->DrawNonClientBackground(&dc, rectWindow, this);
    if (m_bCool)
        Default();
    else if (IsFlat() && (m_dwStyle & CBRS_GRIPPER))
        DrawGripper(&dc, rectWindow);
    // DrawIcon moves the near edge of rectWindow past the icon, so DrawExtraNonClient receives
    // only the space that remains. An override of DrawIcon should keep to this.
    if (m_hIcon != NULL) DrawIcon(&dc, rectWindow);
    DrawExtraNonClient(&dc, rectWindow);
}

void COXCoolToolBar::DrawBorders(CDC* pDC, CRect& rect) { CControlBar::DrawBorders(pDC, rect); }

void COXCoolToolBar::EraseNonClient()
{
    CWindowDC dc(this);
    CRect rectWindow, rectClient;
    GetNonClientRects(rectWindow, rectClient);
    if (!m_bCool)
    {
        DrawBorders(&dc, rectWindow);
        if (!(m_dwStyle & CBRS_BORDER_3D)) rectWindow.InflateRect(1, 1);
    }
    // Clipping to the window without its client area confines the erase, which runs through the
    // window's device context, to the frame around the buttons.
    dc.IntersectClipRect(rectWindow);
    dc.ExcludeClipRect(rectClient);
    SendMessage(WM_ERASEBKGND, (WPARAM)dc.m_hDC);
}

// FALSE tells Windows that the background has not been erased. The base class erases it only when
// the skin keeps the default background.
BOOL COXCoolToolBar::OnEraseBkgnd(CDC* pDC)
{
    if (GetToolbarSkin()->IsDefaultBackground()) return CWnd::OnEraseBkgnd(pDC);
    return FALSE;
}

void COXCoolToolBar::OnPaint()
{
    if (IsNewComCtl())
    {
        CToolBar::OnPaint();
        return;
    }
    CRect rectUpdate;
    // The update area has to be read before any painting, since painting validates it and leaves
    // nothing to read.
    GetUpdateRect(rectUpdate);
    if (m_bCool)
        Default();
    else if (IsFloating())
        CToolBar::OnPaint();
    else
    {
        Default();
        if (!IsFlat())
        {
            // The control's painting has just validated the area. It is marked invalid again so
            // that CToolBar::OnPaint, the second pass for a docked bar that is not flat, has
            // something to paint.
            InvalidateRect(rectUpdate, TRUE);
            CToolBar::OnPaint();
        }
    }
}

void COXCoolToolBar::DrawGripper(CDC* pDC, CRect& rect) { GetToolbarSkin()->DrawGripper(pDC, rect, this); }

void COXCoolToolBar::DrawSeparator(CDC* pDC, CRect& rect) { GetToolbarSkin()->DrawSeparator(pDC, rect, this); }

void COXCoolToolBar::DrawDragFrame(CDC* pDC, CRect& rect) { GetToolbarSkin()->DrawDragFrame(pDC, rect, this); }

void COXCoolToolBar::GetExtraBorders(CRect& rect, int) { rect.SetRectEmpty(); }

void COXCoolToolBar::DrawExtraNonClient(CDC*, CRect&) {}

void COXCoolToolBar::DrawIcon(CDC* pDC, CRect& rect)
{
    const int cxIcon = ::GetSystemMetrics(SM_CXSMICON);
    const int cyIcon = ::GetSystemMetrics(SM_CYSMICON);
    m_rectIcon = rect;
    if (m_dwStyle & CBRS_ORIENT_HORZ)
    {
        // A docked bar whose rectangle starts at 0 has its icon 10 pixels in and centred across
        // the bar; otherwise the icon sits 3 pixels from both edges. With a 16-pixel icon and a
        // height of 26, the docked icon spans 10 to 26 across and 5 to 21 down, and rect.left
        // becomes 27.
        if (rect.left == 0 && !IsFloating())
        {
            m_rectIcon.left += 10;
            m_rectIcon.top = (rect.Height() - cyIcon) / 2;
        }
        else
        {
            m_rectIcon.left += 3;
            m_rectIcon.top = 3;
        }
        m_rectIcon.right = m_rectIcon.left + cxIcon;
        m_rectIcon.bottom = m_rectIcon.top + cyIcon;
        rect.left = m_rectIcon.right + 1;
    }
    else
    {
        m_rectIcon.top += (rect.top == 0 && !IsFloating()) ? 10 : 3;
        m_rectIcon.bottom = m_rectIcon.top + cyIcon;
        m_rectIcon.left = (rect.Width() - cxIcon) / 2;
        m_rectIcon.right = m_rectIcon.left + cxIcon;
        rect.top = m_rectIcon.bottom + 1;
    }
    ::DrawIconEx(pDC->m_hDC, m_rectIcon.left, m_rectIcon.top, m_hIcon, m_rectIcon.Width(), m_rectIcon.Height(), 0, NULL,
                 DI_NORMAL);
}

void COXCoolToolBar::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult)
{
    GetToolbarSkin()->OnCustomDrawButton(&pNMHDR, &pResult, this);
}

BOOL COXCoolToolBar::OnTbnDropDown(NMHDR* pNMHDR, LRESULT* pResult)
{
    const NMTOOLBARW* pToolBar = reinterpret_cast<const NMTOOLBARW*>(pNMHDR);
    // iItem is the button's command id, so both members hold an id and not a position.
    m_nLastDropDownIndex = pToolBar->iItem;
    m_nDropDownItem = pToolBar->iItem;
    *pResult = 0;
    // The owner opens the button's menu: it must see the notification too.
    return FALSE;
}

/////////////////////////////////////////////////////////////////////////////
// Moving the bar

void COXCoolToolBar::StoreDragOffset(CPoint point)
{
    // The offset is measured from the window's outer corner, which lies outside the client area
    // when the bar has a frame. If the window starts at (-3, -5) in client coordinates, a click at
    // (10, 4) gives (13, 9). OnMouseMove subtracts it to place the floating bar.
    CRect rectWindow;
    GetWindowRect(rectWindow);
    ScreenToClient(rectWindow);
    m_ptDragOffset = point - rectWindow.TopLeft();
}

void COXCoolToolBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_bCustomizeMode && m_bAdvancedCustomization)
    {
        const int nHit = SelectAtPoint(point);
        Default();
        // A button chosen in customise mode is not pushed.
        if (nHit != -1 && ::IsWindow(m_hWnd))
        {
            const UINT nID = GetItemID(nHit);
            // TB_GETSTATE goes by command id and answers -1 when no button has it. The window is
            // tested beforehand because the control's handling of the click may have destroyed it.
            const LRESULT lState = SendMessage(TB_GETSTATE, nID, 0);
            if (lState != -1 && (lState & TBSTATE_PRESSED))
                SendMessage(TB_SETSTATE, nID, MAKELONG(lState & ~TBSTATE_PRESSED, 0));
        }
        return;
    }
    if (m_bCustomizeMode)
    {
        Default();
        return;
    }
    // TB_HITTEST gives a negative result for separators and empty space. With background dragging
    // turned off, a click there does nothing at all.
    if (!m_bBackgroundDrag && (int)SendMessage(TB_HITTEST, 0, (LPARAM)&point) < 0) return;
    CWinThread* pThread = AfxGetThread();
    CWnd* pMainWnd = pThread != NULL ? pThread->GetMainWnd() : NULL;
    // The main window decides whether the bar follows the mouse live. Without a main window, or
    // with a reply of 0, the click goes to MFC's usual dragging.
    const LRESULT lLiveDrag =
        pMainWnd != NULL && pMainWnd->m_hWnd != NULL ? pMainWnd->SendMessage(WM_OX_QUERYLIVEDRAG, 0, 0) : 0;
    if (lLiveDrag == 0)
    {
        CToolBar::OnLButtonDown(nFlags, point);
        return;
    }
    // A live move needs a dock bar and a point that hits no tool; other clicks go to the control
    // as ordinary button presses.
    if (m_pDockBar != NULL && OnToolHitTest(point, NULL) == -1)
        BeginMove(point);
    else
        Default();
}

void COXCoolToolBar::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bCustomizeMode || !m_bMoving)
    {
        Default();
        return;
    }
    // A result of zero or more means the left button is no longer held. The move ends here when
    // its button-up message never reached the bar.
    if (::GetKeyState(VK_LBUTTON) >= 0)
    {
        ::ReleaseCapture();
        m_bMoving = FALSE;
        return;
    }
    CWinThread* pThread = AfxGetThread();
    CFrameWnd* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, pThread != NULL ? pThread->GetMainWnd() : NULL);
    if (pFrame == NULL)
    {
        ::ReleaseCapture();
        m_bMoving = FALSE;
        return;
    }
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    CRect rectTarget;
    GetWindowRect(rectTarget);
    // The rectangle keeps the bar's size and takes the cursor as its top-left corner. It is used
    // for docking; the floating position is worked out separately.
    rectTarget.OffsetRect(ptScreen - rectTarget.TopLeft());
    // The frame repaints under the bar before it moves.
    MSG msg;
    // The message filter lets only paint messages through, except that WM_QUIT is returned
    // whatever the filter says, so the loop has to deal with it.
    while (::PeekMessageW(&msg, NULL, WM_PAINT, WM_PAINT, PM_NOREMOVE))
    {
        if (msg.message == WM_QUIT || !::GetMessageW(&msg, NULL, WM_PAINT, WM_PAINT))
        {
            // The quit belongs to the loop outside.
            AfxPostQuitMessage((int)msg.wParam);
            ::ReleaseCapture();
            m_bMoving = FALSE;
            return;
        }
        ::DispatchMessageW(&msg);
    }
    CPoint ptFloat = ptScreen;
    if (m_pDockContext != NULL)
    {
        COXSizeDockBar* pDockBar = COXSizeDockBar::FindDockBarAtPoint(ptScreen.x, ptScreen.y, this);
        // Holding Ctrl keeps the bar from docking, so it floats even over a dock bar. Docking does
        // not end the move: m_bMoving stays set, and the next mouse move can float the bar again.
        if (pDockBar != NULL && !(nFlags & MK_CONTROL))
        {
            pDockBar->DockControlBar(this, rectTarget);
            return;
        }
        // Subtracting the offset keeps the grabbed spot under the cursor: a cursor at (500, 300)
        // with an offset of (13, 9) floats the bar at (487, 291).
        ptFloat = ptScreen - m_ptDragOffset;
    }
    pFrame->FloatControlBar(this, ptFloat, CBRS_ALIGN_TOP);
}

// The mouse is captured so that OnMouseMove and OnLButtonUp still get its messages when the cursor
// leaves the bar. Whatever ends a move must release the capture and clear m_bMoving, as those two
// do.
void COXCoolToolBar::BeginMove(CPoint point)
{
    StoreDragOffset(point);
    m_bMoving = TRUE;
    SetCapture();
    ::SetCursor(::LoadCursorW(NULL, IDC_SIZEALL));
}

void COXCoolToolBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    (void)nFlags;
    (void)point;
    if (m_bMoving)
    {
        ::ReleaseCapture();
        m_bMoving = FALSE;
        return;
    }
    // Releasing the mouse over a button runs its command from inside this call, and the command
    // may destroy the bar, hence the window test that follows.
    Default();
    // The buttons' states refresh at once, not at the next idle time.
    if (::IsWindow(m_hWnd)) SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
}

void COXCoolToolBar::OnOtherButtonDown(UINT nFlags, CPoint point)
{
    (void)nFlags;
    if (m_bCustomizeMode && m_bAdvancedCustomization)
    {
        SelectAtPoint(point);
        return;
    }
    Default();
}

void COXCoolToolBar::OnRButtonUp(UINT nFlags, CPoint point)
{
    (void)nFlags;
    if (m_bCustomizeMode && m_bAdvancedCustomization)
    {
        // The menu belongs to the button selected when the mouse button went down, even if the
        // mouse has moved since. With nothing selected, no menu opens.
        if (m_nCurrentButton != -1)
        {
            ClientToScreen(&point);
            DisplayButtonMenu(m_nCurrentButton, point.x, point.y);
        }
        return;
    }
    Default();
}

void COXCoolToolBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (!m_bCustomizeMode && !m_bBackgroundDrag && (int)SendMessage(TB_HITTEST, 0, (LPARAM)&point) < 0) return;
    // The handler of CControlBar is called directly, without the toolbar classes in between.
    CControlBar::OnLButtonDblClk(nFlags, point);
}

/////////////////////////////////////////////////////////////////////////////
// Position changes and layout updates

void COXCoolToolBar::OnWindowPosChanged(WINDOWPOS* lpWndPos)
{
    (void)lpWndPos;
    Default();
    const int nFloating = IsFloating() ? 1 : 0;
    const DWORD dwAlignment = m_dwStyle & CBRS_ALIGN_ANY;
    // m_nLastFloating starts at 3, which matches neither state, so the first position change
    // always counts as a floating change. One pass reports one change only: an alignment that
    // changed at the same time is noticed at the next position change.
    if (nFloating != m_nLastFloating)
    {
        // The new state is stored before the handler runs. OnFloatingChanged can lead through
        // UpdateLayout to SetWindowPos and so back into this method, which would call it again if
        // the old value were still there.
        m_nLastFloating = nFloating;
        OnFloatingChanged(nFloating);
    }
    else if (dwAlignment != m_dwLastAlignment)
    {
        m_dwLastAlignment = dwAlignment;
        OnAlignmentChanged(dwAlignment);
    }
    // Custom buttons are brought up to date at the next idle update, while the frame is repainted
    // at once.
    m_nPendingUpdates |= 2;
    SendMessage(WM_NCPAINT, 0, 0);
}

void COXCoolToolBar::OnFloatingChanged(BOOL)
{
    if (!m_mapCustomButtons.IsEmpty()) UpdateLayout(TRUE, TRUE);
}

void COXCoolToolBar::OnAlignmentChanged(DWORD)
{
    // Unlike a floating change, which lays the bar out immediately, this only sets a bit for
    // OnIdleUpdateCmdUI. A bar without custom buttons needs neither.
    if (!m_mapCustomButtons.IsEmpty()) m_nPendingUpdates |= 1;
}

void COXCoolToolBar::UpdateLayout(BOOL bRecalcFrame, BOOL bRedraw)
{
    if (m_bSuppressBookkeeping || m_hWnd == NULL) return;
    // Windows over separators follow every change of the buttons before them and of the bar's
    // state, hidden bar or not.
    UpdateCustomButtons(0, -1);
    if (!(GetStyle() & WS_VISIBLE)) return;
    if (bRecalcFrame)
    {
        CFrameWnd* pFrame = GetParentFrame();
        if (pFrame != NULL)
        {
            m_bRecalculating = TRUE;
            pFrame->RecalcLayout(TRUE);
            m_bRecalculating = FALSE;
        }
        const int nCount = GetCount();
        for (int i = 0; i < nCount; ++i)
        {
            CRect rect;
            GetItemRect(i, rect);
            // Each button is painted immediately and its area then marked valid, so it is not
            // painted a second time with the next paint message.
            RedrawWindow(rect, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
            ValidateRect(rect);
        }
        // Position, size and order stay as they are; SWP_FRAMECHANGED makes Windows send
        // WM_NCCALCSIZE, so OnNcCalcSize works out the client area again.
        if (bRedraw) SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
    }
    else if (bRedraw)
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME | RDW_ALLCHILDREN);
}

LRESULT COXCoolToolBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam)
{
    if (GetStyle() & WS_VISIBLE)
    {
        if (m_nPendingUpdates & 1) UpdateLayout(TRUE, TRUE);
        if (m_nPendingUpdates & 2) UpdateCustomButtons(0, -1);
    }
    // The bits are cleared after the work because UpdateLayout can pass through
    // OnWindowPosChanged, which sets bit 2 again. Clearing them earlier would leave work pending
    // at every idle time.
    m_nPendingUpdates = 0;
    // The base class turns this message into the call of OnUpdateCmdUI that refreshes the buttons'
    // states.
    return CControlBar::OnIdleUpdateCmdUI(wParam, lParam);
}

void COXCoolToolBar::OnSettingChange(UINT uFlags, LPCTSTR lpszSection)
{
    (void)uFlags;
    (void)lpszSection;
    // The menu metrics may have changed with the settings, so the arrow is measured again before
    // the layout that follows.
    MeasureArrowWidth();
    UpdateLayout(TRUE, FALSE);
    Default();
}
