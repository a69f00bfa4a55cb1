#pragma once
// The names of the files a task writes: its final names, the unfinished ones it writes them under
// until it has completed (the only ones the program may remove), and where a completed task's work
// goes when another file took its final name meanwhile.
#include <afx.h>
#include <functional>
#include <vector>

// What one task writes, as far as its file names go.
struct struTaskOutputs
{
    CString strOutput;         // the task's output path
    int nSplitSeconds = 0;     // split by length into pieces of this many seconds; 0: one file
    double dLengthSeconds = 0; // the length of the output, which bounds the number of pieces
    bool bDvdParts = false;    // a DVD title that may go on in "<output>.part1" and ".part2"
};

struct struCSourceInfo;
// What the task of `inputs` writes (one source, or a combined task's inputs in list order; the
// first one's output is the task's): its length is the sum of their trimmed lengths.
struTaskOutputs TaskOutputsOf(const std::vector<const struCSourceInfo*>& inputs, int nSplitSeconds, bool bDvdParts);

// The final names of the files the task writes: its output (and a DVD title's continuations), or,
// split by length, only the numbered pieces "<base>_1<ext>" ..., one more than the length needs.
std::vector<CString> TaskFinalOutputFiles(const struTaskOutputs& task);
// The names the task writes those files under until it has completed, under `nNumber`, in the
// same order (a short name where the marked one would be too long a path).
std::vector<CString> TaskUnfinishedOutputFiles(const struTaskOutputs& task, int nNumber);
// Every name the task writes: the final names, then the unfinished ones under `nNumber`.
std::vector<CString> TaskOutputFiles(const struTaskOutputs& task, int nNumber);
// The unfinished name of an output file under `nNumber` ("clip.mp4" is written as
// "clip.reelmill-unfinished.mp4", or "clip.reelmill-unfinished-2.mp4" under 2).
CString UnfinishedOutputName(const CString& strOutput, int nNumber = 0);
// Whether every unfinished name of the task under `nNumber` is a path the system takes whole (a
// deep folder leaves room for the short names of only so many numbers).
bool UnfinishedNamesFit(const struTaskOutputs& task, int nNumber);
// The first number from `nFirst` under which every unfinished name of the task fits, none is one
// of the task's own final names and none is a name `isTaken` claims (a file, which is not the
// task's, or a name of another task of the job): the task's files are written beside those. -1
// when none of the numbers does.
int FreeUnfinishedNumber(const struTaskOutputs& task, const std::function<bool(const CString&)>& isTaken,
                         int nFirst = 0);
// A number for each task of a job, in order, by FreeUnfinishedNumber: no name of a task under its
// number is a final name of the job or an unfinished name of another task under its own, and none
// is a file `exists` finds. -1 for a task that has none (its names cannot be told apart from the
// others' in the room its folder leaves).
std::vector<int> JobUnfinishedNumbers(const std::vector<struTaskOutputs>& tasks,
                                      const std::function<bool(const CString&)>& exists);

// A few file names, as a line of text names them: "a.mp4", "a.mp4, b.mp4", or the first and the
// last, "a_1.mp4 ... a_3.mp4".
CString DescribeFileNames(const std::vector<CString>& files);

// Removes those of `files` that exist (a task's unfinished names, which its conversion made), with
// a log line for each, saying `why`.
void RemoveTaskFiles(const std::vector<CString>& files, LPCTSTR why);

// A completed task whose final name another file took while it converted left its files under
// its unfinished names (`nNumber`): they get the final names of the first output from the task's
// own on (clip.mp4, clip_0.mp4, ...) of which `isTaken` claims no name and no file exists, each
// moved without replacing anything. The output they went to; empty, every file still under its
// unfinished name, when the task left none or they could not all be moved. `pFrom` and `pTo`, when
// given, receive the final names the moved files were to have and the names they got, in order.
CString MoveWorkToFreeOutput(const struTaskOutputs& task, int nNumber,
                             const std::function<bool(const CString&)>& isTaken, std::vector<CString>* pFrom = nullptr,
                             std::vector<CString>* pTo = nullptr);
