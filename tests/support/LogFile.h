#pragma once
// Reading "Log\VQLog.txt", the log viewer's file: one record a line,
// "<level>\t<yyyy-mm-dd hh:mm:ss.mmm>\t<text>\r\n", UTF-8.
#include <windows.h>
#include <string>
#include <vector>

namespace testsupport
{

struct LogLine
{
    std::string raw;         // the line without its line break
    bool wellFormed = false; // a level 0-3, a tab, a 23-character time stamp, a tab
    int level = -1;
    std::string time;
    std::string text;

    // "<level>|<text>", or "malformed:<line>": a compact form to compare with.
    std::string LevelAndText() const;
};

LogLine ParseLogLine(const std::string& line);
// The lines of a log file (a last line without its line break included); empty when the file is
// missing.
std::vector<LogLine> ReadLog(const std::wstring& path);
// ReadLog(path) as LevelAndText() strings.
std::vector<std::string> ReadLogLevelsAndTexts(const std::wstring& path);

} // namespace testsupport
