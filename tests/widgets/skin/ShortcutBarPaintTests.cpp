// What the shortcut bar and its lists paint, compared pixel by pixel with the same picture drawn by
// hand: the Office 2003 gradients drawn line by line, the caption band, the editor's colours, the
// lists' scroll buttons, small icons and insertion marks; the items repainted after sorting and on
// request; the ANSI header tips; and the frames of the sliding expansion.
#include "ShortcutBarHost.h"
#include "support/WindowDriver.h"

#include <algorithm>
#include <sstream>

using shbtest::BarHost;
using shbtest::Hex;
using shbtest::Note;
using testsupport::MemoryCanvas;

namespace
{

const COLORREF kUntouched = RGB(0, 128, 0);

// "" when `actual` shows `expected` in `rect` (expected's coordinates, at `offset` in actual);
// otherwise the number of differing pixels and the first of them.
std::string Differences(const MemoryCanvas& actual, const MemoryCanvas& expected, const CRect& rect,
                        CPoint offset = CPoint(0, 0))
{
    int nCount = 0;
    std::ostringstream first;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
        {
            const COLORREF is = actual.Pixel(x + offset.x, y + offset.y), should = expected.Pixel(x, y);
            if (is == should) continue;
            if (nCount++ == 0) first << " first at (" << x << "," << y << "): " << Hex(is) << " for " << Hex(should);
        }
    if (nCount == 0) return "";
    std::ostringstream out;
    out << nCount << " pixels differ," << first.str();
    return out.str();
}

CDC* DC(const MemoryCanvas& canvas) { return CDC::FromHandle(canvas.dc()); }

// Text drawn as the painters draw it: transparent, in a colour and a font.
void DrawTextWith(const MemoryCanvas& canvas, const CString& text, CRect rect, const LOGFONT& lf, COLORREF clr,
                  UINT nFormat)
{
    CDC* pDC = DC(canvas);
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* pOld = pDC->SelectObject(&font);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(clr);
    pDC->DrawText(text, rect, nFormat);
    pDC->SelectObject(pOld);
}

class ShortcutBarPaint : public BarHost
{
protected:
    CRect ItemRect(COXSHBListCtrl* pList, int nItem, int nCode)
    {
        CRect rect(nCode, 0, 0, 0);
        EXPECT_TRUE(pList->SendMessage(LVM_GETITEMRECT, nItem, (LPARAM)&rect)) << nItem << " code " << nCode;
        return rect;
    }
    // The list as it paints itself now.
    std::unique_ptr<MemoryCanvas> PrintList(COXSHBListCtrl* pList)
    {
        CRect client;
        pList->GetClientRect(client);
        std::unique_ptr<MemoryCanvas> shot(new MemoryCanvas(client.Width(), client.Height(), kUntouched));
        testsupport::PrintClient(pList->m_hWnd, *shot);
        return shot;
    }
    // A list of one image per colour, `size` pixels square, magenta for transparent.
    void MakeImages(CImageList& list, int size, std::initializer_list<COLORREF> colours)
    {
        list.Create(size, size, ILC_COLOR32 | ILC_MASK, 0, 4);
        for (COLORREF clr : colours)
        {
            CBitmap bitmap;
            bitmap.Attach(testsupport::MakeBitmap(size, size, RGB(255, 0, 255), RECT{2, 2, size - 2, size - 2}, clr));
            list.Add(&bitmap, RGB(255, 0, 255));
        }
    }
};

/////////////////////////////////////////////////////////////////////////////
// Office 2003: gradients without "GradientFill" and the caption band

TEST_F(ShortcutBarPaint, CornerGradientsGoLineByLineWithoutTheGradientLibrary)
{
    COXSkin2003 lines(L"NoSuchThemeLibrary.dll", L"NoSuchGradientLibrary.dll");
    COXSkin2003 filled(L"NoSuchThemeLibrary.dll");
    const COLORREF tl = RGB(255, 0, 0), tr = RGB(0, 0, 255), bl = RGB(0, 255, 0), br = RGB(255, 255, 255);
    struct Case
    {
        const char* what;
        CRect rect;
        COLORREF end;
        BOOL bVertical;
        CPoint corner;     // a pixel that shows which way the lines go
        COLORREF atCorner; // its colour drawn by lines
    };
    // Narrower than tall: left to right, so the bottom-left corner keeps the top-left colour;
    // otherwise top to bottom, and the top-right corner keeps it.
    for (const Case& c : {Case{"narrower than tall", CRect(3, 2, 23, 62), tr, FALSE, CPoint(3, 61), tl},
                          Case{"wider than tall", CRect(3, 2, 63, 22), bl, TRUE, CPoint(62, 2), tl},
                          Case{"square", CRect(3, 2, 33, 32), bl, TRUE, CPoint(32, 2), tl}})
    {
        MemoryCanvas drawn(70, 70, kUntouched), expected(70, 70, kUntouched), blended(70, 70, kUntouched);
        ASSERT_TRUE(lines.DrawCornerGradient(DC(drawn), c.rect, tl, tr, bl, br)) << c.what;
        COXSkin2003::DrawGradientByLines(DC(expected), c.rect, tl, c.end, c.bVertical);
        EXPECT_EQ("", Differences(drawn, expected, CRect(0, 0, 70, 70))) << c.what;
        EXPECT_EQ(Hex(c.atCorner), Hex(drawn.Pixel(c.corner.x, c.corner.y))) << c.what;
        // With the library all four corners blend: another picture.
        ASSERT_TRUE(filled.DrawCornerGradient(DC(blended), c.rect, tl, tr, bl, br)) << c.what;
        EXPECT_NE(Hex(c.atCorner), Hex(blended.Pixel(c.corner.x, c.corner.y))) << c.what;
    }

    // A bar's header through that look (wider than tall): light column colour at the top down to
    // the half blend, and the dark line along the bottom row.
    AddThreeGroups();
    bar.ExpandGroup(groups[1]);
    MemoryCanvas header(kWidth, 32, kUntouched), expected(kWidth, 32, kUntouched);
    DRAWITEMSTRUCT dis = {};
    dis.itemID = (UINT)(UINT_PTR)groups[0];
    dis.itemAction = ODA_DRAWENTIRE;
    dis.hwndItem = bar.m_hWnd;
    dis.hDC = header.dc();
    dis.rcItem = CRect(0, 0, kWidth, 32);
    dis.itemData = (ULONG_PTR)groups[0];
    lines.GetShortcutBarSkin()->DrawHeader(&dis, &bar);
    COXSkin2003::DrawGradientByLines(DC(expected), CRect(0, 0, kWidth, 32), lines.GetMenuColumnLightColor(),
                                     lines.GetThemedHalfBlendColor(), TRUE);
    DC(expected)->FillSolidRect(0, 31, kWidth, 1, RGB(0, 45, 150));
    // Left of the text, which starts 6 pixels in.
    EXPECT_EQ("", Differences(header, expected, CRect(0, 0, 6, 32)));
    EXPECT_EQ("", Differences(header, expected, CRect(0, 31, kWidth, 32)));
}

class ShortcutBar2003Caption : public ShortcutBarPaint
{
protected:
    void SetUp() override
    {
        ShortcutBarPaint::SetUp();
        ASSERT_TRUE(app.SetCurrentSkin(L"Office 2003"));
        look = dynamic_cast<COXSkin2003*>(app.GetCurrentSkin());
        ASSERT_NE(nullptr, look);
        AddThreeGroups();
    }
    // The band as the look paints it: the gradient and, when given, the text in white at height
    // 22 and the weight asked, in the band moved by (6, 2).
    std::unique_ptr<MemoryCanvas> Band(const CString& text, LONG nWeight = FW_BOLD)
    {
        std::unique_ptr<MemoryCanvas> band(new MemoryCanvas(kWidth, 25, kUntouched));
        look->DrawCornerGradient(DC(*band), CRect(0, 0, kWidth, 25), RGB(85, 131, 211), RGB(85, 131, 211),
                                 RGB(3, 56, 147), RGB(3, 56, 147));
        if (!text.IsEmpty())
        {
            LOGFONT lf;
            EXPECT_TRUE(bar.GetGroupHeaderFont(bar.GetExpandedGroup(), lf));
            lf.lfHeight = 22;
            lf.lfWeight = nWeight;
            DrawTextWith(*band, text, CRect(6, 2, kWidth + 6, 27), lf, RGB(255, 255, 255), DT_VCENTER);
        }
        return band;
    }
    COXSkin2003* look = nullptr;
};

TEST_F(ShortcutBar2003Caption, TheBandShowsTheExpandedGroupsTextInWhite)
{
    SHB_DESCRIPTOR descriptor = {};
    descriptor.nMask = SHBDM_HEADERFONT;
    descriptor.lfHeader.lfHeight = -11;
    descriptor.lfHeader.lfWeight = FW_NORMAL;
    lstrcpy(descriptor.lfHeader.lfFaceName, L"Tahoma");
    ASSERT_TRUE(bar.SetGroupDescriptor(NULL, &descriptor));
    const CRect band(0, 0, kWidth, 25);
    for (int nGroup : {1, 2})
    {
        bar.ExpandGroup(groups[nGroup]);
        PaintBar();
        const CString text = bar.GetGroupText(groups[nGroup]);
        EXPECT_EQ("", Differences(*canvas, *Band(text), band)) << nGroup;
        EXPECT_GT(canvas->CountColour(band, RGB(255, 255, 255)), 30) << nGroup;
        // Bold, not the header font's own weight.
        EXPECT_NE("", Differences(*canvas, *Band(text, FW_NORMAL), band)) << nGroup;
    }
    // Without text only the gradient.
    ASSERT_TRUE(bar.SetGroupText(groups[2], L""));
    PaintBar();
    EXPECT_EQ("", Differences(*canvas, *Band(L""), band));
}

TEST_F(ShortcutBar2003Caption, TheBandIsLeftOutOfTheClippingRegion)
{
    bar.ExpandGroup(groups[0]);
    MemoryCanvas drawn(kWidth, 60, kUntouched);
    bar.GetShortcutBarSkin()->DrawCaption(&bar, DC(drawn));
    // What is painted afterwards leaves the band alone.
    DC(drawn)->FillSolidRect(0, 0, kWidth, 60, RGB(1, 2, 3));
    ::SelectClipRgn(drawn.dc(), NULL);
    EXPECT_EQ("", Differences(drawn, *Band(bar.GetGroupText(groups[0])), CRect(0, 0, kWidth, 25)));
    EXPECT_EQ(kWidth * 35, drawn.CountColour(CRect(0, 25, kWidth, 60), RGB(1, 2, 3)));
}

/////////////////////////////////////////////////////////////////////////////
// Header tips for ANSI tooltips

// The bar's owner for the tip tests: answers the tip request with a prepared record.
class TipOwner : public CWnd
{
public:
    SHBINFOTIP answer = {};
    LRESULT result = 0;
    std::vector<Note> notes;
    bool cameZeroed = false;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        const NMSHORTCUTBAR* pNote = (const NMSHORTCUTBAR*)lParam;
        if (pNote->hdr.code != SHBN_GETHEADERINFOTIP) return CWnd::OnNotify(wParam, lParam, pResult);
        notes.push_back(Note{pNote->hdr.code, pNote->hGroup, pNote->nItem});
        SHBINFOTIP* pTip = (SHBINFOTIP*)pNote->lParam;
        const SHBINFOTIP zero = {};
        cameZeroed = memcmp(pTip, &zero, sizeof(zero)) == 0;
        *pTip = answer;
        *pResult = result;
        return TRUE;
    }
};

TEST_F(ShortcutBarPaint, HeaderTipsAnswerAnsiTooltips)
{
    AddThreeGroups();
    bar.ExpandGroup(groups[0]);
    bar.SetBarStyle(SHBS_TOOLTIPS);
    TipOwner owner;
    ASSERT_TRUE(owner.Create(AfxRegisterWndClass(0), L"", WS_CHILD, CRect(0, 0, 1, 1), &frame, 98));
    bar.SetOwner(&owner);
    const HWND hTips = ::CreateWindowExW(0, TOOLTIPS_CLASSW, NULL, WS_POPUP, 0, 0, 0, 0, bar.m_hWnd, NULL, NULL, NULL);
    ASSERT_NE(nullptr, hTips);

    static wchar_t ownText[] = L"The owner's own text";
    static wchar_t longText[] = L"0123456789012345678901234567890123456789"
                                L"0123456789012345678901234567890123456789"
                                L"0123456789";
    struct Case
    {
        const char* what;
        const wchar_t* buffer;
        wchar_t* pointer;
        const char* shown;
    };
    for (const Case& c : {Case{"the record's buffer", L"Header tip", nullptr, "Header tip"},
                          Case{"the owner's text", L"not this", ownText, "The owner's own text"},
                          Case{"a text longer than the buffer", L"", longText,
                               "0123456789012345678901234567890123456789"
                               "012345678901234567890123456789012345678"}})
    {
        owner.notes.clear();
        owner.answer = SHBINFOTIP{};
        lstrcpyn(owner.answer.szText, c.buffer, 80);
        owner.answer.pszText = c.pointer;
        owner.answer.hinst = (HINSTANCE)(UINT_PTR)0x5670000;
        owner.result = 9;
        NMTTDISPINFOA tip = {};
        memset(tip.szText, 'x', sizeof(tip.szText));
        tip.hdr.hwndFrom = hTips;
        tip.hdr.idFrom = (UINT_PTR)groups[2];
        tip.hdr.code = TTN_NEEDTEXTA;
        EXPECT_EQ(9, bar.SendMessage(WM_NOTIFY, 0, (LPARAM)&tip)) << c.what;
        EXPECT_EQ((std::vector<Note>{Note{SHBN_GETHEADERINFOTIP, groups[2], -1}}), owner.notes) << c.what;
        EXPECT_TRUE(owner.cameZeroed) << c.what;
        EXPECT_EQ(tip.szText, tip.lpszText) << c.what;
        EXPECT_EQ(std::string(c.shown), std::string(tip.lpszText, strnlen(tip.lpszText, 80))) << c.what;
        EXPECT_EQ(owner.answer.hinst, tip.hinst) << c.what;
    }

    // The wide tooltip takes the owner's text where it is.
    owner.answer = SHBINFOTIP{};
    owner.answer.pszText = ownText;
    NMTTDISPINFOW wide = {};
    wide.hdr.hwndFrom = hTips;
    wide.hdr.idFrom = (UINT_PTR)groups[1];
    wide.hdr.code = TTN_NEEDTEXTW;
    bar.SendMessage(WM_NOTIFY, 0, (LPARAM)&wide);
    EXPECT_EQ(ownText, wide.lpszText);
    ::DestroyWindow(hTips);
    bar.SetOwner(&frame);
    owner.DestroyWindow();
}

/////////////////////////////////////////////////////////////////////////////
// The editor's colours

TEST_F(ShortcutBarPaint, TheEditorUsesTheColoursOfItsInfo)
{
    testsupport::ParkCursor();
    COXSHBEdit* pEdit = bar.GetEditCtrl();
    // Before any colours: the window colour, the DC's text colour left alone.
    {
        MemoryCanvas dc(4, 4);
        ::SetTextColor(dc.dc(), RGB(1, 2, 3));
        const HBRUSH hBrush = (HBRUSH)bar.SendMessage(WM_CTLCOLOREDIT, (WPARAM)dc.dc(), (LPARAM)pEdit->m_hWnd);
        LOGBRUSH brush = {};
        ASSERT_TRUE(::GetObject(hBrush, sizeof(brush), &brush));
        EXPECT_EQ(Hex(::GetSysColor(COLOR_WINDOW)), Hex(brush.lbColor));
        EXPECT_EQ(Hex(::GetSysColor(COLOR_WINDOW)), Hex(::GetBkColor(dc.dc())));
        EXPECT_EQ(Hex(RGB(1, 2, 3)), Hex(::GetTextColor(dc.dc())));
    }

    const COLORREF back = RGB(0, 90, 90), text = RGB(250, 250, 0);
    SHB_EDITINFO info = {};
    info.nMask = SHBEIF_TEXT | SHBEIF_RECT | SHBEIF_STYLE | SHBEIF_CLRBACK | SHBEIF_CLRTEXT;
    info.pszText = L"Label";
    info.rect = CRect(20, 60, 180, 84);
    info.dwStyle = WS_CHILD | WS_BORDER | ES_AUTOHSCROLL;
    info.clrBack = back;
    info.clrText = text;
    ASSERT_TRUE(pEdit->StartEdit(&info));
    // As the system's edit asks its parent.
    {
        MemoryCanvas dc(4, 4);
        const HBRUSH hBrush = (HBRUSH)bar.SendMessage(WM_CTLCOLOREDIT, (WPARAM)dc.dc(), (LPARAM)pEdit->m_hWnd);
        LOGBRUSH brush = {};
        ASSERT_TRUE(::GetObject(hBrush, sizeof(brush), &brush));
        EXPECT_EQ(Hex(back), Hex(brush.lbColor));
        EXPECT_EQ(Hex(back), Hex(::GetBkColor(dc.dc())));
        EXPECT_EQ(Hex(text), Hex(::GetTextColor(dc.dc())));
    }
    // And on its pixels: the background beside the text and the text itself.
    CRect client;
    pEdit->GetClientRect(client);
    MemoryCanvas shot(client.Width(), client.Height(), kUntouched);
    testsupport::PrintClient(pEdit->m_hWnd, shot);
    EXPECT_EQ(Hex(back), Hex(shot.Pixel(client.right - 3, client.Height() / 2)));
    EXPECT_GT(shot.CountColour(client, text), 10);
    EXPECT_EQ(0, shot.CountColour(client, ::GetSysColor(COLOR_WINDOW)));
    pEdit->FinishEdit(FALSE);
}

/////////////////////////////////////////////////////////////////////////////
// The lists' pictures

class ShortcutBarListPaint : public ShortcutBarPaint
{
protected:
    void SetUp() override
    {
        testsupport::ParkCursor();
        ShortcutBarPaint::SetUp();
        AddThreeGroups();
        bar.ExpandGroup(groups[0]);
        list = bar.GetGroupListCtrl(groups[0]);
        ASSERT_NE(nullptr, list);
        ASSERT_TRUE(bar.SetGroupBkColor(groups[0], kBack));
    }
    void AddItems(int nCount)
    {
        for (int i = 0; i < nCount; ++i) list->InsertItem(list->GetItemCount(), L"More", i % 3);
    }
    // A scroll button as the system draws it.
    std::unique_ptr<MemoryCanvas> Button(UINT nState)
    {
        std::unique_ptr<MemoryCanvas> button(new MemoryCanvas(16, 16, kUntouched));
        CRect rect(0, 0, 16, 16);
        DC(*button)->DrawFrameControl(rect, DFC_SCROLL, nState);
        return button;
    }
    CRect Client()
    {
        CRect client;
        list->GetClientRect(client);
        return client;
    }

    static constexpr COLORREF kBack = RGB(0, 90, 90);
    COXSHBListCtrl* list = nullptr;
};

TEST_F(ShortcutBarListPaint, ScrollButtonsAreTheSystemsScrollArrows)
{
    AddItems(6);
    const CRect down = list->GetDownButtonRect();
    ASSERT_FALSE(down.IsRectEmpty());
    ASSERT_TRUE(list->GetUpButtonRect().IsRectEmpty());
    std::unique_ptr<MemoryCanvas> shot = PrintList(list);
    EXPECT_EQ("", Differences(*shot, *Button(DFCS_SCROLLDOWN), CRect(0, 0, 16, 16), down.TopLeft()));
    // No up button at the top: the list's background there.
    const CRect upPlace(down.left, 2, down.right, 18);
    EXPECT_EQ(0, shot->CountColour(upPlace, ::GetSysColor(COLOR_BTNFACE)));

    // Scrolled by a cell: both.
    ASSERT_TRUE(list->SendMessage(LVM_SCROLL, 0, ItemRect(list, 1, SHBLC_ENTIREITEM).top - 2));
    const CRect up = list->GetUpButtonRect();
    ASSERT_FALSE(up.IsRectEmpty());
    shot = PrintList(list);
    EXPECT_EQ("", Differences(*shot, *Button(DFCS_SCROLLUP), CRect(0, 0, 16, 16), up.TopLeft()));
    EXPECT_EQ("", Differences(*shot, *Button(DFCS_SCROLLDOWN), CRect(0, 0, 16, 16), down.TopLeft()));

    // The bar's style can do without them.
    bar.SetBarStyle(SHBS_NOSCROLLBUTTONS);
    shot = PrintList(list);
    EXPECT_NE("", Differences(*shot, *Button(DFCS_SCROLLUP), CRect(0, 0, 16, 16), up.TopLeft()));
    EXPECT_NE("", Differences(*shot, *Button(DFCS_SCROLLDOWN), CRect(0, 0, 16, 16), down.TopLeft()));
    EXPECT_EQ(0, shot->CountColour(up, ::GetSysColor(COLOR_BTNFACE)));
}

// A list on its own whose scrolling state the test sets, as the mouse handling would.
class ScrollingList : public COXSHBListCtrl
{
public:
    void SetScrolling(BOOL bDown, BOOL bAuto)
    {
        m_bScrollingDown = bDown;
        m_bAutoScrolling = bAuto;
    }
};

TEST_F(ShortcutBarListPaint, TheDownButtonIsPushedWhileItScrolls)
{
    ScrollingList own;
    ASSERT_TRUE(own.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 120, 150), &frame, 56));
    own.SetImageList(&images, LVSIL_NORMAL);
    for (int i = 0; i < 6; ++i) own.InsertItem(i, L"Item", i % 3);
    const CRect down = own.GetDownButtonRect();
    ASSERT_EQ(CSize(16, 16), down.Size());
    CPoint onButton = down.CenterPoint();
    own.ClientToScreen(&onButton);
    struct Case
    {
        const char* what;
        BOOL bScrolling;
        bool bOnButton;
        UINT nState;
    };
    for (const Case& c : {Case{"scrolling, cursor on it", TRUE, true, DFCS_SCROLLDOWN | DFCS_PUSHED},
                          Case{"scrolling, cursor elsewhere", TRUE, false, DFCS_SCROLLDOWN},
                          Case{"cursor on it, not scrolling", FALSE, true, DFCS_SCROLLDOWN}})
    {
        if (c.bOnButton)
            ASSERT_TRUE(testsupport::MoveCursorTo(onButton)) << c.what;
        else
            testsupport::ParkCursor();
        own.SetScrolling(c.bScrolling, c.bScrolling);
        std::unique_ptr<MemoryCanvas> shot = PrintList(&own);
        EXPECT_EQ("", Differences(*shot, *Button(c.nState), CRect(0, 0, 16, 16), down.TopLeft())) << c.what;
    }
    own.SetScrolling(FALSE, FALSE);
    testsupport::ParkCursor();
    own.DestroyWindow();
}

TEST_F(ShortcutBarListPaint, SmallIconsComeFromTheSmallListWithTheLabelBeside)
{
    CImageList small;
    MakeImages(small, 16, {RGB(250, 220, 0), RGB(220, 0, 220), RGB(0, 200, 250)});
    list->SetImageList(&small, LVSIL_SMALL);
    ASSERT_TRUE(bar.SetGroupView(groups[0], SHB_VIEW_SMALLICON));
    ASSERT_TRUE(bar.SetGroupTextColor(groups[0], RGB(255, 255, 255)));
    LOGFONT lf;
    ASSERT_TRUE(bar.GetGroupTextFont(groups[0], lf));
    const COLORREF light = COXShortcutBar::UpdateColor(kBack, 64), dark = COXShortcutBar::UpdateColor(kBack, -128);

    struct Case
    {
        const char* what;
        DWORD dwStyle;
        int nHot;
    };
    for (const Case& c : {Case{"plain", 0, -1}, Case{"hot, underlined", SHBS_UNDERLINEHOT, 1}})
    {
        bar.SetBarStyle(c.dwStyle);
        list->SetHotItem(c.nHot);
        std::unique_ptr<MemoryCanvas> shot = PrintList(list);
        for (int nItem = 0; nItem < 3; ++nItem)
        {
            const CRect cell = ItemRect(list, nItem, SHBLC_ENTIREITEM);
            const CPoint at = cell.TopLeft();
            CRect icon = ItemRect(list, nItem, LVIR_ICON) - at, label = ItemRect(list, nItem, LVIR_LABEL) - at;
            ASSERT_EQ(icon.right, label.left) << c.what;
            // The cell drawn by hand: background, the hot frame, the image 3 pixels in, the label.
            MemoryCanvas expected(cell.Width(), cell.Height(), kBack);
            CRect border = icon;
            border.DeflateRect(1, 1);
            if (nItem == c.nHot) DC(expected)->Draw3dRect(border, light, dark);
            ImageList_Draw(small.GetSafeHandle(), nItem, expected.dc(), icon.left + 3, icon.top + 3, ILD_TRANSPARENT);
            LOGFONT font = lf;
            font.lfUnderline = nItem == c.nHot;
            DrawTextWith(expected, list->GetItemText(nItem, 0), label, font, RGB(255, 255, 255),
                         DT_SINGLELINE | DT_VCENTER);
            EXPECT_EQ("", Differences(*shot, expected, CRect(0, 0, cell.Width(), cell.Height()), at))
                << c.what << ", item " << nItem;
        }
    }
    list->SetHotItem(-1);
}

// The item data in ascending order.
int CALLBACK ByData(LPARAM lParam1, LPARAM lParam2, LPARAM) { return (int)(lParam1 - lParam2); }

TEST_F(ShortcutBarListPaint, SortingLaysTheItemsOutAgainAndForgetsPressAndSelection)
{
    ASSERT_TRUE(list->DeleteAllItems());
    // Labels of one, two and three lines: cells of three heights.
    const wchar_t* texts[] = {L"Three\nlines\nlong", L"One", L"Two\nlines"};
    const LPARAM data[] = {3, 1, 2};
    for (int i = 0; i < 3; ++i)
    {
        list->InsertItem(i, texts[i], i);
        list->SetItemData(i, data[i]);
    }
    std::map<CString, int> heights;
    for (int i = 0; i < 3; ++i) heights[texts[i]] = ItemRect(list, i, SHBLC_ENTIREITEM).Height();
    ASSERT_NE(heights[texts[0]], heights[texts[1]]);
    ASSERT_NE(heights[texts[2]], heights[texts[1]]);
    ASSERT_EQ(-1, list->SetPressedItem(1));
    ASSERT_EQ(-1, list->SetSelectedItem(2));
    list->UpdateWindow();
    frame.recordDrawing = true;
    frame.Clear();

    ASSERT_TRUE(list->SortItems(ByData, 0));
    frame.recordDrawing = false;
    EXPECT_EQ(-1, list->GetPressedItem());
    EXPECT_EQ(-1, list->GetSelectedItem());
    // The owner heard both go, then the list painted every item in its new place.
    ASSERT_GE(frame.notes.size(), 5u);
    EXPECT_EQ((Note{SHBN_PRESSITEM, groups[0], -1}), frame.notes[0]);
    EXPECT_EQ((Note{SHBN_SELECTITEM, groups[0], -1}), frame.notes[1]);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(frame.notes.end(),
                  std::find(frame.notes.begin() + 2, frame.notes.end(), Note{SHBN_DRAWITEM, groups[0], i}))
            << i;
    // The cells follow the new order, each as high as its label needs, 6 pixels apart.
    int y = 2;
    for (int i = 0; i < 3; ++i)
    {
        const CString text = list->GetItemText(i, 0);
        EXPECT_EQ(CString(texts[(i + 1) % 3]), text) << i;
        EXPECT_EQ(CRect(0, y, Client().right, y + heights[text]), ItemRect(list, i, SHBLC_ENTIREITEM)) << i;
        y += heights[text] + 6;
    }
}

TEST_F(ShortcutBarListPaint, RedrawingItemsInvalidatesTheirIconsAndLabels)
{
    struct Case
    {
        const char* what;
        int nFirst, nLast;
        BOOL bResult;
        std::vector<int> items; // whose icon and label are to be repainted
    };
    for (const Case& c :
         {Case{"two items", 1, 2, TRUE, {1, 2}}, Case{"one item", 0, 0, TRUE, {0}},
          Case{"up to an invalid index", 2, 5, FALSE, {2}}, Case{"from an invalid index", -1, 1, FALSE, {}}})
    {
        list->UpdateWindow();
        ASSERT_FALSE(::GetUpdateRect(list->m_hWnd, NULL, FALSE)) << c.what;
        EXPECT_EQ(c.bResult, (BOOL)list->SendMessage(LVM_REDRAWITEMS, c.nFirst, c.nLast)) << c.what;
        CRgn expected, actual;
        expected.CreateRectRgn(0, 0, 0, 0);
        actual.CreateRectRgn(0, 0, 0, 0);
        for (int nItem : c.items)
            for (int nCode : {LVIR_ICON, LVIR_LABEL})
            {
                CRgn part;
                part.CreateRectRgnIndirect(ItemRect(list, nItem, nCode));
                expected.CombineRgn(&expected, &part, RGN_OR);
            }
        ::GetUpdateRgn(list->m_hWnd, (HRGN)actual.GetSafeHandle(), FALSE);
        CRect box;
        actual.GetRgnBox(box);
        EXPECT_TRUE(expected.EqualRgn(&actual)) << c.what << ": invalid " << ::testing::PrintToString(box);
    }
    list->UpdateWindow();
}

TEST_F(ShortcutBarListPaint, TheInsertionMarkAtTheEndsOfTheList)
{
    const CRect client = Client();
    const CRect last = ItemRect(list, 2, SHBLC_ENTIREITEM);
    // Far enough from black for a black pen.
    const COLORREF kLight = RGB(0, 160, 160);
    // The marker drawn by hand over the list without it: a line along one row and, beside it,
    // rows shorter by one pixel each at both ends.
    auto row = [&](MemoryCanvas& canvas, int y, int nWidth, COLORREF clr)
    {
        if (nWidth <= 0) return;
        DC(canvas)->FillSolidRect(client.left, y, nWidth, 1, clr);
        DC(canvas)->FillSolidRect(client.right - nWidth, y, nWidth, 1, clr);
    };
    struct Case
    {
        const char* what;
        COLORREF back, pen;
        int nMark;
        int nFullRow;
        int nDir; // from the full row, the rows below (1) or above (-1)
    };
    for (const Case& c : {Case{"before the first item", kLight, RGB(0, 0, 0), 0, 0, 1},
                          Case{"after the last item", kLight, RGB(0, 0, 0), 3, last.bottom + 1, -1},
                          Case{"on a dark list", RGB(20, 20, 20), RGB(255, 255, 255), 3, last.bottom + 1, -1}})
    {
        ASSERT_TRUE(bar.SetGroupBkColor(groups[0], c.back));
        list->SetInsertMark(-1);
        std::unique_ptr<MemoryCanvas> expected = PrintList(list);
        row(*expected, c.nFullRow, client.Width(), c.pen);
        if (c.nDir > 0)
            for (int k = 1; k <= 10; ++k) row(*expected, c.nFullRow + k, 10 - k, c.pen);
        else
            for (int k = 1; k <= 10; ++k) row(*expected, last.bottom + 2 - k, 10 - k, c.pen);
        list->SetInsertMark(c.nMark);
        std::unique_ptr<MemoryCanvas> shot = PrintList(list);
        EXPECT_EQ("", Differences(*shot, *expected, client)) << c.what;
    }

    // Scrolled away from the first cell: its mark is out of sight.
    ASSERT_TRUE(bar.SetGroupBkColor(groups[0], kLight));
    AddItems(6);
    ASSERT_TRUE(list->SendMessage(LVM_SCROLL, 0, ItemRect(list, 1, SHBLC_ENTIREITEM).top - 2));
    list->SetInsertMark(-1);
    std::unique_ptr<MemoryCanvas> without = PrintList(list);
    list->SetInsertMark(0);
    EXPECT_EQ("", Differences(*PrintList(list), *without, client));

    // An empty list shows the first one at its top.
    ASSERT_TRUE(list->DeleteAllItems());
    list->SetInsertMark(-1);
    without = PrintList(list);
    row(*without, 0, client.Width(), RGB(0, 0, 0));
    for (int k = 1; k <= 10; ++k) row(*without, k, 10 - k, RGB(0, 0, 0));
    list->SetInsertMark(0);
    EXPECT_EQ("", Differences(*PrintList(list), *without, client));
    list->SetInsertMark(-1);
}

/////////////////////////////////////////////////////////////////////////////
// The slide of an animated expansion

// A group's own window that notes where the bar moves it and where the headers are then.
class SlideWindow : public CWnd
{
public:
    struct Move
    {
        CRect rect;
        UINT flags;
        std::vector<CRect> headers;
        size_t nNotes; // notifications the owner had got by then
    };
    std::vector<Move> moves;
    shbtest::TestBar* pBar = nullptr;
    shbtest::BarFrame* pFrame = nullptr;
    const std::vector<HSHBGROUP>* pGroups = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_WINDOWPOSCHANGED)
        {
            const WINDOWPOS* pPos = (const WINDOWPOS*)lParam;
            if ((pPos->flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE))
            {
                Move move{CRect(pPos->x, pPos->y, pPos->x + pPos->cx, pPos->y + pPos->cy),
                          pPos->flags,
                          {},
                          pFrame->notes.size()};
                for (HSHBGROUP hGroup : *pGroups)
                {
                    CRect header(-1, -1, -1, -1);
                    pBar->GetGroupHeaderRect(hGroup, header);
                    move.headers.push_back(header);
                }
                moves.push_back(move);
            }
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class ShortcutBarSlide : public ShortcutBarPaint
{
protected:
    void SetUp() override
    {
        ShortcutBarPaint::SetUp();
        for (int i = 0; i < 3; ++i)
        {
            SlideWindow& window = windows[i];
            window.pBar = &bar;
            window.pFrame = &frame;
            window.pGroups = &groups;
            ASSERT_TRUE(window.Create(AfxRegisterWndClass(0), L"", WS_CHILD, CRect(0, 0, 10, 10), &bar, 80 + i));
            const CString text = CString(L"Group ") + (wchar_t)(L'A' + i);
            SHB_GROUPINFO info;
            info.nMask = SHBIF_TEXT | SHBIF_CHILDWND;
            info.pszText = const_cast<LPTSTR>(text.GetString());
            info.cchTextMax = text.GetLength();
            info.hwndChild = window.m_hWnd;
            const HSHBGROUP hGroup = bar.InsertGroup(&info);
            ASSERT_NE(nullptr, hGroup);
            groups.push_back(hGroup);
        }
    }
    void TearDown() override
    {
        for (SlideWindow& window : windows)
            if (::IsWindow(window.m_hWnd)) window.DestroyWindow();
        ShortcutBarPaint::TearDown();
    }
    // A bar of this height, the group of `nFrom` expanded, the others' records cleared.
    void Prepare(int nHeight, int nFrom, DWORD dwStyle)
    {
        bar.SetWindowPos(NULL, 0, 0, kWidth, nHeight, SWP_NOMOVE | SWP_NOZORDER);
        bar.ExpandGroup(groups[nFrom]);
        bar.SetBarStyle(dwStyle);
        ASSERT_TRUE(testsupport::PumpUntilIdle());
        for (SlideWindow& window : windows) window.moves.clear();
        frame.Clear();
    }
    SlideWindow windows[3];
};

TEST_F(ShortcutBarSlide, TheHeadersBetweenSlideTwentyThenFortyPixelsAFrame)
{
    // 264 pixels: three 18-pixel headers and the 5-pixel margins leave a window 200 high, ten
    // frames' worth: six of 20 pixels and two of 40.
    const int steps[] = {20, 40, 60, 80, 100, 120, 160, 200};
    struct Case
    {
        const char* what;
        int nFrom, nTo;
        CRect child;      // the old window before the slide
        int nTop1, nTop2; // the tops of the headers of orders 1 and 2 then
        int nDir;         // -1: they move up and the window shrinks from below; 1: down, from above
    };
    for (const Case& c : {Case{"down the bar", 0, 2, CRect(5, 23, kWidth - 5, 223), 228, 246, -1},
                          Case{"up the bar", 2, 0, CRect(5, 59, kWidth - 5, 259), 18, 36, 1}})
    {
        Prepare(264, c.nFrom, SHBS_ANIMATE);
        ASSERT_EQ(c.child, bar.GetChildRect()) << c.what;
        frame.recordDrawing = true;
        EXPECT_EQ(groups[c.nFrom], bar.ExpandGroup(groups[c.nTo])) << c.what;
        frame.recordDrawing = false;

        const std::vector<SlideWindow::Move>& moves = windows[c.nFrom].moves;
        ASSERT_EQ(8u, moves.size()) << c.what;
        size_t nSeen = 1; // the expanding notification comes first
        ASSERT_FALSE(frame.notes.empty());
        EXPECT_EQ((Note{SHBN_GROUPEXPANDING, groups[c.nTo], -1}), frame.notes.front()) << c.what;
        for (size_t i = 0; i < moves.size(); ++i)
        {
            const SlideWindow::Move& move = moves[i];
            const int d = steps[i];
            CRect child = c.child;
            if (c.nDir < 0)
                child.bottom -= d;
            else
                child.top += d;
            EXPECT_EQ(child, move.rect) << c.what << ", frame " << i;
            EXPECT_TRUE(move.flags & SWP_NOREDRAW) << c.what << ", frame " << i;
            EXPECT_EQ(c.nTop1 + c.nDir * d, move.headers[1].top) << c.what << ", frame " << i;
            EXPECT_EQ(c.nTop2 + c.nDir * d, move.headers[2].top) << c.what << ", frame " << i;
            EXPECT_EQ(0, move.headers[0].top) << c.what << ", frame " << i;
            // The previous frame was painted before this move: both moving headers.
            if (i > 0)
            {
                std::vector<HSHBGROUP> painted;
                for (size_t n = nSeen; n < move.nNotes; ++n)
                    if (frame.notes[n].code == SHBN_DRAWHEADER) painted.push_back(frame.notes[n].hGroup);
                for (int nGroup : {1, 2})
                    EXPECT_NE(painted.end(), std::find(painted.begin(), painted.end(), groups[nGroup]))
                        << c.what << ", frame " << i - 1 << ", group " << nGroup;
                EXPECT_EQ(painted.end(), std::find(painted.begin(), painted.end(), groups[0]))
                    << c.what << ", frame " << i - 1;
            }
            nSeen = move.nNotes;
        }
        // Then the layout of the new group, and the notification that it is done.
        EXPECT_EQ((Note{SHBN_GROUPEXPANDED, groups[c.nTo], -1}), frame.notes.back()) << c.what;
        EXPECT_FALSE(windows[c.nFrom].IsWindowVisible()) << c.what;
        EXPECT_TRUE(windows[c.nTo].IsWindowVisible()) << c.what;
    }
}

TEST_F(ShortcutBarSlide, NoSlideWithoutItsConditions)
{
    struct Case
    {
        const char* what;
        const wchar_t* look;
        int nHeight;
        DWORD dwStyle;
    };
    // 103 pixels leave a window of 39: less than two frames.
    for (const Case& c : {Case{"without the style", L"Classic", 264, 0},
                          Case{"a window of less than two frames", L"Classic", 103, SHBS_ANIMATE},
                          Case{"the bottom layout", L"Office 2003", 264, SHBS_ANIMATE}})
    {
        ASSERT_TRUE(app.SetCurrentSkin(c.look)) << c.what;
        Prepare(c.nHeight, 0, c.dwStyle);
        ASSERT_FALSE(bar.GetChildRect().IsRectEmpty()) << c.what;
        EXPECT_EQ(groups[0], bar.ExpandGroup(groups[2])) << c.what;
        EXPECT_TRUE(windows[0].moves.empty()) << c.what << ": " << windows[0].moves.size() << " moves";
        EXPECT_FALSE(windows[0].IsWindowVisible()) << c.what;
    }
    // Two frames' worth slides: one frame of 20 pixels.
    ASSERT_TRUE(app.SetCurrentSkin(L"Classic"));
    Prepare(104, 0, SHBS_ANIMATE);
    ASSERT_EQ(40, bar.GetChildRect().Height());
    bar.ExpandGroup(groups[2]);
    ASSERT_EQ(1u, windows[0].moves.size());
    EXPECT_EQ(20, windows[0].moves[0].rect.Height());
}

} // namespace
