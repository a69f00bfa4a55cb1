// A section read in one call answers every key as GetPrivateProfileString does, whatever the
// file's encoding: quotes, blanks, case, repeated keys, keys without a value, comments, defaults.
// (A key beginning with ";" is not asked: the profile functions find a comment line by it.)
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include "core/IniSection.h"
#include "support/ProgramFolder.h"

using namespace testsupport;

namespace
{

// Holds CIniSection to the behaviour of GetPrivateProfileStringW by asking both the same question,
// so Windows supplies the expected answers and no table of them is kept here. This text is written
// to disk in two encodings, and each combination of section, key, default and buffer size is
// compared for both files. A second test covers size instead, with literal expected values for the
// first and last key of a long section.
const wchar_t kFile[] = L"; a comment before any section\r\n"
                        L"[Other]\r\n"
                        L"Name=other section\r\n"
                        L"[Main]\r\n"
                        L"Plain=value\r\n"
                        L"  Blanks  =   around both   \r\n"
                        L"Double=\"in double quotes\"\r\n"
                        L"Single='in single quotes'\r\n"
                        L"Unmatched=\"open only\r\n"
                        L"Lone=\"\r\n"
                        L"Inner=a \"quoted\" word\r\n"
                        L"Empty=\r\n"
                        L"NoValue\r\n"
                        L"; Commented=out\r\n"
                        L"Repeated=first\r\n"
                        L"repeated=second\r\n"
                        L"Number=  42  \r\n"
                        L"Long=0123456789\r\n"
                        L"Semicolon=a ; b\r\n"
                        L"Equals=a=b\r\n"
                        L"[Main]\r\n"
                        L"Later=in a second section of the same name\r\n";

// Every key is asked in every section, so some have to fall back: "Commented" stands only in a
// comment line, "Name" only in [Other], and "Missing" nowhere.
const wchar_t* const kKeys[] = {L"Plain",     L"Blanks",  L"Double",    L"Single",   L"Unmatched", L"Lone",   L"Inner",
                                L"Empty",     L"NoValue", L"Commented", L"Repeated", L"REPEATED",  L"Number", L"Long",
                                L"Semicolon", L"Equals",  L"Later",     L"Name",     L"Missing"};

// The size passed counts the terminator, while the returned length does not, so resizing to it
// leaves just the text. With 6 characters, "0123456789" comes back as "01234" and length 5.
std::wstring Expected(LPCWSTR section, LPCWSTR key, LPCWSTR fallback, DWORD chars, const std::wstring& path)
{
    std::wstring buffer(chars + 1, L'\0');
    const DWORD length = ::GetPrivateProfileStringW(section, key, fallback, &buffer[0], chars, path.c_str());
    buffer.resize(length);
    return buffer;
}

} // namespace

TEST(IniSection, AnswersAsTheProfileFunctionsDo)
{
    const std::wstring folder = MakeTempFolder(L"ini");
    ASSERT_FALSE(folder.empty());
    // The first row narrows each wide character to one byte, so kFile has to stay ASCII; the -1
    // drops its terminator.
    const struct
    {
        const wchar_t* name;
        std::string bytes;
    } files[] = {{L"ansi.ini", std::string(std::begin(kFile), std::end(kFile) - 1)}, // ASCII: a byte a character
                 {L"utf16.ini", Utf16FileBytes(kFile)}};
    // The small sizes force truncation of values and defaults: with 4, "too long" becomes "too".
    // With 6, "value" just fits beside its terminator. The other rows cover trailing blanks in a
    // default and a null default.
    const struct
    {
        const wchar_t* fallback;
        DWORD chars;
    } lookups[] = {{L"", 512}, {L"default", 512}, {L"default with blanks   ", 512},
                   {L"", 6},   {L"too long", 4},  {NULL, 512}};
    for (const auto& file : files)
    {
        // A full path matters here: the profile functions look for a bare file name in the Windows
        // directory.
        const std::wstring path = folder + L"\\" + file.name;
        ASSERT_TRUE(WriteFileBytes(path, file.bytes));
        for (const wchar_t* section : {L"Main", L"main", L"Other", L"Absent"})
        {
            const CIniSection read(section, path.c_str());
            for (const wchar_t* key : kKeys)
                for (const auto& lookup : lookups)
                    EXPECT_EQ(Expected(section, key, lookup.fallback, lookup.chars, path),
                              read.Get(key, lookup.fallback, lookup.chars))
                        << file.name << " [" << section << "] " << key << " default \""
                        << (lookup.fallback ? lookup.fallback : L"(none)") << "\" in " << lookup.chars;
        }
    }
    // A missing file reads as an empty section.
    const CIniSection missing(L"Main", (folder + L"\\absent.ini").c_str());
    EXPECT_EQ(L"default", missing.Get(L"Plain", L"default", 512));
    DeleteFolder(folder);
}

TEST(IniSection, ReadsASectionLargerThanTheFirstBuffer)
{
    const std::wstring folder = MakeTempFolder(L"ini");
    ASSERT_FALSE(folder.empty());
    std::string text = "[Big]\r\n";
    // Makes roughly 50,000 characters of entries. Key1999 comes last, so a read cut short at a
    // buffer's end would lose it while Key0 still answered.
    for (int i = 0; i < 2000; ++i) text += "Key" + std::to_string(i) + "=value number " + std::to_string(i) + "\r\n";
    const std::wstring path = folder + L"\\big.ini";
    ASSERT_TRUE(WriteFileBytes(path, text));
    const CIniSection read(L"Big", path.c_str());
    EXPECT_EQ(L"value number 0", read.Get(L"Key0", L"", 512));
    EXPECT_EQ(L"value number 1999", read.Get(L"Key1999", L"", 512));
    DeleteFolder(folder);
}
