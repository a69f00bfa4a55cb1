#pragma once
// The cell types the file list owns besides the grid's own: progress bar, note and ellipsis text.
// One place creates them, so the list does not depend on how the grid builds them.
#include <memory>
#include "widgets/grid/UGCellType.h"

std::unique_ptr<CUGCellType> CreateProgressCellType();
std::unique_ptr<CUGCellType> CreateNoteCellType();
std::unique_ptr<CUGCellType> CreateEllipsisCellType();
