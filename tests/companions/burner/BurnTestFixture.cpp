/*
 * Gives each burner test a private environment and the data to check a burn against. The
 * configuration object writes an INI file in a temporary folder and points FOXSDK_CONFIG at it, so
 * it must outlive whatever relies on that setting. MakeDvdFolder builds a small source folder, and
 * after a burn ListImage reads the image back through isoinfo. ListFolder lists the source in the
 * same form and order, so a test can compare the two lists directly.
 */
#include "BurnTestFixture.h"
#include "support/MessagePump.h"

#include "companions/burner/ShellJob.h"
#include "support/ProgramFolder.h"

#include <algorithm>
#include <cstdint>

namespace burntest
{

// The folder comes first because IniPath() is derived from it. The constructor writes no INI file;
// that is left to Write.
VirtualWriterConfig::VirtualWriterConfig()
{
    m_folder = testsupport::MakeTempFolder(L"burn");
    SetEnvironmentVariableW(L"FOXSDK_CONFIG", IniPath().c_str());
}

VirtualWriterConfig::~VirtualWriterConfig()
{
    SetEnvironmentVariableW(L"FOXSDK_CONFIG", nullptr);
    testsupport::DeleteFolder(m_folder);
}

void VirtualWriterConfig::Write(const std::vector<std::vector<std::wstring>>& devices, const std::wstring& general)
{
    std::wstring text = L"[General]\r\nImageFolder=images\r\nDevices=" + std::to_wstring(devices.size()) + L"\r\n";
    // Extra keys land inside [General] because no device section has begun yet; the caller
    // supplies their line ends.
    text += general;
    for (size_t i = 0; i < devices.size(); ++i)
    {
        text += L"[Device" + std::to_wstring(i) + L"]\r\n";
        for (const std::wstring& line : devices[i]) text += line + L"\r\n";
    }
    testsupport::WriteFileBytes(IniPath(), foxsdk::ToUtf8(text));
}

void VirtualWriterConfig::Set(int device, const wchar_t* key, const std::wstring& value)
{
    std::wstring section = L"Device" + std::to_wstring(device);
    WritePrivateProfileStringW(section.c_str(), key, value.c_str(), IniPath().c_str());
}

std::wstring VirtualWriterConfig::Get(int device, const wchar_t* key) const
{
    std::wstring section = L"Device" + std::to_wstring(device);
    // A value longer than 511 characters is cut, and a missing key reads as an empty string.
    wchar_t buffer[512] = {};
    GetPrivateProfileStringW(section.c_str(), key, L"", buffer, 512, IniPath().c_str());
    return buffer;
}

std::wstring VirtualWriterConfig::ImagePath(wchar_t letter) const
{
    return m_folder + L"\\images\\" + std::wstring(1, letter) + L"_disc.iso";
}

namespace
{

// Stores the high byte first, the order IFO files use: 0x7FF becomes 00 00 07 FF. The string must
// already reach o + 4 bytes.
void Be32(std::string& b, size_t o, uint32_t v)
{
    b[o] = (char)(v >> 24);
    b[o + 1] = (char)(v >> 16);
    b[o + 2] = (char)(v >> 8);
    b[o + 3] = (char)v;
}

void Be16(std::string& b, size_t o, uint16_t v)
{
    b[o] = (char)(v >> 8);
    b[o + 1] = (char)v;
}

} // namespace

std::wstring MakeDvdFolder(const std::wstring& parent, int vobSectors)
{
    std::wstring video = parent + L"\\VIDEO_TS";
    // CreateDirectoryW makes one level only, so the parent goes first. Results are ignored, which
    // lets a second call reuse existing folders.
    CreateDirectoryW(parent.c_str(), nullptr);
    CreateDirectoryW(video.c_str(), nullptr);
    CreateDirectoryW((parent + L"\\AUDIO_TS").c_str(), nullptr);
    // Video manager: two IFO sectors, the second holding the title search pointer table.
    std::string vmg(4096, '\0');
    vmg.replace(0, 12, "DVDVIDEO-VMG");
    // The last sector of the whole manager: two IFO and two BUP sectors are numbered 0 to 3.
    Be32(vmg, 0x0C, 3);
    Be32(vmg, 0x1C, 1);
    Be16(vmg, 0x20, 0x11);
    Be16(vmg, 0x3E, 1);
    Be32(vmg, 0x80, 0x7FF);
    Be32(vmg, 0xC4, 1);
    Be16(vmg, 2048, 1);
    // The table's last byte, counted from its start: 8 header bytes and one 12-byte entry end at
    // byte 19.
    Be32(vmg, 2048 + 4, 8 + 12 - 1);
    vmg[2048 + 8] = 0x3C;
    vmg[2048 + 9] = 1;
    Be16(vmg, 2048 + 10, 1);
    vmg[2048 + 14] = 1;
    vmg[2048 + 15] = 1;
    Be32(vmg, 2048 + 16, 4);
    // Title set: one IFO sector, the title VOB, one BUP sector.
    std::string vts(2048, '\0');
    vts.replace(0, 12, "DVDVIDEO-VTS");
    // One IFO sector, the VOB and one BUP sector: 1200 VOB sectors make 1202 in all, so the last
    // is 1201.
    Be32(vts, 0x0C, (uint32_t)vobSectors + 1);
    Be16(vts, 0x20, 0x11);
    Be32(vts, 0x80, 0x7FF);
    Be32(vts, 0xC4, 1);
    std::string vob((size_t)vobSectors * 2048, '\0');
    // The explicit length 4 is needed because the pack start code begins with zero bytes, which
    // would end a C string at once.
    for (size_t i = 0; i < vob.size(); i += 2048) vob.replace(i, 4, "\x00\x00\x01\xBA", 4);
    testsupport::WriteFileBytes(video + L"\\VIDEO_TS.IFO", vmg);
    testsupport::WriteFileBytes(video + L"\\VIDEO_TS.BUP", vmg);
    testsupport::WriteFileBytes(video + L"\\VTS_01_0.IFO", vts);
    testsupport::WriteFileBytes(video + L"\\VTS_01_0.BUP", vts);
    testsupport::WriteFileBytes(video + L"\\VTS_01_1.VOB", vob);
    return video;
}

static std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> ListImage(const std::wstring& imagePath, std::string* volumeId)
{
    std::wstring work = testsupport::MakeTempFolder(L"iso");
    std::vector<std::string> files;
    foxsdk::ShellJob job;
    std::string image = foxsdk::ShellQuote(foxsdk::UnixPath(imagePath));
    // Quoted twice: the path for the inner shell, then the whole command for the job's command
    // line. With && a zero exit code means both isoinfo runs worked.
    if (job.Start(work, "", "sh -c " + foxsdk::ShellQuote("isoinfo -f -i " + image + " && isoinfo -d -i " + image)))
    {
        // Stays -1 if the job does not finish in time, so the list is then empty.
        int exitCode = -1;
        testsupport::PumpUntil([&] { return job.Finished(&exitCode); }, testsupport::kHarnessTimeoutMs);
        if (exitCode == 0)
        {
            for (std::string line : Lines(job.ReadOutput()))
            {
                if (line.rfind("Volume id: ", 0) == 0)
                {
                    if (volumeId) *volumeId = line.substr(11);
                    continue;
                }
                if (line.empty() || line[0] != '/') continue;
                size_t version = line.find(';');
                if (version == std::string::npos) continue; // folders carry no version
                files.push_back(line.substr(0, version));
            }
        }
    }
    testsupport::DeleteFolder(work);
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> ListFolder(const std::wstring& folder, const std::string& discRoot)
{
    std::vector<std::string> files;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return files;
    do {
        std::wstring name = data.cFileName;
        // Following these two entries would recurse without end. In a do-while loop, continue
        // still runs FindNextFileW.
        if (name == L"." || name == L"..") continue;
        std::string disc = discRoot + "/" + foxsdk::ToUtf8(name);
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        {
            for (const std::string& inner : ListFolder(folder + L"\\" + name, disc)) files.push_back(inner);
        }
        else
        {
            files.push_back(disc);
        }
    } while (FindNextFileW(find, &data));
    FindClose(find);
    std::sort(files.begin(), files.end());
    return files;
}

std::string ReadText(const std::wstring& path) { return testsupport::ReadFileBytes(path); }

} // namespace burntest
