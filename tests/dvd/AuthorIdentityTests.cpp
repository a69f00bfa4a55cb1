// Speed work on the engine must not change a byte it writes: every file of folders authored from
// a table of synthetic inputs is compared with the fingerprint of what the engine wrote before
// that work (the same inputs, the same calls). A changed fingerprint names the file and input.
#include "AuthorTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>

namespace
{
// FNV-1a over the whole file, with its length: enough to notice any changed, moved or lost byte.
uint64_t Fingerprint(const Bytes& bytes)
{
    uint64_t hash = 14695981039346656037ull;
    for (uint8_t byte : bytes) hash = (hash ^ byte) * 1099511628211ull;
    return hash ^ (static_cast<uint64_t>(bytes.size()) << 1);
}

struct IdentityCase
{
    const char* name;
    std::vector<SimpleTitleOptions> titles;
    int vobFileSectors; // 0: the engine's own limit
};

SimpleTitleOptions Title(int vobus, int aspectCode, int rateCode, int videoFormat, SimpleTitleOptions::Audio audio,
                         int leadingSectors = 0, int fillerPerPicture = 300)
{
    SimpleTitleOptions options;
    options.vobus = vobus;
    options.aspectCode = aspectCode;
    options.rateCode = rateCode;
    options.videoFormat = videoFormat;
    if (rateCode == 4) options.height = 480;
    options.audio = audio;
    options.leadingSectors = leadingSectors;
    options.fillerPerPicture = fillerPerPicture;
    return options;
}

// Pictures of nearly a whole sector each, so that a long title goes round the copy's ring.
const int kBigFiller = 1800;

std::vector<IdentityCase> Cases()
{
    using A = SimpleTitleOptions;
    return {
        {"PAL 4:3 with MPEG audio", {Title(6, 2, 3, 1, A::MPEG)}, 0},
        {"PAL 16:9 with AC-3 after packs before the first navigation pack", {Title(8, 3, 3, 1, A::AC3, 5)}, 0},
        {"square-pixel aspect code rewritten to the declared aspect, LPCM", {Title(5, 1, 3, 1, A::LPCM)}, 0},
        {"NTSC without audio", {Title(7, 2, 4, 2, A::NONE)}, 0},
        {"long title over many ring turns and VOB files", {Title(200, 2, 3, 1, A::MPEG, 0, kBigFiller)}, 700},
        {"three titles in one set",
         {Title(4, 2, 3, 1, A::AC3), Title(30, 2, 3, 1, A::AC3, 0, kBigFiller), Title(3, 2, 3, 1, A::AC3, 2)},
         500},
    };
}

// What one authored folder holds: each information file with its backup (the same bytes), and the
// title set's VOB files in their order.
std::map<std::string, uint64_t> Folder(uint64_t videoManager, uint64_t titleSet, std::initializer_list<uint64_t> vobs)
{
    std::map<std::string, uint64_t> files = {{"VIDEO_TS.BUP", videoManager},
                                             {"VIDEO_TS.IFO", videoManager},
                                             {"VTS_01_0.BUP", titleSet},
                                             {"VTS_01_0.IFO", titleSet}};
    int number = 1;
    for (uint64_t vob : vobs) files["VTS_01_" + std::to_string(number++) + ".VOB"] = vob;
    return files;
}

// The fingerprints of the engine before the speed work, in the order of Cases().
const std::map<std::string, uint64_t> kBefore[] = {
    Folder(0xeb7b083a9d087158ull, 0x4d18de69f1f479c3ull, {0x615c08422dcc972bull}),
    Folder(0xbefe57a4ee3b0d07ull, 0x8230d722fddcaf35ull, {0xf2fc771690a95e55ull}),
    Folder(0x1db73b5519a91fd8ull, 0xbc587f1eb177c0e5ull, {0xdd9cf12f47fa008full}),
    Folder(0x3b41d4d122202c30ull, 0x4f2fd8f37abb19f5ull, {0xb6362b529781a7c2ull}),
    Folder(0xeb7b083a9d087158ull, 0xc8ddf71d92ad2ab5ull,
           {0x01dfbee6ebe9718bull, 0x95a36f06b4230a7full, 0x488c9136fe847ad6ull, 0xa71f99854639dd4bull}),
    Folder(0xb928522aa5e917d9ull, 0xb81b1d13edd3af29ull, {0xc0b3d30bb9ea3f0eull, 0xf90a74d02b54e8f5ull}),
};

TEST(AuthorIdentity, EveryFileMatchesWhatTheEngineWroteBeforeTheSpeedWork)
{
    const std::vector<IdentityCase> cases = Cases();
    ASSERT_EQ(sizeof(kBefore) / sizeof(kBefore[0]), cases.size());
    const int savedLimit = g_authorVobFileSectorLimit;
    for (size_t k = 0; k < cases.size(); ++k)
    {
        const IdentityCase& c = cases[k];
        SCOPED_TRACE(c.name);
        AuthorTempFolder folder;
        std::vector<AuthorTitle> titles;
        for (size_t t = 0; t < c.titles.size(); ++t)
        {
            std::string path = folder / ("title" + std::to_string(t) + ".mpg");
            ASSERT_TRUE(MakeSimpleTitle(c.titles[t]).Save(path));
            titles.push_back({path, 2});
        }
        g_authorVobFileSectorLimit = c.vobFileSectors ? c.vobFileSectors : savedLimit;
        std::string error;
        const int result = AuthorTitles(folder / "dvd", titles, 300, 0, &error);
        g_authorVobFileSectorLimit = savedLimit;
        ASSERT_EQ(0, result) << error;

        std::map<std::string, uint64_t> written;
        WIN32_FIND_DATAA data;
        HANDLE find = ::FindFirstFileA((folder / "dvd/VIDEO_TS/*").c_str(), &data);
        ASSERT_NE(INVALID_HANDLE_VALUE, find);
        do {
            std::string name = data.cFileName;
            if (name != "." && name != "..")
                written[name] = Fingerprint(ReadWholeFile(folder / ("dvd/VIDEO_TS/" + name)));
        } while (::FindNextFileA(find, &data));
        ::FindClose(find);
        std::string listing;
        for (const auto& entry : written)
        {
            char line[128];
            std::snprintf(line, sizeof(line), "{\"%s\", 0x%016llxull}, ", entry.first.c_str(),
                          static_cast<unsigned long long>(entry.second));
            listing += line;
        }
        EXPECT_EQ(kBefore[k], written) << "written: " << listing;
    }
}
} // namespace
