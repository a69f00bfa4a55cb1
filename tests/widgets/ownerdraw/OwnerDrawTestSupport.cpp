#include "OwnerDrawTestSupport.h"
#include "support/MessagePump.h"

namespace odtest
{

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
    m_words.push_back(0); // extended style
    m_words.push_back(0);
    m_countIndex = m_words.size();
    m_words.push_back(0); // item count
    m_words.push_back((WORD)x);
    m_words.push_back((WORD)y);
    m_words.push_back((WORD)cx);
    m_words.push_back((WORD)cy);
    m_words.push_back(0); // no menu
    m_words.push_back(0); // default class
    m_words.push_back(0); // no title
}

void DialogTemplate::Align()
{
    if (m_words.size() % 2) m_words.push_back(0); // DWORD alignment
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
    m_words.push_back(0); // no creation data
    ++m_words[m_countIndex];
}

LPCDLGTEMPLATE DialogTemplate::Get()
{
    Align();
    return reinterpret_cast<LPCDLGTEMPLATE>(m_words.data());
}

} // namespace odtest
