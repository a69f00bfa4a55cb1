// BCMenu - an owner-drawn menu whose items carry small images and draw in a classic or XP look.
#pragma once
#include <afxwin.h>
#include <afxcmn.h>
#include <afxtempl.h>
#include <memory>
#include <string>
#include <vector>

// One owner-drawn item; the item's item data points at it.
class BCMenuData
{
public:
    BCMenuData() = default;
    ~BCMenuData();
    BCMenuData(const BCMenuData&) = delete;
    BCMenuData& operator=(const BCMenuData&) = delete;

    void SetText(LPCWSTR text);
    LPCWSTR Text() const { return text.c_str(); }

    std::wstring text;
    int ownImageIndex = -1;
    int globalImageIndex = -1;
    int imageMarker = -1;
    UINT menuFlags = 0;
    UINT_PTR commandId = 0; // a submenu handle for popup items: never narrowed
    UINT matched = 0;
    std::unique_ptr<CImageList> ownImages;
};

// A memory DC over a rectangle of a target DC, copied back on destruction.
class BCMenuMemDC : public CDC
{
public:
    BCMenuMemDC(CDC* target, const RECT& rect);
    ~BCMenuMemDC() override;

private:
    CBitmap m_bitmap;
    HGDIOBJ m_oldBitmap = nullptr;
    CDC* m_target;
    RECT m_rect;
    BOOL m_offScreen;
};

class BCMenu : public CMenu
{
    DECLARE_DYNAMIC(BCMenu)
public:
    BCMenu();
    ~BCMenu() override;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    virtual BOOL LoadFromResourceId(UINT resourceId);
    virtual BOOL LoadFromResource(LPCTSTR resourceName);
    virtual BOOL DestroyMenu();

    // imageResource: a toolbar/bitmap resource id holding the command's image, 0 none,
    // -1 reuse the command's image from the global list (or an icon handle in dynamic mode).
    BOOL AppendItem(LPCWSTR text, UINT flags, UINT_PTR id, INT_PTR imageResource = 0);
    void SynchronizeItems();
    BOOL ItemText(UINT positionOrId, CString& text, UINT flags);
    static BCMenu* FindCommandMenu(BCMenu* menu, UINT commandId, int& position);
    static LRESULT FindShortcut(UINT character, UINT flags, CMenu* menu);
    static BOOL IsListedMenu(HMENU menu);
    static BOOL IsListedMenu(CMenu* menu) { return menu && IsListedMenu(menu->GetSafeHmenu()); }
    int FirstDataPosition();

    // Process-wide settings and probes.
    static int DetectWindowsVersion();
    static int WindowsVersionIndex();
    static BOOL IsClassicTheme();
    static BOOL IsXPLook();
    static BOOL IsThreeDMode();
    static BOOL IsXPWithVisualStyle();
    static COLORREF PaleColour(COLORREF colour, double factor);
    static void ResetForTesting(int versionIndex, int classicTheme); // -1 keeps a value

    // Items and their records.
    int RecordCount() const { return (int)m_items.size(); }
    BCMenuData* Record(int index) const { return m_items[index].get(); }
    void AlignAccelerators();

    void SetIconSize(int width, int height)
    {
        m_iconWidth = width;
        m_iconHeight = height;
    }
    void SetBitmapBackground(COLORREF colour)
    {
        m_bitmapBackground = colour;
        m_useBitmapBackground = TRUE;
    }
    void SetDisabledThroughDib(BOOL through) { m_disabledThroughDib = through; }
    void SetCheckImages(CImageList* images, BOOL shared, int selectedSwitch, int unselectedSwitch);
    void SetDynamicIcons(BOOL dynamic) { m_dynamicIcons = dynamic; }

    static CImageList* GlobalImages();
    static int GlobalImageIdIndex(UINT_PTR id);
    static int AddGlobalImage(CImageList* images, int index, UINT_PTR id);
    static BOOL HasThreeDImages(int globalIndex);

protected:
    void DrawItemClassic(LPDRAWITEMSTRUCT item);
    void DrawItemXP(LPDRAWITEMSTRUCT item);
    void DrawClassicCheck(CDC* dc, RECT box, BOOL selected, BOOL radio, COLORREF background);
    void DrawXPCheck(CDC* dc, RECT box, BOOL radio, COLORREF frame);
    static void DrawDisabledDdb(CDC* dc, int x, int y, int w, int h, HBITMAP bitmap, int sx, int sy,
                                COLORREF background);
    static void DrawDisabledDib(CDC* dc, int x, int y, int w, int h, HBITMAP bitmap, int sx, int sy,
                                int backgroundIndex);
    static void DrawRadioDot(CDC* dc, int x, int y, COLORREF colour);
    static void DrawCheckTick(CDC* dc, int x, int y, COLORREF colour);
    HBITMAP BitmapFromImageList(CImageList* images, int index) const;
    static HBITMAP BitmapFromIcon(HICON icon, int width, int height);
    static void WashOutBitmap(HBITMAP bitmap);
    static void ShadowBitmap(HBITMAP bitmap);
    BOOL AddResourceImage(CImageList& images, INT_PTR resource);
    static HBITMAP LoadSixteenColourBitmap(UINT_PTR resource);
    static int PaletteColourCount(const BITMAPINFOHEADER& header);
    static int ToolbarImageIndex(UINT_PTR toolbarResource, UINT_PTR commandId);
    void ReplaceItemData(int position, BCMenuData* record);
    void PlainTopLevelPopups();
    BOOL ItemImage(BCMenuData* record, CImageList*& images, int& index) const;
    static HFONT CreateMenuFont();

    std::vector<std::unique_ptr<BCMenuData>> m_items; // each item's data points at its record
    CArray<HMENU, HMENU> m_subMenus;
    std::vector<std::unique_ptr<BCMenu>>
        m_loadedSubMenus; // popups built from a resource; an appended one stays its caller's
    int m_iconWidth = 16;
    int m_iconHeight = 15;
    COLORREF m_bitmapBackground = RGB(192, 192, 192);
    BOOL m_useBitmapBackground = FALSE;
    BOOL m_disabledThroughDib = FALSE;
    CImageList* m_checkImages = nullptr; // owned (below) or shared with the menu above
    std::unique_ptr<CImageList> m_ownCheckImages;
    int m_selectedCheckSwitch = -1;
    int m_unselectedCheckSwitch = -1;
    BOOL m_dynamicIcons = FALSE;
    BOOL m_loaded = FALSE;
};
