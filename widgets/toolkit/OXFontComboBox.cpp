#include "widgets/toolkit/OXFontComboBox.h"

IMPLEMENT_DYNAMIC(COXFontComboBox, CComboBox)

namespace
{
// Posted to the combo box at a close-up; it arrives after the selection change that the same
// click or key sends.
const UINT g_nCloseUpDone = ::RegisterWindowMessage(_T("OXFontComboBox_CloseUpDone"));
} // namespace

BEGIN_MESSAGE_MAP(COXFontComboBox, COXFontComboBoxBase)
    ON_WM_ERASEBKGND()
    ON_REGISTERED_MESSAGE(g_nCloseUpDone, &COXFontComboBox::OnCloseUpDone)
    ON_CONTROL_REFLECT_EX(CBN_CLOSEUP, &COXFontComboBox::OnCloseUp)
    ON_CONTROL_REFLECT_EX(CBN_SELCHANGE, &COXFontComboBox::OnSelChange)
    ON_CONTROL_REFLECT_EX(CBN_SELENDOK, &COXFontComboBox::OnSelEndOk)
END_MESSAGE_MAP()

COXFontComboBox::COXFontComboBox() : m_bClosedUp(FALSE) {}

COXFontComboBox::~COXFontComboBox()
{
    // The combo box takes its drop list with it while the list member can still save and clean up.
    if (::IsWindow(m_hWnd)) DestroyWindow();
}

BOOL COXFontComboBox::IncludeFont(const _tagOXLBFONTINFO* /*pFontInfo*/) { return TRUE; }

const AFX_MSGMAP* COXFontComboBox::GetBaseMessageMap() const { return COXFontComboBoxBase::GetThisMessageMap(); }

BOOL COXFontComboBox::InitializeComboBox()
{
    if (!COXFontComboBoxBase::InitializeComboBox()) return FALSE;
    // A zero-size list of our own, filled now, stands in for the drop list until that first paints.
    CWnd* pParent = GetParent();
    if (!::IsWindow(m_listBox.m_hWnd))
        m_listBox.CreateEx(WS_EX_TOOLWINDOW, _T("ComboLBox"), _T(""),
                           WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT,
                           CRect(0, 0, 0, 0), pParent, 0);
    if (::IsWindow(m_listBox.m_hWnd))
    {
        const int nCount = m_listBox.GetCount();
        for (int i = 0; i < nCount; ++i)
        {
            CString sText;
            m_listBox.GetText(i, sText);
            CComboBox::AddString(sText);
        }
    }
    return TRUE;
}

BOOL COXFontComboBox::SubclassListBoxCtrl(CWnd* pWnd)
{
    if (::IsWindow(m_listBox.m_hWnd)) m_listBox.DestroyWindow();
    const BOOL bResult = COXFontComboBoxBase::SubclassListBoxCtrl(pWnd);
    m_listBox.SetOwnerCombo(this);
    return bResult;
}

void COXFontComboBox::CopyListToCombo()
{
    if (!::IsWindow(m_hWnd) || !::IsWindow(m_listBox.m_hWnd)) return;
    CString sSelected;
    const int nSelected = GetCurSel();
    if (nSelected >= 0) GetLBText(nSelected, sSelected);
    CComboBox::ResetContent();
    const int nCount = m_listBox.GetCount();
    for (int i = 0; i < nCount; ++i)
    {
        CString sText;
        m_listBox.GetText(i, sText);
        CComboBox::AddString(sText);
    }
    if (nSelected >= 0) SetCurSel(FindStringExact(-1, sSelected));
}

void COXFontComboBox::SetSaveRestoreMRU(BOOL bSaveRestore)
{
    m_listBox.SetSaveRestoreMRU(bSaveRestore);
    // Turned on after subclassing: the stand-in list has just loaded the stored fonts on top, and
    // the combo's entries must stay in the list's order, which its drawing and fonts go by.
    if (bSaveRestore && !IsListBoxSubclassed()) CopyListToCombo();
}

int COXFontComboBox::SelectFont(const LOGFONT* pLogFont)
{
    return SelectFont(pLogFont != NULL ? pLogFont->lfFaceName : _T(""));
}

int COXFontComboBox::SelectFont(LPCTSTR lpszFaceName)
{
    if (lpszFaceName == NULL || lpszFaceName[0] == 0) return SetCurSel(-1);
    return SelectString(-1, lpszFaceName);
}

CFont* COXFontComboBox::GetSelectedFont()
{
    const int nSelected = GetCurSel();
    if (nSelected == CB_ERR) return NULL;
    return m_listBox.GetItemFont(nSelected);
}

void COXFontComboBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (!(lpDrawItemStruct->itemState & ODS_COMBOBOXEDIT))
    {
        m_listBox.DrawItem(lpDrawItemStruct);
        return;
    }
    const int nSelected = GetCurSel();
    CString sText;
    if (nSelected != CB_ERR)
    {
        if (::IsWindow(m_listBox.m_hWnd))
            m_listBox.GetText(nSelected, sText);
        else
            GetLBText(nSelected, sText);
    }
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    const UINT nAction = lpDrawItemStruct->itemAction;
    const UINT nState = lpDrawItemStruct->itemState;
    CRect rect(lpDrawItemStruct->rcItem);
    CBrush brush(::GetSysColor((nState & ODS_SELECTED) ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    if (nAction & (ODA_DRAWENTIRE | ODA_SELECT))
        pDC->FillRect(rect, &brush);
    else if ((nAction & ODA_FOCUS) && !(nState & ODS_FOCUS))
        pDC->FrameRect(rect, &brush);
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    CRect rectText(rect);
    rectText.DeflateRect(2, 2);
    pDC->DrawText(sText, rectText, DT_SINGLELINE | DT_VCENTER);
    pDC->SetBkMode(nOldMode);
    if ((nAction & (ODA_DRAWENTIRE | ODA_FOCUS)) && (nState & ODS_FOCUS)) pDC->DrawFocusRect(rect);
}

int COXFontComboBox::CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct)
{
    return m_listBox.CompareItem(lpCompareItemStruct);
}

void COXFontComboBox::DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct)
{
    // Before the drop list is ours the list member is the stand-in list, whose items are not these.
    if (IsListBoxSubclassed() && ::IsWindow(m_listBox.m_hWnd)) m_listBox.DeleteItem(lpDeleteItemStruct);
}

BOOL COXFontComboBox::OnEraseBkgnd(CDC* /*pDC*/) { return TRUE; }

BOOL COXFontComboBox::OnCloseUp()
{
    m_bClosedUp = TRUE;
    // A close-up without a new selection (Escape, a click outside) must not leave the flag set for
    // a later change made with the list closed.
    PostMessage(g_nCloseUpDone, 0, 0);
    return FALSE;
}

LRESULT COXFontComboBox::OnCloseUpDone(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    m_bClosedUp = FALSE;
    return 0;
}

BOOL COXFontComboBox::OnSelChange()
{
    if (m_bClosedUp && m_listBox.GetMaxMRU() > 0 && IsListBoxSubclassed())
    {
        const int nSelected = GetCurSel();
        if (nSelected != CB_ERR && m_listBox.MoveItemToMRU(nSelected, 0, TRUE) != -1) Invalidate();
    }
    m_bClosedUp = FALSE;
    return FALSE;
}

BOOL COXFontComboBox::OnSelEndOk() { return FALSE; }
