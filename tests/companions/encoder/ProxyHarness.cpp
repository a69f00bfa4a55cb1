/*
 * Drives one encoder process from a test by exchanging fixed-size WM_COPYDATA records. The
 * constructor makes the reply window and error event before any process runs; Start then launches
 * the process, finds its window and sends it the reply window's process id and the encoder id that
 * the event's name carries. Replies reach WindowProc while the constructing thread pumps messages
 * or waits inside Send, and are appended to a list that the waiting and searching methods read
 * without removing anything. Start must therefore succeed before a Send, and one thread should
 * make, use and destroy the object.
 */
#include "ProxyHarness.h"
#include "support/MessagePump.h"

#include <atomic>

namespace encodertest
{

namespace
{
// Supplies the last digit of the id: in process 4312 the third harness gets 100000 + 43120 + 2 =
// 143122.
std::atomic<int> g_counter{0};

struct FindData
{
    DWORD processId;
    HWND found;
};

BOOL CALLBACK FindWindowOfProcess(HWND window, LPARAM lParam)
{
    FindData* data = reinterpret_cast<FindData*>(lParam);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(window, &pid);
    wchar_t text[64] = {};
    ::GetWindowTextW(window, text, 63);
    if (pid == data->processId && wcscmp(text, ENCODER_PROXY_WINDOW_TEXT) == 0)
    {
        // Returning FALSE ends the enumeration at the first match and makes EnumWindows itself
        // return FALSE, so Start checks this field instead.
        data->found = window;
        return FALSE;
    }
    return TRUE;
}
} // namespace

ProxyHarness::ProxyHarness()
{
    // Ids unique to this test process, so parallel test processes never share event names.
    m_id = 100000 + static_cast<int>(::GetCurrentProcessId() % 100000) * 10 + (g_counter++ % 10);
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = &ProxyHarness::WindowProc;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"EncoderTestSystemWindow";
    ::RegisterClassW(&windowClass);
    m_window = ::CreateWindowExW(0, L"EncoderTestSystemWindow", L"system", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                 nullptr, ::GetModuleHandleW(nullptr), this);
    wchar_t name[128];
    _snwprintf(name, 127, ENCODER_PROXY_EVENT_NAME_FORMAT, ENCODER_PROXY_ERROR_EVENT, m_id);
    // _snwprintf writes no terminator when the text fills the count.
    name[127] = 0;
    // Auto-reset: a successful wait in WaitErrorEvent consumes the signal.
    m_errorEvent = ::CreateEventW(nullptr, FALSE, FALSE, name);
}

ProxyHarness::~ProxyHarness()
{
    // The process ends first, so the window and event outlive its use of them.
    m_process.Terminate();
    m_process.WaitForExit(testsupport::kHarnessTimeoutMs);
    if (m_window) ::DestroyWindow(m_window);
    if (m_errorEvent) ::CloseHandle(m_errorEvent);
}

LRESULT CALLBACK ProxyHarness::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
    {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    // Still null for messages that precede WM_NCCREATE, hence the check below.
    auto* self = reinterpret_cast<ProxyHarness*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_COPYDATA && self)
    {
        auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (data && data->cbData == sizeof(struCProxyRecord))
        {
            // lpData is valid only while this message is handled, so the record is copied.
            std::unique_ptr<struCProxyRecord> copy(new struCProxyRecord);
            memcpy(copy.get(), data->lpData, sizeof(struCProxyRecord));
            self->m_replies.push_back(std::move(copy));
        }
        return TRUE;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

bool ProxyHarness::Start()
{
    if (!m_folder.Valid()) return false;
    if (!m_process.Start(m_folder.File(L"EncoderProxy.exe"))) return false;
    FindData data = {m_process.Id(), nullptr};
    bool found = testsupport::PumpUntil(
        [&]
        {
            ::EnumWindows(FindWindowOfProcess, reinterpret_cast<LPARAM>(&data));
            return data.found != nullptr;
        },
        testsupport::kHarnessTimeoutMs);
    if (!found) return false;
    m_proxyWindow = data.found;
    auto attach = NewRecord(PROXY_ATTACH);
    attach->attach.nOwnerProcessId = static_cast<int>(::GetCurrentProcessId());
    attach->attach.nEncoderId = m_id;
    // The send's outcome is not reported, so true means only that the window was found.
    Send(*attach);
    return true;
}

std::unique_ptr<struCProxyRecord> ProxyHarness::NewRecord(int type)
{
    std::unique_ptr<struCProxyRecord> record(new struCProxyRecord);
    memset(record.get(), 0, sizeof(struCProxyRecord));
    record->hdr.nType = type;
    return record;
}

void ProxyHarness::Send(const struCProxyRecord& record)
{
    COPYDATASTRUCT data = {};
    data.cbData = sizeof(struCProxyRecord);
    data.lpData = const_cast<struCProxyRecord*>(&record);
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(m_proxyWindow, WM_COPYDATA, reinterpret_cast<WPARAM>(m_window),
                          reinterpret_cast<LPARAM>(&data), SMTO_NORMAL, testsupport::kHarnessTimeoutMs, &result);
}

void ProxyHarness::SendSimple(int type) { Send(*NewRecord(type)); }

// With three replies stored, from = 3 skips them and the next can match at index 3. Take the count
// before sending, since a reply may arrive during Send.
int ProxyHarness::WaitReply(int type, DWORD timeoutMs, size_t from)
{
    int index = -1;
    testsupport::PumpUntil(
        [&]
        {
            for (size_t i = from; i < m_replies.size(); ++i)
                if (m_replies[i]->hdr.nType == type)
                {
                    index = static_cast<int>(i);
                    return true;
                }
            return false;
        },
        timeoutMs);
    return index;
}

// The pointers stay valid as more replies arrive, because the list owns each record separately,
// but not beyond the harness.
std::vector<const struCProxyRecord*> ProxyHarness::RepliesOf(int type) const
{
    std::vector<const struCProxyRecord*> found;
    for (const auto& reply : m_replies)
        if (reply->hdr.nType == type) found.push_back(reply.get());
    return found;
}

std::wstring ProxyHarness::LogText() const
{
    std::wstring text;
    for (const struCProxyRecord* reply : RepliesOf(PROXY_LOG_TEXT)) text += reply->logText.szText;
    return text;
}

bool ProxyHarness::WaitErrorEvent(DWORD timeoutMs)
{
    return testsupport::PumpUntil([&] { return ::WaitForSingleObject(m_errorEvent, 0) == WAIT_OBJECT_0; }, timeoutMs);
}

} // namespace encodertest
