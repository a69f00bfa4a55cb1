/*
 * Reads a log file back as parsed lines that tests can compare. ReadLog splits the bytes at CR LF
 * and ParseLogLine cuts each piece at its first two tabs into level, time and text.
 * ReadLogLevelsAndTexts leaves out the time of well-formed lines, while a malformed line stays in
 * the result with its raw text.
 */
#include "support/LogFile.h"
#include "support/ProgramFolder.h"
#include <cctype>

namespace testsupport
{

static bool IsTimeStamp(const std::string& s)
{
    // yyyy-mm-dd hh:mm:ss.mmm
    static const char pattern[] = "dddd-dd-dd dd:dd:dd.ddd";
    // Equal length (23 characters) keeps the index inside the pattern. Only the shape is checked:
    // a month of 99 passes.
    if (s.size() != sizeof(pattern) - 1) return false;
    for (size_t i = 0; i < s.size(); ++i)
    {
        const bool digit = std::isdigit(static_cast<unsigned char>(s[i])) != 0;
        if (pattern[i] == 'd' ? !digit : s[i] != pattern[i]) return false;
    }
    return true;
}

LogLine ParseLogLine(const std::string& line)
{
    LogLine parsed;
    parsed.raw = line;
    const size_t first = line.find('\t');
    // A missing first tab carries npos over, so one test covers both tabs. Further tabs stay in
    // the text.
    const size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
    if (second == std::string::npos) return parsed;
    const std::string level = line.substr(0, first);
    parsed.time = line.substr(first + 1, second - first - 1);
    parsed.text = line.substr(second + 1);
    if (level.size() == 1 && level[0] >= '0' && level[0] <= '3') parsed.level = level[0] - '0';
    parsed.wellFormed = parsed.level >= 0 && IsTimeStamp(parsed.time);
    return parsed;
}

std::string LogLine::LevelAndText() const
{
    if (!wellFormed) return "malformed:" + raw;
    return std::to_string(level) + "|" + text;
}

std::vector<LogLine> ReadLog(const std::wstring& path)
{
    const std::string bytes = ReadFileBytes(path);
    std::vector<LogLine> lines;
    size_t pos = 0;
    while (pos < bytes.size())
    {
        size_t end = bytes.find("\r\n", pos);
        if (end == std::string::npos) end = bytes.size();
        lines.push_back(ParseLogLine(bytes.substr(pos, end - pos)));
        // Without a final CR LF this moves past the size and ends the loop, with the last partial
        // line already kept. A final CR LF adds no empty line.
        pos = end + 2;
    }
    return lines;
}

std::vector<std::string> ReadLogLevelsAndTexts(const std::wstring& path)
{
    std::vector<std::string> result;
    for (const LogLine& line : ReadLog(path)) result.push_back(line.LevelAndText());
    return result;
}

} // namespace testsupport
