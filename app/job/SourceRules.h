#pragma once
// The rules of adding a source that need no window: output names, the frame-rate snap of one
// container, the no-video rule, the aspect fallback and the bounds of a probe reply. The main
// window applies them while it adds files; tests call them directly.
#include <afx.h>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>
#include "app/job/JobFailure.h"
#include "app/job/TaskFiles.h"
#include "protocol/EncoderProxyProtocol.h"

// Container ids the probe reports that adding interprets.
const int SOURCE_FORMAT_WMV_SNAPPED = 29; // with video codec "wmvvc1dmo": frame rate snapped
const int SOURCE_FORMAT_NO_VIDEO = 35;    // with video codec "ffvc1": taken as having no video

// The base name of a source: after the last backslash and before the last "."; empty when the
// file name has no ".".
CString SourceBaseName(const CString& strPath);
// Output folder + base name + "." + extension.
CString PlainOutputPath(const CString& strFolder, const CString& strSourcePath, const CString& strExt);
// The next form of a taken output name: clip -> clip_0, clip_9 -> clip_10, clip_007 -> clip_8,
// clip_ -> clip_1, a -> a_0, take_2b -> take_2b_0.
CString NextOutputCandidate(const CString& strPath);
// The first candidate, from `strPath` on, that `isTaken` does not claim.
CString FirstFreeOutputPath(const CString& strPath, const std::function<bool(const CString&)>& isTaken);
// Whether two output paths name one file (file names are compared as the file system does).
bool SameOutputFile(const CString& a, const CString& b);
// Output paths kept for lookups in constant time: a path is in the set when SameOutputFile
// takes it for one added (names are checked against every row while files are added, which
// made adding many files quadratic in the rows).
class COutputNameSet
{
public:
    void Add(const CString& strPath) { m_names.insert(strPath); }
    bool Contains(const CString& strPath) const { return m_names.count(strPath) != 0; }

private:
    struct FoldedHash
    {
        size_t operator()(const CString& strPath) const;
    };
    struct Same
    {
        bool operator()(const CString& a, const CString& b) const { return SameOutputFile(a, b); }
    };
    std::unordered_set<CString, FoldedHash, Same> m_names;
};
// Gives the tasks of a job outputs that share no file, in task order: a task keeps its output
// when none of its names is taken, else it moves to the first candidate (NextOutputCandidate) of
// which none is. Its names are the output itself and every final name its task writes (the
// pieces of a split output); a name is taken when an earlier task of the job has it, when
// `isOtherRowsOutput` says a row that is not a task of the job converts into it, or when
// `exists` finds a file or folder of that name.
void MakeJobOutputsDistinct(std::vector<struTaskOutputs>& tasks,
                            const std::function<bool(const CString&)>& isOtherRowsOutput,
                            const std::function<bool(const CString&)>& exists);
// The path cut after its last "." (or with a "." added), followed by `strExt`.
CString WithOutputExtension(const CString& strPath, const CString& strExt);
// The DVD folder that follows an output folder: "<folder>DVD" or "<folder>\DVD".
CString DvdFolderFor(const CString& strOutputFolder);

// Whether the probe's result is taken as having no video (container 35 with codec "ffvc1").
bool IsNoVideoSource(int nFileFormat, const char* pszVideoCodec);
// The frame rate as adding keeps it: container 29 with codec "wmvvc1dmo" is snapped to
// 24000/1001, 25 or 30000/1001; every other rate is kept. A rate that is not a finite number is 0.
float SnapSourceFrameRate(int nFileFormat, const char* pszVideoCodec, float fFrameRate);
// The display aspect: the probe's when its magnitude is at least 0.1, else width / height; 0 when
// neither gives a finite number (a source without a picture).
float SourceAspect(float fProbeAspect, int nWidth, int nHeight);
// A probe number that is kept in the record: not finite gives 0.
double FiniteOrZero(double dValue);
// The probe's audio track count as the record keeps it (at least 1, at most the record's 256 ids)
// and the default index inside it.
int SourceTrackCount(int nProbeTracks);
int SourceDefaultTrack(int nProbeTracks, int nProbeDefault);
// Clamps the detail block's stream counts to its slots.
void ClampMediaDetail(struCMediaDetail& detail);

// Whether a path passes unchanged through the system's 8-bit code page into the 260 bytes the
// encoder's task holds; the encoder gets its input path that way.
bool PathPassesAs8Bit(const CString& strPath);

// The longest path a path field of the encoder's records carries (260 characters with the 0).
const int RECORD_PATH_MAX_CHARS = 259;
// The first of the paths that a record's path field cannot carry whole; empty when all fit.
CString FirstPathOverRecordLimit(const std::vector<CString>& paths);

// The path in lines ("\n") no wider than nMaxWidth as `measure` gives a text's width: a line ends
// after a backslash where the next folder would not fit, or inside a name that alone does not.
// The line breaks taken out again give the path back. A message box breaks lines only at blanks,
// so a long path without them would make the box wider than the screen.
CString WrapPathLines(const CString& strPath, int nMaxWidth, const std::function<int(const CString&)>& measure);
