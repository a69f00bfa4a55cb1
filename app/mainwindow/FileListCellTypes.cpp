#include "app/mainwindow/FileListCellTypes.h"

#include "widgets/grid/UGEllipsisType.h"
#include "widgets/grid/UGNoteType.h"
#include "widgets/grid/UGProgressType.h"

// The file list's status column shows a progress bar, its name column a note with the source's
// details; both come from the grid library's own cell types.

namespace
{

// The note type with its text kept inside the cell's margins: the cell's colour fills the whole
// cell, the text wraps within FileListTextRect.
class CFileListNoteType : public CUGNoteType
{
protected:
    void DrawCellText(CDC* dc, RECT* rect, int offset, int col, long row, CUGCell* cell, int selected,
                      int current) override
    {
        const CString text = cell->GetText() != NULL ? CString(cell->GetText(), cell->GetTextLength()) : CString();
        cell->SetText(_T(""));
        CUGNoteType::DrawCellText(dc, rect, offset, col, row, cell, selected, current);
        cell->SetText(text);
        RECT inside = FileListTextRect(*rect);
        CUGNoteType::DrawCellText(dc, &inside, offset, col, row, cell, selected, current);
    }
};

} // namespace

RECT FileListTextRect(const RECT& inner)
{
    RECT text = inner;
    text.left += FILE_LIST_TEXT_MARGIN;
    text.right -= FILE_LIST_TEXT_MARGIN;
    if (text.right < text.left) text.right = text.left;
    return text;
}

std::unique_ptr<CUGCellType> CreateProgressCellType() { return std::unique_ptr<CUGCellType>(new CUGProgressType()); }

std::unique_ptr<CUGCellType> CreateNoteCellType() { return std::unique_ptr<CUGCellType>(new CFileListNoteType()); }

std::unique_ptr<CUGCellType> CreateEllipsisCellType() { return std::unique_ptr<CUGCellType>(new CUGEllipsisType()); }
