// Video-manager information (VIDEO_TS.IFO and its backup): the disc's title list, each title
// set's attributes and the first-play program chain that starts title 1.
#include "dvd/AuthorFile.h"
#include "dvd/AuthorModel.h"

#include <algorithm>
#include <cstring>

namespace
{
// Rounds up: a length of exactly one sector gives 1, one byte more gives 2, and 0 gives 0.
int Sectors(size_t bytes) { return static_cast<int>((bytes + AUTHOR_SECTOR - 1) / AUTHOR_SECTOR); }

// Uses the same rounding as Sectors(), so a padded table fills exactly the sectors counted for it;
// an aligned or empty table keeps its size.
void PadToSector(std::vector<uint8_t>& data)
{
    data.resize((data.size() + AUTHOR_SECTOR - 1) / AUTHOR_SECTOR * AUTHOR_SECTOR, 0);
}
} // namespace

void ReadVtsIfo(const std::string& path, struAuthorVtsInfo& info)
{
    AuthorFile file;
    if (!file.Open(path, AuthorFile::READ))
        AuthorFail("ERR:  cannot open %s: %s\n", path.c_str(), AuthorFile::LastErrorText().c_str());
    long long size = file.Size();
    // The lower limit keeps the fixed offsets below, the highest being 0x3FF, and the chapter
    // table's header in the second sector inside the buffer.
    if (size < 2 * AUTHOR_SECTOR || size > (64 << 20))
        AuthorFail("ERR:  %s is not a title set information file\n", path.c_str());
    std::vector<uint8_t> data(static_cast<size_t>(size));
    if (file.Read(data.data(), data.size()) != size)
        AuthorFail("ERR:  cannot read %s: %s\n", path.c_str(), AuthorFile::LastErrorText().c_str());
    file.Close();

    info.hasMenus = data[0xD0] || data[0xD1] || data[0xD2] || data[0xD3];
    // The field holds the number of the last sector, so 99 means 100 sectors. WriteVmgIfo adds
    // this size to find where the next title set starts.
    info.sizeSectors = static_cast<int>(AuthorGet32(&data[0x0C]) + 1);
    std::memcpy(info.category, &data[0x22], 4);
    std::memcpy(info.attributes, &data[0x100], 768);

    const uint8_t* ptt = &data[AUTHOR_SECTOR];
    const size_t available = data.size() - AUTHOR_SECTOR;
    int titles = static_cast<int>(AuthorGet16(ptt));
    // The header takes 8 bytes and each title a 4-byte offset; checking this first keeps the
    // offset reads in the loop inside the buffer.
    if (8 + 4 * static_cast<size_t>(titles) > available)
        AuthorFail("ERR:  %s has a damaged chapter table\n", path.c_str());
    info.titleCount = titles;
    info.chaptersPerTitle.assign(static_cast<size_t>(titles), 0);
    uint32_t endAddress = AuthorGet32(ptt + 4);
    for (int i = 0; i < titles; ++i)
    {
        // A title's chapters take 4 bytes each, so the gap to the next title's offset gives their
        // number. With 2 titles the first list starts at 8 + 4 * 2 = 16; if the second starts at
        // 36, title 1 has (36 - 16) / 4 = 5 chapters. The end address names the last byte, hence
        // the + 1 for the last title.
        uint32_t offset = i == 0 ? 8 + 4 * titles : AuthorGet32(ptt + 8 + 4 * i);
        uint32_t next = i + 1 < titles ? AuthorGet32(ptt + 8 + 4 * (i + 1)) : endAddress + 1;
        // Offsets that run backwards give 0 chapters; the unsigned subtraction would otherwise
        // wrap to a huge count.
        info.chaptersPerTitle[static_cast<size_t>(i)] = next >= offset ? static_cast<int>((next - offset) / 4) : 0;
    }
}

// Sizes both tables first, because the header and the title entries need sector positions that
// depend on those sizes. The result is the header sector, the title table, then the attribute
// table. Of menuGroup, just whether it has VOBs matters.
std::vector<uint8_t> WriteVmgIfo(const struAuthorPgc* firstPlay, const struAuthorPgcGroup* menuGroup,
                                 const std::vector<struAuthorVtsInfo>& summaries)
{
    (void)firstPlay; // the engine makes its own first-play PGC: one command that starts the disc
    const bool vmgMenus = menuGroup && !menuGroup->vobSet.vobs.empty();
    const size_t n = summaries.size();
    size_t titles = 0;
    for (const struAuthorVtsInfo& info : summaries) titles += static_cast<size_t>(info.titleCount);

    std::vector<uint8_t> tt(8 + 12 * titles, 0);
    // Each title set costs 780 bytes: a 4-byte offset and a 776-byte record.
    std::vector<uint8_t> atrt(780 * n + 8, 0);
    const int ttStart = 1;
    const int atrtStart = ttStart + Sectors(tt.size());
    const int ifoSectors = atrtStart + Sectors(atrt.size());
    const int menuSectors = 0;

    AuthorPut16(&tt[0], static_cast<unsigned>(titles));
    AuthorPut32(&tt[4], static_cast<uint32_t>(8 + 12 * titles - 1));
    size_t at = 8;
    // The first title set follows the IFO and its equally long backup. With 3 IFO sectors it
    // starts at 6, and if it is 1000 sectors long the next one starts at 1006.
    int64_t setStart = 2 * ifoSectors + menuSectors;
    for (size_t v = 0; v < n; ++v)
    {
        const struAuthorVtsInfo& info = summaries[v];
        for (int t = 0; t < info.titleCount; ++t)
        {
            tt[at] = 0x3C;
            tt[at + 1] = 1;
            AuthorPut16(&tt[at + 2], static_cast<unsigned>(info.chaptersPerTitle[static_cast<size_t>(t)]));
            // Title set and title numbers count from 1, and titles restart at 1 in each set.
            tt[at + 6] = uint8_t(v + 1);
            tt[at + 7] = uint8_t(t + 1);
            AuthorPut32(&tt[at + 8], static_cast<uint32_t>(setStart));
            at += 12;
        }
        setStart += info.sizeSectors;
    }

    AuthorPut16(&atrt[0], static_cast<unsigned>(n));
    AuthorPut32(&atrt[4], static_cast<uint32_t>(780 * n + 7));
    for (size_t v = 0; v < n; ++v)
    {
        // Records follow the whole offset list: with 2 sets the first is at 8 + 8 = 16 and the
        // second at 792.
        size_t record = 8 + 4 * n + 776 * v;
        AuthorPut32(&atrt[8 + 4 * v], static_cast<uint32_t>(record));
        // 0x307 is 775, the offset of the record's last byte: 4 + 4 + 768 = 776 bytes.
        AuthorPut32(&atrt[record], 0x307);
        std::memcpy(&atrt[record + 4], summaries[v].category, 4);
        std::memcpy(&atrt[record + 8], summaries[v].attributes, 768);
    }

    std::vector<uint8_t> image(AUTHOR_SECTOR, 0);
    uint8_t* mat = image.data();
    std::copy_n("DVDVIDEO-VMG", 12, mat);
    AuthorPut32(mat + 0x0C, static_cast<uint32_t>(2 * ifoSectors + menuSectors - 1));
    AuthorPut32(mat + 0x1C, static_cast<uint32_t>(ifoSectors - 1));
    AuthorPut16(mat + 0x20, 0x0011);
    AuthorPut16(mat + 0x26, 1);
    AuthorPut16(mat + 0x28, 1);
    mat[0x2A] = 1;
    AuthorPut16(mat + 0x3E, static_cast<unsigned>(n));
    const char provider[] = "VQ DVD Author";
    std::memcpy(mat + 0x40, provider, std::min<size_t>(std::strlen(provider), 31));
    const int firstPlayCommands = 1;
    // Offset of the last byte in use: the command table at 0x4EC has an 8-byte header and one
    // 8-byte command, so it ends at 0x4FB.
    AuthorPut32(mat + 0x80, static_cast<uint32_t>(0x4EC + 8 * firstPlayCommands + 7));
    AuthorPut32(mat + 0x84, 0x400);
    AuthorPut32(mat + 0xC4, static_cast<uint32_t>(ttStart));
    AuthorPut32(mat + 0xD0, static_cast<uint32_t>(atrtStart));

    uint8_t* pgc = mat + 0x400;
    pgc[0x07] = 0xC0;
    AuthorPut16(pgc + 0xE4, 0xEC);
    AuthorPut16(pgc + 0xEC, firstPlayCommands);
    AuthorPut16(pgc + 0xF2, 8 * firstPlayCommands + 7);
    static const uint8_t kMenuCommand[8] = {0x30, 0x06, 0x00, 0x00, 0x00, 0x42, 0x00, 0x00};
    static const uint8_t kTitlesetMenuCommand[8] = {0x30, 0x06, 0x00, 0x01, 0x01, 0x83, 0x00, 0x00};
    static const uint8_t kTitleCommand[8] = {0x30, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00};
    // The disc's own menu wins, then the menu of the first title set, then title 1. Menus in later
    // title sets do not affect the choice.
    const uint8_t* command = vmgMenus                                        ? kMenuCommand
                             : (!summaries.empty() && summaries[0].hasMenus) ? kTitlesetMenuCommand
                                                                             : kTitleCommand;
    std::memcpy(pgc + 0xF4, command, 8);

    // Padding has to come before the tables are joined, or the attribute table would not begin at
    // sector atrtStart.
    PadToSector(tt);
    PadToSector(atrt);
    image.insert(image.end(), tt.begin(), tt.end());
    image.insert(image.end(), atrt.begin(), atrt.end());
    return image;
}
