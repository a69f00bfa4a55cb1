/*
 * Settles what a job's output files are called and brings the values probed from a source into
 * usable ranges. Naming starts from a proposed path and steps through numbered variants until the
 * caller's predicate accepts one; the job-wide pass repeats this task by task while remembering
 * the names already claimed. Other functions check that a path survives the 8-bit code page or a
 * length limit, and break a path into lines for display. No state outlives a call, and the disk is
 * consulted only through the predicates passed in.
 */
#include "app/job/SourceRules.h"
#include <windows.h>
#include <cmath>
#include <cstring>
#include <string>

CString SourceBaseName(const CString& strPath)
{
    const int slash = strPath.ReverseFind(_T('\\'));
    const int dot = strPath.ReverseFind(_T('.'));
    // A "." in a folder name is not the file's extension.
    if (dot <= slash) return CString();
    return strPath.Mid(slash + 1, dot - slash - 1);
}

// The folder must already end with a backslash, since the format puts none between it and the
// name.
CString PlainOutputPath(const CString& strFolder, const CString& strSourcePath, const CString& strExt)
{
    CString path;
    path.Format(_T("%s%s.%s"), (LPCTSTR)strFolder, (LPCTSTR)SourceBaseName(strSourcePath), (LPCTSTR)strExt);
    return path;
}

// Gives the name to try after this one: "clip.mp4" becomes "clip_0.mp4", then "clip_1.mp4". Only
// an all-digit run after the last underscore is counted up; "my_clip" becomes "my_clip_0".
CString NextOutputCandidate(const CString& strPath)
{
    const int slash = strPath.ReverseFind(_T('\\'));
    int dot = strPath.ReverseFind(_T('.'));
    // Without an extension the whole name is the base and the extension part stays empty.
    if (dot <= slash) dot = strPath.GetLength();
    const CString folder = strPath.Left(slash + 1);
    const CString base = strPath.Mid(slash + 1, dot - slash - 1);
    const CString ext = strPath.Mid(dot);

    const int underscore = base.ReverseFind(_T('_'));
    CString newBase = base + _T("_0");
    if (base.GetLength() > 1 && underscore >= 0)
    {
        const CString digits = base.Mid(underscore + 1);
        bool allDigits = true;
        for (int i = 0; i < digits.GetLength(); ++i)
            if (digits[i] < _T('0') || digits[i] > _T('9')) allDigits = false;
        if (allDigits)
        {
            // The value plus one, counted on the digits themselves so that no run is too long.
            std::wstring number(static_cast<LPCTSTR>(digits));
            // Leading zeros are dropped, so "a_007" goes on as "a_8". A run of zeros only, or none
            // after the underscore, leaves an empty number, which the insert below turns into 1.
            number.erase(0, number.find_first_not_of(L'0'));
            int i = static_cast<int>(number.size()) - 1;
            // Carries from the right: "199" turns into "100" here and the increment makes it
            // "200". With "99" the carry runs off the front, and the inserted 1 gives "100".
            for (; i >= 0 && number[i] == L'9'; --i) number[i] = L'0';
            if (i >= 0)
                ++number[i];
            else
                number.insert(number.begin(), L'1');
            newBase = base.Left(underscore + 1) + CString(number.c_str());
        }
    }
    return folder + newBase + ext;
}

// Returns the path itself when it is free. The loop has no bound of its own: it ends only when the
// predicate answers false.
CString FirstFreeOutputPath(const CString& strPath, const std::function<bool(const CString&)>& isTaken)
{
    CString candidate = strPath;
    while (isTaken(candidate)) candidate = NextOutputCandidate(candidate);
    return candidate;
}

bool SameOutputFile(const CString& a, const CString& b) { return a.CompareNoCase(b) == 0; }

size_t COutputNameSet::FoldedHash::operator()(const CString& strPath) const
{
    // Folded as CompareNoCase folds each character, so that names it takes for one hash alike.
    CString folded = strPath;
    folded.MakeLower();
    return std::hash<std::wstring>()(std::wstring(static_cast<LPCTSTR>(folded), folded.GetLength()));
}

// Changes strOutput in place, in list order, so an earlier task keeps its name and a later one
// that collides with it moves on.
void MakeJobOutputsDistinct(std::vector<struTaskOutputs>& tasks,
                            const std::function<bool(const CString&)>& isOtherRowsOutput,
                            const std::function<bool(const CString&)>& exists)
{
    COutputNameSet claimed;
    auto namesOf = [](const struTaskOutputs& task)
    {
        std::vector<CString> names = TaskFinalOutputFiles(task);
        // The output path is reserved together with the final files, whether or not that list
        // contains it.
        names.insert(names.begin(), task.strOutput);
        return names;
    };
    for (struTaskOutputs& task : tasks)
    {
        task.strOutput = FirstFreeOutputPath(task.strOutput,
                                             [&](const CString& candidate)
                                             {
                                                 // The final files are worked out from a copy
                                                 // carrying the candidate, so the check covers the
                                                 // names the task would really write under it.
                                                 struTaskOutputs moved = task;
                                                 moved.strOutput = candidate;
                                                 if (isOtherRowsOutput(candidate)) return true;
                                                 for (const CString& name : namesOf(moved))
                                                     if (claimed.Contains(name) || exists(name)) return true;
                                                 return false;
                                             });
        // Claimed only once the name is settled; the next task's search depends on it.
        for (const CString& name : namesOf(task)) claimed.Add(name);
    }
}

CString WithOutputExtension(const CString& strPath, const CString& strExt)
{
    const int dot = strPath.ReverseFind(_T('.'));
    return (dot >= 0 ? strPath.Left(dot + 1) : strPath + _T(".")) + strExt;
}

// The separator is added only where it is lacking: "D:\" gives "D:\DVD" and "D:\Out" gives
// "D:\Out\DVD".
CString DvdFolderFor(const CString& strOutputFolder)
{
    CString folder;
    if (!strOutputFolder.IsEmpty() && strOutputFolder[strOutputFolder.GetLength() - 1] == _T('\\'))
        folder.Format(_T("%s%s"), (LPCTSTR)strOutputFolder, _T("DVD"));
    else
        folder.Format(_T("%s\\%s"), (LPCTSTR)strOutputFolder, _T("DVD"));
    return folder;
}

bool IsNoVideoSource(int nFileFormat, const char* pszVideoCodec)
{
    return nFileFormat == SOURCE_FORMAT_NO_VIDEO && pszVideoCodec != NULL && strcmp(pszVideoCodec, "ffvc1") == 0;
}

float SnapSourceFrameRate(int nFileFormat, const char* pszVideoCodec, float fFrameRate)
{
    // Done before the format test, so a rate that is not finite becomes 0 for every source, not
    // just the snapped kind.
    if (!std::isfinite(fFrameRate)) fFrameRate = 0.0f;
    if (nFileFormat != SOURCE_FORMAT_WMV_SNAPPED || pszVideoCodec == NULL || strcmp(pszVideoCodec, "wmvvc1dmo") != 0)
        return fFrameRate;
    const float film = 24000.0f / 1001.0f;
    const float pal = 25.0f;
    const float ntsc = 30000.0f / 1001.0f;
    // The order decides where the ranges overlap: 24.5 is within 1 of both 23.976 and 25 and
    // becomes 23.976.
    if (std::fabs(film - fFrameRate) < 1.0f) return film;
    if (std::fabs(pal - fFrameRate) < 1.0f) return pal;
    if (std::fabs(ntsc - fFrameRate) < 1.0f) return ntsc;
    // A rate near none of the three, such as 15 or an unknown 0, also becomes 23.976.
    return film;
}

// The probe's aspect wins when it is finite and not close to zero; otherwise the frame's own ratio
// is used, so 720 x 576 gives 1.25. A result of 0 means the aspect is not known.
float SourceAspect(float fProbeAspect, int nWidth, int nHeight)
{
    if (std::isfinite(fProbeAspect) && std::fabs(fProbeAspect) >= 0.1f) return fProbeAspect;
    // No picture size: no aspect, rather than a division by zero.
    if (nWidth <= 0 || nHeight <= 0) return 0.0f;
    return static_cast<float>(nWidth) / static_cast<float>(nHeight);
}

double FiniteOrZero(double dValue) { return std::isfinite(dValue) ? dValue : 0.0; }

// Always 1 to 256; the upper bound matches the number of track id slots in a source record.
int SourceTrackCount(int nProbeTracks)
{
    if (nProbeTracks < 1) return 1;
    return nProbeTracks > 256 ? 256 : nProbeTracks;
}

int SourceDefaultTrack(int nProbeTracks, int nProbeDefault)
{
    if (nProbeTracks < 1) return 0;
    const int count = SourceTrackCount(nProbeTracks);
    // Checked against the bounded count, not the probed one: with 300 tracks probed, a default of
    // 280 falls back to 0.
    return nProbeDefault < 0 || nProbeDefault >= count ? 0 : nProbeDefault;
}

void ClampMediaDetail(struCMediaDetail& detail)
{
    if (detail.nVideoStreams < 0) detail.nVideoStreams = 0;
    if (detail.nVideoStreams > MEDIA_DETAIL_MAX_VIDEO) detail.nVideoStreams = MEDIA_DETAIL_MAX_VIDEO;
    if (detail.nAudioStreams < 0) detail.nAudioStreams = 0;
    if (detail.nAudioStreams > MEDIA_DETAIL_MAX_AUDIO) detail.nAudioStreams = MEDIA_DETAIL_MAX_AUDIO;
}

bool PathPassesAs8Bit(const CString& strPath)
{
    const int length = strPath.GetLength();
    if (length == 0) return false;
    BOOL usedDefault = FALSE;
    // A first call without a buffer only measures. Best fit is off because a look-alike character
    // would name a different file, and 260 bytes or more would leave no room for the terminating
    // 0.
    const int bytes = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, strPath, length, NULL, 0, NULL, &usedDefault);
    if (bytes <= 0 || bytes >= 260 || usedDefault) return false;
    // The way back must give the same text: a code page without "no best fit" may still map.
    CStringA narrow;
    ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, strPath, length, narrow.GetBuffer(bytes), bytes, NULL, NULL);
    // The length must be given: a conversion of a counted string writes no terminating 0.
    narrow.ReleaseBuffer(bytes);
    wchar_t back[260] = {};
    const int chars = ::MultiByteToWideChar(CP_ACP, 0, narrow, bytes, back, 259);
    return chars == length && wcsncmp(back, strPath, length) == 0;
}

CString FirstPathOverRecordLimit(const std::vector<CString>& paths)
{
    for (const CString& path : paths)
        if (path.GetLength() > RECORD_PATH_MAX_CHARS) return path;
    return CString();
}

// Fills lines greedily, breaking after backslashes where it can. With a measure that counts
// characters and a width of 8, "C:\Videos\clip.avi" becomes "C:\", "Videos\" and "clip.avi".
CString WrapPathLines(const CString& strPath, int nMaxWidth, const std::function<int(const CString&)>& measure)
{
    CString text, line;
    auto endLine = [&]
    {
        // Ending an empty line does nothing, so the text gets no blank lines and no trailing line
        // break.
        if (line.IsEmpty()) return;
        if (!text.IsEmpty()) text += _T('\n');
        text += line;
        line.Empty();
    };
    int at = 0;
    while (at < strPath.GetLength())
    {
        // The next part: up to and including the next backslash, or the rest.
        const int slash = strPath.Find(_T('\\'), at);
        const int end = slash < 0 ? strPath.GetLength() : slash + 1;
        const CString part = strPath.Mid(at, end - at);
        at = end;
        if (measure(line + part) <= nMaxWidth)
        {
            line += part;
            continue;
        }
        if (measure(part) <= nMaxWidth)
        {
            endLine();
            line = part;
            continue;
        }
        // A name wider than a line on its own goes on where the line is full.
        for (int i = 0; i < part.GetLength(); ++i)
        {
            // The test for an empty line lets a single character wider than the limit still be
            // placed, so the loop always advances.
            if (!line.IsEmpty() && measure(line + part[i]) > nMaxWidth) endLine();
            line += part[i];
        }
    }
    endLine();
    return text;
}
