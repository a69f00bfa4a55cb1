// The drop targets of the list and tree bases: each OLE drop event becomes a CDD_OleDropTargetInfo
// sent to the control and, unhandled, to its parent. While rows of a kit list are dragged over a
// list, outlines of the rows follow the cursor, described in the "APP_CF_DD_LISTCTRL_IMAGE" format.
#pragma once
#include <afxwin.h>
#include <afxole.h>
#include <afxtempl.h>

#include "portable/shell/ShellMessages.h"

// The drag-image description (little-endian 32-bit values): view type, n, then n records of a
// label rectangle, an icon rectangle and the drag start point, then a trailer receivers ignore.
#define APP_CF_DD_LISTCTRL_IMAGE L"APP_CF_DD_LISTCTRL_IMAGE"
enum
{
    kDragImageHeaderBytes = 8,
    kDragImageRecordBytes = 40,
    kDragImageTrailerBytes = 16
};

// One dragged row's outline.
class CDragDropItem : public CObject
{
public:
    CDragDropItem(const CRect& rcLabel, const CRect& rcIcon) : m_rcLabel(rcLabel), m_rcIcon(rcIcon) {}
    ~CDragDropItem() override;
    const CRect& GetLabelRect() const { return m_rcLabel; }
    const CRect& GetIconRect() const { return m_rcIcon; }

private:
    CRect m_rcLabel;
    CRect m_rcIcon;
};

// The outlines of dragged rows, drawn inverted, so that drawing twice at one place erases.
class CDragDropImage : public CCmdTarget
{
public:
    CDragDropImage(int nCount, int nViewType) : m_nCount(nCount), m_nViewType(nViewType) {}
    ~CDragDropImage() override;
    // Adds at the head of the list.
    void AddItem(const CRect& rcLabel, const CRect& rcIcon);
    virtual void Draw(CDC* pDC, int x, int y, int nHotX, int nHotY);
    int GetCount() const { return m_nCount; }
    int GetViewType() const { return m_nViewType; }
    int GetItemCount() const { return static_cast<int>(m_items.GetCount()); }

    // Reads a description of `cbBlock` bytes; NULL for a view type outside 0-3, no record, or
    // records that do not fit in the block. pHot receives the first record's start point.
    static CDragDropImage* FromDescription(const BYTE* pBlock, SIZE_T cbBlock, CPoint* pHot);

private:
    int m_nCount;
    int m_nViewType;
    CTypedPtrList<CPtrList, CDragDropItem*> m_items;
};

class CUI_ImageDropTarget : public COleDropTarget
{
public:
    CUI_ImageDropTarget();
    ~CUI_ImageDropTarget() override;

    DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;
    void OnDragLeave(CWnd* pWnd) override;

    // Takes the image off the screen (it is drawn again at the next move).
    void EraseImage();
    void SetDrawWindow(CWnd* pWnd) { m_pDrawWnd = pWnd; }
    CDragDropImage* GetImage() const { return m_pImage; }
    CPoint GetDrawnPosition() const { return m_ptDrawn; }
    CLIPFORMAT GetImageFormat() const { return m_cfImage; }

    enum
    {
        kOffScreen = -32000
    };

protected:
    CWnd* DrawWindow(CWnd* pWnd);
    CPoint ToDrawWindow(CWnd* pWnd, CPoint point);
    void DrawAt(CPoint point);
    void DeleteImage();

    CPoint m_ptHot;
    CPoint m_ptLast;
    CPoint m_ptDrawn;
    CDragDropImage* m_pImage;
    CLIPFORMAT m_cfImage;
    CWnd* m_pDrawWnd;
};

// Registered by a kit list created with drag and drop on.
class CListDropTarget : public CUI_ImageDropTarget
{
public:
    CListDropTarget() : m_dwKeyState(0) {}
    DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;
    void OnDragLeave(CWnd* pWnd) override;

private:
    DWORD m_dwKeyState;
};

// Registered by a kit tree created with drag and drop on; the tree shows no drag image.
class CUI_TreeDropTarget : public CUI_ImageDropTarget
{
public:
    CUI_TreeDropTarget() : m_dwKeyState(0), m_dwEnterKeyState(0) {}
    DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;
    void OnDragLeave(CWnd* pWnd) override;

private:
    DWORD m_dwKeyState;
    DWORD m_dwEnterKeyState;
};
