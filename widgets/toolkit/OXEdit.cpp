#include "widgets/toolkit/OXEdit.h"
#include "widgets/toolkit/OXEditKeys.h"

IMPLEMENT_DYNCREATE(COXEdit, CEdit)

namespace
{
const UINT_PTR kToolId = 1;
const TCHAR kInputMarker = _T('#');
}

COXEdit::COXEdit()
    : m_clrText(::GetSysColor(COLOR_WINDOWTEXT)), m_clrBack(::GetSysColor(COLOR_WINDOW)), m_bInsertMode(TRUE),
      m_nUpdateDepth(0), m_bNotifyChange(TRUE), m_bSettingFont(FALSE), m_bInitialized(FALSE),
      m_clrReadOnlyBack(::GetSysColor(COLOR_BTNFACE)), m_clrReadOnlyText(::GetSysColor(COLOR_GRAYTEXT)),
      m_bCreating(FALSE), m_bNativeSetText(FALSE)
{
    SetMask(_T("#"));
}

COXEdit::~COXEdit() = default;

BEGIN_MESSAGE_MAP(COXEdit, CEdit)
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_SETFOCUS()
    ON_WM_LBUTTONDOWN()
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
    ON_WM_CTLCOLOR_REFLECT()
    ON_MESSAGE(WM_CUT, &COXEdit::OnCut)
    ON_MESSAGE(WM_CLEAR, &COXEdit::OnCut)
    ON_MESSAGE(WM_COPY, &COXEdit::OnCopy)
    ON_MESSAGE(WM_PASTE, &COXEdit::OnPaste)
    ON_MESSAGE(WM_SETTEXT, &COXEdit::OnSetText)
    ON_CONTROL_REFLECT_EX(EN_UPDATE, &COXEdit::OnNativeTextNotification)
    ON_CONTROL_REFLECT_EX(EN_CHANGE, &COXEdit::OnNativeTextNotification)
END_MESSAGE_MAP()

BOOL COXEdit::OnNativeTextNotification()
{
    // While the control writes its own text the native notifications are swallowed; the
    // control sends its own (EN_UPDATE, and EN_CHANGE unless the text came from outside).
    return m_bNativeSetText;
}

BOOL COXEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // PreSubclassWindow runs inside creation too; only a subclassed window initialises itself.
    m_bCreating = TRUE;
    const BOOL bResult = CEdit::Create(dwStyle, rect, pParentWnd, nID);
    m_bCreating = FALSE;
    return bResult;
}

void COXEdit::SetTextColor(COLORREF color, BOOL bRedraw)
{
    if (color == m_clrText) return;
    m_clrText = color;
    if (bRedraw && ::IsWindow(m_hWnd)) RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void COXEdit::SetBkColor(COLORREF color, BOOL bRedraw)
{
    if (color == m_clrBack) return;
    m_clrBack = color;
    if (bRedraw && ::IsWindow(m_hWnd)) RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

BOOL COXEdit::SetMask(LPCTSTR lpszMask)
{
    if (lpszMask == NULL || *lpszMask == _T('\0') || _tcschr(lpszMask, kInputMarker) == NULL) return FALSE;
    const CString mask(lpszMask); // lpszMask may be our own m_sMask
    EmptyAll();
    BOOL bMarker = FALSE;
    const int nLength = mask.GetLength();
    for (int i = 0; i < nLength; ++i)
    {
        TCHAR ch = mask[i];
        if (ch == kInputMarker)
        {
            if (i + 1 < nLength && mask[i + 1] == kInputMarker)
            {
                ++i; // a doubled marker is one literal '#'
            }
            else
            {
                bMarker = TRUE; // later single markers are dropped
                continue;
            }
        }
        if (bMarker)
            m_rightLiteral += ch;
        else
            m_leftLiteral += ch;
    }
    if (!bMarker)
    {
        const CString previous = m_sMask;
        EmptyAll();
        if (!previous.IsEmpty()) SetMask(previous);
        return FALSE;
    }
    m_sMask = mask;
    ValidateInput();
    Update(0);
    return TRUE;
}

int COXEdit::PositionToInputIndex(int nPos) const
{
    const int L = LiteralLength();
    return (nPos >= L && nPos <= L + InputLength()) ? nPos - L : -1;
}

void COXEdit::Update(int nSelectionStart)
{
    if (!::IsWindow(m_hWnd)) return;
    ++m_nUpdateDepth;
    SetWindowText(GetFormattedText());
    --m_nUpdateDepth;
    SendMessage(EM_SETMODIFY, TRUE, 0);
    if (nSelectionStart >= 0) UpdateInsertionPointForward(nSelectionStart);
}

void COXEdit::UpdateInsertionPointForward(int nPos)
{
    const int p = GetNextInputPosition(nPos);
    SendMessage(EM_SETSEL, p, p);
    SendMessage(EM_SCROLLCARET, 0, 0);
}

void COXEdit::UpdateInsertionPointBackward(int nPos)
{
    const int p = GetPrevInputPosition(nPos);
    SendMessage(EM_SETSEL, p, p);
    SendMessage(EM_SCROLLCARET, 0, 0);
}

BOOL COXEdit::NotifyParent(UINT nNotificationCode)
{
    CWnd* pParent = GetParent();
    if (pParent == NULL) return FALSE;
    pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), nNotificationCode), reinterpret_cast<LPARAM>(m_hWnd));
    return TRUE;
}

CString COXEdit::GetInputData() const { return m_inputData; }

BOOL COXEdit::SetInputData(LPCTSTR pszInputData, int nBeginPos)
{
    if (nBeginPos < 0 || nBeginPos > InputLength()) return FALSE;
    if (pszInputData != NULL)
    {
        int index = nBeginPos;
        for (LPCTSTR p = pszInputData; *p != _T('\0'); ++p, ++index)
        {
            if (m_bInsertMode || index >= m_inputData.GetLength())
                m_inputData.Insert(index, *p);
            else
                m_inputData.SetAt(index, *p);
        }
    }
    ValidateInput();
    Update(-1);
    return TRUE;
}

void COXEdit::EmptyData(BOOL bOnlyInput)
{
    if (bOnlyInput)
        m_inputData.Empty();
    else
        EmptyAll();
    Update(0);
}

void COXEdit::NotifyInvalidInput() { ::MessageBeep(MB_ICONEXCLAMATION); }

BOOL COXEdit::PrepareFormat() { return TRUE; }

BOOL COXEdit::InitControl()
{
    PrepareFormat();
    if (m_toolTip.Create(this))
    {
        CRect client;
        GetClientRect(&client);
        m_toolTip.AddTool(this, m_sToolTipText, &client, kToolId);
    }
    CopyFont();
    CString text;
    GetWindowText(text);
    EmptyData(FALSE);
    SetInputData(text, 0);
    m_bInitialized = TRUE;
    return TRUE;
}

int COXEdit::OnTextUpdate() { return 0; }

void COXEdit::EmptyAll()
{
    m_leftLiteral.Empty();
    m_rightLiteral.Empty();
    m_inputData.Empty();
}

BOOL COXEdit::IsInputPosition(int nPos) const
{
    const int L = LiteralLength();
    return nPos >= L && nPos < L + InputLength();
}

BOOL COXEdit::IsInsertPosition(int nPos) const
{
    const int L = LiteralLength();
    return nPos >= L && nPos <= L + InputLength();
}

int COXEdit::GetNextInputPosition(int nPos) const
{
    if (IsInsertPosition(nPos)) return nPos;
    const int end = LiteralLength() + InputLength();
    if (nPos >= end) return end;
    for (int p = nPos + 1; p <= end; ++p)
        if (IsInsertPosition(p)) return p;
    return end;
}

int COXEdit::GetPrevInputPosition(int nPos) const
{
    if (IsInsertPosition(nPos)) return nPos;
    const int L = LiteralLength();
    if (nPos < L) return L;
    for (int p = nPos - 1; p >= L; --p)
        if (IsInsertPosition(p)) return p;
    return L;
}

int COXEdit::ValidateInput()
{
    const int nShift = OnTextUpdate();
    if (::IsWindow(m_hWnd))
    {
        const UINT nLimit = static_cast<UINT>(SendMessage(EM_GETLIMITTEXT, 0, 0));
        if (static_cast<UINT>(m_inputData.GetLength()) > nLimit) m_inputData = m_lastAcceptedInput;
    }
    m_lastAcceptedInput = m_inputData;
    return nShift;
}

int COXEdit::DeleteRange(int& nStart, int& nEnd)
{
    if (nEnd - 1 < nStart) return 0;
    const int L = LiteralLength();
    int nCount = 0;
    TCHAR chHighest = 0, chLowest = 0;
    for (int p = nEnd - 1; p >= nStart; --p)
    {
        if (!IsInputPosition(p)) continue;
        const TCHAR ch = m_inputData[p - L];
        if (nCount == 0) chHighest = ch;
        chLowest = ch;
        m_inputData.Delete(p - L, 1);
        ++nCount;
    }
    if (nCount > 0)
    {
        // A line break is one CR LF pair: never leave half of it.
        const int nAt = nStart - L;
        if ((chLowest == _T('\r') || chHighest == _T('\r')) && nAt >= 0 && nAt < InputLength() &&
            m_inputData[nAt] == _T('\n'))
        {
            m_inputData.Delete(nAt, 1);
            ++nCount;
        }
        if (chHighest == _T('\n') && IsInputPosition(nStart - 1) && m_inputData[nStart - 1 - L] == _T('\r'))
        {
            m_inputData.Delete(nStart - 1 - L, 1);
            ++nCount;
            --nStart;
        }
        Update(-1);
    }
    return nCount;
}

int COXEdit::InsertChar(int nPos, TCHAR chNewChar)
{
    if (!IsInsertPosition(nPos)) nPos = GetNextInputPosition(nPos + 1);
    m_inputData.Insert(nPos - LiteralLength(), chNewChar);
    const int nShift = ValidateInput();
    Update(-1);
    return nPos + nShift;
}

int COXEdit::ReplaceChar(int nPos, TCHAR chNewChar)
{
    if (!IsInputPosition(nPos))
    {
        nPos = GetNextInputPosition(nPos + 1);
        if (!IsInputPosition(nPos)) return -1;
    }
    m_inputData.SetAt(nPos - LiteralLength(), chNewChar);
    const int nShift = ValidateInput();
    Update(-1);
    return nPos + nShift;
}

BOOL COXEdit::CopyFont()
{
    HFONT hFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT, 0, 0));
    LOGFONT logFont = {};
    if (hFont != NULL && ::GetObject(hFont, sizeof(logFont), &logFont) == 0) return FALSE;
    m_font.DeleteObject();
    if (hFont != NULL) m_font.CreateFontIndirect(&logFont);
    return TRUE;
}

BOOL COXEdit::PreTranslateMessage(MSG* pMsg)
{
    if (::IsWindow(m_toolTip.m_hWnd))
    {
        m_toolTip.SendMessage(TTM_ACTIVATE, TRUE, 0);
        m_toolTip.SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(pMsg));
    }
    return CEdit::PreTranslateMessage(pMsg);
}

void COXEdit::PreSubclassWindow()
{
    if (!m_bCreating && !m_bInitialized) InitControl();
    CEdit::PreSubclassWindow();
}

LRESULT COXEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
    if (message == WM_SETTINGCHANGE)
    {
        const CString data = GetInputData();
        PrepareFormat();
        EmptyData(TRUE);
        SetInputData(data, 0);
    }
    else if (message == WM_SETFONT && !m_bSettingFont)
    {
        CopyFont();
    }
    return result;
}

void COXEdit::OnSize(UINT nType, int cx, int cy)
{
    CEdit::OnSize(nType, cx, cy);
    if (!::IsWindow(m_toolTip.m_hWnd)) return;
    TOOLINFO info = {};
    info.cbSize = sizeof(info);
    info.hwnd = m_hWnd;
    info.uId = kToolId;
    if (m_toolTip.SendMessage(TTM_GETTOOLINFO, 0, reinterpret_cast<LPARAM>(&info)))
    {
        CRect window;
        GetWindowRect(&window);
        info.rect = CRect(0, 0, window.Width(), window.Height());
        info.lpszText = const_cast<LPTSTR>(static_cast<LPCTSTR>(m_sToolTipText));
        m_toolTip.SendMessage(TTM_SETTOOLINFO, 0, reinterpret_cast<LPARAM>(&info));
    }
}

void COXEdit::OnDestroy()
{
    if (::IsWindow(m_toolTip.m_hWnd))
    {
        m_toolTip.DelTool(this, kToolId);
        m_toolTip.DestroyWindow();
    }
    CEdit::OnDestroy();
}

void COXEdit::OnSetFocus(CWnd* pOldWnd)
{
    CEdit::OnSetFocus(pOldWnd);
    int nStart = 0, nEnd = 0;
    GetSel(nStart, nEnd);
    if (nStart == 0 && nEnd == GetWindowTextLength()) UpdateInsertionPointForward(0);
    m_bSettingFont = TRUE;
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), TRUE);
    m_bSettingFont = FALSE;
}

void COXEdit::OnLButtonDown(UINT nFlags, CPoint point)
{
    CEdit::OnLButtonDown(nFlags, point);
    int nStart = 0, nEnd = 0;
    GetSel(nStart, nEnd);
    if (nStart == nEnd && !IsInsertPosition(nStart)) UpdateInsertionPointForward(0);
}

void COXEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (IsReadOnly())
    {
        CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    const bool bShift = oxedit::KeyHeld(VK_SHIFT);
    // End goes back onto the last input position when the right literal holds the caret.
    const oxedit::CaretStep step = oxedit::StepAfterKey(nChar, oxedit::CaretStep::Backward);
    if (step != oxedit::CaretStep::None)
    {
        CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
        if (bShift) return; // the selection grows as the edit extends it
        int nStart = 0, nEnd = 0;
        GetSel(nStart, nEnd);
        if (step == oxedit::CaretStep::Forward)
            UpdateInsertionPointForward(nStart);
        else
            UpdateInsertionPointBackward(nStart);
        return;
    }
    if (nChar == VK_INSERT && !bShift && !oxedit::KeyHeld(VK_CONTROL))
    {
        m_bInsertMode = !m_bInsertMode;
        return;
    }
    if (nChar == VK_DELETE && !bShift) // Shift+Delete is a cut
    {
        int nStart = 0, nEnd = 0;
        GetSel(nStart, nEnd);
        const int nCaret = oxedit::DeleteForward(nStart, nEnd, LiteralLength() + InputLength(),
                                                 [this](int& nFrom, int& nTo) { return DeleteRange(nFrom, nTo); });
        if (nCaret >= 0) Update(nCaret);
        return;
    }
    CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

void COXEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (IsReadOnly())
    {
        CEdit::OnChar(nChar, nRepCnt, nFlags);
        return;
    }
    const DWORD dwStyle = GetStyle();
    TCHAR ch = static_cast<TCHAR>(nChar);
    if (ch == _T('\n'))
    {
        if ((dwStyle & ES_MULTILINE) == 0)
        {
            CEdit::OnChar(nChar, nRepCnt, nFlags);
            return;
        }
        ch = _T('\r');
    }
    if (ch == _T('\r') && ((dwStyle & ES_MULTILINE) == 0 || (dwStyle & ES_WANTRETURN) == 0))
    {
        CEdit::OnChar(nChar, nRepCnt, nFlags);
        return;
    }
    int nStart = 0, nEnd = 0;
    GetSel(nStart, nEnd);
    if (ch == VK_BACK)
    {
        const int nCaret =
            oxedit::DeleteBackward(nStart, nEnd, [this](int& nFrom, int& nTo) { return DeleteRange(nFrom, nTo); });
        if (nCaret >= 0) Update(nCaret);
        return;
    }
    if (ch < 32 && ch != _T('\r'))
    {
        CEdit::OnChar(nChar, nRepCnt, nFlags);
        return;
    }
    int r = -1;
    if (nStart == nEnd)
    {
        if ((dwStyle & ES_NUMBER) != 0 && ch != _T('\r') && (ch < _T('0') || ch > _T('9')))
        {
            CEdit::OnChar(nChar, nRepCnt, nFlags);
            return;
        }
        if (!IsInsertPosition(nStart))
        {
            NotifyInvalidInput();
            UpdateInsertionPointForward(nStart);
            return;
        }
        r = m_bInsertMode ? InsertChar(nStart, ch) : ReplaceChar(nStart, ch);
        // The LF of a line break is appended when nothing is left to overtype: a CR must
        // never stay alone in the input.
        if (r >= 0 && ch == _T('\r'))
            r = (m_bInsertMode || !IsInputPosition(r + 1)) ? InsertChar(r + 1, _T('\n')) : ReplaceChar(r + 1, _T('\n'));
    }
    else
    {
        if (DeleteRange(nStart, nEnd) == 0)
        {
            NotifyInvalidInput();
            UpdateInsertionPointForward(nStart);
            return;
        }
        r = InsertChar(nStart, ch);
        if (r >= 0 && ch == _T('\r')) r = InsertChar(r + 1, _T('\n'));
    }
    if (r >= 0)
    {
        Update(r + 1);
    }
    else
    {
        NotifyInvalidInput();
        Update(nStart);
    }
}

HBRUSH COXEdit::CtlColor(CDC* pDC, UINT)
{
    COLORREF text, back;
    if (!IsWindowEnabled())
    {
        text = ::GetSysColor(COLOR_GRAYTEXT);
        back = ::GetSysColor(COLOR_BTNFACE);
    }
    else if (IsReadOnly())
    {
        text = m_clrReadOnlyText;
        back = m_clrReadOnlyBack;
    }
    else
    {
        text = m_clrText;
        back = m_clrBack;
    }
    pDC->SetTextColor(text);
    pDC->SetBkColor(back);
    if (m_font.GetSafeHandle() != NULL) pDC->SelectObject(&m_font);
    // Each edit owns its brush: one shared by all would be deleted under another's feet.
    m_backgroundBrush.DeleteObject();
    m_backgroundBrush.CreateSolidBrush(back);
    return static_cast<HBRUSH>(m_backgroundBrush.GetSafeHandle());
}

LRESULT COXEdit::OnCut(WPARAM, LPARAM)
{
    // A read-only edit only copies on a cut; its text must not lose the selection.
    if (IsReadOnly()) return Default();
    int nStart = 0, nEnd = 0;
    GetSel(nStart, nEnd);
    ++m_nUpdateDepth; // the native cut changes the text; the model is applied below
    Default();
    --m_nUpdateDepth;
    DeleteRange(nStart, nEnd);
    Update(nStart);
    return 0;
}

LRESULT COXEdit::OnCopy(WPARAM, LPARAM) { return Default(); }

LRESULT COXEdit::OnPaste(WPARAM, LPARAM)
{
    if (IsReadOnly()) return Default(); // nothing is pasted into a read-only edit
    int nStart = 0, nEnd = 0;
    GetSel(nStart, nEnd);
    ++m_nUpdateDepth;
    Default();
    --m_nUpdateDepth;
    CString text;
    GetWindowText(text);
    if (!m_leftLiteral.IsEmpty() && text.Left(m_leftLiteral.GetLength()) == m_leftLiteral)
        text = text.Mid(m_leftLiteral.GetLength());
    if (!m_rightLiteral.IsEmpty() && text.Right(m_rightLiteral.GetLength()) == m_rightLiteral)
        text = text.Left(text.GetLength() - m_rightLiteral.GetLength());
    EmptyData(TRUE);
    SetInputData(text, 0);
    const int p = GetNextInputPosition(nStart);
    SendMessage(EM_SETSEL, p, p);
    SendMessage(EM_SCROLLCARET, 0, 0);
    return 0;
}

LRESULT COXEdit::OnSetText(WPARAM, LPARAM lParam)
{
    if (m_nUpdateDepth > 0)
    {
        m_bNativeSetText = TRUE;
        const LRESULT result = Default();
        m_bNativeSetText = FALSE;
        NotifyParent(EN_UPDATE);
        if (m_bNotifyChange) NotifyParent(EN_CHANGE);
        return result;
    }
    m_inputData.Empty();
    m_bNotifyChange = FALSE;
    const BOOL bInsert = m_bInsertMode;
    m_bInsertMode = TRUE; // text from outside replaces the input whatever the typing mode
    SetInputData(reinterpret_cast<LPCTSTR>(lParam), 0);
    m_bInsertMode = bInsert;
    m_bNotifyChange = TRUE;
    return TRUE;
}
