#include "UGProgressType.h"
#include "UGCtrl.h"
#include "GridTheme.h"
#include <algorithm>

namespace
{
// {4585888D-D9EB-11D5-9B37-0050BAD44BCD}
const GUID kProgressId = {0x4585888D, 0xD9EB, 0x11D5, {0x9B, 0x37, 0x00, 0x50, 0xBA, 0xD4, 0x4B, 0xCD}};
const long kThemeChunk = 0x40000;
const long kThemeBar = 0x80000;
} // namespace

LPCTSTR CUGProgressType::GetName() { return L"Progress Bar"; }
LPCUGID CUGProgressType::GetTypeId() { return &kProgressId; }

int CUGProgressType::Percent(CUGCell* cell)
{
    if (!cell->IsPropertySet(UGCELL_TEXT_SET)) return 0;
    const long value = (long)cell->GetNumber();
    return (int)std::min(100L, std::max(0L, value));
}

CString CUGProgressType::Caption(CUGCell* cell, int percent)
{
    CString caption;
    if (cell->GetCellTypeStyle() == kLabelCaption)
    {
        if (LPCTSTR label = cell->GetLabel()) caption = label;
    }
    else
    {
        caption.Format(L"%% %ld", (long)percent);
    }
    return caption;
}

void CUGProgressType::Draw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current)
{
    if (!m_fixedThemeChoice) m_useThemes = cell->UseThemes() ? 1 : 0;
    HDC hdc = dc->GetSafeHdc();
    DrawBorder(dc, rect, rect, cell);
    const int percent = Percent(cell);
    const CString caption = Caption(cell, percent);

    HGDIOBJ oldFont = nullptr;
    if (cell->GetFont() && cell->GetFont()->GetSafeHandle())
        oldFont = ::SelectObject(hdc, cell->GetFont()->GetSafeHandle());

    // Where the themed caption goes.
    SIZE extent = {};
    ::GetTextExtentPoint32W(hdc, caption, caption.GetLength(), &extent);
    const short alignment = cell->GetAlignment();
    int x, y;
    if (alignment & UG_ALIGNCENTER)
        x = rect->left + (rect->right - rect->left - extent.cx) / 2;
    else if (alignment & UG_ALIGNRIGHT)
        x = rect->right - extent.cx - 3;
    else
        x = rect->left + 3;
    if (alignment & UG_ALIGNVCENTER)
        y = rect->top + (rect->bottom - rect->top - extent.cy) / 2;
    else if (alignment & UG_ALIGNBOTTOM)
        y = rect->bottom - extent.cy - 1;
    else
        y = rect->top + 1;

    DrawBackground(dc, rect, cell->GetBackColor(), row, col, cell, current, selected);
    RECT bar = *rect;
    bar.top += 1;
    bar.bottom -= 1;
    const int split = bar.left + ((bar.right - bar.left) * percent) / 100;
    const int state = GridTheme::StateFromFlags(selected, current);
    const bool themes = m_useThemes && GridTheme::IsThemed();

    RECT filled = bar;
    filled.right = split;
    if (!(themes && GridTheme::DrawBackground(hdc, kThemeChunk, state, &filled)))
        DrawBackground(dc, &filled, cell->GetHighlightBackColor(), row, col, nullptr, current, selected);
    if (themes) DrawThemedText(hdc, x, y, &filled, caption, caption.GetLength(), DT_NOPREFIX, kThemeChunk, state);
    if (percent < 100)
    {
        RECT rest = bar;
        rest.left = split;
        if (!(themes && GridTheme::DrawBackground(hdc, kThemeBar, state, &rest)))
            DrawBackground(dc, &rest, cell->GetBackColor(), row, col, nullptr, current, selected);
        if (themes) DrawThemedText(hdc, x, y, &rest, caption, caption.GetLength(), DT_NOPREFIX, kThemeBar, state);
    }

    ::SetTextColor(hdc, cell->GetTextColor());
    ::SetBkMode(hdc, TRANSPARENT);
    CString text = caption;
    RECT whole = *rect;
    ::DrawTextW(hdc, text.GetBuffer(), -1, &whole, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    text.ReleaseBuffer();
    if (oldFont) ::SelectObject(hdc, oldFont);
}

void CUGProgressType::GetBestSize(CDC* dc, CSize* size, CUGCell* cell)
{
    const int percent = Percent(cell);
    cell->SetText(Caption(cell, percent));
    CUGCellType::GetBestSize(dc, size, cell);
}
