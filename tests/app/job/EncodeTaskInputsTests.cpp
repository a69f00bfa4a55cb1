// The input paths of an encode task in their fixed places: the one path of a task and each slot of
// a combined task keep up to 259 characters, the rest of their place zero and nothing beyond it
// touched.
#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include <string>
#include "app/job/EncodeTaskInputs.h"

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

TEST(EncodeTaskInputs, APathKeepsUpTo259CharactersAloneAndInEverySlot)
{
    std::unique_ptr<struCEncodeTask> task(new struCEncodeTask);
    const char untouched = 0x55;
    struct Case
    {
        size_t length;
        size_t kept;
    } cases[] = {{20, 20}, {258, 258}, {259, 259}, {260, 259}, {300, 259}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.length);
        const std::string path = PathOf(c.length);
        memset(task.get(), untouched, sizeof(*task));
        SetTaskInputPath(*task, CString(path.c_str()));
        EXPECT_EQ(path.substr(0, c.kept), std::string(task->szInputPaths));
        EXPECT_TRUE(AllAre(*task, c.kept, 260, 0));
        EXPECT_TRUE(AllAre(*task, 260, sizeof(task->szInputPaths), untouched));
        for (int slot : {0, 1, ENCODER_MAX_COMBINED_INPUTS - 1})
        {
            SCOPED_TRACE(slot);
            memset(task.get(), untouched, sizeof(*task));
            EXPECT_TRUE(SetTaskInputSlot(*task, slot, CString(path.c_str())));
            const size_t at = ENCODER_INPUT_SLOT_SIZE * slot;
            EXPECT_EQ(path.substr(0, c.kept), std::string(task->InputSlot(slot)));
            EXPECT_TRUE(AllAre(*task, at + c.kept, at + ENCODER_INPUT_SLOT_SIZE, 0));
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
