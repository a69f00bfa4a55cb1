// Binary files of the authoring engine, named by 8-bit (ANSI) paths.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class AuthorFile
{
public:
    enum OpenMode { READ, CREATE_TRUNCATE, OPEN_EXISTING_WRITE };

    AuthorFile() = default;
    ~AuthorFile() { Close(); }

    bool Open(const std::string& path, OpenMode mode);
    void Close();
    bool IsOpen() const { return m_handle != nullptr; }
    // Bytes read (fewer only at the end of the file); -1 on a read error.
    long long Read(void* buffer, size_t bytes);
    bool Write(const void* buffer, size_t bytes);
    bool Seek(long long offset);
    long long Size() const;
    const std::string& Path() const { return m_path; }

    // The system's text for the last failed call (no trailing line break).
    static std::string LastErrorText();
    static bool Exists(const std::string& path);
    static long long SizeOf(const std::string& path); // -1 when missing
    static void CreateFolder(const std::string& path);

private:
    void* m_handle = nullptr;
    std::string m_path;

    AuthorFile(const AuthorFile&) = delete;
    AuthorFile& operator=(const AuthorFile&) = delete;
};

// Sector-wise reading through a large buffer: the input is streamed once, front to back.
class AuthorSectorReader
{
public:
    AuthorSectorReader();
    bool Open(const std::string& path);
    void Close();
    // Copies up to 2048 bytes into `sector`; returns how many (2048, or fewer at the end).
    int ReadSector(uint8_t* sector);

private:
    AuthorFile m_file;
    std::vector<uint8_t> m_buffer;
    size_t m_position = 0;
    size_t m_length = 0;
    bool m_ended = false;
};

std::string AuthorFormat(const char* format, ...)
#ifdef __GNUC__
    __attribute__((format(printf, 1, 2)))
#endif
    ;
