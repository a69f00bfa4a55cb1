#pragma once
// The names a conversion writes its files under until it has completed: the same folder and
// extension (so the tool picks the same container), with a marker before the extension that says
// the file is not finished: "clip.mp4" is written as "clip.reelmill-unfinished.mp4". A file that
// already bears that name is not the conversion's: the program then picks the next number for the
// whole task, "clip.reelmill-unfinished-1.mp4" and so on, and passes it in the task
// (struCEncodeTask::nUnfinishedNumber), so that program and encoder agree on every name.
//
// Where the marked name would be longer than a path may be (an output name that fits, in a deep
// folder), the file is written under a short name instead: "~", the number written in digits and
// lower-case letters, and the extension ("~.mp4" under 0, "~1.mp4" under 2, "~a.mp4" under 11).
// The tag is the number itself, so two numbers never give one name however little room the folder
// leaves; a number whose tag does not fit has no short name. The tasks of one folder and extension
// share the short names, so the program gives them different numbers (TaskFiles.h). Both sides
// compute every name here, so they agree on that one too.
//
// The encoder makes each of these names its own before the tool writes (never over an existing
// file), gives the final names last and never over an existing file, and removes what it made
// when the conversion fails or stops; the program removes a task's names only when its encoder
// ended without doing so.
#include <algorithm>
#include <cmath>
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

const wchar_t kTagDigits[] = L"0123456789abcdefghijklmnopqrstuvwxyz";
const size_t kTagBase = 36;

// The tag of `number` (from 0): the numbers in bijective base 36, shortest first ("" for 0, then
// "0" ... "z", then "00" ...), so that each number has a tag of its own and the fewest characters.
// Lower case only: the file system compares names without case.
inline std::wstring ShortTag(int number)
{
    std::wstring tag;
    for (unsigned long long n = number > 0 ? static_cast<unsigned long long>(number) : 0; n > 0;)
    {
        --n;
        tag.insert(tag.begin(), kTagDigits[n % kTagBase]);
        n /= kTagBase;
    }
    return L"~" + tag;
}

} // namespace unfinished_names

// Whether a name `UnfinishedOutputPath` or `UnfinishedPiecePath` gave is a path the system's file
// functions take whole (a number whose names do not fit is no number for the task).
inline bool FitsUnfinishedPath(const std::wstring& path) { return path.size() <= UNFINISHED_PATH_MAX_CHARS; }

// The unfinished name of `finalPath` (a Windows path) under `number` (0: no number). Longer than a
// path may be (the marked name) when neither it nor the number's short name fits.
inline std::wstring UnfinishedOutputPath(const std::wstring& finalPath, int number = 0)
{
    std::wstring folder, base, ext;
    unfinished_names::SplitPath(finalPath, folder, base, ext);
    const std::wstring marked = folder + base + unfinished_names::Marker(number) + ext;
    if (FitsUnfinishedPath(marked)) return marked;
    const std::wstring shortName = folder + unfinished_names::ShortTag(number) + ext;
    // A final name that is itself that tag keeps the marked name (refused as too long).
    const bool isFinal = shortName.size() == finalPath.size() &&
                         std::equal(shortName.begin(), shortName.end(), finalPath.begin(),
                                    [](wchar_t a, wchar_t b) { return towlower(a) == towlower(b); });
    return FitsUnfinishedPath(shortName) && !isFinal ? shortName : marked;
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
// "~<tag>_<n><ext>" of the number's tag, for all pieces alike (the tag holds no "_", so no piece
// name is another number's or an unsplit output's). Too long a path when neither fits.
inline void UnfinishedPiecePattern(const std::wstring& output, int pieceCount, int number, std::wstring& prefix,
                                   std::wstring& suffix)
{
    std::wstring folder, base, ext;
    unfinished_names::SplitPath(output, folder, base, ext);
    const std::wstring last = std::to_wstring(std::max(1, pieceCount));
    prefix = folder + base + L"_";
    suffix = unfinished_names::Marker(number) + ext;
    if (FitsUnfinishedPath(prefix + last + suffix)) return;
    const std::wstring shortPrefix = folder + unfinished_names::ShortTag(number) + L"_";
    if (!FitsUnfinishedPath(shortPrefix + last + ext)) return;
    prefix = shortPrefix;
    suffix = ext;
}

inline std::wstring UnfinishedPiecePath(const std::wstring& output, int piece, int pieceCount, int number)
{
    std::wstring prefix, suffix;
    UnfinishedPiecePattern(output, pieceCount, number, prefix, suffix);
    return prefix + std::to_wstring(piece) + suffix;
}
