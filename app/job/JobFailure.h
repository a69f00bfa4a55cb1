#pragma once
// Why a file of a job failed, in a word the user can act on, and the names of the files a task
// writes: the final names, and the unfinished ones that alone are the program's to remove.
#include <afx.h>
#include <functional>
#include <vector>

enum JobFailureReason
{
    JOB_FAILURE_UNKNOWN = 0,
    JOB_FAILURE_UNREADABLE,          // the source cannot be read
    JOB_FAILURE_OUTPUT_NOT_WRITABLE, // the output folder refuses the file
    JOB_FAILURE_DISK_FULL,           // the output's volume ran out of space
    JOB_FAILURE_ENCODER_STOPPED,     // the encoder process ended or fell silent
    JOB_FAILURE_DAMAGED_SOURCE,      // the source decodes with errors and comes out short
    JOB_FAILURE_SOURCE_GONE,         // the source file was moved or deleted after it was added
};

// The reason the encoder's own account of a failure gives (its relayed log lines): the words of
// the tool and of the encoder name the cause; JOB_FAILURE_UNKNOWN when they do not.
JobFailureReason ClassifyEncoderFailure(const CString& strEncoderText);
// The reason as the end-of-job summary shows it (a language text).
CString JobFailureReasonText(JobFailureReason reason);
// The reason of a failed file whose source is no longer there: that it is gone, whatever the
// encoder made of reading it; other reasons (and a source that is there) stay as they are.
JobFailureReason SourceFailureReason(JobFailureReason reason, const CString& strSourcePath);
// The notice for a source in the list whose file no longer exists, naming it and what to do.
CString SourceGoneNotice(const CString& strSourcePath);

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
// The names the task writes those files under until it has completed, under `nNumber`.
std::vector<CString> TaskUnfinishedOutputFiles(const struTaskOutputs& task, int nNumber);
// Every name the task writes: the final names, then the unfinished ones under `nNumber`.
std::vector<CString> TaskOutputFiles(const struTaskOutputs& task, int nNumber);
// The unfinished name of an output file under `nNumber` ("clip.mp4" is written as
// "clip.reelmill-unfinished.mp4", or "clip.reelmill-unfinished-2.mp4" under 2).
CString UnfinishedOutputName(const CString& strOutput, int nNumber = 0);
// The first number under which no unfinished name of the task is a file `exists` finds: such a
// file is not the task's (another program's, or one a conversion left), and the task's files are
// written beside it. -1 when none of the first numbers is free.
int FreeUnfinishedNumber(const struTaskOutputs& task, const std::function<bool(const CString&)>& exists);
