#pragma once
// The toolkit's menu bar: a cool toolbar whose buttons stand for the top-level items of a menu.
// Here: its run-time class, the menu it shows, the MDI caption buttons that the toolbar skins draw
// for a maximised child, and the text of a top-level item.
#include "widgets/toolkit/OXCoolToolBar.h"

class COXMenuBar : public COXCoolToolBar
{
    DECLARE_DYNAMIC(COXMenuBar)
public:
    COXMenuBar();

    // The text of the top-level item at a zero-based position, mnemonic ampersands kept; "" for a
    // position the menu does not have. The menu itself is left as it is.
    CString GetItemText(int nPosition) const;

    HMENU m_hMenu;
    // The MDI frame whose maximised child's caption buttons the bar shows, their rectangles (window
    // coordinates) and the button held down: -4 close, -3 restore, -2 minimise, 0 none.
    CMDIFrameWnd* m_pFrameWnd;
    CRect m_rectCloseBtn;
    CRect m_rectRestoreBtn;
    CRect m_rectMinimizeBtn;
    int m_nPressedMDIButton;
};
