// ShellFileOperation: what reaches the shell call (refusals, flags, buffers byte for byte), and
// real copies that never replace a file.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "portable/ShellFileOperation.h"
#include "support/ProgramFolder.h"

namespace
{
// One recorded shell call. The path lists are copied while the call is still running, so the tests
// can compare them after Run has returned. The title is kept as a bare pointer that the tests read
// later, so its text has to outlive the call.
struct Call
{
    UINT wFunc = 0;
    HWND hwnd = NULL;
    FILEOP_FLAGS flags = 0;
    std::string from, to; // the buffers' bytes, up to and with the closing NUL pair
    // Tells a NULL pTo apart from a list that is merely empty; in the NULL case the destination
    // bytes stay empty too.
    bool toNull = false;
    LPCWSTR title = nullptr;
};
// The shell call is a plain function pointer with no context argument, so RecordCall can only
// leave its records in globals. SetUp empties them before each test.
std::vector<Call> g_calls;
int g_answer = 0;

// Stops at the first two adjacent NULs and takes both along, so L"ab" with its closing pair gives
// 8 bytes. The buffer must end in such a pair, or the walk runs past its end.
std::string DoubleNulBytes(PCZZWSTR buffer)
{
    const wchar_t* p = buffer;
    while (p[0] != L'\0' || p[1] != L'\0') ++p;
    return std::string(reinterpret_cast<const char*>(buffer), reinterpret_cast<const char*>(p + 2));
}

int WINAPI RecordCall(LPSHFILEOPSTRUCTW op)
{
    Call call;
    call.wFunc = op->wFunc;
    call.hwnd = op->hwnd;
    call.flags = op->fFlags;
    call.from = DoubleNulBytes(op->pFrom);
    call.toNull = op->pTo == NULL;
    if (op->pTo != NULL) call.to = DoubleNulBytes(op->pTo);
    call.title = op->lpszProgressTitle;
    g_calls.push_back(call);
    // A non-zero answer also counts as an abort, so a single global drives both the result code
    // and the aborted flag that Run reports.
    op->fAnyOperationsAborted = g_answer != 0;
    return g_answer;
}

// The bytes of UTF-16 paths, each with its NUL, and the closing NUL.
std::string Expected(std::initializer_list<const wchar_t*> paths)
{
    std::wstring text;
    for (const wchar_t* path : paths)
    {
        text += path;
        text.push_back(L'\0');
    }
    text.push_back(L'\0');
    // The explicit length keeps the embedded NULs, at which a plain C string conversion would
    // stop. One path of 6 characters gives 6 + 1 + 1 = 8 units, or 16 bytes.
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

// Puts RecordCall in place of the shell for the length of one test, so paths on a drive that need
// not exist are harmless. The replacement is global to the process, and RealCopy needs the real
// call, so TearDown has to undo it.
class RecordedShell : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_calls.clear();
        g_answer = 0;
        m_previous = ShellFileOperation::SetShellCall(&RecordCall);
    }
    void TearDown() override { ShellFileOperation::SetShellCall(NULL); }

    ShellFileOperation::ShellCall m_previous = NULL;
};

// Each test installs the recorder anew, so this also holds after other tests only if passing NULL
// in TearDown brings the shell's own function back.
TEST_F(RecordedShell, TheOriginalCallIsTheShells) { EXPECT_EQ(&::SHFileOperationW, m_previous); }

TEST_F(RecordedShell, BadlyFormedRequestsAreRefusedWithoutACall)
{
    struct Case
    {
        const char* what;
        // When false, SetOperation is skipped and the wFunc of the row plays no part.
        bool set;
        UINT wFunc;
        // Three sources to two destinations is neither one folder for all nor one target per
        // source, so it has no meaning to pass on. The unknown operations 0 and 5 lie just outside
        // the shell's range of 1 to 4.
        int sources, destinations;
    } cases[] = {
        {"operation never set", false, FO_COPY, 1, 1}, {"unknown operation 5", true, 5, 1, 1},
        {"unknown operation 0", true, 0, 1, 1},        {"no sources", true, FO_COPY, 0, 1},
        {"no destination", true, FO_COPY, 1, 0},       {"three to two", true, FO_COPY, 3, 2},
        {"three to two moved", true, FO_MOVE, 3, 2},   {"rename without destination", true, FO_RENAME, 1, 0},
    };
    for (const Case& c : cases)
    {
        ShellFileOperation op;
        if (c.set) op.SetOperation(c.wFunc, NULL, 0);
        for (int i = 0; i < c.sources; ++i) op.AddSource(L"Z:\\nowhere\\a.mp4");
        for (int i = 0; i < c.destinations; ++i) op.AddDestination(L"Z:\\nowhere\\out");
        // Starting values that reveal a write: started must change to FALSE, while 7 and 12345
        // must survive because a refused request has no result to report.
        BOOL started = TRUE, aborted = 7;
        int result = 12345;
        EXPECT_FALSE(op.Run(&started, &result, &aborted)) << c.what;
        EXPECT_FALSE(started) << c.what;
        EXPECT_EQ(12345, result) << c.what;
        EXPECT_EQ(7, aborted) << c.what;
    }
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(RecordedShell, ThreeSourcesToOneFolderThenToThreeTargets)
{
    ShellFileOperation op;
    op.SetOperation(FO_COPY, NULL, FOF_NOCONFIRMATION);
    op.AddSource(L"Z:\\in\\a.mp4");
    op.AddSource(L"Z:\\in\\b.mp4");
    op.AddSource(L"Z:\\in\\c.thm");
    op.AddDestination(L"Z:\\out");
    BOOL started = FALSE, aborted = TRUE;
    int result = -1;
    EXPECT_TRUE(op.Run(&started, &result, &aborted));
    EXPECT_TRUE(started);
    EXPECT_EQ(0, result);
    EXPECT_FALSE(aborted);

    // The same object with one target per source.
    op.AddDestination(L"Z:\\out\\b.mp4");
    // Run keeps the lists, so these two join the folder from the first run and make three
    // destinations for three sources. The folder's path is now the target of the first source.
    op.AddDestination(L"Z:\\out\\c.thm");
    // All three out parameters are optional.
    EXPECT_TRUE(op.Run(NULL, NULL, NULL));

    ASSERT_EQ(2u, g_calls.size());

    EXPECT_EQ(UINT(FO_COPY), g_calls[0].wFunc);
    EXPECT_EQ(FILEOP_FLAGS(FOF_NOCONFIRMATION), g_calls[0].flags);
    EXPECT_EQ(Expected({L"Z:\\in\\a.mp4", L"Z:\\in\\b.mp4", L"Z:\\in\\c.thm"}), g_calls[0].from);
    EXPECT_EQ(Expected({L"Z:\\out"}), g_calls[0].to);
    // (length + 1) x 2 per path, plus 2.
    EXPECT_EQ(size_t((11 + 1) * 2 * 3 + 2), g_calls[0].from.size());
    // The sources above come to 12 x 2 x 3 + 2 = 74 bytes, the single folder here to 7 x 2 + 2 =
    // 16.
    EXPECT_EQ(size_t((6 + 1) * 2 + 2), g_calls[0].to.size());
    ASSERT_NE(nullptr, g_calls[0].title);
    EXPECT_STREQ(L"", g_calls[0].title);

    // The caller never passed the multi-target flag; Run adds it because there is now one
    // destination for each source.
    EXPECT_EQ(FILEOP_FLAGS(FOF_NOCONFIRMATION | FOF_MULTIDESTFILES), g_calls[1].flags);
    EXPECT_EQ(Expected({L"Z:\\out", L"Z:\\out\\b.mp4", L"Z:\\out\\c.thm"}), g_calls[1].to);
}

TEST_F(RecordedShell, TheMultiTargetFlagBelongsToTheRunThatNeedsIt)
{
    // A copy that collides goes to its free name, one target per source; once the old file is gone
    // the next run of the same object copies into the folder again, which the flag would turn into
    // a target file of the folder's name.
    const std::wstring out = testsupport::MakeTempFolder(L"multi");
    ASSERT_FALSE(out.empty());
    // This file causes the collision. The source need not exist, since the recorder copies nothing
    // and the free name follows from the source's name and the contents of the folder.
    ASSERT_TRUE(testsupport::WriteFileBytes(out + L"\\clip.mp4", "old"));
    ShellFileOperation op;
    op.SetOperation(FO_COPY, NULL, 0x298);
    op.AddSource(L"Z:\\in\\clip.mp4");
    op.AddDestination(out.c_str());
    EXPECT_TRUE(op.Run(NULL, NULL, NULL));
    // With the name free again, the second run must send the folder itself, which shows that the
    // replaced target of the first run was not stored in the object.
    ASSERT_TRUE(::DeleteFileW((out + L"\\clip.mp4").c_str()));
    EXPECT_TRUE(op.Run(NULL, NULL, NULL));

    // Three targets, then a delete of the same object: its flags are the stored ones alone.
    ShellFileOperation moves;
    moves.SetOperation(FO_MOVE, NULL, FOF_SILENT);
    for (const wchar_t* path : {L"Z:\\a", L"Z:\\b", L"Z:\\c"})
    {
        moves.AddSource(path);
        // Source and target may be the same path here because only the flags of the call are
        // checked.
        moves.AddDestination(path);
    }
    EXPECT_TRUE(moves.Run(NULL, NULL, NULL));
    moves.SetOperation(FO_DELETE, NULL, FOF_SILENT);
    EXPECT_TRUE(moves.Run(NULL, NULL, NULL));

    ASSERT_EQ(4u, g_calls.size());
    EXPECT_EQ(FILEOP_FLAGS(0x298 | FOF_MULTIDESTFILES), g_calls[0].flags);
    EXPECT_EQ(Expected({(out + L"\\clip - Copy.mp4").c_str()}), g_calls[0].to);
    EXPECT_EQ(FILEOP_FLAGS(0x298), g_calls[1].flags);
    EXPECT_EQ(Expected({out.c_str()}), g_calls[1].to);
    EXPECT_EQ(FILEOP_FLAGS(FOF_SILENT | FOF_MULTIDESTFILES), g_calls[2].flags);
    EXPECT_EQ(FILEOP_FLAGS(FOF_SILENT), g_calls[3].flags);
    testsupport::DeleteFolder(out);
}

TEST_F(RecordedShell, DeleteRunsWithoutDestinationsAndOwnerIsPassed)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), L"owner", WS_POPUP, CRect(0, 0, 10, 10), NULL, 0));
    ShellFileOperation op;
    op.SetOperation(FO_DELETE, &owner, FOF_NOCONFIRMATION | FOF_ALLOWUNDO);
    op.AddSource(L"Z:\\gone.mp4");
    // Any non-zero answer makes Run return FALSE, yet started stays TRUE: the shell was called and
    // failed, which differs from a refused request. The code itself reaches the caller unchanged.
    g_answer = 1223;
    BOOL started = FALSE, aborted = FALSE;
    int result = 0;
    EXPECT_FALSE(op.Run(&started, &result, &aborted));
    EXPECT_TRUE(started);
    EXPECT_EQ(1223, result);
    EXPECT_TRUE(aborted);
    ASSERT_EQ(1u, g_calls.size());
    EXPECT_EQ(UINT(FO_DELETE), g_calls[0].wFunc);
    EXPECT_EQ(owner.GetSafeHwnd(), g_calls[0].hwnd);
    // Without destinations the shell gets a NULL pointer, not an empty list.
    EXPECT_TRUE(g_calls[0].toNull);
    EXPECT_EQ(Expected({L"Z:\\gone.mp4"}), g_calls[0].from);
    owner.DestroyWindow();
}

// Real copies through the shell: a colliding copy gets a free name and the old file stays.
class RealCopy : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = testsupport::MakeTempFolder(L"fileop");
        ASSERT_FALSE(m_root.empty());
        m_in = m_root + L"\\in";
        m_out = m_root + L"\\out";
        ASSERT_TRUE(::CreateDirectoryW(m_in.c_str(), NULL));
        ASSERT_TRUE(::CreateDirectoryW(m_out.c_str(), NULL));
    }
    void TearDown() override { testsupport::DeleteFolder(m_root); }

    // Sends all the sources to the out folder in a single run, so collisions among them are
    // settled within one operation.
    bool Copy(std::initializer_list<std::wstring> sources)
    {
        ShellFileOperation op;
        op.SetOperation(FO_COPY, NULL, 0x298);
        for (const std::wstring& source : sources) op.AddSource(source.c_str());
        op.AddDestination(m_out.c_str());
        return op.Run(NULL, NULL, NULL) != FALSE;
    }
    // Each file of the out folder, by name, holds its text.
    void ExpectOut(std::initializer_list<std::pair<const wchar_t*, const char*>> files)
    {
        // Only the listed files are checked. A surplus file goes unnoticed here and needs its own
        // test, like the one for "clip - Copy (3).mp4" below.
        for (const auto& file : files)
            EXPECT_EQ(file.second, testsupport::ReadFileBytes(m_out + L"\\" + file.first)) << file.first;
    }

    std::wstring m_root, m_in, m_out;
};

TEST_F(RealCopy, ACollidingCopyTakesTheNextFreeNameAndReplacesNothing)
{
    ASSERT_TRUE(testsupport::WriteFileBytes(m_in + L"\\clip.mp4", "new clip"));
    ASSERT_TRUE(testsupport::WriteFileBytes(m_in + L"\\clip.thm", "new thumb"));
    ASSERT_TRUE(testsupport::WriteFileBytes(m_out + L"\\clip.mp4", "old clip"));

    // Only clip.mp4 collides, so one run mixes a renamed target with one that keeps its name.
    ASSERT_TRUE(Copy({m_in + L"\\clip.mp4", m_in + L"\\clip.thm"}));
    ExpectOut({{L"clip.mp4", "old clip"}, {L"clip - Copy.mp4", "new clip"}, {L"clip.thm", "new thumb"}});

    // Both clip.mp4 and clip - Copy.mp4 are taken now, so the numbering starts, and it starts at
    // 2.
    ASSERT_TRUE(Copy({m_in + L"\\clip.mp4"}));
    ExpectOut({{L"clip.mp4", "old clip"}, {L"clip - Copy.mp4", "new clip"}, {L"clip - Copy (2).mp4", "new clip"}});
    EXPECT_FALSE(testsupport::FileExists(m_out + L"\\clip - Copy (3).mp4"));
}

TEST_F(RealCopy, TwoSourcesOfOneNameInOneRunBothArrive)
{
    const std::wstring second = m_root + L"\\second";
    ASSERT_TRUE(::CreateDirectoryW(second.c_str(), NULL));
    ASSERT_TRUE(testsupport::WriteFileBytes(m_in + L"\\clip.mp4", "first"));
    ASSERT_TRUE(testsupport::WriteFileBytes(second + L"\\clip.mp4", "second"));
    ASSERT_TRUE(testsupport::WriteFileBytes(m_out + L"\\clip - Copy.mp4", "older copy"));
    ASSERT_TRUE(testsupport::WriteFileBytes(m_out + L"\\clip.mp4", "old"));

    // The names up to "- Copy" are taken, so the first source gets (2). The second must get (3),
    // so a name given to an earlier source of the same run has to count as taken.
    ASSERT_TRUE(Copy({m_in + L"\\clip.mp4", second + L"\\clip.mp4"}));
    ExpectOut({{L"clip.mp4", "old"},
               {L"clip - Copy.mp4", "older copy"},
               {L"clip - Copy (2).mp4", "first"},
               {L"clip - Copy (3).mp4", "second"}});
}

TEST(ShellFileOperationNames, FreeNamesFollowTheShellsPattern)
{
    std::wstring root = testsupport::MakeTempFolder(L"names");
    ASSERT_FALSE(root.empty());
    // The dot sits in the folder's name and the file has no extension. A search for the last dot
    // in the whole path would give "a - Copy.b\movie" instead of adding the suffix at the end.
    const CString base = CString(root.c_str()) + L"\\a.b\\movie";
    ASSERT_TRUE(::CreateDirectoryW(CString(root.c_str()) + L"\\a.b", NULL));
    EXPECT_EQ(base + L" - Copy", ShellFileOperation::FreeCollisionName(base));
    // x.mp4 does not exist either: the function does not test the name it is given but goes
    // straight to the first "- Copy" name.
    EXPECT_EQ(CString(root.c_str()) + L"\\x - Copy.mp4",
              ShellFileOperation::FreeCollisionName(CString(root.c_str()) + L"\\x.mp4"));
    testsupport::DeleteFolder(root);
}

} // namespace
