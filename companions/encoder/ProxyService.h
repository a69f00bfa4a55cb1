#pragma once
// The encoder process's side of the protocol: its window "VQEncoderProxy", the queue of
// received commands and the worker thread that answers them, the per-id events, and the
// replies sent back to the system's main window.
#include "protocol/EncoderProxyProtocol.h"
#include "companions/encoder/ProxySettings.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class CConvertJob;
class CPreviewPlayer;

class CProxyService
{
public:
    explicit CProxyService(const ProxySettings& settings);
    ~CProxyService();
    CProxyService(const CProxyService&) = delete;
    CProxyService& operator=(const CProxyService&) = delete;

    // Creates the window and starts the command thread.
    bool Create(HINSTANCE instance);
    // Tells the waiting system that the window exists.
    void SignalStarted();
    // Ends running work (conversion, playback) and the command thread.
    void Shutdown();
    HWND Window() const { return m_window; }

    // --- used by the workers ---
    // Sends a reply to the system's main window; the encoder id is filled in here.
    void SendReply(struCProxyRecord& record);
    void SendSimpleReply(int type);
    // One PROXY_LOG_TEXT line.
    void Log(const wchar_t* format, ...);
    void SetErrorEvent();
    const ProxySettings& Settings() const { return m_settings; }

private:
    struct Command
    {
        HWND replyTo;
        std::unique_ptr<struCProxyRecord> record;
    };

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Enqueue(HWND replyTo, const COPYDATASTRUCT* data);
    void CommandLoop();
    void Handle(const struCProxyRecord& record);
    void OnAttach(const struCProxyAttachRecord& attach);
    void OnCheckMedia(const struCCheckMediaRecord& command);
    void OnGrabImage(const struCGrabImageRecord& command);
    void WatchOwner(DWORD processId);

    ProxySettings m_settings;
    HWND m_window = nullptr;

    std::mutex m_queueLock;
    std::condition_variable m_queueChanged;
    std::deque<Command> m_queue;
    bool m_quitting = false;
    std::thread m_commandThread;
    std::thread m_ownerWatch;
    HANDLE m_ownerProcess = nullptr;
    HANDLE m_quitEvent = nullptr;
    std::atomic<bool> m_attached{false};

    std::mutex m_replyLock;
    HWND m_replyTo = nullptr;
    int m_encoderId = 0;
    HANDLE m_errorEvent = nullptr;

    std::unique_ptr<CConvertJob> m_convert;
    std::unique_ptr<CPreviewPlayer> m_player;
};
