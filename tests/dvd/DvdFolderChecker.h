// Self-consistency checks of an authored VIDEO_TS folder: backups, VOBU map, navigation packs,
// cell addresses, time maps, sizes and the VOB file limit.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class DvdFolderChecker
{
public:
    explicit DvdFolderChecker(const std::string& outputFolder);
    ~DvdFolderChecker();
    DvdFolderChecker(const DvdFolderChecker&) = delete;
    DvdFolderChecker& operator=(const DvdFolderChecker&) = delete;
    // One line per problem; empty when the folder is consistent.
    std::vector<std::string> Check();

    int TitleCount() const { return m_titleCount; }
    int VobuCount() const { return static_cast<int>(m_vobus.size()); }
    const std::vector<uint32_t>& VobuSectors() const { return m_vobus; }
    // Aspect code of the sequence headers the IFO's video attributes call for (2 for 4:3, 3
    // for 16:9; MPEG-1 codes for an MPEG-1 set), and how many headers the title VOBs hold.
    int DeclaredAspectCode() const { return m_declaredAspectCode; }
    int SequenceHeaderCount() const { return m_sequenceHeaders; }
    // The 2048-byte sector `sector` of the title VOBs (empty when out of range).
    std::vector<uint8_t> ReadVobSector(uint32_t sector) const;
    static std::vector<uint8_t> ReadFile(const std::string& path);

private:
    void Problem(const char* format, ...);
    void CheckVmg();
    void CheckVts();
    void CheckNavigationPacks(const std::vector<uint8_t>& ifo);
    void CheckSequenceHeaders(const std::vector<uint8_t>& ifo);

    std::string m_videoTs;
    std::vector<std::string> m_problems;
    std::vector<std::string> m_vobFiles;
    std::vector<long long> m_vobSizes;
    mutable std::vector<FILE*> m_openVobs; // kept open while checking: one pack read per VOBU
    long long m_totalVobSectors = 0;
    std::vector<uint32_t> m_vobus;
    struct Cell
    {
        int vob, cell;
        uint32_t first, last;
    };
    std::vector<Cell> m_cells;
    int m_titleCount = 0;
    int m_declaredAspectCode = 0;
    int m_sequenceHeaders = 0;
};
