// The names of a TrueType file: the movie editor shows the subtitle's face by its name.
#include "MovieEditorDlg.h"

namespace
{
const int kNameChars = 1023;     // kept of one name
// For a 16-bit name 4095 bytes hold 2047 whole characters, so kNameChars is the limit that cuts
// it.
const int kNameCopyBytes = 4095; // read of one name record
// Files that open with another tag, such as "OTTO" fonts or "ttcf" collections, are refused by
// ReadFontNames.
const DWORD kTrueTypeVersion = 0x00010000;
// Table record i starts at 12 + 16 * i: its tag comes first, the table's offset at +8 and its
// length at +12.
const ULONGLONG kTableDirectory = 12;
const ULONGLONG kTableRecordBytes = 16;
const ULONGLONG kNameRecordBytes = 12;
const ULONGLONG kNameTableHeader = 6;

// A read-only view of a whole file; empty when the file cannot be opened or mapped.
class MappedFile
{
public:
    // Each early return leaves m_data NULL and m_size 0, and the destructor releases just what was
    // opened. An empty file stops at the size check, since Windows cannot map one.
    explicit MappedFile(LPCTSTR path)
    {
        m_file = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
        if (m_file == INVALID_HANDLE_VALUE) return;
        LARGE_INTEGER size = {};
        if (!::GetFileSizeEx(m_file, &size) || size.QuadPart <= 0) return;
        m_mapping = ::CreateFileMappingW(m_file, NULL, PAGE_READONLY, 0, 0, NULL);
        if (m_mapping == NULL) return;
        m_data = static_cast<const BYTE*>(::MapViewOfFile(m_mapping, FILE_MAP_READ, 0, 0, 0));
        // Set only once the view exists, so Holds refuses every non-empty range while there is no
        // data.
        if (m_data != NULL) m_size = static_cast<ULONGLONG>(size.QuadPart);
    }
    ~MappedFile()
    {
        if (m_data != NULL) ::UnmapViewOfFile(m_data);
        if (m_mapping != NULL) ::CloseHandle(m_mapping);
        if (m_file != INVALID_HANDLE_VALUE) ::CloseHandle(m_file);
    }
    // A copy would unmap the view and close both handles a second time.
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const BYTE* Data() const { return m_data; }
    ULONGLONG Size() const { return m_size; }
    // Whether [offset, offset + length) lies inside the file.
    bool Holds(ULONGLONG offset, ULONGLONG length) const { return offset <= m_size && length <= m_size - offset; }
    // Font files are big-endian. Neither reader checks its range, so the caller must have passed
    // the bytes through Holds first.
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

// Internal order only; ReadFontNames maps the slots to the order of names[] at its end.
enum
{
    kCopyrightSlot,
    kFamilySlot,
    kFullNameSlot,
    kTrademarkSlot,
    kSlots
};

// Returns -1 for a name id that is not kept, and the caller skips that record.
int SlotOf(DWORD nameId)
{
    switch (nameId)
    {
        case 0: return kCopyrightSlot;
        case 1: return kFamilySlot;
        case 4: return kFullNameSlot;
        case 7: return kTrademarkSlot;
        default: return -1;
    }
}

bool AllFilled(const CStringA slots[kSlots])
{
    for (int i = 0; i < kSlots; ++i)
        if (slots[i].IsEmpty()) return false;
    return true;
}

// The Unicode (0) and Windows (3) platforms store their names as big-endian 16-bit characters.
bool IsUtf16Platform(DWORD platform) { return platform == 0 || platform == 3; }

// A 16-bit name up to its first 0 character, at most the characters a name keeps.
CString FromUtf16BigEndian(const BYTE* bytes, int length)
{
    CString text;
    // The i + 1 test drops an odd last byte: 5 bytes give two characters.
    for (int i = 0; i + 1 < length && text.GetLength() < kNameChars; i += 2)
    {
        const wchar_t c = static_cast<wchar_t>((bytes[i] << 8) | bytes[i + 1]);
        if (c == 0) break;
        text += c;
    }
    return text;
}

CString FromAnsi(const CStringA& text)
{
    if (text.IsEmpty()) return CString();
    // The explicit length means no terminator is counted or written, so ReleaseBuffer must be told
    // the length too.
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
    // Cleared before the first check, so an early FALSE never leaves a previous file's names
    // behind.
    for (int i = 0; i < 4; ++i) names[i].Empty();
    if (lpszFontFile == NULL || *lpszFontFile == 0) return FALSE;
    MappedFile file(lpszFontFile);
    if (file.Data() == NULL || !file.Holds(0, kTableDirectory)) return FALSE;
    if (file.U32(0) != kTrueTypeVersion) return FALSE;
    const ULONGLONG tableCount = file.U16(4);
    // The count is 16 bits wide, so the product is at most 65535 * 16 and cannot overflow.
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
    // From here on the table's header can be read without another check.
    if (!found || nameLength < kNameTableHeader || !file.Holds(nameOffset, nameLength)) return FALSE;
    const ULONGLONG recordCount = file.U16(nameOffset + 2);
    const ULONGLONG storage = file.U16(nameOffset + 4);
    // Covers every record the loop below reads: 25 records need 6 + 25 * 12 = 306 bytes.
    if (kNameTableHeader + recordCount * kNameRecordBytes > nameLength) return FALSE;

    // Slots by name id: 0 copyright, 1 family, 4 full name, 7 trademark; 8-bit names (converted from
    // the ANSI code page) and 16-bit ones apart, since a font may carry only the latter.
    CStringA narrow[kSlots];
    CString wide[kSlots];
    for (ULONGLONG i = 0; i < recordCount; ++i)
    {
        // Stops early on the 8-bit names alone, because they win over whatever 16-bit names are
        // still to come.
        if (AllFilled(narrow)) break;
        const ULONGLONG record = nameOffset + kNameTableHeader + i * kNameRecordBytes;
        const int slot = SlotOf(file.U16(record + 6));
        if (slot < 0) continue;
        ULONGLONG length = file.U16(record + 8);
        // Cut before the range check, so an overlong record needs only its first 4095 bytes inside
        // the file.
        if (length > kNameCopyBytes) length = kNameCopyBytes;
        const ULONGLONG start = nameOffset + storage + file.U16(record + 10);
        if (length == 0 || !file.Holds(start, length)) continue;
        const BYTE* bytes = file.Data() + start;
        if (IsUtf16Platform(file.U16(record)))
        {
            // The first non-empty name wins; one that starts with a 0 character leaves the slot
            // open for a later record.
            if (wide[slot].IsEmpty()) wide[slot] = FromUtf16BigEndian(bytes, static_cast<int>(length));
            continue;
        }
        if (bytes[0] == 0 || !narrow[slot].IsEmpty()) continue;
        int kept = 0;
        while (kept < static_cast<int>(length) && kept < kNameChars && bytes[kept] != 0) ++kept;
        narrow[slot] = CStringA(reinterpret_cast<const char*>(bytes), kept);
    }
    CString read[kSlots];
    for (int slot = 0; slot < kSlots; ++slot) read[slot] = narrow[slot].IsEmpty() ? wide[slot] : FromAnsi(narrow[slot]);
    if (read[kFullNameSlot].IsEmpty()) read[kFullNameSlot] = read[kFamilySlot];
    names[0] = read[kFullNameSlot];
    names[1] = read[kCopyrightSlot];
    names[2] = read[kTrademarkSlot];
    names[3] = read[kFamilySlot];
    return read[kFamilySlot].IsEmpty() ? FALSE : TRUE;
}

CString FindPresentFontFile(CString names[4])
{
    for (int i = 0; i < 4; ++i) names[i].Empty();
    HKEY key = NULL;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts", 0, KEY_READ,
                        &key) != ERROR_SUCCESS)
        return CString();
    wchar_t fontsFolder[MAX_PATH] = {};
    const UINT folderLength = ::GetWindowsDirectoryW(fontsFolder, MAX_PATH);
    const CString folder =
        (folderLength > 0 && folderLength < MAX_PATH) ? CString(fontsFolder) + L"\\Fonts\\" : CString();
    CString found;
    for (DWORD index = 0;; ++index)
    {
        wchar_t face[16384];
        wchar_t file[MAX_PATH];
        DWORD faceChars = 16384;
        // Keeps one character back for the terminator written below. RegEnumValueW overwrites both
        // sizes, so they are set anew for each value.
        DWORD fileBytes = sizeof(file) - sizeof(wchar_t);
        DWORD type = 0;
        const LONG result =
            ::RegEnumValueW(key, index, face, &faceChars, NULL, &type, reinterpret_cast<BYTE*>(file), &fileBytes);
        if (result == ERROR_NO_MORE_ITEMS) break;
        // A value too long for its buffer also lands here and is skipped.
        if (result != ERROR_SUCCESS || type != REG_SZ || face[0] == L'@') continue;
        // Registry text may lack its terminator: "arial.ttf" stored as 18 bytes gets its 0 at
        // index 9.
        file[fileBytes / sizeof(wchar_t)] = 0;
        // A bare file name lies in the system's font folder.
        CString path = file;
        if (path.Find(L'\\') < 0) path = folder + path;
        // Each call empties names first, so on success they belong to this file alone.
        if (ReadFontNames(path, names))
        {
            found = path;
            break;
        }
    }
    ::RegCloseKey(key);
    if (found.IsEmpty())
        for (int i = 0; i < 4; ++i) names[i].Empty(); // nothing half-read of the last file tried
    return found;
}
