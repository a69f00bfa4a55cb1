#pragma once
// The cell types that every grid registers after the default type: drop list (1), check box (2)
// and side arrows (3). Their names and identifiers are fixed; their input and drawing extend the
// default type.
#include "UGCellType.h"

class CUGDropListType : public CUGCellType
{
public:
    LPCTSTR GetName() override;
    LPCUGID GetTypeId() override;
};

class CUGCheckBoxType : public CUGCellType
{
public:
    LPCTSTR GetName() override;
    LPCUGID GetTypeId() override;
};

class CUGArrowType : public CUGCellType
{
public:
    LPCTSTR GetName() override;
    LPCUGID GetTypeId() override;
};
