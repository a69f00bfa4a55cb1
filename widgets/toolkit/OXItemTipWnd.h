#pragma once
// COXItemTipWnd: the popup of an item tip. It lays itself over a list cell, shows the cell's whole
// text once, hides itself when the mouse leaves it or a key is pressed, and passes clicks on to
// the window below, so that the tip never stands between the user and the list.
#include <afxwin.h>

#define OXITEMTIPWND_CLASSNAME _T("ItemTipWnd")
#define OXITEMTIP_TIMER_ID 221
#define OXITEMTIP_TIMER_PERIOD 100

class COXItemTipWnd : public CWnd
{
public:
    COXItemTipWnd();
    ~COXItemTipWnd() override;

    // Creates the hidden popup for the window whose items it shows; hbrBackground NULL paints with
    // the tooltip background colour.
    BOOL Create(CWnd* pOwner, HBRUSH hbrBackground = NULL);

    // Added virtual operations, in slot order.
    // Shows sText over lpRect (the owner's client coordinates; widened to the text and moved into
    // the work area, in place). nOffset is the horizontal text margin; -1 colours mean "not set".
    virtual void Display(LPRECT lpRect, CString sText, int nOffset, UINT nAlignment, CFont* pFont, COLORREF clrText,
                         COLORREF clrBackground);
    // Hides the tip; a given message is then posted to pTarget (or to the owner).
    virtual void Hide(MSG* pMsg = NULL, CWnd* pTarget = NULL);

    BOOL PreTranslateMessage(MSG* pMsg) override;

    CWnd* GetOwnerWnd() const { return m_pOwner; }
    UINT_PTR GetTimerID() const { return m_nTimerID; }

protected:
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    CWnd* m_pOwner;
    UINT_PTR m_nTimerID;
};
