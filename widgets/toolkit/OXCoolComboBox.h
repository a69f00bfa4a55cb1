#pragma once
// COXCoolComboBox: a combo box with the cool look. It paints its whole frame and drop button in its
// client area, subclasses its edit field and list so that they share its look and tooltip, and draws
// the text of drop-down-list and owner-drawn combo boxes itself.
#include "widgets/toolkit/OXCoolCtrl.h"

#define OXCOOLCOMBO_EDIT_ID 1001
#define OXCOOLCOMBO_LIST_ID 1000

class COXCoolComboBox;

// The edit field of a cool combo box: its focus changes highlight the whole combo box.
class COXCoolComboEdit : public COXCoolCtrl<CEdit>
{
public:
    COXCoolComboEdit() : m_pCombo(NULL) {}
    void OnFocusChange(CWnd* pWndGain, CWnd* pWndLose) override;

    COXCoolComboBox* m_pCombo; // set before the edit field is subclassed
};

class COXCoolComboBox : public COXCoolCtrl<CComboBox>
{
public:
    COXCoolComboBox();
    ~COXCoolComboBox() override;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct) override;

    BOOL InitializeCoolCtrl() override;
    void SetHighlighted(BOOL bHighlighted) override;
    BOOL OnChangeTooltipText(const CString& sNewText) override;

    COXCoolComboEdit* GetEditChild() { return &m_edit; }
    COXCoolCtrl<CListBox>* GetListChild() { return &m_listBox; }
    int GetTextHeight() const { return m_nTextHeight; }
    int GetSampleHeight() const { return m_nSampleHeight; }
    // The drop button in client coordinates; empty for CBS_SIMPLE.
    CRect GetDropButtonRect() const;

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnPaint();
    afx_msg void OnParentNotify(UINT message, LPARAM lParam);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg BOOL OnCloseUp();
    afx_msg LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    void MeasureFont();
    BOOL SubclassEditChild();
    BOOL SubclassListChild();
    BOOL IsOwnerDraw() const;
    // An item's text; empty for -1 and for owner-drawn items that hold data instead of text.
    CString GetItemText(int nIndex) const;

    COXCoolComboEdit m_edit;
    COXCoolCtrl<CListBox> m_listBox;
    int m_nTextHeight;
    int m_nSampleHeight;
};
