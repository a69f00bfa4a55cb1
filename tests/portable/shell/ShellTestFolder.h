#pragma once
// A shell folder for the shell-control tests: it wraps a real folder and answers every call
// through it, except that chosen items' attributes are altered (Wine gives every folder
// SFGAO_HASSUBFOLDER and no display attributes) and, on request, it offers no column details.
#include <windows.h>
#include <shlobj.h>

#include <atomic>
#include <map>
#include <string>

#include "support/WineDrives.h"

namespace testsupport
{

class TestShellFolder final : public IShellFolder
{
public:
    struct Change
    {
        DWORD set = 0;
        DWORD clear = 0;
    };

    // Takes a reference to `inner`.
    explicit TestShellFolder(IShellFolder* inner) : m_inner(inner) { m_inner->AddRef(); }
    TestShellFolder(const TestShellFolder&) = delete;
    TestShellFolder& operator=(const TestShellFolder&) = delete;

    // Attribute changes by the item's in-folder name.
    std::map<std::wstring, Change> changes;
    // Answers QueryInterface for IShellFolder2 and CreateViewObject for IShellDetails with
    // E_NOINTERFACE (the real folder's details otherwise).
    bool withoutDetails = false;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (ppv == nullptr) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IShellFolder))
        {
            *ppv = static_cast<IShellFolder*>(this);
            AddRef();
            return S_OK;
        }
        if (withoutDetails)
        {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        return m_inner->QueryInterface(riid, ppv);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        ULONG n = --m_refs;
        if (n == 0)
        {
            m_inner->Release();
            delete this;
        }
        return n;
    }
    HRESULT STDMETHODCALLTYPE ParseDisplayName(HWND hwnd, IBindCtx* pbc, LPWSTR name, ULONG* eaten, LPITEMIDLIST* ppidl,
                                               ULONG* attributes) override
    {
        return m_inner->ParseDisplayName(hwnd, pbc, name, eaten, ppidl, attributes);
    }
    HRESULT STDMETHODCALLTYPE EnumObjects(HWND hwnd, SHCONTF flags, IEnumIDList** ppenum) override
    {
        ++enumCalls;
        lastEnumFlags = flags;
        return m_inner->EnumObjects(hwnd, flags, ppenum);
    }
    HRESULT STDMETHODCALLTYPE BindToObject(LPCITEMIDLIST pidl, IBindCtx* pbc, REFIID riid, void** ppv) override
    {
        return m_inner->BindToObject(pidl, pbc, riid, ppv);
    }
    HRESULT STDMETHODCALLTYPE BindToStorage(LPCITEMIDLIST pidl, IBindCtx* pbc, REFIID riid, void** ppv) override
    {
        return m_inner->BindToStorage(pidl, pbc, riid, ppv);
    }
    HRESULT STDMETHODCALLTYPE CompareIDs(LPARAM lParam, LPCITEMIDLIST a, LPCITEMIDLIST b) override
    {
        return m_inner->CompareIDs(lParam, a, b);
    }
    HRESULT STDMETHODCALLTYPE CreateViewObject(HWND hwnd, REFIID riid, void** ppv) override
    {
        if (withoutDetails)
        {
            if (ppv != nullptr) *ppv = nullptr;
            return E_NOINTERFACE;
        }
        return m_inner->CreateViewObject(hwnd, riid, ppv);
    }
    HRESULT STDMETHODCALLTYPE GetAttributesOf(UINT count, LPCITEMIDLIST* pidls, SFGAOF* inOut) override
    {
        HRESULT hr = m_inner->GetAttributesOf(count, pidls, inOut);
        if (FAILED(hr) || count != 1) return hr;
        auto found = changes.find(NameOf(pidls[0]));
        if (found != changes.end()) *inOut = (*inOut & ~found->second.clear) | found->second.set;
        return hr;
    }
    HRESULT STDMETHODCALLTYPE GetUIObjectOf(HWND hwnd, UINT count, LPCITEMIDLIST* pidls, REFIID riid, UINT* reserved,
                                            void** ppv) override
    {
        return m_inner->GetUIObjectOf(hwnd, count, pidls, riid, reserved, ppv);
    }
    HRESULT STDMETHODCALLTYPE GetDisplayNameOf(LPCITEMIDLIST pidl, SHGDNF flags, STRRET* name) override
    {
        return m_inner->GetDisplayNameOf(pidl, flags, name);
    }
    HRESULT STDMETHODCALLTYPE SetNameOf(HWND hwnd, LPCITEMIDLIST pidl, LPCWSTR name, SHGDNF flags,
                                        LPITEMIDLIST* ppidlOut) override
    {
        return m_inner->SetNameOf(hwnd, pidl, name, flags, ppidlOut);
    }

    std::wstring NameOf(LPCITEMIDLIST pidl)
    {
        STRRET str = {};
        if (FAILED(m_inner->GetDisplayNameOf(pidl, SHGDN_INFOLDER, &str))) return std::wstring();
        wchar_t buffer[MAX_PATH] = {};
        ::StrRetToBufW(&str, pidl, buffer, MAX_PATH);
        return buffer;
    }

    std::atomic<int> enumCalls{0};
    SHCONTF lastEnumFlags = 0;

private:
    IShellFolder* m_inner;
    std::atomic<ULONG> m_refs{1};
};

// The shell folder of a path, bound through the desktop (NULL on failure; the caller releases it).
inline IShellFolder* BindPath(const std::wstring& path)
{
    IShellFolder* desktop = nullptr;
    if (FAILED(::SHGetDesktopFolder(&desktop))) return nullptr;
    LPITEMIDLIST pidl = nullptr;
    IShellFolder* folder = nullptr;
    if (SUCCEEDED(desktop->ParseDisplayName(NULL, NULL, const_cast<LPWSTR>(path.c_str()), NULL, &pidl, NULL)))
    {
        desktop->BindToObject(pidl, NULL, IID_IShellFolder, reinterpret_cast<void**>(&folder));
        ::CoTaskMemFree(pidl);
    }
    desktop->Release();
    return folder;
}

// A fixed drive of the test's own: a free letter that Wine's mount manager maps to a folder, for
// as long as the object lives.
class UnixDrive
{
public:
    explicit UnixDrive(const std::wstring& folder)
    {
        const std::string unixPath = UnixPathOf(folder);
        const DWORD used = ::GetLogicalDrives();
        for (wchar_t letter = L'Y'; letter >= L'M' && m_letter == 0; --letter)
            if (!(used & (1u << (letter - L'A'))) && DefineUnixDrive(letter, DRIVE_FIXED, unixPath)) m_letter = letter;
    }
    ~UnixDrive()
    {
        if (m_letter != 0) RemoveUnixDrive(m_letter);
    }
    UnixDrive(const UnixDrive&) = delete;
    UnixDrive& operator=(const UnixDrive&) = delete;
    bool Valid() const { return m_letter != 0; }
    std::wstring Root() const { return std::wstring(1, m_letter) + L":\\"; }

private:
    wchar_t m_letter = 0;
};

} // namespace testsupport
