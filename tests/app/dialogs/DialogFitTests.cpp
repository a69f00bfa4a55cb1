// Every dialog template of Reelmill.exe created on a real window with its own font: each text fits
// its control and each control stands inside the dialog and inside its group box. The profile
// customisation dialog lays its rows out again for each profile; its layouts are measured where it
// runs (CustomizeSettingsTests). The checker itself is shown to find each kind of fault. Texts the
// program writes at run time are measured at their longest: the player manager's capacity lines,
// the main window's time field, the movie editor's tab captions and a file list row's media text.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "app/mainwindow/CellTypeGrid.h"
#include "editor/BitmapTab.h"
#include "portable/DriveInfo.h"
#include "support/ControlFit.h"
#include "support/DialogTemplate.h"
#include "support/HostWindow.h"
#include "support/MessagePump.h"
#include "support/PixelCapture.h"
#include "support/ProgramFolder.h"

using namespace testsupport;

namespace
{

const int kCustomizeSettingsDialog = 170;

INT_PTR CALLBACK PlainDialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// The movie editor's slider is a class the editor registers; here only its place is measured.
void RegisterSliderStandIn()
{
    WNDCLASSW windowClass = {};
    windowClass.style = CS_GLOBALCLASS;
    windowClass.lpfnWndProc = ::DefWindowProcW;
    windowClass.hInstance = ::GetModuleHandleW(NULL);
    windowClass.lpszClassName = L"MFCMovieEditSlider";
    ::RegisterClassW(&windowClass);
}

struct ProgramDialogs
{
    HMODULE module = NULL;
    std::vector<int> ids;

    ProgramDialogs()
    {
        module = ::LoadLibraryExW((BuildProgramFolder() + L"\\Reelmill.exe").c_str(), NULL,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        if (module != NULL)
            ::EnumResourceNamesW(module, RT_DIALOG, &ProgramDialogs::Collect, reinterpret_cast<LONG_PTR>(this));
    }
    ~ProgramDialogs()
    {
        if (module != NULL) ::FreeLibrary(module);
    }
    ProgramDialogs(const ProgramDialogs&) = delete;
    ProgramDialogs& operator=(const ProgramDialogs&) = delete;

    static BOOL CALLBACK Collect(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR self)
    {
        if (IS_INTRESOURCE(name)) reinterpret_cast<ProgramDialogs*>(self)->ids.push_back(LOWORD(name));
        return TRUE;
    }
    LPCDLGTEMPLATEW Template(int id) const
    {
        HRSRC resource = ::FindResourceW(module, MAKEINTRESOURCEW(id), RT_DIALOG);
        HGLOBAL loaded = resource ? ::LoadResource(module, resource) : NULL;
        return loaded ? static_cast<LPCDLGTEMPLATEW>(::LockResource(loaded)) : nullptr;
    }
};

std::string Lines(const std::vector<std::string>& faults)
{
    std::string text;
    for (const std::string& fault : faults) text += "\n  " + fault;
    return text;
}

} // namespace

TEST(DialogFit, EveryTemplateOfTheProgramShowsItsTextsAndControlsWhole)
{
    RegisterSliderStandIn();
    ProgramDialogs dialogs;
    ASSERT_NE(nullptr, dialogs.module);
    ASSERT_GE(dialogs.ids.size(), 15u) << "the program's dialog templates";
    // The parent of the child-window templates (the movie editor's pages).
    HWND host = ::CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 800, 600, NULL, NULL, NULL, NULL);
    ASSERT_NE(nullptr, host);
    for (int id : dialogs.ids)
    {
        if (id == kCustomizeSettingsDialog) continue;
        SCOPED_TRACE("dialog template " + std::to_string(id));
        LPCDLGTEMPLATEW dialogTemplate = dialogs.Template(id);
        ASSERT_NE(nullptr, dialogTemplate);
        HWND dialog = ::CreateDialogIndirectParamW(dialogs.module, dialogTemplate, host, PlainDialogProc, 0);
        ASSERT_NE(nullptr, dialog);
        const std::vector<std::string> faults = FindClippedControls(dialog);
        EXPECT_EQ(std::vector<std::string>{}, faults) << Lines(faults);
        ::DestroyWindow(dialog);
    }
    ::DestroyWindow(host);
}

// The checker on a dialog of known faults, one of each kind, beside controls that fit.
TEST(DialogFit, TheCheckerNamesEachKindOfFault)
{
    DialogTemplate faulty(WS_POPUP | WS_CAPTION, 0, 0, 200, 120, L"Faults");
    faulty.Font(8, L"Tahoma")
        .AddItem(DialogTemplate::kStatic, SS_LEFT, 10, 10, 80, 8, 101, L"Fits")
        .AddItem(DialogTemplate::kStatic, SS_LEFTNOWORDWRAP, 10, 22, 20, 8, 102, L"Far too long for its place")
        .AddItem(DialogTemplate::kStatic, SS_LEFT, 100, 10, 40, 8, 103, L"Two words wrapped")
        .AddItem(DialogTemplate::kButton, BS_PUSHBUTTON, 10, 34, 20, 14, 104, L"A wide caption")
        .AddItem(DialogTemplate::kButton, BS_AUTOCHECKBOX, 10, 52, 40, 10, 105, L"Check box text")
        .AddItem(DialogTemplate::kButton, BS_GROUPBOX, 100, 30, 90, 40, 106, L"Group")
        .AddItem(DialogTemplate::kStatic, SS_LEFT, 110, 44, 40, 8, 107, L"Inside")
        .AddItem(DialogTemplate::kStatic, SS_LEFT, 110, 64, 40, 10, 108, L"Across")
        .AddItem(DialogTemplate::kStatic, SS_LEFT, 10, 110, 40, 20, 109, L"Below")
        .AddItem(DialogTemplate::kStatic, SS_LEFT, 10, 80, 40, 8, 110, L"One")
        .AddItem(DialogTemplate::kStatic, SS_LEFT, 30, 84, 40, 8, 111, L"Two");
    HWND dialog = ::CreateDialogIndirectParamW(::GetModuleHandleW(NULL), faulty.Get(), NULL, PlainDialogProc, 0);
    ASSERT_NE(nullptr, dialog);
    const std::vector<std::string> faults = FindClippedControls(dialog);
    ::DestroyWindow(dialog);

    const struct
    {
        int id;
        const char* fault;
    } expected[] = {
        {102, "the text needs"}, {103, "the text needs"},       {104, "the text needs"},
        {105, "the text needs"}, {108, "crosses the frame of"}, {109, "reaches out of the dialog"},
        {110, "overlaps"},
    };
    for (const auto& e : expected)
    {
        const std::string name = "control " + std::to_string(e.id) + " ";
        bool found = false;
        for (const std::string& fault : faults)
            found = found || (fault.compare(0, name.size(), name) == 0 && fault.find(e.fault) != std::string::npos);
        EXPECT_TRUE(found) << name << e.fault << Lines(faults);
    }
    for (const std::string& fault : faults)
        for (int fits : {101, 106, 107})
            EXPECT_NE(0, fault.compare(0, 8 + std::to_string(fits).size() + 1, "control " + std::to_string(fits) + " "))
                << fault;
    EXPECT_EQ(7u, faults.size()) << Lines(faults);
}

namespace
{

const int kMainWindowDialog = 102, kTimeField = 1125;
const int kPlayerManagerDialog = 173, kCapacityBar = 1111;
const int kMovieEditorDialog = 172, kEditorTabs = 1236;
const int kEditorPages[] = {202, 208, 210}; // trim, crop, watermark, in tab order

// One program template created on a real window, destroyed with the test.
struct ProgramDialog
{
    ProgramDialogs dialogs;
    HWND window = nullptr;
    explicit ProgramDialog(int id)
    {
        RegisterSliderStandIn();
        if (LPCDLGTEMPLATEW dialogTemplate = dialogs.module ? dialogs.Template(id) : nullptr)
            window = ::CreateDialogIndirectParamW(dialogs.module, dialogTemplate, NULL, PlainDialogProc, 0);
    }
    ~ProgramDialog()
    {
        if (window != nullptr) ::DestroyWindow(window);
    }
    ProgramDialog(const ProgramDialog&) = delete;
    ProgramDialog& operator=(const ProgramDialog&) = delete;
};

SIZE TextSize(HWND control, HFONT font, const std::wstring& text)
{
    HDC dc = ::GetDC(control);
    HGDIOBJ old = ::SelectObject(dc, font);
    SIZE size = {};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(control, dc);
    return size;
}

// A capacity bar whose drive reports the sizes the test gives it.
class FixedDrive : public CDriveInfo
{
public:
    ULONGLONG total = 0, free = 0;

protected:
    void QuerySpace(ULONGLONG* pTotal, ULONGLONG* pUsed, ULONGLONG* pFree) override
    {
        *pTotal = total;
        *pFree = free;
        *pUsed = total - free;
    }
};

// The smallest rectangle holding every pixel of the canvas that is not `background`.
RECT InkBounds(const testsupport::MemoryCanvas& canvas, COLORREF background, const RECT& within)
{
    RECT ink = {within.right, within.bottom, within.left, within.top};
    for (int y = within.top; y < within.bottom; ++y)
        for (int x = within.left; x < within.right; ++x)
            if (canvas.Pixel(x, y) != background)
            {
                ink.left = std::min<LONG>(ink.left, x);
                ink.top = std::min<LONG>(ink.top, y);
                ink.right = std::max<LONG>(ink.right, x + 1);
                ink.bottom = std::max<LONG>(ink.bottom, y + 1);
            }
    return ink;
}

} // namespace

// The capacity bar writes its three lines right of its pie, each size in the unit it calls for
// with four digits before the point at most ("1024.00 MB" for one gibibyte exactly).
TEST(DialogFit, ThePlayerManagersCapacityLinesShowWholeAtTheirLongest)
{
    ProgramDialog dialog(kPlayerManagerDialog);
    ASSERT_NE(nullptr, dialog.window);
    FixedDrive bar;
    ASSERT_TRUE(bar.SubclassWindow(::GetDlgItem(dialog.window, kCapacityBar)));
    CRect client;
    bar.GetClientRect(&client);
    const ULONGLONG GiB = 1ULL << 30, MiB = 1ULL << 20;
    const struct
    {
        const char* what;
        ULONGLONG total, free;
    } cases[] = {
        {"a 10 TB drive, gigabytes", 10000000000000ULL, 9999999999999ULL / 2},
        {"one gibibyte, megabytes", GiB, GiB - MiB},
        {"one mebibyte, kilobytes", MiB, MiB - 1024},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        bar.total = c.total;
        bar.free = c.free;
        bar.SetDrive(L"P:\\VIDEO");
        // Drawn into a canvas larger than the bar, so that a line running past its edge shows.
        testsupport::MemoryCanvas canvas(client.Width() * 2, client.Height() * 2);
        bar.DrawLegend(CDC::FromHandle(canvas.dc()));
        const RECT ink = InkBounds(canvas, RGB(255, 255, 255), RECT{0, 0, canvas.width(), canvas.height()});
        ASSERT_LT(ink.left, ink.right) << "the legend was drawn";
        EXPECT_LE(ink.right, client.right) << "a line runs past the bar's right edge";
        EXPECT_LE(ink.bottom, client.bottom) << "the last line runs past the bar's bottom edge";
    }
    // The dialog with the bar at the first case's sizes, kept as build/screenshots/player-manager.png.
    bar.total = cases[0].total;
    bar.free = cases[0].free;
    bar.SetDrive(L"P:\\VIDEO");
    ::SetWindowPos(dialog.window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    RECT shown;
    ::GetWindowRect(dialog.window, &shown);
    testsupport::MemoryCanvas picture(shown.right - shown.left, shown.bottom - shown.top);
    if (testsupport::CaptureScreen(shown, picture))
    {
        const std::wstring folder = testsupport::ThisExecutableFolder() + L"\\..\\screenshots";
        ::CreateDirectoryW(folder.c_str(), NULL);
        picture.SavePng((folder + L"\\player-manager.png").c_str());
    }
    bar.UnsubclassWindow();
}

// The time field shows the position and the length as "hh:mm:ss//hh:mm:ss".
TEST(DialogFit, TheMainWindowsTimeFieldShowsItsLongestValueWhole)
{
    ProgramDialog dialog(kMainWindowDialog);
    ASSERT_NE(nullptr, dialog.window);
    HWND field = ::GetDlgItem(dialog.window, kTimeField);
    ASSERT_NE(nullptr, field);
    HFONT font = reinterpret_cast<HFONT>(::SendMessageW(field, WM_GETFONT, 0, 0));
    wchar_t widest = L'0';
    for (wchar_t digit = L'1'; digit <= L'9'; ++digit)
        if (TextSize(field, font, std::wstring(1, digit)).cx > TextSize(field, font, std::wstring(1, widest)).cx)
            widest = digit;
    std::wstring longest = L"##:##:##//##:##:##";
    std::replace(longest.begin(), longest.end(), L'#', widest);
    RECT room = {};
    ::SendMessageW(field, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&room));
    EXPECT_LE(TextSize(field, font, longest).cx, room.right - room.left);
}

// Each tab of the editor's strip carries its page's caption, wherever the selected tab stands.
TEST(DialogFit, TheMovieEditorsTabsShowTheirPagesCaptionsWhole)
{
    ProgramDialog editor(kMovieEditorDialog);
    ASSERT_NE(nullptr, editor.window);
    CBitmapTab tab;
    ASSERT_TRUE(tab.SubclassWindow(::GetDlgItem(editor.window, kEditorTabs)));
    tab.MoveWindow(10, 7, 204, 30); // where the editor puts it
    tab.SetTabBitmaps(203, RGB(255, 0, 255), 203, RGB(255, 0, 255), 203, RGB(255, 0, 255), 3);
    CDialog pages[3];
    for (int i = 0; i < 3; ++i)
    {
        LPCDLGTEMPLATEW page = editor.dialogs.Template(kEditorPages[i]);
        ASSERT_NE(nullptr, page);
        ASSERT_TRUE(pages[i].CreateIndirect(page, CWnd::FromHandle(editor.window)));
        tab.AddPage(&pages[i]);
    }
    HFONT font = reinterpret_cast<HFONT>(tab.SendMessage(WM_GETFONT));
    for (int selected = 0; selected < 3; ++selected)
    {
        tab.SelectPage(selected);
        for (int i = 0; i < 3; ++i)
        {
            const CString caption = tab.GetTabCaption(i);
            SCOPED_TRACE(std::string(CStringA(caption)) + " with tab " + std::to_string(selected) + " selected");
            EXPECT_FALSE(caption.IsEmpty()) << "tab " << i << " has no caption";
            const SIZE text = TextSize(tab.m_hWnd, font, std::wstring(caption));
            const CRect room = tab.CaptionRect(i);
            EXPECT_LE(text.cx, room.Width());
            EXPECT_LE(text.cy, room.Height());
        }
    }
    for (CDialog& page : pages) page.DestroyWindow();
    tab.UnsubclassWindow();
}

namespace
{
// A language file's text of the main window, or its English default.
std::wstring MainDialogText(const std::wstring& file, int key, const wchar_t* fallback)
{
    wchar_t text[512] = {};
    ::GetPrivateProfileStringW(L"MainDialog", std::to_wstring(key).c_str(), fallback, text, 512, file.c_str());
    return text;
}
} // namespace

// A row's media text wraps in its cell and stays clear of the cell's frame on either side and of
// the note mark in its top right corner, in every shipped language, with the longest values a
// source gives: hours of playing time, a 4K picture, a big output.
TEST(DialogFit, AFileListRowsMediaTextStaysInsideItsCell)
{
    testsupport::HostWindow host(testsupport::HostOptions().Popup().ShownWithoutActivation().At(0, 0, 800, 300));
    CCellTypeGrid grid;
    ASSERT_TRUE(grid.CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 780, 280), &host, 1000));
    std::vector<std::wstring> files;
    WIN32_FIND_DATAW found = {};
    const std::wstring folder = testsupport::BuildProgramFolder() + L"\\language\\";
    HANDLE search = ::FindFirstFileW((folder + L"*.ini").c_str(), &found);
    ASSERT_NE(INVALID_HANDLE_VALUE, search);
    do files.push_back(folder + found.cFileName);
    while (::FindNextFileW(search, &found));
    ::FindClose(search);

    for (const std::wstring& file : files)
    {
        const std::wstring total = MainDialogText(file, 7031, L"Total:"),
                           trimmed = MainDialogText(file, 7032, L"Trimed duration:"),
                           size = MainDialogText(file, 7033, L"Size:"),
                           output = MainDialogText(file, 7034, L"Output File:"),
                           untrimmed = MainDialogText(file, 7035, L"Not Trimed");
        const std::wstring lines[] = {
            total + L" 23:59:59; " + trimmed + L" 23:59:58; " + size + L"3840x2160; " + output + L"12345.67M;",
            total + L" 23:59:59; " + untrimmed + L"; " + size + L"3840x2160; " + output + L"12345.67M;",
        };
        for (const std::wstring& line : lines)
        {
            SCOPED_TRACE(std::string(CStringA(line.c_str())));
            while (grid.GetRowCount() > 0) grid.DeleteSourceRow(0);
            struCGridRow row;
            row.input = L"clip.mp4";
            row.info = line.c_str();
            row.detail = line.c_str();
            row.output = L"clip.mp4";
            grid.AddSourceRow(row);
            RECT cell;
            ASSERT_EQ(0, grid.GetCellRect(CCellTypeGrid::COL_INFO, 0, &cell));
            RECT area;
            grid.m_CUGGrid.GetClientRect(&area);
            testsupport::MemoryCanvas canvas(area.right, area.bottom);
            grid.RedrawAll();
            ASSERT_TRUE(testsupport::PumpUntilIdle());
            // As the screen shows it: the cell area paints through its own back buffer.
            RECT onScreen = area;
            ::MapWindowPoints(grid.m_CUGGrid.m_hWnd, NULL, reinterpret_cast<POINT*>(&onScreen), 2);
            ASSERT_TRUE(testsupport::CaptureScreen(onScreen, canvas));
            // The text is the cell's dark pixels (the frame is light grey, the note mark red).
            RECT ink = {cell.right, cell.bottom, cell.left, cell.top};
            for (int y = cell.top; y < cell.bottom; ++y)
                for (int x = cell.left; x < cell.right; ++x)
                {
                    const COLORREF pixel = canvas.Pixel(x, y);
                    if (GetRValue(pixel) > 110 || GetGValue(pixel) > 110 || GetBValue(pixel) > 110) continue;
                    ink.left = std::min<LONG>(ink.left, x);
                    ink.right = std::max<LONG>(ink.right, x + 1);
                    ink.top = std::min<LONG>(ink.top, y);
                    // Clear of the note mark, the 7 x 7 corner at the top right.
                    EXPECT_FALSE(x >= cell.right - 8 && y < cell.top + 8) << x << "," << y << " in the note mark";
                }
            ASSERT_LT(ink.left, ink.right) << "the text was drawn";
            EXPECT_GE(ink.left, cell.left + 3) << "the text touches the cell's left edge";
            EXPECT_LE(ink.right, cell.right - 3) << "the text touches the cell's right edge";
        }
    }
    grid.DestroyWindow();
}
