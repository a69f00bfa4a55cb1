#include "app/mainwindow/CellTypeGrid.h"
#include <algorithm>
#include "app/mainwindow/FileListCellTypes.h"
#include "widgets/grid/UGBuiltInTypes.h"
#include "core/Language.h"
#include "core/PrivateMessages.h"

namespace
{
const int kCheckBoxType = 2; // the grid's own check-box type
const long kCheckBoxStyle = 0x1800;
const long kTextStyle = 2; // word-wrapped text; for the progress type: the label is the caption
const short kAlignment = 0x24;
const COLORREF kInputHighlightBack = RGB(255, 255, 128);
const COLORREF kInputHighlightText = RGB(0, 0, 0);
// Room a multi-line cell keeps around its text: its frame and a little air below the last line.
const int kCellFrame = 2;
const int kTextAir = 4;

struct Column
{
    int headingKey;
    LPCTSTR headingDefault;
    int width;
};
const Column kColumns[CCellTypeGrid::COLUMN_COUNT] = {
    {7026, _T("Index"), 35},        {7027, _T("Input File"), 140}, {7028, _T("Media Information"), 180},
    {7029, _T("Output File"), 135}, {7030, _T("Status"), 160},
};
} // namespace

BEGIN_MESSAGE_MAP(CCellTypeGrid, CUGCtrl)
END_MESSAGE_MAP()

CCellTypeGrid::CCellTypeGrid()
    : m_progressType(CreateProgressCellType()), m_noteType(CreateNoteCellType()),
      m_ellipsisType(CreateEllipsisCellType())
{
}

CCellTypeGrid::~CCellTypeGrid() {}

void CCellTypeGrid::OnInitialSetup()
{
    if (m_font.GetSafeHandle() == NULL)
        m_font.CreateFont(14, 0, 0, 0, 500, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, _T("Arial"));
    SetDefaultFont(&m_font);
    m_nProgressType = RegisterCellType(m_progressType.get());
    m_nNoteType = RegisterCellType(m_noteType.get());
    EnablePopupMenu(TRUE);
    OnFinalSetup();
}

void CCellTypeGrid::OnFinalSetup()
{
    SetRowHighlight(TRUE, TRUE);
    SetGridLines(TRUE);
    SetSideHdgWidth(5);
    SetColumnCount(COLUMN_COUNT, FALSE);
    SetRowCount(0, FALSE);
    for (int col = 0; col < COLUMN_COUNT; ++col) SetColumnWidth(col, kColumns[col].width);
    ReloadHeadings();
    SetBackBuffer(TRUE);
    SetMouseSizingMode(2);
    CUGCell heading;
    GetHeadingDefault(&heading);
    heading.SetFont(&m_font);
    SetHeadingDefault(&heading);
    SetVScrollMode(1);
}

void CCellTypeGrid::ReloadHeadings()
{
    for (int col = 0; col < COLUMN_COUNT; ++col)
        SetTextAt(col, -1,
                  GetLangSectionString(_T("MainDialog"), kColumns[col].headingKey, kColumns[col].headingDefault));
}

int CCellTypeGrid::RowHeightFor(const struCGridRow& row)
{
    // The note cells wrap their texts at the column's width from the top of the cell: the row is
    // as high as the tallest of them (the media text's third line is the output size).
    HDC dc = ::CreateCompatibleDC(NULL);
    if (dc == NULL) return ROW_HEIGHT;
    HGDIOBJ oldFont = m_font.GetSafeHandle() != NULL ? ::SelectObject(dc, m_font.GetSafeHandle()) : NULL;
    int height = ROW_HEIGHT;
    const struct
    {
        int col;
        const CString* text;
    } cells[] = {{COL_INPUT, &row.input}, {COL_INFO, &row.info}, {COL_OUTPUT, &row.output}};
    for (const auto& cell : cells)
    {
        if (cell.text->IsEmpty()) continue;
        RECT rect = FileListTextRect(RECT{0, 0, GetColumnWidth(cell.col) - kCellFrame, 0});
        ::DrawTextW(dc, *cell.text, cell.text->GetLength(), &rect,
                    DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_CENTER);
        height = std::max(height, static_cast<int>(rect.bottom - rect.top) + kCellFrame + kTextAir);
    }
    if (oldFont != NULL) ::SelectObject(dc, oldFont);
    ::DeleteDC(dc);
    return height;
}

bool CCellTypeGrid::FitRowHeight(long rowIndex, const struCGridRow& row)
{
    const int height = RowHeightFor(row);
    // Rows appended later start at the height of the last one written, so that the list is laid
    // out for them from the start.
    SetDefRowHeight(height);
    if (GetRowHeight(rowIndex) == height) return false;
    SetRowHeight(rowIndex, height);
    return true;
}

void CCellTypeGrid::RelayoutRows()
{
    if (GetSafeHwnd() == NULL) return;
    AdjustLayout();
    RedrawAllWhenIdle();
}

int CCellTypeGrid::OnCellTypeEvent(int, int col, long row, long eventCode, LONG_PTR param)
{
    if (eventCode == UGCT_CHECKBOXSET && col == COL_TICK && m_onTick) m_onTick(row, param != 0 ? 1 : 0);
    return 1;
}

void CCellTypeGrid::WriteProgressCell(long rowIndex, struCGridRow& row)
{
    CUGCell cell;
    GetCell(COL_STATUS, rowIndex, &cell);
    cell.SetCellTypeIndex(m_nProgressType);
    CString percent;
    percent.Format(_T("%d"), row.percent);
    cell.SetText(percent);
    cell.SetLabel(row.status);
    cell.SetAlignment(kAlignment);
    cell.SetCellTypeStyle(kTextStyle);
    SetCell(COL_STATUS, rowIndex, &cell);
}

bool CCellTypeGrid::WriteRow(long rowIndex, struCGridRow& row)
{
    const bool resized = FitRowHeight(rowIndex, row);

    CUGCell cell;
    GetCell(COL_TICK, rowIndex, &cell);
    cell.SetText(row.ticked ? _T("1") : _T("0"));
    cell.SetCellTypeIndex(kCheckBoxType);
    cell.SetCellTypeStyle(kCheckBoxStyle);
    cell.SetAlignment(kAlignment);
    SetCell(COL_TICK, rowIndex, &cell);

    const CString* texts[3][2] = {{&row.input, &row.input}, {&row.info, &row.detail}, {&row.output, &row.output}};
    for (int k = 0; k < 3; ++k)
    {
        const int col = COL_INPUT + k;
        CUGCell noteCell;
        GetCell(col, rowIndex, &noteCell);
        noteCell.SetCellTypeIndex(m_nNoteType);
        noteCell.SetText(*texts[k][0]);
        noteCell.SetLabel(*texts[k][1]);
        noteCell.SetAlignment(kAlignment);
        noteCell.SetCellTypeStyle(kTextStyle);
        if (col == COL_INPUT)
        {
            noteCell.SetHighlightBackColor(kInputHighlightBack);
            noteCell.SetHighlightTextColor(kInputHighlightText);
        }
        SetCell(col, rowIndex, &noteCell);
    }

    WriteProgressCell(rowIndex, row);
    return resized;
}

void CCellTypeGrid::AddSourceRow(struCGridRow& row)
{
    // Rows arrive one by one while files are added, sent by the add worker, which waits for the
    // answer before it asks for the next probe. So the new row is written and coloured, and the
    // grid only invalidated: it is painted once, when the main window's queue is idle, while the
    // worker already waits for the next probe. Painting it first, still uncoloured, and again
    // coloured would show the same pixels at three times the cost.
    const BOOL redraw = m_enableUpdate;
    m_enableUpdate = 0;
    AppendRow();
    const bool resized = WriteRow(GetRowCount() - 1, row);
    m_enableUpdate = redraw;
    RefreshSelection();
    if (resized)
        RelayoutRows();
    else
        RedrawAllWhenIdle();
}

void CCellTypeGrid::UpdateSourceRow(long rowIndex, struCGridRow& row)
{
    if (rowIndex < 0 || rowIndex >= GetRowCount()) return;
    if (WriteRow(rowIndex, row))
        RelayoutRows();
    else
        RedrawRow(rowIndex);
}

void CCellTypeGrid::UpdateProgressCell(long rowIndex, struCGridRow& row)
{
    if (rowIndex < 0 || rowIndex >= GetRowCount()) return;
    WriteProgressCell(rowIndex, row);
}

void CCellTypeGrid::RefreshAll()
{
    RedrawAll();
    RefreshSelection();
    RedrawAll();
}

long CCellTypeGrid::GetCurrentSourceRow()
{
    int col = -1;
    long row = -1;
    if (GetFirstSelected(&col, &row) != 0) return -1;
    return row;
}

void CCellTypeGrid::ColourRow(long row, COLORREF back)
{
    for (int col = 0; col < COLUMN_COUNT; ++col)
    {
        CUGCell cell;
        GetCell(col, row, &cell);
        cell.SetBackColor(back);
        SetCell(col, row, &cell);
    }
}

COLORREF CCellTypeGrid::RowColour(long row)
{
    CUGCell cell;
    GetCell(COL_TICK, row, &cell);
    return cell.IsPropertySet(UGCELL_BACKCOLOR_SET) ? cell.GetBackColor() : CLR_INVALID;
}

bool CCellTypeGrid::ColouringHolds(long rows)
{
    if (m_colouredRows < 0 || m_colouredRows > rows) return false;
    // A row recoloured behind the list's back shows on the yellow row first.
    return m_colouredCurrent < 0 || RowColour(m_colouredCurrent) == CURRENT_ROW_COLOR;
}

void CCellTypeGrid::RefreshSelection()
{
    const long current = GetCurrentSourceRow();
    const long rows = GetRowCount();
    const long yellow = current < 0 || current >= rows ? -1 : current;
    // The colours of the rows coloured before stay right except on the old and the new current
    // row, so only those and the rows appended since are coloured: adding a row to a long list
    // costs what adding it to a short one does.
    if (!ColouringHolds(rows))
    {
        for (long row = 0; row < rows; ++row) ColourRow(row, row == yellow ? CURRENT_ROW_COLOR : OTHER_ROW_COLOR);
    }
    else
    {
        if (m_colouredCurrent >= 0 && m_colouredCurrent != yellow) ColourRow(m_colouredCurrent, OTHER_ROW_COLOR);
        for (long row = m_colouredRows; row < rows; ++row)
            ColourRow(row, row == yellow ? CURRENT_ROW_COLOR : OTHER_ROW_COLOR);
        if (yellow >= 0 && yellow < m_colouredRows && yellow != m_colouredCurrent) ColourRow(yellow, CURRENT_ROW_COLOR);
    }
    m_colouredRows = rows;
    m_colouredCurrent = yellow;
    NotifyParent(WM_SOURCE_SELECTED, static_cast<WPARAM>(yellow), 0);
}

void CCellTypeGrid::NotifyParent(UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* parent = GetParent();
    if (parent != NULL) parent->PostMessage(message, wParam, lParam);
}

void CCellTypeGrid::OnCellLClick(int, long, int, RECT*, POINT*, BOOL) { RefreshAll(); }

void CCellTypeGrid::OnCellKeyUp(UINT*, BOOL) { RefreshAll(); }

void CCellTypeGrid::OnCellRClick(int, long row, int, RECT*, POINT*, BOOL)
{
    RefreshAll();
    BuildPopupMenu(row);
}

void CCellTypeGrid::BuildPopupMenu(long row)
{
    ClearPopupMenu();
    CWnd* parent = GetParent();
    const LRESULT tracks =
        parent != NULL ? parent->SendMessage(WM_GET_AUDIO_TRACK_COUNT, static_cast<WPARAM>(row), 0) : 0;
    AddPopupMenuItem(MENU_MEDIA_INFO, _T("Media Detail Info"));
    for (int i = 0; i < static_cast<int>(tracks); ++i)
    {
        CString text;
        text.Format(_T("Select Audio %d"), i);
        AddPopupMenuItem(MENU_FIRST_AUDIO + i, text);
    }
}

void CCellTypeGrid::OnCellDblClick(int, long row, RECT*, POINT*, BOOL)
{
    RefreshAll();
    NotifyParent(WM_SHOW_MEDIA_INFO, static_cast<WPARAM>(row), 0);
}

int CCellTypeGrid::OnCanEditNext(int, long, int*, long*) { return 0; }

void CCellTypeGrid::OnPopupCommand(int, long row, int, UINT item)
{
    if (item == MENU_MEDIA_INFO)
        NotifyParent(WM_SHOW_MEDIA_INFO, static_cast<WPARAM>(row), 0);
    else
        NotifyParent(WM_SET_AUDIO_TRACK, static_cast<WPARAM>(row), static_cast<LPARAM>(item) - MENU_FIRST_AUDIO);
}

int CCellTypeGrid::DrawFocus(CDC* dc, RECT* rect)
{
    if (m_GI->m_drawGridLines)
    {
        DrawRowFocusFrame(dc, rect);
        return 1;
    }
    return CUGCtrl::DrawFocus(dc, rect);
}

void CCellTypeGrid::DeleteSourceRow(long rowIndex)
{
    if (rowIndex < 0 || rowIndex >= GetRowCount()) return;
    DeleteRow(rowIndex);
    m_colouredRows = -1; // the rows below moved up with their colours
    RefreshAll();
}

BOOL CCellTypeGrid::MoveCurrentRowUp(long rowIndex)
{
    if (rowIndex <= 0 || rowIndex >= GetRowCount()) return FALSE;
    PlaceCurrentRow(rowIndex - 1);
    RefreshAll();
    return TRUE;
}

int CCellTypeGrid::MoveCurrentRowDown(long rowIndex)
{
    if (rowIndex >= 0 && rowIndex < GetRowCount() - 1)
    {
        PlaceCurrentRow(rowIndex + 1);
        RefreshAll();
    }
    return 0;
}

void CCellTypeGrid::SetChecksReadOnly(BOOL readOnly)
{
    const long rows = GetRowCount();
    for (long row = 0; row < rows; ++row)
    {
        CUGCell cell;
        GetCell(COL_TICK, row, &cell);
        cell.SetReadOnly(readOnly);
        SetCell(COL_TICK, row, &cell);
    }
    RedrawAll();
}
