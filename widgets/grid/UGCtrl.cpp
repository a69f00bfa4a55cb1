/*
 * Runs the grid control: it owns the sheets, creates and places the child windows, and gives
 * access to cells. m_GI is the current sheet and nearly every method works on it; PointChildrenAt
 * hands the same pointer to the parts, so a sheet change must go through it. CreateGrid builds the
 * windows, runs the setup hooks and only then allows painting. AdjustLayout computes all
 * rectangles and refreshes the parts while m_enableUpdate is on. Reads combine defaults, stored
 * data and hooks in GetCellComposed; GetCell and SetCell handle the stored cell alone.
 */
#include "UGCtrl.h"
#include "GridTheme.h"
#include <algorithm>
#include <new>

// The find message has its own macro because its number is obtained at run time by registration
// rather than fixed.
BEGIN_MESSAGE_MAP(CUGCtrl, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_SETFOCUS()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_DESTROY()
    ON_WM_GETDLGCODE()
    ON_WM_ERASEBKGND()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_MESSAGE(UGCT_MESSAGE, &CUGCtrl::OnCellTypeMessage)
    ON_REGISTERED_MESSAGE(UG_FINDREPLACE_MESSAGE, &CUGCtrl::OnFindReplace)
END_MESSAGE_MAP()

// ---------------------------------------------------------------------------------------------
// Construction and destruction

CUGCtrl::CUGCtrl()
{
    m_threeDLightPen.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    m_threeDDarkPen.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    m_menu.CreatePopupMenu();

    // Runs OnInitSheet(0) while the object is still under construction, when a derived class's
    // version cannot be reached yet. CreateGrid calls the hook again once the window exists.
    SetSheetCount(1);
    m_currentSheet = 0;
    PointChildrenAt(m_GIList[0].get());

    // The default type is registered first, since GetCellType treats index 0 as this type.
    RegisterCellType(&m_normalCellType);
    RegisterCellType(&m_dropListType);
    RegisterCellType(&m_checkBoxType);
    RegisterCellType(&m_arrowType);
    m_enableUpdate = 1;
}

CUGCtrl::~CUGCtrl()
{
    // The hint is a top-level pop-up, not a child: it does not go with the control's window.
    if (m_CUGHint.m_hWnd) m_CUGHint.DestroyWindow();
    // Done here while the parts are still alive; the base class would destroy the window only
    // after these members are gone.
    if (m_hWnd) DestroyWindow();
    if (m_menu.GetSafeHmenu()) m_menu.DestroyMenu();
}

// The parts keep plain pointers to the sheet. Call this before a sheet is freed and whenever the
// current one changes, or they go on working with the old one.
void CUGCtrl::PointChildrenAt(CUGGridInfo* sheet)
{
    m_GI = sheet;
    m_CUGGrid.Link(this, sheet);
    m_CUGTopHdg.Link(this, sheet);
    m_CUGSideHdg.Link(this, sheet);
    m_CUGCnrBtn.Link(this, sheet);
    m_CUGVScroll.Link(this, sheet);
    m_CUGHScroll.Link(this, sheet);
    m_CUGTab.Link(this, sheet);
    m_CUGHint.m_ctrl = this;
    m_CUGPrint.m_ctrl = this;
    m_CUGPrint.m_GI = sheet;
    m_editCtrl.m_ctrl = this;
    m_maskedEditCtrl.m_ctrl = this;
    m_dropTarget.m_ctrl = this;
}

// ---------------------------------------------------------------------------------------------
// Window creation and messages

BOOL CUGCtrl::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CWnd::PreCreateWindow(cs)) return FALSE;
    // Keeps the control's own painting from running over the child windows.
    cs.style |= WS_CLIPCHILDREN;
    return TRUE;
}

BOOL CUGCtrl::CreateGrid(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // OnCreate runs inside this call, so the parts and editors exist by the time the setup hooks
    // are called.
    BOOL created = CreateEx(0, NULL, L"", style | WS_CHILD, rect, parent, id);
    if (created)
    {
        OnInitialSetup();
        OnFinalSetup();
        OnInitSheet(0);
        // The snapshot is taken after the hooks so that it records the grid as they set it up.
        if (m_saveOriginals)
        {
            SaveOriginalSizes();
            SaveOriginalCells();
        }
    }
    // Until now OnPaint showed nothing. Without a window AdjustLayout only computes rectangles, so
    // this also holds after a failed creation.
    m_GI->m_paintMode = 1;
    AdjustLayout();
    return created;
}

int CUGCtrl::OnCreate(LPCREATESTRUCT createStruct)
{
    // Returning -1 tells Windows to abandon the creation.
    if (CWnd::OnCreate(createStruct) == -1) return -1;
    const CRect empty(0, 0, 0, 0);
    m_CUGGrid.CreateSection(this);
    m_CUGTopHdg.CreateSection(this, UG_TOPHDG_ID);
    m_CUGSideHdg.CreateSection(this, UG_SIDEHDG_ID);
    m_CUGCnrBtn.CreateSection(this, UG_CNRBTN_ID);
    m_CUGTab.CreateSection(this);
    m_CUGVScroll.CreateSection(this);
    m_CUGHScroll.CreateSection(this);
    m_CUGHint.Create(this);
    m_editCtrl.CreateEditor(this);
    m_maskedEditCtrl.CreateEditor(this);
    // The constructor has already made the first sheet, before the editors had windows. Sheets
    // added later receive the same pointers in SetSheetCount.
    for (auto& sheet : m_GIList)
    {
        sheet->m_editCtrl = &m_editCtrl;
        sheet->m_maskedEditCtrl = &m_maskedEditCtrl;
    }
    (void)empty;
    return 0;
}

void CUGCtrl::OnSize(UINT type, int cx, int cy)
{
    (void)type;
    (void)cx;
    (void)cy;
    Invalidate(TRUE);
    // With updates off the layout moves the parts without refreshing each one; the repaint
    // requested above does that once.
    m_enableUpdate = 0;
    AdjustLayout();
    m_enableUpdate = 1;
}

void CUGCtrl::OnPaint()
{
    if (!m_GI->m_paintMode)
    {
        ValidateRect(NULL); // nothing to show yet; do not leave the update region pending
        return;
    }
    // The control draws through a client context rather than BeginPaint, so the update region has
    // to be cleared by hand or paint messages would keep coming.
    ValidateRect(NULL);
    CRect client;
    GetClientRect(&client);
    // The corner where the two scroll bars meet belongs to no part, so the control fills it
    // itself.
    RECT square = {client.right - m_GI->m_vScrollWidth, client.bottom - m_GI->m_hScrollHeight, client.right,
                   client.bottom};
    CClientDC dc(this);
    if (!(GridTheme::IsThemed() &&
          GridTheme::DrawBackground(dc.GetSafeHdc(), UGCELL_THEME_HEADING, GridTheme::StateNormal, &square)))
    {
        CBrush brush(::GetSysColor(COLOR_BTNFACE));
        dc.FillRect(&square, &brush);
    }
    // Painting the control also places and refreshes its parts.
    AdjustLayout();
}

void CUGCtrl::OnSetFocus(CWnd* oldWnd)
{
    (void)oldWnd;
    if (m_CUGGrid.m_hWnd)
    {
        // The control does not keep the focus: the cell area takes it.
        m_CUGGrid.SetFocus();
        m_CUGGrid.Invalidate(FALSE);
        m_CUGGrid.UpdateWindow();
    }
}

void CUGCtrl::OnSysColorChange()
{
    Default();
    for (int i = 0; i < m_cellTypeList.GetCount(); ++i)
        if (CUGCellType* type = static_cast<CUGCellType*>(m_cellTypeList.GetItem(i))) type->OnSysColorChange();
    // Affects the current sheet's headings only.
    m_GI->m_hdgDefaults->SetBackColor(::GetSysColor(COLOR_BTNFACE));
    // A pen object must give up its old handle before it can create a new one. The objects
    // themselves stay in place, so DrawBorder picks up the new colours through the same members.
    m_threeDLightPen.DeleteObject();
    m_threeDDarkPen.DeleteObject();
    m_threeDLightPen.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    m_threeDDarkPen.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
}

void CUGCtrl::OnDestroy()
{
    Default();
    if (m_CUGHint.m_hWnd) m_CUGHint.DestroyWindow();
}

// Inside a dialog this keeps arrows, Tab and Enter for the grid instead of letting the dialog use
// them to move between controls.
UINT CUGCtrl::OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTALLKEYS; }

BOOL CUGCtrl::OnEraseBkgnd(CDC* dc)
{
    (void)dc;
    // Reports the background as erased, which avoids a flash before the parts paint.
    return TRUE;
}

void CUGCtrl::OnHScroll(UINT code, UINT pos, CScrollBar* bar)
{
    (void)bar;
    // The bars are child windows that notify their parent; the message goes back to the bar's own
    // object, which does the scrolling.
    m_CUGHScroll.OnScroll(code, pos);
}

void CUGCtrl::OnVScroll(UINT code, UINT pos, CScrollBar* bar)
{
    (void)bar;
    m_CUGVScroll.OnScroll(code, pos);
}

CScrollBar* CUGCtrl::GetScrollBarCtrl(int bar) const
{
    // Nonzero means vertical, as SB_VERT is 1 and SB_HORZ is 0. The casts are needed because the
    // method is const but returns a writable object.
    return bar ? static_cast<CScrollBar*>(const_cast<CUGVScroll*>(&m_CUGVScroll))
               : static_cast<CScrollBar*>(const_cast<CUGHScroll*>(&m_CUGHScroll));
}

BOOL CUGCtrl::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Only the popup menu's own items (menu commands: no control window, notification 0) are
    // popup commands; a child control with a large id is not.
    if (LOWORD(wParam) >= 1000 && lParam == 0 && HIWORD(wParam) == 0)
        OnPopupCommand(m_menuCol, m_menuRow, m_menuSection, LOWORD(wParam));
    return CWnd::OnCommand(wParam, lParam);
}

LRESULT CUGCtrl::OnCellTypeMessage(WPARAM wParam, LPARAM lParam)
{
    // The message carries the type index in wParam. An unknown index reaches the default type, so
    // there is always an object to call.
    return GetCellType((int)wParam)->OnPostedMessage(lParam);
}

// ---------------------------------------------------------------------------------------------
// Sheets

int CUGCtrl::SetSheetCount(int count)
{
    if (count < 1 || count > UG_MAX_SHEETS) return 1;
    const int oldCount = m_numberSheets;
    CUGGridInfo* remembered = m_GI;

    // When the current sheet goes, the children move to the last surviving sheet before it is
    // freed, so that none of them is left pointing at a deleted sheet.
    const bool currentRemoved = oldCount > 0 && m_currentSheet >= count;
    if (currentRemoved)
    {
        remembered = m_GIList[count - 1].get();
        m_currentSheet = count - 1;
        PointChildrenAt(remembered);
    }
    if (count < oldCount) m_GIList.resize(count);
    m_GIList.reserve(count);
    for (int i = oldCount; i < count; ++i)
    {
        auto sheet = std::make_unique<CUGGridInfo>();
        sheet->m_ownMemDataSource->SetControl(this);
        sheet->m_multiSelect.Link(this, sheet.get());
        sheet->m_editCtrl = &m_editCtrl;
        sheet->m_maskedEditCtrl = &m_maskedEditCtrl;
        CUGGridInfo* fresh = sheet.get();
        m_GIList.push_back(std::move(sheet));
        // Raised before the hook runs, so that OnInitSheet may already select sheet i.
        m_numberSheets = i + 1;
        // Makes the new sheet current for the hook: settings made there through the control land
        // on this sheet.
        PointChildrenAt(fresh);
        OnInitSheet(i);
        fresh->m_paintMode = 1;
    }
    // Returns to the sheet that was shown before. On the very first call there was none, and sheet
    // 0 is taken.
    PointChildrenAt(remembered ? remembered : m_GIList[0].get());
    m_numberSheets = count;
    // Going from 5 sheets to 3 with sheet 4 current has already moved the parts to sheet 2; this
    // call lays it out and redraws it. The count has to be set by then, as SetSheetNumber checks
    // against it.
    if (m_currentSheet >= count || currentRemoved) SetSheetNumber(count - 1, 1);
    return 0;
}

int CUGCtrl::SetSheetNumber(int sheet, BOOL redraw)
{
    if (sheet < 0 || sheet >= m_numberSheets) return 1;
    // Restored at the end, so a caller that had turned updates off finds them still off.
    const BOOL keptRedraw = m_enableUpdate;
    if (!redraw) m_enableUpdate = 0;
    // Focus moves while m_GI is still the old sheet, so whatever reacts to losing it still sees
    // the sheet it was working on.
    if (m_CUGGrid.m_hWnd) m_CUGGrid.SetFocus();
    CUGGridInfo* next = m_GIList[sheet].get();
    // The tab strip width is carried along and does not jump when the user changes sheets.
    if (m_GI) next->m_tabWidth = m_GI->m_tabWidth;
    PointChildrenAt(next);
    m_currentSheet = sheet;
    AdjustLayout();
    m_enableUpdate = keptRedraw;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Cell types

int CUGCtrl::RegisterCellType(CUGCellType* type)
{
    if (!type) return -1;
    int index = m_cellTypeList.AddItem(type, 0, type->GetTypeId());
    if (index < 0) return -1;
    type->SetControl(this, index);
    return index;
}

CUGCellType* CUGCtrl::GetCellType(int index)
{
    // The result is never null: zero, negative and unknown indexes give the default type, so
    // callers use it without a test.
    if (index <= 0) return &m_normalCellType;
    CUGCellType* type = static_cast<CUGCellType*>(m_cellTypeList.GetItem(index));
    return type ? type : &m_normalCellType;
}

CUGCellType* CUGCtrl::GetCellTypeAt(int col, long row)
{
    CUGCell cell;
    // The composed cell is read so that a type set as a column default counts as well.
    GetCellComposed(col, row, &cell);
    if (cell.IsPropertySet(UGCELL_CELLTYPE_SET)) return GetCellType(cell.GetCellTypeIndex());
    return &m_normalCellType;
}

// ---------------------------------------------------------------------------------------------
// Layout and painting

namespace
{
// A part already at its rectangle is left where it is: moving it there again changes nothing on
// screen but costs a round of window messages, and the layout runs on every paint of the control.
void MovePartTo(CWnd& part, const CRect& rect)
{
    if (part.m_hWnd != NULL)
    {
        // Window rectangles are in screen coordinates, while MoveWindow expects the parent's, so
        // both corners are converted before comparing.
        CRect current;
        ::GetWindowRect(part.m_hWnd, &current);
        ::MapWindowPoints(NULL, ::GetParent(part.m_hWnd), reinterpret_cast<POINT*>(&current), 2);
        if (current == rect) return;
    }
    part.MoveWindow(&rect, TRUE);
}
} // namespace

// Decides which bars are needed, computes a rectangle for each part, moves the parts and refreshes
// them. The rectangles are stored even when there is no window or painting is not yet allowed.
void CUGCtrl::AdjustLayout()
{
    CUGGridInfo* g = m_GI;
    // The configured sizes of the bars and the tab strip; each is laid out only when needed and
    // the configured values come back at the end.
    const int configuredVBarWidth = g->m_vScrollWidth;
    const int configuredHBarHeight = g->m_hScrollHeight;
    const int configuredTabWidth = g->m_tabWidth;
    int vBarWidth = configuredVBarWidth, hBarHeight = configuredHBarHeight, tabWidth = configuredTabWidth;

    CRect client(0, 0, 0, 0);
    if (m_hWnd) GetClientRect(&client);
    const int clientWidth = client.Width();
    const int clientHeight = client.Height();
    int areaWidth = clientWidth - g->m_sideHdgWidth;
    int areaHeight = clientHeight - g->m_topHdgHeight;

    // How much of the table there is, counted only as far as it could fit.
    int columnsWidth = 0;
    // Stops at the first column that no longer fits, so a large table costs no more than what is
    // visible. The sum is then just above the limit, which is enough for the tests below.
    for (int c = 0; c < g->m_numberCols && columnsWidth <= areaWidth; ++c) columnsWidth += g->m_colInfo[c].width;
    long rowsHeight = 0;
    for (long r = 0; r < g->m_numberRows && rowsHeight <= areaHeight; ++r) rowsHeight += g->RowHeight(r);

    // One bar can cause the other. With 180 pixels of height, rows of 170 fit; once the horizontal
    // bar takes 17 only 163 remain, so a vertical bar is needed as well. The tab strip shares the
    // bottom row and reserves it even when all columns fit.
    if (tabWidth > 0 || columnsWidth > areaWidth) areaHeight -= hBarHeight;
    if (rowsHeight > areaHeight) areaWidth -= vBarWidth;
    // Tested after the vertical bar has taken its width, so columns that fitted only without it
    // keep their horizontal bar.
    if (columnsWidth <= areaWidth && tabWidth <= 0) hBarHeight = 0;
    if (rowsHeight <= areaHeight) vBarWidth = 0;
    // No scrolling is needed, so the tabs take the whole bottom row. The scroll bar would start
    // beyond the right edge and its rectangle is empty.
    if (columnsWidth <= areaWidth && tabWidth > 0)
        tabWidth = clientWidth + 6;
    else if (tabWidth > 0 && tabWidth >= areaWidth - vBarWidth)
        tabWidth = areaWidth - vBarWidth;

    // The sheet holds the sizes in effect while the hook and the part updates below run, so they
    // see 0 for a bar that is not shown.
    g->m_vScrollWidth = vBarWidth;
    g->m_hScrollHeight = hBarHeight;
    g->m_tabWidth = tabWidth;
    const int sideWidth = g->m_sideHdgWidth;
    const int topHeight = g->m_topHdgHeight;
    const int barsTop = clientHeight - hBarHeight;
    const int barsLeft = clientWidth - vBarWidth;
    g->m_vScrollRect = CRect(barsLeft, 0, clientWidth, barsTop);
    g->m_hScrollRect = CRect(tabWidth, barsTop, barsLeft, clientHeight);
    g->m_tabRect = CRect(0, barsTop, tabWidth, clientHeight);
    g->m_topHdgRect = CRect(sideWidth, 0, barsLeft, topHeight);
    g->m_sideHdgRect = CRect(0, topHeight, sideWidth, barsTop);
    g->m_cnrBtnRect = CRect(0, 0, sideWidth, topHeight);
    g->m_gridRect = CRect(sideWidth, topHeight, barsLeft, barsTop);
    g->m_gridWidth = g->m_gridRect.right - g->m_gridRect.left;
    g->m_gridHeight = g->m_gridRect.bottom - g->m_gridRect.top;

    // The hook gets pointers and can change any rectangle before the parts are moved.
    OnAdjustComponentSizes(&g->m_gridRect, &g->m_topHdgRect, &g->m_sideHdgRect, &g->m_cnrBtnRect, &g->m_vScrollRect,
                           &g->m_hScrollRect, &g->m_tabRect);

    if (g->m_paintMode && m_hWnd)
    {
        // While the user drags the tab divider, just the tab strip and horizontal bar are moved
        // and refreshed; the rest stays as it is.
        if (m_tabSizing)
        {
            MovePartTo(m_CUGHScroll, g->m_hScrollRect);
            MovePartTo(m_CUGTab, g->m_tabRect);
            m_CUGTab.Update();
            m_CUGHScroll.Update();
            ValidateRect(NULL);
        }
        else
        {
            MovePartTo(m_CUGGrid, g->m_gridRect);
            MovePartTo(m_CUGTopHdg, g->m_topHdgRect);
            MovePartTo(m_CUGSideHdg, g->m_sideHdgRect);
            MovePartTo(m_CUGCnrBtn, g->m_cnrBtnRect);
            MovePartTo(m_CUGVScroll, g->m_vScrollRect);
            MovePartTo(m_CUGHScroll, g->m_hScrollRect);
            MovePartTo(m_CUGTab, g->m_tabRect);
            // The scroll limits depend on the new size of the cell area, so they are computed
            // before the bars are updated.
            CalcMaxTopRow();
            CalcMaxLeftCol();
            if (m_enableUpdate)
            {
                m_CUGGrid.Update();
                m_CUGCnrBtn.Update();
                m_CUGVScroll.Update();
                m_CUGHScroll.Update();
                m_CUGTab.Update();
                m_CUGTopHdg.Update();
                m_CUGSideHdg.Update();
            }
        }
    }
    g->m_vScrollWidth = configuredVBarWidth;
    g->m_hScrollHeight = configuredHBarHeight;
    g->m_tabWidth = configuredTabWidth;
    // The current position is now the one laid out, so no scroll step is left between the last and
    // the present position.
    g->m_lastTopRow = g->m_topRow;
    g->m_lastLeftCol = g->m_leftCol;
}

// Refreshes the parts at once. Returns 0 also when updates are off or there is no window.
int CUGCtrl::RedrawAll()
{
    if (!m_enableUpdate || !m_hWnd) return 0;
    m_CUGGrid.Update();
    m_CUGTopHdg.Update();
    m_CUGSideHdg.Update();
    m_CUGCnrBtn.Update();
    m_CUGVScroll.Update();
    m_CUGHScroll.Update();
    m_CUGTab.Update();
    return 0;
}

// Like RedrawAll, but cells, headings and tabs are only marked for painting, so several changes in
// a row can end in a single paint.
void CUGCtrl::RedrawAllWhenIdle()
{
    if (!m_enableUpdate || !m_hWnd) return;
    // A re-ranged bar invalidates itself.
    m_CUGVScroll.Update();
    m_CUGHScroll.Update();
    CWnd* const parts[] = {&m_CUGGrid, &m_CUGTopHdg, &m_CUGSideHdg, &m_CUGCnrBtn, &m_CUGTab};
    // Only the cell area asks for its background to be erased.
    for (CWnd* part : parts)
        if (part->GetSafeHwnd() != NULL) part->Invalidate(part == &m_CUGGrid);
}

int CUGCtrl::RedrawRow(long row)
{
    if (m_enableUpdate && m_CUGGrid.m_hWnd) m_CUGGrid.RedrawRow(row);
    return 0;
}

int CUGCtrl::RedrawColumn(int col)
{
    if (m_enableUpdate && m_CUGGrid.m_hWnd) m_CUGGrid.RedrawCol(col);
    return 0;
}

// A cell in the table is redrawn alone; a heading cell causes its whole heading to be refreshed.
int CUGCtrl::RedrawCell(int col, long row)
{
    if (!m_enableUpdate || !m_hWnd) return 0;
    if (col >= 0 && row >= 0)
    {
        m_CUGGrid.RedrawCell(col, row);
    }
    else if (col < 0)
    {
        m_CUGSideHdg.Update();
    }
    else
    {
        m_CUGTopHdg.Update();
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Options

int CUGCtrl::SetGridLines(BOOL on)
{
    // Like the other options here, this applies to the current sheet and does not redraw by
    // itself.
    m_GI->m_drawGridLines = on ? 1 : 0;
    return 0;
}
int CUGCtrl::SetMouseSizingMode(int mode)
{
    m_GI->m_userSizingMode = mode;
    return 0;
}

int CUGCtrl::SetVScrollMode(int mode)
{
    m_GI->m_vScrollMode = mode;
    if (m_CUGVScroll.m_hWnd) m_CUGVScroll.Update();
    return 0;
}

int CUGCtrl::EnableColumnMoving(BOOL on)
{
    m_GI->m_enableColSwapping = on ? 1 : 0;
    return 0;
}

int CUGCtrl::EnablePopupMenu(BOOL on)
{
    m_GI->m_enablePopupMenu = on ? 1 : 0;
    return 0;
}

int CUGCtrl::SetDefaultFont(CFont* font)
{
    if (!font) return 1;
    // Only the pointer is kept, so the font must live as long as the sheet uses it.
    m_GI->m_defFont = font;
    return 0;
}

int CUGCtrl::SetBackBuffer(BOOL on)
{
    m_CUGGrid.SetDoubleBufferMode(on);
    return 0;
}

int CUGCtrl::SetTabWidth(int width)
{
    if (width < 0) return 1;
    m_GI->m_tabWidth = width;
    AdjustLayout();
    return 0;
}

int CUGCtrl::SetDefColWidth(int width)
{
    if (width < 0) return 1;
    // Existing columns keep their width; SetColumnCount gives this one to columns it adds.
    m_GI->m_defColWidth = width;
    return 0;
}
int CUGCtrl::SetDefRowHeight(int height)
{
    if (height < 1) return 1;
    // Rows without a height of their own take it.
    if (height != m_GI->m_defRowHeight) ++m_GI->m_rowHeightChanges;
    m_GI->m_defRowHeight = height;
    return 0;
}
int CUGCtrl::EnableCellTips(BOOL on)
{
    m_GI->m_enableCellTips = on ? 1 : 0;
    // Windows made before the flag was set take it now.
    for (CWnd* part : {static_cast<CWnd*>(&m_CUGGrid), static_cast<CWnd*>(&m_CUGTopHdg),
                       static_cast<CWnd*>(&m_CUGSideHdg), static_cast<CWnd*>(&m_CUGCnrBtn)})
        if (part->m_hWnd) part->EnableToolTips(m_GI->m_enableCellTips);
    return 0;
}
int CUGCtrl::EnableTextOverflow(BOOL on)
{
    // This flag is what the cell type tests before it looks for text running in from the left.
    m_GI->m_enableExcelBorders = on ? 1 : 0;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Cells

CUGDataSource* CUGCtrl::GetDataSourceForColumn(int col) const
{
    if (col >= 0 && col < m_GI->m_numberCols && m_GI->m_colInfo[col].dataSource) return m_GI->m_colInfo[col].dataSource;
    return m_GI->m_defDataSource;
}

// Translates a shown column into its column in the data source. The two differ once MoveColumn has
// been used; headings and columns out of range pass through unchanged.
int CUGCtrl::DataColumnOf(int col) const
{
    if (col >= 0 && col < m_GI->m_numberCols) return m_GI->m_colInfo[col].dataColumn;
    return col;
}

// The reverse lookup, by search: returns the first shown column that displays the data column, or
// -1.
int CUGCtrl::GridColumnOfDataColumn(int dataCol) const
{
    for (int i = 0; i < m_GI->m_numberCols; ++i)
        if (m_GI->m_colInfo[i].dataColumn == dataCol) return i;
    return -1;
}

// Reads just what the data source holds, without defaults, hook, format or style. That makes it
// the right read before a change that is written back. Negative columns are allowed and address
// headings.
int CUGCtrl::GetCell(int col, long row, CUGCell* cell)
{
    if (col >= m_GI->m_numberCols) return 1;
    // Clears what an earlier read may have left in a cell object that is used again.
    cell->SetSavedCopy(nullptr);
    cell->SetPropertyFlags(0);
    return GetDataSourceForColumn(col)->GetCell(DataColumnOf(col), row, cell);
}

// Builds the cell as it is shown, in layers: heading or column default, then stored data, then
// OnCellRead, then display format, then style. Later layers can override earlier ones, so the
// order matters.
int CUGCtrl::GetCellComposed(int col, long row, CUGCell* cell)
{
    CUGGridInfo* g = m_GI;
    cell->SetPropertyFlags(0);
    if (col < 0 || row < 0 || col >= g->m_numberCols)
    {
        cell->CopyInfoFrom(g->m_hdgDefaults);
        // Just the outermost heading row or column gets these theme codes: with two top heading
        // rows that is row -2.
        if (row == -g->m_numberTopHdgRows)
            cell->SetXPStyle(UGCELL_THEME_TOPHEADING);
        else if (col == -g->m_numberSideHdgCols)
            cell->SetXPStyle(UGCELL_THEME_SIDEHEADING);
    }
    else if (g->m_colInfo[col].colDefault)
    {
        cell->CopyInfoFrom(g->m_colInfo[col].colDefault);
    }
    // A row past the end still gets its column default, but neither the data source nor the hook
    // is asked.
    if (row >= g->m_numberRows) return 0;
    const int dataCol = DataColumnOf(col);
    GetDataSourceForColumn(col)->GetCell(dataCol, row, cell);
    // The hook receives the data column, so its answer stays with the data when columns are moved.
    OnCellRead(dataCol, row, cell);
    if (cell->IsPropertySet(UGCELL_FORMAT_SET) && cell->GetFormatObject())
        cell->GetFormatObject()->ApplyDisplayFormat(cell);
    if (cell->IsPropertySet(UGCELL_STYLE_SET) && cell->GetStyleCell()) cell->GetStyleCell()->AddInfoTo(cell);
    return 0;
}

int CUGCtrl::SetCell(int col, long row, CUGCell* cell)
{
    CUGGridInfo* g = m_GI;
    if (col < -g->m_numberSideHdgCols || col >= g->m_numberCols || row < -g->m_numberTopHdgRows ||
        row >= g->m_numberRows)
        return 1;
    // The hook runs before storing, so changes it makes to the cell are saved. It receives the
    // shown column, not the data column.
    OnCellWrite(col, row, cell);
    GetDataSourceForColumn(col)->SetCell(DataColumnOf(col), row, cell);
    // The result tells only whether the position was valid.
    return 0;
}

int CUGCtrl::SetHeadingDefault(CUGCell* cell)
{
    m_GI->m_hdgDefaults->CopyInfoFrom(cell);
    return 0;
}
int CUGCtrl::GetHeadingDefault(CUGCell* cell)
{
    cell->CopyInfoFrom(m_GI->m_hdgDefaults);
    return 0;
}

int CUGCtrl::GetColDefault(int col, CUGCell* cell)
{
    if (col < 0 || col >= m_GI->m_numberCols || !m_GI->m_colInfo[col].colDefault) return 1;
    cell->CopyInfoFrom(m_GI->m_colInfo[col].colDefault);
    return 0;
}

int CUGCtrl::SetColDefault(int col, CUGCell* cell)
{
    if (col < 0 || col >= m_GI->m_numberCols || !m_GI->m_colInfo[col].colDefault) return 1;
    m_GI->m_colInfo[col].colDefault->CopyInfoFrom(cell);
    return 0;
}

// Changes one property and keeps the rest: read the stored cell, set, write back. The plain read
// keeps column defaults from being copied into the stored cell. The same pattern and the same
// shared m_cell serve the three setters below.
int CUGCtrl::SetTextAt(int col, long row, LPCTSTR text)
{
    m_cell.ClearAll();
    GetCell(col, row, &m_cell);
    m_cell.SetText(text);
    SetCell(col, row, &m_cell);
    return 0;
}

int CUGCtrl::SetAlignmentAt(int col, long row, short alignment)
{
    m_cell.ClearAll();
    GetCell(col, row, &m_cell);
    m_cell.SetAlignment(alignment);
    SetCell(col, row, &m_cell);
    return 0;
}

int CUGCtrl::SetCellTypeAt(int col, long row, int index)
{
    m_cell.ClearAll();
    GetCell(col, row, &m_cell);
    m_cell.SetCellTypeIndex(index);
    SetCell(col, row, &m_cell);
    return 0;
}

int CUGCtrl::SetCellTypeStyleAt(int col, long row, long style)
{
    m_cell.ClearAll();
    GetCell(col, row, &m_cell);
    m_cell.SetCellTypeStyle(style);
    SetCell(col, row, &m_cell);
    return 0;
}

int CUGCtrl::GetTextAt(int col, long row, CString* out)
{
    m_cell.ClearAll();
    // The composed read means that text from a default or a display format is returned as shown.
    GetCellComposed(col, row, &m_cell);
    LPCTSTR text = m_cell.GetText();
    if (out) *out = text ? text : L"";
    return 0;
}

// The text belongs to m_cell, which the next of these text or property calls clears. Use or copy
// it before then.
LPCTSTR CUGCtrl::GetComposedText(int col, long row)
{
    m_cell.ClearAll();
    GetCellComposed(col, row, &m_cell);
    return m_cell.GetText();
}

// ---------------------------------------------------------------------------------------------
// Counts and structure

int CUGCtrl::SetRowCount(long rows, BOOL redraw)
{
    if (rows < 0) return 1;
    CUGGridInfo* g = m_GI;
    const BOOL updateOnEntry = m_enableUpdate;
    // At least one row must remain that can scroll: with 5 locked rows and a new count of 3, the
    // lock drops to 2.
    if (g->m_numLockRows >= rows && rows > 0) SetLockedRows(rows - 1);
    // Above the limit a height per row is given up to save memory, and all rows share one height
    // from then on.
    if (rows > UG_MAX_HEIGHT_ROWS && !g->m_uniformRowHeightFlag)
    {
        delete[] g->m_rowHeights;
        g->m_rowHeights = nullptr;
        g->m_uniformRowHeightFlag = 1;
    }
    const long oldRows = g->m_numberRows;
    g->m_numberRows = rows;
    if (!g->m_uniformRowHeightFlag)
    {
        int* heights = rows > 0 ? new int[rows] : nullptr;
        // Surviving rows keep their height and new ones take the default.
        for (long r = 0; r < rows; ++r)
            heights[r] = (r < oldRows && g->m_rowHeights) ? g->m_rowHeights[r] : g->m_defRowHeight;
        delete[] g->m_rowHeights;
        g->m_rowHeights = heights;
    }
    const long oldTop = g->m_topRow;
    CalcMaxTopRow();
    if (g->m_topRow != oldTop) UpdateCurrentCell();
    if (g->m_currentRow >= rows)
    {
        // With no rows left this becomes -1, meaning no current row.
        g->m_currentRow = rows - 1;
        g->m_lastRow = rows - 1;
        g->m_dragRow = rows - 1;
    }
    if (g->m_dragRow >= rows) g->m_dragRow = rows - 1;
    SumLockedRowHeights();
    // The first rows added to an empty sheet get a current cell again.
    if (g->m_currentRow < 0 && rows > 0) GotoRow(0);
    if (updateOnEntry && redraw) RedrawAll();
    return 0;
}

int CUGCtrl::SetColumnCount(int cols, BOOL redraw)
{
    if (cols < 0 || cols > UG_MAX_COLUMNS) return 1;
    CUGGridInfo* g = m_GI;
    const BOOL updateOnEntry = m_enableUpdate;
    if (g->m_numLockCols >= cols && cols > 0) SetLockedColumns(cols - 1);
    UGCOLINFO* info = cols > 0 ? new UGCOLINFO[cols] : nullptr;
    for (int c = 0; c < cols; ++c)
    {
        if (c < g->m_numberCols)
        {
            // Copies the record with its pointer, so the column default passes to the new array.
            // Only defaults of removed columns are deleted below; deleting them all would break
            // the surviving columns.
            info[c] = g->m_colInfo[c];
        }
        else
        {
            info[c].width = g->m_defColWidth;
            info[c].dataSource = g->m_defDataSource;
            info[c].colDefault = new CUGCell;
            info[c].colDefault->CopyInfoFrom(g->m_colDefaultTemplate);
            // A new column starts out showing the data column with its own number.
            info[c].dataColumn = c;
        }
    }
    for (int c = cols; c < g->m_numberCols; ++c) delete g->m_colInfo[c].colDefault;
    delete[] g->m_colInfo;
    g->m_colInfo = info;
    g->m_numberCols = cols;
    CalcMaxLeftCol();
    if (g->m_currentCol >= cols)
    {
        g->m_currentCol = cols - 1;
        g->m_dragCol = cols - 1;
    }
    SumLockedColWidths();
    if (g->m_currentCol < 0 && cols > 0) GotoCol(0);
    if (updateOnEntry && redraw && m_enableUpdate) RedrawAll();
    return 0;
}

int CUGCtrl::AppendRow()
{
    int result = m_GI->m_defDataSource->AppendRow();
    // The row count follows only after the data source has accepted the row.
    if (result == 0) SetRowCount(m_GI->m_numberRows + 1, TRUE);
    return result;
}

int CUGCtrl::DeleteRow(long row)
{
    CUGGridInfo* g = m_GI;
    if (row < 0 || row >= g->m_numberRows) return 1;
    int result = g->m_defDataSource->DeleteRow(row);
    if (result == 0)
    {
        // The rows below move up in the data source; their heights move up with them.
        if (g->m_rowHeights && !g->m_uniformRowHeightFlag)
            for (long r = row; r + 1 < g->m_numberRows; ++r) g->m_rowHeights[r] = g->m_rowHeights[r + 1];
        // Cuts off the leftover last entry: deleting row 0 from heights 20, 30, 40 gives 30, 40,
        // 40 and then 30, 40.
        SetRowCount(g->m_numberRows - 1, TRUE);
    }
    return result;
}

// Changes only the order in which columns are shown. Each record takes its width, default and data
// column along; the data source is not touched.
int CUGCtrl::MoveColumn(int fromCol, int toCol, BOOL before)
{
    CUGGridInfo* g = m_GI;
    if (fromCol < 0 || fromCol >= g->m_numberCols) return 1;
    // A is the gap the column goes into, from 0 to the number of columns, counted before it is
    // taken out. The gaps on either side of it mean no move.
    const int A = before ? toCol : toCol + 1;
    if (A < 0 || A > g->m_numberCols) return 1;
    if (A == fromCol || A == fromCol + 1) return 0;
    const UGCOLINFO kept = g->m_colInfo[fromCol];
    // Taking the column out closes its place, so a move to the right lands one lower. Moving
    // column 1 before column 3 gives A = 3 and D = 2: a b c d becomes a c b d.
    const int D = fromCol < A ? A - 1 : A;
    if (fromCol < D)
        for (int c = fromCol; c < D; ++c) g->m_colInfo[c] = g->m_colInfo[c + 1];
    else
        for (int c = fromCol; c > D; --c) g->m_colInfo[c] = g->m_colInfo[c - 1];
    g->m_colInfo[D] = kept;
    SumLockedColWidths();
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Popup menu

int CUGCtrl::ClearPopupMenu()
{
    BOOL result = FALSE;
    // Deletes the first item until none is left; the failed last call ends the loop, so the result
    // is 0.
    while ((result = m_menu.DeleteMenu(0, MF_BYPOSITION)) != FALSE)
    {
    }
    return result;
}

// Ids below 1000 can be added, but OnCommand does not pass them to OnPopupCommand. Empty text or
// an id of -1 adds a separator.
int CUGCtrl::AddPopupMenuItem(UINT id, LPCTSTR text)
{
    BOOL ok;
    if (text == nullptr || *text == 0 || id == (UINT)-1)
        ok = m_menu.AppendMenu(MF_SEPARATOR, 0, L"");
    else
        ok = m_menu.AppendMenu(MF_STRING, id, text);
    return ok ? 0 : 1;
}

int CUGCtrl::StartPopupMenu(int col, long row, POINT* screenPoint, int section)
{
    if (!m_GI->m_enablePopupMenu) return 1;
    // Inside a joined cell the menu reports the cell where the join starts. A tab has no joined
    // cells.
    if (section != UG_TAB) GetJoinStart(&col, &row);
    if (OnPopupStart(col, row, section) == 0) return 2;
    // Kept before the menu opens, because the choice arrives later as a command message that
    // carries only the item's id.
    m_menuCol = col;
    m_menuRow = row;
    m_menuSection = section;
    if (!::TrackPopupMenu(m_menu.GetSafeHmenu(), TPM_RIGHTBUTTON, screenPoint->x, screenPoint->y, 0, m_hWnd, NULL))
        return 3;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Default notifications with behaviour

int CUGCtrl::OnGetTipText(int col, long row, int section, CString* text)
{
    (void)section;
    text->Format(L"Col:%d Row:%ld", col, row);
    return 1;
}

COLORREF CUGCtrl::GetSectionBackColor(int section)
{
    return ::GetSysColor(section == UG_GRID ? COLOR_WINDOW : COLOR_BTNFACE);
}

// ---------------------------------------------------------------------------------------------
// Snapshot of the original state

void CUGCtrl::SaveOriginalSizes()
{
    const int kept = m_currentSheet;
    (void)kept;
    for (int s = 0; s < m_numberSheets; ++s)
    {
        SetSheetNumber(s, FALSE);
        CUGGridInfo* g = m_GI;
        // Frees an earlier snapshot, so the method can be called more than once.
        delete[] g->m_savedColWidths;
        g->m_savedNumberCols = g->m_numberCols;
        g->m_savedColWidths = g->m_numberCols > 0 ? new int[g->m_numberCols] : nullptr;
        for (int c = 0; c < g->m_numberCols; ++c) g->m_savedColWidths[c] = g->m_colInfo[c].width;
        delete[] g->m_savedRowHeights;
        g->m_savedNumberRows = g->m_numberRows;
        // A sheet with uniform row heights has no height table, and its snapshot stays null.
        g->m_savedRowHeights = (g->m_rowHeights && g->m_numberRows > 0) ? new int[g->m_numberRows] : nullptr;
        for (long r = 0; g->m_savedRowHeights && r < g->m_numberRows; ++r) g->m_savedRowHeights[r] = g->m_rowHeights[r];
    }
    // Ends on the first sheet, whichever was current before, and redraws it after the silent
    // changes in the loop.
    SetSheetNumber(0, TRUE);
}

// Gives each stored cell a copy of its own present state. Every cell is read and written once, so
// the time grows with the table and OnCellWrite is called for each.
void CUGCtrl::SaveOriginalCells()
{
    for (int s = 0; s < m_numberSheets; ++s)
    {
        SetSheetNumber(s, FALSE);
        for (int c = 0; c < m_GI->m_numberCols; ++c)
        {
            for (long r = 0; r < m_GI->m_numberRows; ++r)
            {
                CUGCell cell;
                // The stored cell is read without defaults, so the copy holds just what the data
                // source had.
                GetCell(c, r, &cell);
                cell.SaveCopy();
                SetCell(c, r, &cell);
                // The stored cell now owns the copy; this scratch copy must not.
                cell.SetSavedCopy(nullptr);
            }
        }
    }
    SetSheetNumber(0, TRUE);
}
