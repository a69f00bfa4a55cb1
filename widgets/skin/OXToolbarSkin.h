#pragma once
// Toolbar element skins: what a cool toolbar does not let the common control paint the way the
// look wants (gripper, non-client background, separators, the customisation frame, the buttons'
// colours through the reflected NM_CUSTOMDRAW, and a menu bar's MDI caption buttons).
#include <afxwin.h>
#include <afxext.h>

class COXCoolToolBar;
class COXMenuBar;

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
