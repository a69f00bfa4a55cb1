// Reelmill.exe's help as a user meets it: F1 and the help button open HTML Help on the overview
// that the program folder's "help.chm" holds, and a missing help file is named in a message box.
#include <gtest/gtest.h>
#include <objbase.h>
#include <string>
#include <vector>
#include "support/ExternalProcess.h"
#include "support/Keyboard.h"
#include "support/MessagePump.h"
#include "support/ProgramFolder.h"
#include "support/WindowDriver.h"

using namespace testsupport;

namespace
{

const int kHelpButton = 1007;
const wchar_t kHelpWindowClass[] = L"HH Parent";
const wchar_t kHelpCaption[] = L"Reelmill Help"; // the help project's title

// Windows' own reader of compiled help files (itss.dll), the storage HTML Help reads topics from.
// Its interface is not in the MinGW headers; StgOpenStorage is its eighth method.
const CLSID kClsidItStorage = {0x5d02926a, 0x212e, 0x11d0, {0x9d, 0xf9, 0x00, 0xa0, 0xc9, 0x22, 0xe6, 0xec}};
const IID kIidItStorage = {0x88cc31de, 0x27ab, 0x11d0, {0x9d, 0xf9, 0x00, 0xa0, 0xc9, 0x22, 0xe6, 0xec}};
typedef HRESULT(STDMETHODCALLTYPE* StgOpenStorageProc)(IUnknown* self, const WCHAR* name, IStorage* priority,
                                                       DWORD mode, SNB exclude, DWORD reserved, IStorage** storage);
const int kStgOpenStorageSlot = 7;

// A topic of a compiled help file as HTML Help reads it; empty when the file or topic is missing.
std::string ReadHelpTopic(const std::wstring& chm, const wchar_t* topic)
{
    std::string text;
    if (FAILED(::CoInitialize(NULL))) return text;
    IUnknown* reader = nullptr;
    IStorage* storage = nullptr;
    IStream* stream = nullptr;
    if (SUCCEEDED(::CoCreateInstance(kClsidItStorage, NULL, CLSCTX_INPROC_SERVER, kIidItStorage,
                                     reinterpret_cast<void**>(&reader))))
    {
        StgOpenStorageProc open = (*reinterpret_cast<StgOpenStorageProc**>(reader))[kStgOpenStorageSlot];
        if (SUCCEEDED(open(reader, chm.c_str(), NULL, STGM_READ | STGM_SHARE_DENY_WRITE, NULL, 0, &storage)) &&
            SUCCEEDED(storage->OpenStream(topic, NULL, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream)))
        {
            char buffer[4096];
            ULONG got = 0;
            while (SUCCEEDED(stream->Read(buffer, sizeof(buffer), &got)) && got > 0) text.append(buffer, got);
        }
    }
    if (stream) stream->Release();
    if (storage) storage->Release();
    if (reader) reader->Release();
    ::CoUninitialize();
    return text;
}

std::wstring Lower(std::wstring text)
{
    for (wchar_t& ch : text) ch = static_cast<wchar_t>(::towlower(ch));
    return text;
}

struct HelpFromOutside : ::testing::Test
{
    TempProgramFolder folder;
    ExternalProcess program;
    HWND window = nullptr;

    void StartProgram()
    {
        ASSERT_TRUE(folder.Valid());
        ASSERT_TRUE(program.Start(folder.File(L"Reelmill.exe")));
        window = WaitForMainWindow(program.Id(), L"Reelmill");
        ASSERT_NE(nullptr, window);
    }
    void TearDown() override
    {
        for (const MessageBoxInfo& box : FindMessageBoxes(program.Id())) DismissMessageBox(box);
        if (window != nullptr && ::IsWindow(window))
        {
            ::PostMessageW(window, WM_CLOSE, 0, 0);
            EXPECT_TRUE(program.WaitForExit(kHarnessTimeoutMs));
            EXPECT_EQ(0u, program.ExitCode());
        }
        if (program.Running()) program.Terminate();
    }
    std::vector<HWND> HelpWindows() const
    {
        WindowQuery query;
        query.processId = program.Id();
        query.className = kHelpWindowClass;
        query.visibleOnly = true;
        return FindTopWindows(query);
    }
    HWND WaitForHelpWindow() const
    {
        WindowQuery query;
        query.processId = program.Id();
        query.className = kHelpWindowClass;
        query.visibleOnly = true;
        return WaitForTopWindow(query);
    }
    // The ways a user asks for help: F1 on a control of the main window, and the help button.
    void PressF1() { PostKey(::GetDlgItem(window, 1028), VK_F1); }
    void ClickHelpButton() { ::PostMessageW(::GetDlgItem(window, kHelpButton), BM_CLICK, 0, 0); }
};

TEST_F(HelpFromOutside, TheProgramFolderHoldsTheOverviewOfWhatReelmillDoes)
{
    const std::string overview = ReadHelpTopic(folder.File(L"help.chm"), L"/overview.htm");
    ASSERT_FALSE(overview.empty()) << "help.chm::overview.htm";
    EXPECT_NE(std::string::npos, overview.find("<title>What Reelmill does</title>"));
    for (const char* section : {"adding", "profiles", "editor", "converting", "dvd", "player"})
        EXPECT_NE(std::string::npos, overview.find(std::string("<a name=\"") + section + "\">")) << section;
}

TEST_F(HelpFromOutside, F1AndTheHelpButtonOpenTheHelpWindow)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    for (int way = 0; way < 2; ++way)
    {
        SCOPED_TRACE(way == 0 ? "F1" : "help button");
        way == 0 ? PressF1() : ClickHelpButton();
        HWND help = WaitForHelpWindow();
        ASSERT_NE(nullptr, help) << "message boxes: " << FindMessageBoxes(program.Id()).size();
        // Read as stored: the viewer's thread may still be loading the topic and answer a message late.
        EXPECT_EQ(kHelpCaption, StoredText(help));
        EXPECT_EQ(1u, HelpWindows().size());
        EXPECT_TRUE(FindMessageBoxes(program.Id()).empty());
        ::PostMessageW(help, WM_CLOSE, 0, 0);
        ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(help) || !::IsWindowVisible(help); }));
    }
}

TEST_F(HelpFromOutside, AMissingHelpFileIsNamedInAMessageBox)
{
    ASSERT_TRUE(::DeleteFileW(folder.File(L"help.chm").c_str()));
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    for (int way = 0; way < 2; ++way)
    {
        SCOPED_TRACE(way == 0 ? "F1" : "help button");
        way == 0 ? PressF1() : ClickHelpButton();
        const MessageBoxInfo box = WaitForMessageBox(program.Id());
        ASSERT_NE(nullptr, box.window);
        EXPECT_NE(std::wstring::npos, Lower(box.text).find(Lower(folder.File(L"help.chm")))) << box.text.c_str();
        EXPECT_NE(std::wstring::npos, box.text.find(L"could not be found")) << box.text.c_str();
        ASSERT_TRUE(DismissMessageBox(box));
        EXPECT_TRUE(HelpWindows().empty());
    }
}

} // namespace
