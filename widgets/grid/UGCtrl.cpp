#include "UGCtrl.h"
#include "GridTheme.h"
#include <algorithm>
#include <new>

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
END_MESSAGE_MAP()

// ---------------------------------------------------------------------------------------------
// Construction and destruction

CUGCtrl::CUGCtrl()
{
    m_CUGGrid = new (std::nothrow) CUGGrid;
    m_CUGTopHdg = new (std::nothrow) CUGTopHdg;
    m_CUGSideHdg = new (std::nothrow) CUGSideHdg;
    m_CUGVScroll = new (std::nothrow) CUGVScroll;
    m_CUGHScroll = new (std::nothrow) CUGHScroll;
    m_CUGCnrBtn = new (std::nothrow) CUGCnrBtn;
    m_CUGTab = new (std::nothrow) CUGTab;
    m_CUGHint = new (std::nothrow) CUGHint;
    m_CUGPrint = new (std::nothrow) CUGPrintInfo;
    if (!m_CUGGrid || !m_CUGTopHdg || !m_CUGSideHdg || !m_CUGVScroll || !m_CUGHScroll || !m_CUGCnrBtn || !m_CUGTab ||
        !m_CUGHint || !m_CUGPrint)
        return;

    m_threeDLightPen.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    m_threeDDarkPen.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    m_menu.CreatePopupMenu();

    if (!m_GI) SetSheetCount(1);
    m_currentSheet = 0;
    PointChildrenAt(m_GIList[0]);

    RegisterCellType(&m_normalCellType);
    RegisterCellType(&m_dropListType);
    RegisterCellType(&m_checkBoxType);
    RegisterCellType(&m_arrowType);
    m_enableUpdate = 1;
}

CUGCtrl::~CUGCtrl()
{
    if (m_hWnd) DestroyWindow();
    if (m_menu.GetSafeHmenu()) m_menu.DestroyMenu();
    delete m_CUGGrid;
    delete m_CUGTopHdg;
    delete m_CUGSideHdg;
    delete m_CUGVScroll;
    delete m_CUGHScroll;
    delete m_CUGCnrBtn;
    if (m_CUGHint && m_CUGHint->m_hWnd) m_CUGHint->DestroyWindow();
    delete m_CUGHint;
    delete m_CUGPrint;
    delete m_CUGTab;
    for (int i = 0; i < m_numberSheets; ++i) delete m_GIList[i];
    delete[] m_GIList;
}

void CUGCtrl::PointChildrenAt(CUGGridInfo* sheet)
{
    m_GI = sheet;
    if (m_CUGGrid) m_CUGGrid->Link(this, sheet);
    if (m_CUGTopHdg) m_CUGTopHdg->Link(this, sheet);
    if (m_CUGSideHdg) m_CUGSideHdg->Link(this, sheet);
    if (m_CUGCnrBtn) m_CUGCnrBtn->Link(this, sheet);
    if (m_CUGVScroll) m_CUGVScroll->Link(this, sheet);
    if (m_CUGHScroll) m_CUGHScroll->Link(this, sheet);
    if (m_CUGTab) m_CUGTab->Link(this, sheet);
    if (m_CUGHint) m_CUGHint->m_ctrl = this;
    if (m_CUGPrint)
    {
        m_CUGPrint->m_ctrl = this;
        m_CUGPrint->m_GI = sheet;
    }
    m_editCtrl.m_ctrl = this;
    m_maskedEditCtrl.m_ctrl = this;
}

// ---------------------------------------------------------------------------------------------
// Window creation and messages

BOOL CUGCtrl::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CWnd::PreCreateWindow(cs)) return FALSE;
    cs.style |= WS_CLIPCHILDREN;
    return TRUE;
}

BOOL CUGCtrl::CreateGrid(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    BOOL created = CreateEx(0, NULL, L"", style | WS_CHILD, rect, parent, id);
    if (created)
    {
        OnInitialSetup();
        OnFinalSetup();
        OnInitSheet(0);
        if (m_saveOriginals)
        {
            SaveOriginalSizes();
            SaveOriginalCells();
        }
    }
    m_GI->m_paintMode = 1;
    AdjustLayout();
    return created;
}

int CUGCtrl::OnCreate(LPCREATESTRUCT createStruct)
{
    if (CWnd::OnCreate(createStruct) == -1) return -1;
    const CRect empty(0, 0, 0, 0);
    m_CUGGrid->CreateSection(this);
    m_CUGTopHdg->CreateSection(this, UG_TOPHDG_ID);
    m_CUGSideHdg->CreateSection(this, UG_SIDEHDG_ID);
    m_CUGCnrBtn->CreateSection(this, UG_CNRBTN_ID);
    m_CUGTab->CreateSection(this);
    m_CUGVScroll->CreateSection(this);
    m_CUGHScroll->CreateSection(this);
    m_CUGHint->Create(this);
    m_editCtrl.CreateEditor(this);
    m_maskedEditCtrl.CreateEditor(this);
    for (int i = 0; i < m_numberSheets; ++i)
    {
        m_GIList[i]->m_editCtrl = &m_editCtrl;
        m_GIList[i]->m_maskedEditCtrl = &m_maskedEditCtrl;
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
    ValidateRect(NULL);
    CRect client;
    GetClientRect(&client);
    RECT square = {client.right - m_GI->m_vScrollWidth, client.bottom - m_GI->m_hScrollHeight, client.right,
                   client.bottom};
    HDC dc = ::GetDC(m_hWnd);
    if (!(GridTheme::IsThemed() && GridTheme::DrawBackground(dc, UGCELL_THEME_HEADING, 1, &square)))
    {
        HBRUSH brush = ::CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
        ::FillRect(dc, &square, brush);
        ::DeleteObject(brush);
    }
    ::ReleaseDC(m_hWnd, dc);
    AdjustLayout();
}

void CUGCtrl::OnSetFocus(CWnd* oldWnd)
{
    (void)oldWnd;
    if (m_CUGGrid && m_CUGGrid->m_hWnd)
    {
        m_CUGGrid->SetFocus();
        m_CUGGrid->Invalidate(FALSE);
        m_CUGGrid->UpdateWindow();
    }
}

void CUGCtrl::OnSysColorChange()
{
    Default();
    for (int i = 0; i < m_cellTypeList.GetCount(); ++i)
        if (CUGCellType* type = static_cast<CUGCellType*>(m_cellTypeList.GetItem(i))) type->OnSysColorChange();
    m_GI->m_hdgDefaults->SetBackColor(::GetSysColor(COLOR_BTNFACE));
    m_threeDLightPen.DeleteObject();
    m_threeDDarkPen.DeleteObject();
    m_threeDLightPen.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    m_threeDDarkPen.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
}

void CUGCtrl::OnDestroy()
{
    Default();
    if (m_CUGHint && m_CUGHint->m_hWnd) m_CUGHint->DestroyWindow();
}

UINT CUGCtrl::OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTALLKEYS; }

BOOL CUGCtrl::OnEraseBkgnd(CDC* dc)
{
    (void)dc;
    return TRUE;
}

void CUGCtrl::OnHScroll(UINT code, UINT pos, CScrollBar* bar)
{
    (void)bar;
    if (m_CUGHScroll) m_CUGHScroll->OnScroll(code, pos);
}

void CUGCtrl::OnVScroll(UINT code, UINT pos, CScrollBar* bar)
{
    (void)bar;
    if (m_CUGVScroll) m_CUGVScroll->OnScroll(code, pos);
}

CScrollBar* CUGCtrl::GetScrollBarCtrl(int bar) const
{
    return bar ? static_cast<CScrollBar*>(m_CUGVScroll) : static_cast<CScrollBar*>(m_CUGHScroll);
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
    return GetCellType((int)wParam)->OnPostedMessage(lParam);
}

// ---------------------------------------------------------------------------------------------
// Sheets

int CUGCtrl::SetSheetCount(int count)
{
    if (count < 1 || count > UG_MAX_SHEETS) return 1;
    CUGGridInfo* remembered = m_GI;
    const int oldCount = m_numberSheets;
    CUGGridInfo** list = new CUGGridInfo*[count];
    for (int i = 0; i < count && i < oldCount; ++i) list[i] = m_GIList[i];

    // When the current sheet goes, the children move to the last surviving sheet before it is
    // freed, so that none of them is left pointing at a deleted sheet.
    const bool currentRemoved = oldCount > 0 && m_currentSheet >= count;
    if (currentRemoved)
    {
        remembered = list[count - 1];
        m_currentSheet = count - 1;
        PointChildrenAt(remembered);
    }
    for (int i = count; i < oldCount; ++i) delete m_GIList[i];
    delete[] m_GIList;
    m_GIList = list;
    for (int i = oldCount; i < count; ++i) list[i] = nullptr;

    for (int i = oldCount; i < count; ++i)
    {
        CUGGridInfo* sheet = new CUGGridInfo;
        sheet->m_ownMemDataSource->SetControl(this);
        sheet->m_editCtrl = &m_editCtrl;
        sheet->m_maskedEditCtrl = &m_maskedEditCtrl;
        list[i] = sheet;
        m_numberSheets = i + 1;
        PointChildrenAt(sheet);
        OnInitSheet(i);
        sheet->m_paintMode = 1;
    }
    PointChildrenAt(remembered ? remembered : list[0]);
    m_numberSheets = count;
    if (m_currentSheet >= count || currentRemoved) SetSheetNumber(count - 1, 1);
    return 0;
}

int CUGCtrl::SetSheetNumber(int sheet, BOOL redraw)
{
    if (sheet < 0 || sheet >= m_numberSheets) return 1;
    const BOOL keptRedraw = m_enableUpdate;
    if (!redraw) m_enableUpdate = 0;
    if (m_CUGGrid && m_CUGGrid->m_hWnd) m_CUGGrid->SetFocus();
    CUGGridInfo* next = m_GIList[sheet];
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
    if (index <= 0) return &m_normalCellType;
    CUGCellType* type = static_cast<CUGCellType*>(m_cellTypeList.GetItem(index));
    return type ? type : &m_normalCellType;
}

CUGCellType* CUGCtrl::GetCellTypeAt(int col, long row)
{
    CUGCell cell;
    GetCellComposed(col, row, &cell);
    if (cell.IsPropertySet(UGCELL_CELLTYPE_SET)) return GetCellType(cell.GetCellTypeIndex());
    return &m_normalCellType;
}

// ---------------------------------------------------------------------------------------------
// Layout and painting

void CUGCtrl::AdjustLayout()
{
    CUGGridInfo* g = m_GI;
    const int configuredV = g->m_vScrollWidth;
    const int configuredH = g->m_hScrollHeight;
    const int configuredT = g->m_tabWidth;
    int V = configuredV, H = configuredH, T = configuredT;

    CRect client(0, 0, 0, 0);
    if (m_hWnd) GetClientRect(&client);
    const int W = client.Width();
    const int Ht = client.Height();
    int AW = W - g->m_sideHdgWidth;
    int AH = Ht - g->m_topHdgHeight;

    int CW = 0;
    for (int c = 0; c < g->m_numberCols && CW <= AW; ++c) CW += g->m_colInfo[c].width;
    long RH = 0;
    for (long r = 0; r < g->m_numberRows && RH <= AH; ++r) RH += g->RowHeight(r);

    if (T > 0 || CW > AW) AH -= H;
    if (RH > AH) AW -= V;
    if (CW <= AW && T <= 0) H = 0;
    if (RH <= AH) V = 0;
    if (CW <= AW && T > 0)
        T = W + 6;
    else if (T > 0 && T >= AW - V)
        T = AW - V;

    g->m_vScrollWidth = V;
    g->m_hScrollHeight = H;
    g->m_tabWidth = T;
    const int S = g->m_sideHdgWidth;
    const int Th = g->m_topHdgHeight;
    g->m_vScrollRect = CRect(W - V, 0, W, Ht - H);
    g->m_hScrollRect = CRect(T, Ht - H, W - V, Ht);
    g->m_tabRect = CRect(0, Ht - H, T, Ht);
    g->m_topHdgRect = CRect(S, 0, W - V, Th);
    g->m_sideHdgRect = CRect(0, Th, S, Ht - H);
    g->m_cnrBtnRect = CRect(0, 0, S, Th);
    g->m_gridRect = CRect(S, Th, W - V, Ht - H);
    g->m_gridWidth = g->m_gridRect.right - g->m_gridRect.left;
    g->m_gridHeight = g->m_gridRect.bottom - g->m_gridRect.top;

    OnAdjustComponentSizes(&g->m_gridRect, &g->m_topHdgRect, &g->m_sideHdgRect, &g->m_cnrBtnRect, &g->m_vScrollRect,
                           &g->m_hScrollRect, &g->m_tabRect);

    if (g->m_paintMode && m_hWnd)
    {
        if (m_tabSizing)
        {
            m_CUGHScroll->MoveWindow(&g->m_hScrollRect, TRUE);
            m_CUGTab->MoveWindow(&g->m_tabRect, TRUE);
            m_CUGTab->Update();
            m_CUGHScroll->Update();
            ValidateRect(NULL);
        }
        else
        {
            m_CUGGrid->MoveWindow(&g->m_gridRect, TRUE);
            m_CUGTopHdg->MoveWindow(&g->m_topHdgRect, TRUE);
            m_CUGSideHdg->MoveWindow(&g->m_sideHdgRect, TRUE);
            m_CUGCnrBtn->MoveWindow(&g->m_cnrBtnRect, TRUE);
            m_CUGVScroll->MoveWindow(&g->m_vScrollRect, TRUE);
            m_CUGHScroll->MoveWindow(&g->m_hScrollRect, TRUE);
            m_CUGTab->MoveWindow(&g->m_tabRect, TRUE);
            CalcMaxTopRow();
            CalcMaxLeftCol();
            if (m_enableUpdate)
            {
                m_CUGGrid->Update();
                m_CUGCnrBtn->Update();
                m_CUGVScroll->Update();
                m_CUGHScroll->Update();
                m_CUGTab->Update();
                m_CUGTopHdg->Update();
                m_CUGSideHdg->Update();
            }
        }
    }
    g->m_vScrollWidth = configuredV;
    g->m_hScrollHeight = configuredH;
    g->m_tabWidth = configuredT;
    g->m_lastTopRow = g->m_topRow;
    g->m_lastLeftCol = g->m_leftCol;
}

int CUGCtrl::RedrawAll()
{
    if (!m_enableUpdate || !m_hWnd) return 0;
    m_CUGGrid->Update();
    m_CUGTopHdg->Update();
    m_CUGSideHdg->Update();
    m_CUGCnrBtn->Update();
    m_CUGVScroll->Update();
    m_CUGHScroll->Update();
    m_CUGTab->Update();
    return 0;
}

int CUGCtrl::RedrawRow(long row)
{
    if (m_enableUpdate && m_CUGGrid->m_hWnd) m_CUGGrid->RedrawRow(row);
    return 0;
}

int CUGCtrl::RedrawColumn(int col)
{
    if (m_enableUpdate && m_CUGGrid->m_hWnd) m_CUGGrid->RedrawCol(col);
    return 0;
}

int CUGCtrl::RedrawCell(int col, long row)
{
    if (!m_enableUpdate || !m_hWnd) return 0;
    if (col >= 0 && row >= 0)
    {
        m_CUGGrid->RedrawCell(col, row);
    }
    else if (col < 0)
    {
        m_CUGSideHdg->Update();
    }
    else
    {
        m_CUGTopHdg->Update();
    }
    return 0;
}

void CUGCtrl::AddDrawHint(int col, long row)
{
    m_drawHints.push_back(POINT{col, row});
    if (m_drawHints.size() > 4096) m_drawHints.erase(m_drawHints.begin());
}

// ---------------------------------------------------------------------------------------------
// Options

int CUGCtrl::SetGridLines(BOOL on)
{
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
    if (m_CUGVScroll && m_CUGVScroll->m_hWnd) m_CUGVScroll->Update();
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
    m_GI->m_defFont = font;
    return 0;
}

int CUGCtrl::SetBackBuffer(BOOL on)
{
    if (m_CUGGrid) m_CUGGrid->SetDoubleBufferMode(on);
    return 0;
}

int CUGCtrl::SetRowHighlight(BOOL on, BOOL fullWidth)
{
    m_GI->m_highlightRowFlag = on ? 1 : 0;
    m_GI->m_highlightRowWidth = fullWidth ? 1 : 0;
    return 0;
}

int CUGCtrl::SetSideHdgWidth(int width)
{
    if (width < 0 || width > 1024) return 1;
    m_GI->m_sideHdgWidth = width;
    if (m_GI->m_numberSideHdgCols == 1) m_GI->m_sideHdgWidths[0] = width;
    AdjustLayout();
    return 0;
}

int CUGCtrl::SetTopHdgHeight(int height)
{
    if (height < 0 || height > 1024) return 1;
    m_GI->m_topHdgHeight = height;
    if (m_GI->m_numberTopHdgRows == 1) m_GI->m_topHdgHeights[0] = height;
    AdjustLayout();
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
    m_GI->m_defColWidth = width;
    return 0;
}
int CUGCtrl::SetDefRowHeight(int height)
{
    if (height < 1) return 1;
    m_GI->m_defRowHeight = height;
    return 0;
}
int CUGCtrl::EnableCellTips(BOOL on)
{
    m_GI->m_enableCellTips = on ? 1 : 0;
    return 0;
}
int CUGCtrl::EnableTextOverflow(BOOL on)
{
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

int CUGCtrl::DataColumnOf(int col) const
{
    if (col >= 0 && col < m_GI->m_numberCols) return m_GI->m_colInfo[col].dataColumn;
    return col;
}

int CUGCtrl::GridColumnOfDataColumn(int dataCol) const
{
    for (int i = 0; i < m_GI->m_numberCols; ++i)
        if (m_GI->m_colInfo[i].dataColumn == dataCol) return i;
    return -1;
}

int CUGCtrl::GetCell(int col, long row, CUGCell* cell)
{
    if (col >= m_GI->m_numberCols) return 1;
    cell->SetSavedCopy(nullptr);
    cell->SetPropertyFlags(0);
    return GetDataSourceForColumn(col)->GetCell(DataColumnOf(col), row, cell);
}

int CUGCtrl::GetCellComposed(int col, long row, CUGCell* cell)
{
    CUGGridInfo* g = m_GI;
    cell->SetPropertyFlags(0);
    if (col < 0 || row < 0 || col >= g->m_numberCols)
    {
        cell->CopyInfoFrom(g->m_hdgDefaults);
        if (row == -g->m_numberTopHdgRows)
            cell->SetXPStyle(UGCELL_THEME_TOPHEADING);
        else if (col == -g->m_numberSideHdgCols)
            cell->SetXPStyle(UGCELL_THEME_SIDEHEADING);
    }
    else if (g->m_colInfo[col].colDefault)
    {
        cell->CopyInfoFrom(g->m_colInfo[col].colDefault);
    }
    if (row >= g->m_numberRows) return 0;
    const int dataCol = DataColumnOf(col);
    GetDataSourceForColumn(col)->GetCell(dataCol, row, cell);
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
    OnCellWrite(col, row, cell);
    GetDataSourceForColumn(col)->SetCell(DataColumnOf(col), row, cell);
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
    GetCellComposed(col, row, &m_cell);
    LPCTSTR text = m_cell.GetText();
    if (out) *out = text ? text : L"";
    return 0;
}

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
    if (g->m_numLockRows >= rows && rows > 0) SetLockedRows(rows - 1);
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
        g->m_currentRow = rows - 1;
        g->m_lastRow = rows - 1;
        g->m_dragRow = rows - 1;
    }
    if (g->m_dragRow >= rows) g->m_dragRow = rows - 1;
    SumLockedRowHeights();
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
            info[c] = g->m_colInfo[c];
        }
        else
        {
            info[c].width = g->m_defColWidth;
            info[c].dataSource = g->m_defDataSource;
            info[c].colDefault = new CUGCell;
            info[c].colDefault->CopyInfoFrom(g->m_colDefaultTemplate);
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
        SetRowCount(g->m_numberRows - 1, TRUE);
    }
    return result;
}

int CUGCtrl::MoveColumn(int fromCol, int toCol, BOOL before)
{
    CUGGridInfo* g = m_GI;
    if (fromCol < 0 || fromCol >= g->m_numberCols) return 1;
    const int A = before ? toCol : toCol + 1;
    if (A < 0 || A > g->m_numberCols) return 1;
    if (A == fromCol || A == fromCol + 1) return 0;
    const UGCOLINFO kept = g->m_colInfo[fromCol];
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
// Sizes and positions

int CUGCtrl::SetColumnWidth(int col, int width)
{
    CUGGridInfo* g = m_GI;
    if (width < 0) width = 0;
    if (col < 0)
    {
        if (-col > g->m_numberSideHdgCols) return 1;
        g->m_sideHdgWidths[-col - 1] = width;
        int sum = 0;
        for (int i = 0; i < g->m_numberSideHdgCols; ++i) sum += g->m_sideHdgWidths[i];
        g->m_sideHdgWidth = sum;
        AdjustLayout();
        return 0;
    }
    if (col >= g->m_numberCols) return 1;
    GetCellType(0)->OnColumnSized(col, -1, &width);
    OnColumnSized(col, &width);
    g->m_colInfo[col].width = width;
    SumLockedColWidths();
    CalcMaxLeftCol();
    AdjustLayout();
    return 0;
}

int CUGCtrl::GetColumnWidth(int col) const
{
    if (col < 0)
    {
        if (-col > m_GI->m_numberSideHdgCols) return 0;
        return m_GI->m_sideHdgWidths[-col - 1];
    }
    if (col >= m_GI->m_numberCols) return 0;
    return m_GI->m_colInfo[col].width;
}

int CUGCtrl::SetRowHeight(long row, int height)
{
    CUGGridInfo* g = m_GI;
    if (height < 0) height = 0;
    if (row < 0)
    {
        if (-row > g->m_numberTopHdgRows) return 1;
        g->m_topHdgHeights[-row - 1] = height;
        int sum = 0;
        for (int i = 0; i < g->m_numberTopHdgRows; ++i) sum += g->m_topHdgHeights[i];
        g->m_topHdgHeight = sum;
        AdjustLayout();
        return 0;
    }
    if (row >= g->m_numberRows) return 1;
    GetCellType(0)->OnRowSized(-1, row, &height);
    OnRowSized(row, &height);
    if (g->m_uniformRowHeightFlag || !g->m_rowHeights)
        g->m_defRowHeight = height;
    else
        g->m_rowHeights[row] = height;
    SumLockedRowHeights();
    CalcMaxTopRow();
    AdjustLayout();
    return 0;
}

int CUGCtrl::GetRowHeight(long row) const
{
    if (row < 0)
    {
        if (-row > m_GI->m_numberTopHdgRows) return 0;
        return m_GI->m_topHdgHeights[-row - 1];
    }
    if (row >= m_GI->m_numberRows) return 0;
    return m_GI->RowHeight(row);
}

int CUGCtrl::GetCellRect(int col, long row, RECT* rect) const
{
    const CUGGridInfo* g = m_GI;
    if (col < 0 || col >= g->m_numberCols || row < 0 || row >= g->m_numberRows) return 1;
    int x = 0;
    if (col < g->m_numLockCols)
    {
        for (int c = 0; c < col; ++c) x += GetColumnWidth(c);
    }
    else
    {
        x = g->m_lockColWidth;
        if (col >= g->m_leftCol)
            for (int c = g->m_leftCol; c < col; ++c) x += GetColumnWidth(c);
        else
            for (int c = col; c < g->m_leftCol; ++c) x -= GetColumnWidth(c);
    }
    int y = 0;
    if (row < g->m_numLockRows)
    {
        for (long r = 0; r < row; ++r) y += GetRowHeight(r);
    }
    else
    {
        y = g->m_lockRowHeight;
        if (row >= g->m_topRow)
            for (long r = g->m_topRow; r < row; ++r) y += GetRowHeight(r);
        else
            for (long r = row; r < g->m_topRow; ++r) y -= GetRowHeight(r);
    }
    rect->left = x;
    rect->top = y;
    rect->right = x + GetColumnWidth(col);
    rect->bottom = y + GetRowHeight(row);
    return 0;
}

int CUGCtrl::GetCellFromPoint(int x, int y, int* col, long* row, RECT* rect) const
{
    const CUGGridInfo* g = m_GI;
    *col = -1;
    *row = -1;
    int left = 0, foundLeft = 0, foundRight = 0;
    for (int c = 0; c < g->m_numberCols; ++c)
    {
        if (c >= g->m_numLockCols && c < g->m_leftCol) continue;
        const int w = GetColumnWidth(c);
        if (x >= left && x < left + w)
        {
            *col = c;
            foundLeft = left;
            foundRight = left + w;
            break;
        }
        left += w;
        if (left > g->m_gridWidth && g->m_gridWidth > 0) break;
    }
    int top = 0, foundTop = 0, foundBottom = 0;
    for (long r = 0; r < g->m_numberRows; ++r)
    {
        if (r >= g->m_numLockRows && r < g->m_topRow) continue;
        const int h = GetRowHeight(r);
        if (y >= top && y < top + h)
        {
            *row = r;
            foundTop = top;
            foundBottom = top + h;
            break;
        }
        top += h;
        if (top > g->m_gridHeight && g->m_gridHeight > 0) break;
    }
    if (*col < 0 || *row < 0)
    {
        *col = -1;
        *row = -1;
        return 1;
    }
    if (rect) *rect = CRect(foundLeft, foundTop, foundRight, foundBottom);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Current cell and view

int CUGCtrl::GotoCell(int col, long row)
{
    CUGGridInfo* g = m_GI;
    if (col < 0 || col >= g->m_numberCols || row < 0 || row >= g->m_numberRows) return 1;
    if (!OnCanMoveCell(g->m_currentCol, g->m_currentRow, col, row)) return 2;
    if (g->m_defDataSource->OnCanMove(g->m_currentCol, g->m_currentRow, col, row) != 1) return 2;
    g->m_currentCol = g->m_dragCol = col;
    g->m_currentRow = g->m_dragRow = row;
    // Keep the current cell in view.
    if (row >= g->m_numLockRows && row < g->m_topRow)
        g->m_topRow = row;
    else if (row >= g->m_numLockRows && g->m_gridHeight > 0)
    {
        int h = g->m_lockRowHeight;
        for (long r = g->m_topRow; r <= row; ++r) h += GetRowHeight(r);
        while (h > g->m_gridHeight && g->m_topRow < row)
        {
            h -= GetRowHeight(g->m_topRow);
            ++g->m_topRow;
        }
    }
    if (col >= g->m_numLockCols && col < g->m_leftCol)
        g->m_leftCol = col;
    else if (col >= g->m_numLockCols && g->m_gridWidth > 0)
    {
        int w = g->m_lockColWidth;
        for (int c = g->m_leftCol; c <= col; ++c) w += GetColumnWidth(c);
        while (w > g->m_gridWidth && g->m_leftCol < col)
        {
            w -= GetColumnWidth(g->m_leftCol);
            ++g->m_leftCol;
        }
    }
    UpdateCurrentCell();
    return 0;
}

int CUGCtrl::GotoCol(int col)
{
    CUGGridInfo* g = m_GI;
    if (col < 0 || col >= g->m_numberCols) return 1;
    if (g->m_currentRow >= 0) return GotoCell(col, g->m_currentRow);
    if (!OnCanMoveCell(g->m_currentCol, g->m_currentRow, col, g->m_currentRow)) return 2;
    if (g->m_defDataSource->OnCanMove(g->m_currentCol, g->m_currentRow, col, g->m_currentRow) != 1) return 2;
    g->m_currentCol = g->m_dragCol = col;
    UpdateCurrentCell();
    return 0;
}

int CUGCtrl::GotoRow(long row)
{
    CUGGridInfo* g = m_GI;
    if (row < 0 || row >= g->m_numberRows) return 1;
    if (g->m_currentCol >= 0) return GotoCell(g->m_currentCol, row);
    if (!OnCanMoveCell(g->m_currentCol, g->m_currentRow, g->m_currentCol, row)) return 2;
    if (g->m_defDataSource->OnCanMove(g->m_currentCol, g->m_currentRow, g->m_currentCol, row) != 1) return 2;
    g->m_currentRow = g->m_dragRow = row;
    UpdateCurrentCell();
    return 0;
}

int CUGCtrl::SetTopRow(long row)
{
    CUGGridInfo* g = m_GI;
    if (row < 0) row = 0;
    if (row > g->m_maxTopRow) row = g->m_maxTopRow;
    if (row == g->m_topRow) return 0;
    if (!OnCanMoveView(g->m_leftCol, g->m_topRow, g->m_leftCol, row)) return 2;
    g->m_topRow = row;
    UpdateCurrentCell();
    RedrawAll();
    return 0;
}

int CUGCtrl::SetLeftCol(int col)
{
    CUGGridInfo* g = m_GI;
    if (col < 0) col = 0;
    if (col > g->m_maxLeftCol) col = g->m_maxLeftCol;
    if (col == g->m_leftCol) return 0;
    if (!OnCanMoveView(g->m_leftCol, g->m_topRow, col, g->m_topRow)) return 2;
    g->m_leftCol = col;
    UpdateCurrentCell();
    RedrawAll();
    return 0;
}

int CUGCtrl::SetLockedRows(long rows)
{
    if (rows < 0 || (rows > 0 && rows >= m_GI->m_numberRows)) return 1;
    m_GI->m_numLockRows = rows;
    if (m_GI->m_topRow < rows) m_GI->m_topRow = rows;
    SumLockedRowHeights();
    return 0;
}

int CUGCtrl::SetLockedColumns(int cols)
{
    if (cols < 0 || (cols > 0 && cols >= m_GI->m_numberCols)) return 1;
    m_GI->m_numLockCols = cols;
    if (m_GI->m_leftCol < cols) m_GI->m_leftCol = cols;
    SumLockedColWidths();
    return 0;
}

void CUGCtrl::CalcMaxTopRow()
{
    CUGGridInfo* g = m_GI;
    const int room = g->m_gridHeight - g->m_lockRowHeight;
    long top = g->m_numberRows;
    int used = 0;
    while (top > g->m_numLockRows)
    {
        const int h = GetRowHeight(top - 1);
        if (used + h > room) break;
        used += h;
        --top;
    }
    if (top >= g->m_numberRows) top = g->m_numberRows - 1;
    if (top < g->m_numLockRows) top = g->m_numLockRows;
    if (top < 0) top = 0;
    g->m_maxTopRow = top;
    if (g->m_topRow > top) g->m_topRow = top;
}

void CUGCtrl::CalcMaxLeftCol()
{
    CUGGridInfo* g = m_GI;
    const int room = g->m_gridWidth - g->m_lockColWidth;
    int left = g->m_numberCols;
    int used = 0;
    while (left > g->m_numLockCols)
    {
        const int w = GetColumnWidth(left - 1);
        if (used + w > room) break;
        used += w;
        --left;
    }
    if (left >= g->m_numberCols) left = g->m_numberCols - 1;
    if (left < g->m_numLockCols) left = g->m_numLockCols;
    if (left < 0) left = 0;
    g->m_maxLeftCol = left;
    if (g->m_leftCol > left) g->m_leftCol = left;
}

void CUGCtrl::UpdateCurrentCell()
{
    CUGGridInfo* g = m_GI;
    const int oldCol = g->m_lastCol;
    const long oldRow = g->m_lastRow;
    const bool colChanged = g->m_currentCol != oldCol;
    const bool rowChanged = g->m_currentRow != oldRow;
    if (colChanged)
    {
        g->m_defDataSource->OnColChanged(oldCol, g->m_currentCol);
        OnCurrentColChanged(oldCol, g->m_currentCol);
    }
    if (rowChanged)
    {
        g->m_defDataSource->OnRowChanged(oldRow, g->m_currentRow);
        OnCurrentRowChanged(oldRow, g->m_currentRow);
    }
    if (colChanged || rowChanged) OnCurrentCellChanged(oldCol, g->m_currentCol, oldRow, g->m_currentRow);
    if (g->m_leftCol != g->m_lastLeftCol) OnLeftColChanged(g->m_lastLeftCol, g->m_leftCol);
    if (g->m_topRow != g->m_lastTopRow) OnTopRowChanged(g->m_lastTopRow, g->m_topRow);
    g->m_lastCol = g->m_currentCol;
    g->m_lastRow = g->m_currentRow;
    g->m_lastLeftCol = g->m_leftCol;
    g->m_lastTopRow = g->m_topRow;
    if (m_enableUpdate && m_hWnd && g->m_paintMode)
    {
        m_CUGGrid->Update();
        m_CUGVScroll->Update();
        m_CUGHScroll->Update();
        m_CUGTopHdg->Update();
        m_CUGSideHdg->Update();
    }
}

void CUGCtrl::SumLockedRowHeights()
{
    int sum = 0;
    for (long r = 0; r < m_GI->m_numLockRows && r < m_GI->m_numberRows; ++r) sum += GetRowHeight(r);
    m_GI->m_lockRowHeight = sum;
}

void CUGCtrl::SumLockedColWidths()
{
    int sum = 0;
    for (int c = 0; c < m_GI->m_numLockCols && c < m_GI->m_numberCols; ++c) sum += GetColumnWidth(c);
    m_GI->m_lockColWidth = sum;
}

int CUGCtrl::GetJoinStart(int* col, long* row)
{
    if (!m_GI->m_enableJoins) return 1;
    CUGCell cell;
    GetCellComposed(*col, *row, &cell);
    BOOL origin = 0;
    int colOffset = 0;
    long rowOffset = 0;
    if (cell.GetJoinInfo(&origin, &colOffset, &rowOffset) != 0 || origin) return 1;
    *col += colOffset;
    *row += rowOffset;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Popup menu

int CUGCtrl::ClearPopupMenu()
{
    BOOL result = FALSE;
    while ((result = m_menu.DeleteMenu(0, MF_BYPOSITION)) != FALSE)
    {
    }
    return result;
}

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
    if (section != UG_TAB) GetJoinStart(&col, &row);
    if (OnPopupStart(col, row, section) == 0) return 2;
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

void CUGCtrl::DrawFocus(CDC* dc, RECT* rect)
{
    RECT r = *rect;
    r.right -= 1;
    r.bottom -= 1;
    HBRUSH brush = ::CreateSolidBrush(RGB(0, 0, 0));
    ::FrameRect(dc->GetSafeHdc(), &r, brush);
    ::DeleteObject(brush);
}

void CUGCtrl::DrawRowFocusFrame(CDC* dc, RECT* rect)
{
    RECT r = *rect;
    RECT first = {}, last = {};
    if (m_GI->m_numberCols > 0 && GetCellRect(0, m_GI->m_currentRow, &first) == 0 &&
        GetCellRect(m_GI->m_numberCols - 1, m_GI->m_currentRow, &last) == 0)
    {
        r.left = first.left;
        r.right = std::min<LONG>(last.right, m_GI->m_gridWidth > 0 ? m_GI->m_gridWidth : last.right);
    }
    r.right -= 1;
    r.bottom -= 1;
    HBRUSH brush = ::CreateSolidBrush(RGB(0, 0, 0));
    ::FrameRect(dc->GetSafeHdc(), &r, brush);
    ::DeleteObject(brush);
}

int CUGCtrl::CompareCells(CUGCell* a, CUGCell* b, int flags)
{
    int result;
    if (!a->IsPropertySet(UGCELL_TEXT_SET) || !b->IsPropertySet(UGCELL_TEXT_SET))
    {
        result = a->IsPropertySet(UGCELL_TEXT_SET) - b->IsPropertySet(UGCELL_TEXT_SET);
    }
    else if (a->GetDataType() == UGCELLDATA_NUMBER || a->GetDataType() == UGCELLDATA_TIME ||
             a->GetDataType() == UGCELLDATA_CURRENCY)
    {
        const double x = a->GetNumber(), y = b->GetNumber();
        result = x < y ? -1 : x > y ? 1 : 0;
    }
    else
    {
        result = lstrcmpiW(a->GetText(), b->GetText());
    }
    return (flags & 1) ? -result : result; // bit 0: descending
}

int CUGCtrl::BestFitColumns(int firstCol, int lastCol, long rowsToCheck, int flags)
{
    (void)flags;
    if (firstCol < 0 || lastCol >= m_GI->m_numberCols || firstCol > lastCol) return 1;
    HDC screen = ::GetDC(m_hWnd);
    CDC* dc = CDC::FromHandle(screen);
    for (int c = firstCol; c <= lastCol; ++c)
    {
        int best = 3;
        for (long r = -m_GI->m_numberTopHdgRows; r < m_GI->m_numberRows && r < m_GI->m_topRow + rowsToCheck; ++r)
        {
            if (r >= 0 && r < m_GI->m_topRow) continue;
            CUGCell cell;
            GetCellComposed(c, r, &cell);
            CSize size(GetColumnWidth(c), GetRowHeight(r));
            GetCellType(cell.GetCellTypeIndex())->GetBestSize(dc, &size, &cell);
            best = std::max<int>(best, size.cx);
        }
        m_GI->m_colInfo[c].width = best;
        OnColumnSized(c, &m_GI->m_colInfo[c].width);
    }
    ::ReleaseDC(m_hWnd, screen);
    SumLockedColWidths();
    CalcMaxLeftCol();
    AdjustLayout();
    return 0;
}

int CUGCtrl::FitColumnsToWindow(int firstCol, int lastCol)
{
    if (firstCol < 0 || lastCol >= m_GI->m_numberCols || firstCol > lastCol) return 1;
    int total = 0;
    for (int c = firstCol; c <= lastCol; ++c) total += GetColumnWidth(c);
    int others = 0;
    for (int c = 0; c < m_GI->m_numberCols; ++c)
        if (c < firstCol || c > lastCol) others += GetColumnWidth(c);
    const int room = m_GI->m_gridWidth - others;
    if (total <= 0 || room <= 0) return 1;
    int given = 0;
    for (int c = firstCol; c <= lastCol; ++c)
    {
        int width = c == lastCol ? room - given : GetColumnWidth(c) * room / total;
        m_GI->m_colInfo[c].width = width;
        given += width;
    }
    SumLockedColWidths();
    CalcMaxLeftCol();
    AdjustLayout();
    return 0;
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
        delete[] g->m_savedColWidths;
        g->m_savedNumberCols = g->m_numberCols;
        g->m_savedColWidths = g->m_numberCols > 0 ? new int[g->m_numberCols] : nullptr;
        for (int c = 0; c < g->m_numberCols; ++c) g->m_savedColWidths[c] = g->m_colInfo[c].width;
        delete[] g->m_savedRowHeights;
        g->m_savedNumberRows = g->m_numberRows;
        g->m_savedRowHeights = (g->m_rowHeights && g->m_numberRows > 0) ? new int[g->m_numberRows] : nullptr;
        for (long r = 0; g->m_savedRowHeights && r < g->m_numberRows; ++r) g->m_savedRowHeights[r] = g->m_rowHeights[r];
    }
    SetSheetNumber(0, TRUE);
}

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
