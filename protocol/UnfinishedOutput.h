#pragma once
// The names a conversion writes its files under until it has completed: the same folder and
// extension (so the tool picks the same container), with a marker before the extension that says
// the file is not finished: "clip.mp4" is written as "clip.reelmill-unfinished.mp4". A file that
// already bears that name is not the conversion's: the program then picks the next number for the
// whole task, "clip.reelmill-unfinished-1.mp4" and so on, and passes it in the task
// (struCEncodeTask::nUnfinishedNumber), so that program and encoder agree on every name. The
// encoder gives the final names last and never over an existing file; the program removes only
// the unfinished names of a task it sent, when that task failed or was stopped.
#include <algorithm>
#include <cmath>
#include <string>

#define UNFINISHED_OUTPUT_MARKER L".reelmill-unfinished"

// The unfinished name of `finalPath` (a Windows path) under `number` (0: no number).
inline std::wstring UnfinishedOutputPath(const std::wstring& finalPath, int number = 0)
{
    std::wstring marker = UNFINISHED_OUTPUT_MARKER;
    if (number > 0) marker += L"-" + std::to_wstring(number);
    const size_t slash = finalPath.find_last_of(L"\\/");
    const size_t dot = finalPath.find_last_of(L'.');
    const bool hasExtension = dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash);
    if (!hasExtension) return finalPath + marker;
    return finalPath.substr(0, dot) + marker + finalPath.substr(dot);
}

// Whether `path` is an unfinished name (its file name holds the marker).
inline bool IsUnfinishedOutputPath(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L"\\/");
    return path.find(UNFINISHED_OUTPUT_MARKER, slash == std::wstring::npos ? 0 : slash + 1) != std::wstring::npos;
}

// How many numbered pieces a conversion split into pieces of `splitSeconds` may write for
// `lengthSeconds` of output: one more than the length needs, as the last may hold only its tail.
// Program and encoder count them alike, so that they agree on every piece's name.
inline int SplitPieceCount(double lengthSeconds, int splitSeconds)
{
    if (splitSeconds <= 0) return 1;
    const double length = std::isfinite(lengthSeconds) && lengthSeconds > 0 ? lengthSeconds : 0;
    return static_cast<int>(std::min(10000.0, std::ceil(length / splitSeconds))) + 1;
}
