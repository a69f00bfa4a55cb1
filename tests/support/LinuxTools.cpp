#include "support/LinuxTools.h"
#include <windows.h>
#include <cstdio>
#include "companions/encoder/ProxySettings.h"
#include "companions/encoder/ToolProcess.h"
#include "protocol/ProbeBound.h"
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
    CToolHost::RunToEnd(L"/usr/bin/lsdvd", {L"-v", encodertest::LinuxPath(windowsPath)}, kHarnessTimeoutMs, &output);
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
// pattern `runs` leaves a mark that it arrived, then waits while `shut` holds, at most `boundSeconds`
// by the clock (counted steps would stretch on a loaded machine); a run that the bound let through
// leaves a mark of that too. `atTheEnd`: the run arrives once the tool has done its work, and its
// end is held (the tool's status is kept); otherwise the tool is held before it starts.
bool PutToolGate(const std::wstring& programFolder, const std::wstring& gateFolder, const wchar_t* iniKey,
                 const std::wstring& realTool, const std::string& runs, const std::string& shut, unsigned boundSeconds,
                 bool atTheEnd)
{
    const std::wstring gate = programFolder + L"\\" + gateFolder + L"\\";
    const std::string gateLinux = WideToUtf8(encodertest::LinuxPath(gate));
    const std::string real = "'" + WideToUtf8(realTool) + "' \"$@\"";
    const std::string hold = "  : > '" + gateLinux +
                             "arrived.'$$\n"
                             "  deadline=$(( $(date +%s) + " +
                             std::to_string(boundSeconds) +
                             " ))\n"
                             "  while " +
                             shut +
                             "; do\n"
                             "    if [ $(date +%s) -ge $deadline ]; then : > '" +
                             gateLinux +
                             "expired.'$$; break; fi\n"
                             "    sleep 0.1\n"
                             "  done\n";
    std::string script = "#!/bin/sh\n";
    if (atTheEnd)
        script += "case \"$*\" in " + runs + ")\n  " + real + "\n  status=$?\n" + hold + "  exit $status ;;\nesac\n";
    else
        script += "case \"$*\" in " + runs + ")\n" + hold + "  ;;\nesac\n";
    script += "exec " + real + "\n";
    const std::wstring tool = gate + iniKey;
    if (!WriteFileBytes(tool, script)) return false;
    const std::wstring wrapper = encodertest::LinuxPath(tool);
    encodertest::EnsureToolHost();
    if (!CToolHost::RunToEnd(L"/bin/chmod", {L"+x", wrapper}, kHarnessTimeoutMs)) return false;
    return ::WritePrivateProfileStringW(L"Tools", iniKey, wrapper.c_str(),
                                        (programFolder + L"\\EncoderProxy.ini").c_str()) != FALSE;
}

// How many runs left the mark `mark` ("arrived", "expired") at the gate.
int GateMarks(const std::wstring& programFolder, const std::wstring& gateFolder, const wchar_t* mark)
{
    int count = 0;
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW((programFolder + L"\\" + gateFolder + L"\\" + mark + L".*").c_str(), &found);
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

// Opens the gate; false when a run had already been let through by the gate's bound instead (the
// test did not hold it where it meant to).
bool OpenGate(const std::wstring& programFolder, const std::wstring& gateFolder)
{
    const bool opened = WriteFileBytes(programFolder + L"\\" + gateFolder + L"\\open", "");
    const int expired = GateMarks(programFolder, gateFolder, L"expired");
    if (expired > 0)
        fprintf(stderr, "the gate %ls let %d run(s) through by its bound before it was opened\n", gateFolder.c_str(),
                expired);
    return opened && expired == 0;
}

bool PutConversionGateAt(const std::wstring& programFolder, const std::wstring& stem, int arrivals, bool atTheEnd)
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
                       "*'/out/" + WideToUtf8(stem) + "'*", shut, kGateHoldSeconds, atTheEnd);
}

} // namespace

bool PutConversionGate(const std::wstring& programFolder, const std::wstring& stem, int arrivals)
{
    return PutConversionGateAt(programFolder, stem, arrivals, false);
}

bool PutConversionEndGate(const std::wstring& programFolder, const std::wstring& stem)
{
    return PutConversionGateAt(programFolder, stem, 0, true);
}

int ConversionGateArrivals(const std::wstring& programFolder) { return GateMarks(programFolder, L"gate", L"arrived"); }

bool OpenConversionGate(const std::wstring& programFolder) { return OpenGate(programFolder, L"gate"); }

int ConversionGateLetThrough(const std::wstring& programFolder)
{
    return GateMarks(programFolder, L"gate", L"expired");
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
    // A held probe counts against the encoder's own bound on a probe: the gate's bound stays at half
    // of it, so that a run it lets through still answers within the encoder's bound.
    return PutToolGate(programFolder, L"probegate", L"FFprobe", LoadProxySettings().ffprobe,
                       "*'/" + WideToUtf8(stem) + "'*", GateShut(programFolder, L"probegate"), PROBE_BOUND_SECONDS / 2,
                       false);
}

int ProbeGateArrivals(const std::wstring& programFolder) { return GateMarks(programFolder, L"probegate", L"arrived"); }

bool OpenProbeGate(const std::wstring& programFolder) { return OpenGate(programFolder, L"probegate"); }

bool PutSlowProbe(const std::wstring& programFolder, const std::wstring& file, const std::string& slowRuns,
                  unsigned boundSeconds)
{
    encodertest::EnsureToolHost();
    const std::string real = WideToUtf8(LoadProxySettings().ffprobe);
    // The first reading of `file` is the real tool's, made here, outside the encoder's bound, and
    // only handed back there: how fast the tool runs on this machine must not decide which of the
    // bound's two reasons the encoder gives.
    std::string report;
    if (!CToolHost::RunToEnd(
            LoadProxySettings().ffprobe,
            {L"-v", L"warning", L"-of", L"flat", L"-show_format", L"-show_streams", encodertest::LinuxPath(file)},
            kHarnessTimeoutMs, &report))
        return false;
    std::string withoutLengths;
    for (size_t at = 0; at < report.size();)
    {
        size_t end = report.find('\n', at);
        end = end == std::string::npos ? report.size() : end + 1;
        const std::string line = report.substr(at, end - at);
        if (line.find("duration=") == std::string::npos) withoutLengths += line;
        at = end;
    }
    const std::wstring reading = programFolder + L"\\slowprobe-reading.txt";
    if (!WriteFileBytes(reading, withoutLengths)) return false;
    const size_t slash = file.find_last_of(L"\\/");
    const std::string name = encodertest::ShellQuoted(slash == std::wstring::npos ? file : file.substr(slash + 1));
    const std::string script = "#!/bin/sh\n"
                               "case \"$*\" in\n"
                               "  " +
                               slowRuns + ") exec sleep 600 ;;\n  *show_format*/" + name + ") exec cat " +
                               encodertest::ShellQuoted(encodertest::LinuxPath(reading)) + " ;;\n  *) exec '" + real +
                               "' \"$@\" ;;\nesac\n";
    const std::wstring tool = programFolder + L"\\slowprobe";
    if (!WriteFileBytes(tool, script)) return false;
    if (!CToolHost::RunToEnd(L"/bin/chmod", {L"+x", encodertest::LinuxPath(tool)}, kHarnessTimeoutMs)) return false;
    const std::wstring ini = programFolder + L"\\EncoderProxy.ini";
    return ::WritePrivateProfileStringW(L"Tools", L"FFprobe", encodertest::LinuxPath(tool).c_str(), ini.c_str()) &&
           ::WritePrivateProfileStringW(L"Limits", L"ProbeSeconds", std::to_wstring(boundSeconds).c_str(), ini.c_str());
}

} // namespace testsupport
