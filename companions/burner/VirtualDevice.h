#pragma once
// The virtual writers of the SDK stand-in, configured by an ini file: one section per device
// with its identity, capabilities, speeds and the medium in its tray. The medium's state is
// written back to the same file when a burn or erase changes it, so it survives the process.
#include "companions/burner/FoxSDK.h"

#include <string>
#include <vector>

namespace foxsdk
{

struct VirtualDevice
{
    std::wstring section; // "Device0", ...
    wchar_t letter = L'E';
    std::wstring vendor, product, revision;
    bool writer = true;
    bool ready = true;
    uint64_t capabilities = 0; // BS_WRITE_* and BS_READ_* bits
    int32_t maxReadKBps = 0;
    std::vector<float> writeSpeeds; // factors, fastest first
    int32_t writeKBps = 0;          // virtual throughput of a burn (0: as fast as the image is made)
    int32_t eraseMs = 300;          // duration of an erase
    // Medium.
    int mediumType = BS_MEDIUM_NONE;
    int mediumStatus = BS_DISC_STATUS_EMPTY;
    double usedBytes = 0;
    double capacityBytes = 0;
    bool sizedByFreeBytes = false; // the configuration gives free bytes instead of the capacity
    // Failure injection.
    std::wstring failFunctions; // comma-separated SDK function names that fail
    std::wstring burnError;     // a burn ends with this error text half way
    std::wstring eraseError;    // an erase ends with this error text
    float stallAt = 0;          // a burn stops reporting at this percent until aborted (0: never)

    std::wstring Name() const; // "E: VENDOR PRODUCT"
    bool HasMedium() const { return mediumType != BS_MEDIUM_NONE; }
    bool CanWriteMedium() const; // the drive writes this kind of medium
    bool Fails(const wchar_t* function) const;
};

const wchar_t* MediumTypeName(int type);
bool IsRewritable(int type);
bool IsWriteOnce(int type);
// Reads "FoxSDK.ini"-style configuration.
std::vector<VirtualDevice> LoadDevices(const std::wstring& iniPath);
void SaveMedium(const std::wstring& iniPath, const VirtualDevice& device);
uint64_t CapabilitiesFromNames(const std::wstring& names);

} // namespace foxsdk
