#pragma once
// Shared by the profile tests: the log lines (recorded by a sink registered with the log) and
// builders for profile and category files.
#include <windows.h>
#include <string>
#include <vector>

namespace profiletest
{

struct LogLine
{
    int level;
    std::wstring text;
};
void ClearLog();
std::vector<LogLine> LoggedLines();
// True when a line of that level equals the text exactly.
bool Logged(int level, const std::wstring& text);

// File bytes: UTF-16 little-endian with the byte-order mark FF FE, or 8-bit ANSI text.
std::string AnsiBytes(const std::wstring& text);

// One parameter element with its rows.
std::wstring Param(const std::wstring& tag, const std::wstring& value, int listIndex, int count, int style,
                   const std::vector<std::wstring>& rows);

// A profile file's text; each part can be replaced to make odd or broken files.
struct ProfileText
{
    int listIndex = 0;
    std::wstring type = L"Common Video";
    std::wstring descShort = L"MP4 test";
    std::wstring descLong = L"A profile for the tests";
    std::wstring format = L"mp4";
    std::wstring ext = L"mp4";
    int icon = 1;
    std::wstring quickSettings; // the content of <quicksettings>; empty: two presets
    std::wstring video;         // the content of <video>; empty: the five standard parameters
    std::wstring audio;         // the content of <audio>; empty: the five standard parameters
    bool audioBeforeVideo = false;
    std::wstring Build() const;
};
std::wstring StandardQuickSettings();
std::wstring StandardVideo();
std::wstring StandardAudio();

struct CategoryText
{
    int id;
    std::wstring name;
    int start;
    int icon;
};
std::wstring ConfigXml(const std::vector<CategoryText>& categories);
// The 18 standard names with the given starts (0 when the list is shorter).
std::vector<CategoryText> StandardCategories(const std::vector<int>& starts);

} // namespace profiletest
