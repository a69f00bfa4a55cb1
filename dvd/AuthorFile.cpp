#include "dvd/AuthorFile.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

bool AuthorFile::Open(const std::string& path, OpenMode mode)
{
    Close();
    DWORD access = mode == READ ? GENERIC_READ : GENERIC_WRITE;
    DWORD share = FILE_SHARE_READ | (mode == READ ? FILE_SHARE_WRITE : 0);
    // A file to be created empty is opened without truncation and cut only when it has content:
    // Wine truncates on CREATE_ALWAYS even a file it has just made, and ext4 takes a truncation
    // to zero for a file being replaced, so it pushed all written data to the disk at close (a
    // fifth of a second per gigabyte, charged to the run whether or not anyone syncs).
    DWORD disposition = mode == READ ? OPEN_EXISTING : mode == CREATE_TRUNCATE ? OPEN_ALWAYS : OPEN_EXISTING;
    DWORD flags = FILE_ATTRIBUTE_NORMAL | (mode == READ ? FILE_FLAG_SEQUENTIAL_SCAN : 0);
    HANDLE handle = ::CreateFileA(path.c_str(), access, share, nullptr, disposition, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    if (mode == CREATE_TRUNCATE && ::GetLastError() == ERROR_ALREADY_EXISTS)
    {
        LARGE_INTEGER size;
        if (!::GetFileSizeEx(handle, &size) || (size.QuadPart > 0 && !::SetEndOfFile(handle)))
        {
            DWORD error = ::GetLastError();
            ::CloseHandle(handle);
            ::SetLastError(error);
            return false;
        }
    }
    m_handle = handle;
    m_path = path;
    return true;
}

void AuthorFile::Close()
{
    if (m_handle) ::CloseHandle(static_cast<HANDLE>(m_handle));
    m_handle = nullptr;
}

bool AuthorFile::DuplicateInto(AuthorFile& copy) const
{
    copy.Close();
    HANDLE process = ::GetCurrentProcess();
    HANDLE handle = nullptr;
    if (!m_handle ||
        !::DuplicateHandle(process, static_cast<HANDLE>(m_handle), process, &handle, 0, FALSE, DUPLICATE_SAME_ACCESS))
        return false;
    copy.m_handle = handle;
    copy.m_path = m_path;
    return true;
}

long long AuthorFile::Read(void* buffer, size_t bytes)
{
    size_t total = 0;
    while (total < bytes)
    {
        DWORD chunk = static_cast<DWORD>(bytes - total > 0x40000000 ? 0x40000000 : bytes - total);
        DWORD done = 0;
        if (!::ReadFile(static_cast<HANDLE>(m_handle), static_cast<char*>(buffer) + total, chunk, &done, nullptr))
            return total ? static_cast<long long>(total) : -1;
        if (done == 0) break;
        total += done;
    }
    return static_cast<long long>(total);
}

bool AuthorFile::Write(const void* buffer, size_t bytes)
{
    size_t total = 0;
    while (total < bytes)
    {
        DWORD chunk = static_cast<DWORD>(bytes - total > 0x40000000 ? 0x40000000 : bytes - total);
        DWORD done = 0;
        if (!::WriteFile(static_cast<HANDLE>(m_handle), static_cast<const char*>(buffer) + total, chunk, &done,
                         nullptr) ||
            done == 0)
            return false;
        total += done;
    }
    return true;
}

bool AuthorFile::Seek(long long offset)
{
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    return ::SetFilePointerEx(static_cast<HANDLE>(m_handle), distance, nullptr, FILE_BEGIN) != 0;
}

bool AuthorFile::FlushToDisk() { return ::FlushFileBuffers(static_cast<HANDLE>(m_handle)) != 0; }

bool AuthorFile::IsDiskFile() const
{
    return m_handle && ::GetFileType(static_cast<HANDLE>(m_handle)) == FILE_TYPE_DISK;
}

long long AuthorFile::Size() const
{
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(static_cast<HANDLE>(m_handle), &size)) return -1;
    return size.QuadPart;
}

std::string AuthorFile::LastErrorText()
{
    DWORD code = ::GetLastError();
    char text[256] = "";
    DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                                    sizeof(text), nullptr);
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' || text[length - 1] == ' '))
        text[--length] = 0;
    if (length == 0) std::snprintf(text, sizeof(text), "error %lu", static_cast<unsigned long>(code));
    return text;
}

bool AuthorFile::Exists(const std::string& path)
{
    DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

long long AuthorFile::SizeOf(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return -1;
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

void AuthorFile::CreateFolder(const std::string& path)
{
    ::CreateDirectoryA(path.c_str(), nullptr); // an existing folder is fine
}

std::string AuthorFormat(const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return text;
}
