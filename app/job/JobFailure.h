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
};

// The reason the encoder's own account of a failure gives (its relayed log lines): the words of
// the tool and of the encoder name the cause; JOB_FAILURE_UNKNOWN when they do not.
JobFailureReason ClassifyEncoderFailure(const CString& strEncoderText);
// The reason as the end-of-job summary shows it (a language text).
CString JobFailureReasonText(JobFailureReason reason);

// The files a conversion into `strOutput` may write: the output itself, its DVD continuations
// (".part1", ".part2"), and, when split by length into pieces of `nSplitSeconds`, the numbered
// pieces "<base>_1<ext>" ... for `dLengthSeconds` of output.
std::vector<CString> TaskOutputFiles(const CString& strOutput, int nSplitSeconds, double dLengthSeconds);
