/*
 * Tests window classes by name, finds the spin button attached to an edit field, and computes
 * where the boxes of a flat scroll bar go. The cool control template uses the search to treat an
 * edit field and its spin button as one, and the layout when it draws scroll bars. The layout
 * function touches no window, so its result depends on its arguments alone.
 */
#include "widgets/toolkit/OXCoolCtrl.h"

namespace
{

BOOL HasClassName(HWND hWnd, LPCTSTR lpszClass)
{
    if (hWnd == NULL) return FALSE;
    TCHAR szClass[257] = {0};
    if (::GetClassName(hWnd, szClass, 256) <= 0) return FALSE;
    return ::lstrcmpi(szClass, lpszClass) == 0;
}

} // namespace

BOOL OXIsEditWindow(HWND hWnd) { return HasClassName(hWnd, _T("Edit")); }

BOOL OXIsUpDownWindow(HWND hWnd) { return HasClassName(hWnd, UPDOWN_CLASS); }

HWND OXGetBuddyUpDown(HWND hWnd)
{
    if (!OXIsEditWindow(hWnd)) return NULL;
    HWND hWndParent = ::GetParent(hWnd);
    if (hWndParent == NULL) return NULL;
    for (HWND hWndChild = ::GetWindow(hWndParent, GW_CHILD); hWndChild != NULL;
         hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT))
    {
        // Up-down controls without a permanent MFC object are passed over.
        if (!OXIsUpDownWindow(hWndChild) || CWnd::FromHandlePermanent(hWndChild) == NULL) continue;
        if (reinterpret_cast<HWND>(::SendMessage(hWndChild, UDM_GETBUDDY, 0, 0)) != hWnd) continue;
        if (::GetWindowLong(hWndChild, GWL_STYLE) & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) return hWndChild;
    }
    return NULL;
}

OXCOOLSCROLLLAYOUT OXCalcCoolScrollLayout(int barLength, int systemArrowSize, const SCROLLINFO& info)
{
    OXCOOLSCROLLLAYOUT layout = {};
    layout.arrowSize = systemArrowSize;
    // A bar shorter than two arrows gets two half-length boxes and an empty track.
    if (barLength < 2 * systemArrowSize) layout.arrowSize = barLength / 2;
    layout.trackStart = layout.arrowSize;
    layout.trackLength = barLength - 2 * layout.arrowSize;

    const int nPage = static_cast<int>(info.nPage);
    // Returning here means no thumb: the page exceeds the range or is unset, or the track is
    // shorter than the minimum thumb of 8. The test also keeps the divisor below at 1 or more.
    if (nPage > info.nMax || nPage == 0 || layout.trackLength < 8) return layout;

    // With a bar of 200, arrows of 17, nMax 99, nPage 10 and nPos 45, the track is 166 and the
    // thumb 17; the offset 149 * 45 / 90 = 74.5 rounds to 75, so the thumb starts at 92.
    int nThumb = static_cast<int>(static_cast<double>(layout.trackLength) * nPage / (info.nMax + 1.0) + 0.5);
    if (nThumb < 8) nThumb = 8;
    const unsigned int nDivisor = static_cast<unsigned int>(info.nMax - nPage + 1);
    int nOffset = static_cast<int>(static_cast<double>(layout.trackLength - nThumb) * info.nPos / nDivisor + 0.5);
    if (nOffset + nThumb > layout.trackLength) nOffset = layout.trackLength - nThumb;
    layout.bThumb = TRUE;
    layout.thumbStart = layout.trackStart + nOffset;
    layout.thumbLength = nThumb;
    return layout;
}

// The instantiations the dialogs use; built here so that every one of them compiles with the library.
#include "widgets/toolkit/OXEdit.h"
#include "widgets/toolkit/OXFontComboBox.h"

template class COXCoolCtrl<CStatic>;
template class COXCoolCtrl<CEdit>;
template class COXCoolCtrl<CButton>;
template class COXCoolCtrl<CComboBox>;
template class COXCoolCtrl<CListBox>;
template class COXCoolCtrl<COXEdit>;
template class COXCoolCtrl<COXFontComboBox>;
