// The drag-and-drop relays: each callback as a message with its record, the framework's default
// for a window that does not answer, and a real OLE drag under Wine from a relay source to a relay
// target.
#include "widgets/toolkit/OXDragDropRelays.h"
#include "support/HostWindow.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <map>
#include <vector>

namespace
{

// A window that answers the relay messages it is told to answer, with the result it is given, and
// keeps what reached it.
class RelayWindow : public CWnd
{
public:
    std::map<UINT, LRESULT> answers;
    std::vector<UINT> received;
    OXDROPTARGETRECORD lastTarget = {};
    std::function<LRESULT(OXDROPSOURCERECORD*)> onQueryContinue;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message >= WM_OXDRAGENTER && message <= WM_OXQUERYCONTINUEDRAG)
        {
            received.push_back(message);
            if (message <= WM_OXDROPEX) lastTarget = *(OXDROPTARGETRECORD*)lParam;
            if (message == WM_OXQUERYCONTINUEDRAG && onQueryContinue)
            {
                ((OXDROPSOURCERECORD*)lParam)->nResult = onQueryContinue((OXDROPSOURCERECORD*)lParam);
                return 1;
            }
            auto it = answers.find(message);
            if (it == answers.end()) return 0;
            if (message <= WM_OXDROPEX)
                ((OXDROPTARGETRECORD*)lParam)->nResult = it->second;
            else
                ((OXDROPSOURCERECORD*)lParam)->nResult = it->second;
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST(DragDropRelays, TargetCallbacksAskTheWindowOrFallBack)
{
    RelayWindow window;
    ASSERT_NE(nullptr, testsupport::CreateHostWindow(window));
    COXSHBDropTarget target;
    COleDataObject data;
    const CPoint point(12, 34);

    // Ignored: no drop and no effect; drop-ex falls back to the framework (not handled).
    EXPECT_EQ(DROPEFFECT_NONE, target.OnDragEnter(&window, &data, MK_LBUTTON, point));
    EXPECT_EQ(DROPEFFECT_NONE, target.OnDragOver(&window, &data, MK_LBUTTON, point));
    EXPECT_FALSE(target.OnDrop(&window, &data, DROPEFFECT_COPY, point));
    EXPECT_EQ((DROPEFFECT)-1, target.OnDropEx(&window, &data, DROPEFFECT_COPY, DROPEFFECT_COPY, point));
    EXPECT_EQ(DROPEFFECT_NONE, target.OnDragScroll(&window, 0, point));
    target.OnDragLeave(&window);
    EXPECT_EQ(
        (std::vector<UINT>{WM_OXDRAGENTER, WM_OXDRAGOVER, WM_OXDROP, WM_OXDROPEX, WM_OXDRAGSCROLL, WM_OXDRAGLEAVE}),
        window.received);

    // Answered: the record's result comes back, and the record carries the call's arguments.
    window.answers = {{WM_OXDRAGENTER, DROPEFFECT_MOVE},
                      {WM_OXDRAGOVER, DROPEFFECT_COPY},
                      {WM_OXDROP, TRUE},
                      {WM_OXDROPEX, DROPEFFECT_LINK},
                      {WM_OXDRAGSCROLL, DROPEFFECT_COPY}};
    EXPECT_EQ(DROPEFFECT_MOVE, target.OnDragEnter(&window, &data, MK_LBUTTON, point));
    EXPECT_EQ(DROPEFFECT_COPY, target.OnDragOver(&window, &data, MK_CONTROL, point));
    EXPECT_EQ(&window, window.lastTarget.pWnd);
    EXPECT_EQ(&data, window.lastTarget.pDataObject);
    EXPECT_EQ((DWORD)MK_CONTROL, window.lastTarget.dwKeyState);
    EXPECT_EQ(12, window.lastTarget.x);
    EXPECT_EQ(34, window.lastTarget.y);
    EXPECT_TRUE(target.OnDrop(&window, &data, DROPEFFECT_COPY, point));
    EXPECT_EQ(DROPEFFECT_COPY, window.lastTarget.dropEffect);
    EXPECT_EQ(DROPEFFECT_LINK,
              target.OnDropEx(&window, &data, DROPEFFECT_MOVE, DROPEFFECT_LINK | DROPEFFECT_MOVE, point));
    EXPECT_EQ(DROPEFFECT_MOVE, window.lastTarget.dropEffect);
    EXPECT_EQ(DROPEFFECT_LINK | DROPEFFECT_MOVE, window.lastTarget.dropList);
    // A scroll answer other than DROPEFFECT_SCROLL comes back unchanged.
    EXPECT_EQ(DROPEFFECT_COPY, target.OnDragScroll(&window, 0, point));
    window.DestroyWindow();
}

TEST(DragDropRelays, SourceCallbacksAskTheOwnerOrFallBack)
{
    RelayWindow owner;
    ASSERT_NE(nullptr, testsupport::CreateHostWindow(owner));
    COXSHBDropSource source;
    // Without an owner, and with an owner that does not answer: the framework's answers.
    for (CWnd* pOwner : {(CWnd*)NULL, (CWnd*)&owner})
    {
        source.SetOwner(pOwner);
        source.m_dwButtonDrop = MK_LBUTTON;
        source.m_dwButtonCancel = MK_RBUTTON;
        source.m_bDragStarted = TRUE;
        EXPECT_EQ(S_OK, source.QueryContinueDrag(FALSE, MK_LBUTTON));
        EXPECT_EQ(DRAGDROP_S_DROP, source.QueryContinueDrag(FALSE, 0));
        EXPECT_EQ(DRAGDROP_S_CANCEL, source.QueryContinueDrag(TRUE, MK_LBUTTON));
        EXPECT_EQ(DRAGDROP_S_CANCEL, source.QueryContinueDrag(FALSE, MK_LBUTTON | MK_RBUTTON));
        EXPECT_EQ(DRAGDROP_S_USEDEFAULTCURSORS, source.GiveFeedback(DROPEFFECT_COPY));
        EXPECT_TRUE(source.OnBeginDrag(NULL));
    }
    EXPECT_EQ((std::vector<UINT>{WM_OXQUERYCONTINUEDRAG, WM_OXQUERYCONTINUEDRAG, WM_OXQUERYCONTINUEDRAG,
                                 WM_OXQUERYCONTINUEDRAG, WM_OXGIVEFEEDBACK, WM_OXBEGINDRAG}),
              owner.received);
    owner.answers = {{WM_OXQUERYCONTINUEDRAG, DRAGDROP_S_CANCEL}, {WM_OXGIVEFEEDBACK, S_OK}, {WM_OXBEGINDRAG, FALSE}};
    EXPECT_EQ(DRAGDROP_S_CANCEL, source.QueryContinueDrag(FALSE, MK_LBUTTON));
    EXPECT_EQ(S_OK, source.GiveFeedback(DROPEFFECT_COPY));
    EXPECT_FALSE(source.OnBeginDrag(NULL));
    owner.DestroyWindow();
}

// A real OLE drag: the source's owner lets it go on until the target has seen the mouse over it,
// then drops; the target takes copies and leaves the drop-ex to the framework.
TEST(DragDropRelays, ARealDragReachesTheRegisteredWindowInOrder)
{
    ASSERT_TRUE(SUCCEEDED(::OleInitialize(NULL)));
    RelayWindow targetWindow;
    ASSERT_NE(nullptr,
              testsupport::CreateHostWindow(
                  targetWindow, testsupport::HostOptions().Popup().Topmost().Visible().At(100, 100, 200, 150)));
    targetWindow.answers = {{WM_OXDRAGENTER, DROPEFFECT_COPY}, {WM_OXDRAGOVER, DROPEFFECT_COPY}, {WM_OXDROP, TRUE}};
    COXSHBDropTarget target;
    ASSERT_TRUE(target.Register(&targetWindow));

    RelayWindow ownerWindow;
    ASSERT_NE(nullptr, testsupport::CreateHostWindow(ownerWindow));
    ownerWindow.answers = {{WM_OXBEGINDRAG, TRUE}};
    int queries = 0;
    ownerWindow.onQueryContinue = [&](OXDROPSOURCERECORD*) -> LRESULT
    {
        ++queries;
        const bool seenOver = std::find(targetWindow.received.begin(), targetWindow.received.end(), WM_OXDRAGOVER) !=
                              targetWindow.received.end();
        if (seenOver) return DRAGDROP_S_DROP;
        return queries > 400 ? DRAGDROP_S_CANCEL : S_OK; // bounded: about 20 s of tracking
    };
    COXSHBDropSource source;
    source.SetOwner(&ownerWindow);

    ASSERT_TRUE(::SetCursorPos(200, 175));
    testsupport::PumpPending();
    COleDataSource data;
    HGLOBAL hText = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(L"reel"));
    memcpy(::GlobalLock(hText), L"reel", sizeof(L"reel"));
    ::GlobalUnlock(hText);
    data.CacheGlobalData(CF_UNICODETEXT, hText);
    const DROPEFFECT effect = data.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE, NULL, &source);

    // The scroll questions before each enter and over are not asked for here; the repeated
    // drag-overs of the tracking count once.
    std::vector<UINT> sequence;
    for (UINT message : targetWindow.received)
        if (message != WM_OXDRAGSCROLL && (sequence.empty() || sequence.back() != message)) sequence.push_back(message);
    EXPECT_EQ((std::vector<UINT>{WM_OXDRAGENTER, WM_OXDRAGOVER, WM_OXDROPEX, WM_OXDROP}), sequence);
    EXPECT_EQ(DROPEFFECT_COPY, effect);
    EXPECT_EQ(WM_OXBEGINDRAG, ownerWindow.received.front());
    target.Revoke();
    targetWindow.DestroyWindow();
    ownerWindow.DestroyWindow();
    ::OleUninitialize();
}

} // namespace
