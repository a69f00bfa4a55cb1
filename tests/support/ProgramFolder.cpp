/*
 * Sets up folders and files for tests, above all a private copy of the built program.
 * TempProgramFolder makes a new temporary folder, copies the build's "bin" folder into it and
 * deletes it again at its end. The other functions locate the build, copy and delete folder trees,
 * and read and write whole files as bytes.
 */
#include "support/ProgramFolder.h"
#include <algorithm>
#include <vector>

namespace testsupport
{

std::wstring ThisExecutableFolder()
{
    wchar_t path[MAX_PATH * 4] = {};
    ::GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L"\\/"));
}

// Takes the sibling "bin" of the test's own folder: a test in C:\out\tests gets C:\out\bin.
std::wstring BuildProgramFolder()
{
    std::wstring folder = ThisExecutableFolder();
    return folder.substr(0, folder.find_last_of(L"\\/")) + L"\\bin";
}

// True for a folder as well.
bool FileExists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Merges into a target that already exists, overwriting files of the same name. One failure makes
// the result false but does not stop the rest.
bool CopyFolder(const std::wstring& from, const std::wstring& to)
{
    ::CreateDirectoryW(to.c_str(), nullptr);
    WIN32_FIND_DATAW data;
    HANDLE find = ::FindFirstFileW((from + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        // Links are skipped, so a link back to a parent folder cannot make the recursion endless.
        if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;
        const std::wstring source = from + L"\\" + name, target = to + L"\\" + name;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            ok = CopyFolder(source, target) && ok;
        else
            ok = ::CopyFileW(source.c_str(), target.c_str(), FALSE) && ok;
    } while (::FindNextFileW(find, &data));
    ::FindClose(find);
    return ok;
}

bool DeleteFolder(const std::wstring& path)
{
    WIN32_FIND_DATAW data;
    HANDLE find = ::FindFirstFileW((path + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE)
    {
        do {
            const std::wstring name = data.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring child = path + L"\\" + name;
            // A linked folder is not entered, which keeps the contents of its target untouched.
            if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            {
                DeleteFolder(child);
            }
            else
            {
                ::SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                ::DeleteFileW(child.c_str());
            }
        } while (::FindNextFileW(find, &data));
        ::FindClose(find);
    }
    // Only an empty folder can be removed, so a child that could not be deleted shows up as false
    // here.
    return ::RemoveDirectoryW(path.c_str()) != FALSE;
}

// Process id, counter and tick count keep names apart between processes and calls. A name already
// taken leads to another try; another error gives an empty string.
std::wstring MakeTempFolder(const wchar_t* prefix)
{
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    static LONG counter = 0;
    for (;;)
    {
        wchar_t name[MAX_PATH * 2];
        swprintf(name, std::size(name), L"%ls%ls-%lu-%ld-%lu", temp, prefix, ::GetCurrentProcessId(),
                 ::InterlockedIncrement(&counter), ::GetTickCount());
        if (::CreateDirectoryW(name, nullptr)) return name;
        if (::GetLastError() != ERROR_ALREADY_EXISTS) return std::wstring();
    }
}

// Puts the byte order mark in front: "A" becomes FF FE 41 00.
std::string Utf16FileBytes(const std::wstring& text)
{
    std::string bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    return bytes;
}

// Shares all access so that a file another process still has open for writing can be read. A file
// that cannot be opened gives the same empty string as an empty one.
std::string ReadFileBytes(const std::wstring& path)
{
    std::string bytes;
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    char buffer[65536];
    DWORD read = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
    ::CloseHandle(file);
    return bytes;
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(file);
    return ok && written == bytes.size();
}

TempProgramFolder::TempProgramFolder()
{
    m_path = MakeTempFolder(L"reelmill");
    // After a failed copy m_path stays set, so the destructor still removes the partial folder.
    m_valid = !m_path.empty() && CopyFolder(BuildProgramFolder(), m_path);
}

TempProgramFolder::~TempProgramFolder()
{
    if (!m_path.empty())
    {
        // A process that just ended may still hold its files for a moment.
        for (int attempt = 0; attempt < 20 && !DeleteFolder(m_path); ++attempt) ::Sleep(100);
    }
}

// The result, final backslash included, is exactly `chars` long if `base` is an absolute path
// ending in a backslash and at least 2 shorter. From 20 to 260, the first name takes 200
// characters and reaches 221, then 38 more and a backslash make 260.
std::wstring MakeFolderOfLength(const std::wstring& base, size_t chars)
{
    std::wstring folder = base;
    ::CreateDirectoryW(base.c_str(), nullptr);
    wchar_t letter = L'a';
    while (folder.size() < chars)
    {
        const size_t remaining = chars - folder.size();
        // Each name leaves room for one more of at least one character.
        const size_t name = remaining <= 201 ? remaining - 1 : std::min<size_t>(200, remaining - 3);
        folder += std::wstring(name, letter++) + L"\\";
        ::CreateDirectoryW((L"\\\\?\\" + folder).c_str(), nullptr);
    }
    return folder;
}

} // namespace testsupport
