// A status bar whose panes can show small icons before their text, with its pane records.
#pragma once
#include <afxwin.h>
#include <afxext.h>
#include <afxcmn.h>
#include <afxcoll.h>
#include <afxtempl.h>

class CStatusBarPane : public CObject
{
    DECLARE_SERIAL(CStatusBarPane)
public:
    explicit CStatusBarPane(UINT nID = 0, UINT nStyle = 0, UINT nWidth = 0)
        : m_nID(nID), m_nStyle(nStyle), m_nWidth(nWidth)
    {
    }
    ~CStatusBarPane() override;
    // The three values, 4 bytes each.
    void Serialize(CArchive& ar) override;

    UINT GetID() const { return m_nID; }
    UINT GetStyle() const { return m_nStyle; }
    UINT GetWidth() const { return m_nWidth; }
    void AddImage(int nImage) { m_images.AddTail(nImage); }
    BOOL RemoveImage(int nImage);
    const CList<int, int>& GetImages() const { return m_images; }

protected:
    UINT m_nID;
    UINT m_nStyle;
    UINT m_nWidth;
    CList<int, int> m_images; // indexes into the bar's image list
};

class CUIStatusBar : public CStatusBar
{
    DECLARE_DYNAMIC(CUIStatusBar)
public:
    CUIStatusBar();
    ~CUIStatusBar() override;

    // Panes as SetIndicators makes them, each with its record.
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);
    // The pane of the id; 0 asks for the first pane.
    CStatusBarPane* GetStatusPane(UINT nPaneID) const;
    // Shows the icon (the bar keeps a copy) before the pane's text; the pane becomes owner-drawn.
    // Answers the icon's image index, or -1.
    int AddIcon(UINT nPaneID, HICON hIcon);
    BOOL RemoveIcon(UINT nPaneID, int nImage);
    void RemoveAllIcons(UINT nPaneID);

    void Serialize(CArchive& ar) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;

    int GetBarHeight() const { return m_nBarHeight; }
    CImageList& GetImageList() { return m_images; }

protected:
    void DeletePanes();

    CObList m_panes;
    CMap<UINT, UINT, CStatusBarPane*, CStatusBarPane*> m_mapPanes;
    CImageList m_images;
    int m_nBarHeight;
};
