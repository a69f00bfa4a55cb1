// The text editor on a text object: what it shows of the object's font, the live preview, and that
// only OK writes back (colour, font, text); opened from the overlay panel by a double-click.
#include <afxwin.h>
#include <atomic>
#include <thread>
#include "EditorTestSupport.h"
#include "MovieEditorTestSupport.h"
#include "core/PrivateMessages.h"
#include "editor/CommonTextData.h"
#include "editor/DialogTextEdit.h"
#include "editor/GDIText.h"
#include "support/MessagePump.h"
#include "support/PixelCapture.h"
#include "support/WindowDriver.h"

using editortest::GdiplusTest;
using editortest::MovieEditorTest;

namespace
{
// Drives the text dialog through window messages and follows each value across three layers: the
// dialog's working copies, the text object it was opened on, and the record beneath that object.
// The fixture builds the record first, then the object on it, and Open puts a modeless dialog on
// top. Picks and typing change the working copies; IDOK carries them down to the object and the
// record, while IDCANCEL drops them. The last test reaches the same dialog through the overlay
// panel, where it runs modally and a second thread has to answer it.
class TextEditorTest : public GdiplusTest
{
protected:
    void SetUp() override
    {
        GdiplusTest::SetUp();
        // The zoom factors are globals, so a value left by another test would carry over into this
        // one.
        g_fZoomX = g_fZoomY = 1.0f;
        m_record.SetText(L"Caption");
        m_record.SetFaceName(L"Tahoma");
        m_record.m_nFontSize = 20;
        m_record.m_crColor = RGB(255, 255, 255);
        // Comes after the record is filled, so the object is constructed from these values. It
        // gets the record's address, and the tests later read the results of OK from that same
        // record.
        m_text.reset(new CGDIText(&m_record));
    }
    void TearDown() override
    {
        // Goes from the top layer down: the dialog was given a pointer to the text object, and the
        // object one to the record. The window may already be gone, because several tests destroy
        // it themselves.
        if (m_dialog && ::IsWindow(m_dialog->GetSafeHwnd())) m_dialog->DestroyWindow();
        m_dialog.reset();
        m_text.reset();
        GdiplusTest::TearDown();
    }
    // Opens the dialog modeless on the text object as it is now.
    bool Open()
    {
        // Replaces the dialog object of an earlier round, so a loop can call Open repeatedly; such
        // loops destroy the old window first.
        m_dialog.reset(new CDialogTextEdit(m_text.get()));
        if (!m_dialog->Create(IDD_TEXT_EDIT, nullptr)) return false;
        m_dialog->ShowWindow(SW_SHOW);
        return testsupport::PumpUntilIdle();
    }
    // Setting a combo's selection from code sends no CBN_SELCHANGE to the parent, so the notice is
    // sent by hand. Without it the dialog would not learn of the pick.
    void Select(CComboBox& combo, int index)
    {
        combo.SetCurSel(index);
        m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(combo.GetDlgCtrlID(), CBN_SELCHANGE),
                              reinterpret_cast<LPARAM>(combo.m_hWnd));
    }
    // Types into the text box as the keyboard does (text set from outside tells nobody).
    void Type(const wchar_t* text)
    {
        m_dialog->m_textBox.SetWindowText(L"");
        for (const wchar_t* c = text; *c; ++c) m_dialog->m_textBox.SendMessage(WM_CHAR, *c, 1);
    }
    // Gives an empty string when nothing is selected, which the size test expects for heights
    // outside the list.
    CString SelectedText(CComboBox& combo)
    {
        CString text;
        if (combo.GetCurSel() != CB_ERR) combo.GetLBText(combo.GetCurSel(), text);
        return text;
    }

    // Members are destroyed in reverse order, so the record declared here outlives the object and
    // the dialog that depend on it.
    CCommonTextData m_record;
    std::unique_ptr<CGDIText> m_text;
    std::unique_ptr<CDialogTextEdit> m_dialog;
};
} // namespace

// The list holds 35 sizes, 8 to 42, so a size's index is the size minus 8. A height of -32 selects
// "32" by its magnitude; 7 and 50 are outside the list and select nothing. OK without a pick must
// keep the height, sign included.
TEST_F(TextEditorTest, TheSizeListSelectsTheHeightsMagnitudeOnly)
{
    struct Case
    {
        LONG height;
        const wchar_t* selected;
    };
    const Case cases[] = {{-32, L"32"}, {32, L"32"}, {8, L"8"}, {42, L"42"}, {50, L""}, {7, L""}};
    for (const Case& c : cases)
    {
        LOGFONTW font = m_text->m_logFont;
        font.lfHeight = c.height;
        m_text->SetLogFont(font);
        ASSERT_TRUE(Open());
        EXPECT_EQ(35, m_dialog->m_sizeCombo.GetCount());
        EXPECT_EQ(CString(c.selected), SelectedText(m_dialog->m_sizeCombo)) << c.height;
        m_dialog->SendMessage(WM_COMMAND, IDOK);
        EXPECT_EQ(c.height, m_text->m_logFont.lfHeight) << "kept unless a size is picked";
        m_dialog->DestroyWindow();
    }
}

TEST_F(TextEditorTest, PickingASizeStoresAPositiveHeight)
{
    LOGFONTW font = m_text->m_logFont;
    font.lfHeight = -30;
    m_text->SetLogFont(font);
    ASSERT_TRUE(Open());
    // Index 16 is size 24. The pick replaces -30 with +24: the old sign is not carried over, and
    // the record's font size ends up the same as the height.
    Select(m_dialog->m_sizeCombo, 24 - 8);
    EXPECT_EQ(24, m_dialog->m_logFont.lfHeight);
    m_dialog->SendMessage(WM_COMMAND, IDOK);
    EXPECT_EQ(24, m_text->m_logFont.lfHeight);
    EXPECT_EQ(24, m_record.m_nFontSize);
}

// Only weight 700 counts as bold here: 600 shows as Regular or Italic, yet stays 600 in the
// working font until a style is picked.
TEST_F(TextEditorTest, TheStyleShownFollowsWeightAndItalic)
{
    struct Case
    {
        LONG weight;
        BYTE italic;
        const wchar_t* style;
    };
    const Case cases[] = {{400, 0, L"Regular"},     {400, 1, L"Italic"},  {700, 0, L"Bold"},
                          {700, 1, L"Bold Italic"}, {600, 0, L"Regular"}, {600, 1, L"Italic"}};
    for (const Case& c : cases)
    {
        LOGFONTW font = m_text->m_logFont;
        font.lfWeight = c.weight;
        font.lfItalic = c.italic;
        m_text->SetLogFont(font);
        ASSERT_TRUE(Open());
        EXPECT_EQ(CString(c.style), SelectedText(m_dialog->m_styleCombo)) << c.weight << "/" << int(c.italic);
        EXPECT_EQ(c.weight, m_dialog->m_logFont.lfWeight) << "kept unless a style is picked";
        m_dialog->DestroyWindow();
    }
    ASSERT_TRUE(Open());
    // A pick sets weight and italic together, so going from Bold Italic to Regular has to clear
    // both: 700 and on, then 400 and off.
    Select(m_dialog->m_styleCombo, CDialogTextEdit::kBoldItalic);
    EXPECT_EQ(700, m_dialog->m_logFont.lfWeight);
    EXPECT_TRUE(m_dialog->m_logFont.lfItalic);
    Select(m_dialog->m_styleCombo, CDialogTextEdit::kRegular);
    EXPECT_EQ(400, m_dialog->m_logFont.lfWeight);
    EXPECT_FALSE(m_dialog->m_logFont.lfItalic);
}

TEST_F(TextEditorTest, CancelLeavesTheObjectAsItWas)
{
    const LOGFONTW before = m_text->m_logFont;
    const COLORREF colour = m_text->m_crColor;
    ASSERT_TRUE(Open());
    Select(m_dialog->m_faceCombo, 0);
    Select(m_dialog->m_styleCombo, CDialogTextEdit::kBold);
    Select(m_dialog->m_sizeCombo, 10);
    m_dialog->m_colorButton.SetColor(RGB(255, 0, 0));
    Type(L"Changed");
    m_dialog->m_strikeCheck.SendMessage(BM_CLICK);
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    // Shows that the input reached the working copies; otherwise the checks after Cancel would
    // pass even with dead controls.
    EXPECT_EQ(CString(L"Changed"), m_dialog->m_strText);
    EXPECT_EQ(RGB(255, 0, 0), m_dialog->m_crText);
    EXPECT_TRUE(m_dialog->m_logFont.lfStrikeOut);
    m_dialog->SendMessage(WM_COMMAND, IDCANCEL);
    // Compares the whole structure, including the characters behind the face name's terminator, so
    // even a rewrite with the same name could show up.
    EXPECT_EQ(0, memcmp(&before, &m_text->m_logFont, sizeof(before)));
    EXPECT_EQ(CString(L"Caption"), m_text->m_strText);
    EXPECT_EQ(colour, m_text->m_crColor);
    EXPECT_EQ(CString(L"Caption"), m_record.m_strText);
}

TEST_F(TextEditorTest, OkWritesColourFontAndText)
{
    ASSERT_TRUE(Open());
    // Index 34 is the last entry, size 42.
    Select(m_dialog->m_sizeCombo, 42 - 8);
    m_dialog->m_underlineCheck.SendMessage(BM_CLICK);
    m_dialog->m_colorButton.SetColor(RGB(255, 255, 0));
    Type(L"REELMILL");
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    m_dialog->SendMessage(WM_COMMAND, IDOK);
    EXPECT_EQ(RGB(255, 255, 0), m_text->m_crColor);
    EXPECT_EQ(42, m_text->m_logFont.lfHeight);
    EXPECT_TRUE(m_text->m_logFont.lfUnderline);
    EXPECT_EQ(CString(L"REELMILL"), m_text->m_strText);
    // The record is checked apart from the object, since it is a separate store that OK has to
    // reach as well.
    EXPECT_EQ(CString(L"REELMILL"), m_record.m_strText);
    EXPECT_EQ(RGB(255, 255, 0), m_record.m_crColor);
    EXPECT_EQ(42, m_record.m_nFontSize);
    EXPECT_EQ(1, m_record.m_bUnderline);
}

// The background is the text colour with its 24 bits inverted. A COLORREF keeps red in the lowest
// byte, so RGB(0x12, 0x34, 0x56) is 0x563412 and its complement 0xA9CBED; pure red, 0x0000FF,
// gives 0xFFFF00.
TEST_F(TextEditorTest, ThePreviewIsTheTextOnItsComplement)
{
    struct Case
    {
        COLORREF text;
        COLORREF back;
    };
    const Case cases[] = {{RGB(255, 255, 255), RGB(0, 0, 0)}, {0x0000FF, 0xFFFF00}, {RGB(0x12, 0x34, 0x56), 0xA9CBED}};
    for (const Case& c : cases)
    {
        m_text->SetColor(c.text);
        ASSERT_TRUE(Open());
        EXPECT_EQ(c.back, m_dialog->m_crBack);
        EXPECT_EQ(c.back, m_dialog->m_textBox.GetBkColor());
        EXPECT_EQ(c.text, m_dialog->m_textBox.GetTextColor());
        // Pixels: the box's corner is background, some of its pixels are the text.
        m_dialog->m_textBox.SetWindowText(L"WWWWWW");
        ASSERT_TRUE(testsupport::PumpUntilIdle());
        CRect client;
        m_dialog->m_textBox.GetClientRect(&client);
        testsupport::MemoryCanvas canvas(client.Width(), client.Height());
        ASSERT_TRUE(testsupport::CaptureClient(m_dialog->m_textBox.m_hWnd, canvas));
        // Three pixels in from the bottom right corner, away from the letters.
        EXPECT_EQ(c.back, canvas.Pixel(client.Width() - 3, client.Height() - 3));
        // Only exact matches count, and smoothed glyph edges have blended colours, so the test
        // asks for a minimum and not an exact number.
        EXPECT_GT(canvas.CountColour(client, c.text), 20);
        m_dialog->DestroyWindow();
    }
}

TEST_F(TextEditorTest, TheFaceListSelectsTheObjectsFace)
{
    m_text->SetFaceName(L"DejaVu Sans");
    ASSERT_TRUE(Open());
    EXPECT_EQ(CString(L"DejaVu Sans"), SelectedText(m_dialog->m_faceCombo));
    // Both DejaVu faces must be installed. If the name is not found the index is CB_ERR, which
    // clears the selection instead of picking a face.
    Select(m_dialog->m_faceCombo, m_dialog->m_faceCombo.FindStringExact(-1, L"DejaVu Serif"));
    EXPECT_EQ(std::wstring(L"DejaVu Serif"), std::wstring(m_dialog->m_logFont.lfFaceName));
    EXPECT_EQ(L"Text Editor", editortest::WindowTextOf(*m_dialog));
}

// A group box takes a single ampersand as a mnemonic mark and draws it as an underline; a doubled
// one shows as a character. Comparing pixels tests what the user sees and not how the text is
// stored.
TEST_F(TextEditorTest, TheFontGroupShowsItsAmpersandAsACharacter)
{
    ASSERT_TRUE(Open());
    CWnd* group = m_dialog->GetDlgItem(IDC_TEXT_FONT_GROUP);
    ASSERT_NE(nullptr, group);
    const std::wstring stored = editortest::WindowTextOf(*group);
    HFONT font = reinterpret_cast<HFONT>(group->SendMessage(WM_GETFONT));
    // The box's text drawn as a group box draws it (mnemonic marks taken as such), against the
    // text as it is meant, drawn character for character.
    const auto draw = [font](const std::wstring& text, UINT flags, testsupport::MemoryCanvas& canvas)
    {
        // The control may report no font; both drawings then use the same stock font, so they stay
        // comparable.
        HGDIOBJ old = ::SelectObject(canvas.dc(), font != nullptr ? font : ::GetStockObject(DEFAULT_GUI_FONT));
        ::SetBkMode(canvas.dc(), TRANSPARENT);
        ::SetTextColor(canvas.dc(), RGB(0, 0, 0));
        RECT rect = {2, 2, canvas.width() - 2, canvas.height() - 2};
        ::DrawTextW(canvas.dc(), text.c_str(), -1, &rect, DT_SINGLELINE | DT_LEFT | DT_TOP | flags);
        ::SelectObject(canvas.dc(), old);
    };
    testsupport::MemoryCanvas shown(300, 30), meant(300, 30);
    draw(stored, 0, shown);
    draw(L"Font & Effect:", DT_NOPREFIX, meant);
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.Pixel(x, y) != meant.Pixel(x, y)) ++differing;
    EXPECT_EQ(0, differing) << "stored text: " << std::string(CStringA(stored.c_str()));
    // Two blank canvases would also differ in 0 pixels, so this makes sure that text was drawn at
    // all.
    EXPECT_GT(meant.CountColour(RECT{0, 0, 300, 30}, RGB(0, 0, 0)), 20);
}

TEST_F(TextEditorTest, TheFaceListLeavesOutSidewaysFacesAndShowsAnAbsentFaceAsItIsDrawn)
{
    // A new text's default face, which this system does not have.
    m_text->SetFaceName(L"SimHei");
    ASSERT_TRUE(Open());
    CComboBox& faces = m_dialog->m_faceCombo;
    // An empty list would let the loop below pass without checking a single face.
    ASSERT_GT(faces.GetCount(), 0);
    for (int i = 0; i < faces.GetCount(); ++i)
    {
        CString face;
        faces.GetLBText(i, face);
        // Windows lists the sideways variant of a face under the same name with a leading @.
        EXPECT_NE(L'@', face[0]) << i << ": " << (LPCTSTR)face;
    }
    // The list shows the face the text is drawn in, and the logical font names it.
    const CString drawn = CDialogTextEdit::DrawnFace(m_dialog->m_logFont);
    EXPECT_FALSE(drawn.IsEmpty()) << (LPCTSTR)drawn;
    ASSERT_NE(CB_ERR, faces.GetCurSel()) << (LPCTSTR)drawn;
    // Case is ignored here because the drawn name and the list's name may be spelled with
    // different capitals.
    EXPECT_EQ(0, SelectedText(faces).CompareNoCase(drawn)) << (LPCTSTR)SelectedText(faces);
    EXPECT_EQ(SelectedText(faces), CString(m_dialog->m_logFont.lfFaceName));
    // Cancel keeps the object's own face.
    m_dialog->SendMessage(WM_COMMAND, IDCANCEL);
    // The substitute face lives in the dialog's working font only.
    EXPECT_EQ(std::wstring(L"SimHei"), std::wstring(m_text->m_logFont.lfFaceName));
}

// The overlay panel's double-click opens the text editor on the text under the cursor; OK in it
// changes the overlay record the editor will save.
TEST_F(MovieEditorTest, ADoubleClickOnATextOpensTheTextEditor)
{
    m_overlay.m_bWatermarkEnabled = 1;
    ASSERT_TRUE(Open());
    Editor().m_tab.SelectPage(2);
    Click(Editor().m_tab);
    Click(Editor().m_watermarkPage.m_addTextButton);
    ASSERT_EQ(1, Editor().m_panel.m_textObjects.GetSize());
    CGDIText* text = Editor().m_panel.m_textObjects[0];
    // The centre of the text, so that the double-click lands on it.
    const CPoint inside(text->m_nX + text->m_nWidth / 2, text->m_nY + text->m_nHeight / 2);

    // The editor runs modally inside the double-click: a helper thread answers it.
    std::atomic<bool> seen(false);
    // The sends below are answered by the dialog's own message loop while the main thread is still
    // inside the double-click. OK is posted instead, so this thread need not wait for the dialog
    // to close. If no dialog appears in time the thread just ends and leaves the flag false.
    std::thread answer(
        [&seen]
        {
            testsupport::WindowQuery query;
            query.processId = ::GetCurrentProcessId();
            query.title = L"Text Editor";
            HWND dialog = testsupport::WaitForTopWindow(query, testsupport::kHarnessTimeoutMs);
            if (dialog == nullptr) return;
            seen = true;
            HWND size = ::GetDlgItem(dialog, IDC_TEXT_SIZE);
            ::SendMessageW(size, CB_SETCURSEL, 42 - 8, 0);
            ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_TEXT_SIZE, CBN_SELCHANGE), (LPARAM)size);
            HWND box = ::GetDlgItem(dialog, IDC_TEXT_BOX);
            ::SetWindowTextW(box, L"");
            for (const wchar_t* c = L"REELMILL"; *c; ++c) ::SendMessageW(box, WM_CHAR, *c, 1);
            ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        });
    Editor().m_panel.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(inside.x, inside.y));
    // Must come before the flag is read and before the thread object goes out of scope, since
    // destroying a thread that is still joinable ends the program.
    answer.join();
    EXPECT_TRUE(seen);
    // Looks at both ends: the text in the editor's own record list and the height in the panel's
    // text object.
    EXPECT_EQ(CString(L"REELMILL"), Editor().m_overlayTexts.GetAt(0)->m_strText);
    EXPECT_EQ(42, text->m_logFont.lfHeight);
}
