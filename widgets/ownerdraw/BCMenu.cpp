/*
 * Draws menus itself: the text, flags and image choice of an item sit in a record whose pointer is
 * the item's owner-draw data, so measuring and drawing reach it directly. Items come one at a time
 * through AppendItem, or from a menu resource whose top level is turned back into plain string
 * items afterwards. Drawing takes one of two looks, chosen by the detected Windows version and
 * theme. State shared by all menus holds the listed menu handles, the images by command id and the
 * cached version and theme. After changes made to the system menu directly, SynchronizeItems
 * brings the records back into menu order.
 */
#include "BCMenu.h"
#include <cstdio>
#include <algorithm>
#include <cwctype>
#include <memory>
#include <string>
#include <vector>

IMPLEMENT_DYNAMIC(BCMenu, CMenu)

namespace
{

// The version index is a position in this table. Tests such as > 0, > 1 and == 7 depend on the
// order, so a name must not be inserted or moved without adapting them.
const wchar_t* const kVersionNames[] = {L"Win32s", L"WinNT3", L"Win95",   L"Win98",
                                        L"WinME",  L"WinNT4", L"Win2000", L"WinXP"};

// Fixed look settings of the program.
const BOOL kXPLookOnXP = TRUE;
// Applies to XP with the classic theme as well as to the other systems.
const BOOL kXPLookOnOthers = FALSE;
// Together with the XP look this makes the image lists carry a washed-out and a shadow copy, and
// widens the gap beside the icon from 4 to 7.
const BOOL kThreeDImages = TRUE;

struct GlobalState
{
    // A handle can stand here more than once, which Unlist allows for.
    std::vector<HMENU> menus; // every owner-drawn menu handle
    std::unique_ptr<CImageList> images;
    // Runs parallel to images: entry i is the command id of image i. In three-D mode an added id
    // stands three times in a row, for the normal, the washed-out and the shadow picture.
    std::vector<UINT_PTR> imageIds;
    int versionIndex = -1;
    int classicTheme = -1; // -1 not asked yet
};

// Built on first use, so that a caller running during static initialisation, as g_versionProbe
// does, finds it constructed.
GlobalState& Globals()
{
    static GlobalState state;
    return state;
}

// The probe runs before the user interface starts, as a static initialiser.
const int g_versionProbe = BCMenu::DetectWindowsVersion();

// An opaque text output without characters paints the rectangle in the background colour, which
// needs no brush. The previous background colour is put back for the caller.
void FillSolid(HDC dc, const RECT& rect, COLORREF colour)
{
    COLORREF old = ::SetBkColor(dc, colour);
    ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, NULL, 0, NULL);
    ::SetBkColor(dc, old);
}

// The border is one unit wide and lies inside the rectangle; the interior is left as it was.
void Frame(HDC dc, const RECT& rect, COLORREF colour)
{
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FrameRect(dc, &rect, brush);
    ::DeleteObject(brush);
}

// The top and left strips stop one pixel short, so the top right and bottom left corners take the
// second colour. Shadow before highlight gives a sunken box, the reverse a raised one.
void Draw3d(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight)
{
    FillSolid(dc, {r.left, r.top, r.right - 1, r.top + 1}, topLeft);
    FillSolid(dc, {r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);
    FillSolid(dc, {r.right - 1, r.top, r.right, r.bottom}, bottomRight);
    FillSolid(dc, {r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
}

} // namespace

BCMenuData::~BCMenuData() = default;

// Null is stored as an empty string, because readers such as DrawMenuText build a std::wstring
// from the text and that must not start from null.
void BCMenuData::SetText(LPCWSTR value) { text = value ? value : L""; }

// For a screen target the drawing goes to a bitmap of the rectangle's size, which the destructor
// copies over. For a printing target the object borrows the target's handles and drawing goes
// straight through. The target must outlive this object.
BCMenuMemDC::BCMenuMemDC(CDC* target, const RECT& rect) : m_target(target), m_rect(rect)
{
    m_offScreen = !target->IsPrinting();
    if (m_offScreen)
    {
        CreateCompatibleDC(target);
        m_bitmap.CreateCompatibleBitmap(target, rect.right - rect.left, rect.bottom - rect.top);
        // The former bitmap is kept for the destructor. The origin shift after it lets callers go
        // on using the target's coordinates: with a rectangle at 0,44 the point 0,44 lands on
        // pixel 0,0 of the bitmap.
        m_oldBitmap = ::SelectObject(m_hDC, m_bitmap.m_hObject);
        ::SetWindowOrgEx(m_hDC, rect.left, rect.top, NULL);
    }
    else
    {
        m_bPrinting = target->m_bPrinting;
        m_hDC = target->m_hDC;
        m_hAttribDC = target->m_hAttribDC;
    }
}

BCMenuMemDC::~BCMenuMemDC()
{
    // The copy has to come first, while the bitmap is still selected; then the former bitmap goes
    // back so that ours can be deleted.
    if (m_offScreen)
    {
        ::BitBlt(m_target->m_hDC, m_rect.left, m_rect.top, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top,
                 m_hDC, m_rect.left, m_rect.top, SRCCOPY);
        ::SelectObject(m_hDC, m_oldBitmap);
    }
    else
    {
        // The handles belong to the target. Left in place, they would be deleted by the CDC
        // destructor that runs next.
        m_hDC = m_hAttribDC = NULL;
    }
}

BCMenu::BCMenu() = default;

// The explicit call also takes the handles off the shared list, which the CMenu destructor knows
// nothing about.
BCMenu::~BCMenu() { DestroyMenu(); }

// Detects once and answers from the cached index afterwards.
int BCMenu::DetectWindowsVersion()
{
    GlobalState& globals = Globals();
    if (globals.versionIndex >= 0) return globals.versionIndex;
    int index;
    OSVERSIONINFOW info = {};
    info.dwOSVersionInfoSize = sizeof(info);
    DWORD version = ::GetVersion();
    // The top bit of GetVersion is clear on the NT family and set on Windows 95, its successors
    // and Win32s. In the latter group a major version below 4 means Win32s.
    if (version < 0x80000000)
    {
        // Stands when the detailed query fails or reports another number; 4.x gives 5, version 5.0
        // gives 6 and 5.1 gives 7.
        index = 1;
        if (::GetVersionExW(&info))
        {
            if (info.dwMajorVersion == 4)
                index = 5;
            else if (info.dwMajorVersion == 5 && info.dwMinorVersion == 0)
                index = 6;
            else if (info.dwMajorVersion == 5 && info.dwMinorVersion == 1)
                index = 7;
        }
    }
    else if (LOBYTE(LOWORD(version)) < 4)
    {
        index = 0;
    }
    else
    {
        // Windows 95 unless the detailed query says 4.10, which gives 3, or 4.90, which gives 4.
        index = 2;
        if (::GetVersionExW(&info))
        {
            if (info.dwMajorVersion == 4 && info.dwMinorVersion == 10)
                index = 3;
            else if (info.dwMajorVersion == 4 && info.dwMinorVersion == 90)
                index = 4;
        }
    }
    fwprintf(stderr, L"OS:%ls\n", kVersionNames[index]);
    globals.versionIndex = index;
    return index;
}

int BCMenu::WindowsVersionIndex()
{
    (void)g_versionProbe;
    return DetectWindowsVersion();
}

// Compares the end of the current user's theme file path with the classic theme's file name,
// ignoring case. A missing key or value counts as not classic, and that answer is cached like the
// others.
BOOL BCMenu::IsClassicTheme()
{
    GlobalState& globals = Globals();
    if (globals.classicTheme >= 0) return globals.classicTheme;
    BOOL classic = FALSE;
    HKEY key;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Plus!\\Themes\\Current", 0, KEY_READ, &key) ==
        ERROR_SUCCESS)
    {
        wchar_t value[130] = {};
        // One character is held back from the size and the buffer starts zeroed, so the text is
        // terminated even if the stored value is not.
        DWORD size = sizeof(value) - sizeof(wchar_t);
        if (::RegQueryValueExW(key, NULL, NULL, NULL, (BYTE*)value, &size) == ERROR_SUCCESS)
        {
            static const wchar_t suffix[] = L"Windows Classic.theme";
            size_t length = wcslen(value), suffixLength = wcslen(suffix);
            // The length test comes first because a value shorter than the suffix would make the
            // pointer start before the buffer.
            classic = length >= suffixLength && _wcsicmp(value + length - suffixLength, suffix) == 0;
        }
        ::RegCloseKey(key);
    }
    globals.classicTheme = classic;
    return classic;
}

// An argument below its range leaves the cached value alone. For the theme -1 is accepted and
// makes the next IsClassicTheme read the registry again; for the version it means no change.
void BCMenu::ResetForTesting(int versionIndex, int classicTheme)
{
    if (versionIndex >= 0) Globals().versionIndex = versionIndex;
    if (classicTheme >= -1) Globals().classicTheme = classicTheme;
}

// 7 is the WinXP entry of kVersionNames. The theme is asked only when that test holds, so other
// systems never read the registry here.
BOOL BCMenu::IsXPWithVisualStyle() { return WindowsVersionIndex() == 7 && !IsClassicTheme(); }

BOOL BCMenu::IsXPLook() { return IsXPWithVisualStyle() ? kXPLookOnXP : kXPLookOnOthers; }

// Image storage, item sizes and XP drawing all ask this, so its answer has to stay the same while
// a menu is in use.
BOOL BCMenu::IsThreeDMode() { return IsXPLook() && kThreeDImages; }

// Moves each channel the given part of the way to white and cuts off the fraction: 240 with factor
// 0.25 gives 240 + 3.75, stored as 243. The negated test returns the colour unchanged for zero,
// for factors outside the range and for a NaN.
COLORREF BCMenu::PaleColour(COLORREF colour, double factor)
{
    if (!(factor > 0.0 && factor <= 1.0)) return colour;
    auto pale = [factor](int c)
    {
        return (int)(c + factor * (255 - c));
    };
    return RGB(pale(GetRValue(colour)), pale(GetGValue(colour)), pale(GetBValue(colour)));
}

BOOL BCMenu::IsListedMenu(HMENU menu)
{
    if (!menu) return FALSE;
    for (HMENU listed : Globals().menus)
        if (listed == menu) return TRUE;
    return FALSE;
}

// Going backwards keeps an erase from shifting entries still to be visited. All duplicates go:
// AppendItem lists a submenu's handle even if the submenu's own first item has listed it already.
static void Unlist(HMENU menu)
{
    auto& menus = Globals().menus;
    for (size_t i = menus.size(); i-- > 0;)
        if (menus[i] == menu) menus.erase(menus.begin() + (ptrdiff_t)i);
}

// May be called repeatedly: without a handle it still clears records, submenus and images and then
// returns FALSE. Handles leave the shared list before they are destroyed, since Windows may give
// the same value to another menu later.
BOOL BCMenu::DestroyMenu()
{
    Unlist(m_hMenu);
    for (INT_PTR i = m_subMenus.GetSize() - 1; i >= 0; --i) Unlist(m_subMenus[i]);
    m_subMenus.RemoveAll();
    // Latest first, before this menu's handle goes (destroying it destroys the submenus' handles too).
    while (!m_loadedSubMenus.empty()) m_loadedSubMenus.pop_back();
    m_items.clear();
    m_ownCheckImages.reset();
    // May point to the list just freed, so both are cleared together.
    m_checkImages = nullptr;
    m_loaded = FALSE;
    if (!m_hMenu) return FALSE;
    return CMenu::DestroyMenu();
}

// Setting the list that is already owned skips the reset, which would free the very list being
// set.
void BCMenu::SetCheckImages(CImageList* images, BOOL shared, int selectedSwitch, int unselectedSwitch)
{
    // A list handed over is owned (and freed) here; a shared one stays its owner's.
    if (images != m_ownCheckImages.get()) m_ownCheckImages.reset(shared ? nullptr : images);
    m_checkImages = images;
    // Zero or less makes a selected item fall back on the unselected switch. If the switch that
    // applies is not above zero, the check mark is drawn by code instead of taken from the list.
    m_selectedCheckSwitch = selectedSwitch;
    m_unselectedCheckSwitch = unselectedSwitch;
}

// The caller owns the font and deletes it, once it is no longer selected in a device context.
HFONT BCMenu::CreateMenuFont()
{
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof(metrics);
    ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    return ::CreateFontIndirectW(&metrics.lfMenuFont);
}

void BCMenu::MeasureItem(LPMEASUREITEMSTRUCT item)
{
    BCMenuData* record = reinterpret_cast<BCMenuData*>(item->itemData);
    const int gap = IsThreeDMode() ? 7 : 4;
    if (!record) return;
    if (record->menuFlags & MF_SEPARATOR)
    {
        // Half the height of an ordinary item: with a menu height of 20, icons 15 high and a gap
        // of 7 this is the larger of 10 and 11, so 11.
        item->itemWidth = 0;
        item->itemHeight = (UINT)std::max(::GetSystemMetrics(SM_CYMENU) / 2, (m_iconHeight + gap) / 2);
        return;
    }
    int textWidth = 0;
    const int version = WindowsVersionIndex();
    if (version > 0)
    {
        CClientDC measuring(AfxGetMainWnd()); // the screen's before there is a main window
        const HDC dc = measuring.m_hDC;
        HFONT font = CreateMenuFont();
        // Below index 2 the text is measured in the font the device context already has; old stays
        // null and nothing is put back.
        HGDIOBJ old = version > 1 ? ::SelectObject(dc, font) : NULL;
        SIZE size = {};
        // Includes the tab and the accelerator, so both parts drawn by DrawMenuText count towards
        // the width.
        std::wstring text = record->Text();
        ::GetTextExtentPoint32W(dc, text.c_str(), (int)text.size(), &size);
        textWidth = size.cx;
        if (old) ::SelectObject(dc, old);
        ::DeleteObject(font);
    }
    // In the XP look the extra width equals the text's left offset in DrawItemXP: icons 16 wide
    // with a gap of 7 add 31. The classic look adds 33 for the same icons. The two places have to
    // be changed together.
    item->itemWidth = (UINT)(textWidth + (IsXPLook() ? m_iconWidth + gap + 8 : 2 * m_iconWidth + 1));
    item->itemHeight = (UINT)std::max(::GetSystemMetrics(SM_CYMENU), m_iconHeight + gap);
}

void BCMenu::DrawItem(LPDRAWITEMSTRUCT item)
{
    // A device with a palette gets the classic drawing whatever the theme says.
    if (::GetDeviceCaps(item->hDC, RASTERCAPS) & RC_PALETTE)
        DrawItemClassic(item);
    else if (IsXPLook())
        DrawItemXP(item);
    else
        DrawItemClassic(item);
}

// Prefers the record's own list, which counts when the marker is 0 or more, over the shared list,
// which needs a marker of -1 and a known global index. On FALSE the list is null and the index -1,
// so callers must test the result first. The lists stay with their owners.
BOOL BCMenu::ItemImage(BCMenuData* record, CImageList*& images, int& index) const
{
    images = nullptr;
    index = -1;
    if (record->imageMarker >= 0 && record->ownImages)
    {
        images = record->ownImages.get();
        index = record->ownImageIndex >= 0 ? record->ownImageIndex : 0;
        return TRUE;
    }
    if (record->imageMarker == -1 && record->globalImageIndex >= 0 && Globals().images)
    {
        images = Globals().images.get();
        index = record->globalImageIndex;
        return TRUE;
    }
    return FALSE;
}

namespace
{
// Splits the text at tabs: what stands before the first is drawn at the left, what follows the
// last at the right. "Open", a tab and "Ctrl+O" thus fill both ends of the item. Text between two
// tabs is not drawn.
void DrawMenuText(HDC dc, const RECT& area, LPCWSTR text, int iconWidth)
{
    std::wstring all = text;
    size_t tab = all.find(L'\t');
    RECT rect = area;
    if (tab == std::wstring::npos)
    {
        ::DrawTextW(dc, all.c_str(), -1, &rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        return;
    }
    // Keeps the accelerator an icon's width away from the item's right edge.
    rect.right -= iconWidth;
    std::wstring left = all.substr(0, tab), right = all.substr(all.rfind(L'\t') + 1);
    ::DrawTextW(dc, left.c_str(), -1, &rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    ::DrawTextW(dc, right.c_str(), -1, &rect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
}
} // namespace

// Paints the ground first, then at most one of check image, item image, greyed image or drawn mark
// at the left, and the text last.
void BCMenu::DrawItemClassic(LPDRAWITEMSTRUCT item)
{
    HDC dc = item->hDC;
    CDC* pDC = CDC::FromHandle(dc);
    RECT r = item->rcItem;
    BCMenuData* record = reinterpret_cast<BCMenuData*>(item->itemData);
    const COLORREF background = ::GetSysColor(IsXPWithVisualStyle() ? COLOR_3DFACE : COLOR_MENU);
    if (!record) return;
    if (record->menuFlags & MF_SEPARATOR)
    {
        FillSolid(dc, r, background);
        // Only the top edge of this lower half is drawn, which puts the etched line in the middle
        // of the item.
        RECT line = r;
        line.top += (r.bottom - r.top) / 2;
        ::DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
        return;
    }
    CImageList* images;
    int imageIndex;
    const BOOL hasImage = ItemImage(record, images, imageIndex);
    const BOOL checked = (item->itemState & ODS_CHECKED) != 0;
    const BOOL selected = (item->itemState & ODS_SELECTED) != 0;
    const BOOL grayed = (item->itemState & ODS_GRAYED) != 0;
    const int version = WindowsVersionIndex();
    const int height = r.bottom - r.top;
    // Centres a box 4 larger than the icon: height 23 and icon height 15 give 2. In an item that
    // is too low the box starts at the item's top instead of above it.
    int dy = (height - m_iconHeight - 4) / 2;
    if (dy < 0) dy = 0;
    RECT box = {r.left, r.top + dy, r.left + m_iconWidth + 4, r.top + dy + m_iconHeight + 4};
    const int switchValue = selected && m_selectedCheckSwitch > 0 ? m_selectedCheckSwitch : m_unselectedCheckSwitch;
    // An item's own image wins over the check image; its checked state then shows in the edge
    // around the image.
    const BOOL checkImage = checked && !hasImage && m_checkImages && switchValue > 0;

    if (!selected)
    {
        FillSolid(dc, r, background);
        Frame(dc, r, background);
    }
    else
    {
        // Beside an image or a mark the highlight starts one pixel right of the box, which gets
        // its own ground and edge below.
        RECT fill = r;
        if (hasImage || checked) fill.left += m_iconWidth + 5;
        FillSolid(dc, fill, ::GetSysColor(COLOR_HIGHLIGHT));
    }
    if (checkImage)
    {
        FillSolid(dc, box, background);
        m_checkImages->Draw(pDC, selected ? 1 : 0, CPoint(r.left + 2, r.top + dy + 2), ILD_TRANSPARENT);
    }
    else if (hasImage && !grayed)
    {
        if (version > 1)
        {
            // Selected and checked looks sunken, selected alone raised, and checked alone sunken
            // on a paler ground.
            if (selected && checked)
                Draw3d(dc, box, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
            else if (selected)
                Draw3d(dc, box, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
            else if (checked)
            {
                RECT inner = box;
                FillSolid(dc, inner, PaleColour(background, 0.6));
                Draw3d(dc, box, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
            }
        }
        images->Draw(pDC, imageIndex, CPoint(r.left + 2, r.top + dy + 2), ILD_TRANSPARENT);
    }
    else if (hasImage && grayed)
    {
        // The disabled drawing needs a bitmap, so the image is rendered into a temporary one that
        // is deleted here. If the icon can't be extracted, the item just goes without its image.
        HBITMAP bitmap = BitmapFromImageList(images, imageIndex);
        if (bitmap)
        {
            if (m_disabledThroughDib)
                DrawDisabledDib(pDC, r.left + 2, r.top + dy + 2, m_iconWidth, m_iconHeight, bitmap, 0, 0,
                                IsXPWithVisualStyle() ? COLOR_3DFACE : COLOR_MENU);
            else
                DrawDisabledDdb(pDC, r.left + 2, r.top + dy + 2, m_iconWidth, m_iconHeight, bitmap, 0, 0, background);
            ::DeleteObject(bitmap);
        }
    }
    else if (checked)
    {
        // The item's check mark bitmap serves only as a flag here: an item that has one for its
        // checked state gets the radio dot, the others the tick.
        MENUITEMINFOW info = {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_CHECKMARKS;
        ::GetMenuItemInfoW((HMENU)item->hwndItem, item->itemID, FALSE, &info);
        RECT checkBox = {r.left + 1, r.top + dy + 2, r.left + m_iconWidth + 1, r.top + dy + m_iconHeight + 2};
        DrawClassicCheck(pDC, checkBox, selected, info.hbmpChecked != NULL, background);
    }

    // Leaves 5 pixels between the box, which is the icon's width plus 4, and the text.
    RECT text = {r.left + m_iconWidth + 9, r.top - 1, r.right, r.bottom - 1};
    ::SetBkMode(dc, TRANSPARENT);
    if (grayed && selected)
    {
        ::SetTextColor(dc, background);
        DrawMenuText(dc, text, record->Text(), m_iconWidth);
    }
    else if (grayed)
    {
        // The highlight copy, one pixel right and down, must be drawn before the grey text that
        // covers most of it; together they look engraved.
        RECT shifted = text;
        ::OffsetRect(&shifted, 1, 1);
        ::SetTextColor(dc, ::GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawMenuText(dc, shifted, record->Text(), m_iconWidth);
        ::SetTextColor(dc, ::GetSysColor(COLOR_GRAYTEXT));
        DrawMenuText(dc, text, record->Text(), m_iconWidth);
    }
    else
    {
        ::SetTextColor(dc, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
        DrawMenuText(dc, text, record->Text(), m_iconWidth);
    }
}

void BCMenu::DrawClassicCheck(CDC* pDC, RECT box, BOOL selected, BOOL radio, COLORREF background)
{
    HDC dc = pDC->m_hDC;
    FillSolid(dc, box, selected ? background : PaleColour(background, 0.6));
    // Version entries 0 and 1 get no edge, as with the edges around images in DrawItemClassic.
    if (WindowsVersionIndex() > 1) ::DrawEdge(dc, &box, BDR_SUNKENOUTER, BF_RECT);
    if (radio)
        DrawRadioDot(pDC, box.left + 5, box.top + 4, ::GetSysColor(COLOR_MENUTEXT));
    else
        DrawCheckTick(pDC, box.left + 4, box.top + 4, ::GetSysColor(COLOR_MENUTEXT));
}

// The mark offsets suit the 16 by 16 box that DrawItemXP passes: the tick is 7 wide, so from 5 it
// covers columns 5 to 11.
void BCMenu::DrawXPCheck(CDC* pDC, RECT box, BOOL radio, COLORREF frame)
{
    HDC dc = pDC->m_hDC;
    FillSolid(dc, box, PaleColour(::GetSysColor(COLOR_HIGHLIGHT), 0.85));
    Frame(dc, box, frame);
    if (radio)
        DrawRadioDot(pDC, box.left + 5, box.top + 4, ::GetSysColor(COLOR_MENUTEXT));
    else
        DrawCheckTick(pDC, box.left + 5, box.top + 4, ::GetSysColor(COLOR_MENUTEXT));
}

// Paints the icon strip and the text area, picks the image variant for the item's state and writes
// the text. Greyed items are composed in an off-screen bitmap, others directly in the menu.
void BCMenu::DrawItemXP(LPDRAWITEMSTRUCT item)
{
    BCMenuData* record = reinterpret_cast<BCMenuData*>(item->itemData);
    if (!record) return;
    const BOOL xpStyle = IsXPWithVisualStyle();
    const COLORREF itemColour = ::GetSysColor(COLOR_WINDOW);
    const COLORREF stripColour =
        xpStyle ? ::GetSysColor(COLOR_BTNFACE) : PaleColour(::GetSysColor(COLOR_BTNFACE), 0.25);
    const COLORREF frameColour = ::GetSysColor(COLOR_HIGHLIGHT);
    const COLORREF selectionColour = PaleColour(::GetSysColor(COLOR_HIGHLIGHT), xpStyle ? 0.7 : 0.85);
    const int gap = IsThreeDMode() ? 7 : 4;
    const int strip = m_iconWidth + gap;
    UINT state = item->itemState;
    const BOOL grayed = (state & ODS_GRAYED) != 0;
    // Cleared before selected is read, so a greyed item keeps the plain ground and strip even
    // under the pointer.
    if (grayed) state &= ~ODS_SELECTED;
    const BOOL selected = (state & ODS_SELECTED) != 0;
    const BOOL checked = (state & ODS_CHECKED) != 0;
    RECT r = item->rcItem;

    CDC* target = CDC::FromHandle(item->hDC);
    std::unique_ptr<BCMenuMemDC> memory;
    HFONT font = NULL;
    HGDIOBJ oldFont = NULL;
    CDC* pDC = target;
    if (grayed)
    {
        memory = std::make_unique<BCMenuMemDC>(target, r);
        pDC = memory.get();
        // A new memory device context starts with the system's default font, so the menu font has
        // to be selected by hand.
        font = CreateMenuFont();
        oldFont = ::SelectObject(pDC->m_hDC, font);
    }
    HDC dc = pDC->m_hDC;
    RECT stripRect = {r.left, r.top, r.left + strip, r.bottom};

    if (record->menuFlags & MF_SEPARATOR)
    {
        FillSolid(dc, r, itemColour);
        FillSolid(dc, stripRect, stripColour);
        // The line starts one gap to the right of the strip and runs to the item's right edge.
        RECT line = {r.left + strip + gap, r.top + (r.bottom - r.top) / 2, r.right, r.bottom};
        ::DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
    }
    else
    {
        if (!selected)
        {
            FillSolid(dc, r, itemColour);
            FillSolid(dc, stripRect, stripColour);
        }
        else
        {
            FillSolid(dc, r, selectionColour);
            Frame(dc, r, frameColour);
        }
        CImageList* images;
        int imageIndex;
        const BOOL hasImage = ItemImage(record, images, imageIndex);
        const int height = r.bottom - r.top;
        // The added 1 rounds the margin up: a strip of 23 with an icon 16 wide gives 8 / 2 = 4. An
        // icon larger than its space starts at the edge.
        int x = r.left + std::max(0, (strip - m_iconWidth + 1) / 2);
        int y = r.top + std::max(0, (height - m_iconHeight + 1) / 2);
        RECT box = {r.left + 1, r.top + 1, r.left + strip - 1, r.bottom - 1};
        // The washed-out and shadow copies of the item's image.
        CImageList* threeD = nullptr;
        // A record's own list has the copies at 1 and 2, the shared list right behind the image.
        // Without copies threeD stays null and the plain image is drawn.
        int washed = -1, shadow = -1;
        if (hasImage && IsThreeDMode())
        {
            if (images == record->ownImages.get() && imageIndex == 0 && images->GetImageCount() > 2)
            {
                threeD = images;
                washed = 1;
                shadow = 2;
            }
            else if (images == Globals().images.get() && HasThreeDImages(imageIndex))
            {
                threeD = images;
                washed = imageIndex + 1;
                shadow = imageIndex + 2;
            }
        }
        const int switchValue = selected && m_selectedCheckSwitch > 0 ? m_selectedCheckSwitch : m_unselectedCheckSwitch;
        if (checked && !hasImage && m_checkImages && switchValue > 0)
        {
            FillSolid(dc, box, stripColour);
            m_checkImages->Draw(pDC, selected ? 1 : 0, CPoint(x, y), ILD_TRANSPARENT);
        }
        else if (hasImage && grayed)
        {
            HBITMAP bitmap = BitmapFromImageList(images, imageIndex);
            if (bitmap)
            {
                DrawDisabledDdb(pDC, x, y, m_iconWidth, m_iconHeight, bitmap, 0, 0,
                                selected ? selectionColour : stripColour);
                ::DeleteObject(bitmap);
            }
        }
        else if (hasImage && selected)
        {
            FillSolid(dc, box, selectionColour);
            if (checked)
            {
                Frame(dc, box, frameColour);
                images->Draw(pDC, imageIndex, CPoint(x - 1, y - 1), ILD_TRANSPARENT);
            }
            else if (threeD)
            {
                // The shadow goes first, down and to the right, so that the image, moved up and to
                // the left, covers part of it and seems to float.
                threeD->Draw(pDC, shadow, CPoint(x + 1, y + 1), ILD_TRANSPARENT);
                images->Draw(pDC, imageIndex, CPoint(x - 1, y - 1), ILD_TRANSPARENT);
            }
            else
            {
                images->Draw(pDC, imageIndex, CPoint(x, y), ILD_TRANSPARENT);
            }
        }
        else if (hasImage && checked)
        {
            FillSolid(dc, box, PaleColour(::GetSysColor(COLOR_HIGHLIGHT), 0.85));
            Frame(dc, box, frameColour);
            images->Draw(pDC, imageIndex, CPoint(x - 1, y - 1), ILD_TRANSPARENT);
        }
        else if (hasImage)
        {
            // At rest the paler copy is shown if there is one; the full colours come with
            // selection or a check.
            FillSolid(dc, box, stripColour);
            if (threeD)
                threeD->Draw(pDC, washed, CPoint(x, y), ILD_TRANSPARENT);
            else
                images->Draw(pDC, imageIndex, CPoint(x, y), ILD_TRANSPARENT);
        }
        else if (checked)
        {
            MENUITEMINFOW info = {};
            info.cbSize = sizeof(info);
            info.fMask = MIIM_CHECKMARKS;
            ::GetMenuItemInfoW((HMENU)item->hwndItem, item->itemID, FALSE, &info);
            // The mark's box is 16 by 16 whatever the icon size, and is centred like the icon.
            int cx = r.left + std::max(0, (strip - 16 + 1) / 2), cy = r.top + std::max(0, (height - 16 + 1) / 2);
            DrawXPCheck(pDC, {cx, cy, cx + 16, cy + 16}, info.hbmpChecked != NULL, frameColour);
        }
        // The left offset is the one MeasureItem reserved room for.
        RECT text = {r.left + strip + 8, r.top - 1, r.right, r.bottom - 1};
        ::SetBkMode(dc, TRANSPARENT);
        COLORREF textColour = ::GetSysColor(COLOR_MENUTEXT);
        if (grayed)
        {
            textColour = ::GetSysColor(COLOR_GRAYTEXT);
            if (!selected && !xpStyle) textColour = PaleColour(textColour, 0.4);
        }
        ::SetTextColor(dc, textColour);
        DrawMenuText(dc, text, record->Text(), m_iconWidth);
    }
    if (memory)
    {
        ::SelectObject(dc, oldFont);
        ::DeleteObject(font);
        memory.reset(); // copies the drawing to the menu, with the font put back first
    }
}

// Builds a two-colour mask from the image and stamps it twice on the background, in the highlight
// and in the shadow colour. The bitmap stays the caller's and must not be selected in another
// device context during the call.
void BCMenu::DrawDisabledDdb(CDC* pDC, int x, int y, int w, int h, HBITMAP bitmap, int sx, int sy, COLORREF background)
{
    HDC target = pDC->m_hDC;
    HDC source = ::CreateCompatibleDC(target);
    HDC maskDC = ::CreateCompatibleDC(target);
    // A copy from colour to monochrome turns pixels of the source's background colour white and
    // the others black. That is why the background colour is set before each copy; the second copy
    // is combined with the first by OR.
    HBITMAP mask = ::CreateBitmap(w, h, 1, 1, NULL);
    HGDIOBJ oldSource = ::SelectObject(source, bitmap);
    HGDIOBJ oldMask = ::SelectObject(maskDC, mask);
    // White where the image shows the face or the highlight colour.
    ::SetBkColor(source, ::GetSysColor(COLOR_BTNFACE));
    ::BitBlt(maskDC, 0, 0, w, h, source, sx, sy, SRCCOPY);
    ::SetBkColor(source, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    ::BitBlt(maskDC, 0, 0, w, h, source, sx, sy, SRCPAINT);
    RECT area = {x, y, x + w, y + h};
    FillSolid(target, area, background);
    ::SetBkColor(target, RGB(255, 255, 255));
    ::SetTextColor(target, RGB(0, 0, 0));
    // The highlight pass is shifted by one pixel and made one smaller, so it stays within the
    // area; the shadow pass follows unshifted on top of it.
    HBRUSH highlight = ::CreateSolidBrush(::GetSysColor(COLOR_BTNHIGHLIGHT));
    HGDIOBJ oldBrush = ::SelectObject(target, highlight);
    ::BitBlt(target, x + 1, y + 1, w - 1, h - 1, maskDC, 0, 0, 0xE20746);
    HBRUSH shadow = ::CreateSolidBrush(::GetSysColor(COLOR_BTNSHADOW));
    ::SelectObject(target, shadow);
    ::BitBlt(target, x, y, w, h, maskDC, 0, 0, 0xE20746);
    ::SelectObject(target, oldBrush);
    ::DeleteObject(highlight);
    ::DeleteObject(shadow);
    ::SelectObject(source, oldSource);
    ::SelectObject(maskDC, oldMask);
    ::DeleteObject(mask);
    ::DeleteDC(source);
    ::DeleteDC(maskDC);
}

// Works like DrawDisabledDdb with two passes, but takes a system colour index for the background
// and uses a device-independent bitmap as the mask. If that can't be created, nothing is drawn.
void BCMenu::DrawDisabledDib(CDC* pDC, int x, int y, int w, int h, HBITMAP bitmap, int sx, int sy, int backgroundIndex)
{
    HDC target = pDC->m_hDC;
    // The colour table must follow the header directly, as in a BITMAPINFO. Entry 0 stays black
    // through the zero initialisation and entry 1 is set to white.
    struct
    {
        BITMAPINFOHEADER header;
        RGBQUAD colours[2];
    } info = {};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = w;
    info.header.biHeight = h;
    info.header.biPlanes = 1;
    info.header.biBitCount = 1;
    info.colours[1] = {255, 255, 255, 0};
    void* bits = nullptr;
    HBITMAP twoColour = ::CreateDIBSection(target, (BITMAPINFO*)&info, DIB_RGB_COLORS, &bits, NULL, 0);
    if (!twoColour) return;
    HDC source = ::CreateCompatibleDC(target);
    HDC mono = ::CreateCompatibleDC(target);
    HGDIOBJ oldSource = ::SelectObject(source, bitmap);
    HGDIOBJ oldMono = ::SelectObject(mono, twoColour);
    ::SetBkColor(source, ::GetSysColor(COLOR_BTNFACE));
    ::BitBlt(mono, 0, 0, w, h, source, sx, sy, SRCCOPY);
    RECT area = {x, y, x + w, y + h};
    ::FillRect(target, &area, ::GetSysColorBrush(backgroundIndex));
    // System colour brushes belong to Windows, so unlike the created ones in DrawDisabledDdb they
    // are not deleted.
    HGDIOBJ oldBrush = ::SelectObject(target, ::GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    ::BitBlt(target, x + 1, y + 1, w, h, mono, 0, 0, 0xB8074A);
    ::SelectObject(target, ::GetSysColorBrush(COLOR_BTNSHADOW));
    ::BitBlt(target, x, y, w, h, mono, 0, 0, 0xB8074A);
    ::SelectObject(target, oldBrush);
    ::SelectObject(source, oldSource);
    ::SelectObject(mono, oldMono);
    ::DeleteDC(source);
    ::DeleteDC(mono);
    ::DeleteObject(twoColour);
}

void BCMenu::DrawRadioDot(CDC* pDC, int x, int y, COLORREF colour)
{
    HDC dc = pDC->m_hDC;
    HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
    HBRUSH brush = ::CreateSolidBrush(colour);
    HGDIOBJ oldPen = ::SelectObject(dc, pen), oldBrush = ::SelectObject(dc, brush);
    ::Ellipse(dc, x, y, x + 6, y + 6);
    ::SelectObject(dc, oldPen);
    ::SelectObject(dc, oldBrush);
    ::DeleteObject(pen);
    ::DeleteObject(brush);
}

void BCMenu::DrawCheckTick(CDC* pDC, int x, int y, COLORREF colour)
{
    // Top row of each one-pixel column, three pixels high: the first three columns go down from 2
    // to 4, the other four up to 0, which gives the tick.
    static const int starts[7] = {2, 3, 4, 3, 2, 1, 0};
    for (int i = 0; i < 7; ++i) FillSolid(pDC->m_hDC, {x + i, y + starts[i], x + i + 1, y + starts[i] + 3}, colour);
}

// The face colour painted under the icon stands for the transparent parts: WashOutBitmap and
// ShadowBitmap skip it, and the image lists take it as their mask colour. The caller deletes the
// bitmap.
HBITMAP BCMenu::BitmapFromIcon(HICON icon, int width, int height)
{
    CClientDC screen(NULL);
    HDC dc = ::CreateCompatibleDC(screen);
    // Made from the screen's device context, because a new memory device context holds a
    // monochrome bitmap and a compatible one would be monochrome too.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    FillSolid(dc, {0, 0, width, height}, ::GetSysColor(COLOR_BTNFACE));
    ::DrawIconEx(dc, 0, 0, icon, width, height, 0, NULL, DI_NORMAL);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return bitmap;
}

// Returns null if the list yields no icon. The size is this menu's icon size, whatever the list's,
// and the caller deletes the bitmap.
HBITMAP BCMenu::BitmapFromImageList(CImageList* images, int index) const
{
    HICON icon = images->ExtractIcon(index);
    if (!icon) return NULL;
    HBITMAP bitmap = BitmapFromIcon(icon, m_iconWidth, m_iconHeight);
    ::DestroyIcon(icon);
    return bitmap;
}

namespace
{
// Replaces every pixel that differs from the face colour, as the bitmap renders it.
template <class Change> void ChangeNonFacePixels(HBITMAP bitmap, Change change)
{
    BITMAP info = {};
    // A null or invalid handle ends here without a change.
    if (!::GetObjectW(bitmap, sizeof(info), &info)) return;
    CClientDC screen(NULL);
    HDC dc = ::CreateCompatibleDC(screen);
    // The face colour is read back from a bitmap of the same kind, since a display with fewer
    // colours may store it rounded, and a comparison with the exact system colour would then fail.
    HBITMAP probe = ::CreateCompatibleBitmap(screen, 3, 3);
    HGDIOBJ old = ::SelectObject(dc, probe);
    FillSolid(dc, {0, 0, 3, 3}, ::GetSysColor(COLOR_BTNFACE));
    const COLORREF face = ::GetPixel(dc, 1, 1);
    ::SelectObject(dc, bitmap);
    for (int y = 0; y < info.bmHeight; ++y)
        for (int x = 0; x < info.bmWidth; ++x)
        {
            COLORREF pixel = ::GetPixel(dc, x, y);
            if (pixel != face) ::SetPixelV(dc, x, y, change(pixel));
        }
    ::SelectObject(dc, old);
    ::DeleteObject(probe);
    ::DeleteDC(dc);
}
} // namespace

void BCMenu::WashOutBitmap(HBITMAP bitmap)
{
    ChangeNonFacePixels(bitmap, [](COLORREF pixel) { return PaleColour(pixel, 0.3); });
}

// All picture pixels get the same colour, which leaves a silhouette. Without the XP visual style
// that colour is paler.
void BCMenu::ShadowBitmap(HBITMAP bitmap)
{
    COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    if (!IsXPWithVisualStyle()) shadow = PaleColour(shadow, 0.49);
    ChangeNonFacePixels(bitmap, [shadow](COLORREF) { return shadow; });
}

CImageList* BCMenu::GlobalImages() { return Globals().images.get(); }

// Finds the first entry, so with three pictures per id the result is the normal one. An unknown id
// gives -1, which ItemImage reads as no shared image.
int BCMenu::GlobalImageIdIndex(UINT_PTR id)
{
    auto& ids = Globals().imageIds;
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == id) return (int)i;
    return -1;
}

// Three neighbouring entries with one id mark a full set. Index 0 therefore needs at least three
// entries, and a lone image near the end of the list gives FALSE.
BOOL BCMenu::HasThreeDImages(int globalIndex)
{
    auto& ids = Globals().imageIds;
    if (globalIndex < 0 || (size_t)globalIndex + 2 >= ids.size()) return FALSE;
    return ids[globalIndex + 1] == ids[globalIndex] && ids[globalIndex + 2] == ids[globalIndex];
}

// Stores one image for a command in the shared list, replacing the command's earlier one, and
// returns its index or -1 if there is no icon. Menus refer to images by index, so replacing in
// place keeps their indices valid.
int BCMenu::AddGlobalImage(CImageList* images, int index, UINT_PTR id)
{
    GlobalState& globals = Globals();
    int width = 16, height = 15;
    if (images) ::ImageList_GetIconSize(images->m_hImageList, &width, &height);
    if (!globals.images)
    {
        globals.images = std::make_unique<CImageList>();
        // The first call fixes the size for the whole list; it is created even if that call then
        // yields no icon.
        globals.images->Create(width, height, ILC_COLORDDB | ILC_MASK, 1, 1);
    }
    HICON icon = images ? images->ExtractIcon(index) : NULL;
    if (!icon) return -1;
    HICON washedIcon = NULL, shadowIcon = NULL;
    if (IsThreeDMode())
    {
        // Goes from icon to bitmap, changes the pixels, and passes through a one-image list with
        // the face colour as mask, so that the resulting icon is transparent again.
        auto derived = [&](bool wash) -> HICON
        {
            HBITMAP bitmap = BitmapFromIcon(icon, width, height);
            if (wash)
                WashOutBitmap(bitmap);
            else
                ShadowBitmap(bitmap);
            CImageList temp;
            temp.Create(width, height, ILC_COLORDDB | ILC_MASK, 1, 1);
            CBitmap wrapper;
            // From here the wrapper owns the bitmap and deletes it when the lambda returns.
            wrapper.Attach(bitmap);
            temp.Add(&wrapper, ::GetSysColor(COLOR_BTNFACE));
            return temp.ExtractIcon(0);
        };
        washedIcon = derived(true);
        shadowIcon = derived(false);
    }
    int at = GlobalImageIdIndex(id);
    int result;
    if (at < 0)
    {
        // Images and ids must grow in step and in this order, because HasThreeDImages and
        // DrawItemXP expect the washed-out copy at +1 and the shadow at +2.
        result = globals.images->Add(icon);
        globals.imageIds.push_back(id);
        if (IsThreeDMode())
        {
            globals.images->Add(washedIcon);
            globals.imageIds.push_back(id);
            globals.images->Add(shadowIcon);
            globals.imageIds.push_back(id);
        }
    }
    else
    {
        globals.images->Replace(at, icon);
        // The copies are replaced only if the entry was stored as a full set; otherwise the next
        // two places belong to other commands.
        if (IsThreeDMode() && HasThreeDImages(at))
        {
            globals.images->Replace(at + 1, washedIcon);
            globals.images->Replace(at + 2, shadowIcon);
        }
        result = at;
    }
    ::DestroyIcon(icon);
    // The list keeps its own copies, so all the icons made here are destroyed.
    if (washedIcon) ::DestroyIcon(washedIcon);
    if (shadowIcon) ::DestroyIcon(shadowIcon);
    return result;
}

// A zero in biClrUsed means the full table for the depth. Other depths than 1, 4 and 8 report 0,
// having no table unless biClrUsed says so.
int BCMenu::PaletteColourCount(const BITMAPINFOHEADER& header)
{
    if (header.biClrUsed) return (int)header.biClrUsed;
    switch (header.biBitCount)
    {
        case 1: return 2;
        case 4: return 16;
        case 8: return 256;
        default: return 0;
    }
}

// Accepts just four-bit bitmaps and returns null otherwise, upon which AddResourceImage loads the
// bitmap without colour mapping.
HBITMAP BCMenu::LoadSixteenColourBitmap(UINT_PTR resource)
{
    HINSTANCE instance = AfxGetResourceHandle();
    // Searches MFC's resource module first and the executable second, as the other loaders here
    // do.
    HRSRC found = ::FindResourceW(instance, MAKEINTRESOURCEW(resource), (LPCWSTR)RT_BITMAP);
    if (!found)
    {
        instance = ::GetModuleHandleW(NULL);
        found = ::FindResourceW(instance, MAKEINTRESOURCEW(resource), (LPCWSTR)RT_BITMAP);
    }
    if (!found) return NULL;
    const BITMAPINFOHEADER* header = (const BITMAPINFOHEADER*)::LockResource(::LoadResource(instance, found));
    if (!header || header->biBitCount != 4 || PaletteColourCount(*header) > 16) return NULL;
    // The flag maps the shades of grey in the bitmap's colour table to the system's current 3D
    // colours, so the ground matches the face colour used as mask.
    return (HBITMAP)::LoadImageW(instance, MAKEINTRESOURCEW(resource), IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS);
}

BOOL BCMenu::AddResourceImage(CImageList& images, INT_PTR resource)
{
    // With m_dynamicIcons the number is an icon handle, not a resource id. The list copies the
    // icon and the handle stays with the caller.
    if (m_dynamicIcons) return images.Add((HICON)resource) >= 0;
    HBITMAP bitmap = LoadSixteenColourBitmap((UINT_PTR)resource);
    if (!bitmap)
        bitmap = (HBITMAP)::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(resource), IMAGE_BITMAP, 0, 0, 0);
    if (!bitmap)
        bitmap = (HBITMAP)::LoadImageW(::GetModuleHandleW(NULL), MAKEINTRESOURCEW(resource), IMAGE_BITMAP, 0, 0, 0);
    if (!bitmap) return FALSE;
    CBitmap wrapper;
    wrapper.Attach(bitmap);
    // Pixels of this colour become transparent: the colour set for this menu if there is one,
    // otherwise the face colour.
    const BOOL added =
        images.Add(&wrapper, m_useBitmapBackground ? m_bitmapBackground : ::GetSysColor(COLOR_BTNFACE)) >= 0;
    if (added && IsThreeDMode())
    {
        // Both copies come from image 0 and are appended at the end. For a bitmap with a single
        // image they land at 1 and 2, where DrawItemXP looks for them in a record's own list.
        HBITMAP washed = BitmapFromImageList(&images, 0), shadow = BitmapFromImageList(&images, 0);
        WashOutBitmap(washed);
        ShadowBitmap(shadow);
        CBitmap washedWrapper, shadowWrapper;
        washedWrapper.Attach(washed);
        shadowWrapper.Attach(shadow);
        images.Add(&washedWrapper, ::GetSysColor(COLOR_BTNFACE));
        images.Add(&shadowWrapper, ::GetSysColor(COLOR_BTNFACE));
    }
    return added;
}

int BCMenu::ToolbarImageIndex(UINT_PTR toolbarResource, UINT_PTR commandId)
{
    // A toolbar resource: version, width, height, count, then the command ids (0 = separator).
    HINSTANCE instance = AfxGetResourceHandle();
    HRSRC found = ::FindResourceW(instance, MAKEINTRESOURCEW(toolbarResource), MAKEINTRESOURCEW(241));
    if (!found)
    {
        instance = ::GetModuleHandleW(NULL);
        found = ::FindResourceW(instance, MAKEINTRESOURCEW(toolbarResource), MAKEINTRESOURCEW(241));
    }
    if (!found) return 0;
    const WORD* data = (const WORD*)::LockResource(::LoadResource(instance, found));
    if (!data) return 0;
    const WORD count = data[3];
    int image = 0;
    for (WORD i = 0; i < count; ++i)
    {
        WORD id = data[4 + i];
        // Separators have no picture and don't advance the count: with ids 10, 0, 11 the command
        // 11 has image 1.
        if (id == 0) continue;
        if (id == commandId) return image;
        ++image;
    }
    // A command not in the toolbar gets the first image, as does a missing resource.
    return 0;
}

// Creates the record and appends an item that carries its pointer. The records are held by
// unique_ptr, so the pointers stay valid while m_items grows. An imageResource of -1 looks for a
// shared image under the command id, 0 asks for none, and other values load one.
BOOL BCMenu::AppendItem(LPCWSTR text, UINT flags, UINT_PTR id, INT_PTR imageResource)
{
    if (!m_hMenu && !CreatePopupMenu()) return FALSE;
    if (!IsListedMenu(m_hMenu)) Globals().menus.push_back(m_hMenu);
    // Id 0 always makes a separator, whatever other flags the caller passed.
    if (id == 0)
        flags = (flags & MF_BYPOSITION) | MF_SEPARATOR | MF_OWNERDRAW;
    else
        flags |= MF_OWNERDRAW;
    if (flags & MF_POPUP)
    {
        // For a popup the id is the submenu's handle, as AppendMenu expects; DestroyMenu later
        // takes it off the shared list.
        Globals().menus.push_back((HMENU)id);
        m_subMenus.Add((HMENU)id);
    }
    m_items.push_back(std::make_unique<BCMenuData>());
    BCMenuData* record = m_items.back().get();
    record->SetText(text);
    if (imageResource == -1)
        record->globalImageIndex = GlobalImageIdIndex(id);
    else if (imageResource != 0)
    {
        CImageList temp;
        temp.Create(m_iconWidth, m_iconHeight, ILC_COLORDDB | ILC_MASK, 1, 1);
        // An index beyond the loaded images falls back to 0 below.
        const int index = m_dynamicIcons ? 0 : ToolbarImageIndex((UINT_PTR)imageResource, id);
        if (AddResourceImage(temp, imageResource))
            record->globalImageIndex = AddGlobalImage(&temp, index < temp.GetImageCount() ? index : 0, id);
    }
    record->menuFlags = flags;
    record->commandId = id;
    BOOL appended = ::AppendMenuW(m_hMenu, flags, id, (LPCWSTR)record);
    // The top level of a loaded menu shows its popups as plain strings, so a popup added later has
    // to be converted as well.
    if (m_loaded) PlainTopLevelPopups();
    return appended;
}

void BCMenu::PlainTopLevelPopups()
{
    const int first = FirstDataPosition();
    const int count = ::GetMenuItemCount(m_hMenu);
    // Records start at position first, so the index is the difference: with first 1, position 3
    // belongs to record 2.
    for (int position = first; position < count && position - first < (INT_PTR)m_items.size(); ++position)
    {
        BCMenuData* record = m_items[position - first].get();
        HMENU sub = ::GetSubMenu(m_hMenu, position);
        if (sub)
        {
            record->menuFlags = MF_BYPOSITION | MF_POPUP;
            ::ModifyMenuW(m_hMenu, position, MF_BYPOSITION | MF_POPUP | MF_STRING, (UINT_PTR)sub, record->Text());
        }
    }
}

BOOL BCMenu::LoadFromResourceId(UINT resourceId) { return LoadFromResource(MAKEINTRESOURCEW(resourceId)); }

// Reads the menu template item by item, with a stack of the menus still open, and builds the
// submenus through AppendItem. Afterwards the top level is changed to string items.
BOOL BCMenu::LoadFromResource(LPCTSTR resourceName)
{
    HINSTANCE instance = AfxGetResourceHandle();
    HRSRC found = ::FindResourceW(instance, resourceName, (LPCWSTR)RT_MENU);
    if (!found)
    {
        instance = ::GetModuleHandleW(NULL);
        found = ::FindResourceW(instance, resourceName, (LPCWSTR)RT_MENU);
    }
    if (!found) return FALSE;
    const WORD* data = (const WORD*)::LockResource(::LoadResource(instance, found));
    const DWORD size = ::SizeofResource(instance, found);
    if (!data || size < 4) return FALSE;
    // The old content goes only once the resource has been found, so a failed lookup leaves the
    // menu as it was.
    DestroyMenu();
    HMENU menu = ::CreateMenu();
    if (!menu || !Attach(menu)) return FALSE;
    Globals().menus.push_back(m_hMenu);

    const WORD* end = (const WORD*)((const BYTE*)data + size);
    // The offset counts bytes, hence the division: an offset of 0 puts the first item at word 2.
    const WORD* cursor = data + 2 + data[1] / 2; // header: version, offset to the items
    std::vector<BCMenu*> menus{this};
    // Parallel to menus: says whether the popup that opened the level was the last item of its
    // parent. The root has no parent, hence false.
    std::vector<bool> levelEnds{false};
    while (cursor < end && !menus.empty())
    {
        WORD flags = *cursor++;
        UINT_PTR id = 0;
        // Popup entries have no id word; their text follows the flags at once.
        if (!(flags & MF_POPUP)) id = *cursor++;
        LPCWSTR text = (LPCWSTR)cursor;
        cursor += wcslen(text) + 1;
        const bool endsLevel = (flags & MF_END) != 0;
        // MF_END is a template marker. Passed on to AppendMenu, the same bit would mean a
        // highlighted item.
        flags &= ~MF_END;
        BCMenu* current = menus.back();
        if (flags & MF_POPUP)
        {
            current->m_loadedSubMenus.push_back(std::make_unique<BCMenu>());
            BCMenu* sub = current->m_loadedSubMenus.back().get();
            sub->m_selectedCheckSwitch = m_selectedCheckSwitch;
            sub->m_unselectedCheckSwitch = m_unselectedCheckSwitch;
            sub->m_checkImages = m_checkImages; // shared: this menu owns them
            // The handle must exist before the popup is appended, because it serves as the item's
            // id.
            sub->CreatePopupMenu();
            current->AppendItem(text, flags, (UINT_PTR)sub->m_hMenu, -1);
            menus.push_back(sub);
            levelEnds.push_back(endsLevel);
        }
        else
        {
            current->AppendItem(text, flags, id, -1);
            if (endsLevel)
            {
                // Closing a level also closes its parent if the popup was the parent's last item.
                // If the last popup "File" ends with "Exit", the stack holds root and File with
                // false and true: File closes, then root, and reading stops.
                bool close = true;
                while (close && !menus.empty())
                {
                    menus.back()->AlignAccelerators();
                    menus.pop_back();
                    close = levelEnds.back();
                    levelEnds.pop_back();
                }
            }
        }
    }
    const int count = ::GetMenuItemCount(m_hMenu);
    for (int position = 0; position < count && position < (INT_PTR)m_items.size(); ++position)
    {
        BCMenuData* record = m_items[position].get();
        HMENU sub = ::GetSubMenu(m_hMenu, position);
        // Dropping the owner-draw flag leaves the drawing of the top level to Windows. Here
        // position and record index agree, as the menu has just been filled.
        record->menuFlags = sub ? (MF_BYPOSITION | MF_POPUP) : (MF_BYPOSITION | MF_STRING);
        ::ModifyMenuW(m_hMenu, position, record->menuFlags, sub ? (UINT_PTR)sub : record->commandId, record->Text());
    }
    // Set last, so that AppendItem doesn't run PlainTopLevelPopups while the items are still being
    // read.
    m_loaded = TRUE;
    return TRUE;
}

// Pads the labels before the tab with spaces to a common width, that of the widest label plus one
// space. The new text goes to the records alone, where owner-drawn items are read from.
void BCMenu::AlignAccelerators()
{
    CClientDC measuring(AfxGetMainWnd()); // the screen's before there is a main window
    const HDC dc = measuring.m_hDC;
    HFONT font = CreateMenuFont();
    HGDIOBJ old = ::SelectObject(dc, font);
    auto widthOf = [dc](const std::wstring& text)
    {
        SIZE size = {};
        ::GetTextExtentPoint32W(dc, text.c_str(), (int)text.size(), &size);
        return (int)size.cx;
    };
    int widest = 0;
    for (INT_PTR i = 0; i < (INT_PTR)m_items.size(); ++i)
    {
        std::wstring text = m_items[i]->Text();
        // Without a tab the find result covers the whole text, so such labels count towards the
        // width although they are not padded.
        widest = std::max(widest, widthOf(text.substr(0, text.find(L'\t')) + L" "));
    }
    for (INT_PTR i = 0; i < (INT_PTR)m_items.size(); ++i)
    {
        std::wstring text = m_items[i]->Text();
        size_t tab = text.find(L'\t');
        if (tab == std::wstring::npos) continue;
        // The loop after this line stops at the first width that is not below the widest, so a
        // label may overshoot by part of a space.
        std::wstring before = text.substr(0, tab);
        while (widthOf(before) < widest) before += L' ';
        m_items[i]->SetText((before + text.substr(tab)).c_str());
    }
    ::SelectObject(dc, old);
    ::DeleteObject(font);
}

// The menu receives just the pointer, so the record must live as long as the item uses it.
void BCMenu::ReplaceItemData(int position, BCMenuData* record)
{
    ::ModifyMenuW(m_hMenu, position, MF_BYPOSITION | (record->menuFlags & ~MF_BYPOSITION), record->commandId,
                  (LPCWSTR)record);
}

// Gives each menu item its record: submenus are matched by handle, separators by id 0 and commands
// by id. Items without one get a new record, and m_items is then rebuilt in menu order.
void BCMenu::SynchronizeItems()
{
    if (!m_hMenu) return;
    // The mark lets a record serve only one item, so two separators or two commands with the same
    // id get two records.
    for (INT_PTR i = 0; i < (INT_PTR)m_items.size(); ++i) m_items[i]->matched = 0;
    std::vector<BCMenuData*> ordered;
    std::vector<std::unique_ptr<BCMenuData>> created; // records of items the menu gained behind our back
    const int count = ::GetMenuItemCount(m_hMenu);
    for (int position = 0; position < count; ++position)
    {
        const UINT state = ::GetMenuState(m_hMenu, position, MF_BYPOSITION);
        BCMenuData* found = nullptr;
        HMENU sub = ::GetSubMenu(m_hMenu, position);
        if (sub)
        {
            for (INT_PTR i = 0; i < (INT_PTR)m_items.size() && !found; ++i)
                if (!m_items[i]->matched && m_items[i]->commandId == (UINT_PTR)sub) found = m_items[i].get();
            if (!found)
            {
                created.push_back(std::make_unique<BCMenuData>());
                found = created.back().get();
                wchar_t text[1024] = {};
                ::GetMenuStringW(m_hMenu, position, text, 1024, MF_BYPOSITION);
                found->SetText(text);
                // For an item with a submenu the high byte of the state is the number of its
                // entries; only the low byte holds flags.
                found->menuFlags = ((state & 0xFF) & ~MF_POPUP) | 0x510;
                found->commandId = (UINT_PTR)sub;
                ReplaceItemData(position, found);
            }
        }
        else if (state & MF_SEPARATOR)
        {
            for (INT_PTR i = 0; i < (INT_PTR)m_items.size() && !found; ++i)
                if (!m_items[i]->matched && m_items[i]->commandId == 0) found = m_items[i].get();
            if (!found)
            {
                created.push_back(std::make_unique<BCMenuData>());
                found = created.back().get();
                found->SetText(L"");
                found->menuFlags = state | 0xD00;
            }
            ReplaceItemData(position, found);
        }
        else
        {
            const UINT id = ::GetMenuItemID(m_hMenu, position);
            for (INT_PTR i = 0; i < (INT_PTR)m_items.size() && !found; ++i)
                if (!m_items[i]->matched && m_items[i]->commandId == id) found = m_items[i].get();
            wchar_t text[1024] = {};
            MENUITEMINFOW info = {};
            info.cbSize = sizeof(info);
            info.fMask = MIIM_FTYPE;
            ::GetMenuItemInfoW(m_hMenu, position, TRUE, &info);
            // An owner-drawn item's text lives in its record, so the menu is asked only for the
            // others.
            if (!(info.fType & MFT_OWNERDRAW)) ::GetMenuStringW(m_hMenu, position, text, 1024, MF_BYPOSITION);
            if (!found)
            {
                created.push_back(std::make_unique<BCMenuData>());
                found = created.back().get();
                found->commandId = id;
                found->SetText(text);
            }
            else if (text[0])
            {
                // The item was given a plain text directly in the menu, and that newer text
                // replaces the record's.
                found->SetText(text);
            }
            found->menuFlags = (state & 0xFF) | 0x500;
            ReplaceItemData(position, found);
        }
        found->matched = 1;
        ordered.push_back(found);
    }
    // The records in menu order; those of items that are gone are freed with the old list.
    std::vector<std::unique_ptr<BCMenuData>> previous = std::move(m_items);
    for (auto& record : created) previous.push_back(std::move(record));
    m_items.clear();
    for (BCMenuData* record : ordered)
    {
        // The search succeeds for every entry: each record in ordered is owned by previous and,
        // thanks to the mark, stands there once, so none is moved twice.
        auto owner = std::find_if(previous.begin(), previous.end(),
                                  [record](const std::unique_ptr<BCMenuData>& owned) { return owned.get() == record; });
        m_items.push_back(std::move(*owner));
    }
}

// By position the lookup covers this menu alone, counted from its first record; otherwise the id
// is searched through the submenus too. On FALSE the caller's text is unchanged.
BOOL BCMenu::ItemText(UINT positionOrId, CString& text, UINT flags)
{
    if (flags & MF_BYPOSITION)
    {
        const int first = FirstDataPosition();
        const int index = (int)positionOrId - first;
        if (index < 0 || index >= (INT_PTR)m_items.size()) return FALSE;
        text = m_items[index]->Text();
        return TRUE;
    }
    int position;
    BCMenu* menu = FindCommandMenu(this, positionOrId, position);
    if (!menu) return FALSE;
    for (INT_PTR i = 0; i < menu->RecordCount(); ++i)
        if (menu->m_items[i]->commandId == positionOrId)
        {
            text = menu->m_items[i]->Text();
            return TRUE;
        }
    return FALSE;
}

// Searches depth first and returns the menu that directly holds the command, with the item's
// position there, or null and -1.
BCMenu* BCMenu::FindCommandMenu(BCMenu* menu, UINT commandId, int& position)
{
    position = -1;
    if (!menu || !menu->m_hMenu) return nullptr;
    const int count = ::GetMenuItemCount(menu->m_hMenu);
    for (int i = 0; i < count; ++i)
    {
        HMENU sub = ::GetSubMenu(menu->m_hMenu, i);
        if (sub)
        {
            // Finds only submenus that are BCMenu objects; FromHandlePermanent gives null for the
            // others, and these are skipped.
            if (BCMenu* child = dynamic_cast<BCMenu*>(CMenu::FromHandlePermanent(sub)))
            {
                BCMenu* found = FindCommandMenu(child, commandId, position);
                if (found) return found;
            }
        }
        else if (::GetMenuItemID(menu->m_hMenu, i) == commandId)
        {
            position = i;
            return menu;
        }
    }
    return nullptr;
}

// Looks for an ampersand followed by the typed letter, both sides in lower case: x finds "E&xit".
// The first match wins, and its index is returned with the order to execute it; 0 means no match.
LRESULT BCMenu::FindShortcut(UINT character, UINT flags, CMenu* menu)
{
    BCMenu* owned = dynamic_cast<BCMenu*>(menu);
    if (!owned || !(flags & MF_POPUP)) return 0;
    // A record index is returned as the menu position, so records and items must line up. A
    // different count shows that the menu was changed directly.
    if ((int)::GetMenuItemCount(owned->m_hMenu) != owned->RecordCount()) owned->SynchronizeItems();
    wchar_t key[3] = {L'&', (wchar_t)towlower((wint_t)character), 0};
    for (INT_PTR i = 0; i < owned->RecordCount(); ++i)
    {
        std::wstring text = owned->m_items[i]->Text();
        for (wchar_t& c : text) c = (wchar_t)towlower((wint_t)c);
        if (text.find(key) != std::wstring::npos) return MAKELRESULT(i, MNC_EXECUTE);
    }
    return 0;
}

// Tells how many items stand in front of the first record's item. Only a loaded menu can be
// searched this way, because its top level holds plain strings that match the record texts.
int BCMenu::FirstDataPosition()
{
    if (!m_loaded || !m_hMenu) return 0;
    const int count = ::GetMenuItemCount(m_hMenu);
    for (int position = 0; position < count; ++position)
    {
        wchar_t text[1024] = {};
        ::GetMenuStringW(m_hMenu, position, text, 1024, MF_BYPOSITION);
        // The first match decides: if a foreign item precedes "File", record 0 is found at
        // position 1 and the result is 1. A record found before its own index gives 0 rather than
        // a negative offset.
        for (INT_PTR i = 0; i < (INT_PTR)m_items.size(); ++i)
            if (wcscmp(text, m_items[i]->Text()) == 0) return position >= i ? position - (int)i : 0;
    }
    return 0;
}
