#include "app/job/TaskFiles.h"
#include <algorithm>
#include <string>
#include "app/job/EncodeGeometry.h"
#include "app/job/SourceInfo.h"
#include "app/job/SourceRules.h"
#include "core/Log.h"
#include "protocol/UnfinishedOutput.h"

namespace
{

std::wstring Wide(const CString& text) { return std::wstring(static_cast<LPCTSTR>(text), text.GetLength()); }

bool Exists(const CString& path) { return ::GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

} // namespace

CString UnfinishedOutputName(const CString& strOutput, int nNumber)
{
    return CString(UnfinishedOutputPath(Wide(strOutput), nNumber).c_str());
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
    const int pieces = SplitPieceCount(task.dLengthSeconds, task.nSplitSeconds);
    for (int n = 1; n <= pieces; ++n) files.push_back(SplitPiecePath(Wide(output), n).c_str());
    return files;
}

std::vector<CString> TaskUnfinishedOutputFiles(const struTaskOutputs& task, int nNumber)
{
    std::vector<CString> files = TaskFinalOutputFiles(task);
    if (task.nSplitSeconds <= 0)
    {
        for (CString& file : files) file = UnfinishedOutputName(file, nNumber);
        return files;
    }
    // The pieces follow one pattern, as the tool numbers them.
    const int pieces = static_cast<int>(files.size());
    for (int n = 1; n <= pieces; ++n)
        files[n - 1] = UnfinishedPiecePath(Wide(task.strOutput), n, pieces, nNumber).c_str();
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

void RemoveTaskFiles(const std::vector<CString>& files, LPCTSTR why)
{
    for (const CString& file : files)
    {
        if (!Exists(file)) continue;
        if (::DeleteFileW(file))
            LogPrintf(LOG_LEVEL_INFO, _T("Removed the unfinished output of a conversion that %s: %s\n"), why,
                      (LPCTSTR)file);
        else
            LogPrintf(LOG_LEVEL_ERROR, _T("Cannot remove the unfinished output %s (error %lu)\n"), (LPCTSTR)file,
                      ::GetLastError());
    }
}

CString MoveWorkToFreeOutput(const struTaskOutputs& task, int nNumber,
                             const std::function<bool(const CString&)>& isTaken)
{
    const std::vector<CString> unfinished = TaskUnfinishedOutputFiles(task, nNumber);
    std::vector<size_t> left;
    for (size_t i = 0; i < unfinished.size(); ++i)
        if (Exists(unfinished[i])) left.push_back(i);
    if (left.empty()) return CString();
    struTaskOutputs moved = task;
    moved.strOutput = FirstFreeOutputPath(task.strOutput,
                                          [&](const CString& candidate)
                                          {
                                              struTaskOutputs at = task;
                                              at.strOutput = candidate;
                                              if (isTaken(candidate) || Exists(candidate)) return true;
                                              for (const CString& name : TaskFinalOutputFiles(at))
                                                  if (isTaken(name) || Exists(name)) return true;
                                              return false;
                                          });
    const std::vector<CString> finals = TaskFinalOutputFiles(moved);
    size_t done = 0;
    for (; done < left.size(); ++done)
    {
        const size_t i = left[done];
        // Without MOVEFILE_REPLACE_EXISTING: a file that took this name meanwhile stays as it is.
        if (!::MoveFileExW(unfinished[i], finals[i], 0))
        {
            LogPrintf(LOG_LEVEL_ERROR, _T("Cannot give %s the name %s (error %lu)\n"), (LPCTSTR)unfinished[i],
                      (LPCTSTR)finals[i], ::GetLastError());
            break;
        }
    }
    if (done == left.size()) return moved.strOutput;
    while (done-- > 0) ::MoveFileExW(finals[left[done]], unfinished[left[done]], 0);
    return CString();
}
