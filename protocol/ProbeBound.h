#pragma once
// The one bound on a probe (PROXY_CHECK_MEDIA), shared by the program and the encoder; its numbers
// are kept with the other bounds in Bounds.h. The encoder answers within PROBE_BOUND_SECONDS, the
// lengths it counts from the packets included (a file whose container states no length, or only an
// estimate), or gives the probe up and says why in a line of PROBE_GIVEN_UP_FORMAT before it
// signals its error. The program waits PROBE_ANSWER_MARGIN_SECONDS longer (the tools' start, the
// reply's way), so a slow probe ends with the encoder's reason, not with the program's wait.
#include <string>
#include "protocol/Bounds.h"

// The encoder's line for a probe it gave up: the file as the command named it, then why.
#define PROBE_GIVEN_UP_LEAD L"EncoderProxy: probe of "
#define PROBE_GIVEN_UP_MARK L" given up: "
#define PROBE_GIVEN_UP_FORMAT PROBE_GIVEN_UP_LEAD L"%s" PROBE_GIVEN_UP_MARK L"%s\n"

// The reason of a given-up line about `file`; empty when the line is not one.
inline std::wstring ProbeGivenUpReason(const std::wstring& line, const std::wstring& file)
{
    const std::wstring head = std::wstring(PROBE_GIVEN_UP_LEAD) + file + PROBE_GIVEN_UP_MARK;
    if (line.compare(0, head.size(), head) != 0) return std::wstring();
    std::wstring reason = line.substr(head.size());
    while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r')) reason.pop_back();
    return reason;
}
