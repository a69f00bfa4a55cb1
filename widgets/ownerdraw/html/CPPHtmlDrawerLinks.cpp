// CPPHtmlDrawer: the links of the last drawing pass (hit tests, hover, activation), the hand
// cursor, and the frames of animated image strips.
#include "CPPHtmlDrawer.h"
#include "widgets/ownerdraw/CHyperLink.h"
#include <afx.h>

// Maps mouse positions to the link areas in m_links: a point is tested against them, then either
// hover is reported to one window and the hand cursor shown, or a click opens the target or goes
// to another window as a message. Setting a target to a null window switches its messages off.
// Drawing rebuilds the areas, so an index holds only until the next repaint. The hand cursor has
// to be loaded before hovering can show it.
void CPPHtmlDrawer::SetHoverTarget(HWND wnd, UINT message, LPARAM lParam)
{
    m_hHoverWnd = wnd;
    m_nHoverMsg = wnd != nullptr ? message : 0;
    m_hoverLParam = wnd != nullptr ? lParam : 0;
}

// The last argument is dropped: the lParam sent with a click is the one handed to ActivateLink.
void CPPHtmlDrawer::SetLinkClickTarget(HWND wnd, UINT message, LPARAM)
{
    m_hClickWnd = wnd;
    m_nClickMsg = wnd != nullptr ? message : 0;
}

// All four edges count as inside, so where areas touch or overlap the one with the lowest index
// wins. -1 means that no area was hit.
int CPPHtmlDrawer::HitTestLinks(POINT point) const
{
    for (size_t i = 0; i < m_links.size(); ++i)
    {
        const HtmlLinkArea& area = m_links[i];
        if (point.x >= area.left && point.x <= area.right && point.y >= area.top && point.y <= area.bottom)
            return static_cast<int>(i);
    }
    return -1;
}

BOOL CPPHtmlDrawer::TrackLinkHover(POINT point)
{
    const int index = HitTestLinks(point);
    if (index < 0)
    {
        if (m_nHoverLink != -2)
        {
            // -2 stands for "no link". It is stored before the message goes out, so leaving a link
            // is reported once and not for each further move outside.
            m_nHoverLink = -2;
            if (m_hHoverWnd != nullptr && m_nHoverMsg != 0)
                ::SendMessageW(m_hHoverWnd, m_nHoverMsg, static_cast<WPARAM>(-2), m_hoverLParam);
        }
        return FALSE;
    }
    const HtmlLinkArea& area = m_links[index];
    // Link numbers are compared, not indexes: moving between two pieces with the same number sends
    // nothing.
    if (area.number != m_nHoverLink)
    {
        m_nHoverLink = area.number;
        if (m_hHoverWnd != nullptr && m_nHoverMsg != 0)
            ::SendMessageW(m_hHoverWnd, m_nHoverMsg, static_cast<WPARAM>(area.number), m_hoverLParam);
    }
    // The message may have repainted and rebuilt the areas: look the piece up again.
    const int again = HitTestLinks(point);
    if (again < 0 || m_links[again].text.empty() || m_hHandCursor == nullptr) return FALSE;
    ::SetCursor(m_hHandCursor);
    return TRUE;
}

void CPPHtmlDrawer::ActivateLinkAt(POINT point, LPARAM lParam)
{
    const int index = HitTestLinks(point);
    if (index >= 0) ActivateLink(index, lParam);
}

void CPPHtmlDrawer::ActivateLink(int index, LPARAM lParam)
{
    if (index < 0 || static_cast<size_t>(index) >= m_links.size()) return;
    // A copy: the receiver may repaint the tip, which rebuilds the areas.
    const HtmlLinkArea area = m_links[index];
    if (area.text.empty()) return;
    if (area.kind == 1)
        OpenLinkTarget(area.text, SW_SHOW);
    else if (area.kind == 2 && m_hClickWnd != nullptr && m_nClickMsg != 0)
        ::SendMessageW(m_hClickWnd, m_nClickMsg, reinterpret_cast<WPARAM>(area.text.c_str()), lParam);
}

HINSTANCE CPPHtmlDrawer::OpenLinkTarget(const std::wstring& target, int showCommand)
{
    // Tip texts come from language files: only web and mail addresses are opened, and the
    // ".htm" handler's fallback gets the address quoted.
    return CHyperLink::GotoURL(target.c_str(), showCommand);
}

LONG CPPHtmlDrawer::ReadRegistryDefault(HKEY root, LPCWSTR subKey, wchar_t* buffer, int length)
{
    if (buffer == nullptr || length <= 0) return ERROR_INVALID_PARAMETER;
    buffer[0] = 0;
    HKEY key = nullptr;
    const LONG status = ::RegOpenKeyExW(root, subKey, 0, KEY_QUERY_VALUE, &key);
    if (status != ERROR_SUCCESS) return status;
    wchar_t value[MAX_PATH] = {};
    LONG size = sizeof(value);
    // A default value that cannot be read still ends in ERROR_SUCCESS, with an empty buffer.
    if (::RegQueryValueW(key, nullptr, value, &size) != ERROR_SUCCESS) value[0] = 0;
    value[MAX_PATH - 1] = 0;
    ::lstrcpynW(buffer, value, length);
    ::RegCloseKey(key);
    return ERROR_SUCCESS;
}

void CPPHtmlDrawer::LoadHandCursor()
{
    if (m_hHandCursor != nullptr) return;
    m_hHandCursor = ::LoadCursorW(nullptr, IDC_HAND);
    if (m_hHandCursor != nullptr) return;
    wchar_t path[MAX_PATH] = {};
    const UINT length = ::GetWindowsDirectoryW(path, MAX_PATH);
    // The appended name needs 13 characters plus the terminator: "C:\Windows" with 10 becomes 23.
    if (length == 0 || length + 14 >= MAX_PATH) return;
    ::lstrcatW(path, L"\\winhlp32.exe");
    HMODULE module = ::LoadLibraryW(path);
    if (module == nullptr) return;
    if (HCURSOR cursor = ::LoadCursorW(module, MAKEINTRESOURCEW(106)))
    {
        // The module's cursor goes away with the module, so a copy is taken before FreeLibrary.
        // The flag is set for the copy alone, because the system cursor loaded above is shared and
        // must not be destroyed.
        m_hHandCursor = static_cast<HCURSOR>(::CopyIcon(cursor));
        m_bOwnHandCursor = m_hHandCursor != nullptr;
    }
    ::FreeLibrary(module);
}

BOOL CPPHtmlDrawer::StepAnimations()
{
    BOOL moved = FALSE;
    for (HtmlAnimation& animation : m_animations)
    {
        if (animation.frameCount <= 0) continue;
        ++animation.ticks;
        // With ticksPerFrame 2 and three frames, starting from zero, calls 2, 4 and 6 select
        // frames 1, 2 and 0.
        if (animation.ticks >= animation.ticksPerFrame)
        {
            if (++animation.frame >= animation.frameCount) animation.frame = 0;
            animation.ticks = 0;
            moved = TRUE;
        }
    }
    return moved;
}
