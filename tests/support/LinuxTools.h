#pragma once
// Linux tools the tests run beside the program: lsdvd reading a DVD, gates in front of the
// encoder's ffmpeg and ffprobe that hold conversions and probes at their start, and an ffprobe
// whose runs of one kind never end. Built into the test programs that use the
// encoder's tool host (with tests/companions/encoder/EncoderTestMedia.cpp), not into the support
// library.
#include <string>
#include <vector>

namespace testsupport
{

// lsdvd's titles of a DVD folder or disc image: the length of each title in seconds; lsdvd's whole
// output into `pOutput` when given.
std::vector<double> DvdTitleLengths(const std::wstring& windowsPath, std::string* pOutput = nullptr);

// Puts a gate in front of the ffmpeg of the program folder `programFolder` (its "EncoderProxy.ini"
// names the gate's script instead): a conversion into a folder "out" whose output name starts with
// `stem` leaves a mark that it arrived, then waits until the gate opens: once `arrivals` such
// conversions have arrived (0: arrivals never open it), or once the test opens it, or at most
// kGateHoldSeconds (Patience.h) by the clock, leaving a mark that it let a conversion through.
bool PutConversionGate(const std::wstring& programFolder, const std::wstring& stem, int arrivals = 0);
// The same gate at the end of such a conversion: the tool does all its work, then leaves its mark
// and waits before it ends (the job still counts it as converting) until the test opens the gate,
// at most kGateHoldSeconds. A Stop meanwhile ends the held run as it would end the tool, and what
// the tool wrote is left to the encoder to remove.
bool PutConversionEndGate(const std::wstring& programFolder, const std::wstring& stem);
// The conversions that have arrived at the gate so far.
int ConversionGateArrivals(const std::wstring& programFolder);
// False when the gate's bound had let a conversion through before (the test came too late).
bool OpenConversionGate(const std::wstring& programFolder);
// The conversions the gate's bound let through: a gate that arrivals open (or that a Stop ends)
// is never opened by the test, which checks this instead.
int ConversionGateLetThrough(const std::wstring& programFolder);

// Makes the encoder's conversions of the program folder read their input at its own pace (ffmpeg's
// "-re"): a clip of two minutes converts for two minutes however fast the machine, so that a test
// meets the conversion while it writes.
bool PutRealTimeConversions(const std::wstring& programFolder);

// The same gate in front of the encoder's ffprobe: a probe of a file whose name starts with `stem`
// arrives and waits until the test opens the gate, at most 60 s by the clock (not a patience: the
// encoder's own bound on a probe, below, decides it). The hold counts
// against the encoder's own bound on a probe (120 s): a test keeps the hold short and opens the
// gate on the state it waits for, and the gate's bound is half the encoder's, so that a probe it
// lets through still answers within the encoder's bound.
bool PutProbeGate(const std::wstring& programFolder, const std::wstring& stem);
int ProbeGateArrivals(const std::wstring& programFolder);
// False when the gate's bound had let a probe through before (the hold ran out).
bool OpenProbeGate(const std::wstring& programFolder);

// Puts an ffprobe in front of the real one for the encoder of the program folder `programFolder`,
// and shortens the encoder's probe bound to `boundSeconds`: a run whose arguments match the shell
// pattern `slowRuns` never ends, and the first reading of `file` reports no length, so that its
// length is to be counted from the packets. That reading is the real tool's, made beforehand and
// handed back at once, so that it ends within any bound however slow the machine.
bool PutSlowProbe(const std::wstring& programFolder, const std::wstring& file, const std::string& slowRuns,
                  unsigned boundSeconds);

} // namespace testsupport
