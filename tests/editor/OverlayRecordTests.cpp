// Overlay records and their owning lists.
#include <gtest/gtest.h>
#include "editor/CommonImageData.h"
#include "editor/CommonTextData.h"

// Checks the text and image overlay records and the lists that hold them: starting values,
// copying, removal and bad indexes. Records are made with new and handed to a list through Add;
// the tests delete none of them. Copy gives the target list records of its own, which the tests
// then read back by index.
TEST(OverlayRecords, NewRecordsHoldTheirDefaults)
{
    CCommonTextData text;
    EXPECT_EQ(0, text.m_nX);
    EXPECT_EQ(0, text.m_nY);
    EXPECT_EQ(100, text.m_nWidth);
    EXPECT_EQ(20, text.m_nHeight);
    EXPECT_EQ(32, text.m_nFontSize);
    EXPECT_EQ(RGB(255, 255, 255), text.m_crColor);
    // One comparison covers the four style flags; a sum of 0 means all are off as long as none is
    // negative.
    EXPECT_EQ(0, text.m_bBold + text.m_bItalic + text.m_bStrikeOut + text.m_bUnderline);
    EXPECT_STREQ(L"SimHei", (LPCTSTR)text.m_strFaceName);
    EXPECT_STREQ(L"Double", (LPCTSTR)text.m_strText);

    CCommonImageData image(_T("C:\\a.png"));
    EXPECT_EQ(0, image.m_nX + image.m_nY + image.m_nWidth + image.m_nHeight);
    EXPECT_FLOAT_EQ(1.0f, image.m_fAlpha);
    EXPECT_FLOAT_EQ(1.0f, image.m_fScale);
    EXPECT_STREQ(L"C:\\a.png", (LPCTSTR)image.m_strImagePath);

    text.SetRect(1, 2, 3, 4);
    EXPECT_EQ(1, text.m_nX);
    EXPECT_EQ(4, text.m_nHeight);
}

// The source values differ from the defaults (font size 18 against 32), so a field that Copy
// skipped would show. The vertical position is the expected exception: 0.75 in the source, 0 in
// the copy.
TEST(OverlayRecords, TextListCopyTakesEveryFieldButTheVerticalPosition)
{
    CCommonTextDataList source;
    auto* record = new CCommonTextData;
    record->SetRect(5, 6, 70, 80);
    record->m_nFontSize = 18;
    record->m_crColor = RGB(1, 2, 3);
    record->m_bBold = 1;
    record->m_bUnderline = 1;
    record->SetFaceName(_T("Arial"));
    record->SetText(_T("Hello"));
    record->m_fVerticalPos = 0.75f;
    source.Add(record);
    source.Add(new CCommonTextData);

    CCommonTextDataList copy;
    copy.Add(new CCommonTextData); // replaced by the copy
    copy.Copy(source);
    // Two and not three: the record the list held before is gone, so Copy replaces and does not
    // append.
    ASSERT_EQ(2, copy.GetCount());
    const CCommonTextData* copied = copy.GetAt(0);
    EXPECT_NE(record, copied);
    EXPECT_EQ(5, copied->m_nX);
    EXPECT_EQ(80, copied->m_nHeight);
    EXPECT_EQ(18, copied->m_nFontSize);
    EXPECT_EQ(RGB(1, 2, 3), copied->m_crColor);
    EXPECT_EQ(1, copied->m_bBold);
    EXPECT_EQ(1, copied->m_bUnderline);
    EXPECT_STREQ(L"Arial", (LPCTSTR)copied->m_strFaceName);
    EXPECT_STREQ(L"Hello", (LPCTSTR)copied->m_strText);
    EXPECT_FLOAT_EQ(0.0f, copied->m_fVerticalPos);
}

TEST(OverlayRecords, ImageListCopyIsExactAndRemovalShifts)
{
    CCommonImageDataList source;
    for (int i = 0; i < 3; ++i)
    {
        // The paths become img0, img1 and img2. The cast matters because '0' + i is an int, not a
        // character.
        auto* record = new CCommonImageData(CString(_T("img")) + (TCHAR)(_T('0') + i));
        record->m_nX = i;
        record->m_fAlpha = 0.5f;
        record->m_fScale = 0.25f;
        source.Add(record);
    }
    CCommonImageDataList copy;
    copy.Copy(source);
    ASSERT_EQ(3, copy.GetCount());
    EXPECT_FLOAT_EQ(0.5f, copy.GetAt(2)->m_fAlpha);
    EXPECT_FLOAT_EQ(0.25f, copy.GetAt(2)->m_fScale);

    copy.RemoveAt(0);
    ASSERT_EQ(2, copy.GetCount());
    // With the first record gone, the old second one (m_nX 1) is at index 0 and img2 at index 1.
    EXPECT_EQ(1, copy.GetAt(0)->m_nX);
    EXPECT_STREQ(L"img2", (LPCTSTR)copy.GetAt(1)->m_strImagePath);
}

// The indexes sit just outside the range: 1 equals the count of a one-record list, and -1 lies
// below an empty one. MFC throws exceptions as pointers, so each handler has to free its own with
// Delete.
TEST(OverlayRecords, IndexOutsideTheListIsAnInvalidArgument)
{
    CCommonTextDataList texts;
    texts.Add(new CCommonTextData);
    CCommonImageDataList images;
    bool thrownText = false, thrownImage = false;
    try
    {
        texts.GetAt(1);
    }
    catch (CInvalidArgException* e)
    {
        thrownText = true;
        e->Delete();
    }
    try
    {
        images.GetAt(-1);
    }
    catch (CInvalidArgException* e)
    {
        thrownImage = true;
        e->Delete();
    }
    EXPECT_TRUE(thrownText);
    EXPECT_TRUE(thrownImage);
}
