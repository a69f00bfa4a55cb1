#pragma once
// A cell drawn as a progress bar: the cell's number (0 to 100) fills that share of the cell in the
// highlight colour, with the percentage or the label as caption.
#include "UGCellType.h"

class CUGProgressType : public CUGCellType
{
public:
    LPCTSTR GetName() override;
    LPCUGID GetTypeId() override;
    void Draw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) override;
    void GetBestSize(CDC* dc, CSize* size, CUGCell* cell) override;

    // Style value that shows the label as caption.
    enum
    {
        kLabelCaption = 2
    };

private:
    static int Percent(CUGCell* cell);
    static CString Caption(CUGCell* cell, int percent);
};
