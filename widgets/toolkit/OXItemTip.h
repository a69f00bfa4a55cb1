#pragma once
// COXItemTip: the item-tip hook of report-view list controls. For a point over the list it finds
// the cell, decides whether its text is cut off (by the column, the list's client area or the
// screen's work area) and where the tip goes, over the cell in the column's alignment.
#include "widgets/toolkit/OXBaseItemTip.h"

#include <afxcmn.h>

class COXItemTip : public COXBaseItemTip<CListCtrl>
{
    DECLARE_DYNAMIC(COXItemTip)
public:
    COXItemTip() {}
    ~COXItemTip() override {}

    void GetItemTipInfo(OXITEMTIPINFO* pInfo) override;
};
