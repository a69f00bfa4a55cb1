// Shared helpers of the authoring engine's tests: temporary folders, captured log lines,
// file access and one-call authoring runs.
#pragma once

#include "SyntheticProgramStream.h"
#include "DvdFolderChecker.h"
#include "dvd/AplAuthor.h"
#include "dvd/AuthorModel.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

// A fresh folder under %TEMP% for one test, removed with its content afterwards.
class AuthorTempFolder
{
public:
    // The folder exists only on disk under this name and is deleted recursively by the destructor,
    // so a test must copy out whatever it wants to keep before the object goes out of scope.
    AuthorTempFolder()
    {
        static std::atomic<int> counter(0);
        char temp[MAX_PATH];
        ::GetTempPathA(MAX_PATH, temp);
        char name[MAX_PATH];
        // GetTempPathA returns a path that ends in a backslash, so no separator is needed after
        // the first %s. The process id keeps test programs that run side by side apart, and the
        // counter does the same for folders made within one process.
        std::snprintf(name, sizeof(name), "%sreelmill-dvd-%lu-%d-%lu", temp, ::GetCurrentProcessId(), ++counter,
                      ::GetTickCount());
        m_path = name;
        for (char& c : m_path)
            if (c == '\\') c = '/';
        ::CreateDirectoryA(m_path.c_str(), nullptr);
    }
    ~AuthorTempFolder() { Remove(m_path); }
    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

    static void Remove(const std::string& path) { Remove(Widen(path)); }
    // Wide, so that files named outside the 8-bit code page go as well.
    static void Remove(const std::wstring& path)
    {
        // Deletes depth first, because RemoveDirectoryW only removes a directory that is already
        // empty.
        WIN32_FIND_DATAW data;
        HANDLE find = ::FindFirstFileW((path + L"/*").c_str(), &data);
        if (find != INVALID_HANDLE_VALUE)
        {
            do {
                std::wstring name = data.cFileName;
                // The listing includes these two entries. Following ".." would climb out of the
                // folder and delete its parent's content. In a do-while loop, continue still
                // evaluates FindNextFileW, so the walk moves on.
                if (name == L"." || name == L"..") continue;
                std::wstring child = path + L"/" + name;
                if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    Remove(child);
                else
                    ::DeleteFileW(child.c_str());
            } while (::FindNextFileW(find, &data));
            ::FindClose(find);
        }
        ::RemoveDirectoryW(path.c_str());
    }
    // An 8-bit (code page) path as wide text.
    static std::wstring Widen(const std::string& path)
    {
        // Sized for one wide character per input byte, which is enough room; the resize below then
        // cuts the text to the count really converted, or to nothing when the conversion fails.
        std::wstring wide(path.size(), L'\0');
        int chars = ::MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), &wide[0],
                                          static_cast<int>(wide.size()));
        wide.resize(static_cast<size_t>(chars > 0 ? chars : 0));
        return wide;
    }

private:
    std::string m_path;
};

// Collects the engine's log lines while alive.
class AuthorLogCapture
{
public:
    AuthorLogCapture()
    {
        // The list is shared by all captures, so a new one starts by dropping the lines of the one
        // before.
        Lines().clear();
        m_previous = SetAuthorLogSink(&Collect);
    }
    ~AuthorLogCapture() { SetAuthorLogSink(m_previous); }
    // Static because the sink is a plain function without an object pointer. The lines stay
    // readable after a capture has ended, until the next one begins.
    static std::vector<std::pair<int, std::string>>& Lines()
    {
        static std::vector<std::pair<int, std::string>> lines;
        return lines;
    }
    // Counts matching lines, not matches: a line that holds the text twice adds one.
    static int Count(const std::string& text)
    {
        int count = 0;
        for (const auto& line : Lines()) count += line.second.find(text) != std::string::npos;
        return count;
    }
    static std::vector<std::string> Errors()
    {
        std::vector<std::string> errors;
        for (const auto& line : Lines())
            if (line.first == AUTHOR_LOG_ERROR) errors.push_back(line.second);
        return errors;
    }

private:
    static void Collect(int level, const char* text) { Lines().push_back({level, text}); }
    AuthorLogSink m_previous;
};

inline Bytes ReadWholeFile(const std::string& path) { return DvdFolderChecker::ReadFile(path); }

inline bool FileExists(const std::string& path)
{
    DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES;
}

// Big-endian reads through at(), so an offset past the end throws instead of reading foreign
// memory.
inline unsigned Be16(const Bytes& d, size_t at) { return (unsigned(d.at(at)) << 8) | d.at(at + 1); }
inline uint32_t Be32(const Bytes& d, size_t at)
{
    return (uint32_t(d.at(at)) << 24) | (uint32_t(d.at(at + 1)) << 16) | (uint32_t(d.at(at + 2)) << 8) | d.at(at + 3);
}

struct AuthorTitle
{
    std::string file;
    int durationSeconds;
};

// Authors `titles` into `folder` the way the end of a DVD job does; returns Run's result.
inline int AuthorTitles(const std::string& folder, const std::vector<AuthorTitle>& titles, int chapterSeconds = 300,
                        int split = 0, std::string* error = nullptr)
{
    AplAuthor author;
    // -100 means that the output folder was refused, before Run was reached.
    if (author.SetOutputDir(folder.c_str()) != 0) return -100;
    author.AddTitleset();
    for (size_t k = 0; k < titles.size(); ++k)
    {
        bool last = k + 1 == titles.size();
        // Titles are numbered from 1, so k + 2 is the one that follows title k + 1. Three titles
        // pass the pairs (0, 2), (0, 3) and (3, 0).
        author.AddVob(titles[k].file.c_str(), chapterSeconds, titles[k].durationSeconds, last ? 3 : 0,
                      last ? 0 : static_cast<int>(k + 2));
    }
    author.FinishTitleset();
    author.SetSplit(split);
    // This callback is global and stays installed after the return, replacing one that a test set
    // earlier.
    g_pfnAuthorProgress = [](int, int) {
    };
    int result = author.Run();
    if (error) *error = author.GetLastErrorText();
    return result;
}

// Sector-level reading of the title VOBs of an authored folder.
inline Bytes VobSector(const std::string& folder, uint32_t sector)
{
    // A new checker measures the VOB files on each call, so the sector reflects the folder as it
    // is now.
    return DvdFolderChecker(folder).ReadVobSector(sector);
}
