/*
 * Plays a preview of a media file into another window. Start launches a thread that probes the
 * file, has the decoder write numbered bitmaps into a work folder and, paced by a clock, copies
 * the ones that are due into shared memory and posts their numbers to the window. Control queues
 * requests under m_lock and the playback loop takes them over in batches, so the decoder, clock
 * and frame state are worked on by that thread alone while it runs. Once m_ended is set, a capture
 * is instead served on the caller's thread after joining the playback thread. Start has to come
 * before Control, since it fills the fields both sides read.
 */
#include "companions/encoder/PreviewPlayer.h"
#include "companions/encoder/FrameGrab.h"
#include "companions/encoder/MediaProbe.h"
#include "companions/encoder/ProxyService.h"
#include "companions/encoder/ToolProcess.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{

const DWORD kReportIntervalMs = 250;
// How often a handed-over frame is logged: the log tells which picture went to the render window
// at which time.
const DWORD kDrawLogIntervalMs = 1000;

// FNV-1a of a frame's pixel bytes: tells one picture from another in the log.
UINT32 PictureHash(const std::string& bitmap, size_t offset)
{
    // The offset skips the bitmap's headers, so equal pixels give equal hashes. A 32-bit value is
    // enough to compare log lines, not to prove two pictures identical.
    UINT32 hash = 2166136261u;
    for (size_t i = offset; i < bitmap.size(); ++i) hash = (hash ^ static_cast<BYTE>(bitmap[i])) * 16777619u;
    return hash;
}

// Faster sources are thinned to this rate by the decoder's fps filter; it also stands in when the
// source's rate is unknown.
const double kMaxPreviewRate = 25.0;
const int kMaxPreviewWidth = std::min(960, PREVIEW_FRAME_MAX_WIDTH);

// Three decimals, so 12.5 becomes "12.500". _snwprintf adds no terminator when the text fills the
// buffer, hence the zero set by hand here and in the other name builders.
std::wstring Seconds(double value)
{
    wchar_t text[64];
    _snwprintf(text, 63, L"%.3f", value);
    text[63] = 0;
    return text;
}

} // namespace

CPreviewPlayer::CPreviewPlayer(CProxyService& service) : m_service(service) {}

// The thread uses the decoder and the mapped section, so it must be joined before either is
// released. The join can take a while: m_quit is looked at between passes of the playback loop,
// not during a probe or a snapshot.
CPreviewPlayer::~CPreviewPlayer()
{
    m_quit = true;
    if (m_thread.joinable()) m_thread.join();
    StopDecoder();
    CloseFrameSection();
}

// The fields are set before the thread exists, so it can read them without the lock. Call it once
// per player: assigning to a std::thread that is still joinable terminates the process.
void CPreviewPlayer::Start(const struCPlayRecord& play)
{
    m_media = play.szMediaFile;
    m_snapshotFolder = play.szSnapshotFolder;
    m_window = reinterpret_cast<HWND>(static_cast<LONG_PTR>(play.hRenderWindow));
    m_audioTrack = play.nAudioTrackId;
    m_thread = std::thread([this] { Run(); });
}

void CPreviewPlayer::Control(int code, float seconds)
{
    Request request = Request::None;
    switch (code)
    {
        case PLAYER_SEEK: request = Request::Seek; break;
        case PLAYER_STOP: request = Request::Stop; break;
        case PLAYER_PAUSE: request = Request::Pause; break;
        case PLAYER_CAPTURE: request = Request::Capture; break;
        default: m_service.Log(L"EncoderProxy: unknown player control %d ignored\n", code); return;
    }
    {
        // m_ended is tested and the request queued under one lock, the same one under which Run
        // sets the flag and empties the queue. A request is therefore either seen by the thread or
        // handled below, never left behind in the queue.
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_ended)
        {
            m_requests.push_back(std::make_pair(request, seconds));
            return;
        }
    }
    // Playback is over (ended, stopped or failed), but its last frame still shows: a capture is
    // answered with it, so that the waiting system never waits for nothing.
    if (request != Request::Capture)
    {
        m_service.Log(L"EncoderProxy: player control %d after the end of playback ignored\n", code);
        return;
    }
    // After the join nothing else writes m_position or m_shownFrame, and captures left over in Run
    // have been dealt with. A second capture finds the thread no longer joinable and goes straight
    // on.
    if (m_thread.joinable()) m_thread.join();
    SaveSnapshot(m_position);
}

// The eight padded digits must match the %08d pattern StartDecoder gives the decoder. m_frames is
// joined without a separator, so it has to end with one.
std::wstring CPreviewPlayer::FramePath(int number) const
{
    wchar_t name[32];
    _snwprintf(name, 31, L"%08d.bmp", number);
    name[31] = 0;
    return m_frames + name;
}

// Each run gets a new folder, so frames of an earlier run cannot be taken for those of this one.
// Numbering restarts at 1, and a caller that starts at another position must reset its frame
// counter and origin to match.
bool CPreviewPlayer::StartDecoder(double position)
{
    StopDecoder();
    m_frames = CToolHost::NewWorkFolder(L"play");
    if (m_frames.empty()) return false;
    std::vector<std::wstring> args = {L"-nostdin", L"-v", L"error"};
    // Placed before -i, -ss seeks in the input, so frame 1 of the run is the picture at about
    // `position`.
    if (position > 0) args.insert(args.end(), {L"-ss", Seconds(position)});
    // -re keeps the decoder at the stream's pace, so few frames wait on disk.
    args.insert(args.end(), {L"-re", L"-i", CToolHost::ToolPath(m_media), L"-an", L"-sn", L"-vf",
                             L"fps=" + Seconds(m_rate) + L",scale=" + std::to_wstring(m_frameWidth) + L":" +
                                 std::to_wstring(m_frameHeight),
                             L"-c:v", L"bmp", L"-pix_fmt", L"bgr24", L"-f", L"image2", L"-start_number", L"1",
                             CToolHost::ToolPath(m_frames) + L"%08d.bmp"});
    m_decoder = CToolHost::Create();
    return m_decoder->Start(m_service.Settings().ffmpeg, args);
}

// Can be called with no decoder or folder present, as StartDecoder and the destructor do. The
// decoder has to be gone before its folder is deleted, or it could write into it again.
void CPreviewPlayer::StopDecoder()
{
    bool ended = true;
    if (m_decoder)
    {
        if (!m_decoder->Finished())
        {
            m_decoder->Kill();
            ended = m_decoder->WaitFor(TOOL_END_BOUND_MS);
        }
        m_decoder.reset();
    }
    // A decoder not seen to end may still write frames there: the folder stays, to go with the
    // work root.
    if (!m_frames.empty() && ended) DeleteFolderTree(m_frames);
    m_frames.clear();
}

// The section's name is built from this process's id and the window handle, so both are needed to
// find it. Any section from before is closed first.
bool CPreviewPlayer::OpenFrameSection()
{
    CloseFrameSection();
    wchar_t name[64];
    PreviewSectionName(name, GetCurrentProcessId(), m_window);
    const ULONGLONG size = PREVIEW_SECTION_SIZE;
    // INVALID_HANDLE_VALUE asks for memory backed by the paging file instead of a file on disk.
    // The size is passed as two 32-bit halves.
    m_section = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, static_cast<DWORD>(size >> 32),
                                   static_cast<DWORD>(size & 0xFFFFFFFFu), name);
    // For a name already in use CreateFileMappingW still returns a valid handle, to the existing
    // section; the last error is what tells the two cases apart, so it must be read at once.
    if (m_section != nullptr && GetLastError() == ERROR_ALREADY_EXISTS)
    {
        // Not ours: a section of that name must not be written into.
        CloseHandle(m_section);
        m_section = nullptr;
    }
    if (m_section != nullptr)
        m_view =
            static_cast<struCPreviewSection*>(MapViewOfFile(m_section, FILE_MAP_WRITE, 0, 0, PREVIEW_SECTION_SIZE));
    if (m_view == nullptr)
    {
        m_service.Log(L"EncoderProxy: no frame section %s for the preview (error %lu)\n", name, GetLastError());
        CloseFrameSection();
        return false;
    }
    InitPreviewSection(*m_view, GetCurrentProcessId());
    // Registering the same string gives the same message number in other processes of the session.
    // Zero means failure, and HandOverFrame then refuses frames.
    m_frameMessage = RegisterWindowMessageW(PREVIEW_FRAME_MESSAGE_NAME);
    return true;
}

// Resetting both members makes a repeated call harmless, which OpenFrameSection and the destructor
// rely on.
void CPreviewPlayer::CloseFrameSection()
{
    if (m_view != nullptr) UnmapViewOfFile(m_view);
    m_view = nullptr;
    if (m_section != nullptr) CloseHandle(m_section);
    m_section = nullptr;
}

// Checks the bitmap's headers against its size, then copies it into the section as 32-bit pixels.
// The caller sets m_drawnTime first, as that is the time published with the picture.
bool CPreviewPlayer::HandOverFrame(const std::string& bitmap)
{
    if (m_view == nullptr || m_frameMessage == 0) return false;
    if (bitmap.size() < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)) return false;
    const BITMAPFILEHEADER* file = reinterpret_cast<const BITMAPFILEHEADER*>(bitmap.data());
    const BITMAPINFOHEADER* info = reinterpret_cast<const BITMAPINFOHEADER*>(bitmap.data() + sizeof(BITMAPFILEHEADER));
    if (file->bfType != 0x4D42 || file->bfOffBits >= bitmap.size()) return false;
    if (info->biCompression != BI_RGB || (info->biBitCount != 24 && info->biBitCount != 32)) return false;
    const int width = info->biWidth, height = std::abs(info->biHeight);
    if (width <= 0 || height <= 0) return false;
    const int pixelBytes = info->biBitCount / 8;
    // Bitmap rows are padded to a multiple of four bytes: 101 pixels of 24 bits take 303 bytes,
    // and (303 + 3) with the low two bits cleared gives 304.
    const size_t stride = (static_cast<size_t>(width) * pixelBytes + 3) & ~static_cast<size_t>(3);
    if (file->bfOffBits + stride * height > bitmap.size()) return false;
    const BYTE* pixels = reinterpret_cast<const BYTE*>(bitmap.data()) + file->bfOffBits;
    const bool bottomUp = info->biHeight > 0;
    const bool published = PublishPreviewFrame(*m_view, width, height, m_drawnTime,
                                               [&](int y, BYTE* out)
                                               {
                                                   // A positive height means the rows are stored from
                                                   // the bottom up. With height 4, output row 0 is then
                                                   // read from stored row 3.
                                                   const BYTE* in = pixels + stride * (bottomUp ? height - 1 - y : y);
                                                   for (int x = 0; x < width; ++x, in += pixelBytes, out += 4)
                                                   {
                                                       out[0] = in[0];
                                                       out[1] = in[1];
                                                       out[2] = in[2];
                                                       out[3] = 0;
                                                   }
                                               });
    if (!published) return false;
    const LONG number = m_view->header.nPublished;
    // Posted after publishing, so the frame is in the section when the message arrives, and
    // without waiting for the window's thread. The message carries this process's id and the frame
    // number.
    if (!PostMessageW(m_window, m_frameMessage, static_cast<WPARAM>(GetCurrentProcessId()), number)) return false;
    const ULONGLONG tick = GetTickCount64();
    if (m_lastDrawLog == 0 || tick - m_lastDrawLog >= kDrawLogIntervalMs)
    {
        m_lastDrawLog = tick;
        m_service.Log(L"EncoderProxy: frame %ld at %.3f s handed to window %08X (%dx%d), picture %08X\n", number,
                      m_drawnTime, static_cast<UINT>(reinterpret_cast<UINT_PTR>(m_window)), width, height,
                      PictureHash(bitmap, file->bfOffBits));
    }
    return true;
}

void CPreviewPlayer::Report(int result, double position, const std::wstring& path)
{
    std::unique_ptr<struCProxyRecord> reply(new struCProxyRecord);
    // Zeroed so that fields not set here go out as zeros.
    memset(reply.get(), 0, sizeof(struCProxyRecord));
    reply->hdr.nType = PROXY_PLAYER_REPORT;
    reply->playerReport.nResult = result;
    reply->playerReport.dPosition = position;
    SetRecordText(reply->playerReport.szSnapshotPath, path.c_str());
    m_service.SendReply(*reply);
}

// Every outcome is signalled: a snapshot report on success, the error event on failure. It runs on
// the playback thread, or on Control's caller once that thread has been joined.
void CPreviewPlayer::SaveSnapshot(double position)
{
    std::wstring folder = m_snapshotFolder;
    if (folder.empty()) folder = CToolHost::WorkRoot();
    if (folder.back() != L'\\') folder += L'\\';
    CreateDirectoryW(folder.c_str(), nullptr);
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t name[96];
    _snwprintf(name, 95, L"Snapshot_%04d%02d%02d_%02d%02d%02d_%03d.bmp", now.wYear, now.wMonth, now.wDay, now.wHour,
               now.wMinute, now.wSecond, now.wMilliseconds);
    name[95] = 0;
    std::wstring path = folder + name;
    // The shown frame at the source's own size; the preview-sized bitmap when that fails.
    std::wstring note;
    // Without video the grab is skipped and m_shownFrame is empty, so a capture of such a file
    // ends in the error event.
    bool saved = m_hasVideo && GrabFrame(m_service.Settings(), m_media, path, position, note);
    if (!saved && !m_shownFrame.empty())
    {
        HANDLE file =
            CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE)
        {
            DWORD written = 0;
            // A short write, as on a full disk, counts as a failure too.
            saved = WriteFile(file, m_shownFrame.data(), static_cast<DWORD>(m_shownFrame.size()), &written, nullptr) &&
                    written == m_shownFrame.size();
            CloseHandle(file);
        }
    }
    if (!saved)
    {
        m_service.Log(L"EncoderProxy: snapshot at %.3f s could not be saved\n", position);
        m_service.SetErrorEvent();
        return;
    }
    m_service.Log(L"EncoderProxy: snapshot at %.3f s saved as %s\n", position, path.c_str());
    Report(PLAYER_REPORT_SNAPSHOT, position, path);
}

void CPreviewPlayer::Run()
{
    // Whatever way Play returns, the flag is set and the queue taken in one locked step. The
    // captures are then served outside the lock, so a slow grab does not block Control.
    Play();
    std::vector<std::pair<Request, float>> left;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_ended = true;
        left.swap(m_requests);
    }
    for (const auto& request : left)
    {
        if (request.first != Request::Capture) continue;
        if (m_quit)
            m_service.SetErrorEvent(); // the player is going: the capture fails at once
        else
            SaveSnapshot(m_position);
    }
}

// Sets up the picture size, section and decoder, then loops: take requests, work out the stream
// time, show what is due, report. Setup failures are answered with PROXY_EXCEPTION; a stop, a
// vanished window or m_quit end it without an end report.
void CPreviewPlayer::Play()
{
    ProbeResult probe;
    std::wstring error;
    if (!ProbeMedia(m_service.Settings(), m_media, probe, error) || !probe.readable)
    {
        m_service.Log(L"EncoderProxy: cannot play %s%s%s\n", m_media.c_str(), error.empty() ? L"" : L": ",
                      error.c_str());
        m_service.SendSimpleReply(PROXY_EXCEPTION);
        return;
    }
    if (!IsWindow(m_window))
    {
        m_service.Log(L"EncoderProxy: the render window of %s is not a window\n", m_media.c_str());
        m_service.SendSimpleReply(PROXY_EXCEPTION);
        return;
    }
    m_duration = probe.duration;
    const ProbeStream* video = probe.Video();
    m_hasVideo = video != nullptr;
    if (m_hasVideo)
    {
        double rate = video->FrameRate();
        // A 50 fps source is played at 25, one of 24 fps keeps its rate.
        m_rate = rate > 0 ? std::min(rate, kMaxPreviewRate) : kMaxPreviewRate;
        double aspect = video->DisplayAspect();
        if (aspect <= 0) aspect = static_cast<double>(video->width) / video->height;
        RECT client = {0, 0, 0, 0};
        GetClientRect(m_window, &client);
        // A client area of 16 pixels or less is taken as no usable size, and the source's width is
        // used instead.
        int width = std::min(kMaxPreviewWidth, client.right > 16 ? static_cast<int>(client.right) : video->width);
        int height = static_cast<int>(width / aspect);
        const int maxHeight = client.bottom > 16 ? std::min(static_cast<int>(client.bottom), PREVIEW_FRAME_MAX_HEIGHT)
                                                 : PREVIEW_FRAME_MAX_HEIGHT;
        // Height limits as well as width. For a 16:9 picture in a 640x300 window, 640 gives height
        // 360, which is too tall; 300 then gives width 533, made even below as 532.
        if (height > maxHeight)
        {
            height = maxHeight;
            width = static_cast<int>(height * aspect);
        }
        m_frameWidth = std::max(2, width - width % 2);
        m_frameHeight = std::max(2, height - height % 2);
        if (!OpenFrameSection())
        {
            m_service.SendSimpleReply(PROXY_EXCEPTION);
            return;
        }
        if (!StartDecoder(0))
        {
            m_service.Log(L"EncoderProxy: cannot start the decoder for %s\n", m_media.c_str());
            m_service.SendSimpleReply(PROXY_EXCEPTION);
            return;
        }
    }
    m_service.Log(L"EncoderProxy: playing %s (%.3f s)\n", m_media.c_str(), m_duration);

    double base = 0; // stream time at which the clock started
    ULONGLONG clockStart = GetTickCount64();
    // Stream time of the decoder run's first frame: frame n is at origin + (n - 1) / rate, whatever
    // the clock did since (pauses restart the clock, not the run).
    double origin = 0;
    bool paused = false;
    double pausedAt = 0;
    // After a resume the next frame is shown as soon as the decoder has it, and the clock restarts
    // from it: the picture goes on from where it was held instead of skipping the time the
    // decoder took to wake up.
    bool resuming = false;
    int nextFrame = 1;
    double shownTime = 0;
    ULONGLONG lastReport = 0;
    auto resume = [&]
    {
        if (m_decoder) m_decoder->Resume();
        base = pausedAt;
        clockStart = GetTickCount64();
        paused = false;
        resuming = m_hasVideo;
        m_service.Log(L"EncoderProxy: playback resumed at %.3f s\n", pausedAt);
    };
    while (!m_quit)
    {
        std::vector<std::pair<Request, float>> requests;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            requests.swap(m_requests);
        }
        // While paused, time stands still at pausedAt; otherwise it is base plus the milliseconds
        // since clockStart.
        double now = paused ? pausedAt : base + (GetTickCount64() - clockStart) / 1000.0;
        for (const auto& request : requests)
        {
            switch (request.first)
            {
                case Request::Stop:
                    StopDecoder();
                    m_service.Log(L"EncoderProxy: playback stopped\n");
                    return;
                case Request::Seek:
                {
                    // Clamped to the file's length, so a negative target becomes 0 and one past
                    // the end becomes m_duration.
                    double target = std::max(0.0, std::min(static_cast<double>(request.second), m_duration));
                    m_service.Log(L"EncoderProxy: seek to %.3f s\n", target);
                    if (m_hasVideo) StartDecoder(target);
                    // Clock, origin and frame counter must move together, as the new run counts
                    // from 1. After a seek to 12 s at 25 fps, frame 26 is due at 12 + 25 / 25 = 13
                    // s. A seek also ends a pause.
                    base = target;
                    origin = target;
                    resuming = false;
                    shownTime = target;
                    clockStart = GetTickCount64();
                    paused = false;
                    nextFrame = 1;
                    now = target;
                    break;
                }
                case Request::Pause:
                    // The pause request is a toggle: a second one resumes.
                    if (paused)
                        resume();
                    else
                    {
                        if (m_decoder) m_decoder->Suspend();
                        // Held at the frame on screen, which may trail the clock on a busy machine:
                        // nothing later is reported while paused.
                        pausedAt = m_hasVideo ? shownTime : now;
                        paused = true;
                        // Sent after every position report of the running playback: the owner can
                        // take it as the sign that the hold is in force.
                        m_service.Log(L"EncoderProxy: playback held at %.3f s\n", pausedAt);
                    }
                    break;
                case Request::Capture:
                    SaveSnapshot(m_hasVideo ? shownTime : now);
                    // The system takes a capture as playing again: a paused preview resumes.
                    if (paused) resume();
                    break;
                default: break;
            }
        }
        if (!IsWindow(m_window))
        {
            StopDecoder();
            return;
        }
        // Kept up to date on each pass, because captures arriving after the end of playback use
        // it.
        m_position = m_hasVideo ? shownTime : now;
        if (paused)
        {
            Sleep(20);
            continue;
        }
        if (m_hasVideo)
        {
            // Take every frame whose time has come and which the decoder has finished writing.
            std::string latest;
            // Read before looking for files: once the decoder is seen finished, no further frame
            // can appear, so a missing file below really means the end.
            bool decoderDone = !m_decoder || m_decoder->Finished();
            bool resumed = false;
            for (;;)
            {
                double frameTime = origin + (nextFrame - 1) / m_rate;
                if (frameTime > now && !resuming) break;
                // The decoder writes its files in order, so the presence of frame n + 1 shows that
                // frame n is complete. The last frame has no successor and counts as complete once
                // the decoder has finished.
                bool complete =
                    PathExists(FramePath(nextFrame + 1)) || (decoderDone && PathExists(FramePath(nextFrame)));
                if (!complete) break;
                std::string bytes;
                if (ReadWholeFile(FramePath(nextFrame), bytes))
                {
                    // Later frames replace earlier ones, so when three are due at once only the
                    // newest is shown and playback catches up with the clock.
                    latest.swap(bytes);
                    shownTime = frameTime;
                }
                // Removed as soon as it is consumed, read or not, which keeps the work folder
                // small.
                DeleteFileW(FramePath(nextFrame).c_str());
                ++nextFrame;
                if (resuming)
                {
                    resuming = false;
                    resumed = true;
                    base = frameTime;
                    clockStart = GetTickCount64();
                    break;
                }
            }
            m_position = shownTime;
            if (!latest.empty())
            {
                m_drawnTime = shownTime;
                if (resumed) m_lastDrawLog = 0; // the first frame after a hold is always logged
                HandOverFrame(latest);
                // Kept even if the window could not be told, as the fallback picture for
                // snapshots.
                m_shownFrame.swap(latest);
            }
            // Reported at once instead of at the next interval, so the owner learns the position
            // from which playback goes on.
            if (resumed)
            {
                lastReport = GetTickCount64();
                Report(PLAYER_REPORT_POSITION, shownTime);
            }
            if (decoderDone && !PathExists(FramePath(nextFrame)))
            {
                // Logged before the report: the owner may end this process as soon as it has it.
                m_service.Log(L"EncoderProxy: playback ended\n");
                Report(PLAYER_REPORT_ENDED, shownTime);
                StopDecoder();
                return;
            }
        }
        else if (now >= m_duration)
        {
            m_position = m_duration;
            Report(PLAYER_REPORT_ENDED, m_duration);
            return;
        }
        ULONGLONG tick = GetTickCount64();
        // lastReport starts at 0, so the first pass normally reports straight away.
        if (tick - lastReport >= kReportIntervalMs)
        {
            lastReport = tick;
            Report(PLAYER_REPORT_POSITION, m_hasVideo ? shownTime : now);
        }
        Sleep(10);
    }
    StopDecoder();
}
