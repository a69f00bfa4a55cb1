#pragma once
// COXTreeCombo: the drop-down list that edits a tree cell among its choices.
#include <afxwin.h>

class COXTreeItem;

class COXTreeCombo : public CComboBox
{
public:
    COXTreeCombo();

    void Init(COXTreeItem* pItem, int nRow, int nColumn);
    void FinishEdit(BOOL bSave);
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    DECLARE_MESSAGE_MAP()

    BOOL m_bFinished;
    int m_nColumn;
    int m_nRow;
};
