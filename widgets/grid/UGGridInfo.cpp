/*
 * Builds a sheet's default state and releases what the sheet owns: the column template, the
 * heading defaults, the memory source, the size arrays and the column records with their default
 * cells.
 */
#include "UGGridInfo.h"

CUGGridInfo::CUGGridInfo()
{
    m_colDefaultTemplate = new CUGCell;
    m_hdgDefaults = new CUGCell;
    m_hdgDefaults->SetBackColor(::GetSysColor(COLOR_BTNFACE));
    m_hdgDefaults->SetBorder(UG_BDR_RAISED);
    m_hdgDefaults->SetAlignment(UG_ALIGNCENTER | UG_ALIGNVCENTER);
    m_hdgDefaults->SetXPStyle(UGCELL_THEME_HEADING);
    m_vScrollWidth = ::GetSystemMetrics(SM_CXVSCROLL);
    m_hScrollHeight = ::GetSystemMetrics(SM_CYHSCROLL);
    m_ownMemDataSource = new CUGMem;
    // The default source starts as the sheet's own one; the destructor deletes m_ownMemDataSource
    // and leaves this pointer alone.
    m_defDataSource = m_ownMemDataSource;
    m_arrowCursor = ::LoadCursorW(NULL, IDC_ARROW);
    m_weCursor = ::LoadCursorW(NULL, IDC_SIZEWE);
    m_nsCursor = ::LoadCursorW(NULL, IDC_SIZENS);
    m_defBorderPen.CreatePen(PS_SOLID, 1, RGB(220, 220, 220));
}

CUGGridInfo::~CUGGridInfo()
{
    if (m_colInfo)
    {
        for (int i = 0; i < m_numberCols; ++i) delete m_colInfo[i].colDefault;
        delete[] m_colInfo;
    }
    delete[] m_savedColWidths;
    delete[] m_savedRowHeights;
    delete[] m_rowHeights;
    delete m_colDefaultTemplate;
    delete m_hdgDefaults;
    delete m_ownMemDataSource;
}

int CUGGridInfo::RowHeight(long row) const
{
    // A row outside 0 to m_numberRows - 1 gets the default height, so it never indexes the array.
    if (m_uniformRowHeightFlag || !m_rowHeights || row < 0 || row >= m_numberRows) return m_defRowHeight;
    return m_rowHeights[row];
}
