// The common-control wrappers: creation, the members that need more than one message, and the
// owner-draw entry points of list, header and tab controls.
#include "afxcmn.h"

#include <vector>

// Wraps the Windows common controls: methods fill the structure a control message expects, send it
// and unpack the answer. Creation goes through CreateCommonControl, which registers the class
// first, except for tooltips, which are popups and do it themselves. Short overloads of SetItem
// and InsertItem funnel into a longer one whose mask tells the control which fields count. List,
// header and tab controls receive WM_DRAWITEM back in OnChildNotify and pass it to DrawItem.
IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CAnimateCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)
IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)

namespace
{

// Registers the control's window class before the first window of it is made.
void InitCommonControl(DWORD dwClasses)
{
    INITCOMMONCONTROLSEX icc = {sizeof(INITCOMMONCONTROLSEX), dwClasses};
    ::InitCommonControlsEx(&icc);
}

// WS_CHILD is added here, so callers need not pass it. The qualified call runs CWnd's own CreateEx
// and bypasses any override.
BOOL CreateCommonControl(CWnd* pWnd, DWORD dwClasses, LPCTSTR lpszClass, DWORD dwExStyle, DWORD dwStyle,
                         const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    InitCommonControl(dwClasses);
    return pWnd->CWnd::CreateEx(dwExStyle, lpszClass, NULL, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

// Owner-drawn common controls take WM_DRAWITEM back through reflection; the rest goes to CWnd.
template <class TControl> BOOL ReflectDrawItem(TControl* pControl, UINT message, LPARAM lParam, LRESULT* pResult)
{
    // FALSE tells OnChildNotify to pass the message on to CWnd.
    if (message != WM_DRAWITEM) return FALSE;
    pControl->DrawItem((LPDRAWITEMSTRUCT)lParam);
    if (pResult != NULL) *pResult = TRUE;
    return TRUE;
}

// Reads a text that may be longer than any fixed buffer: grows until the control leaves room.
template <class TFetch> CString ReadGrowingText(TFetch fetch)
{
    CString str;
    // Sizes run 256, 1024, 4096 and so on up to 0x100000; a text longer than the last one comes
    // back cut.
    for (int nSize = 256; nSize <= 0x100000; nSize *= 4)
    {
        LPTSTR pBuffer = str.GetBuffer(nSize);
        // Gives an empty string if the control writes nothing.
        pBuffer[0] = 0;
        int nLength = fetch(pBuffer, nSize);
        // ReleaseBuffer looks for the terminator, so one must exist inside the buffer even if the
        // control filled it completely.
        pBuffer[nSize - 1] = 0;
        str.ReleaseBuffer();
        // A text that just fits looks the same as one that was cut: 255 characters in a buffer of
        // 256 cause another round with 1024.
        if (nLength < nSize - 1 && str.GetLength() < nSize - 1) break;
    }
    return str;
}

} // namespace

// Each wrapper destroys its control with it, as a CWnd does.
CSliderCtrl::~CSliderCtrl() { DestroyWindow(); }
CProgressCtrl::~CProgressCtrl() { DestroyWindow(); }
CAnimateCtrl::~CAnimateCtrl() { DestroyWindow(); }
CSpinButtonCtrl::~CSpinButtonCtrl() { DestroyWindow(); }
CToolTipCtrl::~CToolTipCtrl() { DestroyWindow(); }
CHeaderCtrl::~CHeaderCtrl() { DestroyWindow(); }
CListCtrl::~CListCtrl() { DestroyWindow(); }
CTreeCtrl::~CTreeCtrl() { DestroyWindow(); }
CTabCtrl::~CTabCtrl() { DestroyWindow(); }

/////////////////////////////////////////////////////////////////////////////
// CSliderCtrl

BOOL CSliderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateCommonControl(this, ICC_BAR_CLASSES, TRACKBAR_CLASS, 0, dwStyle, rect, pParentWnd, nID);
}

BOOL CSliderCtrl::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateCommonControl(this, ICC_BAR_CLASSES, TRACKBAR_CLASS, dwExStyle, dwStyle, rect, pParentWnd, nID);
}

// The cast is unchecked, and FromHandle may return a temporary wrapper, so the pointer should not
// be stored.
CToolTipCtrl* CSliderCtrl::GetToolTips() const
{
    return (CToolTipCtrl*)CWnd::FromHandle((HWND)SendMessage(TBM_GETTOOLTIPS, 0, 0));
}

void CSliderCtrl::SetToolTips(CToolTipCtrl* pWndTip)
{
    SendMessage(TBM_SETTOOLTIPS, (WPARAM)pWndTip->GetSafeHwnd(), 0);
}

/////////////////////////////////////////////////////////////////////////////
// CAnimateCtrl

BOOL CAnimateCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateCommonControl(this, ICC_ANIMATE_CLASS, ANIMATE_CLASS, 0, dwStyle, rect, pParentWnd, nID);
}

BOOL CAnimateCtrl::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateCommonControl(this, ICC_ANIMATE_CLASS, ANIMATE_CLASS, dwExStyle, dwStyle, rect, pParentWnd, nID);
}

/////////////////////////////////////////////////////////////////////////////
// CProgressCtrl

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateCommonControl(this, ICC_PROGRESS_CLASS, PROGRESS_CLASS, 0, dwStyle, rect, pParentWnd, nID);
}

BOOL CProgressCtrl::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateCommonControl(this, ICC_PROGRESS_CLASS, PROGRESS_CLASS, dwExStyle, dwStyle, rect, pParentWnd, nID);
}

void CProgressCtrl::GetRange(int& nLower, int& nUpper) const
{
    PBRANGE range = {0, 0};
    // The message's return value carries one limit; the structure delivers both.
    SendMessage(PBM_GETRANGE, FALSE, (LPARAM)&range);
    nLower = range.iLow;
    nUpper = range.iHigh;
}

/////////////////////////////////////////////////////////////////////////////
// CSpinButtonCtrl

BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateCommonControl(this, ICC_UPDOWN_CLASS, UPDOWN_CLASS, 0, dwStyle, rect, pParentWnd, nID);
}

BOOL CSpinButtonCtrl::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateCommonControl(this, ICC_UPDOWN_CLASS, UPDOWN_CLASS, dwExStyle, dwStyle, rect, pParentWnd, nID);
}

void CSpinButtonCtrl::GetRange(int& lower, int& upper) const
{
    DWORD dw = GetRange();
    // The limits are packed as signed 16-bit values, the lower one in the high word. 0xFF9C0064
    // unpacks to -100 and 100; without the casts the lower limit would read 65436.
    lower = (short)HIWORD(dw);
    upper = (short)LOWORD(dw);
}

/////////////////////////////////////////////////////////////////////////////
// CToolTipCtrl

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle) { return CreateEx(pParentWnd, dwStyle, 0); }

// Does not use CreateCommonControl, because that adds WS_CHILD and a tooltip is a popup window
// without a control ID.
BOOL CToolTipCtrl::CreateEx(CWnd* pParentWnd, DWORD dwStyle, DWORD dwStyleEx)
{
    InitCommonControl(ICC_WIN95_CLASSES);
    BOOL bResult = CWnd::CreateEx(dwStyleEx, TOOLTIPS_CLASS, NULL, WS_POPUP | dwStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, pParentWnd->GetSafeHwnd(), NULL);
    if (bResult) SetOwner(pParentWnd);
    return bResult;
}

// Sets the pair by which the control recognises a tool, hwnd and uId. With nIDTool 0 the whole
// window is the tool: its handle becomes the ID and its parent the owner. Otherwise the tool is an
// area of pWnd known by number. Later calls must pass the same pWnd and nIDTool as AddTool did, or
// they address another tool.
void CToolTipCtrl::FillInToolInfo(TOOLINFO& ti, CWnd* pWnd, UINT_PTR nIDTool) const
{
    memset(&ti, 0, sizeof(TOOLINFO));
    ti.cbSize = sizeof(TOOLINFO);
    HWND hWnd = pWnd->GetSafeHwnd();
    if (nIDTool == 0)
    {
        ti.hwnd = ::GetParent(hWnd);
        ti.uFlags = TTF_IDISHWND;
        ti.uId = (UINT_PTR)hWnd;
    }
    else
    {
        ti.hwnd = hWnd;
        ti.uFlags = 0;
        ti.uId = nIDTool;
    }
}

void CToolTipCtrl::GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool) const
{
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    // Longest text returned, terminator included; the size goes along in wParam.
    const int nSize = 1024;
    ti.lpszText = str.GetBuffer(nSize);
    // Leaves an empty string if the tool is unknown.
    ti.lpszText[0] = 0;
    SendMessage(TTM_GETTEXT, nSize, (LPARAM)&ti);
    str.ReleaseBuffer();
}

BOOL CToolTipCtrl::GetToolInfo(CToolInfo& ToolInfo, CWnd* pWnd, UINT_PTR nIDTool) const
{
    FillInToolInfo(ToolInfo, pWnd, nIDTool);
    ToolInfo.szText[0] = 0;
    // The text lands in the structure's own buffer, so a copy of ToolInfo would still point into
    // the original.
    ToolInfo.lpszText = ToolInfo.szText;
    return (BOOL)SendMessage(TTM_GETTOOLINFO, 0, (LPARAM)&ToolInfo);
}

// Matters for tools with a nonzero ID; one that covers a whole window has no use for a rectangle.
void CToolTipCtrl::SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect)
{
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    ti.rect = *lpRect;
    SendMessage(TTM_NEWTOOLRECT, 0, (LPARAM)&ti);
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    // Without a rectangle the zeroed one stays, which suits a tool that is a whole window.
    if (lpRectTool != NULL) ti.rect = *lpRectTool;
    // Module and string ID travel together: the control loads the text from this module's
    // resources.
    ti.hinst = AfxGetResourceHandle();
    ti.lpszText = MAKEINTRESOURCE(nIDText);
    return (BOOL)SendMessage(TTM_ADDTOOL, 0, (LPARAM)&ti);
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    if (lpRectTool != NULL) ti.rect = *lpRectTool;
    // The cast is needed because the field is not const. LPSTR_TEXTCALLBACK may stand here too;
    // the text is then requested by notification when the tip is about to show.
    ti.lpszText = (LPTSTR)lpszText;
    return (BOOL)SendMessage(TTM_ADDTOOL, 0, (LPARAM)&ti);
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    SendMessage(TTM_DELTOOL, 0, (LPARAM)&ti);
}

// pt is in client coordinates of pWnd. lpToolInfo is optional and is written on a hit alone.
BOOL CToolTipCtrl::HitTest(CWnd* pWnd, CPoint pt, LPTOOLINFO lpToolInfo) const
{
    TTHITTESTINFO hti;
    memset(&hti, 0, sizeof(hti));
    // The nested structure needs its own size, as the control uses it to tell which layout it was
    // given.
    hti.ti.cbSize = sizeof(TOOLINFO);
    hti.hwnd = pWnd->GetSafeHwnd();
    hti.pt = pt;
    if (!SendMessage(TTM_HITTEST, 0, (LPARAM)&hti)) return FALSE;
    if (lpToolInfo != NULL) *lpToolInfo = hti.ti;
    return TRUE;
}

// Replaces the text alone; the tool must already have been added under the same pWnd and nIDTool.
void CToolTipCtrl::UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    ti.lpszText = (LPTSTR)lpszText;
    SendMessage(TTM_UPDATETIPTEXT, 0, (LPARAM)&ti);
}

void CToolTipCtrl::UpdateTipText(UINT nIDText, CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    ti.hinst = AfxGetResourceHandle();
    ti.lpszText = MAKEINTRESOURCE(nIDText);
    SendMessage(TTM_UPDATETIPTEXT, 0, (LPARAM)&ti);
}

/////////////////////////////////////////////////////////////////////////////
// CHeaderCtrl

BOOL CHeaderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateCommonControl(this, ICC_LISTVIEW_CLASSES, WC_HEADER, 0, dwStyle, rect, pParentWnd, nID);
}

BOOL CHeaderCtrl::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateCommonControl(this, ICC_LISTVIEW_CLASSES, WC_HEADER, dwExStyle, dwStyle, rect, pParentWnd, nID);
}

// With iCount -1 the header's item count is used, so piArray must have room for that many
// integers.
BOOL CHeaderCtrl::GetOrderArray(LPINT piArray, int iCount)
{
    if (iCount == -1) iCount = GetItemCount();
    return (BOOL)SendMessage(HDM_GETORDERARRAY, iCount, (LPARAM)piArray);
}

CImageList* CHeaderCtrl::CreateDragImage(int nIndex)
{
    HIMAGELIST hImageList = (HIMAGELIST)SendMessage(HDM_CREATEDRAGIMAGE, nIndex, 0);
    if (hImageList == NULL) return NULL;
    // The caller owns the returned list and deletes it.
    CImageList* pImageList = new CImageList;
    // From here the wrapper owns the handle, and deleting the wrapper destroys the image list.
    pImageList->Attach(hImageList);
    return pImageList;
}

// Default for owner-drawn items that paints nothing. The message still counts as handled, so a
// derived class has to override this to show anything.
void CHeaderCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

// Called when the parent hands one of the control's own messages back to it; drawing is taken here
// and the rest follows CWnd's normal path.
BOOL CHeaderCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (ReflectDrawItem(this, message, lParam, pResult)) return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

/////////////////////////////////////////////////////////////////////////////
// CListCtrl

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateCommonControl(this, ICC_LISTVIEW_CLASSES, WC_LISTVIEW, 0, dwStyle, rect, pParentWnd, nID);
}

BOOL CListCtrl::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateCommonControl(this, ICC_LISTVIEW_CLASSES, WC_LISTVIEW, dwExStyle, dwStyle, rect, pParentWnd, nID);
}

// Arguments whose bit is missing from nMask are ignored by the control, so callers can pass 0 or
// NULL for them.
BOOL CListCtrl::SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState, UINT nStateMask,
                        LPARAM lParam)
{
    LVITEM lvi;
    memset(&lvi, 0, sizeof(lvi));
    lvi.mask = nMask;
    lvi.iItem = nItem;
    lvi.iSubItem = nSubItem;
    lvi.stateMask = nStateMask;
    lvi.state = nState;
    lvi.pszText = (LPTSTR)lpszItem;
    lvi.iImage = nImage;
    lvi.lParam = lParam;
    return (BOOL)SendMessage(LVM_SETITEM, 0, (LPARAM)&lvi);
}

// As above, with an indent that counts when nMask contains LVIF_INDENT.
BOOL CListCtrl::SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState, UINT nStateMask,
                        LPARAM lParam, int nIndent)
{
    LVITEM lvi;
    memset(&lvi, 0, sizeof(lvi));
    lvi.mask = nMask;
    lvi.iItem = nItem;
    lvi.iSubItem = nSubItem;
    lvi.stateMask = nStateMask;
    lvi.state = nState;
    lvi.pszText = (LPTSTR)lpszItem;
    lvi.iImage = nImage;
    lvi.lParam = lParam;
    lvi.iIndent = nIndent;
    return (BOOL)SendMessage(LVM_SETITEM, 0, (LPARAM)&lvi);
}

// Positions are the selected item's index plus one, so that NULL ends the walk.
POSITION CListCtrl::GetFirstSelectedItemPosition() const
{
    return (POSITION)(DWORD_PTR)(1 + GetNextItem(-1, LVNI_SELECTED));
}

// Returns the current item and moves pos to the next selected one. With items 2 and 5 selected,
// pos 3 returns 2 and becomes 6, then returns 5 and becomes NULL. pos must not be NULL on entry:
// that would return -1 and start the walk again.
int CListCtrl::GetNextSelectedItem(POSITION& pos) const
{
    int nOldPos = (int)(DWORD_PTR)pos - 1;
    pos = (POSITION)(DWORD_PTR)(1 + GetNextItem(nOldPos, LVNI_SELECTED));
    return nOldPos;
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const
{
    // The rectangle carries input as well: the control reads the wanted part from left before it
    // writes the result.
    lpRect->left = (LONG)nCode;
    return (BOOL)SendMessage(LVM_GETITEMRECT, nItem, (LPARAM)lpRect);
}

BOOL CListCtrl::GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const
{
    // The request travels in the rectangle: sub-item in top, wanted area in left. Both are
    // overwritten by the answer.
    ref.top = iSubItem;
    ref.left = nArea;
    return (BOOL)SendMessage(LVM_GETSUBITEMRECT, iItem, (LPARAM)(LPRECT)ref);
}

BOOL CListCtrl::GetColumnOrderArray(LPINT piArray, int iCount)
{
    if (iCount == -1)
    {
        CHeaderCtrl* pHeader = GetHeaderCtrl();
        // A list without a header has no columns to report, so the count becomes 0.
        iCount = pHeader != NULL ? pHeader->GetItemCount() : 0;
    }
    return (BOOL)SendMessage(LVM_GETCOLUMNORDERARRAY, iCount, (LPARAM)piArray);
}

// Bits outside nMask keep their value. The item goes in wParam, and the message needs no lvi.mask.
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    LVITEM lvi;
    memset(&lvi, 0, sizeof(lvi));
    lvi.stateMask = nMask;
    lvi.state = nState;
    return (BOOL)SendMessage(LVM_SETITEMSTATE, nItem, (LPARAM)&lvi);
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    return ReadGrowingText(
        [&](LPTSTR pBuffer, int nSize)
        {
            LVITEM lvi;
            memset(&lvi, 0, sizeof(lvi));
            lvi.iSubItem = nSubItem;
            lvi.cchTextMax = nSize;
            lvi.pszText = pBuffer;
            // Returns the number of characters copied, which ReadGrowingText compares with the
            // buffer size.
            return (int)SendMessage(LVM_GETITEMTEXT, nItem, (LPARAM)&lvi);
        });
}

// Uses the caller's buffer and does not grow it: a longer text is cut, and nLen includes the
// terminator.
int CListCtrl::GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const
{
    LVITEM lvi;
    memset(&lvi, 0, sizeof(lvi));
    lvi.iSubItem = nSubItem;
    lvi.cchTextMax = nLen;
    lvi.pszText = lpszText;
    return (int)SendMessage(LVM_GETITEMTEXT, nItem, (LPARAM)&lvi);
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText)
{
    LVITEM lvi;
    memset(&lvi, 0, sizeof(lvi));
    lvi.iSubItem = nSubItem;
    lvi.pszText = (LPTSTR)lpszText;
    return (BOOL)SendMessage(LVM_SETITEMTEXT, nItem, (LPARAM)&lvi);
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData)
{
    // Item data belongs to the whole row, hence sub-item 0.
    return SetItem(nItem, 0, LVIF_PARAM, NULL, 0, 0, 0, (LPARAM)dwData);
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const
{
    LVITEM lvi;
    memset(&lvi, 0, sizeof(lvi));
    lvi.iItem = nItem;
    lvi.mask = LVIF_PARAM;
    // A failed query looks the same as an item whose data is 0.
    if (!GetItem(&lvi)) return 0;
    return (DWORD_PTR)lvi.lParam;
}

BOOL CListCtrl::GetCheck(int nItem) const
{
    // The state image index sits in bits 12 to 15: 0x2000 gives 2 and so TRUE, 0x1000 gives 1 and
    // so FALSE. This presumes a list with check boxes.
    UINT nState = (UINT)SendMessage(LVM_GETITEMSTATE, nItem, LVIS_STATEIMAGEMASK);
    // State image 1 is the empty box, 2 the checked one.
    return (BOOL)((nState >> 12) - 1);
}

BOOL CListCtrl::SetCheck(int nItem, BOOL fCheck)
{
    LVITEM lvi;
    memset(&lvi, 0, sizeof(lvi));
    // Limits the change to the state image, so selection and focus survive.
    lvi.stateMask = LVIS_STATEIMAGEMASK;
    // Shifts the index into bits 12 to 15: checked becomes 0x2000 and unchecked 0x1000, the values
    // GetCheck decodes.
    lvi.state = INDEXTOSTATEIMAGEMASK(fCheck ? 2 : 1);
    return (BOOL)SendMessage(LVM_SETITEMSTATE, nItem, (LPARAM)&lvi);
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem) { return InsertItem(LVIF_TEXT, nItem, lpszItem, 0, 0, 0, 0); }

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage)
{
    return InsertItem(LVIF_TEXT | LVIF_IMAGE, nItem, lpszItem, 0, 0, nImage, 0);
}

// The other argument-list overloads end here. The result is the index the item really got, which
// in a sorted list may differ from nItem, or -1 on failure.
int CListCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage,
                          LPARAM lParam)
{
    LVITEM item;
    memset(&item, 0, sizeof(item));
    item.mask = nMask;
    item.iItem = nItem;
    // Insertion creates a whole row, so this must be 0; other columns are filled later with
    // SetItemText.
    item.iSubItem = 0;
    item.pszText = (LPTSTR)lpszItem;
    item.state = nState;
    item.stateMask = nStateMask;
    item.iImage = nImage;
    item.lParam = lParam;
    return InsertItem(&item);
}

// Returns -1 when no item is at pt; the flags then still tell where the point lies.
int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    LVHITTESTINFO hti;
    memset(&hti, 0, sizeof(hti));
    hti.pt = pt;
    int nResult = (int)SendMessage(LVM_HITTEST, 0, (LPARAM)&hti);
    if (pFlags != NULL) *pFlags = hti.flags;
    return nResult;
}

// -1 for width or sub-item means not given: the mask bit stays clear and the control applies its
// default. Width 80 with sub-item -1 sets the text, format and width bits.
int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem)
{
    LVCOLUMN column;
    memset(&column, 0, sizeof(column));
    column.mask = LVCF_TEXT | LVCF_FMT;
    column.pszText = (LPTSTR)lpszColumnHeading;
    column.fmt = nFormat;
    if (nWidth != -1)
    {
        column.mask |= LVCF_WIDTH;
        column.cx = nWidth;
    }
    if (nSubItem != -1)
    {
        column.mask |= LVCF_SUBITEM;
        column.iSubItem = nSubItem;
    }
    return InsertColumn(nCol, &column);
}

// On success lpPoint receives the image's initial upper-left corner.
CImageList* CListCtrl::CreateDragImage(int nItem, LPPOINT lpPoint)
{
    HIMAGELIST hImageList = (HIMAGELIST)SendMessage(LVM_CREATEDRAGIMAGE, nItem, (LPARAM)lpPoint);
    if (hImageList == NULL) return NULL;
    CImageList* pImageList = new CImageList; // the caller deletes it
    pImageList->Attach(hImageList);
    return pImageList;
}

// Paints nothing by itself; a derived class overrides it for an owner-drawn list.
void CListCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (ReflectDrawItem(this, message, lParam, pResult)) return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

/////////////////////////////////////////////////////////////////////////////
// CTreeCtrl

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateCommonControl(this, ICC_TREEVIEW_CLASSES, WC_TREEVIEW, 0, dwStyle, rect, pParentWnd, nID);
}

BOOL CTreeCtrl::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateCommonControl(this, ICC_TREEVIEW_CLASSES, WC_TREEVIEW, dwExStyle, dwStyle, rect, pParentWnd, nID);
}

// The handle overlays the start of the rectangle. If the call returns FALSE, as for an item that
// is not visible, the rectangle holds no usable coordinates.
BOOL CTreeCtrl::GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const
{
    *(HTREEITEM*)lpRect = hItem; // TVM_GETITEMRECT reads the item from the rectangle
    return (BOOL)SendMessage(TVM_GETITEMRECT, (WPARAM)bTextOnly, (LPARAM)lpRect);
}

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const
{
    return ReadGrowingText(
        [&](LPTSTR pBuffer, int nSize)
        {
            TVITEM item;
            memset(&item, 0, sizeof(item));
            item.hItem = hItem;
            item.mask = TVIF_TEXT;
            item.pszText = pBuffer;
            item.cchTextMax = nSize;
            SendMessage(TVM_GETITEM, 0, (LPARAM)&item);
            // TVM_GETITEM reports just success, so the length is measured. The buffer starts out
            // empty, so a failed call measures 0 and ends the loop.
            return lstrlen(pBuffer);
        });
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const
{
    TVITEM item;
    memset(&item, 0, sizeof(item));
    item.hItem = hItem;
    item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    BOOL bResult = GetItem(&item);
    // The caller's variables keep their values if the query fails.
    if (bResult)
    {
        nImage = item.iImage;
        nSelectedImage = item.iSelectedImage;
    }
    return bResult;
}

UINT CTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask) const
{
    TVITEM item;
    memset(&item, 0, sizeof(item));
    item.hItem = hItem;
    item.mask = TVIF_STATE;
    item.stateMask = nStateMask;
    GetItem(&item);
    // Masked again because the control may return more bits than were asked for. On failure the
    // zeroed item gives 0.
    return item.state & nStateMask;
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const
{
    TVITEM item;
    memset(&item, 0, sizeof(item));
    item.hItem = hItem;
    item.mask = TVIF_PARAM;
    // As in the list control, 0 may mean failure or a stored 0.
    if (!GetItem(&item)) return 0;
    return (DWORD_PTR)item.lParam;
}

// Common route for the text, image, state and data setters below; each sets its own mask bits and
// passes zeros for the rest.
BOOL CTreeCtrl::SetItem(HTREEITEM hItem, UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                        UINT nStateMask, LPARAM lParam)
{
    TVITEM item;
    memset(&item, 0, sizeof(item));
    item.hItem = hItem;
    item.mask = nMask;
    item.pszText = (LPTSTR)lpszItem;
    item.iImage = nImage;
    item.iSelectedImage = nSelectedImage;
    item.state = nState;
    item.stateMask = nStateMask;
    item.lParam = lParam;
    return (BOOL)SendMessage(TVM_SETITEM, 0, (LPARAM)&item);
}

BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCTSTR lpszItem)
{
    return SetItem(hItem, TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0);
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage)
{
    return SetItem(hItem, TVIF_IMAGE | TVIF_SELECTEDIMAGE, NULL, nImage, nSelectedImage, 0, 0, 0);
}

BOOL CTreeCtrl::SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask)
{
    // Bits outside nStateMask stay as they are, so a bit must be in the mask to be set or cleared.
    return SetItem(hItem, TVIF_STATE, NULL, 0, 0, nState, nStateMask, 0);
}

BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData)
{
    return SetItem(hItem, TVIF_PARAM, NULL, 0, 0, 0, 0, (LPARAM)dwData);
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const
{
    TVITEM item;
    memset(&item, 0, sizeof(item));
    item.hItem = hItem;
    item.mask = TVIF_CHILDREN;
    GetItem(&item);
    // Reports the item's children flag and does not count children; a failed query leaves 0 and
    // reads as none.
    return item.cChildren != 0;
}

BOOL CTreeCtrl::GetCheck(HTREEITEM hItem) const
{
    TVITEM item;
    memset(&item, 0, sizeof(item));
    item.mask = TVIF_HANDLE | TVIF_STATE;
    item.hItem = hItem;
    // Asks for the state image bits, so that other states do not disturb the shift below.
    item.stateMask = TVIS_STATEIMAGEMASK;
    GetItem(&item);
    // State image 1 is the empty box, 2 the checked one.
    return (BOOL)((item.state >> 12) - 1);
}

BOOL CTreeCtrl::SetCheck(HTREEITEM hItem, BOOL fCheck)
{
    TVITEM item;
    memset(&item, 0, sizeof(item));
    item.mask = TVIF_HANDLE | TVIF_STATE;
    item.hItem = hItem;
    // Keeps selection, expansion and other state bits out of the change.
    item.stateMask = TVIS_STATEIMAGEMASK;
    item.state = INDEXTOSTATEIMAGEMASK(fCheck ? 2 : 1);
    return SetItem(&item);
}

// The other argument-list overloads end here. hInsertAfter is a sibling or one of TVI_FIRST,
// TVI_LAST and TVI_SORT; the result is NULL on failure.
HTREEITEM CTreeCtrl::InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                                UINT nStateMask, LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    TVINSERTSTRUCT tvis;
    memset(&tvis, 0, sizeof(tvis));
    tvis.hParent = hParent;
    tvis.hInsertAfter = hInsertAfter;
    tvis.item.mask = nMask;
    tvis.item.pszText = (LPTSTR)lpszItem;
    tvis.item.iImage = nImage;
    tvis.item.iSelectedImage = nSelectedImage;
    tvis.item.state = nState;
    tvis.item.stateMask = nStateMask;
    tvis.item.lParam = lParam;
    return InsertItem(&tvis);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    return InsertItem(TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0, hParent, hInsertAfter);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent,
                                HTREEITEM hInsertAfter)
{
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, lpszItem, nImage, nSelectedImage, 0, 0, 0, hParent,
                      hInsertAfter);
}

// Returns NULL when the point is on no item; pt is in client coordinates and pFlags is optional.
HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    TVHITTESTINFO hti;
    memset(&hti, 0, sizeof(hti));
    hti.pt = pt;
    HTREEITEM hItem = (HTREEITEM)SendMessage(TVM_HITTEST, 0, (LPARAM)&hti);
    if (pFlags != NULL) *pFlags = hti.flags;
    return hItem;
}

// The tree needs an image list of its own for this; without one there is no drag image and the
// result is NULL.
CImageList* CTreeCtrl::CreateDragImage(HTREEITEM hItem)
{
    HIMAGELIST hImageList = (HIMAGELIST)SendMessage(TVM_CREATEDRAGIMAGE, 0, (LPARAM)hItem);
    if (hImageList == NULL) return NULL;
    CImageList* pImageList = new CImageList; // the caller deletes it
    pImageList->Attach(hImageList);
    return pImageList;
}

/////////////////////////////////////////////////////////////////////////////
// CTabCtrl

BOOL CTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateCommonControl(this, ICC_TAB_CLASSES, WC_TABCONTROL, 0, dwStyle, rect, pParentWnd, nID);
}

BOOL CTabCtrl::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateCommonControl(this, ICC_TAB_CLASSES, WC_TABCONTROL, dwExStyle, dwStyle, rect, pParentWnd, nID);
}

DWORD CTabCtrl::GetItemState(int nItem, DWORD dwMask) const
{
    TCITEM item;
    memset(&item, 0, sizeof(item));
    item.mask = TCIF_STATE;
    item.dwStateMask = dwMask;
    GetItem(nItem, &item);
    // Drops bits that were not requested; a failed query leaves the zeroed state and returns 0.
    return item.dwState & dwMask;
}

// The mask comes before the state here, the reverse of SetItemState in the list and tree controls.
// Swapped arguments would compile without complaint.
BOOL CTabCtrl::SetItemState(int nItem, DWORD dwMask, DWORD dwState)
{
    TCITEM item;
    memset(&item, 0, sizeof(item));
    item.mask = TCIF_STATE;
    item.dwState = dwState;
    item.dwStateMask = dwMask;
    return SetItem(nItem, &item);
}

LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem) { return InsertItem(TCIF_TEXT, nItem, lpszItem, 0, 0); }

LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage)
{
    return InsertItem(TCIF_TEXT | TCIF_IMAGE, nItem, lpszItem, nImage, 0);
}

// The shorter overloads end here; nMask decides whether image and lParam count.
LONG CTabCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, int nImage, LPARAM lParam)
{
    TCITEM item;
    memset(&item, 0, sizeof(item));
    item.mask = nMask;
    item.pszText = (LPTSTR)lpszItem;
    item.iImage = nImage;
    item.lParam = lParam;
    return InsertItem(nItem, &item);
}

void CTabCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

// Offers a drawing request to DrawItem first and leaves the other reflected messages to CWnd.
BOOL CTabCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (ReflectDrawItem(this, message, lParam, pResult)) return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

/////////////////////////////////////////////////////////////////////////////
// CToolBarCtrl

IMPLEMENT_DYNAMIC(CToolBarCtrl, CWnd)

CToolBarCtrl::~CToolBarCtrl() { DestroyWindow(); }

BOOL CToolBarCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // Goes through CreateEx so that the button record size is sent on this path too.
    return CreateEx(0, dwStyle, rect, pParentWnd, nID);
}

BOOL CToolBarCtrl::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // Without a window there is nothing to configure, so a failure returns at once.
    if (!CreateCommonControl(this, ICC_BAR_CLASSES, TOOLBARCLASSNAME, dwExStyle, dwStyle, rect, pParentWnd, nID))
        return FALSE;
    // The control must know the record size before any button goes in.
    SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    return TRUE;
}

int CToolBarCtrl::AddBitmap(int nNumButtons, UINT nBitmapID)
{
    // The module handle makes the control read nBitmapID as a resource ID. The result is the index
    // of the first new image, or -1 on failure.
    TBADDBITMAP bitmap = {AfxGetResourceHandle(), nBitmapID};
    return (int)SendMessage(TB_ADDBITMAP, nNumButtons, (LPARAM)&bitmap);
}

int CToolBarCtrl::AddBitmap(int nNumButtons, CBitmap* pBitmap)
{
    // A NULL module tells the control that the second field is a bitmap handle and not a resource
    // ID.
    TBADDBITMAP bitmap = {NULL, (UINT_PTR)pBitmap->GetSafeHandle()};
    return (int)SendMessage(TB_ADDBITMAP, nNumButtons, (LPARAM)&bitmap);
}

void CToolBarCtrl::SaveState(HKEY hKeyRoot, LPCTSTR lpszSubKey, LPCTSTR lpszValueName)
{
    TBSAVEPARAMSW params = {hKeyRoot, lpszSubKey, lpszValueName};
    // TRUE in wParam saves to the registry; the same message with FALSE restores.
    SendMessage(TB_SAVERESTOREW, TRUE, (LPARAM)&params);
}

// Takes the same root, subkey and value name that SaveState was given.
void CToolBarCtrl::RestoreState(HKEY hKeyRoot, LPCTSTR lpszSubKey, LPCTSTR lpszValueName)
{
    TBSAVEPARAMSW params = {hKeyRoot, lpszSubKey, lpszValueName};
    SendMessage(TB_SAVERESTOREW, FALSE, (LPARAM)&params);
}
