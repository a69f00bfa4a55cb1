#pragma once
// Dialog templates built in memory for tests, item by item (dialog units), in the extended
// (DLGTEMPLATEEX) layout so that items carry 32-bit ids and the dialog a font.
#include <windows.h>
#include <string>
#include <vector>

namespace testsupport
{

class DialogTemplate
{
public:
    // Item classes by atom.
    static constexpr WORD kButton = 0x0080, kEdit = 0x0081, kStatic = 0x0082, kListBox = 0x0083, kScrollBar = 0x0084,
                          kComboBox = 0x0085;

    DialogTemplate(DWORD style, int x, int y, int cx, int cy, const wchar_t* title = L"");
    // The dialog's font (DS_SETFONT is added to the style).
    DialogTemplate& Font(WORD pointSize, const wchar_t* face);
    // A child control by class atom or by class name; WS_CHILD | WS_VISIBLE are added.
    DialogTemplate& AddItem(WORD classAtom, DWORD style, int x, int y, int cx, int cy, DWORD id,
                            const wchar_t* text = L"");
    DialogTemplate& AddItem(const wchar_t* className, DWORD style, int x, int y, int cx, int cy, DWORD id,
                            const wchar_t* text = L"");
    // The finished template (valid while this object lives and is not changed).
    LPCDLGTEMPLATE Get();
    int ItemCount() const { return static_cast<int>(m_items.size()); }

private:
    struct Item
    {
        DWORD style;
        int x, y, cx, cy;
        DWORD id;
        WORD classAtom;
        std::wstring className, text;
    };
    DWORD m_style;
    int m_x, m_y, m_cx, m_cy;
    std::wstring m_title;
    WORD m_pointSize = 0;
    std::wstring m_face;
    std::vector<Item> m_items;
    std::vector<WORD> m_words;
};

} // namespace testsupport
