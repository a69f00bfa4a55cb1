#include "support/ControlFit.h"
#include <algorithm>
#include <sstream>

namespace testsupport
{
namespace
{

const int kGroupSideIndent = 6; // pixels between a group box's side line and what stands in it

std::wstring ClassOf(HWND window)
{
    wchar_t name[64] = L"";
    ::GetClassNameW(window, name, 64);
    return name;
}

std::wstring TextOf(HWND window)
{
    const int length = ::GetWindowTextLengthW(window);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(::GetWindowTextW(window, &text[0], length + 1)));
    return text;
}

std::string Narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t ch : text) out += ch < 0x80 ? static_cast<char>(ch) : '?';
    return out;
}

std::string Describe(HWND control)
{
    std::ostringstream out;
    out << "control " << ::GetDlgCtrlID(control) << " (" << Narrow(ClassOf(control)) << " \"" << Narrow(TextOf(control))
        << "\")";
    return out.str();
}

bool IsNamed(HWND window, const wchar_t* className) { return _wcsicmp(ClassOf(window).c_str(), className) == 0; }

DWORD StyleOf(HWND window) { return static_cast<DWORD>(::GetWindowLongW(window, GWL_STYLE)); }

bool IsGroupBox(HWND window) { return IsNamed(window, L"Button") && (StyleOf(window) & BS_TYPEMASK) == BS_GROUPBOX; }

// The text as drawn: "&x" underlines x and "&&" is one ampersand.
std::wstring WithoutPrefixes(const std::wstring& text)
{
    std::wstring out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == L'&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

RECT RectIn(HWND dialog, HWND control)
{
    RECT rect;
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(NULL, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

bool Inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

std::string RectText(const RECT& rect)
{
    std::ostringstream out;
    out << "(" << rect.left << "," << rect.top << ")-(" << rect.right << "," << rect.bottom << ")";
    return out.str();
}

// A device context with the control's font (the dialog's when the control has none of its own).
class FontDC
{
public:
    explicit FontDC(HWND control) : m_window(control), m_dc(::GetDC(control))
    {
        HFONT font = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
        if (font == NULL) font = reinterpret_cast<HFONT>(::SendMessageW(::GetParent(control), WM_GETFONT, 0, 0));
        if (font == NULL) font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
        m_old = ::SelectObject(m_dc, font);
        ::GetTextMetricsW(m_dc, &m_metrics);
    }
    ~FontDC()
    {
        ::SelectObject(m_dc, m_old);
        ::ReleaseDC(m_window, m_dc);
    }
    FontDC(const FontDC&) = delete;
    FontDC& operator=(const FontDC&) = delete;

    HDC dc() const { return m_dc; }
    const TEXTMETRICW& metrics() const { return m_metrics; }
    SIZE Line(const std::wstring& text) const
    {
        SIZE size = {0, m_metrics.tmHeight};
        if (!text.empty()) ::GetTextExtentPoint32W(m_dc, text.c_str(), static_cast<int>(text.size()), &size);
        return size;
    }
    // Word-wrapped into `width`: the width of the widest line (wider than `width` when a word does
    // not fit) and the height of all lines.
    SIZE Wrapped(const std::wstring& text, int width) const
    {
        RECT rect = {0, 0, width, 0};
        ::DrawTextW(m_dc, text.c_str(), static_cast<int>(text.size()), &rect,
                    DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
        return SIZE{rect.right - rect.left, rect.bottom - rect.top};
    }

private:
    HWND m_window;
    HDC m_dc;
    HGDIOBJ m_old;
    TEXTMETRICW m_metrics = {};
};

SIZE ClientSize(HWND control)
{
    RECT client;
    ::GetClientRect(control, &client);
    return SIZE{client.right, client.bottom};
}

} // namespace

TextRoom MeasureControlText(HWND control)
{
    TextRoom fit;
    const DWORD style = StyleOf(control);
    FontDC font(control);
    const SIZE client = ClientSize(control);
    std::wstring text = TextOf(control);
    bool wraps = false;

    if (IsNamed(control, L"Static"))
    {
        const DWORD type = style & SS_TYPEMASK;
        const bool textType =
            type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP;
        // A text the control shortens with an ellipsis is meant to be cut.
        if (!textType || (style & SS_ELLIPSISMASK) != 0 || text.empty()) return fit;
        if ((style & SS_NOPREFIX) == 0) text = WithoutPrefixes(text);
        wraps = type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT;
        fit.room = client;
    }
    else if (IsNamed(control, L"Button"))
    {
        if (text.empty()) return fit;
        text = WithoutPrefixes(text);
        wraps = (style & BS_MULTILINE) != 0;
        switch (style & BS_TYPEMASK)
        {
            case BS_GROUPBOX:
                // The caption sits on the frame, indented from both corners.
                fit.room = SIZE{client.cx - 2 * (font.metrics().tmAveCharWidth + 2), client.cy};
                wraps = false;
                break;
            case BS_CHECKBOX:
            case BS_AUTOCHECKBOX:
            case BS_3STATE:
            case BS_AUTO3STATE:
            case BS_RADIOBUTTON:
            case BS_AUTORADIOBUTTON:
                // The box, then half a character of space before the text.
                fit.room = SIZE{client.cx - (::GetSystemMetrics(SM_CXMENUCHECK) + font.metrics().tmAveCharWidth / 2),
                                client.cy};
                break;
            default:
                // Push buttons, owner-drawn ones included: the 3-D edge and the focus frame inside it.
                fit.room = SIZE{client.cx - 2 * (::GetSystemMetrics(SM_CXEDGE) + 1),
                                client.cy - 2 * ::GetSystemMetrics(SM_CYEDGE)};
                break;
        }
    }
    else if (IsNamed(control, L"Edit"))
    {
        if (text.empty()) return fit;
        RECT format = {};
        ::SendMessageW(control, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
        fit.room = SIZE{format.right - format.left, client.cy};
        wraps = (style & ES_MULTILINE) != 0;
        // A scrolling edit shows a longer line in part, as the user types it: only its height counts.
        if ((style & (ES_AUTOHSCROLL | ES_MULTILINE)) == ES_AUTOHSCROLL)
        {
            fit.text = font.Line(text);
            fit.text.cx = (std::min)(fit.text.cx, fit.room.cx);
            fit.measured = true;
            return fit;
        }
    }
    else if (IsNamed(control, L"ComboBox"))
    {
        // The closed box shows the chosen row beside its drop button.
        COMBOBOXINFO info = {};
        info.cbSize = sizeof(info);
        if (text.empty() || !::GetComboBoxInfo(control, &info)) return fit;
        fit.room = SIZE{info.rcItem.right - info.rcItem.left - 2, info.rcItem.bottom - info.rcItem.top};
    }
    else
    {
        return fit;
    }
    fit.text = wraps ? font.Wrapped(text, fit.room.cx) : font.Line(text);
    fit.measured = true;
    return fit;
}

std::vector<std::string> FindClippedControls(HWND dialog, bool hiddenToo)
{
    std::vector<std::string> faults;
    std::vector<HWND> controls, groups;
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child != NULL; child = ::GetWindow(child, GW_HWNDNEXT))
    {
        if (!hiddenToo && (StyleOf(child) & WS_VISIBLE) == 0) continue;
        (IsGroupBox(child) ? groups : controls).push_back(child);
    }
    RECT client;
    ::GetClientRect(dialog, &client);

    for (HWND control : controls)
    {
        // A list's chosen row is measured where a test asks for it: the dialogs' lists show a
        // clipped row whole in a tooltip.
        if (IsNamed(control, L"ComboBox")) continue;
        const TextRoom fit = MeasureControlText(control);
        if (fit.measured && (fit.text.cx > fit.room.cx || fit.text.cy > fit.room.cy))
        {
            std::ostringstream out;
            out << Describe(control) << ": the text needs " << fit.text.cx << " x " << fit.text.cy
                << " pixels, the control gives " << fit.room.cx << " x " << fit.room.cy;
            faults.push_back(out.str());
        }
    }
    for (HWND group : groups)
    {
        const TextRoom fit = MeasureControlText(group);
        if (fit.measured && fit.text.cx > fit.room.cx)
            faults.push_back(Describe(group) + ": the caption needs " + std::to_string(fit.text.cx) +
                             " pixels, the frame gives " + std::to_string(fit.room.cx));
    }

    // A control wholly outside the client area is not shown at all (a layout may park rows there).
    for (HWND control : controls)
    {
        const RECT rect = RectIn(dialog, control);
        RECT shown;
        if (::IntersectRect(&shown, &rect, &client) && !Inside(rect, client))
            faults.push_back(Describe(control) + " at " + RectText(rect) + " reaches out of the dialog's client area " +
                             RectText(client));
    }
    for (HWND group : groups)
    {
        const RECT frame = RectIn(dialog, group);
        if (!Inside(frame, client))
            faults.push_back(Describe(group) + " at " + RectText(frame) + " reaches out of the dialog's client area " +
                             RectText(client));
        // Inside the frame lines, and below the caption that stands on the top line. The group box
        // paints a few pixels inside its side lines as well: a label 4 pixels inside the left line
        // lost the stem of its first letter ("Jsed Space"), so a control keeps the caption's indent.
        FontDC font(group);
        RECT inner = frame;
        ::InflateRect(&inner, -kGroupSideIndent, -2);
        if (!TextOf(group).empty()) inner.top = frame.top + font.metrics().tmHeight;
        for (HWND control : controls)
        {
            const RECT rect = RectIn(dialog, control);
            RECT common;
            if (!::IntersectRect(&common, &rect, &frame) || Inside(frame, rect)) continue;
            if (!Inside(rect, inner))
                faults.push_back(Describe(control) + " at " + RectText(rect) + " crosses the frame of " +
                                 Describe(group) + ", whose inside is " + RectText(inner));
        }
    }
    // Two controls on one spot hide each other's parts.
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j)
        {
            const RECT a = RectIn(dialog, controls[i]), b = RectIn(dialog, controls[j]);
            RECT common;
            if (::IntersectRect(&common, &a, &b))
                faults.push_back(Describe(controls[i]) + " at " + RectText(a) + " overlaps " + Describe(controls[j]) +
                                 " at " + RectText(b));
        }
    return faults;
}

} // namespace testsupport
