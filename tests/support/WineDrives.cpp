/*
 * Maps a Unix folder to a Windows drive letter, and removes it again, by sending a device request
 * to Wine's mount manager, and translates Windows paths to Unix ones through a kernel32 export
 * that Wine adds. Defining and removing share one sender: a removal is the same request with
 * DRIVE_NO_ROOT_DIR and no mount point. The manager is opened and closed within each request, so
 * no state is kept between calls.
 */
#include "support/WineDrives.h"

#include <winioctl.h>

#include <cstring>
#include <vector>

namespace testsupport
{

namespace
{
// The request that defines or removes a drive letter (its layout in Wine 8), followed by the
// mount point; without one the letter goes.
const DWORD kDefineUnixDrive = CTL_CODE('m', 32, METHOD_BUFFERED, FILE_READ_ACCESS | FILE_WRITE_ACCESS);
struct UnixDriveRequest
{
    ULONG size;
    ULONG type;
    ULONG fsType;
    DWORD serial;
    ULONGLONG unixDevice;
    WCHAR letter;
    USHORT mountPointOffset;
    USHORT deviceOffset;
    USHORT labelOffset;
};

bool SendDriveRequest(wchar_t letter, UINT type, const std::string& unixFolder)
{
    // The extra byte is the path's terminating zero, supplied by the zero fill because the copy
    // below takes only size() bytes: "/tmp" adds 5 bytes and copies 4.
    std::vector<char> buffer(sizeof(UnixDriveRequest) + (unixFolder.empty() ? 0 : unixFolder.size() + 1), 0);
    UnixDriveRequest request = {};
    request.size = static_cast<ULONG>(buffer.size());
    request.type = type;
    request.letter = letter;
    if (!unixFolder.empty())
    {
        request.mountPointOffset = sizeof(UnixDriveRequest);
        std::memcpy(buffer.data() + sizeof(UnixDriveRequest), unixFolder.c_str(), unixFolder.size());
    }
    std::memcpy(buffer.data(), &request, sizeof(request));
    HANDLE manager = ::CreateFileW(L"\\\\.\\MountPointManager", GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    if (manager == INVALID_HANDLE_VALUE) return false;
    DWORD returned = 0;
    const BOOL done = ::DeviceIoControl(manager, kDefineUnixDrive, buffer.data(), static_cast<DWORD>(buffer.size()),
                                        NULL, 0, &returned, NULL);
    ::CloseHandle(manager);
    return done != FALSE;
}
} // namespace

std::string UnixPathOf(const std::wstring& path)
{
    typedef char*(CDECL * UnixName)(LPCWSTR);
    auto toUnix = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    // The export exists only under Wine; on Windows itself the lookup gives null and the path
    // comes back empty.
    if (toUnix == nullptr) return std::string();
    char* unix = toUnix(path.c_str());
    if (unix == nullptr) return std::string();
    std::string result(unix);
    ::HeapFree(::GetProcessHeap(), 0, unix);
    return result;
}

bool DefineUnixDrive(wchar_t letter, UINT type, const std::string& unixFolder)
{
    if (type != DRIVE_FIXED && type != DRIVE_REMOVABLE && type != DRIVE_CDROM) return false;
    // Without a folder the request would carry no mount point, which is the form of a removal.
    if (unixFolder.empty()) return false;
    return SendDriveRequest(letter, type, unixFolder);
}

bool RemoveUnixDrive(wchar_t letter) { return SendDriveRequest(letter, DRIVE_NO_ROOT_DIR, std::string()); }

} // namespace testsupport
