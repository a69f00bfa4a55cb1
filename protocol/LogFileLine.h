#pragma once
// "Log\VQLog.txt", the log file: one record a line,
//     <level>\t<local time yyyy-mm-dd hh:mm:ss.mmm>\t<text>\r\n      (UTF-8, no byte-order mark)
// Trailing line breaks of the text are dropped, inner carriage returns removed and inner line
// feeds written as the two characters "\n", so every record is exactly one line. The log viewer
// writes it; once the viewer's process has ended, the program appends to it in the same form, so
// both write it here.
#include <windows.h>
#include <cstdio>
#include <string>

#define LOG_FILE_FOLDER L"Log"
#define LOG_FILE_NAME L"VQLog.txt"

// The record as a line of the file, time stamp and line break included.
inline std::string LogFileLine(int level, const wchar_t* text, const SYSTEMTIME& time)
{
    std::wstring body(text != nullptr ? text : L"");
    while (!body.empty() && (body.back() == L'\n' || body.back() == L'\r')) body.pop_back();
    std::wstring escaped;
    escaped.reserve(body.size());
    for (wchar_t c : body)
    {
        if (c == L'\r') continue;
        if (c == L'\n')
            escaped += L"\\n";
        else
            escaped += c;
    }
    wchar_t head[64];
    _snwprintf(head, 63, L"%d\t%04u-%02u-%02u %02u:%02u:%02u.%03u\t", level, time.wYear, time.wMonth, time.wDay,
               time.wHour, time.wMinute, time.wSecond, time.wMilliseconds);
    head[63] = 0;
    const std::wstring line = head + escaped + L"\r\n";
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(bytes > 0 ? bytes : 0, '\0');
    if (bytes > 0)
        WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), &utf8[0], bytes, nullptr, nullptr);
    return utf8;
}

// Appends the line to the log file in `folder` (made when missing) in one write, so that a line is
// never split; the file is open only for that write. FALSE when it could not be written whole.
inline bool AppendLogFileLine(const std::wstring& folder, const std::string& line)
{
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring path = folder + L"\\" LOG_FILE_NAME;
    HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == line.size();
}
