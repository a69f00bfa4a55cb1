// Members of the value classes, files and events: spans, dates, rectangles, string buffers, file
// paths, found files' attributes against what Win32 reports, and a pulsed event.
#include "afx.h"
#include "afxdisp.h"
#include "afxmt.h"
#include "atltypes.h"

#include "support/Patience.h"
#include "support/ProgramFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace
{

// MFC throws its exceptions as pointers, so the handler catches by pointer. An exception of
// another type passes through to the test framework and fails the test, rather than counting as a
// plain false.
template <typename F> bool ThrowsInvalidArg(F action)
{
    try
    {
        action();
    }
    catch (CInvalidArgException* e)
    {
        // A handler that does not rethrow has to end the exception object itself, or it would
        // leak.
        e->Delete();
        return true;
    }
    return false;
}

TEST(ValueMembers, TimeSpanTotals)
{
    // One day, 2 hours, 3 minutes and 4 seconds make 86400 + 7200 + 180 + 4 = 93784 seconds. The
    // total in minutes is 93784 / 60 = 1563 with the rest dropped, while GetMinutes gives only the
    // minutes part, 3.
    CTimeSpan span(1, 2, 3, 4);
    EXPECT_EQ(93784, span.GetTimeSpan());
    EXPECT_EQ(1563, span.GetTotalMinutes());
    EXPECT_EQ(3, span.GetMinutes());
    CTimeSpan negative(-90);
    EXPECT_EQ(-1, negative.GetTotalMinutes()); // towards zero, as the seconds count
    EXPECT_EQ(-90, negative.GetTimeSpan());
}

TEST(ValueMembers, OleDatesAndTimesSetInParts)
{
    COleDateTime date;
    // SetDate returns the new status as a number, 0 for valid and 1 for invalid. 2024 is a leap
    // year, so the 29th of February exists.
    EXPECT_EQ(0, date.SetDate(2024, 2, 29));
    EXPECT_EQ(COleDateTime::valid, date.GetStatus());
    EXPECT_EQ(2024, date.GetYear());
    EXPECT_EQ(2, date.GetMonth());
    EXPECT_EQ(29, date.GetDay());
    EXPECT_EQ(0, date.GetHour());

    EXPECT_EQ(1, date.SetDate(2023, 2, 29)); // no such day
    EXPECT_EQ(COleDateTime::invalid, date.GetStatus());

    COleDateTime time;
    EXPECT_EQ(0, time.SetTime(13, 14, 15));
    EXPECT_EQ(13, time.GetHour());
    EXPECT_EQ(14, time.GetMinute());
    EXPECT_EQ(15, time.GetSecond());
    EXPECT_EQ(1899, time.GetYear()); // a time alone lies on day zero
    EXPECT_EQ(12, time.GetMonth());
    EXPECT_EQ(30, time.GetDay());
    // Hours run from 0 to 23, so 24:00:00 is refused and not carried into the next day.
    EXPECT_EQ(1, time.SetTime(24, 0, 0));

    COleDateTimeSpan span;
    // Twelve hours are half a day, giving 1.5 days. Below, 90 minutes and 30 seconds give 90.5
    // minutes, so a part may exceed its usual range of 0 to 59.
    span.SetDateTimeSpan(1, 12, 0, 0);
    EXPECT_DOUBLE_EQ(1.5, span.GetTotalDays());
    span.SetDateTimeSpan(0, 0, 90, 30);
    EXPECT_DOUBLE_EQ(90.5, span.GetTotalMinutes());
    EXPECT_EQ(COleDateTimeSpan::valid, span.GetStatus());
}

TEST(ValueMembers, RectanglesMoveOneAxisKeepingTheirSize)
{
    // The rectangle is 30 wide and 40 high. Moving left to 100 takes right to 130, and moving top
    // to -5 takes bottom to 35.
    CRect r(10, 20, 40, 60);
    r.MoveToX(100);
    EXPECT_EQ(CRect(100, 20, 130, 60), r);
    r.MoveToY(-5);
    EXPECT_EQ(CRect(100, -5, 130, 35), r);
}

TEST(ValueMembers, StringBufferReleasedAtAGivenLength)
{
    CString s;
    // Room for ten characters and the terminator; the six written below fit. Writing through the
    // pointer does not change the string's recorded length, which is why a release has to follow.
    LPTSTR buffer = s.GetBuffer(10);
    lstrcpy(buffer, _T("abcdef"));
    // The given length wins over the terminator: "abcdef" is cut to "abc" although the buffer
    // holds six characters.
    s.ReleaseBufferSetLength(3);
    EXPECT_EQ(CString(_T("abc")), s);
    EXPECT_EQ(3, s.GetLength());
    // Takes the buffer again so that the refused release below also follows a GetBuffer.
    s.GetBuffer(4);
    EXPECT_TRUE(ThrowsInvalidArg([&s] { s.ReleaseBufferSetLength(-1); }));
}

// Gives each test a temporary folder of its own. The fatal assertion in SetUp keeps a test body
// from running when no folder could be made.
class FileMembers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = testsupport::MakeTempFolder(L"mfcmembers");
        ASSERT_FALSE(m_folder.empty());
    }
    void TearDown() override { testsupport::DeleteFolder(m_folder); }
    CString Path(const wchar_t* name) const { return CString((m_folder + L"\\" + name).c_str()); }
    std::wstring m_folder;
};

TEST_F(FileMembers, FilePathSetByHand)
{
    CFile file;
    ASSERT_TRUE(file.Open(Path(L"real.bin"), CFile::modeCreate | CFile::modeWrite));
    // Only the name the object keeps changes. The new path need not exist, and the open handle
    // still belongs to real.bin; file name and title are then worked out from the new path.
    file.SetFilePath(_T("C:\\elsewhere\\renamed.ext"));
    EXPECT_EQ(CString(_T("C:\\elsewhere\\renamed.ext")), file.GetFilePath());
    EXPECT_EQ(CString(_T("renamed.ext")), file.GetFileName());
    EXPECT_EQ(CString(_T("renamed")), file.GetFileTitle());
    EXPECT_TRUE(ThrowsInvalidArg([&file] { file.SetFilePath(NULL); }));
    file.Close();
}

TEST_F(FileMembers, FoundFileAttributesAgreeWithTheSystem)
{
    struct Made
    {
        const wchar_t* name;
        DWORD attributes;
    };
    // FILE_ATTRIBUTE_NORMAL is valid only alone, so it gets a file of its own. No file is a
    // directory or compressed, which gives those two checks their false case.
    const Made made[] = {{L"plain.txt", FILE_ATTRIBUTE_NORMAL},
                         {L"system.txt", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE},
                         {L"temporary.txt", FILE_ATTRIBUTE_TEMPORARY}};
    for (const Made& m : made)
    {
        // Creating a file can add the archive attribute unasked, so the wanted set is written once
        // more after the handle is closed.
        HANDLE h = ::CreateFileW(Path(m.name), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, m.attributes, NULL);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        ::CloseHandle(h);
        ::SetFileAttributesW(Path(m.name), m.attributes);
    }

    typedef BOOL (CFileFind::*Test)() const;
    struct Attribute
    {
        const char* name;
        Test test;
        DWORD mask;
    };
    // Each row ties a member function to its Win32 bit, so the named test and MatchesMask are both
    // held against the same mask.
    const Attribute attributes[] = {
        {"archived", &CFileFind::IsArchived, FILE_ATTRIBUTE_ARCHIVE},
        {"compressed", &CFileFind::IsCompressed, FILE_ATTRIBUTE_COMPRESSED},
        {"normal", &CFileFind::IsNormal, FILE_ATTRIBUTE_NORMAL},
        {"system", &CFileFind::IsSystem, FILE_ATTRIBUTE_SYSTEM},
        {"temporary", &CFileFind::IsTemporary, FILE_ATTRIBUTE_TEMPORARY},
        {"directory", &CFileFind::IsDirectory, FILE_ATTRIBUTE_DIRECTORY},
    };
    for (const Made& m : made)
    {
        SCOPED_TRACE(testing::Message() << m.name);
        WIN32_FIND_DATAW data;
        // The raw search supplies the reference values. Only the filled structure is needed, so
        // its handle is closed at once.
        HANDLE raw = ::FindFirstFileW(Path(m.name), &data);
        ASSERT_NE(INVALID_HANDLE_VALUE, raw);
        ::FindClose(raw);

        CFileFind finder;
        ASSERT_TRUE(finder.FindFile(Path(m.name)));
        // FindFile only starts the search; the attribute members need one FindNextFile to step
        // onto the first match. It returns FALSE here because no second match follows, so the
        // result is not checked.
        finder.FindNextFile();
        for (const Attribute& a : attributes)
        {
            // Both sides are reduced to bool first, since a masked attribute keeps its bit value,
            // such as 0x20 for archive, while a BOOL is usually 1.
            EXPECT_EQ((data.dwFileAttributes & a.mask) != 0, (finder.*a.test)() != FALSE) << a.name;
            EXPECT_EQ((data.dwFileAttributes & a.mask) != 0, finder.MatchesMask(a.mask) != FALSE) << a.name;
        }
        EXPECT_FALSE(finder.IsDirectory());
        EXPECT_FALSE(finder.IsCompressed());
        EXPECT_EQ(CString(_T("file://")) + Path(m.name), finder.GetFileURL());
    }

    CFileFind notFound;
    EXPECT_EQ(CString(), notFound.GetFileURL()); // nothing found yet
}

TEST(ValueMembers, PulsedEventReleasesAWaiterAndStaysUnsignalled)
{
    CEvent event(FALSE, TRUE); // manual reset
    EXPECT_TRUE(event.PulseEvent());
    EXPECT_EQ(WAIT_TIMEOUT, ::WaitForSingleObject(event.m_hObject, 0)); // nobody waited: nothing kept

    // Starts at a value that a successful or timed-out wait does not give, so a result that was
    // never stored would show.
    std::atomic<DWORD> waited{WAIT_FAILED};
    CEvent released(FALSE, TRUE);
    std::thread waiter(
        [&]
        {
            waited = ::WaitForSingleObject(event.m_hObject, testsupport::kHarnessTimeoutMs);
            released.SetEvent();
        });
    // The waiter may not be waiting yet when a pulse comes: pulse until it is released (bounded).
    const ULONGLONG deadline = ::GetTickCount64() + testsupport::kHarnessTimeoutMs;
    // The 5 ms wait is both the test for the waiter's release and the pause between two pulses.
    while (::WaitForSingleObject(released.m_hObject, 5) == WAIT_TIMEOUT && ::GetTickCount64() < deadline)
        event.PulseEvent();
    // The join ends even if no pulse was caught, because the waiter's own wait has a limit; the
    // result would then be WAIT_TIMEOUT.
    waiter.join();
    EXPECT_EQ(WAIT_OBJECT_0, waited.load());
    EXPECT_EQ(WAIT_TIMEOUT, ::WaitForSingleObject(event.m_hObject, 0));
}

} // namespace
