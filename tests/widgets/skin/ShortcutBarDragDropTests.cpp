// Item drag and drop between the shortcut bar's icon lists: the drop position and effect, real OLE
// drags within a list and into a second bar in another window, images as bytes, auto-scrolling
// and the insertion mark.
#include "ShortcutBarHost.h"
#include "widgets/toolkit/OXGlobals.h"
#include "support/WindowDriver.h"

using shbtest::BarFrame;
using shbtest::BarHost;
using shbtest::Hex;
using shbtest::Note;

namespace
{

const LPARAM kBigData = (LPARAM)0x123456789LL; // above 4 GB

// The owner's drop source: it moves the cursor along a path, one point per question (resting on
// one point until a condition holds, when asked to), and then drops as soon as the target is ready
// (bounded: about 20 s of tracking).
class ScriptedDropSource : public COleDropSource
{
public:
    std::vector<POINT> path;
    std::function<bool()> ready;
    size_t restAt = SIZE_MAX;        // the point of the path where the cursor rests
    std::function<bool()> restUntil; // until this holds
    bool holdControl = false;
    size_t step = 0;
    int waits = 0;

    SCODE QueryContinueDrag(BOOL, DWORD) override
    {
        const bool bResting = step == restAt + 1 && restUntil && !restUntil();
        if (step < path.size() && !bResting)
        {
            if (step == 0 && holdControl) PressControl(true);
            ::SetCursorPos(path[step].x, path[step].y);
            ++step;
            return S_OK;
        }
        if (!bResting && ready && ready())
        {
            if (holdControl) PressControl(false);
            return DRAGDROP_S_DROP;
        }
        if (++waits > 400)
        {
            if (holdControl) PressControl(false);
            return DRAGDROP_S_CANCEL;
        }
        return S_OK;
    }
    SCODE GiveFeedback(DROPEFFECT) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
    BOOL OnBeginDrag(CWnd*) override
    {
        m_bDragStarted = TRUE;
        return TRUE;
    }
    // Ctrl as the drag loop reads it: this thread's keyboard state (the drag runs on this thread).
    static void PressControl(bool down)
    {
        BYTE state[256];
        ::GetKeyboardState(state);
        state[VK_CONTROL] = down ? 0x80 : 0;
        ::SetKeyboardState(state);
    }
};

class ShortcutBarDragDrop : public BarHost
{
protected:
    void SetUp() override
    {
        // Drop targets register only with OLE running on the thread.
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(NULL)));
        BarHost::SetUp();
        testsupport::ParkCursor();
        smallImages.Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 4);
        for (COLORREF clr : {RGB(200, 30, 30), RGB(30, 160, 30), RGB(30, 30, 200)})
        {
            CBitmap bitmap;
            bitmap.Attach(testsupport::MakeBitmap(16, 16, RGB(255, 0, 255), RECT{2, 2, 14, 14}, clr));
            smallImages.Add(&bitmap, RGB(255, 0, 255));
        }
        const HSHBGROUP hGroup = AddGroup(L"Five");
        groups.push_back(hGroup);
        ASSERT_TRUE(bar.SetGroupView(hGroup, SHB_VIEW_SMALLICON));
        list = bar.GetGroupListCtrl(hGroup);
        ASSERT_NE(nullptr, list);
        list->SetImageList(&images, LVSIL_NORMAL);
        list->SetImageList(&smallImages, LVSIL_SMALL);
        for (int i = 0; i < 5; ++i)
        {
            list->InsertItem(i, (L"Item " + std::to_wstring(i)).c_str(), i % 3);
            list->SetItemData(i, i == 3 ? kBigData : (DWORD_PTR)(100 + i));
        }
        frame.onNote = [this](NMSHORTCUTBAR* pNote, LRESULT* pResult)
        {
            if (pNote->hdr.code == SHBN_GETDROPSOURCE && source)
            {
                pNote->lParam = (LPARAM)source.get();
                *pResult = 1;
                return true;
            }
            if (pNote->hdr.code == SHBN_BEGINDRAGDROP)
            {
                COleDataSource* pData = (COleDataSource*)pNote->lParam;
                FORMATETC text = {CF_UNICODETEXT, NULL, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
                FORMATETC item = {OXShortcutBarItemFormat(), NULL, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
                offersText = pData->GetInterface()->QueryGetData(&text) == S_OK;
                offersItem = pData->GetInterface()->QueryGetData(&item) == S_OK;
            }
            if (pNote->hdr.code == SHBN_GETDRAGDATA && !extraOut.empty())
            {
                SHBDRAGDATA* pData = (SHBDRAGDATA*)pNote->lParam;
                pData->cbSize = (DWORD)extraOut.size();
                pData->pData = (LPVOID)extraOut.data();
            }
            if (pNote->hdr.code == SHBN_DRAGDROPDONE) doneEffects.push_back((DROPEFFECT)pNote->lParam);
            return TakeExtra(pNote);
        };
        testsupport::PumpUntilIdle();
    }
    // The owner's extra bytes arriving with a drop.
    bool TakeExtra(NMSHORTCUTBAR* pNote)
    {
        if (pNote->hdr.code != SHBN_DROPDRAGDATA) return false;
        const SHBDRAGDATA* pData = (const SHBDRAGDATA*)pNote->lParam;
        extraIn.assign((const char*)pData->pData, pData->cbSize);
        extraItem = pNote->nItem;
        return false;
    }
    void TearDown() override
    {
        if (::GetAsyncKeyState(VK_LBUTTON) & 0x8000) testsupport::ReleaseLeftButton();
        testsupport::ParkCursor();
        if (::IsWindow(bar2.m_hWnd)) bar2.DestroyWindow();
        if (::IsWindow(frame2.m_hWnd)) frame2.DestroyWindow();
        BarHost::TearDown();
        ::OleUninitialize();
    }
    // A second bar in a window of its own to the right, with one empty group of large icons.
    void MakeSecondBar()
    {
        ASSERT_NE(nullptr, testsupport::CreateHostWindow(
                               frame2, testsupport::HostOptions().Popup().Visible().Topmost().At(300, 40, 520, 340)));
        ASSERT_TRUE(bar2.Create(&frame2, CRect(10, 10, 10 + kWidth, 10 + kHeight), 0, shbtest::kBarId));
        SHB_GROUPINFO info;
        info.nMask = SHBIF_TEXT;
        info.pszText = const_cast<LPTSTR>(L"Other");
        info.cchTextMax = 5;
        const HSHBGROUP hGroup = bar2.InsertGroup(&info);
        ASSERT_NE(nullptr, hGroup);
        bar2.ExpandGroup(hGroup);
        list2 = bar2.GetGroupListCtrl(hGroup);
        ASSERT_NE(nullptr, list2);
        frame2.onNote = [this](NMSHORTCUTBAR* pNote, LRESULT*)
        {
            return TakeExtra(pNote);
        };
        testsupport::PumpUntilIdle();
    }
    CRect ItemRect(COXSHBListCtrl* pList, int nItem, int nCode)
    {
        CRect rect;
        EXPECT_TRUE(pList->GetItemRect(nItem, rect, nCode));
        return rect;
    }
    POINT Screen(COXSHBListCtrl* pList, CPoint point)
    {
        pList->ClientToScreen(&point);
        return point;
    }
    // The gap above an item, in client coordinates.
    CPoint GapAbove(COXSHBListCtrl* pList, int nItem)
    {
        const CRect cell = ItemRect(pList, nItem, SHBLC_ENTIREITEM);
        return CPoint(cell.CenterPoint().x, cell.top - 3);
    }
    // Presses item nItem of the list with the real mouse and moves far enough to drag it; the
    // drag runs with the scripted source until it drops.
    void DragItem(int nItem)
    {
        const CPoint start = ItemRect(list, nItem, LVIR_ICON).CenterPoint();
        ASSERT_TRUE(testsupport::MoveCursorTo(Screen(list, start)));
        testsupport::PumpUntilIdle();
        ASSERT_TRUE(testsupport::PressLeftButton());
        testsupport::PumpUntilIdle();
        ASSERT_TRUE(testsupport::MoveCursorTo(Screen(list, start + CPoint(6, 4))));
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !doneEffects.empty(); }));
        ASSERT_TRUE(testsupport::ReleaseLeftButton());
        testsupport::PumpUntilIdle();
    }
    std::vector<CString> Texts(COXSHBListCtrl* pList)
    {
        std::vector<CString> texts;
        for (int i = 0; i < pList->GetItemCount(); ++i) texts.push_back(pList->GetItemText(i, 0));
        return texts;
    }
    // The colour at the centre of an item's image, as the list's image list draws it.
    COLORREF ImageCentre(COXSHBListCtrl* pList, int nItem, int nList)
    {
        LVITEM item = {};
        item.mask = LVIF_IMAGE;
        item.iItem = nItem;
        pList->SendMessage(LVM_GETITEMW, 0, (LPARAM)&item);
        const HIMAGELIST hImages = (HIMAGELIST)pList->SendMessage(LVM_GETIMAGELIST, nList, 0);
        if (hImages == NULL || item.iImage < 0) return CLR_NONE;
        int cx = 0, cy = 0;
        ImageList_GetIconSize(hImages, &cx, &cy);
        testsupport::MemoryCanvas canvas(cx, cy, RGB(0, 0, 0));
        ImageList_Draw(hImages, item.iImage, canvas.dc(), 0, 0, ILD_NORMAL);
        return canvas.Pixel(cx / 2, cy / 2);
    }
    // Sends the drag message with a data object that offers the item format or not.
    LRESULT DragMessage(UINT message, CPoint point, bool bItemFormat, DWORD dwKeys = MK_LBUTTON)
    {
        COleDataSource data;
        HGLOBAL hBlock = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 16);
        data.CacheGlobalData(bItemFormat ? OXShortcutBarItemFormat() : (CLIPFORMAT)CF_UNICODETEXT, hBlock);
        COleDataObject object;
        object.Attach(data.GetInterface(), FALSE);
        record = {};
        record.pWnd = list;
        record.pDataObject = &object;
        record.dwKeyState = dwKeys;
        record.x = point.x;
        record.y = point.y;
        const LRESULT lResult = list->SendMessage(message, 0, (LPARAM)&record);
        object.Detach();
        return lResult;
    }

    CImageList smallImages;
    COXSHBListCtrl* list = nullptr;
    BarFrame frame2;
    COXShortcutBar bar2;
    COXSHBListCtrl* list2 = nullptr;
    std::unique_ptr<ScriptedDropSource> source;
    std::vector<DROPEFFECT> doneEffects;
    std::string extraOut, extraIn; // the owner's extra drag data given and received
    int extraItem = -2;
    bool offersText = false, offersItem = false;
    OXDROPTARGETRECORD record = {};
};

TEST_F(ShortcutBarDragDrop, DropPositionAndEffect)
{
    bar.ExpandGroup(groups[0]);
    testsupport::PumpUntilIdle();
    ASSERT_EQ(CPoint(0, 0), list->GetOrigin());
    const CRect last = ItemRect(list, 4, SHBLC_ENTIREITEM);
    CRect client;
    list->GetClientRect(client);
    ASSERT_LT(last.bottom + 4, client.bottom);
    struct Case
    {
        const char* name;
        CPoint point;
        bool format;
        DWORD keys;
        int position;
        DROPEFFECT effect;
    };
    const Case cases[] = {
        {"above all", CPoint(20, 1), true, MK_LBUTTON, 0, DROPEFFECT_MOVE},
        {"below all", CPoint(20, last.bottom + 2), true, MK_LBUTTON, 5, DROPEFFECT_MOVE},
        {"gap 0/1", GapAbove(list, 1), true, MK_LBUTTON, 1, DROPEFFECT_MOVE},
        {"gap 2/3 with Ctrl", GapAbove(list, 3), true, MK_LBUTTON | MK_CONTROL, 3, DROPEFFECT_COPY},
        {"on an item", ItemRect(list, 2, LVIR_ICON).CenterPoint(), true, MK_LBUTTON, -1, DROPEFFECT_NONE},
        {"without the format", GapAbove(list, 1), false, MK_LBUTTON, -1, DROPEFFECT_NONE},
    };
    ASSERT_EQ(1, DragMessage(WM_OXDRAGENTER, cases[0].point, true));
    for (const Case& c : cases)
    {
        EXPECT_EQ(1, DragMessage(WM_OXDRAGOVER, c.point, c.format, c.keys)) << c.name;
        EXPECT_EQ(c.effect, (DROPEFFECT)record.nResult) << c.name;
        EXPECT_EQ(c.position, list->GetInsertMark()) << c.name;
    }
    // Leaving takes the mark away.
    DragMessage(WM_OXDRAGOVER, GapAbove(list, 1), true);
    ASSERT_EQ(1, list->GetInsertMark());
    // An owner answering the leaving keeps the mark; otherwise it goes.
    frame.answers[SHBN_DRAGLEAVE] = 1;
    EXPECT_EQ(1, list->SendMessage(WM_OXDRAGLEAVE, 0, (LPARAM)&record));
    EXPECT_EQ(1, list->GetInsertMark());
    frame.answers.erase(SHBN_DRAGLEAVE);
    EXPECT_EQ(1, list->SendMessage(WM_OXDRAGLEAVE, 0, (LPARAM)&record));
    EXPECT_EQ(-1, list->GetInsertMark());
    // A list that takes no drops leaves the drag to the framework.
    bar.SetBarStyle(SHBS_NODROP);
    EXPECT_EQ(0, DragMessage(WM_OXDRAGOVER, GapAbove(list, 1), true));
}

TEST_F(ShortcutBarDragDrop, TheMarkIsWhiteOnANearBlackList)
{
    bar.ExpandGroup(groups[0]);
    const int y = GapAbove(list, 1).y;
    CRect client;
    list->GetClientRect(client);
    testsupport::MemoryCanvas shot(client.Width(), client.Height(), RGB(0, 128, 0));
    for (const auto& c :
         {std::make_pair(RGB(20, 20, 20), RGB(255, 255, 255)), std::make_pair(RGB(200, 200, 200), RGB(0, 0, 0))})
    {
        ASSERT_TRUE(bar.SetGroupBkColor(groups[0], c.first));
        list->SetInsertMark(1);
        testsupport::PrintClient(list->m_hWnd, shot);
        EXPECT_EQ(Hex(c.second), Hex(shot.Pixel(client.Width() / 2, y))) << Hex(c.first);
        list->SetInsertMark(-1);
    }
}

// Item 3 of five dropped in the gap between items 0 and 1, with and without the item's drag image.
TEST_F(ShortcutBarDragDrop, MovingWithinTheListKeepsTheItemData)
{
    for (DWORD dwStyle : {DWORD(0), DWORD(SHBS_ITEMDRAGIMAGE)})
    {
        SCOPED_TRACE(dwStyle);
        bar.SetBarStyle(dwStyle);
        bar.ExpandGroup(groups[0]);
        testsupport::PumpUntilIdle();
        source.reset(new ScriptedDropSource);
        source->path = {Screen(list, GapAbove(list, 2)), Screen(list, GapAbove(list, 1))};
        source->ready = [&]
        {
            return list->GetInsertMark() == 1;
        };
        doneEffects.clear();
        DragItem(3);
        EXPECT_EQ((std::vector<DROPEFFECT>{DROPEFFECT_MOVE}), doneEffects);
        EXPECT_EQ((std::vector<CString>{L"Item 0", L"Item 3", L"Item 1", L"Item 2", L"Item 4"}), Texts(list));
        EXPECT_EQ(kBigData, (LPARAM)list->GetItemData(1));
        EXPECT_EQ((DWORD_PTR)104, list->GetItemData(4));
        EXPECT_EQ(-1, list->GetInsertMark());
        EXPECT_EQ(-1, list->GetDragItem());
        EXPECT_TRUE(offersText);
        EXPECT_TRUE(offersItem);
        // The new item shows the dragged one's image (item 3 has the first, red).
        EXPECT_EQ(Hex(RGB(200, 30, 30)), Hex(ImageCentre(list, 1, LVSIL_SMALL)));
        // Back to the starting order for the next round: the moved item goes back to index 3.
        list->DeleteItem(1);
        list->InsertItem(3, L"Item 3", 0);
        list->SetItemData(3, kBigData);
    }
}

TEST_F(ShortcutBarDragDrop, IntoAnotherBarTheDataIsLeftAndTheImagesTravel)
{
    bar.ExpandGroup(groups[0]);
    MakeSecondBar();
    list2->InsertItem(0, L"Resident", -1);
    source.reset(new ScriptedDropSource);
    const CRect cell = ItemRect(list2, 0, SHBLC_ENTIREITEM);
    const CPoint below(cell.CenterPoint().x, cell.bottom + 8);
    source->path = {Screen(list2, below)};
    source->ready = [&]
    {
        return list2->GetInsertMark() == 1;
    };
    extraOut = std::string("owner\0bytes", 11);
    DragItem(3);
    EXPECT_EQ((std::vector<DROPEFFECT>{DROPEFFECT_MOVE}), doneEffects);
    ASSERT_EQ((std::vector<CString>{L"Resident", L"Item 3"}), Texts(list2));
    // The owner's extra bytes reach the receiving list's owner, for the new item.
    EXPECT_EQ(extraOut, extraIn);
    EXPECT_EQ(1, extraItem);
    EXPECT_EQ((DWORD_PTR)0, list2->GetItemData(1));
    EXPECT_EQ(Hex(RGB(200, 30, 30)), Hex(ImageCentre(list2, 1, LVSIL_NORMAL)));
    EXPECT_EQ(Hex(RGB(200, 30, 30)), Hex(ImageCentre(list2, 1, LVSIL_SMALL)));
    EXPECT_EQ((std::vector<CString>{L"Item 0", L"Item 1", L"Item 2", L"Item 4"}), Texts(list));
    EXPECT_EQ(-1, list2->GetInsertMark());
}

// A real drag resting on a collapsed header opens its group, whose list then takes the drop.
TEST_F(ShortcutBarDragDrop, IntoAnotherGroupWhoseHeaderOpensUnderTheDrag)
{
    const HSHBGROUP hSix = AddGroup(L"Six");
    ASSERT_NE(nullptr, hSix);
    COXSHBListCtrl* six = bar.GetGroupListCtrl(hSix);
    ASSERT_NE(nullptr, six);
    // Where the second group's list lies once open; the header that opens it, with the first open.
    bar.ExpandGroup(hSix);
    testsupport::PumpUntilIdle();
    CRect sixClient;
    six->GetClientRect(sixClient);
    ASSERT_FALSE(sixClient.IsRectEmpty());
    const POINT intoSix = Screen(six, sixClient.CenterPoint());
    bar.ExpandGroup(groups[0]);
    testsupport::PumpUntilIdle();
    CRect header;
    ASSERT_TRUE(bar.GetGroupHeaderRect(hSix, header));
    CPoint onHeader = header.CenterPoint();
    bar.ClientToScreen(&onHeader);

    source.reset(new ScriptedDropSource);
    source->path = {onHeader, intoSix};
    source->restAt = 0;
    source->restUntil = [&]
    {
        return bar.GetExpandedGroup() == hSix;
    };
    source->ready = [&]
    {
        return six->GetInsertMark() == 0;
    };
    frame.Clear();
    DragItem(3);
    EXPECT_EQ(hSix, bar.GetExpandedGroup());
    ASSERT_EQ((std::vector<CString>{L"Item 3"}), Texts(six));
    // Item data belongs to the list it came from; the images travel into the list's own image lists.
    EXPECT_EQ((DWORD_PTR)0, six->GetItemData(0));
    EXPECT_EQ(Hex(RGB(200, 30, 30)), Hex(ImageCentre(six, 0, LVSIL_NORMAL)));
    EXPECT_EQ(Hex(RGB(200, 30, 30)), Hex(ImageCentre(six, 0, LVSIL_SMALL)));
    EXPECT_EQ((std::vector<CString>{L"Item 0", L"Item 1", L"Item 2", L"Item 4"}), Texts(list));
    EXPECT_EQ(-1, six->GetInsertMark());
    // Both ends report: the list that took the drop, then the source with its item.
    std::vector<Note> done;
    for (const Note& note : frame.notes)
        if (note.code == SHBN_DRAGDROPDONE) done.push_back(note);
    EXPECT_EQ((std::vector<Note>{Note{SHBN_DRAGDROPDONE, hSix, -1}, Note{SHBN_DRAGDROPDONE, groups[0], 0}}), done);
    EXPECT_EQ((std::vector<DROPEFFECT>{DROPEFFECT_MOVE, DROPEFFECT_MOVE}), doneEffects);
}

TEST_F(ShortcutBarDragDrop, WithControlTheSourceKeepsItsItem)
{
    bar.ExpandGroup(groups[0]);
    MakeSecondBar();
    source.reset(new ScriptedDropSource);
    source->holdControl = true;
    CRect client;
    list2->GetClientRect(client);
    source->path = {Screen(list2, CPoint(client.CenterPoint().x, 20)), Screen(list2, client.CenterPoint())};
    source->ready = [&]
    {
        return list2->GetInsertMark() == 0 && ::GetKeyState(VK_CONTROL) < 0 && source->step == source->path.size() &&
               source->waits > 2;
    };
    DragItem(3);
    EXPECT_EQ((std::vector<DROPEFFECT>{DROPEFFECT_COPY}), doneEffects);
    EXPECT_EQ((std::vector<CString>{L"Item 3"}), Texts(list2));
    EXPECT_EQ(5, list->GetItemCount());
}

TEST_F(ShortcutBarDragDrop, ASerializedIconComesBackWithTheSamePixels)
{
    DWORD dwSize = 0;
    BYTE* pBytes = COXSHBListCtrl::SerializeImage(images.m_hImageList, 2, dwSize);
    ASSERT_NE(nullptr, pBytes);
    EXPECT_GT(dwSize, 32u * 32u);
    CImageList target;
    const int nIndex = COXSHBListCtrl::DeserializeImage(target, pBytes, dwSize);
    free(pBytes);
    ASSERT_EQ(0, nIndex);
    IMAGEINFO info = {};
    ASSERT_TRUE(target.GetImageInfo(0, &info));
    EXPECT_EQ(CSize(32, 32), CRect(info.rcImage).Size());
    testsupport::MemoryCanvas before(32, 32, RGB(1, 2, 3)), after(32, 32, RGB(1, 2, 3));
    ImageList_Draw(images.m_hImageList, 2, before.dc(), 0, 0, ILD_TRANSPARENT);
    ImageList_Draw(target.m_hImageList, 0, after.dc(), 0, 0, ILD_TRANSPARENT);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) ASSERT_EQ(Hex(before.Pixel(x, y)), Hex(after.Pixel(x, y))) << x << "," << y;
    // Bytes that are no image list give nothing.
    const BYTE junk[16] = {1, 2, 3};
    EXPECT_EQ(-1, COXSHBListCtrl::DeserializeImage(target, junk, sizeof(junk)));
}

// A receiving list reads the block as the table lays it out: image records with another reserved
// value are skipped, a small image goes to the small image list, the extra bytes go to the owner;
// an owner answering the drop keeps the list as it is.
TEST_F(ShortcutBarDragDrop, ADroppedBlockIsReadFieldByField)
{
    bar.ExpandGroup(groups[0]);
    testsupport::PumpUntilIdle();
    std::vector<BYTE> block;
    auto put = [&](const void* p, size_t n)
    {
        block.insert(block.end(), (const BYTE*)p, (const BYTE*)p + n);
    };
    auto putDword = [&](DWORD value)
    {
        put(&value, sizeof(value));
    };
    // An image record: reserved value, small image list, the image's bytes.
    auto putImage = [&](DWORD dwReserved, int nImage)
    {
        DWORD dwSize = 0;
        BYTE* pBytes = COXSHBListCtrl::SerializeImage(smallImages.m_hImageList, nImage, dwSize);
        ASSERT_NE(nullptr, pBytes);
        putDword(dwReserved);
        putDword(1);
        putDword(dwSize);
        put(pBytes, dwSize);
        free(pBytes);
    };
    put(L"Hand", 5 * sizeof(wchar_t));
    const INT64 nData = 7;
    put(&nData, sizeof(nData));
    putDword(2);
    // The green image, then the blue one in a record of a kind this list does not know.
    putImage(0, 1);
    putImage(5, 2);
    putDword(3);
    put("xyz", 3);

    COleDataSource data;
    const HGLOBAL hBlock = ::GlobalAlloc(GMEM_MOVEABLE, block.size());
    ASSERT_NE(nullptr, hBlock);
    memcpy(::GlobalLock(hBlock), block.data(), block.size());
    ::GlobalUnlock(hBlock);
    data.CacheGlobalData(OXShortcutBarItemFormat(), hBlock);
    COleDataObject object;
    object.Attach(data.GetInterface(), FALSE);
    record = {};
    record.pWnd = list;
    record.pDataObject = &object;
    record.dwKeyState = MK_LBUTTON;
    record.x = GapAbove(list, 1).x;
    record.y = GapAbove(list, 1).y;
    ASSERT_EQ(1, list->SendMessage(WM_OXDRAGENTER, 0, (LPARAM)&record));
    ASSERT_EQ(1, list->GetInsertMark());
    record.dropEffect = DROPEFFECT_MOVE;

    frame.answers[SHBN_DROP] = 1;
    EXPECT_EQ(1, list->SendMessage(WM_OXDROP, 0, (LPARAM)&record));
    EXPECT_EQ(5, list->GetItemCount());
    frame.answers.erase(SHBN_DROP);
    frame.Clear();
    record.nResult = 0;
    EXPECT_EQ(1, list->SendMessage(WM_OXDROP, 0, (LPARAM)&record));
    object.Detach();
    EXPECT_EQ(TRUE, (BOOL)record.nResult);
    ASSERT_EQ(6, list->GetItemCount());
    EXPECT_EQ(CString(L"Hand"), list->GetItemText(1, 0));
    EXPECT_EQ((DWORD_PTR)0, list->GetItemData(1));
    EXPECT_EQ(Hex(RGB(30, 160, 30)), Hex(ImageCentre(list, 1, LVSIL_SMALL)));
    EXPECT_EQ(std::string("xyz"), extraIn);
    EXPECT_EQ(1, extraItem);
    EXPECT_EQ(-1, list->GetInsertMark());
    EXPECT_EQ((std::vector<DROPEFFECT>{DROPEFFECT_MOVE}), doneEffects);
    EXPECT_EQ(1u, frame.Count(SHBN_DROPDRAGDATA));
}

TEST_F(ShortcutBarDragDrop, TheDragImageIsAnImageListTheCallerOwns)
{
    bar.ExpandGroup(groups[0]);
    POINT corner = {-1, -1};
    const HIMAGELIST hImages = (HIMAGELIST)list->SendMessage(LVM_CREATEDRAGIMAGE, 1, (LPARAM)&corner);
    ASSERT_NE(nullptr, hImages);
    EXPECT_EQ(1, ImageList_GetImageCount(hImages));
    int cx = 0, cy = 0;
    ASSERT_TRUE(ImageList_GetIconSize(hImages, &cx, &cy));
    const CRect bounds = ItemRect(list, 1, LVIR_BOUNDS);
    EXPECT_EQ(bounds.Size(), CSize(cx, cy));
    EXPECT_EQ(bounds.TopLeft(), CPoint(corner));
    EXPECT_TRUE(ImageList_Destroy(hImages));
}

TEST_F(ShortcutBarDragDrop, NearTheTopAScrolledListScrollsUpAtAQuarterOfTheHoverDelay)
{
    bar.ExpandGroup(groups[0]);
    ASSERT_TRUE(bar.SetGroupView(groups[0], SHB_VIEW_LARGEICON));
    testsupport::PumpUntilIdle();
    list->StartScrolling(FALSE);
    list->StartScrolling(FALSE);
    list->StopScrolling();
    const int nScrolled = list->GetOrigin().y;
    ASSERT_GT(nScrolled, 0);
    ASSERT_FALSE(list->GetUpButtonRect().IsRectEmpty());
    ASSERT_EQ(1, DragMessage(WM_OXDRAGENTER, CPoint(20, 5), true));
    EXPECT_TRUE(list->IsScrollingUp());
    EXPECT_TRUE(list->IsAutoScrolling());
    // Under a drag the first step waits for the timer.
    EXPECT_EQ(nScrolled, list->GetOrigin().y);
    // The timer's step comes before a timer of half the hover delay started now.
    shbtest::ReferenceTimer reference(list->GetAutoScrollDelay() / 2, [&] { return list->GetOrigin().y != nScrolled; });
    ASSERT_TRUE(reference.Started());
    EXPECT_TRUE(testsupport::PumpUntil([&] { return list->GetOrigin().y != nScrolled; }));
    EXPECT_TRUE(reference.EventFirst());
    EXPECT_LT(list->GetOrigin().y, nScrolled);
    // Back inside the zone the scrolling stops; leaving ends the drag over the list.
    DragMessage(WM_OXDRAGOVER, CPoint(20, 60), true);
    EXPECT_FALSE(list->IsScrollingUp());
    list->SendMessage(WM_OXDRAGLEAVE, 0, (LPARAM)&record);
    EXPECT_EQ(-1, list->GetInsertMark());
}

} // namespace
