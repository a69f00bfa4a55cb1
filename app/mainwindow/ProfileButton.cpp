#include "app/mainwindow/ProfileButton.h"
#include "core/PrivateMessages.h"
#include "profiles/ProfileManager.h"

using namespace Gdiplus;

namespace
{

const ARGB kFaceMenuShown = 0xFF8CB4D2;
const ARGB kFace = 0xFFFFFFFF;
const ARGB kOutline = 0xFFB1C3CA;
const ARGB kTextColour = 0xFF000000;
const float kFontPoints = 8.0f;
const int kIconLeft = 4;
const int kIconHeight = 15; // centres the 16-pixel icon a half pixel low
const int kTextLeft = 26;
// The pop-up sits this far left of the button's right edge and above its top.
const int kMenuGap = 2;

BOOL IsCategoryIcon(int nCategory) { return (unsigned)nCategory < PROFILE_CATEGORY_ICON_COUNT; }

} // namespace

IMPLEMENT_DYNAMIC(COXComboBoxVQ, COXBitmapButton)

BEGIN_MESSAGE_MAP(COXComboBoxVQ, COXBitmapButton)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_MESSAGE(WM_PROFILE_MENU_CLOSE, &COXComboBoxVQ::OnProfileMenuClose)
    ON_MESSAGE(WM_PROFILE_SELECTED, &COXComboBoxVQ::OnProfileSelected)
    ON_WM_CREATE()
END_MESSAGE_MAP()

COXComboBoxVQ::COXComboBoxVQ() : m_nArrowExtra(5), m_dlgProfileMenu(this), m_bMenuShown(FALSE), m_nCategoryIcon(0)
{
    SetStyleEx(OXBBS_DROPDOWN, TRUE);
}

COXComboBoxVQ::~COXComboBoxVQ()
{
    // The pop-up is owned by this button's top-level window: it goes first.
    if (::IsWindow(m_dlgProfileMenu.m_hWnd)) m_dlgProfileMenu.DestroyWindow();
}

void COXComboBoxVQ::SetProfileText(CString strText, int nCategory)
{
    m_nCategoryIcon = IsCategoryIcon(nCategory) ? nCategory : 0;
    LoadCategoryIcon(m_nCategoryIcon);
    SetWindowText(strText);
}

void COXComboBoxVQ::PreSubclassWindow()
{
    // The face shows one category's icon at a time: each is decoded when the face first needs it
    // (the one of the category it starts with now), not all eighteen while the window is made.
    LoadCategoryIcon(m_nCategoryIcon);
    COXBitmapButton::PreSubclassWindow();
}

void COXComboBoxVQ::LoadCategoryIcon(int nCategory)
{
    // Tried once: a missing icon is simply not drawn.
    if (m_bIconTried[nCategory]) return;
    m_bIconTried[nCategory] = TRUE;
    m_categoryIcons[nCategory].LoadFromResource(IDB_CATEGORY_ICON_FIRST + nCategory, _T("PNG"));
}

int COXComboBoxVQ::OnCreate(LPCREATESTRUCT /*lpCreateStruct*/) { return Default() == -1 ? -1 : 0; }

BOOL COXComboBoxVQ::OnClicked() { return TRUE; }

CSize COXComboBoxVQ::GetDropDownArrowSize()
{
    CSize size = COXBitmapButton::GetDropDownArrowSize();
    if (m_nArrowExtra != 0) size.cy += m_nArrowExtra + 2;
    return size;
}

// The base's arrow: its separator shows, since the separator switch is on and the flat look off.
void COXComboBoxVQ::DrawDropDownArrow(CDC* pDC, UINT nState, CRect arrowRect)
{
    COXBitmapButton::DrawDropDownArrow(pDC, nState, arrowRect);
}

/////////////////////////////////////////////////////////////////////////////
// Press, opening and selection

BOOL COXComboBoxVQ::CreateProfileMenu()
{
    if (::IsWindow(m_dlgProfileMenu.m_hWnd)) return TRUE;
    if (!m_dlgProfileMenu.Create(IDD_PROFILE_MENU, this)) return FALSE;
    m_dlgProfileMenu.m_pOwner = this;
    return TRUE;
}

void COXComboBoxVQ::OnLButtonDown(UINT /*nFlags*/, CPoint /*point*/)
{
    if (!IsButtonEnabled()) return;
    SetCapture();
    SetFocus();
    m_bMouseDown = TRUE;
    if (!CreateProfileMenu()) return;
    if (m_bMenuShown)
    {
        // The flag stays: the close message the pop-up posted when it lost the focus clears it.
        m_dlgProfileMenu.ShowWindow(SW_HIDE);
        return;
    }
    OnDropDown();
}

void COXComboBoxVQ::OnLButtonUp(UINT /*nFlags*/, CPoint /*point*/)
{
    if (!IsButtonEnabled()) return;
    // No default processing: the button never goes through its pushed state.
    ::ReleaseCapture();
    m_bMouseDown = FALSE;
}

void COXComboBoxVQ::OnDropDown()
{
    if (!CreateProfileMenu()) return;
    CRect rectButton, rectMenu;
    GetWindowRect(&rectButton);
    m_dlgProfileMenu.GetWindowRect(&rectMenu);
    // Above the button whatever the room there: the top may leave the screen.
    m_dlgProfileMenu.MoveWindow(rectButton.right - rectMenu.Width() - kMenuGap,
                                rectButton.top - rectMenu.Height() - kMenuGap, rectMenu.Width(), rectMenu.Height(),
                                TRUE);
    int nCategoryRow = 0, nProfileRow = 0;
    g_profileManager.GetCurrentPosition(&nCategoryRow, &nProfileRow);
    m_dlgProfileMenu.SetPosition(nCategoryRow, nProfileRow);
    m_dlgProfileMenu.ShowWindow(SW_SHOW);
    m_dlgProfileMenu.SetFocus();
    m_bMenuShown = TRUE;
    Invalidate(FALSE); // the face turns blue
}

LRESULT COXComboBoxVQ::OnProfileMenuClose(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    m_dlgProfileMenu.ShowWindow(SW_HIDE);
    m_bMenuShown = FALSE;
    Invalidate(FALSE);
    return 0;
}

LRESULT COXComboBoxVQ::OnProfileSelected(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    m_dlgProfileMenu.ShowWindow(SW_HIDE);
    g_profileManager.SelectProfileByTypeRow(m_dlgProfileMenu.m_nCategoryRow, m_dlgProfileMenu.m_nProfileRow);
    const AVOutputProfile* pProfile = g_profileManager.GetCurrentProfile();
    if (pProfile != NULL)
    {
        m_nCategoryIcon = IsCategoryIcon(pProfile->m_nCategory) ? pProfile->m_nCategory : 0;
        SetWindowText(pProfile->m_strDescShort);
        g_profileManager.AddRecentProfile(pProfile->m_nID);
    }
    CWnd* pParent = GetParent();
    if (pParent != NULL) pParent->PostMessage(WM_PROFILE_SELECTED, 0, 0);
    return 0;
}

/////////////////////////////////////////////////////////////////////////////
// Face

void COXComboBoxVQ::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CRect client;
    GetClientRect(&client);
    if (m_canvas.m_nWidth != client.Width() || m_canvas.m_nHeight != client.Height())
    {
        m_canvas.Create(client.Size());
        if (!m_canvas.IsValid()) m_canvas.Create(client.Size());
    }
    Graphics* pGraphics = m_canvas.GetGraphics();
    if (pGraphics == nullptr) return;

    const CRect item(lpDrawItemStruct->rcItem);
    const int left = item.left, top = item.top, width = item.Width(), height = item.Height();

    SolidBrush fill{Color(m_bMenuShown ? kFaceMenuShown : kFace)};
    pGraphics->FillRectangle(&fill, left, top, width, height);
    Pen outline(Color(kOutline), 1.0f);
    pGraphics->DrawRectangle(&outline, left, top, width - 1, height - 1);

    if (!IsCategoryIcon(m_nCategoryIcon)) m_nCategoryIcon = 0;
    CGDIPlusImage& icon = m_categoryIcons[m_nCategoryIcon];
    if (icon.IsLoaded())
        icon.DrawAt(pGraphics, (int)((float)left + kIconLeft),
                    (int)((float)top + (float)(height - kIconHeight) / 2.0f));

    FontFamily family(L"Arial");
    Font font(&family, kFontPoints, FontStyleRegular, UnitPoint);
    StringFormat format(0, LANG_NEUTRAL);
    format.SetAlignment(StringAlignmentNear);
    SolidBrush textBrush{Color(kTextColour)};
    // The box is not narrowed by the text's offset: a long text may run under the arrow.
    const RectF layout((REAL)(left + kTextLeft), (REAL)top + (REAL)(height - 8) / 2.0f - 3.0f,
                       (REAL)(width - (m_nArrowWidth + 2 - 5)), (REAL)height);
    const CString text = GetText();
    pGraphics->DrawString(text, -1, &font, layout, &format, &textBrush);

    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    m_canvas.Draw(pDC);

    if (HasDropDownArrow())
        DrawDropDownArrow(pDC, lpDrawItemStruct->itemState,
                          CRect(item.right - (m_nArrowWidth + 2), item.top + 5, item.right - 2, item.bottom - 5));
}
