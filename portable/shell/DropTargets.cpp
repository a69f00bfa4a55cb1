// The drop targets of the list and tree bases and the dragged rows' outlines.
#include "portable/shell/DropTargets.h"

#include <cstring>

#include "portable/shell/UIDragDropTree.h"
#include "portable/shell/UIODListCtrl.h"

namespace
{

// Copying the bytes lets a value be read at an address that isn't aligned for a LONG. The caller
// must have checked that four bytes are there.
LONG ReadLong(const BYTE* p)
{
    LONG value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

// Takes 16 bytes in the order left, top, right, bottom.
CRect ReadRect(const BYTE* p) { return CRect(ReadLong(p), ReadLong(p + 4), ReadLong(p + 8), ReadLong(p + 12)); }

} // namespace

CDragDropItem::~CDragDropItem() {}

// The list owns its items, so each one added is deleted here.
CDragDropImage::~CDragDropImage()
{
    while (!m_items.IsEmpty()) delete m_items.RemoveHead();
}

void CDragDropImage::AddItem(const CRect& rcLabel, const CRect& rcIcon)
{
    m_items.AddHead(new CDragDropItem(rcLabel, rcIcon));
}

// Header and count are checked before any record is read, and the caller owns the returned image.
// When the answer is NULL, pHot is left untouched.
CDragDropImage* CDragDropImage::FromDescription(const BYTE* pBlock, SIZE_T cbBlock, CPoint* pHot)
{
    // The block may come from another process: nothing is read beyond its size.
    if (pBlock == NULL || cbBlock < kDragImageHeaderBytes) return NULL;
    const LONG nViewType = ReadLong(pBlock);
    const LONG nCount = ReadLong(pBlock + 4);
    if (nViewType < 0 || nViewType > 3 || nCount <= 0) return NULL;
    // Dividing the space instead of multiplying the count keeps a huge count from overflowing. A
    // block of 104 bytes gives (104 - 8) / 40 = 2, so a count of 3 is refused. The trailer isn't
    // required.
    if (static_cast<SIZE_T>(nCount) > (cbBlock - kDragImageHeaderBytes) / kDragImageRecordBytes) return NULL;
    CDragDropImage* pImage = new CDragDropImage(nCount, nViewType);
    for (LONG i = 0; i < nCount; ++i)
    {
        const BYTE* pRecord = pBlock + kDragImageHeaderBytes + kDragImageRecordBytes * i;
        // In each 40-byte record the label is at offset 0, the icon at 16 and the start point at
        // 32.
        pImage->AddItem(ReadRect(pRecord), ReadRect(pRecord + 16));
    }
    if (pHot != NULL)
    {
        // The count is at least 1 here, so the first record and its start point at byte 40 lie
        // inside the block.
        const BYTE* pStart = pBlock + kDragImageHeaderBytes + 32;
        *pHot = CPoint(ReadLong(pStart), ReadLong(pStart + 4));
    }
    return pImage;
}

// Every outline is shifted by the distance from the hot spot to (x, y): with the hot spot at (50,
// 20) and the cursor at (60, 25), by (10, 5). A second call with the same arguments inverts the
// same pixels back.
void CDragDropImage::Draw(CDC* pDC, int x, int y, int nHotX, int nHotY)
{
    const int dx = x - nHotX, dy = y - nHotY;
    for (POSITION pos = m_items.GetHeadPosition(); pos != NULL;)
    {
        const CDragDropItem* pItem = m_items.GetNext(pos);
        CRect rcIcon = pItem->GetIconRect();
        const CRect& rcLabel = pItem->GetLabelRect();
        // R2_NOT inverts what is on the screen and ignores the pen's colour. Erasing by redrawing
        // depends on it.
        const int nOldRop = pDC->SetROP2(R2_NOT);
        // Without the hollow brush the rectangle's inside would be inverted too, not just its
        // border.
        HGDIOBJ hOldBrush = ::SelectObject(pDC->GetSafeHdc(), ::GetStockObject(NULL_BRUSH));
        CRect rcMoved = rcIcon;
        rcMoved.OffsetRect(dx, dy);
        pDC->Rectangle(&rcMoved);
        ::SelectObject(pDC->GetSafeHdc(), hOldBrush);
        HPEN hPen = ::CreatePen(PS_DASH, 1, ::GetSysColor(COLOR_BTNTEXT));
        HGDIOBJ hOldPen = ::SelectObject(pDC->GetSafeHdc(), hPen);
        // Report and list rows also get a line at the icon's mid-height. It ends at the icon's
        // left edge plus the label's width: an icon from 0 to 16 and a label from 20 to 120 give a
        // line from 16 to 100.
        if (m_nViewType == LVS_REPORT || m_nViewType == LVS_LIST)
        {
            const int yMiddle = rcIcon.top + (rcIcon.bottom - rcIcon.top) / 2 + dy;
            pDC->MoveTo(rcIcon.right + dx, yMiddle);
            pDC->LineTo(rcIcon.left + (rcLabel.right - rcLabel.left) + dx, yMiddle);
        }
        ::SelectObject(pDC->GetSafeHdc(), hOldPen);
        ::DeleteObject(hPen);
        pDC->SetROP2(nOldRop);
    }
}

/////////////////////////////////////////////////////////////////////////////
// The image-drawing target

CUI_ImageDropTarget::CUI_ImageDropTarget()
    : m_ptHot(0, 0), m_ptLast(0, 0), m_ptDrawn(kOffScreen, kOffScreen), m_pImage(NULL),
      m_cfImage(static_cast<CLIPFORMAT>(::RegisterClipboardFormatW(APP_CF_DD_LISTCTRL_IMAGE))), m_pDrawWnd(NULL)
{
}

// Frees the image without drawing, so outlines still on the screen are not erased here.
CUI_ImageDropTarget::~CUI_ImageDropTarget() { delete m_pImage; }

// Unless SetDrawWindow chose a window, the first one passed in is kept and used for all later
// drawing.
CWnd* CUI_ImageDropTarget::DrawWindow(CWnd* pWnd)
{
    if (m_pDrawWnd == NULL) m_pDrawWnd = pWnd;
    return m_pDrawWnd;
}

// Goes through screen coordinates to the drawing window's logical ones, which DrawAt's device
// context expects. The point comes back unchanged when either window is missing.
CPoint CUI_ImageDropTarget::ToDrawWindow(CWnd* pWnd, CPoint point)
{
    CWnd* pDraw = DrawWindow(pWnd);
    if (pWnd == NULL || pDraw == NULL || pDraw->m_hWnd == NULL) return point;
    pWnd->ClientToScreen(&point);
    pDraw->ScreenToClient(&point);
    CClientDC dc(pDraw);
    dc.DPtoLP(&point);
    return point;
}

// Toggles the outlines at the point: the first call shows them, the next at the same point removes
// them. Callers must therefore keep m_ptDrawn in step with what is on the screen.
void CUI_ImageDropTarget::DrawAt(CPoint point)
{
    if (m_pImage == NULL || m_pDrawWnd == NULL || m_pDrawWnd->m_hWnd == NULL) return;
    CClientDC dc(m_pDrawWnd);
    m_pImage->Draw(&dc, point.x, point.y, m_ptHot.x, m_ptHot.y);
}

void CUI_ImageDropTarget::DeleteImage()
{
    if (m_pImage == NULL) return;
    // Erasing needs the image, so it comes before the delete. If nothing was drawn yet, m_ptDrawn
    // is off screen and this changes nothing visible.
    DrawAt(m_ptDrawn);
    delete m_pImage;
    m_pImage = NULL;
    m_ptDrawn = CPoint(kOffScreen, kOffScreen);
}

// Only prepares the outlines and answers DROPEFFECT_NONE in every case; derived targets work out
// the real effect themselves.
DROPEFFECT CUI_ImageDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD, CPoint point)
{
    // Clears an image left from an earlier drag before its pointer is overwritten.
    DeleteImage();
    if (pDataObject == NULL || !pDataObject->IsDataAvailable(m_cfImage)) return DROPEFFECT_NONE;
    HGLOBAL hData = pDataObject->GetGlobalData(m_cfImage);
    if (hData == NULL) return DROPEFFECT_NONE;
    const BYTE* pBlock = static_cast<const BYTE*>(::GlobalLock(hData));
    // A failed lock gives a NULL block, which FromDescription turns into no image. The description
    // is copied into the image, so the memory can be freed right after.
    m_pImage = CDragDropImage::FromDescription(pBlock, ::GlobalSize(hData), &m_ptHot);
    if (pBlock != NULL) ::GlobalUnlock(hData);
    ::GlobalFree(hData);
    if (m_pImage == NULL) return DROPEFFECT_NONE;
    // The entry point counts as the last position, so nothing is drawn until the cursor moves away
    // from it.
    m_ptLast = ToDrawWindow(pWnd, point);
    m_ptDrawn = CPoint(kOffScreen, kOffScreen);
    return DROPEFFECT_NONE;
}

DROPEFFECT CUI_ImageDropTarget::OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD, CPoint point)
{
    if (pDataObject == NULL || !pDataObject->IsDataAvailable(m_cfImage)) return DROPEFFECT_NONE;
    const CPoint pt = ToDrawWindow(pWnd, point);
    // An unmoved cursor causes no redraw, which avoids flicker. On a move the old outlines are
    // inverted away before the new ones appear; on the first move the old place is off screen.
    if (m_pImage != NULL && pt != m_ptLast)
    {
        DrawAt(m_ptDrawn);
        DrawAt(pt);
        m_ptDrawn = m_ptLast = pt;
    }
    return DROPEFFECT_NONE;
}

BOOL CUI_ImageDropTarget::OnDrop(CWnd*, COleDataObject* pDataObject, DROPEFFECT, CPoint)
{
    if (m_pImage != NULL && pDataObject != NULL && pDataObject->IsDataAvailable(m_cfImage)) DeleteImage();
    return FALSE;
}

void CUI_ImageDropTarget::OnDragLeave(CWnd* pWnd)
{
    DeleteImage();
    COleDropTarget::OnDragLeave(pWnd);
}

// Keeps the image and m_ptLast, so the outlines return only when OnDragOver gets a different
// point.
void CUI_ImageDropTarget::EraseImage()
{
    if (m_pImage == NULL) return;
    DrawAt(m_ptDrawn);
    m_ptDrawn = CPoint(kOffScreen, kOffScreen);
}

/////////////////////////////////////////////////////////////////////////////
// The list's target

DROPEFFECT CListDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    // The base's effect is ignored; the one returned is what the message's handlers leave in info.
    // That object lives on the stack, so handlers must not keep its address.
    CUI_ImageDropTarget::OnDragEnter(pWnd, pDataObject, dwKeyState, point);
    if (pWnd == NULL) return DROPEFFECT_NONE;
    CDD_OleDropTargetInfo info(pWnd->m_hWnd, point, pDataObject);
    info.SetKeyboardState(dwKeyState);
    SendDragMessage(pWnd, WM_DD_DRAGENTER, reinterpret_cast<WPARAM>(&info), 0);
    return info.GetDropEffect();
}

DROPEFFECT CListDropTarget::OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    if (m_pImage != NULL) CUI_ImageDropTarget::OnDragOver(pWnd, pDataObject, dwKeyState, point);
    // OnDrop gets no key state, so the last one seen here is kept for it.
    m_dwKeyState = dwKeyState;
    CUIODListCtrl* pList = DYNAMIC_DOWNCAST(CUIODListCtrl, pWnd);
    if (pList == NULL) return DROPEFFECT_NONE;
    CDD_OleDropTargetInfo info(pWnd->m_hWnd, point, pDataObject);
    info.SetKeyboardState(dwKeyState);
    return pList->OnDragOverItem(&info);
}

BOOL CListDropTarget::OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point)
{
    // Takes the outlines off the screen before any handler can repaint the list.
    CUI_ImageDropTarget::OnDrop(pWnd, pDataObject, dropEffect, point);
    if (pWnd == NULL) return FALSE;
    CDD_OleDropTargetInfo info(pWnd->m_hWnd, point, pDataObject);
    info.SetDropEffect(dropEffect);
    info.SetKeyboardState(m_dwKeyState);
    LVHITTESTINFO hti;
    ZeroMemory(&hti, sizeof(hti));
    hti.pt = point;
    // The hit test answers -1 when the point is over no item, and handlers get that value as the
    // item.
    info.SetItem(static_cast<int>(pWnd->SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hti))));
    // The list is asked first, and a zero answer passes the drop to the parent, whose result is
    // returned.
    if (pWnd->SendMessage(WM_DD_DROP, reinterpret_cast<WPARAM>(&info), 0) == 0)
    {
        CWnd* pParent = pWnd->GetParent();
        return pParent != NULL ? static_cast<BOOL>(pParent->SendMessage(WM_DD_DROP, reinterpret_cast<WPARAM>(&info), 0))
                               : FALSE;
    }
    // Handled by the list itself: the source is told of no effect.
    return CUI_ImageDropTarget::OnDrop(pWnd, pDataObject, dropEffect, point);
}

void CListDropTarget::OnDragLeave(CWnd* pWnd)
{
    CUI_ImageDropTarget::OnDragLeave(pWnd);
    if (pWnd == NULL) return;
    CDD_OleDropTargetInfo info(pWnd->m_hWnd);
    // Item -1 tells handlers that no row is under the cursor any more.
    info.SetItem(-1);
    SendDragMessage(pWnd, WM_DD_DRAGLEAVE, reinterpret_cast<WPARAM>(&info), 0);
}

/////////////////////////////////////////////////////////////////////////////
// The tree's target

DROPEFFECT CUI_TreeDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    CUIDragDropTree* pTree = DYNAMIC_DOWNCAST(CUIDragDropTree, pWnd);
    if (pTree == NULL || pTree->m_hWnd == NULL) return DROPEFFECT_NONE;
    // Auto-scrolling started here runs until OnDrop or OnDragLeave stops it.
    pTree->StartAutoScroll();
    CDD_OleDropTargetInfo info(pTree->m_hWnd, point, pDataObject);
    info.SetKeyboardState(dwKeyState);
    info.SetTreeItem(pTree->GetDropHilightItem());
    // Kept because the mouse button that began the drag is already up at the drop.
    m_dwEnterKeyState = dwKeyState;
    SendDragMessage(pTree, WM_DD_DRAGENTER, reinterpret_cast<WPARAM>(&info), 0);
    return info.GetDropEffect();
}

DROPEFFECT CUI_TreeDropTarget::OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    EraseImage();
    CUIDragDropTree* pTree = DYNAMIC_DOWNCAST(CUIDragDropTree, pWnd);
    if (pTree == NULL || pTree->m_hWnd == NULL) return DROPEFFECT_NONE;
    CDD_OleDropTargetInfo info(pTree->m_hWnd, point, pDataObject);
    info.SetKeyboardState(dwKeyState);
    m_dwKeyState = dwKeyState;
    return pTree->OnDragOverItem(&info);
}

BOOL CUI_TreeDropTarget::OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point)
{
    CUIDragDropTree* pTree = DYNAMIC_DOWNCAST(CUIDragDropTree, pWnd);
    if (pTree == NULL || pTree->m_hWnd == NULL) return FALSE;
    pTree->StopAutoScroll();
    BOOL bResult = FALSE;
    // The highlighted item, not the drop point, decides the target. With none highlighted, no
    // message is sent and the drop answers FALSE.
    HTREEITEM hItem = pTree->GetDropHilightItem();
    if (hItem != NULL)
    {
        CDD_OleDropTargetInfo info(pTree->m_hWnd, point, pDataObject);
        info.SetDropEffect(dropEffect);
        info.SetTreeItem(hItem);
        // Adds only the mouse buttons from the entry state to the last modifiers: entering with
        // MK_LBUTTON (1) and ending with MK_CONTROL (8) gives 9. A Shift held only on entry is not
        // carried over.
        info.SetKeyboardState(m_dwKeyState | (m_dwEnterKeyState & (MK_LBUTTON | MK_RBUTTON)));
        bResult = static_cast<BOOL>(SendDragMessage(pTree, WM_DD_DROP, reinterpret_cast<WPARAM>(&info), 0));
    }
    // Cleared after the message, so the highlight isn't removed here before the handlers have run.
    pTree->SelectDropTarget(NULL);
    return bResult;
}

void CUI_TreeDropTarget::OnDragLeave(CWnd* pWnd)
{
    CUIDragDropTree* pTree = DYNAMIC_DOWNCAST(CUIDragDropTree, pWnd);
    if (pTree == NULL || pTree->m_hWnd == NULL) return;
    // Scrolling and highlight are ended before the leave message goes out, so handlers find the
    // tree already reset.
    pTree->StopAutoScroll();
    pTree->SelectDropTarget(NULL);
    CDD_OleDropTargetInfo info(pTree->m_hWnd);
    info.SetItem(-1);
    SendDragMessage(pTree, WM_DD_DRAGLEAVE, reinterpret_cast<WPARAM>(&info), 0);
}
