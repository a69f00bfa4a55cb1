// CCoolMenuManager: converting, measuring and drawing owner-drawn popup items, the shell's items
// through its context-menu interfaces, menu keys, status texts, toolbar images and accelerators.
#include "portable/shell/CoolMenuManager.h"

#include <afxext.h>

#include <vector>

// Replaces a popup's plain items with owner-drawn ones while each item's former state waits in a
// CCoolMenuItem record. When a popup opens in the hooked window, OnInitMenuPopup converts its
// items, and the record's address becomes the item data that later measure, draw and key messages
// carry. GetRecord looks that address up in the set of live records, so foreign item data passes
// through untouched. Items that hold a context-menu interface are instead forwarded to it, with
// their former data put back for the call. Toolbars should be loaded and accelerators set before
// conversion, because a record takes its image index and key names then.
IMPLEMENT_DYNAMIC(CCoolMenuManager, CSubclassWnd)

namespace
{

// LoadToolbar looks up this resource type and an RT_BITMAP under the same id, and needs both to be
// present.
const WORD kToolbarResourceType = 241;
const UINT kObmCheck = 32760; // OBM_CHECK

// A toolbar resource: its header, then one command id per button (0 for a separator).
struct ToolbarData
{
    // Four WORDs make an 8-byte header. LoadToolbar checks the resource size against it before
    // reading the ids that follow.
    WORD wVersion;
    WORD wWidth;
    WORD wHeight;
    WORD wItemCount;
};

// The key names that the keyboard gives for the number pad, as menus show them.
const struct
{
    // The name as GetKeyNameTextW returns it. AppendAccelName compares it exactly, so a keyboard
    // layout with other key names simply keeps its own text.
    const wchar_t* name;
    const wchar_t* shown;
} kKeyNames[] = {
    {L"Num 7", L"Home"}, {L"Num 1", L"End"}, {L"Num 9", L"PgUp"},
    {L"Num 3", L"PgDn"}, {L"Num 0", L"Ins"}, {L"Num Del", L"Del"},
};

// The structure starts zeroed with its size set, since the menu calls reject a wrong cbSize.
// Callers then fill in just the members that their mask names.
MENUITEMINFOW ItemInfo(UINT fMask)
{
    MENUITEMINFOW info;
    ZeroMemory(&info, sizeof(info));
    info.cbSize = sizeof(info);
    info.fMask = fMask;
    return info;
}

ULONG_PTR ReadItemData(HMENU hMenu, UINT nItem, BOOL bByPosition)
{
    MENUITEMINFOW info = ItemInfo(MIIM_DATA);
    // A failed query reads as 0, which GetRecord in turn takes as "no record", so callers need no
    // separate error path.
    if (!::GetMenuItemInfoW(hMenu, nItem, bByPosition, &info)) return 0;
    return info.dwItemData;
}

void WriteItemData(HMENU hMenu, UINT nItem, BOOL bByPosition, ULONG_PTR data)
{
    MENUITEMINFOW info = ItemInfo(MIIM_DATA);
    info.dwItemData = data;
    ::SetMenuItemInfoW(hMenu, nItem, bByPosition, &info);
}

CString MenuText(HMENU hMenu, UINT nItem, UINT nFlags)
{
    // Longer texts are cut to MAX_PATH - 1 characters, and a failed call leaves the buffer empty.
    wchar_t buffer[MAX_PATH] = {};
    ::GetMenuStringW(hMenu, nItem, buffer, MAX_PATH, nFlags);
    return CString(buffer);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------------------------
std::set<const CCoolMenuItem*>& CCoolMenuManager::Records()
{
    // A function-local static is built on first use, so records can register whatever the order of
    // static construction.
    static std::set<const CCoolMenuItem*> s_records;
    return s_records;
}

// An iButton of -1 means no image, 0 or more is an index into m_ilButtons, and -2 means the
// record's own hIcon is drawn. Registration here is what makes GetRecord accept the address later.
CCoolMenuItem::CCoolMenuItem() : magic(kTag), fType(0), iButton(-1), hIcon(NULL), prevData(0), pContextMenu(NULL)
{
    CCoolMenuManager::Records().insert(this);
}

// The record owns its icon and one reference on its context menu. It leaves the set first, so its
// address is no longer accepted once it is gone.
CCoolMenuItem::~CCoolMenuItem()
{
    CCoolMenuManager::Records().erase(this);
    if (hIcon != NULL) ::DestroyIcon(hIcon);
    if (pContextMenu != NULL) pContextMenu->Release();
}

CCoolMenuItem* CCoolMenuManager::GetRecord(ULONG_PTR itemData)
{
    // Only the manager's own records count: foreign item data may be any number or pointer.
    if (itemData == 0) return NULL;
    // The cast pointer is only compared with addresses in the set and is not dereferenced until
    // found there, so an arbitrary number in the item data does no harm.
    auto* p = reinterpret_cast<const CCoolMenuItem*>(itemData);
    if (Records().count(p) == 0) return NULL;
    return const_cast<CCoolMenuItem*>(p);
}

// ---------------------------------------------------------------------------------------------
// Construction, installation and settings
// ---------------------------------------------------------------------------------------------
CCoolMenuManager::CCoolMenuManager()
    : m_bShowButtons(TRUE), m_bAutoAccel(TRUE), m_bUseDrawState(FALSE), m_pFrame(NULL), m_pAccel(NULL), m_nAccel(0),
      m_szBitmap(0, 0), m_szButton(0, 0), m_pStatusContext(NULL), m_nStatusFirst(0), m_nStatusLast(0), m_hRadioDot(NULL)
{
    MakeRadioDot();
}

CCoolMenuManager::~CCoolMenuManager()
{
    // Menus are restored before Destroy, because restoring writes accelerator names from m_pAccel,
    // which Destroy frees. It also takes the record pointers out of menus that outlive the
    // manager.
    while (!m_menuList.IsEmpty())
    {
        HMENU hMenu = m_menuList.RemoveHead();
        // A listed menu may have been destroyed meanwhile, hence the IsMenu test. No recursion is
        // needed: a submenu opened through the hooked window was added to the list by itself.
        if (::IsMenu(hMenu)) ConvertMenu(hMenu, FALSE, TRUE);
    }
    Destroy();
    if (m_hRadioDot != NULL) ::DeleteObject(m_hRadioDot);
    Uninstall();
}

void CCoolMenuManager::Install(CWnd* pFrame)
{
    m_pFrame = pFrame;
    HookWindow(pFrame);
}

void CCoolMenuManager::Uninstall()
{
    // The cast picks the HWND overload; a bare NULL would not tell it from the CWnd one.
    HookWindow(static_cast<HWND>(NULL));
    m_pFrame = NULL;
}

void CCoolMenuManager::MakeRadioDot()
{
    // A white square with a black dot at its centre, the size of a menu check mark.
    LONG dims = ::GetMenuCheckMarkDimensions();
    int cx = LOWORD(dims), cy = HIWORD(dims);
    HDC hdcScreen = ::GetDC(NULL);
    HDC hdc = ::CreateCompatibleDC(hdcScreen);
    ::ReleaseDC(NULL, hdcScreen);
    // One bit per pixel, so the dot carries no colours of its own: DrawCheckMark's BitBlt turns
    // white bits into the background colour and black bits into the menu text colour.
    m_hRadioDot = ::CreateBitmap(cx, cy, 1, 1, NULL);
    HGDIOBJ oldBitmap = ::SelectObject(hdc, m_hRadioDot);
    ::PatBlt(hdc, 0, 0, cx, cy, WHITENESS);
    // The dot and the square then leave an even remainder to split. A width of 15 gives d = 5 and
    // x = 5; a width of 16 gives d = 4 and x = 6.
    int d = (cx & 1) ? 5 : 4; // odd squares centre an odd dot
    int x = (cx - d) / 2, y = (cy - d) / 2;
    HGDIOBJ oldBrush = ::SelectObject(hdc, ::GetStockObject(BLACK_BRUSH));
    HGDIOBJ oldPen = ::SelectObject(hdc, ::GetStockObject(BLACK_PEN));
    ::Ellipse(hdc, x, y, x + d, y + d);
    ::SelectObject(hdc, oldPen);
    ::SelectObject(hdc, oldBrush);
    ::SelectObject(hdc, oldBitmap);
    ::DeleteDC(hdc);
}

// A zero dimension takes its default, and the button is the image with 2 pixels of room on each
// side. So (0, 0) gives 16 by 15 images and 20 by 19 buttons. The former image size is returned.
CSize CCoolMenuManager::SetImageSize(CSize sz)
{
    CSize old = m_szBitmap;
    if (sz.cx == 0) sz.cx = 16;
    if (sz.cy == 0) sz.cy = 15;
    m_szBitmap = sz;
    m_szButton = CSize(sz.cx + 4, sz.cy + 4);
    return old;
}

void CCoolMenuManager::SetSubMenuCommand(UINT nSubMenuItemID, UINT nCommandID)
{
    // A popup item has no command of its own to look an image up by; ImageIndexFor goes through
    // this map to borrow the image of nCommandID.
    m_mapSubMenuToCommand.SetAt(nSubMenuItemID, nCommandID);
}

void CCoolMenuManager::SetStatusSource(IContextMenu* pContextMenu, UINT nFirst, UINT nLast)
{
    // The pointer is kept without AddRef, so the caller must keep the interface alive until the
    // menu closes, when OnMenuSelect drops it.
    m_pStatusContext = pContextMenu;
    m_nStatusFirst = nFirst;
    m_nStatusLast = nLast;
}

CFont* CCoolMenuManager::GetMenuFont()
{
    // The font is made once and kept until Destroy deletes it. Refresh goes through Destroy, so a
    // changed system menu font is picked up at the next measure or draw.
    if (m_fontMenu.m_hObject == NULL)
    {
        NONCLIENTMETRICSW ncm;
        ZeroMemory(&ncm, sizeof(ncm));
        ncm.cbSize = sizeof(ncm);
        if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0))
            m_fontMenu.CreateFontIndirect(&ncm.lfMenuFont);
        else
            m_fontMenu.Attach(::GetStockObject(DEFAULT_GUI_FONT));
    }
    return &m_fontMenu;
}

void CCoolMenuManager::Destroy()
{
    m_ilButtons.DeleteImageList();
    m_ilTemp.DeleteImageList();
    m_mapIDtoImage.RemoveAll();
    m_mapIDtoAccel.RemoveAll();
    m_mapSubMenuToCommand.RemoveAll();
    m_arToolbarID.RemoveAll();
    // A zero button size tells OnMeasureItem and OnDrawItem to fall back on the default size when
    // no toolbar has set one.
    m_szBitmap = m_szButton = CSize(0, 0);
    m_fontMenu.DeleteObject();
    delete[] m_pAccel;
    m_pAccel = NULL;
    m_nAccel = 0;
}

void CCoolMenuManager::Refresh()
{
    CUIntArray ids;
    // The ids are copied first because Destroy empties m_arToolbarID, and LoadToolbar fills it
    // again as it goes. Reloading matters after a colour change, since the bitmaps are mapped to
    // the system colours when loaded.
    ids.Copy(m_arToolbarID);
    Destroy();
    for (INT_PTR i = 0; i < ids.GetSize(); ++i) LoadToolbar(ids[i]);
}

// ---------------------------------------------------------------------------------------------
// Toolbar images and accelerators
// ---------------------------------------------------------------------------------------------
BOOL CCoolMenuManager::LoadToolbars(const UINT* arIDs, int n)
{
    BOOL bRet = TRUE;
    // The &= has no short circuit: a toolbar that fails turns the result FALSE, but those after it
    // are still loaded.
    for (int i = 0; i < n; ++i) bRet &= LoadToolbar(arIDs[i]);
    return bRet;
}

// Adds one toolbar's images to the shared list and maps its commands to them. It returns FALSE,
// with nothing added, when a resource is absent or too short, or when its image size differs from
// that of the toolbars already loaded.
BOOL CCoolMenuManager::LoadToolbar(UINT nID)
{
    HINSTANCE hInst = AfxGetResourceHandle();
    HRSRC hToolbar = ::FindResourceW(hInst, MAKEINTRESOURCEW(nID), MAKEINTRESOURCEW(kToolbarResourceType));
    HRSRC hBitmap = ::FindResourceW(hInst, MAKEINTRESOURCEW(nID), RT_BITMAP);
    if (hToolbar == NULL || hBitmap == NULL) return FALSE;
    HGLOBAL hData = ::LoadResource(hInst, hToolbar);
    const BYTE* pBytes = hData != NULL ? static_cast<const BYTE*>(::LockResource(hData)) : NULL;
    DWORD cbData = ::SizeofResource(hInst, hToolbar);
    if (pBytes == NULL || cbData < sizeof(ToolbarData)) return FALSE;
    ToolbarData header;
    memcpy(&header, pBytes, sizeof(header));
    // The count comes from the resource itself, so the whole id table must fit before it is read.
    // With 3 items the data needs 8 + 3 * 2 = 14 bytes.
    if (cbData < sizeof(ToolbarData) + header.wItemCount * sizeof(WORD)) return FALSE;
    CSize sz(header.wWidth, header.wHeight);
    // An image list holds images of one size, so later toolbars must match the first.
    if (m_ilButtons.m_hImageList != NULL && sz != m_szBitmap) return FALSE;

    HBITMAP hbm = AfxLoadSysColorBitmap(hInst, hBitmap);
    if (hbm == NULL) return FALSE;
    if (m_ilButtons.m_hImageList == NULL)
    {
        // The first toolbar sets the image size.
        SetImageSize(sz);
        m_ilButtons.Create(sz.cx, sz.cy, ILC_COLOR32 | ILC_MASK, 0, 10);
        m_ilTemp.Create(sz.cx, sz.cy, ILC_COLOR32 | ILC_MASK, 0, 10);
    }
    COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    m_ilButtons.SetBkColor(face);
    // Taken before Add, this is the index that the new bitmap's first image will get.
    int iNext = m_ilButtons.GetImageCount();
    CBitmap bitmap;
    bitmap.Attach(hbm);
    // Face-coloured pixels become the transparent part of each image.
    m_ilButtons.Add(&bitmap, face);
    bitmap.DeleteObject();

    const BYTE* pIds = pBytes + sizeof(ToolbarData);
    for (WORD i = 0; i < header.wItemCount; ++i)
    {
        WORD id;
        memcpy(&id, pIds + i * sizeof(WORD), sizeof(WORD));
        if (id == 0) continue; // separators take no image
        int iImage;
        // A command that an earlier toolbar has mapped keeps its earlier image, yet iNext still
        // advances, because the bitmap holds a picture for this button too. With 5 images present,
        // the ids 101, 0, 102 map 101 to 5 and 102 to 6.
        if (!m_mapIDtoImage.Lookup(id, iImage) || iImage < 0) m_mapIDtoImage.SetAt(id, iNext);
        ++iNext;
    }
    m_arToolbarID.Add(nID);
    return TRUE;
}

// Copies the table and threads the entries of each command into a chain inside the copy, so a
// command with several keys can show them all. The caller keeps hAccel. A null handle just clears
// the old table.
void CCoolMenuManager::SetAccelerators(HACCEL hAccel)
{
    m_mapIDtoAccel.RemoveAll();
    delete[] m_pAccel;
    m_pAccel = NULL;
    m_nAccel = 0;
    if (hAccel == NULL) return;
    // With no buffer the call returns the number of entries, which sizes the array.
    int n = ::CopyAcceleratorTableW(hAccel, NULL, 0);
    if (n <= 0) return;
    m_pAccel = new ACCEL[n];
    m_nAccel = ::CopyAcceleratorTableW(hAccel, m_pAccel, n);
    // Each command points to its last entry; each entry's command field becomes the distance back
    // to the previous entry of the same command (0 for none).
    for (int i = 0; i < m_nAccel; ++i)
    {
        UINT cmd = m_pAccel[i].cmd;
        int prev;
        // For commands 10, 20, 10 the cmd fields become 0, 0, 2, and the map ends with 10 at entry
        // 2 and 20 at entry 1. The original command must be read before this line overwrites it.
        m_pAccel[i].cmd = m_mapIDtoAccel.Lookup(cmd, prev) ? static_cast<WORD>(i - prev) : 0;
        m_mapIDtoAccel.SetAt(cmd, i);
    }
}

// Replaces whatever follows the tab with the command's current keys, the last table entry first.
// Text after a tab is cut even when the command has no accelerator, so repeated calls do not pile
// up key names.
void CCoolMenuManager::AppendAccelName(CString& text, UINT nID) const
{
    int tab = text.Find(L'\t');
    if (tab >= 0) text.Truncate(tab);
    int i;
    if (m_pAccel == NULL || !m_mapIDtoAccel.Lookup(nID, i)) return;
    bool bFirst = true;
    for (;;)
    {
        const ACCEL& accel = m_pAccel[i];
        text += bFirst ? L"\t" : L", ";
        bFirst = false;
        if (accel.fVirt & FALT) text += L"Alt+";
        if (accel.fVirt & FCONTROL) text += L"Ctrl+";
        if (accel.fVirt & FSHIFT) text += L"Shift+";
        if (accel.fVirt & FVIRTKEY)
        {
            wchar_t name[128] = {};
            // GetKeyNameTextW takes the scan code in bits 16 to 23. The extended-key bit is left
            // clear, so navigation keys come back under their number pad names, which kKeyNames
            // then translates.
            LONG scan = static_cast<LONG>(::MapVirtualKeyW(accel.key, MAPVK_VK_TO_VSC)) << 16;
            ::GetKeyNameTextW(scan, name, _countof(name));
            CString key(name);
            for (const auto& entry : kKeyNames)
                if (key == entry.name)
                {
                    key = entry.shown;
                    break;
                }
            text += key;
        }
        else
            text += static_cast<wchar_t>(accel.key);
        if (accel.cmd == 0) break;
        // The stored distance leads back to the previous entry of the same command. From entry 2
        // with distance 2 the walk goes to entry 0, whose 0 ends it.
        i -= accel.cmd;
    }
}

// ---------------------------------------------------------------------------------------------
// Converting and restoring items
// ---------------------------------------------------------------------------------------------
BOOL CCoolMenuManager::IsMenuConverted(HMENU hMenu) const { return m_menuList.Find(hMenu) != NULL; }

void CCoolMenuManager::AddMenu(CMenu* pMenu)
{
    if (pMenu == NULL || pMenu->m_hMenu == NULL) return;
    // The handle is listed once, however often the popup opens. The conversion still runs each
    // time, to catch items added or changed since; items already converted are skipped.
    if (m_menuList.Find(pMenu->m_hMenu) == NULL) m_menuList.AddTail(pMenu->m_hMenu);
    ConvertMenu(pMenu->m_hMenu, FALSE, FALSE);
}

void CCoolMenuManager::RemoveMenu(CMenu* pMenu)
{
    if (pMenu == NULL || pMenu->m_hMenu == NULL) return;
    POSITION pos = m_menuList.Find(pMenu->m_hMenu);
    if (pos != NULL) m_menuList.RemoveAt(pos);
    ConvertMenu(pMenu->m_hMenu, FALSE, TRUE);
}

void CCoolMenuManager::ConvertMenu(HMENU hMenu, BOOL bRecursive, BOOL bRestore)
{
    CMenu menu; // a view of the handle, outside the framework's handle map
    menu.m_hMenu = hMenu;
    int n = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < n; ++i) ConvertMenuItem(&menu, i, bRecursive, bRestore);
    // Clearing the handle is essential: the CMenu destructor destroys the menu it still holds.
    menu.m_hMenu = NULL;
}

int CCoolMenuManager::ImageIndexFor(UINT nID, HMENU hSubMenu) const
{
    UINT cmd = nID;
    // An item with a submenu gets an image only if SetSubMenuCommand has tied its id to a command.
    if (hSubMenu != NULL && !m_mapSubMenuToCommand.Lookup(nID, cmd)) return -1;
    int iImage;
    return m_mapIDtoImage.Lookup(cmd, iImage) ? iImage : -1;
}

// Turns one item into an owner-drawn one or back again. It returns TRUE only if it reached the
// change; separators, items drawn by others, items already converted and items without a record to
// restore return FALSE.
BOOL CCoolMenuManager::ConvertMenuItem(CMenu* pMenu, int nPosition, BOOL bRecursive, BOOL bRestore)
{
    if (pMenu == NULL) return FALSE;
    HMENU hMenu = pMenu->m_hMenu;
    wchar_t text[MAX_PATH] = {};
    MENUITEMINFOW info = ItemInfo(MIIM_SUBMENU | MIIM_ID | MIIM_FTYPE | MIIM_DATA | MIIM_STRING);
    info.dwTypeData = text;
    info.cch = MAX_PATH;
    if (!::GetMenuItemInfoW(hMenu, nPosition, TRUE, &info)) return FALSE;
    if (info.fType & MFT_SEPARATOR) return FALSE;
    // Submenus are handled before the tests below, so they are reached even when the item itself
    // is left alone.
    if (bRecursive && info.hSubMenu != NULL) ConvertMenu(info.hSubMenu, TRUE, bRestore);

    CCoolMenuItem* pRecord = GetRecord(info.dwItemData);
    BOOL bOwnerDraw = (info.fType & MFT_OWNERDRAW) != 0;
    if (bOwnerDraw && pRecord == NULL) return FALSE; // someone else's owner-drawn item

    MENUITEMINFOW change = ItemInfo(0);
    CString newText;
    if (bRestore)
    {
        if (pRecord == NULL) return FALSE;
        change.fMask = MIIM_FTYPE | MIIM_DATA;
        change.fType = pRecord->fType;
        change.dwItemData = pRecord->prevData;
        // An item that was owner-drawn before the record was made gets its type and data back
        // without a text.
        if (!(pRecord->fType & MFT_OWNERDRAW))
        {
            newText = pRecord->text;
            // The names are built anew, so the restored text shows the accelerators set now and
            // not those at conversion.
            if (m_bAutoAccel && m_pAccel != NULL) AppendAccelName(newText, info.wID);
            change.fMask |= MIIM_STRING;
            change.dwTypeData = const_cast<LPWSTR>(newText.GetString());
        }
        ::SetMenuItemInfoW(hMenu, nPosition, TRUE, &change);
        // This comes after SetMenuItemInfoW has put the former data back, so the item is not left
        // pointing at a deleted record by a successful restore.
        delete pRecord;
        return TRUE;
    }
    if (bOwnerDraw) return FALSE; // already converted (or the shell's, which the shell draws)
    // A record can already be there without the owner-draw flag, when AttachContextMenu made it or
    // when the type was set back by other code. It is reused, and its prevData stays the true
    // former value.
    if (pRecord == NULL)
    {
        pRecord = new CCoolMenuItem;
        pRecord->prevData = info.dwItemData;
    }
    pRecord->fType = info.fType;
    // The value -2 is kept, so an icon given through SetItemIcon is not replaced by a toolbar
    // image.
    if (pRecord->iButton != -2) pRecord->iButton = ImageIndexFor(info.wID, info.hSubMenu);
    pRecord->text = text;
    if (m_bAutoAccel && m_pAccel != NULL) AppendAccelName(pRecord->text, info.wID);
    // Owner-drawn, and without a text of its own (the record has it): the menu then finds no
    // mnemonic itself and asks the owner (WM_MENUCHAR), as for every owner-drawn item.
    change.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_STRING;
    change.fType = info.fType | MFT_OWNERDRAW;
    change.dwTypeData = NULL;
    change.cch = 0;
    change.dwItemData = reinterpret_cast<ULONG_PTR>(pRecord);
    ::SetMenuItemInfoW(hMenu, nPosition, TRUE, &change);
    return TRUE;
}

// Ties a shell context menu to the item at nPosition, making a record if there is none. The item
// type is not changed here. The record holds its own reference on the interface, so the caller may
// release its own.
void CCoolMenuManager::AttachContextMenu(CMenu* pMenu, IContextMenu* pContextMenu, int nPosition)
{
    if (pMenu == NULL || pContextMenu == NULL) return;
    MENUITEMINFOW info = ItemInfo(MIIM_FTYPE | MIIM_DATA);
    if (!::GetMenuItemInfoW(pMenu->m_hMenu, nPosition, TRUE, &info)) return;
    CCoolMenuItem* pRecord = GetRecord(info.dwItemData);
    if (pRecord == NULL)
    {
        pRecord = new CCoolMenuItem;
        pRecord->prevData = info.dwItemData;
        pRecord->fType = info.fType;
        if (!(info.fType & MFT_OWNERDRAW)) pRecord->text = MenuText(pMenu->m_hMenu, nPosition, MF_BYPOSITION);
        WriteItemData(pMenu->m_hMenu, nPosition, TRUE, reinterpret_cast<ULONG_PTR>(pRecord));
    }
    if (pRecord->pContextMenu != NULL) pRecord->pContextMenu->Release();
    pRecord->pContextMenu = pContextMenu;
    pContextMenu->AddRef();
}

// Works as a switch. If the item holds a record, the former data goes back and the record is
// returned; otherwise pRecord, if given, is put in and NULL is returned. Callers take the record
// out with NULL, call the shell, then pass the result in again; in between, the caller alone holds
// the record.
CCoolMenuItem* CCoolMenuManager::SwapItemData(CMenu* pMenu, UINT nItem, CCoolMenuItem* pRecord, BOOL bByPosition)
{
    if (pMenu == NULL) return NULL;
    HMENU hMenu = pMenu->m_hMenu;
    ULONG_PTR data = ReadItemData(hMenu, nItem, bByPosition);
    CCoolMenuItem* pHeld = GetRecord(data);
    if (pHeld != NULL)
    {
        WriteItemData(hMenu, nItem, bByPosition, pHeld->prevData);
        return pHeld;
    }
    if (pRecord != NULL)
    {
        // The item's data may have changed meanwhile: the record keeps what is there now.
        pRecord->prevData = data;
        WriteItemData(hMenu, nItem, bByPosition, reinterpret_cast<ULONG_PTR>(pRecord));
    }
    return NULL;
}

// Gives the data the item would have without the manager, so callers need not know whether it is
// converted.
ULONG_PTR CCoolMenuManager::GetItemData(HMENU hMenu, UINT nItem, BOOL bByPosition)
{
    ULONG_PTR data = ReadItemData(hMenu, nItem, bByPosition);
    CCoolMenuItem* pRecord = GetRecord(data);
    return pRecord != NULL ? pRecord->prevData : data;
}

ULONG_PTR CCoolMenuManager::SetItemData(HMENU hMenu, UINT nItem, BOOL bByPosition, ULONG_PTR value)
{
    ULONG_PTR data = ReadItemData(hMenu, nItem, bByPosition);
    CCoolMenuItem* pRecord = GetRecord(data);
    if (pRecord == NULL)
    {
        WriteItemData(hMenu, nItem, bByPosition, value);
        return data;
    }
    ULONG_PTR old = pRecord->prevData;
    // The value goes into the record, since writing it to the item would cut the link to the
    // record. It reaches the item again on restoring.
    pRecord->prevData = value;
    return old;
}

// The record takes ownership of hIcon and destroys it with itself, while the old icon passes back
// to the caller. If NULL is returned, there was either no old icon or no record; without a record,
// hIcon stays the caller's.
HICON CCoolMenuManager::SetItemIcon(HMENU hMenu, UINT nItem, BOOL bByPosition, HICON hIcon)
{
    CCoolMenuItem* pRecord = GetRecord(ReadItemData(hMenu, nItem, bByPosition));
    if (pRecord == NULL) return NULL;
    HICON old = pRecord->hIcon;
    pRecord->hIcon = hIcon;
    pRecord->iButton = hIcon != NULL ? -2 : -1;
    return old;
}

// ---------------------------------------------------------------------------------------------
// The hooked window's menu messages
// ---------------------------------------------------------------------------------------------
LRESULT CCoolMenuManager::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
        case WM_SYSCOLORCHANGE:
        case WM_WININICHANGE: Refresh(); break;
        case WM_DRAWITEM:
            if (OnDrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam))) return TRUE;
            break;
        case WM_MEASUREITEM:
            if (OnMeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam))) return TRUE;
            break;
        case WM_INITMENUPOPUP:
            // The window's own handler runs first, so that it can add, remove or rename items
            // before they are converted. The message has then been passed on already, hence the
            // direct return.
            CSubclassWnd::WindowProc(message, wParam, lParam);
            OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)), 0, HIWORD(lParam));
            return 0;
        case WM_MENUSELECT: OnMenuSelect(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam)); break;
        case WM_MENUCHAR:
        {
            LRESULT lr = OnMenuChar(LOWORD(wParam), HIWORD(wParam), CMenu::FromHandle(reinterpret_cast<HMENU>(lParam)));
            // Zero means no match here, and the window gets its turn. A match is never zero, even
            // for item 0, because the high word holds MNC_EXECUTE or MNC_SELECT.
            if (lr != 0) return lr;
            break;
        }
        default: break;
    }
    return CSubclassWnd::WindowProc(message, wParam, lParam);
}

void CCoolMenuManager::OnInitMenuPopup(CMenu* pMenu, UINT nIndex, BOOL bSysMenu)
{
    (void)nIndex;
    // The window's system menu is left to the system.
    if (bSysMenu || pMenu == NULL) return;
    HMENU hMenu = pMenu->m_hMenu;
    int n = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < n; ++i)
    {
        CCoolMenuItem* pRecord = GetRecord(ReadItemData(hMenu, i, TRUE));
        if (pRecord == NULL || pRecord->pContextMenu == NULL) continue;
        // The shell's popup: the shell fills it, with its own data in its item.
        IContextMenu2* pContext2 = NULL;
        if (SUCCEEDED(pRecord->pContextMenu->QueryInterface(IID_IContextMenu2, reinterpret_cast<void**>(&pContext2))))
        {
            // The shell expects its own value in the item, so the record is out while it fills the
            // popup, and goes back in afterwards at the same position.
            CCoolMenuItem* pOut = SwapItemData(pMenu, i, NULL, TRUE);
            pContext2->HandleMenuMsg(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hMenu), 0);
            SwapItemData(pMenu, i, pOut, TRUE);
            pContext2->Release();
        }
        // One item with a context menu marks the whole popup as the shell's, so none of its items
        // is converted.
        return;
    }
    if (m_bShowButtons)
        AddMenu(pMenu);
    else
        RemoveMenu(pMenu);
}

BOOL CCoolMenuManager::OnMeasureItem(LPMEASUREITEMSTRUCT lpms)
{
    if (lpms == NULL || lpms->CtlType != ODT_MENU) return FALSE;
    CCoolMenuItem* pRecord = GetRecord(lpms->itemData);
    if (pRecord == NULL) return FALSE;
    if (pRecord->pContextMenu != NULL)
    {
        IContextMenu2* pContext2 = NULL;
        if (SUCCEEDED(pRecord->pContextMenu->QueryInterface(IID_IContextMenu2, reinterpret_cast<void**>(&pContext2))))
        {
            ULONG_PTR save = lpms->itemData;
            // The structure carries the record's address as item data; the shell gets the value it
            // stored itself. The saved address goes back afterwards, as the caller's structure
            // should come back with the same item data.
            lpms->itemData = pRecord->prevData;
            pContext2->HandleMenuMsg(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(lpms));
            lpms->itemData = save;
            pContext2->Release();
        }
        return TRUE;
    }
    if (pRecord->fType & MFT_SEPARATOR)
    {
        lpms->itemHeight = ::GetSystemMetrics(SM_CYMENU) / 2;
        lpms->itemWidth = 0;
        return TRUE;
    }
    // Needed if no toolbar has been loaded, or since Destroy reset the sizes; otherwise the width
    // below would leave no room for the button.
    if (m_szButton.cx == 0) SetImageSize(CSize(0, 0));
    HDC hdc = ::GetDC(NULL);
    HGDIOBJ oldFont = ::SelectObject(hdc, GetMenuFont()->m_hObject);
    RECT rc = {0, 0, 0, 0};
    ::DrawTextW(hdc, pRecord->text, pRecord->text.GetLength(), &rc, DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
    ::SelectObject(hdc, oldFont);
    ::ReleaseDC(NULL, hdc);
    int cyText = rc.bottom - rc.top;
    int cyMenu = ::GetSystemMetrics(SM_CYMENU);
    lpms->itemHeight = cyText > cyMenu ? cyText : cyMenu;
    // Room for a button on each side of the text, less the check mark width that the system adds
    // to an owner-drawn item by itself. With 20-pixel buttons, a text of 60 and a check mark of
    // 15, this is 40 + 60 - 15 + 6 = 91.
    int width = 2 * m_szButton.cx + (rc.right - rc.left) - ::GetSystemMetrics(SM_CXMENUCHECK) + 6;
    lpms->itemWidth = width > 0 ? width : 0;
    return TRUE;
}

void CCoolMenuManager::FillRect(CDC& dc, const CRect& rc, COLORREF colour) { dc.FillSolidRect(&rc, colour); }

// Paints in a fixed order: the button or check mark, the background beside it, then the text over
// that background. It returns FALSE for items without a record, so that the window can draw those.
BOOL CCoolMenuManager::OnDrawItem(LPDRAWITEMSTRUCT lpds)
{
    if (lpds == NULL || lpds->CtlType != ODT_MENU) return FALSE;
    CCoolMenuItem* pRecord = GetRecord(lpds->itemData);
    if (pRecord == NULL) return FALSE;
    if (pRecord->pContextMenu != NULL)
    {
        IContextMenu2* pContext2 = NULL;
        if (SUCCEEDED(pRecord->pContextMenu->QueryInterface(IID_IContextMenu2, reinterpret_cast<void**>(&pContext2))))
        {
            ULONG_PTR save = lpds->itemData;
            lpds->itemData = pRecord->prevData;
            pContext2->HandleMenuMsg(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(lpds));
            lpds->itemData = save;
            pContext2->Release();
        }
        return TRUE;
    }
    if (m_szButton.cx == 0) SetImageSize(CSize(0, 0));
    CDC dc;
    dc.Attach(lpds->hDC);
    int savedDC = dc.SaveDC();
    CRect rcItem(lpds->rcItem);
    if (pRecord->fType & MFT_SEPARATOR)
    {
        CRect rc = rcItem;
        rc.top += rc.Height() / 2;
        dc.DrawEdge(&rc, EDGE_ETCHED, BF_TOP);
        dc.RestoreDC(savedDC);
        dc.Detach();
        return TRUE;
    }
    BOOL bDisabled = (lpds->itemState & ODS_GRAYED) != 0;
    BOOL bSelected = (lpds->itemState & ODS_SELECTED) != 0;
    BOOL bChecked = (lpds->itemState & ODS_CHECKED) != 0;

    CRect rcButn(rcItem.TopLeft(), m_szButton);
    // Centres the button vertically: a 19-pixel button in a 23-pixel item moves down by 2.
    rcButn.OffsetRect(0, (rcItem.Height() - m_szButton.cy) / 2);
    BOOL bHaveButn = FALSE;
    if (pRecord->iButton >= 0 || (pRecord->iButton == -2 && pRecord->hIcon != NULL))
    {
        bHaveButn = TRUE;
        if (!bDisabled)
        {
            FillRect(dc, rcButn, ::GetSysColor(bChecked && !bSelected ? COLOR_3DLIGHT : COLOR_MENU));
            if (bSelected || bChecked)
            {
                CRect rc = rcButn;
                dc.DrawEdge(&rc, bChecked ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
            }
        }
        DrawImage(dc, pRecord, rcButn, bDisabled);
    }
    else
        bHaveButn = DrawCheckMark(dc, rcButn, lpds->itemState, reinterpret_cast<HMENU>(lpds->hwndItem), lpds->itemID,
                                  pRecord->fType, bSelected);

    // A selection change repaints the background also when the item loses the selection, or the
    // highlight would stay behind.
    if (bSelected || lpds->itemAction == ODA_SELECT)
    {
        CRect rcBG = rcItem;
        // The highlight starts one pixel right of the button, so it does not cover the image just
        // drawn.
        if (bHaveButn) rcBG.left = rcButn.right + 1;
        FillRect(dc, rcBG, ::GetSysColor(bSelected ? COLOR_HIGHLIGHT : COLOR_MENU));
    }

    CRect rcText = rcItem;
    rcText.left += m_szButton.cx + 3;
    rcText.right -= m_szButton.cx;
    CString left = pRecord->text, right;
    int tab = left.Find(L'\t');
    if (tab >= 0)
    {
        right = left.Mid(tab + 1);
        left.Truncate(tab);
    }
    dc.SetBkMode(TRANSPARENT);
    CFont* pOldFont = dc.SelectObject(GetMenuFont());
    COLORREF fill = ::GetSysColor(bSelected ? COLOR_HIGHLIGHT : COLOR_MENU);
    // On a highlighted item the light copy is left out, unless the grey text has the same colour
    // as the highlight and could not be read without it.
    if (bDisabled && (!bSelected || ::GetSysColor(COLOR_GRAYTEXT) == fill))
    {
        // The engraved look: a light copy one pixel down and right.
        CRect rc = rcText;
        rc.OffsetRect(1, 1);
        dc.SetTextColor(::GetSysColor(COLOR_3DHIGHLIGHT));
        dc.DrawText(left, &rc, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        if (!right.IsEmpty()) dc.DrawText(right, &rc, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    }
    dc.SetTextColor(::GetSysColor(bDisabled ? COLOR_GRAYTEXT : bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    dc.DrawText(left, &rcText, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    if (!right.IsEmpty()) dc.DrawText(right, &rcText, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    dc.SelectObject(pOldFont);
    dc.RestoreDC(savedDC);
    // The device context belongs to the sender of the message; without Detach the CDC destructor
    // would delete it. RestoreDC comes first, while the CDC still holds the handle.
    dc.Detach();
    return TRUE;
}

// Centres the image in the box: a 16 by 15 image in a 20 by 19 box starts 2 pixels in both ways.
// Disabled images are greyed by DrawState or by DrawEmbossed, as m_bUseDrawState chooses.
void CCoolMenuManager::DrawImage(CDC& dc, CCoolMenuItem* pRecord, const CRect& rcBox, BOOL bDisabled)
{
    CPoint p(rcBox.left + (rcBox.Width() - m_szBitmap.cx) / 2, rcBox.top + (rcBox.Height() - m_szBitmap.cy) / 2);
    if (pRecord->iButton >= 0)
    {
        if (!bDisabled)
            m_ilButtons.Draw(&dc, pRecord->iButton, p, ILD_TRANSPARENT);
        else if (m_bUseDrawState)
        {
            HICON hIcon = m_ilButtons.ExtractIcon(pRecord->iButton);
            dc.DrawState(p, m_szBitmap, hIcon, DSS_DISABLED, static_cast<HBRUSH>(NULL));
            ::DestroyIcon(hIcon);
        }
        else
            DrawEmbossed(dc, m_ilButtons, pRecord->iButton, p);
        return;
    }
    // The record's own icon, through the work list when it has to be embossed.
    if (!bDisabled)
    {
        ::DrawIconEx(dc.m_hDC, p.x, p.y, pRecord->hIcon, m_szBitmap.cx, m_szBitmap.cy, 0, NULL, DI_NORMAL);
        return;
    }
    if (m_bUseDrawState)
    {
        dc.DrawState(p, m_szBitmap, pRecord->hIcon, DSS_DISABLED, static_cast<HBRUSH>(NULL));
        return;
    }
    if (m_ilTemp.m_hImageList == NULL) m_ilTemp.Create(m_szBitmap.cx, m_szBitmap.cy, ILC_COLOR32 | ILC_MASK, 0, 10);
    int i = m_ilTemp.Add(pRecord->hIcon);
    if (i < 0) return;
    DrawEmbossed(dc, m_ilTemp, i, p);
    // The work list goes back to its former length, so drawing disabled icons again and again does
    // not make it grow.
    m_ilTemp.Remove(i);
}

// Draws image i as an engraved grey shape. It builds the result in a memory bitmap and copies it
// to dc in one step, so the stages in between are not seen.
void CCoolMenuManager::DrawEmbossed(CDC& dc, CImageList& il, int i, CPoint p)
{
    int cx = m_szBitmap.cx, cy = m_szBitmap.cy;
    CDC work;
    work.CreateCompatibleDC(&dc);
    CBitmap workBitmap;
    workBitmap.CreateCompatibleBitmap(&dc, cx, cy);
    CBitmap* pOldWork = work.SelectObject(&workBitmap);
    work.PatBlt(0, 0, cx, cy, WHITENESS);
    il.Draw(&work, i, CPoint(0, 0), ILD_TRANSPARENT);

    // The mask: face and highlight pixels are background (1), the image's other pixels 0.
    CDC mono;
    mono.CreateCompatibleDC(&dc);
    CBitmap monoBitmap;
    monoBitmap.CreateBitmap(cx, cy, 1, 1, NULL);
    CBitmap* pOldMono = mono.SelectObject(&monoBitmap);
    // A copy from colour to monochrome sets the pixels that equal the source's background colour
    // to 1 and the others to 0, so this colour decides what counts as background.
    work.SetBkColor(::GetSysColor(COLOR_BTNFACE));
    mono.BitBlt(0, 0, cx, cy, &work, 0, 0, SRCCOPY);
    work.SetBkColor(::GetSysColor(COLOR_BTNHIGHLIGHT));
    // SRCPAINT joins the two passes with OR, so a pixel that matches either colour ends as 1.
    mono.BitBlt(0, 0, cx, cy, &work, 0, 0, SRCPAINT);

    // Paint the image's shape: highlight one pixel down and right, then highlight and shadow in place.
    work.FillSolidRect(0, 0, cx, cy, ::GetSysColor(COLOR_MENU));
    // With these two colours the mask's 0 bits, the image, reach the raster operation as white,
    // and its 1 bits as black.
    work.SetBkColor(RGB(0, 0, 0));
    work.SetTextColor(RGB(255, 255, 255));
    const DWORD kRop = 0xE20746;
    CBrush highlight(::GetSysColor(COLOR_BTNHIGHLIGHT));
    CBrush shadow(::GetSysColor(COLOR_BTNSHADOW));
    CBrush* pOldBrush = work.SelectObject(&highlight);
    work.BitBlt(1, 1, cx, cy, &mono, 0, 0, kRop);
    work.BitBlt(0, 0, cx, cy, &mono, 0, 0, kRop);
    work.SelectObject(&shadow);
    work.BitBlt(0, 0, cx, cy, &mono, 0, 0, kRop);
    work.SelectObject(pOldBrush);
    dc.BitBlt(p.x, p.y, cx, cy, &work, 0, 0, SRCCOPY);
    // The old bitmaps are selected back before the CBitmap objects are destroyed, as a bitmap
    // still selected into a device context cannot be deleted.
    mono.SelectObject(pOldMono);
    work.SelectObject(pOldWork);
}

// Draws the item's own check bitmap if it has one, else the radio dot or the system check mark
// when checked. It returns FALSE, having drawn nothing, for an unchecked item without a bitmap;
// OnDrawItem then lets the highlight run across the full item width.
BOOL CCoolMenuManager::DrawCheckMark(CDC& dc, const CRect& rcBox, UINT nState, HMENU hMenu, UINT nID, UINT fType,
                                     BOOL bSelected)
{
    BOOL bChecked = (nState & ODS_CHECKED) != 0;
    MENUITEMINFOW info = ItemInfo(MIIM_CHECKMARKS);
    if (hMenu == NULL || !::GetMenuItemInfoW(hMenu, nID, FALSE, &info)) info.hbmpChecked = info.hbmpUnchecked = NULL;
    HBITMAP hbm = bChecked ? info.hbmpChecked : info.hbmpUnchecked;
    // Holds only a bitmap loaded by this call, which is deleted below. The item's own bitmaps and
    // the radio dot are shared and must survive.
    HBITMAP hLoaded = NULL;
    if (bChecked && hbm == NULL)
    {
        if (fType & MFT_RADIOCHECK)
            hbm = m_hRadioDot;
        else
            hbm = hLoaded = ::LoadBitmapW(NULL, MAKEINTRESOURCEW(kObmCheck));
    }
    if (hbm == NULL) return FALSE;
    BITMAP bm;
    ::GetObjectW(hbm, sizeof(bm), &bm);
    // A bitmap larger than the box is cut to it, and a smaller one is centred: 15 by 15 in a 20 by
    // 19 box lands at offset (2, 2).
    int cx = bm.bmWidth < rcBox.Width() ? bm.bmWidth : rcBox.Width();
    int cy = bm.bmHeight < rcBox.Height() ? bm.bmHeight : rcBox.Height();
    CRect rcDest(CPoint(rcBox.left + (rcBox.Width() - cx) / 2, rcBox.top + (rcBox.Height() - cy) / 2), CSize(cx, cy));

    COLORREF back = ::GetSysColor(bSelected ? COLOR_MENU : COLOR_3DLIGHT);
    FillRect(dc, rcBox, back);
    CDC memDC;
    memDC.CreateCompatibleDC(&dc);
    HGDIOBJ old = ::SelectObject(memDC.m_hDC, hbm);
    // For a monochrome bitmap these colours replace the white and black bits; a colour bitmap is
    // copied as it is.
    COLORREF oldBk = dc.SetBkColor(back);
    COLORREF oldText = dc.SetTextColor(::GetSysColor(COLOR_MENUTEXT));
    dc.BitBlt(rcDest.left, rcDest.top, cx, cy, &memDC, 0, 0, SRCCOPY);
    dc.SetBkColor(oldBk);
    dc.SetTextColor(oldText);
    ::SelectObject(memDC.m_hDC, old);
    if (hLoaded != NULL) ::DeleteObject(hLoaded);

    CRect rcEdge = rcBox;
    // When there is room on both axes, the sunken edge hugs the mark with one pixel to spare;
    // otherwise it follows the box.
    if (cx < rcBox.Width() && cy < rcBox.Height())
    {
        rcEdge = rcDest;
        rcEdge.InflateRect(1, 1);
    }
    dc.DrawEdge(&rcEdge, BDR_SUNKENOUTER, BF_RECT);
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Menu keys and status texts
// ---------------------------------------------------------------------------------------------
LRESULT CCoolMenuManager::OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu)
{
    if (pMenu == NULL) return 0;
    HMENU hMenu = pMenu->m_hMenu;
    int n = ::GetMenuItemCount(hMenu);
    if (n <= 0) return 0;
    CCoolMenuItem* pFirst = GetRecord(ReadItemData(hMenu, 0, TRUE));
    // The first item alone decides whether the popup is the shell's.
    if (pFirst != NULL && pFirst->pContextMenu != NULL)
    {
        IContextMenu3* pContext3 = NULL;
        if (SUCCEEDED(pFirst->pContextMenu->QueryInterface(IID_IContextMenu3, reinterpret_cast<void**>(&pContext3))))
        {
            // The shell reads its own item data: every record steps aside for the call.
            std::vector<CCoolMenuItem*> records(n);
            for (int i = 0; i < n; ++i) records[i] = SwapItemData(pMenu, i, NULL, TRUE);
            LRESULT lResult = 0;
            pContext3->HandleMenuMsg2(WM_MENUCHAR, MAKEWPARAM(nChar, nFlags), reinterpret_cast<LPARAM>(hMenu),
                                      &lResult);
            for (int i = 0; i < n; ++i)
                if (records[i] != NULL) SwapItemData(pMenu, i, records[i], TRUE);
            pContext3->Release();
            return lResult;
        }
        return 0;
    }
    // CharUpperW treats an argument whose high word is zero as a single character and returns its
    // capital the same way, so key and mnemonic compare without regard to case.
    wchar_t key = static_cast<wchar_t>(reinterpret_cast<ULONG_PTR>(
        ::CharUpperW(reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(static_cast<wchar_t>(nChar))))));
    std::vector<int> matches;
    int iCurrent = -1;
    for (int i = 0; i < n; ++i)
    {
        MENUITEMINFOW info = ItemInfo(MIIM_FTYPE | MIIM_STATE | MIIM_DATA);
        if (!::GetMenuItemInfoW(hMenu, i, TRUE, &info)) continue;
        if (info.fState & MFS_HILITE) iCurrent = i;
        CCoolMenuItem* pRecord = GetRecord(info.dwItemData);
        if (!(info.fType & MFT_OWNERDRAW) || pRecord == NULL) continue;
        int amp = pRecord->text.Find(L'&');
        // A text without an ampersand, or with one as its last character, has no mnemonic to
        // offer.
        if (amp < 0 || amp + 1 >= pRecord->text.GetLength()) continue;
        wchar_t ch = pRecord->text[amp + 1];
        ch = static_cast<wchar_t>(
            reinterpret_cast<ULONG_PTR>(::CharUpperW(reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(ch)))));
        if (ch == key) matches.push_back(i);
    }
    if (matches.empty()) return 0;
    // A single match is carried out at once; several are only selected in turn, so that the user
    // can choose.
    if (matches.size() == 1) return MAKELONG(matches[0], MNC_EXECUTE);
    // The first match below the highlighted item wins, else the search wraps to the top. With
    // matches 1, 4 and 6, a highlight on 4 leads to 6, and one on 6 leads to 1; with no highlight
    // iCurrent is -1 and the first is taken.
    for (int i : matches)
        if (i > iCurrent) return MAKELONG(i, MNC_SELECT);
    return MAKELONG(matches[0], MNC_SELECT);
}

void CCoolMenuManager::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu)
{
    if (m_pStatusContext == NULL) return;
    // This pair of values is how WM_MENUSELECT reports that the menu has closed. The borrowed
    // interface is dropped then, so SetStatusSource must be called again for the next menu.
    if (nFlags == 0xFFFF && hSysMenu == NULL)
    {
        // The menu closed.
        m_pStatusContext = NULL;
        return;
    }
    // The text stays empty for submenus, system items and ids outside the range, and is still
    // sent, which clears the previous item's help.
    wchar_t help[MAX_PATH] = {};
    if (!(nFlags & (MF_POPUP | MF_SYSMENU)) && nItemID >= m_nStatusFirst && nItemID <= m_nStatusLast)
    {
        // The shell counts commands from 0: with a first id of 100, item 105 asks for command 5.
        // GCS_HELPTEXTW makes it write wide characters in spite of the LPSTR parameter, and
        // MAX_PATH counts characters.
        if (FAILED(m_pStatusContext->GetCommandString(nItemID - m_nStatusFirst, GCS_HELPTEXTW, NULL,
                                                      reinterpret_cast<LPSTR>(help), MAX_PATH)))
            help[0] = 0;
        // Ends the text even if the handler filled the whole buffer without a terminator.
        help[MAX_PATH - 1] = 0;
    }
    // The installed frame shows the text; without one, the application's main window does.
    // SendMessageW returns only after the text is handled, so the local buffer lives long enough.
    CWnd* pTarget = m_pFrame != NULL ? m_pFrame : AfxGetMainWnd();
    if (pTarget != NULL && pTarget->m_hWnd != NULL)
        ::SendMessageW(pTarget->m_hWnd, WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(help));
}
