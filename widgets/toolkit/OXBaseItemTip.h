#pragma once
// COXBaseItemTip: the item-tip hook of a list control. While the mouse rests over the list it asks
// the list class, then a callback or the list window itself, then the list's parent where a tip
// goes and what it says, and shows the tip popup over the cell.
#include "widgets/toolkit/OXHookWnd.h"
#include "widgets/toolkit/OXItemTipWnd.h"

#include <commctrl.h>

// Sent to the hooked list (lParam: the record) when no callback is set.
#define WM_OX_GETITEMTIPINFO (WM_APP + 0xCA)
// WM_NOTIFY code to the list's parent (an NMOXITEMTIP).
#define OXITN_GETITEMTIPINFO 0x80CB

#define OXITEMTIP_TEXT_CAPACITY 300
#define OXITEMTIP_DEFAULT_OFFSET 6

// Results of filling a record.
#define OXITEMTIP_SHOW 1        // show the tip
#define OXITEMTIP_NOTREPORT 2   // not a report view (the base default)
#define OXITEMTIP_NOITEM 3      // no item or column under the point
#define OXITEMTIP_NOTONTEXT 4   // not on the cell's text
#define OXITEMTIP_TEXTVISIBLE 5 // empty text, or the text is fully visible
#define OXITEMTIP_NOCELL 6      // the row has no such cell

typedef struct _tagOXITEMTIPINFO
{
    POINT point;   // cursor in the list's client coordinates
    int row;       // -1 when none
    int col;       // -1 when none
    RECT rectItem; // where the tip goes, list client coordinates
    TCHAR szText[OXITEMTIP_TEXT_CAPACITY];
    int nTextMax; // capacity of szText in characters
    int offset;   // horizontal text margin in pixels
    CFont* pFont;
    COLORREF clrText;       // (COLORREF)-1: not set
    COLORREF clrBackground; // (COLORREF)-1: not set
    UINT alignment;         // DT_LEFT, DT_CENTER or DT_RIGHT
    int result;
} OXITEMTIPINFO;

// The notification to the list's parent: the header, then a copy of the record.
typedef struct _tagNMOXITEMTIP
{
    NMHDR hdr;
    OXITEMTIPINFO info;
} NMOXITEMTIP;

template <class PARENTWND> class COXBaseItemTip : public COXHookWnd
{
public:
    typedef void (*OXITEMTIPCALLBACK)(COXBaseItemTip* pItemTip, OXITEMTIPINFO* pInfo);

    COXBaseItemTip()
        : m_pHookedWnd(NULL), m_pfnCallback(NULL), m_pFont(NULL), m_clrText((COLORREF)-1),
          m_clrBackground((COLORREF)-1), m_nOffset(OXITEMTIP_DEFAULT_OFFSET)
    {
    }
    ~COXBaseItemTip() override
    {
        if (::IsWindow(m_itemTipWnd.m_hWnd)) m_itemTipWnd.DestroyWindow();
    }

    // Added virtual operations, in slot order.
    virtual void GetItemTipInfo(OXITEMTIPINFO* pInfo) { pInfo->result = OXITEMTIP_NOTREPORT; }

    virtual void ShowTip()
    {
        if (m_pHookedWnd == NULL || !::IsWindow(m_pHookedWnd->m_hWnd)) return;
        const DWORD dwPos = ::GetMessagePos();
        POINT point = {(short)LOWORD(dwPos), (short)HIWORD(dwPos)};
        m_pHookedWnd->ScreenToClient(&point);
        // A shown tip hides itself once the mouse leaves it. A hidden list shows none: the move that
        // hides it (WM_WINDOWPOSCHANGED) asks for a tip too.
        if (!m_pHookedWnd->IsWindowVisible()) return;
        if (m_itemTipWnd.IsWindowVisible()) return;

        OXITEMTIPINFO info;
        ::ZeroMemory(&info, sizeof(info));
        info.point = point;
        info.row = -1;
        info.col = -1;
        info.nTextMax = OXITEMTIP_TEXT_CAPACITY;
        info.offset = m_nOffset;
        info.pFont = m_pFont != NULL ? m_pFont : m_pHookedWnd->GetFont();
        info.clrText = m_clrText;
        info.clrBackground = m_clrBackground;
        info.alignment = DT_LEFT;
        info.result = OXITEMTIP_SHOW;

        GetItemTipInfo(&info);
        if (m_pfnCallback != NULL)
            m_pfnCallback(this, &info);
        else
            m_pHookedWnd->SendMessage(WM_OX_GETITEMTIPINFO, 0, (LPARAM)&info);

        CWnd* pParent = m_pHookedWnd->GetParent();
        if (pParent != NULL && ::IsWindow(pParent->m_hWnd))
        {
            // The record goes whole (it holds a pointer), and comes back with its text ended.
            NMOXITEMTIP notify;
            notify.hdr.hwndFrom = m_pHookedWnd->m_hWnd;
            notify.hdr.idFrom = (UINT_PTR)m_pHookedWnd->GetDlgCtrlID();
            notify.hdr.code = OXITN_GETITEMTIPINFO;
            notify.info = info;
            pParent->SendMessage(WM_NOTIFY, notify.hdr.idFrom, (LPARAM)&notify);
            info = notify.info;
            info.szText[OXITEMTIP_TEXT_CAPACITY - 1] = 0;
        }
        if (info.result == OXITEMTIP_SHOW)
            m_itemTipWnd.Display(&info.rectItem, info.szText, info.offset, info.alignment, info.pFont, info.clrText,
                                 info.clrBackground);
    }

    virtual BOOL Attach(CWnd* pWnd, OXITEMTIPCALLBACK pfnCallback = NULL)
    {
        HookWindow(pWnd);
        m_pHookedWnd = pWnd;
        m_pfnCallback = pfnCallback;
        if (!::IsWindow(m_itemTipWnd.m_hWnd)) m_itemTipWnd.Create(pWnd, NULL);
        return TRUE;
    }

    virtual BOOL Detach()
    {
        UnhookWindow();
        m_pHookedWnd = NULL;
        m_pfnCallback = NULL;
        return 0;
    }

    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override
    {
        switch (msg)
        {
            case WM_SHOWWINDOW:
                if (!wp) HideVisibleTip();
                break;
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN: HideVisibleTip(); break;
            case WM_WINDOWPOSCHANGED:
                HideVisibleTip();
                ShowTip();
                break;
            case WM_MOUSEMOVE:
                if (wp == 0) ShowTip();
                break;
            default: break;
        }
        return COXHookWnd::WindowProc(msg, wp, lp);
    }

    void SetTipFont(CFont* pFont) { m_pFont = pFont; }
    CFont* GetTipFont() const { return m_pFont; }
    void SetTipTextColor(COLORREF clrText) { m_clrText = clrText; }
    COLORREF GetTipTextColor() const { return m_clrText; }
    void SetTipBkColor(COLORREF clrBackground) { m_clrBackground = clrBackground; }
    COLORREF GetTipBkColor() const { return m_clrBackground; }
    void SetOffset(int nOffset) { m_nOffset = nOffset; }
    int GetOffset() const { return m_nOffset; }
    CWnd* GetHookedList() const { return m_pHookedWnd; }
    COXItemTipWnd* GetItemTipWnd() { return &m_itemTipWnd; }

protected:
    void HideVisibleTip()
    {
        if (::IsWindow(m_itemTipWnd.m_hWnd) && m_itemTipWnd.IsWindowVisible()) m_itemTipWnd.Hide();
    }

    CWnd* m_pHookedWnd;
    COXItemTipWnd m_itemTipWnd;
    OXITEMTIPCALLBACK m_pfnCallback;
    CFont* m_pFont;
    COLORREF m_clrText;
    COLORREF m_clrBackground;
    int m_nOffset;
};
