/*
 * Draws and runs an owner-drawn MFC push button with an image, text and an optional drop-down
 * arrow, which can toggle, look flat until hovered, or show its parent through itself. Mouse and
 * key handlers change the check bits in m_dwState and then let the native button handle the
 * message; the click it reports comes back to OnClicked, which notifies the parent. DrawItem
 * measures image and text, lays them out and paints the layers into an off-screen bitmap, using
 * m_dwState, m_bHot and the enabled state. GetFitButtonSize uses the same margin arithmetic, so
 * the two must change together. In transparent mode the parent's pixels must be captured before
 * the button paints over them.
 */
#include "widgets/toolkit/OXBitmapButton.h"
#include "widgets/toolkit/OXGlobals.h"

#include <algorithm>
#include <vector>

IMPLEMENT_DYNAMIC(COXBitmapButton, CButton)

namespace
{

// The reflowed text of a multi-line button should be wider than tall but not a long strip.
const double kMaxPleasantRatio = 2.6; // width / height
// Lower edge of the band of width / height. Being 1.0 it is its own reciprocal, so IsPleasantShape
// may compare it with height / width while ShapeDistance compares it with width / height.
const double kMinPleasantRatio = 1.0;
// Picks the direction of a reflow step in CalcTextSize. Shapes inside the band never get that far,
// so a value between the two limits separates too wide from too tall.
const double kShrinkRatio = 2.0;
// The reflow can swing between a too-wide and a too-tall shape; it never needs more steps.
const int kMaxFitSteps = 32;

// True for 1.0 < width / height < 2.6: 200 x 100 passes, 300 x 100 and 100 x 100 do not. Both
// sides must be above zero because each serves as a divisor; CalcTextSize checks that first.
bool IsPleasantShape(const CRect& rect)
{
    const double ratio = (double)rect.Width() / rect.Height();
    return ratio < kMaxPleasantRatio && 1.0 / ratio < kMinPleasantRatio;
}

// 0 inside the pleasant band, growing with the distance from it outside.
double ShapeDistance(const CRect& rect)
{
    // The caller guarantees a width and height above zero. Outside the band the result is at least
    // 2, so a shape inside always wins; being off by the same factor on either side counts the
    // same, as ratios 5.2 and 0.5 both give 3.
    const double ratio = (double)rect.Width() / rect.Height();
    if (ratio >= kMaxPleasantRatio) return 1.0 + ratio / kMaxPleasantRatio;
    if (ratio <= kMinPleasantRatio) return 1.0 + kMinPleasantRatio / ratio;
    return 0.0;
}

// Where the image and the text of the face go, in face coordinates. A box is the rectangle an
// image or a text is drawn in; its room is the part of the face it takes, the box less its
// margins (negative margins make the box larger than its room). What does not fit shrinks.
struct FaceBoxes
{
    // Top left corners are those of the boxes, not of the rooms, so a negative margin has already
    // moved them inwards.
    CPoint imageTopLeft;
    CSize image;
    CPoint textTopLeft;
    CSize text;
};

// A room larger than the space there is gets that space, and its box shrinks with it (to nothing
// at the least); margins is what the box has beyond its room along that side.
void FitRoom(LONG space, LONG& room, LONG& box, LONG margins)
{
    // With margins of -10 in total, a room of 26 in a space of 20 becomes 20 and its box 10. In a
    // space of 8 the box would be -2 and is held at 0, while the room still takes the 8.
    if (space >= room) return;
    box = std::max<LONG>(0, space + margins);
    room = space;
}

// Image and text on one line, centred vertically: the image left of the text (right of it with
// BS_RIGHT). The text keeps one margin, the one towards the image.
FaceBoxes LayOutSideBySide(CSize face, CSize imageBox, CSize textBox, CSize imageMargin, CSize textMargin,
                           DWORD dwHorizontal)
{
    // Worked example with the constructor's margins: a 16 x 16 image takes a room of 26 x 26, and
    // a 40 x 13 text a room of 47 x 25. On a 100 x 30 face, left aligned, the image box lands at
    // (5, 7) and the text box at (26, 8).
    FaceBoxes boxes = {CPoint(-imageMargin.cx, 0), imageBox, CPoint(-textMargin.cx, 0), textBox};
    CSize imageRoom = imageBox;
    // Subtracting a negative margin enlarges the room. A box without height gets no margins, so a
    // missing part takes no space.
    if (imageBox.cy != 0) imageRoom = imageBox - CSize(2 * imageMargin.cx, 2 * imageMargin.cy);
    CSize textRoom = textBox;
    if (textBox.cy != 0) textRoom = textBox - CSize(textMargin.cx, 2 * textMargin.cy);

    // The text first; the image gets the width the text leaves.
    FitRoom(face.cx, textRoom.cx, boxes.text.cx, textMargin.cx);
    FitRoom(face.cy, textRoom.cy, boxes.text.cy, 2 * textMargin.cy);
    // Must follow the fitting of the text width, because textRoom.cx has by then been cut to the
    // face and the difference cannot go below zero.
    FitRoom(face.cx - textRoom.cx, imageRoom.cx, boxes.image.cx, 2 * imageMargin.cx);
    FitRoom(face.cy, imageRoom.cy, boxes.image.cy, 2 * imageMargin.cy);
    // No width left for the image: the text box takes both its margins.
    if (boxes.image.cx == 0) boxes.text.cx = std::max<LONG>(0, textRoom.cx + 2 * textMargin.cx);

    if (dwHorizontal == BS_RIGHT)
    {
        // The image starts where the text's room ends, plus its own margin: 47 + 5 = 52 in the
        // example above. Without a text room it stays at the left margin set at the start.
        if (textRoom.cx != 0) boxes.imageTopLeft.x = textRoom.cx - imageMargin.cx;
    }
    else if (imageRoom.cx != 0)
    {
        boxes.textTopLeft.x = imageRoom.cx;
    }
    // The room is centred, then the margin leads from the room to the box: (30 - 26) / 2 + 5 = 7.
    boxes.imageTopLeft.y = (face.cy - imageRoom.cy) / 2 - imageMargin.cy;
    boxes.textTopLeft.y = (face.cy - textRoom.cy) / 2 - textMargin.cy;
    return boxes;
}

// The image above the text (or only one of the two), aligned as the button's style says. Under an
// image the text keeps one vertical margin; alone it keeps both.
FaceBoxes LayOutStacked(CSize face, CSize imageBox, CSize textBox, CSize imageMargin, CSize textMargin,
                        DWORD dwHorizontal, DWORD dwVertical)
{
    // Worked example on a face 60 high with a 16 x 16 image and a 40 x 13 text: the rooms are 26
    // and 13 + 6 = 19 high. BS_TOP puts the image at y 5 and the text at 26; BS_BOTTOM puts the
    // text at 6 and the image at 39.
    FaceBoxes boxes = {CPoint(0, 0), imageBox, CPoint(0, 0), textBox};
    const BOOL bImage = imageBox.cx != 0 && imageBox.cy != 0;
    const BOOL bText = textBox.cx != 0 && textBox.cy != 0;
    CSize textRoom = textBox;
    if (bText) textRoom = textBox - CSize(2 * textMargin.cx, textMargin.cy);
    // Stays zero without an image, so the alignment arithmetic below needs no separate case for
    // text alone.
    CSize imageRoom(0, 0);
    if (bImage)
    {
        FitRoom(face.cy, textRoom.cy, boxes.text.cy, textMargin.cy);
        imageRoom = imageBox - CSize(2 * imageMargin.cx, 2 * imageMargin.cy);
    }
    else
    {
        // Text alone gets its second vertical margin here, which is why the fitting below counts
        // the margin twice where the branch above counts it once.
        if (bText) textRoom.cy -= textMargin.cy;
        FitRoom(face.cy, textRoom.cy, boxes.text.cy, 2 * textMargin.cy);
    }
    FitRoom(face.cx, textRoom.cx, boxes.text.cx, 2 * textMargin.cx);
    FitRoom(face.cx, imageRoom.cx, boxes.image.cx, 2 * imageMargin.cx);
    // The image gets the height the text leaves.
    FitRoom(face.cy - textRoom.cy, imageRoom.cy, boxes.image.cy, 2 * imageMargin.cy);

    if (dwHorizontal == BS_LEFT)
    {
        // Text and image are aligned independently along the horizontal, each with its own margin,
        // so their left edges differ when the margins do (7 and 5 by default).
        boxes.textTopLeft.x = -textMargin.cx;
        boxes.imageTopLeft.x = -imageMargin.cx;
    }
    else if (dwHorizontal == BS_RIGHT)
    {
        boxes.textTopLeft.x = face.cx - textMargin.cx - textRoom.cx;
        boxes.imageTopLeft.x = face.cx - imageMargin.cx - imageRoom.cx;
    }
    else
    {
        boxes.textTopLeft.x = (face.cx - textRoom.cx) / 2 - textMargin.cx;
        boxes.imageTopLeft.x = (face.cx - imageRoom.cx) / 2 - imageMargin.cx;
    }

    if (dwVertical == BS_TOP)
    {
        boxes.imageTopLeft.y = -imageMargin.cy;
        // Directly below the image's room, or one text margin from the top when there is no image
        // room.
        boxes.textTopLeft.y = imageRoom.cy > 0 ? imageRoom.cy : -textMargin.cy;
    }
    else if (dwVertical == BS_BOTTOM)
    {
        boxes.imageTopLeft.y = face.cy + imageMargin.cy - boxes.image.cy;
        // With an image the text starts at the top of the face while the image sits at the bottom;
        // text alone sits on its bottom margin.
        boxes.textTopLeft.y = bImage ? -textMargin.cy : face.cy + textMargin.cy - boxes.text.cy;
    }
    else
    {
        // CalcImageTextRects comes here for vertical centring only when image or text has no
        // width, since a pair is laid out side by side. The sum then centres whichever one there
        // is.
        const int contentTop = (face.cy - textRoom.cy - imageRoom.cy) / 2;
        boxes.imageTopLeft.y = contentTop - imageMargin.cy;
        boxes.textTopLeft.y = bImage ? contentTop + imageRoom.cy : contentTop - textMargin.cy;
    }
    return boxes;
}

// A box placed on the button: moved to the face's origin, or an empty rectangle when it has no area.
CRect PlaceBox(CPoint topLeft, CSize size, CPoint origin)
{
    // The all-zero rectangle is the signal by which DrawButtonImage and DrawButtonText skip a part
    // that has no room left.
    if (size.cx <= 0 || size.cy <= 0) return CRect(0, 0, 0, 0);
    return CRect(topLeft + origin, size);
}

// The Marlett font of the drop-down arrow.
BOOL CreateArrowFont(CFont& font)
{
    // The height follows the system's menu check mark, so measuring in GetArrowWidth and drawing
    // in DrawDropDownArrow agree only while both get their font here. The caller owns the font.
    return font.CreateFont(::GetSystemMetrics(SM_CYMENUCHECK), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SYMBOL_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, _T("Marlett"));
}

// Passed by address through the LPARAM of DrawState and GrayString. It borrows the text pointer,
// so the string must live until those calls return.
struct DisabledTextData
{
    LPCTSTR lpszText;
    UINT nFormat;
};

// Callback for DrawState, which has already moved the origin to the top left corner of the text;
// the rectangle therefore starts at 0, 0 and not at the button's coordinates.
BOOL CALLBACK DrawDisabledText(HDC hDC, LPARAM lData, WPARAM /*wData*/, int cx, int cy)
{
    const DisabledTextData* pData = reinterpret_cast<const DisabledTextData*>(lData);
    RECT rect = {0, 0, cx, cy};
    ::DrawText(hDC, pData->lpszText, -1, &rect, pData->nFormat);
    return TRUE;
}

// Callback for GrayString, used when DrawState fails. It receives no size, so the clip box of the
// device context it is given serves as the text rectangle.
BOOL CALLBACK DrawGrayText(HDC hDC, LPARAM lData, int /*nCount*/)
{
    const DisabledTextData* pData = reinterpret_cast<const DisabledTextData*>(lData);
    RECT rect;
    ::GetClipBox(hDC, &rect);
    ::DrawText(hDC, pData->lpszText, -1, &rect, pData->nFormat);
    return TRUE;
}

// Compares field by field, because the characters after the terminator of lfFaceName may differ
// between two equal fonts and would defeat a comparison of the raw memory.
bool SameLogFont(const LOGFONT& a, const LOGFONT& b)
{
    return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement &&
           a.lfOrientation == b.lfOrientation && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
           a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet &&
           a.lfOutPrecision == b.lfOutPrecision && a.lfClipPrecision == b.lfClipPrecision &&
           a.lfQuality == b.lfQuality && a.lfPitchAndFamily == b.lfPitchAndFamily &&
           _tcsncmp(a.lfFaceName, b.lfFaceName, LF_FACESIZE) == 0;
}

} // namespace

// The negative margins are insets: -7 leaves 7 pixels free beside the text. Positive ones would
// let the boxes reach past their rooms.
COXBitmapButton::COXBitmapButton()
    : m_bAnimationPlaying(FALSE), m_clrText(RGB(0, 0, 0)), m_bTrackLook(FALSE), m_bHot(FALSE), m_bMouseDown(FALSE),
      m_bTransparent(FALSE), m_bBackgroundCaptured(FALSE), m_hCursor(NULL), m_hDisabledCursor(NULL),
      m_bPseudoDisableMode(FALSE), m_bEnabled(FALSE), m_bAutoTabStop(FALSE), m_bSeparator(TRUE),
      m_szImageMargin(-5, -5), m_szTextMargin(-7, -6), m_szDefaultFrameInflation(0, 0), m_szFocusRectInflation(-4, -4),
      m_szFocusEllipse(7, 6), m_ptPressedOffset(2, 2), m_ptCheckedOffset(1, 1), m_ptHotOffset(-1, -1),
      m_nArrowAreaAdjust(-2), m_nArrowVerticalInset(-5), m_dwStyleEx(0), m_nArrowWidth(0), m_dwState(0)
{
    // Measured on the screen's device context, so it works before the button has a window.
    m_nArrowWidth = GetArrowWidth();
}

COXBitmapButton::~COXBitmapButton()
{
    // The members go in reverse order: background images, tooltip, font, palette, images, animation.
}

BEGIN_MESSAGE_MAP(COXBitmapButton, CButton)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MBUTTONUP()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_SYSKEYDOWN()
    ON_WM_SYSKEYUP()
    ON_WM_KILLFOCUS()
    ON_WM_SETCURSOR()
    ON_WM_ENABLE()
    ON_WM_MOVE()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_SYSCOLORCHANGE()
    ON_MESSAGE(WM_SETTEXT, &COXBitmapButton::OnSetText)
    ON_MESSAGE(BM_SETSTYLE, &COXBitmapButton::OnSetStyle)
    ON_MESSAGE(WM_OX_CHECKHOVER, &COXBitmapButton::OnCheckHover)
    ON_CONTROL_REFLECT_EX(BN_CLICKED, &COXBitmapButton::OnBnClicked)
END_MESSAGE_MAP()

const AFX_MSGMAP* COXBitmapButton::GetBaseMessageMap() const { return CButton::GetThisMessageMap(); }

/////////////////////////////////////////////////////////////////////////////
// Styles and states

void COXBitmapButton::SetStyleEx(DWORD dwStyleEx, BOOL bRedraw)
{
    // An unchanged style causes no repaint, even when bRedraw asks for one. The IsWindow test
    // allows the style to be set before the window is created.
    if (m_dwStyleEx == dwStyleEx) return;
    m_dwStyleEx = dwStyleEx;
    if (bRedraw && ::IsWindow(m_hWnd)) RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void COXBitmapButton::SetState(DWORD dwState, BOOL bRedraw)
{
    // Replaces the whole state word, so a caller that wants to change one bit has to start from
    // the current value as ChangeState does. With bRedraw the button is repainted before this
    // returns.
    if (m_dwState == dwState) return;
    m_dwState = dwState;
    if (bRedraw && ::IsWindow(m_hWnd)) RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

BOOL COXBitmapButton::ChangeState()
{
    // A toggle button with OXBBS_THREESTATE cycles from unchecked to checked, then to checked plus
    // indeterminate, then back to unchecked. Other toggle and drop-down buttons switch the checked
    // bit alone, and a plain push button keeps its state and gets FALSE.
    if (!IsToggleButton() && !IsDropDownButton()) return FALSE;
    DWORD dwState = m_dwState;
    if ((dwState & OXBB_STATE_CHECKED) == 0)
        dwState |= OXBB_STATE_CHECKED;
    else if (IsToggleButton() && (m_dwStyleEx & OXBBS_THREESTATE) != 0)
    {
        // Both bits are cleared together, because indeterminate was added on top of checked;
        // clearing one would leave a half state.
        if ((dwState & OXBB_STATE_INDETERMINATE) != 0)
            dwState &= ~(OXBB_STATE_CHECKED | OXBB_STATE_INDETERMINATE);
        else
            dwState |= OXBB_STATE_INDETERMINATE;
    }
    else
        dwState &= ~OXBB_STATE_CHECKED;
    SetState(dwState, TRUE);
    return IsChecked();
}

BOOL COXBitmapButton::EnableButton(BOOL bEnable)
{
    // Brought to exactly TRUE or FALSE, so that the comparison with the earlier state further down
    // does not see two different nonzero values as a change.
    bEnable = bEnable ? TRUE : FALSE;
    if (!m_bPseudoDisableMode)
    {
        const BOOL bWasEnabled = IsWindowEnabled() ? TRUE : FALSE;
        EnableWindow(bEnable);
        return bWasEnabled;
    }
    // In pseudo-disable mode the window itself stays enabled and keeps receiving input; the
    // handlers consult IsButtonEnabled and drop it. The return value is the earlier state in both
    // modes.
    const BOOL bWasEnabled = m_bEnabled;
    m_bEnabled = bEnable;
    // As the window is still enabled for the system, the keyboard would go on tabbing to it unless
    // the style is taken away.
    if (m_bAutoTabStop && ::IsWindow(m_hWnd))
    {
        if (bEnable)
            ModifyStyle(0, WS_TABSTOP);
        else
            ModifyStyle(WS_TABSTOP, 0);
    }
    if (bWasEnabled != bEnable && ::IsWindow(m_hWnd)) Invalidate(TRUE);
    return bWasEnabled;
}

BOOL COXBitmapButton::IsButtonEnabled() const
{
    // The input handlers and DrawItem ask here rather than the window, since in pseudo-disable
    // mode the window's own state says nothing about the button.
    if (m_bPseudoDisableMode) return m_bEnabled;
    return IsWindowEnabled();
}

/////////////////////////////////////////////////////////////////////////////
// Text, alignment, font

CString COXBitmapButton::GetText() const
{
    CString sText;
    GetWindowText(sText);
    // The window text holds the caption and the tooltip on separate lines: of "Save\nSave the
    // file" this returns "Save" and GetToolTipText returns "Save the file".
    const int nNewLine = sText.Find(_T('\n'));
    if (nNewLine >= 0) sText = sText.Left(nNewLine);
    return sText;
}

CString COXBitmapButton::GetToolTipText() const
{
    CString sText;
    GetWindowText(sText);
    const int nFirst = sText.Find(_T('\n'));
    // Without a line break there is no tip, and the empty string tells SetToolTip and OnSetText to
    // register no tool. Text after a second line break is ignored.
    if (nFirst < 0) return CString();
    sText = sText.Mid(nFirst + 1);
    const int nSecond = sText.Find(_T('\n'));
    if (nSecond >= 0) sText = sText.Left(nSecond);
    return sText;
}

DWORD COXBitmapButton::GetHorizontalAlignment() const
{
    // BS_CENTER is BS_LEFT and BS_RIGHT combined, so it serves as the mask for both bits. Both set
    // or neither set counts as centred.
    const DWORD dwAlign = GetStyle() & BS_CENTER;
    if (dwAlign == BS_LEFT || dwAlign == BS_RIGHT) return dwAlign;
    return BS_CENTER;
}

DWORD COXBitmapButton::GetVerticalAlignment() const
{
    // BS_VCENTER is likewise BS_TOP and BS_BOTTOM combined, and a button with neither is centred
    // vertically.
    const DWORD dwAlign = GetStyle() & BS_VCENTER;
    if (dwAlign == BS_TOP || dwAlign == BS_BOTTOM) return dwAlign;
    return BS_VCENTER;
}

CFont* COXBitmapButton::GetTextFont()
{
    // Returns the button's own copy of the window font, rebuilt only when the window font's
    // description has changed. The pointer is never null, but the font behind it has no handle
    // when the window has none, so callers must test m_hObject before selecting it.
    HFONT hWindowFont = ::IsWindow(m_hWnd) ? (HFONT)SendMessage(WM_GETFONT) : NULL;
    LOGFONT lfWindow;
    if (hWindowFont == NULL || ::GetObject(hWindowFont, sizeof(lfWindow), &lfWindow) == 0)
    {
        m_font.DeleteObject();
        return &m_font;
    }
    // A copy always has a handle of its own: compare what the fonts are.
    if (m_font.m_hObject != NULL)
    {
        LOGFONT lfCopy;
        if (m_font.GetLogFont(&lfCopy) != 0 && SameLogFont(lfCopy, lfWindow)) return &m_font;
    }
    // The copy must not be selected into a device context at this point, or GDI could not delete
    // it properly; CalcTextSize therefore puts the old font back before it returns.
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&lfWindow);
    return &m_font;
}

/////////////////////////////////////////////////////////////////////////////
// Tooltip

BOOL COXBitmapButton::SetToolTip(BOOL bEnable)
{
    if (bEnable)
    {
        if (::IsWindow(m_toolTip.m_hWnd)) return TRUE;
        if (!m_toolTip.Create(this)) return FALSE;
        m_toolTip.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        const CString sTip = GetToolTipText();
        // A button without a tip line still gets its tooltip window, and OnSetText adds the tool
        // once the text has one.
        if (!sTip.IsEmpty())
        {
            CRect rectClient;
            GetClientRect(&rectClient);
            m_toolTip.AddTool(this, sTip, &rectClient, OXBB_TOOLTIP_ID);
        }
        m_toolTip.Activate(TRUE);
        return TRUE;
    }
    if (::IsWindow(m_toolTip.m_hWnd))
    {
        m_toolTip.DelTool(this, OXBB_TOOLTIP_ID);
        m_toolTip.DestroyWindow();
    }
    return TRUE;
}

BOOL COXBitmapButton::PreTranslateMessage(MSG* pMsg)
{
    if (::IsWindow(m_toolTip.m_hWnd))
    {
        // The tooltip has to see the mouse messages before they are dispatched, since it judges
        // from them when to appear.
        m_toolTip.Activate(TRUE);
        m_toolTip.RelayEvent(pMsg);
    }
    return CButton::PreTranslateMessage(pMsg);
}

/////////////////////////////////////////////////////////////////////////////
// Creation and sizing

BOOL COXBitmapButton::PreCreateWindow(CREATESTRUCT& cs)
{
    // The button type bits are a value, not flags: owner-draw replaces whatever type was asked.
    cs.style = (cs.style & ~(DWORD)BS_TYPEMASK) | BS_OWNERDRAW;
    return CButton::PreCreateWindow(cs);
}

void COXBitmapButton::SizeToContent()
{
    // The top left corner stays where it is; only the size changes. Nothing is redrawn by the
    // resize itself.
    const CSize size = GetFitButtonSize();
    CWnd* pParent = GetParent();
    CRect rectOld;
    GetWindowRect(&rectOld);
    if (pParent != NULL) pParent->ScreenToClient(&rectOld);
    SetWindowPos(NULL, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
    CRect rectNew;
    GetWindowRect(&rectNew);
    if (pParent != NULL)
    {
        pParent->ScreenToClient(&rectNew);
        CRect rectBoth;
        // When the button shrinks, the strip it gives up belongs to the parent, so the area
        // covered before and after is invalidated as one rectangle.
        rectBoth.UnionRect(&rectOld, &rectNew);
        pParent->InvalidateRect(&rectBoth, TRUE);
    }
}

CSize COXBitmapButton::GetClientSize() const
{
    CRect rect;
    GetClientRect(&rect);
    return rect.Size();
}

CSize COXBitmapButton::GetImageSize() const
{
    // An animation takes precedence over the image list. One pixel is added on each side, so a 32
    // x 32 animation counts as 34 x 34; DrawItem places it one pixel inside the image rectangle to
    // match.
    if (::IsWindow(m_animation.m_hWnd))
    {
        CRect rect;
        m_animation.GetWindowRect(&rect);
        rect.InflateRect(1, 1);
        return rect.Size();
    }
    if (m_imageList.m_hImageList != NULL && m_imageList.GetImageCount() > 0)
    {
        int cx = 0, cy = 0;
        if (::ImageList_GetIconSize(m_imageList.m_hImageList, &cx, &cy)) return CSize(cx, cy);
    }
    return CSize(0, 0);
}

CSize COXBitmapButton::GetDropDownArrowSize()
{
    // The adjustment is subtracted and negative by default, so the arrow's area is two pixels
    // wider than the glyph. The height of 0 means that the arrow takes nothing from the face
    // vertically.
    if (HasDropDownArrow()) return CSize(m_nArrowWidth - m_nArrowAreaAdjust, 0);
    return CSize(0, 0);
}

int COXBitmapButton::GetArrowWidth()
{
    CFont font;
    // Any failure gives a width of 0, which leaves just the adjustment as the arrow's area.
    if (!CreateArrowFont(font)) return 0;
    CClientDC screen(NULL);
    CFont* pOldFont = screen.SelectObject(&font);
    int nWidth = 0;
    if (!::GetCharWidth32(screen, _T('6'), _T('6'), &nWidth)) nWidth = 0;
    // The font must be out of the device context before it is destroyed at the end of the
    // function.
    screen.SelectObject(pOldFont);
    return nWidth;
}

// With bFit it returns the size the text would like, whatever the button's present size, for
// GetFitButtonSize. Without it the result is the box the text gets in the present client area, for
// CalcImageTextRects. Empty text has no size in both cases.
CSize COXBitmapButton::CalcTextSize(BOOL bFit)
{
    const CString sText = GetText();
    if (sText.IsEmpty()) return CSize(0, 0);

    CClientDC dc(this);
    CFont* pFont = GetTextFont();
    HGDIOBJ hOldFont = NULL;
    if (pFont->m_hObject != NULL) hOldFont = ::SelectObject(dc.m_hDC, pFont->m_hObject);

    const BOOL bMultiLine = (GetStyle() & BS_MULTILINE) != 0;
    CRect rect(0, 0, 0, 0);
    // The size on one line, which is the final answer for a single-line button without an image
    // and the starting width for the reflow.
    dc.DrawText(sText, &rect, DT_CALCRECT | DT_SINGLELINE);

    if (bFit)
    {
        if (bMultiLine)
        {
            rect.OffsetRect(-rect.left, -rect.top);
            dc.DrawText(sText, &rect, DT_CALCRECT | DT_WORDBREAK);
            // Narrower while too wide, wider while too tall. A step can swing the shape from one
            // side of the band to the other and back, so the steps are bounded and the shape
            // closest to the band is kept.
            CRect rectBest = rect;
            // A shape without area cannot be divided, so it gets distance 0: nothing can beat it,
            // and the loop below ends at once.
            double dBest = rect.Width() > 0 && rect.Height() > 0 ? ShapeDistance(rect) : 0.0;
            std::vector<CRect> tried(1, rect);
            for (int nStep = 0; nStep < kMaxFitSteps; nStep++)
            {
                const int nWidth = rect.Width();
                const int nHeight = rect.Height();
                if (nWidth <= 0 || nHeight <= 0 || IsPleasantShape(rect)) break;
                const CRect rectPrevious = rect;
                // The new width is only a proposal, as DrawText measures again: 300 x 16 is tried
                // at 200 wide, and the text may then break into two lines. Small widths can round
                // the change down to nothing, which the comparison after the measurement catches.
                if ((double)nWidth / nHeight >= kShrinkRatio)
                    rect.right -= nWidth / 3;
                else
                    rect.right += nWidth / 4;
                dc.DrawText(sText, &rect, DT_CALCRECT | DT_WORDBREAK);
                // The measurement can return the old shape, for instance when the longest word
                // does not fit the narrower width and DrawText widens the rectangle again. Another
                // step would repeat the same result.
                if (rect == rectPrevious) break;
                if (rect.Width() > 0 && rect.Height() > 0)
                {
                    const double dDistance = ShapeDistance(rect);
                    if (dDistance < dBest)
                    {
                        dBest = dDistance;
                        rectBest = rect;
                    }
                }
                if (std::find(tried.begin(), tried.end(), rect) != tried.end())
                    break; // back to a shape already seen: it would go round forever
                tried.push_back(rect);
            }
            rect = rectBest;
        }
    }
    else
    {
        CRect rectAvailable;
        GetClientRect(&rectAvailable);
        const CSize arrow = GetDropDownArrowSize();
        rectAvailable.right -= arrow.cx;
        rectAvailable.bottom -= arrow.cy;
        // The margins are negative, so this shrinks the area: a 100 x 30 client without an arrow
        // leaves 86 x 18 for the text.
        rectAvailable.InflateRect(m_szTextMargin.cx, m_szTextMargin.cy);
        const CSize image = GetImageSize();
        const BOOL bImage = image.cx != 0 && image.cy != 0;
        const DWORD dwVertical = GetVerticalAlignment();
        // Taking off the image and its margins gives back one text margin, because next to an
        // image the text keeps just one. In the example above, a 16 x 16 image at the side leaves
        // 86 - 10 - 16 + 7 = 67, and 26 + 67 + 7 makes up the full 100.
        if (bImage)
        {
            if (dwVertical == BS_TOP || dwVertical == BS_BOTTOM)
                rectAvailable.bottom = rectAvailable.bottom + 2 * m_szImageMargin.cy - image.cy - m_szTextMargin.cy;
            else
                rectAvailable.right = rectAvailable.right + 2 * m_szImageMargin.cx - m_szTextMargin.cx - image.cx;
        }
        // An image larger than the button would leave a rectangle turned inside out; an empty one
        // gives the text no size instead.
        if (rectAvailable.right < rectAvailable.left || rectAvailable.bottom < rectAvailable.top)
            rectAvailable.SetRectEmpty();
        if (bMultiLine)
        {
            rect = rectAvailable;
            dc.DrawText(sText, &rect, DT_CALCRECT | DT_WORDBREAK);
        }
        // The box is widened to all the free space in one direction, so that the alignment flags
        // of DrawText have room to act: the full width beside an image, the full height when
        // stacked. Without an image the measured size is returned as it is, and FitRoom cuts it if
        // needed.
        if (bImage)
        {
            if (dwVertical == BS_TOP || dwVertical == BS_BOTTOM)
                rect = CRect(0, 0, std::min(rect.Width(), rectAvailable.Width()), rectAvailable.Height());
            else
                rect = CRect(0, 0, rectAvailable.Width(), std::min(rect.Height(), rectAvailable.Height()));
        }
    }

    // Restored before returning, because the next call of GetTextFont may delete the font.
    if (hOldFont != NULL) ::SelectObject(dc.m_hDC, hOldFont);
    return rect.Size();
}

CSize COXBitmapButton::GetFitButtonSize()
{
    const CSize imageMargin = m_szImageMargin;
    const CSize textMargin = m_szTextMargin;
    // The boxes the image and the text want, made into the room they take (see FaceBoxes).
    CSize image = GetImageSize();
    CSize text = CalcTextSize(TRUE);
    CSize size;
    // With the default margins, a 16 x 16 image and a 40 x 13 text give 26 + 47 = 73 by 26 side by
    // side, and 54 by 26 + 19 = 45 stacked. These are the rooms of LayOutSideBySide and
    // LayOutStacked, so at this size nothing has to shrink.
    if (GetVerticalAlignment() == BS_VCENTER)
    {
        if (image.cx > 0 && text.cx > 0)
        {
            if (image.cy != 0) image -= CSize(2 * imageMargin.cx, 2 * imageMargin.cy);
            // Side by side the text keeps its margin towards the image.
            if (text.cy != 0) text -= CSize(textMargin.cx, 2 * textMargin.cy);
        }
        else if (text.cx > 0)
        {
            // Alone, the text gets both horizontal margins instead of one: 40 x 13 becomes 54 x
            // 25.
            text -= CSize(2 * textMargin.cx, 2 * textMargin.cy);
        }
        else if (image.cx > 0)
        {
            image -= CSize(2 * imageMargin.cx, 2 * imageMargin.cy);
        }
        size = CSize(image.cx + text.cx, std::max(image.cy, text.cy));
    }
    else
    {
        // Stacked: one text margin between image and text, both margins without an image.
        int textRoomHeight = text.cy;
        const BOOL bText = text.cx != 0 && text.cy != 0;
        if (bText)
        {
            text.cx -= 2 * textMargin.cx;
            textRoomHeight = text.cy - textMargin.cy;
        }
        if (image.cx != 0 && image.cy != 0)
            image -= CSize(2 * imageMargin.cx, 2 * imageMargin.cy);
        else if (bText)
            textRoomHeight -= textMargin.cy;
        size = CSize(std::max(image.cx, text.cx), image.cy + textRoomHeight);
    }
    // An empty button still keeps the room of its margins, whatever its alignment.
    if (size.cy == 0) size.cy = -2 * textMargin.cy;
    // With neither image nor text the default margins make a button of 14 x 12, to which the
    // arrow's area is added.
    if (size.cx == 0) size.cx = -2 * textMargin.cx;
    return size + GetDropDownArrowSize();
}

CPoint COXBitmapButton::GetContentOffset(UINT nState) const
{
    // The first match wins, so a pressed button that is also checked moves by the pressed offset
    // alone. The hot offset applies just to transparent buttons, which have no frame to show that
    // the mouse is over them.
    if ((nState & ODS_SELECTED) != 0) return m_ptPressedOffset;
    if (IsChecked()) return m_ptCheckedOffset;
    if ((nState & ODS_DISABLED) == 0 && m_bTransparent && m_bHot) return m_ptHotOffset;
    return CPoint(0, 0);
}

void COXBitmapButton::CalcImageTextRects(UINT nState, CRect rectArea, CRect* pButtonRect, CRect* pImageRect,
                                         CRect* pTextRect)
{
    *pButtonRect = rectArea;
    // The area passed in is already without the arrow. Its size drives the layout; its corner and
    // the state's offset are added at the end, so pressing moves the content without laying it out
    // anew.
    const CSize face = rectArea.Size();
    const CSize imageBox = GetImageSize();
    const CSize textBox = CalcTextSize(FALSE);
    const DWORD dwHorizontal = GetHorizontalAlignment();
    const DWORD dwVertical = GetVerticalAlignment();
    const FaceBoxes boxes =
        dwVertical == BS_VCENTER && imageBox.cx > 0 && textBox.cx > 0
            ? LayOutSideBySide(face, imageBox, textBox, m_szImageMargin, m_szTextMargin, dwHorizontal)
            : LayOutStacked(face, imageBox, textBox, m_szImageMargin, m_szTextMargin, dwHorizontal, dwVertical);
    const CPoint origin = rectArea.TopLeft() + GetContentOffset(nState);
    *pImageRect = PlaceBox(boxes.imageTopLeft, boxes.image, origin);
    *pTextRect = PlaceBox(boxes.textTopLeft, boxes.text, origin);
}

/////////////////////////////////////////////////////////////////////////////
// Painting

void COXBitmapButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    const CRect rectItem(lpDrawItemStruct->rcItem);
    const int w = rectItem.Width();
    const int h = rectItem.Height();
    if (w <= 0 || h <= 0) return;
    HDC hItemDC = lpDrawItemStruct->hDC;
    CDC* pItemDC = CDC::FromHandle(hItemDC);

    // Everything goes to an off-screen bitmap first and reaches the screen in one blit.
    CDC memDC;
    // Failing to get the off-screen context or bitmap leaves the old picture on the screen, as
    // nothing has been drawn or selected into the item's context yet.
    if (!memDC.CreateCompatibleDC(pItemDC)) return;
    CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(pItemDC, w, h)) return;
    CBitmap* pOldBitmap = memDC.SelectObject(&bitmap);
    // A new memory context starts with the system font, so the font chosen for the item is carried
    // over before any text is drawn.
    HGDIOBJ hOldFont = ::SelectObject(memDC.m_hDC, ::GetCurrentObject(hItemDC, OBJ_FONT));

    UINT nState = lpDrawItemStruct->itemState;
    // The system's disabled flag knows nothing of pseudo-disable mode, so it is overwritten here.
    // The drawing methods then need to look at nState alone.
    if (IsButtonEnabled())
        nState &= ~ODS_DISABLED;
    else
        nState |= ODS_DISABLED;

    // For a button 100 x 30 and a glyph 16 wide, the arrow's area is 18: image and text share 0 to
    // 82, and the arrow is drawn in 82 to 98, from 5 to 25 vertically.
    const CSize arrow = GetDropDownArrowSize();
    CRect rectButton, rectImage, rectText;
    CalcImageTextRects(nState, CRect(0, 0, w - arrow.cx, h - arrow.cy), &rectButton, &rectImage, &rectText);

    CPalette* pOldPalette = NULL;
    // The palette has to be in place before the first drawing call, since colours are matched
    // against it as they are drawn.
    SelectButtonPalette(&memDC, nState, rectButton, &pOldPalette);
    DrawButtonFrame(&memDC, nState, CRect(0, 0, w, h));
    DrawButtonImage(&memDC, nState, &m_imageList, rectImage);
    DrawButtonText(&memDC, nState, GetText(), rectText);
    if (HasDropDownArrow())
        DrawDropDownArrow(&memDC, nState,
                          CRect(w - arrow.cx, -m_nArrowVerticalInset, w - arrow.cx + m_nArrowWidth,
                                h - arrow.cy + m_nArrowVerticalInset));
    // Drawn after image and text so that neither covers it, and over the whole button including
    // the arrow.
    if ((nState & ODS_FOCUS) != 0) DrawFocusFrame(&memDC, nState, CRect(0, 0, w, h), rectImage);
    // The animation is a window of its own and not part of the bitmap, so it is moved on each
    // paint to follow the image rectangle with its pressed or hot offset.
    if (::IsWindow(m_animation.m_hWnd))
    {
        m_animation.SetWindowPos(NULL, rectImage.left + 1, rectImage.top + 1, 0, 0,
                                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        m_animation.Invalidate(TRUE);
    }

    HPALETTE hMemPalette = (HPALETTE)::GetCurrentObject(memDC.m_hDC, OBJ_PAL);
    // The palette used in the memory context is selected into the target as well, so that the blit
    // does not match the colours a second time.
    HPALETTE hOldItemPalette = ::SelectPalette(hItemDC, hMemPalette, FALSE);
    ::RealizePalette(hItemDC);
    pItemDC->BitBlt(rectItem.left, rectItem.top, w, h, &memDC, 0, 0, SRCCOPY);

    RestoreButtonPalette(&memDC, nState, rectButton, pOldPalette);
    // The bitmap is declared after memDC and so destroyed before it; it must be out of the context
    // by then.
    memDC.SelectObject(pOldBitmap);
    ::SelectObject(memDC.m_hDC, hOldFont);
    if (hOldItemPalette != NULL) ::SelectPalette(hItemDC, hOldItemPalette, FALSE);
}

void COXBitmapButton::SelectButtonPalette(CDC* pDC, UINT /*nState*/, CRect /*buttonRect*/, CPalette** ppOldPalette)
{
    *ppOldPalette = NULL;
    // The null old palette tells RestoreButtonPalette that there is nothing to undo.
    if (m_palette.m_hObject == NULL) return;
    *ppOldPalette = pDC->SelectPalette(&m_palette, FALSE);
    pDC->RealizePalette();
}

void COXBitmapButton::RestoreButtonPalette(CDC* pDC, UINT /*nState*/, CRect /*buttonRect*/, CPalette* pOldPalette)
{
    if (pOldPalette != NULL) pDC->SelectPalette(pOldPalette, FALSE);
}

void COXBitmapButton::DrawButtonFrame(CDC* pDC, UINT nState, CRect buttonRect)
{
    if (m_bTransparent)
    {
        // Both tests are needed: OnEraseBkgnd sets the flag even when the capture failed, and then
        // there is no image list to draw.
        if (m_bBackgroundCaptured && m_backgroundImage.m_hImageList != NULL)
            m_backgroundImage.Draw(pDC, 0, buttonRect.TopLeft(), ILD_TRANSPARENT);
        return;
    }
    const BOOL bDisabled = (nState & ODS_DISABLED) != 0;
    UINT nFrame = DFCS_BUTTONPUSH;
    // Tested before the checked state because ChangeState sets indeterminate on top of checked;
    // the other way round this branch would not be reached. Pressed and flat looks come last, so a
    // checked flat button keeps its frame without the mouse.
    if (IsIndeterminate())
        nFrame = DFCS_BUTTONPUSH | DFCS_PUSHED;
    else if (IsChecked())
        nFrame = (m_bTrackLook && m_bHot) || IsDropDownButton() ? DFCS_BUTTONPUSH | DFCS_PUSHED
                                                                : DFCS_BUTTONPUSH | DFCS_CHECKED;
    else if ((nState & ODS_SELECTED) != 0)
        nFrame = DFCS_BUTTONPUSH | DFCS_PUSHED;
    else if (m_bTrackLook && (!m_bHot || bDisabled))
    {
        // Flat: no frame until the mouse comes over the button.
        pDC->FillSolidRect(&buttonRect, OXButtonFaceColor());
        return;
    }
    else if (!m_bTrackLook && bDisabled)
        nFrame = DFCS_BUTTONPUSH | DFCS_INACTIVE;
    else if ((nState & ODS_FOCUS) != 0 && !m_bTrackLook)
        buttonRect.DeflateRect(1, 1); // room for the default-button frame
    pDC->DrawFrameControl(&buttonRect, DFC_BUTTON, nFrame);
}

void COXBitmapButton::DrawButtonImage(CDC* pDC, UINT nState, CImageList* pImageList, CRect imageRect)
{
    // The rectangle's size decides only whether to draw, since the image list draws the image at
    // its own size from the top left corner.
    if (pImageList == NULL || pImageList->m_hImageList == NULL || imageRect.Width() == 0 || imageRect.Height() == 0)
        return;
    int nImage;
    // Image 0 is the normal picture, 1 the one for a flat button without the mouse or for the
    // indeterminate state, and 2 the disabled one. A transparent button does not use the disabled
    // one.
    if (!m_bTransparent && (nState & ODS_DISABLED) != 0)
        nImage = 2;
    else if (m_bTrackLook && !m_bHot && (nState & ODS_SELECTED) == 0 && !m_bTransparent)
        nImage = 1;
    else
        nImage = IsIndeterminate() ? 1 : 0;
    // Images 1 and 2 are optional: a disabled button with a list of two asks for index 2 and falls
    // back to 0.
    if (nImage >= pImageList->GetImageCount()) nImage = 0;
    pImageList->Draw(pDC, nImage, imageRect.TopLeft(), ILD_TRANSPARENT);
}

void COXBitmapButton::DrawButtonText(CDC* pDC, UINT nState, CString sText, CRect textRect)
{
    if (sText.IsEmpty() || textRect.Width() == 0 || textRect.Height() == 0) return;
    const DWORD dwStyle = GetStyle();
    const DWORD dwHorizontal = GetHorizontalAlignment();
    UINT nFormat = dwHorizontal == BS_LEFT ? DT_LEFT : dwHorizontal == BS_RIGHT ? DT_RIGHT : DT_CENTER;
    nFormat |= (dwStyle & BS_MULTILINE) != 0 ? DT_WORDBREAK : DT_SINGLELINE;
    // DrawText applies DT_VCENTER to single-line text only. The vertical place of multi-line text
    // comes from the box that the layout has computed.
    nFormat |= DT_VCENTER;

    const COLORREF clrOld = pDC->SetTextColor(m_clrText);
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    if (!m_bTransparent && (nState & ODS_DISABLED) != 0)
    {
        // Embossed, as the system draws disabled text.
        DisabledTextData data = {(LPCTSTR)sText, nFormat};
        if (!pDC->DrawState(textRect.TopLeft(), textRect.Size(), (DRAWSTATEPROC)DrawDisabledText, (LPARAM)&data,
                            DST_COMPLEX | DSS_DISABLED, (HBRUSH)NULL))
        {
            DisabledTextData gray = {(LPCTSTR)sText,
                                     (dwStyle & BS_MULTILINE) != 0 ? (UINT)DT_WORDBREAK : (UINT)DT_SINGLELINE};
            CBrush brush(::GetSysColor(COLOR_GRAYTEXT));
            pDC->GrayString(&brush, DrawGrayText, (LPARAM)&gray, 0, textRect.left, textRect.top, textRect.Width(),
                            textRect.Height());
        }
    }
    else if (IsIndeterminate())
    {
        pDC->SetTextColor(::GetSysColor(COLOR_BTNSHADOW));
        pDC->DrawText(sText, &textRect, nFormat);
    }
    else if (m_bTransparent || !m_bTrackLook || m_bHot)
        pDC->DrawText(sText, &textRect, nFormat);
    else
    {
        // A flat button shows its own text colour just while the mouse is over it; at rest the
        // text is black.
        pDC->SetTextColor(RGB(0, 0, 0));
        pDC->DrawText(sText, &textRect, nFormat);
    }
    pDC->SetTextColor(clrOld);
    pDC->SetBkMode(nOldMode);
}

void COXBitmapButton::DrawFocusFrame(CDC* pDC, UINT nState, CRect buttonRect, CRect imageRect)
{
    if (m_bTransparent)
    {
        CRect rect = imageRect.IsRectEmpty() ? buttonRect : imageRect;
        // Centres a small ellipse on the image, or on the button if there is no image. A 16 x 16
        // image is cut by 4 and 5 pixels on each side to 8 x 6; the lower limit of 0 keeps a tiny
        // image from making the rectangle grow.
        const int nShrinkX = std::max<int>(0, (rect.Width() - m_szFocusEllipse.cx) / 2);
        const int nShrinkY = std::max<int>(0, (rect.Height() - m_szFocusEllipse.cy) / 2);
        rect.DeflateRect(nShrinkX, nShrinkY);
        CPen* pOldPen = (CPen*)pDC->SelectStockObject(BLACK_PEN);
        // The hollow brush leaves the image visible inside the outline.
        CBrush* pOldBrush = (CBrush*)pDC->SelectStockObject(NULL_BRUSH);
        pDC->Ellipse(&rect);
        pDC->SelectObject(pOldPen);
        pDC->SelectObject(pOldBrush);
        return;
    }
    CRect rectFocus = buttonRect;
    rectFocus.InflateRect(m_szFocusRectInflation.cx, m_szFocusRectInflation.cy);
    pDC->DrawFocusRect(&rectFocus);
    // Flat, checked and indeterminate buttons show the dotted rectangle alone. For the others
    // DrawButtonFrame has kept one pixel free around its frame, which the black frame fills.
    if (m_bTrackLook || IsChecked() || IsIndeterminate()) return;
    // The default-button frame.
    CRect rectDefault = buttonRect;
    rectDefault.InflateRect(m_szDefaultFrameInflation.cx, m_szDefaultFrameInflation.cy);
    pDC->FrameRect(&rectDefault, CBrush::FromHandle((HBRUSH)::GetStockObject(BLACK_BRUSH)));
    if ((nState & ODS_SELECTED) != 0)
    {
        rectDefault.DeflateRect(1, 1);
        CBrush brush(::GetSysColor(COLOR_BTNSHADOW));
        pDC->FrameRect(&rectDefault, &brush);
    }
}

void COXBitmapButton::DrawDropDownArrow(CDC* pDC, UINT nState, CRect arrowRect)
{
    if (!HasDropDownArrow())
    {
        arrowRect.SetRectEmpty();
        return;
    }
    // A rectangle two pixels wide has only its two sides, so a dark and a light line side by side
    // look like an engraved groove. It lies to the left of the arrow's area, and on a flat button
    // it appears with the mouse.
    if (m_bSeparator && (!m_bTrackLook || m_bHot))
        pDC->Draw3dRect(CRect(arrowRect.left - 3, arrowRect.top, arrowRect.left - 1, arrowRect.bottom),
                        ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    arrowRect.left -= 1;
    // Follows the order of GetContentOffset, so the arrow moves together with image and text when
    // pressed or checked.
    if ((nState & ODS_SELECTED) != 0)
        arrowRect.OffsetRect(m_ptPressedOffset);
    else if (IsChecked())
        arrowRect.OffsetRect(m_ptCheckedOffset);

    CFont font;
    if (!CreateArrowFont(font)) return;
    CFont* pOldFont = pDC->SelectObject(&font);
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF clrOld = pDC->GetTextColor();
    if ((nState & ODS_DISABLED) != 0) pDC->SetTextColor(::GetSysColor(COLOR_BTNSHADOW));
    // The arrow is a character of the symbol font, and OXBBS_ALTARROW selects another one.
    // GetArrowWidth measures the default character for both.
    pDC->DrawText((m_dwStyleEx & OXBBS_ALTARROW) != 0 ? _T("8") : _T("6"), 1, &arrowRect,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    pDC->SetTextColor(clrOld);
    pDC->SetBkMode(nOldMode);
    pDC->SelectObject(pOldFont);
    font.DeleteObject();
}

/////////////////////////////////////////////////////////////////////////////
// Clicks and notifications

void COXBitmapButton::OnDropDown() {}

// Empty hooks, this one and OnDropDown: OnClicked calls them when the parent answers the
// notification with 0 or there is no parent.
void COXBitmapButton::OnToggle() {}

BOOL COXBitmapButton::OnBnClicked() { return OnClicked(); }

BOOL COXBitmapButton::OnClicked()
{
    HWND hWndParent = ::GetParent(m_hWnd);
    auto notify = [&](UINT nCode) -> LRESULT
    {
        // No parent counts as an answer of 0, so the button's own hook runs. Any other answer
        // means that the parent has dealt with the action.
        if (hWndParent == NULL) return 0;
        NMHDR header;
        header.hwndFrom = m_hWnd;
        header.idFrom = (UINT_PTR)GetDlgCtrlID();
        header.code = nCode;
        return ::SendMessage(hWndParent, WM_NOTIFY, (WPARAM)header.idFrom, (LPARAM)&header);
    };
    // The handlers change the state before the click is reported, so the button is already checked
    // here and stays pushed in for as long as the notification or OnDropDown takes, such as while
    // a menu is open.
    if (IsDropDownButton())
    {
        if (notify(OXBBN_DROPDOWN) == 0) OnDropDown();
        // Pressed by the click, the button pops out again now that the drop-down action is over.
        ChangeState();
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
    if (IsToggleButton())
    {
        if (notify(OXBBN_TOGGLE) == 0) OnToggle();
    }
    return FALSE; // the parent gets BN_CLICKED as well
}

/////////////////////////////////////////////////////////////////////////////
// Hover tracking

void COXBitmapButton::CheckHover(CPoint ptScreen)
{
    const BOOL bAnimation = ::IsWindow(m_animation.m_hWnd);
    // Other buttons look the same with and without the mouse, so they never take the capture for
    // hovering.
    if (!m_bTrackLook && !bAnimation) return;
    CRect rectWindow;
    GetWindowRect(&rectWindow);
    if (rectWindow.PtInRect(ptScreen) && IsButtonEnabled())
    {
        // Holding the capture is how leaving the button is seen.
        if (!m_bMouseDown && ::GetCapture() != m_hWnd) SetCapture();
        // Repaints only when the mouse arrives, not on each move. The test must come before m_bHot
        // is set on the next line.
        if (m_bTrackLook && !m_bHot && !(::GetFocus() == m_hWnd && IsIndeterminate())) Invalidate(TRUE);
        m_bHot = TRUE;
        if (bAnimation && !m_bAnimationPlaying)
        {
            // Plays all frames once. The flag keeps later moves from starting it over, and leaving
            // the button clears it so that the next visit plays it again.
            m_animation.Play(0, (UINT)-1, 1);
            m_bAnimationPlaying = TRUE;
        }
    }
    else
    {
        // While the mouse button is down the capture belongs to the native button, which needs it
        // to follow the press; giving it up here would cut the press short.
        if (!m_bMouseDown && ::GetCapture() == m_hWnd) ::ReleaseCapture();
        if (m_bTrackLook && m_bHot && !IsIndeterminate()) Invalidate(TRUE);
        m_bHot = FALSE;
        m_bAnimationPlaying = FALSE;
    }
}

void COXBitmapButton::ResetHover()
{
    if (!m_bTrackLook && !::IsWindow(m_animation.m_hWnd)) return;
    // The native button drops the capture when a press ends, and with it the means to notice the
    // mouse leaving. If the capture is still held, the next mouse move settles the matter and
    // nothing is done.
    if (!m_bHot || ::GetCapture() == m_hWnd) return;
    m_bHot = FALSE;
    if (m_bTrackLook && !IsIndeterminate()) Invalidate(TRUE);
    // Posted rather than called, so that the check runs after the current message is finished. If
    // the mouse is still over the button, CheckHover takes the capture again and restores the hot
    // look.
    PostMessage(WM_OX_CHECKHOVER);
}

LRESULT COXBitmapButton::OnCheckHover(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    CPoint point;
    ::GetCursorPos(&point);
    CheckHover(point);
    return 1;
}

BOOL COXBitmapButton::IsClientPointInWindow(CPoint point) const
{
    // Mouse messages arrive in client coordinates and GetWindowRect answers in screen coordinates.
    // With the capture held, the point may lie outside the button.
    ClientToScreen(&point);
    CRect rectWindow;
    GetWindowRect(&rectWindow);
    return rectWindow.PtInRect(point);
}

/////////////////////////////////////////////////////////////////////////////
// Input: nothing reaches the native button while the button is (pseudo-)disabled.

void COXBitmapButton::OnMouseMove(UINT /*nFlags*/, CPoint point)
{
    if (!IsButtonEnabled()) return;
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    CheckHover(ptScreen);
    // Default passes on the message being handled with its original parameters, which is why the
    // handlers can ignore theirs.
    Default();
}

void COXBitmapButton::OnLButtonDown(UINT /*nFlags*/, CPoint /*point*/)
{
    if (!IsButtonEnabled()) return;
    // Set before the native button takes the capture for the press, so that CheckHover leaves that
    // capture alone until the release.
    m_bMouseDown = TRUE;
    Default();
    ResetHover();
}

void COXBitmapButton::OnLButtonUp(UINT /*nFlags*/, CPoint point)
{
    if (!IsButtonEnabled()) return;
    // Must come before Default, which ends the pushed state tested here and reports the click;
    // OnClicked then finds the new state in place. Releasing the mouse outside the button changes
    // nothing.
    if (IsClientPointInWindow(point) && (CButton::GetState() & BST_PUSHED) != 0) ChangeState();
    Default();
    m_bMouseDown = FALSE;
    ResetHover();
}

void COXBitmapButton::OnLButtonDblClk(UINT /*nFlags*/, CPoint point)
{
    if (!IsButtonEnabled()) return;
    // The second press of a double click is a press like the first.
    SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(point.x, point.y));
    Default();
}

void COXBitmapButton::OnMButtonUp(UINT /*nFlags*/, CPoint /*point*/)
{
    if (!IsButtonEnabled()) return;
    Default();
    ResetHover();
}

void COXBitmapButton::OnKeyDown(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/)
{
    if (!IsButtonEnabled()) return;
    // Return acts when the key goes down, Space when it comes up.
    if (nChar == VK_RETURN) ChangeState();
    Default();
}

void COXBitmapButton::OnKeyUp(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/)
{
    if (!IsButtonEnabled()) return;
    // The native button reports its click when Space is released, so the state changes first, as
    // it does for the mouse.
    if (nChar == VK_SPACE) ChangeState();
    Default();
    ResetHover();
}

void COXBitmapButton::OnSysKeyDown(UINT /*nChar*/, UINT /*nRepCnt*/, UINT /*nFlags*/)
{
    if (IsButtonEnabled()) Default();
}

void COXBitmapButton::OnSysKeyUp(UINT /*nChar*/, UINT /*nRepCnt*/, UINT /*nFlags*/)
{
    if (!IsButtonEnabled()) return;
    Default();
    ResetHover();
}

void COXBitmapButton::OnKillFocus(CWnd* /*pNewWnd*/)
{
    if (IsButtonEnabled()) Default();
}

BOOL COXBitmapButton::OnSetCursor(CWnd* /*pWnd*/, UINT /*nHitTest*/, UINT /*message*/)
{
    HCURSOR hCursor = IsButtonEnabled() ? m_hCursor : m_hDisabledCursor;
    // Without a cursor of its own for this state the button leaves the choice to the default
    // handling.
    if (hCursor == NULL) return (BOOL)Default();
    ::SetCursor(hCursor);
    return TRUE;
}

void COXBitmapButton::OnEnable(BOOL /*bEnable*/)
{
    Default();
    ResetHover();
}

/////////////////////////////////////////////////////////////////////////////
// Window changes

void COXBitmapButton::OnMove(int /*x*/, int /*y*/)
{
    Default();
    // The captured picture shows the parent at the old position and has to be taken again.
    if (m_bTransparent) RefreshBackground();
}

void COXBitmapButton::OnSize(UINT /*nType*/, int /*cx*/, int /*cy*/)
{
    Default();
    if (m_bTransparent) RefreshBackground();
    if (::IsWindow(m_toolTip.m_hWnd))
    {
        SetToolTip(TRUE);
        // The tool follows the client area.
        COXToolTipInfo* pTool = m_toolTip.FindTool(this, OXBB_TOOLTIP_ID);
        // Null when the button text has no tip line. Otherwise the rectangle is changed in the
        // tooltip's own record, so the tool need not be removed and added again.
        if (pTool != NULL) GetClientRect(&pTool->m_rectTool);
    }
}

BOOL COXBitmapButton::OnEraseBkgnd(CDC* /*pDC*/)
{
    if (!m_bTransparent) return (BOOL)Default();
    // Erasing comes before painting, so at the first erase the screen still shows the parent where
    // the button will be. Later erases would find the button itself there and must not capture.
    if (!m_bBackgroundCaptured)
    {
        CaptureBackground();
        // Set whether or not the capture succeeded, so a failure is not repeated at each erase;
        // RefreshBackground clears it for a new attempt.
        m_bBackgroundCaptured = TRUE;
    }
    return TRUE;
}

void COXBitmapButton::OnSysColorChange()
{
    CButton::OnSysColorChange();
    // Flat buttons are filled with this stored colour, so it has to be renewed before the repaint.
    OXRefreshButtonFaceColor();
    Invalidate(TRUE);
}

LRESULT COXBitmapButton::OnSetText(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    // The new text must be in the window first, because GetToolTipText reads it from there. The
    // old tool goes in any case, since the new text may have no tip line.
    const LRESULT lResult = Default();
    if (::IsWindow(m_toolTip.m_hWnd))
    {
        m_toolTip.DelTool(this, OXBB_TOOLTIP_ID);
        const CString sTip = GetToolTipText();
        if (!sTip.IsEmpty())
        {
            CRect rectClient;
            GetClientRect(&rectClient);
            m_toolTip.AddTool(this, sTip, &rectClient, OXBB_TOOLTIP_ID);
        }
    }
    return lResult;
}

LRESULT COXBitmapButton::OnSetStyle(WPARAM /*wParam*/, LPARAM /*lParam*/) { return Default(); }

/////////////////////////////////////////////////////////////////////////////
// Transparent mode

BOOL COXBitmapButton::CaptureBackground()
{
    CWnd* pParent = GetParent();
    if (pParent == NULL) return FALSE;
    const CSize size = GetClientSize();
    if (size.cx <= 0 || size.cy <= 0) return FALSE;
    CRect rectParent, rectButton;
    pParent->GetWindowRect(&rectParent);
    GetWindowRect(&rectButton);
    // A window device context starts at the corner of the whole window, title bar and borders
    // included, so the position is taken relative to the parent's window and not to its client
    // area.
    rectButton.OffsetRect(-rectParent.left, -rectParent.top);

    CWindowDC dcParent(pParent);
    CDC memDC;
    if (!memDC.CreateCompatibleDC(&dcParent)) return FALSE;
    CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(&dcParent, size.cx, size.cy)) return FALSE;
    CBitmap* pOldBitmap = memDC.SelectObject(&bitmap);
    memDC.BitBlt(0, 0, size.cx, size.cy, &dcParent, rectButton.left, rectButton.top, SRCCOPY);
    // A bitmap must not be selected into a device context when it is added to an image list.
    memDC.SelectObject(pOldBitmap);

    // The old list goes first, because the object can hold one list at a time and the size may
    // have changed. If creating the new one fails, no background is left.
    m_backgroundImage.DeleteImageList();
    if (!m_backgroundImage.Create(size.cx, size.cy, ILC_COLORDDB, 0, 1)) return FALSE;
    m_backgroundImage.Add(&bitmap, (CBitmap*)NULL);
    return TRUE;
}

BOOL COXBitmapButton::RefreshBackground()
{
    m_bBackgroundCaptured = FALSE;
    // A hidden button captures when it is shown; showing it here would override its owner.
    if ((GetStyle() & WS_VISIBLE) == 0) return m_bBackgroundCaptured;
    // Hiding a window takes the focus away from it, so it is noted here and given back after the
    // button is shown again.
    const BOOL bHadFocus = ::GetFocus() == m_hWnd;
    ShowWindow(SW_HIDE);
    // The parent paints the uncovered area now, before the button shows again and captures it.
    CWnd* pParent = GetParent();
    if (pParent != NULL) pParent->UpdateWindow();
    ShowWindow(SW_SHOWNA);
    if (bHadFocus) SetFocus();
    // TRUE only if an erase has already captured the background by now; otherwise the capture
    // follows with the next erase.
    return m_bBackgroundCaptured;
}
