#pragma once
// A shell folder for the shell-control tests: it wraps a real folder and answers every call
// through it, except that chosen items' attributes are altered (Wine gives every folder
// SFGAO_HASSUBFOLDER and no display attributes) and, on request, it offers no column details.
#include <windows.h>
#include <shlobj.h>
#include <winioctl.h>

#include <cstring>

#include <atomic>
#include <map>
#include <string>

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

// The Unix path Wine gives a Windows path (empty when there is none).
inline std::string UnixPathOf(const std::wstring& path)
{
    typedef char*(CDECL * UnixName)(LPCWSTR);
    auto toUnix = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (toUnix == nullptr) return std::string();
    char* unix = toUnix(path.c_str());
    if (unix == nullptr) return std::string();
    std::string result(unix);
    ::HeapFree(::GetProcessHeap(), 0, unix);
    return result;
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
            if (!(used & (1u << (letter - L'A'))) && Define(letter, unixPath.c_str())) m_letter = letter;
    }
    ~UnixDrive()
    {
        if (m_letter != 0) Define(m_letter, nullptr);
    }
    UnixDrive(const UnixDrive&) = delete;
    UnixDrive& operator=(const UnixDrive&) = delete;
    bool Valid() const { return m_letter != 0; }
    std::wstring Root() const { return std::wstring(1, m_letter) + L":\\"; }

private:
    // The request of Wine's mount manager (its layout in Wine 8), followed by the mount point.
    struct Request
    {
        ULONG size;
        ULONG type;
        ULONG fsType;
        DWORD serial;
        ULONGLONG unixDevice;
        WCHAR letter;
        USHORT mountPointOffset;
        USHORT deviceOffset;
        USHORT labelOffset;
    };
    // No mount point: the letter goes.
    static bool Define(wchar_t letter, const char* unixPath)
    {
        HANDLE manager = ::CreateFileW(L"\\\\.\\MountPointManager", GENERIC_READ | GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
        if (manager == INVALID_HANDLE_VALUE) return false;
        std::string buffer(sizeof(Request), '\0');
        Request request = {};
        request.type = DRIVE_FIXED;
        request.letter = letter;
        if (unixPath != nullptr)
        {
            request.mountPointOffset = static_cast<USHORT>(buffer.size());
            buffer.append(unixPath);
            buffer.push_back('\0');
        }
        request.size = static_cast<ULONG>(buffer.size());
        std::memcpy(&buffer[0], &request, sizeof(request));
        DWORD returned = 0;
        const DWORD kDefineUnixDrive = CTL_CODE('m', 32, METHOD_BUFFERED, FILE_READ_ACCESS | FILE_WRITE_ACCESS);
        const BOOL ok = ::DeviceIoControl(manager, kDefineUnixDrive, &buffer[0], static_cast<DWORD>(buffer.size()),
                                          NULL, 0, &returned, NULL);
        ::CloseHandle(manager);
        return ok != FALSE;
    }

    wchar_t m_letter = 0;
};

} // namespace testsupport
