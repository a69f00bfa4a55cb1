// COXCoolToolBar: customisation (the customise-mode mouse, the button menu, dragging buttons
// between bars with OLE drag and drop, standard customisation), the bookkeeping of button inserts,
// deletes and moves, and custom buttons (child windows over separators).
#include "widgets/toolkit/OXCoolToolBar.h"
#include "widgets/toolkit/OXBitmapMenuOrganizer.h"

#include <vector>

/////////////////////////////////////////////////////////////////////////////
// The custom-button catalogue

int OXRegisterCustomButton(const _tagOXCUSTOMBUTTONDESCRIPTOR& descriptor)
{
    // The return value is a position in the ID list, not the ID itself, and InsertCustomButton
    // takes that position as nRegistered. -1 means the descriptor was rejected: the ID must be
    // positive and the object present.
    if (descriptor.m_nID <= 0 || descriptor.m_pObject == NULL) return -1;
    _tagOXCUSTOMBUTTONDESCRIPTOR entry = descriptor;
    OXCustomButtonCatalogue().SetAt(descriptor.m_nID, entry);
    const int nPosition = OXFindRegisteredCustomButton(descriptor.m_nID);
    // Registering an ID again replaces its catalogue entry but keeps its old position, so
    // positions handed out earlier stay valid and the ID list holds no duplicates.
    if (nPosition != -1) return nPosition;
    return (int)OXCustomButtonIds().Add(descriptor.m_nID);
}

int OXFindRegisteredCustomButton(int nID)
{
    CArray<int, int>& ids = OXCustomButtonIds();
    for (INT_PTR i = 0; i < ids.GetSize(); ++i)
        if (ids[i] == nID) return (int)i;
    return -1;
}

/////////////////////////////////////////////////////////////////////////////
// Drag data

HGLOBAL OXWriteToolbarButtonRecords(const OXTOOLBARBUTTONRECORD* pRecords, int nCount)
{
    // A record takes 4 bytes of ID, the text with a 2-byte terminator, 4 of image, 1 of style and
    // 4 of continuation, which is 15 plus 2 per character. The text "Open" therefore gives 2 * 4 +
    // 15 = 23 bytes. The total stays 0 only when there are no records, and then no block is
    // allocated.
    SIZE_T nSize = 0;
    for (int i = 0; i < nCount; ++i) nSize += 2 * (SIZE_T)pRecords[i].sText.GetLength() + 15;
    if (nSize == 0) return NULL;
    HGLOBAL hData = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, nSize);
    if (hData == NULL) return NULL;
    BYTE* p = (BYTE*)::GlobalLock(hData);
    for (int i = 0; i < nCount; ++i)
    {
        const OXTOOLBARBUTTONRECORD& record = pRecords[i];
        memcpy(p, &record.nID, 4);
        p += 4;
        const SIZE_T nText = 2 * (SIZE_T)record.sText.GetLength();
        memcpy(p, (LPCWSTR)record.sText, nText);
        // The terminator is skipped, not written: GMEM_ZEROINIT has already put the two zero bytes
        // there. The fields are copied with memcpy because text and the single style byte leave
        // them unaligned.
        p += nText + 2;
        memcpy(p, &record.nImage, 4);
        p += 4;
        *p++ = record.nStyle;
        memcpy(p, &record.nContinuation, 4);
        p += 4;
    }
    ::GlobalUnlock(hData);
    return hData;
}

namespace
{
// One record from pData within nSize bytes; the bytes it took, 0 when it does not fit.
SIZE_T ReadOneRecord(const BYTE* pData, SIZE_T nSize, OXTOOLBARBUTTONRECORD& record)
{
    if (nSize < 4) return 0;
    SIZE_T nPos = 0;
    memcpy(&record.nID, pData, 4);
    nPos = 4;
    // The text ends at a 0 character that must lie inside the block.
    SIZE_T nEnd = nPos;
    for (;;)
    {
        // This check comes before the two bytes are read, so text without a terminator ends in
        // failure and not in a read past the block. Bytes are compared in pairs because the text
        // may start at an odd address.
        if (nEnd + 2 > nSize) return 0;
        if (pData[nEnd] == 0 && pData[nEnd + 1] == 0) break;
        nEnd += 2;
    }
    const int nChars = (int)((nEnd - nPos) / 2);
    // The extra zeroed element ends the string, and the copy gives CString properly aligned
    // characters.
    std::vector<WCHAR> text((size_t)nChars + 1, 0);
    if (nChars > 0) memcpy(text.data(), pData + nPos, (SIZE_T)nChars * 2);
    record.sText = text.data();
    nPos = nEnd + 2;
    // Image, style and continuation need 4 + 1 + 4 = 9 more bytes. nPos cannot exceed nSize here,
    // so the subtraction does not wrap.
    if (nSize - nPos < 9) return 0;
    memcpy(&record.nImage, pData + nPos, 4);
    record.nStyle = pData[nPos + 4];
    memcpy(&record.nContinuation, pData + nPos + 5, 4);
    return nPos + 9;
}
} // namespace

// Only the first record is handed back; the ones chained to it are parsed just to prove that the
// block is complete. On FALSE the record may already be partly or wholly filled, so callers must
// not use it.
BOOL OXReadToolbarButtonRecord(const BYTE* pData, SIZE_T nSize, OXTOOLBARBUTTONRECORD& record)
{
    if (pData == NULL) return FALSE;
    SIZE_T nUsed = ReadOneRecord(pData, nSize, record);
    if (nUsed == 0) return FALSE;
    // Every continuation must find its record inside the block too.
    int nContinuation = record.nContinuation;
    SIZE_T nPos = nUsed;
    // A nonzero continuation means that another record follows directly. Each successful read
    // takes at least 15 bytes, so a chain that never ends runs out of block and fails instead of
    // looping for ever.
    while (nContinuation != 0)
    {
        OXTOOLBARBUTTONRECORD next;
        const SIZE_T nNext = ReadOneRecord(pData + nPos, nSize - nPos, next);
        if (nNext == 0) return FALSE;
        nPos += nNext;
        nContinuation = next.nContinuation;
    }
    return TRUE;
}

BOOL COXCoolToolBar::ReadDragData(COleDataObject* pDataObject, OXTOOLBARBUTTONRECORD& record)
{
    if (pDataObject == NULL || !pDataObject->IsDataAvailable(OXToolbarButtonFormat())) return FALSE;
    HGLOBAL hData = pDataObject->GetGlobalData(OXToolbarButtonFormat());
    if (hData == NULL) return FALSE;
    BOOL bRead = FALSE;
    const BYTE* pData = (const BYTE*)::GlobalLock(hData);
    if (pData != NULL)
    {
        // GlobalSize can report more than was asked for at allocation, so the end of the data is
        // found from the records themselves and the size serves only as an upper limit.
        bRead = OXReadToolbarButtonRecord(pData, ::GlobalSize(hData), record);
        ::GlobalUnlock(hData);
    }
    ::GlobalFree(hData);
    return bRead;
}

// The separator has no command (ID 0) and no string. The menu, the drop code and
// InsertCustomButton all insert this one; for a custom button UpdateCustomButton later gives it
// the descriptor's ID and width.
TBBUTTON COXCoolToolBar::SeparatorButton()
{
    TBBUTTON separator = {};
    separator.iBitmap = -1;
    separator.fsStyle = TBSTYLE_SEP;
    separator.iString = -1;
    return separator;
}

namespace
{
// A command's button text: what its string resource holds after the first line feed (all of it
// without one), lpszDefault when there is no string.
CString CommandButtonText(UINT nID, LPCWSTR lpszDefault)
{
    // For a resource "Open a file\nOpen" the line feed is at 11, so the text is "Open".
    CString resource;
    if (!resource.LoadString(nID)) return lpszDefault;
    const int nNewLine = resource.Find(L'\n');
    return nNewLine >= 0 ? resource.Mid(nNewLine + 1) : resource;
}
} // namespace

/////////////////////////////////////////////////////////////////////////////
// Customisable state, current button, button menu

void COXCoolToolBar::SetCustomizableCommands(const UINT* pCommands, int nCount)
{
    // Only the pointer is kept, so the array must live as long as the bar may use it;
    // OnTbnGetButtonInfo reads it later. A null array or a count of 0 or less leaves both fields
    // empty.
    m_pCustomizableCommands = nCount > 0 ? pCommands : NULL;
    m_nCustomizableCommands = pCommands != NULL && nCount > 0 ? nCount : 0;
}

// Standard customisation (the control's own CCS_ADJUSTABLE) and the advanced kind exclude each
// other: turning one on turns the other off. Without a command list both are off whatever the
// arguments say, so SetCustomizableCommands has to be called first.
void COXCoolToolBar::SetCustomizable(BOOL bCustomizable, BOOL bAdvanced)
{
    if (m_pCustomizableCommands == NULL || m_nCustomizableCommands <= 0)
    {
        ModifyStyle(CCS_ADJUSTABLE, 0);
        m_bAdvancedCustomization = FALSE;
    }
    else if (bCustomizable && !bAdvanced)
    {
        ModifyStyle(0, CCS_ADJUSTABLE);
        m_bAdvancedCustomization = FALSE;
    }
    else
    {
        ModifyStyle(CCS_ADJUSTABLE, 0);
        m_bAdvancedCustomization = bCustomizable && bAdvanced;
    }
}

BOOL COXCoolToolBar::IsCustomizable(BOOL bAdvanced) const
{
    if (bAdvanced) return m_bAdvancedCustomization;
    return m_hWnd != NULL && (GetStyle() & CCS_ADJUSTABLE) != 0;
}

// Passes the mode on to the custom buttons now on the bar. A button inserted afterwards has to be
// told separately, as OnDrop does. Leaving the mode also drops the current button, which redraws
// it and sends the change notification.
void COXCoolToolBar::SetCustomizeMode(BOOL bCustomizeMode)
{
    m_bCustomizeMode = bCustomizeMode;
    POSITION pos = m_mapCustomButtons.GetStartPosition();
    while (pos != NULL)
    {
        int nIndex = 0;
        OXCUSTOMBUTTONDESCRIPTOR descriptor;
        m_mapCustomButtons.GetNextAssoc(pos, nIndex, descriptor);
        if (descriptor.m_pObject != NULL) descriptor.m_pObject->SetCustomizeMode(bCustomizeMode);
    }
    if (!bCustomizeMode) SetCurrentButton(-1);
}

// Asks the window in m_hWndNotify, or the parent when none is set, and returns its answer.
// OnButtonMenuCommand takes a nonzero answer to mean that the event has been dealt with; without a
// receiver the answer is 0 and the default handling goes ahead.
LRESULT COXCoolToolBar::SendCustomizeNotify(UINT nEvent)
{
    _tagNMCTBCUSTOMIZE notify = {};
    notify.nmhdr.hwndFrom = m_hWnd;
    notify.nmhdr.idFrom = (UINT_PTR)GetDlgCtrlID();
    notify.nmhdr.code = OXCTBN_CUSTOMIZE;
    notify.nCustomizeEventID = nEvent;
    notify.lParam = 0;
    HWND hWndNotify = m_hWndNotify != NULL ? m_hWndNotify : ::GetParent(m_hWnd);
    if (hWndNotify == NULL) return 0;
    return ::SendMessageW(hWndNotify, WM_NOTIFY, notify.nmhdr.idFrom, (LPARAM)&notify);
}

int COXCoolToolBar::SetCurrentButton(int nIndex)
{
    const int nOld = m_nCurrentButton;
    // The index is stored before any redraw because RedrawButton paints at once, and painting must
    // already see the new current button.
    m_nCurrentButton = nIndex;
    if (nOld != nIndex && nOld != -1) RedrawButton(nOld);
    if (nIndex != -1)
    {
        const UINT nID = GetItemID(nIndex);
        const LRESULT lState = SendMessage(TB_GETSTATE, nID, 0);
        // A button selected while held down would stay drawn as pressed, so the pressed bit is
        // taken out and the other state bits are kept. Setting the state repaints the button, so
        // the explicit redraw is needed only in the other case. TB_GETSTATE answers -1 for an
        // unknown command.
        if (lState != -1 && (lState & TBSTATE_PRESSED))
            SendMessage(TB_SETSTATE, nID, MAKELONG(lState & ~TBSTATE_PRESSED, 0));
        else
            RedrawButton(nIndex);
    }
    // Sent even when the index has not changed, so receivers must cope with repeated
    // notifications.
    SendCustomizeNotify(ID_OXCTB_CURRENT_CHANGED);
    return nOld;
}

void COXCoolToolBar::RedrawButton(int nIndex)
{
    // Callers may pass an index that has gone stale after a deletion; it is ignored here.
    if (nIndex < 0 || nIndex >= GetCount()) return;
    CRect rect;
    GetItemRect(nIndex, rect);
    RedrawWindow(rect, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    CWnd* pWnd = GetCustomButtonWnd(nIndex);
    if (pWnd != NULL && ::IsWindow(pWnd->m_hWnd))
        pWnd->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// To the control a custom button is also a separator, so the style alone is not enough: the
// custom-button map tells the two apart. Indices outside the bar give FALSE, which lets callers
// test a neighbour without checking the ends first.
BOOL COXCoolToolBar::IsPlainSeparator(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetCount()) return FALSE;
    return (GetButtonStyle(nIndex) & TBSTYLE_SEP) != 0 && !IsCustomButton(nIndex);
}

// x and y are screen coordinates, as TrackPopupMenu needs. The commands go to the bar and
// OnButtonMenuCommand applies them to m_nCurrentButton, not to nButtonIndex, so the button must be
// made current before the menu is shown.
void COXCoolToolBar::DisplayButtonMenu(int nButtonIndex, int x, int y)
{
    const int nCount = GetCount();
    if (nButtonIndex < 0 || nButtonIndex >= nCount) return;
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    CString text;
    text.LoadString(IDS_OXCTB_DELETE);
    menu.AppendMenu(MF_STRING, ID_OXCTB_DELETE, text);
    menu.AppendMenu(MF_SEPARATOR);
    text.LoadString(IDS_OXCTB_APPEARANCE);
    menu.AppendMenu(MF_STRING, ID_OXCTB_APPEARANCE, text);
    TBBUTTON button = {};
    DefWindowProc(TB_GETBUTTON, nButtonIndex, (LPARAM)&button);
    // The two display choices make sense only for ordinary buttons. No text checks "image only",
    // text with an image checks the other, and text without an image checks neither.
    if (!(button.fsStyle & TBSTYLE_SEP) && !IsCustomButton(nButtonIndex))
    {
        const CString buttonText = GetButtonText(nButtonIndex);
        text.LoadString(IDS_OXCTB_IMAGE_ONLY);
        menu.AppendMenu(MF_STRING | (buttonText.IsEmpty() ? MF_CHECKED : 0), ID_OXCTB_IMAGE_ONLY, text);
        text.LoadString(IDS_OXCTB_IMAGE_AND_TEXT);
        menu.AppendMenu(MF_STRING | (!buttonText.IsEmpty() && button.iBitmap != -1 ? MF_CHECKED : 0),
                        ID_OXCTB_IMAGE_AND_TEXT, text);
    }
    menu.AppendMenu(MF_SEPARATOR);
    text.LoadString(IDS_OXCTB_SEPARATOR_BEFORE);
    // Greyed where the separator would stand at the end of the bar or next to another plain
    // separator.
    menu.AppendMenu(MF_STRING | (nButtonIndex == 0 || IsPlainSeparator(nButtonIndex - 1) ? MF_GRAYED : 0),
                    ID_OXCTB_SEPARATOR_BEFORE, text);
    text.LoadString(IDS_OXCTB_SEPARATOR_AFTER);
    menu.AppendMenu(MF_STRING | (nButtonIndex == nCount - 1 || IsPlainSeparator(nButtonIndex + 1) ? MF_GRAYED : 0),
                    ID_OXCTB_SEPARATOR_AFTER, text);
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, x, y, this);
}

BOOL COXCoolToolBar::GetHiddenText(UINT nID, CString& text) const
{
    return const_cast<COXCoolToolBar*>(this)->m_mapHiddenTexts.Lookup(nID, text);
}

void COXCoolToolBar::OnButtonMenuCommand(UINT nID)
{
    // The receiver is asked first and can replace the default action with a nonzero answer. The
    // current button is read only afterwards, since the receiver may have changed it or the
    // buttons.
    if (SendCustomizeNotify(nID) != 0) return;
    const int nCurrent = m_nCurrentButton;
    if (nCurrent < 0 || nCurrent >= GetCount()) return;
    switch (nID)
    {
        case ID_OXCTB_DELETE: SendMessage(TB_DELETEBUTTON, nCurrent, 0); break;
        // Nothing is done here beyond the notification already sent; the appearance command is
        // left to its receiver.
        case ID_OXCTB_APPEARANCE: break;
        case ID_OXCTB_IMAGE_ONLY:
        {
            const CString text = GetButtonText(nCurrent);
            if (!text.IsEmpty())
            {
                CString hidden = text;
                // The text is kept under the command ID and not the index, so it is still found
                // after buttons have moved.
                m_mapHiddenTexts.SetAt(GetItemID(nCurrent), hidden);
                SetButtonText(nCurrent, _T(""));
                UpdateLayout(TRUE, TRUE);
            }
            break;
        }
        case ID_OXCTB_IMAGE_AND_TEXT:
        {
            if (!GetButtonText(nCurrent).IsEmpty()) break;
            const UINT nCommand = GetItemID(nCurrent);
            CString text;
            // Text hidden earlier wins over the string resource, so text that was set by hand
            // comes back unchanged. With neither, the button stays image only.
            if (!m_mapHiddenTexts.Lookup(nCommand, text)) text = CommandButtonText(nCommand, L"");
            if (!text.IsEmpty())
            {
                SetButtonText(nCurrent, text);
                UpdateLayout(TRUE, TRUE);
            }
            break;
        }
        case ID_OXCTB_SEPARATOR_BEFORE:
        case ID_OXCTB_SEPARATOR_AFTER:
        {
            const TBBUTTON separator = SeparatorButton();
            // Inserting before the current button pushes it one place right; OnInsertButton then
            // shifts m_nCurrentButton, so the same button stays current. With button 2 current,
            // the separator becomes 2 and the button 3.
            SendMessage(TB_INSERTBUTTONA, nID == ID_OXCTB_SEPARATOR_BEFORE ? nCurrent : nCurrent + 1,
                        (LPARAM)&separator);
            break;
        }
        default: break;
    }
}

/////////////////////////////////////////////////////////////////////////////
// The mouse in customise mode

int COXCoolToolBar::SelectAtPoint(CPoint point)
{
    const int nHit = (int)SendMessage(TB_HITTEST, 0, (LPARAM)&point);
    const int nCount = GetCount();
    int nIndex = -1;
    // Custom buttons are separators to the control, which reports separators as negative values.
    // The complement turns -1 into 0 and -4 into 3, and the result counts only if that index
    // really is a custom button.
    if (nHit >= 0 && nHit < nCount)
        nIndex = nHit;
    else if (~nHit >= 0 && ~nHit < nCount && IsCustomButton(~nHit))
        nIndex = ~nHit;
    SetCurrentButton(nIndex);
    return nHit >= 0 && nHit < nCount ? nHit : -1;
}

/////////////////////////////////////////////////////////////////////////////
// Dragging buttons

void COXCoolToolBar::OnTbnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    NMTOOLBARW* pToolBar = reinterpret_cast<NMTOOLBARW*>(pNMHDR);
    // The notification names the button by command ID. Custom buttons are looked up first, by the
    // control ID of their child window, and other buttons by command.
    int nIndex = FindCustomButtonByCtrlID(pToolBar->iItem);
    if (nIndex == -1) nIndex = CommandToIndex((UINT)pToolBar->iItem);
    if (nIndex < 0 || nIndex >= GetCount()) return;
    const BOOL bWasCustomizeMode = m_bCustomizeMode;
    // Outside customise mode a drag needs advanced customisation and the drag key held down: Alt
    // with TBSTYLE_ALTDRAG, otherwise Shift. GetKeyState is negative while a key is down.
    if (!m_bCustomizeMode)
    {
        if (!m_bAdvancedCustomization) return;
        const int nKey = (GetStyle() & TBSTYLE_ALTDRAG) ? VK_MENU : VK_SHIFT;
        if (::GetKeyState(nKey) >= 0) return;
    }
    // A pressed plain button is released.
    TBBUTTON button = {};
    DefWindowProc(TB_GETBUTTON, nIndex, (LPARAM)&button);
    if (!(button.fsStyle & TBSTYLE_SEP) && (button.fsState & TBSTATE_PRESSED))
        SendMessage(TB_SETSTATE, button.idCommand, MAKELONG(button.fsState & ~TBSTATE_PRESSED, 0));

    // The parent can veto the drag by answering 0. This is asked before m_bDragging and
    // m_nDraggedButton are set, so a refusal leaves no drag state to clear up.
    NMTOOLBARW query = *pToolBar;
    query.hdr.code = TBN_QUERYDELETE;
    HWND hWndParent = ::GetParent(m_hWnd);
    if (hWndParent != NULL && ::SendMessageW(hWndParent, WM_NOTIFY, query.hdr.idFrom, (LPARAM)&query) == 0) return;

    SetCurrentButton(nIndex);
    m_nDraggedButton = nIndex;
    m_bDragging = TRUE;

    OXTOOLBARBUTTONRECORD record;
    record.nID = button.idCommand;
    record.sText = GetButtonText(nIndex);
    record.nImage = button.iBitmap;
    record.nStyle = button.fsStyle;
    // A command without an image of its own borrows the one the main window's menu organizer has
    // for it, so the button is not blank on the bar that receives it.
    if (record.nImage == -1 && record.nID > 0)
    {
        CWnd* pMainWnd = AfxGetMainWnd();
        COXBitmapMenuOrganizer* pOrganizer = NULL;
        if (pMainWnd != NULL && OXMenuOrganizerMap().Lookup(pMainWnd->m_hWnd, pOrganizer) && pOrganizer != NULL)
        {
            int nImage = -1;
            if (pOrganizer->GetCommandImage((UINT)record.nID, nImage)) record.nImage = nImage;
        }
    }
    HGLOBAL hData = OXWriteToolbarButtonRecords(&record, 1);
    DROPEFFECT dropEffect = DROPEFFECT_NONE;
    if (hData != NULL)
    {
        CPoint ptCursor;
        ::GetCursorPos(&ptCursor);
        CRect rectWindow;
        GetWindowRect(rectWindow);
        // A fast drag may already have left the bar, and then OnDragEnter would not be called for
        // it. Setting the flag here lets a drop outside still remove the button.
        if (!rectWindow.PtInRect(ptCursor)) m_bDragInside = TRUE;
        COleDataSource* pSource = new COleDataSource;
        // From here on the data source owns the memory block, so it must not be freed here as
        // well.
        pSource->CacheGlobalData(OXToolbarButtonFormat(), hData);
        dropEffect = pSource->DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE, NULL, GetDropSource());
        // OnDrop clears m_bDragInside when this bar takes the button, so with the flag still set a
        // move means that another target took it. With no effect, a released mouse button means it
        // was dropped where nothing accepts it, which also removes it; a drag cancelled with the
        // mouse button still down keeps it. The member index is used because inserts and deletes
        // during the drag may have shifted it.
        if (m_bDragInside &&
            (dropEffect == DROPEFFECT_MOVE || (dropEffect == DROPEFFECT_NONE && ::GetKeyState(VK_LBUTTON) >= 0)))
            DeleteButton(m_nDraggedButton);
        delete pSource;
    }
    m_nDraggedButton = -1;
    m_bDragging = FALSE;
    m_bDragInside = FALSE;
    // Selection belongs to customise mode, so a drag begun with the key alone leaves no current
    // button behind.
    if (!bWasCustomizeMode) SetCurrentButton(-1);
}

// In these drag handlers the return value says whether the bar handled the event, and FALSE means
// advanced customisation is off. The drop effect itself goes back through pRecord->nResult.
LRESULT COXCoolToolBar::OnDragEnter(OXDROPTARGETRECORD* pRecord)
{
    if (!m_bAdvancedCustomization) return FALSE;
    m_bDragInside = TRUE;
    return OnDragOver(pRecord);
}

LRESULT COXCoolToolBar::OnDragOver(OXDROPTARGETRECORD* pRecord)
{
    if (!m_bAdvancedCustomization) return FALSE;
    pRecord->nResult = DROPEFFECT_NONE;
    OXTOOLBARBUTTONRECORD record;
    if (!ReadDragData(pRecord->pDataObject, record))
    {
        TBINSERTMARK none = {-1, 0};
        SendMessage(TB_SETINSERTMARK, 0, (LPARAM)&none);
        return TRUE;
    }
    const BOOL bCopy = (pRecord->dwKeyState & MK_CONTROL) != 0;
    BOOL bRefused = FALSE;
    // The bar's own button can be moved but not copied. One from elsewhere is refused when its ID
    // is negative or its command is already on this bar; ID 0, a separator, may occur more than
    // once.
    if (m_bDragging && bCopy)
        bRefused = TRUE;
    else if (!m_bDragging && (record.nID < 0 || (record.nID != 0 && CommandToIndex((UINT)record.nID) != -1)))
        bRefused = TRUE;
    CPoint point(pRecord->x, pRecord->y);
    const int nCount = GetCount();
    int nPosition = abs((int)SendMessage(TB_HITTEST, 0, (LPARAM)&point));
    if (!bRefused && nPosition > nCount && nCount > 0) bRefused = TRUE;
    CRect rect(0, 0, 0, 0);
    if (!bRefused && nPosition < nCount)
    {
        GetItemRect(nPosition, rect);
        // A negative hit on a custom button gives an absolute value one too high: button 3 is
        // reported as -4 and becomes 4. When the point is outside button 4 and button 3 is custom,
        // the position steps back to 3.
        if (!rect.PtInRect(point) && nPosition > 0 && IsCustomButton(nPosition - 1))
        {
            --nPosition;
            GetItemRect(nPosition, rect);
        }
    }
    if (!bRefused)
    {
        NMTOOLBARW query = {};
        query.hdr.hwndFrom = m_hWnd;
        query.hdr.idFrom = (UINT_PTR)GetDlgCtrlID();
        query.hdr.code = TBN_QUERYINSERT;
        query.iItem = nPosition;
        HWND hWndParent = ::GetParent(m_hWnd);
        // The parent can refuse the place by answering 0. It is asked again on each drag-over
        // event, so its handler should be quick and free of side effects.
        if (hWndParent != NULL && ::SendMessageW(hWndParent, WM_NOTIFY, query.hdr.idFrom, (LPARAM)&query) == 0)
            bRefused = TRUE;
    }
    // An iButton of -1 removes the mark, so a refused position also clears the one shown before.
    // On an empty bar an accepted drop leaves it at -1 too, which OnDrop allows only when there
    // are no buttons.
    TBINSERTMARK mark = {-1, 0};
    if (!bRefused)
    {
        if (nPosition >= nCount && nPosition > 0)
        {
            mark.iButton = nCount - 1;
            mark.dwFlags = TBIMHT_AFTER;
        }
        else if (nPosition < nCount)
        {
            mark.iButton = nPosition;
            // The right half of a button, its centre included, means after it. For a button from
            // 40 to 64 the centre is 52, so x = 51 inserts before and x = 52 after.
            mark.dwFlags = (point.x >= rect.CenterPoint().x || point.x < 0) ? TBIMHT_AFTER : 0;
        }
        pRecord->nResult = bCopy ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    }
    SendMessage(TB_SETINSERTMARK, 0, (LPARAM)&mark);
    return TRUE;
}

LRESULT COXCoolToolBar::OnDragLeave(OXDROPTARGETRECORD*)
{
    if (!m_bAdvancedCustomization) return FALSE;
    TBINSERTMARK none = {-1, 0};
    SendMessage(TB_SETINSERTMARK, 0, (LPARAM)&none);
    // For the bar's own drag the flag stays set after leaving, because OnTbnBeginDrag relies on it
    // to remove a button dropped outside.
    if (!m_bDragging) m_bDragInside = FALSE;
    return TRUE;
}

LRESULT COXCoolToolBar::OnDrop(OXDROPTARGETRECORD* pRecord)
{
    if (!m_bAdvancedCustomization) return FALSE;
    // Here nResult is a yes or no, not a drop effect as in OnDragOver. It stays FALSE until the
    // data and the insertion mark have both proved usable.
    pRecord->nResult = FALSE;
    if (!(pRecord->dropEffect & (DROPEFFECT_COPY | DROPEFFECT_MOVE))) return TRUE;
    OXTOOLBARBUTTONRECORD record;
    if (!ReadDragData(pRecord->pDataObject, record)) return TRUE;
    TBINSERTMARK mark = {-1, 0};
    // The drop position comes from the mark that OnDragOver last set, not from the drop point, so
    // the button lands where the mark was shown. It must be read before it is cleared below.
    SendMessage(TB_GETINSERTMARK, 0, (LPARAM)&mark);
    const int nCount = GetCount();
    if (mark.iButton == -1 && nCount > 0) return TRUE;
    TBINSERTMARK none = {-1, 0};
    SendMessage(TB_SETINSERTMARK, 0, (LPARAM)&none);
    m_bDragInside = FALSE;
    pRecord->nResult = TRUE;
    const int m = mark.iButton;
    const BOOL bAfter = (mark.dwFlags & TBIMHT_AFTER) != 0;
    int nPosition = m == -1 ? 0 : m + (bAfter ? 1 : 0);

    if (m_bDragging && pRecord->dropEffect == DROPEFFECT_MOVE)
    {
        const int d = m_nDraggedButton;
        const TBBUTTON separator = SeparatorButton();
        // Dropping the button on its own left edge opens a gap on its right. With d = 3, a mark
        // before 3 or after 2 inserts a separator at 4, unless one is there already. The last
        // button is left out, as the separator would end the bar.
        if (d < nCount - 1 && m != -1 && ((m == d && !bAfter) || (m == d - 1 && bAfter)))
        {
            if (!IsPlainSeparator(d + 1)) SendMessage(TB_INSERTBUTTONA, d + 1, (LPARAM)&separator);
            return TRUE;
        }
        // The mirror case: dropping on its own right edge puts a separator in front of it. With d
        // = 3, a mark after 3 or before 4 inserts at 3 and the button becomes 4. The first button
        // is left out.
        if (d > 0 && m != -1 && ((m == d && bAfter) || (m == d + 1 && !bAfter)))
        {
            if (!IsPlainSeparator(d - 1)) SendMessage(TB_INSERTBUTTONA, d, (LPARAM)&separator);
            return TRUE;
        }
        // Dragging just past a neighbouring separator closes the gap instead of moving the button.
        // With d = 3 and a separator at 4, a mark after 4 or before 5 deletes 4. The next test
        // does the same on the left.
        if (m != -1 && ((m == d + 2 && !bAfter) || (m == d + 1 && bAfter)) && IsPlainSeparator(d + 1))
        {
            SendMessage(TB_DELETEBUTTON, d + 1, 0);
            return TRUE;
        }
        if (m != -1 && ((m == d - 1 && !bAfter) || (m == d - 2 && bAfter)) && IsPlainSeparator(d - 1))
        {
            SendMessage(TB_DELETEBUTTON, d - 1, 0);
            return TRUE;
        }
    }
    if (nPosition > GetCount()) nPosition = GetCount();

    if (m_bDragging && pRecord->dropEffect == DROPEFFECT_MOVE)
    {
        const int d = m_nDraggedButton;
        // Taking the button out shifts everything behind it down by one. Moving 1 to insertion
        // point 4 therefore ends at 3, while moving 4 to insertion point 1 ends at 1.
        const int nTarget = nPosition > d ? nPosition - 1 : nPosition;
        if (nTarget != d)
        {
            MoveButton(d, nTarget);
            SetCurrentButton(nTarget);
        }
        return TRUE;
    }

    // From elsewhere (or a copy of the bar's own button).
    const int nTab = record.sText.Find(L'\t');
    // Text taken from a menu may carry its shortcut after a tab: "Save\tCtrl+S" becomes "Save".
    if (nTab >= 0) record.sText = record.sText.Left(nTab);
    // A separator is not inserted into an empty bar, where it would have nothing to separate.
    if (record.nID > 0 || (record.nID == 0 && GetCount() > 0))
    {
        const int nRegistered = record.nID > 0 ? OXFindRegisteredCustomButton(record.nID) : -1;
        if (nRegistered == -1)
        {
            TBBUTTON button = {};
            button.iBitmap = record.nImage;
            button.idCommand = record.nID;
            button.fsStyle = (record.nStyle & TBSTYLE_SEP) ? (BYTE)(record.nStyle & ~TBSTYLE_AUTOSIZE)
                                                           : (BYTE)(record.nStyle | TBSTYLE_AUTOSIZE);
            button.iString = -1;
            // Suppression lasts until the text is set, so the layout is worked out once, with the
            // button at its final width.
            m_bSuppressBookkeeping = TRUE;
            const BOOL bInserted = (BOOL)SendMessage(TB_INSERTBUTTONA, nPosition, (LPARAM)&button);
            if (bInserted && !record.sText.IsEmpty()) SetButtonText(nPosition, record.sText);
            m_bSuppressBookkeeping = FALSE;
            UpdateLayout(TRUE, TRUE);
        }
        else if (InsertCustomButton(nPosition, nRegistered, WS_CHILD | WS_VISIBLE, 0, AfxRegisterWndClass(CS_DBLCLKS),
                                    _T("")) &&
                 m_bCustomizeMode)
        {
            OXCUSTOMBUTTONDESCRIPTOR descriptor;
            // SetCustomizeMode reached only the buttons present when the mode was switched on, so
            // the new one is told here.
            if (m_mapCustomButtons.Lookup(nPosition, descriptor) && descriptor.m_pObject != NULL)
                descriptor.m_pObject->SetCustomizeMode(TRUE);
        }
    }
    return TRUE;
}

// The four relay handlers take drag events sent as messages, with the record's address in lParam.
// The results are written back into that record, so the messages must be sent, not posted.
LRESULT COXCoolToolBar::OnRelayDragEnter(WPARAM, LPARAM lParam) { return OnDragEnter((OXDROPTARGETRECORD*)lParam); }

LRESULT COXCoolToolBar::OnRelayDragOver(WPARAM, LPARAM lParam) { return OnDragOver((OXDROPTARGETRECORD*)lParam); }

LRESULT COXCoolToolBar::OnRelayDragLeave(WPARAM, LPARAM lParam) { return OnDragLeave((OXDROPTARGETRECORD*)lParam); }

LRESULT COXCoolToolBar::OnRelayDrop(WPARAM, LPARAM lParam) { return OnDrop((OXDROPTARGETRECORD*)lParam); }

// Goes through the message rather than straight to the control, so that OnDeleteButton runs and
// keeps the indices right.
BOOL COXCoolToolBar::DeleteButton(int nIndex) { return (BOOL)SendMessage(TB_DELETEBUTTON, nIndex, 0); }

/////////////////////////////////////////////////////////////////////////////
// Standard customisation

void COXCoolToolBar::OnTbnGetButtonInfo(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMTOOLBARW* pToolBar = reinterpret_cast<NMTOOLBARW*>(pNMHDR);
    const int k = pToolBar->iItem;
    // The customise dialog asks for items 0, 1, 2 and so on until the answer is FALSE, so this
    // check is what ends its list.
    if (m_pCustomizableCommands == NULL || k < 0 || k >= m_nCustomizableCommands)
    {
        *pResult = FALSE;
        return;
    }
    const UINT nID = m_pCustomizableCommands[k];
    pToolBar->tbButton = TBBUTTON();
    // The position in the command list doubles as the image index, so the bar's images must be in
    // the same order as the commands.
    pToolBar->tbButton.iBitmap = k;
    pToolBar->tbButton.idCommand = (int)nID;
    pToolBar->tbButton.fsState = TBSTATE_ENABLED;
    pToolBar->tbButton.fsStyle = 0;
    pToolBar->tbButton.iString = -1;
    if (pToolBar->pszText != NULL && pToolBar->cchText > 0)
    {
        // Copies at most cchText characters including the terminator, so long text is cut and
        // still ends properly.
        lstrcpynW(pToolBar->pszText, CommandButtonText(nID, L"???"), pToolBar->cchText);
    }
    *pResult = TRUE;
}

void COXCoolToolBar::OnTbnQueryInsertOrDelete(NMHDR*, LRESULT* pResult) { *pResult = TRUE; }

// Buttons added in the dialog may lack the bar's kind of text, so it is applied again to the whole
// command range. FALSE lets the notification go on to the parent.
BOOL COXCoolToolBar::OnTbnToolBarChange(NMHDR*, LRESULT* pResult)
{
    SetButtonTextFromID(0, 0xFFFF, m_nTextType);
    *pResult = 0;
    return FALSE;
}

BOOL COXCoolToolBar::OnTbnPassToParent(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    return FALSE;
}

/////////////////////////////////////////////////////////////////////////////
// Custom buttons

BOOL COXCoolToolBar::IsCustomButton(int nIndex) const
{
    // The map is keyed by button index, so it is right only while each insert, delete and move
    // passes through RemapButtonIndices.
    OXCUSTOMBUTTONDESCRIPTOR descriptor;
    return const_cast<COXCoolToolBar*>(this)->m_mapCustomButtons.Lookup(nIndex, descriptor);
}

BOOL COXCoolToolBar::GetCustomButton(int nIndex, OXCUSTOMBUTTONDESCRIPTOR& descriptor) const
{
    return const_cast<COXCoolToolBar*>(this)->m_mapCustomButtons.Lookup(nIndex, descriptor);
}

CWnd* COXCoolToolBar::GetCustomButtonWnd(int nIndex) const
{
    OXCUSTOMBUTTONDESCRIPTOR descriptor;
    if (!GetCustomButton(nIndex, descriptor) || descriptor.m_pObject == NULL) return NULL;
    return descriptor.m_pObject->GetButtonWnd();
}

int COXCoolToolBar::FindCustomButtonByCtrlID(int nCtrlID) const
{
    POSITION pos = m_mapCustomButtons.GetStartPosition();
    while (pos != NULL)
    {
        int nIndex = 0;
        OXCUSTOMBUTTONDESCRIPTOR descriptor;
        m_mapCustomButtons.GetNextAssoc(pos, nIndex, descriptor);
        CWnd* pWnd = descriptor.m_pObject != NULL ? descriptor.m_pObject->GetButtonWnd() : NULL;
        if (pWnd != NULL && ::IsWindow(pWnd->m_hWnd) && pWnd->GetDlgCtrlID() == nCtrlID) return nIndex;
    }
    return -1;
}

BOOL COXCoolToolBar::InsertCustomButton(int nIndex, int nRegistered, DWORD dwStyle, DWORD dwExStyle,
                                        LPCTSTR lpszClassName, LPCTSTR lpszWindowName)
{
    if (nIndex < 0 || nIndex > GetCount()) return FALSE;
    if (nRegistered < 0 || nRegistered >= (int)OXCustomButtonIds().GetSize()) return FALSE;
    const TBBUTTON separator = SeparatorButton();
    // A caller that suppresses bookkeeping itself keeps it suppressed.
    const BOOL bWasSuppressed = m_bSuppressBookkeeping;
    // The control gets a separator first to reserve the space. OnInsertButton still shifts the map
    // keys during this call, which leaves nIndex free for the entry added at the end.
    m_bSuppressBookkeeping = TRUE;
    const BOOL bInserted = (BOOL)SendMessage(TB_INSERTBUTTONA, nIndex, (LPARAM)&separator);
    m_bSuppressBookkeeping = bWasSuppressed;
    if (!bInserted) return FALSE;

    const int nID = OXCustomButtonIds()[nRegistered];
    OXCUSTOMBUTTONDESCRIPTOR descriptor;
    BOOL bCreated = FALSE;
    if (OXCustomButtonCatalogue().Lookup(nID, descriptor) && descriptor.m_pObject != NULL)
    {
        CWnd* pExisting = descriptor.m_pObject->GetButtonWnd();
        // The catalogue object serves the first bar itself. While its window exists, further
        // inserts work on a clone, and the catalogue entry is left alone.
        if (pExisting != NULL && ::IsWindow(pExisting->m_hWnd))
        {
            // Used by another bar: this bar gets a copy of its own.
            descriptor.m_pObject = descriptor.m_pObject->CloneForBar(this);
            bCreated = descriptor.m_pObject != NULL;
        }
        else
        {
            bCreated = descriptor.m_pObject->Create(
                (UINT)nID, this, dwStyle, dwExStyle,
                lpszClassName != NULL ? lpszClassName : AfxRegisterWndClass(CS_DBLCLKS), lpszWindowName);
            if (bCreated) OXCustomButtonCatalogue().SetAt(nID, descriptor);
        }
    }
    if (!bCreated)
    {
        // Takes the placeholder out again. No map entry exists for it yet, so OnRemove is not
        // called, and suppression keeps the clean-up from deleting plain separators at the ends of
        // the bar.
        m_bSuppressBookkeeping = TRUE;
        SendMessage(TB_DELETEBUTTON, nIndex, 0);
        m_bSuppressBookkeeping = bWasSuppressed;
        return FALSE;
    }
    m_mapCustomButtons.SetAt(nIndex, descriptor);
    UpdateLayout(TRUE, TRUE);
    // The window goes over the separator where the new layout put it.
    UpdateCustomButton(nIndex);
    return TRUE;
}

// Brings one custom button in line with the bar's state. If its flags allow the floating,
// horizontal or vertical state, the item is a separator of the descriptor's width with the child
// window over it; otherwise it is an ordinary image button with the same command and the window is
// hidden.
void COXCoolToolBar::UpdateCustomButton(int nIndex)
{
    OXCUSTOMBUTTONDESCRIPTOR descriptor;
    if (!m_mapCustomButtons.Lookup(nIndex, descriptor) || descriptor.m_pObject == NULL) return;
    CWnd* pWnd = descriptor.m_pObject->GetButtonWnd();
    const BOOL bVisibleBefore = (GetStyle() & WS_VISIBLE) != 0;
    int nState = OXCBD_SHOWVERT;
    if (IsFloating())
        nState = OXCBD_SHOWFLOAT;
    else if (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM))
        nState = OXCBD_SHOWHORZ;
    const BOOL bShown = (descriptor.m_nFlags & OXCBD_SHOWANY) == OXCBD_SHOWANY || (descriptor.m_nFlags & nState) != 0;
    UINT nID = 0, nStyle = 0;
    int iImage = 0;
    GetButtonInfo(nIndex, nID, nStyle, iImage);
    if (bShown)
    {
        // For a separator the image field holds its width. Comparing first avoids setting, and so
        // redrawing, an item that is already right.
        if (!(nStyle & TBSTYLE_SEP) || iImage != descriptor.m_nWidth || (int)nID != descriptor.m_nID)
            SetButtonInfo(nIndex, (UINT)descriptor.m_nID, TBBS_SEPARATOR, descriptor.m_nWidth);
        if (pWnd != NULL && ::IsWindow(pWnd->m_hWnd))
        {
            CRect rect;
            GetItemRect(nIndex, rect);
            rect.DeflateRect(2, 0);
            if (descriptor.m_nHeight > 0 && descriptor.m_nHeight < rect.Height())
            {
                // Centres a window lower than the item: a height of 16 in an item from 0 to 22
                // gives a top of 3 and a bottom of 19.
                rect.top += (rect.Height() - descriptor.m_nHeight) / 2;
                rect.bottom = rect.top + descriptor.m_nHeight;
            }
            if (pWnd->IsKindOf(RUNTIME_CLASS(CComboBox)))
            {
                CRect rectFirst;
                GetItemRect(0, rectFirst);
                // Combo boxes are moved down further, by an amount taken from the first button's
                // bottom edge: 28 gives (28 - 22) / 2 + 1 = 4.
                rect.OffsetRect(0, (rectFirst.bottom - 22) / 2 + 1);
            }
            pWnd->MoveWindow(rect, (GetStyle() & WS_VISIBLE) != 0);
            pWnd->ShowWindow(SW_SHOWNA);
            descriptor.m_pObject->OnUpdate();
        }
    }
    else
    {
        if ((nStyle & TBSTYLE_SEP) || (int)nID != descriptor.m_nID)
        {
            SetButtonInfo(nIndex, (UINT)descriptor.m_nID, TBBS_BUTTON, descriptor.m_nImage);
            TBBUTTONINFOW info = {};
            info.cbSize = sizeof(info);
            info.dwMask = TBIF_STYLE | TBIF_BYINDEX;
            SendMessage(TB_GETBUTTONINFOW, nIndex, (LPARAM)&info);
            // The style is read and written back by index, so the autosize bit is added without
            // losing the others.
            info.fsStyle |= TBSTYLE_AUTOSIZE;
            SendMessage(TB_SETBUTTONINFOW, nIndex, (LPARAM)&info);
        }
        if (pWnd != NULL && ::IsWindow(pWnd->m_hWnd)) pWnd->ShowWindow(SW_HIDE);
    }
    const BOOL bVisibleAfter = (GetStyle() & WS_VISIBLE) != 0;
    // Puts the visible bit back as it was on entry. Only the style is changed, so the bar is
    // neither shown nor hidden as ShowWindow would do.
    if (bVisibleBefore != bVisibleAfter)
        ::SetWindowLongW(m_hWnd, GWL_STYLE, bVisibleBefore ? (GetStyle() | WS_VISIBLE) : (GetStyle() & ~WS_VISIBLE));
}

void COXCoolToolBar::UpdateCustomButtons(int nFirst, int nLast)
{
    if (nLast == -1) nLast = GetCount() - 1;
    for (int i = nFirst; i <= nLast; ++i)
        if (IsCustomButton(i)) UpdateCustomButton(i);
}

BOOL COXCoolToolBar::MoveButton(int nFrom, int nTo)
{
    if (!SendMessage(TB_MOVEBUTTON, nFrom, nTo)) return FALSE;
    // OnMoveButton has already remapped the map by now, so nTo is the right index to ask about.
    if (IsCustomButton(nTo)) UpdateLayout(FALSE, TRUE);
    return TRUE;
}

/////////////////////////////////////////////////////////////////////////////
// Bookkeeping. Indices always follow the control; suppression only defers the layout update and
// the clean-up of separators left at either end.

void COXCoolToolBar::RemapButtonIndices(const std::function<int(int)>& newIndex)
{
    // The new keys are collected in a second map because writing them in place could overwrite
    // entries not yet read. With custom buttons at 2 and 3 and an insert at 2, moving 2 to 3 would
    // destroy the old 3.
    CMap<int, int, OXCUSTOMBUTTONDESCRIPTOR, OXCUSTOMBUTTONDESCRIPTOR&> moved;
    POSITION pos = m_mapCustomButtons.GetStartPosition();
    while (pos != NULL)
    {
        int nKey = 0;
        OXCUSTOMBUTTONDESCRIPTOR descriptor;
        m_mapCustomButtons.GetNextAssoc(pos, nKey, descriptor);
        const int nNewKey = newIndex(nKey);
        if (nNewKey != -1) moved.SetAt(nNewKey, descriptor);
    }
    m_mapCustomButtons.RemoveAll();
    pos = moved.GetStartPosition();
    while (pos != NULL)
    {
        int nKey = 0;
        OXCUSTOMBUTTONDESCRIPTOR descriptor;
        moved.GetNextAssoc(pos, nKey, descriptor);
        m_mapCustomButtons.SetAt(nKey, descriptor);
    }
    // The current and dragged buttons follow their button, or become -1 when it is deleted.
    // Nothing is redrawn and no change notification is sent here.
    if (m_nCurrentButton != -1) m_nCurrentButton = newIndex(m_nCurrentButton);
    if (m_nDraggedButton != -1) m_nDraggedButton = newIndex(m_nDraggedButton);
}

void COXCoolToolBar::ShiftIndicesForInsert(int nIndex)
{
    RemapButtonIndices([nIndex](int nOld) { return nOld >= nIndex ? nOld + 1 : nOld; });
}

void COXCoolToolBar::ShiftIndicesForDelete(int nIndex)
{
    OXCUSTOMBUTTONDESCRIPTOR removed;
    // The object must hear of its removal before the remapping, which drops its entry from the
    // map.
    if (m_mapCustomButtons.Lookup(nIndex, removed) && removed.m_pObject != NULL) removed.m_pObject->OnRemove();
    RemapButtonIndices([nIndex](int nOld) { return nOld == nIndex ? -1 : nOld > nIndex ? nOld - 1 : nOld; });
}

LRESULT COXCoolToolBar::OnInsertButton(WPARAM wParam, LPARAM)
{
    // The control inserts first, so GetCount below already includes the new button. A failed
    // insert leaves the bookkeeping untouched.
    const LRESULT lResult = Default();
    if (!lResult) return lResult;
    ValidateRect(NULL);
    int nIndex = (int)wParam;
    // An index beyond the last button (or -1) appends.
    const int nCount = GetCount();
    // With 4 buttons, appending through -1 makes the count 5 and the index 4.
    if (nIndex < 0 || nIndex >= nCount) nIndex = nCount - 1;
    ShiftIndicesForInsert(nIndex);
    UpdateLayout(TRUE, TRUE);
    return lResult;
}

LRESULT COXCoolToolBar::OnDeleteButton(WPARAM wParam, LPARAM)
{
    const int nOldCount = GetCount();
    const LRESULT lResult = Default();
    if (!lResult) return lResult;
    ValidateRect(NULL);
    const int nIndex = (int)wParam;
    ShiftIndicesForDelete(nIndex);
    if (!m_bSuppressBookkeeping)
    {
        const int nCount = GetCount();
        m_bSuppressBookkeeping = TRUE;
        // Deleting the outermost button can leave a plain separator at that end, and one such
        // separator is removed. With 5 buttons, deleting 4 leaves 3 as the last, and it goes if it
        // is a plain separator. The flag stops the nested delete from cleaning up in turn, while
        // its indices are still shifted.
        if (nIndex == nOldCount - 1 && nCount > 0 && IsPlainSeparator(nCount - 1))
            SendMessage(TB_DELETEBUTTON, nCount - 1, 0);
        else if (nIndex == 0 && GetCount() > 0 && IsPlainSeparator(0))
            SendMessage(TB_DELETEBUTTON, 0, 0);
        m_bSuppressBookkeeping = FALSE;
        UpdateLayout(TRUE, TRUE);
    }
    return lResult;
}

LRESULT COXCoolToolBar::OnMoveButton(WPARAM wParam, LPARAM lParam)
{
    const LRESULT lResult = Default();
    if (!lResult) return lResult;
    const int nFrom = (int)wParam;
    const int nTo = (int)lParam;
    if (nFrom == nTo) return lResult;
    // Indices between the two shift by one towards the source.
    auto moveIndex = [nFrom, nTo](int nIndex)
    {
        // Moving 1 to 4 turns 2, 3 and 4 into 1, 2 and 3; moving 4 to 1 turns 1, 2 and 3 into 2, 3
        // and 4. Indices outside that range stay.
        if (nIndex == nFrom) return nTo;
        if (nFrom < nTo && nIndex > nFrom && nIndex <= nTo) return nIndex - 1;
        if (nFrom > nTo && nIndex >= nTo && nIndex < nFrom) return nIndex + 1;
        return nIndex;
    };
    RemapButtonIndices(moveIndex);
    // Child windows do not move with their separators, so those in the affected range are placed
    // again, after the map has its new keys.
    UpdateCustomButtons(std::min(nFrom, nTo), std::max(nFrom, nTo));
    return lResult;
}
