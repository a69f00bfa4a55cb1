#pragma once
// CDialogProfileMenu: the profile button's pop-up (template 216), the visible categories on the
// left and the profiles of the highlighted category on the right. It reports a picked profile
// to its owner button with WM_PROFILE_SELECTED and posts WM_PROFILE_MENU_CLOSE to it when the
// keyboard focus leaves the pop-up, its lists and the button.
#include <afxwin.h>

#include "app/mainwindow/ProfileMenuListCtrl.h"
#include "resources/ProfileMenuIds.h"

class CDialogProfileMenu : public CDialog
{
    DECLARE_DYNAMIC(CDialogProfileMenu)
public:
    enum
    {
        IDD = IDD_PROFILE_MENU
    };
    // pParent: the profile button; the window is created by the button's first press.
    explicit CDialogProfileMenu(CWnd* pParent = NULL);
    ~CDialogProfileMenu() override;

    // Shows the profiles of a visible category row with one of them highlighted.
    void SetPosition(int nCategoryRow, int nProfileRow);
    void FillProfileList();

    CProfileMenuListCtrl m_listCategories;
    CProfileMenuListCtrl m_listProfiles;
    int m_nCategoryRow; // visible category row whose profiles the right list shows
    int m_nProfileRow;  // right list row to highlight; after a pick, the picked row
    CWnd* m_pOwner;     // the profile button

protected:
    BOOL OnInitDialog() override;
    afx_msg LRESULT OnProfileListHot(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnProfileListPick(WPARAM wParam, LPARAM lParam);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    DECLARE_MESSAGE_MAP()
};
