// The input paths of an encode task in their fixed places: the one path of a task and each slot of
// a combined task keep up to 259 characters, the rest of their place zero and nothing beyond it
// touched; a longer path is refused, never cut. A name outside the code page goes by its short
// name when that passes.
#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include <string>
#include "app/job/EncodeTaskInputs.h"
#include "app/job/SourceRules.h"
#include "support/ProgramFolder.h"

namespace
{

std::string PathOf(size_t length) { return "C:\\" + std::string(length - 3, 'a'); }

// The bytes of [from, to) of the field are all `value`.
bool AllAre(const struCEncodeTask& task, size_t from, size_t to, char value)
{
    for (size_t i = from; i < to; ++i)
        if (task.szInputPaths[i] != value) return false;
    return true;
}

} // namespace

TEST(EncodeTaskInputs, APathKeepsUpTo259CharactersAloneAndInEverySlotAndALongerOneIsRefused)
{
    std::unique_ptr<struCEncodeTask> task(new struCEncodeTask);
    const char untouched = 0x55;
    struct Case
    {
        size_t length;
        bool kept;
    } cases[] = {{20, true}, {258, true}, {259, true}, {260, false}, {300, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.length);
        const std::string path = PathOf(c.length);
        const std::string expected = c.kept ? path : std::string();
        memset(task.get(), untouched, sizeof(*task));
        EXPECT_EQ(c.kept, SetTaskInputPath(*task, CString(path.c_str())) != FALSE);
        EXPECT_EQ(expected, std::string(task->szInputPaths));
        EXPECT_TRUE(AllAre(*task, expected.size(), 260, 0));
        EXPECT_TRUE(AllAre(*task, 260, sizeof(task->szInputPaths), untouched));
        for (int slot : {0, 1, ENCODER_MAX_COMBINED_INPUTS - 1})
        {
            SCOPED_TRACE(slot);
            memset(task.get(), untouched, sizeof(*task));
            EXPECT_EQ(c.kept, SetTaskInputSlot(*task, slot, CString(path.c_str())) != FALSE);
            const size_t at = ENCODER_INPUT_SLOT_SIZE * slot;
            EXPECT_EQ(expected, std::string(task->InputSlot(slot)));
            EXPECT_TRUE(AllAre(*task, at + expected.size(), at + ENCODER_INPUT_SLOT_SIZE, 0));
            EXPECT_TRUE(AllAre(*task, 0, at, untouched));
            EXPECT_TRUE(AllAre(*task, at + ENCODER_INPUT_SLOT_SIZE, sizeof(task->szInputPaths), untouched));
        }
    }
    // Slots outside the field are refused and write nothing.
    for (int slot : {-1, ENCODER_MAX_COMBINED_INPUTS})
    {
        memset(task.get(), untouched, sizeof(*task));
        EXPECT_FALSE(SetTaskInputSlot(*task, slot, CString("C:\\clip.avi"))) << slot;
        EXPECT_TRUE(AllAre(*task, 0, sizeof(task->szInputPaths), untouched)) << slot;
    }
}

namespace
{

// Stand-ins for the system's short names: each gives one answer for every path.
const wchar_t* g_shortAnswer = L"";
DWORD WINAPI FixedShortPath(LPCWSTR, LPWSTR lpszShort, DWORD cchBuffer)
{
    const DWORD length = static_cast<DWORD>(wcslen(g_shortAnswer));
    if (length == 0) return 0;
    if (lpszShort == NULL || cchBuffer <= length) return length + 1;
    wcscpy(lpszShort, g_shortAnswer);
    return length;
}

struct ShortNames
{
    explicit ShortNames(ShortPathFunction pfn) : previous(SetShortPathFunction(pfn)) {}
    ~ShortNames() { SetShortPathFunction(previous); }
    ShortPathFunction previous;
};

} // namespace

TEST(EncodeTaskInputs, ANameOutsideTheCodePageGoesByAShortNameThatPasses)
{
    const CString tokyo = L"C:\\in\\\u6771\u4eac clip.mkv";
    ASSERT_FALSE(PathPassesAs8Bit(tokyo));
    ShortNames fake(FixedShortPath);
    struct Case
    {
        const wchar_t* shortName;
        const char* passed; // NULL: refused
    } cases[] = {
        {L"C:\\in\\2NI0~1.MKV", "C:\\in\\2NI0~1.MKV"},
        {L"", NULL},                              // no short name (short names off on the volume)
        {L"C:\\\u0444\\2NI0~1.MKV", NULL},        // a folder kept its name outside the code page
        {L"C:\\in\\\u6771\u4eac clip.mkv", NULL}, // the name kept as it was
    };
    std::unique_ptr<struCEncodeTask> task(new struCEncodeTask);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.shortName)));
        g_shortAnswer = c.shortName;
        CStringA name;
        EXPECT_EQ(c.passed != NULL, EncoderInputName(tokyo, name) != FALSE);
        EXPECT_EQ(c.passed ? c.passed : "", std::string(name));
        memset(task.get(), 0x55, sizeof(*task));
        EXPECT_EQ(c.passed != NULL, SetTaskInputPath(*task, tokyo) != FALSE);
        EXPECT_EQ(c.passed ? c.passed : "", std::string(task->szInputPaths));
    }
    // A name the code page writes is passed as it is, whatever the short names.
    g_shortAnswer = L"C:\\X~1.AVI";
    CStringA name;
    EXPECT_TRUE(EncoderInputName(L"C:\\in\\my clip.avi", name));
    EXPECT_EQ("C:\\in\\my clip.avi", std::string(name));
}

TEST(EncodeTaskInputs, TheSystemsShortNameOfAFileOutsideTheCodePageNamesTheSameFile)
{
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"\u6771\u4eac inputs";
    ::CreateDirectoryW(folder.c_str(), NULL);
    const std::wstring path = folder + L"\\\u6771\u4eac clip.mkv";
    ASSERT_TRUE(testsupport::WriteFileBytes(path, "the clip's bytes"));
    CStringA name;
    ASSERT_TRUE(EncoderInputName(path.c_str(), name));
    EXPECT_TRUE(PathPassesAs8Bit(CString(name)));
    // The 8-bit name opens the file itself.
    HANDLE file = ::CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, file) << std::string(name);
    char bytes[32] = {};
    DWORD read = 0;
    ::ReadFile(file, bytes, sizeof(bytes) - 1, &read, NULL);
    ::CloseHandle(file);
    EXPECT_EQ("the clip's bytes", std::string(bytes));
    ::DeleteFileW(path.c_str());
    ::RemoveDirectoryW(folder.c_str());
}
