#include "widgets/toolkit/OXEdit.h"
#include "ToolkitTestHost.h"

#include <gtest/gtest.h>
#include <algorithm>

using toolkittest::HostWindow;
using toolkittest::SendChar;
using toolkittest::SendKey;
using toolkittest::SendText;

namespace {

class QuietEdit : public COXEdit {
public:
    int invalidInputs = 0;
    void NotifyInvalidInput() override { ++invalidInputs; }
};

class FormattedEditTest : public ::testing::Test {
protected:
    void Make(DWORD extraStyle = 0)
    {
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | extraStyle, CRect(10, 10, 210, 80),
                                &host, 1301));
    }
    CString Text() const
    {
        CString text;
        edit.GetWindowText(text);
        return text;
    }
    int Caret() const
    {
        int start = 0, end = 0;
        edit.GetSel(start, end);
        return start;
    }
    size_t Count(UINT code) const { return std::count(host.messages.begin(), host.messages.end(), code); }

    HostWindow host;
    QuietEdit edit;
};

TEST_F(FormattedEditTest, DefaultMaskIsAPlainEdit)
{
    Make();
    EXPECT_EQ(CString(L"#"), edit.GetMask());
    SendText(edit.m_hWnd, L"abc");
    EXPECT_EQ(CString(L"abc"), Text());
    EXPECT_EQ(3, Caret());
    for (int p = 0; p <= 3; ++p)
        EXPECT_TRUE(edit.IsInsertPosition(p)) << p;
    SendKey(edit.m_hWnd, VK_HOME);
    SendKey(edit.m_hWnd, VK_DELETE);
    EXPECT_EQ(CString(L"bc"), Text());
}

TEST_F(FormattedEditTest, MaskParsing)
{
    struct Row { const wchar_t* mask; BOOL accepted; const wchar_t* left; const wchar_t* right; } rows[] = {
        { L"$#", TRUE, L"$", L"" },
        { L"# kg", TRUE, L"", L" kg" },
        { L"##x#", TRUE, L"#x", L"" },
        { L"<#>#", TRUE, L"<", L">" },  // a later single marker is dropped
        { L"", FALSE, L"<", L">" },
        { L"abc", FALSE, L"<", L">" },
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.accepted, edit.SetMask(row.mask)) << row.mask;
        EXPECT_EQ(CString(row.left), edit.GetLeftLiteral()) << row.mask;
        EXPECT_EQ(CString(row.right), edit.GetRightLiteral()) << row.mask;
    }
    // Only doubled markers: refused, the previous mask is parsed again and the input is empty.
    Make();
    edit.SetMask(L"$#");
    edit.SetWindowText(L"12");
    EXPECT_FALSE(edit.SetMask(L"##"));
    EXPECT_EQ(CString(L"$#"), edit.GetMask());
    EXPECT_EQ(CString(L"$"), edit.GetLeftLiteral());
    EXPECT_EQ(CString(L""), edit.GetInputData());
}

TEST_F(FormattedEditTest, LiteralsAndCaretRules)
{
    Make();
    edit.SetMask(L"$# kg");
    edit.SetWindowText(L"12");
    EXPECT_EQ(CString(L"$12 kg"), Text());
    EXPECT_EQ(CString(L"12"), edit.GetInputData());

    edit.SetSel(5, 5);
    SendKey(edit.m_hWnd, VK_HOME);
    EXPECT_EQ(1, Caret());
    SendKey(edit.m_hWnd, VK_END);
    EXPECT_EQ(3, Caret());  // before the right literal

    // Delete at the end of the input deletes nothing.
    SendKey(edit.m_hWnd, VK_DELETE);
    EXPECT_EQ(CString(L"$12 kg"), Text());

    // Typing on the left literal beeps and moves the caret to the input.
    edit.SetSel(0, 0);
    SendChar(edit.m_hWnd, L'5');
    EXPECT_EQ(CString(L"$12 kg"), Text());
    EXPECT_EQ(1, edit.invalidInputs);
    EXPECT_EQ(1, Caret());

    // Insert mode appends at the end; overtype there beeps.
    edit.SetSel(3, 3);
    SendChar(edit.m_hWnd, L'3');
    EXPECT_EQ(CString(L"$123 kg"), Text());
    EXPECT_EQ(4, Caret());
    SendKey(edit.m_hWnd, VK_INSERT);
    EXPECT_FALSE(edit.GetInsertMode());
    SendChar(edit.m_hWnd, L'4');
    EXPECT_EQ(CString(L"$123 kg"), Text());
    EXPECT_EQ(2, edit.invalidInputs);
    edit.SetSel(1, 1);
    SendChar(edit.m_hWnd, L'9');
    EXPECT_EQ(CString(L"$923 kg"), Text());

    // A selection is replaced, even in overtype mode.
    edit.SetSel(1, 3);
    SendChar(edit.m_hWnd, L'7');
    EXPECT_EQ(CString(L"$73 kg"), Text());
    EXPECT_EQ(2, Caret());

    // Backspace right after the left literal deletes nothing.
    edit.SetSel(1, 1);
    SendChar(edit.m_hWnd, L'\b');
    EXPECT_EQ(CString(L"$73 kg"), Text());
}

TEST_F(FormattedEditTest, TextFromOutsideSendsUpdateButNoChange)
{
    Make();
    host.messages.clear();
    edit.SetWindowText(L"hello");
    EXPECT_EQ(1u, Count(EN_UPDATE));
    EXPECT_EQ(0u, Count(EN_CHANGE));
    host.messages.clear();
    SendChar(edit.m_hWnd, L'!');
    EXPECT_GE(Count(EN_UPDATE), 1u);
    EXPECT_GE(Count(EN_CHANGE), 1u);
}

TEST_F(FormattedEditTest, LineBreaksAreDeletedAsPairs)
{
    Make(ES_MULTILINE | ES_WANTRETURN);
    SendText(edit.m_hWnd, L"ab\rc");
    EXPECT_EQ(CString(L"ab\r\nc"), Text());
    edit.SetSel(4, 4);
    SendChar(edit.m_hWnd, L'\b');
    EXPECT_EQ(CString(L"abc"), Text());
    EXPECT_EQ(2, Caret());

    // A range ending between CR and LF takes the LF along; one holding only the LF takes the CR.
    edit.SetWindowText(L"ab\r\nc");
    int start = 1, end = 3;
    EXPECT_EQ(3, edit.DeleteRange(start, end));
    EXPECT_EQ(CString(L"ac"), edit.GetInputData());
    edit.SetWindowText(L"ab\r\nc");
    start = 3;
    end = 4;
    EXPECT_EQ(2, edit.DeleteRange(start, end));
    EXPECT_EQ(2, start);
    EXPECT_EQ(CString(L"abc"), edit.GetInputData());
}

TEST_F(FormattedEditTest, EachEditPaintsWithItsOwnBrush)
{
    Make();
    QuietEdit other;
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, CRect(10, 100, 110, 120), &host, 1302));
    edit.SetTextColor(RGB(10, 20, 30), TRUE);
    edit.SetBkColor(RGB(245, 235, 225), TRUE);
    other.SetBkColor(RGB(1, 2, 3), FALSE);

    HDC dc = ::CreateCompatibleDC(nullptr);
    HBRUSH first = reinterpret_cast<HBRUSH>(host.SendMessage(WM_CTLCOLOREDIT, (WPARAM)dc, (LPARAM)edit.m_hWnd));
    EXPECT_EQ(RGB(10, 20, 30), ::GetTextColor(dc));
    EXPECT_EQ(RGB(245, 235, 225), ::GetBkColor(dc));
    HBRUSH second = reinterpret_cast<HBRUSH>(host.SendMessage(WM_CTLCOLOREDIT, (WPARAM)dc, (LPARAM)other.m_hWnd));
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    LOGBRUSH brush = {};
    ASSERT_NE(0, ::GetObjectW(first, sizeof(brush), &brush));  // still alive
    EXPECT_EQ(RGB(245, 235, 225), brush.lbColor);
    ::GetObjectW(second, sizeof(brush), &brush);
    EXPECT_EQ(RGB(1, 2, 3), brush.lbColor);

    // Read-only and disabled edits use their own colours.
    edit.SetReadOnly(TRUE);
    host.SendMessage(WM_CTLCOLOREDIT, (WPARAM)dc, (LPARAM)edit.m_hWnd);
    EXPECT_EQ(::GetSysColor(COLOR_GRAYTEXT), ::GetTextColor(dc));
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), ::GetBkColor(dc));
    ::DeleteDC(dc);
}

} // namespace

// A dialog-style edit: the window exists before the object subclasses it, so the control
// initialises itself (tooltip, font copy, window text loaded into the model).
class SubclassedEdit : public QuietEdit {
public:
    HWND ToolTipWindow() const { return m_toolTip.m_hWnd; }
    BOOL GetTool(TOOLINFO& info) const
    {
        info = {};
        info.cbSize = sizeof(info);
        info.hwnd = m_hWnd;
        info.uId = 1;
        return static_cast<BOOL>(::SendMessageW(m_toolTip.m_hWnd, TTM_GETTOOLINFO, 0, reinterpret_cast<LPARAM>(&info)));
    }
};

class SubclassedEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HWND native = ::CreateWindowExW(0, L"EDIT", L"42", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 10, 10,
                                        200, 24, host.m_hWnd, reinterpret_cast<HMENU>(1310), ::GetModuleHandleW(nullptr),
                                        nullptr);
        ASSERT_NE(nullptr, native);
        ASSERT_TRUE(edit.SubclassWindow(native));
    }
    int Caret() const
    {
        int start = 0, end = 0;
        edit.GetSel(start, end);
        return start;
    }

    HostWindow host{true};
    SubclassedEdit edit;
};

TEST_F(SubclassedEditTest, InitialisesOnSubclassWithTooltipOverTheWindow)
{
    EXPECT_TRUE(edit.IsInitialized());
    EXPECT_EQ(CString(L"42"), edit.GetInputData());
    ASSERT_TRUE(::IsWindow(edit.ToolTipWindow()));
    TOOLINFO info;
    ASSERT_TRUE(edit.GetTool(info));
    CRect client;
    edit.GetClientRect(&client);
    EXPECT_EQ(client, CRect(info.rect));

    // Resizing stretches the tool over the whole window rectangle.
    edit.SetWindowPos(nullptr, 0, 0, 300, 40, SWP_NOMOVE | SWP_NOZORDER);
    ASSERT_TRUE(edit.GetTool(info));
    EXPECT_EQ(CRect(0, 0, 300, 40), CRect(info.rect));

    // Destroying the edit takes its tooltip window along.
    HWND tip = edit.ToolTipWindow();
    edit.DestroyWindow();
    EXPECT_FALSE(::IsWindow(tip));
}

TEST_F(SubclassedEditTest, FocusAndClicksKeepTheCaretOffTheLiterals)
{
    edit.SetMask(L"<#> kg");
    edit.SetWindowText(L"123");
    ASSERT_EQ(CString(L"<"), edit.GetLeftLiteral());
    CString text;
    edit.GetWindowText(text);
    ASSERT_EQ(CString(L"<123> kg"), text);

    // Tabbing in selects everything: the caret goes to the start of the input instead.
    ::SetFocus(host.m_hWnd);
    edit.SetSel(0, -1);
    edit.SetFocus();
    int start = -1, end = -1;
    edit.GetSel(start, end);
    EXPECT_EQ(1, start);
    EXPECT_EQ(1, end);

    // A click on the right literal moves the caret to the start of the input.
    const LRESULT charPos = edit.SendMessage(EM_POSFROMCHAR, 6, 0);
    const CPoint onLiteral(static_cast<short>(LOWORD(charPos)) + 1, static_cast<short>(HIWORD(charPos)) + 2);
    edit.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(onLiteral.x, onLiteral.y));
    edit.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(onLiteral.x, onLiteral.y));
    EXPECT_EQ(1, Caret());

    // A click inside the input leaves the caret where the user put it.
    const LRESULT insidePos = edit.SendMessage(EM_POSFROMCHAR, 2, 0);
    edit.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(LOWORD(insidePos) + 1, HIWORD(insidePos) + 2));
    edit.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(LOWORD(insidePos) + 1, HIWORD(insidePos) + 2));
    EXPECT_EQ(2, Caret());
}

TEST_F(SubclassedEditTest, DisabledEditPaintsInSystemColours)
{
    edit.SetTextColor(RGB(10, 20, 30), FALSE);
    edit.SetBkColor(RGB(200, 210, 220), FALSE);
    edit.EnableWindow(FALSE);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBRUSH brush = reinterpret_cast<HBRUSH>(host.SendMessage(WM_CTLCOLORSTATIC, (WPARAM)dc, (LPARAM)edit.m_hWnd));
    EXPECT_EQ(::GetSysColor(COLOR_GRAYTEXT), ::GetTextColor(dc));
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), ::GetBkColor(dc));
    LOGBRUSH logBrush = {};
    ASSERT_NE(0, ::GetObjectW(brush, sizeof(logBrush), &logBrush));
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), logBrush.lbColor);
    edit.EnableWindow(TRUE);
    host.SendMessage(WM_CTLCOLOREDIT, (WPARAM)dc, (LPARAM)edit.m_hWnd);
    EXPECT_EQ(RGB(10, 20, 30), ::GetTextColor(dc));
    EXPECT_EQ(RGB(200, 210, 220), ::GetBkColor(dc));
    ::DeleteDC(dc);
}
