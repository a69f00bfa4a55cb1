#pragma once
// Toolbar element skins: what a cool toolbar does not let the common control paint the way the
// look wants (gripper, non-client background, separators, the customisation frame, the buttons'
// colours through the reflected NM_CUSTOMDRAW, and a menu bar's MDI caption buttons).
#include <afxwin.h>
#include <afxext.h>

class COXCoolToolBar;
class COXMenuBar;
class COXSkinXP;
class COXSkin2003;

// Asked of a combo box placed on a flat toolbar (a registered message, no arguments): non-zero
// when its text area reaches 3 pixels further right.
#define OX_QUERYWIDECOMBOTEXT_MSG L"OXQueryWideComboText"

// Sent as WM_NOTIFY to the bar's frame before every custom-draw stage; a receiver that clears
// bDoDefault takes the stage over and `result` goes back to the control.
#define OXCTBN_CUSTOMDRAW 0x807B
struct NMCTBCUSTOMDRAW
{
    NMHDR hdr;
    NMTBCUSTOMDRAW* pCustomDraw;
    LRESULT result;
    BOOL bDoDefault;
};

class COXToolbarSkin
{
public:
    virtual ~COXToolbarSkin() = default;
    virtual void DrawGripper(CDC* pDC, CRect& rect, COXCoolToolBar* pBar) = 0;
    virtual void DrawNonClientBackground(CDC* pDC, CRect& rect, COXCoolToolBar* pBar) = 0;
    virtual void DrawSeparator(CDC* pDC, CRect& rect, COXCoolToolBar* pBar) = 0;
    virtual void DrawDragFrame(CDC* pDC, CRect& rect, COXCoolToolBar* pBar) = 0;
    virtual void OnCustomDrawButton(NMHDR** ppNotify, LRESULT** ppResult, COXCoolToolBar* pBar) = 0;
    virtual void PaintComboBox(CWnd* pComboBox) = 0;
    virtual void PaintEdit(CWnd* pEdit) { (void)pEdit; }
    virtual void DrawComboBox(CWnd* pComboBox) = 0;
    virtual void DrawEditFrame(CWnd* pEdit) = 0;
    virtual void DrawMDIButtons(CDC* pDC, COXMenuBar* pMenuBar) = 0;
    virtual BOOL IsDefaultBackground() = 0;

protected:
    // Offers a custom-draw stage to the bar's frame (its top-level parent while it floats); TRUE
    // when the frame took it over and *pResult holds its answer.
    static BOOL NotifyFrame(NMTBCUSTOMDRAW* pCustomDraw, LRESULT* pResult, COXCoolToolBar* pBar);
};

class COXToolbarSkinClassic : public COXToolbarSkin
{
public:
    void DrawGripper(CDC* pDC, CRect& rect, COXCoolToolBar* pBar) override;
    void DrawNonClientBackground(CDC* pDC, CRect& rect, COXCoolToolBar* pBar) override;
    void DrawSeparator(CDC* pDC, CRect& rect, COXCoolToolBar* pBar) override;
    void DrawDragFrame(CDC* pDC, CRect& rect, COXCoolToolBar* pBar) override;
    void OnCustomDrawButton(NMHDR** ppNotify, LRESULT** ppResult, COXCoolToolBar* pBar) override;
    void PaintComboBox(CWnd* pComboBox) override;
    void DrawComboBox(CWnd* pComboBox) override;
    void DrawEditFrame(CWnd* pEdit) override;
    void DrawMDIButtons(CDC* pDC, COXMenuBar* pMenuBar) override;
    BOOL IsDefaultBackground() override;
};

// Office XP: flat background, striped gripper, thin separators; the whole bar is painted by the
// skin into a memory bitmap at the pre-paint stage and the control skips its own painting.
class COXToolbarSkinXP : public COXToolbarSkin
{
public:
    explicit COXToolbarSkinXP(COXSkinXP* pSkin) : m_pSkin(pSkin) {}

    void DrawGripper(CDC* pDC, CRect& rect, COXCoolToolBar* pBar) override;
    void DrawNonClientBackground(CDC* pDC, CRect& rect, COXCoolToolBar* pBar) override;
    void DrawSeparator(CDC* pDC, CRect& rect, COXCoolToolBar* pBar) override;
    void DrawDragFrame(CDC* pDC, CRect& rect, COXCoolToolBar* pBar) override;
    void OnCustomDrawButton(NMHDR** ppNotify, LRESULT** ppResult, COXCoolToolBar* pBar) override;
    void PaintComboBox(CWnd* pComboBox) override;
    void PaintEdit(CWnd* pEdit) override;
    void DrawComboBox(CWnd* pComboBox) override;
    void DrawEditFrame(CWnd* pEdit) override;
    void DrawMDIButtons(CDC* pDC, COXMenuBar* pMenuBar) override;
    BOOL IsDefaultBackground() override;
    virtual void DrawBackground(CDC* pDC, COXCoolToolBar* pBar);
    virtual void DrawButton(CDC* pDC, TBBUTTON* pButton, CRect rect, COXCoolToolBar* pBar, BOOL bDrawBackground);
    virtual void EraseButtonBackground(CDC* pDC, CRect rect);

    // Gripper stripes 1 pixel thick every 2 pixels: horizontal ones with bRow, else vertical ones.
    void DrawGripperLines(CDC* pDC, CRect rect, BOOL bRow);
    void DrawInsertMark(CDC* pDC, COXCoolToolBar* pBar);
    CRect GetButtonImageRect(UINT nID, COXCoolToolBar* pBar);
    CRect GetDropDownArrowRect(CDC* pDC, CRect rectButton);
    void DrawButtonBackground(CDC* pDC, TBBUTTON* pButton, DWORD dwExStyle, CRect rect, COLORREF clrBorder,
                              COLORREF clrFill);
    void DrawButtonGradientBackground(CDC* pDC, TBBUTTON* pButton, DWORD dwExStyle, CRect rect, COLORREF clrBorder,
                                      COLORREF clrStart, COLORREF clrEnd);
    void DrawButtonImage(CDC* pDC, TBBUTTON* pButton, DWORD dwExStyle, CRect rect, BOOL bShadow, BOOL bHot,
                         BOOL bDisabled, COXCoolToolBar* pBar);
    void DrawButtonText(CDC* pDC, TBBUTTON* pButton, DWORD dwExStyle, CRect rect, COLORREF clrText,
                        COXCoolToolBar* pBar);

    COXSkinXP* GetSkin() const { return m_pSkin; }

protected:
    // The button painter of both looks: solid fills and a hot shadow, or gradients without it.
    void DrawButtonInLook(CDC* pDC, TBBUTTON* pButton, CRect rect, COXCoolToolBar* pBar, BOOL bDrawBackground,
                          BOOL bGradient);
    // The frame around the state fill (and around a drop-down arrow part).
    void FrameButton(CDC* pDC, TBBUTTON* pButton, DWORD dwExStyle, CRect rect, COLORREF clrBorder);
    // Shared by the combo box painters: the background behind the control and the arrow button's
    // hot or pressed fill.
    virtual void FillComboBackground(CDC* pDC, CWnd* pComboBox, const CRect& rectClient);
    virtual void FillHotArrowButton(CDC* pDC, CRect rect, BOOL bPressed);
    virtual void FillEditBackground(CDC* pDC, CWnd* pEdit, const CRect& rectWindow);

    COXSkinXP* m_pSkin;
};

// Office 2003: dotted gripper, dock-area and body gradients, gradient button fills.
class COXToolbarSkin2003 : public COXToolbarSkinXP
{
public:
    explicit COXToolbarSkin2003(COXSkin2003* pSkin);

    void DrawGripper(CDC* pDC, CRect& rect, COXCoolToolBar* pBar) override;
    void DrawNonClientBackground(CDC* pDC, CRect& rect, COXCoolToolBar* pBar) override;
    void DrawSeparator(CDC* pDC, CRect& rect, COXCoolToolBar* pBar) override;
    void DrawBackground(CDC* pDC, COXCoolToolBar* pBar) override;
    void DrawButton(CDC* pDC, TBBUTTON* pButton, CRect rect, COXCoolToolBar* pBar, BOOL bDrawBackground) override;
    void EraseButtonBackground(CDC* pDC, CRect rect) override;

    // The menu-bar and dock-area gradient across the bar's parent frame: x = 0 is the bar's left at
    // nBarLeft (screen coordinates), the left half of max(screen, frame) width graded, the rest in
    // the end colour.
    void DrawDockAreaGradient(CDC* pDC, CWnd* pBar, int nBarLeft);
    // The body gradient over a rectangle: top to bottom, else left to right.
    void DrawBodyGradient(CDC* pDC, const CRect& rect, BOOL bVertical, BOOL bByLinesOn9x);

protected:
    void FillComboBackground(CDC* pDC, CWnd* pComboBox, const CRect& rectClient) override;
    void FillHotArrowButton(CDC* pDC, CRect rect, BOOL bPressed) override;
    void FillEditBackground(CDC* pDC, CWnd* pEdit, const CRect& rectWindow) override;

    COXSkin2003* m_pSkin2003;
};
