// OutputProfile.cpp - parameter lists, quick-quality presets and reading one profile file.
#include "profiles/OutputProfile.h"

#include <limits.h>
#include <vector>

#include "core/Log.h"
#include "profiles/Markup.h"

namespace
{

// Profile files are a few kilobytes; anything this large is not one and is not read whole.
const LONGLONG kMaxProfileFileBytes = 16 * 1024 * 1024;

// Tab to carriage return also takes in vertical tab and form feed, more than the XML reader itself
// counts as white space.
bool IsTextSpace(wchar_t ch) { return ch == L' ' || (ch >= L'\t' && ch <= L'\r'); }

// Does not return, so the checks in ReadFile need no exit of their own. MFC throws a
// CFileException pointer, which the catcher has to Delete.
[[noreturn]] void ThrowBadProfile(const CString& strPath)
{
    AfxThrowFileException(CFileException::invalidFile, -1, strPath);
}

} // namespace

// Reads white space, one sign and digits, and stops at the first other character: "12px" gives 12,
// while "" and "abc" give 0. A missing attribute therefore counts as 0.
int ProfileTextToInt(const CString& strText)
{
    const wchar_t* p = strText.GetString();
    while (IsTextSpace(*p)) ++p;
    bool negative = false;
    if (*p == L'+' || *p == L'-')
    {
        negative = *p == L'-';
        ++p;
    }
    long long value = 0;
    while (*p >= L'0' && *p <= L'9')
    {
        value = value * 10 + (*p - L'0');
        // Held at 2147483648 after each digit, so the next multiplication by ten cannot overflow
        // however long the number is. The limit is one above INT_MAX so that a negative number can
        // reach INT_MIN.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
        ++p;
    }
    if (negative) value = -value;
    // Just the positive limit is still too large here: 2147483648 becomes 2147483647.
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}

// ---------------------------------------------------------------------------------------------
// ValueList
// ---------------------------------------------------------------------------------------------

ValueList::ValueList() : m_nCount(0), m_nStyle(0) {}

ValueList::~ValueList() { RemoveAll(); }

void ValueList::RemoveAll()
{
    // The array holds plain pointers and the list owns the rows, so they are deleted before the
    // array forgets them.
    for (INT_PTR i = 0; i < m_items.GetSize(); ++i) delete m_items[i];
    m_items.RemoveAll();
}

int ValueList::GetRowCount() const
{
    const int held = static_cast<int>(m_items.GetSize());
    // The smaller of the declared count and the rows held, and never negative: 5 declared with 3
    // rows gives 3, and -1 gives 0. AddRow does not raise the declared count, so rows beyond it
    // are held but not counted.
    return m_nCount < held ? (m_nCount < 0 ? 0 : m_nCount) : held;
}

const struValueListItem* ValueList::GetRow(int nRow) const
{
    // Checks against the rows held, not GetRowCount. The row stays owned by the list, so the
    // pointer is good until RemoveAll.
    if (nRow < 0 || nRow >= m_items.GetSize()) return NULL;
    return m_items[nRow];
}

BOOL ValueList::SelectRow(int nRow)
{
    const struValueListItem* row = GetRow(nRow);
    if (row == NULL) return FALSE;
    // A copy, so the selection does not depend on the row's lifetime; an index outside the rows
    // leaves the earlier selection in place.
    m_current = *row;
    return TRUE;
}

void ValueList::AddRow(const CString& strValue)
{
    m_items.Add(new struValueListItem(static_cast<int>(m_items.GetSize()), strValue));
}

// Expects the walk to stand on the list's own element and leaves it there, so the caller's next
// FindElement goes on with the following sibling.
BOOL ValueList::Read(CMarkup& xml)
{
    // The default comes from the element's own attributes and is not looked up among the rows.
    m_default.m_nIndex = ProfileTextToInt(xml.GetAttribute(L"list_index"));
    m_default.m_strValue = xml.GetAttribute(L"value");
    m_current = m_default;
    m_nCount = ProfileTextToInt(xml.GetAttribute(L"value_list_count"));
    m_nStyle = ProfileTextToInt(xml.GetAttribute(L"style"));
    // Refused before the element is entered, so the walk position is unchanged. A missing count
    // reads as 0 and gives an empty list, which is accepted.
    if (m_nCount < 0) return FALSE;

    // The search only moves forward: once a value_list is missing, no later one is found.
    xml.EnterElement();
    for (int i = 0; i < m_nCount; ++i)
    {
        if (!xml.FindElement(L"value_list")) break;
        AddRow(xml.GetAttribute(L"value"));
    }
    // Also reached after the break, to balance the EnterElement above.
    xml.LeaveElement();
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// QuickSettings
// ---------------------------------------------------------------------------------------------

// Without a "quicksetting" in its file a profile has no presets: nothing to show, list fixed.
QuickSettings::QuickSettings() : m_nCount(0), m_nStyle(PROFILE_LIST_FIXED) {}

QuickSettings::~QuickSettings() { RemoveAll(); }

void QuickSettings::RemoveAll()
{
    for (INT_PTR i = 0; i < m_items.GetSize(); ++i) delete m_items[i];
    m_items.RemoveAll();
}

int QuickSettings::GetRowCount() const
{
    const int held = static_cast<int>(m_items.GetSize());
    // Read takes in every child, so here the rows can outnumber the declared count: 5 presets with
    // a count of 3 give 3.
    return m_nCount < held ? (m_nCount < 0 ? 0 : m_nCount) : held;
}

const struQuickSettingItem* QuickSettings::GetRow(int nRow) const
{
    if (nRow < 0 || nRow >= m_items.GetSize()) return NULL;
    return m_items[nRow];
}

BOOL QuickSettings::SelectRow(int nRow)
{
    const struQuickSettingItem* row = GetRow(nRow);
    if (row == NULL) return FALSE;
    m_current = *row;
    return TRUE;
}

void QuickSettings::AddRow(const CString& strName, int nVB, int nAB)
{
    // The index is the row's position, whereas rows made by Read carry the "id" from the file.
    m_items.Add(new struQuickSettingItem(static_cast<int>(m_items.GetSize()), strName, nVB, nAB));
}

// Expects the walk to be inside "quicksettings". Both ways out leave that element, so it is
// current again and its sibling "video" can be found next.
BOOL QuickSettings::Read(CMarkup& xml)
{
    if (!xml.FindElement(L"quicksetting"))
    {
        xml.LeaveElement();
        return FALSE;
    }
    m_nStyle = ProfileTextToInt(xml.GetAttribute(L"style"));
    const int nDeclared = ProfileTextToInt(xml.GetAttribute(L"list_index"));
    m_nCount = ProfileTextToInt(xml.GetAttribute(L"value_list_count"));

    // Every child is a preset row, whatever its name and however many the count says.
    xml.EnterElement();
    while (xml.FindElement(NULL))
    {
        struQuickSettingItem* row = new struQuickSettingItem(
            ProfileTextToInt(xml.GetAttribute(L"id")), xml.GetAttribute(L"name"),
            ProfileTextToInt(xml.GetAttribute(L"vb")), ProfileTextToInt(xml.GetAttribute(L"ab")));
        m_items.Add(row);
    }
    xml.LeaveElement();

    // A declared preset outside the rows is clamped to the nearest row.
    const int nRows = static_cast<int>(m_items.GetSize());
    // Without rows the default and the current preset keep their earlier values.
    if (nRows > 0)
    {
        // The declared number is a position, not an "id": with 5 rows, 7 becomes 4 and -1 becomes
        // 0.
        const int nRow = nDeclared < 0 ? 0 : (nDeclared >= nRows ? nRows - 1 : nDeclared);
        m_default = *m_items[nRow];
        m_current = m_default;
    }
    xml.LeaveElement();
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// AVOutputProfile
// ---------------------------------------------------------------------------------------------

AVOutputProfile::AVOutputProfile() : m_fVolume(100.0f), m_nID(0), m_nCategory(PROFILE_NO_CATEGORY), m_nProfileIcon(0) {}

AVOutputProfile::AVOutputProfile(const CString& strPath)
    : m_fVolume(100.0f), m_nID(0), m_nCategory(PROFILE_NO_CATEGORY), m_nProfileIcon(0)
{
    // If the file cannot be used the exception leaves the constructor and no object comes into
    // being.
    ReadFile(strPath);
}

AVOutputProfile::~AVOutputProfile() {}

// The walk only goes forward, so the elements must stand in the order read here: "format" before
// "parameters", then "quicksettings", "video" and "audio". Unknown elements between them are
// passed over. Fields are filled on the way, so a throw part-way leaves those already read.
void AVOutputProfile::ReadFile(const CString& strPath)
{
    CMarkup xml;
    if (!LoadProfileXmlDocument(strPath, xml)) ThrowBadProfile(strPath);

    if (!xml.FindElement(L"output_profile") || !xml.EnterElement()) ThrowBadProfile(strPath);
    if (!xml.FindElement(L"format")) ThrowBadProfile(strPath);
    m_strFormat = xml.GetAttribute(L"format");
    m_strExt = xml.GetAttribute(L"ext");
    m_strDescShort = xml.GetAttribute(L"desc_s");
    m_strDescLong = xml.GetAttribute(L"desc_l");
    m_nID = ProfileTextToInt(xml.GetAttribute(L"list_index"));
    m_strProfileType = xml.GetAttribute(L"ProfileType");
    m_nProfileIcon = ProfileTextToInt(xml.GetAttribute(L"ProfileIcon"));

    if (!xml.FindElement(L"parameters") || !xml.EnterElement()) ThrowBadProfile(strPath);
    if (!xml.FindElement(L"quicksettings") || !xml.EnterElement()) ThrowBadProfile(strPath);
    // The result is not checked because presets are optional; a profile without them keeps the
    // values set by the constructor.
    m_quickSettings.Read(xml);

    struct Parameter
    {
        const wchar_t* name;
        ValueList* list;
    };
    // The order of the entries in both tables is the order the file must have, since each search
    // starts behind the parameter before it.
    const Parameter video[] = {{L"codec", &m_videoCodec},
                               {L"size", &m_videoSize},
                               {L"bitrate", &m_videoBitrate},
                               {L"framerate", &m_frameRate},
                               {L"tvmode", &m_tvMode}};
    // The aspect lives inside "audio".
    const Parameter audio[] = {{L"codec", &m_audioCodec},
                               {L"bitrate", &m_audioBitrate},
                               {L"samplerate", &m_sampleRate},
                               {L"channel", &m_channels},
                               {L"aspectrate", &m_aspect}};
    const struct
    {
        const wchar_t* name;
        const Parameter* parameters;
    } groups[] = {{L"video", video}, {L"audio", audio}};

    for (const auto& group : groups)
    {
        if (!xml.FindElement(group.name) || !xml.EnterElement()) ThrowBadProfile(strPath);
        // The number of entries in both tables; the groups hold bare pointers, so a parameter
        // added to one table needs this loop changed too.
        for (int i = 0; i < 5; ++i)
        {
            // One missing parameter, or one with a negative count, rejects the whole profile.
            if (!xml.FindElement(group.parameters[i].name) || !group.parameters[i].list->Read(xml))
                ThrowBadProfile(strPath);
        }
        // Makes the group's element current again, so that "audio" is found as the sibling of
        // "video".
        xml.LeaveElement();
    }
}

// Takes row positions. One that is out of range leaves that list's selection alone, and the others
// are still applied. The audio bitrate comes before the audio codec here, and as the indexes are
// all plain ints the compiler cannot notice a swap.
void AVOutputProfile::SetSelections(int nVideoCodec, int nVideoSize, int nVideoBitrate, int nFrameRate,
                                    int nAudioBitrate, int nAudioCodec, int nSampleRate, int nChannels, int nAspect,
                                    float fVolume, int nTvMode)
{
    m_videoCodec.SelectRow(nVideoCodec);
    m_videoSize.SelectRow(nVideoSize);
    m_videoBitrate.SelectRow(nVideoBitrate);
    m_frameRate.SelectRow(nFrameRate);
    m_audioBitrate.SelectRow(nAudioBitrate);
    m_audioCodec.SelectRow(nAudioCodec);
    m_sampleRate.SelectRow(nSampleRate);
    m_channels.SelectRow(nChannels);
    m_aspect.SelectRow(nAspect);
    m_tvMode.SelectRow(nTvMode);
    m_fVolume = fVolume;
}

// ---------------------------------------------------------------------------------------------
// Reading a profile file's text
// ---------------------------------------------------------------------------------------------

BOOL LoadProfileXmlDocument(const CString& strPath, CMarkup& xml)
{
    // Sharing just for reading makes the open fail while another program has the file open for
    // writing.
    HANDLE hFile =
        ::CreateFileW(strPath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
    {
        LogPrintf(LOG_LEVEL_ERROR, L"Cannot open file:%s ", strPath.GetString());
        return FALSE;
    }
    LARGE_INTEGER size = {};
    // The limit also keeps the size within the DWORD and int conversions further down.
    if (!::GetFileSizeEx(hFile, &size) || size.QuadPart > kMaxProfileFileBytes)
    {
        ::CloseHandle(hFile);
        LogPrintf(LOG_LEVEL_ERROR, L"Cannot open file:%s ", strPath.GetString());
        return FALSE;
    }

    // Two zero bytes after the data end the text; two more keep a UTF-16 read of an odd-sized
    // file inside the buffer.
    std::vector<BYTE> buffer(static_cast<size_t>(size.QuadPart) + 4, 0);
    DWORD total = 0;
    // One ReadFile call may return fewer bytes than asked for. If reading fails or ends early, the
    // text is made from the bytes in total.
    while (total < size.QuadPart)
    {
        DWORD read = 0;
        if (!::ReadFile(hFile, buffer.data() + total, static_cast<DWORD>(size.QuadPart) - total, &read, NULL) ||
            read == 0)
            break;
        total += read;
    }
    ::CloseHandle(hFile);

    CString text;
    // FF FE is the byte-order mark of little-endian UTF-16. A 7-byte file gives (7 - 2) / 2 = 2
    // characters, and the odd last byte is dropped.
    if (total >= 2 && buffer[0] == 0xFF && buffer[1] == 0xFE)
    {
        // Whole characters after the byte-order mark, up to the first zero character.
        const size_t maxChars = (total - 2) / 2;
        std::vector<wchar_t> chars(maxChars + 1, L'\0');
        memcpy(chars.data(), buffer.data() + 2, maxChars * sizeof(wchar_t));
        const size_t length = wcsnlen(chars.data(), maxChars);
        text = CString(chars.data(), static_cast<int>(length));
    }
    else
    {
        // Without the mark the bytes are read in the system's ANSI code page, up to the first zero
        // byte.
        const int length = static_cast<int>(strnlen(reinterpret_cast<const char*>(buffer.data()), total));
        if (length > 0)
        {
            const int needed =
                ::MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<LPCSTR>(buffer.data()), length, NULL, 0);
            if (needed > 0)
            {
                // The length was passed explicitly, so the count includes no terminator and is the
                // exact length of the text.
                wchar_t* out = text.GetBufferSetLength(needed);
                ::MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<LPCSTR>(buffer.data()), length, out, needed);
                text.ReleaseBuffer(needed);
            }
        }
    }

    // Far fewer characters than bytes: the text stopped at a zero inside binary data.
    if (text.GetLength() < static_cast<int>(total / 2) - 20)
    {
        // 1000 bytes need at least 480 characters. UTF-16 gives 499 and a double-byte code page
        // about 500, so both pass; the allowance of 20 means that files of up to 41 bytes are
        // never refused here.
        LogPrintf(LOG_LEVEL_ERROR, L"Error converting file to string (may contain binary data) file name:%s",
                  strPath.GetString());
        return FALSE;
    }
    // An empty file fails here too, as a document without a root element.
    if (!xml.SetDocument(text))
    {
        LogPrintf(LOG_LEVEL_ERROR, L"Set Doc error, file name:%s", strPath.GetString());
        return FALSE;
    }
    return TRUE;
}
