#include "app/mainwindow/FileListCellTypes.h"

#include "widgets/grid/UGEllipsisType.h"
#include "widgets/grid/UGNoteType.h"
#include "widgets/grid/UGProgressType.h"

// The file list's status column shows a progress bar, its name column a note with the source's
// details; both come from the grid library's own cell types.

std::unique_ptr<CUGCellType> CreateProgressCellType() { return std::unique_ptr<CUGCellType>(new CUGProgressType()); }

std::unique_ptr<CUGCellType> CreateNoteCellType() { return std::unique_ptr<CUGCellType>(new CUGNoteType()); }

std::unique_ptr<CUGCellType> CreateEllipsisCellType() { return std::unique_ptr<CUGCellType>(new CUGEllipsisType()); }
