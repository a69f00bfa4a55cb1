#include "companions/encoder/ProxyService.h"
#include "companions/encoder/ConvertJob.h"
#include "companions/encoder/FrameGrab.h"
#include "companions/encoder/MediaProbe.h"
#include "companions/encoder/PreviewPlayer.h"
#include "companions/encoder/ToolProcess.h"
#include "protocol/ProbeBound.h"

#include <cstdarg>
#include <cstdio>

namespace
{

const wchar_t kWindowClass[] = L"ReelmillEncoderProxyWindow";
// A process that the system never attaches to (it never found the window) ends by itself
// (ENCODER_ATTACH_BOUND_MS).
const UINT_PTR kAttachTimer = 1;

// A reply that ends a conversion or tells what became of it: one the program must take, however
// late. An interim progress report is not (the next tells more), nor a playback's position.
bool MustArrive(const struCProxyRecord& record)
{
    switch (record.hdr.nType)
    {
        case PROXY_FINISHED:
        case PROXY_EXCEPTION:
        case PROXY_ITEM_DONE:
        case PROXY_LOG_TEXT: return true;
        case PROXY_PROGRESS: return record.progress.nState == ENCODER_STOPPED;
        default: return false;
    }
}

std::wstring EventName(const wchar_t* base, int id)
{
    wchar_t name[128];
    _snwprintf(name, 127, ENCODER_PROXY_EVENT_NAME_FORMAT, base, id);
    name[127] = 0;
    return name;
}

} // namespace

CProxyService::CProxyService(const ProxySettings& settings) : m_settings(settings)
{
    m_quitEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

CProxyService::~CProxyService()
{
    Shutdown();
    CToolHost::SetReporter(nullptr);
    if (m_window) DestroyWindow(m_window);
    if (m_errorEvent) CloseHandle(m_errorEvent);
    if (m_ownerProcess) CloseHandle(m_ownerProcess);
    if (m_quitEvent) CloseHandle(m_quitEvent);
}

bool CProxyService::Create(HINSTANCE instance)
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = &CProxyService::WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kWindowClass;
    RegisterClassW(&windowClass);
    // A hidden top-level window, found by its text.
    m_window = CreateWindowExW(0, kWindowClass, ENCODER_PROXY_WINDOW_TEXT, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                               CW_USEDEFAULT, 200, 100, nullptr, nullptr, instance, this);
    if (!m_window) return false;
    SetTimer(m_window, kAttachTimer, ENCODER_ATTACH_BOUND_MS, nullptr);
    // The tool host's notes (a tool shell started again) go to the system's log.
    CToolHost::SetReporter([this](const std::wstring& text) { Log(L"%s", text.c_str()); });
    m_commandThread = std::thread([this] { CommandLoop(); });
    return true;
}

void CProxyService::SignalStarted()
{
    HANDLE started = CreateEventW(nullptr, FALSE, FALSE, ENCODER_PROXY_STARTUP_EVENT);
    if (started)
    {
        SetEvent(started);
        CloseHandle(started);
    }
}

void CProxyService::Shutdown()
{
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        if (m_quitting && !m_commandThread.joinable()) return;
        m_quitting = true;
    }
    SetEvent(m_quitEvent);
    m_queueChanged.notify_all();
    if (m_commandThread.joinable()) m_commandThread.join();
    if (m_ownerWatch.joinable()) m_ownerWatch.join();
    m_convert.reset();
    m_player.reset();
}

LRESULT CALLBACK CProxyService::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
    {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* service = reinterpret_cast<CProxyService*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message)
    {
        case WM_COPYDATA:
            // Only copied here; the command thread answers it.
            if (service)
                service->Enqueue(reinterpret_cast<HWND>(wParam), reinterpret_cast<const COPYDATASTRUCT*>(lParam));
            return TRUE;
        case WM_TIMER:
            if (wParam == kAttachTimer)
            {
                KillTimer(window, kAttachTimer);
                if (service && !service->m_attached) DestroyWindow(window);
            }
            return 0;
        case WM_CLOSE: DestroyWindow(window); return 0;
        case WM_DESTROY:
            if (service && service->m_window == window) service->m_window = nullptr;
            PostQuitMessage(0);
            return 0;
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

void CProxyService::Enqueue(HWND replyTo, const COPYDATASTRUCT* data)
{
    if (!data || !data->lpData || data->cbData < sizeof(struCProxyHeader)) return;
    Command command;
    command.replyTo = replyTo;
    command.record.reset(new struCProxyRecord);
    memset(command.record.get(), 0, sizeof(struCProxyRecord));
    memcpy(command.record.get(), data->lpData, std::min<size_t>(data->cbData, sizeof(struCProxyRecord)));
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        if (m_quitting) return;
        m_queue.push_back(std::move(command));
    }
    m_queueChanged.notify_one();
}

void CProxyService::CommandLoop()
{
    for (;;)
    {
        Command command;
        {
            std::unique_lock<std::mutex> lock(m_queueLock);
            m_queueChanged.wait(lock, [this] { return m_quitting || !m_queue.empty(); });
            if (m_quitting) return;
            command = std::move(m_queue.front());
            m_queue.pop_front();
        }
        {
            std::lock_guard<std::mutex> lock(m_replyLock);
            if (command.replyTo) m_replyTo = command.replyTo;
        }
        Handle(*command.record);
    }
}

void CProxyService::Handle(const struCProxyRecord& record)
{
    switch (record.hdr.nType)
    {
        case PROXY_ATTACH: OnAttach(record.attach); break;
        case PROXY_CHECK_MEDIA: OnCheckMedia(record.checkMedia); break;
        case PROXY_CONVERT:
            if (m_convert && m_convert->Running())
            {
                Log(L"EncoderProxy: a conversion is already running, task refused\n");
                SendSimpleReply(PROXY_EXCEPTION);
                break;
            }
            m_convert.reset(new CConvertJob(*this));
            m_convert->Start(record.task);
            break;
        case PROXY_STOP:
            if (m_convert)
                m_convert->Stop();
            else
                Log(L"EncoderProxy: stop without a conversion\n");
            break;
        case PROXY_PAUSE:
            if (m_convert)
                m_convert->Pause();
            else
                Log(L"EncoderProxy: pause without a conversion\n");
            break;
        case PROXY_GRAB_IMAGE: OnGrabImage(record.grab); break;
        case PROXY_PLAY:
            m_player.reset(); // a new playback replaces the old one
            m_player.reset(new CPreviewPlayer(*this));
            m_player->Start(record.play);
            break;
        case PROXY_PLAYER_CONTROL:
            if (m_player)
            {
                m_player->Control(record.control.nControlCode, record.control.fSeconds);
            }
            else
            {
                Log(L"EncoderProxy: player control %d without playback\n", record.control.nControlCode);
                if (record.control.nControlCode == PLAYER_CAPTURE) SetErrorEvent();
            }
            break;
        default: Log(L"EncoderProxy: unknown command %d ignored\n", record.hdr.nType); break;
    }
}

void CProxyService::OnAttach(const struCProxyAttachRecord& attach)
{
    m_attached = true;
    {
        std::lock_guard<std::mutex> lock(m_replyLock);
        m_encoderId = attach.nEncoderId;
        if (m_errorEvent) CloseHandle(m_errorEvent);
        // The system created the event before starting us; create it should it be missing.
        m_errorEvent = CreateEventW(nullptr, FALSE, FALSE, EventName(ENCODER_PROXY_ERROR_EVENT, m_encoderId).c_str());
    }
    if (!m_ownerWatch.joinable() && attach.nOwnerProcessId)
    {
        // Also what says to a reply that must arrive that no one will take it any more.
        HANDLE owner = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(attach.nOwnerProcessId));
        {
            std::lock_guard<std::mutex> lock(m_replyLock);
            m_ownerProcess = owner;
        }
        if (owner)
        {
            HANDLE quit = m_quitEvent;
            HWND window = m_window;
            // The system ends encoder processes by terminating them; should the system itself end
            // first, this process follows it.
            m_ownerWatch = std::thread(
                [owner, quit, window]
                {
                    HANDLE handles[2] = {owner, quit};
                    if (WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0)
                        PostMessageW(window, WM_CLOSE, 0, 0);
                });
        }
    }
    Log(L"EncoderProxy: attached, encoder id %d, owner process %d\n", attach.nEncoderId, attach.nOwnerProcessId);
}

void CProxyService::OnCheckMedia(const struCCheckMediaRecord& command)
{
    std::wstring file = command.szMediaFile;
    // One line per probe, after its reply: every line is a round trip through the system's window
    // to its log, which the system's add worker would otherwise wait for.
    const ULONGLONG start = GetTickCount64();
    ProbeResult probe;
    std::wstring error;
    // The probe ends within the bound the program's wait covers: answered, or given up with the
    // reason the program shows.
    const unsigned bound = m_settings.probeSeconds;
    const bool probed = ProbeMedia(m_settings, file, probe, error, nullptr, bound * 1000UL);
    if (probe.readingUnfinished || (probed && probe.countUnfinished))
    {
        wchar_t reason[512];
        if (probe.readingUnfinished)
            _snwprintf(reason, 511,
                       L"reading it did not end within %u seconds: it may be a pipe or a device, or lie on a "
                       L"drive that does not answer",
                       bound);
        else
            _snwprintf(reason, 511,
                       L"its length could not be counted within %u seconds: the file states no length, or only "
                       L"an estimate, and reading all of it took longer",
                       bound);
        reason[511] = 0;
        Log(PROBE_GIVEN_UP_FORMAT, file.c_str(), reason);
        SetErrorEvent();
        return;
    }
    if (!probed)
    {
        Log(L"EncoderProxy: probe of %s failed: %s\n", file.c_str(), error.c_str());
        SetErrorEvent();
        return;
    }
    const unsigned took = static_cast<unsigned>(GetTickCount64() - start);
    std::unique_ptr<struCProxyRecord> reply(new struCProxyRecord);
    memset(reply.get(), 0, sizeof(struCProxyRecord));
    reply->hdr.nType = PROXY_MEDIA_INFO;
    FillMediaInfo(probe, file, reply->mediaInfo.info);
    const int width = reply->mediaInfo.info.nWidth, height = reply->mediaInfo.info.nHeight;
    const int tracks = reply->mediaInfo.info.nAudioTracks;
    // The client signals its own completion event when this reply arrives.
    SendReply(*reply);
    if (probe.readable)
        Log(L"EncoderProxy: %s: %s, %.3f s, %dx%d, %d audio track(s), probed in %u ms\n", file.c_str(),
            Utf8ToWide(probe.formatName).c_str(), probe.duration, width, height, tracks, took);
    else if (probe.MediaStreamCount() == 0)
        Log(L"EncoderProxy: %s is not a readable media file: no video or audio stream found, probed in %u ms\n",
            file.c_str(), took);
    else
        Log(L"EncoderProxy: %s is not a readable media file: no decoder for its %d stream(s), probed in %u ms\n",
            file.c_str(), probe.MediaStreamCount(), took);
}

void CProxyService::OnGrabImage(const struCGrabImageRecord& command)
{
    std::wstring note;
    if (GrabFrame(m_settings, command.szMediaFile, command.szImageFile, command.dTime, note))
    {
        Log(L"EncoderProxy: frame at %.3f s of %s written to %s%s\n", command.dTime, command.szMediaFile,
            command.szImageFile, note.c_str());
        SendSimpleReply(PROXY_GRAB_DONE);
    }
    else
    {
        Log(L"EncoderProxy: grab at %.3f s of %s failed: %s\n", command.dTime, command.szMediaFile, note.c_str());
        SetErrorEvent();
    }
}

void CProxyService::SendReply(struCProxyRecord& record)
{
    HWND target;
    HANDLE owner;
    {
        std::lock_guard<std::mutex> lock(m_replyLock);
        record.hdr.nEncoderId = m_encoderId;
        target = m_replyTo;
        owner = m_ownerProcess;
    }
    COPYDATASTRUCT data = {};
    data.dwData = 0;
    data.cbData = static_cast<DWORD>(sizeof(struCProxyRecord));
    data.lpData = &record;
    const bool mustArrive = MustArrive(record);
    // Under Wine a send that times out before the window took it is dropped: one that must arrive
    // is sent again until it is taken, or the window or its process is gone, or this process is
    // closing. A late program takes a repeated reply for what it is.
    for (;;)
    {
        if (!target || !IsWindow(target)) return;
        DWORD_PTR result = 0;
        SetLastError(0);
        if (SendMessageTimeoutW(target, WM_COPYDATA, reinterpret_cast<WPARAM>(m_window),
                                reinterpret_cast<LPARAM>(&data), SMTO_NORMAL, m_settings.replySeconds * 1000, &result))
            return;
        // Anything but a timeout says the window cannot take it at all.
        if (!mustArrive || GetLastError() != ERROR_TIMEOUT) return;
        if (owner && WaitForSingleObject(owner, 0) != WAIT_TIMEOUT) return;
        if (m_quitEvent && WaitForSingleObject(m_quitEvent, 0) != WAIT_TIMEOUT) return;
    }
}

void CProxyService::SendSimpleReply(int type)
{
    std::unique_ptr<struCProxyRecord> reply(new struCProxyRecord);
    memset(reply.get(), 0, sizeof(struCProxyRecord));
    reply->hdr.nType = type;
    SendReply(*reply);
}

void CProxyService::Log(const wchar_t* format, ...)
{
    wchar_t text[2048];
    va_list args;
    va_start(args, format);
    _vsnwprintf(text, 2047, format, args);
    va_end(args);
    text[2047] = 0;
    std::unique_ptr<struCProxyRecord> reply(new struCProxyRecord);
    memset(reply.get(), 0, sizeof(struCProxyRecord));
    reply->hdr.nType = PROXY_LOG_TEXT;
    SetRecordText(reply->logText.szText, text);
    SendReply(*reply);
}

void CProxyService::SetErrorEvent()
{
    std::lock_guard<std::mutex> lock(m_replyLock);
    if (m_errorEvent) SetEvent(m_errorEvent);
}
