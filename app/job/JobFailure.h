#pragma once
// Why a file of a job failed, in a word the user can act on.
#include <afx.h>

enum JobFailureReason
{
    JOB_FAILURE_UNKNOWN = 0,
    JOB_FAILURE_UNREADABLE,            // the source cannot be read
    JOB_FAILURE_OUTPUT_NOT_WRITABLE,   // the output folder refuses the file
    JOB_FAILURE_DISK_FULL,             // the output's volume ran out of space
    JOB_FAILURE_ENCODER_STOPPED,       // the encoder process ended or fell silent
    JOB_FAILURE_DAMAGED_SOURCE,        // the source decodes with errors and comes out short
    JOB_FAILURE_SOURCE_GONE,           // the source file was moved or deleted after it was added
    JOB_FAILURE_OUTPUT_NAME_TAKEN,     // converted, but another file took the output's name meanwhile
    JOB_FAILURE_CONVERTER_ENDED,       // the conversion tool was ended from outside (killed)
    JOB_FAILURE_STALLED,               // the conversion made no progress for the program's bound
    JOB_FAILURE_NO_ENCODER,            // no encoder process took the task (none began it)
    JOB_FAILURE_CONVERTER_NO_RESULT,   // the conversion tool went without leaving its result (its status)
    JOB_FAILURE_CONVERTER_NOT_STARTED, // the conversion tool never started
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
