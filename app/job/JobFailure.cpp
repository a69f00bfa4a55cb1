#include "app/job/JobFailure.h"
#include <algorithm>
#include <cmath>
#include "core/Language.h"
#include "core/Log.h"
#include "protocol/UnfinishedOutput.h"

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
    if (Says(strEncoderText, _T("cannot probe")) || Says(strEncoderText, _T("cannot be read")))
        return JOB_FAILURE_UNREADABLE;
    if (Says(strEncoderText, _T("Permission denied")) || Says(strEncoderText, _T("Read-only file system")) ||
        Says(strEncoderText, _T("output folder is not writable")))
        return JOB_FAILURE_OUTPUT_NOT_WRITABLE;
    if (Says(strEncoderText, _T("was ended by signal"))) return JOB_FAILURE_ENCODER_STOPPED;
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

CString UnfinishedOutputName(const CString& strOutput)
{
    return CString(UnfinishedOutputPath(std::wstring(static_cast<LPCTSTR>(strOutput))).c_str());
}

std::vector<CString> TaskOutputFiles(const CString& strOutput, int nSplitSeconds, double dLengthSeconds)
{
    std::vector<CString> files = TaskFinalOutputFiles(strOutput, nSplitSeconds, dLengthSeconds);
    const size_t finals = files.size();
    for (size_t i = 0; i < finals; ++i) files.push_back(UnfinishedOutputName(files[i]));
    return files;
}

std::vector<CString> ClaimTaskOutputFiles(const CString& strOutput, int nSplitSeconds, double dLengthSeconds)
{
    std::vector<CString> owned;
    for (const CString& file : TaskOutputFiles(strOutput, nSplitSeconds, dLengthSeconds))
    {
        const bool exists = ::GetFileAttributesW(file) != INVALID_FILE_ATTRIBUTES;
        if (!exists)
        {
            owned.push_back(file);
            continue;
        }
        // Only the unfinished name of a file this task is about to write: what a conversion of
        // the program left when it was ended before it completed.
        if (!IsUnfinishedOutputPath(std::wstring(static_cast<LPCTSTR>(file)))) continue;
        if (::DeleteFileW(file))
        {
            LogPrintf(LOG_LEVEL_INFO, _T("Removed the unfinished output of an earlier conversion: %s\n"),
                      (LPCTSTR)file);
            owned.push_back(file);
        }
        else
            LogPrintf(LOG_LEVEL_ERROR, _T("Cannot remove the unfinished output %s (error %lu)\n"), (LPCTSTR)file,
                      ::GetLastError());
    }
    return owned;
}

std::vector<CString> TaskFinalOutputFiles(const CString& strOutput, int nSplitSeconds, double dLengthSeconds)
{
    std::vector<CString> files;
    if (strOutput.IsEmpty()) return files;
    files.push_back(strOutput);
    files.push_back(strOutput + _T(".part1"));
    files.push_back(strOutput + _T(".part2"));
    if (nSplitSeconds > 0)
    {
        const int slash = strOutput.ReverseFind(_T('\\'));
        const int dot = strOutput.ReverseFind(_T('.'));
        const bool hasExt = dot > slash;
        const CString base = hasExt ? strOutput.Left(dot) : strOutput;
        const CString ext = hasExt ? strOutput.Mid(dot) : CString();
        // One piece more than the length needs: the last may hold only its tail.
        const double length = std::isfinite(dLengthSeconds) && dLengthSeconds > 0 ? dLengthSeconds : 0;
        const int pieces = static_cast<int>(std::min(10000.0, std::ceil(length / nSplitSeconds))) + 1;
        for (int n = 1; n <= pieces; ++n)
        {
            CString piece;
            piece.Format(_T("%s_%d%s"), (LPCTSTR)base, n, (LPCTSTR)ext);
            files.push_back(piece);
        }
    }
    return files;
}
