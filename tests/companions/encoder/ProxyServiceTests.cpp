// The encoder's replies to a program that takes them late: under Wine a send that times out before
// the window took it is dropped, so a reply that ends a conversion or tells what became of it is
// sent again until it is taken, and one no one will take any more is not sent for ever. The
// service runs in this test process, on a thread of its own as in its process; the program's window
// is another thread's, which holds the replies (takes none) until a first attempt was dropped.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>
#include "companions/encoder/ProxyService.h"
#include "companions/encoder/ProxySettings.h"
#include "support/ExternalProcess.h"
#include "support/MessagePump.h"
#include "support/ProgramFolder.h"

namespace
{

// Settings whose reply bound is one second.
ProxySettings ShortReplySettings()
{
    const std::wstring folder = testsupport::MakeTempFolder(L"replybound");
    const std::wstring ini = folder + L"\\EncoderProxy.ini";
    ::WritePrivateProfileStringW(L"Limits", L"ReplySeconds", L"1", ini.c_str());
    const ProxySettings settings = LoadProxySettings(ini);
    testsupport::DeleteFolder(folder);
    return settings;
}

// An encoder's service with its window and message loop on a thread of its own. The service
// stays until this object goes, also when its window closed before (its program gone).
class ServiceThread
{
public:
    explicit ServiceThread(const ProxySettings& settings)
        : m_ready(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          m_release(::CreateEventW(nullptr, TRUE, FALSE, nullptr)), m_thread([this, settings] { Run(settings); })
    {
        ::WaitForSingleObject(m_ready, testsupport::kHarnessTimeoutMs);
    }
    ~ServiceThread()
    {
        if (m_window && ::IsWindow(m_window)) ::PostMessageW(m_window, WM_CLOSE, 0, 0);
        ::SetEvent(m_release);
        m_thread.join();
        ::CloseHandle(m_ready);
        ::CloseHandle(m_release);
    }
    ServiceThread(const ServiceThread&) = delete;
    ServiceThread& operator=(const ServiceThread&) = delete;

    CProxyService& Service() { return *m_service; }
    HWND Window() const { return m_window; }

private:
    void Run(const ProxySettings& settings)
    {
        CProxyService service(settings);
        if (service.Create(::GetModuleHandleW(nullptr)))
        {
            m_service = &service;
            m_window = service.Window();
        }
        ::SetEvent(m_ready);
        if (!m_window) return;
        MSG message;
        while (::GetMessageW(&message, nullptr, 0, 0) > 0) ::DispatchMessageW(&message);
        // The test's own senders are done with the service only when it lets it go.
        ::WaitForSingleObject(m_release, testsupport::kHarnessTimeoutMs);
        service.Shutdown();
    }

    HANDLE m_ready;
    HANDLE m_release;
    CProxyService* m_service = nullptr;
    std::atomic<HWND> m_window{nullptr};
    std::thread m_thread;
};

// The program's window on a thread of its own. It takes the replies sent to it, or holds them:
// takes none, and looks meanwhile (without taking) whether a reply that waited in its queue went
// untaken, gone or followed by another.
class ProgramWindow
{
public:
    ProgramWindow() : m_ready(::CreateEventW(nullptr, TRUE, FALSE, nullptr)), m_thread([this] { Run(); })
    {
        ::WaitForSingleObject(m_ready, testsupport::kHarnessTimeoutMs);
    }
    ~ProgramWindow()
    {
        m_quit = true;
        m_thread.join();
        ::CloseHandle(m_ready);
    }
    ProgramWindow(const ProgramWindow&) = delete;
    ProgramWindow& operator=(const ProgramWindow&) = delete;

    HWND Window() const { return m_window; }
    void Hold()
    {
        m_dropped = false;
        m_holding = true;
    }
    void Take() { m_holding = false; }
    bool Dropped() const { return m_dropped; }
    // How many replies of `type` came whose int at the payload's start is `mark`.
    int Count(int type, int mark)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        int count = 0;
        for (const struCProxyRecord& record : m_records)
            count += record.hdr.nType == type && record.itemDone.nOrdinal == mark ? 1 : 0;
        return count;
    }
    // Whether a log line holding `text` came.
    bool Logged(const std::wstring& text)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        for (const struCProxyRecord& record : m_records)
            if (record.hdr.nType == PROXY_LOG_TEXT &&
                std::wstring(record.logText.szText).find(text) != std::wstring::npos)
                return true;
        return false;
    }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_NCCREATE)
            ::SetWindowLongPtrW(window, GWLP_USERDATA,
                                reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
        auto* self = reinterpret_cast<ProgramWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message == WM_COPYDATA && self)
        {
            auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            if (data && data->cbData == sizeof(struCProxyRecord))
            {
                std::lock_guard<std::mutex> hold(self->m_lock);
                self->m_records.push_back(*static_cast<const struCProxyRecord*>(data->lpData));
            }
            return TRUE;
        }
        return ::DefWindowProcW(window, message, wParam, lParam);
    }

    void Run()
    {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = &ProgramWindow::WindowProc;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"ReplyTestProgramWindow";
        ::RegisterClassW(&windowClass);
        m_window = ::CreateWindowExW(0, L"ReplyTestProgramWindow", L"program", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     ::GetModuleHandleW(nullptr), this);
        ::SetEvent(m_ready);
        bool waiting = false;
        while (!m_quit)
        {
            if (m_holding)
            {
                // Only looks: the high word says a sent message waits, the low word that one came
                // since the last look. One that waited and is gone, or followed by another, was
                // dropped untaken.
                const DWORD status = ::GetQueueStatus(QS_SENDMESSAGE);
                const bool queued = (HIWORD(status) & QS_SENDMESSAGE) != 0;
                const bool came = (LOWORD(status) & QS_SENDMESSAGE) != 0;
                if (waiting && (!queued || came)) m_dropped = true;
                waiting = queued;
                ::Sleep(1);
                continue;
            }
            waiting = false;
            MSG message;
            while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
        ::DestroyWindow(m_window);
    }

    HANDLE m_ready;
    std::atomic<HWND> m_window{nullptr};
    std::atomic<bool> m_holding{false};
    std::atomic<bool> m_dropped{false};
    std::atomic<bool> m_quit{false};
    std::mutex m_lock;
    std::vector<struCProxyRecord> m_records;
    std::thread m_thread;
};

// Attaches the service to `program` for the owner process `ownerId`, and waits for its first line.
bool Attach(ServiceThread& encoder, ProgramWindow& program, DWORD ownerId)
{
    std::unique_ptr<struCProxyRecord> attach(new struCProxyRecord);
    memset(attach.get(), 0, sizeof(struCProxyRecord));
    attach->hdr.nType = PROXY_ATTACH;
    attach->attach.nOwnerProcessId = static_cast<int>(ownerId);
    attach->attach.nEncoderId = 900000 + static_cast<int>(::GetCurrentProcessId() % 10000);
    COPYDATASTRUCT data = {};
    data.cbData = sizeof(struCProxyRecord);
    data.lpData = attach.get();
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(encoder.Window(), WM_COPYDATA, reinterpret_cast<WPARAM>(program.Window()),
                          reinterpret_cast<LPARAM>(&data), SMTO_NORMAL, testsupport::kHarnessTimeoutMs, &result);
    return testsupport::PumpUntil([&] { return program.Logged(L"EncoderProxy: attached"); });
}

TEST(ProxyServiceReplies, AReplyThatEndsAConversionReachesAProgramThatTakesItLate)
{
    ProgramWindow program;
    ServiceThread encoder(ShortReplySettings());
    ASSERT_TRUE(Attach(encoder, program, ::GetCurrentProcessId()));
    const struct
    {
        const char* name;
        int type;
        int state;
        bool mustArrive;
    } cases[] = {
        {"the end of a conversion", PROXY_FINISHED, 0, true},
        {"a failed conversion", PROXY_EXCEPTION, 0, true},
        {"an input of a combined task done", PROXY_ITEM_DONE, 0, true},
        {"the report of a stop", PROXY_PROGRESS, ENCODER_STOPPED, true},
        {"an interim progress report, which the next one replaces", PROXY_PROGRESS, ENCODER_CONVERTING, false},
    };
    int mark = 700;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ++mark;
        std::unique_ptr<struCProxyRecord> reply(new struCProxyRecord);
        memset(reply.get(), 0, sizeof(struCProxyRecord));
        reply->hdr.nType = c.type;
        reply->itemDone.nOrdinal = mark; // a progress report's item
        reply->progress.nState = c.state;
        program.Hold();
        std::atomic<bool> sent{false};
        std::thread sender(
            [&]
            {
                encoder.Service().SendReply(*reply);
                sent = true;
            });
        const bool dropped = testsupport::PumpUntil([&] { return program.Dropped(); });
        program.Take();
        const bool returned = testsupport::PumpUntil([&] { return sent.load(); });
        sender.join();
        ASSERT_TRUE(dropped) << "no attempt of the reply went untaken";
        EXPECT_TRUE(returned);
        // Whatever of the case came has come before a line the service sends after it.
        const std::wstring after = L"after case " + std::to_wstring(mark);
        encoder.Service().Log(L"%s", after.c_str());
        ASSERT_TRUE(testsupport::PumpUntil([&] { return program.Logged(after); }));
        if (c.mustArrive)
            EXPECT_LE(1, program.Count(c.type, mark));
        else
            EXPECT_EQ(0, program.Count(c.type, mark));
    }
}

// A reply that must arrive is not sent for ever once its program's process is gone.
TEST(ProxyServiceReplies, AReplyWhoseProgramIsGoneIsNoLongerSent)
{
    testsupport::ExternalProcess owner;
    ASSERT_TRUE(owner.Start(testsupport::ThisExecutableFolder() + L"\\encoder_no_window_stub.exe"));
    ProgramWindow program;
    ServiceThread encoder(ShortReplySettings());
    ASSERT_TRUE(Attach(encoder, program, owner.Id()));
    program.Hold();
    std::atomic<bool> sent{false};
    std::thread sender(
        [&]
        {
            encoder.Service().SendSimpleReply(PROXY_FINISHED);
            sent = true;
        });
    const bool dropped = testsupport::PumpUntil([&] { return program.Dropped(); });
    owner.Terminate();
    const bool returned = testsupport::PumpUntil([&] { return sent.load(); });
    // Taken now, should the send still go on.
    program.Take();
    sender.join();
    ASSERT_TRUE(dropped) << "no attempt of the reply went untaken";
    EXPECT_TRUE(returned) << "the reply was sent on after its program had ended";
}

} // namespace
