/*
 * Fills two side-by-side lists in a small pop-up: a category row that turns hot refills the
 * profile list, and a picked profile is reported to the owner. Both notifications carry the
 * sending list's control ID in wParam and the row in lParam. The handlers keep the rows in
 * m_nCategoryRow and m_nProfileRow, which FillProfileList reads, so the rows are set before a
 * refill or a report. OnInitDialog creates the lists, so the window must exist before SetPosition
 * is called.
 */
#include "app/mainwindow/DialogProfileMenu.h"
#include "core/PrivateMessages.h"
#include "profiles/ProfileManager.h"

namespace
{

const int kMenuWidth = 480;
const int kMenuHeight = 180;
const int kCategoryListWidth = 150;
const DWORD kListStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP;

} // namespace

IMPLEMENT_DYNAMIC(CDialogProfileMenu, CDialog)

BEGIN_MESSAGE_MAP(CDialogProfileMenu, CDialog)
    ON_MESSAGE(WM_PROFILE_LIST_HOT, &CDialogProfileMenu::OnProfileListHot)
    ON_MESSAGE(WM_PROFILE_SELECTED, &CDialogProfileMenu::OnProfileListPick)
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CDialogProfileMenu::CDialogProfileMenu(CWnd* pParent)
    : CDialog(IDD_PROFILE_MENU, pParent), m_nCategoryRow(0), m_nProfileRow(0), m_pOwner(NULL)
{
}

CDialogProfileMenu::~CDialogProfileMenu()
{
    // Done here, while the list members still exist: they are destroyed after this body. A dialog
    // that was never created has no window to destroy.
    if (::IsWindow(m_hWnd)) DestroyWindow();
}

BOOL CDialogProfileMenu::OnInitDialog()
{
    CDialog::OnInitDialog();
    MoveWindow(0, 0, kMenuWidth, kMenuHeight, TRUE);

    m_listCategories.Create(this, CRect(0, 0, kCategoryListWidth, kMenuHeight), IDC_PROFILE_CATEGORY_LIST, kListStyle);
    m_listProfiles.Create(this, CRect(kCategoryListWidth, 0, kMenuWidth, kMenuHeight), IDC_PROFILE_LIST, kListStyle);

    // The set of categories never changes after loading: filled once.
    for (INT_PTR i = 0; i < g_profileManager.m_categories.GetSize(); ++i)
    {
        const AVOutputProfileTypeData* pCategory = g_profileManager.m_categories[i];
        // Skipped categories take no row, so a list row can be lower than the index in
        // m_categories.
        if (!pCategory->m_bUsed) continue;
        m_listCategories.InsertItem(pCategory->m_strName, CString(), pCategory->m_nIconIndex, HTMLLIST_KIND_CATEGORY,
                                    0);
    }
    FillProfileList();
    return TRUE;
}

void CDialogProfileMenu::SetPosition(int nCategoryRow, int nProfileRow)
{
    m_nCategoryRow = nCategoryRow;
    m_nProfileRow = nProfileRow;
    FillProfileList();
}

void CDialogProfileMenu::FillProfileList()
{
    AVOutputProfileArray profiles;
    g_profileManager.GetProfilesOfType(m_nCategoryRow, &profiles);
    m_listProfiles.DeleteAllItems();
    for (INT_PTR i = 0; i < profiles.GetSize(); ++i)
    {
        // A recent ID without a profile hides itself and every later recent entry.
        const AVOutputProfile* pProfile = profiles[i];
        if (pProfile == NULL) break;
        m_listProfiles.InsertItem(pProfile->m_strDescShort, pProfile->m_strDescLong, pProfile->m_nProfileIcon,
                                  HTMLLIST_KIND_PROFILE, 0);
    }
    // A row outside the list, as in an empty one, highlights nothing.
    if (m_nCategoryRow >= 0 && m_nCategoryRow < m_listCategories.GetItemCount())
    {
        m_listCategories.SetSelected(m_nCategoryRow);
        m_listCategories.EnsureVisible(m_nCategoryRow);
    }
    if (m_nProfileRow >= 0 && m_nProfileRow < m_listProfiles.GetItemCount())
    {
        m_listProfiles.SetSelected(m_nProfileRow);
        m_listProfiles.EnsureVisible(m_nProfileRow);
    }
}

LRESULT CDialogProfileMenu::OnProfileListHot(WPARAM wParam, LPARAM lParam)
{
    // Hot rows of the profile list change nothing.
    if (wParam != IDC_PROFILE_CATEGORY_LIST) return 0;
    m_nCategoryRow = (int)lParam;
    // The old row belongs to the previous category: row 7 would highlight nothing in a list of
    // three.
    m_nProfileRow = 0;
    FillProfileList();
    return 0;
}

LRESULT CDialogProfileMenu::OnProfileListPick(WPARAM wParam, LPARAM lParam)
{
    // A click on a category only switches the category (through the hot row).
    if (wParam != IDC_PROFILE_LIST) return 0;
    m_nProfileRow = (int)lParam;
    // The message carries no row; the choice is in the two row members, and SendMessage returns
    // after the owner has handled it.
    if (m_pOwner != NULL) m_pOwner->SendMessage(WM_PROFILE_SELECTED, 0, 0);
    return 0;
}

void CDialogProfileMenu::OnKillFocus(CWnd* pNewWnd)
{
    const HWND hNew = pNewWnd != NULL ? pNewWnd->m_hWnd : NULL;
    if (m_pOwner == NULL) return;
    if (hNew != NULL && (hNew == m_listCategories.m_hWnd || hNew == m_listProfiles.m_hWnd || hNew == m_hWnd ||
                         hNew == m_pOwner->m_hWnd))
        return;
    // Posted, so that the owner acts after this focus change is over. A NULL pNewWnd, as when
    // another program takes the focus, also ends here.
    m_pOwner->PostMessage(WM_PROFILE_MENU_CLOSE, 0, 0);
}
