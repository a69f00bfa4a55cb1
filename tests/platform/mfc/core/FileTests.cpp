// CFile, CStdioFile and CFileFind on real files in a private temporary folder.
#include "afx.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "support/ProgramFolder.h"

namespace
{

using testsupport::DeleteFolder;
using testsupport::MakeTempFolder;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

class FileTest : public ::testing::Test
{
protected:
    // Each test gets a new folder, so files from one can't affect another. The fatal assertion
    // keeps the test body from running without a folder.
    void SetUp() override
    {
        m_folder = MakeTempFolder(L"mfccore");
        ASSERT_FALSE(m_folder.empty());
    }
    // Runs after the test body has returned. Its local CFile objects are destroyed by then, so
    // their handles no longer hold files in the folder.
    void TearDown() override { DeleteFolder(m_folder); }
    CString Path(const wchar_t* name) const { return CString((m_folder + L"\\" + name).c_str()); }

    std::wstring m_folder;
};

// Runs `action` and returns the cause of the CFileException it threw, or -1.
template <typename F> int FileExceptionCause(F action)
{
    try
    {
        action();
    }
    catch (CFileException* e)
    {
        // The cause is copied first, because Delete may free the exception object.
        int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

TEST_F(FileTest, WriteReadSeekAndLength)
{
    CString path = Path(L"data.bin");
    {
        CFile file(path, CFile::modeCreate | CFile::modeWrite);
        const char bytes[] = "0123456789";
        // The array has 11 bytes including the terminator, and only the 10 digits are written.
        file.Write(bytes, 10);
        EXPECT_EQ(10u, file.GetLength());
        EXPECT_EQ(10u, file.GetPosition());
        file.Close();
        EXPECT_EQ(CFile::hFileNull, file.m_hFile);
    }
    CFile file;
    ASSERT_TRUE(file.Open(path, CFile::modeReadWrite | CFile::shareExclusive));
    char buffer[16] = {};
    EXPECT_EQ(4u, file.Read(buffer, 4));
    EXPECT_EQ(std::string("0123"), std::string(buffer, 4));
    // Four bytes have been read, so moving 3 from the current position gives 7.
    EXPECT_EQ(7u, file.Seek(3, CFile::current));
    // Only bytes 7 to 9 are left. A short read returns the smaller count, and at the end of the
    // file the next one returns 0, without an exception in either case.
    EXPECT_EQ(3u, file.Read(buffer, 16));
    EXPECT_EQ(std::string("789"), std::string(buffer, 3));
    EXPECT_EQ(0u, file.Read(buffer, 16));
    // Offsets from the end are negative when moving back into the file: 10 - 2 = 8.
    EXPECT_EQ(8u, file.Seek(-2, CFile::end));
    EXPECT_EQ(10u, file.SeekToEnd());
    file.SeekToBegin();
    EXPECT_EQ(0u, file.GetPosition());
    file.SetLength(4);
    EXPECT_EQ(4u, file.GetLength());
    // The position has to move to the new end, 4, before writing. From position 0 the "AB" would
    // overwrite "01" and not follow "0123".
    file.Seek(0, CFile::end);
    file.Write("AB", 2);
    file.Close();
    EXPECT_EQ("0123AB", ReadFileBytes(std::wstring(path)));
    EXPECT_EQ(CFileException::badSeek, FileExceptionCause(
                                           [&]
                                           {
                                               // The file is opened inside the action, so unwinding
                                               // closes it when the seek to a negative position
                                               // throws.
                                               CFile f(path, CFile::modeRead);
                                               f.Seek(-100, CFile::begin);
                                           }));
}

TEST_F(FileTest, DuplicateLockAndFlush)
{
    CString path = Path(L"locks.bin");
    // Other handles must be able to write to the file, because `other` opens the same path for
    // reading and writing below.
    CFile file(path, CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyNone);
    file.Write("0123456789", 10);
    file.Flush();
    CFile* copy = file.Duplicate();
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(10u, copy->GetPosition()); // a duplicate shares the position
    copy->SeekToBegin();
    EXPECT_EQ(0u, file.GetPosition());
    EXPECT_STREQ(file.GetFilePath(), copy->GetFilePath());
    delete copy; // closes only its own handle
    // The original handle must still work after the duplicate has been closed.
    EXPECT_EQ(10u, file.GetLength());

    // Locks bytes 2 to 5. Byte 3 lies inside that range, and a lock belongs to the handle that
    // took it, so even a second handle in the same process is refused.
    file.LockRange(2, 4);
    CFile other(path, CFile::modeReadWrite | CFile::shareDenyNone);
    EXPECT_EQ(CFileException::lockViolation, FileExceptionCause([&] { other.LockRange(3, 1); }));
    file.UnlockRange(2, 4);
    other.LockRange(3, 1);
    other.UnlockRange(3, 1);
    // The range was released on the line before. Unlocking it again is an error with the same
    // cause as a conflicting lock.
    EXPECT_EQ(CFileException::lockViolation, FileExceptionCause([&] { other.UnlockRange(3, 1); }));
}

TEST_F(FileTest, CreateModesAndOpenFailures)
{
    CString path = Path(L"keep.txt");
    ASSERT_TRUE(WriteFileBytes(std::wstring(path), "existing"));
    {
        // With modeNoTruncate an existing file is opened as it is, so the 8 bytes of "existing"
        // remain. The next block leaves the flag out and gets an empty file.
        CFile file(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
        EXPECT_EQ(8u, file.GetLength());
    }
    {
        CFile file(path, CFile::modeCreate | CFile::modeWrite);
        EXPECT_EQ(0u, file.GetLength());
    }
    CFile missing;
    CFileException error;
    // Open reports failure through its return value and fills in `error`. The constructor has no
    // return value, so the same failure is thrown there.
    EXPECT_FALSE(missing.Open(Path(L"missing.txt"), CFile::modeRead, &error));
    EXPECT_EQ(CFileException::fileNotFound, error.m_cause);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, error.m_lOsError);
    EXPECT_STREQ(Path(L"missing.txt"), error.m_strFileName);
    EXPECT_EQ(CFileException::fileNotFound,
              FileExceptionCause([&] { CFile f(Path(L"missing.txt"), CFile::modeRead); }));
    // A missing folder has a different cause from a missing file, and modeCreate doesn't create
    // folders along the way.
    EXPECT_EQ(
        CFileException::badPath,
        FileExceptionCause([&] { CFile f(Path(L"no\\such\\folder.txt"), CFile::modeCreate | CFile::modeWrite); }));
}

TEST_F(FileTest, ShareFlagsAndAccess)
{
    CString path = Path(L"shared.txt");
    ASSERT_TRUE(WriteFileBytes(std::wstring(path), "abc"));
    // This handle tolerates further readers but no writers. The reader gets in, while the writer
    // is refused although its own flags deny nothing.
    CFile first(path, CFile::modeRead | CFile::shareDenyWrite);
    CFile reader;
    EXPECT_TRUE(reader.Open(path, CFile::modeRead | CFile::shareDenyNone));
    CFile writer;
    CFileException error;
    EXPECT_FALSE(writer.Open(path, CFile::modeWrite | CFile::shareDenyNone, &error));
    EXPECT_EQ(CFileException::sharingViolation, error.m_cause);
    // Both handles have to be closed first, or the exclusive open below would be the one to fail.
    reader.Close();
    first.Close();

    CFile exclusive(path, CFile::modeRead | CFile::shareExclusive);
    CFile second;
    EXPECT_FALSE(second.Open(path, CFile::modeRead | CFile::shareDenyNone, &error));
    EXPECT_EQ(CFileException::sharingViolation, error.m_cause);
    // Writing through a read-only handle fails with an exception, never silently.
    EXPECT_EQ(CFileException::accessDenied, FileExceptionCause([&] { exclusive.Write("x", 1); }));
}

TEST_F(FileTest, StatusNamesRenameAndRemove)
{
    CString path = Path(L"report.final.txt");
    ASSERT_TRUE(WriteFileBytes(std::wstring(path), std::string(1234, 'x')));
    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(path, status));
    EXPECT_EQ(1234u, status.m_size);
    EXPECT_EQ(0, _wcsicmp(path, status.m_szFullName));
    EXPECT_EQ(0, status.m_attribute & CFile::directory);
    CTimeSpan age = CTime::GetCurrentTime() - status.m_mtime;
    // The tolerance allows for a slow run and small clock differences, yet a time zone mistake of
    // one hour, 3600 seconds, would still fail.
    EXPECT_LT(std::abs(age.GetTotalSeconds()), 300);
    EXPECT_FALSE(CFile::GetStatus(Path(L"absent"), status));
    ASSERT_TRUE(CFile::GetStatus(CString(m_folder.c_str()), status));
    EXPECT_NE(0, status.m_attribute & CFile::directory);

    {
        CFile file(path, CFile::modeRead);
        CFileStatus open;
        ASSERT_TRUE(file.GetStatus(open));
        EXPECT_EQ(1234u, open.m_size);
        EXPECT_STREQ(L"report.final.txt", file.GetFileName());
        // Only the last extension is dropped from the title, so "report.final.txt" becomes
        // "report.final".
        EXPECT_STREQ(L"report.final", file.GetFileTitle());
        EXPECT_EQ(0, _wcsicmp(path, file.GetFilePath()));
    }

    // The file opened in the block above is closed by now, so no handle of this test is in the way
    // of the rename.
    CString renamed = Path(L"renamed.txt");
    CFile::Rename(path, renamed);
    EXPECT_FALSE(CFile::GetStatus(path, status));
    EXPECT_TRUE(CFile::GetStatus(renamed, status));
    CFile::Remove(renamed);
    EXPECT_FALSE(CFile::GetStatus(renamed, status));
    EXPECT_EQ(CFileException::fileNotFound, FileExceptionCause([&] { CFile::Remove(renamed); }));
}

TEST_F(FileTest, StdioTextModeUsesCrLfAndTheAnsiCodePage)
{
    CString path = Path(L"text.txt");
    {
        CStdioFile file(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        // The last line has no line end. It must be written as it is, and the read loop must still
        // return it as a full line.
        file.WriteString(L"line one\nline two\n\nlast");
    }
    EXPECT_EQ("line one\r\nline two\r\n\r\nlast", ReadFileBytes(std::wstring(path)));

    CStdioFile file(path, CFile::modeRead | CFile::typeText);
    CString line;
    // The third line is empty, so an empty string can't signal the end of the file. Only the
    // return value of ReadString does.
    const wchar_t* expected[] = {L"line one", L"line two", L"", L"last"};
    for (const wchar_t* text : expected)
    {
        ASSERT_TRUE(file.ReadString(line));
        EXPECT_STREQ(text, line);
    }
    EXPECT_FALSE(file.ReadString(line));
    EXPECT_TRUE(line.IsEmpty());
    file.Close();

    // Non-ASCII text goes through CP_ACP both ways; a lone '\r' stays.
    std::string acp(8, '\0');
    // The explicit length of 4 leaves the terminator out, so `n` counts text bytes only. It
    // depends on the code page, which is why the string is cut to size afterwards.
    int n = ::WideCharToMultiByte(CP_ACP, 0, L"caf\x00E9", 4, &acp[0], 8, NULL, NULL);
    acp.resize(n);
    ASSERT_TRUE(WriteFileBytes(std::wstring(path), acp + "\r\na\rb\n"));
    CStdioFile again(path, CFile::modeRead);
    ASSERT_TRUE(again.ReadString(line));
    // The expected text is converted back from the bytes, because the code page may not contain
    // the accented letter. The zero-filled array supplies the terminator, which the conversion
    // doesn't add when given a length.
    wchar_t wide[8] = {};
    ::MultiByteToWideChar(CP_ACP, 0, acp.c_str(), static_cast<int>(acp.size()), wide, 8);
    EXPECT_STREQ(wide, line);
    ASSERT_TRUE(again.ReadString(line));
    EXPECT_STREQ(L"a\rb", line);
}

TEST_F(FileTest, StdioUnicodeLinesRoundTrip)
{
    CString path = Path(L"unicode.txt");
    // These characters don't share one ANSI code page, so the text survives only if it is stored
    // as UTF-16.
    const wchar_t* lines[] = {L"\x4E2D\x6587 text", L"", L"caf\x00E9 \x0416"};
    {
        CStdioFile file(path, CFile::modeCreate | CFile::modeWrite | CFile::typeUnicode);
        for (const wchar_t* l : lines)
        {
            file.WriteString(l);
            file.WriteString(L"\n");
        }
    }
    std::string bytes = ReadFileBytes(std::wstring(path));
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ("\xFF\xFE", bytes.substr(0, 2));
    // The length is given because the text contains zero bytes. The last four bytes are a carriage
    // return and a line feed, each in little-endian UTF-16.
    EXPECT_EQ(std::string("\r\0\n\0", 4), bytes.substr(bytes.size() - 4));

    CStdioFile file(path, CFile::modeRead | CFile::typeUnicode);
    CString line;
    for (const wchar_t* l : lines)
    {
        ASSERT_TRUE(file.ReadString(line));
        // The first line also shows that the byte order mark isn't returned as part of the text.
        EXPECT_STREQ(l, line);
    }
    EXPECT_FALSE(file.ReadString(line));
}

TEST_F(FileTest, StdioBinaryReadsRawUtf16)
{
    CString path = Path(L"raw.txt");
    std::wstring content = L"one\r\ntwo\nthree";
    // Writes the UTF-16 code units directly, with no byte order mark in front. The length is in
    // bytes, twice the character count.
    ASSERT_TRUE(WriteFileBytes(std::wstring(path), std::string(reinterpret_cast<const char*>(content.data()),
                                                               content.size() * sizeof(wchar_t))));
    CStdioFile file(path, CFile::modeRead | CFile::typeBinary);
    CString line;
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_STREQ(L"one\r", line); // binary mode keeps the '\r'
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_STREQ(L"two", line);
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_STREQ(L"three", line);
    EXPECT_FALSE(file.ReadString(line));
}

TEST_F(FileTest, StdioBufferLimitsLongLinesAndPositions)
{
    CString path = Path(L"long.txt");
    std::string longLine(10000, 'q');
    ASSERT_TRUE(WriteFileBytes(std::wstring(path), "ab\r\n" + longLine + "\r\nend\r\n"));
    CStdioFile file(path, CFile::modeRead);
    // Holds two characters and the terminator, so "ab" fills it and the line end waits for the
    // next call.
    TCHAR small[3];
    EXPECT_STREQ(L"ab", file.ReadString(small, 3));
    EXPECT_STREQ(L"\n", file.ReadString(small, 3)); // the line end is kept here
    // Four bytes have been consumed: a, b, the carriage return and the line feed. The position
    // must reflect what the caller has read, not how far a buffer was filled.
    EXPECT_EQ(4u, file.GetPosition());
    CString line;
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(10000, line.GetLength());
    ULONGLONG afterLong = file.GetPosition();
    // The long line takes 10000 bytes plus 2 for its line end, so the next line starts at 10006.
    EXPECT_EQ(4u + 10002u, afterLong);
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_STREQ(L"end", line);
    EXPECT_EQ(nullptr, file.ReadString(small, 3));
    // The stream has reached the end of the file. Seeking back must drop any buffered state, so
    // that the raw read starts at "end".
    file.Seek(afterLong, CFile::begin);
    char raw[3] = {};
    EXPECT_EQ(3u, file.Read(raw, 3));
    EXPECT_EQ(std::string("end"), std::string(raw, 3));
}

TEST_F(FileTest, FileFindEnumeratesMatches)
{
    for (const wchar_t* name : {L"a.txt", L"b.txt", L"c.log"})
        ASSERT_TRUE(WriteFileBytes(std::wstring(Path(name)), "12345"));
    ASSERT_TRUE(::CreateDirectoryW(Path(L"sub"), NULL));

    CFileFind finder;
    BOOL working = finder.FindFile(Path(L"*.txt"));
    ASSERT_TRUE(working);
    EXPECT_EQ(0, _wcsicmp(m_folder.c_str(), finder.GetRoot()));
    std::set<std::wstring> names;
    while (working)
    {
        // FindFile only starts the search, so the first entry is available after the first
        // FindNextFile. That call returns FALSE when it has loaded the last entry, so the entry is
        // used before the loop condition is tested again.
        working = finder.FindNextFile();
        names.insert(finder.GetFileName().GetString());
        EXPECT_EQ(0, _wcsicmp(Path(finder.GetFileName()), finder.GetFilePath()));
        EXPECT_EQ(5u, finder.GetLength());
        EXPECT_FALSE(finder.IsDirectory());
        // The title leaves out the extension, so "a.txt" gives one character.
        EXPECT_EQ(1, finder.GetFileTitle().GetLength());
        CTime written;
        EXPECT_TRUE(finder.GetLastWriteTime(written));
    }
    EXPECT_EQ((std::set<std::wstring>{L"a.txt", L"b.txt"}), names);

    std::set<std::wstring> dirs;
    int dots = 0;
    // The same finder can begin a new search without being closed first.
    working = finder.FindFile(Path(L"*"));
    while (working)
    {
        working = finder.FindNextFile();
        // The "." and ".." entries are directories too, so they must be tested for first, or they
        // would end up in `dirs`. Plain files match neither branch.
        if (finder.IsDots())
            ++dots;
        else if (finder.IsDirectory())
            dirs.insert(finder.GetFileName().GetString());
    }
    EXPECT_EQ((std::set<std::wstring>{L"sub"}), dirs);
    EXPECT_EQ(2, dots);
    finder.Close();

    EXPECT_FALSE(finder.FindFile(Path(L"*.none")));
    // After a search without matches the finder holds no entry, so the name is empty and there is
    // nothing to move on to.
    EXPECT_TRUE(finder.GetFileName().IsEmpty());
    EXPECT_FALSE(finder.FindNextFile());
}

} // namespace
