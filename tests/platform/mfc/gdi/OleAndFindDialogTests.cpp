// The modeless find dialog talking to its owner, and OLE data objects and drop targets.
#include "afxdlgs.h"
#include "afxole.h"

#include "support/HostWindow.h"
#include "support/Keyboard.h"
#include "support/MessagePump.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The system assigns the number at run time, so it can be compared with but not used as a case
// label.
const UINT kFindMessage = ::RegisterWindowMessageW(FINDMSGSTRING);

// A snapshot of one message. The strings are copied because the dialog that owns them deletes
// itself later.
struct Notice
{
    // Only good for comparing identity once the dialog has closed.
    CFindReplaceDialog* notifier;
    DWORD flags;
    std::wstring find;
    std::wstring replace;
};

struct OleScope
{
    HRESULT hr = ::OleInitialize(NULL);
    ~OleScope()
    {
        // Each successful OleInitialize needs one OleUninitialize, and that includes S_FALSE,
        // which SUCCEEDED accepts.
        if (SUCCEEDED(hr)) ::OleUninitialize();
    }
};

} // namespace

TEST(FindReplaceDialog, TellsItsOwnerWhatToDoAndThatItCloses)
{
    testsupport::HostWindow host(testsupport::HostOptions().Visible());
    std::vector<Notice> notices;
    host.onMessage = [&](UINT message, WPARAM, LPARAM lParam)
    {
        if (message != kFindMessage) return;
        // lParam points to the dialog's FINDREPLACE structure, from which GetNotifier gets back to
        // the object.
        CFindReplaceDialog* dialog = CFindReplaceDialog::GetNotifier(lParam);
        notices.push_back(
            {dialog, dialog->m_fr.Flags, (LPCTSTR)dialog->GetFindString(), (LPCTSTR)dialog->GetReplaceString()});
    };
    // Allocated with new because it deletes itself when its window is destroyed; a local object or
    // a delete here would free it twice.
    CFindReplaceDialog* dialog = new CFindReplaceDialog;
    // FALSE asks for the replace version of the dialog, so the replacement "pin" is reported along
    // with the search text.
    ASSERT_TRUE(dialog->Create(FALSE, L"needle", L"pin", FR_DOWN, &host));
    ASSERT_TRUE(dialog->m_hWnd != NULL);
    EXPECT_EQ(dialog, CWnd::FromHandlePermanent(dialog->m_hWnd));
    EXPECT_EQ(host.m_hWnd, ::GetWindow(dialog->m_hWnd, GW_OWNER));

    testsupport::PressButton(::GetDlgItem(dialog->m_hWnd, IDOK)); // Find Next
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !notices.empty(); }));
    EXPECT_EQ(dialog, notices[0].notifier);
    EXPECT_TRUE(notices[0].flags & FR_FINDNEXT);
    EXPECT_TRUE(notices[0].flags & FR_DOWN);
    EXPECT_EQ(L"needle", notices[0].find);
    EXPECT_EQ(L"pin", notices[0].replace);

    // Saved first, because the dialog object can no longer be asked for its handle after closing.
    const HWND window = dialog->m_hWnd;
    testsupport::PressButton(::GetDlgItem(window, IDCANCEL));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !::IsWindow(window); }));
    ASSERT_EQ(2u, notices.size());
    EXPECT_TRUE(notices[1].flags & FR_DIALOGTERM);
    // The object went with its window (PostNcDestroy deleted it).
}

TEST(OleDataObject, ReadsTheClipboardAsGlobalMemoryTheCallerOwns)
{
    // Declared first so that it is destroyed last, after the data object has let go of its COM
    // pointer.
    OleScope ole;
    ASSERT_TRUE(SUCCEEDED(ole.hr));
    testsupport::HostWindow host;
    ASSERT_TRUE(testsupport::SetClipboardText(host.m_hWnd, L"dropped text"));
    COleDataObject data;
    ASSERT_TRUE(data.AttachClipboard());
    EXPECT_TRUE(data.IsDataAvailable(CF_UNICODETEXT));
    EXPECT_FALSE(data.IsDataAvailable(CF_TIFF));
    // The block is a copy that belongs to the caller, so the test frees it itself; GlobalFree
    // returns NULL on success.
    HGLOBAL block = data.GetGlobalData(CF_UNICODETEXT);
    ASSERT_TRUE(block != NULL);
    EXPECT_EQ(std::wstring(L"dropped text"), static_cast<const wchar_t*>(::GlobalLock(block)));
    ::GlobalUnlock(block);
    EXPECT_TRUE(::GlobalFree(block) == NULL);
    EXPECT_TRUE(data.GetGlobalData(CF_TIFF) == NULL);

    // Starts the enumeration that GetNextFormat then steps through until it returns FALSE.
    data.BeginEnumFormats();
    FORMATETC format = {};
    bool sawText = false;
    while (data.GetNextFormat(&format)) sawText = sawText || format.cfFormat == CF_UNICODETEXT;
    EXPECT_TRUE(sawText);
    data.Release();
    // FALSE asks for the pointer without adding a reference, so there is nothing to release here.
    EXPECT_EQ(nullptr, data.GetIDataObject(FALSE));
}

TEST(OleDropTarget, RegistersOnceAndRevokes)
{
    OleScope ole;
    ASSERT_TRUE(SUCCEEDED(ole.hr));
    testsupport::HostWindow host;
    COleDropTarget target;
    // A missing window is refused, and target can still be registered properly afterwards.
    EXPECT_FALSE(target.Register(nullptr));
    ASSERT_TRUE(target.Register(&host));
    EXPECT_EQ(host.m_hWnd, target.GetTargetWindow());
    COleDropTarget second;
    EXPECT_FALSE(second.Register(&host)); // a window has one drop target
    target.Revoke();
    EXPECT_TRUE(target.GetTargetWindow() == NULL);
    // The same call failed above; it succeeds now only because Revoke has freed the window.
    EXPECT_TRUE(second.Register(&host));
}
