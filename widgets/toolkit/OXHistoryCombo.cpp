/*
 * Runs an editable combo box whose list is a most-recent-first history, together with a toolbar
 * window placed next to it. The combo is the toolbar's owner, so button commands and their enable
 * queries arrive in the combo's own message map, and what it does not handle itself goes on to the
 * parent window. Setup happens either in WM_CREATE or when an existing control is subclassed, and
 * both ways end in InitializeHistoryCombo, which creates, fills and places the toolbar. The list
 * travels to and from the registry as one string of joined items; with auto-persistence on, it is
 * read during setup and written in OnDestroy.
 */
#include "widgets/toolkit/OXHistoryCombo.h"

#include <vector>

namespace
{
const TCHAR kHistoryKey[] = _T("HistoryCombo");
// Joins the items into the single stored string in SaveContents and splits them again in
// RestoreContents, so both must use the same character.
const TCHAR kSeparator = _T('|');
// Tooltip strings are read into a buffer of this size; the tip part is cut to the tooltip's own.
const int kMaxToolTipString = 256;
const int kMaxToolTipText = 79;

// Opens root\Software\company\application\HistoryCombo with read access.
HKEY OpenHistoryKey(HKEY hRootKey, const CString& sCompany, const CString& sApplication)
{
    // The path is opened one level at a time, and each intermediate handle is closed as soon as
    // its child has been tried. NULL means that some level could not be opened; otherwise the
    // caller must close the returned key.
    const LPCTSTR path[] = {_T("Software"), sCompany, sApplication, kHistoryKey};
    HKEY hKey = hRootKey;
    for (LPCTSTR name : path)
    {
        HKEY hNext = NULL;
        const LONG nResult = ::RegOpenKeyEx(hKey, name, 0, KEY_READ, &hNext);
        // The root handle belongs to the caller and must stay open.
        if (hKey != hRootKey) ::RegCloseKey(hKey);
        if (nResult != ERROR_SUCCESS) return NULL;
        hKey = hNext;
    }
    return hKey;
}

// The value as text: only a REG_SZ whose terminator lies within the data read; anything else is
// no history at all.
CString ReadHistoryValue(HKEY hKey, LPCTSTR lpszValueName)
{
    DWORD dwType = 0;
    DWORD cbData = 0;
    // This first query asks just for type and size. A value shorter than one character cannot hold
    // even a terminator.
    if (::RegQueryValueEx(hKey, lpszValueName, NULL, &dwType, NULL, &cbData) != ERROR_SUCCESS || dwType != REG_SZ ||
        cbData < sizeof(TCHAR))
        return CString();
    // The extra element also covers a byte count that is no multiple of the character size: with
    // 2-byte characters, 5 bytes give 5 / 2 + 1 = 3 elements, or 6 bytes.
    std::vector<TCHAR> buffer(cbData / sizeof(TCHAR) + 1, 0);
    // The value can change between the two queries, so type and size are tested again; one that
    // has grown beyond the buffer makes the call fail and counts as no history.
    DWORD cbRead = cbData;
    if (::RegQueryValueEx(hKey, lpszValueName, NULL, &dwType, reinterpret_cast<BYTE*>(buffer.data()), &cbRead) !=
            ERROR_SUCCESS ||
        dwType != REG_SZ || cbRead > cbData)
        return CString();
    const size_t nChars = cbRead / sizeof(TCHAR);
    // Just the characters really read are searched. The zero-filled spare element lies outside
    // this range, so it cannot pass for a terminator that the stored data lacks.
    for (size_t i = 0; i < nChars; ++i)
    {
        if (buffer[i] == 0) return CString(buffer.data(), static_cast<int>(i));
    }
    return CString();
}
} // namespace

// MFC takes the first matching entry of a message map, so the two ranges over 0 to 0xFFFF in the
// map below must stay last. Placed earlier, they would swallow the add, delete, browse and
// reserved commands and send them to the parent.
IMPLEMENT_DYNAMIC(COXHistoryCombo, CComboBox)

BEGIN_MESSAGE_MAP(COXHistoryCombo, CComboBox)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_ENABLE()
    ON_WM_WINDOWPOSCHANGED()
    ON_MESSAGE(WM_IDLEUPDATECMDUI, &COXHistoryCombo::OnIdleUpdateCmdUI)
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, &COXHistoryCombo::OnToolTipText)
    ON_COMMAND(ID_OXHISTORY_COMBO_ADD, &COXHistoryCombo::OnAdd)
    ON_UPDATE_COMMAND_UI(ID_OXHISTORY_COMBO_ADD, &COXHistoryCombo::OnUpdateAdd)
    ON_COMMAND(ID_OXHISTORY_COMBO_DELETE, &COXHistoryCombo::OnDelete)
    ON_UPDATE_COMMAND_UI(ID_OXHISTORY_COMBO_DELETE, &COXHistoryCombo::OnUpdateDelete)
    ON_COMMAND(ID_OXHISTORY_COMBO_BROWSE, &COXHistoryCombo::OnBrowse)
    ON_UPDATE_COMMAND_UI(ID_OXHISTORY_COMBO_BROWSE, &COXHistoryCombo::OnUpdateBrowse)
    ON_COMMAND_RANGE(ID_OXHISTORY_COMBO_RESERVED1, ID_OXHISTORY_COMBO_RESERVED2, &COXHistoryCombo::OnReserved)
    ON_UPDATE_COMMAND_UI_RANGE(ID_OXHISTORY_COMBO_RESERVED1, ID_OXHISTORY_COMBO_RESERVED2,
                               &COXHistoryCombo::OnUpdateReserved)
    ON_COMMAND_RANGE(0, 0xFFFF, &COXHistoryCombo::OnOtherCommand)
    ON_UPDATE_COMMAND_UI_RANGE(0, 0xFFFF, &COXHistoryCombo::OnUpdateOtherCommand)
END_MESSAGE_MAP()

COXHistoryCombo::COXHistoryCombo(int nToolbarPosition, BOOL bTouching, UINT nToolbarResourceID)
    : m_nToolbarPosition(nToolbarPosition), m_bTouching(bTouching), m_nMaxHistoryCount(kDefaultMaxHistoryCount),
      m_pToolbar(new CMFCToolBar), m_nToolbarResourceID(nToolbarResourceID), m_bAutoPersistent(FALSE),
      m_bCreating(FALSE)
{
    // The first three buttons start visible and the other flags start cleared.
    for (int i = 0; i < kButtonFlagCount; ++i) m_bShowButtons[i] = i < 3;
    TCHAR szFolder[MAX_PATH] = {};
    const DWORD nLength = ::GetCurrentDirectory(MAX_PATH, szFolder);
    // GetCurrentDirectory returns 0 on failure and the required size when the buffer is too small,
    // so only a length between those limits means that the folder was written.
    if (nLength > 0 && nLength < MAX_PATH) m_fileDialog.sInitialDir = szFolder;
}

// The window has to go while the object is still a COXHistoryCombo: from a base class destructor
// the message map of this class is no longer reached, and OnDestroy would not save the history.
// OnDestroy leaves a new toolbar object behind, which the block after it deletes.
COXHistoryCombo::~COXHistoryCombo()
{
    if (::IsWindow(m_hWnd)) DestroyWindow();
    if (m_pToolbar != NULL)
    {
        if (::IsWindow(m_pToolbar->m_hWnd)) m_pToolbar->DestroyWindow();
        delete m_pToolbar;
        m_pToolbar = NULL;
    }
}

// m_bCreating is set just for the duration of the base call, so that PreSubclassWindow can tell a
// window being created from an existing control being attached.
BOOL COXHistoryCombo::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x,
                               int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    // PreSubclassWindow runs inside creation too; a created combo initialises on WM_CREATE.
    m_bCreating = TRUE;
    const BOOL bResult = CComboBox::CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, nWidth, nHeight,
                                             hWndParent, nIDorHMenu, lpParam);
    m_bCreating = FALSE;
    return bResult;
}

// This is the setup path for a control that already exists, such as one from a dialog template; it
// gets no WM_CREATE through this class.
void COXHistoryCombo::PreSubclassWindow()
{
    CComboBox::PreSubclassWindow();
    if (!m_bCreating && GetParent() != NULL) InitializeHistoryCombo(NULL);
}

int COXHistoryCombo::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CComboBox::OnCreate(lpCreateStruct) == -1) return -1;
    // The parent is taken from the creation data.
    InitializeHistoryCombo(CWnd::FromHandle(lpCreateStruct->hwndParent));
    return 0;
}

// Can be called again: a toolbar that already has a window is kept and is only restacked, refilled
// and placed anew. Without a parent, or when the toolbar cannot be created, nothing further
// happens and the history is not restored.
void COXHistoryCombo::InitializeHistoryCombo(CWnd* pParentWnd)
{
    if (pParentWnd == NULL) pParentWnd = GetParent();
    if (pParentWnd == NULL || m_pToolbar == NULL) return;
    if (m_pToolbar->m_hWnd == NULL && !m_pToolbar->Create(pParentWnd, WS_CHILD | CBRS_TOOLTIPS, AFX_IDW_TOOLBAR))
        return;
    // The toolbar is raised first and the combo second, which leaves the combo directly above the
    // toolbar in the stacking order.
    m_pToolbar->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
    SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
    // Makes the toolbar send its commands to the combo rather than to the parent it was created
    // in.
    m_pToolbar->SetOwner(this);
    RefreshToolbar();
    if (m_bAutoPersistent) RestoreContents(m_sValueName, m_sCompany, m_sApplication, HKEY_CURRENT_USER, TRUE);
}

// Moves or inserts a text at the top and returns TRUE only if it was not in the list before. NULL
// or an empty string stands for the text in the edit; if that is empty too, nothing changes. With
// a, b, c in the list, adding b gives b, a, c and returns FALSE.
BOOL COXHistoryCombo::AddNewItem(LPCTSTR lpszItem)
{
    CString sItem(lpszItem != NULL ? lpszItem : _T(""));
    if (sItem.IsEmpty()) GetWindowText(sItem);
    if (sItem.IsEmpty()) return FALSE;
    // The search ignores case, so a text that differs only in case replaces the old entry and
    // brings its own spelling.
    const int nFound = FindStringExact(-1, sItem);
    if (nFound != CB_ERR) DeleteString(nFound);
    // The old entry is deleted before this insertion, as nFound would be off by one afterwards.
    // The oldest entries are then dropped from the end: with a limit of 6, a seventh entry pushes
    // out the one at index 6.
    InsertString(0, sItem);
    SetCurSel(0);
    while (GetCount() > m_nMaxHistoryCount && GetCount() > 0) DeleteString(GetCount() - 1);
    SetEditSel(0, -1);
    return nFound == CB_ERR;
}

// Sends the parent the WM_COMMAND a combo box itself would send: control ID in the low word,
// notification code in the high word, window handle in lParam. It is needed because SetCurSel
// called from code raises no CBN_SELCHANGE.
void COXHistoryCombo::SendToParent(UINT nCode)
{
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), nCode), reinterpret_cast<LPARAM>(m_hWnd));
}

BOOL COXHistoryCombo::DeleteHistoryItem(int nIndex)
{
    // With nothing selected GetCurSel returns CB_ERR, which is -1, and the range test below
    // rejects it.
    if (nIndex == -1) nIndex = GetCurSel();
    if (nIndex < 0 || nIndex >= GetCount()) return FALSE;
    if (DeleteString(nIndex) == CB_ERR) return FALSE;
    // The count is already the reduced one. Deleting index 1 of three entries leaves two, so the
    // follower now at index 1 is selected; deleting index 2 selects index 1, and deleting the only
    // entry passes -1, which clears the selection.
    if (nIndex < GetCount())
    {
        SetCurSel(nIndex);
        SendToParent(CBN_SELCHANGE);
    }
    else
        SetCurSel(nIndex - 1);
    return TRUE;
}

// Puts the chosen path into the edit without adding it to the list; that takes AddNewItem.
// Cancelling returns FALSE and leaves the text alone.
BOOL COXHistoryCombo::BrowseItem()
{
    const FileDialogParams& p = m_fileDialog;
    CFileDialog dialog(p.bOpenFileDialog, p.sDefExt.IsEmpty() ? NULL : static_cast<LPCTSTR>(p.sDefExt),
                       p.sFileName.IsEmpty() ? NULL : static_cast<LPCTSTR>(p.sFileName), p.dwFlags,
                       p.sFilter.IsEmpty() ? NULL : static_cast<LPCTSTR>(p.sFilter), p.pParentWnd);
    // The dialog structure receives a bare pointer into m_fileDialog, so that string must not
    // change until DoModal has returned.
    dialog.m_ofn.lpstrInitialDir = p.sInitialDir.IsEmpty() ? NULL : static_cast<LPCTSTR>(p.sInitialDir);
    if (dialog.DoModal() != IDOK) return FALSE;
    SetWindowText(dialog.GetPathName());
    SendToParent(CBN_EDITCHANGE);
    return TRUE;
}

BOOL COXHistoryCombo::CanAddItem() const { return GetWindowTextLength() > 0; }

BOOL COXHistoryCombo::CanDeleteItem() const { return GetCurSel() != CB_ERR; }

BOOL COXHistoryCombo::CanBrowseItem() const { return TRUE; }

// With a live window the history is read at once, and the names are stored only if that works.
// Without a window they are just stored, and InitializeHistoryCombo reads the history later.
BOOL COXHistoryCombo::SetAutoPersistent(LPCTSTR lpszValueName, LPCTSTR lpszCompany, LPCTSTR lpszApplication)
{
    if (::IsWindow(m_hWnd) && !RestoreContents(lpszValueName, lpszCompany, lpszApplication, HKEY_CURRENT_USER, TRUE))
        return FALSE;
    m_bAutoPersistent = TRUE;
    m_sValueName = lpszValueName != NULL ? lpszValueName : _T("");
    m_sCompany = lpszCompany != NULL ? lpszCompany : _T("");
    m_sApplication = lpszApplication != NULL ? lpszApplication : _T("");
    return TRUE;
}

// Empty names are filled from the application object, whose registry key is set once
// SetRegistryKey has been called. The value name has no substitute, and the result is FALSE
// without it or without a company; the application name may stay empty.
BOOL COXHistoryCombo::ResolveKeys(LPCTSTR lpszValueName, LPCTSTR lpszCompany, LPCTSTR lpszApplication,
                                  CString& sCompany, CString& sApplication) const
{
    sCompany = lpszCompany != NULL ? lpszCompany : _T("");
    sApplication = lpszApplication != NULL ? lpszApplication : _T("");
    CWinApp* pApp = AfxGetApp();
    if (sCompany.IsEmpty() && pApp != NULL && pApp->m_pszRegistryKey != NULL) sCompany = pApp->m_pszRegistryKey;
    if (sApplication.IsEmpty() && pApp != NULL && pApp->m_pszProfileName != NULL) sApplication = pApp->m_pszProfileName;
    return lpszValueName != NULL && *lpszValueName != 0 && !sCompany.IsEmpty();
}

BOOL COXHistoryCombo::SaveContents(LPCTSTR lpszValueName, LPCTSTR lpszCompany, LPCTSTR lpszApplication, HKEY hRootKey,
                                   BOOL bAddCurrentItem)
{
    CString sCompany, sApplication;
    if (!ResolveKeys(lpszValueName, lpszCompany, lpszApplication, sCompany, sApplication)) return FALSE;
    // Makes the text now in the edit the newest entry, so that text typed but never added is saved
    // as well.
    if (bAddCurrentItem) AddNewItem(NULL);

    CString sHistory;
    for (int i = 0; i < GetCount(); ++i)
    {
        CString sItem;
        GetLBText(i, sItem);
        // The separator goes between items only: a and b become a|b.
        if (i > 0) sHistory += kSeparator;
        sHistory += sItem;
    }

    HKEY hSoftware = NULL;
    if (::RegOpenKeyEx(hRootKey, _T("Software"), 0, KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, &hSoftware) !=
        ERROR_SUCCESS)
        return FALSE;
    HKEY hKey = hSoftware;
    // Missing levels are created on the way down. The parent handle is closed before the result is
    // checked, so a failure leaves no key open.
    for (LPCTSTR name : {static_cast<LPCTSTR>(sCompany), static_cast<LPCTSTR>(sApplication), kHistoryKey})
    {
        HKEY hNext = NULL;
        const LONG nResult =
            ::RegCreateKeyEx(hKey, name, 0, NULL, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, NULL, &hNext, NULL);
        ::RegCloseKey(hKey);
        if (nResult != ERROR_SUCCESS) return FALSE;
        hKey = hNext;
    }
    LONG nResult = ERROR_SUCCESS;
    // The byte count includes the terminator, which ReadHistoryValue insists on: a|b takes 4
    // characters, or 8 bytes at 2 bytes each. For an empty list the value is removed instead of
    // being stored as an empty string.
    if (!sHistory.IsEmpty())
        nResult = ::RegSetValueEx(hKey, lpszValueName, 0, REG_SZ,
                                  reinterpret_cast<const BYTE*>(static_cast<LPCTSTR>(sHistory)),
                                  static_cast<DWORD>((sHistory.GetLength() + 1) * sizeof(TCHAR)));
    else
        nResult = ::RegDeleteValue(hKey, lpszValueName);
    ::RegCloseKey(hKey);
    return nResult == ERROR_SUCCESS;
}

// Replaces the whole list. FALSE comes back only when ResolveKeys refuses the names, and then the
// list is untouched; a missing key or unreadable value empties the list and still counts as
// success.
BOOL COXHistoryCombo::RestoreContents(LPCTSTR lpszValueName, LPCTSTR lpszCompany, LPCTSTR lpszApplication,
                                      HKEY hRootKey, BOOL bSelectFirst)
{
    CString sCompany, sApplication;
    if (!ResolveKeys(lpszValueName, lpszCompany, lpszApplication, sCompany, sApplication)) return FALSE;
    CString sHistory;
    if (HKEY hKey = OpenHistoryKey(hRootKey, sCompany, sApplication))
    {
        sHistory = ReadHistoryValue(hKey, lpszValueName);
        ::RegCloseKey(hKey);
    }

    ResetContent();
    if (m_nMaxHistoryCount > 0)
    {
        int nStart = 0;
        // For a|b, of length 3, the passes take 0 to 1 and 2 to 3, then nStart is 4 and the loop
        // ends. Empty pieces are skipped, so an empty string adds no entry.
        while (nStart <= sHistory.GetLength())
        {
            int nEnd = sHistory.Find(kSeparator, nStart);
            if (nEnd < 0) nEnd = sHistory.GetLength();
            const CString sItem = sHistory.Mid(nStart, nEnd - nStart);
            if (!sItem.IsEmpty()) AddString(sItem);
            nStart = nEnd + 1;
        }
    }
    if (bSelectFirst)
    {
        // On an empty list this selects nothing and clears the edit.
        SetCurSel(0);
        // In a drop-down combo the focus sits in the combo's edit, not in the combo itself.
        const HWND hFocus = ::GetFocus();
        if (hFocus != NULL && (hFocus == m_hWnd || ::IsChild(m_hWnd, hFocus)) && IsWindowEnabled()) SetEditSel(0, -1);
    }
    return TRUE;
}

// Changes the flag only; RefreshToolbar has to follow before the button appears or disappears. An
// index outside the table is ignored.
void COXHistoryCombo::ShowButton(int nIndex, BOOL bShow)
{
    if (nIndex >= 0 && nIndex < kButtonFlagCount) m_bShowButtons[nIndex] = bShow;
}

BOOL COXHistoryCombo::IsButtonShown(int nIndex) const
{
    return nIndex >= 0 && nIndex < kButtonFlagCount && m_bShowButtons[nIndex];
}

// Rebuilds the buttons from the resource each time, so that a button removed earlier can come back
// once its flag is set.
void COXHistoryCombo::RefreshToolbar()
{
    if (m_pToolbar == NULL || !::IsWindow(m_pToolbar->m_hWnd)) return;
    if (m_pToolbar->LoadToolBar(m_nToolbarResourceID))
    {
        struct Button
        {
            UINT nID, nStyle;
            int iImage;
        };
        std::vector<Button> kept;
        // Buttons past the flags' reach stay hidden: a flag says which button is shown.
        const int nCount = m_pToolbar->GetCount();
        for (int i = 0; i < nCount && i < kButtonFlagCount; ++i)
        {
            // ID, style and image are copied before SetButtons replaces the button set they come
            // from.
            Button button = {};
            m_pToolbar->GetButtonInfo(i, button.nID, button.nStyle, button.iImage);
            if (m_bShowButtons[i]) kept.push_back(button);
        }
        std::vector<UINT> ids;
        for (const Button& button : kept) ids.push_back(button.nID);
        m_pToolbar->SetButtons(ids.empty() ? NULL : ids.data(), static_cast<int>(ids.size()));
        // The kept buttons have moved up, so their data is written back by new position: with
        // buttons 0 and 2 kept, button 2 now sits at position 1 and needs its own style and image
        // there.
        for (size_t i = 0; i < kept.size(); ++i)
            m_pToolbar->SetButtonInfo(static_cast<int>(i), kept[i].nID, kept[i].nStyle, kept[i].iImage);
        m_pToolbar->ShowWindow(kept.empty() ? SW_HIDE : SW_SHOWNA);
    }
    // The toolbar's width depends on the buttons left, so it has to be placed again.
    PositionToolbar(m_nToolbarPosition, FALSE);
}

// Uses m_pToolbar without a test, so the caller must have checked it, as PositionToolbar does.
CRect COXHistoryCombo::ToParentClient(const CRect& rect) const
{
    CRect result = rect;
    if (CWnd* pParent = m_pToolbar->GetParent()) pParent->ScreenToClient(&result);
    return result;
}

void COXHistoryCombo::PositionToolbar(int nPosition, BOOL bTouching)
{
    // Stored before the window test, so a position chosen before creation is used once the toolbar
    // exists.
    m_nToolbarPosition = nPosition;
    m_bTouching = bTouching;
    if (m_pToolbar == NULL || !::IsWindow(m_pToolbar->m_hWnd) || !::IsWindow(m_hWnd)) return;
    BOOL bAnyButton = FALSE;
    for (int i = 0; i < kButtonFlagCount; ++i) bAnyButton = bAnyButton || m_bShowButtons[i];
    // Outside the table there is no place for the toolbar: it is hidden as for TBPNone.
    if (!bAnyButton || nPosition < TBPTopLeft || nPosition > TBPRightBottom)
    {
        m_pToolbar->ShowWindow(SW_HIDE);
        return;
    }
    m_pToolbar->ShowWindow(SW_SHOWNA);

    CRect window;
    GetWindowRect(&window);
    // The toolbar is a child of the parent window, and MoveWindow expects the parent's client
    // coordinates, not screen ones.
    const CRect combo = ToParentClient(window);
    m_pToolbar->SetBarStyle(m_pToolbar->GetBarStyle() | CBRS_ORIENT_HORZ);
    const CSize size = m_pToolbar->CalcFixedLayout(FALSE, TRUE);
    const int W = size.cx, H = size.cy;
    const int L = combo.left, T = combo.top, R = combo.right, B = combo.bottom;
    const int bl = m_pToolbar->m_cxLeftBorder, br = m_pToolbar->m_cxRightBorder;
    const int bt = m_pToolbar->m_cyTopBorder, bb = m_pToolbar->m_cyBottomBorder;
    // Decides whether the toolbar's border on the side facing the combo is laid over the combo (1)
    // or the two rectangles just meet (0).
    const int k = bTouching ? 0 : 1;
    int x = 0, y = 0;
    // Take a combo from (100, 50) to (300, 74), a toolbar of 60 by 24 and borders of 2.
    // TBPRightCenter gives x = 300 - 2 = 298, or 300 when touching, and y = 50 + (24 - 24) / 2 =
    // 50. TBPBottomCenter gives x = 100 + (200 - 60) / 2 = 170. In the corner positions the border
    // offset along the combo's edge lines up the toolbar's contents, not its frame, with that
    // edge.
    switch (nPosition)
    {
        case TBPTopLeft: x = L - bl, y = T - H + k * bt; break;
        case TBPTopCenter: x = L + (R - L - W) / 2, y = T - H + k * bt; break;
        case TBPTopRight: x = R - W + br, y = T - H + k * bt; break;
        case TBPBottomLeft: x = L - bl, y = B - k * bb; break;
        case TBPBottomCenter: x = L + (R - L - W) / 2, y = B - k * bb; break;
        case TBPBottomRight: x = R - W + br, y = B - k * bb; break;
        case TBPLeftTop: x = L - W + k * bl, y = T - bt; break;
        case TBPLeftCenter: x = L - W + k * bl, y = T + (B - T - H) / 2; break;
        case TBPLeftBottom: x = L - W + k * bl, y = B - H + bb; break;
        case TBPRightTop: x = R - k * br, y = T - bt; break;
        case TBPRightCenter: x = R - k * br, y = T + (B - T - H) / 2; break;
        default: x = R - k * br, y = B - H + bb; break; // TBPRightBottom
    }
    m_pToolbar->MoveWindow(x, y, W, H, TRUE);
    m_pToolbar->InvalidateRect(NULL);
}

void COXHistoryCombo::OnDestroy()
{
    CComboBox::OnDestroy();
    if (m_pToolbar != NULL)
    {
        // The toolbar is a child of the combo's parent, so destroying the combo does not take it
        // along; its window may also be gone already.
        if (::IsWindow(m_pToolbar->m_hWnd)) m_pToolbar->DestroyWindow();
        delete m_pToolbar;
    }
    // A fresh toolbar object lets the combo be created again.
    m_pToolbar = new CMFCToolBar;
    // During WM_DESTROY the window and its list still exist, so the items can still be read here.
    if (m_bAutoPersistent) SaveContents(m_sValueName, m_sCompany, m_sApplication, HKEY_CURRENT_USER, TRUE);
}

// Disabling the combo does not reach the toolbar, which is a sibling window, so it is switched
// explicitly. Any selection in the edit is removed as well.
void COXHistoryCombo::OnEnable(BOOL bEnable)
{
    CComboBox::OnEnable(bEnable);
    SetEditSel(0, 0);
    if (m_pToolbar != NULL && ::IsWindow(m_pToolbar->m_hWnd)) m_pToolbar->EnableWindow(bEnable);
}

// As a sibling window the toolbar does not move with the combo, so it is placed again after each
// change of position or size.
void COXHistoryCombo::OnWindowPosChanged(WINDOWPOS* lpwndpos)
{
    if (m_pToolbar != NULL && ::IsWindow(m_pToolbar->m_hWnd)) PositionToolbar(m_nToolbarPosition, FALSE);
    CComboBox::OnWindowPosChanged(lpwndpos);
}

// Passes the idle update on to the toolbar, whose buttons then query the update handlers below.
LRESULT COXHistoryCombo::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam)
{
    if (m_pToolbar != NULL && ::IsWindow(m_pToolbar->m_hWnd))
        m_pToolbar->SendMessage(WM_IDLEUPDATECMDUI, wParam, lParam);
    return 0;
}

// Takes the tip from the string resource with the command's ID, in the MFC form of prompt, line
// break, tip. Returning FALSE leaves the notification to other handlers.
BOOL COXHistoryCombo::OnToolTipText(UINT /*nID*/, NMHDR* pNMHDR, LRESULT* pResult)
{
    NMTTDISPINFOW* pInfo = reinterpret_cast<NMTTDISPINFOW*>(pNMHDR);
    UINT_PTR nToolID = pNMHDR->idFrom;
    // With this flag idFrom holds a window handle, which is turned into that control's ID.
    if (pInfo->uFlags & TTF_IDISHWND) nToolID = static_cast<UINT_PTR>(::GetDlgCtrlID(reinterpret_cast<HWND>(nToolID)));
    if (nToolID == 0 || nToolID > 0xFFFF) return FALSE;
    TCHAR szString[kMaxToolTipString + 1] = {};
    if (::LoadString(AfxGetResourceHandle(), static_cast<UINT>(nToolID), szString, kMaxToolTipString + 1) <= 0)
        return FALSE;
    CString sTip(szString);
    const int nBreak = sTip.Find(_T('\n'));
    // From "Add the text\nAdd" this keeps "Add"; a string without a line break gives an empty tip,
    // and anything after a second break is cut off.
    sTip = nBreak >= 0 ? sTip.Mid(nBreak + 1) : CString();
    const int nBreak2 = sTip.Find(_T('\n'));
    if (nBreak2 >= 0) sTip = sTip.Left(nBreak2);
    // szText holds 80 characters, so 79 and the terminator fit.
    lstrcpyn(pInfo->szText, sTip.Left(kMaxToolTipText), _countof(pInfo->szText));
    pInfo->lpszText = pInfo->szText;
    *pResult = 0;
    ::SetWindowPos(pNMHDR->hwndFrom, HWND_TOP, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    return TRUE;
}

void COXHistoryCombo::OnAdd() { AddNewItem(NULL); }

// The Can... methods are virtual, so a derived class can change when a button is available; a
// disabled combo turns it off in any case.
void COXHistoryCombo::OnUpdateAdd(CCmdUI* pCmdUI) { pCmdUI->Enable(CanAddItem() && IsWindowEnabled()); }

void COXHistoryCombo::OnDelete() { DeleteHistoryItem(-1); }

void COXHistoryCombo::OnUpdateDelete(CCmdUI* pCmdUI) { pCmdUI->Enable(CanDeleteItem() && IsWindowEnabled()); }

void COXHistoryCombo::OnBrowse() { BrowseItem(); }

void COXHistoryCombo::OnUpdateBrowse(CCmdUI* pCmdUI) { pCmdUI->Enable(CanBrowseItem() && IsWindowEnabled()); }

// Does nothing on purpose of the map: having a handler here keeps the reserved IDs from falling
// through to OnOtherCommand and the parent.
void COXHistoryCombo::OnReserved(UINT /*nID*/) {}

void COXHistoryCombo::OnUpdateReserved(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

// Hands a command without an entry of its own to the parent, with the toolbar's handle as the
// sender.
void COXHistoryCombo::OnOtherCommand(UINT nID)
{
    CWnd* pParent = GetParent();
    if (pParent == NULL) return;
    pParent->SendMessage(WM_COMMAND, MAKEWPARAM(nID, 0),
                         reinterpret_cast<LPARAM>(m_pToolbar != NULL ? m_pToolbar->m_hWnd : NULL));
}

void COXHistoryCombo::OnUpdateOtherCommand(CCmdUI* pCmdUI)
{
    // TRUE disables the button when the parent has no handler for its command.
    if (CWnd* pParent = GetParent()) pCmdUI->DoUpdate(pParent, TRUE);
}
