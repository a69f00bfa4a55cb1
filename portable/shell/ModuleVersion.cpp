// CModuleVersion: version resources and DllGetVersion.
#include "portable/shell/ModuleVersion.h"

#include <cstring>

// Finds a module's version in two independent ways. GetFileVersionInfo copies the fixed version
// block into the object itself, through its base structure, and keeps the whole resource in a
// buffer the object owns. GetValue then looks up strings in that buffer, so it returns an empty
// string until a read has filled it. GetDllVersion is static and touches no object state.
CModuleVersion::CModuleVersion() : m_pVersionInfo(NULL)
{
    std::memset(static_cast<VS_FIXEDFILEINFO*>(this), 0, sizeof(VS_FIXEDFILEINFO));
    m_translation.language = 0;
    m_translation.codePage = 0;
}

CModuleVersion::~CModuleVersion() { delete[] m_pVersionInfo; }

BOOL CModuleVersion::GetFileVersionInfo(LPCWSTR pszModuleName)
{
    delete[] m_pVersionInfo;
    m_pVersionInfo = NULL;
    std::memset(static_cast<VS_FIXEDFILEINFO*>(this), 0, sizeof(VS_FIXEDFILEINFO));
    wchar_t path[MAX_PATH] = {};
    HMODULE hModule = ::GetModuleHandleW(pszModuleName);
    // A module that is already loaded is read from the file it came from; otherwise the given name
    // is used as it stands.
    if (hModule != NULL && ::GetModuleFileNameW(hModule, path, MAX_PATH) > 0) pszModuleName = path;
    DWORD dummy = 0;
    DWORD cb = ::GetFileVersionInfoSizeW(pszModuleName, &dummy);
    if (cb == 0) return FALSE;
    m_pVersionInfo = new BYTE[cb];
    if (!::GetFileVersionInfoW(pszModuleName, 0, cb, m_pVersionInfo)) return FALSE;
    void* pFixed = NULL;
    UINT cbFixed = 0;
    if (!::VerQueryValueW(m_pVersionInfo, L"\\", &pFixed, &cbFixed) || cbFixed < sizeof(VS_FIXEDFILEINFO)) return FALSE;
    std::memcpy(static_cast<VS_FIXEDFILEINFO*>(this), pFixed, sizeof(VS_FIXEDFILEINFO));
    void* pTranslation = NULL;
    UINT cbTranslation = 0;
    if (::VerQueryValueW(m_pVersionInfo, L"\\VarFileInfo\\Translation", &pTranslation, &cbTranslation) &&
        cbTranslation >= sizeof(Translation))
        std::memcpy(&m_translation, pTranslation, sizeof(Translation));
    return dwSignature == VS_FFI_SIGNATURE;
}

CString CModuleVersion::GetValue(LPCWSTR pszKeyName) const
{
    if (m_pVersionInfo == NULL) return CString();
    CString query;
    // Language 0x0409 with code page 1200 (0x04b0) gives the key 040904b0.
    query.Format(L"\\StringFileInfo\\%04x%04x\\%s", m_translation.language, m_translation.codePage, pszKeyName);
    void* pValue = NULL;
    UINT cch = 0;
    if (!::VerQueryValueW(m_pVersionInfo, query, &pValue, &cch) || pValue == NULL) return CString();
    return CString(static_cast<LPCWSTR>(pValue));
}

BOOL CModuleVersion::GetDllVersion(LPCWSTR pszModuleName, DLLVERSIONINFO* pdvi)
{
    if (pdvi == NULL) return FALSE;
    HINSTANCE hInst = ::LoadLibraryW(pszModuleName);
    if (hInst == NULL) return FALSE;
    auto pfn = reinterpret_cast<DLLGETVERSIONPROC>(reinterpret_cast<void*>(::GetProcAddress(hInst, "DllGetVersion")));
    BOOL bOk = FALSE;
    if (pfn != NULL)
    {
        std::memset(pdvi, 0, sizeof(*pdvi));
        // The called library reads cbSize to learn which structure it was given, so it is set
        // after the clearing and before the call.
        pdvi->cbSize = sizeof(DLLVERSIONINFO);
        bOk = SUCCEEDED(pfn(pdvi));
    }
    ::FreeLibrary(hInst);
    return bOk;
}
