#pragma once
// Why a file of a job failed, in a word the user can act on, and the files a conversion writes
// that are the program's own to remove when it fails.
#include <afx.h>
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

// The names a conversion into `strOutput` gives its files once it completed: the output itself,
// its DVD continuations (".part1", ".part2"), and, when split by length into pieces of
// `nSplitSeconds`, the numbered pieces "<base>_1<ext>" ... for `dLengthSeconds` of output.
std::vector<CString> TaskFinalOutputFiles(const CString& strOutput, int nSplitSeconds, double dLengthSeconds);
// Every file such a conversion may write: the final names, then the unfinished names it writes
// them under until it has completed.
std::vector<CString> TaskOutputFiles(const CString& strOutput, int nSplitSeconds, double dLengthSeconds);
// The unfinished name of an output file ("clip.mp4" is written as "clip.reelmill-unfinished.mp4").
CString UnfinishedOutputName(const CString& strOutput);
// The files of TaskOutputFiles that are the program's own to remove should the conversion fail:
// those that do not exist yet, and the unfinished names, whose files an earlier conversion left
// when it was ended before it completed (they are removed here, with a log line). A file of a
// final name that exists is never claimed.
std::vector<CString> ClaimTaskOutputFiles(const CString& strOutput, int nSplitSeconds, double dLengthSeconds);
