// The font list's records, and the font combo on real combo boxes picked with the real mouse.
#include "widgets/toolkit/OXCoolCtrl.h"
#include "widgets/toolkit/OXFontComboBox.h"
#include "ToolkitProfile.h"
#include "support/HostWindow.h"
#include "support/MessagePump.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

using testsupport::HostOptions;
using testsupport::HostWindow;
using testsupport::MoveCursorTo;
using testsupport::PumpUntil;
using testsupport::PumpUntilIdle;
using toolkittest::TestProfileApp;

namespace
{

// The height of -11 and width of 7 are there to be replaced: the first test checks that records
// hold 20 and 0 instead. The structure starts zeroed and at most LF_FACESIZE - 1 characters are
// copied, so the name stays terminated.
LOGFONT Face(const wchar_t* face, BYTE charSet = ANSI_CHARSET)
{
    LOGFONT lf = {};
    lf.lfHeight = -11;
    lf.lfWidth = 7;
    lf.lfCharSet = charSet;
    wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

TEST(FontListRecords, SymbolFacesAreToldByNameAndCharacterSet)
{
    // The rows sit on the edges of the rule. "Plain Face" counts through its character set alone,
    // "Sans Extras" counts where a bare "Extras" does not, and "line draw" counts where "Line
    // Printer" does not, so neither "Extras" nor "line" decides by itself.
    const struct
    {
        const wchar_t* face;
        BYTE charSet;
        BOOL symbol;
    } rows[] = {
        {L"Test Dingbats", ANSI_CHARSET, TRUE}, {L"webbats", ANSI_CHARSET, TRUE},
        {L"Plain Face", SYMBOL_CHARSET, TRUE},  {L"Math Symbol", ANSI_CHARSET, TRUE},
        {L"Braille Six", ANSI_CHARSET, TRUE},   {L"Sans Extras", ANSI_CHARSET, TRUE},
        {L"Extras", ANSI_CHARSET, FALSE},       {L"Line Printer", ANSI_CHARSET, FALSE},
        {L"line draw", ANSI_CHARSET, TRUE},     {L"Arial", ANSI_CHARSET, FALSE},
    };
    COXFontListBox list; // no window
    for (const auto& row : rows)
    {
        EXPECT_EQ(row.symbol, COXFontListBox::IsSymbolFont(Face(row.face, row.charSet))) << row.face;
        const LOGFONT lf = Face(row.face, row.charSet);
        // `lf` lasts for one pass of the loop while the records are read after it, so the list
        // must keep its own copy.
        list.AddEnumeratedFont(&lf, TRUETYPE_FONTTYPE);
    }
    // Fatal on a mismatch, because the loop below uses one index for both the rows and the
    // records. Nothing has been sorted, so they are in the same order.
    ASSERT_EQ((int)(sizeof(rows) / sizeof(rows[0])), list.GetFontRecordCount());
    for (int i = 0; i < list.GetFontRecordCount(); ++i)
    {
        const _tagOXLBFONTINFO& record = list.GetFontRecord(i);
        EXPECT_EQ(rows[i].symbol, record.m_bIsSymbol) << rows[i].face;
        // Every record gets the same size, whatever was enumerated: -11 became 20 and 7 became 0.
        EXPECT_EQ(20, record.m_lf.lfHeight);
        EXPECT_EQ(0, record.m_lf.lfWidth);
    }
}

TEST(FontListRecords, OneRecordPerFaceTrueTypePreferred)
{
    COXFontListBox list;
    const struct
    {
        const wchar_t* face;
        DWORD type;
    } enumerated[] = {
        {L"Same Face", RASTER_FONTTYPE}, {L"beta", TRUETYPE_FONTTYPE}, {L"same face", TRUETYPE_FONTTYPE},
        {L"Alpha", RASTER_FONTTYPE},     {L"Beta", RASTER_FONTTYPE},   {L"Gamma", DEVICE_FONTTYPE},
        {L"GAMMA", RASTER_FONTTYPE},
    };
    for (const auto& font : enumerated)
    {
        const LOGFONT lf = Face(font.face);
        list.AddEnumeratedFont(&lf, font.type);
    }
    // Sorting puts the spellings of a face side by side. The seven entries become Alpha, beta and
    // Beta, Gamma and GAMMA, Same Face and same face, which leaves four records once duplicates
    // go.
    list.SortFontRecords();
    list.RemoveDuplicateFaces();
    ASSERT_EQ(4, list.GetFontRecordCount());
    const wchar_t* faces[] = {L"Alpha", L"beta", L"Gamma", L"same face"};
    // A 0 marks a type that is not checked: Gamma arrives as a device and as a raster font,
    // neither is TrueType, and either may survive.
    const DWORD types[] = {RASTER_FONTTYPE, TRUETYPE_FONTTYPE, 0, TRUETYPE_FONTTYPE};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(0, _wcsicmp(faces[i], list.GetFontRecord(i).m_lf.lfFaceName)) << i;
        if (types[i] != 0)
        {
            EXPECT_EQ(types[i], list.GetFontRecord(i).m_dwType) << i;
        }
    }
    // Compared with case, unlike in the loop: the TrueType entry's spelling must win although the
    // raster "Same Face" was added first.
    EXPECT_EQ(L"same face", std::wstring(list.GetFontRecord(3).m_lf.lfFaceName));
    EXPECT_EQ(1, COXFontListBox::GetFontTypeImage(list.GetFontRecord(3).m_dwType));
    EXPECT_EQ(0, COXFontListBox::GetFontTypeImage(list.GetFontRecord(0).m_dwType));
    // The type images ship with the program: two 16-pixel images.
    EXPECT_EQ(2, list.GetTypeImages().GetImageCount());
}

TEST(FontListWindow, SymbolFacesShowTheirNameInBracketsInTheListsFont)
{
    HostWindow host;
    COXFontListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_SORT, CRect(0, 0, 250, 200), &host, 141));
    // The list is created with LBS_SORT and without LBS_HASSTRINGS and must turn both round.
    // Sorting by the window itself could part the items from the order the list gave them, and
    // GetText below needs the strings to be stored.
    EXPECT_FALSE(list.GetStyle() & LBS_SORT);
    EXPECT_TRUE(list.GetStyle() & LBS_HASSTRINGS);
    ASSERT_GT(list.GetCount(), 0);
    EXPECT_EQ(list.GetCount(), list.GetFontRecordCount());
    // -1 stands for not found; the loop keeps the first index of each kind.
    int symbol = -1, trueType = -1;
    for (int i = 0; i < list.GetCount(); ++i)
    {
        // An item's font is the key that leads back to its record, so this lookup ties together
        // the text, tooltip, image and type checked below.
        const _tagOXLBFONTINFO* record = list.FindFontRecord(list.GetItemFont(i));
        ASSERT_NE(nullptr, record) << i;
        CString text;
        list.GetText(i, text);
        EXPECT_EQ(std::wstring(text), std::wstring(record->m_lf.lfFaceName));
        const _tagOXLISTBOXITEM* item = list.GetItemInfo(i);
        EXPECT_EQ(std::wstring(text), std::wstring(item->m_sTooltipText));
        EXPECT_EQ(record->m_dwType == TRUETYPE_FONTTYPE ? 1 : 0, item->m_nImageIndex) << i;
        if (record->m_bIsSymbol && symbol < 0) symbol = i;
        if (record->m_dwType == TRUETYPE_FONTTYPE && !record->m_bIsSymbol && trueType < 0) trueType = i;
    }
    ASSERT_GE(symbol, 0) << "no symbol face (the test prefix installs Marlett)";
    ASSERT_GE(trueType, 0);

    // A symbol face is measured as "[face]" in the list's own font, others in their own face.
    CString face;
    list.GetText(symbol, face);
    CClientDC dc(&list);
    // The expected size has to be measured with the list's own font selected. The old font goes
    // back before the device context is released.
    CFont* old = dc.SelectObject(list.GetFont());
    // DT_CALCRECT draws nothing; it stretches this empty rectangle to the size of the text.
    CRect bracketed(0, 0, 0, 0);
    dc.DrawText(L"[" + face + L"]", bracketed, DT_CALCRECT | DT_SINGLELINE);
    dc.SelectObject(old);
    int cx = 0, cy = 0;
    list.GetItemTextSize(symbol, cx, cy);
    EXPECT_EQ(bracketed.Width(), cx);
    EXPECT_EQ(bracketed.Height(), cy);
    const _tagOXLISTBOXITEM* item = list.GetItemInfo(symbol);
    EXPECT_EQ(bracketed.Width(), item->m_rectText.right - item->m_rectText.left);
    // The type image sits before the text.
    EXPECT_EQ(2, item->m_rectImage.left);
    EXPECT_EQ(16, item->m_rectImage.right - item->m_rectImage.left);
    // The image starts at 2 and is 16 wide, so it ends at 18, and the text follows after a gap of
    // 2.
    EXPECT_EQ(20, item->m_rectText.left);
}

// The faces the screen enumerates, one per name, sorted as the list sorts them.
std::vector<std::wstring> ScreenFaces()
{
    std::vector<std::wstring> faces;
    HDC dc = ::GetDC(NULL);
    ::EnumFontsW(
        dc, NULL,
        [](const LOGFONTW* lf, const TEXTMETRICW*, DWORD, LPARAM param) -> int
        {
            // A lambda used as a Windows callback cannot capture, so the vector travels through
            // the LPARAM.
            reinterpret_cast<std::vector<std::wstring>*>(param)->push_back(lf->lfFaceName);
            // Returning 0 would end the enumeration after the first face.
            return 1;
        },
        reinterpret_cast<LPARAM>(&faces));
    ::ReleaseDC(NULL, dc);
    // The tests compare whole vectors, so this order must be the one the list uses, ignoring case.
    std::sort(faces.begin(), faces.end(),
              [](const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) < 0; });
    // std::unique drops only neighbours, so it relies on the sort above and on the same comparison
    // without case.
    faces.erase(std::unique(faces.begin(), faces.end(),
                            [](const std::wstring& a, const std::wstring& b)
                            { return _wcsicmp(a.c_str(), b.c_str()) == 0; }),
                faces.end());
    return faces;
}

const UINT kComboId = 140;

// A dialog-like host with a font combo made as a dialog makes it and subclassed afterwards.
struct ComboDialog
{
    // Declared before the combo, so the host object outlives it. The destructor's body runs before
    // either member is destroyed, so the windows go while both objects still exist.
    HostWindow host;
    COXFontComboBox combo;

    explicit ComboDialog(bool visible)
        : host(visible ? HostOptions().Visible().Topmost().At(40, 40, 360, 420) : HostOptions().At(40, 40, 360, 420))
    {
        // The window exists before the object is attached to it, so the combo has to fill itself
        // on being subclassed; no creation message reaches it.
        HWND hwnd = ::CreateWindowExW(
            0, L"COMBOBOX", L"",
            WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS, 10, 10, 240,
            300, host.m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kComboId)), NULL, NULL);
        combo.SubclassWindow(hwnd);
    }
    // The dialog's windows go before its members, as a dialog's do.
    ~ComboDialog() { host.DestroyWindow(); }

    std::vector<std::wstring> ComboTexts()
    {
        std::vector<std::wstring> texts;
        for (int i = 0; i < combo.GetCount(); ++i)
        {
            CString text;
            combo.GetLBText(i, text);
            texts.push_back(static_cast<LPCWSTR>(text));
        }
        return texts;
    }

    // Asks the combo box which window really drops down. Comparing this with the handle in the
    // list member shows whether that member has been attached to it.
    HWND DropList()
    {
        COMBOBOXINFO info = {};
        combo.GetComboBoxInfo(&info);
        return info.hwndList;
    }

    // The list member may still hold another window when ShowDropDown returns, so messages are
    // pumped until the handles agree. The result is false if they never do.
    bool DropDown()
    {
        combo.ShowDropDown(TRUE);
        return PumpUntil([&] { return combo.GetListBoxCtrl()->m_hWnd == DropList(); }, testsupport::kHarnessTimeoutMs);
    }

    // Drops the list down and clicks entry `index` of the list with the real mouse.
    void PickWithMouse(int index)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so callers check
        // HasFatalFailure() after each pick.
        ASSERT_TRUE(host.BringToFront());
        ASSERT_TRUE(DropDown());
        ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(DropList()) != FALSE; }));
        CListBox* list = combo.GetListBoxCtrl();
        // Rows are measured from the scrolled position, so the list goes to the top first. `index`
        // must still be small enough for its row to lie within the visible part.
        list->SetTopIndex(0);
        PumpUntilIdle();
        CRect row;
        ASSERT_NE(LB_ERR, list->GetItemRect(index, row));
        CPoint point = row.CenterPoint();
        // GetItemRect answers in the list's client coordinates, while the cursor is placed in
        // screen coordinates.
        list->ClientToScreen(&point);
        ASSERT_TRUE(MoveCursorTo(point));
        INPUT inputs[2] = {};
        // Neither event carries a movement, so both act where the cursor already is. Sending press
        // and release in one call keeps other input from coming between them.
        inputs[0].type = inputs[1].type = INPUT_MOUSE;
        inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        ASSERT_EQ(2u, ::SendInput(2, inputs, sizeof(INPUT)));
        // A picked entry moves to the top, so the selection to wait for is 0 whatever `index` was.
        ASSERT_TRUE(PumpUntil([&] { return !combo.GetDroppedState() && combo.GetCurSel() == 0; }))
            << "dropped " << combo.GetDroppedState() << ", selection " << combo.GetCurSel();
        PumpUntilIdle();
    }
};

std::wstring FaceOf(CFont* font)
{
    if (font == nullptr) return L"(none)";
    LOGFONT lf = {};
    font->GetLogFont(&lf);
    return lf.lfFaceName;
}

TEST(FontCombo, ListsTheScreenFacesSortedAndSelectsByPrefix)
{
    ComboDialog dialog(false);
    const std::vector<std::wstring> faces = ScreenFaces();
    ASSERT_GE(faces.size(), 2u);
    EXPECT_EQ(faces, dialog.ComboTexts());

    // A prefix shared by several faces selects the first of them in list order.
    std::wstring prefix;
    // Looks for the first two neighbours that share two letters, ignoring case: "Arial" followed
    // by "Arial Black" would give "Ar". The i + 1 bound keeps the second one inside the vector.
    for (size_t i = 0; i + 1 < faces.size() && prefix.empty(); ++i)
        if (faces[i].size() >= 2 && _wcsnicmp(faces[i].c_str(), faces[i + 1].c_str(), 2) == 0)
            prefix = faces[i].substr(0, 2);
    ASSERT_FALSE(prefix.empty());
    // The loop needs no bound, because the face that supplied the prefix is itself in the vector.
    size_t first = 0;
    while (_wcsnicmp(faces[first].c_str(), prefix.c_str(), prefix.size()) != 0) ++first;
    // Lower case shows that the selection ignores case as well as accepting a prefix.
    std::wstring lower = prefix;
    for (auto& ch : lower) ch = towlower(ch);
    EXPECT_EQ((int)first, dialog.combo.SelectFont(lower.c_str()));
    LOGFONT lf = Face(faces.back().c_str());
    EXPECT_EQ((int)faces.size() - 1, dialog.combo.SelectFont(&lf));
    EXPECT_EQ(faces.back(), FaceOf(dialog.combo.GetSelectedFont()));
    // A blank name must fail and also clear the selection that the previous call made.
    lf.lfFaceName[0] = 0;
    EXPECT_EQ(CB_ERR, dialog.combo.SelectFont(&lf));
    EXPECT_EQ(nullptr, dialog.combo.GetSelectedFont());
}

TEST(FontCombo, ACreatedComboFillsItselfToo)
{
    HostWindow host;
    COXFontComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS,
                             CRect(0, 0, 200, 300), &host, kComboId));
    EXPECT_EQ((int)ScreenFaces().size(), combo.GetCount());
    // The list member has a window, filled with the same number of entries, before the list is
    // ever dropped down.
    EXPECT_TRUE(::IsWindow(combo.GetListBoxCtrl()->m_hWnd));
    EXPECT_EQ(combo.GetCount(), combo.GetListBoxCtrl()->GetCount());
    // Ends the windows while both objects are alive; left to the scope, the combo object would go
    // before the host.
    host.DestroyWindow();
}

TEST(FontCombo, ComboObjectGoingFirstStillSavesItsRecentFonts)
{
    TestProfileApp app;
    HostWindow host(HostOptions().Visible().Topmost().At(40, 40, 360, 420));
    ASSERT_TRUE(host.BringToFront());
    std::wstring first;
    {
        // The inner scope makes the combo object go before the host, so its destructor runs with
        // the window still there and must save the recent fonts itself.
        COXFontComboBox combo;
        ASSERT_TRUE(
            combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS,
                         CRect(10, 10, 250, 300), &host, kComboId));
        combo.SetSaveRestoreMRU(TRUE);
        combo.ShowDropDown(TRUE);
        // One drop-down attaches the real drop list, so the move below is made in that list and
        // not in the window that came before it.
        ASSERT_TRUE(PumpUntil([&] { return combo.IsListBoxSubclassed() != FALSE; }));
        combo.ShowDropDown(FALSE);
        COXFontListBoxHelper* list = combo.GetListBoxCtrl();
        // Moves entry 4 to place 0 of the recent part without the mouse; the return value is its
        // new index.
        ASSERT_EQ(0, list->MoveItemToMRU(4, 0, TRUE));
        CString text;
        list->GetText(0, text);
        first = static_cast<LPCWSTR>(text);
    } // the object goes with its windows still there
    EXPECT_EQ(first, std::wstring(app.GetProfileString(OXLISTBOXEX_MRU_SECTION, L"MRU_Entry_0")));
}

TEST(FontCombo, FirstDropDownMakesTheDropListTheListMember)
{
    ComboDialog dialog(true);
    ASSERT_TRUE(dialog.host.BringToFront());
    // Kept as a plain handle because the member is attached to another window later, and the test
    // must still be able to ask whether this one is gone.
    HWND standIn = dialog.combo.GetListBoxCtrl()->m_hWnd;
    ASSERT_TRUE(::IsWindow(standIn));
    EXPECT_EQ(L"ComboLBox", testsupport::ClassName(standIn));
    EXPECT_FALSE(dialog.combo.IsListBoxSubclassed());
    ASSERT_TRUE(dialog.DropDown());
    EXPECT_TRUE(dialog.combo.IsListBoxSubclassed());
    EXPECT_FALSE(::IsWindow(standIn));
    EXPECT_EQ(dialog.combo.GetCount(), dialog.combo.GetListBoxCtrl()->GetCount());
    // FromHandlePermanent finds only objects really attached to a window and makes no temporary
    // ones, so a match proves that the member itself holds the drop list.
    EXPECT_EQ(dialog.combo.GetListBoxCtrl(), CWnd::FromHandlePermanent(dialog.DropList()));
    dialog.combo.ShowDropDown(FALSE);
}

// After a pick, entry i of the combo, of the list and of the list's record fonts name one face.
void ExpectRecordsMatchTexts(ComboDialog& dialog)
{
    COXFontListBoxHelper* list = dialog.combo.GetListBoxCtrl();
    // Equal counts come first and are fatal, because the loop indexes the combo's texts by the
    // list's entries.
    ASSERT_EQ(dialog.combo.GetCount(), list->GetCount());
    const std::vector<std::wstring> texts = dialog.ComboTexts();
    for (int i = 0; i < list->GetCount(); ++i)
    {
        CString text;
        list->GetText(i, text);
        ASSERT_EQ(texts[i], std::wstring(text)) << i;
        ASSERT_EQ(texts[i], FaceOf(list->GetItemFont(i))) << i;
    }
}

TEST(FontCombo, MousePickMovesTheFaceToTheTop)
{
    ComboDialog dialog(true);
    // Taken before any pick, so the indices used below refer to the original order.
    const std::vector<std::wstring> faces = dialog.ComboTexts();
    ASSERT_GE(faces.size(), 4u);
    dialog.PickWithMouse(3);
    if (HasFatalFailure()) return;
    EXPECT_EQ(faces[3], dialog.ComboTexts()[0]);
    EXPECT_EQ(faces[3], FaceOf(dialog.combo.GetSelectedFont()));
    // This is the index of the last recent entry, not a count: 0 after one pick, 1 after two, and
    // -1 when there is none.
    EXPECT_EQ(0, dialog.combo.GetListBoxCtrl()->GetLastMRUIndex());
    ExpectRecordsMatchTexts(dialog);

    // A second pick goes on top of the first.
    dialog.PickWithMouse(5);
    if (HasFatalFailure()) return;
    // Entry 5 of the list with the first pick on top: faces 3, 0, 1, 2, 4, 5.
    EXPECT_EQ(faces[5], dialog.ComboTexts()[0]);
    EXPECT_EQ(faces[3], dialog.ComboTexts()[1]);
    EXPECT_EQ(faces[5], FaceOf(dialog.combo.GetSelectedFont()));
    EXPECT_EQ(1, dialog.combo.GetListBoxCtrl()->GetLastMRUIndex());
    ExpectRecordsMatchTexts(dialog);
}

TEST(FontCombo, DeletionsReportedThroughTheComboReachTheList)
{
    ComboDialog dialog(true);
    ASSERT_TRUE(dialog.host.BringToFront());
    // One drop-down and close, so that the list member is the combo's real drop list before the
    // deletion is reported.
    ASSERT_TRUE(dialog.DropDown());
    dialog.combo.ShowDropDown(FALSE);
    COXFontListBoxHelper* list = dialog.combo.GetListBoxCtrl();
    const int count = list->GetCount();
    ASSERT_GE(count, 5);
    CFont* fifth = list->GetItemFont(4);
    ASSERT_NE(nullptr, list->GetItemInfo(count - 1));
    // As Windows reports a drop list's deletion: from the combo box, as the combo box's item.
    DELETEITEMSTRUCT deleted = {};
    deleted.CtlType = ODT_COMBOBOX;
    deleted.CtlID = kComboId;
    // No string is removed from the window; only the report is sent. The list must drop its own
    // data for entry 3, so what was at 4 moves to 3 and the last index has nothing left.
    deleted.itemID = 3;
    deleted.hwndItem = dialog.combo.m_hWnd;
    // Windows tells the owner of the combo about a deletion, so the message goes to the host and
    // has to find its way from there to the list.
    dialog.host.SendMessage(WM_DELETEITEM, kComboId, reinterpret_cast<LPARAM>(&deleted));
    EXPECT_EQ(fifth, list->GetItemFont(3));
    EXPECT_EQ(nullptr, list->GetItemInfo(count - 1));
}

TEST(FontCombo, ChangesWithTheListClosedLeaveTheRecentPartAlone)
{
    ComboDialog dialog(true);
    ASSERT_TRUE(dialog.host.BringToFront());
    ASSERT_TRUE(dialog.DropDown());
    dialog.combo.ShowDropDown(FALSE); // closed without a pick
    PumpUntilIdle();
    dialog.combo.SetFocus();
    const int before = dialog.combo.GetCurSel();
    // With the list closed, the Down key changes the selection at once. That must not be taken for
    // a pick, so no recent entry appears.
    dialog.combo.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    PumpUntilIdle();
    EXPECT_NE(before, dialog.combo.GetCurSel());
    EXPECT_EQ(-1, dialog.combo.GetListBoxCtrl()->GetLastMRUIndex());
}

TEST(FontCombo, KeptPicksComeBackInTheNextDialogAndSurviveOneClosedUntouched)
{
    TestProfileApp app;
    std::wstring picked;
    {
        ComboDialog dialog(true);
        dialog.combo.SetSaveRestoreMRU(TRUE); // after subclassing, as the text editor does
        // Read before the click, because the pick moves the face away from index 2.
        picked = dialog.ComboTexts()[2];
        dialog.PickWithMouse(2);
        if (HasFatalFailure()) return;
        EXPECT_EQ(picked, FaceOf(dialog.combo.GetSelectedFont()));
    }
    // Checked after the block, since the dialog's destruction is part of what must leave the pick
    // saved.
    EXPECT_EQ(1u, app.GetProfileInt(OXLISTBOXEX_MRU_SECTION, L"MRU_Count", 0));
    EXPECT_EQ(picked, std::wstring(app.GetProfileString(OXLISTBOXEX_MRU_SECTION, L"MRU_Entry_0")));
    {
        // Hidden, since nothing is clicked here: the restored face must be at the top of the combo
        // without the list ever being dropped down.
        ComboDialog dialog(false);
        dialog.combo.SetSaveRestoreMRU(TRUE);
        EXPECT_EQ(picked, dialog.ComboTexts()[0]);
        EXPECT_EQ(0, dialog.combo.SelectFont(picked.c_str()));
        EXPECT_EQ(picked, FaceOf(dialog.combo.GetSelectedFont()));
    } // closed without a drop-down
    // A dialog whose list was never dropped down must not overwrite the saved entry on closing.
    EXPECT_EQ(picked, std::wstring(app.GetProfileString(OXLISTBOXEX_MRU_SECTION, L"MRU_Entry_0")));
    {
        ComboDialog dialog(true);
        dialog.combo.SetSaveRestoreMRU(TRUE);
        EXPECT_EQ(picked, dialog.ComboTexts()[0]);
        ASSERT_TRUE(dialog.host.BringToFront());
        ASSERT_TRUE(dialog.DropDown());
        CString first;
        dialog.combo.GetListBoxCtrl()->GetText(0, first);
        EXPECT_EQ(picked, std::wstring(first));
        // The restored recent part must survive the change to the real drop list, so its one entry
        // still gives index 0.
        EXPECT_EQ(0, dialog.combo.GetListBoxCtrl()->GetLastMRUIndex());
        dialog.combo.ShowDropDown(FALSE);
        ExpectRecordsMatchTexts(dialog);
    }
    EXPECT_EQ(picked, std::wstring(app.GetProfileString(OXLISTBOXEX_MRU_SECTION, L"MRU_Entry_0")));
}

// The cool font combo: the font combo's own set-up runs once on either path, with the cool look on top.
TEST(FontCombo, CoolFontComboFillsItselfSubclassedOrCreated)
{
    HostWindow host(HostOptions().Visible().Topmost().At(40, 40, 360, 420));
    ASSERT_TRUE(host.BringToFront());
    const int faces = (int)ScreenFaces().size();

    HWND hwnd = ::CreateWindowExW(
        0, L"COMBOBOX", L"",
        WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS, 10, 10, 240,
        300, host.m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kComboId)), NULL, NULL);
    ::SetFocus(hwnd);
    // The window already had the focus, so no focus message will tell the new object. It must find
    // this out while attaching in order to come up highlighted.
    COXCoolCtrl<COXFontComboBox> subclassed;
    ASSERT_TRUE(subclassed.SubclassWindow(hwnd));
    EXPECT_TRUE(subclassed.IsCoolCtrlInitialized());
    EXPECT_TRUE(subclassed.IsHighlighted());
    EXPECT_EQ(faces, subclassed.GetCount());
    EXPECT_TRUE(subclassed.SetTooltipText(L"Font"));

    COXCoolCtrl<COXFontComboBox> created;
    ASSERT_TRUE(
        created.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS,
                       CRect(10, 200, 250, 400), &host, kComboId + 1));
    EXPECT_TRUE(created.IsCoolCtrlInitialized());
    EXPECT_EQ(faces, created.GetCount());
    // Creation does not give the second combo the focus, so it starts without the highlight.
    EXPECT_FALSE(created.IsHighlighted());
    created.SetFocus();
    // One change of focus must light this combo and put out the other.
    EXPECT_TRUE(created.IsHighlighted());
    EXPECT_FALSE(subclassed.IsHighlighted());
    // Both combos were declared after the host and would be destroyed before it, so the windows
    // are ended here while all three objects are alive.
    host.DestroyWindow();
}

} // namespace
