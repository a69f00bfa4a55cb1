/*
 * Builds the encoder's settings from an ini file: missing keys take defaults, and numbers out of
 * range are replaced or rounded. The short form finds the ini beside the executable and passes its
 * path to the long one, which picks the default tool paths by platform.
 */
#include "companions/encoder/ProxySettings.h"
#include "companions/encoder/ToolProcess.h"
#include "protocol/ProbeBound.h"

#include <windows.h>

namespace
{
// The largest multiple of a DVD sector (2,048 bytes) below 4 GiB.
const long long kDefaultVobSplitBytes = 4294965248LL;
}

std::wstring ExecutableFolder()
{
    wchar_t path[MAX_PATH * 2] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH * 2);
    return FolderOf(path);
}

ProxySettings LoadProxySettings() { return LoadProxySettings(ExecutableFolder() + L"EncoderProxy.ini"); }

ProxySettings LoadProxySettings(const std::wstring& iniPath)
{
    ProxySettings settings;
    const bool wine = CToolHost::UnderWine();
    std::wstring folder = ExecutableFolder();
    std::wstring defaultFfmpeg = wine ? L"/usr/bin/ffmpeg" : folder + L"ffmpeg.exe";
    std::wstring defaultFfprobe = wine ? L"/usr/bin/ffprobe" : folder + L"ffprobe.exe";
    wchar_t value[MAX_PATH * 2] = {};
    // Each read passes an empty default, so a missing key clears what the previous read left in
    // the shared buffer.
    GetPrivateProfileStringW(L"Tools", L"FFmpeg", L"", value, MAX_PATH * 2, iniPath.c_str());
    settings.ffmpeg = value[0] ? value : defaultFfmpeg;
    GetPrivateProfileStringW(L"Tools", L"FFprobe", L"", value, MAX_PATH * 2, iniPath.c_str());
    settings.ffprobe = value[0] ? value : defaultFfprobe;
    GetPrivateProfileStringW(L"Tools", L"Python", L"", value, MAX_PATH * 2, iniPath.c_str());
    settings.python = value[0] ? value : L"/usr/bin/python3";
    GetPrivateProfileStringW(L"Limits", L"VobSplitBytes", L"", value, MAX_PATH * 2, iniPath.c_str());
    long long split = value[0] ? _wtoi64(value) : 0;
    // Rounds down to whole 2,048-byte sectors: 5000 gives 4096. Zero, negative or non-numeric text
    // takes the default; 1 to 2047 rounds to 0, which the next line raises to one sector.
    settings.vobSplitBytes = split > 0 ? (split / 2048) * 2048 : kDefaultVobSplitBytes;
    if (settings.vobSplitBytes <= 0) settings.vobSplitBytes = 2048;
    const UINT probeSeconds = GetPrivateProfileIntW(L"Limits", L"ProbeSeconds", PROBE_BOUND_SECONDS, iniPath.c_str());
    // Zero or a number above the bound takes the whole bound, not the nearest limit.
    settings.probeSeconds =
        probeSeconds >= 1 && probeSeconds <= PROBE_BOUND_SECONDS ? probeSeconds : PROBE_BOUND_SECONDS;
    // Whole seconds, as SendReply multiplies by 1000 again; any remainder is dropped.
    const unsigned replyBound = ENCODER_REPLY_SEND_BOUND_MS / 1000;
    const UINT replySeconds = GetPrivateProfileIntW(L"Limits", L"ReplySeconds", replyBound, iniPath.c_str());
    settings.replySeconds = replySeconds >= 1 && replySeconds <= replyBound ? replySeconds : replyBound;
    return settings;
}
