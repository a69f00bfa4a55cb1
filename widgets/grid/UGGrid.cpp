/*
 * Runs the window that shows the cells: it paints them, shifts the picture when the grid scrolls,
 * and turns mouse and keyboard input into moves of the current cell. Clicks and keys go to the
 * cell's type first and then, with the type's answer, to a notification of the control. Redraws
 * work through m_drawHint: callers add the cells to draw, then OnPaint or Moved adds its own and
 * runs DrawCells, which clears the hints. DrawCells also records the last column and row it
 * reached, which scrolling and drag selection read later.
 */
#include "UGGrid.h"
#include "UGCtrl.h"
#include "GridTheme.h"
#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#ifndef WM_HELPHITTEST
// MFC keeps this message in its private header afxpriv.h; the guard lets that definition stand if
// it is already there.
#define WM_HELPHITTEST 0x0366
#endif

BEGIN_MESSAGE_MAP(CUGGrid, CWnd)
    ON_WM_CREATE()
    ON_NOTIFY_EX(TTN_NEEDTEXTW, 0, &CUGGrid::OnToolTipText)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_SETCURSOR()
    ON_WM_MOUSEACTIVATE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEWHEEL()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_CHAR()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_GETDLGCODE()
    ON_WM_VSCROLL()
    ON_WM_HSCROLL()
    ON_WM_HELPINFO()
    ON_MESSAGE(WM_HELPHITTEST, &CUGGrid::OnHelpHitTest)
END_MESSAGE_MAP()

BOOL CUGGrid::CreateSection(CWnd* parent)
{
    return CreateEx(0, UGSectionWindowClass(), L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), parent, UG_GRID_ID);
}

BOOL CUGGrid::PreCreateWindow(CREATESTRUCT& cs)
{
    // Clipping keeps the cell painting, which draws straight to the window, off child windows and
    // overlapping siblings.
    cs.style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    return CWnd::PreCreateWindow(cs);
}

// CWnd's scroll functions ask this virtual for a bar, so handing out the control's bars lets them
// work on a window that has none of its own.
CScrollBar* CUGGrid::GetScrollBarCtrl(int bar) const { return m_ctrl ? m_ctrl->GetScrollBarCtrl(bar) : nullptr; }

int CUGGrid::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1) return -1;
    // The flag is read while the window is being created, so m_GI has to be set before
    // CreateSection.
    if (m_GI && m_GI->m_enableCellTips) EnableToolTips(TRUE);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Tips and help shared by the grid's windows

INT_PTR UGToolHitTest(const CWnd* wnd, CUGTipMemory* memory, bool hit, int col, long row, TOOLINFO* info)
{
    if (!hit) return -1;
    // The whole window is one tool, so the tooltip cannot notice a change of cell by itself. A new
    // cell is therefore remembered and the tip cancelled; the next hit test in the same cell
    // offers the tool again.
    if (col != memory->col || row != memory->row)
    {
        memory->col = col;
        memory->row = row;
        CWnd::CancelToolTips();
        return -1;
    }
    if (info)
    {
        info->uFlags = TTF_IDISHWND | TTF_NOTBUTTON | TTF_ALWAYSTIP;
        info->hwnd = wnd->m_hWnd;
        info->uId = (UINT_PTR)wnd->m_hWnd;
        // The text is fetched only when the tip is about to show, through TTN_NEEDTEXT, which
        // OnToolTipText answers.
        info->lpszText = LPSTR_TEXTCALLBACKW;
    }
    return 1;
}

// Hands the tooltip a pointer into the text, not a copy, so the string must outlive the call and
// stay unchanged while the tip may read it.
void UGSetTipText(NMHDR* header, const CString& text, bool longShow)
{
    if (longShow)
    {
        // Long texts wrap nowhere and stay up as long as the tooltip allows.
        ::SendMessageW(header->hwndFrom, TTM_SETMAXTIPWIDTH, 0, 32767);
        ::SendMessageW(header->hwndFrom, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(32767, 0));
        ::SendMessageW(header->hwndFrom, TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(200, 0));
        ::SendMessageW(header->hwndFrom, TTM_SETDELAYTIME, TTDT_RESHOW, MAKELPARAM(200, 0));
    }
    ((NMTTDISPINFOW*)header)->lpszText = const_cast<LPWSTR>((LPCWSTR)text);
}

CPoint UGCursorIn(const CWnd* wnd)
{
    CPoint point;
    ::GetCursorPos(&point);
    wnd->ScreenToClient(&point);
    return point;
}

void UGStartHelp(DWORD context)
{
    // The program ships no help file; the context goes to the application's help all the same.
    if (CWinApp* app = AfxGetApp()) app->WinHelp(context, HELP_CONTEXT);
}

// Moved asks this before it shifts pixels on the screen: where something else covers the window
// there is no picture of the cells to shift.
bool UGWindowCovered(const CWnd* wnd)
{
    CRect window;
    wnd->GetWindowRect(&window);
    CRect uncovered = window;
    // GW_HWNDPREV walks upwards in the Z order, so just the siblings lying above this window are
    // looked at.
    for (HWND sibling = ::GetWindow(wnd->m_hWnd, GW_HWNDPREV); sibling; sibling = ::GetWindow(sibling, GW_HWNDPREV))
    {
        if (!::IsWindowVisible(sibling)) continue;
        CRect other, overlap;
        ::GetWindowRect(sibling, &other);
        if (overlap.IntersectRect(&window, &other)) ::SubtractRect(&uncovered, &uncovered, &overlap);
    }
    if (uncovered != window) return true;
    for (HWND other : {::GetActiveWindow(), ::GetDesktopWindow()})
    {
        if (!other || other == wnd->m_hWnd || !::IsWindowVisible(other)) continue;
        CRect rect, overlap;
        ::GetWindowRect(other, &rect);
        // A window or desktop that contains this one completely does not count. A partial overlap
        // does, for instance when the grid hangs over the edge of the screen.
        if (overlap.IntersectRect(&window, &rect) && overlap != window) return true;
    }
    return false;
}

namespace
{
// No cell has the index -2, so the first hit test counts as a change of cell. This memory and the
// text below are shared by all grid windows of the program.
CUGTipMemory g_cellTip = {-2, -2};
CString g_cellTipText;
} // namespace

INT_PTR CUGGrid::OnToolHitTest(CPoint point, TOOLINFO* info) const
{
    int col;
    long row;
    const bool hit = m_ctrl->GetCellFromPoint(point.x, point.y, &col, &row) == 0;
    return UGToolHitTest(this, &g_cellTip, hit, col, row, info);
}

BOOL CUGGrid::OnToolTipText(UINT id, NMHDR* header, LRESULT* result)
{
    (void)id;
    (void)result;
    const CPoint point = UGCursorIn(this);
    int col;
    long row;
    if (m_ctrl->GetCellFromPoint(point.x, point.y, &col, &row) != 0) return FALSE;
    CString text;
    // Any answer but 1 means that the cell has no tip, and nothing is shown.
    if (m_ctrl->OnGetTipText(col, row, UG_GRID, &text) != 1) return FALSE;
    g_cellTipText = text;
    UGSetTipText(header, g_cellTipText, true);
    return TRUE;
}

LRESULT CUGGrid::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Cached theme handles belong to the old theme; they are opened again on the next paint.
    if (message == WM_THEMECHANGED)
    {
        GridTheme::CloseThemes();
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

bool CUGGrid::EditInProgress() const { return m_ctrl && m_ctrl->m_editInProgress; }

// ---------------------------------------------------------------------------------------------
// Painting

void CUGGrid::Refresh()
{
    if (!m_hWnd) return;
    Invalidate(TRUE);
    UpdateWindow();
}

void CUGGrid::RedrawRange(int startCol, long startRow, int endCol, long endRow)
{
    m_drawHint.AddHint(startCol, startRow, endCol, endRow);
    // Moved also serves plain redraws: as long as the left column and top row equal their last
    // values, nothing is shifted and the hinted cells are drawn at once, without waiting for a
    // paint message.
    Moved();
}

void CUGGrid::RedrawCell(int col, long row) { RedrawRange(col, row, col, row); }

void CUGGrid::RedrawRow(long row) { RedrawRange(0, row, m_GI->m_numberCols - 1, row); }

void CUGGrid::RedrawCol(int col) { RedrawRange(col, 0, col, m_GI->m_numberRows - 1); }

// Returns 0 on success, or 1 if the bitmap could not be made, in which case buffering is switched
// off. Before the window exists only the mode is stored; OnSize makes the bitmap later.
int CUGGrid::SetDoubleBufferMode(int mode)
{
    m_backBuffer.reset();
    m_doubleBuffer = mode;
    if (mode != 1 || !m_hWnd) return 0;
    CRect client;
    GetClientRect(&client);
    CClientDC dc(this);
    auto bitmap = std::make_unique<CBitmap>();
    // A minimised or still empty window has a client area of size zero, for which Windows would
    // hand back a monochrome bitmap; one pixel each way keeps the colour format of the window.
    if (!bitmap->CreateCompatibleBitmap(&dc, std::max(1, client.Width()), std::max(1, client.Height())))
    {
        m_doubleBuffer = 0;
        return 1;
    }
    m_backBuffer = std::move(bitmap);
    return 0;
}

void CUGGrid::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // The bitmap has the size of the client area, so each resize replaces it.
    if (m_doubleBuffer) SetDoubleBufferMode(1);
}

void CUGGrid::HintCurrent(int col, long row)
{
    // With row highlighting the whole row changes its look together with the current cell, so all
    // of it has to be drawn again.
    if (m_GI->m_highlightRowFlag)
        m_drawHint.AddHint(0, row, m_GI->m_numberCols, row);
    else
        m_drawHint.AddHint(col, row);
}

void CUGGrid::OnPaint()
{
    CUGGridInfo* g = m_GI;
    if (!g || !g->m_paintMode)
    {
        // The update region must be validated even though nothing is drawn, otherwise Windows
        // would go on sending paint messages.
        ValidateRect(NULL);
        return;
    }
    // A client DC is used instead of a paint DC because the drawing is limited by the hints, not
    // by the update region: cells hinted earlier may lie outside it. That is why the region is
    // read and then validated by hand, in this order, since validating empties it.
    CClientDC dc(this);
    RECT update;
    if (GetUpdateRect(&update))
    {
        ValidateRect(NULL);
        if (!::IsRectEmpty(&update))
        {
            // The range starts as the whole grid and is narrowed at each corner that hits a cell,
            // so a corner in the empty area beyond the cells leaves its end open.
            int startCol = 0, endCol = g->m_numberCols;
            long startRow = 0, endRow = g->m_numberRows;
            int col;
            long row;
            if (m_ctrl->GetCellFromPoint(update.left, update.top, &col, &row) == 0)
            {
                startCol = col;
                startRow = row;
            }
            if (m_ctrl->GetCellFromPoint(update.right, update.bottom, &col, &row) == 0)
            {
                endCol = col;
                endRow = row;
                CUGCell cell;
                m_ctrl->GetCellComposed(col, row, &cell);
                BOOL origin = 0;
                int colOffset = 0;
                long rowOffset = 0;
                if (cell.GetJoinInfo(&origin, &colOffset, &rowOffset) == 0)
                {
                    endCol += colOffset;
                    endRow += rowOffset;
                }
            }
            m_drawHint.AddHint(startCol, startRow, endCol, endRow);
            const bool onlyCurrent =
                startCol == endCol && startRow == endRow && startCol == g->m_currentCol && startRow == g->m_currentRow;
            // DrawCells draws the focus frame on every pass in which it comes across the current
            // cell, hinted or not, so the cell under the frame is drawn afresh too.
            if (!onlyCurrent) HintCurrent(g->m_currentCol, g->m_currentRow);
        }
        else
        {
            m_drawHint.AddHint(0, 0, g->m_numberCols, g->m_numberRows);
        }
    }
    if (m_doubleBuffer && m_backBuffer)
    {
        CDC memory;
        memory.CreateCompatibleDC(NULL);
        CBitmap* old = memory.SelectObject(m_backBuffer.get());
        DrawCells(&dc, &memory);
        // A bitmap can be selected into only one DC at a time, so it is taken out here to be free
        // for the next pass.
        memory.SelectObject(old);
    }
    else
    {
        DrawCells(&dc, nullptr);
    }
    m_drawHint.ClearHints();
}

void CUGGrid::DrawCells(CDC* dc, CDC* memory)
{
    CUGGridInfo* g = m_GI;
    CDC* target = (m_doubleBuffer && memory) ? memory : dc;
    CFont* oldFont = nullptr;
    CFont* oldMemoryFont = nullptr;
    if (g->m_defFont)
    {
        oldFont = dc->SelectObject(g->m_defFont);
        if (memory) oldMemoryFont = memory->SelectObject(g->m_defFont);
    }
    m_ctrl->OnPrepareDC(dc, memory, UG_GRID);

    // Both values stand for a grid that ends inside the window; the loops overwrite them with the
    // first column and row that run over the edge.
    g->m_rightCol = g->m_numberCols;
    g->m_bottomRow = g->m_numberRows;
    RECT focus = {0, 0, 0, 0};
    bool haveFocus = false;
    int lastRight = 0;
    bool allColumnsShown = true, allRowsShown = true;
    std::set<std::pair<int, long>> drawnBlocks; // joined blocks are drawn once, through their origin
    CPen* black = CPen::FromHandle((HPEN)::GetStockObject(BLACK_PEN));
    int y = 0;
    for (long row = 0; row < g->m_numberRows; ++row)
    {
        // Jumps from the locked rows to the first scrolled one: with 2 locked rows and top row 10
        // the loop visits 0, 1, 10, 11 and so on. The jump may pass the last row, hence the second
        // test. Columns work the same way.
        if (row == g->m_numLockRows && row < g->m_topRow) row = g->m_topRow;
        if (row >= g->m_numberRows) break;
        const int height = g->m_uniformRowHeightFlag ? g->m_defRowHeight : g->RowHeight(row);
        if (height == 0) continue;
        int x = 0;
        for (int col = 0; col < g->m_numberCols; ++col)
        {
            if (col == g->m_numLockCols && col < g->m_leftCol) col = g->m_leftCol;
            if (col >= g->m_numberCols) break;
            const int width = g->m_colInfo[col].width;
            if (width == 0) continue;
            RECT rect = {x, y, x + width, y + height};
            // A cell without a hint is skipped only here; the steps after this block still run, so
            // positions, separators and the focus rectangle come out right.
            if (m_drawHint.IsInvalid(col, row))
            {
                m_cell.ClearAll();
                m_ctrl->GetCellComposed(col, row, &m_cell);
                int drawCol = col;
                long drawRow = row;
                RECT drawRect = rect;
                bool draw = true;
                if (g->m_enableJoins && m_cell.IsPropertySet(UGCELL_JOIN_SET))
                {
                    // For a joined cell this moves drawCol and drawRow to the origin of its block
                    // and yields the rectangle of the whole block.
                    m_ctrl->GetCellRect(&drawCol, &drawRow, &drawRect);
                    // The insert fails from the second cell of a block on: a block of 2 by 2 cells
                    // is met up to four times but drawn once.
                    draw = drawnBlocks.insert({drawCol, drawRow}).second;
                    // The block was met through another of its cells, perhaps because its origin
                    // is scrolled out of view, so the data of the origin is loaded instead.
                    if (draw && (drawCol != col || drawRow != row))
                    {
                        m_cell.ClearAll();
                        m_ctrl->GetCellComposed(drawCol, drawRow, &m_cell);
                    }
                }
                if (draw)
                {
                    CUGCellType* type = m_ctrl->GetCellType(m_cell.GetCellTypeIndex());
                    int current = 0, selected = 0;
                    if (drawRow == g->m_currentRow && (drawCol == g->m_currentCol || g->m_highlightRowFlag))
                    {
                        current = 1;
                    }
                    else
                    {
                        int block = 0;
                        // Selection blocks count from 0, so the number is raised by one to leave 0
                        // for cells that are not selected. A current cell is not asked and keeps
                        // 0.
                        if (g->m_multiSelect.IsSelected(drawCol, drawRow, &block)) selected = block + 1;
                    }
                    // Cell types change colours, pens and fonts freely; saving the DC keeps those
                    // changes from leaking into the next cell.
                    const int saved = target->SaveDC();
                    RECT kept = drawRect;
                    type->Draw(target, &drawRect, drawCol, drawRow, &m_cell, selected, current);
                    drawRect = kept;
                    target->RestoreDC(saved);
                }
            }
            // Separators of the locked areas.
            if (g->m_numLockCols > 0 && (col == g->m_leftCol || col == g->m_numLockCols - 1))
            {
                CPen* old = target->SelectObject(black);
                // Both cases give the same pixel column: if the locked columns end at x = 100, the
                // last of them draws at 99 and the first scrolled one, starting at 100, draws at
                // 99 too. The line thus appears even if the last locked column has zero width and
                // is skipped.
                const int lineX = col == g->m_leftCol ? rect.left - 1 : rect.right - 1;
                target->MoveTo(lineX, rect.top);
                target->LineTo(lineX, rect.bottom + 1);
                target->SelectObject(old);
            }
            if (g->m_numLockRows > 0 && (row == g->m_topRow || row == g->m_numLockRows - 1))
            {
                CPen* old = target->SelectObject(black);
                const int lineY = row == g->m_topRow ? rect.top - 1 : rect.bottom - 1;
                target->MoveTo(rect.left, lineY);
                target->LineTo(rect.right + 1, lineY);
                target->SelectObject(old);
            }
            if (row == g->m_currentRow && (col == g->m_currentCol || g->m_highlightRowFlag))
            {
                // With row highlighting this runs for each visited cell of the row, so the
                // rectangle of the last one remains and its right edge is the end of the row.
                focus = rect;
                haveFocus = true;
            }
            x += width;
            // In a window 250 wide with columns of 100, column 2 reaches 300, becomes m_rightCol
            // and ends the row.
            if (x > g->m_gridWidth)
            {
                g->m_rightCol = col;
                allColumnsShown = false;
                break;
            }
        }
        lastRight = x;
        y += height;
        if (y > g->m_gridHeight)
        {
            g->m_bottomRow = row;
            allRowsShown = false;
            break;
        }
        if (row == g->m_numberRows - 1)
        {
            // The data source may add rows on demand once the last one is shown.
            long next = row + 1;
            m_ctrl->AdjustRowTarget(&next);
            // The loop reads m_numberRows anew on each turn, so an added row is visited in this
            // same pass; without the hint it would be passed over undrawn.
            if (g->m_numberRows > row + 1) m_drawHint.AddHint(0, row + 1, g->m_numberCols, row + 1);
        }
    }
    m_drawHint.ClearHints();

    CBrush back(m_ctrl->GetSectionBackColor(UG_GRID));
    // The area beside or below the cells belongs to no cell and is filled here; once a column or
    // row has run over the edge there is no such area on that side.
    if (allColumnsShown && lastRight < g->m_gridWidth)
    {
        RECT strip = {lastRight, 0, g->m_gridWidth, g->m_gridHeight};
        target->FillRect(&strip, &back);
    }
    if (allRowsShown && y < g->m_gridHeight)
    {
        RECT strip = {0, y, g->m_gridWidth, g->m_gridHeight};
        target->FillRect(&strip, &back);
    }
    if (target != dc) dc->BitBlt(0, 0, g->m_gridWidth, g->m_gridHeight, target, 0, 0, SRCCOPY);

    const bool findOpen = m_ctrl->m_findDialog && m_ctrl->m_findDialog->m_hWnd;
    // The focus frame goes to the window itself after the buffer has been copied, so the buffer
    // never holds a frame that a later scroll would carry along. An open find dialog has the focus
    // itself, yet the frame stays visible to show the cell found.
    if (haveFocus && (m_hasFocus || findOpen) && !EditInProgress())
    {
        if (g->m_highlightRowFlag)
        {
            focus.left = 0;
            if (g->m_highlightRowWidth)
            {
                focus.right = g->m_gridWidth;
            }
            else if (focus.right > g->m_gridWidth)
            {
                int sum = 0;
                for (int col = g->m_leftCol; col < g->m_numberCols; ++col) sum += g->m_colInfo[col].width;
                focus.right = sum;
            }
        }
        m_ctrl->DrawFocus(dc, &focus);
    }
    if (oldFont) dc->SelectObject(oldFont);
    if (oldMemoryFont) memory->SelectObject(oldMemoryFont);
}

// Takes m_lastLeftCol and m_lastTopRow as the position the picture now shows and does not update
// them, so they must match that picture when this is called.
void CUGGrid::Moved()
{
    CUGGridInfo* g = m_GI;
    if (!m_hWnd || !g) return;
    // Part of the window already waits for painting, so its pixels cannot be shifted; OnPaint
    // draws that part together with the hints collected so far.
    if (GetUpdateRect(NULL))
    {
        UpdateWindow();
        return;
    }
    const bool findOpen = m_ctrl->m_findDialog && m_ctrl->m_findDialog->m_hWnd;
    if (findOpen || g->m_enableVScrollHints || g->m_enableHScrollHints || UGWindowCovered(this))
    {
        Invalidate(TRUE);
        UpdateWindow();
        return;
    }

    // The distances the picture moves; a move by more than the cell area repaints every cell.
    auto distance = [](long from, long to, int limit, auto size, bool* tooFar)
    {
        // Moving from column 2 to 5 over columns 80 wide gives 240, the way back -240. The sum
        // stops at the limit, so a jump over a great many rows does not walk through them all.
        long sum = 0;
        for (long k = std::min(from, to); k < std::max(from, to); ++k)
        {
            sum += size(k);
            if (sum > limit)
            {
                *tooFar = true;
                return 0L;
            }
        }
        return to > from ? sum : -sum;
    };
    bool tooFar = false;
    const long dx = distance(
        g->m_lastLeftCol, g->m_leftCol, g->m_gridWidth,
        [g](long c) { return (c >= 0 && c < g->m_numberCols) ? g->m_colInfo[c].width : 0; }, &tooFar);
    long dy = 0;
    if (!tooFar)
        dy = distance(
            g->m_lastTopRow, g->m_topRow, g->m_gridHeight,
            [g](long r) { return (r >= 0 && r < g->m_numberRows) ? g->RowHeight(r) : 0; }, &tooFar);
    if (tooFar) m_drawHint.AddHint(0, 0, g->m_numberCols, g->m_numberRows);

    CClientDC dc(this);
    CDC memory;
    CBitmap* oldBitmap = nullptr;
    const bool buffered = m_doubleBuffer && m_backBuffer;
    if (buffered)
    {
        memory.CreateCompatibleDC(NULL);
        oldBitmap = memory.SelectObject(m_backBuffer.get());
    }
    if (dx != 0 || dy != 0)
    {
        CRect area;
        GetClientRect(&area);
        // A purely vertical move leaves the locked rows in place and a purely horizontal one the
        // locked columns, so they are cut out of the shifted area.
        if (dx == 0) area.top += g->m_lockRowHeight;
        if (dy == 0) area.left += g->m_lockColWidth;
        ::ScrollDC(buffered ? memory.GetSafeHdc() : dc.GetSafeHdc(), -dx, -dy, &area, &area, NULL, NULL);
        // Scrolling right uncovers columns at the right edge. m_rightCol still comes from the
        // previous drawing, and that column was cut off by the edge, so drawing starts with it.
        // Rows work the same way with m_bottomRow.
        if (dx > 0) m_drawHint.AddHint(g->m_rightCol, 0, g->m_numberCols, g->m_numberRows);
        if (dx < 0) m_drawHint.AddHint(0, 0, g->m_lastLeftCol, g->m_numberRows);
        if (dy > 0) m_drawHint.AddHint(0, g->m_bottomRow, g->m_numberCols, g->m_numberRows);
        if (dy < 0) m_drawHint.AddHint(0, 0, g->m_numberCols, g->m_lastTopRow);
    }
    // The old cell must lose the look of the current cell and the new one must gain it, so both
    // are drawn even if nothing was shifted.
    HintCurrent(g->m_lastCol, g->m_lastRow);
    HintCurrent(g->m_currentCol, g->m_currentRow);
    DrawCells(&dc, buffered ? &memory : nullptr);
    if (buffered) memory.SelectObject(oldBitmap);
}

BOOL CUGGrid::OnEraseBkgnd(CDC* dc)
{
    (void)dc;
    // DrawCells fills the window itself, so no background is painted here; under visual styles
    // TRUE also tells Windows to regard it as erased.
    return GridTheme::IsThemed() ? TRUE : FALSE;
}

BOOL CUGGrid::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    (void)wnd;
    (void)hitTest;
    (void)message;
    ::SetCursor(m_GI->m_arrowCursor);
    return TRUE;
}

int CUGGrid::OnMouseActivate(CWnd* topParent, UINT hitTest, UINT message)
{
    CWnd::OnMouseActivate(topParent, hitTest, message);
    // The answer of the base class is dropped: the click activates the window and is still
    // delivered to the grid.
    return MA_ACTIVATE;
}

UINT CUGGrid::OnGetDlgCode()
{
    HWND focus = ::GetFocus();
    // These codes keep a surrounding dialog from taking arrows, Tab and Enter for itself, also
    // while a child window of the grid has the focus.
    if (focus && ::IsChild(m_hWnd, focus)) return DLGC_WANTARROWS | DLGC_WANTALLKEYS;
    return (UINT)Default() | DLGC_WANTARROWS | DLGC_WANTALLKEYS;
}

// ---------------------------------------------------------------------------------------------
// Mouse

void CUGGrid::OnLButtonDown(UINT flags, CPoint point)
{
    if (::GetFocus() != m_hWnd) SetFocus();
    // Taking the focus normally ends a running edit. If one is still running now, its text was
    // rejected, and the press must not move the current cell away from it.
    if (EditInProgress()) return;
    // The capture brings the release here even outside the window, and DragSelect runs only while
    // it is held.
    SetCapture();
    // The move type tells the control's code what causes a move: 1 for a left press, 2 for a right
    // press, 3 for a mouse move, 4 for the wheel; 0 is set again afterwards.
    m_GI->m_moveType = 1;
    m_GI->m_moveFlags = flags;
    int col;
    long row;
    RECT rect = {0, 0, 0, 0};
    BOOL processed = 0;
    if (m_ctrl->GetCellFromPoint(point.x, point.y, &col, &row, &rect) == 0)
    {
        // The cell becomes current before its type sees the press; the ellipsis type, for one,
        // draws its button pressed only in a current cell.
        m_ctrl->GotoCell(col, row);
        processed = m_ctrl->GetCellTypeAt(col, row)->OnLClick(col, row, 1, &rect, &point);
        // From now until the release, OnMouseMove feeds the type and selects nothing.
        if (processed) m_cellTypePressed = 1;
    }
    m_ctrl->OnCellLClick(col, row, 1, &rect, &point, processed);
    m_GI->m_moveType = 0;
    m_buttonDown = 1;
}

BOOL CUGGrid::ReleaseClick(bool right, CPoint point, int* col, long* row, RECT* rect)
{
    *rect = RECT{0, 0, 0, 0};
    // The release goes to the type of the cell under the pointer, which need not be the cell that
    // was pressed; outside the cells nobody handles it.
    if (m_ctrl->GetCellFromPoint(point.x, point.y, col, row, rect) != 0) return 0;
    CUGCellType* type = m_ctrl->GetCellTypeAt(*col, *row);
    return right ? type->OnRClick(*col, *row, 0, rect, &point) : type->OnLClick(*col, *row, 0, rect, &point);
}

void CUGGrid::OnLButtonUp(UINT flags, CPoint point)
{
    (void)flags;
    // A press that was turned away during an edit leaves the flag at 0, so its release is ignored
    // as well.
    if (!m_buttonDown) return;
    int col;
    long row;
    RECT rect;
    const BOOL processed = ReleaseClick(false, point, &col, &row, &rect);
    m_ctrl->OnCellLClick(col, row, 0, &rect, &point, processed);
    m_buttonDown = 0;
    if (::GetCapture() == m_hWnd) ReleaseCapture();
    m_GI->m_dragCol = m_GI->m_currentCol;
    m_GI->m_dragRow = m_GI->m_currentRow;
    m_cellTypePressed = 0;
}

void CUGGrid::OnLButtonDblClk(UINT flags, CPoint point)
{
    (void)flags;
    int col;
    long row;
    RECT rect = {0, 0, 0, 0};
    BOOL processed = 0;
    if (m_ctrl->GetCellFromPoint(point.x, point.y, &col, &row, &rect) == 0)
        processed = m_ctrl->GetCellTypeAt(col, row)->OnDblClick(col, row, &rect, &point);
    // The second press of a double click arrives here instead of in OnLButtonDown, so it does not
    // set m_buttonDown and starts no drag.
    m_ctrl->OnCellDblClick(col, row, &rect, &point, processed);
}

void CUGGrid::OnRButtonDown(UINT flags, CPoint point)
{
    // Taking the focus from the in-cell editor would end its edit: while one runs, a right press
    // does nothing at all.
    if (EditInProgress()) return;
    if (::GetFocus() != m_hWnd) SetFocus();
    m_GI->m_moveType = 2;
    m_GI->m_moveFlags = flags;
    int col;
    long row;
    RECT rect = {0, 0, 0, 0};
    BOOL processed = 0;
    if (m_ctrl->GetCellFromPoint(point.x, point.y, &col, &row, &rect) == 0)
    {
        m_ctrl->GotoCell(col, row);
        processed = m_ctrl->GetCellTypeAt(col, row)->OnRClick(col, row, 1, &rect, &point);
    }
    m_ctrl->OnCellRClick(col, row, 1, &rect, &point, processed);
    m_GI->m_moveType = 0;
    if (m_GI->m_enablePopupMenu)
    {
        CPoint screen = point;
        ClientToScreen(&screen);
        m_ctrl->StartPopupMenu(col, row, &screen, UG_GRID);
    }
    m_buttonDown = 1;
}

void CUGGrid::OnRButtonUp(UINT flags, CPoint point)
{
    (void)flags;
    if (!m_buttonDown) return;
    int col;
    long row;
    RECT rect;
    const BOOL processed = ReleaseClick(true, point, &col, &row, &rect);
    m_ctrl->OnCellRClick(col, row, 0, &rect, &point, processed);
    m_GI->m_dragCol = m_GI->m_currentCol;
    m_GI->m_dragRow = m_GI->m_currentRow;
    m_buttonDown = 0;
}

void CUGGrid::OnMouseMove(UINT flags, CPoint point)
{
    if (EditInProgress()) return;
    CUGGridInfo* g = m_GI;
    // The type that took the press gets the moves even when the pointer has left its cell, which
    // is how a button can pop up again.
    if (m_cellTypePressed)
    {
        const int col = g->m_currentCol;
        const long row = g->m_currentRow;
        const BOOL processed = m_ctrl->GetCellTypeAt(col, row)->OnMouseMove(col, row, &point, flags);
        m_ctrl->OnCellMouseMove(col, row, &point, flags, processed);
        return;
    }
    g->m_moveType = 3;
    g->m_moveFlags = flags;
    int col;
    long row;
    if (m_ctrl->GetCellFromPoint(point.x, point.y, &col, &row) == 0)
    {
        const BOOL processed = m_ctrl->GetCellTypeAt(col, row)->OnMouseMove(col, row, &point, flags);
        m_ctrl->OnCellMouseMove(col, row, &point, flags, processed);
    }
    // Called for points outside the cells too, since that is where scrolling at the edges happens.
    if (flags & MK_LBUTTON) DragSelect(point);
    g->m_moveType = 0;
}

void CUGGrid::DragSelect(CPoint point)
{
    CUGGridInfo* g = m_GI;
    bool edgeReached = false;
    // Steps of edge scrolling grow with the distance from the edge when a speed-up is set.
    auto step = [g](double distance)
    {
        return (long)std::pow(distance, (double)g->m_dragScrollSpeedExp);
    };
    // Each pass carries the selection on for a pointer that rests beyond an edge and sends no more
    // messages; a new move ends the loop and enters it again through OnMouseMove.
    for (;;)
    {
        // Checked on each pass, because the messages dispatched below may have ended the drag.
        if (!m_buttonDown || ::GetCapture() != m_hWnd) break;
        bool pause = false;
        int col;
        long row;
        if (m_ctrl->GetCellFromPoint(point.x, point.y, &col, &row) == 0)
        {
            // The column or row cut off by the window edge already counts as the edge. The flag
            // then stays set for the rest of this loop.
            if (col == g->m_rightCol || row == g->m_bottomRow) edgeReached = true;
            if (edgeReached && !g->m_dragScrollEdge) break;
            if (g->m_numLockCols == 0 && g->m_numLockRows == 0)
            {
                m_ctrl->GotoCell(col, row);
            }
            else
            {
                // When the pointer comes back over the locked columns, the selection goes back a
                // step at a time through the scrolled columns instead of jumping over them. Rows
                // do the same.
                if (col < g->m_numLockCols && g->m_dragCol > g->m_numLockCols)
                    m_ctrl->MoveCurrentCol(UG_LINEUP);
                else
                    m_ctrl->GotoCol(col);
                if (row < g->m_numLockRows && g->m_dragRow > g->m_numLockRows)
                    m_ctrl->MoveCurrentRow(UG_LINEUP);
                else
                    m_ctrl->GotoRow(row);
            }
        }
        // Beyond an edge by `over` pixels: with a speed-up the drag cell moves by a power of the
        // distance in cells (a step of 1 pauses), else one column or row.
        auto edgeStep = [&](bool rows, bool forward, int over, bool realDivision)
        {
            const int size = rows ? g->m_defRowHeight : g->m_defColWidth;
            if (g->m_dragScrollSpeedExp != 0 && size > 0)
            {
                // With a row height of 20 and an exponent of 2, a pointer 45 pixels below the grid
                // gives 45 / 20 + 1 = 3 and thus 9 rows. Real division, used on the right side,
                // lets fractions of a column count before the power is taken.
                const long by = step(realDivision ? over / (double)size + 1.0 : over / size + 1);
                const long delta = forward ? by : -by;
                rows ? m_ctrl->GotoRow(g->m_dragRow + delta) : m_ctrl->GotoCol(g->m_dragCol + (int)delta);
                pause = by == 1;
            }
            else
            {
                const int kind = forward ? UG_LINEDOWN : UG_LINEUP;
                rows ? m_ctrl->MoveCurrentRow(kind) : m_ctrl->MoveCurrentCol(kind);
            }
        };
        if (point.x < 0)
            edgeStep(false, false, -point.x, false);
        else if (point.x > g->m_gridWidth || (edgeReached && col == g->m_rightCol))
            edgeStep(false, true, point.x - g->m_gridWidth, true);
        if (point.y < 0)
            edgeStep(true, false, -point.y, false);
        else if (point.y > g->m_gridHeight || (edgeReached && row == g->m_bottomRow))
            edgeStep(true, true, point.y - g->m_gridHeight, false);
        if (pause && g->m_dragScrollPause > 0) ::Sleep(g->m_dragScrollPause);

        // Other messages go on being handled; a waiting move or release ends the loop and is
        // handled normally. Between passes the loop waits for input, at most the pause.
        MSG msg;
        bool ended = false;
        while (::PeekMessageW(&msg, NULL, 0, 0, PM_NOREMOVE))
        {
            if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP || msg.message == WM_QUIT)
            {
                // The message stays in the queue, so a WM_QUIT still reaches the program's main
                // loop.
                ended = true;
                break;
            }
            ::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE);
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        if (ended) break;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, (DWORD)std::max(1, g->m_dragScrollPause), QS_ALLINPUT);
    }
    g->m_moveType = 0;
}

BOOL CUGGrid::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    if (EditInProgress()) return FALSE;
    m_GI->m_moveType = 4;
    // One notch is 120 and moves three rows: a delta of -240 raises the top row by 6.
    m_ctrl->SetTopRow(m_GI->m_topRow - (delta / 120) * 3);
    m_GI->m_moveType = 0;
    if (m_ctrl->m_CUGSideHdg.m_hWnd) m_ctrl->m_CUGSideHdg.Invalidate(TRUE);
    return CWnd::OnMouseWheel(flags, delta, point);
}

// ---------------------------------------------------------------------------------------------
// Keyboard

void CUGGrid::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    (void)repeat;
    (void)flags;
    CUGGridInfo* g = m_GI;
    g->m_moveType = 0;
    long step = 1;
    if (g->m_keyRepeatDivisor > 0)
    {
        ++m_keyRepeatCount;
        // A held key speeds up with the cube of d: with a divisor of 10 the step is 1 up to the
        // ninth message, 2 from the tenth, 9 from the twentieth and 28 from the thirtieth. OnKeyUp
        // and OnSetFocus start the count again.
        const long d = m_keyRepeatCount / g->m_keyRepeatDivisor;
        step = d * d * d + 1;
        if (d == 0 && m_keyRepeatCount > 1 && g->m_keyRepeatPause > 0) ::Sleep(g->m_keyRepeatPause);
    }
    const int col = g->m_currentCol;
    const long row = g->m_currentRow;
    // The key is passed by address, so the type and then the control may replace it, and the
    // switch below acts on what they leave.
    const BOOL processed = m_ctrl->GetCellTypeAt(col, row)->OnKeyDown(col, row, &key);
    m_ctrl->OnCellKeyDown(&key, processed);
    const bool control = ::GetKeyState(VK_CONTROL) < 0;
    switch (key)
    {
        case VK_PRIOR: m_ctrl->MoveCurrentRow(UG_PAGEUP); return;
        case VK_NEXT: m_ctrl->MoveCurrentRow(UG_PAGEDOWN); return;
        case VK_HOME: control ? m_ctrl->MoveCurrentRow(UG_TOP) : m_ctrl->MoveCurrentCol(UG_TOP); return;
        case VK_END: control ? m_ctrl->MoveCurrentRow(UG_BOTTOM) : m_ctrl->MoveCurrentCol(UG_BOTTOM); return;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: break;
        default: return;
    }
    const bool horizontal = key == VK_LEFT || key == VK_RIGHT;
    const bool forward = key == VK_RIGHT || key == VK_DOWN;
    if (forward)
    {
        // Step over a joined block that holds the current cell.
        int startCol = col, endCol = col;
        long startRow = row, endRow = row;
        if (m_ctrl->GetJoinRange(&startCol, &startRow, &endCol, &endRow) == 0)
            step += horizontal ? endCol - startCol : endRow - startRow;
    }
    int targetCol = col + (horizontal ? (forward ? step : -step) : 0);
    long targetRow = row + (horizontal ? 0 : (forward ? step : -step));
    // A step back past the first column or row gives a negative target, which is not looked up as
    // a joined cell.
    const bool mayBeJoined = forward || (horizontal ? targetCol >= 0 : targetRow >= 0);
    if (mayBeJoined && m_ctrl->GetJoinStart(&targetCol, &targetRow) == 0)
    {
        // The target was moved to the origin of its block. From column 5, a step left into a block
        // over columns 2 to 4 ends at 2, and this distance of -3 is applied to the drag cell.
        m_ctrl->GotoCell(g->m_dragCol + (targetCol - col), g->m_dragRow + (targetRow - row));
        return;
    }
    if (horizontal)
        m_ctrl->GotoCol(g->m_dragCol + (forward ? step : -step));
    else
        m_ctrl->GotoRow(g->m_dragRow + (forward ? step : -step));
}

void CUGGrid::OnKeyUp(UINT key, UINT repeat, UINT flags)
{
    (void)repeat;
    (void)flags;
    m_keyRepeatCount = 0;
    const int col = m_GI->m_currentCol;
    const long row = m_GI->m_currentRow;
    const BOOL processed = m_ctrl->GetCellTypeAt(col, row)->OnKeyUp(col, row, &key);
    m_ctrl->OnCellKeyUp(&key, processed);
}

void CUGGrid::OnChar(UINT key, UINT repeat, UINT flags)
{
    (void)repeat;
    (void)flags;
    const int col = m_GI->m_currentCol;
    const long row = m_GI->m_currentRow;
    const BOOL processed = m_ctrl->GetCellTypeAt(col, row)->OnChar(col, row, &key);
    m_ctrl->OnCellChar(&key, processed);
}

// ---------------------------------------------------------------------------------------------
// Focus, scrolling and help

void CUGGrid::OnSetFocus(CWnd* oldWnd)
{
    m_hasFocus = 1;
    // A press or a run of repeated keys from before the focus was lost must not carry on now.
    m_cellTypePressed = 0;
    m_keyRepeatCount = 0;
    CWnd::OnSetFocus(oldWnd);
    m_ctrl->OnSectionSetFocus(UG_GRID);
    HintCurrent(m_GI->m_currentCol, m_GI->m_currentRow);
    RECT rect;
    if (m_ctrl->GetCellRect(m_GI->m_currentCol, m_GI->m_currentRow, &rect) == 0)
    {
        if (m_GI->m_highlightRowFlag)
        {
            rect.left = 0;
            rect.right = m_GI->m_gridWidth;
        }
        InvalidateRect(&rect, FALSE);
    }
    UpdateWindow();
}

void CUGGrid::OnKillFocus(CWnd* newWnd)
{
    // Cleared before Moved draws, so that DrawCells leaves out the focus frame, unless the find
    // dialog is open.
    m_hasFocus = 0;
    CWnd::OnKillFocus(newWnd);
    m_ctrl->OnSectionKillFocus(UG_GRID, newWnd);
    HintCurrent(m_GI->m_currentCol, m_GI->m_currentRow);
    Moved();
}

void CUGGrid::OnVScroll(UINT code, UINT pos, CScrollBar* bar)
{
    // The scroll bars belong to the control, so the message goes on to it with its parts packed
    // again as they came.
    m_ctrl->SendMessage(WM_VSCROLL, MAKEWPARAM(code, pos), (LPARAM)(bar ? bar->m_hWnd : NULL));
}

void CUGGrid::OnHScroll(UINT code, UINT pos, CScrollBar* bar)
{
    m_ctrl->SendMessage(WM_HSCROLL, MAKEWPARAM(code, pos), (LPARAM)(bar ? bar->m_hWnd : NULL));
}

LRESULT CUGGrid::OnHelpHitTest(WPARAM wParam, LPARAM lParam)
{
    (void)wParam;
    int col;
    long row;
    // The casts to short keep coordinates left of or above the window negative.
    m_ctrl->GetCellFromPoint((short)LOWORD(lParam), (short)HIWORD(lParam), &col, &row);
    return (LRESULT)m_ctrl->OnHelpRequest(col, row, UG_GRID);
}

BOOL CUGGrid::OnHelpInfo(HELPINFO* info)
{
    if (info->iContextType != HELPINFO_WINDOW) return FALSE;
    int col = m_GI->m_currentCol;
    long row = m_GI->m_currentRow;
    // With F1 held down the help is for the current cell, otherwise for the cell under the mouse.
    if (::GetKeyState(VK_F1) >= 0)
    {
        CPoint point = info->MousePos;
        ScreenToClient(&point);
        m_ctrl->GetCellFromPoint(point.x, point.y, &col, &row);
    }
    const DWORD context = m_ctrl->OnHelpRequest(col, row, UG_GRID);
    // A context of 0 means that the cell has no help, and the request is reported as not handled.
    if (context == 0) return FALSE;
    UGStartHelp(context);
    return TRUE;
}
