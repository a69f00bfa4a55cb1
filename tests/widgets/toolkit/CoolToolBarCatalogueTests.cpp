// The custom-button catalogue in the cool toolbar's saved settings. It is written and read at most
// once per process, so every test here runs in a process of its own.
#include "widgets/toolkit/OXCoolToolBar.h"
#include "ToolkitProfile.h"
#include "support/HostWindow.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
using toolkittest::TestProfileApp;
typedef std::vector<BYTE> Bytes;

// A custom button without a window whose saved state is one number.
class StateButton : public COXCustomButton
{
public:
    explicit StateButton(int state) : m_state(state) {}
    CWnd* GetButtonWnd() override { return NULL; }
    BOOL Create(UINT, COXCoolToolBar*, DWORD, DWORD, LPCTSTR, LPCTSTR) override { return FALSE; }
    COXCustomButton* CloneForBar(COXCoolToolBar*) override { return NULL; }
    // An int goes through CArchive as four bytes, low byte first, which is the layout that Int()
    // builds.
    void SaveState(CArchive& ar) override { ar << m_state; }
    void LoadState(CArchive& ar) override { ar >> m_state; }

    int m_state;
};

// Low byte first: 1000 gives E8 03 00 00.
Bytes Int(int n) { return Bytes{(BYTE)n, (BYTE)(n >> 8), (BYTE)(n >> 16), (BYTE)(n >> 24)}; }

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A catalogue entry: id, width, height, show flags, replacement image, then the object's state.
Bytes Entry(int id, int width, int height, int flags, int image, Bytes state)
{
    // Five numbers of four bytes, so 20 bytes before the state and 24 with an Int state. Nothing
    // in the entry tells how long the state is.
    return Concat({Int(id), Int(width), Int(height), Int(flags), Int(image), state});
}

class CoolToolBarCatalogue : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(frame.Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 200), &host));
        ASSERT_TRUE(bar.Create(&frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 4000));
        ASSERT_TRUE(bar.LoadToolBar(28134));
        Register(&first, 7001, 80);
        Register(&second, 7002, 90);
    }
    void TearDown() override
    {
        // The catalogue and the id list outlast the fixture while the registered pointers lead to
        // its members, so both must forget the ids. The position is looked up for each id because
        // RemoveAt shifts the ones behind it.
        for (int id : {7001, 7002})
        {
            OXCustomButtonCatalogue().RemoveKey(id);
            const int position = OXFindRegisteredCustomButton(id);
            if (position != -1) OXCustomButtonIds().RemoveAt(position);
        }
    }
    static void Register(COXCustomButton* object, int id, int width)
    {
        // Height, flags and image keep the descriptor's own defaults; the first save shows them as
        // -1, 7 and -1.
        _tagOXCUSTOMBUTTONDESCRIPTOR descriptor;
        descriptor.m_pObject = object;
        descriptor.m_nID = id;
        descriptor.m_nWidth = width;
        ASSERT_NE(-1, OXRegisterCustomButton(descriptor));
    }
    static _tagOXCUSTOMBUTTONDESCRIPTOR Registered(int id)
    {
        _tagOXCUSTOMBUTTONDESCRIPTOR descriptor;
        EXPECT_TRUE(OXCustomButtonCatalogue().Lookup(id, descriptor));
        return descriptor;
    }
    // The catalogue's width of an entry and the state of its object.
    static void ExpectEntry(int id, int width, const StateButton& object, int state)
    {
        EXPECT_EQ(width, Registered(id).m_nWidth) << id;
        EXPECT_EQ(state, object.m_state) << id;
    }
    BOOL Load() { return bar.LoadSettings(L"First", L"Bar", FALSE); }
    static void Store(CWinApp& app, LPCWSTR section, Bytes bytes)
    {
        app.WriteProfileBinary(section, L"Toolbars_CustomButtonsSettings", bytes.data(), (UINT)bytes.size());
        app.WriteProfileInt(section, L"Toolbars_CustomButtonsSettings_Size", (int)bytes.size());
    }
    static Bytes Stored(CWinApp& app, LPCWSTR section)
    {
        LPBYTE data = NULL;
        UINT size = 0;
        if (!app.GetProfileBinary(section, L"Toolbars_CustomButtonsSettings", &data, &size)) return Bytes();
        Bytes bytes(data, data + size);
        // GetProfileBinary hands over a buffer made with new[], so it is released here once
        // copied.
        delete[] data;
        return bytes;
    }

    testsupport::HostWindow host;
    CFrameWnd frame;
    COXCoolToolBar bar;
    StateButton first{11};
    StateButton second{22};
};

TEST_F(CoolToolBarCatalogue, IsWrittenByTheFirstSaveOnly)
{
    TestProfileApp app;
    ASSERT_TRUE(bar.SaveSettings(L"First", L"Bar", FALSE));
    // 52 bytes: the count, then two entries of 24 in the order of registration.
    const Bytes expected = Concat({Int(2), Entry(7001, 80, -1, 7, -1, Int(11)), Entry(7002, 90, -1, 7, -1, Int(22))});
    EXPECT_EQ(expected, Stored(app, L"First"));
    EXPECT_EQ(expected.size(), app.GetProfileInt(L"First", L"Toolbars_CustomButtonsSettings_Size", -1));
    // Another section name shows that the limit holds for the process and not for each section;
    // the save itself still succeeds.
    ASSERT_TRUE(bar.SaveSettings(L"Second", L"Bar", FALSE));
    EXPECT_FALSE(app.HasValue(L"Second", L"Toolbars_CustomButtonsSettings"));
    EXPECT_FALSE(app.HasValue(L"Second", L"Toolbars_CustomButtonsSettings_Size"));
}

TEST_F(CoolToolBarCatalogue, IsReadByTheFirstLoadOnly)
{
    TestProfileApp app;
    Store(app, L"First", Concat({Int(1), Entry(7002, 120, 20, 2, 4, Int(99))}));
    ASSERT_TRUE(Load());
    const _tagOXCUSTOMBUTTONDESCRIPTOR descriptor = Registered(7002);
    EXPECT_EQ(120, descriptor.m_nWidth);
    EXPECT_EQ(20, descriptor.m_nHeight);
    EXPECT_EQ(2, descriptor.m_nFlags);
    EXPECT_EQ(4, descriptor.m_nImage);
    // The stored entry has no object pointer: the registered object stays and takes the stored
    // state.
    EXPECT_EQ(&second, descriptor.m_pObject);
    EXPECT_EQ(99, second.m_state);
    // Different numbers, 130 and 98, would show up if the second load read the catalogue again.
    Store(app, L"First", Concat({Int(1), Entry(7002, 130, 20, 2, 4, Int(98))}));
    ASSERT_TRUE(Load());
    ExpectEntry(7002, 120, second, 99);
}

TEST_F(CoolToolBarCatalogue, AnAbsentCatalogueCountsAsRead)
{
    TestProfileApp app;
    // Nothing is stored yet, but the load succeeds and uses up the one read.
    ASSERT_TRUE(Load());
    Store(app, L"First", Concat({Int(1), Entry(7001, 120, 20, 2, 4, Int(99))}));
    ASSERT_TRUE(Load());
    ExpectEntry(7001, 80, first, 11);
}

TEST_F(CoolToolBarCatalogue, AnUnregisteredIdEndsTheReadKeepingWhatWasRead)
{
    TestProfileApp app;
    // 7999 has no registered object, so nothing could consume its state and find where the next
    // entry starts. 7001 is already applied by then; 7002 keeps its registered 90 and 22.
    Store(app, L"First",
          Concat({Int(3), Entry(7001, 121, 20, 2, 4, Int(31)), Entry(7999, 1, 1, 1, 1, Int(0)),
                  Entry(7002, 122, 20, 2, 4, Int(32))}));
    ASSERT_TRUE(Load());
    ExpectEntry(7001, 121, first, 31);
    ExpectEntry(7002, 90, second, 22);
}

TEST_F(CoolToolBarCatalogue, AnObjectStateCutShortEndsTheReadWithoutAnException)
{
    TestProfileApp app;
    Bytes cut = Concat({Int(2), Entry(7001, 121, 20, 2, 4, Int(31)), Entry(7002, 122, 20, 2, 4, Int(32))});
    // 52 bytes become 50, leaving two of the four bytes of the last state. The size value says 50
    // as well, so the lack shows only while the object reads.
    cut.resize(cut.size() - 2);
    Store(app, L"First", cut);
    ASSERT_TRUE(Load());
    ExpectEntry(7001, 121, first, 31);
    // The width is still the registered one although 122 came complete before the cut, so an entry
    // takes effect only after its object has loaded.
    EXPECT_EQ(90, Registered(7002).m_nWidth);
}

TEST_F(CoolToolBarCatalogue, ACountBeyondTheBytesReadsNothing)
{
    TestProfileApp app;
    // A thousand entries need at least 20000 bytes and 28 are there. The first entry is complete,
    // yet it must not be applied either.
    Store(app, L"First", Concat({Int(1000), Entry(7001, 121, 20, 2, 4, Int(31))}));
    ASSERT_TRUE(Load());
    ExpectEntry(7001, 80, first, 11);
}

} // namespace
