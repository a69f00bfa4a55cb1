#pragma once
// The names a conversion writes its files under until it has completed: the same folder and
// extension (so the tool picks the same container), with a marker before the extension that says
// the file is not finished: "clip.mp4" is written as "clip.reelmill-unfinished.mp4". A file that
// already bears that name is not the conversion's: the program then picks the next number for the
// whole task, "clip.reelmill-unfinished-1.mp4" and so on, and passes it in the task
// (struCEncodeTask::nUnfinishedNumber), so that program and encoder agree on every name.
//
// Where the marked name would be longer than a path may be (an output name that fits, in a deep
// folder), the file is written under a short name instead, no longer than the final one: "~" and
// up to eight hexadecimal digits of a hash of the final name and the number, with the extension
// ("~3f9a01c2.mp4"). Both sides compute every name here, so they agree on that one too.
//
// The encoder makes each of these names its own before the tool writes (never over an existing
// file), gives the final names last and never over an existing file, and removes what it made
// when the conversion fails or stops; the program removes a task's names only when its encoder
// ended without doing so.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cwctype>
#include <string>

#define UNFINISHED_OUTPUT_MARKER L".reelmill-unfinished"

// The longest path the system's file functions take whole (MAX_PATH without its 0).
const size_t UNFINISHED_PATH_MAX_CHARS = 259;

namespace unfinished_names
{

// Folder (with its separator), base name and extension (with its dot) of a Windows path.
inline void SplitPath(const std::wstring& path, std::wstring& folder, std::wstring& base, std::wstring& ext)
{
    const size_t slash = path.find_last_of(L"\\/");
    const size_t nameStart = slash == std::wstring::npos ? 0 : slash + 1;
    const size_t dot = path.find_last_of(L'.');
    const bool hasExtension = dot != std::wstring::npos && dot >= nameStart;
    folder = path.substr(0, nameStart);
    base = path.substr(nameStart, (hasExtension ? dot : path.size()) - nameStart);
    ext = hasExtension ? path.substr(dot) : std::wstring();
}

inline std::wstring Marker(int number)
{
    std::wstring marker = UNFINISHED_OUTPUT_MARKER;
    if (number > 0) marker += L"-" + std::to_wstring(number);
    return marker;
}

// "~" and the first `digits` (at most 8) hexadecimal digits of a hash of the name (as the file
// system compares names, without case) and the number.
inline std::wstring ShortTag(const std::wstring& name, int number, size_t digits)
{
    uint32_t hash = 2166136261u;
    auto mix = [&hash](uint32_t value)
    {
        hash ^= value;
        hash *= 16777619u;
    };
    for (wchar_t c : name) mix(static_cast<uint32_t>(towlower(c)));
    mix(0xFFFFu);
    mix(static_cast<uint32_t>(number));
    wchar_t hex[9];
    for (int i = 0; i < 8; ++i) hex[i] = L"0123456789abcdef"[(hash >> (28 - 4 * i)) & 0xF];
    return L"~" + std::wstring(hex, std::min<size_t>(8, digits));
}

} // namespace unfinished_names

// The unfinished name of `finalPath` (a Windows path) under `number` (0: no number).
inline std::wstring UnfinishedOutputPath(const std::wstring& finalPath, int number = 0)
{
    std::wstring folder, base, ext;
    unfinished_names::SplitPath(finalPath, folder, base, ext);
    const std::wstring marked = folder + base + unfinished_names::Marker(number) + ext;
    if (marked.size() <= UNFINISHED_PATH_MAX_CHARS) return marked;
    // The short name: as many digits as the room allows, so never longer than the final name.
    const size_t fixed = folder.size() + 1 + ext.size();
    if (fixed > UNFINISHED_PATH_MAX_CHARS) return marked;
    const std::wstring shortName =
        folder +
        unfinished_names::ShortTag(folder.empty() ? finalPath : finalPath.substr(folder.size()), number,
                                   UNFINISHED_PATH_MAX_CHARS - fixed) +
        ext;
    // A final name that is itself such a tag keeps the marked name (refused as too long).
    return shortName.size() == finalPath.size() &&
                   std::equal(shortName.begin(), shortName.end(), finalPath.begin(),
                              [](wchar_t a, wchar_t b) { return towlower(a) == towlower(b); })
               ? marked
               : shortName;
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

// The final name of piece `piece` (from 1) of `output` split by length: "<base>_<piece><ext>".
inline std::wstring SplitPiecePath(const std::wstring& output, int piece)
{
    std::wstring folder, base, ext;
    unfinished_names::SplitPath(output, folder, base, ext);
    return folder + base + L"_" + std::to_wstring(piece) + ext;
}

// The unfinished names of the pieces of `output` split into `pieceCount` pieces, under `number`:
// piece n is written as `prefix` + n + `suffix` (one pattern for the tool that numbers them). The
// marked names "<base>_<n>.reelmill-unfinished<ext>" when the last piece's fits, else short ones
// "~<digits>_<n><ext>" of the output's name, for all pieces alike.
inline void UnfinishedPiecePattern(const std::wstring& output, int pieceCount, int number, std::wstring& prefix,
                                   std::wstring& suffix)
{
    std::wstring folder, base, ext;
    unfinished_names::SplitPath(output, folder, base, ext);
    const std::wstring last = std::to_wstring(std::max(1, pieceCount));
    prefix = folder + base + L"_";
    suffix = unfinished_names::Marker(number) + ext;
    if (prefix.size() + last.size() + suffix.size() <= UNFINISHED_PATH_MAX_CHARS) return;
    const size_t fixed = folder.size() + 2 + last.size() + ext.size();
    if (fixed > UNFINISHED_PATH_MAX_CHARS) return;
    prefix = folder +
             unfinished_names::ShortTag(output.substr(folder.size()), number, UNFINISHED_PATH_MAX_CHARS - fixed) + L"_";
    suffix = ext;
}

inline std::wstring UnfinishedPiecePath(const std::wstring& output, int piece, int pieceCount, int number)
{
    std::wstring prefix, suffix;
    UnfinishedPiecePattern(output, pieceCount, number, prefix, suffix);
    return prefix + std::to_wstring(piece) + suffix;
}
