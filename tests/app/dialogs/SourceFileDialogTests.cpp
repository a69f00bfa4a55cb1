// The Add command's open-file dialog: how the typed names are read and joined to the dialog's
// folder, and which of them are too long to be handed back.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "app/dialogs/SourceFileDialog.h"

namespace
{
std::wstring W(const CString& s) { return std::wstring(static_cast<LPCTSTR>(s)); }
} // namespace

TEST(SourceFileDialog, TypedNamesAreReadAsTheDialogReadsThem)
{
    struct Case
    {
        const wchar_t* typed;
        std::vector<std::wstring> names;
    } cases[] = {
        {L"clip.avi", {L"clip.avi"}},
        {L"  my clip.avi ", {L"my clip.avi"}},
        {L"\"a.avi\" \"b c.avi\" ", {L"a.avi", L"b c.avi"}},
        {L"\"a.avi\" \"unclosed.avi", {L"a.avi", L"unclosed.avi"}},
        {L"", {}},
    };
    for (const Case& c : cases)
    {
        CStringArray names;
        SplitTypedNames(c.typed, names);
        std::vector<std::wstring> got;
        for (int i = 0; i < names.GetSize(); ++i) got.push_back(static_cast<LPCTSTR>(names[i]));
        EXPECT_EQ(c.names, got) << c.typed;
    }
    EXPECT_EQ(std::wstring(L"C:\\in\\a.avi"), W(TypedNameFullPath(L"C:\\in", L"a.avi")));
    EXPECT_EQ(std::wstring(L"C:\\in\\a.avi"), W(TypedNameFullPath(L"C:\\in\\", L"a.avi")));
    EXPECT_EQ(std::wstring(L"D:\\x\\a.avi"), W(TypedNameFullPath(L"C:\\in", L"D:\\x\\a.avi")));
    EXPECT_EQ(std::wstring(L"C:\\x\\a.avi"), W(TypedNameFullPath(L"C:\\in", L"\\x\\a.avi")));
    EXPECT_EQ(std::wstring(L"\\\\host\\share\\a.avi"), W(TypedNameFullPath(L"C:\\in", L"\\\\host\\share\\a.avi")));
}

TEST(SourceFileDialog, OnlyNamesLongerThanTheEncoderTakesAreTooLong)
{
    const std::wstring folder = L"C:\\" + std::wstring(200, L'd');
    // folder + "\" + name: 259 characters fit, 260 do not.
    const std::wstring fits(259 - folder.size() - 1, L'f'), over(260 - folder.size() - 1, L'o');
    EXPECT_EQ(L"", W(FirstTooLongPath(folder.c_str(), fits.c_str())));
    EXPECT_EQ(folder + L"\\" + over, W(FirstTooLongPath(folder.c_str(), over.c_str())));
    const std::wstring both = L"\"" + fits + L"\" \"" + over + L"\"";
    EXPECT_EQ(folder + L"\\" + over, W(FirstTooLongPath(folder.c_str(), both.c_str())));
    std::wstring notice = W(TooLongPathNotice((folder + L"\\" + over).c_str()));
    // The path comes in lines, so that the box fits on the screen.
    notice.erase(std::remove(notice.begin(), notice.end(), L'\n'), notice.end());
    EXPECT_NE(std::wstring::npos, notice.find(folder + L"\\" + over));
    EXPECT_NE(std::wstring::npos, notice.find(L"too long"));
    EXPECT_NE(std::wstring::npos, notice.find(L"260"));
    EXPECT_NE(std::wstring::npos, notice.find(L"259"));
}
