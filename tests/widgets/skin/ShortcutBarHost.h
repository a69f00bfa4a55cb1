#pragma once
// The shortcut bar's test host: a frame of a skinned application whose bar reports to the frame,
// which records every notification of the bar and answers each code as the test says.
#include "widgets/skin/OXSHBListCtrl.h"
#include "widgets/skin/OXShortcutBar.h"
#include "widgets/skin/OXShortcutBarSkin.h"
#include "widgets/skin/OXSkinXP.h"
#include "support/HostWindow.h"
#include "support/MessagePump.h"
#include "support/PixelCapture.h"

#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Rectangles and points in failure messages.
inline void PrintTo(const CRect& rect, std::ostream* out)
{
    *out << "(" << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom << ")";
}
inline void PrintTo(const CPoint& point, std::ostream* out) { *out << "(" << point.x << "," << point.y << ")"; }

namespace shbtest
{

const UINT kBarId = 4711;

inline std::string Hex(COLORREF clr)
{
    char text[32];
    snprintf(text, sizeof(text), "(%d,%d,%d)", GetRValue(clr), GetGValue(clr), GetBValue(clr));
    return text;
}

struct Note
{
    UINT code;
    HSHBGROUP hGroup;
    int nItem;
    bool operator==(const Note& other) const
    {
        return code == other.code && hGroup == other.hGroup && nItem == other.nItem;
    }
};

inline std::ostream& operator<<(std::ostream& out, const Note& note)
{
    return out << "{0x" << std::hex << note.code << std::dec << ", group " << (INT_PTR)note.hGroup << ", item "
               << note.nItem << "}";
}

// The bar's owner: records the bar's notifications and the editor's, answers from a table.
class BarFrame : public CFrameWnd
{
public:
    std::vector<Note> notes;
    std::map<UINT, LRESULT> answers;
    std::vector<BOOL> finishedEdits; // bSave of each SHBEN_FINISHEDIT
    // Codes that come many times while painting and are left out of the record.
    bool recordDrawing = false;
    // Called for each notification before the table answers; true when it answered itself.
    std::function<bool(NMSHORTCUTBAR*, LRESULT*)> onNote;
    // Asked for every command routed to the frame; true when the frame handles it.
    std::function<bool(UINT nID, int nCode)> onCommand;

    // The codes recorded since the last Clear, without the drawing ones.
    std::vector<UINT> Codes() const
    {
        std::vector<UINT> codes;
        for (const Note& note : notes) codes.push_back(note.code);
        return codes;
    }
    size_t Count(UINT code) const
    {
        size_t n = 0;
        for (const Note& note : notes) n += note.code == code ? 1 : 0;
        return n;
    }
    void Clear() { notes.clear(); }

protected:
    // A member of the fixture: not deleted with its window.
    void PostNcDestroy() override {}
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        if (onCommand && onCommand(nID, nCode)) return TRUE;
        return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        NMHDR* pHeader = (NMHDR*)lParam;
        if (pHeader->code == SHBEN_FINISHEDIT)
        {
            finishedEdits.push_back(((NMSHBEDIT*)lParam)->bSave);
            *pResult = 0;
            return TRUE;
        }
        if (pHeader->code >= SHBN_DRAGENTER && pHeader->code <= SHBN_CONTEXTMENU)
        {
            const NMSHORTCUTBAR* pNote = (const NMSHORTCUTBAR*)lParam;
            const bool bDrawing = pHeader->code == SHBN_DRAWHEADER || pHeader->code == SHBN_DRAWITEM;
            if (!bDrawing || recordDrawing) notes.push_back(Note{pHeader->code, pNote->hGroup, pNote->nItem});
            if (onNote && onNote((NMSHORTCUTBAR*)lParam, pResult)) return TRUE;
            auto answer = answers.find(pHeader->code);
            *pResult = answer == answers.end() ? 0 : answer->second;
            return TRUE;
        }
        return CFrameWnd::OnNotify(wParam, lParam, pResult);
    }
};

// Tells whether an awaited event came before a timer of a known delay started now: which wait the
// program ran, however late a loaded machine delivers both. The pump may dispatch both at once
// when both are due, so the timer notes at its own moment whether the event has come; the system
// hands out due timers in the order they fell due.
class ReferenceTimer
{
public:
    ReferenceTimer(UINT nDelay, std::function<bool()> happened) : m_happened(std::move(happened))
    {
        s_pActive = this;
        m_nTimer = ::SetTimer(NULL, 0, nDelay, &ReferenceTimer::OnTimer);
    }
    ~ReferenceTimer()
    {
        if (m_nTimer != 0) ::KillTimer(NULL, m_nTimer);
        s_pActive = nullptr;
    }
    ReferenceTimer(const ReferenceTimer&) = delete;
    ReferenceTimer& operator=(const ReferenceTimer&) = delete;
    bool Started() const { return m_nTimer != 0 || m_bFired; }
    // Asked once the event has come: whether it came first.
    bool EventFirst() const { return !m_bFired || m_bEventAtFiring; }

private:
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR nID, DWORD)
    {
        ::KillTimer(NULL, nID);
        ReferenceTimer* pTimer = s_pActive;
        if (pTimer == nullptr || pTimer->m_bFired || pTimer->m_nTimer != nID) return;
        pTimer->m_nTimer = 0;
        pTimer->m_bFired = true;
        pTimer->m_bEventAtFiring = pTimer->m_happened();
    }
    inline static ReferenceTimer* s_pActive = nullptr;
    std::function<bool()> m_happened;
    UINT_PTR m_nTimer = 0;
    bool m_bFired = false, m_bEventAtFiring = false;
};

// Opens the bar's protected drag state for the painters' tests.
class TestBar : public COXShortcutBar
{
public:
    void SetDragState(HSHBGROUP hDragged, HSHBGROUP hDropTarget)
    {
        m_hDragGroup = hDragged;
        m_hDropHilightGroup = hDropTarget;
    }
    void SetPressedGroup(HSHBGROUP hGroup) { m_hPressedGroup = hGroup; }
};

// The host of the bar tests: the application object, the frame, the bar (300 pixels high) and
// three groups with lists of 32 x 32 icons, plus a group whose window is the host's own child.
class BarHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(&app, AfxGetModuleState()->m_pCurrentWinApp);
        ASSERT_TRUE(app.SetCurrentSkin(L"Classic"));
        ASSERT_NE(nullptr, testsupport::CreateHostWindow(
                               frame, testsupport::HostOptions().Popup().Visible().Topmost().At(40, 40, 260, 340)));
        app.m_pMainWnd = &frame;
        ASSERT_TRUE(bar.Create(&frame, CRect(10, 10, 10 + kWidth, 10 + kHeight), 0, kBarId));
        images.Create(32, 32, ILC_COLOR32 | ILC_MASK, 0, 4);
        for (COLORREF clr : {RGB(200, 30, 30), RGB(30, 160, 30), RGB(30, 30, 200)})
        {
            CBitmap bitmap;
            bitmap.Attach(testsupport::MakeBitmap(32, 32, RGB(255, 0, 255), RECT{4, 4, 28, 28}, clr));
            images.Add(&bitmap, RGB(255, 0, 255));
        }
    }
    void TearDown() override
    {
        app.m_pMainWnd = NULL;
        if (::IsWindow(bar.m_hWnd)) bar.DestroyWindow();
        if (::IsWindow(frame.m_hWnd)) frame.DestroyWindow();
    }

    HSHBGROUP AddGroup(const wchar_t* text, int nOrder = SHB_ORDER_LAST)
    {
        SHB_GROUPINFO info;
        info.nMask = SHBIF_TEXT | SHBIF_ORDER;
        info.pszText = const_cast<LPTSTR>(text);
        info.cchTextMax = lstrlen(text);
        info.nOrder = nOrder;
        return bar.InsertGroup(&info);
    }
    // Three groups "One", "Two", "Three" with three items each.
    void AddThreeGroups()
    {
        for (const wchar_t* text : {L"One", L"Two", L"Three"})
        {
            const HSHBGROUP hGroup = AddGroup(text);
            ASSERT_NE(nullptr, hGroup);
            groups.push_back(hGroup);
            COXSHBListCtrl* pList = bar.GetGroupListCtrl(hGroup);
            ASSERT_NE(nullptr, pList);
            pList->SetImageList(&images, LVSIL_NORMAL);
            for (int i = 0; i < 3; ++i) pList->InsertItem(i, (CString(L"Item ") + text).GetString(), i);
        }
    }
    std::vector<CRect> Headers()
    {
        std::vector<CRect> rects;
        for (HSHBGROUP hGroup : groups)
        {
            CRect rect(-1, -1, -1, -1);
            bar.GetGroupHeaderRect(hGroup, rect);
            rects.push_back(rect);
        }
        return rects;
    }
    // The bar as it paints itself now.
    void PaintBar()
    {
        canvas.reset(new testsupport::MemoryCanvas(kWidth, kHeight, RGB(0, 128, 0)));
        testsupport::PrintClient(bar.m_hWnd, *canvas);
    }

    static const int kWidth = 200, kHeight = 300;
    COXSkinnedApp app;
    BarFrame frame;
    TestBar bar;
    CImageList images;
    std::vector<HSHBGROUP> groups;
    std::unique_ptr<testsupport::MemoryCanvas> canvas;
};

} // namespace shbtest
