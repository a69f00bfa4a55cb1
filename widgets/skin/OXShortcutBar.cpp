// The shortcut bar: groups, their records and descriptors, the window with its layout, painting,
// expansion, hot headers and header tooltips.
#include "widgets/skin/OXShortcutBar.h"
#include "widgets/skin/OXSHBListCtrl.h"
#include "widgets/skin/OXShortcutBarSkin.h"
#include "widgets/skin/OXShortcutBarRes.h"
#include "widgets/skin/OXSkins.h"

#include <algorithm>
#include <new>

namespace
{
int Clamp(int n) { return std::min(255, std::max(0, n)); }

// The built-in comparison of SortGroups: header texts, case ignored.
int CALLBACK CompareGroupTexts(HSHBGROUP hGroup1, HSHBGROUP hGroup2, LPARAM lParamSort)
{
    const COXShortcutBar* pBar = (const COXShortcutBar*)lParamSort;
    return pBar->GetGroupText(hGroup1).CompareNoCase(pBar->GetGroupText(hGroup2));
}

UINT DefaultHeaderFormat() { return DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS; }
} // namespace

IMPLEMENT_DYNCREATE(COXShortcutBar, CWnd)

BEGIN_MESSAGE_MAP(COXShortcutBar, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_MESSAGE(WM_PRINTCLIENT, &COXShortcutBar::OnPrintClient)
    ON_WM_ERASEBKGND()
    ON_WM_NCHITTEST()
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, &COXShortcutBar::OnHeaderToolTipText)
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, &COXShortcutBar::OnHeaderToolTipText)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_CONTEXTMENU()
    ON_COMMAND(ID_SHB_LARGEICONS, &COXShortcutBar::OnLargeIcons)
    ON_COMMAND(ID_SHB_SMALLICONS, &COXShortcutBar::OnSmallIcons)
    ON_COMMAND(ID_SHB_ADDNEWGROUP, &COXShortcutBar::OnAddNewGroup)
    ON_COMMAND(ID_SHB_REMOVEGROUP, &COXShortcutBar::OnRemoveGroup)
    ON_COMMAND(ID_SHB_RENAMEGROUP, &COXShortcutBar::OnRenameGroup)
    ON_COMMAND(ID_SHB_REMOVEITEM, &COXShortcutBar::OnRemoveItem)
    ON_COMMAND(ID_SHB_RENAMEITEM, &COXShortcutBar::OnRenameItem)
    ON_UPDATE_COMMAND_UI(ID_SHB_LARGEICONS, &COXShortcutBar::OnUpdateLargeIcons)
    ON_UPDATE_COMMAND_UI(ID_SHB_SMALLICONS, &COXShortcutBar::OnUpdateSmallIcons)
    ON_NOTIFY(SHBEN_FINISHEDIT, SHB_IDCEDIT, &COXShortcutBar::OnHeaderEditFinished)
    ON_MESSAGE(WM_OXDRAGOVER, &COXShortcutBar::OnDragOverHeader)
    ON_MESSAGE(WM_OXDRAGLEAVE, &COXShortcutBar::OnDragLeaveBar)
END_MESSAGE_MAP()

COXShortcutBar::COXShortcutBar()
    : m_pImageList(NULL), m_hDropHilightGroup(NULL), m_hExpandedGroup(NULL), m_hEditGroup(NULL),
      m_hContextMenuGroup(NULL), m_hDragGroup(NULL), m_hPressedGroup(NULL), m_dwBarStyle(0), m_mapHandleToInfo(10),
      m_mapDescriptors(10), m_mapHandleToList(10), m_mapHandleToHeaderRect(10), m_rectChild(0, 0, 0, 0),
      m_nGroupMargin(0), m_rectChildMargins(5, 5, 5, 5), m_sizeScrollButton(16, 16), m_nScrollingDelay(200),
      m_nAutoScrollingDelay(400), m_nAutoExpandDelay(800), m_bCreatingDragImage(FALSE), m_nLastHandle(0),
      m_pDragImage(NULL), m_ptDragImageHotSpot(), m_nWaitForDragHeaderID(0), m_hDragCandidate(NULL),
      m_nExpandTimerID(0), m_hPendingGroup(NULL), m_nCheckHotTimerID(0), m_hHotGroup(NULL), m_pShortcutBarSkin(NULL),
      m_bCreating(FALSE)
{
    if (!m_font.CreateFont(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"MS Sans Serif"))
        AfxThrowResourceException();
}

COXShortcutBar::~COXShortcutBar()
{
    if (::IsWindow(m_hWnd)) DeleteAllGroups();
    POSITION pos = m_mapDescriptors.GetStartPosition();
    while (pos != NULL)
    {
        SHB_DESCRIPTOR* pDescriptor;
        int nUnused;
        m_mapDescriptors.GetNextAssoc(pos, pDescriptor, nUnused);
        delete pDescriptor;
    }
    m_mapDescriptors.RemoveAll();
    pos = m_mapHandleToInfo.GetStartPosition();
    while (pos != NULL)
    {
        HSHBGROUP hGroup;
        SHB_GROUPINFO* pInfo;
        m_mapHandleToInfo.GetNextAssoc(pos, hGroup, pInfo);
        delete pInfo;
    }
    m_mapHandleToInfo.RemoveAll();
    pos = m_mapHandleToList.GetStartPosition();
    while (pos != NULL)
    {
        HSHBGROUP hGroup;
        COXSHBListCtrl* pList;
        m_mapHandleToList.GetNextAssoc(pos, hGroup, pList);
        delete pList;
    }
    m_mapHandleToList.RemoveAll();
    m_mapHandleToHeaderRect.RemoveAll();
    delete m_pDragImage;
    if (m_hWnd != NULL) DestroyWindow();
    delete m_pShortcutBarSkin;
}

const AFX_MSGMAP* COXShortcutBar::GetBaseMessageMap() const { return CWnd::GetThisMessageMap(); }

/////////////////////////////////////////////////////////////////////////////
// Colours and fonts

COLORREF COXShortcutBar::UpdateColor(COLORREF clr, int nOffset)
{
    return RGB(Clamp(GetRValue(clr) + nOffset), Clamp(GetGValue(clr) + nOffset), Clamp(GetBValue(clr) + nOffset));
}

COLORREF COXShortcutBar::InvertColor(COLORREF clr)
{
    return RGB(255 - GetRValue(clr), 255 - GetGValue(clr), 255 - GetBValue(clr));
}

BOOL COXShortcutBar::IsColorCloseTo(COLORREF clr1, COLORREF clr2, int nThreshold)
{
    const int nDistance = abs(GetRValue(clr1) - GetRValue(clr2)) + abs(GetGValue(clr1) - GetGValue(clr2)) +
                          abs(GetBValue(clr1) - GetBValue(clr2));
    return nDistance / 3 <= nThreshold;
}

BOOL COXShortcutBar::CopyLogFont(LOGFONT* pDest, const LOGFONT* pSrc)
{
    pDest->lfHeight = pSrc->lfHeight;
    pDest->lfWidth = pSrc->lfWidth;
    pDest->lfEscapement = pSrc->lfEscapement;
    pDest->lfOrientation = pSrc->lfOrientation;
    pDest->lfWeight = pSrc->lfWeight;
    pDest->lfItalic = pSrc->lfItalic;
    pDest->lfUnderline = pSrc->lfUnderline;
    pDest->lfStrikeOut = pSrc->lfStrikeOut;
    pDest->lfCharSet = pSrc->lfCharSet;
    pDest->lfOutPrecision = pSrc->lfOutPrecision;
    pDest->lfClipPrecision = pSrc->lfClipPrecision;
    pDest->lfQuality = pSrc->lfQuality;
    pDest->lfPitchAndFamily = pSrc->lfPitchAndFamily;
    lstrcpyn(pDest->lfFaceName, pSrc->lfFaceName, LF_FACESIZE);
    return TRUE;
}

/////////////////////////////////////////////////////////////////////////////
// Records

SHB_GROUPINFO* COXShortcutBar::Lookup(HSHBGROUP hGroup) const
{
    SHB_GROUPINFO* pInfo = NULL;
    if (hGroup == NULL || !m_mapHandleToInfo.Lookup(hGroup, pInfo)) return NULL;
    return pInfo;
}

const SHB_GROUPINFO* COXShortcutBar::GetGroupInfo(HSHBGROUP hGroup) const { return Lookup(hGroup); }

BOOL COXShortcutBar::IsValidOrder(int nOrder) const
{
    return nOrder == SHB_ORDER_FIRST || nOrder == SHB_ORDER_LAST || nOrder == SHB_ORDER_SORTED ||
           (nOrder >= 0 && nOrder < GetGroupCount());
}

BOOL COXShortcutBar::IsValidImage(int nImage) const
{
    return m_pImageList != NULL && nImage >= 0 && nImage < m_pImageList->GetImageCount();
}

BOOL COXShortcutBar::IsChildOfBar(HWND hWnd) const
{
    return hWnd != NULL && ::IsWindow(hWnd) && (::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD) && m_hWnd != NULL &&
           ::GetParent(hWnd) == m_hWnd;
}

BOOL COXShortcutBar::IsValidGroupInfo(const SHB_GROUPINFO* pInfo) const
{
    if (pInfo == NULL || (pInfo->nMask & ~SHBIF_ALL) != 0) return FALSE;
    if ((pInfo->nMask & SHBIF_IMAGE) && !IsValidImage(pInfo->nImage)) return FALSE;
    if ((pInfo->nMask & SHBIF_IMAGEEXPANDED) && !IsValidImage(pInfo->nImageExpanded)) return FALSE;
    if ((pInfo->nMask & SHBIF_ORDER) && !IsValidOrder(pInfo->nOrder)) return FALSE;
    if ((pInfo->nMask & SHBIF_VIEW) && (pInfo->nView < 0 || pInfo->nView > 3)) return FALSE;
    if ((pInfo->nMask & SHBIF_CHILDWND) && !IsChildOfBar(pInfo->hwndChild)) return FALSE;
    return TRUE;
}

BOOL COXShortcutBar::CompareGroupInfo(const SHB_GROUPINFO* pTemplate, const SHB_GROUPINFO* pRecord) const
{
    if (!IsValidGroupInfo(pTemplate) || !IsValidGroupInfo(pRecord)) return FALSE;
    const UINT nMask = pTemplate->nMask;
    if ((pRecord->nMask & nMask) != nMask) return FALSE;
    if (nMask & SHBIF_TEXT)
    {
        if (pTemplate->pszText == NULL || pRecord->pszText == NULL)
        {
            if (pTemplate->pszText != pRecord->pszText) return FALSE;
        }
        else if (_tcsncmp(pTemplate->pszText, pRecord->pszText, std::max(0, pTemplate->cchTextMax)) != 0)
            return FALSE;
    }
    if ((nMask & SHBIF_IMAGE) && pTemplate->nImage != pRecord->nImage) return FALSE;
    if ((nMask & SHBIF_IMAGEEXPANDED) && pTemplate->nImageExpanded != pRecord->nImageExpanded) return FALSE;
    if ((nMask & SHBIF_PARAM) && pTemplate->lParam != pRecord->lParam) return FALSE;
    if ((nMask & SHBIF_ORDER) && pTemplate->nOrder != pRecord->nOrder) return FALSE;
    if ((nMask & SHBIF_VIEW) && pTemplate->nView != pRecord->nView) return FALSE;
    if ((nMask & SHBIF_DESCRIPTOR) && pTemplate->pDescriptor != pRecord->pDescriptor) return FALSE;
    if ((nMask & SHBIF_CHILDWND) && pTemplate->hwndChild != pRecord->hwndChild) return FALSE;
    return TRUE;
}

SHB_DESCRIPTOR* COXShortcutBar::AllocDescriptor()
{
    SHB_DESCRIPTOR* pDescriptor = new (std::nothrow) SHB_DESCRIPTOR();
    if (pDescriptor == NULL) return NULL;
    ZeroMemory(pDescriptor, sizeof(*pDescriptor));
    m_mapDescriptors.SetAt(pDescriptor, 0);
    return pDescriptor;
}

namespace
{
// The masked fields of a descriptor into another.
void MergeDescriptor(SHB_DESCRIPTOR* pTarget, const SHB_DESCRIPTOR* pSource)
{
    const UINT nMask = pSource->nMask;
    if (nMask & SHBDM_CLRBACK) pTarget->clrBackground = pSource->clrBackground;
    if (nMask & SHBDM_CLRTEXT) pTarget->clrText = pSource->clrText;
    if (nMask & SHBDM_CLRHEADERBACK) pTarget->clrHeaderBackground = pSource->clrHeaderBackground;
    if (nMask & SHBDM_CLRHEADERTEXT) pTarget->clrHeaderText = pSource->clrHeaderText;
    if (nMask & SHBDM_HEADERFORMAT) pTarget->nHeaderTextFormat = pSource->nHeaderTextFormat;
    if (nMask & SHBDM_TEXTFONT) COXShortcutBar::CopyLogFont(&pTarget->lfText, &pSource->lfText);
    if (nMask & SHBDM_HEADERFONT) COXShortcutBar::CopyLogFont(&pTarget->lfHeader, &pSource->lfHeader);
    if (nMask & SHBDM_HEADERHEIGHT) pTarget->nHeaderHeight = pSource->nHeaderHeight;
    pTarget->nMask |= nMask;
}
} // namespace

BOOL COXShortcutBar::CopyGroupInfo(SHB_GROUPINFO* pTarget, const SHB_GROUPINFO* pSource, UINT nOptions)
{
    if (nOptions & CopyReset)
    {
        // The order stays: the groups keep holding 0 .. count-1.
        const int nOrder = pTarget->nOrder;
        const UINT nOrderBit = pTarget->nMask & SHBIF_ORDER;
        pTarget->Reset();
        pTarget->nOrder = nOrder;
        pTarget->nMask = nOrderBit;
    }
    const UINT nMask = pSource->nMask;
    if (nMask & SHBIF_TEXT)
    {
        if (pTarget->bOwnText) delete[] pTarget->pszText;
        pTarget->pszText = NULL;
        pTarget->bOwnText = FALSE;
        pTarget->cchTextMax = 0;
        if (pSource->pszText != NULL && pSource->cchTextMax > 0)
        {
            LPTSTR pszText = new (std::nothrow) TCHAR[pSource->cchTextMax + 1];
            if (pszText == NULL) return FALSE;
            lstrcpyn(pszText, pSource->pszText, pSource->cchTextMax + 1);
            pTarget->pszText = pszText;
            pTarget->bOwnText = TRUE;
            pTarget->cchTextMax = pSource->cchTextMax;
        }
        pTarget->nMask |= SHBIF_TEXT;
    }
    if (nMask & SHBIF_IMAGE)
    {
        if (pSource->nImage >= 0)
        {
            if (!IsValidImage(pSource->nImage)) return FALSE;
            pTarget->nImage = pSource->nImage;
            pTarget->nMask |= SHBIF_IMAGE;
        }
        else
        {
            pTarget->nImage = -1;
            pTarget->nMask &= ~SHBIF_IMAGE;
        }
    }
    if (nMask & SHBIF_IMAGEEXPANDED)
    {
        if (pSource->nImageExpanded >= 0)
        {
            if (!IsValidImage(pSource->nImageExpanded)) return FALSE;
            pTarget->nImageExpanded = pSource->nImageExpanded;
            pTarget->nMask |= SHBIF_IMAGEEXPANDED;
        }
        else
        {
            pTarget->nImageExpanded = -1;
            pTarget->nMask &= ~SHBIF_IMAGEEXPANDED;
        }
    }
    if (nMask & SHBIF_PARAM)
    {
        pTarget->lParam = pSource->lParam;
        pTarget->nMask |= SHBIF_PARAM;
    }
    if (nMask & SHBIF_ORDER)
    {
        if (!IsValidOrder(pSource->nOrder)) return FALSE;
        // First, last and sorted place a new group; a kept group taking one would leave a gap.
        if (!(nOptions & CopyKeepOrder) && pSource->nOrder < 0) return FALSE;
        if (!(nOptions & CopyKeepOrder) && pSource->nOrder != pTarget->nOrder)
        {
            // The group that holds the new order takes the old one.
            SHB_GROUPINFO* pHolder = Lookup(FindGroupByOrder(pSource->nOrder));
            if (pHolder != NULL && pHolder != pTarget) pHolder->nOrder = pTarget->nOrder;
        }
        pTarget->nOrder = pSource->nOrder;
        pTarget->nMask |= SHBIF_ORDER;
    }
    if (nMask & SHBIF_VIEW)
    {
        if (pSource->nView < 0 || pSource->nView > 3) return FALSE;
        pTarget->nView = pSource->nView;
        pTarget->nMask |= SHBIF_VIEW;
    }
    if (nMask & SHBIF_CHILDWND)
    {
        if (pSource->hwndChild != NULL)
        {
            if (!IsChildOfBar(pSource->hwndChild)) return FALSE;
            pTarget->nMask |= SHBIF_CHILDWND;
        }
        else
            pTarget->nMask &= ~SHBIF_CHILDWND;
        pTarget->hwndChild = pSource->hwndChild;
    }
    if (nMask & SHBIF_DESCRIPTOR)
    {
        if (pSource->pDescriptor != NULL)
        {
            if (pTarget->pDescriptor == NULL)
            {
                pTarget->pDescriptor = AllocDescriptor();
                if (pTarget->pDescriptor == NULL) return FALSE;
            }
            MergeDescriptor(pTarget->pDescriptor, pSource->pDescriptor);
            pTarget->nMask |= SHBIF_DESCRIPTOR;
        }
        else
        {
            pTarget->pDescriptor = NULL;
            pTarget->nMask &= ~SHBIF_DESCRIPTOR;
        }
    }
    return TRUE;
}

/////////////////////////////////////////////////////////////////////////////
// Notifications

LRESULT COXShortcutBar::SendSHBNotification(LPNMSHORTCUTBAR pNMSHB)
{
    pNMSHB->hdr.hwndFrom = m_hWnd;
    pNMSHB->hdr.idFrom = m_hWnd != NULL ? GetDlgCtrlID() : 0;
    CWnd* pOwner = m_hWnd != NULL ? GetOwner() : NULL;
    if (pOwner == NULL || pOwner->m_hWnd == NULL) return 0;
    return pOwner->SendMessage(WM_NOTIFY, pNMSHB->hdr.idFrom, (LPARAM)pNMSHB);
}

LRESULT COXShortcutBar::Notify(UINT nCode, HSHBGROUP hGroup, int nItem, LPARAM lParam)
{
    NMSHORTCUTBAR nm = {};
    nm.hdr.code = nCode;
    nm.hGroup = hGroup;
    nm.nItem = nItem;
    nm.lParam = lParam;
    return SendSHBNotification(&nm);
}

/////////////////////////////////////////////////////////////////////////////
// Group operations

HSHBGROUP COXShortcutBar::GenerateGroupHandle() { return (HSHBGROUP)(++m_nLastHandle); }

HSHBGROUP COXShortcutBar::InsertGroup(SHB_GROUPINFO* pInfo)
{
    if (Notify(SHBN_INSERTGROUP, NULL, -1, (LPARAM)pInfo) != 0) return NULL;
    if (!IsValidGroupInfo(pInfo)) return NULL;
    const HSHBGROUP hGroup = GenerateGroupHandle();
    if (hGroup == NULL) return NULL;
    SHB_GROUPINFO* pRecord = new (std::nothrow) SHB_GROUPINFO();
    if (pRecord == NULL) return NULL;
    if (!CopyGroupInfo(pRecord, pInfo, CopyReset | CopyKeepOrder))
    {
        delete pRecord;
        return NULL;
    }

    const int nCount = GetGroupCount();
    BOOL bSort = FALSE;
    int nOrder = nCount;
    if (pInfo->nMask & SHBIF_ORDER)
    {
        if (pInfo->nOrder == SHB_ORDER_SORTED)
            bSort = TRUE;
        else if (pInfo->nOrder >= 0 || pInfo->nOrder == SHB_ORDER_FIRST)
        {
            nOrder = pInfo->nOrder == SHB_ORDER_FIRST ? 0 : pInfo->nOrder;
            POSITION pos = m_mapHandleToInfo.GetStartPosition();
            while (pos != NULL)
            {
                HSHBGROUP hOther;
                SHB_GROUPINFO* pOther;
                m_mapHandleToInfo.GetNextAssoc(pos, hOther, pOther);
                if (pOther->nOrder >= nOrder) ++pOther->nOrder;
            }
        }
    }
    pRecord->nOrder = nOrder;
    pRecord->nMask |= SHBIF_ORDER;
    m_mapHandleToInfo.SetAt(hGroup, pRecord);
    if (bSort) SortGroups(1);

    if (pRecord->nMask & SHBIF_CHILDWND)
    {
        ::SendMessage(pRecord->hwndChild, SHBM_SETSHBGROUP, 0, (LPARAM)hGroup);
        RecalcLayout();
        return hGroup;
    }
    COXSHBListCtrl* pList = NewGroupListCtrl();
    if (pList == NULL)
    {
        DeleteGroup(hGroup);
        return NULL;
    }
    m_mapHandleToList.SetAt(hGroup, pList);
    if (!CreateGroupListCtrl(hGroup))
    {
        DeleteGroup(hGroup);
        return NULL;
    }
    RecalcLayout();
    return hGroup;
}

COXSHBListCtrl* COXShortcutBar::NewGroupListCtrl() { return new (std::nothrow) COXSHBListCtrl; }

BOOL COXShortcutBar::CreateGroupListCtrl(HSHBGROUP hGroup)
{
    COXSHBListCtrl* pList = NULL;
    if (Lookup(hGroup) == NULL || !m_mapHandleToList.Lookup(hGroup, pList) || pList == NULL) return FALSE;
    if (pList->m_hWnd != NULL) pList->DestroyWindow();
    if (m_hWnd == NULL || !pList->Create(WS_CHILD | LVS_SINGLESEL | LVS_SHAREIMAGELISTS | LVS_NOSCROLL,
                                         CRect(0, 0, 0, 0), this, (UINT)(UINT_PTR)hGroup))
        return FALSE;
    pList->SendMessage(SHBM_SETSHBGROUP, 0, (LPARAM)hGroup);
    return TRUE;
}

BOOL COXShortcutBar::SetGroupInfo(HSHBGROUP hGroup, const SHB_GROUPINFO* pInfo, BOOL bReplace)
{
    SHB_GROUPINFO* pRecord = Lookup(hGroup);
    if (pRecord == NULL || pInfo == NULL) return FALSE;
    const int nOldOrder = pRecord->nOrder;
    if (!CopyGroupInfo(pRecord, pInfo, bReplace ? CopyReset : 0)) return FALSE;
    if (pRecord->nOrder != nOldOrder || (pInfo->nMask & SHBIF_DESCRIPTOR)) RecalcLayout();
    if (pInfo->nMask & SHBIF_CHILDWND)
    {
        if (pInfo->hwndChild != NULL)
            ::SendMessage(pInfo->hwndChild, SHBM_SETSHBGROUP, 0, (LPARAM)hGroup);
        else if (GetGroupListCtrl(hGroup) == NULL)
        {
            COXSHBListCtrl* pList = new (std::nothrow) COXSHBListCtrl;
            if (pList == NULL) return FALSE;
            m_mapHandleToList.SetAt(hGroup, pList);
            if (!CreateGroupListCtrl(hGroup))
            {
                m_mapHandleToList.RemoveKey(hGroup);
                delete pList;
                return FALSE;
            }
        }
    }
    const HWND hWnd = GetGroupWindow(hGroup);
    if (hWnd != NULL) ::SendMessage(hWnd, SHBM_GROUPINFOCHANGED, 0, pInfo->nMask);
    return TRUE;
}

BOOL COXShortcutBar::SetGroupText(HSHBGROUP hGroup, const CString& strText)
{
    SHB_GROUPINFO info;
    info.nMask = SHBIF_TEXT;
    info.pszText = const_cast<LPTSTR>(strText.GetString());
    info.cchTextMax = strText.GetLength();
    return SetGroupInfo(hGroup, &info);
}

BOOL COXShortcutBar::SetGroupOrder(HSHBGROUP hGroup, int nOrder)
{
    if (nOrder < 0 || nOrder >= GetGroupCount()) return FALSE;
    SHB_GROUPINFO info;
    info.nMask = SHBIF_ORDER;
    info.nOrder = nOrder;
    return SetGroupInfo(hGroup, &info);
}

BOOL COXShortcutBar::SetGroupView(HSHBGROUP hGroup, int nView)
{
    if (nView < 0 || nView > 3) return FALSE;
    SHB_GROUPINFO info;
    info.nMask = SHBIF_VIEW;
    info.nView = nView;
    if (hGroup != NULL) return SetGroupInfo(hGroup, &info);
    for (int i = 0; i < GetGroupCount(); ++i)
        if (!SetGroupInfo(FindGroupByOrder(i), &info)) return FALSE;
    return TRUE;
}

BOOL COXShortcutBar::SetGroupDescriptor(HSHBGROUP hGroup, const SHB_DESCRIPTOR* pDescriptor)
{
    SHB_GROUPINFO info;
    info.nMask = SHBIF_DESCRIPTOR;
    info.pDescriptor = const_cast<SHB_DESCRIPTOR*>(pDescriptor);
    if (hGroup != NULL) return SetGroupInfo(hGroup, &info);
    for (int i = 0; i < GetGroupCount(); ++i)
        if (!SetGroupInfo(FindGroupByOrder(i), &info)) return FALSE;
    return TRUE;
}

BOOL COXShortcutBar::SetGroupBkColor(HSHBGROUP hGroup, COLORREF clr)
{
    SHB_DESCRIPTOR descriptor;
    ZeroMemory(&descriptor, sizeof(descriptor));
    descriptor.clrBackground = clr;
    descriptor.nMask = SHBDM_CLRBACK;
    return SetGroupDescriptor(hGroup, &descriptor);
}

BOOL COXShortcutBar::SetGroupTextColor(HSHBGROUP hGroup, COLORREF clr)
{
    SHB_DESCRIPTOR descriptor;
    ZeroMemory(&descriptor, sizeof(descriptor));
    descriptor.clrText = clr;
    descriptor.nMask = SHBDM_CLRTEXT;
    return SetGroupDescriptor(hGroup, &descriptor);
}

BOOL COXShortcutBar::DeleteGroup(HSHBGROUP hGroup)
{
    if (Notify(SHBN_DELETINGGROUP, hGroup) != 0) return FALSE;
    SHB_GROUPINFO* pRecord = Lookup(hGroup);
    if (pRecord == NULL) return FALSE;
    const int nOrder = pRecord->nOrder;
    POSITION pos = m_mapHandleToInfo.GetStartPosition();
    while (pos != NULL)
    {
        HSHBGROUP hOther;
        SHB_GROUPINFO* pOther;
        m_mapHandleToInfo.GetNextAssoc(pos, hOther, pOther);
        if (pOther->nOrder > nOrder) --pOther->nOrder;
    }
    const HWND hWnd = GetGroupWindow(hGroup);
    if (hWnd != NULL && ::IsWindow(hWnd))
    {
        ::ShowWindow(hWnd, SW_HIDE);
        ::SendMessage(hWnd, SHBM_DELETESHBGROUP, 0, 0);
    }
    delete pRecord;
    m_mapHandleToInfo.RemoveKey(hGroup);
    m_mapHandleToHeaderRect.RemoveKey(hGroup);

    if (hGroup == m_hExpandedGroup)
    {
        m_hExpandedGroup = NULL;
        const int nCount = GetGroupCount();
        if (nCount > 0)
            ExpandGroup(FindGroupByOrder(nOrder == nCount ? 0 : nOrder));
        else
        {
            RecalcLayout();
            if (m_hWnd != NULL) RedrawWindow();
        }
    }
    else
    {
        RecalcLayout();
        ShowGroupWindow(m_hExpandedGroup, TRUE);
        if (m_hWnd != NULL) RedrawWindow();
    }

    COXSHBListCtrl* pList = NULL;
    if (m_mapHandleToList.Lookup(hGroup, pList))
    {
        delete pList;
        m_mapHandleToList.RemoveKey(hGroup);
    }
    // No state of the mouse or the menu may keep the group that is gone.
    if (hGroup == m_hHotGroup) m_hHotGroup = NULL;
    if (hGroup == m_hPressedGroup) m_hPressedGroup = NULL;
    if (hGroup == m_hDragCandidate) m_hDragCandidate = NULL;
    if (hGroup == m_hContextMenuGroup) m_hContextMenuGroup = NULL;
    if (hGroup == m_hDropHilightGroup) m_hDropHilightGroup = NULL;
    if (hGroup == m_hEditGroup) m_hEditGroup = NULL;
    if (hGroup == m_hPendingGroup)
    {
        if (m_nExpandTimerID != 0) KillTimer(m_nExpandTimerID);
        m_nExpandTimerID = 0;
        m_hPendingGroup = NULL;
    }
    return TRUE;
}

BOOL COXShortcutBar::DeleteAllGroups()
{
    CArray<HSHBGROUP, HSHBGROUP> groups;
    POSITION pos = m_mapHandleToInfo.GetStartPosition();
    while (pos != NULL)
    {
        HSHBGROUP hGroup;
        SHB_GROUPINFO* pInfo;
        m_mapHandleToInfo.GetNextAssoc(pos, hGroup, pInfo);
        groups.Add(hGroup);
    }
    BOOL bAll = TRUE;
    for (INT_PTR i = 0; i < groups.GetSize(); ++i)
        if (!DeleteGroup(groups[i])) bAll = FALSE;
    return bAll;
}

HSHBGROUP COXShortcutBar::FindGroup(const SHB_GROUPINFO* pTemplate) const
{
    POSITION pos = m_mapHandleToInfo.GetStartPosition();
    while (pos != NULL)
    {
        HSHBGROUP hGroup;
        SHB_GROUPINFO* pInfo;
        m_mapHandleToInfo.GetNextAssoc(pos, hGroup, pInfo);
        if (CompareGroupInfo(pTemplate, pInfo)) return hGroup;
    }
    return NULL;
}

HSHBGROUP COXShortcutBar::FindGroupByOrder(int nOrder) const
{
    if (nOrder < 0 || nOrder >= GetGroupCount()) return NULL;
    SHB_GROUPINFO info;
    info.nMask = SHBIF_ORDER;
    info.nOrder = nOrder;
    return FindGroup(&info);
}

BOOL COXShortcutBar::SortGroups(int nSortOrder) { return SortGroups(CompareGroupTexts, (LPARAM)this, nSortOrder); }

BOOL COXShortcutBar::SortGroups(PFNSHBCOMPARE pfnCompare, LPARAM lParamSort, int nSortOrder)
{
    const int nCount = GetGroupCount();
    if (nCount < 2 || nSortOrder == 0) return TRUE;
    BOOL bExchanged = TRUE;
    while (bExchanged)
    {
        bExchanged = FALSE;
        for (int i = 0; i < nCount - 1; ++i)
        {
            const HSHBGROUP hFirst = FindGroupByOrder(i), hSecond = FindGroupByOrder(i + 1);
            if (nSortOrder * pfnCompare(hFirst, hSecond, lParamSort) > 0)
            {
                SetGroupOrder(hFirst, i + 1);
                bExchanged = TRUE;
            }
        }
    }
    return TRUE;
}

/////////////////////////////////////////////////////////////////////////////
// Getters

CString COXShortcutBar::GetGroupText(HSHBGROUP hGroup) const
{
    const SHB_GROUPINFO* pInfo = Lookup(hGroup);
    return pInfo != NULL && (pInfo->nMask & SHBIF_TEXT) && pInfo->pszText != NULL ? CString(pInfo->pszText) : CString();
}

int COXShortcutBar::GetGroupImage(HSHBGROUP hGroup) const
{
    const SHB_GROUPINFO* pInfo = Lookup(hGroup);
    return pInfo != NULL && (pInfo->nMask & SHBIF_IMAGE) ? pInfo->nImage : -1;
}

int COXShortcutBar::GetGroupImageExpanded(HSHBGROUP hGroup) const
{
    const SHB_GROUPINFO* pInfo = Lookup(hGroup);
    if (pInfo == NULL) return -1;
    return (pInfo->nMask & SHBIF_IMAGEEXPANDED) ? pInfo->nImageExpanded : GetGroupImage(hGroup);
}

int COXShortcutBar::GetGroupOrder(HSHBGROUP hGroup) const
{
    const SHB_GROUPINFO* pInfo = Lookup(hGroup);
    return pInfo != NULL ? pInfo->nOrder : -1;
}

int COXShortcutBar::GetGroupView(HSHBGROUP hGroup) const
{
    const SHB_GROUPINFO* pInfo = Lookup(hGroup);
    if (pInfo == NULL) return -1;
    return (pInfo->nMask & SHBIF_VIEW) ? pInfo->nView : SHB_VIEW_LARGEICON;
}

HWND COXShortcutBar::GetGroupChildWnd(HSHBGROUP hGroup) const
{
    const SHB_GROUPINFO* pInfo = Lookup(hGroup);
    return pInfo != NULL && (pInfo->nMask & SHBIF_CHILDWND) ? pInfo->hwndChild : NULL;
}

LPARAM COXShortcutBar::GetGroupData(HSHBGROUP hGroup) const
{
    const SHB_GROUPINFO* pInfo = Lookup(hGroup);
    return pInfo != NULL && (pInfo->nMask & SHBIF_PARAM) ? pInfo->lParam : 0;
}

namespace
{
const SHB_DESCRIPTOR* DescriptorWith(const SHB_GROUPINFO* pInfo, UINT nBit)
{
    if (pInfo == NULL || !(pInfo->nMask & SHBIF_DESCRIPTOR) || pInfo->pDescriptor == NULL) return NULL;
    return (pInfo->pDescriptor->nMask & nBit) ? pInfo->pDescriptor : NULL;
}
} // namespace

COLORREF COXShortcutBar::GetGroupBkColor(HSHBGROUP hGroup)
{
    const SHB_GROUPINFO* pInfo = Lookup(hGroup);
    if (pInfo == NULL) return (COLORREF)-1;
    const SHB_DESCRIPTOR* pDescriptor = DescriptorWith(pInfo, SHBDM_CLRBACK);
    return pDescriptor != NULL ? pDescriptor->clrBackground : GetShortcutBarSkin()->GetBackgroundColor(this);
}

COLORREF COXShortcutBar::GetGroupTextColor(HSHBGROUP hGroup)
{
    const SHB_GROUPINFO* pInfo = Lookup(hGroup);
    if (pInfo == NULL) return (COLORREF)-1;
    const SHB_DESCRIPTOR* pDescriptor = DescriptorWith(pInfo, SHBDM_CLRTEXT);
    return pDescriptor != NULL ? pDescriptor->clrText : GetShortcutBarSkin()->GetTextColor(this);
}

COLORREF COXShortcutBar::GetGroupHeaderBkColor(HSHBGROUP hGroup) const
{
    const SHB_GROUPINFO* pInfo = Lookup(hGroup);
    if (pInfo == NULL) return (COLORREF)-1;
    const SHB_DESCRIPTOR* pDescriptor = DescriptorWith(pInfo, SHBDM_CLRHEADERBACK);
    return pDescriptor != NULL ? pDescriptor->clrHeaderBackground : ::GetSysColor(COLOR_BTNFACE);
}

COLORREF COXShortcutBar::GetGroupHeaderTextColor(HSHBGROUP hGroup) const
{
    const SHB_GROUPINFO* pInfo = Lookup(hGroup);
    if (pInfo == NULL) return (COLORREF)-1;
    const SHB_DESCRIPTOR* pDescriptor = DescriptorWith(pInfo, SHBDM_CLRHEADERTEXT);
    return pDescriptor != NULL ? pDescriptor->clrHeaderText : ::GetSysColor(COLOR_BTNTEXT);
}

UINT COXShortcutBar::GetGroupHeaderTextFormat(HSHBGROUP hGroup) const
{
    const SHB_GROUPINFO* pInfo = Lookup(hGroup);
    if (pInfo == NULL) return 0;
    const SHB_DESCRIPTOR* pDescriptor = DescriptorWith(pInfo, SHBDM_HEADERFORMAT);
    return pDescriptor != NULL ? pDescriptor->nHeaderTextFormat : DefaultHeaderFormat();
}

int COXShortcutBar::GetGroupHeaderHeight(HSHBGROUP hGroup)
{
    const SHB_GROUPINFO* pInfo = Lookup(hGroup);
    if (pInfo == NULL) return -1;
    const SHB_DESCRIPTOR* pDescriptor = DescriptorWith(pInfo, SHBDM_HEADERHEIGHT);
    if (pDescriptor != NULL) return pDescriptor->nHeaderHeight;
    return GetShortcutBarSkin()->GetType() == 2 ? 32 : 18;
}

BOOL COXShortcutBar::HasGroupBkColor(HSHBGROUP hGroup) const
{
    return DescriptorWith(Lookup(hGroup), SHBDM_CLRBACK) != NULL;
}

BOOL COXShortcutBar::GetGroupHeaderFont(HSHBGROUP hGroup, LOGFONT& lf) const
{
    const SHB_GROUPINFO* pInfo = Lookup(hGroup);
    if (pInfo == NULL) return FALSE;
    const SHB_DESCRIPTOR* pDescriptor = DescriptorWith(pInfo, SHBDM_HEADERFONT);
    if (pDescriptor != NULL) return CopyLogFont(&lf, &pDescriptor->lfHeader);
    return const_cast<CFont&>(m_font).GetLogFont(&lf) != 0;
}

BOOL COXShortcutBar::GetGroupTextFont(HSHBGROUP hGroup, LOGFONT& lf) const
{
    const SHB_GROUPINFO* pInfo = Lookup(hGroup);
    if (pInfo == NULL) return FALSE;
    const SHB_DESCRIPTOR* pDescriptor = DescriptorWith(pInfo, SHBDM_TEXTFONT);
    if (pDescriptor != NULL) return CopyLogFont(&lf, &pDescriptor->lfText);
    HFONT hFont = NULL;
    const HWND hWnd = GetGroupWindow(hGroup);
    if (hWnd != NULL) hFont = (HFONT)::SendMessage(hWnd, WM_GETFONT, 0, 0);
    if (hFont == NULL && m_hWnd != NULL) hFont = (HFONT)::SendMessage(m_hWnd, WM_GETFONT, 0, 0);
    return hFont != NULL && ::GetObject(hFont, sizeof(lf), &lf) != 0;
}

HWND COXShortcutBar::GetGroupWindow(HSHBGROUP hGroup) const
{
    const SHB_GROUPINFO* pInfo = Lookup(hGroup);
    if (pInfo == NULL) return NULL;
    if (pInfo->nMask & SHBIF_CHILDWND) return pInfo->hwndChild;
    COXSHBListCtrl* pList = GetGroupListCtrl(hGroup);
    return pList != NULL ? pList->m_hWnd : NULL;
}

COXSHBListCtrl* COXShortcutBar::GetGroupListCtrl(HSHBGROUP hGroup) const
{
    COXSHBListCtrl* pList = NULL;
    if (hGroup == NULL || !m_mapHandleToList.Lookup(hGroup, pList)) return NULL;
    return pList;
}

COXShortcutBarSkin* COXShortcutBar::GetShortcutBarSkin()
{
    COXSkinnedApp* pApp = DYNAMIC_DOWNCAST(COXSkinnedApp, AfxGetModuleState()->m_pCurrentWinApp);
    if (pApp != NULL && pApp->GetCurrentSkin() != NULL && pApp->GetCurrentSkin()->GetShortcutBarSkin() != NULL)
        return pApp->GetCurrentSkin()->GetShortcutBarSkin();
    if (m_pShortcutBarSkin == NULL)
    {
        m_pShortcutBarSkin = new COXShortcutBarSkinClassic;
        m_pShortcutBarSkin->SetStackedLayout(TRUE);
    }
    return m_pShortcutBarSkin;
}

void COXShortcutBar::SetBarStyle(DWORD dwBarStyle)
{
    m_dwBarStyle = dwBarStyle;
    // The lists read the style word at each use; their scroll buttons follow it now.
    POSITION pos = m_mapHandleToList.GetStartPosition();
    while (pos != NULL)
    {
        HSHBGROUP hGroup;
        COXSHBListCtrl* pList;
        m_mapHandleToList.GetNextAssoc(pos, hGroup, pList);
        if (pList->m_hWnd != NULL) pList->SendMessage(SHBM_SHBINFOCHANGED, 0, SHBIC_REDRAW);
    }
}

/////////////////////////////////////////////////////////////////////////////
// The window

BOOL COXShortcutBar::Create(CWnd* pParentWnd, const RECT& rect, DWORD dwBarStyle, UINT nID, DWORD dwStyle)
{
    m_dwBarStyle = dwBarStyle;
    const LPCTSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW));
    return CreateEx(0, lpszClass, L"", dwStyle, rect, pParentWnd, nID);
}

BOOL COXShortcutBar::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                              const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    m_bCreating = TRUE;
    const BOOL bResult =
        CWnd::CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, lpParam);
    m_bCreating = FALSE;
    return bResult;
}

void COXShortcutBar::PreSubclassWindow()
{
    if (!m_bCreating)
    {
        m_dwBarStyle = SHBS_NODRAGITEMS | SHBS_NODROP | SHBS_EDITGROUPS | SHBS_EDITITEMS | SHBS_NODRAGGROUPS;
        InitShortcutBar();
    }
    CWnd::PreSubclassWindow();
}

int COXShortcutBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    // A bar the framework creates initialises itself here, as a subclassed one does before.
    return InitShortcutBar() ? 0 : -1;
}

BOOL COXShortcutBar::InitShortcutBar()
{
    if (!CreateEditControl()) return FALSE;
    EnableToolTips(TRUE);
    m_nCheckHotTimerID = SetTimer(SHB_IDTCHECKHOT, 500);
    COleDropTarget* pTarget = GetDropTarget();
    if (pTarget != NULL) pTarget->Register(this);
    return TRUE;
}

BOOL COXShortcutBar::CreateEditControl()
{
    if (m_edit.m_hWnd != NULL) return TRUE;
    return m_edit.Create(WS_CHILD | WS_BORDER, CRect(0, 0, 0, 0), this, SHB_IDCEDIT);
}

COleDropTarget* COXShortcutBar::GetDropTarget()
{
    NMSHORTCUTBAR nm = {};
    nm.hdr.code = SHBN_GETDROPTARGET;
    nm.nItem = -1;
    if (SendSHBNotification(&nm) != 0 && nm.lParam != 0) return (COleDropTarget*)nm.lParam;
    return &m_dropTarget;
}

void COXShortcutBar::OnDestroy()
{
    CWnd::OnDestroy();
    // The system keeps a registered target until it is revoked; the window must still exist then.
    if (m_dropTarget.GetTargetWindow() == m_hWnd) m_dropTarget.Revoke();
    if (m_nWaitForDragHeaderID != 0) KillTimer(m_nWaitForDragHeaderID);
    if (m_nExpandTimerID != 0) KillTimer(m_nExpandTimerID);
    if (m_nCheckHotTimerID != 0) KillTimer(m_nCheckHotTimerID);
    m_nWaitForDragHeaderID = m_nExpandTimerID = m_nCheckHotTimerID = 0;
}

LRESULT COXShortcutBar::OnNcHitTest(CPoint) { return HTCLIENT; }

BOOL COXShortcutBar::OnEraseBkgnd(CDC*) { return TRUE; }

void COXShortcutBar::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    RecalcLayout();
    ShowGroupWindow(m_hExpandedGroup, TRUE);
    RedrawWindow();
}

void COXShortcutBar::OnTimer(UINT_PTR nIDEvent)
{
    ClearPressedGroup();
    if (nIDEvent == SHB_IDTDRAGDELAY)
    {
        KillTimer(nIDEvent);
        m_nWaitForDragHeaderID = 0;
        return;
    }
    if (nIDEvent == SHB_IDTEXPAND)
    {
        KillTimer(nIDEvent);
        m_nExpandTimerID = 0;
        CPoint point;
        ::GetCursorPos(&point);
        ScreenToClient(&point);
        int nWhere = SHB_NOWHERE;
        const HSHBGROUP hGroup = HitTest(point, &nWhere);
        if (m_hPendingGroup != NULL && nWhere == SHB_ONHEADER && hGroup == m_hPendingGroup)
            ExpandGroup(m_hPendingGroup);
        else
            m_hPendingGroup = NULL;
        return;
    }
    if (nIDEvent != SHB_IDTCHECKHOT)
    {
        CWnd::OnTimer(nIDEvent);
        return;
    }
    // The hot header follows the mouse; it goes when the mouse has left the bar.
    CPoint point;
    ::GetCursorPos(&point);
    HSHBGROUP hHot = NULL;
    if (::WindowFromPoint(point) == m_hWnd)
    {
        ScreenToClient(&point);
        int nWhere = SHB_NOWHERE;
        const HSHBGROUP hGroup = HitTest(point, &nWhere);
        if (nWhere == SHB_ONHEADER) hHot = hGroup;
    }
    SetHotGroup(hHot);
}

/////////////////////////////////////////////////////////////////////////////
// Layout

void COXShortcutBar::RecalcLayout()
{
    m_rectChild.SetRectEmpty();
    m_mapHandleToHeaderRect.RemoveAll();
    const int nCount = GetGroupCount();
    if (nCount == 0 || m_hWnd == NULL) return;
    CRect client;
    GetClientRect(client);
    int y = client.top;
    CRect last(0, 0, 0, 0);
    for (int i = 0; i < nCount; ++i)
    {
        const HSHBGROUP hGroup = FindGroupByOrder(i);
        if (hGroup == NULL) continue;
        last.SetRect(client.left, y, client.right, y + GetGroupHeaderHeight(hGroup));
        m_mapHandleToHeaderRect.SetAt(hGroup, last);
        y = last.bottom + m_nGroupMargin;
    }
    const int nFree = client.bottom - last.bottom;
    const BOOL bStacked = GetShortcutBarSkin()->IsStackedLayout();
    CRect expanded;
    if ((nFree > 0 || bStacked) && m_hExpandedGroup != NULL &&
        m_mapHandleToHeaderRect.Lookup(m_hExpandedGroup, expanded))
    {
        if (bStacked)
        {
            m_rectChild.SetRect(expanded.left, expanded.bottom, expanded.right, expanded.bottom + nFree);
            POSITION pos = m_mapHandleToHeaderRect.GetStartPosition();
            while (pos != NULL)
            {
                HSHBGROUP hGroup;
                CRect header;
                m_mapHandleToHeaderRect.GetNextAssoc(pos, hGroup, header);
                if (header.top >= expanded.bottom + m_nGroupMargin)
                {
                    header.OffsetRect(0, nFree);
                    m_mapHandleToHeaderRect.SetAt(hGroup, header);
                }
            }
        }
        else
        {
            m_rectChild.SetRect(expanded.left, COXShortcutBarSkin2003::CaptionHeight, expanded.right, nFree);
            POSITION pos = m_mapHandleToHeaderRect.GetStartPosition();
            while (pos != NULL)
            {
                HSHBGROUP hGroup;
                CRect header;
                m_mapHandleToHeaderRect.GetNextAssoc(pos, hGroup, header);
                header.OffsetRect(0, nFree);
                m_mapHandleToHeaderRect.SetAt(hGroup, header);
            }
        }
        m_rectChild.left += m_rectChildMargins.left;
        m_rectChild.top += m_rectChildMargins.top;
        m_rectChild.right -= m_rectChildMargins.right;
        m_rectChild.bottom -= m_rectChildMargins.bottom;
        if (m_rectChild.IsRectEmpty()) m_rectChild.SetRectEmpty();
    }
}

BOOL COXShortcutBar::GetGroupHeaderRect(HSHBGROUP hGroup, LPRECT lpRect) const
{
    CRect rect;
    if (hGroup == NULL || !m_mapHandleToHeaderRect.Lookup(hGroup, rect)) return FALSE;
    *lpRect = rect;
    return TRUE;
}

BOOL COXShortcutBar::UpdateGroupHeader(HSHBGROUP hGroup)
{
    if (hGroup == NULL) return FALSE;
    CRect rect;
    if (m_hWnd != NULL && GetGroupHeaderRect(hGroup, rect))
        RedrawWindow(rect, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    return TRUE;
}

void COXShortcutBar::ShowGroupWindow(HSHBGROUP hGroup, BOOL bRedraw)
{
    if (hGroup == NULL) return;
    const HWND hWnd = GetGroupWindow(hGroup);
    if (hWnd == NULL || !::IsWindow(hWnd)) return;
    if (m_rectChild.IsRectEmpty())
    {
        ::ShowWindow(hWnd, SW_HIDE);
        return;
    }
    ::MoveWindow(hWnd, m_rectChild.left, m_rectChild.top, m_rectChild.Width(), m_rectChild.Height(), FALSE);
    if (bRedraw) ::RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ::ShowWindow(hWnd, SW_SHOW);
}

void COXShortcutBar::HideGroupWindow(HSHBGROUP hGroup)
{
    if (Lookup(hGroup) == NULL) return;
    const HWND hWnd = GetGroupWindow(hGroup);
    if (hWnd != NULL && ::IsWindow(hWnd)) ::ShowWindow(hWnd, SW_HIDE);
}

HSHBGROUP COXShortcutBar::HitTest(CPoint point, int* pWhere) const
{
    int nWhere = SHB_NOWHERE;
    HSHBGROUP hResult = NULL;
    if (!m_rectChild.IsRectEmpty() && m_rectChild.PtInRect(point))
    {
        nWhere = SHB_ONCHILD;
        hResult = m_hExpandedGroup;
    }
    else
    {
        POSITION pos = m_mapHandleToHeaderRect.GetStartPosition();
        while (pos != NULL)
        {
            HSHBGROUP hGroup;
            CRect header;
            m_mapHandleToHeaderRect.GetNextAssoc(pos, hGroup, header);
            if (header.PtInRect(point))
            {
                nWhere = SHB_ONHEADER;
                hResult = hGroup;
                break;
            }
        }
    }
    if (pWhere != NULL) *pWhere = nWhere;
    return hResult;
}

HSHBGROUP COXShortcutBar::ExpandGroup(HSHBGROUP hGroup)
{
    if (m_nExpandTimerID != 0)
    {
        KillTimer(m_nExpandTimerID);
        m_nExpandTimerID = 0;
    }
    m_hPendingGroup = NULL;
    if (hGroup == m_hExpandedGroup) return hGroup;
    if (Notify(SHBN_GROUPEXPANDING, hGroup) != 0) return m_hExpandedGroup;
    const HSHBGROUP hOld = m_hExpandedGroup;
    m_hExpandedGroup = hGroup;

    const int nNew = GetGroupOrder(hGroup), nOld = GetGroupOrder(hOld);
    if (m_hWnd != NULL && GetShortcutBarSkin()->IsStackedLayout() && (m_dwBarStyle & SHBS_ANIMATE) && hOld != NULL &&
        hGroup != NULL && !m_rectChild.IsRectEmpty() && nOld != -1 && nNew != -1)
    {
        const int nHeight = m_rectChild.Height();
        const int nFrames = nHeight / 20;
        if (nFrames > 1)
        {
            int nStep = 20;
            const DWORD dwPause = 100 / nFrames;
            const HWND hOldWnd = GetGroupWindow(hOld);
            for (int i = 0; i < nFrames - 1; ++i)
            {
                if (i > nHeight / 40)
                {
                    ++i;
                    nStep = 40;
                }
                CRect changed(0, 0, 0, 0);
                for (int nOrder = std::min(nNew, nOld) + 1; nOrder <= std::max(nNew, nOld); ++nOrder)
                {
                    const HSHBGROUP hMoving = FindGroupByOrder(nOrder);
                    CRect header;
                    if (!m_mapHandleToHeaderRect.Lookup(hMoving, header)) continue;
                    changed.UnionRect(changed, header);
                    header.OffsetRect(0, nOld < nNew ? -nStep : nStep);
                    changed.UnionRect(changed, header);
                    m_mapHandleToHeaderRect.SetAt(hMoving, header);
                }
                if (nOld < nNew)
                    m_rectChild.bottom -= nStep;
                else
                    m_rectChild.top += nStep;
                if (hOldWnd != NULL && ::IsWindow(hOldWnd))
                    ::MoveWindow(hOldWnd, m_rectChild.left, m_rectChild.top, m_rectChild.Width(),
                                 std::max<int>(0, m_rectChild.Height()), FALSE);
                RedrawWindow(changed, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
                ::Sleep(dwPause);
            }
        }
    }

    RecalcLayout();
    HideGroupWindow(hOld);
    if (m_hWnd != NULL) RedrawWindow();
    ShowGroupWindow(hGroup, TRUE);
    Notify(SHBN_GROUPEXPANDED, hGroup);
    return hOld;
}

void COXShortcutBar::SetHotGroup(HSHBGROUP hGroup)
{
    if (hGroup == m_hHotGroup) return;
    const HSHBGROUP hOld = m_hHotGroup;
    m_hHotGroup = hGroup;
    if (m_dwBarStyle & SHBS_HOTHEADERS)
    {
        UpdateGroupHeader(hOld);
        UpdateGroupHeader(hGroup);
    }
}

/////////////////////////////////////////////////////////////////////////////
// Painting

void COXShortcutBar::OnPaint()
{
    CPaintDC dc(this);
    PaintBar(&dc, dc.m_ps.rcPaint);
}

LRESULT COXShortcutBar::OnPrintClient(WPARAM wParam, LPARAM)
{
    CRect client;
    GetClientRect(client);
    PaintBar(CDC::FromHandle((HDC)wParam), client);
    return 0;
}

void COXShortcutBar::PaintBar(CDC* pDC, const CRect& rectUpdate)
{
    const int nSaved = pDC->SaveDC();
    CRect client;
    GetClientRect(client);
    pDC->IntersectClipRect(client);
    if (!m_rectChild.IsRectEmpty()) pDC->ExcludeClipRect(m_rectChild);
    DrawBackground(pDC);
    const int nCount = GetGroupCount();
    for (int i = 0; i < nCount; ++i)
    {
        const HSHBGROUP hGroup = FindGroupByOrder(i);
        CRect header, both;
        if (!GetGroupHeaderRect(hGroup, header) || !both.IntersectRect(header, rectUpdate) || !pDC->RectVisible(header))
            continue;
        CDC dcMem;
        CBitmap bitmap;
        if (!dcMem.CreateCompatibleDC(pDC) || !bitmap.CreateCompatibleBitmap(pDC, header.Width(), header.Height()))
            break;
        CBitmap* pOldBitmap = dcMem.SelectObject(&bitmap);
        DrawGroupHeaderAt(&dcMem, hGroup, header.Size());
        pDC->BitBlt(header.left, header.top, header.Width(), header.Height(), &dcMem, 0, 0, SRCCOPY);
        dcMem.SelectObject(pOldBitmap);
    }
    pDC->RestoreDC(nSaved);
}

void COXShortcutBar::DrawGroupHeaderAt(CDC* pDC, HSHBGROUP hGroup, const CSize& size)
{
    DRAWITEMSTRUCT dis = {};
    dis.CtlID = GetDlgCtrlID();
    dis.itemID = (UINT)(UINT_PTR)hGroup;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = ODS_DEFAULT;
    dis.hwndItem = m_hWnd;
    dis.hDC = pDC->GetSafeHdc();
    dis.rcItem = CRect(CPoint(0, 0), size);
    dis.itemData = (ULONG_PTR)hGroup;
    DrawGroupHeader(&dis);
}

void COXShortcutBar::DrawBackground(CDC* pDC)
{
    COXShortcutBarSkin* pSkin = GetShortcutBarSkin();
    const BOOL bColor = HasGroupBkColor(m_hExpandedGroup);
    const COLORREF clr = bColor ? GetGroupBkColor(m_hExpandedGroup) : 0;
    const int nSaved = pDC->SaveDC();
    POSITION pos = m_mapHandleToHeaderRect.GetStartPosition();
    while (pos != NULL)
    {
        HSHBGROUP hGroup;
        CRect header;
        m_mapHandleToHeaderRect.GetNextAssoc(pos, hGroup, header);
        pDC->ExcludeClipRect(header);
    }
    if (!m_rectChild.IsRectEmpty()) pDC->ExcludeClipRect(m_rectChild);
    CRect client;
    GetClientRect(client);
    pSkin->DrawCaption(this, pDC);
    pSkin->FillBackground(pDC, client, this, bColor, clr);
    pDC->RestoreDC(nSaved);
}

LRESULT COXShortcutBar::DrawGroupHeader(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    const LRESULT lResult =
        Notify(SHBN_DRAWHEADER, (HSHBGROUP)(UINT_PTR)lpDrawItemStruct->itemID, -1, (LPARAM)lpDrawItemStruct);
    if (lResult != 0) return lResult;
    GetShortcutBarSkin()->DrawHeader(lpDrawItemStruct, this);
    return 0;
}

/////////////////////////////////////////////////////////////////////////////
// Header tooltips

INT_PTR COXShortcutBar::OnToolHitTest(CPoint point, TOOLINFO* pTI) const
{
    if (!(m_dwBarStyle & SHBS_TOOLTIPS)) return -1;
    int nWhere = SHB_NOWHERE;
    const HSHBGROUP hGroup = HitTest(point, &nWhere);
    if (nWhere != SHB_ONHEADER || hGroup == NULL) return -1;
    if (pTI != NULL)
    {
        CRect header;
        GetGroupHeaderRect(hGroup, header);
        pTI->hwnd = m_hWnd;
        pTI->uId = (UINT_PTR)hGroup;
        pTI->rect = header;
        pTI->lpszText = LPSTR_TEXTCALLBACK;
    }
    return (INT_PTR)hGroup;
}

BOOL COXShortcutBar::OnHeaderToolTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult)
{
    SHBINFOTIP tip;
    ZeroMemory(&tip, sizeof(tip));
    *pResult = Notify(SHBN_GETHEADERINFOTIP, (HSHBGROUP)pNMHDR->idFrom, -1, (LPARAM)&tip);
    ShortcutBarInfoTipToToolTip(tip, pNMHDR);
    return TRUE;
}

void ShortcutBarInfoTipToToolTip(const SHBINFOTIP& tip, NMHDR* pNMHDR)
{
    if (pNMHDR->code == TTN_NEEDTEXTA)
    {
        NMTTDISPINFOA* pInfo = (NMTTDISPINFOA*)pNMHDR;
        // An owner's own text is wide; the ANSI record can only take it through its buffer.
        ::WideCharToMultiByte(CP_ACP, 0, tip.pszText != NULL ? tip.pszText : tip.szText, -1, pInfo->szText,
                              (int)sizeof(pInfo->szText), NULL, NULL);
        pInfo->szText[sizeof(pInfo->szText) - 1] = '\0';
        pInfo->lpszText = pInfo->szText;
        pInfo->hinst = tip.hinst;
    }
    else
    {
        NMTTDISPINFOW* pInfo = (NMTTDISPINFOW*)pNMHDR;
        lstrcpyn(pInfo->szText, tip.szText, 80);
        pInfo->lpszText = tip.pszText != NULL ? tip.pszText : pInfo->szText;
        pInfo->hinst = tip.hinst;
    }
}
