/*
 * Loads simulated drives from an ini file and answers what each drive and its medium can do.
 * LoadDevices turns each numbered section into one VirtualDevice, using the small readers below
 * and a default for every missing key. The records are copies in memory, so a change to a medium
 * lasts only once SaveMedium has written it back to the same section, where the next load finds
 * it. Medium types and capability bits stay separate until CanWriteMedium matches them.
 */
#include "companions/burner/VirtualDevice.h"

#include <cwchar>
#include <cwctype>

namespace foxsdk
{

namespace
{

std::wstring ReadString(const std::wstring& ini, const std::wstring& section, const wchar_t* key, const wchar_t* def)
{
    // Longer values are cut to 1023 characters. A key that is present but empty gives an empty
    // text, not the default.
    wchar_t buffer[1024] = {};
    GetPrivateProfileStringW(section.c_str(), key, def, buffer, 1024, ini.c_str());
    return buffer;
}

double ReadNumber(const std::wstring& ini, const std::wstring& section, const wchar_t* key, double def)
{
    // Numbers are read as text and returned as double because disc sizes exceed 32 bits. Text that
    // is not a number gives 0, not the default.
    std::wstring text = ReadString(ini, section, key, L"");
    if (text.empty()) return def;
    return wcstod(text.c_str(), nullptr);
}

std::vector<std::wstring> SplitList(const std::wstring& text)
{
    std::vector<std::wstring> items;
    size_t start = 0;
    // The last item has no comma after it: end becomes the text's size, start moves one past it
    // and the loop stops. Items are trimmed and empty ones dropped, but inner spaces stay, so "
    // DVD-R DL ,,CD-R" gives "DVD-R DL" and "CD-R".
    while (start <= text.size())
    {
        size_t end = text.find(L',', start);
        if (end == std::wstring::npos) end = text.size();
        std::wstring item = text.substr(start, end - start);
        while (!item.empty() && iswspace(item.front())) item.erase(item.begin());
        while (!item.empty() && iswspace(item.back())) item.pop_back();
        if (!item.empty()) items.push_back(item);
        start = end + 1;
    }
    return items;
}

struct CapabilityName
{
    const wchar_t* name;
    uint64_t bit;
};
// Names are compared whole, so "DVD-R" does not also match "DVD-R DL"; a dual-layer drive must
// list both to have both bits.
const CapabilityName kCapabilityNames[] = {
    {L"CD-R", BS_WRITE_CDR},         {L"CD-RW", BS_WRITE_CDRW},
    {L"DVD-ROM", BS_READ_DVD},       {L"DVD-R", BS_WRITE_DVDR},
    {L"DVD-RW", BS_WRITE_DVDRW},     {L"DVD-RAM", BS_WRITE_DVDRAM},
    {L"DVD+R", BS_WRITE_DVDPLUSR},   {L"DVD+RW", BS_WRITE_DVDPLUSRW},
    {L"DVD-R DL", BS_WRITE_DVDR_DL}, {L"DVD+R DL", BS_WRITE_DVDPLUSR_DL},
};

} // namespace

uint64_t CapabilitiesFromNames(const std::wstring& names)
{
    // Case is ignored and unknown names add nothing: "cd-r, DVD+R DL" gives 0x200000000001, bit 0
    // from the first and bit 45 from the second.
    uint64_t bits = 0;
    for (const std::wstring& item : SplitList(names))
        for (const CapabilityName& entry : kCapabilityNames)
            if (_wcsicmp(item.c_str(), entry.name) == 0) bits |= entry.bit;
    return bits;
}

const wchar_t* MediumTypeName(int type)
{
    switch (type)
    {
        case BS_MEDIUM_CDROM: return L"CD-ROM";
        case BS_MEDIUM_CDR: return L"CD-R";
        case BS_MEDIUM_CDRW: return L"CD-RW";
        case BS_MEDIUM_DVDROM: return L"DVD-ROM";
        case BS_MEDIUM_DVDR: return L"DVD-R";
        case BS_MEDIUM_DVDPLUSR: return L"DVD+R";
        case BS_MEDIUM_DVDRAM: return L"DVD-RAM";
        case BS_MEDIUM_DVDRW_RO: return L"DVD-RW Restricted Overwrite";
        case BS_MEDIUM_DVDRW_SEQ: return L"DVD-RW Sequential";
        case BS_MEDIUM_DVDPLUSRW: return L"DVD+RW";
        case BS_MEDIUM_BDROM: return L"BD-ROM";
        case BS_MEDIUM_BDR: return L"BD-R";
        case BS_MEDIUM_BDRE: return L"BD-RE";
        case BS_MEDIUM_DVDROM_DL: return L"DVD-ROM DL";
        case BS_MEDIUM_DVDR_DL: return L"DVD-R DL";
        case BS_MEDIUM_DVDPLUSRW_DL: return L"DVD+RW DL";
        case BS_MEDIUM_DVDPLUSR_DL: return L"DVD+R DL";
        // BS_MEDIUM_NONE ends here too, so a caller that wants BS_NDEF for an empty tray must test
        // HasMedium first.
        default: return L"Unknown Medium";
    }
}

bool IsRewritable(int type)
{
    // No type is both rewritable and write-once; the ROM types and an empty tray are neither.
    return type == BS_MEDIUM_CDRW || type == BS_MEDIUM_DVDRAM || type == BS_MEDIUM_DVDRW_RO ||
           type == BS_MEDIUM_DVDRW_SEQ || type == BS_MEDIUM_DVDPLUSRW || type == BS_MEDIUM_DVDPLUSRW_DL ||
           type == BS_MEDIUM_BDRE;
}

bool IsWriteOnce(int type)
{
    return type == BS_MEDIUM_CDR || type == BS_MEDIUM_DVDR || type == BS_MEDIUM_DVDPLUSR || type == BS_MEDIUM_DVDR_DL ||
           type == BS_MEDIUM_DVDPLUSR_DL || type == BS_MEDIUM_BDR;
}

std::wstring VirtualDevice::Name() const
{
    std::wstring name(1, letter);
    // With vendor and product cut to 8 and 16 characters on loading, the name has at most 28,
    // which fits the 50 wide characters of a GetDevices entry.
    name += L": " + vendor + L" " + product;
    return name;
}

bool VirtualDevice::CanWriteMedium() const
{
    switch (mediumType)
    {
        case BS_MEDIUM_CDR: return (capabilities & BS_WRITE_CDR) != 0;
        case BS_MEDIUM_CDRW: return (capabilities & BS_WRITE_CDRW) != 0;
        case BS_MEDIUM_DVDR: return (capabilities & BS_WRITE_DVDR) != 0;
        case BS_MEDIUM_DVDPLUSR: return (capabilities & BS_WRITE_DVDPLUSR) != 0;
        case BS_MEDIUM_DVDRAM: return (capabilities & BS_WRITE_DVDRAM) != 0;
        // Both DVD-RW recording formats share one capability bit, as do single and dual layer
        // DVD+RW below.
        case BS_MEDIUM_DVDRW_RO:
        case BS_MEDIUM_DVDRW_SEQ: return (capabilities & BS_WRITE_DVDRW) != 0;
        case BS_MEDIUM_DVDPLUSRW:
        case BS_MEDIUM_DVDPLUSRW_DL: return (capabilities & BS_WRITE_DVDPLUSRW) != 0;
        case BS_MEDIUM_DVDR_DL: return (capabilities & BS_WRITE_DVDR_DL) != 0;
        case BS_MEDIUM_DVDPLUSR_DL: return (capabilities & BS_WRITE_DVDPLUSR_DL) != 0;
        // An empty tray, the ROM types and the BD types, which have no write bit in the mask, are
        // refused.
        default: return false;
    }
}

bool VirtualDevice::Fails(const wchar_t* function) const
{
    // The list is split again on each call and matched by whole name, ignoring case; an empty list
    // makes nothing fail.
    for (const std::wstring& item : SplitList(failFunctions))
        if (_wcsicmp(item.c_str(), function) == 0) return true;
    return false;
}

std::vector<VirtualDevice> LoadDevices(const std::wstring& iniPath)
{
    std::vector<VirtualDevice> devices;
    int count = GetPrivateProfileIntW(L"General", L"Devices", 0, iniPath.c_str());
    if (count > BS_MAX_DEVICES) count = BS_MAX_DEVICES;
    for (int i = 0; i < count; ++i)
    {
        VirtualDevice device;
        // Sections are numbered from 0. A missing one still yields a device, made of defaults, so
        // the count alone decides how many there are.
        device.section = L"Device" + std::to_wstring(i);
        const std::wstring& s = device.section;
        std::wstring letter = ReadString(iniPath, s, L"Letter", L"");
        device.letter = letter.empty() ? (wchar_t)(L'E' + i) : (wchar_t)towupper(letter[0]);
        // The three texts are cut to what the GetDeviceInformation buffers hold beside their
        // terminators.
        device.vendor = ReadString(iniPath, s, L"Vendor", L"VIRTUAL").substr(0, 8);
        device.product = ReadString(iniPath, s, L"Product", L"DVD-RW").substr(0, 16);
        device.revision = ReadString(iniPath, s, L"Revision", L"1.00").substr(0, 4);
        device.writer = GetPrivateProfileIntW(s.c_str(), L"Writer", 1, iniPath.c_str()) != 0;
        device.ready = GetPrivateProfileIntW(s.c_str(), L"Ready", 1, iniPath.c_str()) != 0;
        // Reading DVDs is granted to every drive, whether or not the list names it.
        device.capabilities = CapabilitiesFromNames(ReadString(iniPath, s, L"Capabilities", L"")) | BS_READ_DVD;
        device.maxReadKBps = (int32_t)ReadNumber(iniPath, s, L"MaxReadKBps", 16 * BS_DVD_1X_KBPS);
        for (const std::wstring& item : SplitList(ReadString(iniPath, s, L"WriteSpeeds", L"")))
        {
            // Text that is not a number becomes 0 and is dropped. Nothing sorts the list, so the
            // ini file must give the fastest speed first.
            float factor = (float)wcstod(item.c_str(), nullptr);
            if (factor > 0 && device.writeSpeeds.size() < BS_MAX_SPEEDS) device.writeSpeeds.push_back(factor);
        }
        device.writeKBps = (int32_t)ReadNumber(iniPath, s, L"WriteKBps", 0);
        device.eraseMs = (int32_t)ReadNumber(iniPath, s, L"EraseMs", 300);
        device.mediumType = (int)ReadNumber(iniPath, s, L"MediumType", BS_MEDIUM_NONE);
        device.mediumStatus = (int)ReadNumber(iniPath, s, L"MediumStatus", BS_DISC_STATUS_EMPTY);
        device.usedBytes = ReadNumber(iniPath, s, L"MediumUsedBytes", 0);
        // The medium's size: its capacity, or else its free bytes beside the used ones.
        double freeBytes = ReadNumber(iniPath, s, L"MediumFreeBytes", -1);
        // The default of -1 marks free bytes as absent, since 0 is a valid value for a full disc.
        // A given capacity wins over free bytes. With 1000 used and 500 free, the capacity becomes
        // 1500.
        device.sizedByFreeBytes = ReadString(iniPath, s, L"MediumCapacityBytes", L"").empty() && freeBytes >= 0;
        device.capacityBytes = device.sizedByFreeBytes ? device.usedBytes + freeBytes
                                                       : ReadNumber(iniPath, s, L"MediumCapacityBytes", 4700372992.0);
        device.failFunctions = ReadString(iniPath, s, L"FailFunctions", L"");
        device.burnError = ReadString(iniPath, s, L"BurnError", L"");
        device.eraseError = ReadString(iniPath, s, L"EraseError", L"");
        device.stallAt = (float)ReadNumber(iniPath, s, L"StallAt", 0);
        devices.push_back(device);
    }
    return devices;
}

void SaveMedium(const std::wstring& iniPath, const VirtualDevice& device)
{
    wchar_t number[64];
    swprintf(number, 64, L"%d", device.mediumStatus);
    WritePrivateProfileStringW(device.section.c_str(), L"MediumStatus", number, iniPath.c_str());
    // Written as whole bytes without an exponent, so that large sizes keep all their digits.
    swprintf(number, 64, L"%.0f", device.usedBytes);
    WritePrivateProfileStringW(device.section.c_str(), L"MediumUsedBytes", number, iniPath.c_str());
    // Free bytes must shrink as used bytes grow, because the next load adds them up again. If a
    // burn raises 1000 used of 1500 to 1200, 300 is stored and the sum stays 1500; the old 500
    // would enlarge the disc to 1700.
    if (device.sizedByFreeBytes)
    {
        swprintf(number, 64, L"%.0f", device.capacityBytes - device.usedBytes);
        WritePrivateProfileStringW(device.section.c_str(), L"MediumFreeBytes", number, iniPath.c_str());
    }
}

} // namespace foxsdk
