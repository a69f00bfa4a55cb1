/*
 * Edits one tree cell by picking from its choices. Init loads the list and selects the cell's
 * present text; Enter or a lost focus saves, Escape cancels. All of them go through FinishEdit,
 * which notifies the tree's parent with LVN_ENDLABELEDIT at most once per Init and then destroys
 * the window.
 */
#include "widgets/toolkit/OXTreeCombo.h"
#include "widgets/toolkit/OXTreeItem.h"

#include <commctrl.h>

BEGIN_MESSAGE_MAP(COXTreeCombo, CComboBox)
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

COXTreeCombo::COXTreeCombo() : m_bFinished(FALSE), m_nColumn(0), m_nRow(-1) {}

void COXTreeCombo::Init(COXTreeItem* pItem, int nRow, int nColumn)
{
    m_nRow = nRow;
    m_nColumn = nColumn;
    m_bFinished = FALSE;
    CStringArray* pChoices = pItem->GetEditChoices(nColumn);
    // Choices are added to whatever the list holds, so Init expects a newly created combo box.
    if (pChoices != NULL)
        for (INT_PTR i = 0; i < pChoices->GetSize(); ++i) AddString(pChoices->GetAt(i));
    const CString sText =
        nColumn == 0 ? CString(pItem->GetText() != NULL && !pItem->IsTextCallback() ? pItem->GetText() : _T(""))
                     : pItem->GetSubItemText(nColumn);
    // The search covers the whole list and ignores case; without a match the selection is left as
    // it is.
    const int nFound = FindStringExact(-1, sText);
    if (nFound != CB_ERR) SetCurSel(nFound);
}

void COXTreeCombo::FinishEdit(BOOL bSave)
{
    if (m_hWnd == NULL) return;
    CWnd* pTree = GetParent();
    if (!m_bFinished && pTree != NULL)
    {
        // Finished before the notification goes: a focus change it causes must not send another.
        m_bFinished = TRUE;
        CString sText;
        GetWindowText(sText);
        NMLVDISPINFO info;
        ::ZeroMemory(&info, sizeof(info));
        info.hdr.hwndFrom = pTree->m_hWnd;
        info.hdr.idFrom = GetDlgCtrlID();
        info.hdr.code = LVN_ENDLABELEDIT;
        info.item.mask = LVIF_TEXT;
        // A cancelled edit reports row -1 in place of the cell's row.
        info.item.iItem = bSave ? m_nRow : -1;
        info.item.iSubItem = m_nColumn;
        info.item.pszText = sText.GetBuffer();
        info.item.cchTextMax = sText.GetLength();
        CWnd* pTarget = pTree->GetParent();
        if (pTarget != NULL)
            pTarget->SendMessage(WM_NOTIFY, static_cast<WPARAM>(pTree->GetDlgCtrlID()),
                                 reinterpret_cast<LPARAM>(&info));
        sText.ReleaseBuffer();
    }
    // Also set when there was no tree to notify. Destroying the window can take the focus away and
    // call FinishEdit again through OnKillFocus, and the flag keeps that call silent.
    m_bFinished = TRUE;
    if (m_hWnd != NULL) DestroyWindow();
}

BOOL COXTreeCombo::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN)
    {
        if (pMsg->wParam == VK_RETURN)
        {
            ::TranslateMessage(pMsg);
            ::DispatchMessage(pMsg);
            // The key is dispatched before this call because FinishEdit destroys the window that
            // should receive it.
            FinishEdit(TRUE);
            return TRUE;
        }
        if (pMsg->wParam == VK_ESCAPE)
        {
            FinishEdit(FALSE);
            return TRUE;
        }
    }
    return CComboBox::PreTranslateMessage(pMsg);
}

void COXTreeCombo::OnKillFocus(CWnd* pNewWnd)
{
    CComboBox::OnKillFocus(pNewWnd);
    FinishEdit(TRUE);
}
