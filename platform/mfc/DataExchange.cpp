// Dialog data exchange: moving values between dialog members and controls, with validation.
#include "afxwin.h"
#include <float.h>
#include <stdio.h>
#include <wchar.h>

// Moves values between dialog members and controls, in the direction given by m_bSaveAndValidate:
// TRUE reads the controls into the members, FALSE fills the controls. The DDX functions find their
// control through PrepareCtrl or PrepareEditCtrl, which also record it as the last control. The
// DDV functions check a value that is already in the member and rely on that record, so each must
// directly follow the DDX call for the same control. A failed check while saving shows a message
// and calls Fail, which puts the focus on the recorded control and throws, ending the whole
// exchange.
CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd), m_hWndLastControl(NULL), m_bEditLastControl(FALSE)
{
}

// Never returns NULL: an ID missing from the dialog throws, so callers use the handle unchecked.
HWND CDataExchange::PrepareCtrl(int nIDC)
{
    HWND hWndCtrl = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
    if (hWndCtrl == NULL)
    {
        TRACE(_T("Error: no data exchange control with ID 0x%04X\n"), nIDC);
        AfxThrowNotSupportedException();
    }
    m_hWndLastControl = hWndCtrl;
    // Every lookup starts as a non-edit control, so the flag from an earlier field cannot leak
    // into this one.
    m_bEditLastControl = FALSE;
    return hWndCtrl;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    HWND hWndCtrl = PrepareCtrl(nIDC);
    // Has to follow PrepareCtrl, which clears the flag.
    m_bEditLastControl = TRUE;
    return hWndCtrl;
}

// Does not return. Callers have no return statement after it and depend on the exception to keep a
// rejected value out of the member. It shows no message itself, so the prompt must come first.
void CDataExchange::Fail()
{
    if (!m_bSaveAndValidate)
    {
        TRACE(_T("Warning: data exchange failed while filling the controls\n"));
    }
    else if (m_hWndLastControl != NULL)
    {
        // Back to the offending control, its text selected for correction.
        if (m_bEditLastControl)
        {
            ::SetFocus(m_hWndLastControl);
            ::SendMessageW(m_hWndLastControl, EM_SETSEL, 0, -1);
        }
        else
        {
            ::SetFocus(m_hWndLastControl);
        }
    }
    AfxThrowUserException();
}

// Comparing first spares the control a needless repaint when its text is already right. New texts
// of 256 characters or more do not fit the comparison buffer with their terminator and are set
// directly. NULL counts as empty text.
void AFXAPI AfxSetWindowText(HWND hWndCtrl, LPCTSTR lpszNew)
{
    if (lpszNew == NULL) lpszNew = L"";
    int nNewLen = lstrlenW(lpszNew);
    WCHAR szOld[256];
    // Short texts are compared first; a change always goes through.
    if (nNewLen > (int)(sizeof(szOld) / sizeof(szOld[0])) - 1 || ::GetWindowTextW(hWndCtrl, szOld, 256) != nNewLen ||
        lstrcmpW(szOld, lpszNew) != 0)
    {
        ::SetWindowTextW(hWndCtrl, lpszNew);
    }
}

// Binds a CWnd object to the dialog's control, whichever way the exchange runs. The first pass
// subclasses the window; later passes find m_hWnd set and leave at once.
void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    if (rControl.m_hWnd != NULL) return; // bound already
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (!rControl.SubclassWindow(hWndCtrl)) AfxThrowNotSupportedException();
}

namespace
{

CString ControlText(HWND hWnd)
{
    CString str;
    int nLen = ::GetWindowTextLengthW(hWnd);
    LPWSTR pBuf = str.GetBufferSetLength(nLen);
    // The count includes the terminator, for which a CString buffer has room beyond its set
    // length. The reported length can be larger than the text really copied, so nGot decides the
    // final length.
    int nGot = ::GetWindowTextW(hWnd, pBuf, nLen + 1);
    str.ReleaseBuffer(nGot);
    return str;
}

// The prompt comes before Fail because Fail throws; like Fail, this does not return.
void FailWithMessage(CDataExchange* pDX, UINT nIDPrompt)
{
    AfxMessageBox(nIDPrompt, MB_ICONEXCLAMATION, (UINT)-1);
    pDX->Fail();
}

// Whole text as a number: surrounding blanks allowed, anything else is an error.
bool ParseSigned(const CString& text, long long& value)
{
    const wchar_t* p = text;
    wchar_t* end = NULL;
    // The conversion sets errno on overflow but does not clear it on success, so an old error
    // would otherwise reject good input.
    errno = 0;
    value = wcstoll(p, &end, 10);
    // When end has not moved there were no digits, as with an empty field. "42 " passes, while
    // "42x" stops at the x and fails the last test.
    if (end == p || errno != 0) return false;
    while (*end == L' ' || *end == L'\t') ++end;
    return *end == 0;
}

bool ParseUnsigned(const CString& text, unsigned long long& value)
{
    const wchar_t* p = text;
    while (*p == L' ' || *p == L'\t') ++p;
    // wcstoull accepts a minus sign and wraps the result: "-18446744073709551615" would come out
    // as 1 and pass the range check. Leading blanks are skipped first so that the sign is seen.
    if (*p == L'-') return false;
    wchar_t* end = NULL;
    errno = 0;
    value = wcstoull(p, &end, 10);
    if (end == p || errno != 0) return false;
    while (*end == L' ' || *end == L'\t') ++end;
    return *end == 0;
}

bool ParseReal(const CString& text, double& value)
{
    const wchar_t* p = text;
    wchar_t* end = NULL;
    errno = 0;
    value = wcstod(p, &end);
    // Overflow such as "1e999" reports ERANGE and is refused.
    if (end == p || errno == ERANGE) return false;
    while (*end == L' ' || *end == L'\t') ++end;
    return *end == 0;
}

// Shared by the int and long overloads. Parsing goes through long long so that the limits are
// tested before the value is narrowed: "3000000000" parses, exceeds INT_MAX and is rejected
// instead of wrapping.
template <class TSigned>
void TextSigned(CDataExchange* pDX, int nIDC, TSigned& value, long long minValue, long long maxValue)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
    {
        long long parsed = 0;
        if (!ParseSigned(ControlText(hWndCtrl), parsed) || parsed < minValue || parsed > maxValue)
            FailWithMessage(pDX, AFX_IDP_PARSE_INT);
        // Reached only with a value in range, since the failure path throws; after bad input the
        // member keeps its old value.
        value = (TSigned)parsed;
    }
    else
    {
        CString str;
        str.Format(L"%I64d", (long long)value);
        AfxSetWindowText(hWndCtrl, str);
    }
}

// The type's upper limit and the prompt come from the caller: for a BYTE, "255" is stored and
// "256" brings up the byte prompt.
template <class TUnsigned>
void TextUnsigned(CDataExchange* pDX, int nIDC, TUnsigned& value, unsigned long long maxValue, UINT nIDPrompt)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
    {
        unsigned long long parsed = 0;
        if (!ParseUnsigned(ControlText(hWndCtrl), parsed) || parsed > maxValue) FailWithMessage(pDX, nIDPrompt);
        value = (TUnsigned)parsed;
    }
    else
    {
        CString str;
        // The cast makes a BYTE print as a number and matches the 64-bit format.
        str.Format(L"%I64u", (unsigned long long)value);
        AfxSetWindowText(hWndCtrl, str);
    }
}

void TextReal(CDataExchange* pDX, int nIDC, double& value, int nDigits)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
    {
        double parsed = 0;
        if (!ParseReal(ControlText(hWndCtrl), parsed)) FailWithMessage(pDX, AFX_IDP_PARSE_REAL);
        value = parsed;
    }
    else
    {
        CString str;
        // nDigits counts significant digits, not decimals, and %g drops trailing zeros, so 2.50
        // shows as 2.5.
        str.Format(L"%.*g", nDigits, value);
        AfxSetWindowText(hWndCtrl, str);
    }
}

} // namespace

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = ControlText(hWndCtrl);
    else
        AfxSetWindowText(hWndCtrl, value);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, int& value) { TextSigned(pDX, nIDC, value, INT_MIN, INT_MAX); }

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, long& value) { TextSigned(pDX, nIDC, value, LONG_MIN, LONG_MAX); }

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, UINT& value)
{
    TextUnsigned(pDX, nIDC, value, UINT_MAX, AFX_IDP_PARSE_UINT);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, DWORD& value)
{
    TextUnsigned(pDX, nIDC, value, 0xFFFFFFFFull, AFX_IDP_PARSE_UINT);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value)
{
    TextUnsigned(pDX, nIDC, value, 255, AFX_IDP_PARSE_BYTE);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, double& value) { TextReal(pDX, nIDC, value, DBL_DIG); }

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, float& value)
{
    double d = value;
    // FLT_DIG hides the noise of widening: 0.1f shows as 0.1, where DBL_DIG would give
    // 0.100000001490116. While filling, d is unchanged and the member gets its own value back.
    TextReal(pDX, nIDC, d, FLT_DIG);
    value = (float)d;
}

// The value is the button state: 0 unchecked, 1 checked, 2 indeterminate. While filling, a value
// outside that range is corrected in the member too, not just on screen.
void AFXAPI DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
    {
        value = (int)::SendMessageW(hWndCtrl, BM_GETCHECK, 0, 0);
    }
    else
    {
        if (value < 0 || value > 2)
        {
            TRACE(_T("Warning: check box value %d out of range, 0 used\n"), value);
            value = 0;
        }
        ::SendMessageW(hWndCtrl, BM_SETCHECK, (WPARAM)value, 0);
    }
}

// The value is the zero-based position among the radio buttons of the group, or -1 for none
// checked. Other controls in between are passed over without being counted: in the order radio,
// label, radio, the second button is 1.
void AFXAPI DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    // nIDC is the first button of a group; the group ends at the next WS_GROUP control.
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    // Stays -1 unless a checked button is found; the test below also uses it to keep the first
    // one.
    if (pDX->m_bSaveAndValidate) value = -1;
    int iButton = 0;
    // The body runs before the test because the first button normally carries WS_GROUP itself and
    // would end the loop at once.
    do {
        if (::SendMessageW(hWndCtrl, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
        {
            if (pDX->m_bSaveAndValidate)
            {
                if (::SendMessageW(hWndCtrl, BM_GETCHECK, 0, 0) != 0 && value == -1) value = iButton;
            }
            else
            {
                ::SendMessageW(hWndCtrl, BM_SETCHECK, iButton == value, 0);
            }
            iButton++;
        }
        // Sibling order is the dialog's tab order, so changing that order changes which value each
        // button stands for.
        hWndCtrl = ::GetWindow(hWndCtrl, GW_HWNDNEXT);
    } while (hWndCtrl != NULL && !(::GetWindowLongW(hWndCtrl, GWL_STYLE) & WS_GROUP));
}

// No selection reads as -1 (CB_ERR), and filling with -1 clears the selection.
void AFXAPI DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = (int)::SendMessageW(hWndCtrl, CB_GETCURSEL, 0, 0);
    else
        ::SendMessageW(hWndCtrl, CB_SETCURSEL, (WPARAM)index, 0);
}

// Filling picks the first entry that begins with the value, ignoring case, so "Red" may select
// "Reddish". DDX_CBStringExact matches whole entries instead.
void AFXAPI DDX_CBString(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    // CBS_DROPDOWNLIST is made of the bits of CBS_SIMPLE and CBS_DROPDOWN, so both must be
    // compared; a plain nonzero test would also be true for the styles with an edit part.
    if ((::GetWindowLongW(hWndCtrl, GWL_STYLE) & CBS_DROPDOWNLIST) != CBS_DROPDOWNLIST)
        pDX->m_bEditLastControl = TRUE; // has an edit part
    if (pDX->m_bSaveAndValidate)
    {
        value = ControlText(hWndCtrl);
    }
    else if (::SendMessageW(hWndCtrl, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)(LPCWSTR)value) == CB_ERR)
    {
        // Not in the list: the text goes into the edit part (a drop list ignores it).
        AfxSetWindowText(hWndCtrl, value);
    }
}

void AFXAPI DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if ((::GetWindowLongW(hWndCtrl, GWL_STYLE) & CBS_DROPDOWNLIST) != CBS_DROPDOWNLIST) pDX->m_bEditLastControl = TRUE;
    if (pDX->m_bSaveAndValidate)
    {
        value = ControlText(hWndCtrl);
    }
    else
    {
        // Starting at -1 searches the list from its first entry. The match ignores case but must
        // cover the whole entry.
        int i = (int)::SendMessageW(hWndCtrl, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)(LPCWSTR)value);
        if (i < 0)
            AfxSetWindowText(hWndCtrl, value);
        else
            ::SendMessageW(hWndCtrl, CB_SETCURSEL, (WPARAM)i, 0);
    }
}

void AFXAPI DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = (int)::SendMessageW(hWndCtrl, LB_GETCURSEL, 0, 0);
    else
        ::SendMessageW(hWndCtrl, LB_SETCURSEL, (WPARAM)index, 0);
}

// Saving without a selection gives an empty string. Filling selects by prefix, as DDX_CBString
// does, and clears the selection when nothing matches.
void AFXAPI DDX_LBString(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
    {
        int nIndex = (int)::SendMessageW(hWndCtrl, LB_GETCURSEL, 0, 0);
        value.Empty();
        if (nIndex != LB_ERR)
        {
            int nLen = (int)::SendMessageW(hWndCtrl, LB_GETTEXTLEN, (WPARAM)nIndex, 0);
            // LB_GETTEXTLEN leaves out the terminator that LB_GETTEXT writes; the CString buffer
            // has room for it.
            LPWSTR pBuf = value.GetBufferSetLength(nLen);
            ::SendMessageW(hWndCtrl, LB_GETTEXT, (WPARAM)nIndex, (LPARAM)pBuf);
            value.ReleaseBuffer(nLen);
        }
    }
    else if (::SendMessageW(hWndCtrl, LB_SELECTSTRING, (WPARAM)-1, (LPARAM)(LPCWSTR)value) == LB_ERR)
    {
        ::SendMessageW(hWndCtrl, LB_SETCURSEL, (WPARAM)-1, 0);
    }
}

void AFXAPI DDX_Slider(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = (int)::SendMessageW(hWndCtrl, TBM_GETPOS, 0, 0);
    else
        ::SendMessageW(hWndCtrl, TBM_SETPOS, TRUE, value);
}

// Both limits are allowed values. A value out of range stops the exchange only while saving; while
// filling it is just traced, so the dialog can still open and let the user correct it.
void AFXAPI DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    if (value >= minVal && value <= maxVal) return;
    if (!pDX->m_bSaveAndValidate)
    {
        TRACE(_T("Warning: initial dialog data %d is out of range\n"), value);
        return;
    }
    // Ample for any int: "-2147483648" takes 11 characters and a terminator.
    wchar_t szMin[32], szMax[32];
    ::wsprintfW(szMin, L"%d", minVal);
    ::wsprintfW(szMax, L"%d", maxVal);
    CString prompt;
    AfxFormatString2(prompt, AFX_IDP_PARSE_INT_RANGE, szMin, szMax);
    AfxMessageBox(prompt, MB_ICONEXCLAMATION, AFX_IDP_PARSE_INT_RANGE);
    pDX->Fail();
}

void AFXAPI DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal)
{
    if (value >= minVal && value <= maxVal) return;
    if (!pDX->m_bSaveAndValidate) return;
    wchar_t szMin[32], szMax[32];
    ::wsprintfW(szMin, L"%u", minVal);
    ::wsprintfW(szMax, L"%u", maxVal);
    CString prompt;
    AfxFormatString2(prompt, AFX_IDP_PARSE_INT_RANGE, szMin, szMax);
    AfxMessageBox(prompt, MB_ICONEXCLAMATION, AFX_IDP_PARSE_INT_RANGE);
    pDX->Fail();
}

void AFXAPI DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal)
{
    // Written as a test for good values, so a NaN, for which both comparisons are false, is
    // treated as out of range.
    if (value >= minVal && value <= maxVal) return;
    if (!pDX->m_bSaveAndValidate) return;
    CString strMin, strMax;
    strMin.Format(L"%.*g", DBL_DIG, minVal);
    strMax.Format(L"%.*g", DBL_DIG, maxVal);
    CString prompt;
    AfxFormatString2(prompt, AFX_IDP_PARSE_REAL_RANGE, strMin, strMax);
    AfxMessageBox(prompt, MB_ICONEXCLAMATION, AFX_IDP_PARSE_REAL_RANGE);
    pDX->Fail();
}

// Works in both directions: saving rejects a text longer than nChars, while filling sets the limit
// in the control so that the user cannot type past it.
void AFXAPI DDV_MaxChars(CDataExchange* pDX, CString const& value, int nChars)
{
    if (pDX->m_bSaveAndValidate)
    {
        if (value.GetLength() > nChars)
        {
            wchar_t szT[32];
            ::wsprintfW(szT, L"%d", nChars);
            CString prompt;
            AfxFormatString1(prompt, AFX_IDP_PARSE_STRING_SIZE, szT);
            AfxMessageBox(prompt, MB_ICONEXCLAMATION, AFX_IDP_PARSE_STRING_SIZE);
            pDX->Fail();
        }
    }
    else if (pDX->m_hWndLastControl != NULL && pDX->m_bEditLastControl)
    {
        // Limit what the user can type in the edit control just exchanged.
        WCHAR szClass[16] = {};
        ::GetClassNameW(pDX->m_hWndLastControl, szClass, 16);
        // A combo box takes its own message for the limit of its edit part; EM_LIMITTEXT is meant
        // for edit controls.
        UINT nMsg = ::lstrcmpiW(szClass, L"ComboBox") == 0 ? CB_LIMITTEXT : EM_LIMITTEXT;
        ::SendMessageW(pDX->m_hWndLastControl, nMsg, (WPARAM)nChars, 0);
    }
}
