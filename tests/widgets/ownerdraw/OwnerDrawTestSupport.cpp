#include "OwnerDrawTestSupport.h"
#include "support/MessagePump.h"

namespace odtest {

HostWindow::HostWindow(int x, int y, int width, int height)
{
    LPCTSTR windowClass = AfxRegisterWndClass(0, ::LoadCursorW(NULL, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
    CreateEx(WS_EX_TOPMOST, windowClass, L"owner-draw host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, x, y, width,
             height, NULL, NULL);
}

HostWindow::~HostWindow()
{
    if (m_hWnd) DestroyWindow();
}

BOOL HostWindow::OnCommand(WPARAM wParam, LPARAM lParam)
{
    commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
    return CWnd::OnCommand(wParam, lParam);
}

int HostWindow::CountCommands(UINT id, UINT code) const
{
    int count = 0;
    for (const auto& command : commands)
        if (command.first == id && command.second == code) ++count;
    return count;
}

DialogTemplate::DialogTemplate(DWORD style, int x, int y, int cx, int cy)
{
    m_words.push_back(LOWORD(style));
    m_words.push_back(HIWORD(style));
    m_words.push_back(0);   // extended style
    m_words.push_back(0);
    m_countIndex = m_words.size();
    m_words.push_back(0);   // item count
    m_words.push_back((WORD)x);
    m_words.push_back((WORD)y);
    m_words.push_back((WORD)cx);
    m_words.push_back((WORD)cy);
    m_words.push_back(0);   // no menu
    m_words.push_back(0);   // default class
    m_words.push_back(0);   // no title
}

void DialogTemplate::Align()
{
    if (m_words.size() % 2) m_words.push_back(0);   // DWORD alignment
}

void DialogTemplate::AddItem(WORD classAtom, DWORD style, int x, int y, int cx, int cy, WORD id, const wchar_t* text)
{
    Align();
    style |= WS_CHILD | WS_VISIBLE;
    m_words.push_back(LOWORD(style));
    m_words.push_back(HIWORD(style));
    m_words.push_back(0);
    m_words.push_back(0);
    m_words.push_back((WORD)x);
    m_words.push_back((WORD)y);
    m_words.push_back((WORD)cx);
    m_words.push_back((WORD)cy);
    m_words.push_back(id);
    m_words.push_back(0xFFFF);
    m_words.push_back(classAtom);
    for (const wchar_t* c = text; *c; ++c) m_words.push_back((WORD)*c);
    m_words.push_back(0);
    m_words.push_back(0);   // no creation data
    ++m_words[m_countIndex];
}

LPCDLGTEMPLATE DialogTemplate::Get()
{
    Align();
    return reinterpret_cast<LPCDLGTEMPLATE>(m_words.data());
}

HBITMAP MakeBitmap(int width, int height, COLORREF fill, RECT inner, COLORREF innerColour)
{
    HDC screen = ::GetDC(NULL);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
    HDC dc = ::CreateCompatibleDC(screen);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    HBRUSH brush = ::CreateSolidBrush(fill);
    RECT all = {0, 0, width, height};
    ::FillRect(dc, &all, brush);
    ::DeleteObject(brush);
    brush = ::CreateSolidBrush(innerColour);
    ::FillRect(dc, &inner, brush);
    ::DeleteObject(brush);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::ReleaseDC(NULL, screen);
    return bitmap;
}

bool MoveCursorTo(POINT screen)
{
    ::SetCursorPos(screen.x, screen.y);
    return testsupport::PumpUntil(
        [&] {
            POINT now;
            ::GetCursorPos(&now);
            return now.x == screen.x && now.y == screen.y;
        },
        2000);
}

} // namespace odtest
