// CUIStatusBar and CStatusBarPane: pane icons, their drawing and the panes' stored form.
#include "portable/shell/UIStatusBar.h"

CStatusBarPane::~CStatusBarPane() {}

void CStatusBarPane::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << static_cast<DWORD>(m_nID) << static_cast<DWORD>(m_nStyle) << static_cast<DWORD>(m_nWidth);
    else
    {
        DWORD id, style, width;
        ar >> id >> style >> width;
        m_nID = id;
        m_nStyle = style;
        m_nWidth = width;
    }
}

BOOL CStatusBarPane::RemoveImage(int nImage)
{
    POSITION pos = m_images.Find(nImage);
    if (pos == NULL) return FALSE;
    m_images.RemoveAt(pos);
    return TRUE;
}

CUIStatusBar::CUIStatusBar() : m_nBarHeight(::GetSystemMetrics(SM_CYSMICON) + 4) {}

CUIStatusBar::~CUIStatusBar() { DeletePanes(); }

void CUIStatusBar::DeletePanes()
{
    while (!m_panes.IsEmpty()) delete m_panes.RemoveHead();
    m_mapPanes.RemoveAll();
}

BOOL CUIStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    BOOL bResult = CStatusBar::SetIndicators(lpIDArray, nIDCount);
    DeletePanes();
    for (int i = 0; i < nIDCount; ++i)
    {
        UINT nID, nStyle;
        int cxWidth;
        GetPaneInfo(i, nID, nStyle, cxWidth);
        CStatusBarPane* pPane = new CStatusBarPane(nID, nStyle, static_cast<UINT>(cxWidth));
        m_panes.AddTail(pPane);
        m_mapPanes.SetAt(nID, pPane);
    }
    return bResult;
}

CStatusBarPane* CUIStatusBar::GetStatusPane(UINT nPaneID) const
{
    if (nPaneID == 0) return m_panes.IsEmpty() ? NULL : static_cast<CStatusBarPane*>(m_panes.GetHead());
    CStatusBarPane* pPane = NULL;
    return m_mapPanes.Lookup(nPaneID, pPane) ? pPane : NULL;
}

int CUIStatusBar::AddIcon(UINT nPaneID, HICON hIcon)
{
    CStatusBarPane* pPane = GetStatusPane(nPaneID);
    if (pPane == NULL || hIcon == NULL) return -1;
    if (m_images.m_hImageList == NULL)
        m_images.Create(::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), ILC_COLOR32 | ILC_MASK, 0, 4);
    int nImage = m_images.Add(hIcon);
    if (nImage < 0) return -1;
    pPane->AddImage(nImage);
    int nIndex = CommandToIndex(pPane->GetID());
    if (nIndex >= 0)
    {
        SetPaneStyle(nIndex, GetPaneStyle(nIndex) | SBPS_OWNERDRAW);
        Invalidate();
    }
    return nImage;
}

BOOL CUIStatusBar::RemoveIcon(UINT nPaneID, int nImage)
{
    CStatusBarPane* pPane = GetStatusPane(nPaneID);
    if (pPane == NULL || !pPane->RemoveImage(nImage)) return FALSE;
    Invalidate();
    return TRUE;
}

void CUIStatusBar::RemoveAllIcons(UINT nPaneID)
{
    CStatusBarPane* pPane = GetStatusPane(nPaneID);
    if (pPane == NULL) return;
    while (!pPane->GetImages().IsEmpty()) pPane->RemoveImage(pPane->GetImages().GetHead());
    Invalidate();
}

void CUIStatusBar::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar.WriteCount(m_panes.GetCount());
        for (POSITION pos = m_panes.GetHeadPosition(); pos != NULL;) m_panes.GetNext(pos)->Serialize(ar);
        return;
    }
    DeletePanes();
    DWORD_PTR n = ar.ReadCount();
    for (DWORD_PTR i = 0; i < n; ++i)
    {
        CStatusBarPane* pPane = new CStatusBarPane;
        try
        {
            pPane->Serialize(ar);
        }
        catch (...)
        {
            delete pPane;
            throw;
        }
        m_panes.AddTail(pPane);
        m_mapPanes.SetAt(pPane->GetID(), pPane);
    }
}

void CUIStatusBar::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    int nIndex = static_cast<int>(lpDrawItemStruct->itemID);
    if (nIndex < 0 || nIndex >= GetCount()) return;
    CStatusBarPane* pPane = GetStatusPane(GetItemID(nIndex));
    CDC dc;
    dc.Attach(lpDrawItemStruct->hDC);
    CRect rc(lpDrawItemStruct->rcItem);
    dc.FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
    int cxIcon = ::GetSystemMetrics(SM_CXSMICON), cyIcon = ::GetSystemMetrics(SM_CYSMICON);
    int x = rc.left;
    if (pPane != NULL && m_images.m_hImageList != NULL)
    {
        const CList<int, int>& images = pPane->GetImages();
        for (POSITION pos = images.GetHeadPosition(); pos != NULL;)
        {
            int nImage = images.GetNext(pos);
            m_images.Draw(&dc, nImage, CPoint(x, rc.top + (rc.Height() - cyIcon) / 2), ILD_TRANSPARENT);
            x += cxIcon + 5;
        }
    }
    CRect rcText(x, rc.top, rc.right, rc.bottom);
    int nOldMode = dc.SetBkMode(TRANSPARENT);
    COLORREF oldText = dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    CFont* pOldFont = dc.SelectObject(GetFont());
    CString text = GetPaneText(nIndex);
    dc.DrawText(text, &rcText, DT_NOPREFIX | DT_EXPANDTABS | DT_SINGLELINE | DT_VCENTER);
    dc.SelectObject(pOldFont);
    dc.SetTextColor(oldText);
    dc.SetBkMode(nOldMode);
    dc.Detach();
}

CSize CUIStatusBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CSize size = CStatusBar::CalcFixedLayout(bStretch, bHorz);
    if (size.cy < m_nBarHeight) size.cy = m_nBarHeight;
    return size;
}
