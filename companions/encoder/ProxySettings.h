#pragma once
// The encoder process's own settings, read from "EncoderProxy.ini" beside its executable.
#include <string>

struct ProxySettings
{
    std::wstring ffmpeg;  // [Tools] FFmpeg
    std::wstring ffprobe; // [Tools] FFprobe
    // [Tools] Python: the program that runs the tool shell under Wine ("/usr/bin/python3").
    std::wstring python;
    // [Limits] VobSplitBytes: size at which a DVD stream continues in ".part1"/".part2" files
    // (just under 4 GiB, the most a FAT volume can hold in one file, by default).
    long long vobSplitBytes = 0;
    // [Limits] ProbeSeconds: how long a probe may take, its length count included. Shorter than the
    // shared bound only (tests shorten it): the program's wait covers no longer one.
    unsigned probeSeconds = 0;
    // [Limits] ReplySeconds: how long one attempt of a reply waits for the program's window to take
    // it. Shorter than the shared bound only (tests shorten it).
    unsigned replySeconds = 0;
};

// The folder of this executable, with a trailing backslash.
std::wstring ExecutableFolder();

// Reads the ini beside the executable; missing keys take the platform's defaults
// (Debian's /usr/bin tools under Wine, ffmpeg.exe and ffprobe.exe beside the program on Windows).
ProxySettings LoadProxySettings();
ProxySettings LoadProxySettings(const std::wstring& iniPath);
