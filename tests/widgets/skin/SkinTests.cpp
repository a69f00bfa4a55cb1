// The skin model: which element skin a control gets with and without a skinned application, the
// looks' names and types, selection by name, and the Classic frame skin's colours.
#include "widgets/skin/OXFrameSkin.h"
#include "widgets/skin/OXSkins.h"
#include "widgets/skin/OXToolbarSkin.h"
#include "widgets/toolkit/OXCoolToolBar.h"

#include <gtest/gtest.h>

namespace
{

// Makes the given application the module's current one for the test, and restores the previous.
class CurrentApp
{
public:
    explicit CurrentApp(CWinApp* pApp) : m_pPrevious(AfxGetModuleState()->m_pCurrentWinApp)
    {
        AfxGetModuleState()->m_pCurrentWinApp = pApp;
    }
    ~CurrentApp() { AfxGetModuleState()->m_pCurrentWinApp = m_pPrevious; }

private:
    CWinApp* m_pPrevious;
};

TEST(SkinLookup, WithoutASkinnedAppEachControlOwnsOneClassicSkin)
{
    CWinApp plainApp;
    CurrentApp current(&plainApp);
    COXCoolToolBar first, second;
    COXToolbarSkin* pFirst = first.GetToolbarSkin();
    ASSERT_NE(nullptr, pFirst);
    EXPECT_NE(nullptr, dynamic_cast<COXToolbarSkinClassic*>(pFirst));
    EXPECT_EQ(pFirst, first.GetToolbarSkin()); // asked twice: the same one
    EXPECT_NE(pFirst, second.GetToolbarSkin());
}

TEST(SkinLookup, ASkinnedAppsCurrentLookServesEveryControl)
{
    COXSkinnedApp app;
    CurrentApp current(&app);
    // The application starts in Office XP, and the controls paint with its element skins.
    ASSERT_NE(nullptr, app.GetCurrentSkin());
    EXPECT_EQ(CString(L"Office XP"), app.GetCurrentSkin()->GetName());
    EXPECT_EQ(OXSkinOfficeXP, app.GetSkinType());
    COXCoolToolBar bar;
    EXPECT_EQ(app.GetCurrentSkin()->GetToolbarSkin(), bar.GetToolbarSkin());

    ASSERT_TRUE(app.SetCurrentSkin(L"Classic"));
    COXSkin* pClassic = app.GetCurrentSkin();
    ASSERT_NE(nullptr, pClassic);
    EXPECT_EQ(CString(L"Classic"), pClassic->GetName());
    EXPECT_EQ(OXSkinClassic, pClassic->GetSkinType());
    EXPECT_EQ(OXSkinClassic, app.GetSkinType());
    EXPECT_EQ(pClassic->GetToolbarSkin(), bar.GetToolbarSkin());
    EXPECT_NE(nullptr, dynamic_cast<COXFrameSkinClassic*>(pClassic->GetFrameSkin()));

    struct Case
    {
        const wchar_t* name;
        BOOL bFound;
    };
    for (const Case& c : {Case{L"Nope", FALSE}, Case{L"classic", FALSE}, Case{L"Office 2003", TRUE},
                          Case{L"office xp", FALSE}, Case{L"Classic", TRUE}})
    {
        EXPECT_EQ(c.bFound, app.SetCurrentSkin(c.name)) << CStringA(c.name).GetString();
        EXPECT_EQ(c.bFound, app.GetCurrentSkin() != nullptr) << CStringA(c.name).GetString();
        if (c.bFound)
        {
            EXPECT_EQ(CString(c.name), app.GetCurrentSkin()->GetName());
        }
    }
    // A failed selection leaves the type as it was and the control on a Classic skin of its own,
    // the same one at every use.
    EXPECT_FALSE(app.SetCurrentSkin(L"Nope"));
    EXPECT_EQ(OXSkinClassic, app.GetSkinType());
    COXToolbarSkin* pOwn = bar.GetToolbarSkin();
    EXPECT_NE(pClassic->GetToolbarSkin(), pOwn);
    EXPECT_NE(nullptr, dynamic_cast<COXToolbarSkinClassic*>(pOwn));
    EXPECT_EQ(pOwn, bar.GetToolbarSkin());
}

TEST(SkinLookup, ALookAddedUnderAnExistingNameReplacesIt)
{
    COXSkinnedApp app;
    COXSkinClassic* pSecond = new COXSkinClassic;
    COXSkinClassic* pFirst = nullptr;
    ASSERT_TRUE(app.SetCurrentSkin(L"Classic"));
    pFirst = static_cast<COXSkinClassic*>(app.GetCurrentSkin());
    app.AddSkin(pSecond);
    ASSERT_TRUE(app.SetCurrentSkin(L"Classic"));
    EXPECT_EQ(pSecond, app.GetCurrentSkin());
    delete pFirst; // the replaced look is the caller's again
    EXPECT_TRUE(app.IsKindOf(RUNTIME_CLASS(CWinApp)));
    EXPECT_STREQ("COXSkinnedApp", app.GetRuntimeClass()->m_lpszClassName);
}

TEST(Skins, TheBaseLookHasNoTypeAndNoElementSkins)
{
    COXSkin skin;
    EXPECT_EQ(OXSkinNone, skin.GetSkinType());
    EXPECT_EQ(CString(L""), skin.GetName());
    EXPECT_EQ(nullptr, skin.GetToolbarSkin());
    EXPECT_EQ(nullptr, skin.GetFrameSkin());
    EXPECT_EQ(nullptr, skin.GetMiniFrameSkin());
}

TEST(Skins, TheClassicFrameSkinAnswersSystemColours)
{
    COXFrameSkinClassic skin;
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), skin.GetBackgroundColor());
    EXPECT_EQ(::GetSysColor(COLOR_BTNSHADOW), skin.GetBorderColor());
    CRect rect(1, 2, 3, 4);
    skin.AdjustClientRect(rect, TRUE);
    EXPECT_EQ(CRect(1, 2, 3, 4), rect);
}

TEST(Skins, XPThemeTestIsFalseOutsideWindowsXP)
{
    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof(version);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    ASSERT_TRUE(::GetVersionExW(&version));
#pragma GCC diagnostic pop
    ASSERT_FALSE(version.dwMajorVersion == 5 && version.dwMinorVersion == 1) << "the test expects another version";
    EXPECT_FALSE(COXXPThemeTest());
}

} // namespace
