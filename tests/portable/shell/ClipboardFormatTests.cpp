// The shell controls' clipboard formats: the stored bytes of each data class, read back through a
// real COleDataSource and the real clipboard, and the format test of drop targets.
#include "portable/shell/ClipboardFormats.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// Runs each test with OLE initialised on its thread, which the clipboard calls need, and holds the
// helpers. Offered reads what a data source hands out, StoredBytes what an object serializes, and
// the two Append functions build the expected bytes by hand.
class ClipboardFormats : public ::testing::Test
{
protected:
    // S_FALSE, meaning OLE was already initialised on this thread, passes as well; it too needs
    // the matching OleUninitialize in TearDown.
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(::OleInitialize(NULL))); }
    void TearDown() override { ::OleUninitialize(); }

    // The bytes a data source offers in a format (the block's first `count` bytes), or nothing.
    static std::vector<BYTE> Offered(COleDataSource& source, CLIPFORMAT cf, size_t count)
    {
        COleDataObject reader;
        // FALSE leaves the reference with the source, so the reader does not release an interface
        // it never counted.
        reader.Attach(source.GetInterface(), FALSE);
        // The returned block belongs to the caller, which is why it is freed below once its bytes
        // are copied.
        HGLOBAL hData = reader.GetGlobalData(cf);
        if (hData == NULL) return {};
        std::vector<BYTE> bytes;
        SIZE_T size = ::GlobalSize(hData);
        const BYTE* p = static_cast<const BYTE*>(::GlobalLock(hData));
        // GlobalSize may exceed the size asked for at allocation, so callers name the count they
        // expect. The smaller of the two is taken, so a block that is too short gives a failed
        // comparison and not a read past its end.
        bytes.assign(p, p + (count < size ? count : size));
        ::GlobalUnlock(hData);
        ::GlobalFree(hData);
        return bytes;
    }

    // Everything an object stores.
    static std::vector<BYTE> StoredBytes(CObject& object)
    {
        CMemFile file;
        {
            // The archive flushes its buffer to the file when it is destroyed. The inner scope
            // makes that happen before the length is taken; without it the last bytes could be
            // missing.
            CArchive ar(&file, CArchive::store);
            object.Serialize(ar);
        }
        std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
        file.SeekToBegin();
        if (!bytes.empty()) file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
        return bytes;
    }

    static void AppendDword(std::vector<BYTE>& bytes, DWORD value)
    {
        // Low byte first: 0x01020304 becomes 4, 3, 2, 1.
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<BYTE>(value >> (8 * i)));
    }
    static void AppendText(std::vector<BYTE>& bytes, const wchar_t* text, bool terminated)
    {
        // Strings that carry their own length or closing zeros are appended without the NUL, the
        // names of a drop list with it.
        size_t n = wcslen(text) + (terminated ? 1 : 0);
        for (size_t i = 0; i < n; ++i)
        {
            bytes.push_back(static_cast<BYTE>(text[i] & 0xFF));
            bytes.push_back(static_cast<BYTE>(text[i] >> 8));
        }
    }
};

TEST_F(ClipboardFormats, RegistersTheNineFormats)
{
    CWDClipboardData* data = CWDClipboardData::Instance();
    EXPECT_EQ(data, CWDClipboardData::Instance());
    EXPECT_EQ(CF_UNICODETEXT, data->GetFormat(WDCF_TEXT));
    EXPECT_EQ(CF_HDROP, data->GetFormat(WDCF_HDROP));
    const wchar_t* names[] = {L"UniformResourceLocator", L"CF_WD_WEBSITE",   L"HTML Format",
                              L"CF_WD_WEBSITE_CATEGORY", L"CF_WD_RIGHTMENU", L"FileGroupDescriptorW",
                              L"Shell IDList Array"};
    // The table starts at format 2, after the two predefined ones. Registering a name that is
    // already registered returns the same number, so the comparison works in whichever order the
    // names were first used.
    for (int i = 2; i < WDCF_COUNT; ++i)
        EXPECT_EQ(::RegisterClipboardFormatW(names[i - 2]), data->GetFormat(i)) << names[i - 2];
}

TEST_F(ClipboardFormats, AStringIsItsCodeUnitsAndFourZeroBytes)
{
    CString text;
    // The 300 characters cycle through 80 values from U+3041 on, so the high byte of each unit is
    // non-zero and a narrowed text could not pass.
    for (int i = 0; i < 300; ++i) text += static_cast<wchar_t>(0x3041 + i % 80);
    CCF_String object(text);
    COleDataSource source;
    ASSERT_TRUE(CWDClipboardData::Instance()->CacheObject(&source, &object, WDCF_TEXT));
    std::vector<BYTE> expected;
    AppendText(expected, text, false);
    ASSERT_EQ(600u, expected.size());
    // 600 bytes of text and these four zeros make the 604 bytes read below; the zeros amount to
    // two closing NUL units.
    AppendDword(expected, 0);
    EXPECT_EQ(expected, Offered(source, CF_UNICODETEXT, 604));
    EXPECT_EQ(expected, StoredBytes(object));

    // Through the real clipboard, as another program reads it.
    ASSERT_EQ(S_OK, ::OleSetClipboard(source.GetInterface()));
    ASSERT_TRUE(::OpenClipboard(NULL));
    // The clipboard owns this handle, so it is locked and unlocked but not freed.
    HANDLE hText = ::GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(nullptr, hText);
    EXPECT_STREQ(text, static_cast<const wchar_t*>(::GlobalLock(hText)));
    ::GlobalUnlock(hText);
    ::CloseClipboard();
    ::OleSetClipboard(NULL);

    // The mirrored reading direction.
    std::vector<BYTE> bytes = StoredBytes(object);
    // The file works directly on the vector's memory and does not copy it, so the vector has to
    // outlive both the file and the archive.
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    CCF_String back;
    back.Serialize(ar);
    EXPECT_TRUE(back.GetText() == text);
}

TEST_F(ClipboardFormats, DropFilesBlocks)
{
    const wchar_t* names[] = {L"C:\\a\\first.avi", L"C:\\b\\second.mp4", L"D:\\\x00E9t\x00E9.mkv"};
    CCF_HDROP three;
    three.SetDropPoint(CPoint(11, 22), TRUE);
    for (const wchar_t* name : names) three.AddFile(name);
    std::vector<BYTE> expected;
    // The header is five 4-byte fields, 5 x 4 = 20, and its first field is the offset at which the
    // names begin. The drop point follows, then the non-client flag and the flag for wide names.
    AppendDword(expected, 20);
    AppendDword(expected, 11);
    AppendDword(expected, 22);
    AppendDword(expected, 1);
    AppendDword(expected, 1);
    for (const wchar_t* name : names) AppendText(expected, name, true);
    // Each name already has its NUL; this extra wide NUL closes the list.
    expected.push_back(0);
    expected.push_back(0);
    EXPECT_EQ(expected, StoredBytes(three));

    COleDataSource source;
    ASSERT_TRUE(CWDClipboardData::Instance()->CacheObject(&source, &three, WDCF_HDROP));
    EXPECT_EQ(expected, Offered(source, CF_HDROP, expected.size()));
    // The shell's reader finds the same names on the real clipboard.
    ASSERT_EQ(S_OK, ::OleSetClipboard(source.GetInterface()));
    ASSERT_TRUE(::OpenClipboard(NULL));
    HDROP hDrop = static_cast<HDROP>(::GetClipboardData(CF_HDROP));
    ASSERT_NE(nullptr, hDrop);
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    ASSERT_EQ(3u, ::DragQueryFileW(hDrop, 0xFFFFFFFF, NULL, 0));
    for (UINT i = 0; i < 3; ++i)
    {
        wchar_t name[MAX_PATH];
        ::DragQueryFileW(hDrop, i, name, MAX_PATH);
        EXPECT_STREQ(names[i], name);
    }
    POINT pt;
    // The point is filled in even when the answer is FALSE, so its x can still be checked.
    EXPECT_FALSE(::DragQueryPoint(hDrop, &pt)); // the non-client flag
    EXPECT_EQ(11, pt.x);
    ::CloseClipboard();
    ::OleSetClipboard(NULL);

    CCF_HDROP none;
    std::vector<BYTE> empty = StoredBytes(none);
    // Without files there remain the 20-byte header and one closing wide NUL.
    ASSERT_EQ(22u, empty.size());
    EXPECT_EQ(std::vector<BYTE>({0, 0}), std::vector<BYTE>(empty.begin() + 20, empty.end()));
}

TEST_F(ClipboardFormats, IdListArraysOfTwoOrMoreLists)
{
    // Hand-made lists: the folder (two ids), and two items of one id each.
    std::vector<BYTE> folder = {5, 0, 'a', 'b', 'c', 4, 0, 'd', 'e', 0, 0};
    // Each id begins with a 2-byte size that counts itself, and a zero size ends the list. So this
    // one takes 3 + 2 = 5 bytes, the folder 5 + 4 + 2 = 11 and the second item 6 + 2 = 8.
    std::vector<BYTE> item1 = {3, 0, 'x', 0, 0};
    std::vector<BYTE> item2 = {6, 0, 'y', 'y', 'y', 'y', 0, 0};
    CCF_ShellIDList list;
    list.Add(reinterpret_cast<LPCITEMIDLIST>(folder.data()));
    // The first list added is the folder. Alone it has no items to describe, so nothing is stored,
    // and CacheObject then refuses without offering the format.
    EXPECT_TRUE(StoredBytes(list).empty());
    COleDataSource lone;
    EXPECT_FALSE(CWDClipboardData::Instance()->CacheObject(&lone, &list, WDCF_SHELLIDLIST));
    COleDataObject loneReader;
    loneReader.Attach(lone.GetInterface(), FALSE);
    EXPECT_FALSE(loneReader.IsDataAvailable(CWDClipboardData::Instance()->GetFormat(WDCF_SHELLIDLIST)));

    list.Add(reinterpret_cast<LPCITEMIDLIST>(item1.data()));
    list.Add(reinterpret_cast<LPCITEMIDLIST>(item2.data()));
    EXPECT_EQ(3, list.GetCount());
    // The pointer comes back exactly as it was added, so the object refers to the vectors above
    // and they must outlive it.
    EXPECT_EQ(reinterpret_cast<LPCITEMIDLIST>(item2.data()), list.GetAt(2));
    EXPECT_EQ(nullptr, list.GetAt(3));
    EXPECT_EQ(nullptr, list.GetAt(-1));

    std::vector<BYTE> expected;
    // The count covers the items only, though the offset table also has an entry for the folder: 2
    // items, 3 offsets.
    AppendDword(expected, 2);
    // The count and a zero field take 8 bytes, the three offsets 12, so the first list starts at
    // 20. The next ones follow at 20 + 11 = 31 and 31 + 5 = 36.
    DWORD offset = 8 + 4 * 3;
    AppendDword(expected, offset);
    AppendDword(expected, offset += static_cast<DWORD>(folder.size()));
    AppendDword(expected, offset += static_cast<DWORD>(item1.size()));
    AppendDword(expected, 0);
    for (auto* part : {&folder, &item1, &item2}) expected.insert(expected.end(), part->begin(), part->end());
    EXPECT_EQ(expected, StoredBytes(list));

    COleDataSource source;
    CLIPFORMAT cf = CWDClipboardData::Instance()->GetFormat(WDCF_SHELLIDLIST);
    ASSERT_TRUE(CWDClipboardData::Instance()->CacheObject(&source, &list, WDCF_SHELLIDLIST));
    EXPECT_EQ(expected, Offered(source, cf, expected.size()));
}

TEST_F(ClipboardFormats, ArchiveStringsAndTheOtherClasses)
{
    // The two lengths lie on either side of a limit in the archive's string format: up to 254 the
    // length fits in one byte, from 255 on it takes an escape byte and a 2-byte length.
    CString s254(L'q', 254), s255(L'r', 255);
    CCF_WebSite site(s254, s255);
    std::vector<BYTE> bytes = StoredBytes(site);
    ASSERT_EQ(4u + 508 + 6 + 510, bytes.size());
    EXPECT_EQ(std::vector<BYTE>({0xFF, 0xFE, 0xFF, 254}), std::vector<BYTE>(bytes.begin(), bytes.begin() + 4));
    // The second string begins at 4 + 508 = 512. After the three bytes that mark UTF-16 text come
    // the escape 0xFF and the length 255 as FF 00.
    EXPECT_EQ(std::vector<BYTE>({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00}),
              std::vector<BYTE>(bytes.begin() + 512, bytes.begin() + 518));
    {
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        CCF_WebSite back;
        back.Serialize(ar);
        EXPECT_TRUE(back.GetFirstText() == s254);
        EXPECT_TRUE(back.GetSecondText() == s255);
    }

    CCF_App app(0x01020304);
    EXPECT_EQ(std::vector<BYTE>({4, 3, 2, 1}), StoredBytes(app));

    CCF_FolderType folderType(7, L"first", L"second");
    bytes = StoredBytes(folderType);
    // The value, then the second text before the first.
    ASSERT_EQ(4u + 4 + 12 + 4 + 10, bytes.size());
    // The first text starts after the 4-byte value and a 4-byte string prefix. "second" fills 12
    // bytes and another prefix follows, which puts the other text at 8 + 12 + 4 = 24.
    EXPECT_EQ('s', bytes[8]);
    EXPECT_EQ('f', bytes[8 + 12 + 4]);

    CCF_RightMenu right;
    EXPECT_EQ(std::vector<BYTE>({0}), StoredBytes(right));
    right.SetRightDrag(TRUE);
    EXPECT_TRUE(right.IsRightDrag());
    EXPECT_EQ(std::vector<BYTE>({1}), StoredBytes(right));
    COleDataSource source;
    ASSERT_TRUE(CWDClipboardData::Instance()->CacheObject(&source, &right, WDCF_RIGHTMENU));
    EXPECT_EQ(std::vector<BYTE>({1}), Offered(source, CWDClipboardData::Instance()->GetFormat(WDCF_RIGHTMENU), 1));

    CCF_DBFolderList folders(9);
    folders.SetName(L"db");
    folders.AddTail(new CCF_FolderType(1, L"a", L"b"));
    folders.AddTail(new CCF_FolderType(2, L"c", L"d"));
    bytes = StoredBytes(folders);
    {
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        CCF_DBFolderList back;
        back.Serialize(ar);
        EXPECT_EQ(9u, back.GetValue());
        EXPECT_STREQ(L"db", back.GetName());
        ASSERT_EQ(2, back.GetCount());
        // The last item's second text is right only if both the order of the items and the swapped
        // order of their texts survive the round trip.
        EXPECT_STREQ(L"d", back.GetTail()->GetSecondText());
    }

    CCF_WebSites sites(3);
    sites.AddSite(new CCF_WebSite(L"name", L"http://example.org/"));
    bytes = StoredBytes(sites);
    // The value takes four bytes and the number of sites the next two; the sites themselves come
    // after that and are not compared.
    EXPECT_EQ(std::vector<BYTE>({3, 0, 0, 0, 1, 0}), std::vector<BYTE>(bytes.begin(), bytes.begin() + 6));

    CCF_FileGroupDescriptor group;
    // The count of 1 is written even before a file name is set, but no descriptor follows it.
    EXPECT_EQ(std::vector<BYTE>({1, 0, 0, 0}), StoredBytes(group));
    group.SetFileName(L"Reelmill");
    bytes = StoredBytes(group);
    ASSERT_EQ(4u + sizeof(FILEDESCRIPTORW), bytes.size());
    ASSERT_EQ(592u, sizeof(FILEDESCRIPTORW));
    FILEDESCRIPTORW descriptor;
    // The descriptor starts after the 4-byte count, so it is copied into a typed struct to read
    // its fields.
    std::memcpy(&descriptor, bytes.data() + 4, sizeof(descriptor));
    EXPECT_EQ(0x8040u, descriptor.dwFlags);
    EXPECT_STREQ(L"Reelmill.url", descriptor.cFileName);
    EXPECT_EQ(12u + 24, descriptor.nFileSizeLow);
}

// Any one of the nine formats makes a data object acceptable.
TEST_F(ClipboardFormats, IsDataAvailableLooksForAnyOfTheNine)
{
    CWDClipboardData* data = CWDClipboardData::Instance();
    struct Row
    {
        CLIPFORMAT cf;
        BOOL expected;
    };
    const Row rows[] = {
        {data->GetFormat(WDCF_SHELLIDLIST), TRUE}, {CF_BITMAP, FALSE}, {CF_UNICODETEXT, TRUE}, {CF_TEXT, FALSE},
        {data->GetFormat(WDCF_FILEGROUP), TRUE},
    };
    for (const Row& row : rows)
    {
        COleDataSource source;
        // The content does not matter, because the test only asks which formats are present. The
        // source takes over the block, so it is not freed here.
        HGLOBAL hData = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 16);
        source.CacheGlobalData(row.cf, hData);
        COleDataObject object;
        object.Attach(source.GetInterface(), FALSE);
        EXPECT_EQ(row.expected, data->IsDataAvailable(&object)) << row.cf;
    }
    // A data object with nothing attached has to be answered with FALSE as well.
    COleDataObject empty;
    EXPECT_FALSE(data->IsDataAvailable(&empty));
}

// Every data class is creatable by its name.
TEST_F(ClipboardFormats, ClassesAreCreatableByName)
{
    const char* names[] = {"CCF_App",         "CCF_WebSites",     "CCF_String",    "CCF_WebSite",
                           "CCF_FolderType",  "CCF_DBFolderList", "CCF_RightMenu", "CCF_FileGroupDescriptor",
                           "CCF_ShellIDList", "CCF_HDROP"};
    for (const char* name : names)
    {
        // The lookup goes by the name in the runtime class, so renaming a class or dropping its
        // dynamic creation support makes this return NULL.
        CObject* object = CRuntimeClass::CreateObject(name);
        ASSERT_NE(nullptr, object) << name;
        EXPECT_STREQ(name, object->GetRuntimeClass()->m_lpszClassName);
        // Schema 0 comes from the serializable form of the class macros; a class that is only
        // dynamically creatable would have 0xFFFF.
        EXPECT_EQ(0u, object->GetRuntimeClass()->m_wSchema);
        delete object;
    }
}

} // namespace
