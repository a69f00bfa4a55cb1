/*
 * Checks COXShellNamespaceNavigator on its own, without a tree: turning paths into id lists and
 * folders, id list arithmetic, enumeration, names, sorting, menu commands and renaming. Tests on
 * real folders use TempFolder; those that need chosen answers or a look at the calls made use
 * RecordingShellFolder, which counts references and records menu calls. Ownership runs through all
 * of it: folders are released, id lists go back through FreePIDL or OwnedPidl, and records through
 * FreeNamespaceObject.
 */
#include "widgets/toolkit/OXShellNamespaceNavigator.h"
#include "ShellTestSupport.h"

#include <gtest/gtest.h>
#include <string>

using shelltest::RecordingShellFolder;
using shelltest::TempFolder;

namespace
{

// A PIDL freed with the shell allocator when it goes.
struct OwnedPidl
{
    // Starts as NULL, which CoTaskMemFree ignores, so a call that fails to fill it does no harm.
    // Do not copy the struct: both copies would free the same list.
    LPITEMIDLIST pidl = NULL;
    ~OwnedPidl() { ::CoTaskMemFree(pidl); }
};

// Expects a full id list, counted from the desktop. An item without a file system path gives an
// empty string.
CString PathOf(LPCITEMIDLIST pidl)
{
    WCHAR path[MAX_PATH] = {};
    if (!::SHGetPathFromIDListW(pidl, path)) return CString();
    return path;
}

// Compares names and not pointers, since two interface pointers may differ and still stand for the
// desktop. If either name cannot be had, the answer is false.
bool IsDesktop(IShellFolder* folder)
{
    // The desktop folder answers the name of its own empty item id as the desktop's.
    IShellFolder* desktop = NULL;
    ::SHGetDesktopFolder(&desktop);
    // A size of zero is the terminator, so this alone is an id list without items and names the
    // folder itself.
    SHITEMID empty = {};
    STRRET a = {}, b = {};
    const bool same =
        SUCCEEDED(folder->GetDisplayNameOf(reinterpret_cast<LPCITEMIDLIST>(&empty), SHGDN_FORPARSING, &a)) &&
        SUCCEEDED(desktop->GetDisplayNameOf(reinterpret_cast<LPCITEMIDLIST>(&empty), SHGDN_FORPARSING, &b));
    WCHAR ta[MAX_PATH] = {}, tb[MAX_PATH] = {};
    // Converted only when both calls succeeded, as otherwise a STRRET may hold nothing usable.
    // StrRetToBufW also frees the string that a STRRET_WSTR answer carries.
    if (same)
    {
        ::StrRetToBufW(&a, NULL, ta, MAX_PATH);
        ::StrRetToBufW(&b, NULL, tb, MAX_PATH);
    }
    desktop->Release();
    return same && wcscmp(ta, tb) == 0;
}

} // namespace

TEST(ShellNavigatorTest, PathsBecomePidlsAndFolders)
{
    TempFolder temp;
    const CString inner = temp.Folder(L"a\\b");
    COXShellNamespaceNavigator navigator;

    // Starts with a value that is not null, so the check below proves that the call itself wrote
    // NULL.
    LPITEMIDLIST pidl = reinterpret_cast<LPITEMIDLIST>(1);
    EXPECT_TRUE(navigator.GetPIDLFromPath(L"", &pidl));
    EXPECT_EQ(nullptr, pidl); // the desktop

    ASSERT_TRUE(navigator.GetPIDLFromPath(inner, &pidl));
    ASSERT_NE(nullptr, pidl);
    EXPECT_EQ(inner, PathOf(pidl));
    navigator.FreePIDL(pidl);

    EXPECT_FALSE(navigator.GetPIDLFromPath(temp.PathOf(L"missing"), &pidl));
    // Too long for the shell's path buffer: refused, not cut to the folder it would name then.
    CString tooLong = inner + L"\\";
    while (tooLong.GetLength() < MAX_PATH) tooLong += L"x";
    // The loop stops at exactly MAX_PATH characters, one more than a buffer of that size can hold
    // beside its terminating null.
    EXPECT_FALSE(navigator.GetPIDLFromPath(tooLong, &pidl));

    IShellFolder* folder = navigator.GetShellFolder(temp.Path());
    ASSERT_NE(nullptr, folder);
    // A pointer alone proves little, because GetShellFolder falls back to the desktop for a path
    // it cannot open, as the loop below shows.
    EXPECT_FALSE(IsDesktop(folder));
    OwnedPidl child;
    ULONG eaten = 0;
    // A writable array, because ParseDisplayName takes a non-const string.
    WCHAR name[] = L"a";
    EXPECT_HRESULT_SUCCEEDED(folder->ParseDisplayName(NULL, NULL, name, &eaten, &child.pidl, NULL));
    folder->Release();

    for (const CString& path : {CString(), temp.PathOf(L"missing")})
    {
        IShellFolder* desktop = navigator.GetShellFolder(path);
        ASSERT_NE(nullptr, desktop) << static_cast<const char*>(CStringA(path));
        EXPECT_TRUE(IsDesktop(desktop)) << static_cast<const char*>(CStringA(path));
        desktop->Release();
    }
    EXPECT_NE(nullptr, navigator.GetShellImageList(TRUE));
    EXPECT_NE(nullptr, navigator.GetShellImageList(FALSE));
}

// An id list is a row of items, each led by its own size in two bytes, and ends with a size of
// zero. GetPIDLSize counts that terminator, so "one" with 7 bytes gives 9.
TEST(ShellNavigatorTest, PidlHelpers)
{
    COXShellNamespaceNavigator navigator;
    RecordingShellFolder folder({"one", "three"});
    OwnedPidl a, b;
    a.pidl = folder.ItemId(0); // 2 + 1 + 4 = 7 bytes
    b.pidl = folder.ItemId(1); // 9 bytes
    SHITEMID empty = {};

    EXPECT_EQ(0u, navigator.GetPIDLSize(NULL));
    // An empty list still has its two terminator bytes, while NULL has no bytes at all.
    EXPECT_EQ(2u, navigator.GetPIDLSize(reinterpret_cast<LPCITEMIDLIST>(&empty)));
    EXPECT_EQ(9u, navigator.GetPIDLSize(a.pidl));

    LPITEMIDLIST both = navigator.ConcatenatePIDLs(a.pidl, b.pidl);
    ASSERT_NE(nullptr, both);
    // Only one terminator remains after joining: 18 bytes, not the 9 + 11 of the two separate
    // lists.
    EXPECT_EQ(7u + 9u + 2u, navigator.GetPIDLSize(both));
    // The result points into the joined list and is no copy, so it must not be freed and is valid
    // only as long as both is.
    LPITEMIDLIST second = navigator.GetNextIDItem(both);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ("three", RecordingShellFolder::NameOf(second));
    EXPECT_EQ(nullptr, navigator.GetNextIDItem(second)); // the terminator follows
    EXPECT_EQ(nullptr, navigator.GetNextIDItem(NULL));

    LPITEMIDLIST copy = navigator.CopyPIDL(both);
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(both, copy);
    EXPECT_EQ(0, memcmp(both, copy, navigator.GetPIDLSize(both)));
    EXPECT_EQ(nullptr, navigator.CopyPIDL(NULL));

    LPITEMIDLIST onlyA = navigator.ConcatenatePIDLs(a.pidl, NULL);
    LPITEMIDLIST onlyB = navigator.ConcatenatePIDLs(NULL, b.pidl);
    // 9 and 11 bytes take in the terminators, so a joined list that lacked its end would fail
    // here.
    EXPECT_EQ(0, memcmp(a.pidl, onlyA, 9));
    EXPECT_EQ(0, memcmp(b.pidl, onlyB, 11));
    EXPECT_EQ(nullptr, navigator.ConcatenatePIDLs(NULL, NULL));
    // second is left out, as it lies inside both.
    for (LPITEMIDLIST pidl : {both, copy, onlyA, onlyB}) navigator.FreePIDL(pidl);
}

// The navigator keeps the state of one enumeration, so a second start is refused until
// StopEnumeration is called.
TEST(ShellNavigatorTest, OneEnumerationAtATimeOverRealObjects)
{
    TempFolder temp;
    temp.Folder(L"sub");
    temp.File(L"clip.avi");
    COXShellNamespaceNavigator navigator;
    IShellFolder* folder = navigator.GetShellFolder(temp.Path());
    LPITEMIDLIST parent = NULL;
    ASSERT_TRUE(navigator.GetPIDLFromPath(temp.Path(), &parent));

    EXPECT_FALSE(navigator.StopEnumeration()); // none running
    ASSERT_TRUE(navigator.StartEnumeration(folder, parent, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS));
    EXPECT_FALSE(navigator.StartEnumeration(folder, parent, SHCONTF_FOLDERS));

    std::vector<NAMESPACEOBJECT*> objects;
    BOOL done = FALSE;
    // Only done ends the enumeration; a null object alone does not, so it is just skipped. The
    // guard keeps a failing navigator from looping for ever.
    for (int guard = 0; guard < 10 && !done; ++guard)
    {
        if (NAMESPACEOBJECT* object = navigator.EnumerateNextObject(done)) objects.push_back(object);
    }
    EXPECT_TRUE(done);
    // Reaching the end does not stop the enumeration, so the call still finds one to stop and
    // returns TRUE.
    EXPECT_TRUE(navigator.StopEnumeration());
    EXPECT_FALSE(navigator.IsEnumerating());

    ASSERT_EQ(2u, objects.size());
    for (NAMESPACEOBJECT* object : objects)
    {
        const CString name = object->szDisplayName;
        const bool isFolder = name == L"sub";
        // Only the first four letters are compared, because the shell may show the file with or
        // without its extension.
        EXPECT_TRUE(isFolder || name.Left(4) == L"clip") << static_cast<const char*>(CStringA(name));
        EXPECT_EQ(isFolder, (object->dwFlags & SFGAO_FOLDER) != 0);
        EXPECT_NE(0u, object->dwFlags & SFGAO_FILESYSTEM);
        EXPECT_EQ(folder, object->lpsfParent);
        EXPECT_EQ(temp.PathOf(isFolder ? L"sub" : L"clip.avi"), PathOf(object->lpFullIDL));
        // The full list is the parent's list followed by the relative one. Each size counts a
        // terminator but the joined list has one, hence the 2 taken off: 11 and 9 bytes would give
        // 18.
        EXPECT_EQ(navigator.GetPIDLSize(object->lpRelativeIDL) + navigator.GetPIDLSize(parent) - 2,
                  navigator.GetPIDLSize(object->lpFullIDL));
        // The four icons are indexes of the system image lists.
        for (int index : {object->nImage, object->nImageSelected, object->nSmallImage, object->nSmallImageSelected})
        {
            EXPECT_GE(index, 0);
            // The small and large system lists share their indexes, so the count of the small one
            // bounds all four.
            EXPECT_LT(index, ::ImageList_GetImageCount(navigator.GetShellImageList(TRUE)));
        }
    }
    // Each record holds the folder; freeing the records gives the references back.
    const ULONG before = folder->AddRef() - 1;
    // AddRef returns the raised count, so one less is the count before the call, and this Release
    // undoes the probe.
    folder->Release();
    for (NAMESPACEOBJECT* object : objects) navigator.FreeNamespaceObject(object);
    const ULONG after = folder->AddRef() - 1;
    folder->Release();
    // Two records were freed, one for "sub" and one for the clip, so two references must have come
    // back.
    EXPECT_EQ(before - 2, after);

    navigator.FreePIDL(parent);
    folder->Release();
}

TEST(ShellNavigatorTest, DisplayNamesInEachStrretKind)
{
    COXShellNamespaceNavigator navigator;
    RecordingShellFolder folder({"Holiday clips"});
    OwnedPidl item;
    item.pidl = folder.ItemId(0);
    // A shell folder may answer with an allocated wide string, with an offset into the id list
    // itself, or with a char buffer inside the STRRET. The offset kind can be read only together
    // with the item's id list.
    for (UINT kind : {STRRET_WSTR, STRRET_OFFSET, STRRET_CSTR})
    {
        folder.strretKind = kind;
        EXPECT_EQ(CString(L"Holiday clips"), navigator.GetDisplayName(&folder, item.pidl)) << kind;
    }
    // A record takes the name, the attributes asked with every bit and one folder reference.
    folder.strretKind = STRRET_OFFSET;
    folder.attributes = SFGAO_FOLDER | SFGAO_CANRENAME;
    NAMESPACEOBJECT* object = navigator.CreateNamespaceObject(&folder, item.pidl, item.pidl);
    ASSERT_NE(nullptr, object);
    EXPECT_STREQ(L"Holiday clips", object->szDisplayName);
    EXPECT_EQ(static_cast<DWORD>(SFGAO_FOLDER | SFGAO_CANRENAME), object->dwFlags);
    // One reference from the start and one held by the record.
    EXPECT_EQ(2u, folder.refs);
    navigator.FreeNamespaceObject(object);
    EXPECT_EQ(1u, folder.refs);
}

// CompareIDs puts its order in the low 16 bits of the HRESULT, to be read as a signed short.
// 0x0001FFFF succeeds and its low word FFFF is -1. E_FAIL is 0x80004005: its low word would read
// as positive, so failure must be tested first and counts as equal.
TEST(ShellNavigatorTest, CompareObjectsTakesTheLowWordAsSigned)
{
    RecordingShellFolder folder({"a", "b"});
    OwnedPidl a, b;
    a.pidl = folder.ItemId(0);
    b.pidl = folder.ItemId(1);
    // Filled by hand with just the folder and the relative id lists. They borrow these, so they
    // must not go to FreeNamespaceObject.
    NAMESPACEOBJECT first = {}, second = {};
    first.lpsfParent = second.lpsfParent = &folder;
    first.lpRelativeIDL = a.pidl;
    second.lpRelativeIDL = b.pidl;
    const struct
    {
        HRESULT answer;
        int expected;
    } cases[] = {{E_FAIL, 0}, {static_cast<HRESULT>(0x0001FFFF), -1}, {0x00000001, 1}, {S_OK, 0}};
    for (const auto& c : cases)
    {
        folder.compareResult = c.answer;
        // The parameters are those of a tree control's sort callback: two item data values and one
        // value from the caller.
        EXPECT_EQ(c.expected, COXShellNamespaceNavigator::CompareObjects(reinterpret_cast<LPARAM>(&first),
                                                                         reinterpret_cast<LPARAM>(&second), 99))
            << std::hex << c.answer;
    }
}

// Menu numbers start at 1, which leaves 0 free to mean that nothing was chosen. The shell counts
// its verbs from 0, so the first number has to be taken off again before invoking.
TEST(ShellNavigatorTest, ContextMenuCommandsReachTheShellOneBelowTheirMenuNumbers)
{
    RecordingShellFolder folder({"clip"});
    OwnedPidl item;
    item.pidl = folder.ItemId(0);
    COXShellNamespaceNavigator navigator;
    CWnd owner;
    // A real window, so that the handle passed to the shell can be told from NULL.
    owner.CreateEx(0, AfxRegisterWndClass(0), L"owner", WS_POPUP, 0, 0, 10, 10, NULL, NULL);
    navigator.SetOwnerWnd(&owner);

    HMENU menu = navigator.GetObjectContextMenu(&folder, item.pidl, CMF_EXPLORE);
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ(4, ::GetMenuItemCount(menu));
    EXPECT_EQ(18u, ::GetMenuItemID(menu, 2)); // "Delete" at offset 17 from the first command 1
    ::DestroyMenu(menu);

    // Menu number 18 less the first command 1 gives verb 17.
    ASSERT_TRUE(navigator.InvokeCommand(&folder, item.pidl, 18, CMF_EXPLORE | CMF_CANRENAME));
    EXPECT_EQ(1, folder.menu.invocations);
    EXPECT_EQ(17u, folder.menu.verb);
    EXPECT_EQ(static_cast<DWORD>(sizeof(CMINVOKECOMMANDINFO)), folder.menu.cbSize);
    EXPECT_EQ(0u, folder.menu.fMask);
    EXPECT_EQ(owner.m_hWnd, folder.menu.hwnd);
    EXPECT_EQ(SW_SHOWNORMAL, folder.menu.nShow);
    // A verb offset has meaning only for a menu filled with the same flags, so the caller's flags
    // must reach the query.
    EXPECT_EQ(static_cast<UINT>(CMF_EXPLORE | CMF_CANRENAME), folder.menu.queryFlags.back());

    // The default item only, asked for alone.
    folder.menu = {};
    // Offset 4 appears in the menu as number 5 and must come back to the shell as 4.
    folder.defaultOffset = 4;
    ASSERT_TRUE(navigator.InvokeDefaultCommand(&folder, item.pidl));
    EXPECT_EQ(1, folder.menu.invocations);
    EXPECT_EQ(4u, folder.menu.verb);
    for (UINT flags : folder.menu.queryFlags) EXPECT_EQ(static_cast<UINT>(CMF_DEFAULTONLY), flags);

    folder.menu = {};
    folder.defaultOffset = -1;
    // Without a default item there is nothing to run: the call fails and the shell is not invoked.
    EXPECT_FALSE(navigator.InvokeDefaultCommand(&folder, item.pidl));
    EXPECT_EQ(0, folder.menu.invocations);
    owner.DestroyWindow();
}

TEST(ShellNavigatorTest, RenameRefusesANameTooLongForTheShell)
{
    TempFolder temp;
    temp.Folder(L"old");
    COXShellNamespaceNavigator navigator;
    IShellFolder* folder = navigator.GetShellFolder(temp.Path());
    OwnedPidl item;
    ULONG eaten = 0;
    WCHAR name[] = L"old";
    ASSERT_HRESULT_SUCCEEDED(folder->ParseDisplayName(NULL, NULL, name, &eaten, &item.pidl, NULL));

    // MAX_PATH characters leave no room for the terminating null in a buffer of that size.
    CString tooLong(L'n', MAX_PATH);
    LPITEMIDLIST renamed = NULL;
    EXPECT_FALSE(navigator.RenameShellObject(folder, item.pidl, &renamed, tooLong));
    // The refusal comes before anything changes on disk: the folder keeps its name.
    EXPECT_TRUE(TempFolder::Exists(temp.PathOf(L"old")));

    ASSERT_TRUE(navigator.RenameShellObject(folder, item.pidl, &renamed, L"new"));
    ASSERT_NE(nullptr, renamed);
    // The new id list is relative to the same folder, so it can be used there in place of the old
    // one. SHGDN_FORPARSING gives the real name, whatever the shell hides for display.
    EXPECT_EQ(CString(L"new"), navigator.GetDisplayName(folder, renamed, SHGDN_INFOLDER | SHGDN_FORPARSING));
    EXPECT_TRUE(TempFolder::Exists(temp.PathOf(L"new")));
    EXPECT_FALSE(TempFolder::Exists(temp.PathOf(L"old")));
    // The new list belongs to the caller, while the old one is still freed by item.
    navigator.FreePIDL(renamed);
    folder->Release();
}
