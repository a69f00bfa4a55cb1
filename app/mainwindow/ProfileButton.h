#pragma once
// COXComboBoxVQ: the main window's profile chooser. Despite its name a push button (the
// toolkit's bitmap button in its drop-down style) that shows the current profile's category
// icon, short description and an arrow, and opens the profile menu above itself on a press.
// A pick in the menu makes that profile current, puts it on the recent list, updates the face
// and posts WM_PROFILE_SELECTED (0, 0) to the parent. A click never produces BN_CLICKED.
#include <afxwin.h>

#include "app/mainwindow/DialogProfileMenu.h"
#include "editor/Carvan.h"
#include "editor/GDIPlusImage.h"
#include "resources/ProfileMenuIds.h"
#include "widgets/toolkit/OXBitmapButton.h"

class COXComboBoxVQ : public COXBitmapButton
{
    DECLARE_DYNAMIC(COXComboBoxVQ)
public:
    COXComboBoxVQ();
    ~COXComboBoxVQ() override;

    // The category's icon (0 for an id outside 0 to 17) and the text on the face.
    void SetProfileText(CString strText, int nCategory);

    int GetCategoryIcon() const { return m_nCategoryIcon; }
    BOOL IsMenuShown() const { return m_bMenuShown; }
    CDialogProfileMenu& GetProfileMenu() { return m_dlgProfileMenu; }

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    CSize GetDropDownArrowSize() override;
    void DrawDropDownArrow(CDC* pDC, UINT nState, CRect arrowRect) override;
    void OnDropDown() override;
    // Consumes the click: no OXBBN_DROPDOWN, no BN_CLICKED (the space bar opens nothing).
    BOOL OnClicked() override;

protected:
    void PreSubclassWindow() override;
    // The pop-up's window, created from template 216 on the first press.
    BOOL CreateProfileMenu();

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg LRESULT OnProfileMenuClose(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnProfileSelected(WPARAM wParam, LPARAM lParam);
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()

    int m_nArrowExtra; // enters the reported arrow height
    CDialogProfileMenu m_dlgProfileMenu;
    // Set by opening, cleared only by WM_PROFILE_MENU_CLOSE; drives the press toggle and the
    // blue face.
    BOOL m_bMenuShown;
    CGDIPlusImage m_categoryIcons[PROFILE_CATEGORY_ICON_COUNT];
    // Decodes the category's icon the first time the face needs it.
    void LoadCategoryIcon(int nCategory);
    BOOL m_bIconTried[PROFILE_CATEGORY_ICON_COUNT] = {};
    int m_nCategoryIcon;
    CCarvan m_canvas;
};
