/*
 * Builds the memory block behind a drop handle and posts it to a window as WM_DROPFILES. Both
 * posting functions take their content from DropFilesBytes and differ in where the block lives:
 * global memory of this process, or pages committed in the receiving process. They only post, so
 * true means the message was queued, not that the drop was handled.
 */
#include "support/FileDrop.h"
#include <shlobj.h>

namespace testsupport
{

std::string DropFilesBytes(const std::vector<std::wstring>& paths)
{
    DROPFILES header = {};
    header.pFiles = sizeof(DROPFILES);
    header.fWide = TRUE;
    std::wstring list;
    for (const std::wstring& path : paths)
    {
        list += path;
        list.push_back(L'\0');
    }
    // An empty string ends the list: "a" and "b" become a, 0, b, 0, 0.
    list.push_back(L'\0');
    std::string bytes(reinterpret_cast<const char*>(&header), sizeof(header));
    bytes.append(reinterpret_cast<const char*>(list.data()), list.size() * sizeof(wchar_t));
    return bytes;
}

bool PostFileDrop(HWND window, const std::vector<std::wstring>& paths)
{
    const std::string bytes = DropFilesBytes(paths);
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.size());
    if (!memory) return false;
    void* data = ::GlobalLock(memory);
    memcpy(data, bytes.data(), bytes.size());
    ::GlobalUnlock(memory);
    // Once the message is queued the block belongs to the receiver; it is freed here only when
    // posting failed.
    if (::PostMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0)) return true;
    ::GlobalFree(memory);
    return false;
}

bool PostFileDropToProcess(HWND window, const std::vector<std::wstring>& paths)
{
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    HANDLE process = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId);
    if (!process) return false;
    const std::string bytes = DropFilesBytes(paths);
    // Fixed memory: its address is its handle, so GlobalLock in the receiver gives it back.
    void* remote = ::VirtualAllocEx(process, nullptr, bytes.size(), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    SIZE_T written = 0;
    const bool placed = remote && ::WriteProcessMemory(process, remote, bytes.data(), bytes.size(), &written) &&
                        written == bytes.size();
    ::CloseHandle(process);
    return placed && ::PostMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(remote), 0);
}

} // namespace testsupport
