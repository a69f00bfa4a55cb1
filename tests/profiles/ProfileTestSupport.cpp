/*
 * Builds the text of profile and category files piece by piece and gives the tests access to what
 * the program logs. Param writes one parameter element, the Standard functions join such elements
 * into default sections, and ProfileText::Build puts the sections into a whole profile file.
 * ConfigXml does the same for a category list, which StandardCategories can supply. The log
 * functions all share one recorder, so a test that checks for lines should call ClearLog first, or
 * it also sees those of earlier tests.
 */
#include "ProfileTestSupport.h"

#include <afx.h>

#include "core/Log.h"
#include "profiles/ProfileManager.h"
#include "tests/core/LogRecorder.h"

namespace
{

// Registered with the program's log before the first test runs, so that no line is missed.
testsupport::LogRecorder& Recorder()
{
    static testsupport::LogRecorder s_recorder;
    return s_recorder;
}
// The comma operator calls Recorder() for its side effect and yields true. This creates the
// recorder during static initialisation; without it, the recorder would first exist when a test
// asked for lines.
const bool g_recorderRegistered = (Recorder(), true);

} // namespace

namespace profiletest
{

void ClearLog() { Recorder().Clear(); }

std::vector<LogLine> LoggedLines()
{
    std::vector<LogLine> lines;
    for (const testsupport::LoggedLine& line : Recorder().Lines()) lines.push_back({line.level, line.text});
    return lines;
}

bool Logged(int level, const std::wstring& text) { return Recorder().Contains(level, text); }

std::string AnsiBytes(const std::wstring& text)
{
    // WideCharToMultiByte treats a source length of 0 as an error, so empty text is answered here.
    if (text.empty()) return std::string();
    // The first call only measures and the second one fills the buffer. Both pass the exact
    // length, so no terminating zero is counted or written.
    const int needed =
        ::WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), NULL, 0, NULL, NULL);
    std::string bytes(static_cast<size_t>(needed), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &bytes[0], needed, NULL, NULL);
    return bytes;
}

// Nothing is escaped or checked: count may differ from the number of rows and listIndex may point
// past them, which lets a test write inconsistent elements. Markup characters in a value go into
// the text as they are.
std::wstring Param(const std::wstring& tag, const std::wstring& value, int listIndex, int count, int style,
                   const std::vector<std::wstring>& rows)
{
    std::wstring text = L"<" + tag + L" value=\"" + value + L"\" list_index=\"" + std::to_wstring(listIndex) +
                        L"\" value_list_count=\"" + std::to_wstring(count) + L"\" style=\"" + std::to_wstring(style) +
                        L"\">\r\n";
    for (const std::wstring& row : rows) text += L"  <value_list value=\"" + row + L"\"/>\r\n";
    return text + L"</" + tag + L">\r\n";
}

// The vb and ab numbers are rows of the bit-rate lists in the standard sections. "Good" is row 1
// in both, so 1000 for video and 128 for audio; "Small" is 500 and 96.
std::wstring StandardQuickSettings()
{
    return L"<quicksetting style=\"5\" list_index=\"1\" value_list_count=\"2\">\r\n"
           L"  <row id=\"0\" name=\"Small\" vb=\"0\" ab=\"0\"/>\r\n"
           L"  <row id=\"1\" name=\"Good\" vb=\"1\" ab=\"1\"/>\r\n"
           L"</quicksetting>\r\n";
}

// Each value equals the row its index points to, as with 640x480 at index 1. Keep the two in step
// when editing.
std::wstring StandardVideo()
{
    return Param(L"codec", L"h264", 0, 2, 5, {L"h264", L"mpeg4"}) +
           Param(L"size", L"640x480", 1, 2, 5, {L"320x240", L"640x480"}) +
           Param(L"bitrate", L"1000", 1, 3, 5, {L"500", L"1000", L"1500"}) +
           Param(L"framerate", L"25", 0, 2, 5, {L"25", L"29.97"}) + Param(L"tvmode", L"Auto", 0, 1, 1, {L"Auto"});
}

std::wstring StandardAudio()
{
    return Param(L"codec", L"aac", 0, 1, 1, {L"aac"}) + Param(L"bitrate", L"128", 1, 3, 5, {L"96", L"128", L"192"}) +
           Param(L"samplerate", L"44100", 0, 2, 5, {L"44100", L"48000"}) +
           Param(L"channel", L"Stereo", 1, 2, 5, {L"Mono", L"Stereo"}) +
           Param(L"aspectrate", L"Keep original aspect rate", 0, 3, 5, {L"Keep original aspect rate", L"16:9", L"4:3"});
}

// An empty part means the standard one, so an empty string can't produce an element without
// content; a lone line break can.
std::wstring ProfileText::Build() const
{
    std::wstring text = L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<output_profile>\r\n";
    text += L"<format format=\"" + format + L"\" ext=\"" + ext + L"\" desc_s=\"" + descShort + L"\" desc_l=\"" +
            descLong + L"\" list_index=\"" + std::to_wstring(listIndex) + L"\" ProfileType=\"" + type +
            L"\" ProfileIcon=\"" + std::to_wstring(icon) + L"\"/>\r\n";
    text += L"<parameters>\r\n<quicksettings>\r\n";
    text += quickSettings.empty() ? StandardQuickSettings() : quickSettings;
    text += L"</quicksettings>\r\n";
    const std::wstring videoPart = L"<video>\r\n" + (video.empty() ? StandardVideo() : video) + L"</video>\r\n";
    const std::wstring audioPart = L"<audio>\r\n" + (audio.empty() ? StandardAudio() : audio) + L"</audio>\r\n";
    text += audioBeforeVideo ? audioPart + videoPart : videoPart + audioPart;
    return text + L"</parameters>\r\n</output_profile>\r\n";
}

std::wstring ConfigXml(const std::vector<CategoryText>& categories)
{
    std::wstring text = L"<?xml version=\"1.0\"?>\r\n<profile_config>\r\n";
    for (const CategoryText& c : categories)
    {
        text += L"  <profile_item id=\"" + std::to_wstring(c.id) + L"\" name=\"" + c.name + L"\" profileIDStart=\"" +
                std::to_wstring(c.start) + L"\" profileIconIndex=\"" + std::to_wstring(c.icon) + L"\"/>\r\n";
    }
    return text + L"</profile_config>\r\n";
}

// The position serves as ID and icon too. Starts of {0, 100} give category 1 the start 100 and
// leave those from 2 on at 0.
std::vector<CategoryText> StandardCategories(const std::vector<int>& starts)
{
    std::vector<CategoryText> categories;
    for (int i = 0; i < PROFILE_STANDARD_CATEGORY_COUNT; ++i)
    {
        categories.push_back({i, g_strProfileTypeNames[i], i < static_cast<int>(starts.size()) ? starts[i] : 0, i});
    }
    return categories;
}

} // namespace profiletest
