// CXSuperTooltip: the shared look, and the markup of a super tip from its description.
#include "CXSuperTooltip.h"

namespace
{

// Header and body are plain text: a "<" in them is a character, not a tag.
CString PlainText(const CString& text)
{
    // The doubled character is how the markup writes a literal one: "a<b" becomes "a<<b". The
    // header and the body pass through here, the footer does not.
    CString escaped = text;
    escaped.Replace(L"<", L"<<");
    return escaped;
}

// A rule in the colour's shade: each channel scaled by 195/255.
CString RuleTag(COLORREF base)
{
    CString tag;
    // COLORREF keeps red in the low byte, so the channels are taken out singly for the tag's red,
    // green, blue order. For 0xE0D4D4, red and green 212 give 162 and blue 224 gives 171, hence
    // #A2A2AB.
    tag.Format(L"<br><hr color=#%02X%02X%02X>", ::MulDiv(GetRValue(base), 195, 255),
               ::MulDiv(GetGValue(base), 195, 255), ::MulDiv(GetBValue(base), 195, 255));
    return tag;
}

} // namespace

BEGIN_MESSAGE_MAP(CXSuperTooltip, CPPToolTip)
END_MESSAGE_MAP()

CXSuperTooltip::CXSuperTooltip() = default;

CXSuperTooltip::~CXSuperTooltip() = default;

BOOL CXSuperTooltip::Create(CWnd* pParentWnd, BOOL bBalloon)
{
    const BOOL created = CPPToolTip::Create(pParentWnd, bBalloon);
    if (created) InitDefaults();
    return created;
}

// BuildHtml's header-only branch overrides margins, corners, anchor height, border and shadow, so
// each build has to start from these values again.
void CXSuperTooltip::InitDefaults()
{
    SetSize(kSizeMarginX, 6);
    SetSize(kSizeMarginY, 4);
    SetSize(kSizeCornerX, 2);
    SetSize(kSizeCornerY, 2);
    SetSize(kSizeAnchorWidth, 0);
    SetSize(kSizeAnchorHeight, 0);
    SetBorder(0x767676, 1, 1);
    SetShadow(5, 5, 20, TRUE, 3, 3);
    SetNotify(TRUE);
    // Every tool BuildHtml adds brings its own colours or resets these first: this is never seen.
    SetBackColor(RGB(0xFF, 0, 0));
    GetDrawer().SetWrapWidth(kDefaultWidth);
    SetDelayTime(kDelayAutoPop, 60000);
    BOOL fading = FALSE;
    // If the system setting cannot be read, the fade-out time becomes 0, as when fading is off.
    if (!::SystemParametersInfoW(SPI_GETTOOLTIPFADE, 0, &fading, 0)) fading = FALSE;
    SetDelayTime(kDelayFadeOut, fading ? 80 : 0);
}

// Only null or empty text answers 0; a blank line still answers 1 for its line feed, so a caller
// can tell it from the end. The count covers the untrimmed text: "ab \ncd" gives "ab" and 4.
int CXSuperTooltip::ReadLine(LPCWSTR text, CString& line)
{
    line.Empty();
    if (text == nullptr) return 0;
    const wchar_t* end = wcschr(text, L'\n');
    const int length = end != nullptr ? static_cast<int>(end - text) : static_cast<int>(wcslen(text));
    line = CString(text, length);
    line.Trim();
    return end != nullptr ? length + 1 : length;
}

// For the body "A\nB" under a header, without rule or image, each line gets its own indent block
// and one break separates the blocks. Without indentation, a text line after the first is preceded
// by two breaks; a blank line adds just one.
CString CXSuperTooltip::FormatBody(const struSuperTipInfo& info) const
{
    CString result;
    const CString& body = info.sBody;
    const bool indented = !info.sHeader.IsEmpty() && info.nBodyImage == 0;
    int position = 0;
    while (position < body.GetLength())
    {
        CString line;
        const int consumed = ReadLine(static_cast<LPCWSTR>(body) + position, line);
        // A null character inside the body makes ReadLine answer 0 while position is still below
        // the length; without this exit the loop would never end.
        if (consumed == 0) break;
        if (position > 0) result += L"\r\n";
        if (!line.IsEmpty())
        {
            line = PlainText(line);
            // After a header rule the first line stays outside the indent tags; later lines are
            // indented as usual.
            const bool plainFirst = position == 0 && info.bHeaderRule;
            if (indented)
            {
                if (!plainFirst) result += L"<indent>";
                result += L"\r\n";
                result += line;
                if (!plainFirst) result += L"</indent>";
            }
            else
            {
                if (position > 0) result += L"\r\n";
                result += line;
            }
        }
        position += consumed;
    }
    return result;
}

CString CXSuperTooltip::BuildHtml(struSuperTipInfo& info)
{
    // This and the wrap width take effect before the checks below, so a call that answers an empty
    // string has still reset the look.
    InitDefaults();
    struToolInfo tool;
    const int width = info.nWidth != 0 ? info.nWidth : kDefaultWidth;
    GetDrawer().SetWrapWidth(width);
    if (info.pWnd == nullptr || !::IsWindow(info.pWnd->GetSafeHwnd())) return CString();

    if (m_nTipKind == kSuperTip)
    {
        if (info.sBody.IsEmpty()) return CString();
        tool.nIDTool = info.nToolId;
        // Styles and transparency are left out of the mask, so ApplyDefaults fills them in when
        // the tip shows; the effect bit also covers the granularity.
        tool.nMask = struToolInfo::kMaskEffect | struToolInfo::kMaskColors | struToolInfo::kMaskDirection |
                     struToolInfo::kMaskBehaviour;
        tool.nDirection = tipplacement::kLeftEdge;
        tool.nEffect = CPPDrawManager::kFillHShade;
        tool.nGranularity = 0;
        tool.nBehaviour = info.nBehaviour;
        tool.crBegin = info.rgbBegin;
        tool.crMid = info.rgbMid;
        tool.crEnd = info.rgbEnd;
        tool.nVirtualKeyCode = info.nVirtualKeyCode;
        tool.nVirtualKeyParam = info.nVirtualKeyParam;
        tool.bAnchorAtControl = TRUE;

        info.sHeader.Replace(L'\r', L' ');
        info.sBody.Replace(L'\r', L' ');
        info.sFooter.Replace(L'\r', L' ');

        CString font;
        font.Format(L"<font color=#%02X%02X%02X>", GetRValue(info.rgbText), GetGValue(info.rgbText),
                    GetBValue(info.rgbText));
        CString html = font;
        if (!info.sHeader.IsEmpty())
        {
            html += L"<b>" + PlainText(info.sHeader) + L"</b>";
            html += info.bHeaderRule ? RuleTag(info.rgbBegin) : CString(L"\r\n");
        }
        if (info.nBodyImage != 0)
        {
            // The image cell is 98 wide, so the wrap width grows by 100 to make room: the default
            // 212 becomes 312.
            GetDrawer().SetWrapWidth(width + 100);
            CString image;
            image.Format(L"<bmp idres=%u>", info.nBodyImage);
            html += L"<br><table><tr><td width=98>" + image + L"</td><td width=190>";
        }
        html += FormatBody(info) + L"</font>";
        if (info.nBodyImage != 0) html += L"</td></tr></table>";
        // The footer goes in unescaped so that its tags work; a literal "<" must already be
        // doubled by the caller.
        if (!info.sFooter.IsEmpty())
        {
            html += info.bFooterRule ? RuleTag(info.rgbEnd) : CString(L"\r\n");
            if (info.nFooterImage != 0)
            {
                CString image;
                image.Format(L"<td width=20><ilst idres=%u mask cx=16 cy=16 width=100%% height=100%%></td><br>\r\n",
                             info.nFooterImage);
                html += L"\r\n<table>\r\n<tr>\r\n" + image + L"<td><b>" + font + info.sFooter + L"</b></td></font>" +
                        L"</tr></table>";
            }
            else
                html += L"\r\n<b>" + info.sFooter + L"</b>\r\n";
        }
        else if (info.nBodyImage != 0)
            html += L"\r\n";
        tool.sTooltip = html;
        AddTool(info.pWnd, &tool);
        return html;
    }

    if (m_nTipKind == kHeaderOnly && !info.sHeader.IsEmpty())
    {
        SetBackColor(::GetSysColor(COLOR_INFOBK));
        SetChildWindowLookup(TRUE);
        SetSize(kSizeMarginX, 4);
        SetSize(kSizeMarginY, 2);
        SetSize(kSizeCornerX, 0);
        SetSize(kSizeCornerY, 0);
        SetSize(kSizeAnchorMargin, 40);
        SetSize(kSizeAnchorHeight, 8);
        SetShadow(0, 0, 50, TRUE, 7, 7);
        SetBorder(RGB(0, 0, 0), 1, 1);
        tool.nMask = struToolInfo::kMaskDirection | struToolInfo::kMaskBehaviour;
        tool.nDirection = tipplacement::kLeftEdge | tipplacement::kNearEnd;
        tool.nBehaviour = struToolInfo::kMultipleShow | struToolInfo::kCloseOverTool | struToolInfo::kCloseOverTip |
                          struToolInfo::kDisableAutoPop;
        // Without anchoring ShowTip skips the control lookup, so the tip is placed from the given
        // point and is not moved above a control at the monitor's bottom.
        tool.bAnchorAtControl = FALSE;
        info.sHeader.Replace(L'\r', L' ');
        const CString html = PlainText(info.sHeader);
        tool.sTooltip = html;
        AddTool(info.pWnd, &tool);
        return html;
    }
    return CString();
}
