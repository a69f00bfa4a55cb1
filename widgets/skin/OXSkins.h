#pragma once
// The skin model: a look ("Classic", "Office XP", "Office 2003") is a named set of element skins,
// one per kind of window the toolkit paints itself. A skinned application owns the looks and knows
// the current one; a control asks for its element skin at every paint and, when the application
// has no current look, uses a Classic element skin of its own.
#include <afxwin.h>
#include <afxcoll.h>

class COXToolbarSkin;
class COXMenuSkin;
class COXDockbarSkin;
class COXTabSkin;
class COXShortcutBarSkin;
class COXMiniFrameSkin;
class COXStatusbarSkin;
class COXFrameSkin;

// Type codes of the looks (COXSkin::GetSkinType).
enum
{
    OXSkinClassic = 0,
    OXSkinOfficeXP = 1,
    OXSkinNone = 3
};

class COXSkin
{
public:
    COXSkin();
    virtual ~COXSkin();
    COXSkin(const COXSkin&) = delete;
    COXSkin& operator=(const COXSkin&) = delete;

    CString GetName() const { return m_strName; }
    virtual int GetSkinType() const;

    // The look keeps ownership of every element skin it hands out.
    COXToolbarSkin* GetToolbarSkin() const { return m_pToolbarSkin; }
    COXMenuSkin* GetMenuSkin() const { return m_pMenuSkin; }
    COXToolbarSkin* GetMenuToolbarSkin() const { return m_pMenuToolbarSkin; }
    COXTabSkin* GetTabSkin() const { return m_pTabSkin; }
    COXStatusbarSkin* GetStatusbarSkin() const { return m_pStatusbarSkin; }
    COXDockbarSkin* GetDockbarSkin() const { return m_pDockbarSkin; }
    COXShortcutBarSkin* GetShortcutBarSkin() const { return m_pShortcutBarSkin; }
    COXMiniFrameSkin* GetMiniFrameSkin() const { return m_pMiniFrameSkin; }
    COXFrameSkin* GetFrameSkin() const { return m_pFrameSkin; }

protected:
    CString m_strName;
    COXToolbarSkin* m_pToolbarSkin;
    COXMenuSkin* m_pMenuSkin;
    COXToolbarSkin* m_pMenuToolbarSkin; // the toolbar that carries a menu bar
    COXDockbarSkin* m_pDockbarSkin;
    COXTabSkin* m_pTabSkin;
    COXShortcutBarSkin* m_pShortcutBarSkin;
    COXMiniFrameSkin* m_pMiniFrameSkin;
    COXStatusbarSkin* m_pStatusbarSkin;
    COXFrameSkin* m_pFrameSkin;
};

// System colours and 3-D edges: a Classic painter for every kind of window.
class COXSkinClassic : public COXSkin
{
public:
    COXSkinClassic();
    int GetSkinType() const override;
};

class COXSkinnedApp : public CWinApp
{
    DECLARE_DYNCREATE(COXSkinnedApp)
public:
    COXSkinnedApp();
    ~COXSkinnedApp() override;

    // Stores the look under its name; an earlier look of that name is replaced, not deleted.
    void AddSkin(COXSkin* pSkin);
    // Selects a look by its exact name and makes the windows repaint in it; a name not in the map
    // leaves no current look (FALSE).
    BOOL SetCurrentSkin(LPCTSTR lpszName);
    COXSkin* GetCurrentSkin() const { return m_pCurrentSkin; }
    int GetSkinType() const { return m_nSkinType; }

    void ApplySkinToWindow(CWnd* pWnd);
    void ApplySkinToFloatingWindows(CWnd* pMainWnd);

protected:
    int m_nSkinType;
    CMapStringToPtr m_mapSkins;
    COXSkin* m_pCurrentSkin;
};

// TRUE when the visual styles of Windows XP are in effect (Windows 5.1, themed, comctl32 6).
BOOL COXXPThemeTest();

// Whether an object's run-time class is, or derives from, a class of that name (for classes that
// a caller may not link, such as views or floating mini frames).
BOOL OXIsKindOfName(const CObject* pObject, LPCSTR lpszClassName);
