#pragma once
// COXFontComboBox: a drop-down list of the screen's fonts, each entry drawn in its own face, with
// the recently chosen fonts on top (kept in the application profile when asked).
#include "widgets/toolkit/OXBaseSubclassedComboBox.h"
#include "widgets/toolkit/OXFontListBox.h"

typedef COXBaseSubclassedComboBox<CComboBox, COXFontListBoxHelper, CEdit> COXFontComboBoxBase;

class COXFontComboBox : public COXFontComboBoxBase
{
    DECLARE_DYNAMIC(COXFontComboBox)
public:
    COXFontComboBox();
    ~COXFontComboBox() override;

    // Added virtual operations, in slot order.
    virtual BOOL IncludeFont(const _tagOXLBFONTINFO* pFontInfo);
    virtual const AFX_MSGMAP* GetBaseMessageMap() const;

    BOOL InitializeComboBox() override;
    BOOL SubclassListBoxCtrl(CWnd* pWnd) override;

    // Keeping the recent fonts in the profile section "OXLISTBOXEX_MRU".
    void SetSaveRestoreMRU(BOOL bSaveRestore);
    BOOL GetSaveRestoreMRU() const { return m_listBox.GetSaveRestoreMRU(); }
    // Selects the first entry that starts with the face name (any case); an empty face clears the
    // selection. Returns the index or CB_ERR.
    int SelectFont(const LOGFONT* pLogFont);
    int SelectFont(LPCTSTR lpszFaceName);
    // The font of the selected entry (owned by the list, valid until it refills), or NULL.
    CFont* GetSelectedFont();

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct) override;
    // The drop list reports the items it deletes through the combo box: its records follow them.
    void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct) override;

protected:
    // Puts the list member's texts into the combo box in list order, keeping the selected face.
    void CopyListToCombo();

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg BOOL OnCloseUp();
    afx_msg BOOL OnSelChange();
    afx_msg BOOL OnSelEndOk();
    afx_msg LRESULT OnCloseUpDone(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    BOOL m_bClosedUp;
};
