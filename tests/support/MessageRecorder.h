#pragma once
// Records the messages that windows of this thread receive (sent and posted, the window's own
// and its parent's notifications) and compares them with an expected table.
#include <windows.h>
#include <string>
#include <vector>
#include <set>

namespace testsupport
{

enum MessageFlags : unsigned
{
    kSent = 0x01,     // arrived through SendMessage (or a direct call of the window procedure by the system)
    kPosted = 0x02,   // arrived through the queue
    kParent = 0x04,   // arrived at the watched window's parent (a notification)
    kOptional = 0x08, // may be missing from the recording
    kWParam = 0x10,   // compare wParam
    kLParam = 0x20,   // compare lParam
};

struct ExpectedMessage
{
    UINT message;
    unsigned flags;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

struct RecordedMessage
{
    HWND hwnd;
    UINT message;
    unsigned flags; // kSent or kPosted, plus kParent
    WPARAM wParam;
    LPARAM lParam;
};

std::string MessageName(UINT message);

class MessageRecorder
{
public:
    // Watches `window`; with `watchParent`, also the messages that reach its parent.
    explicit MessageRecorder(HWND window, bool watchParent = false);
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    // Only these messages are recorded (by default every message is).
    void RecordOnly(std::initializer_list<UINT> messages);
    void Clear() { m_recorded.clear(); }
    const std::vector<RecordedMessage>& Recorded() const { return m_recorded; }

    // Empty when the recording matches; otherwise a description of the first difference
    // ("missing WM_X" or "unexpected WM_Y") followed by both sequences.
    std::string Compare(const std::vector<ExpectedMessage>& expected) const;

private:
    static LRESULT CALLBACK CallWndProc(int code, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK GetMsgProc(int code, WPARAM wParam, LPARAM lParam);
    void Record(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, unsigned how);

    HWND m_window;
    HWND m_parent;
    std::set<UINT> m_only;
    std::vector<RecordedMessage> m_recorded;
    HHOOK m_sendHook = nullptr;
    HHOOK m_postHook = nullptr;
};

} // namespace testsupport

#define EXPECT_MESSAGES(recorder, ...) \
    EXPECT_EQ("", (recorder).Compare(std::vector<testsupport::ExpectedMessage>(__VA_ARGS__)))
