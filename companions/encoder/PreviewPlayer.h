#pragma once
// Preview playback (PROXY_PLAY): the decoder writes scaled frames as numbered bitmaps into a
// work folder at the stream's pace; this player hands each at its time to the given window
// through a shared frame section (protocol/PreviewFrames.h), which the window paints itself,
// reports the position, and obeys seek, pause, stop and capture.
#include "protocol/EncoderProxyProtocol.h"
#include "protocol/PreviewFrames.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CProxyService;
class CToolProcess;

class CPreviewPlayer
{
public:
    explicit CPreviewPlayer(CProxyService& service);
    ~CPreviewPlayer();
    CPreviewPlayer(const CPreviewPlayer&) = delete;
    CPreviewPlayer& operator=(const CPreviewPlayer&) = delete;

    void Start(const struCPlayRecord& play);
    void Control(int code, float seconds);

private:
    enum class Request
    {
        None,
        Seek,
        Stop,
        Pause,
        Capture
    };

    // The playback thread: Play(), then the captures that arrived while it ended.
    void Run();
    void Play();
    bool StartDecoder(double position);
    void StopDecoder();
    // Creates the frame section for the render window; false (logged) when it cannot be had.
    bool OpenFrameSection();
    void CloseFrameSection();
    // Puts a decoded bitmap into the section and tells the window; false when it could not.
    bool HandOverFrame(const std::string& bitmap);
    void Report(int result, double position, const std::wstring& path = std::wstring());
    std::wstring FramePath(int number) const;
    void SaveSnapshot(double position);

    CProxyService& m_service;
    std::wstring m_media;
    std::wstring m_snapshotFolder;
    HWND m_window = nullptr;
    int m_audioTrack = -1;
    double m_duration = 0;
    double m_rate = 25;
    bool m_hasVideo = false;
    int m_frameWidth = 0, m_frameHeight = 0;

    std::thread m_thread;
    std::mutex m_lock;
    std::vector<std::pair<Request, float>> m_requests;
    std::atomic<bool> m_quit{false};
    // Set (under m_lock) once Play() has returned: requests are no longer queued for the thread.
    bool m_ended = false;
    double m_position = 0; // stream time of what is on screen

    std::unique_ptr<CToolProcess> m_decoder;
    std::wstring m_frames;       // work folder of the current decoder run
    std::string m_shownFrame;    // the bitmap on screen, for captures
    double m_drawnTime = 0;      // the stream time of the frame being handed over
    ULONGLONG m_lastDrawLog = 0; // when a handed-over frame was last logged

    HANDLE m_section = nullptr;
    struCPreviewSection* m_view = nullptr; // the section, mapped
    UINT m_frameMessage = 0;
};
