/*
 * Provides the in-place editors for grid cells: shared focus, key and paint handling, a plain
 * editor that can grow with its text, and one that holds typing to a mask. Messages enter the
 * shared WindowProc and, unless answered there, go on to the derived message maps. An edit ends by
 * losing the focus: the key handling stores whether to cancel and where to go next, then moves the
 * focus to the control, and the focus loss reads those fields and calls FinishEdit. A refused edit
 * posts itself a message to get the focus back.
 */
#include "UGEditors.h"
#include "UGCtrl.h"
#include "GridTheme.h"
#include <algorithm>
#include <cwctype>

namespace
{
// Set while a rejected edit takes the focus back: the editor it takes the focus from does not
// take it back in turn, so two grids that both reject never pass the focus to and fro.
bool g_reclaiming = false;
} // namespace

// ---------------------------------------------------------------------------------------------
// Shared editor behaviour

BEGIN_MESSAGE_MAP(CUGEditBase, CEdit)
    ON_CONTROL_REFLECT_EX(EN_KILLFOCUS, &CUGEditBase::OnReflectedKillFocus)
    ON_WM_LBUTTONDOWN()
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CUGEditBase::~CUGEditBase() = default;

// Walks up the parents until one is a grid control, so the editor may sit several windows deep.
// Only permanent CWnd objects are looked up, as a temporary wrapper would never be a CUGCtrl. A
// control already set is kept.
void CUGEditBase::FindControl()
{
    if (m_ctrl) return;
    for (HWND parent = ::GetParent(m_hWnd); parent; parent = ::GetParent(parent))
    {
        if (CUGCtrl* ctrl = dynamic_cast<CUGCtrl*>(CWnd::FromHandlePermanent(parent)))
        {
            m_ctrl = ctrl;
            return;
        }
    }
}

void CUGEditBase::RedrawThemedBorder()
{
    if (!GridTheme::IsThemed()) return;
    if (CWnd* parent = GetParent())
    {
        CRect rect;
        GetWindowRect(&rect);
        parent->ScreenToClient(&rect);
        parent->InvalidateRect(&rect, FALSE);
    }
    Invalidate(FALSE);
}

BOOL CUGEditBase::OnReflectedKillFocus()
{
    RedrawThemedBorder();
    return FALSE;
}

void CUGEditBase::OnLButtonDown(UINT flags, CPoint point)
{
    RedrawThemedBorder();
    CEdit::OnLButtonDown(flags, point);
}

HBRUSH CUGEditBase::CtlColor(CDC* dc, UINT ctlColor)
{
    (void)ctlColor;
    if (!GridTheme::IsThemed()) return NULL;
    dc->SetBkMode(TRANSPARENT);
    return m_brush;
}

void CUGEditBase::FocusToControl()
{
    if (m_ctrl) m_ctrl->SetFocus();
}

// Stores the target cell before giving up the focus. SetFocus sends WM_KILLFOCUS before it
// returns, so OnKillFocusMessage reads these fields during the last call; set afterwards, they
// would be missed.
void CUGEditBase::EndWithMove(int col, long row)
{
    m_continueCol = col;
    m_continueRow = row;
    m_continueFlag = 1;
    FocusToControl();
}

bool CUGEditBase::PaintThemed()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (!GridTheme::DrawBackground(dc.GetSafeHdc(), UGCELL_THEME_CELL, GridTheme::StateSelectedCurrent, &client))
        return false;
    HGDIOBJ oldFont = nullptr;
    if (HFONT font = (HFONT)SendMessage(WM_GETFONT, 0, 0)) oldFont = ::SelectObject(dc.GetSafeHdc(), font);
    ::SetBkMode(dc.GetSafeHdc(), TRANSPARENT);
    int selStart = 0, selEnd = 0;
    GetSel(selStart, selEnd);
    const bool password = (GetStyle() & ES_PASSWORD) != 0;
    TEXTMETRICW metrics = {};
    ::GetTextMetricsW(dc.GetSafeHdc(), &metrics);
    const int lines = GetLineCount();
    int y = client.top;
    for (int line = GetFirstVisibleLine(); line < lines && y < client.bottom; ++line)
    {
        const int first = LineIndex(line);
        const int length = LineLength(first);
        CString text;
        if (length > 0)
        {
            GetLine(line, text.GetBuffer(length + 1), length + 1);
            text.ReleaseBuffer(length);
        }
        // Done before measuring, so that the widths do not give the hidden text away either.
        if (password)
            for (int i = 0; i < text.GetLength(); ++i) text.SetAt(i, L'*');
        int x = client.left;
        for (int i = 0; i < text.GetLength(); ++i)
        {
            SIZE size = {};
            ::GetTextExtentPoint32W(dc.GetSafeHdc(), (LPCTSTR)text + i, 1, &size);
            // Selection positions count from the start of the whole text, so the line's first
            // index is added. In a line that starts at 10, a selection from 12 to 14 marks its
            // characters 2 and 3.
            const int position = first + i;
            if (position >= selStart && position < selEnd)
            {
                RECT mark = {x, y, x + size.cx, y + metrics.tmHeight};
                HBRUSH brush = ::CreateSolidBrush(0xD00000);
                ::FillRect(dc.GetSafeHdc(), &mark, brush);
                ::DeleteObject(brush);
            }
            ::TextOutW(dc.GetSafeHdc(), x, y, (LPCTSTR)text + i, 1);
            x += size.cx;
        }
        y += metrics.tmHeight;
    }
    if (oldFont) ::SelectObject(dc.GetSafeHdc(), oldFont);
    return true;
}

// Closes the edit when the focus leaves. The control is told first, then FinishEdit gets the text
// with the cancel and move fields; a result of 0 means that the edit was refused and goes back to
// its cell.
LRESULT CUGEditBase::OnKillFocusMessage(WPARAM wParam, LPARAM lParam)
{
    // Takes off the read-only state that WM_SETFOCUS sets for a read-only cell, so that it does
    // not carry over to the next edit.
    SendMessage(EM_SETREADONLY, FALSE, 0);
    const LRESULT result = CEdit::WindowProc(WM_KILLFOCUS, wParam, lParam);
    if (!m_ctrl) return result;
    HWND next = (HWND)wParam;
    CUGGridInfo* sheet = m_ctrl->m_GI;
    const bool toGrid = next && (next == m_ctrl->m_hWnd || ::IsChild(m_ctrl->m_hWnd, next));
    if (sheet->m_cancelEditOnFocusLoss && !toGrid) m_cancel = 1;
    if (next != m_ctrl->m_hWnd)
        m_ctrl->OnSectionKillFocus(UG_GRID, CWnd::FromHandle(next));
    else if (m_ctrl->m_CUGGrid.m_hWnd)
        m_ctrl->m_CUGGrid.SetFocus();
    CString text;
    GetWindowText(text);
    if (m_ctrl->FinishEdit(&text, m_cancel, m_continueFlag, m_continueCol, m_continueRow) == 0)
    {
        m_ctrl->GotoCell(m_ctrl->m_editCol, m_ctrl->m_editRow);
        if (::GetCapture()) ::ReleaseCapture();
        // Posted, not done here, because Windows is still in the middle of the focus change. The
        // handler in WindowProc checks again that the edit is open.
        if (!g_reclaiming) PostMessage(kReclaimFocus, 0, 0);
    }
    return result;
}

LRESULT CUGEditBase::OnKeyDownMessage(WPARAM wParam, LPARAM lParam)
{
    const UINT key = (UINT)wParam;
    m_lastKey = key;
    if (!m_ctrl) return CEdit::WindowProc(WM_KEYDOWN, wParam, lParam);
    const int col = m_ctrl->m_editCol;
    const long row = m_ctrl->m_editRow;
    switch (key)
    {
        case VK_TAB: EndWithMove(::GetKeyState(VK_SHIFT) < 0 ? col - 1 : col + 1, row); return 0;
        case VK_RETURN:
            // Ctrl+Enter in a multi-line cell keeps the edit open: its character arrives as 10,
            // which the WM_CHAR case lets through while it drops 13.
            if (::GetKeyState(VK_CONTROL) < 0 && (m_ctrl->m_editCell.GetCellTypeStyle() & UGCT_NORMALMULTILINE))
                return 0;
            EndWithMove(col, row + 1);
            return 0;
        case VK_DOWN: EndWithMove(col, row + 1); return 0;
        case VK_UP: EndWithMove(col, row - 1); return 0;
        case VK_ESCAPE:
            m_cancel = 1;
            m_continueFlag = 0;
            FocusToControl();
            return 0;
        case VK_LEFT:
        case VK_RIGHT:
        {
            int start = 0, end = 0;
            GetSel(start, end);
            // Left and Right leave the cell only from the matching end of the text with nothing
            // selected. With abc and the caret at 3, Right goes to the next column; at 2 it just
            // moves the caret.
            const int edge = key == VK_LEFT ? 0 : GetWindowTextLength();
            if (start == end && start == edge)
            {
                EndWithMove(key == VK_LEFT ? col - 1 : col + 1, row);
                return 0;
            }
            break;
        }
        case VK_DELETE:
        {
            // Delete sends no WM_CHAR, so it is offered here as 0x7F to the same two filters that
            // typed characters pass. Either can drop it with 0.
            UINT character = 0x7F;
            const int currentCol = m_ctrl->GetCurrentCol();
            const long currentRow = m_ctrl->GetCurrentRow();
            CUGDataSource* source = m_ctrl->GetDataSourceForColumn(currentCol);
            if (source->OnEditKey(currentCol, currentRow, this, &character) == 0) return 0;
            if (m_ctrl->OnEditKey(currentCol, currentRow, this, &character) == 0) return 0;
            break;
        }
        default: break;
    }
    const LRESULT result = CEdit::WindowProc(WM_KEYDOWN, wParam, lParam);
    RedrawThemedBorder();
    return result;
}

LRESULT CUGEditBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
        case WM_CREATE: FindControl(); break;
        case WM_MOUSEACTIVATE: return MA_ACTIVATE;
        // Without this, a dialog that hosts the grid would take the arrows, Tab, Enter and Escape
        // for itself.
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTALLKEYS;
        case WM_SETFOCUS:
        {
            FindControl();
            // Runs the derived OnSetFocus handlers first, so the flags and the selection set below
            // are the final ones.
            const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
            m_lastKey = 0;
            m_cancel = 0;
            m_continueFlag = 0;
            // The anchor goes to the end and the caret to the start: with 5 characters the message
            // carries 5 and 0, which selects them all.
            SendMessage(EM_SETSEL, GetWindowTextLength(), 0);
            SendMessage(EM_SCROLLCARET, 0, 0);
            if (m_ctrl && m_ctrl->m_editCell.GetReadOnly()) SendMessage(EM_SETREADONLY, TRUE, 0);
            return result;
        }
        case WM_KILLFOCUS: return OnKillFocusMessage(wParam, lParam);
        case WM_KEYDOWN: return OnKeyDownMessage(wParam, lParam);
        case WM_CHAR:
        {
            UINT character = (UINT)wParam;
            if (character == L'\t' || character == L'\r' || character == 27) return 0;
            if (m_ctrl)
            {
                const int col = m_ctrl->GetCurrentCol();
                const long row = m_ctrl->GetCurrentRow();
                // The data source is asked first, then the control. Both get the address of the
                // character, so a replacement is what goes on to the edit control.
                if (m_ctrl->GetDataSourceForColumn(col)->OnEditKey(col, row, this, &character) == 0) return 0;
                if (m_ctrl->OnEditKey(col, row, this, &character) == 0) return 0;
            }
            return CEdit::WindowProc(message, character, lParam);
        }
        case WM_MOUSEMOVE: RedrawThemedBorder(); break;
        case WM_PAINT:
            if (GridTheme::IsThemed() && PaintThemed()) return 0;
            break;
        default:
            if (message == kReclaimFocus)
            {
                // Only an edit still open in this editor takes the focus back.
                if (m_ctrl && m_ctrl->m_editInProgress && m_ctrl->m_editCtrlActive == this && IsWindowVisible() &&
                    ::GetFocus() != m_hWnd)
                {
                    g_reclaiming = true;
                    SetFocus();
                    g_reclaiming = false;
                }
                return 0;
            }
            break;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}

// Grows the editor to fit its text, up to the parent's edges, and never shrinks it. It works in
// the parent's client coordinates and lines the new edges up with cell borders.
void CUGEditBase::AutoSize()
{
    if (!AutoSizeActive() || !m_ctrl || !m_ctrl->m_GI->m_enableExcelBorders) return;
    CWnd* host = GetParent();
    if (!host) return;
    CString text;
    GetWindowText(text);
    text += L" X X";
    CRect R;
    GetWindowRect(&R);
    host->ScreenToClient(&R);
    CRect H;
    host->GetClientRect(&H);
    CRect M(R.left + 2, R.top, H.right, R.bottom);
    UGMeasureWindowText(this, text, &M, DT_WORDBREAK);
    M.left -= 2;

    if (M.bottom > H.bottom - 1) M.bottom = H.bottom - 1;
    int col;
    long row;
    RECT cell;
    if (M.Width() > R.Width())
    {
        // Aligns the right edge with the cell under it: a measured right of 230 in a cell that
        // ends at 260 gives 259. Where no cell is found, the parent's edge is used.
        LONG right = H.right;
        if (m_ctrl->GetCellFromPoint(M.right + 1, M.top + 1, &col, &row, &cell) == 0)
            right = std::min(cell.right, right);
        M.right = right - 1;
    }
    if (M.Height() > R.Height())
    {
        M.right = H.right;
        if (m_ctrl->GetCellFromPoint(M.left + 1, M.bottom + 1, &col, &row, &cell) == 0) M.bottom = cell.bottom - 1;
    }
    if (M.bottom > H.bottom - 1) M.bottom = H.bottom - 1;
    if (M.bottom < R.bottom) M.bottom = R.bottom;
    if (M.right < R.right) M.right = R.right;
    if (M.right != R.right || M.bottom != R.bottom)
    {
        MoveWindow(&M, TRUE);
        // Spares the parent a repaint of the area the editor now covers.
        host->ValidateRect(&M);
        OnAutoSized(M.Height());
    }
}

// ---------------------------------------------------------------------------------------------
// Plain editor

BEGIN_MESSAGE_MAP(CUGEdit, CUGEditBase)
    ON_WM_SETCURSOR()
    ON_WM_SETFOCUS()
    ON_CONTROL_REFLECT_EX(EN_UPDATE, &CUGEdit::OnUpdate)
END_MESSAGE_MAP()

CUGEdit::~CUGEdit() = default;

// The window starts hidden and without size. If the parent is not a grid control, m_ctrl is null
// and FindControl searches further up on WM_CREATE.
BOOL CUGEdit::CreateEditor(CWnd* parent)
{
    m_ctrl = dynamic_cast<CUGCtrl*>(parent);
    return Create(WS_CHILD | ES_MULTILINE | ES_AUTOVSCROLL, CRect(0, 0, 0, 0), parent, UG_EDIT_ID);
}

BOOL CUGEdit::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE)
    {
        m_cancel = 1;
        m_continueFlag = 0;
        if (m_ctrl) m_ctrl->SetFocus();
        return TRUE;
    }
    return CUGEditBase::PreTranslateMessage(msg);
}

BOOL CUGEdit::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    (void)wnd;
    (void)hitTest;
    (void)message;
    ::SetCursor(::LoadCursor(NULL, IDC_IBEAM));
    return TRUE;
}

void CUGEdit::OnSetFocus(CWnd* oldWnd)
{
    m_autoSizeActive = 0;
    if (m_autoSize && m_ctrl)
    {
        CUGCell* cell = &m_ctrl->m_editCell;
        m_autoSizeActive = m_ctrl->GetCellType(cell->GetCellTypeIndex())->CanOverflow(cell) ? 1 : 0;
    }
    CRect client;
    GetClientRect(&client);
    m_origHeight = m_currentHeight = client.Height() + 4;
    AutoSize();
    m_cancel = 0;
    m_continueFlag = 0;
    SendMessage(EM_SETSEL, 0, -1);
    SendMessage(EM_SCROLLCARET, 0, 0);
    CUGEditBase::OnSetFocus(oldWnd);
}

BOOL CUGEdit::OnUpdate()
{
    AutoSize();
    RedrawThemedBorder();
    return FALSE;
}

// ---------------------------------------------------------------------------------------------
// Masked editor

BEGIN_MESSAGE_MAP(CUGMaskedEdit, CUGEditBase)
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_CHAR()
END_MESSAGE_MAP()

CUGMaskedEdit::~CUGMaskedEdit() = default;

BOOL CUGMaskedEdit::CreateEditor(CWnd* parent)
{
    m_ctrl = dynamic_cast<CUGCtrl*>(parent);
    return Create(WS_CHILD | ES_AUTOHSCROLL, CRect(0, 0, 0, 0), parent, UG_MASKEDIT_ID);
}

BOOL CUGMaskedEdit::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style |= ES_AUTOHSCROLL;
    return CUGEditBase::PreCreateWindow(cs);
}

void CUGMaskedEdit::OnSetFocus(CWnd* oldWnd)
{
    // The mask goes first, because applying it may replace the text that is selected next.
    SetMask(m_ctrl ? m_ctrl->m_editCell.GetMask() : nullptr);
    SendMessage(EM_SETSEL, 0, -1);
    SendMessage(EM_SCROLLCARET, 0, 0);
    CUGEditBase::OnSetFocus(oldWnd);
}

void CUGMaskedEdit::OnKillFocus(CWnd* newWnd)
{
    CUGEditBase::OnKillFocus(newWnd);
    // SetMask leaves the limit alone for an empty mask, so the limit of this mask must be lifted
    // here.
    SendMessage(EM_LIMITTEXT, 0xFFFFFFFF, 0);
}

// Splits the mask into two strings of equal length, one entry per text position. A fixed character
// has kMarker in m_classes and itself in m_literals; a mask character has it the other way round.
// With 0 as a mask character, \A-0 gives three positions: the fixed A and dash, then a digit.
int CUGMaskedEdit::SetMask(LPCTSTR mask)
{
    m_classes.Empty();
    m_literals.Empty();
    if (!mask || !*mask)
    {
        m_useMask = 0;
        m_mask.Empty();
        return 0;
    }
    m_useMask = 1;
    m_mask = mask;
    SendMessage(EM_LIMITTEXT, m_mask.GetLength(), 0);
    for (int i = 0; i < m_mask.GetLength(); ++i)
    {
        wchar_t c = m_mask[i];
        if (c == L'\\' && i + 1 < m_mask.GetLength())
        {
            m_classes += kMarker;
            m_literals += m_mask[++i];
        }
        else if (m_maskChars.Find(c) >= 0)
        {
            m_classes += c;
            m_literals += kMarker;
        }
        else
        {
            m_classes += kMarker;
            m_literals += c;
        }
    }
    ApplyMask();
    return 0;
}

void CUGMaskedEdit::ApplyMask()
{
    if (!m_useMask || m_typing || GetWindowTextLength() == 0) return;
    m_typing = 1;
    CString text;
    GetWindowText(text);
    int start = 0, end = 0;
    GetSel(start, end);
    SetWindowText(FilterText(text));
    SetSel(start, end);
    SendMessage(EM_SCROLLCARET, 0, 0);
    m_typing = 0;
}

bool CUGMaskedEdit::Fits(wchar_t maskChar, wchar_t c)
{
    // The C library's classes know only the first 256 characters.
    if (c > 255) return false;
    const bool digit = std::iswdigit(c) != 0;
    const bool alpha = std::iswalpha(c) != 0;
    switch (maskChar)
    {
        case L'0': return digit;
        case L'9': return digit || c == L' ';
        case L'#': return digit || c == L' ' || c == L'+' || c == L'-';
        case L'L': return alpha;
        case L'?': return alpha || c == L' ';
        case L'A': return alpha || digit;
        case L'a': return alpha || digit || c == L' ';
        case L'&':
        case L'C': return std::iswprint(c) != 0;
        default: return false;
    }
}

// Lays the text over the mask: fixed characters are put in without using input, and input that
// does not fit its position is skipped. With mask 00-00, 1a23 becomes 12-3, and 12-34 stays as it
// is, since its own dash is skipped. Output stops with the input, so 12 gets no dash.
CString CUGMaskedEdit::FilterText(const CString& text) const
{
    CString out;
    int input = 0;
    for (int position = 0; position < m_classes.GetLength() && input < text.GetLength(); ++position)
    {
        if (m_classes[position] == kMarker)
        {
            out += m_literals[position];
            continue;
        }
        while (input < text.GetLength() && !Fits(m_classes[position], text[input])) ++input;
        if (input >= text.GetLength()) break;
        out += text[input++];
    }
    return out;
}

// Decides on a typed character at the caret and changes the text on the way: the selection is
// deleted and a fixed character due at the caret is inserted. With mask 00-00 and the text 12,
// typing 3 adds the dash and then accepts the 3. Control characters such as Backspace pass
// unchecked.
BOOL CUGMaskedEdit::IsCharAllowed(UINT character)
{
    if (!m_useMask || character > 0xFFFF || !std::iswprint((wint_t)character)) return TRUE;
    SendMessage(WM_CLEAR, 0, 0);
    int start = 0, position = 0;
    GetSel(start, position);
    if (position >= m_classes.GetLength()) return FALSE;
    if (m_literals[position] != kMarker)
    {
        m_typing = 1;
        const wchar_t literal[2] = {m_literals[position], 0};
        SendMessage(EM_REPLACESEL, TRUE, (LPARAM)literal);
        m_typing = 0;
        GetSel(start, position);
        if (position >= m_classes.GetLength()) return FALSE;
    }
    // A second literal in a row takes whatever is typed at its place.
    if (m_classes[position] == kMarker) return TRUE;
    return Fits(m_classes[position], (wchar_t)character) ? TRUE : FALSE;
}

void CUGMaskedEdit::OnChar(UINT character, UINT repeat, UINT flags)
{
    if (m_typing)
    {
        CUGEditBase::OnChar(character, repeat, flags);
        return;
    }
    if (!IsCharAllowed(character)) return;
    if (m_ctrl && m_ctrl->OnEditKey(m_ctrl->GetCurrentCol(), m_ctrl->GetCurrentRow(), this, &character) == 0) return;
    // OnEditKey may have replaced the character. CEdit's OnChar would use the message as it came
    // in, so the new one is sent on directly.
    DefWindowProc(WM_CHAR, character, MAKELPARAM(repeat, flags));
}
