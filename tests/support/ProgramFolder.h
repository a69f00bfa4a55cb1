#pragma once
// A fresh copy of the program folder (build/bin) per test, so tests never write into the build.
#include <windows.h>
#include <string>

namespace testsupport
{

// The folder holding the running test executable.
std::wstring ThisExecutableFolder();
// The build's program folder: "bin" beside the test executables' folder.
std::wstring BuildProgramFolder();

// Recursive helpers (they skip directory links).
bool CopyFolder(const std::wstring& from, const std::wstring& to);
bool DeleteFolder(const std::wstring& path);
std::wstring MakeTempFolder(const wchar_t* prefix);
std::string ReadFileBytes(const std::wstring& path);
// The bytes of a UTF-16 little-endian text file with its byte-order mark.
std::string Utf16FileBytes(const std::wstring& text);
bool WriteFileBytes(const std::wstring& path, const std::string& bytes);
bool FileExists(const std::wstring& path);
// A folder of exactly `chars` characters with its trailing backslash, under `base` (ending with a
// backslash), made of names of at most 200 characters; `base` and each name are created.
std::wstring MakeFolderOfLength(const std::wstring& base, size_t chars);

class TempProgramFolder
{
public:
    TempProgramFolder();  // copies the build's program folder
    ~TempProgramFolder(); // deletes the copy (processes started from it must have ended)
    TempProgramFolder(const TempProgramFolder&) = delete;
    TempProgramFolder& operator=(const TempProgramFolder&) = delete;

    const std::wstring& Path() const { return m_path; }
    std::wstring File(const std::wstring& relative) const { return m_path + L"\\" + relative; }
    bool Valid() const { return m_valid; }

private:
    std::wstring m_path;
    bool m_valid = false;
};

} // namespace testsupport
