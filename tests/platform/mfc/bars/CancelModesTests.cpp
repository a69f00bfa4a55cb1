// AfxCancelModes on real windows: before a menu or a click goes to one window, a combo box dropped
// elsewhere closes its list and a window holding the mouse ends its mode.
#include <afxwin.h>
#include "support/HostWindow.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>
#include <tuple>

namespace
{

// A window that counts the WM_CANCELMODE it is sent, then lets the system end its capture.
class ModeWindow : public CWnd
{
public:
    int cancels = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_CANCELMODE) ++cancels;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class CancelModes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, testsupport::CreateHostWindow(
                               host, testsupport::HostOptions().Visible().Topmost().At(40, 40, 300, 240)));
        for (auto [pCombo, nStyle, nId] : {std::make_tuple(&dropList, (DWORD)CBS_DROPDOWNLIST, 11u),
                                           std::make_tuple(&dropDown, (DWORD)CBS_DROPDOWN, 12u)})
        {
            ASSERT_TRUE(pCombo->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | nStyle,
                                       CRect(10, nId == 11u ? 10 : 50, 150, 160), &host, nId));
            for (const wchar_t* text : {L"one", L"two", L"three"}) pCombo->AddString(text);
        }
        ASSERT_TRUE(
            other.Create(AfxRegisterWndClass(0), L"", WS_CHILD | WS_VISIBLE, CRect(170, 10, 290, 100), &host, 13));
    }
    void TearDown() override
    {
        if (::GetCapture() != NULL) ::ReleaseCapture();
        host.DestroyWindow();
    }
    // The combo box with the focus on `focus` (itself or its edit) and its list dropped.
    void Drop(CComboBox& combo, HWND focus)
    {
        ::SetFocus(focus);
        ASSERT_EQ(focus, ::GetFocus());
        combo.ShowDropDown(TRUE);
        ASSERT_TRUE(combo.GetDroppedState());
    }
    static HWND ListOf(CComboBox& combo)
    {
        COMBOBOXINFO info = {};
        info.cbSize = sizeof(info);
        return ::GetComboBoxInfo(combo.m_hWnd, &info) ? info.hwndList : NULL;
    }
    static HWND EditOf(CComboBox& combo)
    {
        COMBOBOXINFO info = {};
        info.cbSize = sizeof(info);
        return ::GetComboBoxInfo(combo.m_hWnd, &info) ? info.hwndItem : NULL;
    }

    CWnd host;
    CComboBox dropList, dropDown;
    ModeWindow other;
};

TEST_F(CancelModes, ADroppedComboBoxClosesUnlessTheMessageIsForItOrItsList)
{
    struct Case
    {
        const char* what;
        CComboBox* pCombo;
        bool focusOnEdit;
    };
    for (const Case& c :
         {Case{"drop-down list", &dropList, false}, Case{"drop-down, focus on its edit", &dropDown, true}})
    {
        SCOPED_TRACE(c.what);
        const HWND focus = c.focusOnEdit ? EditOf(*c.pCombo) : c.pCombo->m_hWnd;
        ASSERT_NE(nullptr, focus);
        // For the combo box itself, its edit or its own list: the list stays.
        for (HWND hWndRcvr : {c.pCombo->m_hWnd, focus, ListOf(*c.pCombo)})
        {
            Drop(*c.pCombo, focus);
            AfxCancelModes(hWndRcvr);
            EXPECT_TRUE(c.pCombo->GetDroppedState());
            c.pCombo->ShowDropDown(FALSE);
        }
        // For another window, or for none: it closes.
        for (HWND hWndRcvr : {host.m_hWnd, other.m_hWnd, (HWND)NULL})
        {
            Drop(*c.pCombo, focus);
            AfxCancelModes(hWndRcvr);
            EXPECT_FALSE(c.pCombo->GetDroppedState());
        }
    }
}

TEST_F(CancelModes, TheWindowHoldingTheMouseEndsItsMode)
{
    other.SetCapture();
    ASSERT_EQ(other.m_hWnd, ::GetCapture());
    // For the window itself its mode goes on.
    AfxCancelModes(other.m_hWnd);
    EXPECT_EQ(0, other.cancels);
    EXPECT_EQ(other.m_hWnd, ::GetCapture());
    AfxCancelModes(host.m_hWnd);
    EXPECT_EQ(1, other.cancels);
    EXPECT_EQ(NULL, ::GetCapture());
    // Nothing held, nothing sent.
    AfxCancelModes(host.m_hWnd);
    EXPECT_EQ(1, other.cancels);
}

} // namespace
