// Notifications reflected to the controls that sent them.
#include <gtest/gtest.h>
#include "WindowTestSupport.h"
#include "support/PixelCapture.h"
#include "support/WindowDriver.h"
#include "support/MessagePump.h"

using namespace windowtests;

namespace
{

// Drives notifications through a real parent window and checks whether the parent, the control's
// own object or both handle them. For WM_COMMAND, WM_NOTIFY and WM_DRAWITEM, MFC offers the
// message to the child object first, and the parent's map entry is tried only when the child
// declines. For WM_CTLCOLOR and WM_HSCROLL the parent's handler runs first, and the child hears of
// it only through the CWnd base call. The parent, the button and the trackbar log into one vector,
// parent.calls, so its order is the order of handling. A control takes part only after
// SubclassWindow has bound an object to its handle.
const int kButtonId = 100;
const int kStaticId = 101;
const int kTrackId = 102;
// NMHDR::code is unsigned, so the negative code is cast once here; the map entries and SendNotify
// must use the same converted value to match.
const UINT kNotifyCode = (UINT)-1234;

class CParentWnd : public CWnd
{
public:
    std::vector<std::string> calls;
    // Borrowed handle: this class never deletes it.
    HBRUSH parentBrush = NULL;
    // While false, colour requests go straight to CWnd and leave no log entry, so an empty log
    // does not mean that the handler was skipped.
    bool handleCtlColor = false;
    bool callBaseCtlColor = false;

protected:
    afx_msg void OnButtonClicked() { calls.push_back("parent-clicked"); }
    afx_msg void OnButtonNotify(NMHDR*, LRESULT* pResult)
    {
        // The result tells who wrote last: 5 is the parent, 9 is the child.
        calls.push_back("parent-notify");
        *pResult = 5;
    }
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
    {
        if (!handleCtlColor) return CWnd::OnCtlColor(pDC, pWnd, nCtlColor);
        calls.push_back("parent-ctlcolor");
        if (callBaseCtlColor)
        {
            HBRUSH hbr = CWnd::OnCtlColor(pDC, pWnd, nCtlColor);
            // The base can return a default brush even for a control without an object, so a
            // non-null brush alone does not prove that the control chose it. A permanent CWnd for
            // the handle is required too; otherwise parentBrush is returned.
            if (hbr != NULL && CWnd::FromHandlePermanent(pWnd->m_hWnd) != NULL) return hbr;
        }
        return parentBrush;
    }
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
    {
        calls.push_back("parent-hscroll");
        // The base call does the reflecting. Without it the trackbar's object would never see the
        // scroll.
        CWnd::OnHScroll(nSBCode, nPos, pScrollBar);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CParentWnd, CWnd)
    ON_BN_CLICKED(kButtonId, &CParentWnd::OnButtonClicked)
    ON_NOTIFY(kNotifyCode, kButtonId, &CParentWnd::OnButtonNotify)
    ON_WM_CTLCOLOR()
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

class CReflectingButton : public CWnd
{
public:
    // Must be set before the first reflected message, as the handlers dereference it unchecked.
    // SetUp points it at parent.calls.
    std::vector<std::string>* calls = nullptr;
    // FALSE passes the notification on to the parent, TRUE ends it at the child.
    BOOL notifyResult = FALSE;
    BOOL clickResult = TRUE;
    bool useExClick = false;

protected:
    // A plain reflect handler returns nothing and so counts as having handled the message; only
    // the _EX forms can pass it on.
    afx_msg void OnClicked() { calls->push_back("child-clicked"); }
    afx_msg BOOL OnClickedEx()
    {
        calls->push_back("child-clicked-ex");
        return clickResult;
    }
    afx_msg BOOL OnNotifyEx(NMHDR*, LRESULT* pResult)
    {
        // Written even when the handler declines. With notifyResult FALSE the parent then
        // overwrites this 9 with its 5.
        calls->push_back("child-notify");
        *pResult = 9;
        return notifyResult;
    }
    afx_msg void DrawItem(LPDRAWITEMSTRUCT lpDIS)
    {
        calls->push_back("child-drawitem " + std::to_string(lpDIS->itemID));
    }
    DECLARE_MESSAGE_MAP()
};

// The two button codes use different macro forms, so one class covers both the unconditional and
// the conditional reflection.
BEGIN_MESSAGE_MAP(CReflectingButton, CWnd)
    ON_CONTROL_REFLECT(BN_DOUBLECLICKED, &CReflectingButton::OnClicked)
    ON_CONTROL_REFLECT_EX(BN_CLICKED, &CReflectingButton::OnClickedEx)
    ON_NOTIFY_REFLECT_EX(kNotifyCode, &CReflectingButton::OnNotifyEx)
    ON_WM_DRAWITEM_REFLECT()
END_MESSAGE_MAP()

class CColouredStatic : public CWnd
{
public:
    // Owns the brush whose handle CtlColor returns, so it has to live as long as the control may
    // paint with it.
    CBrush brush;
    int calls = 0;

protected:
    // A non-null brush tells MFC that the control has answered; a null one would leave the choice
    // to the parent.
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor)
    {
        ++calls;
        EXPECT_EQ((UINT)CTLCOLOR_STATIC, nCtlColor);
        pDC->SetBkColor(RGB(255, 0, 0));
        return (HBRUSH)brush.GetSafeHandle();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CColouredStatic, CWnd)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class CReflectingTrack : public CWnd
{
public:
    std::vector<std::string>* calls = nullptr;

protected:
    afx_msg void HScroll(UINT nSBCode, UINT) { calls->push_back("child-hscroll " + std::to_string(nSBCode)); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectingTrack, CWnd)
    ON_WM_HSCROLL_REFLECT()
END_MESSAGE_MAP()

struct WndReflection : ::testing::Test
{
    // Declared before button, so it is destroyed after it and the log that button points to
    // outlives its user.
    CParentWnd parent;
    CReflectingButton button;
    HWND hButton = NULL;

    void SetUp() override
    {
        ASSERT_NE(nullptr, CreateHost(parent, WS_POPUP));
        // Created through Win32 alone, so no CWnd stands behind the handle until a test subclasses
        // it.
        hButton = ::CreateWindowExW(0, L"BUTTON", L"b", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_NOTIFY, 5, 5, 80, 24,
                                    parent.m_hWnd, (HMENU)(INT_PTR)kButtonId, NULL, NULL);
        ASSERT_NE(nullptr, hButton);
        button.calls = &parent.calls;
    }
    // Destroying the parent takes its child windows along, while the fixture's button object still
    // exists.
    void TearDown() override { parent.DestroyWindow(); }

    LRESULT SendNotify()
    {
        // MFC finds the child object through the first field, the sender's handle; id and code
        // then select the map entry.
        NMHDR nm = {hButton, (UINT_PTR)kButtonId, kNotifyCode};
        return ::SendMessageW(parent.m_hWnd, WM_NOTIFY, kButtonId, (LPARAM)&nm);
    }
};

} // namespace

// With no permanent object for hButton there is nothing to reflect to, and the parent's entry is
// the first to match.
TEST_F(WndReflection, ControlNotificationsGoToTheParentUntilTheControlHasAnObject)
{
    ::SendMessageW(parent.m_hWnd, WM_COMMAND, MAKEWPARAM(kButtonId, BN_CLICKED), (LPARAM)hButton);
    EXPECT_EQ((std::vector<std::string>{"parent-clicked"}), parent.calls);
}

TEST_F(WndReflection, ControlReflectHandlesTheClickInsteadOfTheParent)
{
    ASSERT_TRUE(button.SubclassWindow(hButton));
    ::SendMessageW(parent.m_hWnd, WM_COMMAND, MAKEWPARAM(kButtonId, BN_DOUBLECLICKED), (LPARAM)hButton);
    EXPECT_EQ((std::vector<std::string>{"child-clicked"}), parent.calls);

    // A real click: the _EX handler returns TRUE, so the parent is not asked.
    parent.calls.clear();
    testsupport::PressButton(hButton);
    testsupport::PumpPending();
    EXPECT_EQ((std::vector<std::string>{"child-clicked-ex"}), parent.calls);

    // Returning FALSE lets the parent handle it as well.
    parent.calls.clear();
    button.clickResult = FALSE;
    ::SendMessageW(parent.m_hWnd, WM_COMMAND, MAKEWPARAM(kButtonId, BN_CLICKED), (LPARAM)hButton);
    EXPECT_EQ((std::vector<std::string>{"child-clicked-ex", "parent-clicked"}), parent.calls);
}

TEST_F(WndReflection, NotifyReflectExFalseLetsTheParentHandleItTooAndTrueStopsIt)
{
    ASSERT_TRUE(button.SubclassWindow(hButton));
    button.notifyResult = FALSE;
    // The child writes 9 and returns FALSE, then the parent writes 5, which SendMessage returns.
    EXPECT_EQ(5, SendNotify());
    EXPECT_EQ((std::vector<std::string>{"child-notify", "parent-notify"}), parent.calls);

    parent.calls.clear();
    button.notifyResult = TRUE;
    EXPECT_EQ(9, SendNotify());
    EXPECT_EQ((std::vector<std::string>{"child-notify"}), parent.calls);
}

TEST_F(WndReflection, OwnerDrawIsReflectedToTheControl)
{
    ASSERT_TRUE(button.SubclassWindow(hButton));
    // The DC stays null, which is enough because DrawItem only logs itemID and draws nothing.
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = kButtonId;
    dis.itemID = 3;
    dis.hwndItem = hButton;
    EXPECT_EQ(TRUE, ::SendMessageW(parent.m_hWnd, WM_DRAWITEM, kButtonId, (LPARAM)&dis));
    EXPECT_EQ((std::vector<std::string>{"child-drawitem 3"}), parent.calls);
}

TEST_F(WndReflection, CtlColorIsReflectedAndPaintsTheControl)
{
    HWND hStatic = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 40, 60, 20, parent.m_hWnd,
                                     (HMENU)(INT_PTR)kStaticId, NULL, NULL);
    ASSERT_NE(nullptr, hStatic);
    CColouredStatic coloured;
    coloured.brush.CreateSolidBrush(RGB(255, 0, 0));
    ASSERT_TRUE(coloured.SubclassWindow(hStatic));

    // The canvas starts blue, so a red pixel at its centre can only come from the control's
    // painting.
    testsupport::MemoryCanvas canvas(60, 20, RGB(0, 0, 255));
    testsupport::PrintClient(hStatic, canvas);
    EXPECT_EQ(RGB(255, 0, 0), canvas.Pixel(30, 10));
    EXPECT_GE(coloured.calls, 1);
    EXPECT_TRUE(parent.calls.empty());

    // A parent handler that calls the base still lets the control choose.
    parent.handleCtlColor = true;
    parent.callBaseCtlColor = true;
    // Black differs from the control's red brush, so the returned handle shows whose choice won.
    parent.parentBrush = (HBRUSH)::GetStockObject(BLACK_BRUSH);
    HDC hdc = ::GetDC(hStatic);
    LRESULT hbr = ::SendMessageW(parent.m_hWnd, WM_CTLCOLORSTATIC, (WPARAM)hdc, (LPARAM)hStatic);
    EXPECT_EQ((LRESULT)coloured.brush.GetSafeHandle(), hbr);
    // One that does not call the base wins over the control.
    parent.callBaseCtlColor = false;
    hbr = ::SendMessageW(parent.m_hWnd, WM_CTLCOLORSTATIC, (WPARAM)hdc, (LPARAM)hStatic);
    EXPECT_EQ((LRESULT)parent.parentBrush, hbr);
    ::ReleaseDC(hStatic, hdc);
}

TEST_F(WndReflection, ScrollNotificationsOfATrackbarAreReflected)
{
    HWND hTrack = ::CreateWindowExW(0, TRACKBAR_CLASSW, L"", WS_CHILD | WS_VISIBLE | TBS_HORZ, 0, 70, 150, 30,
                                    parent.m_hWnd, (HMENU)(INT_PTR)kTrackId, NULL, NULL);
    ASSERT_NE(nullptr, hTrack);
    ::SendMessageW(hTrack, WM_KEYDOWN, VK_RIGHT, 0);
    // Not subclassed yet, so only the parent can log. The empty check keeps front() from being
    // called on an empty vector.
    EXPECT_EQ("parent-hscroll", parent.calls.empty() ? "" : parent.calls.front());

    CReflectingTrack track;
    track.calls = &parent.calls;
    ASSERT_TRUE(track.SubclassWindow(hTrack));
    parent.calls.clear();
    ::SendMessageW(hTrack, WM_KEYDOWN, VK_RIGHT, 0);
    ASSERT_FALSE(parent.calls.empty());
    EXPECT_EQ("parent-hscroll", parent.calls[0]); // the parent's handler runs and calls the base...
    // At least two, not exactly two, because a trackbar can send further scroll codes for one key
    // press.
    ASSERT_GE(parent.calls.size(), 2u);
    EXPECT_EQ("child-hscroll " + std::to_string(TB_LINEDOWN), parent.calls[1]); // ...which reflects
}

namespace
{

class CCreationWatcher : public CWnd
{
public:
    std::vector<std::string> events;

protected:
    afx_msg void ParentNotify(UINT message, LPARAM)
    {
        // WM_PARENTNOTIFY packs the event in the low word and the child's id in the high word of
        // wParam; LOWORD keeps the event alone, such as 1 for WM_CREATE.
        events.push_back("parentnotify " + std::to_string(LOWORD(message)));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCreationWatcher, CWnd)
    ON_WM_PARENTNOTIFY_REFLECT()
END_MESSAGE_MAP()

} // namespace

TEST_F(WndReflection, CreateAndDestroyNotificationsAreReflectedToTheChild)
{
    CCreationWatcher child;
    ASSERT_TRUE(child.Create(NULL, L"", WS_VISIBLE, CRect(0, 0, 10, 10), &parent, 555));
    // The object is bound before creation ends, so it hears of its own creation.
    EXPECT_EQ((std::vector<std::string>{"parentnotify " + std::to_string(WM_CREATE)}), child.events);
    // The object is still attached while the window is being destroyed, so the second event
    // reaches it before the handle is gone.
    child.DestroyWindow();
    EXPECT_EQ((std::vector<std::string>{"parentnotify " + std::to_string(WM_CREATE),
                                        "parentnotify " + std::to_string(WM_DESTROY)}),
              child.events);
}
