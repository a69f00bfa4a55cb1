/*
 * Draws a push button with its own face, border, image and caption, and adds hover tracking,
 * check-box behaviour, a drop-down menu, a link and sounds. The setters store owned images,
 * colours and options and then ask for a repaint. Mouse, focus and style handlers keep the state
 * flags that painting reads. DrawItem copies the item state into members first, then paints
 * background, border, image, caption and focus rectangle in that order, because the image step
 * narrows the rectangle left for the caption. The pixel helpers derive grey or darker images and
 * the masks that make one colour see-through.
 */
#include "CButtonST.h"
#include <mmsystem.h>
#include <shellapi.h>
#include <vector>

IMPLEMENT_DYNAMIC(CButtonST, CButton)

namespace
{

const COLORREF kFaceBehindBitmap = 0x684C49; // RGB(73, 76, 104)

// The layout of the pixels below: 32-bit, top-down, 0x00RRGGBB.
BITMAPINFO TopDownPixelsInfo(int width, int height)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // The negative height puts row 0 at the top. Rows of 32-bit pixels need no padding, so a plain
    // array of width times height DWORDs matches the layout: a 16 by 15 image takes 240.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// Succeeds only when all rows were copied, since GetDIBits returns the number of scan lines. The
// bitmap must not be selected into a DC during the call.
bool ReadPixels(HBITMAP bitmap, int width, int height, std::vector<DWORD>& pixels)
{
    BITMAPINFO info = TopDownPixelsInfo(width, height);
    pixels.assign((size_t)width * height, 0);
    CClientDC screen(NULL);
    return ::GetDIBits(screen, bitmap, 0, height, pixels.data(), &info, DIB_RGB_COLORS) == height;
}

// The caller owns the returned bitmap, which has the screen's format; NULL means it could not be
// created.
HBITMAP WritePixels(const std::vector<DWORD>& pixels, int width, int height)
{
    CClientDC screen(NULL);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
    if (bitmap)
    {
        const BITMAPINFO info = TopDownPixelsInfo(width, height);
        ::SetDIBits(screen, bitmap, 0, height, pixels.data(), &info, DIB_RGB_COLORS);
    }
    return bitmap;
}

// The two layouts hold red and blue in opposite order, so pixel 0x00112233 becomes COLORREF
// 0x00332211. The top byte is dropped here, so a caller that needs alpha must save it first.
COLORREF PixelToColour(DWORD pixel) { return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF); }
DWORD ColourToPixel(COLORREF colour)
{
    return ((DWORD)GetRValue(colour) << 16) | ((DWORD)GetGValue(colour) << 8) | GetBValue(colour);
}

COLORREF GreyOf(COLORREF colour)
{
    // The weights add up to 1, so the result stays within a byte; pure red (255, 0, 0) gives 76.
    int grey = (int)(0.299 * GetRValue(colour) + 0.587 * GetGValue(colour) + 0.114 * GetBValue(colour)) & 0xFF;
    return RGB(grey, grey, grey);
}

// These two values stand in for a handle and ask for a copy derived from the first image. They
// must be filtered out before a handle is deleted or used.
bool IsAutoImage(INT_PTR value) { return value == CButtonST::BTNST_AUTO_GRAY || value == CButtonST::BTNST_AUTO_DARKER; }

} // namespace

BEGIN_MESSAGE_MAP(CButtonST, CButton)
    ON_WM_GETDLGCODE()
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(BM_SETSTYLE, &CButtonST::OnSetStyle)
    ON_WM_MENUCHAR()
    ON_WM_MEASUREITEM()
    ON_WM_SETCURSOR()
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_MOUSELEAVE, &CButtonST::OnMouseLeave)
    ON_CONTROL_REFLECT_EX(BN_CLICKED, &CButtonST::OnClicked)
    ON_MESSAGE(BM_SETCHECK, &CButtonST::OnSetCheck)
    ON_MESSAGE(BM_GETCHECK, &CButtonST::OnGetCheck)
    ON_WM_ENABLE()
    ON_WM_KILLFOCUS()
    ON_WM_ACTIVATE()
    ON_WM_CANCELMODE()
    ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

UINT CButtonST::HoverMessage()
{
    // The static registers the name once per process. A parent gets the same number by calling
    // this method, and the number is known only at run time, so it cannot be a case label.
    static const UINT message = ::RegisterWindowMessageW(L"Reelmill.CButtonST.Hover");
    return message;
}

CButtonST::CButtonST()
{
    // Even slots start as the button face colour and odd slots as the button text colour.
    // OnSysColorChange fills the table by the same rule.
    for (int i = 0; i < BTNST_MAX_COLORS; ++i)
        m_colours[i] = ::GetSysColor((i % 2) == 0 ? COLOR_BTNFACE : COLOR_BTNTEXT);
}

CButtonST::~CButtonST()
{
    DropBackgroundCache();
    ReleaseImages();
    if (m_cursor) ::DestroyCursor(m_cursor);
    if (m_menu.GetSafeHmenu()) m_menu.DestroyMenu();
}

void CButtonST::Repaint()
{
    if (m_hWnd) Invalidate(TRUE);
}

// The button owns its images, so this is the one place that frees the whole set, icons and bitmaps
// alike. Resetting each record to empty makes a second call harmless and tells the paint code that
// nothing is there to draw.
void CButtonST::ReleaseImages()
{
    for (IconRecord& icon : m_icons)
    {
        if (icon.icon) ::DestroyIcon(icon.icon);
        icon = IconRecord{};
    }
    for (BitmapRecord* bitmap : {&m_bitmaps[0], &m_bitmaps[1], &m_bitmaps[2], &m_pressedBitmap})
    {
        if (bitmap->image) ::DeleteObject(bitmap->image);
        if (bitmap->mask) ::DeleteObject(bitmap->mask);
        *bitmap = BitmapRecord{};
    }
}

DWORD CButtonST::SetBitmaps(UINT in, COLORREF transIn, UINT out, COLORREF transOut, UINT pressed, COLORREF transPressed)
{
    // Images are looked up in the executable's own module, so the resource ids must exist there
    // and not just in a DLL.
    HINSTANCE instance = ::GetModuleHandleW(NULL);
    auto load = [instance](UINT id) -> HBITMAP
    {
        if (id == 0) return NULL;
        return (HBITMAP)::LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, 0);
    };
    HBITMAP inBitmap = load(in);
    // The cast through int sign-extends the id, so a negative marker passed as UINT keeps its
    // value at pointer width and can travel on in the handle parameter.
    HBITMAP outBitmap = IsAutoImage((INT_PTR)(int)out) ? (HBITMAP)(INT_PTR)(int)out : load(out);
    HBITMAP pressedBitmap = load(pressed);
    // A failed first image is the one load error reported here, and it also clears the images set
    // before. A second or third image that fails to load arrives as NULL and is treated as not
    // given.
    if (in != 0 && !inBitmap)
    {
        if (outBitmap && !IsAutoImage((INT_PTR)outBitmap)) ::DeleteObject(outBitmap);
        if (pressedBitmap) ::DeleteObject(pressedBitmap);
        ReleaseImages();
        return BTNST_INVALIDRESOURCE;
    }
    return SetBitmapHandles(inBitmap, transIn, outBitmap, transOut, pressedBitmap, transPressed);
}

DWORD CButtonST::SetBitmapHandles(HBITMAP in, COLORREF transIn, HBITMAP out, COLORREF transOut, HBITMAP pressed,
                                  COLORREF transPressed)
{
    // With bitmaps the pressed look comes from the picture, so image and caption no longer shift
    // when the button goes down.
    m_pressedOffset = CPoint(0, 0);
    // This frees the icons and the bitmap from SetPressedBitmap too, so SetPressedBitmap has to be
    // called after the main images are set.
    ReleaseImages();
    if (!in)
    {
        Repaint();
        return BTNST_OK;
    }
    auto measure = [](HBITMAP bitmap, BitmapRecord& record) -> bool
    {
        BITMAP info = {};
        if (!::GetObjectW(bitmap, sizeof(info), &info)) return false;
        record.width = (DWORD)info.bmWidth;
        record.height = (DWORD)info.bmHeight;
        return true;
    };
    m_bitmaps[0].image = in;
    m_bitmaps[0].transparent = transIn;
    if (!measure(in, m_bitmaps[0]))
    {
        ReleaseImages();
        return BTNST_INVALIDRESOURCE;
    }
    // The derived copy must be made before BuildMask runs on the first image. BuildMask turns the
    // transparent pixels black, after which DeriveBitmap could no longer recognise them by colour.
    if (IsAutoImage((INT_PTR)out))
    {
        bool grey = (INT_PTR)out == BTNST_AUTO_GRAY;
        out = grey ? GreyBitmapCopy(in, m_bitmaps[0].width, m_bitmaps[0].height, transIn)
                   : DarkBitmapCopy(in, m_bitmaps[0].width, m_bitmaps[0].height, transIn);
        transOut = transIn;
    }
    m_bitmaps[0].mask = BuildMask(in, m_bitmaps[0].width, m_bitmaps[0].height, transIn);
    if (!m_bitmaps[0].mask)
    {
        if (out) ::DeleteObject(out);
        if (pressed) ::DeleteObject(pressed);
        ReleaseImages();
        return BTNST_FAILEDMASK;
    }
    struct
    {
        HBITMAP image;
        COLORREF transparent;
    } rest[2] = {{out, transOut}, {pressed, transPressed}};
    // Slot 1 takes the out image and slot 2 the third one, which ChosenImage shows for a disabled
    // button. Once FillBitmapRecord has been called the record owns the image, so the local handle
    // is cleared. If the out image fails, the third has not been handed over yet and is deleted
    // here, while ReleaseImages frees the rest.
    for (int i = 0; i < 2; ++i)
    {
        if (!rest[i].image) continue;
        const DWORD result = FillBitmapRecord(rest[i].image, rest[i].transparent, m_bitmaps[i + 1]);
        rest[i].image = NULL;
        if (result != BTNST_OK)
        {
            if (rest[1].image) ::DeleteObject(rest[1].image);
            ReleaseImages();
            return result;
        }
    }
    Repaint();
    return BTNST_OK;
}

// The image is stored in the record before anything can fail. On an error the caller therefore
// still finds it there and has to free it, unless it was NULL to begin with.
DWORD CButtonST::FillBitmapRecord(HBITMAP image, COLORREF transparent, BitmapRecord& record)
{
    record = BitmapRecord{};
    record.image = image;
    record.transparent = transparent;
    BITMAP info = {};
    if (!image || !::GetObjectW(image, sizeof(info), &info)) return BTNST_INVALIDRESOURCE;
    record.width = (DWORD)info.bmWidth;
    record.height = (DWORD)info.bmHeight;
    record.mask = BuildMask(image, record.width, record.height, transparent);
    return record.mask ? BTNST_OK : BTNST_FAILEDMASK;
}

// This bitmap is separate from the three main slots; PaintBitmap prefers it while an enabled
// button that is not a check box is pressed. DrawItem reaches PaintBitmap only when a first bitmap
// is set, so on its own this one is not drawn. Passing 0 removes it, and a failed load also leaves
// none.
DWORD CButtonST::SetPressedBitmap(UINT pressed, COLORREF transPressed)
{
    if (m_pressedBitmap.image) ::DeleteObject(m_pressedBitmap.image);
    if (m_pressedBitmap.mask) ::DeleteObject(m_pressedBitmap.mask);
    m_pressedBitmap = BitmapRecord{};
    DWORD result = BTNST_OK;
    if (pressed != 0)
    {
        BitmapRecord record = {};
        result = FillBitmapRecord(
            (HBITMAP)::LoadImageW(::GetModuleHandleW(NULL), MAKEINTRESOURCEW(pressed), IMAGE_BITMAP, 0, 0, 0),
            transPressed, record);
        if (result == BTNST_OK)
            m_pressedBitmap = record;
        else if (record.image)
            ::DeleteObject(record.image);
    }
    Repaint();
    return result;
}

DWORD CButtonST::SetIcon(UINT in, UINT out) { return SetIconIds(in, 0, 0, out, 0, 0); }

DWORD CButtonST::SetIconIds(UINT in, int cxIn, int cyIn, UINT out, int cxOut, int cyOut)
{
    HINSTANCE instance = ::GetModuleHandleW(NULL);
    auto load = [instance](UINT id, int cx, int cy) -> HICON
    {
        // A size of 0 loads the icon at the size stored in the resource, which is what SetIcon
        // asks for.
        return (HICON)::LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_ICON, cx, cy, 0);
    };
    HICON inIcon = in ? load(in, cxIn, cyIn) : NULL;
    HICON outIcon = NULL;
    if (IsAutoImage((INT_PTR)(int)out))
        outIcon = (HICON)(INT_PTR)(int)out;
    else if (out != 0)
        outIcon = load(out, cxOut, cyOut);
    // An out icon has no use without an in icon, and SetIconHandles returns early for a NULL first
    // icon, so the loaded one is destroyed here.
    if (!inIcon && outIcon && !IsAutoImage((INT_PTR)outIcon))
    {
        ::DestroyIcon(outIcon);
        outIcon = NULL;
    }
    return SetIconHandles(inIcon, outIcon);
}

// An icon's hot spot is its centre, so doubling it gives the size: a hot spot of (16, 16) means 32
// by 32. GetIconInfo hands out new bitmaps with each call, and they must be deleted or they leak.
DWORD CButtonST::IconSize(HICON icon, DWORD& width, DWORD& height)
{
    ICONINFO info = {};
    if (!::GetIconInfo(icon, &info)) return BTNST_INVALIDRESOURCE;
    width = info.xHotspot * 2;
    height = info.yHotspot * 2;
    if (info.hbmMask) ::DeleteObject(info.hbmMask);
    if (info.hbmColor) ::DeleteObject(info.hbmColor);
    return BTNST_OK;
}

// Takes ownership of both handles, and of the derived copy when the second is a marker. If no copy
// can be derived, the button goes on with the first icon alone.
DWORD CButtonST::SetIconHandles(HICON in, HICON out)
{
    ReleaseImages();
    if (!in)
    {
        Repaint();
        return BTNST_OK;
    }
    m_icons[0].icon = in;
    if (IconSize(in, m_icons[0].width, m_icons[0].height) != BTNST_OK)
    {
        if (out && !IsAutoImage((INT_PTR)out)) ::DestroyIcon(out);
        ReleaseImages();
        return BTNST_INVALIDRESOURCE;
    }
    if (IsAutoImage((INT_PTR)out)) out = (INT_PTR)out == BTNST_AUTO_GRAY ? GreyIconCopy(in) : DarkIconCopy(in);
    if (out)
    {
        m_icons[1].icon = out;
        if (IconSize(out, m_icons[1].width, m_icons[1].height) != BTNST_OK)
        {
            ReleaseImages();
            return BTNST_INVALIDRESOURCE;
        }
    }
    Repaint();
    return BTNST_OK;
}

// Returns 0 on success and 1 when the cursor cannot be loaded. The old cursor is destroyed first,
// so after a failure OnSetCursor falls back to the default handling.
DWORD CButtonST::SetBtnCursor(UINT cursorId, BOOL repaint)
{
    if (m_cursor) ::DestroyCursor(m_cursor);
    m_cursor = NULL;
    if (cursorId == 0) return 0;
    m_cursor = (HCURSOR)::LoadImageW(::GetModuleHandleW(NULL), MAKEINTRESOURCEW(cursorId), IMAGE_CURSOR, 0, 0, 0);
    if (repaint) Repaint();
    return m_cursor ? 0 : 1;
}

DWORD CButtonST::SetDrawBorder(BOOL draw, BOOL repaint)
{
    m_drawBorder = draw;
    if (repaint) Repaint();
    return 0;
}

DWORD CButtonST::SetTransparent(BOOL repaint)
{
    m_transparent = TRUE;
    // The next paint then takes a fresh picture of the parent. Calling this again is also the way
    // to refresh the button after the parent's background has changed.
    DropBackgroundCache();
    if (repaint) Repaint();
    return 0;
}

void CButtonST::SetFlat(BOOL flat, BOOL repaint)
{
    m_flat = flat;
    if (repaint) Repaint();
}

void CButtonST::SetAlign(BYTE align, BOOL repaint)
{
    if (align <= ST_ALIGN_HORIZ_RIGHT) m_align = align;
    if (repaint) Repaint();
}

void CButtonST::SetColor(int index, COLORREF colour, BOOL repaint)
{
    if (index < 0 || index >= BTNST_MAX_COLORS) return;
    m_colours[index] = colour;
    if (repaint) Repaint();
}

void CButtonST::SetURL(LPCTSTR url)
{
    m_url[0] = 0;
    // The limit of 260 includes the terminator, so longer addresses are cut to 259 characters. An
    // empty string means no link, and OnClicked tests for that.
    if (url) lstrcpynW(m_url, url, 260);
}

// Index 0 plays when hovering starts and index 1 on a click. A NULL name switches the sound off.
void CButtonST::SetSound(int index, LPCTSTR name, HMODULE module, DWORD flags)
{
    if (index < 0 || index > 1) return;
    SoundRecord& sound = m_sounds[index];
    sound = SoundRecord{};
    if (!name) return;
    // A resource id is a number in the form of a pointer, so it is stored as it is. A real name is
    // copied, so the caller's buffer may go away. The pointer then refers to the record's own
    // array, so a record must not be copied to another place.
    if (IS_INTRESOURCE(name))
    {
        sound.sound = name;
    }
    else
    {
        lstrcpynW(sound.name, name, 260);
        sound.sound = sound.name;
    }
    sound.module = module;
    sound.flags = flags;
}

BOOL CButtonST::SetMenu(UINT menuId, HWND commandWindow)
{
    // The old menu goes first, so a failed load leaves the button without a menu and a click falls
    // through to the link.
    if (m_menu.GetSafeHmenu()) m_menu.DestroyMenu();
    m_menuCommandWindow = NULL;
    if (menuId == 0) return TRUE;
    if (!m_menu.LoadFromResourceId(menuId)) return FALSE;
    m_menuCommandWindow = commandWindow;
    return TRUE;
}

void CButtonST::SetMenuCallback(HWND window, UINT message, LPARAM lParam)
{
    m_menuCallback = MenuCallback{window, message, 0, lParam};
}

void CButtonST::PlayButtonSound(int index)
{
    const SoundRecord& sound = m_sounds[index];
    if (sound.sound) ::PlaySoundW(sound.sound, sound.module, sound.flags);
}

// The tooltip needs a window to attach to, so it is created on first use rather than in the
// constructor. Both callers may run before that window exists, and the second check then makes the
// call do nothing. Setting a maximum width lets long tips wrap onto several lines.
void CButtonST::InitToolTip()
{
    if (m_toolTip.m_hWnd) return;
    if (!m_hWnd) return;
    m_toolTip.Create(this, m_tooltipStyle);
    m_toolTip.Activate(FALSE);
    m_toolTip.SetMaxTipWidth(400);
}

void CButtonST::SetTooltipText(LPCTSTR text, BOOL activate)
{
    if (!text) return;
    InitToolTip();
    if (!m_toolTip.m_hWnd) return;
    // The tool is registered once under id 1, and later calls change only its text.
    if (m_toolTip.GetToolCount() == 0)
    {
        CRect client;
        GetClientRect(&client);
        m_toolTip.AddTool(this, text, &client, 1);
    }
    m_toolTip.UpdateTipText(text, this, 1);
    m_toolTip.Activate(activate);
}

BOOL CButtonST::PreTranslateMessage(MSG* pMsg)
{
    InitToolTip();
    if (m_toolTip.m_hWnd) m_toolTip.RelayEvent(pMsg);
    if (pMsg->message == WM_LBUTTONDBLCLK) pMsg->message = WM_LBUTTONDOWN; // a double click is two clicks
    return CButton::PreTranslateMessage(pMsg);
}

UINT CButtonST::OnGetDlgCode()
{
    UINT code = CButton::OnGetDlgCode();
    // The dialog manager asks for this code to find and move the default button. An owner-drawn
    // button has no default style of its own to report, so the answer comes from the flag
    // OnSetStyle keeps.
    code |= m_default ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON;
    return code;
}

HBRUSH CButtonST::CtlColor(CDC*, UINT) { return (HBRUSH)::GetStockObject(NULL_BRUSH); }

// Claiming the background as erased avoids a flash between erasing and drawing, since DrawItem
// paints the face itself.
BOOL CButtonST::OnEraseBkgnd(CDC*) { return TRUE; }

LRESULT CButtonST::OnSetStyle(WPARAM wParam, LPARAM lParam)
{
    // The low five bits carry the button type. The dialog manager sends this message to make a
    // button default or plain, and passing it on unchanged would replace the owner-draw type and
    // stop the calls to DrawItem. So the request is remembered in m_default, and the type is
    // either swapped back to BS_OWNERDRAW or not applied.
    UINT type = (UINT)wParam & 0x1F;
    if (type == BS_DEFPUSHBUTTON)
        m_default = TRUE;
    else if (type == BS_PUSHBUTTON)
        m_default = FALSE;
    if (m_bitmaps[0].image) return DefWindowProc(BM_SETSTYLE, (wParam & ~(WPARAM)0x1F) | BS_OWNERDRAW, lParam);
    return (LRESULT)wParam;
}

LRESULT CButtonST::OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu)
{
    // Menu messages come to the button because OnClicked names it as the popup's owner window.
    if (BCMenu::IsListedMenu(pMenu)) return BCMenu::FindShortcut(nChar, nFlags, pMenu);
    return CButton::OnMenuChar(nChar, nFlags, pMenu);
}

void CButtonST::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    // A popup item's id is its submenu handle (widened back from the record's 32 bits).
    if (lpMeasureItemStruct->CtlType == ODT_MENU && BCMenu::IsListedMenu((HMENU)(UINT_PTR)lpMeasureItemStruct->itemID))
    {
        m_menu.MeasureItem(lpMeasureItemStruct);
        return;
    }
    CButton::OnMeasureItem(nIDCtl, lpMeasureItemStruct);
}

BOOL CButtonST::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (m_cursor)
    {
        ::SetCursor(m_cursor);
        return TRUE;
    }
    return CButton::OnSetCursor(pWnd, nHitTest, message);
}

void CButtonST::OnMouseMove(UINT nFlags, CPoint point)
{
    CButton::OnMouseMove(nFlags, point);
    CPoint screen = point;
    ClientToScreen(&screen);
    HWND under = ::WindowFromPoint(screen);
    // With the left button held and no hover begun, the drag started elsewhere, so the button
    // ignores it.
    if ((nFlags & MK_LBUTTON) && !m_hovered) return;
    if (HWND parent = ::GetParent(m_hWnd)) ::PostMessageW(parent, HoverMessage(), (WPARAM)m_hWnd, 0);
    if (!m_flat) return;
    // While the mouse is captured, moves arrive even with the pointer outside, so the window below
    // it is compared with this one. GetActiveWindow returns NULL when this thread has no active
    // window, and hovering is then refused unless m_alwaysTrack is set.
    BOOL valid = under == m_hWnd && (m_alwaysTrack || ::GetActiveWindow() != NULL);
    if (valid && !m_hovered)
    {
        m_hovered = TRUE;
        Repaint();
        PlayButtonSound(0);
        // A leave request is used up once WM_MOUSELEAVE has been sent, so it is made again at the
        // start of each hover.
        TRACKMOUSEEVENT track = {};
        track.cbSize = sizeof(track);
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = m_hWnd;
        ::TrackMouseEvent(&track);
    }
    else if (!valid)
    {
        EndHover();
    }
}

// The shared way out of the hover look on leaving, losing focus, being disabled, deactivated or
// cancelled. The test avoids a repaint when no hover is active.
void CButtonST::EndHover()
{
    if (m_flat && m_hovered)
    {
        m_hovered = FALSE;
        Repaint();
    }
}

LRESULT CButtonST::OnMouseLeave(WPARAM, LPARAM)
{
    EndHover();
    return 0;
}

// The first feature present wins: check box, then menu, then link. The FALSE result of this
// reflected handler lets the parent receive BN_CLICKED as well.
BOOL CButtonST::OnClicked()
{
    SetFocus();
    PlayButtonSound(1);
    if (m_checkBox)
    {
        m_checkState = m_checkState ? 0 : 1;
        Repaint();
        return FALSE;
    }
    if (m_menu.GetSafeHmenu())
    {
        CRect window;
        GetWindowRect(&window);
        // DrawItem shows the button pressed while this flag is set, so it must be cleared on both
        // paths after the menu.
        m_menuShown = TRUE;
        Repaint();
        CMenu* popup = m_menu.GetSubMenu(0);
        if (popup)
        {
            // The window gets the CMenu pointer before the popup opens and can still change its
            // items. The message is sent, not posted, so those changes are finished in time.
            if (m_menuCallback.window)
                ::SendMessageW(m_menuCallback.window, m_menuCallback.message, (WPARAM)popup, m_menuCallback.lParam);
            // TPM_RETURNCMD gives back the chosen id instead of sending a command, and 0 when the
            // menu is dismissed. The command is therefore posted by hand and is handled after this
            // click has finished.
            UINT chosen =
                (UINT)::TrackPopupMenu(popup->m_hMenu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_NONOTIFY | TPM_RETURNCMD,
                                       window.left, window.bottom, 0, m_hWnd, NULL);
            m_menuShown = FALSE;
            Repaint();
            if (chosen && m_menuCommandWindow)
                ::PostMessageW(m_menuCommandWindow, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
        }
        else
        {
            m_menuShown = FALSE;
            Repaint();
        }
        return FALSE;
    }
    if (m_url[0])
    {
        SHELLEXECUTEINFOW info = {};
        info.cbSize = sizeof(info);
        info.fMask = SEE_MASK_FLAG_NO_UI;
        info.lpVerb = L"open";
        info.lpFile = m_url;
        info.nShow = SW_SHOWMAXIMIZED;
        ::ShellExecuteExW(&info);
    }
    return FALSE;
}

LRESULT CButtonST::OnSetCheck(WPARAM wParam, LPARAM)
{
    if (m_checkBox)
    {
        // The button knows two states, so indeterminate counts as checked.
        m_checkState = (wParam == BST_CHECKED || wParam == BST_INDETERMINATE) ? 1 : 0;
        Repaint();
    }
    return 0;
}

LRESULT CButtonST::OnGetCheck(WPARAM, LPARAM) { return m_checkState; }

void CButtonST::OnEnable(BOOL bEnable)
{
    CButton::OnEnable(bEnable);
    if (!bEnable)
    {
        if (HWND parent = ::GetParent(m_hWnd))
        {
            // A disabled window gets no keyboard input, so the focus is sent on to the next tab
            // stop. If the search finds none or comes back to this button, the parent takes it.
            HWND next = ::GetNextDlgTabItem(parent, m_hWnd, FALSE);
            ::SetFocus(next && next != m_hWnd ? next : parent);
        }
        EndHover();
    }
}

void CButtonST::OnKillFocus(CWnd* pNewWnd)
{
    CButton::OnKillFocus(pNewWnd);
    EndHover();
}

void CButtonST::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CButton::OnActivate(nState, pWndOther, bMinimized);
    if (nState == WA_INACTIVE) EndHover();
}

void CButtonST::OnCancelMode()
{
    CButton::OnCancelMode();
    EndHover();
}

void CButtonST::OnSysColorChange()
{
    CButton::OnSysColorChange();
    DropBackgroundCache();
    // This also replaces colours chosen through SetColor, so an owner with its own colours has to
    // set them again.
    for (int i = 0; i < BTNST_MAX_COLORS; ++i)
        m_colours[i] = ::GetSysColor((i % 2) == 0 ? COLOR_BTNFACE : COLOR_BTNTEXT);
    Repaint();
}

void CButtonST::DropBackgroundCache()
{
    if (m_cacheDC)
    {
        // A bitmap cannot be deleted while a DC holds it, so the original one is selected back
        // before the DC and the bitmap go.
        if (m_cachePrevious) ::SelectObject(m_cacheDC, m_cachePrevious);
        ::DeleteDC(m_cacheDC);
    }
    if (m_cacheBitmap) ::DeleteObject(m_cacheBitmap);
    m_cacheDC = NULL;
    m_cacheBitmap = NULL;
    m_cachePrevious = NULL;
}

void CButtonST::PaintParentBackground(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    CRect window;
    GetWindowRect(&window);
    HWND parent = ::GetParent(m_hWnd);
    ::MapWindowPoints(NULL, parent, (POINT*)&window, 2);
    // The copy is taken from the screen at the first paint, at the button's place in the parent's
    // client coordinates. Later paints reuse it, as a new copy would pick up the button's own
    // drawing.
    if (!m_cacheDC)
    {
        CClientDC parentDC(CWnd::FromHandle(parent));
        m_cacheDC = ::CreateCompatibleDC(parentDC);
        m_cacheBitmap = ::CreateCompatibleBitmap(parentDC, client.Width(), client.Height());
        m_cachePrevious = ::SelectObject(m_cacheDC, m_cacheBitmap);
        ::BitBlt(m_cacheDC, 0, 0, client.Width(), client.Height(), parentDC, window.left, window.top, SRCCOPY);
    }
    ::BitBlt(pDC->m_hDC, 0, 0, client.Width(), client.Height(), m_cacheDC, 0, 0, SRCCOPY);
}

void CButtonST::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    const UINT state = lpDrawItemStruct->itemState;
    // A checked box stays pressed after the mouse is released, and a menu button stays pressed
    // while its popup is open.
    if (m_checkBox)
        m_pressed = (state & ODS_SELECTED) || m_checkState == 1;
    else
        m_pressed = (state & ODS_SELECTED) || (m_menu.GetSafeHmenu() && m_menuShown);
    m_focused = (state & ODS_FOCUS) != 0;
    m_disabled = (state & ODS_DISABLED) != 0;
    CRect itemRect = lpDrawItemStruct->rcItem;
    const bool hasPressedBitmap = m_bitmaps[2].image != NULL;

    // A third bitmap means the images make up the whole face, so no background or border is drawn
    // under them. Otherwise PaintBackground may shrink itemRect by one pixel for its black frame,
    // which moves the border and the focus rectangle inwards: 0,0,80,24 becomes 1,1,79,23, and the
    // focus rectangle then 4,4,76,20.
    if (!hasPressedBitmap)
    {
        ::SetBkMode(pDC->m_hDC, TRANSPARENT);
        if (m_transparent)
            PaintParentBackground(pDC);
        else
            PaintBackground(pDC, &itemRect);
        PaintBorder(pDC, &itemRect);
    }

    CString caption;
    if (m_hWnd) GetWindowText(caption);
    CRect captionRect = lpDrawItemStruct->rcItem;
    RECT recordRect = lpDrawItemStruct->rcItem;
    const BOOL hasTitle = !caption.IsEmpty();

    if (m_icons[0].icon) PaintIcon(pDC, hasTitle, &recordRect, &captionRect, m_pressed, m_disabled);
    if (m_bitmaps[0].image)
    {
        if (!hasPressedBitmap) ::SetBkColor(pDC->m_hDC, kFaceBehindBitmap);
        PaintBitmap(pDC, hasTitle, &recordRect, &captionRect, m_pressed, m_disabled);
    }
    if (hasTitle) PaintText(pDC, caption, &recordRect, &captionRect, m_pressed, m_disabled);

    if ((!m_flat || m_flatFocus) && m_focused)
    {
        CRect focus = itemRect;
        focus.DeflateRect(3, 3);
        ::DrawFocusRect(pDC->m_hDC, &focus);
    }
}

DWORD CButtonST::PaintBackground(CDC* pDC, CRect* pRect)
{
    if (!m_flat && (m_focused || m_default))
    {
        HBRUSH black = ::CreateSolidBrush(RGB(0, 0, 0));
        ::FrameRect(pDC->m_hDC, pRect, black);
        ::DeleteObject(black);
        pRect->DeflateRect(1, 1);
    }
    // Hovered or pressed comes before focused. PaintText picks its colours in the same order, and
    // the two must stay in step so that text and face match.
    COLORREF colour = (m_hovered || m_pressed) ? m_colours[BTNST_COLOR_BK_IN]
                      : m_focused              ? m_colours[BTNST_COLOR_BK_FOCUS]
                                               : m_colours[BTNST_COLOR_BK_OUT];
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(pDC->m_hDC, pRect, brush);
    ::DeleteObject(brush);
    return 0;
}

namespace
{
void Draw3dRect(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight)
{
    // Drawing empty text with ETO_OPAQUE fills the rectangle with the background colour, so no
    // brush is needed.
    auto fill = [dc](int x, int y, int cx, int cy, COLORREF colour)
    {
        COLORREF old = ::SetBkColor(dc, colour);
        RECT rect = {x, y, x + cx, y + cy};
        ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, NULL, 0, NULL);
        ::SetBkColor(dc, old);
    };
    int w = r.right - r.left, h = r.bottom - r.top;
    // The top and left strips stop one pixel short, leaving the far corners to the other colour.
    // The negative sizes below reach back from the outer edge: with a right edge of 80 the strip
    // covers column 79.
    fill(r.left, r.top, w - 1, 1, topLeft);
    fill(r.left, r.top, 1, h - 1, topLeft);
    fill(r.left + w, r.top, -1, h, bottomRight);
    fill(r.left, r.top + h, w, -1, bottomRight);
}

// Polyline does not draw its last point, so callers pass an end one pixel beyond the last one
// wanted.
void PolyLine3(HDC dc, COLORREF colour, POINT a, POINT b, POINT c)
{
    HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = ::SelectObject(dc, pen);
    POINT points[3] = {a, b, c};
    ::Polyline(dc, points, 3);
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
}
} // namespace

DWORD CButtonST::PaintBorder(CDC* pDC, CRect* pRect)
{
    HDC dc = pDC->m_hDC;
    if (m_pressed)
    {
        if (m_flat)
        {
            if (m_drawBorder) Draw3dRect(dc, *pRect, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
        }
        else
        {
            HBRUSH shadow = ::CreateSolidBrush(::GetSysColor(COLOR_BTNSHADOW));
            ::FrameRect(dc, pRect, shadow);
            ::DeleteObject(shadow);
        }
    }
    else if (m_flat)
    {
        if (m_hovered && m_drawBorder)
            Draw3dRect(dc, *pRect, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
    }
    else
    {
        // The order matters because later lines overwrite shared corners. For 0,0,80,24 the
        // highlight runs from (0,23) up to (0,0) and across to (79,0). The dark shadow then runs
        // from (0,23) to (79,23) and up to (79,0), taking both end corners.
        const int l = pRect->left, t = pRect->top, r = pRect->right, b = pRect->bottom;
        PolyLine3(dc, ::GetSysColor(COLOR_BTNHIGHLIGHT), {l, b - 1}, {l, t}, {r, t});
        PolyLine3(dc, ::GetSysColor(COLOR_3DLIGHT), {l + 1, b - 1}, {l + 1, t + 1}, {r, t + 1});
        PolyLine3(dc, ::GetSysColor(COLOR_3DDKSHADOW), {l, b - 1}, {r - 1, b - 1}, {r - 1, t - 1});
        PolyLine3(dc, ::GetSysColor(COLOR_BTNSHADOW), {l + 1, b - 2}, {r - 2, b - 2}, {r - 2, t});
    }
    return 0;
}

// Returns the slot to draw: 0 in, 1 out, 2 the third bitmap. With in and out images, an idle
// button gives 1 and a hovered or pressed one gives 0. A check box ignores hovering, and without
// an out image the first one serves both states.
int CButtonST::ChosenImage(bool threeBitmaps) const
{
    const bool hasOut = threeBitmaps || m_bitmaps[0].image ? m_bitmaps[1].image != NULL : m_icons[1].icon != NULL;
    if (threeBitmaps)
    {
        // The dialogs give their disabled look as the third bitmap: without it a disabled button
        // would look exactly like an enabled one. Pressed, a button shows its in bitmap, as the
        // pressed face of every other image set does; the grey third one would say it cannot be
        // pressed.
        if (m_disabled && m_showDisabledBitmap) return 2;
        if (m_checkBox) return m_pressed ? 0 : (hasOut ? 1 : 0);
        if (m_pressed || m_hovered) return 0;
        return hasOut ? 1 : 0;
    }
    if (m_checkBox) return (hasOut && !m_pressed) ? 1 : 0;
    return (hasOut && !m_pressed && !m_hovered) ? 1 : 0;
}

// Works out the image's top left corner and takes its space away from captionRect. The right and
// bottom of the result are not adjusted, so callers use just left and top.
CRect CButtonST::PlaceImage(BOOL hasTitle, RECT* itemRect, CRect* captionRect, BOOL pressed, DWORD width, DWORD height)
{
    CRect image = *itemRect;
    const int w = (int)width, h = (int)height;
    const int rectWidth = image.Width(), rectHeight = image.Height();
    switch (m_align)
    {
        case ST_ALIGN_HORIZ:
        default:
            if (!hasTitle)
            {
                image.left += (rectWidth - w) / 2;
            }
            else
            {
                // For a rectangle 0,0,80,24, a 16 by 16 image and an x origin of 3, the image goes
                // to (3, 4) and the caption starts at 19.
                image.left += m_imageOrigin.x;
                captionRect->left += w + m_imageOrigin.x;
            }
            image.top += (rectHeight - h) / 2;
            break;
        case ST_ALIGN_VERT:
            image.left += (rectWidth - w) / 2;
            if (!hasTitle)
            {
                image.top += (rectHeight - h) / 2;
            }
            else
            {
                image.top = m_imageOrigin.y;
                captionRect->top += h;
            }
            break;
        case ST_ALIGN_HORIZ_RIGHT:
        {
            if (!hasTitle)
            {
                image.left += (rectWidth - w) / 2;
            }
            else
            {
                CRect client;
                if (m_hWnd)
                    GetClientRect(&client);
                else
                    client = *itemRect;
                const int captionWidth = captionRect->Width();
                // These are positions counted from 0, so the item must start at the left edge of
                // the client area. With a width of 80, an image of 16 and an origin of 3, the
                // caption spans 3 to 61 and the image starts at 61.
                captionRect->right = captionWidth - w - m_imageOrigin.x;
                captionRect->left = m_imageOrigin.x;
                image.left = client.Width() - w - m_imageOrigin.x;
                image.top += (rectHeight - h) / 2;
            }
            break;
        }
    }
    // For a check box pressed means checked, which lasts, so its image does not shift.
    if (pressed && !m_checkBox) image.OffsetRect(m_pressedOffset.x, m_pressedOffset.y);
    return image;
}

void CButtonST::PaintIcon(CDC* pDC, BOOL hasTitle, RECT* itemRect, CRect* captionRect, BOOL pressed, BOOL disabled)
{
    const IconRecord& icon = m_icons[ChosenImage(false)];
    CRect image = PlaceImage(hasTitle, itemRect, captionRect, pressed, icon.width, icon.height);
    ::DrawStateW(pDC->m_hDC, NULL, NULL, (LPARAM)icon.icon, 0, image.left, image.top, itemRect->right - image.left,
                 itemRect->bottom - image.top, DST_ICON | (disabled ? DSS_DISABLED : DSS_NORMAL));
}

void CButtonST::PaintBitmap(CDC* pDC, BOOL hasTitle, RECT* itemRect, CRect* captionRect, BOOL pressed, BOOL disabled)
{
    const bool threeBitmaps = m_bitmaps[2].image != NULL;
    const bool pressedLook = m_pressedBitmap.image != NULL && m_pressed && !m_checkBox && !disabled;
    const BitmapRecord& bitmap = pressedLook ? m_pressedBitmap : m_bitmaps[ChosenImage(threeBitmaps)];
    CRect image = PlaceImage(hasTitle, itemRect, captionRect, pressed, bitmap.width, bitmap.height);
    const int w = (int)bitmap.width, h = (int)bitmap.height;
    HDC target = pDC->m_hDC;
    HDC imageDC = ::CreateCompatibleDC(target);
    HDC maskDC = ::CreateCompatibleDC(target);
    HGDIOBJ oldImage = ::SelectObject(imageDC, bitmap.image);
    HGDIOBJ oldMask = ::SelectObject(maskDC, bitmap.mask);
    HDC workDC = ::CreateCompatibleDC(target);
    HBITMAP work = ::CreateCompatibleBitmap(target, w, h);
    // White background and black text decide how the one-colour mask expands in the copies below:
    // set bits become white and keep the face under AND, clear bits become black and make room for
    // the image.
    HGDIOBJ oldWork = ::SelectObject(workDC, work);
    ::SetBkColor(workDC, RGB(255, 255, 255));
    ::SetTextColor(workDC, RGB(0, 0, 0));

    // A transparent button keeps its see-through face while disabled (its image is then the disabled
    // one, chosen above); only an opaque one shows its image on the dark face.
    if (disabled && m_showDisabledBitmap && !m_transparent)
    {
        HBRUSH face = ::CreateSolidBrush(kFaceBehindBitmap);
        RECT all = {0, 0, w, h};
        ::FillRect(workDC, &all, face);
        ::DeleteObject(face);
        ::BitBlt(workDC, 0, 0, w, h, maskDC, 0, 0, SRCAND);
        ::BitBlt(workDC, 0, 0, w, h, imageDC, 0, 0, SRCPAINT);
        ::SelectObject(workDC, oldWork);
        ::DrawStateW(target, NULL, NULL, (LPARAM)work, 0, image.left, image.top, w, h, DST_BITMAP | DSS_NORMAL);
        // DrawStateW needs the bitmap free of any DC, so it was selected out before that call.
        // NULL tells the cleanup below not to do it again.
        oldWork = NULL;
    }
    else
    {
        // Compose over what the face shows: keep it where the mask is set, then add the image.
        const int x = threeBitmaps ? 0 : image.left;
        // A set of three bitmaps is the whole face and is drawn from the corner, whatever the
        // alignment says.
        const int y = threeBitmaps ? 0 : image.top;
        ::BitBlt(workDC, 0, 0, w, h, target, x, y, SRCCOPY);
        ::BitBlt(workDC, 0, 0, w, h, maskDC, 0, 0, SRCAND);
        ::BitBlt(workDC, 0, 0, w, h, imageDC, 0, 0, SRCPAINT);
        ::BitBlt(target, x, y, w, h, workDC, 0, 0, SRCCOPY);
    }
    if (oldWork) ::SelectObject(workDC, oldWork);
    ::DeleteDC(workDC);
    ::DeleteObject(work);
    ::SelectObject(imageDC, oldImage);
    ::SelectObject(maskDC, oldMask);
    ::DeleteDC(imageDC);
    ::DeleteDC(maskDC);
}

void CButtonST::PaintText(CDC* pDC, LPCTSTR caption, RECT*, CRect* captionRect, BOOL pressed, BOOL disabled)
{
    HDC dc = pDC->m_hDC;
    if (pressed && !m_checkBox) captionRect->OffsetRect(m_pressedOffset.x, m_pressedOffset.y);
    CRect centred = *captionRect;
    ::DrawTextW(dc, caption, -1, &centred, DT_WORDBREAK | DT_CENTER | DT_CALCRECT);
    // The measured size includes the line breaks, so wrapped text is centred as a block: 40 by 16
    // inside 60 by 24 moves by (10, 4).
    centred.OffsetRect((captionRect->Width() - centred.Width()) / 2, (captionRect->Height() - centred.Height()) / 2);
    ::SetBkMode(dc, TRANSPARENT);
    if (disabled)
    {
        // The light copy one pixel down and right, with the shadow copy over it, gives the
        // engraved look of disabled text.
        centred.OffsetRect(1, 1);
        ::SetTextColor(dc, ::GetSysColor(COLOR_3DHILIGHT));
        ::DrawTextW(dc, caption, -1, &centred, DT_WORDBREAK | DT_CENTER);
        centred.OffsetRect(-1, -1);
        ::SetTextColor(dc, ::GetSysColor(COLOR_3DSHADOW));
        ::DrawTextW(dc, caption, -1, &centred, DT_WORDBREAK | DT_CENTER);
        return;
    }
    int fg = BTNST_COLOR_FG_OUT, bk = BTNST_COLOR_BK_OUT;
    if (m_hovered || m_pressed)
    {
        fg = BTNST_COLOR_FG_IN;
        bk = BTNST_COLOR_BK_IN;
    }
    else if (m_focused)
    {
        fg = BTNST_COLOR_FG_FOCUS;
        bk = BTNST_COLOR_BK_FOCUS;
    }
    ::SetTextColor(dc, m_colours[fg]);
    ::SetBkColor(dc, m_colours[bk]);
    ::DrawTextW(dc, caption, -1, &centred, DT_WORDBREAK | DT_CENTER);
}

// Returns a mask with set bits where the image has the transparent colour, and also changes the
// image: those pixels become black. The painting code needs both, because it adds the image with
// OR and black adds nothing. A bitmap can be selected into just one DC at a time, so the image
// must be free when this is called.
HBITMAP CButtonST::BuildMask(HBITMAP image, int width, int height, COLORREF transparent)
{
    HBITMAP mask = ::CreateBitmap(width, height, 1, 1, NULL);
    if (!mask) return NULL;
    HDC imageDC = ::CreateCompatibleDC(NULL);
    HDC maskDC = ::CreateCompatibleDC(NULL);
    HGDIOBJ oldImage = ::SelectObject(imageDC, image);
    HGDIOBJ oldMask = ::SelectObject(maskDC, mask);
    ::SetBkColor(imageDC, transparent);
    ::BitBlt(maskDC, 0, 0, width, height, imageDC, 0, 0, SRCCOPY);
    ::SetTextColor(imageDC, RGB(255, 255, 255));
    ::SetBkColor(imageDC, RGB(0, 0, 0));
    ::BitBlt(imageDC, 0, 0, width, height, maskDC, 0, 0, SRCAND);
    ::SelectObject(imageDC, oldImage);
    ::SelectObject(maskDC, oldMask);
    ::DeleteDC(imageDC);
    ::DeleteDC(maskDC);
    return mask;
}

HBITMAP CButtonST::DeriveBitmap(HBITMAP image, int width, int height, COLORREF transparent, bool grey)
{
    std::vector<DWORD> pixels;
    if (!ReadPixels(image, width, height, pixels)) return NULL;
    for (DWORD& pixel : pixels)
    {
        COLORREF colour = PixelToColour(pixel);
        // Transparent pixels keep their exact colour, so that BuildMask can still find them in the
        // copy.
        if (colour == transparent) continue;
        pixel = ColourToPixel(grey ? GreyOf(colour) : ShadeColour(colour, 0.25));
    }
    return WritePixels(pixels, width, height);
}

HBITMAP CButtonST::GreyBitmapCopy(HBITMAP image, int width, int height, COLORREF transparent)
{
    return DeriveBitmap(image, width, height, transparent, true);
}

HBITMAP CButtonST::DarkBitmapCopy(HBITMAP image, int width, int height, COLORREF transparent)
{
    return DeriveBitmap(image, width, height, transparent, false);
}

HICON CButtonST::DeriveIcon(HICON icon, bool grey)
{
    ICONINFO info = {};
    if (!::GetIconInfo(icon, &info)) return NULL;
    HICON result = NULL;
    const int width = (int)info.xHotspot * 2, height = (int)info.yHotspot * 2;
    std::vector<DWORD> pixels;
    // A black and white icon has no colour bitmap, so no copy is made and the result is NULL.
    if (info.hbmColor && ReadPixels(info.hbmColor, width, height, pixels))
    {
        for (DWORD& pixel : pixels)
        {
            // The alpha byte is saved because the colour conversion drops it, and without it soft
            // edges would be lost.
            const DWORD alpha = pixel & 0xFF000000;
            COLORREF colour = PixelToColour(pixel);
            if (colour == RGB(0, 0, 0)) continue;
            pixel = alpha | ColourToPixel(grey ? GreyOf(colour) : ShadeColour(colour, 0.25));
        }
        const BITMAPINFO bmi = TopDownPixelsInfo(width, height);
        void* bits = nullptr;
        // A DIB section keeps the 32-bit pixels with their alpha, which a bitmap in the screen's
        // format might not.
        HBITMAP colourBitmap = ::CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, &bits, NULL, 0);
        if (colourBitmap)
        {
            memcpy(bits, pixels.data(), pixels.size() * sizeof(DWORD));
            ICONINFO made = {};
            made.fIcon = TRUE;
            made.hbmMask = info.hbmMask;
            made.hbmColor = colourBitmap;
            // The new icon gets its own copies of both bitmaps, so ours are deleted afterwards.
            result = ::CreateIconIndirect(&made);
            ::DeleteObject(colourBitmap);
        }
    }
    if (info.hbmMask) ::DeleteObject(info.hbmMask);
    if (info.hbmColor) ::DeleteObject(info.hbmColor);
    return result;
}

HICON CButtonST::GreyIconCopy(HICON icon) { return DeriveIcon(icon, true); }
HICON CButtonST::DarkIconCopy(HICON icon) { return DeriveIcon(icon, false); }

COLORREF CButtonST::ShadeColour(COLORREF colour, double factor)
{
    // A factor outside the range above 0 up to 1 leaves the colour as it is. Within it each
    // channel loses that share and the fraction is cut off: at 0.25, 200 becomes 150 and 255
    // becomes 191, while a factor of 1 gives black.
    if (!(factor > 0.0 && factor <= 1.0)) return colour;
    auto shade = [factor](int c)
    {
        return (int)(c - factor * c);
    };
    return RGB(shade(GetRValue(colour)), shade(GetGValue(colour)), shade(GetBValue(colour)));
}
