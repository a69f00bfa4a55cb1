/*
 * Holds an edit control to a mask: one list entry per mask character, either an input position or
 * a fixed literal, is the master copy, and the window text is rebuilt from it. Insertions,
 * deletions, pastes and text set from outside become a string of input characters that
 * SetInputData deals out over the input positions, after which Update writes the formatted result
 * to the window. Positions are zero-based places in the displayed text, literals included, except
 * where SetInputData counts input characters. A nonzero m_nUpdateDepth marks text written by the
 * control's own work, which OnSetText must pass through untouched. With no mask, or while the edit
 * is read-only, the keyboard, clipboard and set-text handlers fall back to the native edit.
 */
#include "widgets/toolkit/OXMaskedEdit.h"
#include "widgets/toolkit/OXEditKeys.h"

#include <wctype.h>

IMPLEMENT_DYNCREATE(CMaskData, CObject)
IMPLEMENT_DYNAMIC(COXMaskedEdit, CEdit)

BOOL CMaskData::IsValidInput(TCHAR chNewChar) const
{
    const wint_t ch = static_cast<wint_t>(chNewChar);
    switch (m_eType)
    {
        case MaskDigit: return iswdigit(ch) != 0;
        case MaskAlphaNumeric: return iswalnum(ch) != 0;
        case MaskAlpha:
        case MaskAlphaUpper:
        case MaskAlphaLower: return iswalpha(ch) != 0;
        case MaskCharacter: return (ch >= 0x20 && ch <= 0x7E) || (ch >= 0x80 && ch <= 0xFF);
        default: return FALSE;
    }
}

TCHAR CMaskData::PreProcessChar(TCHAR chNewChar) const
{
    if (m_eType == MaskAlphaUpper) return static_cast<TCHAR>(towupper(static_cast<wint_t>(chNewChar)));
    if (m_eType == MaskAlphaLower) return static_cast<TCHAR>(towlower(static_cast<wint_t>(chNewChar)));
    return chNewChar;
}

namespace
{
// While one masked edit takes the focus back after a rejected validation, the edit that had
// just received the focus loses it again; it must not validate then, or two rejecting edits
// would pull the focus back and forth for ever.
int g_focusReclaimDepth = 0;

// Only the first character of the locale's separator is used, since a separator fills exactly one
// mask position. The default stands when the query fails or gives an empty string.
TCHAR LocaleSeparator(LCTYPE type, TCHAR chDefault)
{
    TCHAR buffer[16] = {};
    if (::GetLocaleInfo(LOCALE_USER_DEFAULT, type, buffer, 16) > 0 && buffer[0] != _T('\0')) return buffer[0];
    return chDefault;
}
}

COXMaskedEdit::COXMaskedEdit(LPCTSTR lpszMask)
    : m_bInsertMode(TRUE), m_chPromptSymbol(_T(' ')), m_chDecimalSeparator(_T('.')), m_chThousandsSeparator(_T(',')),
      m_chTimeSeparator(_T(':')), m_chDateSeparator(_T('/')), m_bAutoTab(FALSE), m_nUpdateDepth(0)
{
    // The separators must be known before SetMask runs, because it copies them into the positions
    // it creates.
    m_chDecimalSeparator = LocaleSeparator(LOCALE_SDECIMAL, m_chDecimalSeparator);
    m_chThousandsSeparator = LocaleSeparator(LOCALE_STHOUSAND, m_chThousandsSeparator);
    m_chTimeSeparator = LocaleSeparator(LOCALE_STIME, m_chTimeSeparator);
    m_chDateSeparator = LocaleSeparator(LOCALE_SDATE, m_chDateSeparator);
    SetMask(lpszMask);
}

COXMaskedEdit::~COXMaskedEdit() { DeleteContents(); }

BEGIN_MESSAGE_MAP(COXMaskedEdit, CEdit)
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
    ON_WM_SETFOCUS()
    ON_WM_LBUTTONDOWN()
    ON_CONTROL_REFLECT_EX(EN_KILLFOCUS, &COXMaskedEdit::OnKillFocus)
    ON_MESSAGE(WM_CUT, &COXMaskedEdit::OnCut)
    ON_MESSAGE(WM_CLEAR, &COXMaskedEdit::OnCut)
    ON_MESSAGE(WM_PASTE, &COXMaskedEdit::OnPaste)
    ON_MESSAGE(WM_SETTEXT, &COXMaskedEdit::OnSetText)
END_MESSAGE_MAP()

const AFX_MSGMAP* COXMaskedEdit::GetBaseMessageMap() const { return CEdit::GetThisMessageMap(); }

// Gives NULL for an index outside the mask, which callers use as their range check. The list keeps
// ownership, and the pointer dies when SetMask rebuilds the list.
CMaskData* COXMaskedEdit::PositionAt(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetPositionCount()) return NULL;
    return m_listData[static_cast<size_t>(nIndex)].get();
}

const CMaskData* COXMaskedEdit::GetMaskPosition(int nIndex) const { return PositionAt(nIndex); }

BOOL COXMaskedEdit::IsMaskless() const
{
    return m_listData.empty() || (::IsWindow(m_hWnd) && (GetStyle() & ES_READONLY) != 0);
}

void COXMaskedEdit::DeleteContents()
{
    // Without a mask the window text is the only content, so it is cleared directly. With one,
    // only the positions go and the window keeps its old text until the caller rewrites it.
    if (m_listData.empty())
    {
        if (::IsWindow(m_hWnd)) SetWindowText(_T(""));
        return;
    }
    m_listData.clear();
}

// Builds one position per mask character, except that a backslash and the character after it share
// one. With "##/##", positions 0, 1, 3 and 4 start as the prompt and position 2 holds the date
// separator; "\#" gives a literal '#'. A NULL mask counts as an empty one, and any input held
// before is discarded.
void COXMaskedEdit::SetMask(LPCTSTR lpszMask)
{
    DeleteContents();
    if (lpszMask == NULL) lpszMask = _T("");
    for (LPCTSTR p = lpszMask; *p != _T('\0'); ++p)
    {
        auto pData = std::make_unique<CMaskData>();
        switch (*p)
        {
            case _T('#'):
                pData->m_eType = CMaskData::MaskDigit;
                pData->m_chValue = m_chPromptSymbol;
                break;
            case _T('A'):
                pData->m_eType = CMaskData::MaskAlphaNumeric;
                pData->m_chValue = m_chPromptSymbol;
                break;
            case _T('?'):
                pData->m_eType = CMaskData::MaskAlpha;
                pData->m_chValue = m_chPromptSymbol;
                break;
            case _T('>'):
                pData->m_eType = CMaskData::MaskAlphaUpper;
                pData->m_chValue = m_chPromptSymbol;
                break;
            case _T('<'):
                pData->m_eType = CMaskData::MaskAlphaLower;
                pData->m_chValue = m_chPromptSymbol;
                break;
            case _T('&'):
                pData->m_eType = CMaskData::MaskCharacter;
                pData->m_chValue = m_chPromptSymbol;
                break;
            case _T('.'):
                pData->m_eType = CMaskData::MaskDecimal;
                pData->m_chValue = m_chDecimalSeparator;
                break;
            case _T(','):
                pData->m_eType = CMaskData::MaskThousands;
                pData->m_chValue = m_chThousandsSeparator;
                break;
            case _T(':'):
                pData->m_eType = CMaskData::MaskTime;
                pData->m_chValue = m_chTimeSeparator;
                break;
            case _T('/'):
                pData->m_eType = CMaskData::MaskDate;
                pData->m_chValue = m_chDateSeparator;
                break;
            case _T('\\'):
                if (p[1] == _T('\0'))
                {
                    pData.reset(); // a trailing backslash escapes nothing
                    break;
                }
                ++p;
                pData->m_eType = CMaskData::MaskEscapedLiteral;
                pData->m_chValue = *p;
                break;
            default:
                pData->m_eType = CMaskData::MaskLiteral;
                pData->m_chValue = *p;
                break;
        }
        // The break inside the switch leaves only the switch; this one ends the loop for a
        // trailing backslash.
        if (pData == NULL) break;
        m_listData.push_back(std::move(pData));
    }
    Update(0);
    // Update marks the edit as modified, but setting a mask is not a user's change, so the flag is
    // cleared after it.
    if (::IsWindow(m_hWnd)) SendMessage(EM_SETMODIFY, FALSE, 0);
}

void COXMaskedEdit::SetPromptSymbol(TCHAR chNewPromptSymbol)
{
    if (chNewPromptSymbol != _T('\0') && chNewPromptSymbol != _T('\n') && chNewPromptSymbol != _T('\r') &&
        chNewPromptSymbol != 0x7F)
    {
        // Empty positions are recognised by holding the old prompt, so they must be converted
        // before m_chPromptSymbol changes. A typed character equal to the old prompt cannot be
        // told from an empty position and changes too.
        for (const auto& pData : m_listData)
        {
            if (pData->IsInputData() && pData->m_chValue == m_chPromptSymbol) pData->m_chValue = chNewPromptSymbol;
        }
        m_chPromptSymbol = chNewPromptSymbol;
    }
    Update(-1);
    if (::IsWindow(m_hWnd)) SendMessage(EM_SETMODIFY, FALSE, 0);
}

// With a mask, empty positions contribute their prompt character, so the result has one character
// per input position and can be given back to SetInputData without shifting. With prompt '_',
// "12/3_" gives "123_".
CString COXMaskedEdit::GetInputData() const
{
    if (m_listData.empty()) return GetText();
    CString result;
    for (const auto& pData : m_listData)
    {
        if (pData->IsInputData()) result += pData->m_chValue;
    }
    return result;
}

CString COXMaskedEdit::GetFormattedText() const
{
    CString result;
    for (const auto& pData : m_listData) result += pData->m_chValue;
    return result;
}

// Keeps the first nBeginPos input characters, appends the new ones and deals the result out from
// the first input position. A character that does not suit the position being filled is dropped
// and makes the result FALSE, and the next one is tried there: "1a234" in "##/##" gives 12/34 and
// FALSE. Positions left over return to the prompt; characters left over after the last position
// are ignored and do not affect the result.
BOOL COXMaskedEdit::SetInputData(LPCTSTR pszInputData, int nBeginPos, BOOL bAllowPrompt)
{
    CString source = GetInputData().Left(nBeginPos < 0 ? 0 : nBeginPos);
    if (pszInputData != NULL)
    {
        if (bAllowPrompt)
        {
            source += pszInputData;
        }
        else
        {
            // Dropping prompt characters closes the gaps they stood for, so the characters after
            // them move to earlier positions.
            for (LPCTSTR p = pszInputData; *p != _T('\0'); ++p)
                if (*p != m_chPromptSymbol) source += *p;
        }
    }

    BOOL bAllAccepted = TRUE;
    int nNext = 0;
    const int nLength = source.GetLength();
    for (const auto& pData : m_listData)
    {
        if (!pData->IsInputData()) continue;
        TCHAR chValue = m_chPromptSymbol;
        while (nNext < nLength)
        {
            const TCHAR ch = source[nNext++];
            // A prompt character fits any input position and leaves it empty, which lets gaps
            // survive when the content is dealt out again.
            if (ch == m_chPromptSymbol || pData->IsValidInput(ch))
            {
                chValue = pData->PreProcessChar(ch);
                break;
            }
            bAllAccepted = FALSE;
        }
        pData->m_chValue = chValue;
    }
    Update(0);
    return bAllAccepted;
}

CString COXMaskedEdit::GetText() const
{
    CString text;
    if (::IsWindow(m_hWnd)) GetWindowText(text);
    return text;
}

// Goes through WM_SETTEXT, so with a mask OnSetText turns the text into input instead of showing
// it as given.
void COXMaskedEdit::SetText(LPCTSTR lpszText)
{
    if (::IsWindow(m_hWnd)) SetWindowText(lpszText);
}

void COXMaskedEdit::NotifyInvalidInput() { ::MessageBeep(MB_ICONEXCLAMATION); }

BOOL COXMaskedEdit::OnValidate() { return TRUE; }

void COXMaskedEdit::PreSubclassWindow()
{
    CEdit::PreSubclassWindow();
    // A mask set before the window existed could not be shown, as Update does nothing without a
    // window; it is shown now. Without a mask the window's own text is left alone.
    if (!m_listData.empty()) Update(0);
}

// Rewrites the window from the positions and marks it modified. A negative nSelectionStart skips
// placing the caret, for callers that do it themselves.
void COXMaskedEdit::Update(int nSelectionStart)
{
    if (!::IsWindow(m_hWnd)) return;
    // Without this count OnSetText would take the formatted text for new input, and it would never
    // reach the native edit.
    ++m_nUpdateDepth;
    SetWindowText(GetFormattedText());
    --m_nUpdateDepth;
    SendMessage(EM_SETMODIFY, TRUE, 0);
    if (nSelectionStart >= 0) UpdateInsertionPoint(nSelectionStart);
}

BOOL COXMaskedEdit::IsInputPosition(int nPos) const
{
    if (m_listData.empty()) return TRUE;
    const CMaskData* pData = PositionAt(nPos);
    return pData != NULL && pData->IsInputData();
}

// Finds the first input position at or after nPos, or the position count when there is none. In
// "##/##", 2 gives 3, while 5, already at the end, comes back unchanged.
int COXMaskedEdit::GetNextInputLocation(int nPos) const
{
    if (nPos < 0) nPos = 0;
    const int nCount = GetPositionCount();
    if (nPos >= nCount) return nPos;
    for (int i = nPos; i < nCount; ++i)
        if (PositionAt(i)->IsInputData()) return i;
    return nCount;
}

// Finds a caret place for backward movement: nPos itself if it takes input, otherwise the place
// just after the nearest input position before it. In "(###) ###", 5 gives 4, right behind the
// third digit. With no input position before it, as for 0, the search turns forward and gives 1.
int COXMaskedEdit::GetPreviousInputLocation(int nPos) const
{
    const int nOriginal = nPos;
    if (nPos < 0) nPos = 0;
    const CMaskData* pData = PositionAt(nPos);
    if (pData != NULL && pData->IsInputData()) return nPos;
    for (int q = (nPos < GetPositionCount() ? nPos : GetPositionCount()) - 1; q >= 0; --q)
        if (PositionAt(q)->IsInputData()) return q + 1;
    return GetNextInputLocation(nOriginal);
}

int COXMaskedEdit::GetEmptyInputLocation(int nPos) const
{
    if (nPos < 0) nPos = 0;
    const int nCount = GetPositionCount();
    for (int i = nPos; i < nCount; ++i)
    {
        const CMaskData* pData = PositionAt(i);
        if (pData->IsInputData() && pData->m_chValue == m_chPromptSymbol) return i;
    }
    return nCount;
}

// Moves the caret forward past literals. With auto-tab on and no input position left, the focus
// goes to the next tab stop instead, which in turn sets off this edit's validation in OnKillFocus.
void COXMaskedEdit::UpdateInsertionPoint(int nPos)
{
    const int nNext = GetNextInputLocation(nPos);
    if (m_bAutoTab && nNext == GetPositionCount())
    {
        CWnd* pParent = GetParent();
        if (pParent != NULL)
        {
            CWnd* pNext = pParent->GetNextDlgTabItem(this, FALSE);
            // The tab order can lead back to this same edit; the caret is then placed as usual.
            if (pNext != NULL && pNext->m_hWnd != m_hWnd)
            {
                pNext->SetFocus();
                return;
            }
        }
    }
    SendMessage(EM_SETSEL, nNext, nNext);
    SendMessage(EM_SCROLLCARET, 0, 0);
}

void COXMaskedEdit::UpdateInsertionPointBackward(int nPos)
{
    const int nPrevious = GetPreviousInputLocation(nPos);
    SendMessage(EM_SETSEL, nPrevious, nPrevious);
    SendMessage(EM_SCROLLCARET, 0, 0);
}

// Removes the input characters in nStart up to but not including nEnd and closes the gap: deleting
// 0 to 1 from "12/34" leaves "23/4" and a prompt. The result counts input positions, empty ones
// included, so 0 means the range held only literals or nothing.
int COXMaskedEdit::DeleteRange(int nStart, int nEnd)
{
    CString kept;
    int nDeleted = 0;
    int nPosition = 0;
    for (const auto& pData : m_listData)
    {
        const int nIndex = nPosition++;
        if (!pData->IsInputData()) continue;
        if (nIndex >= nStart && nIndex < nEnd)
            ++nDeleted;
        else
            kept += pData->m_chValue;
    }
    // Nothing to delete: leave the text and the caret alone (rewriting would move the caret to
    // the first input position).
    if (nDeleted > 0) SetInputData(kept, 0, TRUE);
    return nDeleted;
}

// Puts the character into the first input position at or after nPos and moves the later ones
// right; the last falls off the end. Inserting '9' at 1 in "12/34" gives "19/23" and returns 1. If
// the new character or a shifted one does not fit its position, the previous content is put back
// and the result is -1; it is also -1 when no input position follows.
int COXMaskedEdit::InsertAt(int nPos, TCHAR chNewChar)
{
    const CString previous = GetInputData();
    CString sequence;
    int nInsertedAt = -1;
    int nPosition = 0;
    for (const auto& pData : m_listData)
    {
        const int nIndex = nPosition++;
        if (!pData->IsInputData()) continue;
        if (nInsertedAt < 0 && nIndex >= nPos)
        {
            sequence += chNewChar;
            nInsertedAt = nIndex;
        }
        sequence += pData->m_chValue;
    }
    if (SetInputData(sequence, 0, TRUE)) return nInsertedAt;
    SetInputData(previous, 0, TRUE);
    return -1;
}

// Overwrites one position without shifting the others. A refused character gives -1, while a
// literal or an index outside the mask returns nPos with nothing changed.
int COXMaskedEdit::SetInputChar(int nPos, TCHAR chNewChar)
{
    CMaskData* pData = PositionAt(nPos);
    if (pData == NULL || !pData->IsInputData()) return nPos;
    if (chNewChar != m_chPromptSymbol && !pData->IsValidInput(chNewChar)) return -1;
    pData->m_chValue = pData->PreProcessChar(chNewChar);
    Update(-1);
    return nPos;
}

// Takes out the mask's literals where the text has them in place, so that they are not mistaken
// for input. For "(###) ###", both "(555) 123" and "555123" give "555123", because a literal run
// that does not match the text is left alone.
CString COXMaskedEdit::StripLiterals(LPCTSTR lpszText) const
{
    CString text = lpszText != NULL ? lpszText : _T("");
    const int nLength = text.GetLength();
    const int nCount = GetPositionCount();
    int nRemoved = 0;
    int i = 0;
    while (i < nCount && i < nLength)
    {
        if (PositionAt(i)->IsInputData())
        {
            ++i;
            continue;
        }
        const int nRunStart = i;
        CString run;
        while (i < nCount && i < nLength && !PositionAt(i)->IsInputData()) run += PositionAt(i++)->m_chValue;
        // A run with no input position after it stays in the text; SetInputData ignores such
        // characters once every input position is filled.
        const BOOL bFollowedByInput = i < nCount && PositionAt(i)->IsInputData();
        if (!bFollowedByInput) continue;
        // The index i follows the original text, while the text has already shrunk by the runs
        // removed before.
        const int nAt = nRunStart - nRemoved;
        if (text.Mid(nAt, run.GetLength()) == run)
        {
            text.Delete(nAt, run.GetLength());
            nRemoved += run.GetLength();
        }
    }
    return text;
}

void COXMaskedEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (IsMaskless())
    {
        CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    // End stays where the edit puts it, after the last position whatever it holds.
    const oxedit::CaretStep step = oxedit::StepAfterKey(nChar, oxedit::CaretStep::None);
    if (step != oxedit::CaretStep::None)
    {
        // The native edit moves the caret first; if it landed among literals, it is then carried
        // on in the direction of the key.
        CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
        if (oxedit::KeyHeld(VK_SHIFT)) return; // the selection grows as the edit extends it
        int nStart = 0, nEnd = 0;
        GetSel(nStart, nEnd);
        if (step == oxedit::CaretStep::Forward)
            UpdateInsertionPoint(nStart);
        else
            UpdateInsertionPointBackward(nStart);
        return;
    }
    if (nChar == VK_INSERT)
    {
        m_bInsertMode = !m_bInsertMode;
        return;
    }
    if (nChar == VK_DELETE)
    {
        int nStart = 0, nEnd = 0;
        GetSel(nStart, nEnd);
        const int nCaret = oxedit::DeleteForward(nStart, nEnd, GetPositionCount(),
                                                 [this](int nFrom, int nTo) { return DeleteRange(nFrom, nTo); });
        if (nCaret >= 0) Update(nCaret);
        return;
    }
    CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

void COXMaskedEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (IsMaskless())
    {
        CEdit::OnChar(nChar, nRepCnt, nFlags);
        return;
    }
    int nStart = 0, nEnd = 0;
    GetSel(nStart, nEnd);
    const TCHAR ch = static_cast<TCHAR>(nChar);
    if (nChar >= 32)
    {
        if (nStart == nEnd)
        {
            if (IsInputPosition(nStart))
            {
                // Overwriting touches one position, whereas inserting can also fail because of a
                // character it pushes into a position of another type.
                const int r = m_bInsertMode ? InsertAt(nStart, ch) : SetInputChar(nStart, ch);
                if (r >= 0)
                {
                    UpdateInsertionPoint(r + 1);
                    return;
                }
            }
            NotifyInvalidInput();
            UpdateInsertionPoint(nStart);
            return;
        }
        // The selection is closed up first, so the new character is inserted even in overwrite
        // mode, where it would otherwise replace one that was not selected. If it is refused, the
        // deletion still stands. A selection of literals only deletes nothing and is refused.
        if (DeleteRange(nStart, nEnd) > 0)
        {
            const int r = InsertAt(nStart, ch);
            if (r < 0)
            {
                NotifyInvalidInput();
                UpdateInsertionPoint(nStart);
            }
            else
            {
                UpdateInsertionPoint(r + 1);
            }
            return;
        }
        NotifyInvalidInput();
        UpdateInsertionPoint(nStart);
        return;
    }
    if (nChar == VK_BACK)
    {
        const int nCaret =
            oxedit::DeleteBackward(nStart, nEnd, [this](int nFrom, int nTo) { return DeleteRange(nFrom, nTo); });
        if (nCaret >= 0) Update(nCaret);
        return;
    }
    CEdit::OnChar(nChar, nRepCnt, nFlags);
}

void COXMaskedEdit::OnSetFocus(CWnd* pOldWnd)
{
    CEdit::OnSetFocus(pOldWnd);
    int nStart = 0, nEnd = 0;
    GetSel(nStart, nEnd);
    // A caret at the very start or a fully selected text moves to the first input position; any
    // other selection is kept, so the user returns to where they were.
    if (nStart == 0 && (nEnd == 0 || nEnd == GetWindowTextLength())) UpdateInsertionPoint(0);
}

void COXMaskedEdit::OnLButtonDown(UINT nFlags, CPoint point)
{
    BOOL bEmpty = TRUE;
    if (m_listData.empty())
    {
        bEmpty = GetWindowTextLength() == 0;
    }
    else
    {
        for (const auto& pData : m_listData)
        {
            if (pData->IsInputData() && pData->m_chValue != m_chPromptSymbol) bEmpty = FALSE;
        }
    }
    // A click into an empty edit without the focus starts at the first input position rather than
    // under the mouse, so the native handling is skipped.
    if (::GetFocus() != m_hWnd && bEmpty)
    {
        SetFocus();
        UpdateInsertionPoint(0);
        return;
    }
    CEdit::OnLButtonDown(nFlags, point);
}

// Asks the parent through OXMEN_VALIDATE first, then OnValidate unless the parent cleared
// bDefaultValidation. A rejection takes the focus back and puts the caret at the position the
// parent named. As this is a reflected notification, returning TRUE keeps EN_KILLFOCUS from the
// parent and FALSE lets it through.
BOOL COXMaskedEdit::OnKillFocus()
{
    if (g_focusReclaimDepth > 0) return FALSE; // the focus is being handed back to another masked edit

    OXMENVALIDATEINFO info;
    ZeroMemory(&info, sizeof(info));
    info.hdr.hwndFrom = m_hWnd;
    info.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    info.hdr.code = OXMEN_VALIDATE;
    // These values stand if the parent does not handle the notification, which leaves the decision
    // to OnValidate.
    info.bValid = TRUE;
    info.bDefaultValidation = TRUE;
    info.nPosition = 0;
    LRESULT reply = 0;
    CWnd* pParent = GetParent();
    if (pParent != NULL) reply = pParent->SendMessage(WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));

    if (info.bValid)
    {
        if (!info.bDefaultValidation) return static_cast<BOOL>(reply);
        const BOOL bResult = OnValidate();
        if (bResult) return bResult;
    }
    ++g_focusReclaimDepth;
    SetFocus();
    --g_focusReclaimDepth;
    NotifyInvalidInput();
    // The caret is placed after SetFocus, because OnSetFocus may move it to the first input
    // position.
    UpdateInsertionPoint(info.nPosition);
    return TRUE;
}

LRESULT COXMaskedEdit::OnCut(WPARAM, LPARAM)
{
    if (IsMaskless()) return Default();
    int nStart = 0, nEnd = 0;
    // The selection is read before Default, since the native handling removes the selected text.
    GetSel(nStart, nEnd);
    Default();
    DeleteRange(nStart, nEnd);
    // DeleteRange writes nothing when the range held only literals, yet the native edit has taken
    // them out of the window; this brings them back.
    Update(nStart);
    return 0;
}

LRESULT COXMaskedEdit::OnPaste(WPARAM, LPARAM)
{
    if (IsMaskless()) return Default();
    int nStart = 0, nEnd = 0;
    GetSel(nStart, nEnd);
    ++m_nUpdateDepth; // the native paste rewrites the text; it is re-read below
    Default();
    --m_nUpdateDepth;
    // Prompt characters pasted are kept where valid: pasting "10:05:00" with prompt '0' must
    // give 10:05:00, not drop the zeros and shift the rest left.
    SetInputData(GetText(), 0, TRUE);
    Update(-1);
    // The caret goes to the first empty position from where the paste began, or to the end if none
    // is left.
    const int nCaret = GetEmptyInputLocation(nStart);
    SendMessage(EM_SETSEL, nCaret, nCaret);
    SendMessage(EM_SCROLLCARET, 0, 0);
    return 0;
}

LRESULT COXMaskedEdit::OnSetText(WPARAM, LPARAM lParam)
{
    if (IsMaskless() || m_nUpdateDepth > 0) return Default();
    const CString stripped = StripLiterals(reinterpret_cast<LPCTSTR>(lParam));
    // Text that matches the current input changes nothing, so the caret and the modified flag stay
    // as they are. NULL is treated as empty text and clears every input position.
    if (stripped != GetInputData()) SetInputData(stripped, 0, TRUE);
    return TRUE;
}
