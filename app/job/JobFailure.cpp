#include "app/job/JobFailure.h"
#include "core/Language.h"

namespace
{

bool Says(const CString& strText, LPCTSTR lpszWords)
{
    CString text = strText, words = lpszWords;
    text.MakeLower();
    words.MakeLower();
    return text.Find(words) >= 0;
}

} // namespace

JobFailureReason ClassifyEncoderFailure(const CString& strEncoderText)
{
    // In the order of precedence: a full disk also fails the write, and a damaged source is also
    // one whose decoding reports errors.
    if (Says(strEncoderText, _T("No space left on device")) || Says(strEncoderText, _T("disk full")))
        return JOB_FAILURE_DISK_FULL;
    if (Says(strEncoderText, _T("damaged source"))) return JOB_FAILURE_DAMAGED_SOURCE;
    // The conversion is whole; only the name it was to get is another file's.
    if (Says(strEncoderText, _T("converted files are kept under their unfinished names")))
        return JOB_FAILURE_OUTPUT_NAME_TAKEN;
    if (Says(strEncoderText, _T("cannot probe")) || Says(strEncoderText, _T("cannot be read")))
        return JOB_FAILURE_UNREADABLE;
    if (Says(strEncoderText, _T("Permission denied")) || Says(strEncoderText, _T("Read-only file system")) ||
        Says(strEncoderText, _T("output folder is not writable")))
        return JOB_FAILURE_OUTPUT_NOT_WRITABLE;
    if (Says(strEncoderText, _T("ffmpeg was ended by signal"))) return JOB_FAILURE_CONVERTER_ENDED;
    // The tool's status when it was ended from outside: it stops where it is and says nothing.
    if (Says(strEncoderText, _T("ffmpeg ended with status 255"))) return JOB_FAILURE_CONVERTER_ENDED;
    // The tool's processes are gone and no status says how its run ended: the output, if any, is
    // not to be trusted, and the user may have ended it, or removed its files, from outside.
    if (Says(strEncoderText, _T("ended without leaving its status"))) return JOB_FAILURE_CONVERTER_NO_RESULT;
    if (Says(strEncoderText, _T("ffmpeg did not start"))) return JOB_FAILURE_CONVERTER_NOT_STARTED;
    if (Says(strEncoderText, _T("Invalid data found when processing input"))) return JOB_FAILURE_DAMAGED_SOURCE;
    return JOB_FAILURE_UNKNOWN;
}

CString JobFailureReasonText(JobFailureReason reason)
{
    switch (reason)
    {
        case JOB_FAILURE_UNREADABLE: return GetLangString(4664, _T("cannot be read"));
        case JOB_FAILURE_OUTPUT_NOT_WRITABLE: return GetLangString(4665, _T("output folder not writable"));
        case JOB_FAILURE_DISK_FULL: return GetLangString(4666, _T("disk full"));
        case JOB_FAILURE_ENCODER_STOPPED: return GetLangString(4667, _T("encoder stopped"));
        case JOB_FAILURE_DAMAGED_SOURCE: return GetLangString(4668, _T("damaged source"));
        case JOB_FAILURE_SOURCE_GONE: return GetLangString(4723, _T("no longer exists"));
        case JOB_FAILURE_OUTPUT_NAME_TAKEN: return GetLangString(4760, _T("another file took the output name"));
        case JOB_FAILURE_CONVERTER_ENDED: return GetLangString(4794, _T("the converter ended unexpectedly"));
        case JOB_FAILURE_STALLED: return GetLangString(4830, _T("the conversion stalled: it made no progress"));
        case JOB_FAILURE_NO_ENCODER: return GetLangString(4831, _T("no encoder could take the task"));
        case JOB_FAILURE_CONVERTER_NO_RESULT:
            return GetLangString(4832, _T("the converter ended without reporting its result"));
        case JOB_FAILURE_CONVERTER_NOT_STARTED: return GetLangString(4833, _T("the converter could not be started"));
        default: return GetLangString(4669, _T("conversion error"));
    }
}

JobFailureReason SourceFailureReason(JobFailureReason reason, const CString& strSourcePath)
{
    // A file that went away is unreadable to the encoder, or fails it in a way it cannot name.
    if (reason != JOB_FAILURE_UNKNOWN && reason != JOB_FAILURE_UNREADABLE) return reason;
    const DWORD attributes = ::GetFileAttributesW(strSourcePath);
    if (attributes != INVALID_FILE_ATTRIBUTES) return reason;
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? JOB_FAILURE_SOURCE_GONE : reason;
}

CString SourceGoneNotice(const CString& strSourcePath)
{
    CString text;
    text.Format(_T("%s\n%s\n%s"), (LPCTSTR)GetLangString(4724, _T("This file no longer exists:")),
                (LPCTSTR)strSourcePath,
                (LPCTSTR)GetLangString(4725, _T("It was moved, renamed or deleted after it was added. Please ")
                                             _T("remove it from the list, or add it again from where it is now.")));
    return text;
}
