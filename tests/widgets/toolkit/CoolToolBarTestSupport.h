#pragma once
// What the cool toolbar's customisation and settings tests share: a combo box custom button, a
// bar that reads its button menu, and a frame that can answer its bars' notifications.
#include "widgets/toolkit/OXCoolToolBar.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace toolkittest
{

// A combo box over a separator. Clones live in the bar's list of clones and go with the test.
class TestComboButton : public COXCustomButton
{
public:
    explicit TestComboButton(bool failCreate = false) : m_failCreate(failCreate) {}
    CWnd* GetButtonWnd() override { return m_combo.m_hWnd != NULL ? &m_combo : NULL; }
    BOOL Create(UINT nID, COXCoolToolBar* pParentBar, DWORD dwStyle, DWORD, LPCTSTR, LPCTSTR) override
    {
        if (m_failCreate) return FALSE;
        return m_combo.Create(dwStyle | CBS_DROPDOWNLIST, CRect(0, 0, 60, 120), pParentBar, nID);
    }
    COXCustomButton* CloneForBar(COXCoolToolBar* pParentBar) override
    {
        auto clone = std::make_unique<TestComboButton>();
        if (!clone->Create((UINT)m_combo.GetDlgCtrlID(), pParentBar, WS_CHILD | WS_VISIBLE, 0, NULL, NULL)) return NULL;
        clones.push_back(std::move(clone));
        return clones.back().get();
    }
    void OnRemove() override { ++removed; }

    CComboBox m_combo;
    std::vector<std::unique_ptr<TestComboButton>> clones;
    int removed = 0;

private:
    bool m_failCreate;
};

class TestBar : public COXCoolToolBar
{
public:
    using COXCoolToolBar::m_bDragging;
    using COXCoolToolBar::m_bSuppressBookkeeping;
    using COXCoolToolBar::m_nDraggedButton;
    int MinButtonWidth() const { return m_nMinButtonWidth; }
    int MaxButtonWidth() const { return m_nMaxButtonWidth; }
    // The items of the last button menu (text, state), read when it opens and then closed.
    std::vector<std::pair<CString, UINT>> menuItems;
    bool menuOpened = false;
    // Real drags: an event set at the first drag-over with the keys `signalKeys` held once
    // `signalReady` allows (when given), the drag entries seen, and the presses whose handling (a
    // whole drag) has returned.
    HANDLE signalOnDragOver = NULL;
    DWORD signalKeys = 0;
    std::function<bool()> signalReady;
    int dragEnters = 0;
    int pressesHandled = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_OXDRAGENTER) ++dragEnters;
        if (message == WM_OXDRAGOVER && signalOnDragOver != NULL &&
            (reinterpret_cast<OXDROPTARGETRECORD*>(lParam)->dwKeyState & signalKeys) == signalKeys &&
            (!signalReady || signalReady()))
            ::SetEvent(signalOnDragOver);
        if (message == WM_LBUTTONDOWN)
        {
            const LRESULT result = COXCoolToolBar::WindowProc(message, wParam, lParam);
            ++pressesHandled;
            return result;
        }
        if (message == WM_INITMENUPOPUP)
        {
            menuOpened = true;
            menuItems.clear();
            HMENU hMenu = (HMENU)wParam;
            for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i)
            {
                WCHAR text[64] = L"";
                ::GetMenuStringW(hMenu, (UINT)i, text, 64, MF_BYPOSITION);
                menuItems.emplace_back(text, ::GetMenuState(hMenu, (UINT)i, MF_BYPOSITION));
            }
        }
        if (message == WM_ENTERIDLE) ::EndMenu();
        return COXCoolToolBar::WindowProc(message, wParam, lParam);
    }
};

// Custom buttons a test puts into the process-wide catalogue, taken out again when the object goes.
class CatalogueEntries
{
public:
    CatalogueEntries() = default;
    CatalogueEntries(const CatalogueEntries&) = delete;
    CatalogueEntries& operator=(const CatalogueEntries&) = delete;
    ~CatalogueEntries()
    {
        for (int id : m_ids)
        {
            OXCustomButtonCatalogue().RemoveKey(id);
            const int position = OXFindRegisteredCustomButton(id);
            if (position != -1) OXCustomButtonIds().RemoveAt(position);
        }
    }
    // Registers the object 80 pixels wide; its position in the catalogue.
    int Register(COXCustomButton* object, int id, int flags = OXCBD_SHOWANY, int image = -1)
    {
        _tagOXCUSTOMBUTTONDESCRIPTOR descriptor;
        descriptor.m_pObject = object;
        descriptor.m_nID = id;
        descriptor.m_nWidth = 80;
        descriptor.m_nFlags = flags;
        descriptor.m_nImage = image;
        m_ids.push_back(id);
        return OXRegisterCustomButton(descriptor);
    }

private:
    std::vector<int> m_ids;
};

// A frame that can answer its bars' notifications before the framework reflects them.
class NotifyFrame : public CFrameWnd
{
public:
    // True when it answered (with the given result).
    std::function<bool(NMHDR*, LRESULT&)> onNotify;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        LRESULT result = 0;
        if (message == WM_NOTIFY && onNotify && onNotify((NMHDR*)lParam, result)) return result;
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
};

// Where a combo box custom button over button `index` belongs, as "left,top,right" in the bar's
// client coordinates: the button's rectangle (TB_GETITEMRECT) less 2 pixels at each side, moved
// down as the bar moves combo boxes.
inline std::string PlaceText(int left, int top, int right)
{
    char text[48];
    std::snprintf(text, sizeof text, "%d,%d,%d", left, top, right);
    return text;
}
inline std::string ComboPlaceOver(COXCoolToolBar& bar, int index)
{
    CRect item, first;
    bar.SendMessage(TB_GETITEMRECT, index, (LPARAM)&item);
    bar.SendMessage(TB_GETITEMRECT, 0, (LPARAM)&first);
    return PlaceText(item.left + 2, item.top + (first.bottom - 22) / 2 + 1, item.right - 2);
}
// Where the window is, in the same terms.
inline std::string PlaceOf(COXCoolToolBar& bar, CWnd* window)
{
    if (window == NULL) return "no window";
    CRect rect;
    window->GetWindowRect(rect);
    bar.ScreenToClient(rect);
    return PlaceText(rect.left, rect.top, rect.right);
}

} // namespace toolkittest
