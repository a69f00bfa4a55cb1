#pragma once
// Shared by the SDK and burning-service tests: a private configuration of virtual writers,
// a small but valid DVD-Video folder, and a look into burned disc images.
#include <windows.h>
#include <string>
#include <vector>

namespace burntest
{

// A temporary folder holding "FoxSDK.ini" (named by FOXSDK_CONFIG for this process) and the
// image folder; removed again at the end.
class VirtualWriterConfig
{
public:
    VirtualWriterConfig();
    ~VirtualWriterConfig();
    VirtualWriterConfig(const VirtualWriterConfig&) = delete;
    VirtualWriterConfig& operator=(const VirtualWriterConfig&) = delete;

    // Writes the [General] section and one section per device ("key=value" lines).
    void Write(const std::vector<std::vector<std::wstring>>& devices, const std::wstring& general = L"");
    void Set(int device, const wchar_t* key, const std::wstring& value);
    std::wstring Get(int device, const wchar_t* key) const;
    const std::wstring& Folder() const { return m_folder; }
    std::wstring IniPath() const { return m_folder + L"\\FoxSDK.ini"; }
    std::wstring ImagePath(wchar_t letter) const;

private:
    std::wstring m_folder;
};

// Writes a minimal DVD-Video folder (VIDEO_TS with a video manager, one title set of
// `vobSectors` sectors, and an empty AUDIO_TS) under `parent`; returns the VIDEO_TS path.
std::wstring MakeDvdFolder(const std::wstring& parent, int vobSectors);

// The files of a disc image as "/VIDEO_TS/VTS_01_1.VOB" lines (isoinfo), sorted; empty on failure.
std::vector<std::string> ListImage(const std::wstring& imagePath, std::string* volumeId = nullptr);
// The files under a folder, as disc paths below `discRoot` ("/VIDEO_TS"), sorted.
std::vector<std::string> ListFolder(const std::wstring& folder, const std::string& discRoot);

std::string ReadText(const std::wstring& path);

} // namespace burntest
