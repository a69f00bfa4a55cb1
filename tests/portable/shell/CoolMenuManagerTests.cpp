// The owner-drawn menu manager on real menus: a popup tracked on a hooked window (closed by real keys a
// helper thread presses), converting and restoring items, foreign owner-drawn items, menu keys,
// accelerator texts, toolbar images, and the drawn look in memory-DC pixels.
#include "portable/shell/CoolMenuManager.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support/MessagePump.h"
#include "support/PixelCapture.h"

namespace
{

MENUITEMINFOW ItemInfo(UINT fMask)
{
    MENUITEMINFOW info;
    ZeroMemory(&info, sizeof(info));
    info.cbSize = sizeof(info);
    info.fMask = fMask;
    return info;
}

const UINT kToolbarId = 29400; // the shell menu test toolbar: two images for 29401 and 29403
const UINT kDelete = 101, kDo = 102, kOpen = 100, kForeign = 103, kExit = 104;

// Records what the manager answers: it hooks the window after the manager, so it sees first.
class AnswerRecorder : public CSubclassWnd
{
public:
    HANDLE idle = ::CreateEventW(NULL, TRUE, FALSE, NULL);
    std::vector<LRESULT> menuChars;
    std::vector<std::pair<UINT, ULONG_PTR>> itemsWhileOpen; // type and data of each item
    HMENU tracked = NULL;

    ~AnswerRecorder() override { ::CloseHandle(idle); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        LRESULT result = CSubclassWnd::WindowProc(message, wParam, lParam);
        if (message == WM_MENUCHAR) menuChars.push_back(result);
        if (message == WM_ENTERIDLE && wParam == MSGF_MENU && itemsWhileOpen.empty() && tracked != NULL)
        {
            for (int i = 0; i < ::GetMenuItemCount(tracked); ++i)
            {
                MENUITEMINFOW info = ItemInfo(MIIM_FTYPE | MIIM_DATA);
                ::GetMenuItemInfoW(tracked, i, TRUE, &info);
                itemsWhileOpen.emplace_back(info.fType, info.dwItemData);
            }
            ::SetEvent(idle);
        }
        return result;
    }
};

class CoolMenus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0), L"menu owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                    CRect(10, 10, 300, 200), NULL, 0));
        ASSERT_TRUE(menu.CreatePopupMenu());
        menu.AppendMenu(MF_STRING, kDelete, L"&Delete");
        menu.AppendMenu(MF_STRING, kDo, L"&Do");
        menu.AppendMenu(MF_STRING, kOpen, L"&Open");
        menu.AppendMenu(MF_OWNERDRAW, kForeign, reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(5)));
        menu.AppendMenu(MF_SEPARATOR, 0, static_cast<LPCWSTR>(NULL));
        menu.AppendMenu(MF_STRING, kExit, L"E&xit");
        for (UINT id : {kDelete, kDo, kOpen, kExit})
        {
            MENUITEMINFOW info = ItemInfo(MIIM_DATA);
            info.dwItemData = 0x1000 + id;
            ::SetMenuItemInfoW(menu.m_hMenu, id, FALSE, &info);
        }
    }
    void TearDown() override
    {
        manager.Uninstall();
        if (menu.m_hMenu != NULL) manager.RemoveMenu(&menu);
        menu.DestroyMenu();
        if (window.m_hWnd != NULL) window.DestroyWindow();
    }
    MENUITEMINFOW Item(UINT position, wchar_t* text = nullptr)
    {
        MENUITEMINFOW info = ItemInfo(MIIM_FTYPE | MIIM_DATA | MIIM_ID | MIIM_STRING);
        info.dwTypeData = text;
        info.cch = text != nullptr ? MAX_PATH : 0;
        ::GetMenuItemInfoW(menu.m_hMenu, position, TRUE, &info);
        return info;
    }

    CWnd window;
    CMenu menu;
    CCoolMenuManager manager;
};

TEST_F(CoolMenus, ATrackedPopupIsConvertedAndAnswersMenuKeys)
{
    manager.Install(&window);
    AnswerRecorder recorder;
    recorder.HookWindow(window.m_hWnd);
    recorder.tracked = menu.m_hMenu;
    window.SetForegroundWindow();

    // The helper presses real keys (SendInput) once the menu waits for input: down (highlights
    // "&Delete"), d (two matches: the one after the highlighted), x (one match: chosen). Escape
    // only when the menu is still open at the harness's patience.
    HANDLE idle = recorder.idle;
    HANDLE closed = ::CreateEventW(NULL, TRUE, FALSE, NULL);
    std::thread keys(
        [idle, closed]
        {
            auto press = [](WORD vk)
            {
                INPUT inputs[2] = {};
                inputs[0].type = inputs[1].type = INPUT_KEYBOARD;
                inputs[0].ki.wVk = inputs[1].ki.wVk = vk;
                inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
                ::SendInput(2, inputs, sizeof(INPUT));
            };
            if (::WaitForSingleObject(idle, testsupport::kHarnessTimeoutMs) != WAIT_OBJECT_0) return;
            for (WORD vk : {static_cast<WORD>(VK_DOWN), static_cast<WORD>('D'), static_cast<WORD>('X')}) press(vk);
            if (::WaitForSingleObject(closed, testsupport::kHarnessTimeoutMs) != WAIT_OBJECT_0) press(VK_ESCAPE);
        });
    UINT chosen = static_cast<UINT>(
        ::TrackPopupMenu(menu.m_hMenu, TPM_RETURNCMD | TPM_RIGHTBUTTON, 50, 50, 0, window.m_hWnd, NULL));
    ::SetEvent(closed);
    keys.join();
    ::CloseHandle(closed);
    recorder.HookWindow(static_cast<HWND>(NULL));

    EXPECT_EQ(kExit, chosen);
    ASSERT_EQ(2u, recorder.menuChars.size());
    EXPECT_EQ(static_cast<LRESULT>((MNC_SELECT << 16) | 1), recorder.menuChars[0]);
    EXPECT_EQ(static_cast<LRESULT>((MNC_EXECUTE << 16) | 5), recorder.menuChars[1]);

    // While open: own items owner-drawn with records keeping their data; the foreign item as it was.
    ASSERT_EQ(6u, recorder.itemsWhileOpen.size());
    for (int i : {0, 1, 2, 5})
    {
        EXPECT_TRUE(recorder.itemsWhileOpen[i].first & MFT_OWNERDRAW) << i;
        CCoolMenuItem* record = CCoolMenuManager::GetRecord(recorder.itemsWhileOpen[i].second);
        ASSERT_NE(nullptr, record) << i;
        EXPECT_EQ(CCoolMenuItem::kTag, record->magic);
    }
    EXPECT_EQ(5u, recorder.itemsWhileOpen[3].second);
    EXPECT_EQ(nullptr, CCoolMenuManager::GetRecord(5));
    EXPECT_TRUE(recorder.itemsWhileOpen[4].first & MFT_SEPARATOR);
    EXPECT_TRUE(manager.IsMenuConverted(menu.m_hMenu));
    EXPECT_EQ(0x1000u + kDo, manager.GetItemData(menu.m_hMenu, kDo, FALSE));

    // Restored: plain items with their text and data again.
    manager.RemoveMenu(&menu);
    EXPECT_FALSE(manager.IsMenuConverted(menu.m_hMenu));
    const wchar_t* texts[] = {L"&Delete", L"&Do", L"&Open"};
    for (UINT i = 0; i < 3; ++i)
    {
        wchar_t text[MAX_PATH] = {};
        MENUITEMINFOW info = Item(i, text);
        EXPECT_FALSE(info.fType & MFT_OWNERDRAW) << i;
        EXPECT_STREQ(texts[i], text);
        EXPECT_EQ(0x1000u + info.wID, info.dwItemData);
    }
    EXPECT_TRUE(Item(3).fType & MFT_OWNERDRAW);
    EXPECT_EQ(5u, Item(3).dwItemData);
}

TEST_F(CoolMenus, MenuCharWithoutAHighlightAndWithoutAMatch)
{
    manager.AddMenu(&menu);
    EXPECT_EQ(static_cast<LRESULT>((MNC_SELECT << 16) | 0), manager.OnMenuChar(L'D', MF_POPUP, &menu));
    EXPECT_EQ(static_cast<LRESULT>((MNC_EXECUTE << 16) | 2), manager.OnMenuChar(L'o', MF_POPUP, &menu));
    EXPECT_EQ(0, manager.OnMenuChar(L'q', MF_POPUP, &menu));
}

TEST_F(CoolMenus, AcceleratorTextsFromTheLastEntryBack)
{
    ACCEL table[] = {{FCONTROL | FVIRTKEY, 'O', static_cast<WORD>(kOpen)},
                     {FVIRTKEY, VK_F12, static_cast<WORD>(kOpen)},
                     {FALT | FSHIFT | FVIRTKEY, VK_DELETE, static_cast<WORD>(kDelete)},
                     {0, 'x', static_cast<WORD>(kExit)}};
    HACCEL hAccel = ::CreateAcceleratorTableW(table, 4);
    manager.SetAccelerators(hAccel);
    ::DestroyAcceleratorTable(hAccel);

    CString text = L"&Open\told text";
    manager.AppendAccelName(text, kOpen);
    EXPECT_STREQ(L"&Open\tF12, Ctrl+O", text);
    text = L"E&xit";
    manager.AppendAccelName(text, kExit);
    EXPECT_STREQ(L"E&xit\tx", text);
    text = L"&Do";
    manager.AppendAccelName(text, kDo);
    EXPECT_STREQ(L"&Do", text);

    // Converting puts the accelerator text into the record; restoring into the item.
    manager.AddMenu(&menu);
    EXPECT_STREQ(L"&Open\tF12, Ctrl+O", CCoolMenuManager::GetRecord(Item(2).dwItemData)->text);
    manager.RemoveMenu(&menu);
    wchar_t restored[MAX_PATH] = {};
    Item(2, restored);
    EXPECT_STREQ(L"&Open\tF12, Ctrl+O", restored);
}

TEST_F(CoolMenus, RecordsSwapAndCarryIconsAndData)
{
    manager.AddMenu(&menu);
    CCoolMenuItem* record = manager.SwapItemData(&menu, 1, NULL, TRUE);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(0x1000u + kDo, Item(1).dwItemData);
    EXPECT_EQ(nullptr, manager.SwapItemData(&menu, 1, record, TRUE));
    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(record), Item(1).dwItemData);

    EXPECT_EQ(0x1000u + kDo, manager.SetItemData(menu.m_hMenu, kDo, FALSE, 77));
    EXPECT_EQ(77u, manager.GetItemData(menu.m_hMenu, kDo, FALSE));
    HICON icon = ::LoadIconW(NULL, IDI_APPLICATION);
    HICON copy = ::CopyIcon(icon);
    EXPECT_EQ(nullptr, manager.SetItemIcon(menu.m_hMenu, 1, TRUE, copy));
    EXPECT_EQ(-2, record->iButton);
    EXPECT_EQ(copy, manager.SetItemIcon(menu.m_hMenu, 1, TRUE, NULL));
    EXPECT_EQ(-1, record->iButton);
    ::DestroyIcon(copy);
    // The foreign item has no record to carry anything.
    EXPECT_EQ(nullptr, manager.SetItemIcon(menu.m_hMenu, 3, TRUE, NULL));
    EXPECT_EQ(5u, manager.GetItemData(menu.m_hMenu, 3, TRUE));
}

TEST_F(CoolMenus, MeasuresTextItemsAgainstTheMenuMetrics)
{
    manager.SetImageSize(CSize(0, 0));
    EXPECT_EQ(CSize(16, 15), manager.GetImageSize());
    manager.AddMenu(&menu);
    MEASUREITEMSTRUCT mis = {ODT_MENU, 0, kDo, 0, 0, Item(1).dwItemData};
    ASSERT_TRUE(manager.OnMeasureItem(&mis));
    EXPECT_GE(mis.itemHeight, static_cast<UINT>(::GetSystemMetrics(SM_CYMENU)));
    EXPECT_GT(mis.itemWidth, static_cast<UINT>(2 * 20 - ::GetSystemMetrics(SM_CXMENUCHECK) + 6));
    // Someone else's item is not ours to measure.
    MEASUREITEMSTRUCT foreign = {ODT_MENU, 0, kForeign, 0, 0, 5};
    EXPECT_FALSE(manager.OnMeasureItem(&foreign));
}

// Drawn into a memory DC: a selected item's highlight and a checked item's sunken box.
TEST_F(CoolMenus, DrawsTheHighlightAndTheCheckedBox)
{
    manager.SetImageSize(CSize(0, 0)); // buttons 20 x 19
    manager.AddMenu(&menu);
    testsupport::MemoryCanvas canvas(200, 24, RGB(1, 2, 3));
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_MENU;
    dis.itemID = kDo;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = ODS_SELECTED;
    dis.hwndItem = reinterpret_cast<HWND>(menu.m_hMenu);
    dis.hDC = canvas.dc();
    dis.rcItem = {0, 0, 200, 24};
    dis.itemData = Item(1).dwItemData;
    ASSERT_TRUE(manager.OnDrawItem(&dis));
    COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    EXPECT_EQ(highlight, canvas.Pixel(190, 2));
    EXPECT_EQ(highlight, canvas.Pixel(30, 22));
    // Text in the highlight's text colour, starting after the box.
    EXPECT_GT(canvas.CountColour({23, 0, 120, 24}, ::GetSysColor(COLOR_HIGHLIGHTTEXT)), 5);
    // No image and not checked: the highlight starts at the left edge.
    EXPECT_EQ(highlight, canvas.Pixel(1, 12));

    // Checked, not selected: the box on 3D light with a check mark and a sunken edge.
    ::CheckMenuItem(menu.m_hMenu, kDo, MF_BYCOMMAND | MF_CHECKED);
    canvas.Fill(RGB(1, 2, 3));
    dis.itemState = ODS_CHECKED;
    ASSERT_TRUE(manager.OnDrawItem(&dis));
    HBITMAP check = ::LoadBitmapW(NULL, MAKEINTRESOURCEW(32760)); // OBM_CHECK
    BITMAP bm;
    ::GetObjectW(check, sizeof(bm), &bm);
    ::DeleteObject(check);
    int cx = bm.bmWidth, cy = bm.bmHeight;
    ASSERT_LT(cx, 20);
    ASSERT_LT(cy, 19);
    CRect box(0, (24 - 19) / 2, 20, (24 - 19) / 2 + 19);
    CRect mark(box.left + (20 - cx) / 2, box.top + (19 - cy) / 2, 0, 0);
    mark.right = mark.left + cx;
    mark.bottom = mark.top + cy;
    EXPECT_GT(canvas.CountColour(mark, ::GetSysColor(COLOR_MENUTEXT)), 3);            // the check mark
    EXPECT_EQ(::GetSysColor(COLOR_3DLIGHT), canvas.Pixel(box.left + 1, box.top + 1)); // the box, outside the edge
    // The sunken edge: shadow on the top-left of the mark's frame, highlight on the bottom-right.
    EXPECT_EQ(::GetSysColor(COLOR_BTNSHADOW), canvas.Pixel(mark.left - 1, mark.top + cy / 2));
    EXPECT_EQ(::GetSysColor(COLOR_BTNHIGHLIGHT), canvas.Pixel(mark.right, mark.top + cy / 2));
    // Not selected: the text area is not filled.
    EXPECT_EQ(RGB(1, 2, 3), canvas.Pixel(190, 2));
}

TEST_F(CoolMenus, ToolbarImagesGoToTheirCommands)
{
    ASSERT_TRUE(manager.LoadToolbar(kToolbarId));
    EXPECT_EQ(CSize(16, 15), manager.GetImageSize());
    EXPECT_FALSE(manager.LoadToolbar(kToolbarId + 50)); // no such resource
    CMenu commands;
    commands.CreatePopupMenu();
    commands.AppendMenu(MF_STRING, 29401, L"first");
    commands.AppendMenu(MF_STRING, 29402, L"none");
    commands.AppendMenu(MF_STRING, 29403, L"second");
    manager.AddMenu(&commands);
    auto record = [&](UINT id)
    {
        MENUITEMINFOW info = ItemInfo(MIIM_DATA);
        ::GetMenuItemInfoW(commands.m_hMenu, id, FALSE, &info);
        return CCoolMenuManager::GetRecord(info.dwItemData);
    };
    EXPECT_EQ(0, record(29401)->iButton);
    EXPECT_EQ(-1, record(29402)->iButton);
    EXPECT_EQ(1, record(29403)->iButton); // the separator between them takes no image

    // The image is drawn in the box: the test bitmap's first image is a red square.
    testsupport::MemoryCanvas canvas(120, 24, RGB(1, 2, 3));
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_MENU;
    dis.itemID = 29401;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.hwndItem = reinterpret_cast<HWND>(commands.m_hMenu);
    dis.hDC = canvas.dc();
    dis.rcItem = {0, 0, 120, 24};
    dis.itemData = reinterpret_cast<ULONG_PTR>(record(29401));
    ASSERT_TRUE(manager.OnDrawItem(&dis));
    EXPECT_EQ(RGB(255, 0, 0), canvas.Pixel(2 + 8, 4 + 7));
    // Disabled: embossed, no red left.
    canvas.Fill(RGB(1, 2, 3));
    dis.itemState = ODS_GRAYED;
    ASSERT_TRUE(manager.OnDrawItem(&dis));
    EXPECT_EQ(0, canvas.CountColour({0, 0, 24, 24}, RGB(255, 0, 0)));
    EXPECT_GT(canvas.CountColour({0, 0, 24, 24}, ::GetSysColor(COLOR_BTNSHADOW)), 10);
    manager.RemoveMenu(&commands);

    // Refresh reloads what was loaded.
    manager.Refresh();
    EXPECT_EQ(CSize(16, 15), manager.GetImageSize());
}

TEST_F(CoolMenus, TheRadioDotIsAWhiteSquareWithABlackDot)
{
    HBITMAP dot = manager.GetRadioDotBitmap();
    ASSERT_NE(nullptr, dot);
    BITMAP bm;
    ::GetObjectW(dot, sizeof(bm), &bm);
    LONG dims = ::GetMenuCheckMarkDimensions();
    EXPECT_EQ(LOWORD(dims), bm.bmWidth);
    testsupport::MemoryCanvas canvas(bm.bmWidth, bm.bmHeight);
    HDC src = ::CreateCompatibleDC(canvas.dc());
    HGDIOBJ old = ::SelectObject(src, dot);
    ::BitBlt(canvas.dc(), 0, 0, bm.bmWidth, bm.bmHeight, src, 0, 0, SRCCOPY);
    ::SelectObject(src, old);
    ::DeleteDC(src);
    EXPECT_EQ(RGB(255, 255, 255), canvas.Pixel(0, 0));
    EXPECT_EQ(RGB(0, 0, 0), canvas.Pixel(bm.bmWidth / 2, bm.bmHeight / 2));
    int black = canvas.CountColour({0, 0, bm.bmWidth, bm.bmHeight}, RGB(0, 0, 0));
    EXPECT_GE(black, 8);
    EXPECT_LE(black, 25);
}

} // namespace
