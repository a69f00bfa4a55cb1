// The comparison the in-memory source sorts with.
#include "UGCtrl.h"

int CUGCtrl::CompareCells(CUGCell* a, CUGCell* b, int flags)
{
    if (!a) return b ? 1 : 0;
    if (!b) return -1;
    if (flags & 0x2) std::swap(a, b); // descending
    const short type = a->GetDataType();
    if (type == UGCELLDATA_NUMBER || type == UGCELLDATA_BOOL || type == UGCELLDATA_CURRENCY)
    {
        const double x = a->GetNumber(), y = b->GetNumber();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    LPCTSTR x = a->GetText();
    if (!x || !*x) return 1;
    LPCTSTR y = b->GetText();
    if (!y || !*y) return -1;
    // Code unit by code unit, as unsigned 16-bit values.
    for (;; ++x, ++y)
    {
        const unsigned short cx = (unsigned short)*x, cy = (unsigned short)*y;
        if (cx != cy) return cx < cy ? -1 : 1;
        if (cx == 0) return 0;
    }
}
