/*
 * Drives COXEdit with window messages and direct calls, and checks that the window text, the caret
 * and the input behind GetInputData stay in step. A mask splits the text into a left literal, the
 * editable input and a right literal, so a text position is the input index plus the length of the
 * left literal. FormattedEditTest cases create the edit through Make under a host window, which
 * records the notification codes that some tests count. SubclassedEditTest cases attach the object
 * to an existing native control instead, and cover tooltip, focus, mouse, font and disabled
 * colours.
 */
#include "widgets/toolkit/OXEdit.h"
#include "ToolkitTestHost.h"

#include <gtest/gtest.h>
#include <algorithm>

using toolkittest::HostWindow;
using toolkittest::SendChar;
using toolkittest::SendKey;
using toolkittest::SendText;
using toolkittest::VisibleHost;

namespace
{

// Replaces the reaction to refused input with a counter. The counter is not reset within a test,
// so later expectations include earlier refusals.
class QuietEdit : public COXEdit
{
public:
    int invalidInputs = 0;
    void NotifyInvalidInput() override { ++invalidInputs; }
};

class FormattedEditTest : public ::testing::Test
{
protected:
    // Each test calls this itself because styles such as ES_MULTILINE must be given at creation. A
    // failed ASSERT leaves only this helper, not the calling test.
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
    // Returns the start of the selection, which is the caret only when the selection is empty. A
    // test that must prove it is empty has to compare both ends.
    int Caret() const
    {
        int start = 0, end = 0;
        edit.GetSel(start, end);
        return start;
    }
    // Counts since the last clear of host.messages, so a test clears the list right before the
    // step it measures.
    size_t Count(UINT code) const { return std::count(host.messages.begin(), host.messages.end(), code); }

    // Declared before the edit because members are destroyed in reverse order: the edit goes
    // first, while its parent window still exists.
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
    // The mask "#" has no literals, so text positions and input indexes coincide and both ends of
    // "abc", 0 and 3, accept input.
    for (int p = 0; p <= 3; ++p) EXPECT_TRUE(edit.IsInsertPosition(p)) << p;
    SendKey(edit.m_hWnd, VK_HOME);
    SendKey(edit.m_hWnd, VK_DELETE);
    EXPECT_EQ(CString(L"bc"), Text());
}

TEST_F(FormattedEditTest, MaskParsing)
{
    // A single # marks the input and a doubled ## stands for a literal #, so "##x#" gives the left
    // literal "#x" followed by the input.
    struct Row
    {
        const wchar_t* mask;
        BOOL accepted;
        const wchar_t* left;
        const wchar_t* right;
    } rows[] = {
        {L"$#", TRUE, L"$", L""},    {L"# kg", TRUE, L"", L" kg"},
        {L"##x#", TRUE, L"#x", L""}, {L"<#>#", TRUE, L"<", L">"}, // a later single marker is dropped
        {L"", FALSE, L"<", L">"},    {L"abc", FALSE, L"<", L">"},
    };
    // The rows depend on their order: a refused mask keeps the literals of the last accepted one,
    // which is why the last two rows still expect "<" and ">". No window exists yet, so parsing
    // must work without one.
    for (const Row& row : rows)
    {
        EXPECT_EQ(row.accepted, edit.SetMask(row.mask)) << row.mask;
        EXPECT_EQ(CString(row.left), edit.GetLeftLiteral()) << row.mask;
        EXPECT_EQ(CString(row.right), edit.GetRightLiteral()) << row.mask;
    }
    // Only doubled markers: refused, the previous mask is parsed again and the input is empty.
    Make();
    edit.SetMask(L"$#");
    edit.SetWindowText(L"12");
    // "##" yields one literal # and no place for input, which makes it as unusable as a mask
    // without any marker.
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
    // Home stops at 1, after the one-character "$", and not at the start of the window text.
    EXPECT_EQ(1, Caret());
    SendKey(edit.m_hWnd, VK_END);
    EXPECT_EQ(3, Caret()); // before the right literal

    // Delete at the end of the input deletes nothing and does not rewrite the text.
    host.messages.clear();
    SendKey(edit.m_hWnd, VK_DELETE);
    EXPECT_EQ(CString(L"$12 kg"), Text());
    EXPECT_EQ(0u, Count(EN_UPDATE));

    // Typing on the left literal beeps and moves the caret to the input.
    edit.SetSel(0, 0);
    SendChar(edit.m_hWnd, L'5');
    EXPECT_EQ(CString(L"$12 kg"), Text());
    // The refused character is dropped, not redirected: the caret moves to 1, but the 5 does not
    // appear there.
    EXPECT_EQ(1, edit.invalidInputs);
    EXPECT_EQ(1, Caret());

    // Insert mode appends at the end; overtype there beeps.
    edit.SetSel(3, 3);
    SendChar(edit.m_hWnd, L'3');
    EXPECT_EQ(CString(L"$123 kg"), Text());
    EXPECT_EQ(4, Caret());
    // The Insert key toggles the mode. The caret is at 4, the end of the input "123", so overtype
    // has no input character to replace and must not touch the space of " kg".
    SendKey(edit.m_hWnd, VK_INSERT);
    EXPECT_FALSE(edit.GetInsertMode());
    SendChar(edit.m_hWnd, L'4');
    EXPECT_EQ(CString(L"$123 kg"), Text());
    EXPECT_EQ(2, edit.invalidInputs);
    // At position 1 there is a character to overtype: 9 replaces the 1 and the length stays the
    // same.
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

TEST_F(FormattedEditTest, ClipboardEditsGoThroughTheModel)
{
    Make();
    edit.SetMask(L"$# kg");
    // Positions count in the full text "$12 kg", where 1 to 3 is the input. A selEnd of -1 selects
    // to the end, and a caret of -1 means the caret is not checked. The clipboard text "-" is a
    // marker that shows whether the operation wrote to the clipboard.
    struct Row
    {
        const char* name;
        UINT message;
        const wchar_t* clipboard;
        int selStart, selEnd;
        bool readOnly;
        const wchar_t* text;
        int caret;
        const wchar_t* clipboardAfter;
    } rows[] = {
        // A paste lands in the input; the literals are not taken in twice.
        {"paste at the caret", WM_PASTE, L"34", 2, 2, false, L"$1342 kg", 2, L"34"},
        {"paste over everything", WM_PASTE, L"5", 0, -1, false, L"$5 kg", 1, L"5"},
        {"paste with the literals", WM_PASTE, L"$78 kg", 0, -1, false, L"$78 kg", 1, L"$78 kg"},
        // A cut takes only the input characters out of the model; the clipboard gets the selection.
        {"cut over a literal", WM_CUT, L"-", 0, 3, false, L"$ kg", 1, L"$12"},
        {"clear", WM_CLEAR, L"-", 2, 6, false, L"$1 kg", 2, L"-"},
        {"cut in a read-only edit", WM_CUT, L"-", 1, 3, true, L"$12 kg", -1, L"12"},
        {"clear in a read-only edit", WM_CLEAR, L"-", 1, 3, true, L"$12 kg", -1, L"-"},
        {"paste in a read-only edit", WM_PASTE, L"9", 1, 1, true, L"$12 kg", -1, L"9"},
    };
    for (const Row& row : rows)
    {
        // The previous row may have left the edit read-only, so it is made writable before the
        // text is reset. The row's own state is applied only afterwards.
        edit.SetReadOnly(FALSE);
        edit.SetWindowText(L"12");
        edit.SetReadOnly(row.readOnly ? TRUE : FALSE);
        ASSERT_TRUE(toolkittest::SetClipboardText(host.m_hWnd, row.clipboard));
        edit.SetSel(row.selStart, row.selEnd);
        edit.SendMessage(row.message, 0, 0);
        EXPECT_EQ(CString(row.text), Text()) << row.name;
        // The window text and the text formatted from the model must agree. A clipboard message
        // handled by the native control alone would change just the first.
        EXPECT_EQ(CString(row.text), edit.GetFormattedText()) << row.name;
        if (row.caret >= 0)
        {
            EXPECT_EQ(row.caret, Caret()) << row.name;
        }
        CString clipboard;
        // If the clipboard cannot be opened, the string stays empty and the comparison below
        // fails, since no row expects an empty clipboard. The data handle belongs to the clipboard
        // and is therefore not freed here.
        if (::OpenClipboard(host.m_hWnd))
        {
            if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT))
            {
                clipboard = static_cast<const wchar_t*>(::GlobalLock(data));
                ::GlobalUnlock(data);
            }
            ::CloseClipboard();
        }
        EXPECT_EQ(CString(row.clipboardAfter), clipboard) << row.name;
    }
}

TEST_F(FormattedEditTest, NumberStyleRefusesOtherCharacters)
{
    Make(ES_NUMBER);
    // The a and the - are refused one by one, without stopping the digits around them.
    SendText(edit.m_hWnd, L"1a2-");
    EXPECT_EQ(CString(L"12"), Text());
    EXPECT_EQ(CString(L"12"), edit.GetInputData());
}

TEST_F(FormattedEditTest, SetInputDataByModeAndIndex)
{
    Make();
    // The index counts in the input "abc". Inserting "xy" at 1 gives "axybc", while overtyping
    // there replaces "bc". Index 3 is the end and still valid for inserting; 4 and -1 are refused
    // and leave the data unchanged.
    struct Row
    {
        BOOL insert;
        int index;
        BOOL result;
        const wchar_t* data;
    } rows[] = {
        {TRUE, 1, TRUE, L"axybc"}, {FALSE, 1, TRUE, L"axy"},
        {FALSE, 2, TRUE, L"abxy"}, // overtype grows the input at its end
        {TRUE, 3, TRUE, L"abcxy"}, {TRUE, 4, FALSE, L"abc"},
        {TRUE, -1, FALSE, L"abc"},
    };
    for (const Row& row : rows)
    {
        edit.SetInsertMode(TRUE);
        edit.SetWindowText(L"abc");
        edit.SetInsertMode(row.insert);
        EXPECT_EQ(row.result, edit.SetInputData(L"xy", row.index)) << row.index;
        EXPECT_EQ(CString(row.data), edit.GetInputData()) << row.index;
        EXPECT_EQ(CString(row.data), Text()) << row.index;
    }
}

// Counts the format hook, run again when the system settings change.
class FormatCountingEdit : public QuietEdit
{
public:
    int formats = 0;
    BOOL PrepareFormat() override
    {
        ++formats;
        return TRUE;
    }
};

// A settings change must run the format hook once and rebuild the text from the stored input.
// Taking the formatted "$12 kg" as new input would double the literals.
TEST(FormattedEditSettingsTest, SettingChangeReformatsTheSameData)
{
    HostWindow host;
    FormatCountingEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 210, 34), &host, 1303));
    edit.SetMask(L"$# kg");
    edit.SetWindowText(L"12");
    // Taken after the mask and text are set, so formatting done by those calls does not count.
    const int before = edit.formats;
    edit.SendMessage(WM_SETTINGCHANGE, 0, 0);
    EXPECT_EQ(before + 1, edit.formats);
    EXPECT_EQ(CString(L"12"), edit.GetInputData());
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(CString(L"$12 kg"), text);
}

// Setting the text from code reports EN_UPDATE exactly once and no EN_CHANGE, so a parent can tell
// it from typing, which reports both.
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
    // The typed CR is stored as CR LF, so "c" ends up at index 4 and the text is five characters
    // long.
    SendText(edit.m_hWnd, L"ab\rc");
    EXPECT_EQ(CString(L"ab\r\nc"), Text());
    edit.SetSel(4, 4);
    // The caret is right behind the LF. Backspace removes both characters of the pair and moves
    // the caret back by two, from 4 to 2.
    SendChar(edit.m_hWnd, L'\b');
    EXPECT_EQ(CString(L"abc"), Text());
    EXPECT_EQ(2, Caret());

    // Enter in overtype mode overtypes two characters with the pair, and on the last character
    // appends the LF instead of leaving the CR alone.
    struct Row
    {
        int caret;
        const wchar_t* text;
        int after;
    } rows[] = {
        {0, L"\r\nc", 2},
        {2, L"ab\r\n", 4},
    };
    for (const Row& row : rows)
    {
        edit.SetWindowText(L"abc");
        edit.SetInsertMode(FALSE);
        edit.SetSel(row.caret, row.caret);
        SendChar(edit.m_hWnd, L'\r');
        EXPECT_EQ(CString(row.text), Text()) << row.caret;
        EXPECT_EQ(row.after, Caret()) << row.caret;
        edit.SetInsertMode(TRUE);
    }

    // A range ending between CR and LF takes the LF along; one holding only the LF takes the CR.
    edit.SetWindowText(L"ab\r\nc");
    int start = 1, end = 3;
    // The range covers b and CR. Widened by the LF it removes three characters, which is the
    // returned count.
    EXPECT_EQ(3, edit.DeleteRange(start, end));
    EXPECT_EQ(CString(L"ac"), edit.GetInputData());
    edit.SetWindowText(L"ab\r\nc");
    start = 3;
    end = 4;
    // The range holds only the LF at 3. It is widened backwards, and the caller sees this because
    // start is passed by reference and becomes 2.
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

    // A memory DC is enough here: the handler sets the text and background colours on it, and they
    // can be read back without painting.
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBRUSH first = reinterpret_cast<HBRUSH>(host.SendMessage(WM_CTLCOLOREDIT, (WPARAM)dc, (LPARAM)edit.m_hWnd));
    EXPECT_EQ(RGB(10, 20, 30), ::GetTextColor(dc));
    EXPECT_EQ(RGB(245, 235, 225), ::GetBkColor(dc));
    // The second brush is requested before the first is examined, so a brush shared between edits,
    // or replaced on each request, would show up below.
    HBRUSH second = reinterpret_cast<HBRUSH>(host.SendMessage(WM_CTLCOLOREDIT, (WPARAM)dc, (LPARAM)other.m_hWnd));
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    LOGBRUSH brush = {};
    ASSERT_NE(0, ::GetObjectW(first, sizeof(brush), &brush)); // still alive
    EXPECT_EQ(RGB(245, 235, 225), brush.lbColor);
    ::GetObjectW(second, sizeof(brush), &brush);
    EXPECT_EQ(RGB(1, 2, 3), brush.lbColor);

    // Read-only and disabled edits use their own colours.
    edit.SetReadOnly(TRUE);
    // Windows sends WM_CTLCOLORSTATIC for a read-only edit. Sending WM_CTLCOLOREDIT here shows
    // that the colours follow the state of the edit and not the message.
    host.SendMessage(WM_CTLCOLOREDIT, (WPARAM)dc, (LPARAM)edit.m_hWnd);
    EXPECT_EQ(::GetSysColor(COLOR_GRAYTEXT), ::GetTextColor(dc));
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), ::GetBkColor(dc));
    ::DeleteDC(dc);
}

} // namespace

// A dialog-style edit: the window exists before the object subclasses it, so the control
// initialises itself (tooltip, font copy, window text loaded into the model).
class SubclassedEdit : public QuietEdit
{
public:
    HWND ToolTipWindow() const { return m_toolTip.m_hWnd; }
    // The tooltip control finds a tool by its window and id together, so both must match the
    // values the edit registered. The structure size must be set before the call.
    BOOL GetTool(TOOLINFO& info) const
    {
        info = {};
        info.cbSize = sizeof(info);
        info.hwnd = m_hWnd;
        info.uId = 1;
        return static_cast<BOOL>(::SendMessageW(m_toolTip.m_hWnd, TTM_GETTOOLINFO, 0, reinterpret_cast<LPARAM>(&info)));
    }
};

class SubclassedEditTest : public ::testing::Test
{
protected:
    // The native control already holds "42" before the object is attached, so the tests can see
    // whether existing text reaches the model.
    void SetUp() override
    {
        HWND native =
            ::CreateWindowExW(0, L"EDIT", L"42", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 10, 10, 200, 24,
                              host.m_hWnd, reinterpret_cast<HMENU>(1310), ::GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(nullptr, native);
        ASSERT_TRUE(edit.SubclassWindow(native));
    }
    int Caret() const
    {
        int start = 0, end = 0;
        edit.GetSel(start, end);
        return start;
    }

    HostWindow host{VisibleHost()};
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
    // At first the tool covers the client area, which excludes the border. After the resize below
    // it has the full window size.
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
    // The position is packed as two signed 16-bit values. Without the casts a negative coordinate
    // would turn into a large positive one.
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

TEST_F(SubclassedEditTest, KeepsItsOwnCopyOfTheFont)
{
    LOGFONTW wanted = {};
    wanted.lfHeight = -19;
    wcscpy_s(wanted.lfFaceName, L"Tahoma");
    HFONT original = ::CreateFontIndirectW(&wanted);
    edit.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(original), FALSE);
    ::DeleteObject(original); // the caller's font may go away

    ::SetFocus(host.m_hWnd);
    edit.SetFocus();
    // The caller's font is deleted by now, so the control must return a different handle, and
    // reading its height and face name shows that this font is still valid.
    HFONT shown = reinterpret_cast<HFONT>(edit.SendMessage(WM_GETFONT, 0, 0));
    ASSERT_NE(nullptr, shown);
    EXPECT_NE(original, shown);
    LOGFONTW got = {};
    ASSERT_NE(0, ::GetObjectW(shown, sizeof(got), &got));
    EXPECT_EQ(-19, got.lfHeight);
    EXPECT_STREQ(L"Tahoma", got.lfFaceName);
}

TEST_F(SubclassedEditTest, DisabledEditPaintsInSystemColours)
{
    edit.SetTextColor(RGB(10, 20, 30), FALSE);
    edit.SetBkColor(RGB(200, 210, 220), FALSE);
    edit.EnableWindow(FALSE);
    HDC dc = ::CreateCompatibleDC(nullptr);
    // WM_CTLCOLORSTATIC is what Windows sends for a disabled edit. The returned brush must match
    // the text background, or the area around the characters would have another colour.
    HBRUSH brush = reinterpret_cast<HBRUSH>(host.SendMessage(WM_CTLCOLORSTATIC, (WPARAM)dc, (LPARAM)edit.m_hWnd));
    EXPECT_EQ(::GetSysColor(COLOR_GRAYTEXT), ::GetTextColor(dc));
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), ::GetBkColor(dc));
    LOGBRUSH logBrush = {};
    ASSERT_NE(0, ::GetObjectW(brush, sizeof(logBrush), &logBrush));
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), logBrush.lbColor);
    // Enabling the edit brings back the colours set before, so the disabled state must not
    // overwrite them.
    edit.EnableWindow(TRUE);
    host.SendMessage(WM_CTLCOLOREDIT, (WPARAM)dc, (LPARAM)edit.m_hWnd);
    EXPECT_EQ(RGB(10, 20, 30), ::GetTextColor(dc));
    EXPECT_EQ(RGB(200, 210, 220), ::GetBkColor(dc));
    ::DeleteDC(dc);
}
