/*
 * Builds the lists of file names a task writes, then uses them to choose unfinished numbers,
 * remove leftovers and move completed work to a free output. TaskFinalOutputFiles is the root: the
 * unfinished list is derived from it entry by entry, so one index means the same file in both, and
 * MoveWorkToFreeOutput depends on that. Nothing is remembered between calls, so the number chosen
 * for a task has to be passed in again to find its files later. Building names never touches the
 * disk; only the last two functions change it.
 */
#include "app/job/TaskFiles.h"
#include <algorithm>
#include <string>
#include "app/job/EncodeGeometry.h"
#include "app/job/SourceInfo.h"
#include "app/job/SourceRules.h"
#include "core/Log.h"
#include "core/Utilities.h"
#include "protocol/UnfinishedOutput.h"

namespace
{

std::wstring Wide(const CString& text) { return std::wstring(static_cast<LPCTSTR>(text), text.GetLength()); }

// A folder of that name counts as well, while a path whose attributes cannot be read for whatever
// reason counts as absent.
bool Exists(const CString& path) { return ::GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

} // namespace

CString UnfinishedOutputName(const CString& strOutput, int nNumber)
{
    return CString(UnfinishedOutputPath(Wide(strOutput), nNumber).c_str());
}

struTaskOutputs TaskOutputsOf(const std::vector<const struCSourceInfo*>& inputs, int nSplitSeconds, bool bDvdParts)
{
    struTaskOutputs task;
    // The empty output path left here makes TaskFinalOutputFiles return no names.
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
        // Both continuations are listed whether or not the title grows that long, so a listed name
        // need not exist on disk.
        if (task.bDvdParts)
        {
            files.push_back(output + _T(".part1"));
            files.push_back(output + _T(".part2"));
        }
        return files;
    }
    // A split takes precedence over bDvdParts, and the plain output path is left out because only
    // pieces are written.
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
    // Pieces count from 1 and the list from 0: piece n stays at n - 1, its place in the final
    // list.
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

namespace
{
bool AllFit(const std::vector<CString>& names)
{
    return std::all_of(names.begin(), names.end(), [](const CString& name) { return FitsUnfinishedPath(Wide(name)); });
}
} // namespace

bool UnfinishedNamesFit(const struTaskOutputs& task, int nNumber)
{
    return AllFit(TaskUnfinishedOutputFiles(task, nNumber));
}

int FreeUnfinishedNumber(const struTaskOutputs& task, const std::function<bool(const CString&)>& isTaken, int nFirst)
{
    // Far more numbers than any folder holds leftovers for one name, or a job has tasks.
    const int kNumbers = 1000;
    COutputNameSet own;
    for (const CString& name : TaskFinalOutputFiles(task)) own.Add(name);
    // One number serves all files of the task. A negative nFirst starts at 0, and one of 1000 or
    // more gives -1 at once.
    for (int number = std::max(0, nFirst); number < kNumbers; ++number)
    {
        const std::vector<CString> names = TaskUnfinishedOutputFiles(task, number);
        // Checked before isTaken, so no lookup is spent on a name that is too long.
        if (!AllFit(names)) continue;
        if (std::none_of(names.begin(), names.end(),
                         [&](const CString& name) { return own.Contains(name) || isTaken(name); }))
            return number;
    }
    return -1;
}

std::vector<int> JobUnfinishedNumbers(const std::vector<struTaskOutputs>& tasks,
                                      const std::function<bool(const CString&)>& exists)
{
    // The final names of the whole job go in first, because an early task's unfinished name must
    // also avoid the final name of a later one.
    COutputNameSet taken;
    for (const struTaskOutputs& task : tasks)
        for (const CString& name : TaskFinalOutputFiles(task)) taken.Add(name);
    std::vector<int> numbers;
    for (const struTaskOutputs& task : tasks)
    {
        const int number =
            FreeUnfinishedNumber(task, [&](const CString& name) { return taken.Contains(name) || exists(name); });
        // A -1 is stored too, so that numbers[i] stays the number of tasks[i].
        numbers.push_back(number);
        if (number < 0) continue;
        // Reserved for the tasks that follow: if the next one would have the same names under 0,
        // it gets 1, provided those are free.
        for (const CString& name : TaskUnfinishedOutputFiles(task, number)) taken.Add(name);
    }
    return numbers;
}

CString DescribeFileNames(const std::vector<CString>& files)
{
    if (files.empty()) return CString();
    const CString first = GetFileNameFromPath(files.front());
    if (files.size() == 1) return first;
    const CString last = GetFileNameFromPath(files.back());
    return first + (files.size() == 2 ? _T(", ") : _T(" ... ")) + last;
}

void RemoveTaskFiles(const std::vector<CString>& files, LPCTSTR why)
{
    for (const CString& file : files)
    {
        // The lists hold possible names, so a missing file is normal and not logged.
        if (!Exists(file)) continue;
        // A file that cannot be deleted is logged and the loop goes on to the others.
        if (::DeleteFileW(file))
            LogPrintf(LOG_LEVEL_INFO, _T("Removed the unfinished output of a conversion that %s: %s\n"), why,
                      (LPCTSTR)file);
        else
            LogPrintf(LOG_LEVEL_ERROR, _T("Cannot remove the unfinished output %s (error %lu)\n"), (LPCTSTR)file,
                      ::GetLastError());
    }
}

CString MoveWorkToFreeOutput(const struTaskOutputs& task, int nNumber,
                             const std::function<bool(const CString&)>& isTaken, std::vector<CString>* pFrom,
                             std::vector<CString>* pTo)
{
    const std::vector<CString> unfinished = TaskUnfinishedOutputFiles(task, nNumber);
    // Holds indexes rather than names, since the same index is needed in the unfinished, new and
    // wanted lists.
    std::vector<size_t> left;
    for (size_t i = 0; i < unfinished.size(); ++i)
        if (Exists(unfinished[i])) left.push_back(i);
    if (left.empty()) return CString();
    struTaskOutputs moved = task;
    // A candidate has to be free in all its names, not just the path itself. Split into two
    // pieces, clip.mp4 is refused when clip_2.mp4 exists, and clip_0.mp4 is tried next with
    // clip_0_1.mp4 and clip_0_2.mp4.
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
            // Here done counts only the files already moved. If the third move fails it is 2, and
            // the loop at the end moves entries 1 and 0 back, last first.
            break;
        }
    }
    if (done == left.size())
    {
        // The pairs are reported only once every move has succeeded, and are appended to whatever
        // the caller's lists already hold.
        const std::vector<CString> wanted = TaskFinalOutputFiles(task);
        for (size_t i : left)
        {
            if (pFrom != nullptr) pFrom->push_back(wanted[i]);
            if (pTo != nullptr) pTo->push_back(finals[i]);
        }
        return moved.strOutput;
    }
    while (done-- > 0) ::MoveFileExW(finals[left[done]], unfinished[left[done]], 0);
    return CString();
}
