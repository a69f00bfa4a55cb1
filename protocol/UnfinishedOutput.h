#pragma once
// The name a conversion writes its output under until it has completed: the same folder and
// extension (so the tool picks the same container), with a marker before the extension that says
// the file is not finished: "clip.mp4" is written as "clip.reelmill-unfinished.mp4". The encoder
// gives the file its final name only once the conversion completed; the program removes files of
// this name that its own conversions left (a stop, a failure, a program that was ended).
#include <string>

#define UNFINISHED_OUTPUT_MARKER L".reelmill-unfinished"

// The unfinished name of `finalPath` (a Windows path).
inline std::wstring UnfinishedOutputPath(const std::wstring& finalPath)
{
    const size_t slash = finalPath.find_last_of(L"\\/");
    const size_t dot = finalPath.find_last_of(L'.');
    const bool hasExtension = dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash);
    if (!hasExtension) return finalPath + UNFINISHED_OUTPUT_MARKER;
    return finalPath.substr(0, dot) + UNFINISHED_OUTPUT_MARKER + finalPath.substr(dot);
}

// Whether `path` is an unfinished name (its file name holds the marker).
inline bool IsUnfinishedOutputPath(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L"\\/");
    return path.find(UNFINISHED_OUTPUT_MARKER, slash == std::wstring::npos ? 0 : slash + 1) != std::wstring::npos;
}
