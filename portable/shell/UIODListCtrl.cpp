// The report list base: rows, columns, cell texts and their formatting, sorting, drawing, the
// header's triangle, cell tips, hit tests and the dispatch of list notifications to the hooks.
#include "portable/shell/UIODListCtrl.h"

#include <cstring>
#include <cwchar>
#include <cstdlib>
#include <vector>

#include "portable/shell/ClipboardFormats.h"
#include "portable/shell/UIListCtrlData.h"
#include "portable/shell/ShellUtilities.h"

// Runs a report list whose rows are heap objects: each row's item data points to a CUIListCtrlData
// that m_objList also holds, so adding and deleting must keep the control and that list in step.
// Column count, widths, order and types live in members beside the control's own columns, and
// InitListCtrl or AddColumn must set them up before rows are added. Texts are stored in the row
// objects and handed out when the control asks, and sorting and drawing read the same objects.
// Notifications reflected by the parent arrive in OnChildNotify, which passes them to overridable
// hooks. Drag messages go to the control first and then to its parent until one gives a non-zero
// answer.
IMPLEMENT_DYNAMIC(CODHeaderCtrl, CHeaderCtrl)
IMPLEMENT_DYNAMIC(CUIODListCtrlSortInfo, CObject)
IMPLEMENT_DYNAMIC(CDD_OleDropTargetInfo, CObject)

CUIODListCtrlSortInfo::~CUIODListCtrlSortInfo() {}

/////////////////////////////////////////////////////////////////////////////
// The drag record

CDD_OleDropTargetInfo::CDD_OleDropTargetInfo(HWND hWnd, const CPoint& point, COleDataObject* pDataObject)
    : m_hWnd(hWnd), m_point(point), m_dropEffect(DROPEFFECT_NONE), m_pDataObject(pDataObject), m_dwKeyboardState(0),
      m_hTreeItem(NULL), m_nItem(-1)
{
}

CDD_OleDropTargetInfo::CDD_OleDropTargetInfo(HWND hWnd)
    : m_hWnd(hWnd), m_point(0, 0), m_dropEffect(DROPEFFECT_NONE), m_pDataObject(NULL), m_dwKeyboardState(0),
      m_hTreeItem(NULL), m_nItem(-1)
{
}

CDD_OleDropTargetInfo::~CDD_OleDropTargetInfo() {}

LRESULT SendDragMessage(CWnd* pControl, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A missing control or window answers 0, the same as a message nobody handled. The parent is
    // asked only after the control itself answered 0, so any non-zero result from the control's
    // own handler keeps the message from the parent.
    if (pControl == NULL || pControl->m_hWnd == NULL) return 0;
    LRESULT result = pControl->SendMessage(message, wParam, lParam);
    if (result != 0) return result;
    CWnd* pParent = pControl->GetParent();
    return pParent != NULL ? pParent->SendMessage(message, wParam, lParam) : 0;
}

/////////////////////////////////////////////////////////////////////////////
// CODHeaderCtrl

CODHeaderCtrl::CODHeaderCtrl() : m_nSortCol(-1), m_bSortAsc(TRUE) {}

CODHeaderCtrl::~CODHeaderCtrl() {}

int CODHeaderCtrl::SetSortImage(int nCol, BOOL bAsc)
{
    // The result is the previously marked column, or -1 when there was none or the header has no
    // window yet; in the latter case the new column is not recorded either.
    if (m_hWnd == NULL) return -1;
    int nPrev = m_nSortCol;
    m_nSortCol = nCol;
    m_bSortAsc = bAsc;
    HDITEM hditem;
    ZeroMemory(&hditem, sizeof(hditem));
    hditem.mask = HDI_FORMAT;
    // The current format is read first and the owner-draw bit added to it, so the alignment bits
    // that DrawItem relies on survive. The column marked before keeps its owner-draw bit but loses
    // its triangle, because DrawItem compares each item with m_nSortCol and the whole header is
    // repainted.
    if (GetItem(nCol, &hditem))
    {
        hditem.fmt |= HDF_OWNERDRAW;
        SetItem(nCol, &hditem);
    }
    Invalidate();
    return nPrev;
}

void CODHeaderCtrl::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // The system's device context is only borrowed: it is attached here and detached at the end,
    // otherwise the CDC destructor would delete it. SaveDC and RestoreDC bracket all the work,
    // which also undoes the clip region and the font selected below.
    CDC dc;
    dc.Attach(lpDrawItemStruct->hDC);
    int nSavedDC = dc.SaveDC();
    CRect rcLabel(lpDrawItemStruct->rcItem);
    CRgn rgn;
    rgn.CreateRectRgnIndirect(&rcLabel);
    dc.SelectClipRgn(&rgn);
    // Selecting a clip region copies it, so the region object can go at once.
    rgn.DeleteObject();
    dc.FillRect(rcLabel, CBrush::FromHandle(::GetSysColorBrush(COLOR_BTNFACE)));

    HFONT hFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT, 0, 0));
    if (hFont != NULL) ::SelectObject(dc.m_hDC, hFont);
    // Two space widths serve as the unit for the text margins and the triangle's size, so both
    // follow the header's font.
    int offset = dc.GetTextExtent(L" ", 1).cx * 2;

    wchar_t buf[256] = {};
    HD_ITEM hditem;
    ZeroMemory(&hditem, sizeof(hditem));
    hditem.mask = HDI_TEXT | HDI_FORMAT;
    hditem.pszText = buf;
    hditem.cchTextMax = 255;
    GetItem(lpDrawItemStruct->itemID, &hditem);

    UINT uFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP | DT_END_ELLIPSIS;
    if (hditem.fmt & HDF_CENTER)
        uFormat |= DT_CENTER;
    else if (hditem.fmt & HDF_RIGHT)
        uFormat |= DT_RIGHT;

    const CRect rcItem(lpDrawItemStruct->rcItem);
    // A pressed header item shifts its text a little to look pushed in. The triangle is placed
    // from rcItem and does not move.
    if (lpDrawItemStruct->itemState == ODS_SELECTED)
    {
        rcLabel.left++;
        rcLabel.top += 2;
        rcLabel.right++;
    }
    const bool bSortCol = static_cast<int>(lpDrawItemStruct->itemID) == m_nSortCol;
    rcLabel.left += offset;
    // The sorted column gives up four units on the right instead of one. With a unit of 6 and a
    // right edge of 100 the text ends at 76, while the triangle lies between about 83 and 91, so
    // the two do not overlap.
    rcLabel.right -= (bSortCol ? 3 * offset : 0) + offset;
    if (rcLabel.left < rcLabel.right)
    {
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
        dc.DrawText(buf, -1, rcLabel, uFormat);
    }

    if (bSortCol)
    {
        CPen penLight(PS_SOLID, 1, ::GetSysColor(COLOR_3DHILIGHT));
        CPen penShadow(PS_SOLID, 1, ::GetSysColor(COLOR_3DSHADOW));
        CPen* pOldPen = dc.SelectObject(&penLight);
        const int R = rcItem.right, B = rcItem.bottom, s = offset;
        // Ascending draws the point at the top and descending at the bottom. The light and shadow
        // pens give the edges a raised look, and both are measured from the right edge, so the
        // triangle moves with the column's border.
        if (m_bSortAsc)
        {
            dc.MoveTo(R - 2 * s, s - 1);
            dc.LineTo(R - 3 * s / 2, B - s);
            dc.LineTo(R - 5 * s / 2 - 2, B - s);
            dc.SelectObject(&penShadow);
            dc.MoveTo(R - 5 * s / 2 - 1, B - s - 1);
            dc.LineTo(R - 2 * s, s - 2);
        }
        else
        {
            dc.MoveTo(R - 3 * s / 2, s - 1);
            dc.LineTo(R - 2 * s - 1, B - s + 1);
            dc.SelectObject(&penShadow);
            dc.MoveTo(R - 2 * s - 1, B - s);
            dc.LineTo(R - 5 * s / 2 - 1, s - 1);
            dc.LineTo(R - 3 * s / 2, s - 1);
        }
        // The old pen goes back before the two local pens are destroyed, since a pen must not be
        // deleted while it is selected.
        dc.SelectObject(pOldPen);
    }
    dc.RestoreDC(nSavedDC);
    dc.Detach();
}

/////////////////////////////////////////////////////////////////////////////
// CUIODListCtrl: construction

CUIODListCtrl::CUIODListCtrl(BOOL bDragDrop)
    : m_clrBkgnd(::GetSysColor(COLOR_WINDOW)), m_clrTextBk(::GetSysColor(COLOR_WINDOW)),
      m_clrText(::GetSysColor(COLOR_WINDOWTEXT)), m_cxClient(0), m_cxStateImageOffset(0), m_bFullRowSel(FALSE),
      m_bColumnSizing(TRUE), m_bSortAscending(TRUE), m_bToolTips(FALSE), m_nHeaderMenuColumn(-1), m_nSortColumn(0),
      m_bHasImages(FALSE), m_nItems(0), m_nColumns(0), m_cxSmallIcon(0), m_cySmallIcon(0), m_cxLargeIcon(0),
      m_cyLargeIcon(0), m_pColWidths(NULL), m_pColOrder(NULL), m_pColTypes(NULL), m_nLayoutColumns(0),
      m_dwExStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP), m_dwViewType(LVS_REPORT),
      m_PopupPoint(0, 0), m_hOrigFont(NULL), m_nDragOverItem(-1), m_bDragDrop(bDragDrop ? 1 : 0), m_bDropFiles(1),
      m_bEditSubItems(1), m_pPopupWnd(NULL), m_nSingleMenuId(0), m_nMultiMenuId(0)
{
    // The empty-list text comes from the resources when a deployment supplies it.
    HINSTANCE hInst = AfxGetResourceHandle();
    // Without such a string, or if it cannot be loaded, m_strEmptyText stays empty and
    // DrawEmptyText only clears the area.
    wchar_t text[512] = {};
    if (hInst != NULL && ::LoadStringW(hInst, IDS_UI_EMPTY_LIST, text, 512) > 0) m_strEmptyText = text;
}

CUIODListCtrl::~CUIODListCtrl() { DeleteRowData(); }

void CUIODListCtrl::DeleteRowData()
{
    // Besides the rows this drops the column layout, so it serves both the destructor and a
    // rebuild with other headings. The pointers are set to NULL because the other methods take
    // NULL as "no layout known", and so that a repeated call deletes nothing twice.
    m_objList.RemoveAll();
    delete[] m_pColWidths;
    delete[] m_pColOrder;
    delete[] m_pColTypes;
    m_pColWidths = m_pColOrder = m_pColTypes = NULL;
    m_nLayoutColumns = 0;
}

void CUIODListCtrl::PreSubclassWindow()
{
    CListCtrl::PreSubclassWindow();
    if (m_bToolTips) EnableToolTips(TRUE);
    AttachHeader();
}

void CUIODListCtrl::PostNcDestroy() { CListCtrl::PostNcDestroy(); }

void CUIODListCtrl::AttachHeader()
{
    // This can be called repeatedly: it does nothing once the header is subclassed. It runs when
    // the list window is subclassed and again at the end of InitListCtrl, which catches a header
    // that did not exist the first time. The header is looked up as the list's child with control
    // ID 0.
    if (m_HeaderCtrl.m_hWnd != NULL || m_hWnd == NULL) return;
    HWND hHeader = ::GetDlgItem(m_hWnd, 0);
    if (hHeader != NULL) m_HeaderCtrl.SubclassWindow(hHeader);
}

int CUIODListCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CListCtrl::OnCreate(lpCreateStruct) == -1) return -1;
    if (m_bDragDrop)
    {
        // Registration as a drop target needs the window handle, so it follows the base class's
        // OnCreate. With drag and drop switched off in the constructor, neither OLE drops nor
        // files from the shell are accepted through this path.
        m_OleDropTarget.Register(this);
        if (m_bDropFiles) DragAcceptFiles(TRUE);
    }
    if (m_bToolTips) EnableToolTips(TRUE);
    return 0;
}

void CUIODListCtrl::OnDestroy()
{
    // The profile is saved and the drop target revoked while the window and its columns still
    // exist; both have to come before the base class handler.
    SaveProfile();
    m_OleDropTarget.Revoke();
    CListCtrl::OnDestroy();
}

void CUIODListCtrl::OnSize(UINT nType, int cx, int cy)
{
    m_cxClient = cx;
    CListCtrl::OnSize(nType, cx, cy);
}

void CUIODListCtrl::AdjustCreateStyle(DWORD& dwStyle)
{
    // The profile is loaded before m_dwViewType is read, so a view type that the loading changes
    // is already part of the creation style.
    LoadProfile();
    dwStyle |= m_dwViewType | LVS_SHOWSELALWAYS;
}

LRESULT CUIODListCtrl::NotifyParent(WPARAM wParam, LPARAM lParam)
{
    CWnd* pParent = GetParent();
    return pParent != NULL ? pParent->SendMessage(WM_SHELL_FOLDER_NOTIFY, wParam, lParam) : 0;
}

/////////////////////////////////////////////////////////////////////////////
// Messages that keep the control's copies and counts in step

LRESULT CUIODListCtrl::OnSetBkColor(WPARAM, LPARAM lParam)
{
    // The control keeps its own copy of the colour because DrawItem paints the rows itself and
    // uses it. Default then passes the unchanged message on, so the control's own setting agrees
    // with the copy. The two handlers after this work the same way.
    m_clrBkgnd = static_cast<COLORREF>(lParam);
    return Default();
}

LRESULT CUIODListCtrl::OnSetTextBkColor(WPARAM, LPARAM lParam)
{
    m_clrTextBk = static_cast<COLORREF>(lParam);
    return Default();
}

LRESULT CUIODListCtrl::OnSetTextColor(WPARAM, LPARAM lParam)
{
    m_clrText = static_cast<COLORREF>(lParam);
    return Default();
}

LRESULT CUIODListCtrl::OnSetImageList(WPARAM wParam, LPARAM lParam)
{
    if (static_cast<int>(wParam) == LVSIL_STATE)
    {
        // Only the state list matters here: DrawItem narrows the first column's text by this
        // width. Removing the list, or any list whose size cannot be read, sets the width back to
        // 0.
        int cx = 0, cy = 0;
        if (!::ImageList_GetIconSize(reinterpret_cast<HIMAGELIST>(lParam), &cx, &cy)) cx = 0;
        m_cxStateImageOffset = cx;
    }
    return Default();
}

LRESULT CUIODListCtrl::OnDeleteItem(WPARAM wParam, LPARAM)
{
    // The row object goes with its row.
    CUIListCtrlData* pData = GetRowData(static_cast<int>(wParam));
    // The row object has to be fetched before this call, because afterwards the index belongs to
    // the next row or to none. It is deleted only when the control reports success, otherwise a
    // row still on screen would point to freed memory.
    LRESULT result = Default();
    if (result)
    {
        if (m_nItems > 0) --m_nItems;
        if (pData != NULL)
        {
            // The entry is taken out of m_objList before the object is deleted, or a later
            // RemoveAll would delete it a second time. The user value must go first, as the row's
            // destructor does not free it.
            POSITION pos = m_objList.Find(pData);
            if (pos != NULL) m_objList.RemoveAt(pos);
            pData->DeleteExtData();
            delete pData;
        }
    }
    return result;
}

LRESULT CUIODListCtrl::OnDeleteAllItemsMsg(WPARAM, LPARAM)
{
    // Clearing the list frees all row objects in one sweep through m_objList instead of one by one
    // through OnDeleteItem, so the counters are reset here as well. Columns and their layout stay
    // as they are.
    m_nItems = 0;
    m_bHasImages = FALSE;
    m_hOrigFont = NULL;
    OnDeleteAllItems();
    m_objList.RemoveAll();
    Default();
    return TRUE;
}

LRESULT CUIODListCtrl::OnDeleteColumn(WPARAM, LPARAM)
{
    LRESULT result = Default();
    // The count follows each column deletion. Code that deletes several columns must therefore not
    // use m_nColumns as its loop limit.
    if (m_nColumns > 0) --m_nColumns;
    return result;
}

LRESULT CUIODListCtrl::OnSetColumnWidth(WPARAM, LPARAM)
{
    Default();
    return TRUE;
}

/////////////////////////////////////////////////////////////////////////////
// Image lists and icons

void CUIODListCtrl::CreateImageLists()
{
    // The old lists are destroyed first because a CImageList can be created only while it holds no
    // list. The icon sizes noted here are also used by MeasureItem and DrawItem, which ask the
    // system for the small icon height as long as the member is 0.
    m_ImageSmall.DeleteImageList();
    m_ImageLarge.DeleteImageList();
    m_cxSmallIcon = ::GetSystemMetrics(SM_CXSMICON);
    m_cySmallIcon = ::GetSystemMetrics(SM_CYSMICON);
    m_cxLargeIcon = ::GetSystemMetrics(SM_CXICON);
    m_cyLargeIcon = ::GetSystemMetrics(SM_CYICON);
    m_ImageSmall.Create(m_cxSmallIcon, m_cySmallIcon, ILC_MASK | ILC_COLOR16, 1, 1);
    m_ImageLarge.Create(m_cxLargeIcon, m_cyLargeIcon, ILC_MASK | ILC_COLOR16, 1, 1);
    SetImageList(&m_ImageSmall, LVSIL_SMALL);
    SetImageList(&m_ImageLarge, LVSIL_NORMAL);
}

void CUIODListCtrl::GetImageLists(CImageList** ppSmall, CImageList** ppNormal)
{
    // The lists are made on first use, and only when the control has no small list; lists set by
    // the application are left in place. Either result can still be NULL, so callers check both.
    CImageList* pSmall = GetImageList(LVSIL_SMALL);
    if (pSmall == NULL)
    {
        CreateImageLists();
        pSmall = GetImageList(LVSIL_SMALL);
    }
    *ppSmall = pSmall;
    *ppNormal = GetImageList(LVSIL_NORMAL);
}

int CUIODListCtrl::AddIcon(HICON hIcon, UINT nID)
{
    CImageList *pSmall = NULL, *pNormal = NULL;
    GetImageLists(&pSmall, &pNormal);
    if (pSmall == NULL || pNormal == NULL) return -1;
    // The icon is appended to both lists so that one image index can serve the small and the
    // normal view. Only the small list's index is recorded for the ID and returned, which relies
    // on both lists growing together. A failure in either list returns -1 and records nothing.
    int nSmall = ::ImageList_ReplaceIcon(pSmall->m_hImageList, -1, hIcon);
    int nNormal = ::ImageList_ReplaceIcon(pNormal->m_hImageList, -1, hIcon);
    if (nSmall == -1 || nNormal == -1) return -1;
    m_mapImageIndex.SetAt(nID, nSmall);
    return nSmall;
}

int CUIODListCtrl::GetIconIndex(UINT nID) const
{
    int nIndex = -1;
    return m_mapImageIndex.Lookup(nID, nIndex) ? nIndex : -1;
}

/////////////////////////////////////////////////////////////////////////////
// Columns

int CUIODListCtrl::InitListCtrl(LPCTSTR pszHeadings, LPCTSTR pszProfile)
{
    static const UINT none[] = {0};
    return InitListCtrl(none, pszHeadings, pszProfile);
}

int CUIODListCtrl::InitListCtrl(UINT nIconID, LPCTSTR pszHeadings, LPCTSTR pszProfile)
{
    // The list of IDs ends at the first 0, so passing 0 as the only icon ID simply means no icons.
    const UINT ids[] = {nIconID, 0};
    return InitListCtrl(ids, pszHeadings, pszProfile);
}

int CUIODListCtrl::InitListCtrl(const UINT* pIconIDs, LPCTSTR pszHeadings, LPCTSTR pszProfile)
{
    CString strHeadings = pszHeadings != NULL ? pszHeadings : L"";
    if (pszProfile != NULL) m_strSection = CString(L"UIODListControl\\") + pszProfile;
    // A second call with the same headings returns at once and keeps the rows. Different headings
    // rebuild everything: rows first, then columns, then the layout arrays, which were sized for
    // the old columns.
    if (m_nColumns > 0)
    {
        if (strHeadings == m_strHeadings) return m_nColumns;
        DeleteAllItems();
        // The count is copied because OnDeleteColumn lowers m_nColumns while the loop runs.
        // Deleting index 0 each time works since the remaining columns move down.
        int nOld = m_nColumns;
        for (int i = 0; i < nOld; ++i) DeleteColumn(0);
        m_nColumns = 0;
        DeleteRowData();
    }
    if (!m_strSection.IsEmpty())
    {
        LoadProfile();
        // When other headings are already on record, the new ones replace them and are written to
        // the profile before any column is created.
        if (!m_strHeadings.IsEmpty() && m_strHeadings != strHeadings)
        {
            m_strHeadings = strHeadings;
            SaveProfile();
        }
    }
    if (m_dwExStyle != 0) SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, m_dwExStyle);

    // An icon that cannot be loaded is skipped without an error; GetIconIndex then answers -1 for
    // its ID.
    for (const UINT* pID = pIconIDs; pID != NULL && *pID != 0; ++pID)
    {
        HICON hIcon = AfxGetApp() != NULL ? AfxGetApp()->LoadIcon(*pID) : NULL;
        if (hIcon != NULL) AddIcon(hIcon, *pID);
    }

    // One column per piece of the headings (cut to 511 characters).
    wchar_t buffer[512];
    // wcsncpy writes no terminator when the source fills the count, hence the explicit zero in the
    // last place.
    wcsncpy(buffer, strHeadings, 511);
    buffer[511] = 0;
    std::vector<CString> pieces;
    if (buffer[0] != 0)
    {
        // The text after the last bar is always a piece, even an empty one: "Name|Size|" gives
        // "Name", "Size" and an empty third heading. Empty headings do not reach this loop and
        // give no columns.
        CString rest = buffer;
        int start = 0;
        for (;;)
        {
            int bar = rest.Find(L'|', start);
            if (bar == -1)
            {
                pieces.push_back(rest.Mid(start));
                break;
            }
            pieces.push_back(rest.Mid(start, bar - start));
            start = bar + 1;
        }
    }
    // The count is set to the number of pieces first, and each refused insertion takes one off
    // again. The width of 100 is a starting value that UpdateColumnArrays replaces when stored
    // widths are known.
    m_nColumns = static_cast<int>(pieces.size());
    for (int i = 0; i < static_cast<int>(pieces.size()); ++i)
    {
        LVCOLUMN lvc;
        ZeroMemory(&lvc, sizeof(lvc));
        lvc.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        lvc.fmt = LVCFMT_LEFT;
        lvc.cx = 100;
        lvc.pszText = const_cast<LPWSTR>(static_cast<LPCWSTR>(pieces[i]));
        lvc.iSubItem = i;
        // The deletion handler does not run for insertions; a refusal only lowers the count.
        if (static_cast<int>(SendMessage(LVM_INSERTCOLUMN, i, reinterpret_cast<LPARAM>(&lvc))) == -1) --m_nColumns;
    }
    m_strHeadings = strHeadings;
    // A stored order of these columns is on the window before the layout is written back, so the
    // write keeps it.
    if (m_pColOrder != NULL && m_nLayoutColumns == m_nColumns && m_nColumns > 0)
        SendMessage(LVM_SETCOLUMNORDERARRAY, m_nColumns, reinterpret_cast<LPARAM>(m_pColOrder));
    if (pszProfile != NULL)
    {
        SaveProfile();
        LoadProfile();
    }
    // The layout arrays are brought into line last, after loading the profile may have replaced
    // them and when the final number of columns is known.
    UpdateColumnArrays(m_nColumns);
    AttachHeader();
    return m_nColumns;
}

// Applies a known order and widths, or notes the current widths; every column gets a type.
void CUIODListCtrl::UpdateColumnArrays(int nCols)
{
    if (nCols <= 0) return;
    // A layout stored for another number of columns does not fit these.
    if (m_nLayoutColumns != nCols)
    {
        delete[] m_pColOrder;
        delete[] m_pColWidths;
        m_pColOrder = m_pColWidths = NULL;
        m_nLayoutColumns = nCols;
    }
    // The control reads exactly nCols entries from the array, which is why a layout for another
    // number of columns was discarded above.
    if (m_pColOrder != NULL) SendMessage(LVM_SETCOLUMNORDERARRAY, nCols, reinterpret_cast<LPARAM>(m_pColOrder));
    if (m_pColWidths != NULL)
    {
        // A width never stored (0) takes the column's width, so showing every column again never
        // hides one.
        for (int i = 0; i < nCols; ++i)
            if (m_pColWidths[i] != 0)
                SetColumnWidth(i, LOWORD(m_pColWidths[i]));
            else
                m_pColWidths[i] = GetColumnWidth(i);
    }
    else
    {
        m_pColWidths = new int[nCols];
        for (int i = 0; i < nCols; ++i) m_pColWidths[i] = GetColumnWidth(i);
    }
    // Types are allocated once for a set of columns and kept on later calls, so types recorded by
    // SetItemText are not reset here. They start as text, which makes CompareItems use its default
    // comparison.
    if (m_pColTypes == NULL)
    {
        m_pColTypes = new int[nCols];
        for (int i = 0; i < nCols; ++i) m_pColTypes[i] = e_Text;
    }
}

int CUIODListCtrl::FindColumn(LPCTSTR pszName) const
{
    // The name is searched for in the joined headings without regard to case, and the bars before
    // the match give the column. In "Name|Size|Date" the name "size" is found at position 5, one
    // bar lies before it, and the result is 1. The match is by substring, so part of a heading is
    // enough. An empty name answers -1.
    if (pszName == NULL || *pszName == 0) return -1;
    CString upperHeadings = m_strHeadings;
    upperHeadings.MakeUpper();
    CString upperName = pszName;
    upperName.MakeUpper();
    int at = upperHeadings.Find(upperName);
    if (at == -1) return -1;
    int col = 0;
    for (int i = 0; i < at; ++i)
        if (m_strHeadings[i] == L'|') ++col;
    return col;
}

int CUIODListCtrl::AddColumn(LPCTSTR pszName)
{
    // A heading that is already there is not added twice; its index is returned. A new column goes
    // at the end, so existing column indexes keep their meaning.
    int nCol = FindColumn(pszName);
    if (nCol != -1) return nCol;
    nCol = InsertColumn(m_nColumns, pszName, LVCFMT_LEFT);
    if (nCol == -1) return -1;
    m_strHeadings += L"|";
    m_strHeadings += pszName;
    // The count must be raised before the arrays grow, because the helper sizes the new array by
    // m_nColumns and copies one entry less. Going from 3 to 4 columns copies entries 0 to 2 and
    // fills entry 3.
    ++m_nColumns;
    // Every array with one entry per column grows, rows included, so drawing never reads past them.
    auto grow = [this](int*& pArray, int value)
    {
        // An array that does not exist yet stays NULL, which the other methods read as "nothing
        // known", instead of being created with only one meaningful entry.
        if (pArray == NULL) return;
        int* pNew = new int[m_nColumns];
        for (int i = 0; i < m_nColumns - 1; ++i) pNew[i] = pArray[i];
        pNew[m_nColumns - 1] = value;
        delete[] pArray;
        pArray = pNew;
    };
    grow(m_pColWidths, GetColumnWidth(m_nColumns - 1));
    grow(m_pColOrder, m_nColumns - 1);
    grow(m_pColTypes, e_Text);
    // The layout's column count must match the grown arrays, or UpdateColumnArrays would throw
    // away the widths and order as belonging to other columns.
    if (m_pColWidths != NULL || m_pColOrder != NULL) m_nLayoutColumns = m_nColumns;
    // Existing rows need entries for the new column too, since reading a text or background colour
    // past a row's arrays throws. For string rows the virtual call also extends the texts.
    for (POSITION pos = m_objList.GetHeadPosition(); pos != NULL;)
    {
        CUIListCtrlData* pData = static_cast<CUIListCtrlData*>(m_objList.GetNext(pos));
        if (pData != NULL) pData->SetColumnCount(m_nColumns);
    }
    SaveProfile();
    LoadProfile();
    return m_nColumns - 1;
}

int CUIODListCtrl::GetColumnType(int nCol) const
{
    // Anything without a recorded type counts as text, so sorting works before the type array
    // exists and for column numbers out of range.
    if (m_pColTypes == NULL || nCol < 0 || nCol >= m_nColumns) return e_Text;
    return m_pColTypes[nCol];
}

void CUIODListCtrl::SetColumnFormat(int nCol, int fmt)
{
    LVCOLUMN lvc;
    ZeroMemory(&lvc, sizeof(lvc));
    lvc.mask = LVCF_FMT;
    lvc.fmt = fmt;
    SetColumn(nCol, &lvc);
}

/////////////////////////////////////////////////////////////////////////////
// Rows

CUIListCtrlData* CUIODListCtrl::NewRowData(DWORD_PTR dwData)
{
    // This kind of row holds colours, fonts and the application's value but no texts.
    // OnGetDispInfo answers FALSE for it, which lets the framework pass the text request on to the
    // parent.
    CUIListCtrlData* pData = new CUIListCtrlData(m_nColumns);
    pData->SetExtData(dwData);
    return pData;
}

BOOL CUIODListCtrl::InsertRow(LPCTSTR pszText, CUIListCtrlData* pData, int nImage)
{
    // The row is appended at the end, and its object travels as item data, which is how GetRowData
    // and the drawing code find it again. This method does not add the object to m_objList and
    // does not free it on failure; both are left to the caller.
    LVITEM lvi;
    ZeroMemory(&lvi, sizeof(lvi));
    lvi.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
    lvi.iItem = GetItemCount();
    lvi.pszText = const_cast<LPWSTR>(pszText);
    lvi.cchTextMax = 260;
    lvi.iImage = nImage;
    lvi.lParam = reinterpret_cast<LPARAM>(pData);
    if (InsertItem(&lvi) == -1) return FALSE;
    if (nImage != 0) m_bHasImages = TRUE;
    ++m_nItems;
    return TRUE;
}

int CUIODListCtrl::AddItem(DWORD_PTR dwData, int nImage)
{
    // Columns must exist first: without them the result is 0 and no row is made. Otherwise the
    // result is the new row's index, or -1 when the insertion failed.
    if (m_nColumns == 0) return 0;
    CUIListCtrlData* pData = NewRowData(dwData);
    if (!InsertRow(LPSTR_TEXTCALLBACKW, pData, nImage))
    {
        // The control refused the row and m_objList does not hold the object yet, so it has to be
        // freed here.
        delete pData;
        return -1;
    }
    m_objList.AddTail(pData);
    return GetItemCount() - 1;
}

int CUIODListCtrl::AddStrItem(int nImage)
{
    if (m_nColumns == 0) return 0;
    // A string row is created directly, not through NewRowData, because SetItemText,
    // SetItemDescription and CompareItems work only on this type. The text is requested by
    // callback, so a cell can be filled after its row has been inserted.
    CUIStrListCtrlData* pData = new CUIStrListCtrlData(m_nColumns);
    if (!InsertRow(LPSTR_TEXTCALLBACKW, pData, nImage))
    {
        delete pData;
        return -1;
    }
    m_objList.AddTail(pData);
    return GetItemCount() - 1;
}

CUIListCtrlData* CUIODListCtrl::GetRowData(int nItem) const
{
    // The object comes from the control's item data and not from the position in m_objList,
    // because sorting reorders the control's rows but not that list. NULL is returned for a
    // negative index, a missing window or a row the control does not know.
    if (nItem < 0 || m_hWnd == NULL) return NULL;
    LVITEM lvi;
    ZeroMemory(&lvi, sizeof(lvi));
    lvi.mask = LVIF_PARAM;
    lvi.iItem = nItem;
    if (!GetItem(&lvi)) return NULL;
    return reinterpret_cast<CUIListCtrlData*>(lvi.lParam);
}

DWORD_PTR CUIODListCtrl::GetItemUserData(int nItem) const
{
    if (nItem == -1) return 0;
    CUIListCtrlData* pData = GetRowData(nItem);
    return pData != NULL ? pData->GetExtData() : 0;
}

BOOL CUIODListCtrl::SetItemUserData(int nItem, DWORD_PTR dwData, BOOL bAutoDelete)
{
    if (nItem == -1) return FALSE;
    CUIListCtrlData* pData = GetRowData(nItem);
    if (pData == NULL) return FALSE;
    // With bAutoDelete set the value becomes the row's property and is deleted as a CObject
    // together with the row, so it must then be a CObject pointer or 0. Plain numbers have to be
    // stored without the flag.
    pData->SetExtData(dwData);
    pData->SetAutoDelete(bAutoDelete);
    return TRUE;
}

BOOL CUIODListCtrl::SetItemImage(int nItem, int nImage)
{
    return CListCtrl::SetItem(nItem, 0, LVIF_IMAGE, NULL, nImage, 0, 0, 0);
}

BOOL CUIODListCtrl::SetItemTextColour(int nItem, int nCol, COLORREF colour)
{
    CUIListCtrlData* pData = GetRowData(nItem);
    if (pData == NULL) return FALSE;
    pData->SetTextColour(colour, nCol);
    RedrawRow(nItem);
    return TRUE;
}

BOOL CUIODListCtrl::ResetItemTextColour(int nItem, int nCol)
{
    return SetItemTextColour(nItem, nCol, ::GetSysColor(COLOR_WINDOWTEXT));
}

int CUIODListCtrl::SelectItem(int nItem)
{
    if (GetItemCount() == 0) return -1;
    // The row gets selection and focus in one step, the combination that OnChildNotify requires
    // before it calls OnSelChanged.
    SetItemState(nItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    return 1;
}

void CUIODListCtrl::RedrawRow(int nItem)
{
    CRect rc;
    // A row without a rectangle, such as an index past the end, is ignored. RedrawItems only marks
    // the row as invalid; UpdateWindow makes it repaint right away, so a change shows even if the
    // caller goes on working.
    if (!GetItemRect(nItem, rc, LVIR_BOUNDS)) return;
    RedrawItems(nItem, nItem);
    UpdateWindow();
}

BOOL CUIODListCtrl::SetItemFont(int nItem, CFont* pFont)
{
    CUIListCtrlData* pData = GetRowData(nItem);
    if (pData == NULL) return FALSE;
    // The row stores copies, so the caller keeps its font and may destroy it. No repaint is
    // triggered here, in contrast to SetItemBold.
    pData->SetFont(pFont, -1);
    return TRUE;
}

BOOL CUIODListCtrl::SetItemFont(int nItem, int nSubItem, CFont* pFont)
{
    CUIListCtrlData* pData = GetRowData(nItem);
    if (pData == NULL) return FALSE;
    pData->SetFont(pFont, nSubItem);
    return TRUE;
}

BOOL CUIODListCtrl::SetItemBold(int nItem, BOOL bBold) { return SetItemBold(nItem, -1, bBold); }

BOOL CUIODListCtrl::SetItemBold(int nItem, int nSubItem, BOOL bBold)
{
    CUIListCtrlData* pData = GetRowData(nItem);
    if (pData == NULL) return FALSE;
    // The new font is derived from cell 0, so that cell must have one. Unless every cell already
    // has a font, all of them first receive the list's font, which also replaces fonts set for
    // single cells. DrawItem, too, uses a row font only when every cell has one.
    if (!pData->IsFontSet(-1))
    {
        CFont* pListFont = CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT, 0, 0)));
        if (pListFont->m_hObject == NULL)
            pListFont = CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
        pData->SetFont(pListFont, -1);
    }
    LOGFONT lf;
    const_cast<CFont*>(pData->GetFont(0))->GetLogFont(&lf);
    // Only the weight changes; face, size and the other attributes come from cell 0 and are given
    // to the addressed cell, or to all cells for -1. The local font may end with this function
    // because SetFont copies it.
    lf.lfWeight = bBold ? FW_BOLD : FW_NORMAL;
    CFont font;
    font.CreateFontIndirect(&lf);
    pData->SetFont(&font, nSubItem);
    RedrawRow(nItem);
    UpdateWindow();
    return TRUE;
}

BOOL CUIODListCtrl::SetCellValue(int nItem, int nSubItem, DWORD_PTR value)
{
    CUIListCtrlData* pData = GetRowData(nItem);
    if (pData == NULL) return FALSE;
    pData->SetCellValue(nSubItem, value);
    RedrawRow(nItem);
    return TRUE;
}

/////////////////////////////////////////////////////////////////////////////
// Cell texts

BOOL CUIODListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR pszText, int nType)
{
    // The type given with a text is recorded for the whole column, so the last write to any row
    // decides how the column is sorted. The text is formatted first and stored in its displayed
    // form, which is also what CompareItems parses later.
    if (GetItemCount() == 0 || nSubItem < 0 || nSubItem >= m_nColumns) return FALSE;
    if (m_pColTypes != NULL) m_pColTypes[nSubItem] = nType;
    CString sText = pszText != NULL ? pszText : L"";
    if (nType == e_NumericFormatTime || nType == e_NumericFormatGroup)
        FormatNumberText(sText);
    else if (nType == e_NumericTime || nType == e_NumericTimeFormat)
        FormatTimeText(sText);
    // Rows made by AddItem carry no column strings.
    CUIStrListCtrlData* pData = dynamic_cast<CUIStrListCtrlData*>(GetRowData(nItem));
    if (pData == NULL) return FALSE;
    // The result is whether the cell held text before, not whether storing worked: filling an
    // empty cell gives FALSE as well.
    return pData->SetText(nSubItem, sText);
}

BOOL CUIODListCtrl::SetItemText(int nItem, int nSubItem, int nValue, int nType)
{
    CString s;
    s.Format(L"%d", nValue);
    return SetItemText(nItem, nSubItem, static_cast<LPCTSTR>(s), nType);
}

BOOL CUIODListCtrl::SetItemText(int nItem, int nSubItem, double dValue, int nType)
{
    // Up to 32 significant digits with sign, point and exponent fit in 64 characters.
    char narrow[64];
    _gcvt(dValue, 32, narrow);
    wchar_t wide[64] = {};
    ::MultiByteToWideChar(CP_THREAD_ACP, 0, narrow, -1, wide, 64);
    return SetItemText(nItem, nSubItem, static_cast<LPCTSTR>(wide), nType);
}

BOOL CUIODListCtrl::SetItemText(int nItem, int nSubItem, const COleDateTime& dateTime, int nType)
{
    // The date is written in the user's locale with the same flags that CompareItems uses to parse
    // it back.
    CString s = dateTime.Format(0, LANG_USER_DEFAULT);
    return SetItemText(nItem, nSubItem, static_cast<LPCTSTR>(s), nType);
}

BOOL CUIODListCtrl::SetItemDescription(int nItem, LPCTSTR pszDescription)
{
    CUIStrListCtrlData* pData = dynamic_cast<CUIStrListCtrlData*>(GetRowData(nItem));
    if (pData == NULL) return FALSE;
    pData->SetDescription(pszDescription);
    return TRUE;
}

void CUIODListCtrl::FormatNumberText(CString& sText)
{
    const CLocaleInfo& locale = CLocaleInfo::Instance();
    LPCWSTR pszDecimal = locale.DecimalSeparator();
    LPCWSTR pszNegative = locale.NegativeSign();
    LPCWSTR pszGroup = locale.GroupSeparator();
    CString sSign, sInteger, sFraction;
    // The text is split into sign, integer digits and fraction, and only the integer part is
    // grouped. For "-1234567.89" with point, comma and minus as separators, the point at index 8
    // gives "-1234567" and ".89"; the sign is then taken off and the result is "-1,234,567.89".
    // The fraction keeps its separator, so the parts can simply be joined again.
    int nDecimal = (pszDecimal != NULL && *pszDecimal != 0) ? sText.Find(pszDecimal) : -1;
    if (nDecimal != -1)
    {
        sInteger = sText.Left(nDecimal);
        sFraction = sText.Mid(nDecimal);
    }
    else if (pszNegative != NULL && *pszNegative != 0 && sText.Find(pszNegative) == 0)
    {
        sSign = sText.Left(1);
        sInteger = sText.Mid(1);
    }
    else
        sInteger = sText;
    // The sign is still part of the integer when the text had a decimal separator, because that
    // branch did not look for one. It must come off before grouping, as it would count as a digit.
    if (sSign.IsEmpty() && pszNegative != NULL && *pszNegative != 0 && sInteger.Find(pszNegative) == 0)
    {
        sSign = sInteger.Left(1);
        sInteger = sInteger.Mid(1);
    }
    int nLen = sInteger.GetLength();
    // Up to three digits need no separator, and more than 128 are left as they are; in both cases
    // the text is returned untouched.
    if (nLen < 4 || nLen > 128) return;
    wchar_t groupChar = (pszGroup != NULL && *pszGroup != 0) ? pszGroup[0] : L',';
    CString reversed;
    int copied = 0;
    for (int i = nLen - 1; i >= 0; --i)
    {
        reversed += sInteger[i];
        // Digits are collected from the right and turned round at the end. The test for i > 0
        // avoids a separator in front of the first digit: "123456" becomes "123,456" and not
        // ",123,456".
        if (++copied % 3 == 0 && i > 0) reversed += groupChar;
    }
    reversed.MakeReverse();
    sText = sSign + reversed + sFraction;
}

void CUIODListCtrl::FormatTimeText(CString& sText)
{
    LPCWSTR pszDecimal = CLocaleInfo::Instance().DecimalSeparator();
    unsigned long seconds = 0;
    if (pszDecimal != NULL && *pszDecimal != 0 && sText.Find(pszDecimal) != -1)
        seconds = static_cast<unsigned long>(static_cast<long long>(wcstod(sText, NULL)));
    else
        seconds = static_cast<unsigned long>(_wtoi(sText));
    // A text of 0, or one that does not begin with a number, stays as it is. Otherwise whole
    // seconds become minutes and seconds, with no hours: "150" gives "2:30" and "3700" gives
    // "61:40".
    if (seconds == 0) return;
    sText.Format(L"%u:%u", static_cast<unsigned>(seconds / 60), static_cast<unsigned>(seconds % 60));
}

BOOL CUIODListCtrl::OnGetDispInfo(NMLVDISPINFO* pDispInfo)
{
    CUIStrListCtrlData* pData =
        dynamic_cast<CUIStrListCtrlData*>(reinterpret_cast<CUIListCtrlData*>(pDispInfo->item.lParam));
    // FALSE means the list cannot supply the text itself, and the notification continues to the
    // parent. For string rows the control receives a pointer into the row's own string, with no
    // copy made, so the string must not change while the control reads it.
    if (pData == NULL) return FALSE;
    if ((pDispInfo->item.mask & LVIF_TEXT) && pDispInfo->item.iSubItem >= 0 &&
        pDispInfo->item.iSubItem < pData->GetColumnCount())
        pDispInfo->item.pszText = const_cast<LPWSTR>(pData->GetTextPtr(pDispInfo->item.iSubItem));
    return TRUE;
}

/////////////////////////////////////////////////////////////////////////////
// Sorting

PFNLVCOMPARE CUIODListCtrl::GetCompareFunc() { return CompareItems; }

void CUIODListCtrl::SetSortColumn(int nCol, BOOL bAscending)
{
    // This only notes the choice; the rows move and the header's triangle changes when Sort is
    // called.
    m_nSortColumn = nCol;
    m_bSortAscending = bAscending;
}

BOOL CUIODListCtrl::OnColumnClick(NMLISTVIEW* pNMListView)
{
    int nCol = pNMListView->iSubItem;
    // A click on the current sort column reverses the direction, and a click on any other column
    // starts ascending.
    if (nCol != m_nSortColumn)
        m_bSortAscending = TRUE;
    else
        m_bSortAscending = !m_bSortAscending;
    m_nSortColumn = nCol;
    m_HeaderCtrl.SetSortImage(nCol, m_bSortAscending);
    // The sort description can live on the stack because SortItems returns only after the last
    // comparison. The type is looked up at this moment, so the latest type recorded by SetItemText
    // applies.
    CUIODListCtrlSortInfo info(nCol, m_bSortAscending, GetColumnType(nCol));
    SortItems(GetCompareFunc(), reinterpret_cast<DWORD_PTR>(&info));
    // Sorting moves the rows, so the first selected one is scrolled back into view.
    int nFirst = FirstSelected();
    if (nFirst != -1) EnsureVisible(nFirst, FALSE);
    return TRUE;
}

void CUIODListCtrl::Sort()
{
    CUIODListCtrlSortInfo info(m_nSortColumn, m_bSortAscending, GetColumnType(m_nSortColumn));
    SortItems(GetCompareFunc(), reinterpret_cast<DWORD_PTR>(&info));
    m_HeaderCtrl.SetSortImage(m_nSortColumn, m_bSortAscending);
}

namespace
{

CString KeepOnly(const CString& text, LPCWSTR keep)
{
    CString out;
    // Group separators and currency signs would stop the number parsers early: "1,234" would read
    // as 1. With the digits and the listed characters kept it becomes "1234".
    for (int i = 0; i < text.GetLength(); ++i)
        if (iswdigit(text[i]) || wcschr(keep, text[i]) != NULL) out += text[i];
    return out;
}

int Sign(double d) { return d > 0 ? 1 : (d < 0 ? -1 : 0); }

} // namespace

int CALLBACK CUIODListCtrl::CompareItems(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort)
{
    const CUIODListCtrlSortInfo* pInfo = reinterpret_cast<const CUIODListCtrlSortInfo*>(lParamSort);
    CUIStrListCtrlData* pData1 = dynamic_cast<CUIStrListCtrlData*>(reinterpret_cast<CUIListCtrlData*>(lParam1));
    CUIStrListCtrlData* pData2 = dynamic_cast<CUIStrListCtrlData*>(reinterpret_cast<CUIListCtrlData*>(lParam2));
    // Rows without stored texts, and columns that one of the rows lacks, compare as equal. The
    // column check also keeps GetText from throwing in the middle of a sort.
    if (pInfo == NULL || pData1 == NULL || pData2 == NULL) return 0;
    int nCol = pInfo->GetColumn();
    if (nCol < 0 || nCol >= pData1->GetColumnCount() || nCol >= pData2->GetColumnCount()) return 0;
    CString s1 = pData1->GetText(nCol), s2 = pData2->GetText(nCol);
    int result = 0;
    switch (pInfo->GetColType())
    {
        case e_NumericFormat: result = _wtoi(s1) - _wtoi(s2); break;
        case e_NumericFormatComma: result = _wtoi(KeepOnly(s1, L"-+")) - _wtoi(KeepOnly(s2, L"-+")); break;
        case e_Double: result = Sign(wcstod(s1, NULL) - wcstod(s2, NULL)); break;
        case e_DoubleFormat:
            result = Sign(wcstod(KeepOnly(s1, L".-+"), NULL) - wcstod(KeepOnly(s2, L".-+"), NULL));
            break;
        case e_DateTime:
        {
            COleDateTime t1, t2;
            // An empty text counts as date 0 and so sorts before later dates. If either text
            // cannot be parsed as a date, the two rows compare as equal.
            bool ok1 = s1.IsEmpty() ? (t1 = COleDateTime(static_cast<DATE>(0)), true)
                                    : t1.ParseDateTime(s1, 0, LANG_USER_DEFAULT);
            bool ok2 = s2.IsEmpty() ? (t2 = COleDateTime(static_cast<DATE>(0)), true)
                                    : t2.ParseDateTime(s2, 0, LANG_USER_DEFAULT);
            if (ok1 && ok2) result = t1 < t2 ? -1 : (t2 < t1 ? 1 : 0);
            break;
        }
        default:
            // CompareStringW answers 1, 2 or 3 for less, equal and greater; taking off 2 gives the
            // -1, 0 or 1 that the sort expects. Every type without a case of its own ends up here
            // and is compared as text.
            result = ::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE | NORM_IGNOREKANATYPE, s1, -1, s2, -1) - 2;
            break;
    }
    return pInfo->Ascending() ? result : -result;
}

/////////////////////////////////////////////////////////////////////////////
// Drawing

void CUIODListCtrl::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    int cy = m_cySmallIcon != 0 ? m_cySmallIcon : ::GetSystemMetrics(SM_CYSMICON);
    // A row is three icon lines high, for example 3 * 17 = 51 for icons of 16. DrawItem puts the
    // description into the part below the first line. The system's icon height stands in until
    // CreateImageLists has run.
    lpMeasureItemStruct->itemHeight = 3 * (cy + 1);
}

CString CUIODListCtrl::MakeShortString(CDC* pDC, LPCTSTR pszText, int nColumnLen, int nOffset) const
{
    CString text = pszText != NULL ? pszText : L"";
    int nLen = text.GetLength();
    // nOffset is the padding that the caller will leave around the text. A text that fits comes
    // back unchanged, which DrawItem uses to tell whether a cell was shortened.
    if (nLen == 0 || pDC->GetTextExtent(text, nLen).cx + nOffset <= nColumnLen) return text;
    static const wchar_t kDots[] = L"...";
    int nDotsWidth = pDC->GetTextExtent(kDots, 3).cx;
    // Remove characters from the end (at least one) until the rest and the dots fit; the first
    // character always stays.
    int nKeep = nLen - 1;
    while (nKeep > 1 && pDC->GetTextExtent(text, nKeep).cx + nDotsWidth + nOffset > nColumnLen) --nKeep;
    // For a text of one character the count starts at 0, so this line is what keeps that character
    // in front of the dots.
    if (nKeep < 1) nKeep = 1;
    return text.Left(nKeep) + kDots;
}

void CUIODListCtrl::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    const int nItem = static_cast<int>(lpDrawItemStruct->itemID);
    wchar_t szBuff[520];
    LVITEM lvi;
    ZeroMemory(&lvi, sizeof(lvi));
    lvi.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_STATE | LVIF_PARAM;
    lvi.iItem = nItem;
    lvi.pszText = szBuff;
    lvi.cchTextMax = 520;
    // The control reports only the state bits asked for here; without the mask the selection, cut
    // and focus tests below would see nothing.
    lvi.stateMask = 0xFFFF;
    szBuff[0] = 0;
    GetItem(&lvi);
    CUIListCtrlData* pData = reinterpret_cast<CUIListCtrlData*>(lvi.lParam);
    if (m_cxClient == 0)
    {
        CRect rcClient;
        GetClientRect(&rcClient);
        m_cxClient = rcClient.right;
    }
    const bool bFocus = ::GetFocus() == m_hWnd;
    const bool bSelected = (lvi.state & LVIS_SELECTED) != 0;
    // A selected row is highlighted without focus only if the list always shows its selection,
    // while a drop target is highlighted in any case.
    const bool bHighlight =
        (bSelected && (bFocus || (GetStyle() & LVS_SHOWSELALWAYS))) || (lvi.state & LVIS_DROPHILITED) != 0;

    CRect rcBounds, rcLabel, rcIcon;
    GetItemRect(nItem, rcBounds, LVIR_BOUNDS);
    GetItemRect(nItem, rcLabel, LVIR_LABEL);
    GetItemRect(nItem, rcIcon, LVIR_ICON);
    // rcCol keeps the full row for the state image and the column positions. rcBounds then starts
    // at the label, so filling and framing leave the icon area alone.
    CRect rcCol(rcBounds);
    rcBounds.left = rcLabel.left;

    int nOldBkMode = pDC->SetBkMode(TRANSPARENT);
    CFont* pOldFont = NULL;
    // The first cell's font is used for the whole row, and only when every cell has one. The
    // previous font is remembered and put back at the end, since the context belongs to the
    // caller.
    if (pData != NULL && pData->IsFontSet(-1)) pOldFont = pDC->SelectObject(const_cast<CFont*>(pData->GetFont(0)));

    // CLR_NONE means that no colour was saved, and the restoring code at the end skips such a
    // value.
    COLORREF clrTextSave = CLR_NONE, clrBkSave = CLR_NONE;
    COLORREF clrImage = m_clrBkgnd;
    auto plainColours = [&]()
    {
        COLORREF clrText = pData != NULL ? pData->GetTextColour(0) : (bHighlight ? m_clrText : pDC->GetTextColor());
        COLORREF clrBk = pData != NULL ? pData->GetBkColour(0) : m_clrTextBk;
        clrTextSave = pDC->SetTextColor(clrText);
        clrBkSave = pDC->SetBkColor(clrBk);
        CBrush brush(clrBk);
        pDC->FillRect(rcBounds, &brush);
    };
    // There are three looks: normal rows use their own colours, a highlighted row in the focused
    // list is filled with the system's highlight colour, and one in a list without focus keeps its
    // colours and only gets a frame.
    if (!bHighlight)
        plainColours();
    else if (bFocus)
    {
        clrTextSave = pDC->SetTextColor(::GetSysColor(COLOR_HIGHLIGHTTEXT));
        clrBkSave = pDC->SetBkColor(::GetSysColor(COLOR_HIGHLIGHT));
        pDC->FillRect(rcBounds, CBrush::FromHandle(::GetSysColorBrush(COLOR_HIGHLIGHT)));
        clrImage = ::GetSysColor(COLOR_HIGHLIGHT);
    }
    else
    {
        plainColours();
        pDC->FrameRect(rcBounds, CBrush::FromHandle(::GetSysColorBrush(COLOR_HIGHLIGHT)));
    }

    UINT uiFlags = ILD_TRANSPARENT;
    // Cut rows are blended half with the list's background and look faded; highlighted ones are
    // blended with the highlight colour. Cut wins when both apply.
    if ((lvi.state & LVIS_CUT) || bHighlight) uiFlags |= ILD_BLEND50;
    COLORREF clrFore = (lvi.state & LVIS_CUT) ? m_clrBkgnd : (bHighlight ? ::GetSysColor(COLOR_HIGHLIGHT) : CLR_NONE);

    // The state image, then the row's own image.
    if (lvi.state & LVIS_STATEIMAGEMASK)
    {
        // The state image number sits in bits 12 to 15 and counts from 1, with 0 for none. A state
        // of 0x2000 gives 2, which is image 1 in the list.
        int nImage = ((lvi.state & LVIS_STATEIMAGEMASK) >> 12) - 1;
        CImageList* pStateList = GetImageList(LVSIL_STATE);
        if (pStateList != NULL && pStateList->m_hImageList != NULL)
            pStateList->Draw(pDC, nImage, CPoint(rcCol.left, rcCol.top), ILD_TRANSPARENT);
    }
    CImageList* pSmall = GetImageList(LVSIL_SMALL);
    if (pSmall != NULL && pSmall->m_hImageList != NULL && rcBounds.Width() >= 2)
        ::ImageList_DrawEx(pSmall->m_hImageList, lvi.iImage, pDC->m_hDC, rcIcon.left, rcIcon.top, 16, 16, m_clrBkgnd,
                           clrFore, uiFlags | (lvi.state & LVIS_OVERLAYMASK));
    (void)clrImage;

    // The first column's text.
    rcLabel.right -= m_cxStateImageOffset;
    // The 4 is the sum of the two margins of 2 taken off the rectangle below; the two places have
    // to change together.
    CString sText = MakeShortString(pDC, szBuff, rcLabel.Width(), 4);
    CRect rcText(rcLabel);
    rcText.left += 2;
    rcText.right -= 2;
    pDC->DrawText(sText, -1, rcText, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP);

    // The further columns.
    LVCOLUMN lvc;
    ZeroMemory(&lvc, sizeof(lvc));
    lvc.mask = LVCF_FMT | LVCF_WIDTH;
    // This is where the second column begins. The state image width taken off the label is added
    // back first, and the first column's real width replaces the value whenever the control
    // supplies it.
    int nRight = rcLabel.right + m_cxStateImageOffset;
    {
        LVCOLUMN first = lvc;
        if (GetColumn(0, &first)) nRight = rcCol.left + first.cx;
    }
    // The loop needs no column count, as it ends when GetColumn fails. nRight moves on before the
    // test for an empty cell, so skipping one does not shift the cells after it.
    for (int nColumn = 1; GetColumn(nColumn, &lvc); ++nColumn)
    {
        CRect rcCell(nRight, rcBounds.top, nRight + lvc.cx, rcBounds.bottom);
        nRight = rcCell.right;
        szBuff[0] = 0;
        LVITEM sub;
        ZeroMemory(&sub, sizeof(sub));
        sub.mask = LVIF_TEXT;
        sub.iItem = nItem;
        sub.iSubItem = nColumn;
        sub.pszText = szBuff;
        sub.cchTextMax = 520;
        SendMessage(LVM_GETITEMTEXT, nItem, reinterpret_cast<LPARAM>(&sub));
        // The pointer is read back from the structure because the control may point it at text
        // outside szBuff.
        LPCWSTR pszCell = sub.pszText != NULL ? sub.pszText : szBuff;
        if (*pszCell == 0) continue;
        CString sCell = MakeShortString(pDC, pszCell, rcCell.Width(), 12);
        UINT nJustify = DT_LEFT;
        // Only a text that fits follows the column's alignment. A shortened one is drawn from the
        // left, so that its beginning stays at the cell's edge.
        if (sCell == pszCell)
        {
            if ((lvc.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT)
                nJustify = DT_RIGHT;
            else if ((lvc.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER)
                nJustify = DT_CENTER;
        }
        rcCell.left += 6;
        rcCell.right -= 6;
        pDC->DrawText(sCell, -1, rcCell, nJustify | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP);
    }

    CUIStrListCtrlData* pStr = dynamic_cast<CUIStrListCtrlData*>(pData);
    if (pStr != NULL && !pStr->GetDescription().IsEmpty())
    {
        CRect rcDesc(rcBounds);
        // The description starts below the first icon line and takes up the rest of the tall row
        // that MeasureItem asked for. Only string rows have one.
        rcDesc.top += (m_cySmallIcon != 0 ? m_cySmallIcon : ::GetSystemMetrics(SM_CYSMICON)) + 1;
        pDC->DrawText(pStr->GetDescription(), -1, rcDesc, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP);
    }

    // The focus rectangle is drawn by inverting, so it has to come after all fills and texts.
    if ((lvi.state & LVIS_FOCUSED) && bFocus) pDC->DrawFocusRect(rcBounds);

    if (clrTextSave != CLR_NONE) pDC->SetTextColor(clrTextSave);
    if (clrBkSave != CLR_NONE) pDC->SetBkColor(clrBkSave);
    if (pOldFont != NULL) pDC->SelectObject(pOldFont);
    pDC->SetBkMode(nOldBkMode);
}

void CUIODListCtrl::OnCustomDrawItemPrePaint(NMLVCUSTOMDRAW*, LRESULT* pResult) { *pResult = CDRF_NOTIFYSUBITEMDRAW; }

void CUIODListCtrl::OnCustomDrawItemPostPaint(NMLVCUSTOMDRAW*, LRESULT* pResult) { *pResult = 0; }

BOOL CUIODListCtrl::OnCustomDrawSubItemPrePaint(NMLVCUSTOMDRAW* pCD, LRESULT* pResult)
{
    CUIListCtrlData* pData = reinterpret_cast<CUIListCtrlData*>(pCD->nmcd.lItemlParam);
    // A row without an object is left to the control's default drawing, and FALSE lets the parent
    // see the notification as well.
    if (pData == NULL)
    {
        *pResult = 0;
        return FALSE;
    }
    *pResult = CDRF_NOTIFYPOSTPAINT;
    const int nSub = pCD->iSubItem;
    pCD->clrText = pData->GetTextColour(nSub);
    // The background array has exactly one entry per column while text colours have at least 50,
    // so only the background needs this check; GetBkColour would throw.
    pCD->clrTextBk = nSub < pData->GetColumnCount() ? pData->GetBkColour(nSub) : m_clrTextBk;
    if (pData->IsFontSet(nSub))
    {
        // The font selected before is kept in m_hOrigFont and put back by
        // OnCustomDrawSubItemPostPaint, which runs because a post-paint notification is requested.
        // The control must also be told that the font has changed.
        HFONT hFont = static_cast<HFONT>(const_cast<CFont*>(pData->GetFont(nSub))->m_hObject);
        m_hOrigFont = static_cast<HFONT>(::SelectObject(pCD->nmcd.hdc, hFont));
        *pResult |= CDRF_NEWFONT;
    }
    CUIListCellObject* pObject = pData->GetCellObject(nSub);
    if (pObject != NULL)
    {
        const int nItem = static_cast<int>(pCD->nmcd.dwItemSpec);
        CRect rcLabel;
        GetItemRect(nItem, rcLabel, LVIR_LABEL);
        // The cell's left and right come from the notification and its height from the row's
        // label. Once the object has painted, the skip flag keeps the control from drawing its own
        // text over the result.
        CRect rcCell(pCD->nmcd.rc.left, rcLabel.top, pCD->nmcd.rc.right, rcLabel.bottom);
        bool bSelected = (GetItemState(nItem, LVIS_SELECTED) & LVIS_SELECTED) != 0;
        pObject->Draw(CDC::FromHandle(pCD->nmcd.hdc), rcCell, bSelected);
        *pResult = CDRF_SKIPDEFAULT;
    }
    return TRUE;
}

void CUIODListCtrl::OnCustomDrawSubItemPostPaint(NMLVCUSTOMDRAW* pCD, LRESULT* pResult)
{
    if (m_hOrigFont != NULL)
    {
        ::SelectObject(pCD->nmcd.hdc, m_hOrigFont);
        m_hOrigFont = NULL;
    }
    *pResult = 0;
}

void CUIODListCtrl::OnPaint()
{
    // The control paints first and validates its window. The empty-list text is then added through
    // a separate device context; drawn earlier, it would be painted over.
    Default();
    if (GetItemCount() == 0) DrawEmptyText();
}

void CUIODListCtrl::DrawEmptyText()
{
    CDC* pDC = GetDC();
    if (pDC == NULL) return;
    int nSaved = pDC->SaveDC();
    CRect rc;
    // The window rectangle is turned into client coordinates, and the area below the header is
    // cleared. The header item's bottom edge equals the header's height; with no columns there is
    // no item and nothing is taken off.
    GetWindowRect(&rc);
    ScreenToClient(&rc);
    CHeaderCtrl* pHeader = GetHeaderCtrl();
    if (pHeader != NULL && pHeader->m_hWnd != NULL)
    {
        CRect rcHeaderItem;
        if (pHeader->GetItemRect(0, &rcHeaderItem)) rc.top += rcHeaderItem.bottom;
    }
    rc.top += 10;
    pDC->FillRect(rc, CBrush::FromHandle(::GetSysColorBrush(COLOR_WINDOW)));
    pDC->SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
    pDC->SetBkColor(::GetSysColor(COLOR_WINDOW));
    pDC->SelectStockObject(ANSI_VAR_FONT);
    pDC->DrawText(m_strEmptyText, -1, rc, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_NOCLIP);
    pDC->RestoreDC(nSaved);
    ReleaseDC(pDC);
}

/////////////////////////////////////////////////////////////////////////////
// Hit tests and cell tips

int CUIODListCtrl::CellRectFromPoint(CPoint point, RECT* pCellRect, int* pCol) const
{
    // Answers the row, or -1 outside the cells and in any view other than the report. Either
    // output pointer may be NULL.
    if ((GetStyle() & LVS_TYPEMASK) != LVS_REPORT) return -1;
    int nRow = GetTopIndex();
    int nBottom = nRow + GetCountPerPage();
    if (nBottom > GetItemCount()) nBottom = GetItemCount();
    CHeaderCtrl* pHeader = GetHeaderCtrl();
    int nColumnCount = pHeader != NULL ? pHeader->GetItemCount() : 0;
    // The last row is included because one more row may be partly visible at the bottom. An index
    // past the end has no rectangle and is skipped.
    for (; nRow <= nBottom; ++nRow)
    {
        CRect rect;
        if (!GetItemRect(nRow, &rect, LVIR_BOUNDS)) continue;
        if (!rect.PtInRect(point)) continue;
        for (int nColumn = 0; nColumn < nColumnCount; ++nColumn)
        {
            int nWidth = GetColumnWidth(nColumn);
            // rect.left advances by each column's width, so the test runs cell by cell. A point
            // exactly on a border belongs to the left cell: with widths 100 and 50 starting at 0,
            // x = 100 is the first cell and 101 the second.
            if (point.x >= rect.left && point.x <= rect.left + nWidth)
            {
                CRect rcClient;
                GetClientRect(&rcClient);
                int nCol = nColumn;
                if (m_pColOrder != NULL && HasLayoutFor(nColumn)) nCol = m_pColOrder[nColumn];
                if (pCol != NULL) *pCol = nCol;
                rect.right = rect.left + nWidth;
                // The cell is cut at the client edge, so OnToolHitTest compares the text with the
                // visible width and also offers a tip for a cell that is partly out of view.
                if (rect.right > rcClient.right) rect.right = rcClient.right;
                if (pCellRect != NULL) *pCellRect = rect;
                return nRow;
            }
            rect.left += nWidth;
        }
    }
    return -1;
}

int CUIODListCtrl::HitTestEx(CPoint point, int* pCol) const
{
    // The column is 0 unless a report cell is hit. The result is the row, -1 for no row or -2 for
    // the header.
    if (pCol != NULL) *pCol = 0;
    if ((GetStyle() & LVS_TYPEMASK) != LVS_REPORT)
    {
        LVHITTESTINFO hti;
        ZeroMemory(&hti, sizeof(hti));
        hti.pt = point;
        return HitTest(&hti);
    }
    CHeaderCtrl* pHeader = GetHeaderCtrl();
    if (pHeader != NULL && pHeader->m_hWnd != NULL)
    {
        CRect rcHeader;
        pHeader->GetWindowRect(&rcHeader);
        // The header lies at the top of the client area, so its height alone decides. This test
        // must come before the rows are searched, because rows scrolled upwards would have
        // rectangles there.
        if (point.y >= 0 && point.y < rcHeader.Height()) return -2;
    }
    int nRow = GetTopIndex();
    int nBottom = nRow + GetCountPerPage();
    if (nBottom > GetItemCount()) nBottom = GetItemCount();
    int nColumnCount = pHeader != NULL ? pHeader->GetItemCount() : 0;
    for (; nRow <= nBottom; ++nRow)
    {
        CRect rect;
        if (!GetItemRect(nRow, &rect, LVIR_BOUNDS) || !rect.PtInRect(point)) continue;
        for (int nColumn = 0; nColumn < nColumnCount; ++nColumn)
        {
            int nWidth = GetColumnWidth(nColumn);
            if (point.x >= rect.left && point.x <= rect.left + nWidth)
            {
                if (pCol != NULL) *pCol = nColumn;
                return nRow;
            }
            rect.left += nWidth;
        }
    }
    return -1;
}

namespace
{

// The thread's shared tooltip of the framework: the tooltip window of this thread owned by the
// list's top-level owner.
HWND SharedToolTip(HWND hList)
{
    // The callback has to be a plain function and can capture nothing, so the owner looked for and
    // the window found travel through the LPARAM. Returning FALSE stops the enumeration at the
    // first match; without a match the result stays NULL.
    struct Search
    {
        HWND owner;
        HWND found;
    } search{::GetAncestor(hList, GA_ROOT), NULL};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND hWnd, LPARAM lParam) -> BOOL
        {
            Search* s = reinterpret_cast<Search*>(lParam);
            wchar_t cls[64] = {};
            ::GetClassNameW(hWnd, cls, 64);
            if (_wcsicmp(cls, TOOLTIPS_CLASSW) == 0 && ::GetWindow(hWnd, GW_OWNER) == s->owner)
            {
                s->found = hWnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

} // namespace

INT_PTR CUIODListCtrl::OnToolHitTest(CPoint point, TOOLINFO* pTI) const
{
    if (!m_bToolTips) return -1;
    int nCol = 0;
    CRect rcCell;
    int nRow = CellRectFromPoint(point, &rcCell, &nCol);
    if (nRow == -1) return -1;
    CString sText = GetItemText(nRow, nCol);
    // A tip appears only when the text clearly does not fit. In a cell 100 wide a text of 105
    // gives 95 and no tip, while one of 120 gives 110 and a tip.
    if (GetStringWidth(sText) - 10 < rcCell.Width()) return -1;
    HWND hTip = SharedToolTip(m_hWnd);
    // The tooltip window may not exist yet, in which case its settings are left alone. The display
    // time is in milliseconds, so tips stay for 10 seconds, and setting a maximum width lets long
    // texts wrap.
    if (hTip != NULL)
    {
        ::SendMessageW(hTip, TTM_SETDELAYTIME, TTDT_AUTOPOP, 10000);
        ::SendMessageW(hTip, TTM_SETMAXTIPWIDTH, 0, 30);
    }
    pTI->hwnd = m_hWnd;
    // Row and column are packed into the tool's ID, which OnToolTipText takes apart again. Row 3,
    // column 2 gives 3072 + 2 + 1 = 3075; there 3074 >> 10 is 3 and the low ten bits are 2. The
    // added 1 keeps the first cell from having ID 0, which OnToolTipText rejects. Ten bits leave
    // room for 1024 columns.
    pTI->uId = static_cast<UINT_PTR>((nRow << 10) + (nCol & 0x3FF) + 1);
    pTI->lpszText = LPSTR_TEXTCALLBACKW;
    pTI->rect = rcCell;
    return static_cast<INT_PTR>(pTI->uId);
}

BOOL CUIODListCtrl::OnToolTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult)
{
    UINT_PTR nID = pNMHDR->idFrom;
    if (nID == 0) return FALSE;
    int nRow = static_cast<int>((nID - 1) >> 10);
    int nCol = static_cast<int>((nID - 1) & 0x3FF);
    // The text is kept in a member because the tooltip reads the returned pointer after this
    // function has ended.
    m_strToolTipText = GetItemText(nRow, nCol);
    if (pNMHDR->code == TTN_NEEDTEXTW)
        reinterpret_cast<NMTTDISPINFOW*>(pNMHDR)->lpszText = const_cast<LPWSTR>(static_cast<LPCWSTR>(m_strToolTipText));
    else
    {
        NMTTDISPINFOA* pA = reinterpret_cast<NMTTDISPINFOA*>(pNMHDR);
        // The narrow form of the request needs a buffer that outlives the call too. A text that
        // does not fit may be left without a terminator, so the last byte is always set.
        static char s_szTip[256];
        ::WideCharToMultiByte(CP_ACP, 0, m_strToolTipText, -1, s_szTip, 256, NULL, NULL);
        s_szTip[255] = 0;
        pA->lpszText = s_szTip;
    }
    *pResult = 0;
    return TRUE;
}

/////////////////////////////////////////////////////////////////////////////
// Notifications to the hooks

BOOL CUIODListCtrl::OnSelChanged(int, LRESULT* pResult)
{
    *pResult = 0;
    // FALSE leaves the notification unhandled, so the parent still receives it unless a derived
    // list overrides this hook.
    return FALSE;
}

BOOL CUIODListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT dummy = 0;
    // The hooks write through pResult without checking it, so a missing pointer is replaced by a
    // local one.
    if (pResult == NULL) pResult = &dummy;
    // The framework's list hands WM_DRAWITEM to DrawItem itself.
    if (message == WM_DRAWITEM) return CListCtrl::OnChildNotify(message, wParam, lParam, pResult);
    if (message == WM_MEASUREITEM)
    {
        // The measuring hook runs first, then the framework's handler, and TRUE ends the handling
        // whatever the latter answers.
        MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        CListCtrl::OnChildNotify(message, wParam, lParam, pResult);
        return TRUE;
    }
    if (message == WM_NOTIFY)
    {
        // For the cases that return a hook's answer, FALSE passes the notification on to the
        // parent and TRUE ends it here. Codes without a case go to the framework's handler below.
        NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
        switch (pNMHDR->code)
        {
            case LVN_GETDISPINFOW: return OnGetDispInfo(reinterpret_cast<NMLVDISPINFO*>(pNMHDR));
            case LVN_ENDLABELEDITW: return OnEndLabelEdit(reinterpret_cast<NMLVDISPINFO*>(pNMHDR), pResult);
            case LVN_COLUMNCLICK: return OnColumnClick(reinterpret_cast<NMLISTVIEW*>(pNMHDR));
            case LVN_ITEMCHANGED:
            {
                NMLISTVIEW* pNMLV = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
                // Moving through the list produces several state changes. Only the one whose new
                // state holds both selection and focus counts, so losing the selection or gaining
                // focus alone does not call the hook.
                if ((pNMLV->uNewState & (LVIS_SELECTED | LVIS_FOCUSED)) == (LVIS_SELECTED | LVIS_FOCUSED))
                    return OnSelChanged(pNMLV->iItem, pResult);
                break;
            }
            case NM_CUSTOMDRAW:
            {
                NMLVCUSTOMDRAW* pCD = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
                // Each stage arrives only because the one before asked for it: the first answer
                // requests item notifications, the item answer requests sub-items, and the
                // sub-item answer requests the post-paint call that restores the font. Changing
                // one of these results silences the later stages.
                switch (pCD->nmcd.dwDrawStage)
                {
                    case CDDS_PREPAINT: *pResult = CDRF_NOTIFYITEMDRAW; return TRUE;
                    case CDDS_ITEMPREPAINT: OnCustomDrawItemPrePaint(pCD, pResult); return TRUE;
                    case CDDS_ITEMPOSTPAINT: OnCustomDrawItemPostPaint(pCD, pResult); return TRUE;
                    case CDDS_SUBITEM | CDDS_ITEMPREPAINT: return OnCustomDrawSubItemPrePaint(pCD, pResult);
                    case CDDS_SUBITEM | CDDS_ITEMPOSTPAINT: OnCustomDrawSubItemPostPaint(pCD, pResult); return TRUE;
                }
                return TRUE;
            }
            case NM_DBLCLK: return OnDblClick(pNMHDR);
            case NM_RETURN: return OnReturn(pNMHDR);
            case LVN_BEGINDRAG:
            case LVN_BEGINRDRAG:
                BeginDrag(reinterpret_cast<NMLISTVIEW*>(pNMHDR), pNMHDR->code == LVN_BEGINRDRAG);
                *pResult = 0;
                return TRUE;
        }
    }
    return CListCtrl::OnChildNotify(message, wParam, lParam, pResult);
}

/////////////////////////////////////////////////////////////////////////////
// Drag messages: the control's own handlers

DROPEFFECT CUIODListCtrl::OnDragOverItem(CDD_OleDropTargetInfo* pInfo)
{
    LVHITTESTINFO hti;
    ZeroMemory(&hti, sizeof(hti));
    hti.pt = pInfo->GetPoint();
    int nItem = HitTest(&hti);
    // The row under the pointer, or -1, is stored in the record before the message goes out,
    // because the handlers read it from there and put the permitted effect into the same record.
    // If neither control nor parent answers, the drop is refused.
    pInfo->SetItem(nItem);
    m_nDragOverItem = nItem;
    if (SendDragMessage(this, WM_DD_DRAGOVER, reinterpret_cast<WPARAM>(pInfo), 0) == 0) return DROPEFFECT_NONE;
    return pInfo->GetDropEffect();
}

// By default any selection may be copied. An override can add data to the source or answer
// DROPEFFECT_NONE, after which SendDragMessage asks the parent.
DROPEFFECT CUIODListCtrl::OnPrepareDrag(const int*, COleDataSource*) { return DROPEFFECT_COPY; }

BOOL CUIODListCtrl::BeginDrag(NMLISTVIEW* pNMListView, BOOL bRight)
{
    if (pNMListView == NULL || pNMListView->iItem < 0 || GetSelectedCount() == 0) return FALSE;
    const UINT nSelected = GetSelectedCount();
    // The drag image block is a header, one record for each visible selected row and a trailer. It
    // is sized for the whole selection, so it may end up longer than the part in use.
    const SIZE_T cbImage = kDragImageHeaderBytes + kDragImageRecordBytes * nSelected + kDragImageTrailerBytes;
    HGLOBAL hImage = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, cbImage);
    if (hImage == NULL) return FALSE;
    BYTE* pImage = static_cast<BYTE*>(::GlobalLock(hImage));
    auto put = [](BYTE* p, LONG value)
    {
        // Values are copied byte by byte, so the offsets need no particular alignment.
        std::memcpy(p, &value, sizeof(value));
    };
    auto putRect = [&](BYTE* p, const CRect& rc)
    {
        put(p, rc.left);
        put(p + 4, rc.top);
        put(p + 8, rc.right);
        put(p + 12, rc.bottom);
    };
    put(pImage, static_cast<LONG>(GetViewType()));
    CRect rcDragIcon, rcDragLabel;
    GetItemRect(pNMListView->iItem, &rcDragIcon, LVIR_ICON);
    GetItemRect(pNMListView->iItem, &rcDragLabel, LVIR_LABEL);

    std::vector<int> rows;
    LONG nRecords = 0, nIconBottoms = 0;
    // The size check stops the loop from writing more records than were allocated, even if the
    // control were to return more rows than it counted.
    for (int nItem = GetNextItem(-1, LVNI_SELECTED); nItem != -1 && rows.size() < nSelected;
         nItem = GetNextItem(nItem, LVNI_SELECTED))
    {
        rows.push_back(nItem);
        CRect rcLabel, rcIcon;
        GetItemRect(nItem, &rcLabel, LVIR_LABEL);
        GetItemRect(nItem, &rcIcon, LVIR_ICON);
        UINT flags = 0;
        HitTest(rcLabel.TopLeft(), &flags);
        // Selected rows scrolled out above or below get no record, but they stay in the row list
        // and their text is still offered, so the whole selection is dragged.
        if (!(flags & (LVHT_ABOVE | LVHT_BELOW)))
        {
            // Records are placed by nRecords and not by row, which leaves no gaps for skipped
            // rows. Each holds the label rectangle at 0, the icon rectangle at 16 and the point
            // where the drag began at 32.
            BYTE* pRecord = pImage + kDragImageHeaderBytes + kDragImageRecordBytes * nRecords;
            putRect(pRecord, rcLabel);
            putRect(pRecord + 16, rcIcon);
            put(pRecord + 32, pNMListView->ptAction.x);
            put(pRecord + 36, pNMListView->ptAction.y);
            nIconBottoms += rcIcon.bottom;
            ++nRecords;
        }
        CCF_String text(GetItemText(nItem, 0));
        CWDClipboardData::Instance()->CacheObject(&m_OleDataSource, &text, WDCF_TEXT);
    }
    // The -1 marks the end of the rows, as the message carries only a pointer and no count.
    rows.push_back(-1);
    put(pImage + 4, nRecords);
    // The trailer follows the last record written, not the space reserved for all of them. A
    // reader has to work out its position from the record count stored at offset 4.
    BYTE* pTrailer = pImage + kDragImageHeaderBytes + kDragImageRecordBytes * nRecords;
    put(pTrailer, rcDragIcon.left);
    put(pTrailer + 4, rcDragLabel.right + rcDragIcon.right);
    put(pTrailer + 8, rcDragIcon.top);
    put(pTrailer + 12, nIconBottoms);
    ::GlobalUnlock(hImage);
    // The data source takes over the memory block, so it is not freed here; it must be unlocked
    // before it is handed over.
    m_OleDataSource.CacheGlobalData(m_OleDropTarget.GetImageFormat(), hImage);
    CCF_RightMenu rightMenu;
    rightMenu.SetRightDrag(bRight);
    CWDClipboardData::Instance()->CacheObject(&m_OleDataSource, &rightMenu, WDCF_RIGHTMENU);

    // The rows and the source go to the control's own handler and, if that answers 0, to the
    // parent; either may add data. The answer is the set of permitted effects. The array lives
    // only until this function returns, so a handler must not keep the pointer.
    const DROPEFFECT effects = static_cast<DROPEFFECT>(SendDragMessage(
        this, WM_DD_PREPAREDRAG, reinterpret_cast<WPARAM>(rows.data()), reinterpret_cast<LPARAM>(&m_OleDataSource)));
    if (effects == DROPEFFECT_NONE)
    {
        m_OleDataSource.Empty();
        return FALSE;
    }
    // DoDragDrop returns only when the drag is over. The source is emptied afterwards, as it is
    // after a refusal, because it is a member and the next drag would otherwise still offer this
    // one's data.
    m_OleDataSource.DoDragDrop(effects);
    m_OleDataSource.Empty();
    return TRUE;
}

LRESULT CUIODListCtrl::OnDragDrop(WPARAM wParam, LPARAM)
{
    // With drag and drop disabled the handler answers TRUE, which SendDragMessage takes as
    // handled, so the parent is not asked. When enabled, a hook that answers FALSE passes the
    // message on to the parent. The three handlers after this follow the same rule.
    if (!m_bDragDrop) return TRUE;
    return OnDrop(reinterpret_cast<CDD_OleDropTargetInfo*>(wParam)) ? TRUE : FALSE;
}

LRESULT CUIODListCtrl::OnDragOverMsg(WPARAM wParam, LPARAM)
{
    if (!m_bDragDrop) return TRUE;
    return OnDragOver(reinterpret_cast<CDD_OleDropTargetInfo*>(wParam)) ? TRUE : FALSE;
}

LRESULT CUIODListCtrl::OnDragEnterMsg(WPARAM wParam, LPARAM)
{
    if (!m_bDragDrop) return TRUE;
    return OnDragEnter(reinterpret_cast<CDD_OleDropTargetInfo*>(wParam)) ? TRUE : FALSE;
}

LRESULT CUIODListCtrl::OnDragLeaveMsg(WPARAM wParam, LPARAM)
{
    if (!m_bDragDrop) return TRUE;
    return OnDragLeave(reinterpret_cast<CDD_OleDropTargetInfo*>(wParam)) ? TRUE : FALSE;
}

LRESULT CUIODListCtrl::OnPrepareDragMsg(WPARAM wParam, LPARAM lParam)
{
    if (!m_bDragDrop) return 1;
    // The answer is a drop effect and not a yes or no, so it is returned as it is; DROPEFFECT_NONE
    // is 0 and makes SendDragMessage turn to the parent.
    return static_cast<LRESULT>(
        OnPrepareDrag(reinterpret_cast<const int*>(wParam), reinterpret_cast<COleDataSource*>(lParam)));
}

void CUIODListCtrl::OnDropFiles(HDROP hDropInfo)
{
    POINT pt = {0, 0};
    ::DragQueryPoint(hDropInfo, &pt);
    LVHITTESTINFO hti;
    ZeroMemory(&hti, sizeof(hti));
    hti.pt = pt;
    // The drop point is tested once, so all files go to the same row, or to -1 when they were
    // dropped outside the rows; the hit flags tell the hook more about the place.
    int nItem = HitTest(&hti);
    // The index 0xFFFFFFFF asks for the number of files instead of a name. Each file then gets its
    // own OnDropFile call, and the drop handle is released only after the last one.
    UINT nFiles = ::DragQueryFileW(hDropInfo, 0xFFFFFFFF, NULL, 0);
    for (UINT i = 0; i < nFiles; ++i)
    {
        wchar_t szFile[MAX_PATH] = {};
        ::DragQueryFileW(hDropInfo, i, szFile, MAX_PATH);
        OnDropFile(nItem, szFile, hti.flags);
    }
    ::DragFinish(hDropInfo);
}
