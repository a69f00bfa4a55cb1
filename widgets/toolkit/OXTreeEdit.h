#pragma once
// COXTreeEdit: the list view's own label edit box, subclassed while a tree cell is edited as text.
// It is placed at an anchor in the cell's alignment and grows with its text up to a limit: the
// client width (mode A) or the cell's right edge (mode B).
#include <afxwin.h>

class COXTreeEdit : public CEdit
{
public:
    COXTreeEdit();

    void ResetPlacement();
    void SetAnchor(int x, int y, int nAlignment);
    void SetMaxWidth(int nWidth, int nHeight);
    void SetFixedRight(int nRight, int nHeight);
    void SetAutoSize(BOOL bAutoSize) { m_bAutoSize = bAutoSize; }
    BOOL IsAutoSize() const { return m_bAutoSize; }

    // Alignment values of SetAnchor.
    enum
    {
        alignLeft = 0,
        alignCenter = 1,
        alignRight = 2
    };

protected:
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    afx_msg void OnPaint();
    void PostNcDestroy() override;
    DECLARE_MESSAGE_MAP()

    int m_nExtraHeight;
    int m_nExtraWidth;
    BOOL m_bAutoSize;
    int m_nLimit;
    int m_nLimitHeight;
    BOOL m_bLimitToWidth;
    BOOL m_bFixedRight;
    int m_nAlignment;
    int m_nAnchorX;
    int m_nAnchorY;
    BOOL m_bPositioned;
};
