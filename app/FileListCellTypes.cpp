#include "app/FileListCellTypes.h"

// The grid's progress, note and ellipsis types are being completed alongside this list; until
// they are part of the grid library these carry the types' names and identifiers over the default
// drawing (text and label), so cells registered with them keep their type indices and content.
namespace
{
const GUID kProgressId = {0x4585888D, 0xD9EB, 0x11D5, {0x9B, 0x37, 0x00, 0x50, 0xBA, 0xD4, 0x4B, 0xCD}};
const GUID kNoteId = {0x5B379535, 0xDCBF, 0x11D5, {0x9B, 0x39, 0x00, 0x50, 0xBA, 0xD4, 0x4B, 0xCD}};
const GUID kEllipsisId = {0x45858885, 0xD9EB, 0x11D5, {0x9B, 0x37, 0x00, 0x50, 0xBA, 0xD4, 0x4B, 0xCD}};

class CNamedCellType : public CUGCellType
{
public:
    CNamedCellType(LPCTSTR name, const GUID* id) : m_name(name), m_id(id) {}
    LPCTSTR GetName() override { return m_name; }
    LPCUGID GetTypeId() override { return m_id; }

private:
    LPCTSTR m_name;
    const GUID* m_id;
};
} // namespace

std::unique_ptr<CUGCellType> CreateProgressCellType()
{
    return std::unique_ptr<CUGCellType>(new CNamedCellType(_T("Progress Bar"), &kProgressId));
}

std::unique_ptr<CUGCellType> CreateNoteCellType()
{
    return std::unique_ptr<CUGCellType>(new CNamedCellType(_T("Note"), &kNoteId));
}

std::unique_ptr<CUGCellType> CreateEllipsisCellType()
{
    return std::unique_ptr<CUGCellType>(new CNamedCellType(_T("Ellipsis Text"), &kEllipsisId));
}
