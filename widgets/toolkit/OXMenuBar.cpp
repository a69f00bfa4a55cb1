/*
 * Reads one top-level caption through a temporary CMenu, which must detach the borrowed handle
 * before its destructor runs, or the bar's menu would be destroyed.
 */
#include "widgets/toolkit/OXMenuBar.h"

IMPLEMENT_DYNAMIC(COXMenuBar, COXCoolToolBar)

COXMenuBar::COXMenuBar()
    : m_hMenu(NULL), m_pFrameWnd(NULL), m_rectCloseBtn(0, 0, 0, 0), m_rectRestoreBtn(0, 0, 0, 0),
      m_rectMinimizeBtn(0, 0, 0, 0), m_nPressedMDIButton(0)
{
}

CString COXMenuBar::GetItemText(int nPosition) const
{
    CString text;
    CMenu menu;
    if (m_hMenu == NULL || !menu.Attach(m_hMenu)) return text;
    menu.GetMenuString((UINT)nPosition, text, MF_BYPOSITION);
    menu.Detach();
    return text;
}
