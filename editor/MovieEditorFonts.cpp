// The names of a TrueType file: the movie editor shows the subtitle's face by its name.
#include "MovieEditorDlg.h"

namespace
{
const int kNameChars = 1023;     // kept of one name
const int kNameCopyBytes = 4095; // read of one name record
const DWORD kTrueTypeVersion = 0x00010000;
const ULONGLONG kTableDirectory = 12;
const ULONGLONG kTableRecordBytes = 16;
const ULONGLONG kNameRecordBytes = 12;
const ULONGLONG kNameTableHeader = 6;

// A read-only view of a whole file; empty when the file cannot be opened or mapped.
class MappedFile
{
public:
    explicit MappedFile(LPCTSTR path)
    {
        m_file = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
        if (m_file == INVALID_HANDLE_VALUE) return;
        LARGE_INTEGER size = {};
        if (!::GetFileSizeEx(m_file, &size) || size.QuadPart <= 0) return;
        m_mapping = ::CreateFileMappingW(m_file, NULL, PAGE_READONLY, 0, 0, NULL);
        if (m_mapping == NULL) return;
        m_data = static_cast<const BYTE*>(::MapViewOfFile(m_mapping, FILE_MAP_READ, 0, 0, 0));
        if (m_data != NULL) m_size = static_cast<ULONGLONG>(size.QuadPart);
    }
    ~MappedFile()
    {
        if (m_data != NULL) ::UnmapViewOfFile(m_data);
        if (m_mapping != NULL) ::CloseHandle(m_mapping);
        if (m_file != INVALID_HANDLE_VALUE) ::CloseHandle(m_file);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const BYTE* Data() const { return m_data; }
    ULONGLONG Size() const { return m_size; }
    // Whether [offset, offset + length) lies inside the file.
    bool Holds(ULONGLONG offset, ULONGLONG length) const { return offset <= m_size && length <= m_size - offset; }
    DWORD U16(ULONGLONG offset) const { return (DWORD(m_data[offset]) << 8) | m_data[offset + 1]; }
    DWORD U32(ULONGLONG offset) const
    {
        return (DWORD(m_data[offset]) << 24) | (DWORD(m_data[offset + 1]) << 16) | (DWORD(m_data[offset + 2]) << 8) |
               m_data[offset + 3];
    }

private:
    HANDLE m_file = INVALID_HANDLE_VALUE;
    HANDLE m_mapping = NULL;
    const BYTE* m_data = NULL;
    ULONGLONG m_size = 0;
};

CString FromAnsi(const CStringA& text)
{
    if (text.IsEmpty()) return CString();
    const int chars = ::MultiByteToWideChar(CP_ACP, 0, text, text.GetLength(), NULL, 0);
    CString wide;
    if (chars <= 0) return wide;
    LPWSTR buffer = wide.GetBuffer(chars);
    ::MultiByteToWideChar(CP_ACP, 0, text, text.GetLength(), buffer, chars);
    wide.ReleaseBuffer(chars);
    return wide;
}
} // namespace

BOOL ReadFontNames(LPCTSTR lpszFontFile, CString names[4])
{
    for (int i = 0; i < 4; ++i) names[i].Empty();
    if (lpszFontFile == NULL || *lpszFontFile == 0) return FALSE;
    MappedFile file(lpszFontFile);
    if (file.Data() == NULL || !file.Holds(0, kTableDirectory)) return FALSE;
    if (file.U32(0) != kTrueTypeVersion) return FALSE;
    const ULONGLONG tableCount = file.U16(4);
    if (!file.Holds(kTableDirectory, tableCount * kTableRecordBytes)) return FALSE;

    ULONGLONG nameOffset = 0;
    ULONGLONG nameLength = 0;
    bool found = false;
    for (ULONGLONG i = 0; i < tableCount; ++i)
    {
        const ULONGLONG record = kTableDirectory + i * kTableRecordBytes;
        const BYTE* tag = file.Data() + record;
        if (tag[0] == 0) break;
        if (memcmp(tag, "name", 4) != 0) continue;
        nameOffset = file.U32(record + 8);
        nameLength = file.U32(record + 12);
        found = true;
        break;
    }
    if (!found || nameLength < kNameTableHeader || !file.Holds(nameOffset, nameLength)) return FALSE;
    const ULONGLONG recordCount = file.U16(nameOffset + 2);
    const ULONGLONG storage = file.U16(nameOffset + 4);
    if (kNameTableHeader + recordCount * kNameRecordBytes > nameLength) return FALSE;

    // Slots by name id: 0 copyright, 1 family, 4 full name, 7 trademark.
    CStringA copyright, family, fullName, trademark;
    for (ULONGLONG i = 0; i < recordCount; ++i)
    {
        if (!copyright.IsEmpty() && !family.IsEmpty() && !fullName.IsEmpty() && !trademark.IsEmpty()) break;
        const ULONGLONG record = nameOffset + kNameTableHeader + i * kNameRecordBytes;
        CStringA* slot = NULL;
        switch (file.U16(record + 6))
        {
            case 0: slot = &copyright; break;
            case 1: slot = &family; break;
            case 4: slot = &fullName; break;
            case 7: slot = &trademark; break;
            default: continue;
        }
        ULONGLONG length = file.U16(record + 8);
        if (length > kNameCopyBytes) length = kNameCopyBytes;
        const ULONGLONG start = nameOffset + storage + file.U16(record + 10);
        if (length == 0 || !file.Holds(start, length)) continue;
        const char* bytes = reinterpret_cast<const char*>(file.Data() + start);
        // Names stored as 16-bit characters start with a 0 byte; only 8-bit names are kept.
        if (bytes[0] == 0 || !slot->IsEmpty()) continue;
        int kept = 0;
        while (kept < static_cast<int>(length) && kept < kNameChars && bytes[kept] != 0) ++kept;
        *slot = CStringA(bytes, kept);
    }
    if (fullName.IsEmpty()) fullName = family;
    names[0] = FromAnsi(fullName);
    names[1] = FromAnsi(copyright);
    names[2] = FromAnsi(trademark);
    names[3] = FromAnsi(family);
    return family.IsEmpty() ? FALSE : TRUE;
}
