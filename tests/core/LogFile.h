#pragma once
// "Log\VQLog.txt" as the log viewer writes it: one "<level>\t<time>\t<text>\r\n" per record.
#include <string>
#include <vector>
#include "support/ProgramFolder.h"

namespace testsupport
{

// Each line of the file as "<level>|<text>" (the time left out); "malformed:<line>" for a line
// without its two tabs. Empty when the file is missing.
inline std::vector<std::string> LogFileLevelsAndTexts(const std::wstring& path)
{
    std::string bytes = ReadFileBytes(path);
    std::vector<std::string> lines;
    for (size_t pos = 0; pos < bytes.size();)
    {
        size_t end = bytes.find("\r\n", pos);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(pos, end - pos);
        size_t first = line.find('\t');
        size_t second = first == std::string::npos ? std::string::npos : line.find('\t', first + 1);
        lines.push_back(second == std::string::npos ? "malformed:" + line
                                                    : line.substr(0, first) + "|" + line.substr(second + 1));
        pos = end + 2;
    }
    return lines;
}

} // namespace testsupport
