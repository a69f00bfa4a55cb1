// CArchive over CMemFile, CSharedFile and CFile: values, strings, counts, objects with their class
// tags and schemas, lines, and the memory files' growth, seeking and hand-over of their blocks.
#include "afxwin.h"
#include "afxcoll.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ProgramFolder.h"

namespace
{

// A serialisable object holding a value and a pointer to another (or the same) object.
class CArchiveNode : public CObject
{
    DECLARE_SERIAL(CArchiveNode)
public:
    // Loading creates the object through this constructor and then calls Serialize to fill it.
    CArchiveNode() {}
    explicit CArchiveNode(LONG value) : m_value(value) {}
    // Both branches must keep the order value, then pointer. A node does not own m_pNext, so
    // whoever loads a graph has to delete every node in it.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_value << m_pNext;
        else
        {
            // The schema is only available while an object is being loaded, and is meant to be
            // asked for once per Serialize call.
            m_schemaSeen = ar.GetObjectSchema();
            ar >> m_value;
            // Passing the runtime class makes the archive check the type before the cast.
            m_pNext = static_cast<CArchiveNode*>(ar.ReadObject(RUNTIME_CLASS(CArchiveNode)));
        }
    }
    LONG m_value = 0;
    CArchiveNode* m_pNext = nullptr;
    UINT m_schemaSeen = 0;
};
// Schema 3 is written into the class record. It is not marked versionable, so a record with
// another number is refused before Serialize runs.
IMPLEMENT_SERIAL(CArchiveNode, CObject, 3)

// The same class name in a later schema that reads older ones itself.
class CArchiveOther : public CObject
{
    DECLARE_SERIAL(CArchiveOther)
public:
    void Serialize(CArchive&) override {}
};
// The tests use only its runtime class, as a type that a stored CArchiveNode does not match.
IMPLEMENT_SERIAL(CArchiveOther, CObject, 1)

std::vector<BYTE> Bytes(CMemFile& file)
{
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    // Moves the file position and leaves it at the end, so a caller that goes on reading must seek
    // back first.
    file.SeekToBegin();
    if (!bytes.empty()) file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// Returns the bytes an archive produces for whatever the callable writes. The archive is closed
// before the file is read, because until then data may still sit in its buffer.
template <typename F> std::vector<BYTE> Stored(F write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    return Bytes(file);
}

// Returns the cause of the archive exception, or -1 when none was thrown; -1 is not a cause, so a
// missing exception cannot pass for one. Exceptions of other types go through to the test.
template <typename F> int ArchiveCause(F action)
{
    try
    {
        action();
    }
    catch (CArchiveException* e)
    {
        int cause = e->m_cause;
        // MFC throws pointers, and the handler that ends the exception has to release it.
        e->Delete();
        return cause;
    }
    return -1;
}

TEST(Archive, WritesValuesLittleEndianAndReadsThemBack)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        // This archive has no explicit Close; leaving the block destroys it, which flushes the
        // buffer before Bytes reads the file.
        ar << static_cast<BYTE>(0x12) << static_cast<WORD>(0x3456) << static_cast<DWORD>(0x789ABCDE) << -2 << 1.5
           << static_cast<LONGLONG>(-3) << true << L'x' << CPoint(7, -8) << CRect(1, 2, 3, 4);
    }
    std::vector<BYTE> bytes = Bytes(file);
    // The terms follow the order of writing, 54 bytes in all, with no padding or type marks
    // between values.
    ASSERT_EQ(1u + 2 + 4 + 4 + 8 + 8 + 1 + 2 + 8 + 16, bytes.size());
    // One, two, four and four bytes, low byte first: 0x3456 becomes 56 34, and -2 becomes FE FF FF
    // FF.
    EXPECT_EQ(std::vector<BYTE>({0x12, 0x56, 0x34, 0xDE, 0xBC, 0x9A, 0x78, 0xFE, 0xFF, 0xFF, 0xFF}),
              std::vector<BYTE>(bytes.begin(), bytes.begin() + 11));

    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    BYTE by;
    WORD w;
    DWORD dw;
    int i;
    double d;
    LONGLONG ll;
    bool b;
    wchar_t ch;
    POINT pt;
    RECT rc;
    ar >> by >> w >> dw >> i >> d >> ll >> b >> ch >> pt >> rc;
    EXPECT_EQ(0x12, by);
    EXPECT_EQ(0x3456, w);
    EXPECT_EQ(0x789ABCDEu, dw);
    EXPECT_EQ(-2, i);
    EXPECT_EQ(1.5, d);
    EXPECT_EQ(-3, ll);
    EXPECT_TRUE(b);
    EXPECT_EQ(L'x', ch);
    EXPECT_EQ(CPoint(7, -8), CPoint(pt));
    EXPECT_EQ(CRect(1, 2, 3, 4), CRect(rc));
    // All 54 bytes are used up, so even a single byte more must fail.
    EXPECT_EQ(CArchiveException::endOfFile, ArchiveCause([&] { ar >> by; }));
}

// The framework's string encoding, at each length boundary.
TEST(Archive, StringLengthsAndTheUnicodeMarker)
{
    struct Row
    {
        int length;
        std::vector<BYTE> prefix;
    };
    // After the marker FF FE FF comes a length byte up to 254. FF there announces a WORD, and FF
    // FF in the WORD a DWORD. Length 0xFFFE already needs the DWORD: written as a WORD after FF it
    // would give FF FE FF, which is the marker itself.
    const Row rows[] = {
        {0, {0xFF, 0xFE, 0xFF, 0x00}},
        {254, {0xFF, 0xFE, 0xFF, 0xFE}},
        {255, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00}},
        {0xFFFD, {0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0xFF}},
        {0xFFFE, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
    };
    for (const Row& row : rows)
    {
        CString text;
        for (int i = 0; i < row.length; ++i) text += static_cast<wchar_t>(L'a' + i % 26);
        // One character replaces one, so the length under test stays the same.
        text.Replace(L"b", L"\x00E9"); // beyond 8 bits
        std::vector<BYTE> bytes = Stored([&](CArchive& ar) { ar << text; });
        // Each character takes two bytes: for length 254 that is 4 + 508 = 512.
        ASSERT_EQ(row.prefix.size() + 2 * row.length, bytes.size()) << row.length;
        EXPECT_EQ(row.prefix, std::vector<BYTE>(bytes.begin(), bytes.begin() + row.prefix.size())) << row.length;

        // The file works directly on the vector's memory, so the vector has to outlive it.
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        CString back;
        ar >> back;
        EXPECT_TRUE(back == text) << row.length;
    }
}

TEST(Archive, ReadsEightBitStringsInTheAnsiCodePage)
{
    std::vector<BYTE> bytes = Stored([](CArchive& ar) { ar << CStringA("abc"); });
    // No marker here, just the length byte and the characters. The missing marker tells the reader
    // to convert from 8 bits.
    EXPECT_EQ(std::vector<BYTE>({3, 'a', 'b', 'c'}), bytes);
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    CString back;
    ar >> back;
    EXPECT_STREQ(L"abc", back);
}

TEST(Archive, CountsUseSixteenBitsBelowTheEscape)
{
    struct Row
    {
        DWORD_PTR count;
        std::vector<BYTE> bytes;
    };
    // 0xFFFF is the escape, so it cannot stand for itself and is the first count to need the
    // DWORD. 0x12345 becomes FF FF, then 45 23 01 00.
    const Row rows[] = {
        {0, {0, 0}},
        {0xFFFE, {0xFE, 0xFF}},
        {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {0x12345, {0xFF, 0xFF, 0x45, 0x23, 0x01, 0x00}},
    };
    for (const Row& row : rows)
    {
        std::vector<BYTE> bytes = Stored([&](CArchive& ar) { ar.WriteCount(row.count); });
        EXPECT_EQ(row.bytes, bytes) << row.count;
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        EXPECT_EQ(row.count, ar.ReadCount());
    }
}

// A class record the first time, its index afterwards; a pointer stored twice is one object.
TEST(Archive, ObjectsCarryTheirClassOnceAndKeepSharedPointersShared)
{
    // The two nodes point at each other. Storing ends because an object already in the archive's
    // map is written as an index instead of being serialised again.
    CArchiveNode first(10), second(20);
    first.m_pNext = &second;
    second.m_pNext = &first;
    std::vector<BYTE> bytes = Stored([&](CArchive& ar) { ar << &first << &second; });
    // New class tag, schema 3, name; value; the second object: class index 1, its value, then a
    // reference to object 2 (the first); then the second object by reference (index 3).
    std::vector<BYTE> expected = {0xFF, 0xFF, 3, 0, 12, 0};
    for (char c : std::string("CArchiveNode")) expected.push_back(static_cast<BYTE>(c));
    // Classes and objects share one numbering from 1: the class is 1, the first node 2, the second
    // 3. The bit 0x8000 marks a class index, so class 1 is written as 01 80.
    std::vector<BYTE> rest = {10, 0, 0, 0, 0x01, 0x80, 20, 0, 0, 0, 2, 0, 3, 0};
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(expected, bytes);

    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    CArchiveNode* a = nullptr;
    CArchiveNode* b = nullptr;
    a = static_cast<CArchiveNode*>(ar.ReadObject(RUNTIME_CLASS(CArchiveNode)));
    // The second node was already created while the first was loading its m_pNext, so this call
    // only looks up index 3.
    b = static_cast<CArchiveNode*>(ar.ReadObject(RUNTIME_CLASS(CArchiveNode)));
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(10, a->m_value);
    EXPECT_EQ(20, b->m_value);
    EXPECT_EQ(b, a->m_pNext);
    EXPECT_EQ(a, b->m_pNext);
    EXPECT_EQ(3u, a->m_schemaSeen);
    // Loaded objects belong to the caller. Nodes do not delete each other, so each is freed once
    // in spite of the ring.
    delete a;
    delete b;
}

TEST(Archive, NullPointersAndRefusedClassesAndSchemas)
{
    // The cast selects the operator for objects; a null pointer is stored as a zero WORD.
    std::vector<BYTE> nullBytes = Stored([](CArchive& ar) { ar << static_cast<CObject*>(nullptr); });
    EXPECT_EQ(std::vector<BYTE>({0, 0}), nullBytes);
    {
        CMemFile file(nullBytes.data(), static_cast<UINT>(nullBytes.size()));
        CArchive ar(&file, CArchive::load);
        // Starts as a non-null value so that the null written by the load can be noticed.
        CObject* p = reinterpret_cast<CObject*>(1);
        ar >> p;
        EXPECT_EQ(nullptr, p);
    }

    CArchiveNode node(1);
    std::vector<BYTE> bytes = Stored([&](CArchive& ar) { ar << &node; });
    {
        // Asked for another class.
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        EXPECT_EQ(CArchiveException::badClass, ArchiveCause([&] { ar.ReadObject(RUNTIME_CLASS(CArchiveOther)); }));
    }
    {
        // A schema the class does not have.
        std::vector<BYTE> old = bytes;
        // Offset 2 is the low byte of the schema, right after the FF FF tag; 3 becomes 2.
        old[2] = 2;
        CMemFile file(old.data(), static_cast<UINT>(old.size()));
        CArchive ar(&file, CArchive::load);
        // NULL accepts any class, so only the schema can be the reason for the refusal.
        EXPECT_EQ(CArchiveException::badSchema, ArchiveCause([&] { ar.ReadObject(NULL); }));
    }
    {
        // A class name nobody registered.
        std::vector<BYTE> unknown = bytes;
        // The name starts after tag, schema and name length, two bytes each, so offset 6 is its
        // first letter.
        unknown[6] = 'X';
        CMemFile file(unknown.data(), static_cast<UINT>(unknown.size()));
        CArchive ar(&file, CArchive::load);
        EXPECT_EQ(CArchiveException::badClass, ArchiveCause([&] { ar.ReadObject(NULL); }));
    }
    {
        // A loading archive refuses to write and a storing one to read.
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        EXPECT_EQ(CArchiveException::readOnly, ArchiveCause([&] { ar << 1; }));
        CMemFile other;
        CArchive store(&other, CArchive::store);
        int i;
        EXPECT_EQ(CArchiveException::writeOnly, ArchiveCause([&] { store >> i; }));
    }
}

TEST(Archive, LinesAndBuffersLargerThanTheArchiveBuffer)
{
    std::vector<BYTE> big(10000);
    // Multiplying by 7 makes bytes 128 places apart differ, so a block repeated or dropped at the
    // edge of the archive buffer would show.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<BYTE>(i * 7);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store, 128);
        // Lines are written as bare characters, with neither length nor marker; the reader finds
        // their end by the newline.
        ar.WriteString(L"first line\r\nsecond\n");
        ar.Write(big.data(), static_cast<UINT>(big.size()));
        ar << static_cast<DWORD>(42);
    }
    // The lines have 12 + 7 = 19 characters of two bytes, which makes 38.
    EXPECT_EQ(38u + big.size() + 4, file.GetLength());
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load, 128);
    CString line;
    ASSERT_TRUE(ar.ReadString(line));
    // The CString form drops the line end, CR included, while the buffer form below keeps the
    // newline.
    EXPECT_STREQ(L"first line", line);
    wchar_t buffer[16];
    ASSERT_NE(nullptr, ar.ReadString(buffer, 16));
    EXPECT_STREQ(L"second\n", buffer);
    std::vector<BYTE> back(big.size());
    EXPECT_EQ(big.size(), ar.Read(back.data(), static_cast<UINT>(back.size())));
    EXPECT_EQ(big, back);
    DWORD tail;
    ar >> tail;
    EXPECT_EQ(42u, tail);
    // FALSE means that nothing was left to read, not that the line was empty.
    EXPECT_FALSE(ar.ReadString(line));
    // Flushing a loading archive gives the read-ahead back: the file is where the archive is.
    ar.Flush();
    EXPECT_EQ(file.GetLength(), file.GetPosition());
}

TEST(Archive, SerializesThroughARealFile)
{
    std::wstring folder = testsupport::MakeTempFolder(L"archive");
    ASSERT_FALSE(folder.empty());
    CString path((folder + L"\\data.bin").c_str());
    {
        CFile file(path, CFile::modeCreate | CFile::modeWrite);
        // Declared after the file and so destroyed first, which lets it flush into a file that is
        // still open.
        CArchive ar(&file, CArchive::store);
        ar << CString(L"name") << static_cast<DWORD>(7);
    }
    {
        CFile file(path, CFile::modeRead);
        // Marker and length take 4 bytes, the four characters 8, the DWORD 4.
        EXPECT_EQ(4u + 8 + 4, file.GetLength());
        CArchive ar(&file, CArchive::load);
        CString name;
        DWORD value;
        ar >> name >> value;
        EXPECT_STREQ(L"name", name);
        EXPECT_EQ(7u, value);
    }
    // Both files are closed by their blocks at this point; Windows would not delete a file still
    // open.
    testsupport::DeleteFolder(folder);
}

TEST(MemFile, GrowsSeeksPastTheEndAndTruncates)
{
    CMemFile file(16);
    file.Write("abcdef", 6);
    EXPECT_EQ(6u, file.GetLength());
    // Seeking past the end moves only the position, 6 + 4 = 10. The length changes with the next
    // write, to 11, and the gap reads as zeros.
    EXPECT_EQ(10u, file.Seek(4, CFile::current));
    file.Write("Z", 1);
    std::vector<BYTE> bytes = Bytes(file);
    EXPECT_EQ(std::vector<BYTE>({'a', 'b', 'c', 'd', 'e', 'f', 0, 0, 0, 0, 'Z'}), bytes);
    file.SetLength(3);
    EXPECT_EQ(3u, file.GetLength());
    // The position stood at 11 after Bytes; shortening the file pulls it back to the new end.
    EXPECT_EQ(3u, file.GetPosition());
    file.Write(std::string(100, 'x').data(), 100); // grows in steps of 16
    EXPECT_EQ(103u, file.GetLength());
    EXPECT_THROW(file.Seek(-1, CFile::begin), CFileException*);
    try
    {
        // Repeated with a handler because EXPECT_THROW checks only the type, not the cause.
        file.Seek(-1, CFile::begin);
    }
    catch (CFileException* e)
    {
        EXPECT_EQ(CFileException::badSeek, e->m_cause);
        e->Delete();
    }
    EXPECT_THROW(file.Duplicate(), CNotSupportedException*);
}

TEST(MemFile, AFixedBufferIsAllFileAndDoesNotGrow)
{
    BYTE buffer[4] = {1, 2, 3, 4};
    CMemFile file(buffer, sizeof(buffer));
    EXPECT_EQ(4u, file.GetLength());
    BYTE back[8];
    // Eight bytes are asked for; a short count, not an exception, reports the end.
    EXPECT_EQ(4u, file.Read(back, 8));
    file.SeekToBegin();
    file.Write("\x09", 1);
    // The write lands in the caller's array, as the file keeps no copy.
    EXPECT_EQ(9, buffer[0]);
    bool threw = false;
    try
    {
        file.Seek(0, CFile::end);
        // Position 4 plus one byte exceeds the buffer, and with no growth step the file cannot
        // enlarge it.
        file.Write("x", 1);
    }
    catch (CMemoryException* e)
    {
        threw = true;
        e->Delete();
    }
    EXPECT_TRUE(threw);
    // Gives back the same pointer that was attached and leaves the file empty.
    EXPECT_EQ(buffer, file.Detach());
    EXPECT_EQ(0u, file.GetLength());
}

TEST(SharedFile, DetachesAGlobalBlockAndTakesOneBack)
{
    CSharedFile file(GMEM_MOVEABLE, 4096);
    // Six bytes, so that the terminator is stored and the block can be read as a C string.
    file.Write("hello", 6);
    // The block now belongs to the caller, and the file no longer frees it.
    HGLOBAL hMem = file.Detach();
    ASSERT_NE(nullptr, hMem);
    EXPECT_EQ(0u, file.GetLength());
    EXPECT_EQ(4096u, ::GlobalSize(hMem)); // the growth step, not the file's length
    const char* text = static_cast<const char*>(::GlobalLock(hMem));
    EXPECT_STREQ("hello", text);
    ::GlobalUnlock(hMem);

    CSharedFile reader;
    reader.SetHandle(hMem, FALSE);
    // The length comes from the size of the block, so a reader sees 4096 bytes although only six
    // were written.
    EXPECT_EQ(4096u, reader.GetLength());
    char back[6];
    EXPECT_EQ(6u, reader.Read(back, 6));
    EXPECT_STREQ("hello", back);
    // Without growth allowed the block stays as it is.
    reader.Seek(0, CFile::end);
    EXPECT_THROW(reader.Write("x", 1), CMemoryException*);
    try
    {
        reader.Write("x", 1);
    }
    catch (CMemoryException* e)
    {
        e->Delete();
    }
    // The file frees the block it holds.
}

} // namespace
