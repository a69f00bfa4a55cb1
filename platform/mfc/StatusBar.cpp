// CStatusBar: the panes of a common-controls status window, their widths, texts and styles,
// command updates, and the fly-by text the frame sets through WM_SETTEXT.
#include "afxext.h"
#include <vector>

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

namespace
{
const int kPaneMargin = 3; // space inside a pane on each side of its text
}

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_SETTEXT, &CStatusBar::OnSetText)
    ON_MESSAGE(WM_GETTEXT, &CStatusBar::OnGetText)
    ON_MESSAGE(WM_GETTEXTLENGTH, &CStatusBar::OnGetTextLength)
    ON_MESSAGE(SB_SETMINHEIGHT, &CStatusBar::OnSetMinHeight)
END_MESSAGE_MAP()

CStatusBar::CStatusBar() : m_nMinHeight(0), m_pData(NULL), m_nCount(0)
{
    // The control draws its own edges; the bar adds none.
    m_cxLeftBorder = m_cxRightBorder = 0;
    m_cyTopBorder = m_cyBottomBorder = 0;
}

CStatusBar::~CStatusBar()
{
    // Frees the panes together with their texts.
    delete[] m_pData;
    m_pData = NULL;
    m_nCount = 0;
}

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) { return CreateEx(pParentWnd, 0, dwStyle, nID); }

BOOL CStatusBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, UINT nID)
{
    // Keeps the bar's own style bits without the borders, which the control draws.
    m_dwStyle = dwStyle & CBRS_ALL & ~CBRS_BORDER_ANY;
    if (pParentWnd != NULL && pParentWnd->IsFrameWnd()) m_pDockSite = static_cast<CFrameWnd*>(pParentWnd);
    // The bar bits share the low word with the control's styles; the framework places the control.
    const DWORD dwWndStyle =
        (dwStyle & ~CBRS_ALL) | dwCtrlStyle | CCS_NOPARENTALIGN | CCS_NOMOVEY | CCS_NODIVIDER | CCS_NORESIZE;
    if (!CWnd::Create(STATUSCLASSNAMEW, NULL, dwWndStyle, CRect(0, 0, 0, 0), pParentWnd, nID)) return FALSE;
    // TextWidth and CalcFixedLayout ask the control for its font, so this choice decides pane
    // widths and bar height.
    SetFont(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))), FALSE);
    return TRUE;
}

// The range check for the methods that take a pane index. The pointer is good until the next
// SetIndicators, which frees the array.
AFX_STATUSPANE* CStatusBar::GetPanePtr(int nIndex) const
{
    ENSURE_ARG(nIndex >= 0 && nIndex < m_nCount);
    return &m_pData[nIndex];
}

int CStatusBar::TextWidth(const CString& text) const
{
    // Without a window this is the screen's device context, measured with the font it already has.
    HDC hdc = ::GetDC(m_hWnd);
    HFONT hFont = m_hWnd != NULL ? reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0)) : NULL;
    HGDIOBJ oldFont = hFont != NULL ? ::SelectObject(hdc, hFont) : NULL;
    SIZE size = {0, 0};
    ::GetTextExtentPoint32W(hdc, text, text.GetLength(), &size);
    // The old font goes back before the context is released, as the selected one belongs to the
    // control.
    if (oldFont != NULL) ::SelectObject(hdc, oldFont);
    ::ReleaseDC(m_hWnd, hdc);
    return size.cx;
}

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    ENSURE_ARG(nIDCount >= 0 && (nIDCount == 0 || lpIDArray != NULL));
    // Old panes go first with their texts and styles; a count of 0 leaves the bar without panes.
    delete[] m_pData;
    m_pData = nIDCount > 0 ? new AFX_STATUSPANE[nIDCount] : NULL;
    m_nCount = nIDCount;
    BOOL bResult = TRUE;
    for (int i = 0; i < nIDCount; ++i)
    {
        AFX_STATUSPANE* pSBP = &m_pData[i];
        pSBP->nID = lpIDArray[i];
        pSBP->nStyle = SBPS_NORMAL;
        pSBP->cxText = 0;
        pSBP->nFlags = 0;
        // Separators load no text. One after the first keeps width 0 until SetPaneInfo gives it
        // another.
        if (pSBP->nID != ID_SEPARATOR)
        {
            pSBP->strText = AfxLoadFrameworkString(pSBP->nID);
            // A missing text makes the result FALSE, but the remaining panes are still set up.
            if (pSBP->strText.IsEmpty()) bResult = FALSE;
            pSBP->cxText = TextWidth(pSBP->strText);
        }
        else if (i == 0)
        {
            // The first separator is the message pane: it takes the room the others leave.
            pSBP->nStyle = SBPS_NOBORDERS | SBPS_STRETCH;
            // A token minimum; UpdateAllPanes adds the free width.
            pSBP->cxText = 1;
        }
    }
    UpdateAllPanes(TRUE, TRUE);
    return bResult;
}

// The first match wins, so searching for ID_SEPARATOR finds the leftmost separator. The result is
// -1 if no pane has the ID.
int CStatusBar::CommandToIndex(UINT nIDFind) const
{
    for (int i = 0; i < m_nCount; ++i)
        if (m_pData[i].nID == nIDFind) return i;
    return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const { return GetPanePtr(nIndex)->nID; }

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    ENSURE_ARG(lpRect != NULL);
    // The rectangle is empty if there is no window or the control does not accept the index.
    if (m_hWnd == NULL || !::SendMessageW(m_hWnd, SB_GETRECT, nIndex, reinterpret_cast<LPARAM>(lpRect)))
        ::SetRectEmpty(lpRect);
}

CString CStatusBar::GetPaneText(int nIndex) const { return GetPanePtr(nIndex)->strText; }

void CStatusBar::GetPaneText(int nIndex, CString& rString) const { rString = GetPanePtr(nIndex)->strText; }

BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate)
{
    AFX_STATUSPANE* pSBP = GetPanePtr(nIndex);
    CString text = lpszNewText != NULL ? lpszNewText : L"";
    // Equal text can be skipped only if the control already shows it. After a call with bUpdate
    // FALSE the flag is still set, so a second call with the same text must go on and send it.
    if (!(pSBP->nFlags & SBPF_UPDATE) && pSBP->strText == text) return TRUE;
    pSBP->strText = text;
    if (!bUpdate)
    {
        // Marks the text as stored but not yet sent; UpdatePaneText clears the mark.
        pSBP->nFlags |= SBPF_UPDATE;
        return TRUE;
    }
    UpdatePaneText(nIndex);
    return TRUE;
}

void CStatusBar::UpdatePaneText(int nIndex)
{
    AFX_STATUSPANE& pane = *GetPanePtr(nIndex);
    pane.nFlags &= ~SBPF_UPDATE;
    // Without a window the text stays in the pane, from where UpdateAllPanes can send it later.
    if (m_hWnd == NULL) return;
    // The low byte carries the index and the bits above it the drawing style. The mask keeps bits
    // that only this class uses, such as SBPS_STRETCH, away from the control.
    WPARAM flags = nIndex | (pane.nStyle & (SBT_NOBORDERS | SBT_POPOUT | SBT_OWNERDRAW));
    // A disabled pane shows no text; an owner-drawn one gets its index as its data.
    LPARAM text = (pane.nStyle & SBPS_OWNERDRAW)
                      ? static_cast<LPARAM>(nIndex)
                      : reinterpret_cast<LPARAM>((pane.nStyle & SBPS_DISABLED) ? L"" : pane.strText.GetString());
    ::SendMessageW(m_hWnd, SB_SETTEXTW, flags, text);
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const
{
    AFX_STATUSPANE* pSBP = GetPanePtr(nIndex);
    nID = pSBP->nID;
    nStyle = pSBP->nStyle;
    // The width of the text alone; UpdateAllPanes adds a margin of 3 on each side.
    cxWidth = pSBP->cxText;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    AFX_STATUSPANE* pSBP = GetPanePtr(nIndex);
    // XOR leaves the bits that differ. Only a new width or a change of stretching moves the edges;
    // for other styles sending the texts again is enough.
    BOOL bRects = pSBP->cxText != cxWidth || ((pSBP->nStyle ^ nStyle) & SBPS_STRETCH) != 0;
    pSBP->nID = nID;
    pSBP->nStyle = nStyle;
    pSBP->cxText = cxWidth;
    UpdateAllPanes(bRects, TRUE);
}

UINT CStatusBar::GetPaneStyle(int nIndex) const { return GetPanePtr(nIndex)->nStyle; }

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle)
{
    AFX_STATUSPANE* pSBP = GetPanePtr(nIndex);
    // Command updates come through here again and again, so an unchanged style must not cause a
    // redraw.
    if (pSBP->nStyle == nStyle) return;
    BOOL bRects = ((pSBP->nStyle ^ nStyle) & SBPS_STRETCH) != 0;
    pSBP->nStyle = nStyle;
    UpdateAllPanes(bRects, TRUE);
}

void CStatusBar::GetControlBorders(int& cxBorder, int& cyBorder, int& cxGap) const
{
    // Stays zero without a window. The control fills in the horizontal border, the vertical border
    // and the gap between panes, in this order.
    int borders[3] = {0, 0, 0};
    if (m_hWnd != NULL) ::SendMessageW(m_hWnd, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    cxBorder = borders[0];
    cyBorder = borders[1];
    cxGap = borders[2];
}

void CStatusBar::UpdateAllPanes(BOOL bUpdateRects, BOOL bUpdateText)
{
    if (m_hWnd == NULL || m_nCount == 0) return;
    if (bUpdateRects)
    {
        int cxBorder, cyBorder, cxGap;
        GetControlBorders(cxBorder, cyBorder, cxGap);
        CRect rect;
        GetClientRect(&rect);
        // What the fixed panes leave goes to the stretching ones, shared evenly.
        int cxExtra = rect.Width() - 2 * cxBorder;
        int nStretch = 0;
        for (int i = 0; i < m_nCount; ++i)
        {
            // With a width of 300, no border, a gap of 2 and panes of 1 (stretching) and 40, this
            // leaves 300 - 7 - 48 = 245. The right edges become 252 and 300.
            cxExtra -= m_pData[i].cxText + 2 * kPaneMargin + (i > 0 ? cxGap : 0);
            if (m_pData[i].nStyle & SBPS_STRETCH) ++nStretch;
        }
        int* rights = new int[m_nCount];
        int right = cxBorder;
        for (int i = 0; i < m_nCount; ++i)
        {
            if (i > 0) right += cxGap;
            right += m_pData[i].cxText + 2 * kPaneMargin;
            // In a bar too narrow for its panes nothing is shared out; they keep their widths and
            // run past the edge.
            if ((m_pData[i].nStyle & SBPS_STRETCH) && cxExtra > 0)
            {
                // Dividing by the panes still to be served loses no pixel: 101 for two panes gives
                // 50, then 51.
                int share = cxExtra / nStretch;
                right += share;
                cxExtra -= share;
                --nStretch;
            }
            rights[i] = right;
        }
        ::SendMessageW(m_hWnd, SB_SETPARTS, m_nCount, reinterpret_cast<LPARAM>(rights));
        // SendMessage returns after the control has handled the edges, so the array is no longer
        // needed.
        delete[] rights;
    }
    if (bUpdateText)
    {
        for (int i = 0; i < m_nCount; ++i) UpdatePaneText(i);
    }
}

CSize CStatusBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    int cxBorder, cyBorder, cxGap;
    GetControlBorders(cxBorder, cyBorder, cxGap);
    TEXTMETRICW tm;
    // Zeroed so that the height is still defined if the metrics cannot be read.
    ZeroMemory(&tm, sizeof(tm));
    HDC hdc = ::GetDC(m_hWnd);
    HFONT hFont = m_hWnd != NULL ? reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0)) : NULL;
    HGDIOBJ oldFont = hFont != NULL ? ::SelectObject(hdc, hFont) : NULL;
    ::GetTextMetricsW(hdc, &tm);
    if (oldFont != NULL) ::SelectObject(hdc, oldFont);
    ::ReleaseDC(m_hWnd, hdc);
    // Text height plus the control's borders and a pane edge above and below.
    int cy = tm.tmHeight - tm.tmInternalLeading + 2 * cyBorder + 4;
    // A text height of 16 with 3 of leading and a border of 2 needs 13 + 4 + 4 = 21; a larger
    // minimum set through SB_SETMINHEIGHT wins.
    if (cy < m_nMinHeight) cy = m_nMinHeight;
    (void)bHorz;
    // When stretching, the width is a huge value that stands for all the room there is.
    return CSize(bStretch ? 32767 : 0, cy);
}

// Draws nothing, yet OnChildNotify reports WM_DRAWITEM as handled.
void CStatusBar::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CStatusBar::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_DRAWITEM)
    {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        if (pResult != NULL) *pResult = TRUE;
        return TRUE;
    }
    return CControlBar::OnChildNotify(message, wParam, lParam, pResult);
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CStatusCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(m_nCount);
    // The index lives in the state object because Enable, SetCheck and SetText use it to find
    // their pane.
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex)
    {
        state.m_nID = m_pData[state.m_nIndex].nID;
        if (state.m_nID == ID_SEPARATOR) continue; // the program's own text
        // The bar's own handlers come first; pTarget is asked only if they do not take the
        // command.
        if (CWnd::OnCmdMsg(state.m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), &state, NULL)) continue;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

void CStatusBar::OnSize(UINT nType, int cx, int cy)
{
    // The control gets the message first, with its original parameters, and so knows its new size
    // before the panes are laid out.
    Default();
    (void)nType;
    (void)cx;
    (void)cy;
    // The control measures its panes only when their right edges change, so after a new height
    // they would keep the old one: edges that differ from every real layout make it measure again.
    if (m_hWnd != NULL && m_nCount > 0)
    {
        std::vector<int> rights(m_nCount, -1);
        ::SendMessageW(m_hWnd, SB_SETPARTS, m_nCount, reinterpret_cast<LPARAM>(rights.data()));
    }
    // Only the edges depend on the size; the texts need not be sent again.
    UpdateAllPanes(TRUE, FALSE);
}

// The control paints itself; the bar adds nothing.
void CStatusBar::OnPaint() { Default(); }

BOOL CStatusBar::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }

LRESULT CStatusBar::OnSetText(WPARAM, LPARAM lParam)
{
    // The frame's fly-by text goes to the message pane.
    int nIndex = CommandToIndex(ID_SEPARATOR);
    // Without a separator there is no message pane, and the text is refused.
    if (nIndex < 0) return -1;
    return SetPaneText(nIndex, reinterpret_cast<LPCTSTR>(lParam)) ? 0 : -1;
}

LRESULT CStatusBar::OnGetText(WPARAM wParam, LPARAM lParam)
{
    int nIndex = CommandToIndex(ID_SEPARATOR);
    // A buffer size of 0 must be refused here, as the length below would become -1.
    if (nIndex < 0 || wParam == 0 || lParam == 0) return 0;
    const CString& text = m_pData[nIndex].strText;
    // One place is kept for the terminator: "Ready!" in a buffer of 5 becomes "Read", and 4 is
    // returned.
    int n = text.GetLength() < static_cast<int>(wParam) - 1 ? text.GetLength() : static_cast<int>(wParam) - 1;
    wmemcpy(reinterpret_cast<LPWSTR>(lParam), text.GetString(), n);
    reinterpret_cast<LPWSTR>(lParam)[n] = 0;
    return n;
}

LRESULT CStatusBar::OnGetTextLength(WPARAM, LPARAM)
{
    int nIndex = CommandToIndex(ID_SEPARATOR);
    // Counted without the terminator, so a buffer needs one character more.
    return nIndex < 0 ? 0 : m_pData[nIndex].strText.GetLength();
}

LRESULT CStatusBar::OnSetMinHeight(WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = DefWindowProc(SB_SETMINHEIGHT, wParam, lParam);
    // Kept in addition to the control's own record because CalcFixedLayout works out the height
    // itself.
    m_nMinHeight = static_cast<int>(wParam);
    return lResult;
}

// ---------------------------------------------------------------------------------------------
// CStatusCmdUI
// ---------------------------------------------------------------------------------------------
void CStatusCmdUI::Enable(BOOL bOn)
{
    // Tells DoUpdate that a handler has decided, so that it does not disable the pane for want of
    // one.
    m_bEnableChanged = TRUE;
    CStatusBar* pStatusBar = static_cast<CStatusBar*>(m_pOther);
    // Only the disabled bit changes. The pane then shows no text but keeps it, so enabling it
    // again brings the text back.
    UINT nNewStyle = pStatusBar->GetPaneStyle(static_cast<int>(m_nIndex)) & ~SBPS_DISABLED;
    if (!bOn) nNewStyle |= SBPS_DISABLED;
    pStatusBar->SetPaneStyle(static_cast<int>(m_nIndex), nNewStyle);
}

void CStatusCmdUI::SetCheck(int nCheck)
{
    CStatusBar* pStatusBar = static_cast<CStatusBar*>(m_pOther);
    UINT nNewStyle = pStatusBar->GetPaneStyle(static_cast<int>(m_nIndex)) & ~SBPS_POPOUT;
    // Any nonzero value counts as checked, the indeterminate state included.
    if (nCheck != 0) nNewStyle |= SBPS_POPOUT;
    pStatusBar->SetPaneStyle(static_cast<int>(m_nIndex), nNewStyle);
}

void CStatusCmdUI::SetText(LPCTSTR lpszText)
{
    // The pane keeps its width, so longer text does not widen it. NULL clears the text.
    static_cast<CStatusBar*>(m_pOther)->SetPaneText(static_cast<int>(m_nIndex), lpszText);
}
