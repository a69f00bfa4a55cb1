/*
 * Wraps one Win32 file handle for reading or writing whole buffers and adds path queries, folder
 * listing, and conversion between UTF-8 and the system's UTF-16. Open stores the handle that the
 * transfer, seek, flush and size methods then pass to the system, so a successful Open or
 * DuplicateInto has to come before them. Path functions convert names with AuthorWide on the way
 * in and AuthorUtf8 on the way out. Failures come back as return values, and LastErrorText turns
 * the thread's last error into words, so it must be called before another system call replaces
 * that error.
 */
#include "dvd/AuthorFile.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

bool AuthorFile::Open(const std::string& path, OpenMode mode)
{
    // The old handle goes first, so a failed Open leaves the object closed, while m_path still
    // holds the earlier name because it is set only on success.
    Close();
    DWORD access = mode == READ ? GENERIC_READ : GENERIC_WRITE;
    // A reader tolerates a writer on the same file, but a file opened for writing here admits
    // other readers only, so a second open for writing fails while the first lasts.
    DWORD share = FILE_SHARE_READ | (mode == READ ? FILE_SHARE_WRITE : 0);
    // A file to be created empty is opened without truncation and cut only when it has content:
    // Wine truncates on CREATE_ALWAYS even a file it has just made, and ext4 takes a truncation
    // to zero for a file being replaced, so it pushed all written data to the disk at close (a
    // fifth of a second per gigabyte, charged to the run whether or not anyone syncs).
    DWORD disposition = mode == READ ? OPEN_EXISTING : mode == CREATE_TRUNCATE ? OPEN_ALWAYS : OPEN_EXISTING;
    DWORD flags = FILE_ATTRIBUTE_NORMAL | (mode == READ ? FILE_FLAG_SEQUENTIAL_SCAN : 0);
    HANDLE handle = ::CreateFileW(AuthorWide(path).c_str(), access, share, nullptr, disposition, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    // OPEN_ALWAYS succeeds either way and tells an existing file from a new one only through the
    // last error, so this is tested before any further system call.
    if (mode == CREATE_TRUNCATE && ::GetLastError() == ERROR_ALREADY_EXISTS)
    {
        LARGE_INTEGER size;
        // SetEndOfFile cuts at the current position, which is 0 right after opening, so the file
        // becomes empty.
        if (!::GetFileSizeEx(handle, &size) || (size.QuadPart > 0 && !::SetEndOfFile(handle)))
        {
            // CloseHandle may change the last error, so the cause is saved and restored for the
            // caller.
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
    // `copy` is closed before anything can fail, so after a false result it holds no open file.
    copy.Close();
    HANDLE process = ::GetCurrentProcess();
    HANDLE handle = nullptr;
    if (!m_handle ||
        !::DuplicateHandle(process, static_cast<HANDLE>(m_handle), process, &handle, 0, FALSE, DUPLICATE_SAME_ACCESS))
        return false;
    // Each object now closes its own handle, and the file stays open until both have done so.
    copy.m_handle = handle;
    copy.m_path = m_path;
    return true;
}

long long AuthorFile::Read(void* buffer, size_t bytes)
{
    size_t total = 0;
    while (total < bytes)
    {
        // ReadFile takes a 32-bit count, so large requests go in steps of at most 1 GiB: 2.5 GiB
        // is read as 1, 1 and 0.5.
        DWORD chunk = static_cast<DWORD>(bytes - total > 0x40000000 ? 0x40000000 : bytes - total);
        DWORD done = 0;
        // An error after some bytes have arrived returns the count so far; -1 means that this call
        // got nothing.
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
        // Zero bytes written counts as failure, since the loop would otherwise never advance.
        // Chunks written before a failure stay in the file.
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
    // The offset counts from the start of the file, and the move also applies to a duplicate,
    // which shares the position.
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
    // Fetched first, because the calls below can overwrite it.
    DWORD code = ::GetLastError();
    wchar_t text[256] = L"";
    DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                                    sizeof(text) / sizeof(text[0]), nullptr);
    // System messages usually end in a line break, which would split the caller's own text.
    while (length > 0 && (text[length - 1] == L'\r' || text[length - 1] == L'\n' || text[length - 1] == L' '))
        text[--length] = 0;
    // Without a system text the number still identifies the failure, as in "error 5".
    if (length == 0) return AuthorFormat("error %lu", static_cast<unsigned long>(code));
    return AuthorUtf8(text);
}

bool AuthorFile::Exists(const std::string& path)
{
    DWORD attributes = ::GetFileAttributesW(AuthorWide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

long long AuthorFile::SizeOf(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    // A folder gives -1 just as a missing path does.
    if (!::GetFileAttributesExW(AuthorWide(path).c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return -1;
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // High 1 and low 5 give 4294967301.
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

void AuthorFile::CreateFolder(const std::string& path)
{
    ::CreateDirectoryW(AuthorWide(path).c_str(), nullptr); // an existing folder is fine
}

bool AuthorFile::Delete(const std::string& path) { return ::DeleteFileW(AuthorWide(path).c_str()) != 0; }

std::vector<std::string> AuthorFile::ListFiles(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW data;
    HANDLE find = ::FindFirstFileW(AuthorWide(folder + "/*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    // FindFirstFileW has already filled in the first entry, so it is handled before asking for the
    // next. Names keep the order in which the system returns them.
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(AuthorUtf8(data.cFileName));
    } while (::FindNextFileW(find, &data));
    ::FindClose(find);
    return names;
}

namespace
{
std::wstring WideFrom(UINT codePage, const char* text, int bytes)
{
    if (bytes <= 0) return std::wstring();
    // The first call only measures and the second converts. With an explicit byte count no
    // terminator is included: the two UTF-8 bytes of "é" give one wide character.
    int chars = ::MultiByteToWideChar(codePage, 0, text, bytes, nullptr, 0);
    std::wstring wide(static_cast<size_t>(chars > 0 ? chars : 0), L'\0');
    if (chars > 0) ::MultiByteToWideChar(codePage, 0, text, bytes, &wide[0], chars);
    return wide;
}
} // namespace

std::wstring AuthorWide(const std::string& utf8)
{
    return WideFrom(CP_UTF8, utf8.data(), static_cast<int>(utf8.size()));
}

std::string AuthorUtf8(const std::wstring& wide)
{
    if (wide.empty()) return std::string();
    const int size = static_cast<int>(wide.size());
    int bytes = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
    if (bytes > 0) ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, &utf8[0], bytes, nullptr, nullptr);
    return utf8;
}

std::string AuthorUtf8FromCodePage(const char* text)
{
    // The text goes through UTF-16, as the system has no direct conversion between two 8-bit
    // encodings. `text` must be zero-terminated.
    return AuthorUtf8(WideFrom(CP_ACP, text, static_cast<int>(std::strlen(text))));
}

std::string AuthorFormat(const char* format, ...)
{
    // Room for two paths of 259 characters of three UTF-8 bytes each and the words around them.
    char text[2048];
    va_list args;
    va_start(args, format);
    // Longer results are cut to 2047 bytes and still terminated.
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return text;
}
