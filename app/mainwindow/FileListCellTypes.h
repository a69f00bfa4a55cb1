#pragma once
// The cell types the file list owns besides the grid's own: progress bar, note and ellipsis text.
// One place creates them, so the list does not depend on how the grid builds them.
#include <afxwin.h>
#include <memory>
#include "widgets/grid/UGCellType.h"

std::unique_ptr<CUGCellType> CreateProgressCellType();
std::unique_ptr<CUGCellType> CreateNoteCellType();
std::unique_ptr<CUGCellType> CreateEllipsisCellType();

// The pixels a text cell of the list keeps clear between its text and its frame on either side: a
// line as wide as the cell would otherwise touch the grid line, and the first line the note mark
// in the cell's top right corner.
const int FILE_LIST_TEXT_MARGIN = 4;
// Where a text cell of the list wraps and draws its text, within the rectangle its frame leaves.
RECT FileListTextRect(const RECT& inner);
