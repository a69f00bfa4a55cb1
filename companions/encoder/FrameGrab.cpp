/*
 * Runs ffmpeg to write one video frame as a BMP, and takes an attempt as good only when the
 * picture it left can be read back. GrabFrame first seeks to the requested time; when that gives
 * no usable bitmap it tries again from one second before the end. Both attempts share one time
 * limit and write the same path. After a failed grab the image is deleted and the note holds the
 * reason.
 */
#include "companions/encoder/FrameGrab.h"
#include "companions/encoder/ProxySettings.h"
#include "companions/encoder/ToolProcess.h"
#include "protocol/Bounds.h"

#include <windows.h>
#include <cstdio>

namespace
{

// One grab, both of its attempts together, answers within GRAB_BOUND_MS: the program's wait for a
// request covers it, so it never stops waiting just before the answer comes.
const DWORD kGrabTimeoutMs = GRAB_BOUND_MS;
// A second attempt with less time than this left is not started.
const DWORD kLeastAttemptMs = 2000;

// 12.3456 becomes "12.346"; a negative time becomes "0.000".
std::wstring SecondsText(double seconds)
{
    wchar_t text[64];
    _snwprintf(text, 63, L"%.3f", seconds < 0 ? 0.0 : seconds);
    // _snwprintf writes no terminator when the text fills its count.
    text[63] = 0;
    return text;
}

bool RunGrab(const ProxySettings& settings, const std::vector<std::wstring>& seek, const std::wstring& media,
             const std::wstring& image, DWORD timeoutMs, std::string& output)
{
    std::vector<std::wstring> args = {L"-nostdin", L"-v", L"error", L"-y"};
    // The seek options must stand before -i: there they apply to the input, and -sseof is an input
    // option only.
    args.insert(args.end(), seek.begin(), seek.end());
    std::vector<std::wstring> rest = {L"-i",
                                      CToolHost::ToolPath(media),
                                      L"-an",
                                      L"-sn",
                                      L"-frames:v",
                                      L"1",
                                      L"-c:v",
                                      L"bmp",
                                      L"-pix_fmt",
                                      L"bgr24",
                                      L"-f",
                                      L"image2",
                                      CToolHost::ToolPath(image)};
    args.insert(args.end(), rest.begin(), rest.end());
    // A picture left by an earlier run would otherwise pass the check below as this run's result.
    DeleteFileW(image.c_str());
    bool ok = CToolHost::RunToEnd(settings.ffmpeg, args, timeoutMs, &output);
    int width = 0, height = 0;
    return ok && ReadBitmapSize(image, width, height);
}

// Without a line break, find gives npos and the whole output is taken.
std::wstring FirstLine(const std::string& output)
{
    std::string line = output.substr(0, output.find('\n'));
    return Utf8ToWide(line);
}

} // namespace

bool ReadBitmapSize(const std::wstring& path, int& width, int& height)
{
    std::string bytes;
    if (!ReadWholeFile(path, bytes) || bytes.size() < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)) return false;
    const BITMAPFILEHEADER* file = reinterpret_cast<const BITMAPFILEHEADER*>(bytes.data());
    const BITMAPINFOHEADER* info = reinterpret_cast<const BITMAPINFOHEADER*>(bytes.data() + sizeof(BITMAPFILEHEADER));
    if (file->bfType != 0x4D42 || info->biBitCount != 24) return false;
    width = info->biWidth;
    // A negative height marks rows stored top-down; callers get the plain size.
    height = info->biHeight < 0 ? -info->biHeight : info->biHeight;
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16.
    size_t rowBytes = ((static_cast<size_t>(width) * 3 + 3) / 4) * 4;
    // The length test rejects a picture whose writing was cut short.
    return width > 0 && height > 0 && bytes.size() >= file->bfOffBits + rowBytes * height;
}

bool GrabFrame(const ProxySettings& settings, const std::wstring& media, const std::wstring& image, double seconds,
               std::wstring& note)
{
    note.clear();
    std::wstring folder = FolderOf(image);
    if (!folder.empty()) CreateDirectoryW(folder.c_str(), nullptr);
    std::string output;
    const ULONGLONG start = GetTickCount64();
    if (RunGrab(settings, {L"-ss", SecondsText(seconds)}, media, image, kGrabTimeoutMs, output)) return true;
    // Past the end of the file: take its last frame, in what is left of the bound.
    const ULONGLONG spent = GetTickCount64() - start;
    std::string lastOutput;
    if (spent + kLeastAttemptMs > kGrabTimeoutMs)
    {
        note = L"no frame within " + std::to_wstring(kGrabTimeoutMs / 1000) + L" s";
        DeleteFileW(image.c_str());
        return false;
    }
    // The check above keeps this subtraction from wrapping below zero.
    if (RunGrab(settings, {L"-sseof", L"-1"}, media, image, static_cast<DWORD>(kGrabTimeoutMs - spent), lastOutput))
    {
        note = L" (no frame at that time, one of the last second was taken)";
        return true;
    }
    // The first attempt's message is preferred, as it concerns the time that was asked for.
    note = FirstLine(output.empty() ? lastOutput : output);
    if (note.empty()) note = L"no frame could be decoded";
    DeleteFileW(image.c_str());
    return false;
}
