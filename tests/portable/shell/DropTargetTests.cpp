// The drag protocol of the list and tree bases on real windows: the outline description a list
// drag puts on its data, reading it back (also from a block that lies about its size), the
// inverted outlines, real drags between two kit lists made with SendInput, and the shell's drop
// handler reached through a recording drop target.
#include "portable/shell/DropTargets.h"

#include <gtest/gtest.h>
#include <algorithm>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "portable/shell/IEShellDragDrop.h"
#include "portable/shell/UIODListCtrl.h"
#include "portable/shell/UITreeCtrl.h"
#include "support/HostWindow.h"
#include "support/MessagePump.h"
#include "support/MessageRecorder.h"
#include "support/PixelCapture.h"
#include "support/WindowDriver.h"
#include "ShellControlTesting.h"

namespace
{

using shelltest::MouseScript;

std::vector<BYTE> Description(LONG viewType, LONG n, const std::vector<RECT>& rects, size_t records)
{
    std::vector<BYTE> block(8 + 40 * records + 16, 0);
    auto put = [&](size_t at, LONG v)
    {
        std::memcpy(block.data() + at, &v, 4);
    };
    put(0, viewType);
    put(4, n);
    for (size_t i = 0; i < rects.size() / 2 && i < records; ++i)
    {
        const RECT& label = rects[2 * i];
        const RECT& icon = rects[2 * i + 1];
        size_t at = 8 + 40 * i;
        put(at, label.left), put(at + 4, label.top), put(at + 8, label.right), put(at + 12, label.bottom);
        put(at + 16, icon.left), put(at + 20, icon.top), put(at + 24, icon.right), put(at + 28, icon.bottom);
        put(at + 32, 100 + static_cast<LONG>(i)), put(at + 36, 200 + static_cast<LONG>(i));
    }
    return block;
}

TEST(DragImage, ADescriptionIsReadOnlyWithinItsBlock)
{
    const std::vector<RECT> rects = {{20, 0, 80, 16}, {0, 0, 16, 16}, {20, 20, 60, 36}, {0, 20, 16, 36}};
    struct Row
    {
        LONG viewType, n;
        size_t records; // records the block has room for
        size_t cut;     // bytes taken off the block's end
        bool image;
    };
    const Row rows[] = {
        {1, 2, 2, 0, true},  {3, 1, 2, 0, true},   {0, 2, 2, 16, true},          // the trailer is not needed
        {4, 2, 2, 0, false}, {-1, 2, 2, 0, false},                               // views outside 0-3
        {1, 0, 2, 0, false}, {1, -3, 2, 0, false},                               // no records
        {1, 3, 2, 0, false}, {1, 2, 2, 17, false}, {1, 0x7FFFFFFF, 2, 0, false}, // more than the block holds
    };
    for (const Row& row : rows)
    {
        std::vector<BYTE> block = Description(row.viewType, row.n, rects, row.records);
        CPoint hot(0, 0);
        std::unique_ptr<CDragDropImage> image(
            CDragDropImage::FromDescription(block.data(), block.size() - row.cut, &hot));
        EXPECT_EQ(row.image, image != nullptr) << row.viewType << " " << row.n << " " << row.cut;
        if (image == nullptr) continue;
        EXPECT_EQ(row.n, image->GetCount());
        EXPECT_EQ(row.n, image->GetItemCount());
        EXPECT_EQ(row.viewType, image->GetViewType());
        EXPECT_EQ(CPoint(100, 200), hot); // the first record's start point
    }
    CPoint hot;
    EXPECT_EQ(nullptr, CDragDropImage::FromDescription(NULL, 100, &hot));
    EXPECT_EQ(nullptr, CDragDropImage::FromDescription(Description(1, 1, rects, 1).data(), 7, &hot));
}

TEST(DragImage, OutlinesDrawnTwiceLeaveThePixelsAndTheDcAsTheyWere)
{
    testsupport::MemoryCanvas canvas(200, 120, RGB(255, 255, 255));
    HDC dc = canvas.dc();
    ::SetROP2(dc, R2_COPYPEN);
    HGDIOBJ brush = ::GetCurrentObject(dc, OBJ_BRUSH);
    HGDIOBJ pen = ::GetCurrentObject(dc, OBJ_PEN);
    for (int viewType : {LVS_REPORT, LVS_ICON})
    {
        CDragDropImage image(1, viewType);
        image.AddItem(CRect(20, 10, 90, 26), CRect(2, 10, 18, 26));
        CDC* pDC = CDC::FromHandle(dc);
        // Drawn with the hot spot 10 left of and 5 above the point: moved by (10, 5).
        image.Draw(pDC, 30, 25, 20, 20);
        EXPECT_EQ(RGB(0, 0, 0), canvas.Pixel(12, 15)) << viewType;       // the icon rectangle's corner, inverted
        EXPECT_EQ(RGB(255, 255, 255), canvas.Pixel(18, 20)) << viewType; // inside: the null brush
        const int yMiddle = 10 + 8 + 5;
        int lineDots = 0;
        for (int x = 29; x < 82; ++x) lineDots += canvas.Pixel(x, yMiddle) == RGB(0, 0, 0);
        if (viewType == LVS_REPORT)
            EXPECT_GT(lineDots, 10); // dashed: some dots
        else
            EXPECT_EQ(0, lineDots);
        EXPECT_EQ(R2_COPYPEN, ::GetROP2(dc));
        EXPECT_EQ(brush, ::GetCurrentObject(dc, OBJ_BRUSH));
        EXPECT_EQ(pen, ::GetCurrentObject(dc, OBJ_PEN));
        image.Draw(pDC, 30, 25, 20, 20);
        EXPECT_EQ(0, 200 * 120 - canvas.CountColour(CRect(0, 0, 200, 120), RGB(255, 255, 255))) << viewType;
    }
}

// A kit list that records the drag messages it gets and answers them as told.
class RecordingList : public CUIODListCtrl
{
public:
    explicit RecordingList(BOOL bDragDrop = TRUE) : CUIODListCtrl(bDragDrop) {}
    struct Event
    {
        UINT message;
        int row;
        CPoint point;
        DWORD keys;
        DROPEFFECT effect;
        bool data;
    };
    std::vector<Event> events;
    // The answer to each drag message (TRUE unless set).
    std::map<UINT, BOOL> answers;
    DROPEFFECT effectToGive = DROPEFFECT_COPY;
    HANDLE overSeen = NULL; // set once a drag-over arrived
    // What the drag put on the data source when the list asked for the rest.
    std::vector<BYTE> description;
    std::vector<int> preparedRows;
    CString text;

    BOOL Record(UINT message, CDD_OleDropTargetInfo* pInfo)
    {
        events.push_back({message, pInfo->GetItem(), pInfo->GetPoint(), pInfo->GetKeyboardState(),
                          pInfo->GetDropEffect(), pInfo->GetDataObject() != NULL});
        const BOOL answer = answers.count(message) ? answers[message] : TRUE;
        if (answer) pInfo->SetDropEffect(effectToGive);
        return answer;
    }
    BOOL OnDragEnter(CDD_OleDropTargetInfo* pInfo) override { return Record(WM_DD_DRAGENTER, pInfo); }
    BOOL OnDragOver(CDD_OleDropTargetInfo* pInfo) override
    {
        if (overSeen != NULL) ::SetEvent(overSeen);
        return Record(WM_DD_DRAGOVER, pInfo);
    }
    BOOL OnDrop(CDD_OleDropTargetInfo* pInfo) override { return Record(WM_DD_DROP, pInfo); }
    BOOL OnDragLeave(CDD_OleDropTargetInfo* pInfo) override { return Record(WM_DD_DRAGLEAVE, pInfo); }
    DROPEFFECT OnPrepareDrag(const int* pItems, COleDataSource* pDataSource) override
    {
        for (const int* p = pItems; *p != -1; ++p) preparedRows.push_back(*p);
        COleDataObject data;
        data.Attach(pDataSource->GetInterface(), FALSE);
        HGLOBAL hImage =
            data.GetGlobalData(static_cast<CLIPFORMAT>(::RegisterClipboardFormatW(APP_CF_DD_LISTCTRL_IMAGE)));
        if (hImage != NULL)
        {
            const BYTE* p = static_cast<const BYTE*>(::GlobalLock(hImage));
            description.assign(p, p + ::GlobalSize(hImage));
            ::GlobalUnlock(hImage);
            ::GlobalFree(hImage);
        }
        HGLOBAL hText = data.GetGlobalData(CF_UNICODETEXT);
        if (hText != NULL)
        {
            text = static_cast<LPCWSTR>(::GlobalLock(hText));
            ::GlobalUnlock(hText);
            ::GlobalFree(hText);
        }
        data.Detach();
        return DROPEFFECT_COPY | DROPEFFECT_MOVE;
    }
};

class ListDrags : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(NULL)));
        testsupport::ParkCursor();
        host = std::make_unique<testsupport::HostWindow>(
            testsupport::HostOptions().Visible().Topmost().At(60, 60, 520, 240));
        ASSERT_NE(nullptr, host->m_hWnd);
        host->onMessage = [this](UINT message, WPARAM wParam, LPARAM)
        {
            if (message < WM_DD_DRAGENTER || message > WM_DD_PREPAREDRAG) return;
            parentSeen.push_back(message);
            if (message != WM_DD_PREPAREDRAG)
            {
                auto* info = reinterpret_cast<CDD_OleDropTargetInfo*>(wParam);
                parentRows.push_back(info->GetItem());
            }
        };
        Make(source, CRect(0, 0, 240, 150), 300);
        Make(target, CRect(260, 0, 500, 200), 301);
        for (int i = 0; i < 30; ++i) source.InsertItem(i, (L"row " + std::to_wstring(i)).c_str());
        for (int i = 0; i < 3; ++i) target.InsertItem(i, (L"target " + std::to_wstring(i)).c_str());
    }
    void TearDown() override
    {
        source.DestroyWindow();
        target.DestroyWindow();
        host.reset();
        testsupport::ParkCursor();
        ::OleUninitialize();
    }
    void Make(RecordingList& list, const CRect& rc, UINT id)
    {
        ASSERT_TRUE(
            list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, rc, host.get(), id));
        list.InitListCtrl(L"Name");
        list.SetColumnWidth(0, 200);
    }
    CPoint RowCentre(RecordingList& list, int row)
    {
        CRect rc;
        list.GetItemRect(row, &rc, LVIR_LABEL);
        list.ClientToScreen(&rc);
        return rc.CenterPoint();
    }
    // Drags row `from` of the source onto row 1 of the target, releasing once the target has
    // seen the drag over it.
    void Drag(int from)
    {
        DragTo(from, RowCentre(target, 1), target.overSeen,
               [&]
               {
                   return std::any_of(target.events.begin(), target.events.end(),
                                      [](const RecordingList::Event& e) { return e.message == WM_DD_DROP; }) ||
                          std::find(parentSeen.begin(), parentSeen.end(), static_cast<UINT>(WM_DD_DROP)) !=
                              parentSeen.end();
               });
    }
    // Drags row `from` to `to`; `overSeen` is set by the target at the first drag-over, which
    // releases the button; the drag has ended when `dropped` holds.
    void DragTo(int from, CPoint to, HANDLE& overSeen, const std::function<bool()>& dropped)
    {
        {
            MouseScript mouse(RowCentre(source, from), to, false);
            overSeen = mouse.ReleaseEvent();
            ASSERT_TRUE(testsupport::PumpUntil(dropped)) << DescribeDrag();
        }
        overSeen = NULL;
        testsupport::PumpUntilIdle();
    }

    // What each side saw, for a drag that did not end in a drop.
    std::string DescribeDrag() const
    {
        std::string text = "rows prepared:";
        for (int row : source.preparedRows) text += " " + std::to_string(row);
        for (const RecordingList* list : {&source, &target})
        {
            text += list == &source ? "; source saw:" : "; target saw:";
            for (const RecordingList::Event& e : list->events)
                text += " " + testsupport::MessageName(e.message) + "@" + std::to_string(e.row);
        }
        text += "; parent saw:";
        for (UINT message : parentSeen) text += " " + testsupport::MessageName(message);
        POINT cursor = {};
        ::GetCursorPos(&cursor);
        text += "; cursor " + std::to_string(cursor.x) + "," + std::to_string(cursor.y) + ", capture " +
                testsupport::DescribeWindow(::GetCapture());
        return text;
    }

    std::unique_ptr<testsupport::HostWindow> host;
    RecordingList source, target;
    std::vector<UINT> parentSeen;
    std::vector<int> parentRows;
};

TEST_F(ListDrags, ThreeSelectedRowsOneOutOfViewGiveTwoOutlines)
{
    // Rows 20 and 21 visible, row 0 scrolled out above.
    source.EnsureVisible(25, FALSE);
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    ASSERT_GT(source.GetTopIndex(), 0);
    for (int row : {0, 20, 21}) source.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_TRUE(host->BringToFront());
    Drag(20);
    EXPECT_EQ(std::vector<int>({0, 20, 21}), source.preparedRows);
    ASSERT_EQ(24u + 40u * 3u, source.description.size());
    LONG header[2];
    std::memcpy(header, source.description.data(), 8);
    EXPECT_EQ(LVS_REPORT, header[0]);
    EXPECT_EQ(2, header[1]);
    // The records are the visible rows' label rectangles, in selection order.
    CRect label20, label21;
    source.GetItemRect(20, &label20, LVIR_LABEL);
    source.GetItemRect(21, &label21, LVIR_LABEL);
    LONG first[4], second[4];
    std::memcpy(first, source.description.data() + 8, 16);
    std::memcpy(second, source.description.data() + 48, 16);
    EXPECT_EQ(label20.top, first[1]);
    EXPECT_EQ(label21.top, second[1]);
    // The text of each row went on the data, the last one staying.
    EXPECT_EQ(CString(L"row 21"), source.text);
}

TEST_F(ListDrags, DragMessagesReachTheListThenItsParentWithRowPointAndKeys)
{
    source.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_TRUE(host->BringToFront());
    Drag(2);
    ASSERT_FALSE(target.events.empty());
    EXPECT_EQ(static_cast<UINT>(WM_DD_DRAGENTER), target.events.front().message);
    const RecordingList::Event& drop = target.events.back();
    EXPECT_EQ(static_cast<UINT>(WM_DD_DROP), drop.message);
    EXPECT_EQ(1, drop.row);
    EXPECT_TRUE(drop.data);
    EXPECT_EQ(static_cast<DWORD>(MK_LBUTTON), drop.keys & (MK_LBUTTON | MK_RBUTTON));
    EXPECT_EQ(static_cast<DROPEFFECT>(DROPEFFECT_COPY), drop.effect);
    CRect row1;
    target.GetItemRect(1, &row1, LVIR_LABEL);
    EXPECT_TRUE(row1.PtInRect(drop.point));
    for (const auto& e : target.events)
    {
        if (e.message == WM_DD_DRAGOVER)
        {
            EXPECT_EQ(static_cast<DWORD>(MK_LBUTTON), e.keys & MK_LBUTTON);
        }
    }
    EXPECT_TRUE(parentSeen.empty());
}

TEST_F(ListDrags, WhatTheListAnswersWithZeroGoesToItsParent)
{
    // Here the enter and the drop (the host answers 0 too, so OLE hears of no effect).
    source.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_TRUE(host->BringToFront());
    target.answers = {{WM_DD_DRAGENTER, FALSE}, {WM_DD_DROP, FALSE}};
    Drag(2);
    ASSERT_FALSE(target.events.empty());
    // The parent hears exactly what the list answered 0, in the list's order and with its rows.
    // That is an enter and the drop, and another enter for each time the drag came back: the
    // system's drag loop reads the pointer's position itself, and under Wine a display busy with
    // other windows can report one of the script's earlier points late, moving the pointer back
    // out of the list for a moment.
    std::vector<UINT> answeredZero;
    std::vector<int> answeredZeroRows;
    for (const RecordingList::Event& event : target.events)
        if (event.message == WM_DD_DRAGENTER || event.message == WM_DD_DROP)
        {
            answeredZero.push_back(event.message);
            answeredZeroRows.push_back(event.row);
        }
    EXPECT_EQ(answeredZero, parentSeen);
    EXPECT_EQ(answeredZeroRows, parentRows);
    ASSERT_GE(parentSeen.size(), 2u);
    EXPECT_EQ(static_cast<UINT>(WM_DD_DRAGENTER), parentSeen.front());
    EXPECT_EQ(-1, parentRows.front()); // an enter has no row yet
    EXPECT_EQ(1, std::count(parentSeen.begin(), parentSeen.end(), static_cast<UINT>(WM_DD_DROP)));
    EXPECT_EQ(static_cast<UINT>(WM_DD_DROP), parentSeen.back());
    EXPECT_EQ(1, parentRows.back());
}

TEST_F(ListDrags, TheOutlineFollowsTheDragOnTheWindowAndLeavesNothingBehind)
{
    ASSERT_TRUE(host->BringToFront());
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    // One icon-view row whose icon and label lie right of the hot spot (100, 200) the first record
    // gives: drawn at a point, the icon's top-left corner lands 2 right of it.
    const std::vector<RECT> rects = {{110, 200, 190, 216}, {102, 200, 118, 216}};
    const std::vector<BYTE> block = Description(LVS_ICON, 1, rects, 1);
    HGLOBAL hBlock = ::GlobalAlloc(GMEM_MOVEABLE, block.size());
    ASSERT_NE(nullptr, hBlock);
    std::memcpy(::GlobalLock(hBlock), block.data(), block.size());
    ::GlobalUnlock(hBlock);
    CUI_ImageDropTarget dropTarget;
    COleDataSource dataSource;
    dataSource.CacheGlobalData(dropTarget.GetImageFormat(), hBlock);
    COleDataObject data;
    data.Attach(dataSource.GetInterface(), FALSE);

    CRect client;
    target.GetClientRect(&client);
    testsupport::MemoryCanvas before(client.Width(), client.Height()), now(client.Width(), client.Height());
    // The window's pixels as they are now, what is drawn on it outside its painting included (a
    // capture of the screen may still miss what Wine has not flushed to the display).
    auto capture = [&](testsupport::MemoryCanvas& into)
    {
        HDC window = ::GetDC(target.m_hWnd);
        const BOOL ok = ::BitBlt(into.dc(), 0, 0, client.Width(), client.Height(), window, 0, 0, SRCCOPY);
        ::ReleaseDC(target.m_hWnd, window);
        return ok != FALSE;
    };
    ASSERT_TRUE(capture(before));
    auto inverted = [&](int x, int y)
    {
        return now.Pixel(x, y) == (before.Pixel(x, y) ^ 0x00FFFFFF);
    };
    auto changedPixels = [&]
    {
        int changed = 0;
        for (int y = 0; y < client.Height(); ++y)
            for (int x = 0; x < client.Width(); ++x) changed += now.Pixel(x, y) != before.Pixel(x, y);
        return changed;
    };

    // Entering draws nothing yet: the outline shows at the first move.
    dropTarget.OnDragEnter(&target, &data, MK_LBUTTON, CPoint(30, 40));
    ASSERT_NE(nullptr, dropTarget.GetImage());
    ASSERT_TRUE(capture(now));
    EXPECT_EQ(0, changedPixels());

    dropTarget.OnDragOver(&target, &data, MK_LBUTTON, CPoint(60, 50));
    ASSERT_TRUE(capture(now));
    EXPECT_TRUE(inverted(62, 50));
    EXPECT_GT(changedPixels(), 0);
    EXPECT_FALSE(inverted(122, 90));

    // A move takes the outline from where it was: only the new place shows it.
    dropTarget.OnDragOver(&target, &data, MK_LBUTTON, CPoint(120, 90));
    ASSERT_TRUE(capture(now));
    EXPECT_EQ(before.Pixel(62, 50), now.Pixel(62, 50));
    EXPECT_TRUE(inverted(122, 90));

    // Leaving takes it off the screen: every pixel as before the drag.
    dropTarget.OnDragLeave(&target);
    ASSERT_TRUE(capture(now));
    EXPECT_EQ(0, changedPixels());
    EXPECT_EQ(nullptr, dropTarget.GetImage());
    data.Detach();
}

TEST_F(ListDrags, ADisabledListKeepsItsParentSilent)
{
    RecordingList closed(FALSE);
    Make(closed, CRect(0, 160, 100, 220), 302);
    COleDataSource data;
    COleDataObject object;
    object.Attach(data.GetInterface(), FALSE);
    CDD_OleDropTargetInfo info(closed.m_hWnd, CPoint(3, 3), &object);
    for (UINT message : {WM_DD_DRAGENTER, WM_DD_DRAGOVER, WM_DD_DROP, WM_DD_DRAGLEAVE})
        EXPECT_EQ(TRUE, SendDragMessage(&closed, message, reinterpret_cast<WPARAM>(&info), 0)) << message;
    const int rows[] = {0, -1};
    EXPECT_EQ(1, SendDragMessage(&closed, WM_DD_PREPAREDRAG, reinterpret_cast<WPARAM>(rows),
                                 reinterpret_cast<LPARAM>(&data)));
    EXPECT_TRUE(closed.events.empty());
    EXPECT_TRUE(parentSeen.empty());
    object.Detach();
    closed.DestroyWindow();
}

// A kit tree that records the drag messages it gets and takes every drop.
class RecordingTree : public CUITreeCtrl
{
public:
    struct Event
    {
        UINT message;
        HTREEITEM item;
        DWORD keys;
    };
    std::vector<Event> events;
    HANDLE overSeen = NULL;
    BOOL Record(UINT message, CDD_OleDropTargetInfo* pInfo)
    {
        events.push_back({message, pInfo->GetTreeItem(), pInfo->GetKeyboardState()});
        pInfo->SetDropEffect(DROPEFFECT_COPY);
        return TRUE;
    }
    BOOL OnDragEnter(CDD_OleDropTargetInfo* pInfo) override { return Record(WM_DD_DRAGENTER, pInfo); }
    BOOL OnDragOver(CDD_OleDropTargetInfo* pInfo) override
    {
        if (overSeen != NULL) ::SetEvent(overSeen);
        return Record(WM_DD_DRAGOVER, pInfo);
    }
    BOOL OnDrop(CDD_OleDropTargetInfo* pInfo) override { return Record(WM_DD_DROP, pInfo); }
    BOOL OnDragLeave(CDD_OleDropTargetInfo* pInfo) override { return Record(WM_DD_DRAGLEAVE, pInfo); }
};

TEST_F(ListDrags, ATreeGetsTheDropOnTheItemUnderTheCursor)
{
    target.ShowWindow(SW_HIDE);
    RecordingTree tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(260, 0, 500, 200), host.get(), 303));
    HTREEITEM root = tree.AddItem(TVI_ROOT, L"root", 1);
    tree.AddItem(root, L"A", 2);
    HTREEITEM b = tree.AddItem(root, L"B", 3);
    tree.Expand(root, TVE_EXPAND);
    // Wine's tree keeps a drop mark that is taken off while no item is selected.
    tree.SelectItem(root);
    CRect rcB;
    tree.GetItemRect(b, &rcB, TRUE);
    tree.ClientToScreen(&rcB);
    source.SetItemState(4, LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_TRUE(host->BringToFront());
    DragTo(4, rcB.CenterPoint(), tree.overSeen,
           [&]
           {
               return std::any_of(tree.events.begin(), tree.events.end(),
                                  [](const RecordingTree::Event& e) { return e.message == WM_DD_DROP; });
           });
    ASSERT_FALSE(tree.events.empty());
    EXPECT_EQ(static_cast<UINT>(WM_DD_DRAGENTER), tree.events.front().message);
    const RecordingTree::Event& drop = tree.events.back();
    EXPECT_EQ(static_cast<UINT>(WM_DD_DROP), drop.message);
    EXPECT_EQ(b, drop.item);
    EXPECT_EQ(static_cast<DWORD>(MK_LBUTTON), drop.keys & MK_LBUTTON); // the button of the enter
    EXPECT_EQ(nullptr, tree.GetDropHilightItem());
    EXPECT_EQ(0u, tree.GetScrollTimer());
    EXPECT_TRUE(parentSeen.empty());
    tree.DestroyWindow();
}

// A drop target that records what the shell drag-and-drop hand-over asks of it.
class RecordingDropTarget : public IDropTarget
{
public:
    struct Call
    {
        char what; // E enter, O over, L leave, D drop
        DWORD keys;
        DWORD effectIn;
    };
    std::vector<Call> calls;
    DWORD answer = DROPEFFECT_COPY;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropTarget))
        {
            *ppv = static_cast<IDropTarget*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD keys, POINTL, DWORD* effect) override
    {
        calls.push_back({'E', keys, *effect});
        *effect &= answer;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL, DWORD* effect) override
    {
        calls.push_back({'O', keys, *effect});
        *effect &= answer;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override
    {
        calls.push_back({'L', 0, 0});
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject*, DWORD keys, POINTL, DWORD* effect) override
    {
        calls.push_back({'D', keys, *effect});
        *effect &= answer;
        return S_OK;
    }
    ULONG refs = 1;
};

// A folder whose items all hand out the recording drop target (and nothing else).
class DropFolder : public IShellFolder
{
public:
    explicit DropFolder(RecordingDropTarget* target) : m_target(target) {}
    bool refuse = false;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** ppv) override
    {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE ParseDisplayName(HWND, IBindCtx*, LPWSTR, ULONG*, LPITEMIDLIST*, ULONG*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE EnumObjects(HWND, SHCONTF, IEnumIDList**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE BindToObject(LPCITEMIDLIST, IBindCtx*, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE BindToStorage(LPCITEMIDLIST, IBindCtx*, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CompareIDs(LPARAM, LPCITEMIDLIST, LPCITEMIDLIST) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CreateViewObject(HWND, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetAttributesOf(UINT, LPCITEMIDLIST*, SFGAOF*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetUIObjectOf(HWND, UINT count, LPCITEMIDLIST*, REFIID riid, UINT*, void** ppv) override
    {
        if (refuse || count != 1 || !IsEqualIID(riid, IID_IDropTarget)) return E_NOINTERFACE;
        return m_target->QueryInterface(riid, ppv);
    }
    HRESULT STDMETHODCALLTYPE GetDisplayNameOf(LPCITEMIDLIST, SHGDNF, STRRET*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetNameOf(HWND, LPCITEMIDLIST, LPCWSTR, SHGDNF, LPITEMIDLIST*) override
    {
        return E_NOTIMPL;
    }

private:
    RecordingDropTarget* m_target;
};

TEST(ShellDragDrop, ProposesEffectsByKeysAndDropsWithTheItemsCommonEffects)
{
    ASSERT_TRUE(SUCCEEDED(::OleInitialize(NULL)));
    RecordingDropTarget recorder;
    DropFolder folder(&recorder);
    CIEShellDragDrop handler;
    BYTE id[4] = {4, 0, 'x', 0};
    BYTE end[2] = {0, 0};
    std::vector<BYTE> pidl(id, id + 4);
    pidl.insert(pidl.end(), end, end + 2);
    LPCITEMIDLIST item = reinterpret_cast<LPCITEMIDLIST>(pidl.data());
    COleDataSource source; // no id-list array: the dragged items allow all three effects
    COleDataObject data;
    data.Attach(source.GetInterface(), FALSE);

    struct Row
    {
        DWORD keys;
        DWORD proposed;
    };
    const Row rows[] = {{MK_CONTROL | MK_SHIFT, DROPEFFECT_LINK},
                        {MK_CONTROL, DROPEFFECT_COPY},
                        {MK_SHIFT, DROPEFFECT_MOVE},
                        {0, DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK}};
    for (const Row& row : rows)
    {
        recorder.calls.clear();
        CDD_OleDropTargetInfo info(NULL, CPoint(1, 1), &data);
        info.SetKeyboardState(row.keys | MK_LBUTTON);
        info.SetDropEffect(DROPEFFECT_LINK);
        ASSERT_TRUE(handler.DragOver(&info, &folder, item));
        ASSERT_EQ(3u, recorder.calls.size());
        EXPECT_EQ('E', recorder.calls[0].what);
        EXPECT_EQ(row.proposed, recorder.calls[0].effectIn) << row.keys;
        EXPECT_EQ('O', recorder.calls[1].what);
        EXPECT_EQ('L', recorder.calls[2].what);
        EXPECT_EQ(row.proposed & DROPEFFECT_COPY, info.GetDropEffect());
    }

    // Enter asks with no effect and leaves again.
    recorder.calls.clear();
    CDD_OleDropTargetInfo enter(NULL, CPoint(1, 1), &data);
    ASSERT_TRUE(handler.DragEnter(&enter, &folder, item));
    ASSERT_EQ(2u, recorder.calls.size());
    EXPECT_EQ(0u, recorder.calls[0].effectIn);
    EXPECT_EQ('L', recorder.calls[1].what);

    // Drop: enter and over proposing a move, then the drop with the items' common effects; the
    // record's effect stays.
    recorder.calls.clear();
    CDD_OleDropTargetInfo drop(NULL, CPoint(1, 1), &data);
    drop.SetKeyboardState(MK_CONTROL);
    drop.SetDropEffect(DROPEFFECT_LINK);
    ASSERT_TRUE(handler.Drop(&drop, &folder, item));
    ASSERT_EQ(3u, recorder.calls.size());
    EXPECT_EQ('E', recorder.calls[0].what);
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_MOVE), recorder.calls[0].effectIn);
    EXPECT_EQ('O', recorder.calls[1].what);
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_MOVE), recorder.calls[1].effectIn);
    EXPECT_EQ('D', recorder.calls[2].what);
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK), recorder.calls[2].effectIn);
    EXPECT_EQ(static_cast<DWORD>(MK_CONTROL), recorder.calls[2].keys);
    EXPECT_EQ(static_cast<DROPEFFECT>(DROPEFFECT_LINK), drop.GetDropEffect());

    // Leave is never handled; an item without a drop handler answers FALSE.
    EXPECT_FALSE(handler.DragLeave(&drop, &folder, item));
    folder.refuse = true;
    recorder.calls.clear();
    EXPECT_FALSE(handler.Drop(&drop, &folder, item));
    EXPECT_FALSE(handler.DragOver(&drop, &folder, item));
    EXPECT_FALSE(handler.DragEnter(&drop, &folder, item));
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(1u, recorder.refs);
    data.Detach();
    ::OleUninitialize();
}

} // namespace
