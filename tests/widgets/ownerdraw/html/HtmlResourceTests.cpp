// Images the markup names (program resources, files and other modules), table background tiles,
// and the monitor lookup.
#include "HtmlTestResources.h"
#include "support/PixelCapture.h"
#include "widgets/ownerdraw/html/CMonitor.h"
#include "widgets/ownerdraw/html/CPPHtmlDrawer.h"
#include <gtest/gtest.h>
#include <string>

using testsupport::MemoryCanvas;

namespace
{
// Must be the same text as the literal in MarkModule.cpp. If the two drift apart, the check that
// no module code ran proves nothing, and the LoadLibraryW part at the end of the test fails.
const wchar_t kMark[] = L"REELMILL_HTML_MARK_MODULE_RAN";

// Cuts the running program's path after its last separator and appends the name, so the result is
// a full path and no search order decides which module is opened.
std::wstring BesideTheTests(const wchar_t* name)
{
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    folder.erase(folder.find_last_of(L"\\/") + 1);
    return folder + name;
}

// With no buffer the call returns the size the value needs, terminator included, so 0 means that
// the variable is not set.
bool MarkLeft() { return ::GetEnvironmentVariableW(kMark, nullptr, 0) != 0; }

TEST(HtmlImages, ModuleNamedByMarkupIsMappedForItsResourcesOnly)
{
    const std::wstring module = BesideTheTests(L"HtmlMarkModule.dll");
    // Stops here when the module was not put beside the test program, instead of failing later
    // with a null bitmap.
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(module.c_str()));
    ::SetEnvironmentVariableW(kMark, nullptr);

    CPPHtmlDrawer drawer;
    HtmlImageInfo info;
    drawer.ParseImageAttributes(L"iddll=101 srcdll=\"" + module + L"\"", info);
    HBITMAP bitmap = drawer.LoadDllBitmap(info.dllResId, info.dll);
    ASSERT_NE(nullptr, bitmap);
    EXPECT_EQ(8, drawer.DrawManager().GetBitmapExtent(bitmap).cx);
    MemoryCanvas canvas(8, 8);
    drawer.DrawManager().PaintBitmap(canvas.dc(), 0, 0, 8, 8, bitmap, FALSE, 0, 0, FALSE, 0, 0, 0, 0, 0);
    // The bitmap is 8 x 8 and red all over, so all 64 pixels of the canvas must have turned red.
    EXPECT_EQ(64, canvas.CountColour(RECT{0, 0, 8, 8}, RGB(255, 0, 0)));
    ::DeleteObject(bitmap);
    EXPECT_EQ(nullptr, drawer.LoadDllIcon(101, 16, 16, info.dll)); // a bitmap, not an icon
    EXPECT_EQ(nullptr, drawer.LoadDllBitmap(102, info.dll));
    // Has to come before the LoadLibraryW call below, which sets the mark on purpose. The mark is
    // cleared at the start because a variable set by an earlier run in this process would remain.
    EXPECT_FALSE(MarkLeft()) << "loading the bitmap ran the module's code";
    EXPECT_EQ(nullptr, ::GetModuleHandleW(module.c_str())) << "the module stays loaded";

    // Without "srcdll" the drawer's own resource module is meant, and there is none.
    EXPECT_EQ(nullptr, drawer.LoadDllBitmap(101, L""));
    EXPECT_EQ(nullptr, drawer.LoadDllBitmap(101, BesideTheTests(L"NoSuchModule.dll")));

    // The mark is real: running the module leaves it.
    HMODULE loaded = ::LoadLibraryW(module.c_str());
    ASSERT_NE(nullptr, loaded);
    EXPECT_TRUE(MarkLeft());
    ::FreeLibrary(loaded);
}

TEST(HtmlImages, ProgramResourcesAndFiles)
{
    CPPHtmlDrawer drawer;
    HBITMAP tile = drawer.LoadResourceBitmap(IDB_HTML_TEST_TILE);
    ASSERT_NE(nullptr, tile);
    EXPECT_EQ(2, drawer.DrawManager().GetBitmapExtent(tile).cx);
    ::DeleteObject(tile);
    // 0 names no resource and 70000 does not fit the 16 bits of a resource id. The icon request
    // uses an id that exists, but as a bitmap.
    EXPECT_EQ(nullptr, drawer.LoadResourceBitmap(0));
    EXPECT_EQ(nullptr, drawer.LoadResourceBitmap(70000));
    EXPECT_EQ(nullptr, drawer.LoadResourceIcon(IDB_HTML_TEST_TILE, 16, 16));
    EXPECT_EQ(nullptr, drawer.LoadBitmapFile(L""));
    EXPECT_EQ(nullptr, drawer.LoadIconFile(BesideTheTests(L"missing.ico"), 16, 16));
}

// Tiles the 2 x 2 test tile (blue top left, green elsewhere) over (1, 1, 5, 5) by a source text.
void ExpectTiled(CPPHtmlDrawer& drawer, const std::wstring& source, bool tiled)
{
    // The canvas starts out white, which the untiled branch relies on: 64 white pixels mean that
    // nothing was painted.
    MemoryCanvas canvas(8, 8);
    drawer.DrawBackgroundImage(canvas.dc(), 1, 1, 5, 5, source);
    if (!tiled)
    {
        EXPECT_EQ(64, canvas.CountColour(RECT{0, 0, 8, 8}, RGB(255, 255, 255))) << testing::PrintToString(source);
        return;
    }
    // The area spans pixels 1 to 5 both ways, 25 in all. Tiles start at 1, 3 and 5, so blue falls
    // on 3 x 3 = 9 pixels and green on the other 16. At (5, 5) the last tile is cut down to its
    // blue corner.
    EXPECT_EQ(9, canvas.CountColour(RECT{0, 0, 8, 8}, RGB(0, 0, 255))) << testing::PrintToString(source);
    EXPECT_EQ(16, canvas.CountColour(RECT{0, 0, 8, 8}, RGB(0, 255, 0))) << testing::PrintToString(source);
    EXPECT_EQ(RGB(0, 0, 255), canvas.Pixel(5, 5));
}

TEST(HtmlImages, BackgroundImageTiles)
{
    CPPHtmlDrawer drawer;
    ExpectTiled(drawer, L"idres:" + std::to_wstring(IDB_HTML_TEST_TILE), true);
    // Blanks around the colon and text after the semicolon do not disturb the id.
    ExpectTiled(drawer, L"idres : " + std::to_wstring(IDB_HTML_TEST_TILE) + L"; more", true);
    ExpectTiled(drawer, L"idres", false); // five characters or fewer
    ExpectTiled(drawer, L"idres:9999", false);
    ExpectTiled(drawer, L"image:" + std::to_wstring(IDB_HTML_TEST_TILE), false);
    ExpectTiled(drawer, L"iddll:101", false); // no module of the drawer's own

    // A file: the tile written out as a bitmap file first.
    MemoryCanvas tile(2, 2, RGB(0, 255, 0));
    ::SetPixel(tile.dc(), 0, 0, RGB(0, 0, 255));
    wchar_t folder[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, folder);
    // GetTempPathW returns a path that ends in a backslash, so the name can follow directly.
    const std::wstring file = std::wstring(folder) + L"reelmill_html_tile.bmp";
    ASSERT_TRUE(tile.SaveBmp(file.c_str()));
    ExpectTiled(drawer, L"file:" + file, true);
    ::DeleteFileW(file.c_str());

    // Comes last because the drawer is shared by the calls above; once disabled, it leaves out
    // even a tile it painted before.
    drawer.EnableDrawer(FALSE);
    ExpectTiled(drawer, L"idres:" + std::to_wstring(IDB_HTML_TEST_TILE), false);
}

TEST(Monitor, FullScreenRectangle)
{
    // These metrics describe the primary monitor. The far negative point is expected to fall back
    // to it, and the last point is its bottom right pixel, as right and bottom are exclusive.
    const RECT screen = {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    for (POINT point : {POINT{10, 10}, POINT{-5000, -5000}, POINT{screen.right - 1, screen.bottom - 1}})
    {
        RECT rect = {};
        CMonitor::FromPoint(point).GetMonitorRect(&rect);
        EXPECT_TRUE(::EqualRect(&screen, &rect))
            << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom;
    }
    CMonitor none;
    // Starts with four non-zero values so that an untouched rectangle would not pass as empty.
    RECT rect = {1, 2, 3, 4};
    none.GetMonitorRect(&rect);
    EXPECT_TRUE(::IsRectEmpty(&rect));
}

} // namespace
