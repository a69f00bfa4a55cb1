/*
 * Works the folder picker from outside, the way a user would, and checks what the edit, the saved
 * history and the dialog's members hold afterwards. The drop action occupies the test thread for
 * as long as the picker is up, so a second thread finds the picker by process and title, reads and
 * works its controls, and closes it. What that thread sees is carried out in captured locals and
 * is compared only after the thread has been joined. The last test needs no window and checks the
 * constructor's arguments alone.
 */
#include "widgets/toolkit/OXDropEdit.h"
#include "widgets/toolkit/OXFolderPickerDlg.h"
#include "ShellTestSupport.h"
#include "ToolkitProfile.h"
#include "support/DialogTemplate.h"
#include "support/MessagePump.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <thread>

using shelltest::TempFolder;

namespace
{

const UINT kEditId = 100;
// The picker's title starts with this string, and the driver threads search for it by
// kEditCaption, so the resource and the literal must stay equal or the picker is not found.
const UINT kEditCaptionId = 28990; // "Choose the output folder", in the suite's resources
const wchar_t kEditCaption[] = L"Choose the output folder";

typedef COXBaseBrowseDirEdit<COXEdit> BrowseEdit;

// The host: a dialog with a folder-browsing edit on the toolkit's own drop action.
class PickerHost : public ::testing::Test
{
protected:
    // A failed ASSERT here makes the framework skip the test body but still run TearDown, which
    // therefore checks for a window before destroying it.
    void SetUp() override
    {
        testsupport::DialogTemplate dialogTemplate(WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 220, 60, L"picker host");
        dialogTemplate.Font(8, L"Tahoma");
        dialogTemplate.AddItem(testsupport::DialogTemplate::kEdit, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 7, 7, 200,
                               14, kEditId);
        ASSERT_TRUE(dialog.CreateIndirect(dialogTemplate.Get()));
        ASSERT_TRUE(edit.SubclassDlgItem(kEditId, &dialog));
        testsupport::PumpPending(); // the frame change that makes room for the button
    }
    void TearDown() override
    {
        if (::IsWindow(dialog.m_hWnd)) dialog.DestroyWindow();
    }

    // Runs the drop action on this thread while `drive` works the picker from another; returns
    // whether the picker showed.
    bool DropWhile(const std::function<void(HWND picker)>& drive)
    {
        const std::wstring title = std::wstring(kEditCaption) + L" [ Root Folder - Desktop ]";
        // Written on the driver thread and read only after join(), which orders the two accesses
        // without a lock.
        bool shown = false;
        std::thread driver(
            [&]
            {
                testsupport::WindowQuery query;
                // Limits the search to this process, so a window with the same title elsewhere is
                // not taken for the picker.
                query.processId = ::GetCurrentProcessId();
                query.title = title;
                query.visibleOnly = true;
                const HWND picker = testsupport::WaitForTopWindow(query);
                if (picker == NULL) return;
                shown = true;
                // `drive` must close the picker itself, with IDOK or IDCANCEL, because nothing
                // else here does.
                drive(picker);
            });
        // The driver has to be running before this call, since the call holds the thread while the
        // picker is open.
        edit.OnDropButton();
        driver.join();
        return shown;
    }

    static std::wstring Text(HWND window) { return testsupport::WindowText(window); }
    // On the driver's thread, which has no window to pump: looks again until `done` holds or the
    // harness's patience ends.
    static bool WaitFor(const std::function<bool()>& done)
    {
        // Adds up the requested sleeps rather than real time, so the wait can last longer than the
        // limit.
        for (DWORD waited = 0; waited < testsupport::kHarnessTimeoutMs; waited += 10)
        {
            if (done()) return true;
            ::Sleep(10);
        }
        // One last look, so a condition that came true during the final sleep still counts.
        return done();
    }
    // For TVGN_ROOT and TVGN_CARET the tree ignores `item`, so callers pass NULL. NULL comes back
    // when there is no such item.
    static HTREEITEM Next(HWND tree, HTREEITEM item, UINT code)
    {
        return reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
    }
    // The tree fills a buffer on this thread's stack, which works because both threads share a
    // process and SendMessage returns only after the tree has answered. The buffer starts zeroed,
    // so an item that cannot be read gives an empty string.
    static std::wstring ItemText(HWND tree, HTREEITEM item)
    {
        WCHAR text[MAX_PATH] = {};
        TVITEMW info = {};
        info.mask = TVIF_TEXT;
        info.hItem = item;
        info.pszText = text;
        info.cchTextMax = MAX_PATH;
        ::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&info));
        return text;
    }
    // Searches forward only, so `first` must be the first child for the whole level to be covered.
    // The match is exact, case included.
    static HTREEITEM Sibling(HWND tree, HTREEITEM first, const wchar_t* text)
    {
        for (HTREEITEM item = first; item != NULL; item = Next(tree, item, TVGN_NEXT))
        {
            if (ItemText(tree, item) == text) return item;
        }
        return NULL;
    }
    // Sent, not posted: the picker's handler has finished when this returns, so callers can read
    // the outcome at once.
    static void Command(HWND picker, int id)
    {
        ::SendMessageW(picker, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                       reinterpret_cast<LPARAM>(testsupport::FindControl(picker, id)));
    }

    // Members are destroyed in reverse order, edit first and app last. TearDown has already
    // destroyed the windows by then.
    toolkittest::TestProfileApp app;
    TempFolder temp;
    CDialog dialog;
    BrowseEdit edit{kEditCaptionId};
};

CString HistoryValue(const toolkittest::TestProfileApp& app)
{
    WCHAR text[1024] = {};
    DWORD size = sizeof(text);
    if (::RegGetValueW(HKEY_CURRENT_USER, app.SectionKey(L"HistoryCombo"), L"Current Folder", RRF_RT_REG_SZ, NULL, text,
                       &size) != ERROR_SUCCESS)
        return L"<none>";
    return text;
}

} // namespace

TEST_F(PickerHost, PicksAnotherFolderFromTheTreeAndRemembersIt)
{
    // "start" and "other" share a parent, so the test can later reach "other" by going up from the
    // selected item and along that parent's children.
    const CString start = temp.Folder(L"start");
    const CString other = temp.Folder(L"other\\deep");
    const CString otherPath = temp.PathOf(L"other");
    edit.SetPath(start);

    std::wstring initialCombo, initialSelection, afterMissing, afterClick, afterUntick, rootAfterUntick;
    std::wstring selectedAfterUntick;
    // Both begin at the value that fails the checks below, so they pass only if the driver really
    // looked.
    bool toolbarShown = true, desktopFirst = false;
    ASSERT_TRUE(DropWhile(
        [&](HWND picker)
        {
            const HWND combo = testsupport::FindControl(picker, IDC_OXFOLDERPICKER_FOLDER);
            const HWND tree = testsupport::FindControl(picker, IDC_OXFOLDERPICKER_TREE);
            initialCombo = Text(combo);
            const HTREEITEM selected = Next(tree, NULL, TVGN_CARET);
            initialSelection = ItemText(tree, selected);
            desktopFirst = ItemText(tree, Next(tree, NULL, TVGN_ROOT)) == L"Desktop";
            const HWND bar = ::FindWindowExW(picker, NULL, NULL, NULL);
            toolbarShown = false;
            for (HWND child = bar; child != NULL; child = ::FindWindowExW(picker, child, NULL, NULL))
            {
                // A toolbar that exists but is hidden is accepted; only a visible one counts.
                if (::GetDlgCtrlID(child) == AFX_IDW_TOOLBAR && ::IsWindowVisible(child)) toolbarShown = true;
            }

            // A path that does not exist: "->" leaves the tree as it is.
            ::SendMessageW(combo, WM_SETTEXT, 0,
                           reinterpret_cast<LPARAM>(static_cast<LPCWSTR>(temp.PathOf(L"missing"))));
            Command(picker, IDC_OXFOLDERPICKER_OPEN);
            afterMissing = ItemText(tree, Next(tree, NULL, TVGN_CARET));

            // Another folder clicked in the tree: its path in the combo.
            const HTREEITEM otherItem =
                Sibling(tree, Next(tree, Next(tree, selected, TVGN_PARENT), TVGN_CHILD), L"other");
            ::SendMessageW(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(otherItem));
            // The item was scrolled into view first, because the click goes to a real screen
            // position.
            RECT itemRect = {};
            memcpy(&itemRect, &otherItem, sizeof(otherItem)); // TVM_GETITEMRECT takes the item in the rectangle
            ::SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&itemRect));
            // TRUE limited the rectangle to the item's text, so the centre falls on the label. A
            // rectangle from (40, 32) to (80, 48) gives (60, 40).
            POINT centre = {(itemRect.left + itemRect.right) / 2, (itemRect.top + itemRect.bottom) / 2};
            ::ClientToScreen(tree, &centre);
            testsupport::ClickAt(centre);
            // The combo may change after the click call has returned, hence the polling. A timeout
            // is not reported here, but the text read next is compared at the end.
            WaitFor([&] { return Text(combo) == std::wstring(otherPath); });
            afterClick = Text(combo);

            // Without the "Desktop" item the tree is rebuilt from the desktop's own objects.
            ::SendMessageW(testsupport::FindControl(picker, IDC_OXFOLDERPICKER_DESKTOP_ITEM), BM_CLICK, 0, 0);
            // The rebuild makes the item handles fetched earlier stale, so the root and the
            // selection are asked for again.
            rootAfterUntick = ItemText(tree, Next(tree, NULL, TVGN_ROOT));
            selectedAfterUntick = ItemText(tree, Next(tree, NULL, TVGN_CARET));
            afterUntick = Text(combo);

            Command(picker, IDOK);
        }));

    EXPECT_EQ(std::wstring(start), initialCombo);
    EXPECT_EQ(L"start", initialSelection);
    EXPECT_TRUE(desktopFirst);
    EXPECT_FALSE(toolbarShown);
    EXPECT_EQ(L"start", afterMissing);
    EXPECT_EQ(std::wstring(otherPath), afterClick);
    EXPECT_NE(L"Desktop", rootAfterUntick);
    // An empty text would also differ from "Desktop", so the check above needs this one.
    EXPECT_FALSE(rootAfterUntick.empty());
    EXPECT_EQ(L"other", selectedAfterUntick);
    EXPECT_EQ(std::wstring(otherPath), afterUntick);

    EXPECT_EQ(otherPath, edit.GetPath());
    const CString history = HistoryValue(app);
    // Only the start of the value is compared, over the length of the path, so the newest folder
    // must come first and whatever follows it is not checked.
    EXPECT_EQ(otherPath, history.Left(otherPath.GetLength())) << static_cast<const char*>(CStringA(history));
    EXPECT_EQ(edit.m_hWnd, ::GetFocus());
}

TEST_F(PickerHost, CancelFromTheDropButtonKeepsTheEdit)
{
    const CString start = temp.Folder(L"kept");
    edit.SetPath(start);
    CRect window;
    edit.GetWindowRect(&window);
    // The drop button at the edit's right end, in screen coordinates.
    const LPARAM onButton = MAKELPARAM(window.right - 4, window.CenterPoint().y);
    // The edit reports its button as HTBORDER, and the same hit code goes with the mouse messages
    // below.
    ASSERT_EQ(HTBORDER, edit.SendMessage(WM_NCHITTEST, 0, onButton));

    std::wstring selected;
    bool shown = false;
    // DropWhile calls OnDropButton directly; this driver is written out so that the picker can be
    // opened through the button's mouse messages instead.
    std::thread driver(
        [&]
        {
            testsupport::WindowQuery query;
            query.processId = ::GetCurrentProcessId();
            query.title = std::wstring(kEditCaption) + L" [ Root Folder - Desktop ]";
            query.visibleOnly = true;
            const HWND picker = testsupport::WaitForTopWindow(query);
            if (picker == NULL) return;
            shown = true;
            const HWND tree = testsupport::FindControl(picker, IDC_OXFOLDERPICKER_TREE);
            selected = ItemText(tree, Next(tree, NULL, TVGN_CARET));
            Command(picker, IDCANCEL);
        });
    edit.SendMessage(WM_NCLBUTTONDOWN, HTBORDER, onButton);
    edit.SendMessage(WM_NCLBUTTONUP, HTBORDER, onButton);
    driver.join();
    ASSERT_TRUE(shown);
    EXPECT_EQ(L"kept", selected);
    EXPECT_EQ(start, edit.GetPath());
}

TEST(FolderPickerDialogTest, TakesItsArgumentsAndCaption)
{
    // Only the file-showing flag is TRUE, so passing it to the wrong member would show up in the
    // checks.
    COXFolderPickerDlg picker(L"C:\\x", L"C:\\", FALSE, FALSE, FALSE, TRUE, L"avi|mpg", FALSE, NULL,
                              IDS_OXFOLDERPICKER_CAPTION);
    EXPECT_EQ(CString(L"Picker Folder"), picker.GetCaptionText());
    EXPECT_EQ(CString(L"C:\\x"), picker.GetSelectedFolder());
    EXPECT_EQ(CString(L"C:\\"), picker.m_sRootFolder);
    EXPECT_EQ(CString(L"avi|mpg"), picker.m_sFileFilter);
    EXPECT_FALSE(picker.m_bDisplayDesktopItem);
    EXPECT_FALSE(picker.m_bShowPopupMenu);
    EXPECT_FALSE(picker.m_bOnlyFileSystemFolders);
    EXPECT_TRUE(picker.m_bShowFiles);
    EXPECT_FALSE(picker.m_bNotifyError);
    EXPECT_EQ(COXHistoryCombo::TBPRightCenter, picker.m_comboHistory.GetToolbarPosition());
    // NULL folders and a NULL filter must be accepted, and this caption ID is expected to give an
    // empty string.
    COXFolderPickerDlg noCaption(NULL, NULL, TRUE, TRUE, TRUE, FALSE, NULL, TRUE, NULL, 4999);
    EXPECT_EQ(CString(), noCaption.GetCaptionText());
}
