#include "support/LinuxTools.h"
#include <windows.h>
#include <cstdio>
#include "companions/encoder/ProxySettings.h"
#include "companions/encoder/ToolProcess.h"
#include "support/MessagePump.h"
#include "support/ProgramFolder.h"
#include "tests/companions/encoder/EncoderTestMedia.h"

namespace testsupport
{

std::vector<double> DvdTitleLengths(const std::wstring& windowsPath, std::string* pOutput)
{
    std::string output;
    std::vector<double> lengths;
    encodertest::EnsureToolHost();
    CToolHost::RunToEnd(L"/usr/bin/lsdvd", {L"-v", encodertest::LinuxPath(windowsPath)}, 60000, &output);
    if (pOutput != nullptr) *pOutput = output;
    for (size_t at = output.find("\nTitle: "); at != std::string::npos; at = output.find("\nTitle: ", at + 1))
    {
        const size_t length = output.find("Length: ", at);
        if (length == std::string::npos) break;
        int h = 0, m = 0;
        double s = 0;
        if (sscanf(output.c_str() + length + 8, "%d:%d:%lf", &h, &m, &s) == 3) lengths.push_back(h * 3600 + m * 60 + s);
    }
    return lengths;
}

namespace
{

// A gate in the folder `gateFolder` of the program folder in front of one of the encoder's tools
// (`iniKey` of "EncoderProxy.ini", the real tool `realTool`): a run whose arguments match the shell
// pattern `runs` leaves a mark that it arrived, then waits while `shut` holds, at most `boundSteps`
// tenths of a second.
bool PutToolGate(const std::wstring& programFolder, const std::wstring& gateFolder, const wchar_t* iniKey,
                 const std::wstring& realTool, const std::string& runs, const std::string& shut, int boundSteps)
{
    const std::wstring gate = programFolder + L"\\" + gateFolder + L"\\";
    const std::string gateLinux = WideToUtf8(encodertest::LinuxPath(gate));
    const std::string script = "#!/bin/sh\n"
                               "case \"$*\" in " +
                               runs + ")\n  : > '" + gateLinux +
                               "arrived.'$$\n"
                               "  step=0\n"
                               "  while " +
                               shut + " && [ $step -lt " + std::to_string(boundSteps) +
                               " ]; do\n"
                               "    sleep 0.1; step=$((step + 1))\n"
                               "  done ;;\n"
                               "esac\n"
                               "exec '" +
                               WideToUtf8(realTool) + "' \"$@\"\n";
    const std::wstring tool = gate + iniKey;
    if (!WriteFileBytes(tool, script)) return false;
    const std::wstring wrapper = encodertest::LinuxPath(tool);
    encodertest::EnsureToolHost();
    if (!CToolHost::RunToEnd(L"/bin/chmod", {L"+x", wrapper}, kHarnessTimeoutMs)) return false;
    return ::WritePrivateProfileStringW(L"Tools", iniKey, wrapper.c_str(),
                                        (programFolder + L"\\EncoderProxy.ini").c_str()) != FALSE;
}

int GateArrivals(const std::wstring& programFolder, const std::wstring& gateFolder)
{
    int count = 0;
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW((programFolder + L"\\" + gateFolder + L"\\arrived.*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    do ++count;
    while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return count;
}

std::string GateShut(const std::wstring& programFolder, const std::wstring& gateFolder)
{
    return "[ ! -e '" + WideToUtf8(encodertest::LinuxPath(programFolder + L"\\" + gateFolder + L"\\")) + "open' ]";
}

} // namespace

bool PutConversionGate(const std::wstring& programFolder, const std::wstring& stem, int arrivals)
{
    const std::wstring gate = programFolder + L"\\gate\\";
    if (!::CreateDirectoryW(gate.c_str(), nullptr)) return false;
    const std::string gateLinux = WideToUtf8(encodertest::LinuxPath(gate));
    std::string shut = GateShut(programFolder, L"gate");
    if (arrivals > 0)
        shut += " && [ \"$(ls '" + gateLinux + "' | grep -c '^arrived')\" -lt " + std::to_string(arrivals) + " ]";
    // The output folder's own name and the stem: the encoder may reach the folder through another
    // Linux path than the test's (the prefix's drive link or the drive folder itself).
    return PutToolGate(programFolder, L"gate", L"FFmpeg", LoadProxySettings().ffmpeg,
                       "*'/out/" + WideToUtf8(stem) + "'*", shut, 600);
}

int ConversionGateArrivals(const std::wstring& programFolder) { return GateArrivals(programFolder, L"gate"); }

bool OpenConversionGate(const std::wstring& programFolder)
{
    return WriteFileBytes(programFolder + L"\\gate\\open", "");
}

bool PutRealTimeConversions(const std::wstring& programFolder)
{
    const std::wstring tool = programFolder + L"\\realtime-ffmpeg";
    const std::string script = "#!/bin/sh\nexec '" + WideToUtf8(LoadProxySettings().ffmpeg) + "' -re \"$@\"\n";
    if (!WriteFileBytes(tool, script)) return false;
    const std::wstring wrapper = encodertest::LinuxPath(tool);
    encodertest::EnsureToolHost();
    if (!CToolHost::RunToEnd(L"/bin/chmod", {L"+x", wrapper}, kHarnessTimeoutMs)) return false;
    return ::WritePrivateProfileStringW(L"Tools", L"FFmpeg", wrapper.c_str(),
                                        (programFolder + L"\\EncoderProxy.ini").c_str()) != FALSE;
}

bool PutProbeGate(const std::wstring& programFolder, const std::wstring& stem)
{
    if (!::CreateDirectoryW((programFolder + L"\\probegate").c_str(), nullptr)) return false;
    return PutToolGate(programFolder, L"probegate", L"FFprobe", LoadProxySettings().ffprobe,
                       "*'/" + WideToUtf8(stem) + "'*", GateShut(programFolder, L"probegate"), 1200);
}

int ProbeGateArrivals(const std::wstring& programFolder) { return GateArrivals(programFolder, L"probegate"); }

bool OpenProbeGate(const std::wstring& programFolder)
{
    return WriteFileBytes(programFolder + L"\\probegate\\open", "");
}

bool PutSlowProbe(const std::wstring& programFolder, const std::string& slowRuns, unsigned boundSeconds)
{
    const std::string real = WideToUtf8(LoadProxySettings().ffprobe);
    const std::string script = "#!/bin/sh\n"
                               "case \"$*\" in\n"
                               "  " +
                               slowRuns + ") exec sleep 600 ;;\n  *show_format*) '" + real +
                               "' \"$@\" | grep -v 'duration=' ;;\n  *) exec '" + real + "' \"$@\" ;;\nesac\n";
    const std::wstring tool = programFolder + L"\\slowprobe";
    if (!WriteFileBytes(tool, script)) return false;
    encodertest::EnsureToolHost();
    if (!CToolHost::RunToEnd(L"/bin/chmod", {L"+x", encodertest::LinuxPath(tool)}, kHarnessTimeoutMs)) return false;
    const std::wstring ini = programFolder + L"\\EncoderProxy.ini";
    return ::WritePrivateProfileStringW(L"Tools", L"FFprobe", encodertest::LinuxPath(tool).c_str(), ini.c_str()) &&
           ::WritePrivateProfileStringW(L"Limits", L"ProbeSeconds", std::to_wstring(boundSeconds).c_str(), ini.c_str());
}

} // namespace testsupport
