/*
 * Edits one tree cell as a date. Init fills the edit box from the cell and sets the date range;
 * typed text is parsed and normalised by TakeTypedDate when the box loses the focus or Enter is
 * pressed there. Each way out ends in FinishEdit, which sends LVN_ENDLABELEDIT to the tree's
 * parent and destroys the window. m_bFinishing keeps that to one notification per Init.
 */
#include "widgets/toolkit/OXTreeCal.h"
#include "widgets/toolkit/OXTreeItem.h"

#include <commctrl.h>

BEGIN_MESSAGE_MAP(COXTreeCal, COXCalendar)
    ON_WM_KILLFOCUS()
    ON_EN_KILLFOCUS(OXCALENDAR_EDIT_ID, &COXTreeCal::OnEditKillFocus)
END_MESSAGE_MAP()

COXTreeCal::COXTreeCal() : m_nColumn(0), m_nRow(-1), m_bFinishing(FALSE) {}

void COXTreeCal::Init(COXTreeItem* pItem, int nRow, int nColumn)
{
    m_nRow = nRow;
    m_nColumn = nColumn;
    m_bFinishing = FALSE;
    const CString sText =
        nColumn == 0 ? CString(pItem->GetText() != NULL && !pItem->IsTextCallback() ? pItem->GetText() : _T(""))
                     : pItem->GetSubItemText(nColumn);
    if (m_edit.GetSafeHwnd() != NULL) m_edit.SetWindowText(sText);
    CStringArray* pChoices = pItem->GetEditChoices(nColumn);
    // One choice sets just the lower limit. A choice that does not parse leaves its end at the
    // default, 30 December 1899 or 31 December 9999.
    if (pChoices != NULL && pChoices->GetSize() > 0)
    {
        COleDateTime dateLowest(0.0);
        COleDateTime dateHighest(9999, 12, 31, 0, 0, 0);
        COleDateTime parsed;
        if (parsed.ParseDateTime(pChoices->GetAt(0))) dateLowest = parsed;
        if (pChoices->GetSize() > 1 && parsed.ParseDateTime(pChoices->GetAt(1))) dateHighest = parsed;
        SetDateRange(dateLowest, dateHighest);
    }
}

BOOL COXTreeCal::TakeTypedDate()
{
    CString sText;
    m_edit.GetWindowText(sText);
    GetDate();
    ClampDate();
    if (m_date.GetStatus() == COleDateTime::valid)
    {
        CString sDate;
        GetDateText(sDate);
        // Written back only when it differs: a date beyond the upper limit is replaced in the box
        // by the limit itself.
        if (sDate != sText) m_edit.SetWindowText(sDate);
        NotifyParent(EN_CHANGE);
        return TRUE;
    }
    sText.Trim();
    return sText.IsEmpty();
}

void COXTreeCal::FinishEdit(BOOL bSave)
{
    if (m_hWnd == NULL || m_bFinishing) return;
    // The focus leaving the edit box while the window goes must not end the edit a second time.
    m_bFinishing = TRUE;
    CWnd* pTree = GetParent();
    CString sText;
    if (m_edit.GetSafeHwnd() != NULL) m_edit.GetWindowText(sText);
    NMLVDISPINFO info;
    ::ZeroMemory(&info, sizeof(info));
    info.hdr.hwndFrom = pTree != NULL ? pTree->m_hWnd : NULL;
    info.hdr.idFrom = GetDlgCtrlID();
    info.hdr.code = LVN_ENDLABELEDIT;
    info.item.mask = LVIF_TEXT;
    // Row -1 tells the receiver that the edit was cancelled; the text is sent in both cases.
    info.item.iItem = bSave ? m_nRow : -1;
    info.item.iSubItem = m_nColumn;
    info.item.pszText = sText.GetBuffer();
    info.item.cchTextMax = sText.GetLength();
    CWnd* pTarget = pTree != NULL ? pTree->GetParent() : NULL;
    if (pTarget != NULL)
        pTarget->SendMessage(WM_NOTIFY, static_cast<WPARAM>(pTree->GetDlgCtrlID()), reinterpret_cast<LPARAM>(&info));
    sText.ReleaseBuffer();
    // The notification's handler may already have destroyed this window, hence the second test of
    // m_hWnd.
    if (m_hWnd != NULL) DestroyWindow();
}

BOOL COXTreeCal::IsOwnWindow(HWND hWnd)
{
    if (hWnd == NULL) return FALSE;
    if (hWnd == m_hWnd || hWnd == m_edit.GetSafeHwnd()) return TRUE;
    HWND hPopup = m_popup.GetSafeHwnd();
    return hPopup != NULL && (hWnd == hPopup || ::IsChild(hPopup, hWnd));
}

BOOL COXTreeCal::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE))
    {
        const BOOL bEnter = pMsg->wParam == VK_RETURN;
        // Enter normalises the text first, so that FinishEdit reads the corrected date from the
        // box. The key is then dispatched here while its window still exists, and TRUE stops the
        // message loop from dispatching it again.
        if (bEnter && pMsg->hwnd == m_edit.GetSafeHwnd()) TakeTypedDate();
        ::TranslateMessage(pMsg);
        ::DispatchMessage(pMsg);
        FinishEdit(bEnter);
        return TRUE;
    }
    return COXCalendar::PreTranslateMessage(pMsg);
}

void COXTreeCal::OnEditKillFocus()
{
    const BOOL bTaken = TakeTypedDate();
    ShowDropButton(FALSE);
    // Moving between the box, the calendar and its drop-down part keeps the edit open.
    if (m_bFinishing || IsOwnWindow(::GetFocus())) return;
    FinishEdit(bTaken);
}

void COXTreeCal::OnKillFocus(CWnd* pNewWnd)
{
    COXCalendar::OnKillFocus(pNewWnd);
    if (pNewWnd == NULL || IsOwnWindow(pNewWnd->m_hWnd)) return;
    FinishEdit(TRUE);
}
