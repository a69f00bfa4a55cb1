#include "widgets/toolkit/OXMaskedEdit.h"
#include "widgets/toolkit/OXEditKeys.h"
#include "ToolkitTestHost.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <string>

using toolkittest::HostWindow;
using toolkittest::SendChar;
using toolkittest::SendKey;
using toolkittest::VisibleHost;

namespace
{

const int kEditId = 1201;

// A masked edit that counts its beeps instead of sounding them.
class QuietMaskedEdit : public COXMaskedEdit
{
public:
    int invalidInputs = 0;
    void NotifyInvalidInput() override { ++invalidInputs; }
};

class MaskedEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(
            edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(10, 10, 210, 34), &host, kEditId));
    }
    // The application's time edits: a mask and the digit zero as prompt.
    void UseTimeMask(LPCTSTR mask)
    {
        edit.SetMask(mask);
        edit.SetPromptSymbol(L'0');
    }
    CString Text() const { return edit.GetText(); }
    int Caret() const
    {
        int start = 0, end = 0;
        edit.GetSel(start, end);
        return start;
    }
    void PlaceCaret(int pos) { edit.SetSel(pos, pos); }
    // "hh:mm:ss" with the locale's time separator in place of ':'.
    CString Time(const wchar_t* pattern) const
    {
        CString text(pattern);
        text.Replace(L':', edit.GetTimeSeparator());
        text.Replace(L'/', edit.GetDateSeparator());
        return text;
    }

    HostWindow host;
    QuietMaskedEdit edit;
};

TEST_F(MaskedEditTest, MaskCharactersMapToPositionTypes)
{
    struct Row
    {
        const wchar_t* mask;
        int count;
        int inputs;
        std::vector<int> types;
    } rows[] = {
        {L"##:##:##", 8, 6, {4, 4, 2, 4, 4, 2, 4, 4}},
        {L"##:##:##//##:##:##", 18, 12, {4, 4, 2, 4, 4, 2, 4, 4, 3, 3, 4, 4, 2, 4, 4, 2, 4, 4}},
        {L"#A?><&.,x\\#", 10, 6, {4, 5, 6, 7, 8, 9, 0, 1, 11, 10}},
        {L"##\\", 2, 2, {4, 4}}, // a trailing backslash adds nothing
    };
    for (const Row& row : rows)
    {
        edit.SetMask(row.mask);
        ASSERT_EQ(row.count, edit.GetPositionCount()) << row.mask;
        int inputs = 0;
        for (int i = 0; i < row.count; ++i)
        {
            const CMaskData* data = edit.GetMaskPosition(i);
            EXPECT_EQ(row.types[i], data->m_eType) << row.mask << " position " << i;
            inputs += data->IsInputData() ? 1 : 0;
        }
        EXPECT_EQ(row.inputs, inputs) << row.mask;
    }
    edit.SetMask(L"\\#x");
    EXPECT_EQ(CString(L"#x"), Text());
}

TEST_F(MaskedEditTest, PositionCharacterClasses)
{
    struct Row
    {
        int type;
        wchar_t ch;
        bool valid;
        wchar_t stored;
    } rows[] = {
        {4, L'7', true, L'7'},   {4, L'a', false, L'a'}, {5, L'a', true, L'a'}, {5, L'-', false, L'-'},
        {6, L'5', false, L'5'},  {7, L'q', true, L'Q'},  {8, L'Q', true, L'q'}, {9, L' ', true, L' '},
        {9, 0x7F, false, 0x7F},  {9, 0x1F, false, 0x1F}, {9, 0xE9, true, 0xE9}, {9, 0x100, false, 0x100},
        {11, L'x', false, L'x'},
    };
    for (const Row& row : rows)
    {
        CMaskData data;
        data.m_eType = row.type;
        EXPECT_EQ(row.valid, data.IsValidInput(row.ch) != FALSE) << row.type << " " << int(row.ch);
        EXPECT_EQ(row.stored, data.PreProcessChar(row.ch)) << row.type;
    }
}

TEST_F(MaskedEditTest, TypingArrowsOvertypeAndDeleteWithZeroPrompt)
{
    UseTimeMask(L"##:##:##");
    EXPECT_EQ(Time(L"00:00:00"), Text());

    PlaceCaret(0);
    SendChar(edit.m_hWnd, L'1');
    EXPECT_EQ(Time(L"10:00:00"), Text());
    EXPECT_EQ(1, Caret());

    SendKey(edit.m_hWnd, VK_RIGHT);
    EXPECT_EQ(3, Caret()); // the separator is skipped
    SendKey(edit.m_hWnd, VK_LEFT);
    EXPECT_EQ(2, Caret()); // just after the digit before the separator
    SendKey(edit.m_hWnd, VK_LEFT);
    EXPECT_EQ(1, Caret());

    SendKey(edit.m_hWnd, VK_INSERT);
    EXPECT_FALSE(edit.GetInsertMode());
    PlaceCaret(3);
    SendChar(edit.m_hWnd, L'7');
    EXPECT_EQ(Time(L"10:70:00"), Text());
    EXPECT_EQ(4, Caret());
    SendKey(edit.m_hWnd, VK_INSERT);
    EXPECT_TRUE(edit.GetInsertMode());

    EXPECT_TRUE(edit.SetInputData(L"123456", 0, TRUE));
    EXPECT_EQ(Time(L"12:34:56"), Text());
    PlaceCaret(0);
    SendKey(edit.m_hWnd, VK_DELETE);
    EXPECT_EQ(Time(L"23:45:60"), Text());
    EXPECT_EQ(0, Caret());

    // Delete on a separator deletes the next input character.
    PlaceCaret(2);
    SendKey(edit.m_hWnd, VK_DELETE);
    EXPECT_EQ(Time(L"23:56:00"), Text());

    // Backspace after a separator removes the digit before it.
    PlaceCaret(3);
    SendChar(edit.m_hWnd, L'\b');
    EXPECT_EQ(Time(L"25:60:00"), Text());
    EXPECT_EQ(1, Caret());
    EXPECT_EQ(0, edit.invalidInputs);
}

TEST_F(MaskedEditTest, NavigationKeysStayOnInputPositions)
{
    struct Row
    {
        const wchar_t* mask;
        int caret;
        UINT key;
        int expected;
    } rows[] = {
        {L"(##)", 3, VK_HOME, 1},                              // before the first input position, not on the bracket
        {L"(##)", 1, VK_END, 4},                               // End is left to the native control
        {L"(##)", 1, VK_LEFT, 1},                              // no input position before: the first one
        {L"(##)", 2, VK_UP, 1},     {L"##:##", 1, VK_DOWN, 3}, // as Right: the separator is skipped
        {L"##:##", 5, VK_RIGHT, 5},
    };
    for (const Row& row : rows)
    {
        edit.SetMask(row.mask);
        PlaceCaret(row.caret);
        SendKey(edit.m_hWnd, row.key);
        EXPECT_EQ(row.expected, Caret()) << row.mask << " " << row.caret << " key " << row.key;
    }
    // Delete at the end of the positions changes nothing.
    edit.SetMask(L"##:##");
    edit.SetInputData(L"1234", 0, TRUE);
    PlaceCaret(5);
    SendKey(edit.m_hWnd, VK_DELETE);
    EXPECT_EQ(Time(L"12:34"), Text());
    EXPECT_EQ(5, Caret());
    // Delete with only literals after the caret changes nothing, and the caret stays.
    edit.SetMask(L"##-ab");
    edit.SetInputData(L"12", 0, TRUE);
    PlaceCaret(3);
    SendKey(edit.m_hWnd, VK_DELETE);
    EXPECT_EQ(CString(L"12-ab"), Text());
    EXPECT_EQ(3, Caret());
}

TEST(MaskedEditSubclassTest, ASubclassedEditShowsItsMask)
{
    HostWindow host;
    HWND native = ::CreateWindowExW(0, L"EDIT", L"abc", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 200, 24, host.m_hWnd,
                                    reinterpret_cast<HMENU>(1210), ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, native);
    QuietMaskedEdit edit;
    edit.SetMask(L"##h");
    edit.SetPromptSymbol(L'_');
    ASSERT_TRUE(edit.SubclassWindow(native));
    wchar_t text[16] = {};
    ::GetWindowTextW(native, text, 16);
    EXPECT_STREQ(L"__h", text);
}

TEST_F(MaskedEditTest, InvalidCharactersBeepAndChangeNothing)
{
    UseTimeMask(L"##:##:##");
    edit.SetInputData(L"120000", 0, TRUE);
    PlaceCaret(0);
    SendChar(edit.m_hWnd, L'a');
    EXPECT_EQ(Time(L"12:00:00"), Text());
    EXPECT_EQ(1, edit.invalidInputs);

    // A literal position in overtype mode refuses too, and the caret moves on to the next input.
    edit.SetInsertMode(FALSE);
    PlaceCaret(0);
    SendChar(edit.m_hWnd, L'x');
    EXPECT_EQ(2, edit.invalidInputs);
    EXPECT_EQ(Time(L"12:00:00"), Text());
}

TEST_F(MaskedEditTest, SetInputDataSkipsMisplacedCharactersButFillsAllPositions)
{
    UseTimeMask(L"##:##:##//##:##:##");
    EXPECT_EQ(Time(L"00:00:00//00:00:00"), Text());
    EXPECT_FALSE(edit.SetInputData(L"010203//040506", 0, TRUE));
    EXPECT_EQ(Time(L"01:02:03//04:05:06"), Text());
    EXPECT_EQ(CString(L"010203040506"), edit.GetInputData());

    // Without keeping prompts, prompt characters in the text are dropped.
    EXPECT_TRUE(edit.SetInputData(L"102030", 0, FALSE));
    EXPECT_EQ(CString(L"123000000000"), edit.GetInputData());
    // A start index keeps that many input characters.
    EXPECT_TRUE(edit.SetInputData(L"99", 2, TRUE));
    EXPECT_EQ(CString(L"129900000000"), edit.GetInputData());
}

TEST_F(MaskedEditTest, PastedCharactersKeepTheirPositions)
{
    UseTimeMask(L"##:##:##");
    struct Row
    {
        const char* name;
        const wchar_t* start;
        int selStart, selEnd;
        const wchar_t* pasted;
        const wchar_t* text;
        int caret;
    } rows[] = {
        // The zeros of a pasted time are digits, not empty positions.
        {"a whole time", L"000000", 0, -1, L"10:05:00", L"10:05:00", 1},
        {"digits at the caret", L"000000", 3, 3, L"45", L"00:45:00", 6},
        {"a letter is skipped", L"000000", 0, -1, L"1a2", L"12:00:00", 3},
        {"the rest moves on", L"123456", 0, 0, L"9", L"91:23:45", 8},
    };
    for (const Row& row : rows)
    {
        edit.SetInputData(row.start, 0, TRUE);
        ASSERT_TRUE(toolkittest::SetClipboardText(host.m_hWnd, Time(row.pasted))) << row.name;
        edit.SetSel(row.selStart, row.selEnd);
        edit.SendMessage(WM_PASTE, 0, 0);
        EXPECT_EQ(Time(row.text), Text()) << row.name;
        EXPECT_EQ(row.caret, Caret()) << row.name;
    }
}

TEST_F(MaskedEditTest, CutAndClearShiftTheFollowingDigitsLeft)
{
    UseTimeMask(L"##:##:##");
    struct Row
    {
        UINT message;
        int selStart, selEnd;
        const wchar_t* text;
        int caret;
    } rows[] = {
        {WM_CLEAR, 1, 4, L"14:56:00", 1}, // the selection holds 2, the separator and 3
        {WM_CUT, 0, 8, L"00:00:00", 0},
        {WM_CLEAR, 2, 3, L"12:34:56", 3}, // only a separator: nothing to delete
    };
    for (const Row& row : rows)
    {
        edit.SetInputData(L"123456", 0, TRUE);
        edit.SetSel(row.selStart, row.selEnd);
        edit.SendMessage(row.message, 0, 0);
        EXPECT_EQ(Time(row.text), Text()) << row.message << " " << row.selStart;
        EXPECT_EQ(row.caret, Caret()) << row.message << " " << row.selStart;
    }
}

TEST_F(MaskedEditTest, TypingAndBackspaceWithASelection)
{
    UseTimeMask(L"##:##:##");
    struct Row
    {
        BOOL insert;
        int selStart, selEnd;
        wchar_t ch;
        const wchar_t* text;
        int caret;
        int beeps;
    } rows[] = {
        {FALSE, 0, 2, L'9', L"93:45:60", 1, 0}, // a selection is replaced, even in overtype mode
        {TRUE, 1, 4, L'7', L"17:45:60", 3, 0},  // the caret skips the separator
        {TRUE, 2, 3, L'7', L"12:34:56", 3, 1},  // only a separator selected: refused
        {TRUE, 0, 2, L'x', L"34:56:00", 0, 1},  // the selection goes, the letter does not come
        {TRUE, 1, 4, L'\b', L"14:56:00", 1, 0},
        {TRUE, 0, 0, L'\b', L"12:34:56", 0, 0}, // nothing before the first position
    };
    for (const Row& row : rows)
    {
        edit.SetInsertMode(row.insert);
        edit.SetInputData(L"123456", 0, TRUE);
        edit.invalidInputs = 0;
        edit.SetSel(row.selStart, row.selEnd);
        SendChar(edit.m_hWnd, row.ch);
        EXPECT_EQ(Time(row.text), Text()) << row.selStart << " " << char(row.ch);
        EXPECT_EQ(row.caret, Caret()) << row.selStart << " " << char(row.ch);
        EXPECT_EQ(row.beeps, edit.invalidInputs) << row.selStart << " " << char(row.ch);
    }
}

TEST_F(MaskedEditTest, ReadOnlyEditIsLeftToTheNativeControl)
{
    UseTimeMask(L"##:##:##");
    edit.SetInputData(L"123456", 0, TRUE);
    edit.SetReadOnly(TRUE);
    edit.SetSel(0, 0);
    SendKey(edit.m_hWnd, VK_DELETE);
    SendChar(edit.m_hWnd, L'9');
    edit.SetSel(0, 4);
    edit.SendMessage(WM_CLEAR, 0, 0);
    EXPECT_EQ(Time(L"12:34:56"), Text());
    EXPECT_EQ(0, edit.invalidInputs);
}

TEST_F(MaskedEditTest, PromptSymbolChangesAndRefusals)
{
    edit.SetMask(L"##:##");
    EXPECT_EQ(Time(L"  :  "), Text());
    for (wchar_t refused : {L'\0', L'\n', L'\r', wchar_t(0x7F)})
    {
        edit.SetPromptSymbol(refused);
        EXPECT_EQ(L' ', edit.GetPromptSymbol());
    }
    edit.SetInputData(L"1", 0, TRUE);
    edit.SetPromptSymbol(L'_');
    EXPECT_EQ(Time(L"1_:__"), Text());
    EXPECT_FALSE(edit.GetModify());
}

TEST_F(MaskedEditTest, WindowTextFromOutside)
{
    UseTimeMask(L"##:##:##");
    edit.SetWindowText(Time(L"01:02:03"));
    EXPECT_EQ(CString(L"010203"), edit.GetInputData());
    EXPECT_EQ(Time(L"01:02:03"), Text());
    edit.SetWindowText(L"0405");
    EXPECT_EQ(Time(L"04:05:00"), Text());

    // A mask-less control behaves as a plain edit.
    edit.SetMask(L"");
    edit.SetWindowText(L"free text");
    EXPECT_EQ(CString(L"free text"), Text());
    EXPECT_EQ(CString(L"free text"), edit.GetInputData());
}

TEST_F(MaskedEditTest, StripLiteralsRemovesOnlyMatchingRunsBeforeInput)
{
    edit.SetMask(L"(###) ###");
    EXPECT_EQ(CString(L"123456"), edit.StripLiterals(L"(123) 456"));
    EXPECT_EQ(CString(L"[123] 456"), edit.StripLiterals(L"[123] 456").Left(9));
    edit.SetMask(L"##h");
    EXPECT_EQ(CString(L"12h"), edit.StripLiterals(L"12h")); // a run at the end stays
}

// Focus tests need a shown, active window.
class MaskedEditFocusTest : public ::testing::Test
{
protected:
    MaskedEditFocusTest() : host(VisibleHost()) {}
    void SetUp() override
    {
        ASSERT_TRUE(first.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 110, 30), &host, kEditId));
        ASSERT_TRUE(second.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 40, 110, 60), &host, kEditId + 1));
        ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 70, 110, 90), &host, kEditId + 2));
        for (QuietMaskedEdit* edit : {&first, &second})
        {
            edit->SetMask(L"##:##");
            edit->SetPromptSymbol(L'0');
        }
    }
    HostWindow host;
    QuietMaskedEdit first;
    QuietMaskedEdit second;
    CEdit plain;
};

TEST_F(MaskedEditFocusTest, AcceptedValidationLetsTheFocusGo)
{
    std::vector<OXMENVALIDATEINFO> seen;
    host.onNotify = [&](NMHDR* header) -> LRESULT
    {
        if (header->code == OXMEN_VALIDATE) seen.push_back(*reinterpret_cast<OXMENVALIDATEINFO*>(header));
        return 0;
    };
    first.SetFocus();
    ASSERT_EQ(first.m_hWnd, ::GetFocus());
    plain.SetFocus();
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(first.m_hWnd, seen[0].hdr.hwndFrom);
    EXPECT_EQ(UINT_PTR(kEditId), seen[0].hdr.idFrom);
    EXPECT_TRUE(seen[0].bValid);
    EXPECT_TRUE(seen[0].bDefaultValidation);
    EXPECT_EQ(plain.m_hWnd, ::GetFocus());
}

TEST_F(MaskedEditFocusTest, RejectionKeepsTheFocusAndPlacesTheCaret)
{
    host.onNotify = [&](NMHDR* header) -> LRESULT
    {
        if (header->code == OXMEN_VALIDATE && header->hwndFrom == first.m_hWnd)
        {
            auto* info = reinterpret_cast<OXMENVALIDATEINFO*>(header);
            info->bValid = FALSE;
            info->nPosition = 3;
        }
        return 0;
    };
    first.SetFocus();
    plain.SetFocus();
    EXPECT_EQ(first.m_hWnd, ::GetFocus());
    EXPECT_EQ(1, first.invalidInputs);
    int start = 0, end = 0;
    first.GetSel(start, end);
    EXPECT_EQ(3, start);
}

// A masked edit whose own validation answers as told and counts its calls.
class ValidatingMaskedEdit : public QuietMaskedEdit
{
public:
    BOOL answer = TRUE;
    int validations = 0;
    BOOL OnValidate() override
    {
        ++validations;
        return answer;
    }
};

TEST(MaskedEditValidationTest, ParentAndOwnValidationDecideTogether)
{
    struct Row
    {
        const char* name;
        BOOL parentValid;
        BOOL parentDefault;
        BOOL own;
        bool focusKept;
        int validations;
    } rows[] = {
        {"both accept", TRUE, TRUE, TRUE, false, 1},
        {"own validation refuses", TRUE, TRUE, FALSE, true, 1},
        {"parent decides alone", TRUE, FALSE, FALSE, false, 0},
        {"parent refuses", FALSE, TRUE, TRUE, true, 0},
        {"parent refuses without default", FALSE, FALSE, TRUE, true, 0},
    };
    for (const Row& row : rows)
    {
        HostWindow host(VisibleHost());
        ValidatingMaskedEdit edit;
        CEdit plain;
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 30), &host, kEditId));
        ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE, CRect(10, 40, 110, 60), &host, kEditId + 1));
        edit.SetMask(L"##:##");
        edit.answer = row.own;
        host.onNotify = [&](NMHDR* header) -> LRESULT
        {
            if (header->code == OXMEN_VALIDATE)
            {
                auto* info = reinterpret_cast<OXMENVALIDATEINFO*>(header);
                info->bValid = row.parentValid;
                info->bDefaultValidation = row.parentDefault;
                info->nPosition = 4;
            }
            return 0;
        };
        edit.SetFocus();
        ASSERT_EQ(edit.m_hWnd, ::GetFocus()) << row.name;
        plain.SetFocus();
        EXPECT_EQ(row.focusKept ? edit.m_hWnd : plain.m_hWnd, ::GetFocus()) << row.name;
        EXPECT_EQ(row.validations, edit.validations) << row.name;
        EXPECT_EQ(row.focusKept ? 1 : 0, edit.invalidInputs) << row.name;
        if (row.focusKept)
        {
            int start = 0, end = 0;
            edit.GetSel(start, end);
            EXPECT_EQ(4, start) << row.name;
        }
        host.onNotify = nullptr;
        edit.answer = TRUE;
        ::SetFocus(host.m_hWnd);
    }
}

TEST_F(MaskedEditFocusTest, EnteringPutsTheCaretOnTheFirstInputPosition)
{
    for (QuietMaskedEdit* edit : {&first, &second}) edit->SetMask(L"(##)");
    second.SetInputData(L"12", 0, TRUE);

    // Tabbing in selects the whole text: the caret goes to the first input position instead.
    plain.SetFocus();
    first.SetSel(0, -1);
    first.SetFocus();
    int start = -1, end = -1;
    first.GetSel(start, end);
    EXPECT_EQ(1, start);
    EXPECT_EQ(1, end);

    // A click on an empty edit takes the focus and puts the caret on the first input position,
    // wherever the click landed.
    plain.SetFocus();
    CRect client;
    first.GetClientRect(&client);
    first.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.right - 2, client.Height() / 2));
    first.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(client.right - 2, client.Height() / 2));
    EXPECT_EQ(first.m_hWnd, ::GetFocus());
    first.GetSel(start, end);
    EXPECT_EQ(1, start);

    // On an edit holding data the click goes where the user put it.
    plain.SetFocus();
    second.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.right - 2, client.Height() / 2));
    second.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(client.right - 2, client.Height() / 2));
    EXPECT_EQ(second.m_hWnd, ::GetFocus());
    second.GetSel(start, end);
    EXPECT_EQ(4, start);
}

TEST_F(MaskedEditFocusTest, TwoRejectingEditsDoNotBounceTheFocus)
{
    int requests = 0;
    host.onNotify = [&](NMHDR* header) -> LRESULT
    {
        if (header->code == OXMEN_VALIDATE)
        {
            ++requests;
            reinterpret_cast<OXMENVALIDATEINFO*>(header)->bValid = FALSE;
        }
        return 0;
    };
    first.SetFocus();
    second.SetFocus();
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    // Another test process activating its window may take the focus once more; what matters is
    // that the second edit never pulls it back and the exchange ends.
    const HWND focus = ::GetFocus();
    EXPECT_TRUE(focus == first.m_hWnd || focus == NULL);
    EXPECT_GE(requests, 1);
    EXPECT_LE(requests, 3);
    EXPECT_EQ(requests, first.invalidInputs);
    EXPECT_EQ(0, second.invalidInputs);
}

} // namespace

// Delete and Backspace as both edits take them, over a model line: 'i' is an input position whose
// character can go, '-' a literal that cannot, "rn" a line break that goes whole (deleting its
// second half moves the start of the range back onto the first).
namespace
{
struct ModelLine
{
    std::string line;
    int Delete(int& from, int& to) const
    {
        int count = 0;
        for (int p = std::max(from, 0); p < to && p < (int)line.size(); ++p) count += line[(size_t)p] != '-';
        if (count > 0 && from > 0 && line[(size_t)from] == 'n' && line[(size_t)from - 1] == 'r')
        {
            --from;
            ++count;
        }
        return count;
    }
};

struct DeleteKeyCase
{
    const char* line;
    int selStart, selEnd;
    int afterDelete;    // caret after Delete, -1: nothing went
    int afterBackspace; // caret after Backspace, -1: nothing went
};

const DeleteKeyCase kDeleteKeyCases[] = {
    {"--ii-i", 0, 0, 2, -1}, // Delete skips the literals ahead; nothing before the caret
    {"--ii-i", 4, 4, 5, 3},  // each key looks past the literal next to the caret
    {"--ii-i", 6, 6, -1, 5}, // at the end only Backspace takes something
    {"--ii-i", 2, 4, 2, 2},  // a selection goes as it is
    {"--ii-i", 0, 2, 1, -1}, // a selection of literals moves on as one range
    {"-i--", 2, 2, -1, 1},   // no input position up to the end
    {"i--", 3, 3, -1, 0},    // Backspace goes back as far as it must
    {"-rn", 3, 3, -1, 1},    // the caret follows a range moved back onto a whole line break
};
} // namespace

TEST(EditKeysTest, DeleteAndBackspaceTakeTheNearestCharacterThatCanGo)
{
    for (const DeleteKeyCase& c : kDeleteKeyCases)
    {
        SCOPED_TRACE(std::string(c.line) + " " + std::to_string(c.selStart) + "-" + std::to_string(c.selEnd));
        const ModelLine model{c.line};
        auto deleteRange = [&](int& from, int& to)
        {
            return model.Delete(from, to);
        };
        EXPECT_EQ(c.afterDelete, oxedit::DeleteForward(c.selStart, c.selEnd, (int)model.line.size(), deleteRange));
        EXPECT_EQ(c.afterBackspace, oxedit::DeleteBackward(c.selStart, c.selEnd, deleteRange));
    }
}

TEST(EditKeysTest, NavigationKeysStepOntoAnInputPositionTheirOwnWay)
{
    using oxedit::CaretStep;
    const struct
    {
        UINT key;
        CaretStep step;
    } cases[] = {{VK_LEFT, CaretStep::Backward}, {VK_UP, CaretStep::Backward},  {VK_HOME, CaretStep::Forward},
                 {VK_RIGHT, CaretStep::Forward}, {VK_DOWN, CaretStep::Forward}, {VK_PRIOR, CaretStep::None},
                 {VK_DELETE, CaretStep::None}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.step, oxedit::StepAfterKey(c.key, CaretStep::None));
    }
    // End is each edit's own choice.
    EXPECT_EQ(CaretStep::Backward, oxedit::StepAfterKey(VK_END, CaretStep::Backward));
    EXPECT_EQ(CaretStep::None, oxedit::StepAfterKey(VK_END, CaretStep::None));
}
