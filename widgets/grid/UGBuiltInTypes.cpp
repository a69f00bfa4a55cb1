#include "UGBuiltInTypes.h"

namespace
{
// {1667A6A0-F746-11D0-9C7F-0080C83F712F}
const GUID kDropListId = {0x1667A6A0, 0xF746, 0x11D0, {0x9C, 0x7F, 0x00, 0x80, 0xC8, 0x3F, 0x71, 0x2F}};
// {93AAB8D0-F749-11D0-9C7F-0080C83F712F}
const GUID kCheckBoxId = {0x93AAB8D0, 0xF749, 0x11D0, {0x9C, 0x7F, 0x00, 0x80, 0xC8, 0x3F, 0x71, 0x2F}};
// {F5C12593-D930-11D5-9B36-0050BAD44BCD}
const GUID kArrowId = {0xF5C12593, 0xD930, 0x11D5, {0x9B, 0x36, 0x00, 0x50, 0xBA, 0xD4, 0x4B, 0xCD}};
} // namespace

LPCTSTR CUGDropListType::GetName() { return L"DropList"; }
LPCUGID CUGDropListType::GetTypeId() { return &kDropListId; }
LPCTSTR CUGCheckBoxType::GetName() { return L"CheckBox"; }
LPCUGID CUGCheckBoxType::GetTypeId() { return &kCheckBoxId; }
LPCTSTR CUGArrowType::GetName() { return L"Side Arrows"; }
LPCUGID CUGArrowType::GetTypeId() { return &kArrowId; }
