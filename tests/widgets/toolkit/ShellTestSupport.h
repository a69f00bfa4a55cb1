#pragma once
// What the shell tests share: real folders in a temporary folder of the test's own, and a shell
// folder of the suite's own that records what it is asked and answers as the test says (its item
// ids are its own, or those of a real folder it wraps). Its context menu records and launches
// nothing.
#include <afxwin.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <string>
#include <vector>

namespace shelltest
{

// A folder under the temporary folder, removed with everything below it.
class TempFolder
{
public:
    TempFolder()
    {
        static LONG counter = 0;
        WCHAR temp[MAX_PATH] = {};
        ::GetTempPathW(MAX_PATH, temp);
        WCHAR longTemp[MAX_PATH] = {};
        if (::GetLongPathNameW(temp, longTemp, MAX_PATH) == 0) wcscpy(longTemp, temp);
        m_path.Format(L"%sReelmillShell-%lu-%lu-%ld", longTemp, ::GetCurrentProcessId(), ::GetTickCount(),
                      ::InterlockedIncrement(&counter));
        m_path.Replace(L"\\\\", L"\\");
        ::CreateDirectoryW(m_path, NULL);
    }
    ~TempFolder() { RemoveTree(m_path); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const CString& Path() const { return m_path; }
    CString PathOf(LPCWSTR relative) const { return m_path + L"\\" + relative; }
    // Makes a folder (and those above it) below this one; its full path.
    CString Folder(LPCWSTR relative) const
    {
        const CString path = PathOf(relative);
        ::SHCreateDirectoryExW(NULL, path, NULL);
        return path;
    }
    CString File(LPCWSTR relative) const
    {
        const CString path = PathOf(relative);
        HANDLE file = ::CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        if (file != INVALID_HANDLE_VALUE)
        {
            DWORD written = 0;
            ::WriteFile(file, "x", 1, &written, NULL);
            ::CloseHandle(file);
        }
        return path;
    }
    static void RemoveTree(const CString& path)
    {
        WIN32_FIND_DATAW data = {};
        HANDLE find = ::FindFirstFileW(path + L"\\*", &data);
        if (find != INVALID_HANDLE_VALUE)
        {
            do {
                const CString name = data.cFileName;
                if (name == L"." || name == L"..") continue;
                const CString child = path + L"\\" + name;
                if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveTree(child);
                else
                {
                    ::SetFileAttributesW(child, FILE_ATTRIBUTE_NORMAL);
                    ::DeleteFileW(child);
                }
            } while (::FindNextFileW(find, &data));
            ::FindClose(find);
        }
        ::RemoveDirectoryW(path);
    }
    static bool Exists(const CString& path) { return ::GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

private:
    CString m_path;
};

// What the recording context menu saw.
struct MenuRecord
{
    std::vector<UINT> queryFlags; // CMF_ flags of each QueryContextMenu
    int invocations = 0;
    DWORD cbSize = 0;
    DWORD fMask = 0;
    HWND hwnd = NULL;
    UINT_PTR verb = 0xFFFF; // the integer verb of the last invocation
    int nShow = -1;
};

// A context menu with "Open" (offset 0), "Delete" (offset 17) and "Properties" (offset 26); the
// default is the item at `defaultOffset` (none for -1). With CMF_DEFAULTONLY it lists only the
// default.
class RecordingContextMenu final : public IContextMenu
{
public:
    RecordingContextMenu(MenuRecord& record, int defaultOffset) : m_record(record), m_default(defaultOffset) {}
    virtual ~RecordingContextMenu() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IUnknown || riid == IID_IContextMenu)
        {
            *ppv = static_cast<IContextMenu*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = NULL;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG refs = --m_refs;
        if (refs == 0) delete this;
        return refs;
    }
    HRESULT STDMETHODCALLTYPE QueryContextMenu(HMENU menu, UINT index, UINT idFirst, UINT /*idLast*/,
                                               UINT flags) override
    {
        m_record.queryFlags.push_back(flags);
        const struct
        {
            UINT offset;
            const wchar_t* text;
        } items[] = {{0, L"Open"}, {4, L"Explore"}, {17, L"Delete"}, {26, L"Properties"}};
        UINT position = index;
        for (const auto& item : items)
        {
            const bool isDefault = static_cast<int>(item.offset) == m_default;
            if ((flags & CMF_DEFAULTONLY) && !isDefault) continue;
            ::InsertMenuW(menu, position++, MF_BYPOSITION | MF_STRING, idFirst + item.offset, item.text);
            if (isDefault) ::SetMenuDefaultItem(menu, idFirst + item.offset, FALSE);
        }
        return MAKE_HRESULT(SEVERITY_SUCCESS, 0, 27);
    }
    HRESULT STDMETHODCALLTYPE InvokeCommand(CMINVOKECOMMANDINFO* info) override
    {
        ++m_record.invocations;
        m_record.cbSize = info->cbSize;
        m_record.fMask = info->fMask;
        m_record.hwnd = info->hwnd;
        m_record.verb = IS_INTRESOURCE(info->lpVerb) ? reinterpret_cast<UINT_PTR>(info->lpVerb) : 0xFFFF;
        m_record.nShow = info->nShow;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetCommandString(UINT_PTR, UINT, UINT*, LPSTR, UINT) override { return E_NOTIMPL; }

private:
    ULONG m_refs = 1;
    MenuRecord& m_record;
    int m_default;
};

// A shell folder of the suite's own. Without a wrapped folder its objects are the names given,
// each an item id of its own (cb, 0x99, the ANSI name and its terminator), and its display names
// come in the STRRET kind asked for. Wrapping a real folder it lists that folder's objects, and
// hides their extensions in SHGDN_NORMAL names as Windows does by default.
class RecordingShellFolder : public IShellFolder
{
public:
    explicit RecordingShellFolder(std::vector<std::string> names = {}) : m_names(std::move(names)) {}
    explicit RecordingShellFolder(IShellFolder* wrapped) : m_wrapped(wrapped) { m_wrapped->AddRef(); }
    virtual ~RecordingShellFolder()
    {
        if (m_wrapped != NULL) m_wrapped->Release();
    }

    UINT strretKind = STRRET_WSTR;
    HRESULT compareResult = S_OK;
    int defaultOffset = 0;
    MenuRecord menu;
    ULONG attributes = SFGAO_FILESYSTEM;

    // The item id of the i-th name (the caller frees it with CoTaskMemFree).
    LPITEMIDLIST ItemId(size_t i) const
    {
        const std::string& name = m_names[i];
        const USHORT cb = static_cast<USHORT>(sizeof(USHORT) + 1 + name.size() + 1);
        BYTE* pidl = static_cast<BYTE*>(::CoTaskMemAlloc(cb + sizeof(USHORT)));
        memcpy(pidl, &cb, sizeof(cb));
        pidl[2] = 0x99;
        memcpy(pidl + 3, name.c_str(), name.size() + 1);
        pidl[cb] = 0;
        pidl[cb + 1] = 0;
        return reinterpret_cast<LPITEMIDLIST>(pidl);
    }
    static std::string NameOf(LPCITEMIDLIST pidl) { return reinterpret_cast<const char*>(pidl) + 3; }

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
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; } // lives on the test's stack
    ULONG refs = 1;

    HRESULT STDMETHODCALLTYPE ParseDisplayName(HWND, LPBC, LPWSTR, ULONG*, LPITEMIDLIST*, ULONG*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE EnumObjects(HWND hwnd, SHCONTF flags, IEnumIDList** ppEnum) override
    {
        if (m_wrapped != NULL) return m_wrapped->EnumObjects(hwnd, flags, ppEnum);
        *ppEnum = NULL;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE BindToObject(LPCITEMIDLIST pidl, LPBC bc, REFIID riid, void** ppv) override
    {
        if (m_wrapped != NULL) return m_wrapped->BindToObject(pidl, bc, riid, ppv);
        *ppv = NULL;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE BindToStorage(LPCITEMIDLIST, LPBC, REFIID, void** ppv) override
    {
        *ppv = NULL;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CompareIDs(LPARAM lParam, LPCITEMIDLIST pidl1, LPCITEMIDLIST pidl2) override
    {
        if (m_wrapped != NULL) return m_wrapped->CompareIDs(lParam, pidl1, pidl2);
        return compareResult;
    }
    HRESULT STDMETHODCALLTYPE CreateViewObject(HWND, REFIID, void** ppv) override
    {
        *ppv = NULL;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetAttributesOf(UINT count, LPCITEMIDLIST* pidls, SFGAOF* flags) override
    {
        if (m_wrapped != NULL) return m_wrapped->GetAttributesOf(count, pidls, flags);
        *flags &= attributes;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetUIObjectOf(HWND, UINT, LPCITEMIDLIST*, REFIID riid, UINT*, void** ppv) override
    {
        if (riid != IID_IContextMenu)
        {
            *ppv = NULL;
            return E_NOINTERFACE;
        }
        *ppv = static_cast<IContextMenu*>(new RecordingContextMenu(menu, defaultOffset));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDisplayNameOf(LPCITEMIDLIST pidl, SHGDNF flags, STRRET* name) override
    {
        if (m_wrapped != NULL)
        {
            const HRESULT hr = m_wrapped->GetDisplayNameOf(pidl, flags, name);
            if (FAILED(hr) || flags != SHGDN_NORMAL) return hr;
            WCHAR text[MAX_PATH] = {};
            ::StrRetToBufW(name, pidl, text, MAX_PATH);
            if (WCHAR* dot = wcsrchr(text, L'.'))
            {
                if (dot != text) *dot = 0;
            }
            name->uType = STRRET_WSTR;
            return ::SHStrDupW(text, &name->pOleStr);
        }
        const std::string text = NameOf(pidl);
        name->uType = strretKind;
        switch (strretKind)
        {
            case STRRET_WSTR:
            {
                const std::wstring wide(text.begin(), text.end());
                return ::SHStrDupW(wide.c_str(), &name->pOleStr);
            }
            case STRRET_OFFSET: name->uOffset = 3; return S_OK;
            default: lstrcpynA(name->cStr, text.c_str(), MAX_PATH); return S_OK;
        }
    }
    HRESULT STDMETHODCALLTYPE SetNameOf(HWND, LPCITEMIDLIST, LPCWSTR, SHGDNF, LPITEMIDLIST*) override
    {
        return E_NOTIMPL;
    }

private:
    std::vector<std::string> m_names;
    IShellFolder* m_wrapped = NULL;
};

} // namespace shelltest
