/*
 * Runs two MFC static controls: a link that opens a web or mail address when clicked, and a label
 * with its own colours, font and blinking that opens its own text. For the link, attaching the
 * window prepares fonts, size, cursor and tooltip. The first mouse move then turns the hover look
 * on and starts a timer, which turns it off once the pointer has gone. A click goes through
 * GotoURL, whose result decides between the visited colour and an error box. Painting in both
 * controls reads the current state in CtlColor, so setters only store a value and invalidate. Both
 * classes filter addresses through IsOpenableAddress before the shell sees them.
 */
#include "CHyperLink.h"
#include <shellapi.h>
#include <windowsx.h>
#include <string>

IMPLEMENT_DYNAMIC(CHyperLink, CStatic)
IMPLEMENT_DYNAMIC(CLabel, CStatic)

namespace
{

// The skinning library is optional here: when the program has loaded it, message boxes are shown
// with dialog skinning off and the "GenDialog" skin is set again afterwards.
void CallSkinLibrary(bool disable)
{
    // Only looks for a module already in the process: it neither loads the library nor takes a
    // reference, so there is nothing to free.
    HMODULE skin = ::GetModuleHandleW(L"SkinMagic.dll");
    if (!skin) return;
    if (disable)
    {
        using Disable = BOOL(WINAPI*)();
        // The function is found by ordinal, not by name; a library without that ordinal yields
        // null and the call is skipped.
        if (auto fn = reinterpret_cast<Disable>(reinterpret_cast<void*>(::GetProcAddress(skin, MAKEINTRESOURCEA(10)))))
            fn();
    }
    else
    {
        using SetDefault = BOOL(WINAPI*)(const char*);
        if (auto fn =
                reinterpret_cast<SetDefault>(reinterpret_cast<void*>(::GetProcAddress(skin, MAKEINTRESOURCEA(8)))))
            fn("GenDialog");
    }
}

} // namespace

BEGIN_MESSAGE_MAP(CHyperLink, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_MOUSEMOVE()
    ON_WM_TIMER()
    ON_WM_SETCURSOR()
    ON_CONTROL_REFLECT(STN_CLICKED, &CHyperLink::OnClicked)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CHyperLink::CHyperLink() = default;

CHyperLink::~CHyperLink()
{
    m_underlinedFont.DeleteObject();
    if (m_toolTip.m_hWnd) m_toolTip.DestroyWindow();
    m_plainFont.DeleteObject();
    // The cursor is a copy made by CopyIcon in LoadHandCursor, so it belongs to this object and
    // not to the system.
    if (m_linkCursor) ::DestroyCursor(m_linkCursor);
}

void CHyperLink::SetColours(COLORREF link, COLORREF visited, COLORREF hover)
{
    m_linkColour = link;
    m_visitedColour = visited;
    m_hoverColour = hover;
    if (m_hWnd) Invalidate();
}

void CHyperLink::SetURL(CString url)
{
    m_url = url;
    if (m_hWnd)
    {
        // The size follows the window text, not the address; the address itself is only seen in
        // the tooltip.
        FitToText();
        if (m_toolTip.m_hWnd) m_toolTip.UpdateTipText(m_url, this, 1);
    }
}

void CHyperLink::SetUnderline(int mode)
{
    if (mode == m_underline) return;
    if (m_hWnd)
    {
        // ulHover and ulNone both start from the plain font. They differ only in OnMouseMove,
        // which underlines for ulHover alone.
        SetFont(mode == ulAlways ? &m_underlinedFont : &m_plainFont, TRUE);
        Invalidate();
    }
    m_underline = mode;
}

void CHyperLink::UpdateTipText(LPCTSTR text)
{
    if (m_toolTip.m_hWnd) m_toolTip.UpdateTipText(text, this, 1);
}

HFONT CHyperLink::CurrentFont() const { return m_hWnd ? (HFONT)::SendMessageW(m_hWnd, WM_GETFONT, 0, 0) : NULL; }

COLORREF CHyperLink::CurrentTextColour() const
{
    // Hovering wins over visited, and visited over the normal colour.
    return m_hovering ? m_hoverColour : m_visited ? m_visitedColour : m_linkColour;
}

void CHyperLink::PreSubclassWindow()
{
    // Without SS_NOTIFY a static control sends no STN_CLICKED and lets mouse messages fall through
    // to its parent, so neither click nor hover would work.
    ModifyStyle(0, SS_NOTIFY);
    CString text;
    GetWindowText(text);
    // Address and caption fill in for each other: a missing address is taken from the caption, and
    // a missing caption then shows the address.
    if (m_url.IsEmpty()) m_url = text;
    if (text.IsEmpty()) SetWindowText(m_url);

    HFONT font = (HFONT)::SendMessageW(m_hWnd, WM_GETFONT, 0, 0);
    if (!font) font = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    if (!font) font = (HFONT)::GetStockObject(ANSI_VAR_FONT);
    LOGFONTW description = {};
    ::GetObjectW(font, sizeof(description), &description);
    // Old fonts go first, because a CFont can hold only one GDI object and the window may be
    // attached more than once.
    m_plainFont.DeleteObject();
    m_underlinedFont.DeleteObject();
    m_plainFont.CreateFontIndirect(&description);
    // Both fonts come from the same description and differ only in the underline, so switching
    // between them on hover does not change the face or size.
    description.lfUnderline = TRUE;
    m_underlinedFont.CreateFontIndirect(&description);

    // Must follow the font creation, since the text is measured in the underlined font, and
    // precede the tooltip, whose tool rectangle is the fitted client area.
    FitToText();
    LoadHandCursor();

    if (m_underline != ulHover)
    {
        SetFont(&m_plainFont, TRUE);
        Invalidate();
        m_underline = ulHover;
    }
    if (m_toolTip.m_hWnd) m_toolTip.DestroyWindow();
    m_toolTip.Create(this, 0);
    CRect client;
    GetClientRect(&client);
    // The tool id 1 is the one SetURL and UpdateTipText use to change the text later.
    m_toolTip.AddTool(this, m_url, &client, 1);
    CStatic::PreSubclassWindow();
}

// Resizes the control to its text, so that only the text itself reacts to the mouse. The edge or
// centre that the alignment style holds fixed stays in place.
void CHyperLink::FitToText()
{
    if (!m_hWnd || !m_adjustToFit) return;
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    // SetWindowPos takes a child's position in its parent's client coordinates, not in screen
    // ones.
    if (CWnd* parent = GetParent()) parent->ScreenToClient(&window);
    CString text;
    GetWindowText(text);
    CClientDC dc(this);
    HGDIOBJ old = ::SelectObject(dc, m_underlinedFont.m_hObject ? m_underlinedFont.m_hObject
                                                                : ::GetStockObject(DEFAULT_GUI_FONT));
    SIZE extent = {};
    ::GetTextExtentPoint32W(dc, text, text.GetLength(), &extent);
    ::SelectObject(dc, old);
    // Adds the frame around the client area: a window 104 wide with a client width of 100 and text
    // of 60 becomes 64 wide.
    extent.cx += window.Width() - client.Width();
    extent.cy += window.Height() - client.Height();

    const DWORD style = GetStyle();
    if (style & SS_CENTERIMAGE)
    {
        // Vertically centred text keeps its middle: a height of 40 with text of 16 gives 12, taken
        // off the top and the bottom.
        const int shrink = (window.Height() - extent.cy) / 2;
        window.top += shrink;
        window.bottom -= shrink;
    }
    else
    {
        window.bottom = window.top + extent.cy;
    }
    const DWORD alignment = style & SS_TYPEMASK;
    if (alignment == SS_CENTER)
    {
        // Negative when the text is wider than the window, which then grows on both sides: width
        // 100 and text 140 give -20, so each edge moves out by 20.
        const int shrink = (window.Width() - extent.cx) / 2;
        window.left += shrink;
        window.right -= shrink;
    }
    else if (alignment == SS_RIGHT)
    {
        window.left = window.right - extent.cx;
    }
    else
    {
        window.right = window.left + extent.cx;
    }
    SetWindowPos(NULL, window.left, window.top, window.Width(), window.Height(), SWP_NOZORDER);
}

void CHyperLink::LoadHandCursor()
{
    if (m_linkCursor) return;
    wchar_t folder[MAX_PATH] = {};
    ::GetWindowsDirectoryW(folder, MAX_PATH);
    std::wstring path = std::wstring(folder) + L"\\winhlp32.exe";
    if (HMODULE module = ::LoadLibraryExW(path.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE))
    {
        // The copy is needed because the loaded cursor belongs to the module, which is freed just
        // below.
        if (HCURSOR cursor = ::LoadCursorW(module, MAKEINTRESOURCEW(106))) m_linkCursor = (HCURSOR)::CopyIcon(cursor);
        ::FreeLibrary(module);
    }
    // Newer systems no longer carry the hand in winhlp32.exe; the system's own hand replaces it.
    if (!m_linkCursor)
    {
        if (HCURSOR hand = ::LoadCursorW(NULL, IDC_HAND)) m_linkCursor = (HCURSOR)::CopyIcon(hand);
    }
}

HBRUSH CHyperLink::CtlColor(CDC* pDC, UINT)
{
    ::SetTextColor(pDC->m_hDC, CurrentTextColour());
    ::SetBkMode(pDC->m_hDC, TRANSPARENT);
    // The hollow brush, together with OnEraseBkgnd claiming the erasing as done, leaves the
    // parent's background visible behind the text.
    return (HBRUSH)::GetStockObject(NULL_BRUSH);
}

void CHyperLink::OnMouseMove(UINT nFlags, CPoint point)
{
    // Only the first move over the control does the work; later moves find the flag set, so font
    // and timer are not set again.
    if (!m_hovering)
    {
        m_hovering = TRUE;
        if (m_underline == ulHover) SetFont(&m_underlinedFont, TRUE);
        Invalidate();
        SetTimer(m_timerId, 100, NULL);
    }
    CStatic::OnMouseMove(nFlags, point);
}

void CHyperLink::OnTimer(UINT_PTR nIDEvent)
{
    // No message reports the pointer leaving, so each tick compares the cursor position with the
    // client area.
    DWORD position = ::GetMessagePos();
    CPoint point(GET_X_LPARAM(position), GET_Y_LPARAM(position));
    ScreenToClient(&point);
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point))
    {
        m_hovering = FALSE;
        KillTimer(m_timerId);
        if (m_underline != ulAlways) SetFont(&m_plainFont, TRUE);
        client.bottom += 10;
        InvalidateRect(&client);
    }
    CStatic::OnTimer(nIDEvent);
}

BOOL CHyperLink::OnSetCursor(CWnd*, UINT, UINT)
{
    if (m_linkCursor)
    {
        ::SetCursor(m_linkCursor);
        // TRUE ends the processing; otherwise the default handling would put the class cursor
        // back.
        return TRUE;
    }
    return FALSE;
}

BOOL CHyperLink::OnEraseBkgnd(CDC*) { return TRUE; }

void CHyperLink::OnClicked()
{
    // Cleared first, so that a successful click shows the visited colour rather than the hover
    // colour until the mouse moves again.
    m_hovering = FALSE;
    const int result = (int)(INT_PTR)GotoURL(m_url, SW_SHOW);
    // The shell reports success as a value above 32. A failed attempt also clears an earlier
    // visited mark.
    m_visited = result > 32;
    if (m_visited)
    {
        if (m_hWnd) Invalidate();
    }
    else
    {
        ::MessageBeep(MB_ICONEXCLAMATION);
        ShowOpenError(result);
    }
}

BOOL CHyperLink::DestroyWindow()
{
    // The timer belongs to the window, so it is stopped while the handle still exists.
    KillTimer(m_timerId);
    return CStatic::DestroyWindow();
}

BOOL CHyperLink::PreTranslateMessage(MSG* pMsg)
{
    // The tooltip sees mouse messages only when they are relayed to it here.
    if (m_toolTip.m_hWnd) m_toolTip.RelayEvent(pMsg);
    return CStatic::PreTranslateMessage(pMsg);
}

BOOL CHyperLink::IsOpenableAddress(LPCTSTR url)
{
    if (!url) return FALSE;
    std::wstring address = url;
    for (wchar_t c : address)
        if (c < 0x20 || c == L'"') return FALSE;
    auto startsWith = [&address](const wchar_t* prefix)
    {
        size_t length = wcslen(prefix);
        return address.size() > length && _wcsnicmp(address.c_str(), prefix, length) == 0;
    };
    return startsWith(L"http://") || startsWith(L"https://") || startsWith(L"mailto:");
}

BOOL CHyperLink::ReadRegistryDefault(HKEY root, LPCTSTR subKey, CString& value)
{
    HKEY key;
    if (::RegOpenKeyExW(root, subKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return FALSE;
    wchar_t buffer[MAX_PATH] = {};
    // The size is in bytes and leaves out the last character. As the buffer starts zeroed, the
    // text stays terminated; a value that does not fit makes the query fail, and value is left
    // unchanged.
    LONG size = sizeof(buffer) - sizeof(wchar_t);
    const LONG status = ::RegQueryValueW(key, NULL, buffer, &size);
    ::RegCloseKey(key);
    if (status != ERROR_SUCCESS) return FALSE;
    value = buffer;
    return TRUE;
}

BOOL CHyperLink::BuildHandlerCommand(LPCTSTR handlerCommand, LPCTSTR url, CString& command)
{
    std::wstring text = handlerCommand ? handlerCommand : L"";
    size_t cut = text.find(L"\"%1\"");
    if (cut == std::wstring::npos) cut = text.find(L"%1");
    if (cut != std::wstring::npos) text.erase(cut);
    text += L" \"";
    text += url ? url : L"";
    text += L"\"";
    // The line must fit the handler's command line buffer with its terminator; a cut address
    // would open something else.
    if (text.size() >= (size_t)kCommandLineLength) return FALSE;
    command = text.c_str();
    return TRUE;
}

HINSTANCE CHyperLink::GotoURL(LPCTSTR url, int showCmd)
{
    // Refused addresses return a shell error code, so callers handle them like any failed open.
    // Since quotes are refused here, an address cannot end its quoted argument early in
    // BuildHandlerCommand.
    if (!IsOpenableAddress(url)) return (HINSTANCE)(INT_PTR)SE_ERR_ACCESSDENIED;
    HINSTANCE result = ::ShellExecuteW(NULL, L"open", url, NULL, NULL, showCmd);
    if ((INT_PTR)result > 32) return result;

    // Fallback when the shell fails: the default value of .htm names a file class, whose open
    // command is then run directly. If a step fails, the shell's own error is returned.
    CString handler;
    if (!ReadRegistryDefault(HKEY_CLASSES_ROOT, L".htm", handler)) return result;
    CString commandKey = handler + L"\\shell\\open\\command";
    CString handlerCommand;
    if (!ReadRegistryDefault(HKEY_CLASSES_ROOT, commandKey, handlerCommand)) return result;
    CString command;
    if (!BuildHandlerCommand(handlerCommand, url, command)) return result;
    CStringA narrow(command);
    return (HINSTANCE)(INT_PTR)::WinExec(narrow, (UINT)showCmd);
}

CString CHyperLink::OpenErrorText(int code)
{
    switch (code)
    {
        case 0: return L"The operating system is out\nof memory or resources.";
        case SE_ERR_FNF: return L"The specified file was not found.";
        case SE_ERR_PNF: return L"The specified path was not found.";
        case SE_ERR_ACCESSDENIED: return L"The operating system denied\naccess to the specified file.";
        case SE_ERR_OOM: return L"There was not enough memory to complete the operation.";
        case ERROR_BAD_FORMAT: return L"The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image).";
        case SE_ERR_SHARE: return L"A sharing violation occurred. ";
        case SE_ERR_ASSOCINCOMPLETE: return L"The filename association is\nincomplete or invalid.";
        case SE_ERR_DDETIMEOUT: return L"The DDE transaction could not\nbe completed because the request timed out.";
        case SE_ERR_DDEFAIL: return L"The DDE transaction failed.";
        case SE_ERR_DDEBUSY:
            return L"The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed.";
        case SE_ERR_NOASSOC: return L"There is no application associated\nwith the given filename extension.";
        case SE_ERR_DLLNOTFOUND: return L"The specified dynamic-link library was not found.";
        default:
        {
            // Codes without a text keep their number for the user: 6 gives "Unknown Error (6)
            // occurred."
            CString text;
            text.Format(L"Unknown Error (%d) occurred.", code);
            return text;
        }
    }
}

void CHyperLink::ShowOpenError(int code)
{
    CString message = CString(L"Unable to open hyperlink:\n\n") + OpenErrorText(code);
    CallSkinLibrary(true);
    // The box is modal, so the skin is set again only after the user has closed it.
    AfxMessageBox(message, MB_ICONEXCLAMATION);
    CallSkinLibrary(false);
}

/////////////////////////////////////////////////////////////////////////////
// CLabel

BEGIN_MESSAGE_MAP(CLabel, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_SETCURSOR()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_WM_CREATE()
END_MESSAGE_MAP()

CLabel::CLabel()
{
    m_textColour = ::GetSysColor(COLOR_WINDOWTEXT);
    // The label owns both brushes for its whole life: the setters replace them and the destructor
    // deletes them, while CtlColor merely lends them out.
    m_background = ::CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
    m_secondBackground = ::CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
    m_fontDescription = LOGFONTW{};
    wcscpy(m_fontDescription.lfFaceName, L"Arial");
    m_fontDescription.lfHeight = 14;
    m_fontDescription.lfWeight = 956;
    m_fontDescription.lfCharSet = DEFAULT_CHARSET;
    m_font.CreateFontIndirect(&m_fontDescription);
}

CLabel::~CLabel()
{
    m_font.DeleteObject();
    ::DeleteObject(m_background);
    ::DeleteObject(m_secondBackground);
}

void CLabel::SetTextColour(COLORREF colour)
{
    m_textColour = colour;
    if (m_hWnd) Invalidate();
}

void CLabel::SetBackgroundColour(COLORREF colour)
{
    ::DeleteObject(m_background);
    m_background = ::CreateSolidBrush(colour);
    if (m_hWnd) Invalidate();
}

void CLabel::SetBlinkColour(COLORREF colour)
{
    ::DeleteObject(m_secondBackground);
    m_secondBackground = ::CreateSolidBrush(colour);
}

void CLabel::SetBlink(int mode, UINT periodMs)
{
    if (!m_hWnd) return;
    // Text blinking may be in its blank phase, so the saved text goes back first; otherwise the
    // read below would save an empty string.
    if (m_blinkMode == BlinkText && mode != BlinkText) SetWindowText(m_savedText);
    m_blinkMode = mode;
    m_blinkState = FALSE;
    if (mode == BlinkNone)
    {
        KillTimer(kBlinkTimer);
        Invalidate();
        return;
    }
    GetWindowText(m_savedText);
    // Setting a timer with the same id replaces the running one, so a new period takes effect
    // without a second timer.
    SetTimer(kBlinkTimer, periodMs, NULL);
}

HBRUSH CLabel::CtlColor(CDC* pDC, UINT nCtlColor)
{
    // NULL leaves the colouring to the parent.
    if (nCtlColor != CTLCOLOR_STATIC) return NULL;
    ::SelectObject(pDC->m_hDC, m_font.m_hObject);
    ::SetTextColor(pDC->m_hDC, m_textColour);
    ::SetBkMode(pDC->m_hDC, TRANSPARENT);
    // In colour blinking the state FALSE shows the second brush and TRUE the normal one; in the
    // other modes the normal brush is used.
    return (m_blinkMode == BlinkColour && !m_blinkState) ? m_secondBackground : m_background;
}

BOOL CLabel::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (m_cursor)
    {
        ::SetCursor(m_cursor);
        return TRUE;
    }
    return CStatic::OnSetCursor(pWnd, nHitTest, message);
}

void CLabel::OnTimer(UINT_PTR nIDEvent)
{
    const BOOL wasOn = m_blinkState;
    m_blinkState = !m_blinkState;
    if (m_blinkMode == BlinkText)
    {
        // The state starts FALSE with the text visible, so the first tick blanks it, the second
        // restores it, and so on.
        SetWindowText(wasOn ? m_savedText : CString());
    }
    else if (m_blinkMode == BlinkColour)
    {
        // No separate erase is asked for, which reduces flicker; UpdateWindow repaints at once
        // with the brush CtlColor now picks.
        Invalidate(FALSE);
        UpdateWindow();
    }
    CStatic::OnTimer(nIDEvent);
}

void CLabel::OnLButtonDown(UINT nFlags, CPoint point)
{
    CString text;
    GetWindowText(text);
    // Only web and mail addresses are opened: a label's text could name any file.
    if (CHyperLink::IsOpenableAddress(text)) ::ShellExecuteW(NULL, L"open", text, NULL, NULL, SW_SHOWNORMAL);
    CStatic::OnLButtonDown(nFlags, point);
}

int CLabel::OnCreate(LPCREATESTRUCT lpCreateStruct) { return CStatic::OnCreate(lpCreateStruct); }
