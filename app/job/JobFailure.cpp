#include "app/job/JobFailure.h"
#include <algorithm>
#include <cmath>
#include "app/job/EncodeGeometry.h"
#include "app/job/SourceInfo.h"
#include "core/Language.h"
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

CString UnfinishedOutputName(const CString& strOutput, int nNumber)
{
    return CString(UnfinishedOutputPath(std::wstring(static_cast<LPCTSTR>(strOutput)), nNumber).c_str());
}

struTaskOutputs TaskOutputsOf(const std::vector<const struCSourceInfo*>& inputs, int nSplitSeconds, bool bDvdParts)
{
    struTaskOutputs task;
    if (inputs.empty()) return task;
    task.strOutput = inputs.front()->m_strOutputPath;
    task.nSplitSeconds = nSplitSeconds;
    task.bDvdParts = bDvdParts;
    for (const struCSourceInfo* input : inputs)
        task.dLengthSeconds +=
            ComputeEncodeTimeRange(input->m_bTrimEnabled, input->m_dTrimStart, input->m_dTrimEnd).dLength;
    return task;
}

std::vector<CString> TaskFinalOutputFiles(const struTaskOutputs& task)
{
    std::vector<CString> files;
    const CString& output = task.strOutput;
    if (output.IsEmpty()) return files;
    if (task.nSplitSeconds <= 0)
    {
        files.push_back(output);
        if (task.bDvdParts)
        {
            files.push_back(output + _T(".part1"));
            files.push_back(output + _T(".part2"));
        }
        return files;
    }
    const int slash = output.ReverseFind(_T('\\'));
    const int dot = output.ReverseFind(_T('.'));
    const bool hasExt = dot > slash;
    const CString base = hasExt ? output.Left(dot) : output;
    const CString ext = hasExt ? output.Mid(dot) : CString();
    const int pieces = SplitPieceCount(task.dLengthSeconds, task.nSplitSeconds);
    for (int n = 1; n <= pieces; ++n)
    {
        CString piece;
        piece.Format(_T("%s_%d%s"), (LPCTSTR)base, n, (LPCTSTR)ext);
        files.push_back(piece);
    }
    return files;
}

std::vector<CString> TaskUnfinishedOutputFiles(const struTaskOutputs& task, int nNumber)
{
    std::vector<CString> files = TaskFinalOutputFiles(task);
    for (CString& file : files) file = UnfinishedOutputName(file, nNumber);
    return files;
}

std::vector<CString> TaskOutputFiles(const struTaskOutputs& task, int nNumber)
{
    std::vector<CString> files = TaskFinalOutputFiles(task);
    const std::vector<CString> unfinished = TaskUnfinishedOutputFiles(task, nNumber);
    files.insert(files.end(), unfinished.begin(), unfinished.end());
    return files;
}

int FreeUnfinishedNumber(const struTaskOutputs& task, const std::function<bool(const CString&)>& exists)
{
    // Far more numbers than any folder holds leftovers for one name.
    const int kNumbers = 1000;
    for (int number = 0; number < kNumbers; ++number)
    {
        const std::vector<CString> names = TaskUnfinishedOutputFiles(task, number);
        if (std::none_of(names.begin(), names.end(), exists)) return number;
    }
    return -1;
}
