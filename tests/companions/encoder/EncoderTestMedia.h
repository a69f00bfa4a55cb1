#pragma once
// Test media made with ffmpeg at test time, and checks that no encoder or tool process is left.
#include <windows.h>
#include <string>
#include <vector>
#include "companions/encoder/MediaProbe.h"
#include "support/Patience.h"

namespace encodertest
{

// Starts the tool host of this test process once (its work folder).
void EnsureToolHost();
// The temporary folder that holds every encoder process's work root (with a trailing backslash).
std::wstring EncoderTempFolder();
// The work root of the encoder process `id` (with a trailing backslash; empty when it has none).
std::wstring EncoderWorkRoot(DWORD id);
// A private folder of this test process for generated media (with a trailing backslash).
const std::wstring& MediaFolder();

// 3 s, 160x120 at 25 fps, MPEG-4 video and stereo MP3 audio at 44.1 kHz, in AVI.
const std::wstring& ClipAvi();
// 2 s, 320x240 at 30 fps, H.264 video and two AAC tracks (mono 22.05 kHz, stereo 48 kHz), in MP4.
const std::wstring& ClipMp4();
// 1 s, 176x144 at 25 fps with stereo audio: short input for profile conversions.
const std::wstring& ShortClip();
// 3 s, 176x144 at 25 fps with stereo audio: the clip every shipped profile converts, longer than
// the margin of the encoder's check of an output's length.
const std::wstring& ProfileClip();
// 30 s, 640x360: long enough to stop or pause a conversion.
const std::wstring& LongClip();
// A named pipe in the media folder: a probe of it never ends by itself.
std::wstring BlockingPipe();
// Whether a Linux probe of this test process's own BlockingPipe runs (it blocks in opening the
// pipe); the probes of other test processes' pipes, running beside it, do not count.
bool BlockingPipeProbeRuns();
// The file `name` of the media folder, made once per test process by ffmpeg with `args` (its
// output path follows them); its path, also when ffmpeg failed (it is then missing).
std::wstring MakeMedia(const std::wstring& name, const std::vector<std::wstring>& args);
// An MP4 whose index lies at its end, cut to its first half: a damaged media file.
std::wstring CutShortMp4();
// A PNG picture under a name ending in ".mkv": a picture, with no sound.
std::wstring PictureNamedMkv();
// 8 s, 160x120 at 10 fps with a key frame each second and mono audio, in Matroska, whose
// container states a length of `statedSeconds` (all its length fields rewritten).
std::wstring LengthMisstatedMkv(double statedSeconds);
// Runs ffmpeg with `args`; true on success.
bool RunFfmpeg(const std::vector<std::wstring>& args, DWORD timeoutMs = testsupport::kConversionPatienceMs);
// ffprobe of a file.
bool Probe(const std::wstring& path, ProbeResult& result);

// EncoderProxy.exe processes started by this test process (or by the process `parentId`, such as
// a program the test started) that still run.
std::vector<DWORD> RunningEncoderChildren(DWORD parentId = 0);
// Waits (at most `timeoutMs`) until no EncoderProxy.exe child and no Linux tool whose command
// line contains `marker` runs; true when none is left.
bool WaitNoEncoderLeft(const std::wstring& marker, DWORD timeoutMs);

// The Linux process numbers of the EncoderProxy.exe processes that run in this test's Wine prefix.
std::vector<int> EncoderLinuxProcesses();
// Sends the signal `name` ("STOP", "CONT", "KILL") to each of `ids`; true when each took it or has
// ended meanwhile.
bool SignalLinuxProcesses(const std::vector<int>& ids, const char* name);
// Sends `signal` ("STOP", "CONT", "KILL") to the Linux processes of this test's Wine prefix whose
// command line holds `marker` (the program's encoders, or the tool writing one output), all of them
// or all but the oldest; "signalled <number>" a line for each.
std::string SignalPrefixProcesses(const char* signal, const std::wstring& marker, bool sparingTheOldest = false);
// Every Linux process of this test's Wine prefix (the program's, its encoders', their tools'), a
// line each: number, parent, kernel state ("T" stopped), name and command line. What a test that
// waited in vain shows of where the work stood.
std::string DescribePrefixProcesses();

// Runs a command line of the Linux shell to its end (bounded by `timeoutMs`); true when it ended
// with status 0. Its output, when asked for, in `output`.
bool RunShell(const std::string& script, std::string* output = nullptr,
              DWORD timeoutMs = testsupport::kHarnessTimeoutMs);
// `text` as one word of a shell command line (single-quoted, UTF-8).
std::string ShellQuoted(const std::wstring& text);

// "Z:\..." / "C:\..." path as a Linux path.
std::wstring LinuxPath(const std::wstring& windowsPath);

} // namespace encodertest
