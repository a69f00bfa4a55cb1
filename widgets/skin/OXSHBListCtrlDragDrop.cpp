// The shortcut bar's icon list as a drag source and a drop target: an item travels as the private
// format "Shortcut bar child window item" (text, item data, images, the owner's extra bytes).
#include "widgets/skin/OXSHBListCtrl.h"
#include "widgets/toolkit/OXGlobals.h"

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace
{
// Image records: reserved (0), which image list, size, then the bytes.
const DWORD kImageNormal = 0;
const DWORD kImageSmall = 1;

template <typename T> void Put(BYTE*& p, T value)
{
    memcpy(p, &value, sizeof(value));
    p += sizeof(value);
}

// Reads a value when it lies inside the block; false at its end.
template <typename T> bool Take(const BYTE*& p, const BYTE* pEnd, T& value)
{
    if (pEnd - p < (ptrdiff_t)sizeof(value)) return false;
    memcpy(&value, p, sizeof(value));
    p += sizeof(value);
    return true;
}

struct SerializedImage
{
    DWORD nList;
    BYTE* pBytes;
    DWORD dwSize;
};
} // namespace

/////////////////////////////////////////////////////////////////////////////
// Images as bytes

BYTE* COXSHBListCtrl::SerializeImage(HIMAGELIST hImages, int nImage, DWORD& dwSize)
{
    dwSize = 0;
    IMAGEINFO info = {};
    if (hImages == NULL || !ImageList_GetImageInfo(hImages, nImage, &info)) return NULL;
    const int cx = info.rcImage.right - info.rcImage.left, cy = info.rcImage.bottom - info.rcImage.top;
    const HIMAGELIST hOne = ImageList_Create(cx, cy, ILC_COLOR32 | ILC_MASK, 1, 0);
    if (hOne == NULL) return NULL;
    const HICON hIcon = ImageList_GetIcon(hImages, nImage, 0);
    BYTE* pResult = NULL;
    if (hIcon != NULL && ImageList_ReplaceIcon(hOne, -1, hIcon) != -1)
    {
        IStream* pStream = NULL;
        if (SUCCEEDED(::CreateStreamOnHGlobal(NULL, TRUE, &pStream)))
        {
            HGLOBAL hMemory = NULL;
            STATSTG stat = {};
            if (ImageList_Write(hOne, pStream) && SUCCEEDED(::GetHGlobalFromStream(pStream, &hMemory)) &&
                SUCCEEDED(pStream->Stat(&stat, STATFLAG_NONAME)) && stat.cbSize.QuadPart > 0)
            {
                const DWORD dwBytes = (DWORD)stat.cbSize.QuadPart;
                pResult = (BYTE*)malloc(dwBytes);
                const void* pSource = ::GlobalLock(hMemory);
                if (pResult != NULL && pSource != NULL)
                {
                    memcpy(pResult, pSource, dwBytes);
                    dwSize = dwBytes;
                }
                else
                {
                    free(pResult);
                    pResult = NULL;
                }
                if (pSource != NULL) ::GlobalUnlock(hMemory);
            }
            pStream->Release();
        }
    }
    if (hIcon != NULL) ::DestroyIcon(hIcon);
    ImageList_Destroy(hOne);
    return pResult;
}

int COXSHBListCtrl::DeserializeImage(CImageList& target, const BYTE* pData, DWORD dwSize)
{
    if (pData == NULL || dwSize == 0) return -1;
    const HGLOBAL hMemory = ::GlobalAlloc(GMEM_MOVEABLE, dwSize);
    if (hMemory == NULL) return -1;
    memcpy(::GlobalLock(hMemory), pData, dwSize);
    ::GlobalUnlock(hMemory);
    IStream* pStream = NULL;
    if (FAILED(::CreateStreamOnHGlobal(hMemory, TRUE, &pStream)))
    {
        ::GlobalFree(hMemory);
        return -1;
    }
    const HIMAGELIST hRead = ImageList_Read(pStream);
    pStream->Release();
    if (hRead == NULL) return -1;
    int nIndex = -1;
    const HICON hIcon = ImageList_GetIcon(hRead, 0, 0);
    if (hIcon != NULL)
    {
        IMAGEINFO info = {};
        if (target.GetSafeHandle() == NULL && ImageList_GetImageInfo(hRead, 0, &info))
            target.Create(info.rcImage.right - info.rcImage.left, info.rcImage.bottom - info.rcImage.top,
                          ILC_COLOR32 | ILC_MASK, 1, 0);
        if (target.GetSafeHandle() != NULL) nIndex = ImageList_ReplaceIcon(target.m_hImageList, -1, hIcon);
        ::DestroyIcon(hIcon);
    }
    ImageList_Destroy(hRead);
    return nIndex;
}

/////////////////////////////////////////////////////////////////////////////
// The source side

int COXSHBListCtrl::BeginDragItem(int nItem)
{
    if (nItem == m_nDragItem) return nItem;
    const int nOld = m_nDragItem;
    m_nDragItem = nItem;
    if (nItem == -1) return nOld;

    Notify(SHBN_BEGINDRAGITEM, nItem, (LPARAM)&m_ptDragImageHotSpot);
    COleDataSource* pDataSource = new COleDataSource;
    const CString strText = GetItemText(nItem, 0);
    const SIZE_T cbText = (SIZE_T)(strText.GetLength() + 1) * sizeof(WCHAR);
    const HGLOBAL hText = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, cbText);
    if (hText != NULL)
    {
        memcpy(::GlobalLock(hText), (LPCTSTR)strText, cbText);
        ::GlobalUnlock(hText);
        pDataSource->CacheGlobalData(CF_UNICODETEXT, hText);
    }

    SHBDRAGDATA extra = {};
    Notify(SHBN_GETDRAGDATA, nItem, (LPARAM)&extra);

    std::vector<SerializedImage> images;
    if (GetItemImage(nItem) >= 0)
    {
        LVITEM item = {};
        item.mask = LVIF_IMAGE;
        item.iItem = nItem;
        ::SendMessage(m_hWnd, LVM_GETITEMW, 0, (LPARAM)&item);
        const std::pair<int, DWORD> lists[] = {{LVSIL_NORMAL, kImageNormal}, {LVSIL_SMALL, kImageSmall}};
        for (const auto& list : lists)
        {
            const HIMAGELIST hImages = (HIMAGELIST)::SendMessage(m_hWnd, LVM_GETIMAGELIST, list.first, 0);
            if (hImages == NULL) continue;
            SerializedImage image = {list.second, NULL, 0};
            image.pBytes = SerializeImage(hImages, item.iImage, image.dwSize);
            if (image.pBytes != NULL) images.push_back(image);
        }
    }

    LVITEM item = {};
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    ::SendMessage(m_hWnd, LVM_GETITEMW, 0, (LPARAM)&item);
    // The item data keeps its full width: it may be a pointer moved within the list.
    SIZE_T cbBlock = cbText + sizeof(INT64) + sizeof(DWORD) + sizeof(DWORD);
    for (const SerializedImage& image : images) cbBlock += 3 * sizeof(DWORD) + image.dwSize;
    if (extra.pData != NULL) cbBlock += extra.cbSize;
    const HGLOBAL hBlock = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, cbBlock);
    if (hBlock != NULL)
    {
        BYTE* p = (BYTE*)::GlobalLock(hBlock);
        memcpy(p, (LPCTSTR)strText, cbText);
        p += cbText;
        Put<INT64>(p, (INT64)item.lParam);
        Put<DWORD>(p, (DWORD)images.size());
        for (const SerializedImage& image : images)
        {
            Put<DWORD>(p, 0);
            Put<DWORD>(p, image.nList);
            Put<DWORD>(p, image.dwSize);
            memcpy(p, image.pBytes, image.dwSize);
            p += image.dwSize;
        }
        const DWORD cbExtra = extra.pData != NULL ? extra.cbSize : 0;
        Put<DWORD>(p, cbExtra);
        if (cbExtra != 0) memcpy(p, extra.pData, cbExtra);
        ::GlobalUnlock(hBlock);
        pDataSource->CacheGlobalData(OXShortcutBarItemFormat(), hBlock);
    }
    for (const SerializedImage& image : images) free(image.pBytes);
    PostMessage(SHBM_DODRAGDROP, (WPARAM)nItem, (LPARAM)pDataSource);
    return nOld;
}

LRESULT COXSHBListCtrl::OnDoDragDrop(int nItem, COleDataSource* pDataSource)
{
    if (pDataSource == NULL) return 0;
    if (Notify(SHBN_BEGINDRAGDROP, nItem, (LPARAM)pDataSource) != 0) return 0;
    const int nOld = SetPressedItem(-1);
    UpdateItem(nOld);
    UpdateItem(nItem);
    COleDropSource* pDropSource = GetDropSource();
    m_bDragSource = TRUE;
    const BOOL bDragImage = (GetBarStyle() & SHBS_ITEMDRAGIMAGE) != 0;
    if (bDragImage)
    {
        delete m_pDragImage;
        m_pDragImage = CreateDragImage(nItem);
        if (m_pDragImage != NULL)
            ImageList_BeginDrag(m_pDragImage->m_hImageList, 0, m_ptDragImageHotSpot.x, m_ptDragImageHotSpot.y);
    }
    const DROPEFFECT dropEffect = pDataSource->DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE, NULL, pDropSource);
    const BOOL bMarkSet = m_nInsertItem != -1;
    if (dropEffect == DROPEFFECT_MOVE)
    {
        // Dropped into this list above the item: the copy moved it down by one.
        const int nIndex = bMarkSet && m_nDragItem >= m_nInsertItem ? m_nDragItem + 1 : m_nDragItem;
        SendMessage(LVM_DELETEITEM, (WPARAM)nIndex);
    }
    m_nInsertItem = -1;
    m_bDragSource = FALSE;
    if (bDragImage) ImageList_EndDrag();
    BeginDragItem(-1);
    delete pDataSource;
    if (dropEffect == DROPEFFECT_MOVE || (dropEffect == DROPEFFECT_COPY && bMarkSet)) Repaint();

    // The drag loop took the button's release: the click ends here.
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    WPARAM wKeys = 0;
    if (::GetKeyState(VK_SHIFT) < 0) wKeys |= MK_SHIFT;
    if (::GetKeyState(VK_CONTROL) < 0) wKeys |= MK_CONTROL;
    SendMessage(WM_LBUTTONUP, wKeys, MAKELPARAM(point.x, point.y));
    Notify(SHBN_DRAGDROPDONE, 0, (LPARAM)dropEffect);
    return 0;
}

CImageList* COXSHBListCtrl::CreateDragImage(int nItem)
{
    CRect bounds, cell;
    if (!GetItemRect(nItem, bounds, LVIR_BOUNDS) || !GetItemRect(nItem, cell, SHBLC_ENTIREITEM) ||
        bounds.IsRectEmpty() || cell.IsRectEmpty())
        return NULL;
    m_bCreatingDragImage = TRUE;
    CImageList* pImages = new CImageList;
    BOOL bDone = FALSE;
    CClientDC dcScreen(this);
    CDC dcCell, dcBounds;
    CBitmap bmpCell, bmpBounds;
    if (pImages->Create(bounds.Width(), bounds.Height(), ILC_COLOR32 | ILC_MASK, 0, 1) &&
        dcCell.CreateCompatibleDC(&dcScreen) && dcBounds.CreateCompatibleDC(&dcScreen) &&
        bmpCell.CreateCompatibleBitmap(&dcScreen, cell.Width(), cell.Height()) &&
        bmpBounds.CreateCompatibleBitmap(&dcScreen, bounds.Width(), bounds.Height()))
    {
        const COLORREF clrMask = GetBkColor();
        CBitmap* pOldCell = dcCell.SelectObject(&bmpCell);
        dcCell.FillSolidRect(0, 0, cell.Width(), cell.Height(), clrMask);
        DrawItemAt(&dcCell, nItem, cell.Size());
        CBitmap* pOldBounds = dcBounds.SelectObject(&bmpBounds);
        dcBounds.BitBlt(0, 0, bounds.Width(), bounds.Height(), &dcCell, bounds.left - cell.left, bounds.top - cell.top,
                        SRCCOPY);
        dcBounds.SelectObject(pOldBounds);
        dcCell.SelectObject(pOldCell);
        bDone = pImages->Add(&bmpBounds, clrMask) != -1;
    }
    m_bCreatingDragImage = FALSE;
    if (!bDone)
    {
        delete pImages;
        return NULL;
    }
    return pImages;
}

/////////////////////////////////////////////////////////////////////////////
// The target side

BOOL COXSHBListCtrl::GetMarkRect(int nMark, CRect& rect)
{
    const int nCount = GetItemCount();
    if (nMark < 0 || nMark > nCount) return FALSE;
    CRect client;
    GetClientRect(client);
    if (nMark == 0)
        rect.SetRect(client.left, -m_ptOrigin.y, client.right, -m_ptOrigin.y + 12);
    else if (nMark == nCount)
    {
        CRect last;
        if (!LookupCell(nCount - 1, last)) return FALSE;
        const int nBottom = last.bottom + 2 - m_ptOrigin.y;
        rect.SetRect(client.left, nBottom - 12, client.right, nBottom + 1);
    }
    else
    {
        CRect cell;
        if (!LookupCell(nMark, cell)) return FALSE;
        const int nCentre = cell.top - 3 - m_ptOrigin.y;
        rect.SetRect(client.left, nCentre - 8, client.right, nCentre + 9);
    }
    return TRUE;
}

void COXSHBListCtrl::PaintMarkChange(int nOld, int nNew)
{
    const BOOL bHideImage = m_bDragSource && (GetBarStyle() & SHBS_ITEMDRAGIMAGE);
    if (bHideImage) ImageList_DragShowNolock(FALSE);
    CRect rect;
    if (GetMarkRect(nOld, rect)) RedrawWindow(rect, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    m_nInsertItem = nNew;
    if (GetMarkRect(nNew, rect)) RedrawWindow(rect, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    if (bHideImage) ImageList_DragShowNolock(TRUE);
}

LRESULT COXSHBListCtrl::OnDragEnter(OXDROPTARGETRECORD* pRecord)
{
    if (GetBarStyle() & SHBS_NODROP) return 0;
    m_bDragOver = TRUE;
    const int nOld = SetHotItem(-1);
    UpdateItem(nOld);
    if (Notify(SHBN_DRAGENTER, -1, (LPARAM)pRecord) != 0) return 1;
    if ((GetBarStyle() & SHBS_ITEMDRAGIMAGE) && m_bDragSource)
    {
        CPoint screen(pRecord->x, pRecord->y);
        ClientToScreen(&screen);
        ImageList_DragEnter(::GetDesktopWindow(), screen.x, screen.y);
    }
    return OnDragOver(pRecord);
}

LRESULT COXSHBListCtrl::OnDragOver(OXDROPTARGETRECORD* pRecord)
{
    const DWORD dwBarStyle = GetBarStyle();
    if (dwBarStyle & SHBS_NODROP) return 0;
    if (Notify(SHBN_DRAGOVER, -1, (LPARAM)pRecord) != 0) return 1;
    const CPoint point(pRecord->x, pRecord->y);
    if ((dwBarStyle & SHBS_ITEMDRAGIMAGE) && m_bDragSource)
    {
        CPoint screen = point;
        ClientToScreen(&screen);
        ImageList_DragMove(screen.x, screen.y);
    }

    int nPosition = -1;
    DROPEFFECT dropEffect = DROPEFFECT_NONE;
    const int nCount = GetItemCount();
    CRect client;
    GetClientRect(client);
    if (pRecord->pDataObject != NULL && pRecord->pDataObject->IsDataAvailable(OXShortcutBarItemFormat()))
    {
        CRect view;
        GetViewRect(view, FALSE);
        const int y = point.y + m_ptOrigin.y;
        UINT nFlags = 0;
        if (nCount == 0 || view.top >= y)
            nPosition = 0;
        else if (view.bottom < y)
            nPosition = nCount;
        else if (client.PtInRect(point) && HitTest(point, &nFlags, TRUE) == -1)
        {
            LVFINDINFO find = {};
            find.flags = LVFI_NEARESTXY;
            find.pt = point;
            find.vkDirection = VK_DOWN;
            nPosition = FindItem(&find, -1);
            if (nPosition == -1) nPosition = nCount;
        }
        if (nPosition != -1) dropEffect = (pRecord->dwKeyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    }
    pRecord->nResult = dropEffect;

    // Near the top or bottom edge the list scrolls by itself.
    CRect zone = client;
    zone.DeflateRect(0, 10);
    if (point.y < zone.top || point.y >= zone.bottom)
    {
        if (point.y < zone.top)
        {
            if (!m_bScrollingUp && !m_rectTopButton.IsRectEmpty())
            {
                m_bAutoScrolling = TRUE;
                StartScrolling(TRUE);
            }
        }
        else if (!m_bScrollingDown && !m_rectBottomButton.IsRectEmpty())
        {
            m_bAutoScrolling = TRUE;
            StartScrolling(FALSE);
        }
    }
    else if (m_bAutoScrolling)
        StopScrolling();

    if (nPosition != m_nInsertItem) PaintMarkChange(m_nInsertItem, nPosition);
    return 1;
}

LRESULT COXSHBListCtrl::OnDragLeave(LPARAM lParam)
{
    if (GetBarStyle() & SHBS_NODROP) return 0;
    if (Notify(SHBN_DRAGLEAVE, -1, lParam) == 0)
    {
        if ((GetBarStyle() & SHBS_ITEMDRAGIMAGE) && m_bDragSource) ImageList_DragLeave(::GetDesktopWindow());
        if (m_nInsertItem != -1) PaintMarkChange(m_nInsertItem, -1);
        if (m_bAutoScrolling) StopScrolling();
    }
    m_bDragOver = FALSE;
    return 1;
}

LRESULT COXSHBListCtrl::OnDrop(OXDROPTARGETRECORD* pRecord)
{
    if (GetBarStyle() & SHBS_NODROP) return 0;
    if (Notify(SHBN_DROP, -1, (LPARAM)pRecord) != 0)
    {
        m_bDragOver = FALSE;
        return 1;
    }
    BOOL bAccepted = FALSE;
    HGLOBAL hBlock = NULL;
    if ((pRecord->dropEffect & (DROPEFFECT_COPY | DROPEFFECT_MOVE)) && m_nInsertItem != -1 &&
        pRecord->pDataObject != NULL)
        hBlock = pRecord->pDataObject->GetGlobalData(OXShortcutBarItemFormat());
    if (hBlock != NULL)
    {
        const BYTE* pStart = (const BYTE*)::GlobalLock(hBlock);
        const BYTE* pEnd = pStart + ::GlobalSize(hBlock);
        const BYTE* p = pStart;
        // The text runs to its terminating zero.
        CString strText;
        while (pEnd - p >= (ptrdiff_t)sizeof(WCHAR))
        {
            WCHAR ch;
            memcpy(&ch, p, sizeof(ch));
            p += sizeof(ch);
            if (ch == 0) break;
            strText += ch;
        }
        INT64 nData = 0;
        DWORD nImages = 0, cbExtra = 0;
        int nImage = -1;
        bool bValid = Take(p, pEnd, nData) && Take(p, pEnd, nImages);
        for (DWORD i = 0; bValid && i < nImages; ++i)
        {
            DWORD nReserved = 0, nList = 0, dwSize = 0;
            bValid = Take(p, pEnd, nReserved) && Take(p, pEnd, nList) && Take(p, pEnd, dwSize) &&
                     pEnd - p >= (ptrdiff_t)dwSize;
            if (!bValid) break;
            if (nReserved == 0 && (nList == kImageNormal || nList == kImageSmall))
            {
                const int nWhich = nList == kImageNormal ? LVSIL_NORMAL : LVSIL_SMALL;
                const HIMAGELIST hList = (HIMAGELIST)::SendMessage(m_hWnd, LVM_GETIMAGELIST, nWhich, 0);
                CImageList& own = nList == kImageNormal ? m_ilLarge : m_ilSmall;
                if (hList != NULL && hList != own.m_hImageList)
                {
                    CImageList target;
                    target.Attach(hList);
                    nImage = DeserializeImage(target, p, dwSize);
                    target.Detach();
                }
                else
                {
                    nImage = DeserializeImage(own, p, dwSize);
                    if (hList == NULL && own.GetSafeHandle() != NULL)
                        ::SendMessage(m_hWnd, LVM_SETIMAGELIST, nWhich, (LPARAM)own.m_hImageList);
                }
            }
            p += dwSize;
        }
        if (bValid) bValid = Take(p, pEnd, cbExtra) && pEnd - p >= (ptrdiff_t)cbExtra;
        if (bValid)
        {
            LVITEM item = {};
            item.mask = LVIF_TEXT;
            item.iItem = m_nInsertItem;
            item.pszText = const_cast<LPTSTR>((LPCTSTR)strText);
            if (nImage != -1)
            {
                item.mask |= LVIF_IMAGE;
                item.iImage = nImage;
            }
            // Item data means something only in the list it came from.
            if (m_bDragSource)
            {
                item.mask |= LVIF_PARAM;
                item.lParam = (LPARAM)nData;
            }
            SendMessage(LVM_INSERTITEMW, 0, (LPARAM)&item);
            if (cbExtra != 0)
            {
                SHBDRAGDATA extra = {cbExtra, (LPVOID)p};
                Notify(SHBN_DROPDRAGDATA, m_nInsertItem, (LPARAM)&extra);
            }
            bAccepted = TRUE;
        }
        ::GlobalUnlock(hBlock);
        ::GlobalFree(hBlock);
        if (!m_bDragSource)
        {
            m_nInsertItem = -1;
            Repaint();
        }
    }
    pRecord->nResult = bAccepted;
    m_bDragOver = FALSE;
    if (m_bDragSource) return 1;
    Notify(SHBN_DRAGDROPDONE, -1, bAccepted ? (LPARAM)pRecord->dropEffect : 0);
    return 1;
}
