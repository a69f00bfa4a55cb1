#include "widgets/toolkit/OXBrowseDirEditVQ.h"
#include "ToolkitTestHost.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>
#include <algorithm>

using toolkittest::HostWindow;
using toolkittest::SendChar;
using toolkittest::SendKey;

namespace {

class CountingDropEdit : public COXDropEdit<COXEdit> {
public:
    int drops = 0;
    void OnDropButton() override { ++drops; }
};

// Holds the given modifier keys down in this thread's keyboard state while it lives.
class HeldKeys {
public:
    explicit HeldKeys(std::initializer_list<int> keys)
    {
        ::GetKeyboardState(m_saved);
        BYTE state[256];
        memcpy(state, m_saved, sizeof(state));
        for (int key : keys)
            state[key] |= 0x80;
        ::SetKeyboardState(state);
    }
    ~HeldKeys() { ::SetKeyboardState(m_saved); }

private:
    BYTE m_saved[256];
};

const DWORD kEditStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;

TEST(DropEditTest, ClientAreaShrinksByTheButtonWidth)
{
    HostWindow host;
    CEdit plain;
    CountingDropEdit drop;
    ASSERT_TRUE(plain.Create(kEditStyle, CRect(10, 10, 210, 34), &host, 1401));
    ASSERT_TRUE(drop.Create(kEditStyle, CRect(10, 40, 210, 64), &host, 1402));
    CRect plainClient, dropClient;
    plain.GetClientRect(&plainClient);
    drop.GetClientRect(&dropClient);
    EXPECT_EQ(::GetSystemMetrics(SM_CXHTHUMB), drop.GetButtonWidth());
    EXPECT_EQ(plainClient.Width() - drop.GetButtonWidth(), dropClient.Width());
    EXPECT_EQ(CRect(dropClient.right, 0, dropClient.right + drop.GetButtonWidth(), dropClient.bottom),
              drop.GetButtonRect());

    // Narrower than the button: no client area left.
    CountingDropEdit narrow;
    ASSERT_TRUE(narrow.Create(kEditStyle, CRect(10, 70, 10 + drop.GetButtonWidth() / 2 + 4, 94), &host, 1403));
    CRect narrowClient;
    narrow.GetClientRect(&narrowClient);
    EXPECT_EQ(0, narrowClient.Width());
}

TEST(DropEditTest, ShortcutCallsTheDropAction)
{
    HostWindow host;
    CountingDropEdit drop;
    ASSERT_TRUE(drop.Create(kEditStyle, CRect(10, 10, 210, 34), &host, 1401));

    ::SendMessageW(drop.m_hWnd, WM_KEYDOWN, VK_RETURN, 1);
    EXPECT_EQ(0, drop.drops);  // Enter alone
    {
        HeldKeys alt({ VK_MENU });
        ::SendMessageW(drop.m_hWnd, WM_SYSKEYDOWN, VK_RETURN, 1 | (1 << 29));
    }
    EXPECT_EQ(1, drop.drops);
    {
        HeldKeys ctrlAlt({ VK_MENU, VK_CONTROL });
        ::SendMessageW(drop.m_hWnd, WM_SYSKEYDOWN, VK_RETURN, 1 | (1 << 29));
    }
    EXPECT_EQ(2, drop.drops);

    // A read-only edit ignores the shortcut.
    drop.SetReadOnly(TRUE);
    {
        HeldKeys alt({ VK_MENU });
        ::SendMessageW(drop.m_hWnd, WM_SYSKEYDOWN, VK_RETURN, 1 | (1 << 29));
    }
    EXPECT_EQ(2, drop.drops);
}

TEST(DropEditTest, ClickOnTheButtonPressesAndReleasesIt)
{
    HostWindow host;
    CountingDropEdit drop;
    ASSERT_TRUE(drop.Create(kEditStyle, CRect(10, 10, 210, 34), &host, 1401));
    CRect button = drop.GetButtonRect();
    drop.ClientToScreen(&button);
    const CPoint on = button.CenterPoint();
    EXPECT_EQ(HTBORDER, ::SendMessageW(drop.m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(on.x, on.y)));

    ::SendMessageW(drop.m_hWnd, WM_NCLBUTTONDOWN, HTBORDER, MAKELPARAM(on.x, on.y));
    EXPECT_TRUE(drop.IsButtonPressed());
    EXPECT_TRUE(drop.IsButtonDrawnPressed());
    ::SendMessageW(drop.m_hWnd, WM_NCLBUTTONUP, HTBORDER, MAKELPARAM(on.x, on.y));
    EXPECT_FALSE(drop.IsButtonPressed());
    EXPECT_EQ(1, drop.drops);

    // Released elsewhere: no action.
    ::SendMessageW(drop.m_hWnd, WM_NCLBUTTONDOWN, HTBORDER, MAKELPARAM(on.x, on.y));
    ::SendMessageW(drop.m_hWnd, WM_NCLBUTTONUP, HTBORDER, MAKELPARAM(button.left - 50, on.y));
    EXPECT_EQ(1, drop.drops);

    // A disabled edit ignores the button.
    drop.EnableWindow(FALSE);
    ::SendMessageW(drop.m_hWnd, WM_TIMER, OXDROPEDIT_TIMER_ID, 0);  // ends the pending press
    ::SendMessageW(drop.m_hWnd, WM_NCLBUTTONDOWN, HTBORDER, MAKELPARAM(on.x, on.y));
    ::SendMessageW(drop.m_hWnd, WM_NCLBUTTONUP, HTBORDER, MAKELPARAM(on.x, on.y));
    EXPECT_EQ(1, drop.drops);
}

// The output-folder edit with the folder browser replaced by a fixed answer.
class ScriptedBrowseEdit : public COXBrowseDirEditVQ {
public:
    CString answer;  // empty: the user cancels
    int browsed = 0;
    CString title;
    UINT flags = 0;

protected:
    LPITEMIDLIST BrowseForFolder(LPBROWSEINFO lpbi) override
    {
        ++browsed;
        title = lpbi->lpszTitle;
        flags = lpbi->ulFlags;
        return answer.IsEmpty() ? nullptr : ::ILCreateFromPathW(answer);
    }
};

class BrowseEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(edit.Create(kEditStyle, CRect(10, 10, 310, 34), &host, 1501));
        edit.SetPath(L"C:\\old\\");
    }
    size_t FolderChanges() const
    {
        return std::count(host.messages.begin(), host.messages.end(), UINT(WM_OUTPUT_FOLDER_CHANGED));
    }
    HostWindow host;
    ScriptedBrowseEdit edit;
};

TEST_F(BrowseEditTest, TextCannotBeEditedByKeysOrClipboard)
{
    edit.SetSel(0, 0);
    SendChar(edit.m_hWnd, L'x');
    SendChar(edit.m_hWnd, L'\b');
    SendKey(edit.m_hWnd, VK_DELETE);
    edit.SetSel(0, -1);
    edit.SendMessage(WM_CUT, 0, 0);
    edit.SendMessage(WM_CLEAR, 0, 0);
    edit.SendMessage(WM_PASTE, 0, 0);
    EXPECT_EQ(CString(L"C:\\old\\"), edit.GetPath());
    ::SendMessageW(edit.m_hWnd, WM_RBUTTONDOWN, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(0, edit.browsed);
}

TEST_F(BrowseEditTest, PickingAFolderSetsItWithOneBackslashAndTellsTheParentOnce)
{
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    CString folder(temp);
    folder.TrimRight(L'\\');

    edit.answer = folder;
    edit.OnDropButton();
    testsupport::PumpUntil([&] { return FolderChanges() >= 1; }, 2000);
    testsupport::PumpFor(50);
    EXPECT_EQ(1, edit.browsed);
    EXPECT_EQ(UINT(0x49), edit.flags);
    EXPECT_FALSE(edit.title.IsEmpty());
    EXPECT_EQ(folder + L"\\", edit.GetPath());
    EXPECT_EQ(1u, FolderChanges());

    // A drive root keeps exactly one backslash.
    edit.answer = L"C:\\";
    edit.OnDropButton();
    testsupport::PumpUntil([&] { return FolderChanges() >= 2; }, 2000);
    EXPECT_EQ(CString(L"C:\\"), edit.GetPath());

    // Cancelling changes nothing and tells nobody.
    edit.answer.Empty();
    edit.OnDropButton();
    testsupport::PumpFor(50);
    EXPECT_EQ(CString(L"C:\\"), edit.GetPath());
    EXPECT_EQ(2u, FolderChanges());
}

TEST_F(BrowseEditTest, AVeryLongCurrentPathDoesNotOverflow)
{
    CString longPath(L'a', 600);
    edit.SetPath(longPath);
    edit.answer = L"C:\\";
    edit.OnDropButton();
    testsupport::PumpUntil([&] { return FolderChanges() >= 1; }, 2000);
    EXPECT_EQ(CString(L"C:\\"), edit.GetPath());
}

} // namespace
