// The shell context menu: the rebuilt Send To menu from a temporary folder, Open With icons from
// registry keys written into the test prefix, filling and invoking through a test IContextMenu
// that offers the shell's placeholders, owner-drawn items and help texts, and the real shell's
// menu of a temporary file.
#include "portable/shell/ShellContextMenu.h"
#include "portable/shell/CoolMenuManager.h"
#include "portable/shell/ShellPidl.h"
#include "portable/shell/ShellStatics.h"

#include <gtest/gtest.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "support/ProgramFolder.h"

namespace
{

MENUITEMINFOW ItemInfo(HMENU hMenu, UINT position)
{
    MENUITEMINFOW info;
    ZeroMemory(&info, sizeof(info));
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA;
    ::GetMenuItemInfoW(hMenu, position, TRUE, &info);
    return info;
}

CString ItemText(HMENU hMenu, UINT position)
{
    // Converted items keep their text in the manager's record.
    MENUITEMINFOW info = ItemInfo(hMenu, position);
    if (CCoolMenuItem* record = CCoolMenuManager::GetRecord(info.dwItemData)) return record->text;
    wchar_t text[MAX_PATH] = {};
    ::GetMenuStringW(hMenu, position, text, MAX_PATH, MF_BYPOSITION);
    return CString(text);
}

IShellFolder* BindPath(const std::wstring& path)
{
    IShellFolder* desktop = NULL;
    ::SHGetDesktopFolder(&desktop);
    LPITEMIDLIST pidl = NULL;
    wchar_t buffer[MAX_PATH];
    wcscpy(buffer, path.c_str());
    IShellFolder* folder = NULL;
    if (SUCCEEDED(desktop->ParseDisplayName(NULL, NULL, buffer, NULL, &pidl, NULL)))
    {
        desktop->BindToObject(pidl, NULL, IID_IShellFolder, reinterpret_cast<void**>(&folder));
        ::CoTaskMemFree(pidl);
    }
    desktop->Release();
    return folder;
}

// ---------------------------------------------------------------------------------------------
// A context menu offering what the Windows shell does (placeholders, owner-drawn items, help
// texts) and a folder that hands it out.
// ---------------------------------------------------------------------------------------------
class TestContextMenu : public IContextMenu3
{
public:
    std::vector<UINT> messages;      // what HandleMenuMsg(2) got
    std::vector<ULONG_PTR> dataSeen; // the item data measured or drawn
    std::vector<UINT_PTR> verbs;     // InvokeCommand's verbs
    std::vector<DWORD> invokeSizes;  // and their cbSize
    std::vector<ULONG_PTR> dataAtInvoke;
    HMENU filled = NULL;
    UINT first = 0;
    bool offerOpenWith = true;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IUnknown || riid == IID_IContextMenu || riid == IID_IContextMenu2 || riid == IID_IContextMenu3)
        {
            *ppv = static_cast<IContextMenu3*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = NULL;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }

    HRESULT STDMETHODCALLTYPE QueryContextMenu(HMENU hmenu, UINT indexMenu, UINT idCmdFirst, UINT, UINT) override
    {
        filled = hmenu;
        first = idCmdFirst;
        MENUITEMINFOW owner;
        ZeroMemory(&owner, sizeof(owner));
        owner.cbSize = sizeof(owner);
        owner.fMask = MIIM_FTYPE | MIIM_ID | MIIM_DATA;
        owner.fType = MFT_OWNERDRAW;
        owner.wID = idCmdFirst + 1;
        owner.dwItemData = 0x77;
        ::InsertMenuItemW(hmenu, indexMenu++, TRUE, &owner);
        ::InsertMenuW(hmenu, indexMenu++, MF_BYPOSITION | MF_STRING, idCmdFirst + 0, L"&Open");
        HMENU sendTo = ::CreatePopupMenu();
        ::AppendMenuW(sendTo, MF_STRING, idCmdFirst + 28, L"placeholder");
        ::InsertMenuW(hmenu, indexMenu++, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(sendTo), L"Se&nd To");
        if (offerOpenWith)
        {
            openWith = ::CreatePopupMenu();
            ::AppendMenuW(openWith, MF_STRING, idCmdFirst + 127, L"placeholder");
            ::InsertMenuW(hmenu, indexMenu++, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(openWith),
                          L"Open wit&h");
        }
        ::InsertMenuW(hmenu, indexMenu++, MF_BYPOSITION | MF_STRING, idCmdFirst + 5, L"P&roperties");
        return MAKE_HRESULT(SEVERITY_SUCCESS, 0, 128);
    }
    HRESULT STDMETHODCALLTYPE InvokeCommand(CMINVOKECOMMANDINFO* pici) override
    {
        verbs.push_back(reinterpret_cast<UINT_PTR>(pici->lpVerb));
        invokeSizes.push_back(pici->cbSize);
        if (filled != NULL)
        {
            MENUITEMINFOW info = ItemInfo(filled, 0);
            dataAtInvoke.push_back(info.dwItemData);
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetCommandString(UINT_PTR idCmd, UINT uType, UINT*, LPSTR pszName, UINT cchMax) override
    {
        if (uType != GCS_HELPTEXTW) return E_INVALIDARG;
        std::wstring text = L"help " + std::to_wstring(idCmd);
        lstrcpynW(reinterpret_cast<LPWSTR>(pszName), text.c_str(), static_cast<int>(cchMax));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE HandleMenuMsg(UINT uMsg, WPARAM wParam, LPARAM lParam) override
    {
        LRESULT ignored;
        return HandleMenuMsg2(uMsg, wParam, lParam, &ignored);
    }
    HRESULT STDMETHODCALLTYPE HandleMenuMsg2(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT* plResult) override
    {
        messages.push_back(uMsg);
        if (uMsg == WM_INITMENUPOPUP && reinterpret_cast<HMENU>(wParam) == openWith)
        {
            // The shell fills its Open With list when asked.
            ::DeleteMenu(openWith, 0, MF_BYPOSITION);
            for (const wchar_t* name : {L"Viewer One", L"Viewer Two", L"Viewer One", L"No Exe"})
                ::AppendMenuW(openWith, MF_STRING, first + 200 + ::GetMenuItemCount(openWith), name);
        }
        if (uMsg == WM_MEASUREITEM) dataSeen.push_back(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemData);
        if (uMsg == WM_DRAWITEM) dataSeen.push_back(reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->itemData);
        if (uMsg == WM_MENUCHAR)
        {
            dataSeen.push_back(ItemInfo(reinterpret_cast<HMENU>(lParam), 0).dwItemData);
            if (plResult != NULL) *plResult = MAKELONG(4, MNC_EXECUTE);
        }
        return S_OK;
    }

    HMENU openWith = NULL;
    ULONG refs = 1;
};

class TestFolder : public IShellFolder
{
public:
    explicit TestFolder(IUnknown* handOut) : m_handOut(handOut) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IUnknown || riid == IID_IShellFolder)
        {
            *ppv = this;
            AddRef();
            return S_OK;
        }
        *ppv = NULL;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE ParseDisplayName(HWND, IBindCtx*, LPWSTR, ULONG*, LPITEMIDLIST*, ULONG*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE EnumObjects(HWND, SHCONTF, IEnumIDList**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE BindToObject(LPCITEMIDLIST, IBindCtx*, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE BindToStorage(LPCITEMIDLIST, IBindCtx*, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CompareIDs(LPARAM, LPCITEMIDLIST, LPCITEMIDLIST) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CreateViewObject(HWND, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetAttributesOf(UINT, LPCITEMIDLIST*, SFGAOF*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetUIObjectOf(HWND, UINT, LPCITEMIDLIST*, REFIID riid, UINT*, void** ppv) override
    {
        if (riid != IID_IContextMenu || m_handOut == NULL) return E_NOINTERFACE;
        return m_handOut->QueryInterface(riid, ppv);
    }
    HRESULT STDMETHODCALLTYPE GetDisplayNameOf(LPCITEMIDLIST, SHGDNF, STRRET*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetNameOf(HWND, LPCITEMIDLIST, LPCWSTR, SHGDNF, LPITEMIDLIST*) override
    {
        return E_NOTIMPL;
    }

private:
    IUnknown* m_handOut;
};

// Registry keys of this test prefix, removed afterwards.
class RegistryKeys
{
public:
    ~RegistryKeys()
    {
        for (auto it = m_created.rbegin(); it != m_created.rend(); ++it)
            ::RegDeleteTreeW(it->first, it->second.c_str());
    }
    void Set(HKEY root, const std::wstring& key, const wchar_t* name, const std::wstring& value)
    {
        HKEY hKey = NULL;
        ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExW(root, key.c_str(), 0, NULL, 0, KEY_WRITE, NULL, &hKey, NULL));
        ::RegSetValueExW(hKey, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                         static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        ::RegCloseKey(hKey);
    }
    void Remember(HKEY root, const std::wstring& key) { m_created.emplace_back(root, key); }

private:
    std::vector<std::pair<HKEY, std::wstring>> m_created;
};

const wchar_t kExt[] = L".rmtest";
const std::wstring kOpenWithKey =
    std::wstring(L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\") + kExt + L"\\OpenWithList";

// Open With entries for ".rmtest": b is the most recent, then a, then c; d has no name.
void WriteOpenWith(RegistryKeys& keys, const wchar_t* mru)
{
    keys.Remember(HKEY_CURRENT_USER,
                  std::wstring(L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\") + kExt);
    keys.Set(HKEY_CURRENT_USER, kOpenWithKey, L"MRUList", mru);
    keys.Set(HKEY_CURRENT_USER, kOpenWithKey, L"a", L"rmviewa.exe");
    keys.Set(HKEY_CURRENT_USER, kOpenWithKey, L"b", L"rmviewb.exe");
    keys.Set(HKEY_CURRENT_USER, kOpenWithKey, L"c", L"rmviewc.exe");
    keys.Set(HKEY_CURRENT_USER, kOpenWithKey, L"d", L"rmviewd.exe");
    for (const wchar_t* exe : {L"rmviewa.exe", L"rmviewb.exe", L"rmviewc.exe", L"rmviewd.exe"})
        keys.Remember(HKEY_CLASSES_ROOT, std::wstring(L"Applications\\") + exe);
    keys.Set(HKEY_CLASSES_ROOT, L"Applications\\rmviewa.exe\\shell", L"FriendlyCache", L"Viewer One");
    keys.Set(HKEY_CLASSES_ROOT, L"Applications\\rmviewa.exe\\shell\\open\\command", NULL,
             L"\"%SystemRoot%\\system32\\notepad.exe\" \"%1\"");
    keys.Set(HKEY_CLASSES_ROOT, L"Applications\\rmviewb.exe\\shell", L"FriendlyCache", L"Viewer Two");
    keys.Set(HKEY_CLASSES_ROOT, L"Applications\\rmviewb.exe\\shell\\edit\\command", NULL,
             L"C:\\windows\\system32\\WINHLP32.EXE %1");
    keys.Set(HKEY_CLASSES_ROOT, L"Applications\\rmviewc.exe\\shell", L"FriendlyCache", L"No Exe");
    keys.Set(HKEY_CLASSES_ROOT, L"Applications\\rmviewc.exe\\shell\\open\\command", NULL, L"rundll32 %1");
    keys.Set(HKEY_CLASSES_ROOT, L"Applications\\rmviewd.exe\\shell\\open\\command", NULL,
             L"C:\\windows\\notepad.exe %1");
}

class ShellContextMenus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(NULL)));
        ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), L"shell owner", WS_OVERLAPPEDWINDOW,
                                   CRect(0, 0, 200, 100), NULL, 0));
        folder = testsupport::MakeTempFolder(L"sendto");
        ASSERT_FALSE(folder.empty());
        // A\ with a file, B\ empty, y.txt and z.txt.
        ASSERT_TRUE(::CreateDirectoryW((folder + L"\\A").c_str(), NULL));
        ASSERT_TRUE(::CreateDirectoryW((folder + L"\\B").c_str(), NULL));
        ASSERT_TRUE(testsupport::WriteFileBytes(folder + L"\\A\\inner.txt", "i"));
        ASSERT_TRUE(testsupport::WriteFileBytes(folder + L"\\z.txt", "z"));
        ASSERT_TRUE(testsupport::WriteFileBytes(folder + L"\\y.txt", "y"));
        sendTo = BindPath(folder);
        ASSERT_NE(nullptr, sendTo);
    }
    void TearDown() override
    {
        ShellStatics::SetDesktopFolder(NULL);
        CShellContextMenu::SetSendToFolder(NULL);
        theCoolMenuManager.Uninstall();
        if (sendTo != NULL) sendTo->Release();
        if (owner.m_hWnd != NULL) owner.DestroyWindow();
        testsupport::DeleteFolder(folder);
        ::OleUninitialize();
    }

    // The ids the Send To menu must give: enumeration order, across nesting, one per file and one
    // per "(empty)" line.
    void ExpectedIds(IShellFolder* psf, UINT& next, std::vector<std::pair<std::wstring, UINT>>& out)
    {
        IEnumIDList* pEnum = NULL;
        ASSERT_EQ(S_OK, psf->EnumObjects(NULL, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, &pEnum));
        UINT start = next;
        LPITEMIDLIST pidl;
        ULONG fetched;
        while (pEnum->Next(1, &pidl, &fetched) == S_OK)
        {
            STRRET str;
            psf->GetDisplayNameOf(pidl, SHGDN_NORMAL, &str);
            wchar_t name[MAX_PATH];
            ::StrRetToBufW(&str, pidl, name, MAX_PATH);
            SFGAOF attributes = SFGAO_FOLDER;
            LPCITEMIDLIST item = pidl;
            psf->GetAttributesOf(1, &item, &attributes);
            if (attributes & SFGAO_FOLDER)
            {
                IShellFolder* sub = NULL;
                psf->BindToObject(pidl, NULL, IID_IShellFolder, reinterpret_cast<void**>(&sub));
                ExpectedIds(sub, next, out);
                sub->Release();
            }
            else
                out.emplace_back(name, next++);
            ::CoTaskMemFree(pidl);
        }
        pEnum->Release();
        if (next == start) out.emplace_back(L"(empty)", next++);
    }

    CWnd owner;
    std::wstring folder;
    IShellFolder* sendTo = NULL;
};

TEST_F(ShellContextMenus, SendToMenuFromAFolder)
{
    std::vector<std::pair<std::wstring, UINT>> expected;
    UINT expectedNext = 30000;
    ExpectedIds(sendTo, expectedNext, expected);

    CShellContextMenu menu(owner.m_hWnd, L"C:\\x.txt", NULL, 0, NULL);
    CMenu popup;
    popup.CreatePopupMenu();
    UINT next = 30000;
    menu.FillSendToMenu(&popup, sendTo, next);
    EXPECT_EQ(expectedNext, next);

    ASSERT_EQ(4u, popup.GetMenuItemCount());
    // Sub-folders first, as sub-menus with icons.
    MENUITEMINFOW a = ItemInfo(popup.m_hMenu, 0), b = ItemInfo(popup.m_hMenu, 1);
    ASSERT_NE(nullptr, a.hSubMenu);
    ASSERT_NE(nullptr, b.hSubMenu);
    EXPECT_STREQ(L"A", ItemText(popup.m_hMenu, 0));
    EXPECT_STREQ(L"B", ItemText(popup.m_hMenu, 1));
    EXPECT_TRUE(a.fType & MFT_OWNERDRAW);
    // B is empty: one grey "(empty)" line.
    ASSERT_EQ(1, ::GetMenuItemCount(b.hSubMenu));
    EXPECT_STREQ(L"(empty)", ItemText(b.hSubMenu, 0));
    EXPECT_TRUE(ItemInfo(b.hSubMenu, 0).fState & MFS_GRAYED);
    ASSERT_EQ(1, ::GetMenuItemCount(a.hSubMenu));
    // Then the files in the shell's order.
    CString y = ItemText(popup.m_hMenu, 2), z = ItemText(popup.m_hMenu, 3);
    EXPECT_EQ(0, y.Find(L"y"));
    EXPECT_EQ(0, z.Find(L"z"));

    // Every entry has the id of its place in the enumeration, and a file's entry holds the file's
    // absolute id list.
    CShellPidl shell;
    for (const auto& entry : expected)
    {
        HMENU holder = NULL;
        for (HMENU h : {popup.m_hMenu, a.hSubMenu, b.hSubMenu})
            if (::GetMenuState(h, entry.second, MF_BYCOMMAND) != static_cast<UINT>(-1)) holder = h;
        ASSERT_NE(nullptr, holder) << entry.second;
        if (entry.first == L"(empty)") continue;
        MENUITEMINFOW info;
        ZeroMemory(&info, sizeof(info));
        info.cbSize = sizeof(info);
        info.fMask = MIIM_DATA;
        ::GetMenuItemInfoW(holder, entry.second, FALSE, &info);
        CCoolMenuItem* record = CCoolMenuManager::GetRecord(info.dwItemData);
        ASSERT_NE(nullptr, record);
        EXPECT_STREQ(entry.first.c_str(), record->text);
        CString path;
        EXPECT_EQ(S_OK, shell.GetDisplayName(reinterpret_cast<LPCITEMIDLIST>(record->prevData), path));
        EXPECT_NE(-1, path.Find(entry.first.c_str()));
        shell.Free(reinterpret_cast<LPVOID>(record->prevData));
        record->prevData = 0;
    }
    theCoolMenuManager.RemoveMenu(&popup);

    // No folder: nothing, not even "(empty)".
    CMenu none;
    none.CreatePopupMenu();
    next = 30000;
    menu.FillSendToMenu(&none, NULL, next);
    EXPECT_EQ(0u, none.GetMenuItemCount());
    EXPECT_EQ(30000u, next);
}

TEST_F(ShellContextMenus, OpenWithIconsFromTheRegistry)
{
    RegistryKeys keys;
    WriteOpenWith(keys, L"bacd");
    CShellContextMenu menu(owner.m_hWnd, L"C:\\clip.rmtest", NULL, 0, NULL);
    CMenu list;
    list.CreatePopupMenu();
    for (const wchar_t* name : {L"Viewer One", L"Viewer Two", L"Viewer One", L"No Exe", L"viewer two"})
        list.AppendMenu(MF_STRING, 300 + list.GetMenuItemCount(), name);
    menu.SetOpenWithIcons(&list, kExt);

    auto record = [&](UINT position)
    {
        return CCoolMenuManager::GetRecord(ItemInfo(list.m_hMenu, position).dwItemData);
    };
    ASSERT_NE(nullptr, record(0));
    EXPECT_EQ(-2, record(0)->iButton); // notepad's icon
    ASSERT_NE(nullptr, record(1));
    EXPECT_EQ(-2, record(1)->iButton);
    EXPECT_EQ(nullptr, record(2)); // only the first item of a name
    ASSERT_NE(nullptr, record(3));
    EXPECT_EQ(-1, record(3)->iButton); // a command without ".exe": no icon
    EXPECT_EQ(nullptr, record(4));     // names match with their case

    CString friendly, command;
    HICON icon = NULL;
    menu.GetOpenWithApplication(L"rmviewd.exe", friendly, command, icon);
    EXPECT_STREQ(L"", friendly); // no "FriendlyCache": skipped
    EXPECT_STREQ(L"", command);
    EXPECT_EQ(nullptr, icon);
    menu.GetOpenWithApplication(L"rmviewa.exe", friendly, command, icon);
    EXPECT_STREQ(L"Viewer One", friendly);
    EXPECT_EQ(-1, command.Find(L"%SystemRoot%")); // expanded
    EXPECT_NE(nullptr, icon);
    if (icon != NULL) ::DestroyIcon(icon);
    theCoolMenuManager.RemoveMenu(&list);
}

// Two applications of one name: the first in "MRUList" takes the first item of that name (a
// converted item has no text of its own left), the next one the next item.
TEST_F(ShellContextMenus, OpenWithLooksApplicationsUpInMruOrder)
{
    RegistryKeys keys;
    WriteOpenWith(keys, L"ac");
    keys.Set(HKEY_CLASSES_ROOT, L"Applications\\rmviewc.exe\\shell", L"FriendlyCache", L"Viewer One");
    CShellContextMenu menu(owner.m_hWnd, L"C:\\clip.rmtest", NULL, 0, NULL);
    for (const wchar_t* mru : {L"ac", L"ca"})
    {
        keys.Set(HKEY_CURRENT_USER, kOpenWithKey, L"MRUList", mru);
        CMenu list;
        list.CreatePopupMenu();
        list.AppendMenu(MF_STRING, 300, L"Viewer One");
        list.AppendMenu(MF_STRING, 301, L"Viewer One");
        menu.SetOpenWithIcons(&list, kExt);
        int first = CCoolMenuManager::GetRecord(ItemInfo(list.m_hMenu, 0).dwItemData)->iButton;
        int second = CCoolMenuManager::GetRecord(ItemInfo(list.m_hMenu, 1).dwItemData)->iButton;
        // a has notepad's icon, c (no ".exe") none.
        if (mru[0] == L'a')
        {
            EXPECT_EQ(-2, first);
            EXPECT_EQ(-1, second);
        }
        else
        {
            EXPECT_EQ(-1, first);
            EXPECT_EQ(-2, second);
        }
        theCoolMenuManager.RemoveMenu(&list);
    }

    // No key for the extension: nothing happens.
    CMenu other;
    other.CreatePopupMenu();
    other.AppendMenu(MF_STRING, 300, L"Viewer One");
    menu.SetOpenWithIcons(&other, L".nothing");
    EXPECT_EQ(nullptr, CCoolMenuManager::GetRecord(ItemInfo(other.m_hMenu, 0).dwItemData));
}

TEST_F(ShellContextMenus, FillsInvokesAndShowsHelpThroughTheShellsInterface)
{
    RegistryKeys keys;
    WriteOpenWith(keys, L"ab");
    CShellContextMenu::SetSendToFolder(sendTo);
    TestContextMenu shellMenu;
    TestFolder testFolder(&shellMenu);
    BYTE item[] = {3, 0, 'x', 0, 0};
    LPCITEMIDLIST items[] = {reinterpret_cast<LPCITEMIDLIST>(item)};

    // The recorder sees the status texts the manager sends to the owner.
    struct StatusRecorder : public CSubclassWnd
    {
        std::vector<std::wstring> texts;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == WM_SETMESSAGESTRING) texts.push_back(reinterpret_cast<LPCWSTR>(lParam));
            return CSubclassWnd::WindowProc(message, wParam, lParam);
        }
    } status;
    status.HookWindow(owner.m_hWnd);
    theCoolMenuManager.Install(&owner);

    CMenu popup;
    popup.CreatePopupMenu();
    {
        CShellContextMenu menu(owner.m_hWnd, L"C:\\video\\clip.rmtest", items, 1, &testFolder);
        EXPECT_EQ(CSize(16, 15), theCoolMenuManager.GetImageSize());
        menu.FillMenu(&popup);
        ASSERT_EQ(&shellMenu, static_cast<TestContextMenu*>(menu.GetShellContextMenu()));
        ASSERT_EQ(5u, popup.GetMenuItemCount());

        // The owner-drawn shell item is handed to the shell with its own data kept.
        MENUITEMINFOW owned = ItemInfo(popup.m_hMenu, 0);
        CCoolMenuItem* record = CCoolMenuManager::GetRecord(owned.dwItemData);
        ASSERT_NE(nullptr, record);
        EXPECT_EQ(0x77u, record->prevData);
        EXPECT_EQ(static_cast<IContextMenu*>(&shellMenu), record->pContextMenu);
        MEASUREITEMSTRUCT mis = {ODT_MENU, 0, 20001, 0, 0, owned.dwItemData};
        EXPECT_TRUE(theCoolMenuManager.OnMeasureItem(&mis));
        EXPECT_EQ(owned.dwItemData, mis.itemData);
        ASSERT_FALSE(shellMenu.dataSeen.empty());
        EXPECT_EQ(0x77u, shellMenu.dataSeen.back());

        // Send To rebuilt from the folder, with the shell's caption.
        MENUITEMINFOW sendToItem = ItemInfo(popup.m_hMenu, 2);
        ASSERT_NE(nullptr, menu.GetSendToMenu());
        EXPECT_EQ(menu.GetSendToMenu()->m_hMenu, sendToItem.hSubMenu);
        EXPECT_EQ(4, ::GetMenuItemCount(sendToItem.hSubMenu));
        wchar_t caption[64] = {};
        ::GetMenuStringW(popup.m_hMenu, 2, caption, 64, MF_BYPOSITION);
        EXPECT_STREQ(L"placeholder", caption);

        // Open With filled by the shell now, and given icons.
        MENUITEMINFOW openWith = ItemInfo(popup.m_hMenu, 3);
        EXPECT_EQ(4, ::GetMenuItemCount(openWith.hSubMenu));
        EXPECT_NE(shellMenu.messages.end(),
                  std::find(shellMenu.messages.begin(), shellMenu.messages.end(), static_cast<UINT>(WM_INITMENUPOPUP)));
        CCoolMenuItem* viewer = CCoolMenuManager::GetRecord(ItemInfo(openWith.hSubMenu, 0).dwItemData);
        ASSERT_NE(nullptr, viewer);
        EXPECT_EQ(-2, viewer->iButton);

        // Menu keys of a shell popup go to the shell, with the shell's own data in the items.
        LRESULT lr = theCoolMenuManager.OnMenuChar(L'r', MF_POPUP, &popup);
        EXPECT_EQ(static_cast<LRESULT>(MAKELONG(4, MNC_EXECUTE)), lr);
        EXPECT_EQ(0x77u, shellMenu.dataSeen.back());

        // Help texts for the shell's commands, then nothing once the menu closes.
        theCoolMenuManager.OnMenuSelect(20005, MF_STRING, popup.m_hMenu);
        theCoolMenuManager.OnMenuSelect(30001, MF_STRING, popup.m_hMenu);
        theCoolMenuManager.OnMenuSelect(0, 0xFFFF, NULL);
        theCoolMenuManager.OnMenuSelect(20005, MF_STRING, popup.m_hMenu);
        ASSERT_EQ(2u, status.texts.size());
        EXPECT_EQ(L"help 5", status.texts[0]);
        EXPECT_EQ(L"", status.texts[1]);

        // Shell commands: the offset as the verb, the full structure size, the record out of the way.
        menu.InvokeCommand(20005);
        menu.InvokeCommand(20000);
        menu.InvokeCommand(0);
        ASSERT_EQ(2u, shellMenu.verbs.size());
        EXPECT_EQ(5u, shellMenu.verbs[0]);
        EXPECT_EQ(0u, shellMenu.verbs[1]);
        EXPECT_EQ(sizeof(CMINVOKECOMMANDINFO), shellMenu.invokeSizes[0]);
        menu.InvokeCommand(20001);
        EXPECT_EQ(0x77u, shellMenu.dataAtInvoke.back());
        EXPECT_EQ(owned.dwItemData, ItemInfo(popup.m_hMenu, 0).dwItemData);
    }
    // The destructor gave everything back: the shell's data in its item, the image size.
    EXPECT_EQ(0x77u, ItemInfo(popup.m_hMenu, 0).dwItemData);
    EXPECT_TRUE(ItemInfo(popup.m_hMenu, 0).fType & MFT_OWNERDRAW);
    EXPECT_EQ(1u, shellMenu.refs);
    theCoolMenuManager.Uninstall();
    status.HookWindow(static_cast<HWND>(NULL));
}

// A drop target that notes what it is offered and takes it with `accept`.
class TestDropTarget : public IDropTarget
{
public:
    DWORD accept = DROPEFFECT_COPY;
    std::vector<std::string> calls;
    DWORD keys = 0, offered = 0, dropped = 0;
    POINTL point = {-1, -1};
    std::vector<std::wstring> files; // the data object's files at the drop
    ULONG refs = 1;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IUnknown || riid == IID_IDropTarget)
        {
            *ppv = static_cast<IDropTarget*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = NULL;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override
    {
        calls.push_back("enter");
        keys = grfKeyState;
        point = pt;
        offered = *pdwEffect;
        *pdwEffect &= accept;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD*) override
    {
        calls.push_back("over");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override
    {
        calls.push_back("leave");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* pData, DWORD, POINTL, DWORD* pdwEffect) override
    {
        calls.push_back("drop");
        dropped = *pdwEffect;
        FORMATETC fmt = {CF_HDROP, NULL, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM medium = {};
        if (SUCCEEDED(pData->GetData(&fmt, &medium)))
        {
            HDROP hDrop = static_cast<HDROP>(::GlobalLock(medium.hGlobal));
            for (UINT i = 0, n = ::DragQueryFileW(hDrop, 0xFFFFFFFF, NULL, 0); i < n; ++i)
            {
                wchar_t name[MAX_PATH] = {};
                ::DragQueryFileW(hDrop, i, name, MAX_PATH);
                files.push_back(name);
            }
            ::GlobalUnlock(medium.hGlobal);
            ::ReleaseStgMedium(&medium);
        }
        return S_OK;
    }
};

// The desktop as the Send To code sees it: the real desktop answers everything, except that an
// item of the test's own (one id "SEND") is a target with the test's drop handler.
class DropDesktop : public IShellFolder
{
public:
    DropDesktop(IShellFolder* real, IDropTarget* target) : m_real(real), m_target(target) {}
    static LPITEMIDLIST NewTargetList()
    {
        static const BYTE kList[] = {6, 0, 'S', 'E', 'N', 'D', 0, 0};
        LPITEMIDLIST pidl = static_cast<LPITEMIDLIST>(CPIDL::GetMalloc()->Alloc(sizeof(kList)));
        std::memcpy(pidl, kList, sizeof(kList));
        return pidl;
    }
    static bool IsTarget(LPCITEMIDLIST pidl)
    {
        return pidl != NULL && CPIDL::ListSize(pidl) == 8 && std::memcmp(pidl, "\x06\0SEND\0\0", 8) == 0;
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IUnknown || riid == IID_IShellFolder)
        {
            *ppv = static_cast<IShellFolder*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = NULL;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE ParseDisplayName(HWND hwnd, IBindCtx* pbc, LPWSTR name, ULONG* eaten, LPITEMIDLIST* ppidl,
                                               ULONG* attributes) override
    {
        return m_real->ParseDisplayName(hwnd, pbc, name, eaten, ppidl, attributes);
    }
    HRESULT STDMETHODCALLTYPE EnumObjects(HWND hwnd, SHCONTF flags, IEnumIDList** ppenum) override
    {
        return m_real->EnumObjects(hwnd, flags, ppenum);
    }
    HRESULT STDMETHODCALLTYPE BindToObject(LPCITEMIDLIST pidl, IBindCtx* pbc, REFIID riid, void** ppv) override
    {
        return m_real->BindToObject(pidl, pbc, riid, ppv);
    }
    HRESULT STDMETHODCALLTYPE BindToStorage(LPCITEMIDLIST pidl, IBindCtx* pbc, REFIID riid, void** ppv) override
    {
        return m_real->BindToStorage(pidl, pbc, riid, ppv);
    }
    HRESULT STDMETHODCALLTYPE CompareIDs(LPARAM lParam, LPCITEMIDLIST a, LPCITEMIDLIST b) override
    {
        return m_real->CompareIDs(lParam, a, b);
    }
    HRESULT STDMETHODCALLTYPE CreateViewObject(HWND hwnd, REFIID riid, void** ppv) override
    {
        return m_real->CreateViewObject(hwnd, riid, ppv);
    }
    HRESULT STDMETHODCALLTYPE GetAttributesOf(UINT count, LPCITEMIDLIST* pidls, SFGAOF* inOut) override
    {
        return m_real->GetAttributesOf(count, pidls, inOut);
    }
    HRESULT STDMETHODCALLTYPE GetUIObjectOf(HWND hwnd, UINT count, LPCITEMIDLIST* pidls, REFIID riid, UINT* reserved,
                                            void** ppv) override
    {
        if (riid == IID_IDropTarget && count == 1 && IsTarget(pidls[0])) return m_target->QueryInterface(riid, ppv);
        return m_real->GetUIObjectOf(hwnd, count, pidls, riid, reserved, ppv);
    }
    HRESULT STDMETHODCALLTYPE GetDisplayNameOf(LPCITEMIDLIST pidl, SHGDNF flags, STRRET* name) override
    {
        return m_real->GetDisplayNameOf(pidl, flags, name);
    }
    HRESULT STDMETHODCALLTYPE SetNameOf(HWND hwnd, LPCITEMIDLIST pidl, LPCWSTR name, SHGDNF flags,
                                        LPITEMIDLIST* ppidlOut) override
    {
        return m_real->SetNameOf(hwnd, pidl, name, flags, ppidlOut);
    }

private:
    IShellFolder* m_real;
    IDropTarget* m_target;
};

// Send To hands the first item to the entry's target through the target's drop handler: the
// handler is offered the item's data with copy, move and link at (0, 0) with the left button, and
// drops it when it takes it, or is left when it does not; the target's list stays with its menu
// item, and an entry without a target asks no handler.
TEST_F(ShellContextMenus, SendToOffersTheFirstItemToTheTarget)
{
    std::wstring work = testsupport::MakeTempFolder(L"sendwork");
    ASSERT_TRUE(testsupport::WriteFileBytes(work + L"\\movie.avi", "movie"));
    CShellContextMenu::SetSendToFolder(sendTo);
    TestContextMenu shellMenu;
    shellMenu.offerOpenWith = false;
    TestFolder testFolder(&shellMenu);
    BYTE item[] = {3, 0, 'x', 0, 0};
    LPCITEMIDLIST items[] = {reinterpret_cast<LPCITEMIDLIST>(item)};
    TestDropTarget target;
    DropDesktop desktop(CPIDL::GetDesktopFolder(), &target);
    ShellStatics::SetDesktopFolder(&desktop);
    theCoolMenuManager.Install(&owner);
    CMenu popup;
    popup.CreatePopupMenu();
    {
        CShellContextMenu menu(owner.m_hWnd, (work + L"\\movie.avi").c_str(), items, 1, &testFolder);
        menu.FillMenu(&popup);
        CMenu* pSendTo = menu.GetSendToMenu();
        ASSERT_NE(nullptr, pSendTo);
        // The first entry's target becomes the test's (a file entry holds its list).
        LPITEMIDLIST pidlTarget = DropDesktop::NewTargetList();
        LPITEMIDLIST old = reinterpret_cast<LPITEMIDLIST>(
            theCoolMenuManager.SetItemData(pSendTo->m_hMenu, 30000, FALSE, reinterpret_cast<ULONG_PTR>(pidlTarget)));
        ASSERT_NE(nullptr, old);
        CPIDL::GetMalloc()->Free(old);

        menu.InvokeCommand(30000);
        EXPECT_EQ(std::vector<std::string>({"enter", "drop"}), target.calls);
        EXPECT_EQ(static_cast<DWORD>(MK_LBUTTON), target.keys);
        EXPECT_EQ(0, target.point.x);
        EXPECT_EQ(0, target.point.y);
        EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK), target.offered);
        EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_COPY), target.dropped);
        ASSERT_EQ(1u, target.files.size());
        EXPECT_EQ(0, _wcsicmp((work + L"\\movie.avi").c_str(), target.files[0].c_str()));
        // Not a shell command: the shell's interface ran nothing.
        EXPECT_TRUE(shellMenu.verbs.empty());
        EXPECT_EQ(reinterpret_cast<ULONG_PTR>(pidlTarget),
                  theCoolMenuManager.GetItemData(pSendTo->m_hMenu, 30000, FALSE));

        // A handler that takes nothing is left without a drop.
        target.calls.clear();
        target.accept = DROPEFFECT_NONE;
        menu.InvokeCommand(30000);
        EXPECT_EQ(std::vector<std::string>({"enter", "leave"}), target.calls);

        // An entry without a target does nothing.
        target.calls.clear();
        theCoolMenuManager.SetItemData(pSendTo->m_hMenu, 30000, FALSE, 0);
        menu.InvokeCommand(30000);
        EXPECT_TRUE(target.calls.empty());
        theCoolMenuManager.SetItemData(pSendTo->m_hMenu, 30000, FALSE, reinterpret_cast<ULONG_PTR>(pidlTarget));
    }
    EXPECT_EQ(1u, target.refs);
    ShellStatics::SetDesktopFolder(NULL);
    EXPECT_TRUE(testsupport::FileExists(work + L"\\movie.avi"));
    theCoolMenuManager.Uninstall();
    testsupport::DeleteFolder(work);
}

// The manager's records live while the menu does: the records of the Send To menu and of its
// sub-folders' menus (with their icons), and those of the real shell's popup made when it opened,
// are gone when the menu is, and none of its menus stays on the manager's list.
TEST_F(ShellContextMenus, MenuRecordsGoWithTheMenu)
{
    const size_t before = CCoolMenuManager::Records().size();
    CShellContextMenu::SetSendToFolder(sendTo);
    TestContextMenu shellMenu;
    TestFolder testFolder(&shellMenu);
    BYTE item[] = {3, 0, 'x', 0, 0};
    LPCITEMIDLIST items[] = {reinterpret_cast<LPCITEMIDLIST>(item)};
    theCoolMenuManager.Install(&owner);
    std::vector<HMENU> menus;
    CMenu popup;
    popup.CreatePopupMenu();
    {
        CShellContextMenu menu(owner.m_hWnd, L"C:\\video\\clip.rmtest", items, 1, &testFolder);
        menu.FillMenu(&popup);
        ASSERT_NE(nullptr, menu.GetSendToMenu());
        // A\ holds a file: its sub-menu's entry has a record of its own.
        const HMENU folderA = ::GetSubMenu(menu.GetSendToMenu()->m_hMenu, 0);
        ASSERT_NE(nullptr, folderA);
        EXPECT_NE(nullptr, CCoolMenuManager::GetRecord(ItemInfo(folderA, 0).dwItemData));
        EXPECT_LT(before, CCoolMenuManager::Records().size());
        for (HMENU h : {popup.m_hMenu, menu.GetSendToMenu()->m_hMenu, folderA}) menus.push_back(h);
    }
    EXPECT_EQ(before, CCoolMenuManager::Records().size());
    for (HMENU h : menus) EXPECT_FALSE(theCoolMenuManager.IsMenuConverted(h));
    EXPECT_EQ(1u, shellMenu.refs);
    popup.DestroyMenu();
    theCoolMenuManager.Uninstall();

    // The real shell's menu of a file, opened for real and closed without a choice.
    std::wstring work = testsupport::MakeTempFolder(L"shellrecords");
    ASSERT_TRUE(testsupport::WriteFileBytes(work + L"\\clip.txt", "bytes"));
    IShellFolder* psfWork = BindPath(work);
    ASSERT_NE(nullptr, psfWork);
    CShellPidl shell;
    LPITEMIDLIST pidl = NULL;
    ASSERT_EQ(S_OK, shell.ParseDisplayName(L"clip.txt", &pidl, psfWork));
    LPCITEMIDLIST fileItems[] = {pidl};
    // While the menu is open the owner hears of its popup opening (the menu is tracked without
    // notices, so the test gives the one a notifying menu gives), notes the records, and closes it.
    struct OpenMenu : public CSubclassWnd
    {
        size_t records = 0;
        HMENU popup = NULL;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == WM_ENTERIDLE && wParam == MSGF_MENU && popup == NULL)
            {
                popup = reinterpret_cast<HMENU>(::SendMessageW(reinterpret_cast<HWND>(lParam), MN_GETHMENU, 0, 0));
                ::SendMessageW(GetHwnd(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
                records = CCoolMenuManager::Records().size();
                ::EndMenu();
            }
            return CSubclassWnd::WindowProc(message, wParam, lParam);
        }
    } open;
    open.HookWindow(owner.m_hWnd);
    owner.ShowWindow(SW_SHOW);
    const size_t beforeShell = CCoolMenuManager::Records().size();
    shell.ShowContextMenu(owner.m_hWnd, psfWork, fileItems, 1, CPoint(20, 20));
    open.HookWindow(static_cast<HWND>(NULL));
    ASSERT_NE(nullptr, open.popup);
    EXPECT_LT(beforeShell, open.records);
    EXPECT_EQ(beforeShell, CCoolMenuManager::Records().size());
    EXPECT_FALSE(theCoolMenuManager.IsMenuConverted(open.popup));
    shell.Free(pidl);
    psfWork->Release();
    testsupport::DeleteFolder(work);
}

// The real shell's menu of a file in a temporary folder: plain items, and a command run on it.
TEST_F(ShellContextMenus, TheShellsMenuOfARealFile)
{
    std::wstring work = testsupport::MakeTempFolder(L"shellmenu");
    ASSERT_TRUE(testsupport::WriteFileBytes(work + L"\\clip.txt", "bytes"));
    IShellFolder* psfWork = BindPath(work);
    ASSERT_NE(nullptr, psfWork);
    CShellPidl shell;
    LPITEMIDLIST pidl = NULL;
    ASSERT_EQ(S_OK, shell.ParseDisplayName(L"clip.txt", &pidl, psfWork));
    LPCITEMIDLIST items[] = {pidl};
    theCoolMenuManager.Install(&owner);
    CMenu popup;
    popup.CreatePopupMenu();
    {
        CShellContextMenu menu(owner.m_hWnd, (work + L"\\clip.txt").c_str(), items, 1, psfWork);
        menu.FillMenu(&popup);
        ASSERT_NE(nullptr, menu.GetShellContextMenu());
        int n = popup.GetMenuItemCount();
        ASSERT_GT(n, 0);
        UINT copyId = 0;
        for (int i = 0; i < n; ++i)
        {
            MENUITEMINFOW info = ItemInfo(popup.m_hMenu, i);
            // Plain items: the manager converts them only when the popup opens.
            EXPECT_FALSE(info.fType & MFT_OWNERDRAW) << i;
            UINT id = info.wID;
            if (info.hSubMenu != NULL || id < 20000 || id > 29999) continue;
            char verb[64] = {};
            if (SUCCEEDED(menu.GetShellContextMenu()->GetCommandString(id - 20000, GCS_VERBA, NULL, verb, 64)) &&
                lstrcmpiA(verb, "copy") == 0)
                copyId = id;
        }
        EXPECT_EQ(nullptr, menu.GetSendToMenu());
        ASSERT_NE(0u, copyId);
        menu.InvokeCommand(copyId);
    }
    // "Copy" put the file on the clipboard.
    ASSERT_TRUE(::OpenClipboard(NULL));
    HDROP hDrop = static_cast<HDROP>(::GetClipboardData(CF_HDROP));
    ASSERT_NE(nullptr, hDrop);
    wchar_t name[MAX_PATH] = {};
    ::DragQueryFileW(hDrop, 0, name, MAX_PATH);
    EXPECT_EQ(0, _wcsicmp((work + L"\\clip.txt").c_str(), name));
    ::CloseClipboard();
    ::OleSetClipboard(NULL);
    theCoolMenuManager.Uninstall();
    shell.Free(pidl);
    psfWork->Release();
    testsupport::DeleteFolder(work);
}

} // namespace
