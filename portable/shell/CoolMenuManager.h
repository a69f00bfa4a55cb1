// Owner-drawn popup menus with an image column. The manager hooks the window that owns the menus
// (Install), turns the items of each popup into owner-drawn items when it opens, draws them with
// toolbar images, item icons or check marks, hands the shell's own items to the shell's
// context-menu interfaces, shows shell help texts in the status line and can append accelerator
// texts. One global manager serves the shell controls' context menus.
#pragma once
#include <afxwin.h>
#include <afxcmn.h>
#include <afxcoll.h>
#include <afxtempl.h>
#include <shlobj.h>

#include <set>

#include "portable/shell/SubclassWnd.h"

// What the manager keeps in the item data of an item it converted or that the shell draws.
struct CCoolMenuItem
{
    static constexpr DWORD kTag = 0x3064696D; // "mid0"

    CCoolMenuItem();
    ~CCoolMenuItem();
    CCoolMenuItem(const CCoolMenuItem&) = delete;
    CCoolMenuItem& operator=(const CCoolMenuItem&) = delete;

    DWORD magic;                // kTag
    CString text;               // the item's text (with its accelerator text)
    UINT fType;                 // the item's type flags as they were
    int iButton;                // image: -1 none, -2 the record's icon, 0 and up the image list's
    HICON hIcon;                // owned
    ULONG_PTR prevData;         // the item's own data
    IContextMenu* pContextMenu; // the shell's interface of a shell item (one reference)
};

class CCoolMenuManager : public CSubclassWnd
{
    DECLARE_DYNAMIC(CCoolMenuManager)
public:
    CCoolMenuManager();
    ~CCoolMenuManager() override;

    // Hooks the window whose menus are to be drawn and that shows the status texts.
    void Install(CWnd* pFrame);
    void Uninstall();

    // Loads the bitmap and the toolbar resource (type 241) of the id; 0 when one is missing or the
    // image size differs from the first toolbar's.
    BOOL LoadToolbar(UINT nID);
    BOOL LoadToolbars(const UINT* arIDs, int n);
    // A 0 width becomes 16 and a 0 height 15; answers the old size.
    CSize SetImageSize(CSize sz);
    CSize GetImageSize() const { return m_szBitmap; }
    // A private copy of the table (NULL drops it).
    void SetAccelerators(HACCEL hAccel);
    // The item id of a sub-menu item shows the image of a command.
    void SetSubMenuCommand(UINT nSubMenuItemID, UINT nCommandID);

    void AddMenu(CMenu* pMenu);
    void RemoveMenu(CMenu* pMenu);
    BOOL IsMenuConverted(HMENU hMenu) const;
    // Converts (bRestore FALSE) or restores one item; TRUE when the item changed.
    BOOL ConvertMenuItem(CMenu* pMenu, int nPosition, BOOL bRecursive, BOOL bRestore);
    void AttachContextMenu(CMenu* pMenu, IContextMenu* pContextMenu, int nPosition);
    void SetStatusSource(IContextMenu* pContextMenu, UINT nFirst, UINT nLast);

    CCoolMenuItem* SwapItemData(CMenu* pMenu, UINT nItem, CCoolMenuItem* pRecord, BOOL bByPosition);
    ULONG_PTR GetItemData(HMENU hMenu, UINT nItem, BOOL bByPosition);
    ULONG_PTR SetItemData(HMENU hMenu, UINT nItem, BOOL bByPosition, ULONG_PTR value);
    HICON SetItemIcon(HMENU hMenu, UINT nItem, BOOL bByPosition, HICON hIcon);

    // The item data is one of the manager's records.
    static CCoolMenuItem* GetRecord(ULONG_PTR itemData);
    // The accelerator text of a command ("\tF12, Ctrl+O"), appended to a text without its old one.
    void AppendAccelName(CString& text, UINT nID) const;
    HBITMAP GetRadioDotBitmap() const { return m_hRadioDot; }

    virtual void Destroy();
    virtual void Refresh();
    virtual void OnInitMenuPopup(CMenu* pMenu, UINT nIndex, BOOL bSysMenu);
    virtual BOOL OnMeasureItem(LPMEASUREITEMSTRUCT lpms);
    virtual BOOL OnDrawItem(LPDRAWITEMSTRUCT lpds);
    virtual LRESULT OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu);
    virtual void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    BOOL m_bShowButtons;  // convert popups as they open (FALSE: restore them)
    BOOL m_bAutoAccel;    // append accelerator texts when a table is set
    BOOL m_bUseDrawState; // disabled images through DrawState instead of the embossed look

protected:
    // The system menu font, made on first use.
    CFont* GetMenuFont();
    void ConvertMenu(HMENU hMenu, BOOL bRecursive, BOOL bRestore);
    int ImageIndexFor(UINT nID, HMENU hSubMenu) const;
    void DrawImage(CDC& dc, CCoolMenuItem* pRecord, const CRect& rcBox, BOOL bDisabled);
    void DrawEmbossed(CDC& dc, CImageList& il, int i, CPoint p);
    BOOL DrawCheckMark(CDC& dc, const CRect& rcBox, UINT nState, HMENU hMenu, UINT nID, UINT fType, BOOL bSelected);
    static void FillRect(CDC& dc, const CRect& rc, COLORREF colour);
    void MakeRadioDot();

    CWnd* m_pFrame;
    CUIntArray m_arToolbarID;
    CImageList m_ilButtons;
    CImageList m_ilTemp;
    CMap<UINT, UINT, int, int> m_mapIDtoImage;
    CMap<UINT, UINT, int, int> m_mapIDtoAccel; // command -> its last entry in m_pAccel
    CMap<UINT, UINT, UINT, UINT> m_mapSubMenuToCommand;
    ACCEL* m_pAccel;
    int m_nAccel;
    CList<HMENU, HMENU> m_menuList;
    CSize m_szBitmap;
    CSize m_szButton;
    CFont m_fontMenu;
    IContextMenu* m_pStatusContext;
    UINT m_nStatusFirst;
    UINT m_nStatusLast;
    HBITMAP m_hRadioDot;

public:
    // Every live record of the process (records are recognised by this set, never by their
    // contents: foreign item data may point anywhere).
    static std::set<const CCoolMenuItem*>& Records();
};

// The global manager of the shell controls.
extern CCoolMenuManager theCoolMenuManager;
