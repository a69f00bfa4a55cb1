// CXTrackingTip - the tooltip the tip combo box and the tip list box lay over a clipped text:
// a tracking tooltip of one tool, owned by the control it covers and destroyed with this object.
#pragma once
#include <afxwin.h>
#include <commctrl.h>

class CXTrackingTip
{
public:
    // The owner's timer that watches for the cursor leaving while the tip shows.
    static constexpr UINT_PTR kTimer = 1;

    CXTrackingTip() = default;
    ~CXTrackingTip() { Destroy(); }
    CXTrackingTip(const CXTrackingTip&) = delete;
    CXTrackingTip& operator=(const CXTrackingTip&) = delete;

    // Creates the tip over owner in the owner's font, in selection colours (an earlier tip goes
    // first); without a border it sits flush on a list item. NULL window if the system refused.
    void Create(CWnd& owner, bool withoutBorder);
    void Destroy();
    HWND Window() const { return m_window; }

    // Width of text in the owner's font.
    int TextWidth(const CString& text) const;
    void SetColours(COLORREF back, COLORREF text);
    // Shows the whole text with the tip's top-left corner at a screen point and starts the watch.
    void ShowAt(const CString& text, CPoint screenTopLeft);
    void Hide();
    // For each timer tick of the owner: at a tick of the watch, hides the tip and ends the watch
    // once the cursor is outside clientArea (owner's client coordinates) or the owner is no
    // longer shown. False for a timer of the owner's own, which the owner handles itself.
    bool OnOwnerTimer(UINT_PTR timer, const CRect& clientArea, bool ownerShown = true);

private:
    CWnd* m_owner = NULL;
    HWND m_window = NULL;
    TOOLINFOW m_toolInfo = {};
};
