// The properties window hosted the way the media-details dialog hosts it: categories and their
// order, sorting, the two views, the layout with parts hidden, painting, and editing by keyboard
// (Tab, Shift+Tab, Enter and Escape) under a real dialog.
#include "widgets/toolkit/OXPropertiesWnd.h"
#include "support/DialogTemplate.h"
#include "support/MessagePump.h"
#include "support/PixelCapture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// Walks one level only, in the tree's own order: NULL lists the root items, anything else the
// direct children of that item. A comparison with the result therefore checks the order as well as
// the content, and the properties inside a category need a call of their own.
std::vector<std::wstring> Texts(COXTreeCtrl& tree, HTREEITEM hParent)
{
    std::vector<std::wstring> texts;
    for (HTREEITEM h = hParent == NULL ? tree.GetRootItem() : tree.GetChildItem(hParent); h != NULL;
         h = tree.GetNextSiblingItem(h))
        texts.push_back(tree.GetItemText(h, 0).GetString());
    return texts;
}

// Hosts the properties window in a modeless dialog built in memory. The dialog stays hidden, so a
// test that needs focus, visibility or painted pixels has to show it first.
class PropertiesWnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::DialogTemplate dialogTemplate(WS_POPUP | WS_CAPTION, 0, 0, 240, 180, L"media details");
        dialogTemplate.Font(8, L"Tahoma");
        ASSERT_TRUE(dialog.CreateIndirect(dialogTemplate.Get()));
        ASSERT_TRUE(props.Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &dialog));
        // The window starts with an empty rectangle and gets its size here. The coordinates in the
        // layout and painting tests are all worked out from this 300 by 200.
        props.MoveWindow(0, 0, 300, 200);
    }
    void TearDown() override
    {
        // Destroying the dialog takes its child windows along while the C++ objects that wrap them
        // still exist. The check covers a SetUp that stopped before the dialog had a window, since
        // TearDown runs even then.
        if (dialog.m_hWnd != NULL) dialog.DestroyWindow();
    }
    // GetWindowRect answers in screen coordinates; converting them to client coordinates of props
    // makes the expected rectangles independent of where the dialog stands.
    CRect InWindow(CWnd& child)
    {
        CRect rect;
        child.GetWindowRect(rect);
        props.ScreenToClient(rect);
        return rect;
    }
    COXTreeCtrl& Tree() { return *props.GetPropertyTree(); }

    CDialog dialog;
    COXPropertiesWnd props;
};

TEST_F(PropertiesWnd, IsCreatedWithItsPartsAndWithoutAClientEdge)
{
    EXPECT_FALSE(props.GetExStyle() & WS_EX_CLIENTEDGE);
    // SetUp passes no control ID to Create, so this is the default one.
    EXPECT_EQ(0, props.GetDlgCtrlID());
    EXPECT_EQ(IDC_OXPROPERTIES_COMBO, props.GetComboBox()->GetDlgCtrlID());
    EXPECT_EQ(IDC_OXPROPERTIES_TREE, Tree().GetDlgCtrlID());
    EXPECT_EQ(IDC_OXPROPERTIES_PANE, props.GetDescriptionPane()->GetDlgCtrlID());
    EXPECT_EQ(2, props.GetToolBar()->GetCount());
    EXPECT_EQ((UINT)ID_OXPROPERTIES_CATEGORIZED, props.GetToolBar()->GetItemID(0));
    EXPECT_EQ(2, Tree().GetColumnsCount());
    EXPECT_TRUE(Tree().IsPropertyLook());
    EXPECT_TRUE(props.IsCategorized());
}

TEST_F(PropertiesWnd, KeepsCategoriesInCreationOrderAndPropertiesInInsertionOrder)
{
    props.SetSortProperties(FALSE);
    HTREEITEM hDuration = props.InsertProperty(L"Duration", L"00:01:00", NULL, L"A", NULL);
    props.InsertProperty(L"Size", L"640x480", NULL, L"B", NULL);
    // B was created in between, yet Bitrate joins the existing A instead of opening a second
    // category of that name. With sorting on it would also come before Duration, which is why
    // sorting is switched off above.
    props.InsertProperty(L"Bitrate", L"900 kb/s", NULL, L"A", NULL);
    ASSERT_NE(nullptr, hDuration);
    EXPECT_EQ((std::vector<std::wstring>{L"A", L"B"}), Texts(Tree(), NULL));
    EXPECT_EQ((std::vector<std::wstring>{L"Duration", L"Bitrate"}), Texts(Tree(), props.FindCategory(L"A")));
    EXPECT_EQ((std::vector<std::wstring>{L"Size"}), Texts(Tree(), props.FindCategory(L"B")));
    EXPECT_EQ(CString(L"00:01:00"), props.GetPropertyValue(hDuration));
    EXPECT_TRUE(Tree().ItemIsExpanded(props.FindCategory(L"A")));
    // Rows: A, Duration, Bitrate, B, Size.
    EXPECT_EQ(5, Tree().GetItemCount());
}

TEST_F(PropertiesWnd, PutsPropertiesWithoutACategoryFirstNewestOnTopWhenNotSorting)
{
    props.SetSortProperties(FALSE);
    props.InsertProperty(L"Codec", L"h264", NULL, L"Video", NULL);
    // Each property without a category goes to the very top: File lands above Video, then Format
    // above File, which gives Format, File, Video.
    props.InsertProperty(L"File", L"a.avi", NULL, NULL, NULL);
    props.InsertProperty(L"Format", L"AVI", NULL, NULL, NULL);
    EXPECT_EQ((std::vector<std::wstring>{L"Format", L"File", L"Video"}), Texts(Tree(), NULL));

    // The properties inserted while sorting was off must end up in order too, not just the new
    // one: Format, File becomes Audio, File, Format. Video would come last by name as well, so
    // this list does not tell whether categories are sorted.
    props.SetSortProperties(TRUE);
    props.InsertProperty(L"Audio", L"mp3", NULL, NULL, NULL);
    EXPECT_EQ((std::vector<std::wstring>{L"Audio", L"File", L"Format", L"Video"}), Texts(Tree(), NULL));
}

TEST_F(PropertiesWnd, FindsCategoryItemsOnly)
{
    props.SetSortProperties(FALSE);
    // This property stands at the root with the same text as the category and comes before it, so
    // a search that compared only the text would return the wrong item.
    HTREEITEM hCategoryProperty = props.InsertProperty(L"A", L"property named like the category", NULL, NULL, NULL);
    props.InsertProperty(L"Width", L"640", NULL, L"A", NULL);
    HTREEITEM hCategory = props.FindCategory(L"A");
    ASSERT_NE(nullptr, hCategory);
    EXPECT_NE(hCategoryProperty, hCategory);
    EXPECT_FALSE(props.IsProperty(hCategory));
    EXPECT_EQ(nullptr, props.FindCategory(L"a")); // exact, case-sensitive
    // An empty category name is a category; NULL is none.
    props.InsertProperty(L"Loose", L"", NULL, L"", NULL);
    EXPECT_NE(nullptr, props.FindCategory(L""));
}

TEST_F(PropertiesWnd, SwitchesBetweenAlphabeticAndCategorizedViews)
{
    props.SetSortProperties(FALSE);
    props.InsertProperty(L"Duration", L"1", NULL, L"General", NULL);
    props.InsertProperty(L"Size", L"2", NULL, L"Video", NULL);
    props.InsertProperty(L"Bitrate", L"3", NULL, L"General", NULL);

    // The same WM_COMMAND a click on the toolbar button sends. The alphabetic view sorts although
    // SetSortProperties is FALSE, and it drops the category rows, so three items remain of five.
    props.SendMessage(WM_COMMAND, ID_OXPROPERTIES_ALPHABETIC);
    EXPECT_FALSE(props.IsCategorized());
    EXPECT_EQ((std::vector<std::wstring>{L"Bitrate", L"Duration", L"Size"}), Texts(Tree(), NULL));
    EXPECT_EQ(nullptr, props.FindCategory(L"General"));
    EXPECT_EQ(3, Tree().GetItemCount());
    // The toolbar shows the view.
    props.GetToolBar()->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    EXPECT_TRUE(props.GetToolBar()->SendMessage(TB_GETSTATE, ID_OXPROPERTIES_ALPHABETIC) & TBSTATE_CHECKED);
    EXPECT_FALSE(props.GetToolBar()->SendMessage(TB_GETSTATE, ID_OXPROPERTIES_CATEGORIZED) & TBSTATE_CHECKED);

    props.SendMessage(WM_COMMAND, ID_OXPROPERTIES_CATEGORIZED);
    EXPECT_TRUE(props.IsCategorized());
    EXPECT_EQ((std::vector<std::wstring>{L"General", L"Video"}), Texts(Tree(), NULL));
    // The way back does not restore the insertion order: Duration was inserted before Bitrate, but
    // the properties keep the alphabetical order of the other view.
    EXPECT_EQ((std::vector<std::wstring>{L"Bitrate", L"Duration"}), Texts(Tree(), props.FindCategory(L"General")));
    EXPECT_EQ((std::vector<std::wstring>{L"Size"}), Texts(Tree(), props.FindCategory(L"Video")));
    // No MFC message loop runs in this test, so the idle message that refreshes the button states
    // has to be sent by hand before they are read.
    props.GetToolBar()->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    EXPECT_TRUE(props.GetToolBar()->SendMessage(TB_GETSTATE, ID_OXPROPERTIES_CATEGORIZED) & TBSTATE_CHECKED);
    EXPECT_FALSE(props.GetToolBar()->SendMessage(TB_GETSTATE, ID_OXPROPERTIES_ALPHABETIC) & TBSTATE_CHECKED);
}

TEST_F(PropertiesWnd, LaysOutItsPartsAndGivesTheTreeTheRestLessOnePixel)
{
    CRect client;
    props.GetClientRect(client);
    ASSERT_EQ(CRect(0, 0, 300, 200), client);
    // Everything shown: combo box, toolbar of 25, pane of 50 at the bottom.
    CRect combo;
    // The combo box height is measured, not assumed, because it depends on the font. The positions
    // below it are given relative to h1.
    props.GetComboBox()->GetClientRect(combo);
    const int h1 = combo.Height();
    EXPECT_GT(h1, 0);
    EXPECT_EQ(CRect(0, h1, 300, h1 + 25), InWindow(*props.GetToolBar()));
    EXPECT_EQ(CRect(0, 150, 300, 200), InWindow(*props.GetDescriptionPane()));
    // One pixel stays free on each side for the border: the toolbar ends at h1 + 25, so the tree
    // starts at h1 + 26, and the pane starts at 200 - 50 = 150, so the tree ends at 149.
    EXPECT_EQ(CRect(1, h1 + 25 + 1, 299, 149), InWindow(Tree()));

    props.ShowComboBox(FALSE);
    props.ShowToolBar(FALSE);
    props.ShowDescription(FALSE);
    EXPECT_EQ(CRect(1, h1 + 25 + 1, 299, 149), InWindow(Tree())); // not before the next WM_SIZE
    props.MoveWindow(0, 0, 300, 200);
    // Moving a window to the size it already has sends no WM_SIZE, so the message is sent
    // explicitly to make the new layout happen.
    props.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 200));
    EXPECT_EQ(CRect(1, 1, 299, 199), InWindow(Tree()));
}

TEST_F(PropertiesWnd, PaintsTheTreeBorderInTheFrameSkinsColours)
{
    // Without the combo box and toolbar the tree starts at y = 1, which gives pixel positions that
    // do not depend on the combo box height. The description pane stays.
    props.ShowComboBox(FALSE);
    props.ShowToolBar(FALSE);
    props.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 200));
    // The dialog was created hidden and has to be shown before anything is painted; topmost keeps
    // ordinary windows from covering it.
    dialog.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
    props.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    testsupport::PumpUntilIdle();
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    struct Pixel
    {
        // Client coordinates of props. A rectangle excludes its right and bottom edges, so the
        // border around the tree lies in column 299 and row 149. The pane starts at row 150, which
        // puts its box at 150 + 4 = 154.
        int x, y;
        COLORREF colour;
    };
    // The tree (1,1,299,149) framed one pixel out; the pane's face below it and its box from 4 down.
    for (const Pixel& p :
         {Pixel{0, 0, shadow}, Pixel{150, 0, shadow}, Pixel{0, 100, shadow}, Pixel{299, 100, shadow},
          Pixel{150, 149, shadow}, Pixel{150, 151, face}, Pixel{150, 154, shadow}, Pixel{150, 170, face}})
        EXPECT_EQ(p.colour, testsupport::ClientPixel(props.m_hWnd, p.x, p.y)) << p.x << "," << p.y;
}

TEST_F(PropertiesWnd, ShowsTheSelectedPropertysNameAndDescription)
{
    props.SetSortProperties(FALSE);
    HTREEITEM hItem = props.InsertProperty(L"Duration", L"1", L"How long it plays", L"General", NULL);
    Tree().SelectItem(hItem);
    EXPECT_EQ(hItem, props.GetSelectedProperty());
    EXPECT_EQ(CString(L"Duration"), props.GetDescriptionPane()->GetName());
    EXPECT_EQ(CString(L"How long it plays"), props.GetDescriptionPane()->GetDescription());
    // A category is not a property, so selecting one reports NULL and clears the name left by the
    // previous selection.
    Tree().SelectItem(props.FindCategory(L"General"));
    EXPECT_EQ(nullptr, props.GetSelectedProperty());
    EXPECT_EQ(CString(L""), props.GetDescriptionPane()->GetName());
}

// Republishes the base class's font members as public, so that the test can read them.
class FontPane : public COXPropertyDescriptionPane
{
public:
    using COXPropertyDescriptionPane::m_fontDescription;
    using COXPropertyDescriptionPane::m_fontName;
};

TEST(PropertyDescriptionPane, NamesInTahomaBoldAndDescribesInTahoma)
{
    // The pane never gets a window here: both fonts must exist from construction on, and the texts
    // must be kept without one.
    FontPane pane;
    struct Case
    {
        CFont* pFont;
        LONG lWeight;
    };
    for (const Case& c : {Case{&pane.m_fontName, FW_BOLD}, Case{&pane.m_fontDescription, FW_NORMAL}})
    {
        LOGFONT lf = {};
        ASSERT_TRUE(c.pFont->GetLogFont(&lf));
        EXPECT_STREQ(L"Tahoma", lf.lfFaceName);
        EXPECT_EQ(c.lWeight, lf.lfWeight);
        EXPECT_LT(lf.lfHeight, 0); // a character height of 8.5 points
    }
    pane.SetDescription(NULL, L"text");
    EXPECT_EQ(CString(L""), pane.GetName());
    EXPECT_EQ(CString(L"text"), pane.GetDescription());
}

// Delivers a key press the way the message loop does: the windows' pre-translation first.
void PressKey(CDialog& dialog, HWND hWnd, UINT vk, bool shift = false)
{
    BYTE keys[256];
    ::GetKeyboardState(keys);
    const BYTE oldShift = keys[VK_SHIFT];
    // The high bit marks a key as down. A message carries no Shift state, so the handlers can only
    // learn of it from this table.
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    ::SetKeyboardState(keys);
    MSG msg = {hWnd, WM_KEYDOWN, vk, 1, 0, {0, 0}};
    // Offers the message to the target window first and then to its parents up to the dialog. If
    // one of them takes it, it must not be dispatched as well, or the key would act twice.
    if (!CWnd::WalkPreTranslateTree(dialog.m_hWnd, &msg))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    // The table belongs to the whole thread, so a Shift left down would turn the next plain Tab
    // into Shift+Tab.
    keys[VK_SHIFT] = oldShift;
    ::SetKeyboardState(keys);
}

TEST_F(PropertiesWnd, TabSavesAndOpensTheNextPropertysEditorShiftTabThePrevious)
{
    // Sorted by name the order would be One, Three, Two, and Tab from the first property would not
    // lead to the second.
    props.SetSortProperties(FALSE);
    CEdit editors[3];
    HTREEITEM items[3];
    const wchar_t* names[] = {L"One", L"Two", L"Three"};
    const wchar_t* values[] = {L"v1", L"v2", L"v3"};
    for (int i = 0; i < 3; ++i) items[i] = props.InsertProperty(names[i], values[i], NULL, L"A", &editors[i]);
    dialog.ShowWindow(SW_SHOW);
    dialog.SetForegroundWindow();

    // Selecting a property is enough to start its edit; the editor's window exists from then on,
    // as a child of the tree and not of the properties window.
    Tree().SelectItem(items[0]);
    ASSERT_EQ(&editors[0], props.GetActiveEditor());
    ASSERT_NE(nullptr, editors[0].m_hWnd);
    EXPECT_EQ(IDC_OXPROPERTIES_EDITOR, editors[0].GetDlgCtrlID());
    EXPECT_EQ(Tree().m_hWnd, ::GetParent(editors[0].m_hWnd));
    CString text;
    editors[0].GetWindowText(text);
    EXPECT_EQ(CString(L"v1"), text);
    editors[0].SetWindowText(L"changed");
    editors[0].SetFocus();
    ASSERT_EQ(editors[0].m_hWnd, ::GetFocus());

    PressKey(dialog, editors[0].m_hWnd, VK_TAB);
    EXPECT_EQ(CString(L"changed"), props.GetPropertyValue(items[0]));
    EXPECT_EQ(&editors[1], props.GetActiveEditor());
    EXPECT_EQ(items[1], props.GetEditedProperty());
    EXPECT_EQ(editors[1].m_hWnd, ::GetFocus());
    editors[1].GetWindowText(text);
    EXPECT_EQ(CString(L"v2"), text);
    EXPECT_FALSE(editors[0].IsWindowVisible());

    editors[1].SetWindowText(L"second");
    // Shift+Tab saves like Tab before it moves back. The first editor then reopens with the stored
    // "changed", not with the original "v1".
    PressKey(dialog, editors[1].m_hWnd, VK_TAB, true);
    EXPECT_EQ(CString(L"second"), props.GetPropertyValue(items[1]));
    EXPECT_EQ(&editors[0], props.GetActiveEditor());
    EXPECT_EQ(items[0], props.GetEditedProperty());
    editors[0].GetWindowText(text);
    EXPECT_EQ(CString(L"changed"), text);

    // Escape in the editor ends the edit without saving; Enter saves.
    editors[0].SetWindowText(L"dropped");
    PressKey(dialog, editors[0].m_hWnd, VK_ESCAPE);
    EXPECT_EQ(nullptr, props.GetEditedProperty());
    EXPECT_EQ(CString(L"changed"), props.GetPropertyValue(items[0]));
    Tree().SelectItem(items[2]);
    ASSERT_EQ(&editors[2], props.GetActiveEditor());
    editors[2].SetWindowText(L"kept");
    editors[2].SetFocus();
    // Unlike Tab, Enter saves without opening another editor, so no property is being edited
    // afterwards.
    PressKey(dialog, editors[2].m_hWnd, VK_RETURN);
    EXPECT_EQ(nullptr, props.GetEditedProperty());
    EXPECT_EQ(CString(L"kept"), props.GetPropertyValue(items[2]));
}

// The media-details dialog in its modal loop: keys reach the dialog unless an edit takes them.
class ModalDetails : public CDialog
{
public:
    COXPropertiesWnd props;
    CEdit editor;
    HTREEITEM hItem = NULL;
    CString valueAtClose;
    HTREEITEM editedAtClose = NULL;
    bool tabbedAway = false;

protected:
    // The two Escapes are posted, not sent, so they wait until the modal loop runs and arrive in
    // that order: the editor's first, the tree's second.
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        props.Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this);
        props.MoveWindow(0, 0, 300, 200);
        props.SetSortProperties(FALSE);
        hItem = props.InsertProperty(L"Duration", L"1", NULL, L"General", &editor);
        props.GetPropertyTree()->SelectItem(hItem); // the edit starts
        editor.SetWindowText(L"typed");
        editor.SetFocus();
        // Escape in the editor ends the edit only; Escape in the tree then closes the dialog.
        ::PostMessageW(editor.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 1);
        ::PostMessageW(props.GetPropertyTree()->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 1);
        SetTimer(1, 20000, NULL); // bounded: a dialog that never closes ends the test
        // FALSE tells the dialog manager that the focus has been set already; TRUE would move it
        // to the first control.
        return FALSE;
    }
    void OnCancel() override
    {
        // Both results are recorded before the base class ends the dialog, because the tree and
        // its items are gone once DoModal returns.
        valueAtClose = props.GetPropertyValue(hItem);
        editedAtClose = props.GetEditedProperty();
        CDialog::OnCancel();
    }
    // 99 differs from IDCANCEL, so a timeout shows up as a failed comparison. It also bypasses
    // OnCancel, which leaves valueAtClose empty.
    afx_msg void OnTimer(UINT_PTR) { EndDialog(99); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ModalDetails, CDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()

TEST(PropertiesWndInADialog, EscapeInTheTreeClosesTheDialogAndInTheEditorOnlyEndsTheEdit)
{
    testsupport::DialogTemplate dialogTemplate(WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 240, 180, L"media details");
    dialogTemplate.Font(8, L"Tahoma");
    ModalDetails details;
    // Only remembers the template; the window is created in DoModal, so dialogTemplate has to live
    // until that returns.
    ASSERT_TRUE(details.InitModalIndirect(dialogTemplate.Get()));
    EXPECT_EQ(IDCANCEL, details.DoModal());
    // "typed" was dropped by the first Escape. Had that key closed the dialog directly, the edit
    // would still have been open and editedAtClose would hold the item.
    EXPECT_EQ(CString(L"1"), details.valueAtClose);
    EXPECT_EQ(nullptr, details.editedAtClose);
}

} // namespace
