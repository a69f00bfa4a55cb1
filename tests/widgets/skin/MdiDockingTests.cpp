// The MDI docking host on real windows: the application object is a COXSkinnedApp whose main window
// is an MDI docking frame with sizable dock bars, a "Report" document template whose children can
// dock, a sizable bar that can float as an MDI window, and a pane status bar. Layouts, styles,
// menus and captions are read back through Win32.
#include "widgets/skin/OXMDIFrameWndSizeDock.h"
#include "widgets/skin/OXPaneStatusBar.h"
#include "widgets/skin/OXSizableMiniDockFrameWnd.h"
#include "widgets/skin/OXSizeDockBar.h"
#include "widgets/skin/OXSkinXP.h"
#include "widgets/skin/OXSkins.h"
#include "widgets/skin/OXStatusbarSkin.h"
#include "MdiDockingResources.h"
#include "support/MessagePump.h"
#include "support/MessageRecorder.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{

// What a document saw of its views when it closed: whether each view was back in its child and
// whether that child still counted as docked.
struct ClosingView
{
    bool inChild;
    bool childDocked;
};
std::vector<ClosingView> g_closingViews;

class CReportDoc : public CDocument
{
    DECLARE_DYNCREATE(CReportDoc)
public:
    bool refuse = false;
    BOOL CanCloseFrame(CFrameWnd* pFrame) override { return refuse ? FALSE : CDocument::CanCloseFrame(pFrame); }
    BOOL SaveModified() override { return refuse ? FALSE : CDocument::SaveModified(); }
    void OnCloseDocument() override
    {
        for (POSITION pos = GetFirstViewPosition(); pos != NULL;)
        {
            CView* pView = GetNextView(pos);
            COXMDIChildWndSizeDock* pChild =
                DYNAMIC_DOWNCAST(COXMDIChildWndSizeDock, CWnd::FromHandlePermanent(::GetParent(pView->m_hWnd)));
            g_closingViews.push_back({pChild != NULL, pChild != NULL && pChild->IsDocked()});
        }
        CDocument::OnCloseDocument();
    }
};
IMPLEMENT_DYNCREATE(CReportDoc, CDocument)

class CReportView : public CView
{
    DECLARE_DYNCREATE(CReportView)
public:
    int refreshes = 0;
    void OnDraw(CDC* pDC) override
    {
        CRect rect;
        GetClientRect(rect);
        pDC->FillSolidRect(rect, RGB(255, 255, 255));
    }

protected:
    afx_msg void OnRefresh() { ++refreshes; }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CReportView, CView)
BEGIN_MESSAGE_MAP(CReportView, CView)
    ON_COMMAND(ID_DOCK_REPORT_REFRESH, &CReportView::OnRefresh)
END_MESSAGE_MAP()

// A sizable bar that counts its own end.
class CCountedBar : public COXSizeControlBar
{
public:
    static int s_deleted;
    explicit CCountedBar(int nStyle) : COXSizeControlBar(nStyle) {}
    ~CCountedBar() override { ++s_deleted; }
};
int CCountedBar::s_deleted = 0;

class CHostApp : public COXSkinnedApp
{
public:
    std::vector<UINT> promptIds;
    std::vector<DWORD_PTR> helpIds;
    int DoMessageBox(LPCTSTR, UINT, UINT nIDPrompt) override
    {
        promptIds.push_back(nIDPrompt);
        return IDNO;
    }
    void WinHelp(DWORD_PTR dwData, UINT nCmd) override
    {
        if (nCmd == HELP_CONTEXT) helpIds.push_back(dwData);
    }
};

class CHostFrame : public COXMDIFrameWndSizeDock
{
protected:
    CDockBar* CreateDockBar() override { return new COXSizeDockBar; }
};

CString Caption(HWND hWnd)
{
    wchar_t text[256] = {};
    ::GetWindowTextW(hWnd, text, 256);
    return text;
}

CString MenuText(HMENU hMenu, int nPos)
{
    wchar_t text[128] = {};
    ::GetMenuStringW(hMenu, (UINT)nPos, text, 128, MF_BYPOSITION);
    return text;
}

class MdiDocking : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_closingViews.clear();
        app = new CHostApp;
        ASSERT_TRUE(app->SetCurrentSkin(L"Classic"));
        frame = new CHostFrame;
        ASSERT_TRUE(frame->LoadFrame(IDR_DOCK_HOST));
        hFrame = frame->m_hWnd;
        app->m_pMainWnd = frame;
        frame->EnableDocking(CBRS_ALIGN_ANY);
        frame->m_pFloatingFrameClass = RUNTIME_CLASS(COXSizableMiniDockFrameWnd);
        frame->MoveWindow(20, 20, 760, 560);
        frame->ShowWindow(SW_SHOWNORMAL);

        ASSERT_TRUE(statusBar.Create(frame));
        const UINT indicators[] = {ID_SEPARATOR,      ID_SEPARATOR,     ID_SEPARATOR,     ID_SEPARATOR,
                                   ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
        ASSERT_TRUE(statusBar.SetIndicators(indicators, 7));

        tools = std::make_unique<COXSizeControlBar>(OXSCB_CONTEXT_MENU | OXSCB_MDI_FLOAT_ITEM);
        ASSERT_TRUE(tools->Create(frame, L"Tools", 0xE810, WS_CHILD | WS_VISIBLE | CBRS_LEFT, CRect(0, 0, 160, 120)));
        tools->EnableDocking(CBRS_ALIGN_ANY);
        frame->DockControlBar(tools.get(), AFX_IDW_DOCKBAR_LEFT);
        frame->RecalcLayout();

        reports = new CMultiDocTemplate(IDR_DOCK_REPORT, RUNTIME_CLASS(CReportDoc),
                                        RUNTIME_CLASS(COXMDIChildWndSizeDock), RUNTIME_CLASS(CReportView));
        app->AddDocTemplate(reports);
    }
    void TearDown() override
    {
        for (POSITION pos = reports->GetFirstDocPosition(); pos != NULL;)
            static_cast<CReportDoc*>(reports->GetNextDoc(pos))->refuse = false;
        // The frame object goes with its window.
        if (::IsWindow(hFrame)) frame->SendMessage(WM_CLOSE);
        MSG msg;
        ::PeekMessageW(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE);
        tools.reset();
        delete app;
    }
    // A new "Report" document; its child is the active one.
    COXMDIChildWndSizeDock* OpenReport(CReportDoc** ppDoc = nullptr)
    {
        CReportDoc* doc = static_cast<CReportDoc*>(reports->OpenDocumentFile(NULL));
        EXPECT_NE(nullptr, doc);
        if (ppDoc != nullptr) *ppDoc = doc;
        return DYNAMIC_DOWNCAST(COXMDIChildWndSizeDock, frame->MDIGetActive());
    }
    // Two reports, the second (the active one) docked; false, with the failure reported, when a
    // step fails.
    bool OpenReportsSecondDocked(COXMDIChildWndSizeDock*& other, COXMDIChildWndSizeDock*& child)
    {
        other = OpenReport();
        child = OpenReport();
        EXPECT_NE(nullptr, other);
        EXPECT_NE(nullptr, child);
        if (other == nullptr || child == nullptr) return false;
        const bool docked = child->SetDocked(TRUE) != FALSE;
        EXPECT_TRUE(docked);
        return docked;
    }
    CRect ClientOfMDIClient()
    {
        CRect rect;
        ::GetClientRect(frame->m_hWndMDIClient, rect);
        return rect;
    }
    // A window's rectangle in the MDI client's client coordinates.
    CRect InMDIClient(CWnd* pWnd)
    {
        CRect rect;
        pWnd->GetWindowRect(rect);
        ::MapWindowPoints(NULL, frame->m_hWndMDIClient, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }
    UINT DockBarId(CControlBar* pBar) { return pBar->m_pDockBar != NULL ? pBar->m_pDockBar->GetDlgCtrlID() : 0; }

    int DocumentCount()
    {
        int n = 0;
        for (POSITION pos = reports->GetFirstDocPosition(); pos != NULL; reports->GetNextDoc(pos)) ++n;
        return n;
    }

    CHostApp* app = nullptr;
    CHostFrame* frame = nullptr;
    HWND hFrame = NULL;
    COXPaneStatusBar statusBar;
    std::unique_ptr<COXSizeControlBar> tools;
    CMultiDocTemplate* reports = nullptr;
};

TEST_F(MdiDocking, ADockedActiveChildIsTheActiveChildAndNeverMaximised)
{
    COXMDIChildWndSizeDock* first = OpenReport();
    COXMDIChildWndSizeDock* second = OpenReport();
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    ASSERT_TRUE(first->SetDocked(TRUE));
    EXPECT_FALSE(first->IsWindowVisible());
    frame->MDIActivate(first);
    second->CMDIChildWnd::MDIMaximize();
    BOOL bClientMaximized = FALSE;
    ASSERT_EQ(second, frame->CMDIFrameWnd::MDIGetActive(&bClientMaximized));
    ASSERT_TRUE(bClientMaximized);

    BOOL bMaximized = TRUE;
    EXPECT_EQ(first, frame->MDIGetActive(&bMaximized));
    EXPECT_FALSE(bMaximized);
    EXPECT_EQ(first, frame->GetActiveFrame());
    EXPECT_EQ(first, first->GetActiveChild());

    // An undocked child activated through the frame takes over from the docked one.
    frame->MDIActivate(second);
    EXPECT_EQ(second, frame->MDIGetActive());

    // A docked active child whose window has gone is no active child.
    frame->MDIActivate(first);
    ASSERT_EQ(first, frame->MDIGetActive());
    ASSERT_TRUE(first->DestroyWindow());
    bMaximized = TRUE;
    EXPECT_EQ(nullptr, frame->MDIGetActive(&bMaximized));
    EXPECT_FALSE(bMaximized);
}

TEST_F(MdiDocking, AClickActivationLeavesTheActiveBarAlone)
{
    tools->SetActive(TRUE, TRUE);
    ASSERT_EQ(tools.get(), frame->m_pActiveBar);
    tools->SetActive(FALSE, FALSE);
    ASSERT_EQ(tools.get(), frame->m_pActiveBar);

    frame->SendMessage(WM_ACTIVATE, MAKEWPARAM(WA_CLICKACTIVE, 0), 0);
    EXPECT_FALSE(tools->IsActive());
    frame->SendMessage(WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
    EXPECT_TRUE(tools->IsActive());
    frame->SendMessage(WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
    EXPECT_FALSE(tools->IsActive());

    // A bar that goes is forgotten.
    tools->DestroyWindow();
    EXPECT_EQ(nullptr, frame->m_pActiveBar);
}

TEST_F(MdiDocking, DockingNeedsTheDockingFrame)
{
    CMDIFrameWnd* plain = new CMDIFrameWnd;
    ASSERT_TRUE(plain->LoadFrame(IDR_DOCK_HOST, WS_OVERLAPPEDWINDOW));
    COXMDIChildWndSizeDock* child = new COXMDIChildWndSizeDock;
    ASSERT_TRUE(child->Create(NULL, L"plain child", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault,
                              plain));
    EXPECT_FALSE(child->IsInSizeDockFrame());
    EXPECT_FALSE(child->SetDocked(TRUE));
    EXPECT_FALSE(child->IsDocked());
    EXPECT_EQ(NULL, child->m_wndViewBar.m_hWnd);
    EXPECT_TRUE(child->GetStyle() & WS_VISIBLE);
    plain->DestroyWindow();
}

TEST_F(MdiDocking, AChildDocksOnTheFirstSideItsStyleAllows)
{
    const struct
    {
        DWORD dwDockStyle;
        UINT nDockBar;
    } cases[] = {
        {CBRS_ALIGN_ANY, AFX_IDW_DOCKBAR_TOP},
        {CBRS_ALIGN_BOTTOM | CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT, AFX_IDW_DOCKBAR_BOTTOM},
        {CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT, AFX_IDW_DOCKBAR_LEFT},
        {CBRS_ALIGN_RIGHT, AFX_IDW_DOCKBAR_RIGHT},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.dwDockStyle);
        COXMDIChildWndSizeDock* child = OpenReport();
        ASSERT_NE(nullptr, child);
        child->m_dwDockStyle = c.dwDockStyle;
        ASSERT_TRUE(child->SetDocked(TRUE, CBRS_ALIGN_TOP));
        EXPECT_TRUE(child->IsDocked());
        EXPECT_EQ(c.nDockBar, DockBarId(&child->m_wndViewBar));
        EXPECT_EQ(c.dwDockStyle, child->m_wndViewBar.m_dwDockStyle);
        // The view lives in the bar (in its wrapper while docked).
        CView* view = child->GetActiveView();
        ASSERT_NE(nullptr, view);
        EXPECT_TRUE(::IsChild(child->m_wndViewBar.m_hWnd, view->m_hWnd));
        EXPECT_FALSE(::IsChild(child->m_hWnd, view->m_hWnd));
        // Asking again changes nothing.
        EXPECT_TRUE(child->SetDocked(TRUE));
    }
}

TEST_F(MdiDocking, TheDockItemIsInTheSystemMenuAndTheContextMenus)
{
    COXMDIChildWndSizeDock* child = OpenReport();
    ASSERT_NE(nullptr, child);
    HMENU hSys = child->GetSystemMenu(FALSE)->GetSafeHmenu();
    ASSERT_NE(nullptr, hSys);
    const int nCount = ::GetMenuItemCount(hSys);
    ASSERT_GE(nCount, 2);
    EXPECT_EQ(0u, ::GetMenuItemID(hSys, nCount - 2));
    EXPECT_TRUE(::GetMenuState(hSys, (UINT)(nCount - 2), MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_EQ(OXDockCommandId(), ::GetMenuItemID(hSys, nCount - 1));
    EXPECT_STREQ(L"Dock window", MenuText(hSys, nCount - 1));
    EXPECT_FALSE(::GetMenuState(hSys, (UINT)(nCount - 1), MF_BYPOSITION) & MF_CHECKED);

    // The dock command from the system menu docks; the menus built while docked show it checked.
    child->SendMessage(WM_SYSCOMMAND, OXDockCommandId(), 0);
    ASSERT_TRUE(child->IsDocked());
    CMenu context;
    ASSERT_TRUE(context.CreatePopupMenu());
    child->m_wndViewBar.SendMessage(WM_OX_APPENDBARMENU, 0, (LPARAM)context.m_hMenu);
    ASSERT_EQ(1, ::GetMenuItemCount(context.m_hMenu));
    EXPECT_EQ(OXDockCommandId(), ::GetMenuItemID(context.m_hMenu, 0));
    EXPECT_TRUE(::GetMenuState(context.m_hMenu, 0, MF_BYPOSITION) & MF_CHECKED);
    // The system menu is not updated later.
    EXPECT_FALSE(::GetMenuState(hSys, (UINT)(nCount - 1), MF_BYPOSITION) & MF_CHECKED);

    // The dock command from the bar's menu undocks.
    child->m_wndViewBar.SendMessage(WM_COMMAND, MAKEWPARAM(OXDockCommandId(), 0), 0);
    EXPECT_FALSE(child->IsDocked());
    EXPECT_TRUE(child->IsWindowVisible());
}

TEST_F(MdiDocking, ADockedChildStaysHidden)
{
    COXMDIChildWndSizeDock* child = OpenReport();
    ASSERT_NE(nullptr, child);
    ASSERT_TRUE(child->SetDocked(TRUE));
    child->ModifyStyle(0, WS_VISIBLE);
    EXPECT_FALSE(child->GetStyle() & WS_VISIBLE);
    ASSERT_TRUE(child->SetDocked(FALSE));
    child->ModifyStyle(WS_VISIBLE, 0);
    child->ModifyStyle(0, WS_VISIBLE);
    EXPECT_TRUE(child->GetStyle() & WS_VISIBLE);
}

TEST_F(MdiDocking, AMaximisedChildDocksRestoredAndComesBackMaximised)
{
    COXMDIChildWndSizeDock* other = OpenReport();
    COXMDIChildWndSizeDock* child = OpenReport();
    ASSERT_NE(nullptr, other);
    ASSERT_NE(nullptr, child);
    child->MDIMaximize();
    ASSERT_TRUE(child->GetStyle() & WS_MAXIMIZE);

    ASSERT_TRUE(child->SetDocked(TRUE));
    EXPECT_FALSE(child->GetStyle() & WS_MAXIMIZE);
    EXPECT_FALSE(child->IsWindowVisible());
    BOOL bMaximized = TRUE;
    EXPECT_EQ(child, frame->MDIGetActive(&bMaximized));
    EXPECT_FALSE(bMaximized);
    // While docked it neither maximises nor restores.
    child->MDIMaximize();
    EXPECT_FALSE(child->GetStyle() & WS_MAXIMIZE);

    ASSERT_TRUE(child->SetDocked(FALSE));
    EXPECT_TRUE(child->IsWindowVisible());
    EXPECT_TRUE(child->GetStyle() & WS_MAXIMIZE);
    EXPECT_EQ(child, frame->MDIGetActive());
    CView* view = child->GetActiveView();
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(child->m_hWnd, ::GetParent(view->m_hWnd));
    // Undocked, it is an MDI window again: the MDI client's activations count.
    other->CMDIChildWnd::MDIActivate();
    EXPECT_EQ(other, frame->MDIGetActive());
}

TEST_F(MdiDocking, TheSecondWindowIsNumberedOnChildAndBar)
{
    CReportDoc* doc = nullptr;
    COXMDIChildWndSizeDock* first = OpenReport(&doc);
    ASSERT_NE(nullptr, first);
    doc->SetTitle(L"Report");
    frame->SendMessage(WM_COMMAND, ID_WINDOW_NEW);
    COXMDIChildWndSizeDock* second = DYNAMIC_DOWNCAST(COXMDIChildWndSizeDock, frame->MDIGetActive());
    ASSERT_NE(nullptr, second);
    ASSERT_NE(first, second);
    EXPECT_STREQ(L"Report:2", Caption(second->m_hWnd));
    EXPECT_STREQ(L"Report:1", Caption(first->m_hWnd));

    ASSERT_TRUE(second->SetDocked(TRUE));
    EXPECT_STREQ(L"Report:2", Caption(second->m_wndViewBar.m_hWnd));
    second->OnUpdateFrameTitle(TRUE);
    EXPECT_STREQ(L"Report:2", Caption(second->m_wndViewBar.m_hWnd));
    // The frame's caption names the document of the docked active child, undecorated.
    frame->MDIActivate(second);
    EXPECT_STREQ(L"Dock Host - Report", Caption(frame->m_hWnd));
}

TEST_F(MdiDocking, WindowNewWithoutADocumentReportsTheCommandFailure)
{
    COXMDIChildWndSizeDock* child = new COXMDIChildWndSizeDock;
    ASSERT_TRUE(child->Create(NULL, L"no document"));
    ASSERT_EQ(child, frame->MDIGetActive());
    frame->SendMessage(WM_COMMAND, ID_WINDOW_NEW);
    ASSERT_EQ(1u, app->promptIds.size());
    EXPECT_EQ(61705u, app->promptIds[0]);
}

TEST_F(MdiDocking, ClosingTheFrameUndocksEveryChildFirst)
{
    COXMDIChildWndSizeDock* first = OpenReport();
    COXMDIChildWndSizeDock* second = OpenReport();
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    ASSERT_TRUE(first->SetDocked(TRUE));
    ASSERT_TRUE(second->SetDocked(TRUE, CBRS_ALIGN_BOTTOM));
    // The frame object goes with its window: only its handle is asked afterwards.
    frame->SendMessage(WM_CLOSE);
    EXPECT_FALSE(::IsWindow(hFrame));
    ASSERT_EQ(2u, g_closingViews.size());
    // The views went back into their children; the children keep their docked state, which only
    // docking and undocking them by their own command changes.
    for (const ClosingView& view : g_closingViews)
    {
        EXPECT_TRUE(view.inChild);
        EXPECT_TRUE(view.childDocked);
    }
}

TEST_F(MdiDocking, ClosingTheDocumentOfADockedChildClosesThatChildOnly)
{
    enum How
    {
        CloseDocument, // the document closed by the program
        CloseChild,    // the child's own close
        CloseCommand   // the File menu's Close, given to the main frame
    };
    const struct
    {
        How how;
        bool floating;
        bool asksToSave;
    } cases[] = {
        {CloseDocument, false, false}, {CloseDocument, true, false}, {CloseChild, false, true},
        {CloseChild, true, true},      {CloseCommand, false, true},  {CloseCommand, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "how " << c.how << (c.floating ? ", floating" : ", docked"));
        COXMDIChildWndSizeDock* otherChild = OpenReport();
        CReportDoc* doc = nullptr;
        COXMDIChildWndSizeDock* child = OpenReport(&doc);
        ASSERT_NE(nullptr, otherChild);
        ASSERT_NE(nullptr, child);
        ASSERT_TRUE(child->SetDocked(TRUE));
        if (c.floating) frame->FloatControlBar(&child->m_wndViewBar, CPoint(300, 300));
        ASSERT_EQ(c.floating, child->m_wndViewBar.IsFloating() != FALSE);
        frame->MDIActivate(child);
        ASSERT_EQ(child, frame->MDIGetActive());
        doc->SetModifiedFlag();
        const HWND hChild = child->m_hWnd;
        const HWND hBar = child->m_wndViewBar.m_hWnd;
        app->promptIds.clear();

        if (c.how == CloseDocument)
            doc->OnCloseDocument();
        else if (c.how == CloseChild)
            child->SendMessage(WM_CLOSE);
        else
            frame->SendMessage(WM_COMMAND, ID_FILE_CLOSE);

        // The main frame and the other document live on; the docked child goes with its bar.
        ASSERT_TRUE(::IsWindow(hFrame));
        EXPECT_TRUE(frame->IsWindowVisible());
        EXPECT_TRUE(::IsWindow(otherChild->m_hWnd));
        EXPECT_FALSE(::IsWindow(hChild));
        EXPECT_FALSE(::IsWindow(hBar));
        ASSERT_EQ(1, DocumentCount());
        // A modified document asks before its last frame closes, wherever that frame's view is.
        ASSERT_EQ(c.asksToSave ? 1u : 0u, app->promptIds.size());
        if (c.asksToSave)
        {
            EXPECT_EQ((UINT)AFX_IDP_ASK_TO_SAVE, app->promptIds[0]);
        }

        otherChild->SendMessage(WM_CLOSE);
        ASSERT_EQ(0, DocumentCount());
    }
}

TEST_F(MdiDocking, ADocumentThatRefusesToCloseKeepsChildAndBar)
{
    CReportDoc* doc = nullptr;
    COXMDIChildWndSizeDock* child = OpenReport(&doc);
    ASSERT_NE(nullptr, child);
    ASSERT_TRUE(child->SetDocked(TRUE));
    doc->refuse = true;

    child->SendMessage(WM_CLOSE);
    EXPECT_TRUE(::IsWindow(child->m_hWnd));
    EXPECT_TRUE(::IsWindow(child->m_wndViewBar.m_hWnd));
    EXPECT_FALSE(child->IsDestroying());
    EXPECT_TRUE(child->IsDocked());

    // Floating, the bar's frame asks the document too.
    frame->FloatControlBar(&child->m_wndViewBar, CPoint(300, 300));
    CFrameWnd* floating = child->m_wndViewBar.GetParentFrame();
    ASSERT_TRUE(floating != nullptr && floating->IsKindOf(RUNTIME_CLASS(COXSizableMiniDockFrameWnd)));
    floating->SendMessage(WM_CLOSE);
    EXPECT_TRUE(::IsWindow(child->m_hWnd));
    EXPECT_TRUE(child->m_wndViewBar.IsFloating());

    // The frame's close asks the documents first and stays open.
    frame->SendMessage(WM_CLOSE);
    EXPECT_TRUE(::IsWindow(frame->m_hWnd));
    EXPECT_FALSE(frame->m_bClosing);

    // Allowed, the floating frame's close closes the child with its bar.
    doc->refuse = false;
    const HWND hChild = child->m_hWnd;
    floating->SendMessage(WM_CLOSE);
    EXPECT_FALSE(::IsWindow(hChild));
}

TEST_F(MdiDocking, AFloatingViewBarOffersTheDockItemAndActivatesWithItsChild)
{
    COXMDIChildWndSizeDock *other = nullptr, *child = nullptr;
    ASSERT_TRUE(OpenReportsSecondDocked(other, child));
    frame->FloatControlBar(&child->m_wndViewBar, CPoint(320, 260));
    COXSizableMiniDockFrameWnd* floating =
        DYNAMIC_DOWNCAST(COXSizableMiniDockFrameWnd, child->m_wndViewBar.GetParentFrame());
    ASSERT_NE(nullptr, floating);

    // The Classic skin keeps a view bar's caption inactive while its child is not the active one.
    frame->MDIActivate(other);
    EXPECT_FALSE(floating->SendMessage(WM_NCACTIVATE, TRUE, 0));
    frame->MDIActivate(child);
    EXPECT_TRUE(floating->SendMessage(WM_NCACTIVATE, TRUE, 0));

    CMenu* pSys = floating->GetSystemMenu(FALSE);
    ASSERT_NE(nullptr, pSys);
    floating->SendMessage(WM_INITMENUPOPUP, (WPARAM)pSys->m_hMenu, MAKELPARAM(0, TRUE));
    const int nCount = pSys->GetMenuItemCount();
    ASSERT_GE(nCount, 2);
    EXPECT_EQ(OXDockCommandId(), pSys->GetMenuItemID(nCount - 1));
    EXPECT_TRUE(pSys->GetMenuState(nCount - 1, MF_BYPOSITION) & MF_CHECKED);
    EXPECT_EQ(0u, pSys->GetMenuItemID(nCount - 2));
    // Once is enough.
    floating->SendMessage(WM_INITMENUPOPUP, (WPARAM)pSys->m_hMenu, MAKELPARAM(0, TRUE));
    EXPECT_EQ(nCount, pSys->GetMenuItemCount());

    floating->SendMessage(WM_SYSCOMMAND, OXDockCommandId(), 0);
    EXPECT_FALSE(child->IsDocked());
    EXPECT_TRUE(child->IsWindowVisible());
    CView* view = child->GetActiveView();
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(child->m_hWnd, ::GetParent(view->m_hWnd));
}

TEST_F(MdiDocking, ABarFloatsAsAnMDIWindowInsideTheClient)
{
    // Floating first, the bar is smaller than the client both ways.
    frame->FloatControlBar(tools.get(), CPoint(200, 200));
    ASSERT_TRUE(tools->IsFloating());
    CRect barClient;
    tools->GetClientRect(barClient);
    const CRect client = ClientOfMDIClient();
    CPoint right(client.right + 80, 10);
    ::ClientToScreen(frame->m_hWndMDIClient, &right);
    frame->FloatBarAsMDIWindow(tools.get(), right, CBRS_ALIGN_TOP, TRUE);
    COXMDIFloatWnd* floatWnd = DYNAMIC_DOWNCAST(COXMDIFloatWnd, tools->GetParentFrame());
    ASSERT_NE(nullptr, floatWnd);
    EXPECT_TRUE(tools->IsFloating());
    EXPECT_TRUE(floatWnd->IsWindowVisible());
    EXPECT_EQ(CPoint(client.right - barClient.Width(), 10), InMDIClient(floatWnd).TopLeft());
    EXPECT_FALSE(floatWnd->GetExStyle() & WS_EX_CLIENTEDGE);

    // The same bar asked again only moves; left of the client it goes to the left edge.
    CPoint left(-300, 20);
    ::ClientToScreen(frame->m_hWndMDIClient, &left);
    frame->FloatBarAsMDIWindow(tools.get(), left, CBRS_ALIGN_TOP, TRUE);
    EXPECT_EQ(floatWnd, tools->GetParentFrame());
    EXPECT_EQ(CPoint(0, 20), InMDIClient(floatWnd).TopLeft());
}

TEST_F(MdiDocking, AFloatWindowAlignsItsDockBarLeftOrTop)
{
    const struct
    {
        DWORD dwBarStyle;
        DWORD dwAlign;
    } cases[] = {
        {CBRS_ALIGN_RIGHT, CBRS_ALIGN_LEFT},
        {CBRS_ALIGN_LEFT, CBRS_ALIGN_LEFT},
        {CBRS_ALIGN_BOTTOM, CBRS_ALIGN_TOP},
        {CBRS_ALIGN_TOP | CBRS_FLOAT_MULTI, CBRS_ALIGN_TOP | CBRS_FLOAT_MULTI},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.dwBarStyle);
        COXMDIFloatWnd* floatWnd = new COXMDIFloatWnd;
        ASSERT_TRUE(floatWnd->Create(frame, c.dwBarStyle));
        EXPECT_EQ(c.dwAlign, floatWnd->m_wndDockBar.m_dwStyle & (CBRS_ALIGN_ANY | CBRS_FLOAT_MULTI));
        EXPECT_EQ(floatWnd->m_hWnd, ::GetParent(floatWnd->m_wndDockBar.m_hWnd));
        EXPECT_EQ(AFX_IDW_DOCKBAR_FLOAT, floatWnd->m_wndDockBar.GetDlgCtrlID());
        EXPECT_FALSE(floatWnd->GetStyle() & WS_VISIBLE);
        // A float window offers no dock item.
        HMENU hSys = floatWnd->GetSystemMenu(FALSE)->GetSafeHmenu();
        for (int i = 0; hSys != NULL && i < ::GetMenuItemCount(hSys); ++i)
            EXPECT_NE(OXDockCommandId(), ::GetMenuItemID(hSys, i));
        floatWnd->DestroyWindow();
    }
}

TEST_F(MdiDocking, AFloatWindowKeepsItsBarsFloatSize)
{
    frame->FloatBarAsMDIWindow(tools.get(), CPoint(100, 100), CBRS_ALIGN_TOP, TRUE);
    COXMDIFloatWnd* floatWnd = DYNAMIC_DOWNCAST(COXMDIFloatWnd, tools->GetParentFrame());
    ASSERT_NE(nullptr, floatWnd);
    const CSize before = tools->m_sizeFloat;
    floatWnd->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(0, 0));
    EXPECT_EQ(before, tools->m_sizeFloat);
    const DWORD dwStyle = tools->GetBarStyle();
    const CSize extra(((dwStyle & CBRS_BORDER_LEFT) ? 2 : 0) + ((dwStyle & CBRS_BORDER_RIGHT) ? 2 : 0),
                      ((dwStyle & CBRS_BORDER_TOP) ? 2 : 0) + ((dwStyle & CBRS_BORDER_BOTTOM) ? 2 : 0));
    floatWnd->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(200, 100));
    EXPECT_EQ(CSize(200, 100) + extra, tools->m_sizeFloat);
    // Sized for real, the window's client area and the bar's borders make the float size.
    floatWnd->SetWindowPos(NULL, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRect client;
    floatWnd->GetClientRect(client);
    EXPECT_EQ(client.Size() + extra, tools->m_sizeFloat);

    // Moving the window is where the bar floats next.
    floatWnd->SetWindowPos(NULL, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRect window;
    floatWnd->GetWindowRect(window);
    EXPECT_EQ(window.TopLeft(), tools->m_pDockContext->m_ptMRUFloatPos);
}

TEST_F(MdiDocking, AFloatWindowIsSizedToItsBarAndKeepsThatSize)
{
    const CSize sizeFloat = tools->m_sizeFloat;
    ASSERT_GT(sizeFloat.cx, 0);
    ASSERT_GT(sizeFloat.cy, 0);
    frame->FloatBarAsMDIWindow(tools.get(), CPoint(100, 100), CBRS_ALIGN_TOP, TRUE);
    COXMDIFloatWnd* floatWnd = DYNAMIC_DOWNCAST(COXMDIFloatWnd, tools->GetParentFrame());
    ASSERT_NE(nullptr, floatWnd);
    const DWORD dwStyle = tools->GetBarStyle();
    const CSize borders(((dwStyle & CBRS_BORDER_LEFT) ? 2 : 0) + ((dwStyle & CBRS_BORDER_RIGHT) ? 2 : 0),
                        ((dwStyle & CBRS_BORDER_TOP) ? 2 : 0) + ((dwStyle & CBRS_BORDER_BOTTOM) ? 2 : 0));
    // The client area shows the bar at its floating size, the bar's borders outside it.
    CRect client;
    floatWnd->GetClientRect(client);
    EXPECT_EQ(sizeFloat - borders, client.Size());
    EXPECT_EQ(sizeFloat, tools->m_sizeFloat);
    CRect bar;
    tools->GetWindowRect(bar);
    EXPECT_EQ(sizeFloat, bar.Size());

    // Laid out and resized again and again, window and bar keep their sizes.
    CRect window;
    floatWnd->GetWindowRect(window);
    for (int i = 0; i < 6; ++i)
    {
        floatWnd->RecalcLayout();
        const int grow = i % 2 == 0 ? 30 : 0;
        floatWnd->SetWindowPos(NULL, 0, 0, window.Width() + grow, window.Height() + grow,
                               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    floatWnd->SetWindowPos(NULL, 0, 0, window.Width(), window.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    floatWnd->RecalcLayout();
    CRect clientAfter;
    floatWnd->GetClientRect(clientAfter);
    EXPECT_EQ(client.Size(), clientAfter.Size());
    EXPECT_EQ(sizeFloat, tools->m_sizeFloat);
    tools->GetWindowRect(bar);
    EXPECT_EQ(sizeFloat, bar.Size());
}

TEST_F(MdiDocking, TheFloatCommandTogglesBetweenMDIWindowAndMiniFrame)
{
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    tools->SendMessage(WM_OX_APPENDBARMENU, 0, (LPARAM)menu.m_hMenu);
    ASSERT_EQ(ID_OX_MDI_FLOAT, (int)::GetMenuItemID(menu.m_hMenu, 0));
    EXPECT_FALSE(::GetMenuState(menu.m_hMenu, 0, MF_BYPOSITION) & MF_CHECKED);

    tools->m_pDockContext->m_ptMRUFloatPos = CPoint(200, 150);
    tools->SendMessage(WM_COMMAND, MAKEWPARAM(ID_OX_MDI_FLOAT, 0), 0);
    COXMDIFloatWnd* floatWnd = DYNAMIC_DOWNCAST(COXMDIFloatWnd, tools->GetParentFrame());
    ASSERT_NE(nullptr, floatWnd);
    EXPECT_TRUE(floatWnd->IsWindowVisible());

    // In the float window: the item checked, no "Allow docking"; a double click's toggle does
    // nothing.
    CMenu floating;
    ASSERT_TRUE(floating.CreatePopupMenu());
    tools->SendMessage(WM_OX_APPENDBARMENU, 0, (LPARAM)floating.m_hMenu);
    ASSERT_EQ(2, ::GetMenuItemCount(floating.m_hMenu));
    EXPECT_TRUE(::GetMenuState(floating.m_hMenu, 0, MF_BYPOSITION) & MF_CHECKED);
    EXPECT_EQ(ID_OX_HIDE_BAR, (int)::GetMenuItemID(floating.m_hMenu, 1));
    tools->m_pDockContext->ToggleDocking();
    EXPECT_EQ(floatWnd, tools->GetParentFrame());

    CRect rectFloat;
    floatWnd->GetWindowRect(rectFloat);
    tools->SendMessage(WM_COMMAND, MAKEWPARAM(ID_OX_MDI_FLOAT, 0), 0);
    COXSizableMiniDockFrameWnd* mini = DYNAMIC_DOWNCAST(COXSizableMiniDockFrameWnd, tools->GetParentFrame());
    ASSERT_NE(nullptr, mini);
    CRect rectMini;
    mini->GetWindowRect(rectMini);
    EXPECT_EQ(rectFloat.TopLeft(), rectMini.TopLeft());
    EXPECT_TRUE(mini->IsWindowVisible());
}

TEST_F(MdiDocking, HideInAFloatWindowHidesTheBar)
{
    frame->FloatBarAsMDIWindow(tools.get(), CPoint(100, 100), CBRS_ALIGN_TOP, TRUE);
    ASSERT_NE(nullptr, DYNAMIC_DOWNCAST(COXMDIFloatWnd, tools->GetParentFrame()));
    tools->SendMessage(WM_COMMAND, MAKEWPARAM(ID_OX_HIDE_BAR, 0), 0);
    EXPECT_FALSE(tools->IsWindowVisible());
}

TEST_F(MdiDocking, ThePaneStatusBarPaintsThroughTheCurrentLook)
{
    for (const wchar_t* name : {L"Classic", L"Office XP", L"Office 2003"})
    {
        ASSERT_TRUE(app->SetCurrentSkin(name));
        EXPECT_EQ(app->GetCurrentSkin()->GetStatusbarSkin(), statusBar.GetStatusbarSkin())
            << CStringA(name).GetString();
    }
    // On screen in the Office XP look: the pane frames in the look's colour.
    ASSERT_TRUE(app->SetCurrentSkin(L"Office XP"));
    COXSkinXP* look = dynamic_cast<COXSkinXP*>(app->GetCurrentSkin());
    ASSERT_NE(nullptr, look);
    frame->RecalcLayout();
    statusBar.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    CRect pane;
    statusBar.GetItemRect(0, pane);
    CClientDC dc(&statusBar);
    EXPECT_EQ(look->GetPaneBorderColor(), dc.GetPixel(pane.left, pane.top + pane.Height() / 2));
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), dc.GetPixel(pane.left + 3, pane.top + 3));
}

TEST_F(MdiDocking, TheStatusBarCommandTogglesTheBarAndMovesOnFromAHiddenFloatWindow)
{
    frame->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR);
    EXPECT_FALSE(statusBar.IsWindowVisible());
    frame->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR);
    EXPECT_TRUE(statusBar.IsWindowVisible());

    // A sizable bar under that command, floating as the active MDI window: hidden, it leaves the
    // activation to the next child.
    statusBar.DestroyWindow();
    COXMDIChildWndSizeDock* child = OpenReport();
    ASSERT_NE(nullptr, child);
    COXSizeControlBar bar(OXSCB_CONTEXT_MENU);
    ASSERT_TRUE(
        bar.Create(frame, L"Status", ID_VIEW_STATUS_BAR, WS_CHILD | WS_VISIBLE | CBRS_LEFT, CRect(0, 0, 120, 90)));
    bar.EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);
    frame->FloatBarAsMDIWindow(&bar, CPoint(150, 150), CBRS_ALIGN_TOP, TRUE);
    COXMDIFloatWnd* floatWnd = DYNAMIC_DOWNCAST(COXMDIFloatWnd, bar.GetParentFrame());
    ASSERT_NE(nullptr, floatWnd);
    frame->MDIActivate(floatWnd);
    ASSERT_EQ(floatWnd, frame->MDIGetActive());

    frame->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR);
    EXPECT_FALSE(bar.IsWindowVisible());
    EXPECT_EQ(child, frame->MDIGetActive());
    bar.DestroyWindow();
}

TEST_F(MdiDocking, HelpShowsTheContextOrTheMenuItemUnderSelection)
{
    COXMDIChildWndSizeDock *other = nullptr, *child = nullptr;
    ASSERT_TRUE(OpenReportsSecondDocked(other, child));
    frame->MDIActivate(child);

    EXPECT_TRUE(frame->SendMessage(WM_COMMANDHELP, 0, 0x1234));
    ASSERT_EQ(1u, app->helpIds.size());
    EXPECT_EQ(0x1234u, app->helpIds[0]);

    // No context, no menu item under selection: nothing to show.
    EXPECT_FALSE(frame->SendMessage(WM_COMMANDHELP, 0, 0));
    EXPECT_EQ(1u, app->helpIds.size());
    // The menu item under selection gives the context.
    frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(ID_WINDOW_NEW, MF_STRING), (LPARAM)::GetMenu(frame->m_hWnd));
    EXPECT_TRUE(frame->SendMessage(WM_COMMANDHELP, 0, 0));
    ASSERT_EQ(2u, app->helpIds.size());
    EXPECT_EQ((DWORD_PTR)HID_BASE_COMMAND + ID_WINDOW_NEW, app->helpIds[1]);
    frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
}

TEST_F(MdiDocking, KeysReachTheDockedActiveChildAndTheMDIKeysOnlyWithoutAnActiveView)
{
    COXMDIChildWndSizeDock* other = OpenReport();
    COXMDIChildWndSizeDock* child = OpenReport();
    ASSERT_NE(nullptr, other);
    ASSERT_NE(nullptr, child);
    CReportView* otherView = DYNAMIC_DOWNCAST(CReportView, other->GetActiveView());
    CReportView* view = DYNAMIC_DOWNCAST(CReportView, child->GetActiveView());
    ASSERT_NE(nullptr, otherView);
    ASSERT_NE(nullptr, view);
    ASSERT_TRUE(child->SetDocked(TRUE));
    // The MDI client's active window is the other child, the frame's the docked one.
    other->CMDIChildWnd::MDIActivate();
    frame->MDIActivate(child);
    ASSERT_EQ(other, frame->CMDIFrameWnd::MDIGetActive());
    ASSERT_EQ(child, frame->MDIGetActive());
    EXPECT_EQ(view, frame->GetActiveView());

    // The template's key, pressed in the docked view, works on that view.
    MSG f5 = {view->m_hWnd, WM_KEYDOWN, VK_F5, 0x003F0001, 0, {0, 0}};
    EXPECT_TRUE(frame->PreTranslateMessage(&f5));
    EXPECT_EQ(1, view->refreshes);
    EXPECT_EQ(0, otherView->refreshes);

    // Ctrl+F6 goes to the MDI client only while the frame has no active view of its own.
    BYTE keys[256];
    ASSERT_TRUE(::GetKeyboardState(keys));
    BYTE withControl[256];
    memcpy(withControl, keys, sizeof(keys));
    withControl[VK_CONTROL] = 0x80;
    ASSERT_TRUE(::SetKeyboardState(withControl));
    MSG ctrlF6 = {view->m_hWnd, WM_KEYDOWN, VK_F6, 0x00400001, 0, {0, 0}};
    const BOOL bWithView = frame->PreTranslateMessage(&ctrlF6);
    frame->SetActiveView(NULL, TRUE);
    MSG ctrlF6Again = {frame->m_hWnd, WM_KEYDOWN, VK_F6, 0x00400001, 0, {0, 0}};
    const BOOL bWithoutView = frame->PreTranslateMessage(&ctrlF6Again);
    ::SetKeyboardState(keys);
    EXPECT_FALSE(bWithView);
    EXPECT_TRUE(bWithoutView);
}

TEST_F(MdiDocking, AnUnhandledCommandClearsTheActiveViewOutsidePrintPreview)
{
    COXMDIChildWndSizeDock* child = OpenReport();
    ASSERT_NE(nullptr, child);
    ASSERT_TRUE(child->SetDocked(TRUE));
    CView* view = child->GetActiveView();
    ASSERT_NE(nullptr, view);
    const UINT nUnhandled = 0x7F00;

    // In print preview the routing is the plain one: the view stays.
    frame->SetActiveView(view, FALSE);
    frame->m_lpfnCloseProc = [](CFrameWnd*) -> BOOL
    {
        return TRUE;
    };
    EXPECT_FALSE(frame->OnCmdMsg(nUnhandled, CN_COMMAND, NULL, NULL));
    EXPECT_EQ(view, frame->GetActiveView());
    frame->m_lpfnCloseProc = NULL;

    // A handled command keeps it; one that nobody handles clears it.
    EXPECT_TRUE(frame->OnCmdMsg(ID_DOCK_REPORT_REFRESH, CN_COMMAND, NULL, NULL));
    EXPECT_EQ(view, frame->GetActiveView());
    EXPECT_FALSE(frame->OnCmdMsg(nUnhandled, CN_COMMAND, NULL, NULL));
    EXPECT_EQ(nullptr, frame->GetActiveView());
}

TEST_F(MdiDocking, TheWrapperPassesHitTestsClicksAndActivationToItsBar)
{
    COXMDIChildWndSizeDock *other = nullptr, *child = nullptr;
    ASSERT_TRUE(OpenReportsSecondDocked(other, child));
    COXSizeViewBar& bar = child->m_wndViewBar;
    COXSizeBarWrapper* wrapper = bar.GetWrapper();
    // The wrapper takes the view in once the docked bar has its place.
    frame->RecalcLayout();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ::IsWindow(wrapper->m_hWnd) != FALSE; }));
    ASSERT_TRUE(wrapper->IsWindowVisible());
    CView* view = child->GetActiveView();
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(wrapper->m_hWnd, ::GetParent(view->m_hWnd));
    // A press on the bar starts no drag loop here: the frame drags live.
    frame->m_bLiveDrag = TRUE;
    bar.SetActive(FALSE, FALSE);
    other->SetFocus();

    CRect rect;
    wrapper->GetClientRect(rect);
    const CPoint client = rect.CenterPoint();
    CPoint screen = client;
    wrapper->ClientToScreen(&screen);
    testsupport::MessageRecorder recorder(bar.m_hWnd);
    recorder.RecordOnly({WM_NCHITTEST, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_OX_BARACTIVATE});
    EXPECT_EQ(HTCLIENT, wrapper->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)));
    wrapper->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.x, client.y));
    wrapper->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(client.x, client.y));
    const LRESULT nActivate =
        wrapper->SendMessage(WM_MOUSEACTIVATE, (WPARAM)frame->m_hWnd, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    EXPECT_NE(MA_NOACTIVATE, nActivate);
    using namespace testsupport;
    EXPECT_MESSAGES(recorder,
                    {{WM_NCHITTEST, kSent | kLParam, 0, MAKELPARAM(screen.x, screen.y)},
                     {WM_LBUTTONDOWN, kSent | kWParam | kLParam, MK_LBUTTON, MAKELPARAM(client.x, client.y)},
                     {WM_LBUTTONDBLCLK, kSent | kWParam | kLParam, MK_LBUTTON, MAKELPARAM(client.x, client.y)},
                     {WM_OX_BARACTIVATE, kSent | kWParam | kLParam, 1, 2}});
    // The bar activated: it is the frame's active bar and its view has the focus.
    EXPECT_TRUE(bar.IsActive());
    EXPECT_EQ(&bar, frame->m_pActiveBar);
    EXPECT_EQ(view->m_hWnd, ::GetFocus());
}

TEST_F(MdiDocking, TheViewBarActivatesFromEachOfItsThreeSources)
{
    COXMDIChildWndSizeDock *other = nullptr, *child = nullptr;
    ASSERT_TRUE(OpenReportsSecondDocked(other, child));
    COXSizeViewBar& bar = child->m_wndViewBar;
    frame->RecalcLayout();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ::IsWindow(bar.GetWrapper()->m_hWnd) != FALSE; }));
    CView* view = child->GetActiveView();
    ASSERT_NE(nullptr, view);

    // Source 1 (the frame's own activation) tells the wrapper, the focus stays.
    for (const BOOL bActive : {TRUE, FALSE})
    {
        other->SetFocus();
        testsupport::MessageRecorder told(bar.GetWrapper()->m_hWnd);
        told.RecordOnly({WM_NCACTIVATE});
        EXPECT_EQ(1, bar.SendMessage(WM_OX_BARACTIVATE, bActive, 1));
        EXPECT_MESSAGES(told, {{WM_NCACTIVATE, testsupport::kSent | testsupport::kWParam, (WPARAM)bActive}});
        EXPECT_EQ(bActive, bar.IsActive());
        EXPECT_NE(view->m_hWnd, ::GetFocus());
    }
    // Sources 2 (the wrapper) and 3 (a floating frame) give the view the focus when active.
    for (const LPARAM source : {2, 3})
    {
        other->SetFocus();
        EXPECT_EQ(1, bar.SendMessage(WM_OX_BARACTIVATE, FALSE, source));
        EXPECT_FALSE(bar.IsActive());
        EXPECT_NE(view->m_hWnd, ::GetFocus());
        EXPECT_EQ(1, bar.SendMessage(WM_OX_BARACTIVATE, TRUE, source));
        EXPECT_TRUE(bar.IsActive());
        EXPECT_EQ(view->m_hWnd, ::GetFocus());
    }
}

TEST_F(MdiDocking, AFloatingViewBarTellsItsFrameOfTheFramesActivationAndLeavesTheFocus)
{
    COXMDIChildWndSizeDock *other = nullptr, *child = nullptr;
    ASSERT_TRUE(OpenReportsSecondDocked(other, child));
    COXSizeViewBar& bar = child->m_wndViewBar;
    frame->FloatControlBar(&bar, CPoint(320, 260));
    COXSizableMiniDockFrameWnd* floating = DYNAMIC_DOWNCAST(COXSizableMiniDockFrameWnd, bar.GetParentFrame());
    ASSERT_NE(nullptr, floating);

    for (const BOOL bActive : {TRUE, FALSE})
    {
        SCOPED_TRACE(bActive ? "active" : "inactive");
        other->SetFocus();
        const HWND hFocus = ::GetFocus();
        testsupport::MessageRecorder told(floating->m_hWnd);
        told.RecordOnly({WM_NCACTIVATE, WM_FLOATSTATUS});
        EXPECT_EQ(1, bar.SendMessage(WM_OX_BARACTIVATE, bActive, 1));
        const auto& seen = told.Recorded();
        ASSERT_GE(seen.size(), 2u);
        EXPECT_EQ((UINT)WM_NCACTIVATE, seen[0].message);
        EXPECT_EQ((WPARAM)FALSE, seen[0].wParam);
        EXPECT_EQ((UINT)WM_FLOATSTATUS, seen[1].message);
        EXPECT_EQ((WPARAM)(bActive ? FS_ACTIVATE : FS_DEACTIVATE), seen[1].wParam);
        EXPECT_EQ(bActive, bar.IsActive());
        if (bActive)
        {
            // An active bar takes the focus into itself: the floating frame becomes the active
            // window, so the main frame tells its floating windows it is no longer active and the
            // floating frame's caption turns active. Nothing else is said to it.
            EXPECT_TRUE(::GetFocus() == bar.m_hWnd || ::IsChild(bar.m_hWnd, ::GetFocus()));
            EXPECT_EQ(floating->m_hWnd, ::GetActiveWindow());
            ASSERT_EQ(4u, seen.size());
            EXPECT_EQ((UINT)WM_FLOATSTATUS, seen[2].message);
            EXPECT_EQ((WPARAM)FS_DEACTIVATE, seen[2].wParam);
            EXPECT_EQ((UINT)WM_NCACTIVATE, seen[3].message);
            EXPECT_EQ((WPARAM)TRUE, seen[3].wParam);
        }
        else
        {
            // Told inactive, the bar leaves the focus where it is.
            EXPECT_EQ(hFocus, ::GetFocus());
            EXPECT_EQ(2u, seen.size());
        }
    }
}

TEST_F(MdiDocking, ADoubleClickOnTheCaptionFloatsTheViewBarButNotOneOnTheWrapper)
{
    COXMDIChildWndSizeDock* child = OpenReport();
    ASSERT_NE(nullptr, child);
    ASSERT_TRUE(child->SetDocked(TRUE));
    COXSizeViewBar& bar = child->m_wndViewBar;
    COXSizeBarWrapper* wrapper = bar.GetWrapper();
    frame->RecalcLayout();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ::IsWindow(wrapper->m_hWnd) != FALSE; }));
    ASSERT_FALSE(bar.IsFloating());
    // The wrapper passes the double click on, where it hits the wrapper: a child window of the bar
    // is a tool of the bar, and a double click on a tool leaves the docking alone.
    CRect rect;
    wrapper->GetClientRect(rect);
    const CPoint client = rect.CenterPoint();
    testsupport::MessageRecorder passed(bar.m_hWnd);
    passed.RecordOnly({WM_LBUTTONDBLCLK});
    wrapper->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(client.x, client.y));
    EXPECT_EQ(1u, passed.Recorded().size());
    EXPECT_FALSE(bar.IsFloating());

    // On the caption (outside the client area, which a docked bar's hit test also calls its
    // client) the same double click floats the bar.
    CRect window, inside;
    bar.GetWindowRect(window);
    bar.ScreenToClient(window);
    bar.GetClientRect(inside);
    const CPoint caption(window.left + 3, window.top + 3);
    ASSERT_FALSE(inside.PtInRect(caption));
    bar.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(caption.x, caption.y));
    EXPECT_TRUE(bar.IsFloating());
}

TEST_F(MdiDocking, AFloatWindowComesToTheTopAndClosesWithABarThatGoesOnClose)
{
    CCountedBar::s_deleted = 0;
    CCountedBar* bar = new CCountedBar(OXSCB_DESTROY_ON_CLOSE);
    ASSERT_TRUE(bar->Create(frame, L"Going", 0xE811, WS_CHILD | WS_VISIBLE | CBRS_LEFT, CRect(0, 0, 120, 90)));
    bar->EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBar(bar, AFX_IDW_DOCKBAR_LEFT);
    frame->FloatBarAsMDIWindow(bar, CPoint(150, 150), CBRS_ALIGN_TOP, FALSE);
    COXMDIFloatWnd* floatWnd = DYNAMIC_DOWNCAST(COXMDIFloatWnd, bar->GetParentFrame());
    ASSERT_NE(nullptr, floatWnd);
    const HWND hFloat = floatWnd->m_hWnd;
    const HWND hBar = bar->m_hWnd;
    EXPECT_FALSE(::IsWindowVisible(hFloat));

    // Shown behind a child opened later, it comes to the top of the MDI windows.
    ASSERT_NE(nullptr, OpenReport());
    ASSERT_NE(hFloat, ::GetWindow(frame->m_hWndMDIClient, GW_CHILD));
    floatWnd->ShowWindow(SW_SHOWNA);
    EXPECT_EQ(hFloat, ::GetWindow(frame->m_hWndMDIClient, GW_CHILD));

    // Closed, it goes as an MDI window and its bar goes with it.
    floatWnd->SendMessage(WM_CLOSE);
    EXPECT_FALSE(::IsWindow(hFloat));
    EXPECT_FALSE(::IsWindow(hBar));
    EXPECT_EQ(1, CCountedBar::s_deleted);
}

} // namespace
