#pragma once
// Turning an encode task into an ffmpeg command line.
#include "protocol/EncoderProxyProtocol.h"
#include "companions/encoder/MediaProbe.h"
#include "protocol/UnfinishedOutput.h"

#include <string>
#include <vector>

struct ConvertPlan
{
    std::vector<std::wstring> args;  // ffmpeg's arguments (paths already as the tool sees them)
    double totalSeconds = 0;         // length of the output
    std::vector<double> itemEnds;    // combined task: output time at which input i ends
    std::wstring outputPath;         // the file the tool writes (or, when split by length, the first
                                     // part), under its unfinished name until the conversion completed
    std::wstring finalPath;          // the task's output file, the name it gets once completed
    int unfinishedNumber = 0;        // the task's: which unfinished names its files are written under
    bool segmented = false;          // split by length into numbered parts
    int pieceCount = 0;              // split by length: how many pieces it may write (SplitPieceCount)
    double outputBound = 0;          // split by length: the output time at which the tool stops, so
                                     // that it never opens a piece beyond pieceCount (0: no bound)
    bool splitVobs = false;          // continue a long DVD stream in ".part1"/".part2"
    std::vector<std::wstring> notes; // how values were mapped, for the log
    // Per input: the source streams the output carries (-1: none), and whether the output holds a
    // stream made for it (a blank picture, silence), which lasts the input's planned length.
    struct Carried
    {
        int video = -1;
        int audio = -1;
        bool made = false;
    };
    std::vector<Carried> carried;
};

// The input paths of a task: one, or the filled slots of a combined task (ANSI code page).
std::vector<std::wstring> TaskInputs(const struCEncodeTask& task);

// Builds the plan for `task` whose inputs were probed into `probes` (same order as TaskInputs).
// `toolPath` converts a Windows path to the path the tool sees. False when a value cannot be
// mapped; `error` then names it.
bool BuildConvertPlan(const struCEncodeTask& task, const std::vector<ProbeResult>& probes,
                      std::wstring (*toolPath)(const std::wstring&), ConvertPlan& plan, std::wstring& error);

// Pieces, exposed for tests.
bool ParseSize(const std::wstring& text, int& width, int& height); // "640x480"
bool ParseBitrateKbps(const std::wstring& text, int& kbps);        // "1500", "128 kbps", "1.5 Mbps"
bool ParseFrameRate(const std::wstring& text, std::wstring& rate); // "29.97" -> "30000/1001"
bool MapVideoEncoder(const std::wstring& codec, std::wstring& encoder);
bool MapAudioEncoder(const std::wstring& codec, std::wstring& encoder);
bool MapMuxer(const std::wstring& format, std::wstring& muxer, bool& audioOnly);
