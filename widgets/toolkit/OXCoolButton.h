#pragma once
// COXCoolButton: a push, check or radio button with the cool look. The system paints the button,
// then, while it is not highlighted, its frame is painted over flat; radio buttons take the
// highlight from the mouse only, never from the focus.
#include "widgets/toolkit/OXCoolCtrl.h"

class COXCoolButton : public COXCoolCtrl<CButton>
{
public:
    COXCoolButton() {}
    ~COXCoolButton() override {}

    void SetHighlighted(BOOL bHighlighted) override;

    // Button kinds by the style's BS_TYPEMASK part.
    static BOOL IsPushButtonStyle(DWORD dwStyle);
    static BOOL IsCheckBoxStyle(DWORD dwStyle);
    static BOOL IsRadioButtonStyle(DWORD dwStyle);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

    void RedrawButton();
};
