/*
 * Gathers a dialog's settings and items through chained calls and lays them out as one run of
 * WORDs that Windows reads as a dialog template. Font and AddItem only store values; Get does all
 * the writing, from scratch on each call. The fields have no names or offsets in the buffer, so
 * the order of the pushes is the format.
 */
#include "support/DialogTemplate.h"

namespace testsupport
{

namespace
{
// Low word first, as a DWORD lies in memory: 0x50010080 becomes 0x0080, 0x5001.
void PushDword(std::vector<WORD>& words, DWORD value)
{
    words.push_back(LOWORD(value));
    words.push_back(HIWORD(value));
}
// An empty text still writes its terminator, which the reader needs to find the next field.
void PushString(std::vector<WORD>& words, const std::wstring& text)
{
    for (wchar_t c : text) words.push_back(static_cast<WORD>(c));
    words.push_back(0);
}
// Two WORDs make a DWORD, so an odd count gets one zero: 13 words become 14, and 14 stay.
void AlignDword(std::vector<WORD>& words)
{
    if (words.size() % 2) words.push_back(0);
}
} // namespace

DialogTemplate::DialogTemplate(DWORD style, int x, int y, int cx, int cy, const wchar_t* title)
    : m_style(style), m_x(x), m_y(y), m_cx(cx), m_cy(cy), m_title(title ? title : L"")
{
}

DialogTemplate& DialogTemplate::Font(WORD pointSize, const wchar_t* face)
{
    m_pointSize = pointSize;
    m_face = face;
    return *this;
}

DialogTemplate& DialogTemplate::AddItem(WORD classAtom, DWORD style, int x, int y, int cx, int cy, DWORD id,
                                        const wchar_t* text)
{
    // The empty class name tells Get to write the atom instead.
    m_items.push_back({style | WS_CHILD | WS_VISIBLE, x, y, cx, cy, id, classAtom, L"", text ? text : L""});
    return *this;
}

DialogTemplate& DialogTemplate::AddItem(const wchar_t* className, DWORD style, int x, int y, int cx, int cy, DWORD id,
                                        const wchar_t* text)
{
    m_items.push_back({style | WS_CHILD | WS_VISIBLE, x, y, cx, cy, id, 0, className, text ? text : L""});
    return *this;
}

LPCDLGTEMPLATE DialogTemplate::Get()
{
    // DLGTEMPLATEEX: version 1, signature 0xFFFF, help id, extended style, style, count, position,
    // menu, class, title, [font], then DWORD-aligned DLGITEMTEMPLATEEX items.
    m_words.clear();
    const DWORD style = m_style | (m_face.empty() ? 0 : DS_SETFONT);
    m_words.push_back(1);
    m_words.push_back(0xFFFF);
    PushDword(m_words, 0); // help id
    PushDword(m_words, 0); // extended style
    PushDword(m_words, style);
    m_words.push_back(static_cast<WORD>(m_items.size()));
    for (int v : {m_x, m_y, m_cx, m_cy}) m_words.push_back(static_cast<WORD>(v));
    m_words.push_back(0); // no menu
    m_words.push_back(0); // the dialog class
    PushString(m_words, m_title);
    // Tests the same style value that was written to the header, so the font block is present
    // exactly when the header announces it.
    if (style & DS_SETFONT)
    {
        m_words.push_back(m_pointSize);
        m_words.push_back(FW_NORMAL);
        m_words.push_back(0); // italic 0, character set 0
        PushString(m_words, m_face);
    }
    for (const Item& item : m_items)
    {
        AlignDword(m_words);
        PushDword(m_words, 0); // help id
        PushDword(m_words, 0); // extended style
        PushDword(m_words, item.style);
        for (int v : {item.x, item.y, item.cx, item.cy}) m_words.push_back(static_cast<WORD>(v));
        PushDword(m_words, item.id);
        if (item.className.empty())
        {
            // 0xFFFF marks the next word as a class atom rather than the first letter of a name.
            m_words.push_back(0xFFFF);
            m_words.push_back(item.classAtom);
        }
        else
        {
            PushString(m_words, item.className);
        }
        PushString(m_words, item.text);
        m_words.push_back(0); // no creation data
    }
    AlignDword(m_words);
    return reinterpret_cast<LPCDLGTEMPLATE>(m_words.data());
}

} // namespace testsupport
