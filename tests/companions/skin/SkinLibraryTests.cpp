// The skinning library stand-in, loaded from the program folder and called by ordinal.
#include <gtest/gtest.h>
#include <string>
#include "companions/skin/SkinMagic.h"
#include "support/ProgramFolder.h"

using namespace testsupport;

namespace
{

// Drives SkinMagic.dll through function pointers that SetUp resolves for each test and that are
// dead once TearDown frees the module. The tests establish the order the library demands:
// initialise with a module handle, load a skin file, then apply skins by name. The last one
// compares the trace file left by a run of successful calls; its path reaches the library through
// an environment variable, set before loading.
struct SkinLibrary : ::testing::Test
{
    HMODULE module = nullptr;
    std::wstring traceFolder;
    std::wstring tracePath;
    decltype(&SkinInitialize) initialize = nullptr;
    decltype(&SkinLoadFile) loadFile = nullptr;
    decltype(&SkinExcludeWindow) excludeWindow = nullptr;
    decltype(&SkinSetDefaultDialogSkin) setDefaultDialogSkin = nullptr;
    decltype(&SkinSetWindowSkin) setWindowSkin = nullptr;
    decltype(&SkinDisableDialogSkin) disableDialogSkin = nullptr;

    // MAKEINTRESOURCEA packs the number into the name argument, which GetProcAddress then reads as
    // an ordinal. A failed assertion returns from this function alone, so SetUp goes on to the
    // next ordinal, but googletest still skips the test body.
    template <typename F> void Resolve(F& function, int ordinal)
    {
        function = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal))));
        ASSERT_TRUE(function != nullptr) << "ordinal " << ordinal;
    }
    void SetUp() override
    {
        traceFolder = MakeTempFolder(L"skintrace");
        tracePath = traceFolder + L"\\trace.txt";
        SetEnvironmentVariableW(SKIN_TRACE_ENVIRONMENT_VARIABLE, tracePath.c_str());
        module = LoadLibraryW((BuildProgramFolder() + L"\\SkinMagic.dll").c_str());
        ASSERT_TRUE(module);
        Resolve(initialize, SKIN_ORDINAL_INITIALIZE);
        Resolve(loadFile, SKIN_ORDINAL_LOAD_FILE);
        Resolve(excludeWindow, SKIN_ORDINAL_EXCLUDE_WINDOW);
        Resolve(setDefaultDialogSkin, SKIN_ORDINAL_SET_DEFAULT_DIALOG_SKIN);
        Resolve(setWindowSkin, SKIN_ORDINAL_SET_WINDOW_SKIN);
        Resolve(disableDialogSkin, SKIN_ORDINAL_DISABLE_DIALOG_SKIN);
    }
    // Runs even when SetUp failed, hence the check of the module. The library is freed before the
    // folder is deleted, since a trace file it still held open could block the deletion.
    void TearDown() override
    {
        SetEnvironmentVariableW(SKIN_TRACE_ENVIRONMENT_VARIABLE, nullptr);
        if (module) FreeLibrary(module);
        DeleteFolder(traceFolder);
    }
    std::string SkinFile()
    {
        std::wstring wide = BuildProgramFolder() + L"\\discforge.smf";
        char path[MAX_PATH * 2] = {};
        WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, path, sizeof(path) - 1, nullptr, nullptr);
        return path;
    }
};

HWND MakeWindow()
{
    return CreateWindowExW(0, L"STATIC", L"skin target", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

// Lowercase digits without prefix or leading zeros: handle 0x000A01F2 gives "a01f2". Widening to
// 64 bits lets one format serve both pointer sizes.
std::string Hex(HWND window)
{
    char text[32];
    snprintf(text, sizeof(text), "%llx", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)));
    return text;
}

} // namespace

TEST_F(SkinLibrary, NothingWorksBeforeInitialisationAndASkinFile)
{
    HWND window = MakeWindow();
    // The same path loads in the other tests, so the missing initialisation explains the refusal.
    EXPECT_FALSE(loadFile(SkinFile().c_str())) << "not initialised yet";
    EXPECT_FALSE(initialize(nullptr));
    ASSERT_TRUE(initialize(GetModuleHandleW(nullptr)));
    EXPECT_FALSE(setDefaultDialogSkin("GenDialog")) << "no skin file loaded";
    EXPECT_FALSE(setWindowSkin(window, "MainDialog"));
    EXPECT_FALSE(loadFile("C:\\no\\such\\file.smf"));
    DestroyWindow(window);
}

TEST_F(SkinLibrary, SkinFileOffersTheProgramsSkinsOnly)
{
    ASSERT_TRUE(initialize(GetModuleHandleW(nullptr)));
    ASSERT_TRUE(loadFile(SkinFile().c_str()));
    HWND window = MakeWindow();
    // "gendialog" differs from a known name by case alone, so its FALSE shows that matching is
    // case-sensitive.
    struct Row
    {
        const char* name;
        BOOL known;
    } rows[] = {
        {"GenDialog", TRUE}, {"MainDialog", TRUE}, {"Dialog", TRUE}, {"gendialog", FALSE}, {"Other", FALSE},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(row.known, setDefaultDialogSkin(row.name)) << row.name;
        EXPECT_EQ(row.known, setWindowSkin(window, row.name)) << row.name;
    }
    EXPECT_TRUE(excludeWindow(window));
    DestroyWindow(window);
    EXPECT_FALSE(excludeWindow(window)) << "a destroyed window";
    EXPECT_FALSE(setWindowSkin(window, "Dialog"));
}

TEST_F(SkinLibrary, MalformedSkinFileIsRefused)
{
    ASSERT_TRUE(initialize(GetModuleHandleW(nullptr)));
    std::wstring bad = traceFolder + L"\\bad.smf";
    ASSERT_TRUE(WriteFileBytes(bad, "[Skins]\r\nGenDialog=x\r\n")); // no format line
    char path[MAX_PATH * 2] = {};
    WideCharToMultiByte(CP_ACP, 0, bad.c_str(), -1, path, sizeof(path) - 1, nullptr, nullptr);
    EXPECT_FALSE(loadFile(path));
    // The refused file did contain GenDialog, so nothing of it may have been kept.
    EXPECT_FALSE(setDefaultDialogSkin("GenDialog"));
}

TEST_F(SkinLibrary, TracesEveryCallWithOrdinalWindowNameAndResult)
{
    HWND window = MakeWindow();
    ASSERT_TRUE(initialize(GetModuleHandleW(nullptr)));
    ASSERT_TRUE(loadFile(SkinFile().c_str()));
    setDefaultDialogSkin("GenDialog");
    setWindowSkin(window, "MainDialog");
    excludeWindow(window);
    disableDialogSkin();
    setDefaultDialogSkin("GenDialog");
    DestroyWindow(window);

    // Each record holds ordinal, window in hex, name or path, and result. A call without a window
    // shows 0, and one without a name leaves the field empty. The last record succeeds after
    // disableDialogSkin, so disabling does not forget the loaded skin file.
    std::string expected = "1\t0\t\t1\r\n"
                           "3\t0\t" +
                           SkinFile() +
                           "\t1\r\n"
                           "8\t0\tGenDialog\t1\r\n"
                           "9\t" +
                           Hex(window) +
                           "\tMainDialog\t1\r\n"
                           "7\t" +
                           Hex(window) +
                           "\t\t1\r\n"
                           "10\t0\t\t1\r\n"
                           "8\t0\tGenDialog\t1\r\n";
    EXPECT_EQ(expected, ReadFileBytes(tracePath));
}
