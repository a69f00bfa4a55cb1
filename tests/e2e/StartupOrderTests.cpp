// The movie editor slider's two registered messages are the program's first global object: the
// start-up code runs the constructor list of Reelmill.exe from its end, so the slider's constructor
// must be the list's last entry; and in the running program the object holds the two numbers.
#include <windows.h>
#include <psapi.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <string>
#include <vector>
#include "support/ExternalProcess.h"
#include "support/ProgramFolder.h"
#include "support/WindowDriver.h"

using namespace testsupport;

namespace
{

// The symbols of a PE image's COFF symbol table (the program is linked with it) by name and
// virtual address, and the bytes of its sections by virtual address.
class PeImage
{
public:
    explicit PeImage(const std::string& bytes) : m_bytes(bytes) { Parse(); }

    bool Valid() const { return m_valid; }
    ULONGLONG ImageBase() const { return m_imageBase; }
    // Virtual address of a symbol, 0 when it is missing.
    ULONGLONG Address(const std::string& name) const
    {
        auto found = m_byName.find(name);
        return found == m_byName.end() ? 0 : found->second;
    }
    // The names at a virtual address.
    std::vector<std::string> NamesAt(ULONGLONG address) const
    {
        std::vector<std::string> names;
        auto range = m_byAddress.equal_range(address);
        for (auto it = range.first; it != range.second; ++it) names.push_back(it->second);
        return names;
    }
    // The 64-bit value at a virtual address inside a section's file data.
    bool Read64(ULONGLONG address, ULONGLONG& value) const
    {
        for (const IMAGE_SECTION_HEADER& section : m_sections)
        {
            const ULONGLONG start = m_imageBase + section.VirtualAddress;
            if (address < start || address + 8 > start + section.SizeOfRawData) continue;
            const size_t offset = section.PointerToRawData + (size_t)(address - start);
            if (offset + 8 > m_bytes.size()) return false;
            memcpy(&value, m_bytes.data() + offset, 8);
            return true;
        }
        return false;
    }

private:
    template <class T> bool At(size_t offset, T& out) const
    {
        if (offset + sizeof(T) > m_bytes.size()) return false;
        memcpy(&out, m_bytes.data() + offset, sizeof(T));
        return true;
    }
    void Parse()
    {
        IMAGE_DOS_HEADER dos;
        IMAGE_NT_HEADERS64 nt;
        if (!At(0, dos) || dos.e_magic != IMAGE_DOS_SIGNATURE || !At(dos.e_lfanew, nt)) return;
        if (nt.Signature != IMAGE_NT_SIGNATURE || nt.OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC) return;
        m_imageBase = nt.OptionalHeader.ImageBase;
        const size_t sections =
            dos.e_lfanew + offsetof(IMAGE_NT_HEADERS64, OptionalHeader) + nt.FileHeader.SizeOfOptionalHeader;
        for (WORD n = 0; n < nt.FileHeader.NumberOfSections; ++n)
        {
            IMAGE_SECTION_HEADER section;
            if (!At(sections + n * sizeof(section), section)) return;
            m_sections.push_back(section);
        }
        const size_t symbols = nt.FileHeader.PointerToSymbolTable;
        const DWORD count = nt.FileHeader.NumberOfSymbols;
        if (symbols == 0 || count == 0) return;
        const size_t strings = symbols + (size_t)count * IMAGE_SIZEOF_SYMBOL;
        for (DWORD n = 0; n < count; ++n)
        {
            IMAGE_SYMBOL symbol;
            if (!At(symbols + (size_t)n * IMAGE_SIZEOF_SYMBOL, symbol)) return;
            std::string name;
            if (symbol.N.Name.Short == 0)
            {
                const size_t at = strings + symbol.N.Name.Long;
                if (at >= m_bytes.size()) return;
                name = m_bytes.c_str() + at;
            }
            else
            {
                name.assign(reinterpret_cast<const char*>(symbol.N.ShortName),
                            strnlen(reinterpret_cast<const char*>(symbol.N.ShortName), 8));
            }
            if (symbol.SectionNumber > 0 && symbol.SectionNumber <= (SHORT)m_sections.size())
            {
                const ULONGLONG address =
                    m_imageBase + m_sections[symbol.SectionNumber - 1].VirtualAddress + symbol.Value;
                m_byName.emplace(name, address);
                m_byAddress.emplace(address, name);
            }
            n += symbol.NumberOfAuxSymbols;
        }
        m_valid = true;
    }

    std::string m_bytes;
    bool m_valid = false;
    ULONGLONG m_imageBase = 0;
    std::vector<IMAGE_SECTION_HEADER> m_sections;
    std::map<std::string, ULONGLONG> m_byName;
    std::multimap<ULONGLONG, std::string> m_byAddress;
};

const char kSliderMessagesConstructor[] = "_GLOBAL__sub_I.01000__ZN23MovieEditSliderMessagesC2Ev";

} // namespace

TEST(StartupOrder, SliderMessagesAreConstructedBeforeEveryOtherGlobal)
{
    const PeImage image(ReadFileBytes(BuildProgramFolder() + L"\\Reelmill.exe"));
    ASSERT_TRUE(image.Valid());
    const ULONGLONG list = image.Address("__CTOR_LIST__");
    ASSERT_NE(0u, list);

    // -1, the constructors, 0; the start-up code calls them from the last to the first.
    ULONGLONG head = 0;
    ASSERT_TRUE(image.Read64(list, head));
    ASSERT_EQ(~0ull, head);
    std::vector<ULONGLONG> constructors;
    for (ULONGLONG at = list + 8;; at += 8)
    {
        ULONGLONG entry = 0;
        ASSERT_TRUE(image.Read64(at, entry));
        if (entry == 0) break;
        constructors.push_back(entry);
        ASSERT_LT(constructors.size(), 10000u);
    }
    ASSERT_GT(constructors.size(), 1u);
    // The runtime's own entries (the unwind tables' registration) run first; of the global
    // objects' initialisers, the slider's messages come first.
    std::string firstGlobal;
    for (auto it = constructors.rbegin(); it != constructors.rend() && firstGlobal.empty(); ++it)
    {
        for (const std::string& name : image.NamesAt(*it))
        {
            if (name.compare(0, 14, "_GLOBAL__sub_I") == 0) firstGlobal = name;
        }
    }
    EXPECT_EQ(kSliderMessagesConstructor, firstGlobal);
    // Exactly once: no other entry builds them again.
    int built = 0;
    for (ULONGLONG constructor : constructors)
    {
        for (const std::string& name : image.NamesAt(constructor)) built += name == kSliderMessagesConstructor;
    }
    EXPECT_EQ(1, built);
    // The program's own globals are among those that follow.
    for (const char* global : {"g_profileManager", "theBurner", "theApp", "g_appSetting", "g_instanceChecker"})
        EXPECT_NE(0u, image.Address(global)) << global;
}

TEST(StartupOrder, TheRunningProgramHoldsTheRegisteredNumbers)
{
    const PeImage image(ReadFileBytes(BuildProgramFolder() + L"\\Reelmill.exe"));
    ASSERT_TRUE(image.Valid());
    const ULONGLONG object = image.Address("g_movieEditSliderMessages");
    ASSERT_NE(0u, object);

    TempProgramFolder folder;
    ASSERT_TRUE(folder.Valid());
    ExternalProcess program;
    ASSERT_TRUE(program.Start(folder.File(L"Reelmill.exe")));
    const HWND mainWindow = WaitForMainWindow(program.Id(), L"Reelmill");
    ASSERT_NE(nullptr, mainWindow);

    HMODULE modules[1] = {};
    DWORD needed = 0;
    ASSERT_TRUE(::EnumProcessModules(program.Handle(), modules, sizeof(modules), &needed));
    const ULONGLONG loadedAt = (ULONGLONG)(ULONG_PTR)modules[0];
    UINT numbers[2] = {};
    SIZE_T read = 0;
    ASSERT_TRUE(::ReadProcessMemory(program.Handle(), (LPCVOID)(ULONG_PTR)(object - image.ImageBase() + loadedAt),
                                    numbers, sizeof(numbers), &read));
    EXPECT_EQ(::RegisterWindowMessageW(L"RANGE_CHANGING{2E7439A4-12DB-42a2-BB95-3462B3EC39CE}CMovieEditSlider"),
              numbers[0]);
    EXPECT_EQ(::RegisterWindowMessageW(L"RANGE_CHANGED{2E7439A4-12DB-42a2-BB95-3462B3EC39CF}CMovieEditSlider"),
              numbers[1]);
    ::PostMessageW(mainWindow, WM_CLOSE, 0, 0);
    EXPECT_TRUE(program.WaitForExit(kHarnessTimeoutMs));
}
