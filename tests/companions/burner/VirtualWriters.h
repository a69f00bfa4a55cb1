#pragma once
// The burning stand-in's two virtual writers as the tests set them up: E holds a blank DVD+RW with
// three write speeds, F has no disc.
#include <string>
#include <vector>

namespace burnertest
{

inline const std::vector<std::wstring> kWriterE = {L"Letter=E",
                                                   L"Vendor=VIRTUAL",
                                                   L"Product=DVD-RW VW2400",
                                                   L"Revision=1.00",
                                                   L"Capabilities=DVD-R,DVD-RW,DVD-R DL,DVD+R,DVD+RW,DVD+R DL",
                                                   L"MaxReadKBps=22160",
                                                   L"WriteSpeeds=16,8,4",
                                                   L"MediumType=10",
                                                   L"MediumStatus=0",
                                                   L"MediumUsedBytes=0",
                                                   L"MediumCapacityBytes=4700372992"};
inline const std::vector<std::wstring> kWriterF = {
    L"Letter=F",         L"Vendor=OTHER",      L"Product=DVD+R VW1600", L"Revision=2.10", L"Capabilities=DVD-R,DVD+R",
    L"WriteSpeeds=16,8", L"MaxReadKBps=11080", L"MediumType=0"};

} // namespace burnertest
