// Binary files of the authoring engine. Paths are UTF-8 and opened through the system's wide
// functions, so a name in any script reaches its file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class AuthorFile
{
public:
    enum OpenMode
    {
        READ,
        CREATE_TRUNCATE,
        OPEN_EXISTING_WRITE
    };

    AuthorFile() = default;
    ~AuthorFile() { Close(); }

    bool Open(const std::string& path, OpenMode mode);
    void Close();
    bool IsOpen() const { return m_handle != nullptr; }
    // Bytes read (fewer only at the end of the file); -1 on a read error.
    long long Read(void* buffer, size_t bytes);
    bool Write(const void* buffer, size_t bytes);
    bool Seek(long long offset);
    // Has the system write this file's data to its disk, returning when it is there.
    bool FlushToDisk();
    // Whether this is a file on a disk (not a pipe or a device).
    bool IsDiskFile() const;
    long long Size() const;
    const std::string& Path() const { return m_path; }
    // Opens `copy` on this same open file (one file position for both), so that another thread
    // can write through it after this object is closed or gone.
    bool DuplicateInto(AuthorFile& copy) const;

    // The system's text for the last failed call (UTF-8, no trailing line break).
    static std::string LastErrorText();
    static bool Exists(const std::string& path);
    static long long SizeOf(const std::string& path); // -1 when missing
    static void CreateFolder(const std::string& path);
    static bool Delete(const std::string& path);
    // The names of the files (not folders) directly in `folder`, UTF-8.
    static std::vector<std::string> ListFiles(const std::string& folder);

private:
    void* m_handle = nullptr;
    std::string m_path;

    AuthorFile(const AuthorFile&) = delete;
    AuthorFile& operator=(const AuthorFile&) = delete;
};

// UTF-8 to and from UTF-16 and the system's 8-bit code page.
std::wstring AuthorWide(const std::string& utf8);
std::string AuthorUtf8(const std::wstring& wide);
std::string AuthorUtf8FromCodePage(const char* text);

std::string AuthorFormat(const char* format, ...)
#ifdef __GNUC__
    __attribute__((format(printf, 1, 2)))
#endif
    ;
