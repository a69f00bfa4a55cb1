#pragma once
// COXTreeCal: the date calendar that edits a tree cell; the cell's first two choices, when given,
// are the lowest and the highest date.
#include "widgets/toolkit/OXCalendar.h"

class COXTreeItem;

class COXTreeCal : public COXCalendar
{
public:
    COXTreeCal();

    void Init(COXTreeItem* pItem, int nRow, int nColumn);
    void FinishEdit(BOOL bSave);
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnEditKillFocus();
    DECLARE_MESSAGE_MAP()

    // The focus went to this calendar, its edit box or its drop-down part.
    BOOL IsOwnWindow(HWND hWnd);
    // Parses the edit box's text into the date, within the range, and writes it back; FALSE when
    // the text is neither a date nor empty.
    BOOL TakeTypedDate();

    int m_nColumn;
    int m_nRow;

private:
    BOOL m_bFinishing;
};
