// The version of a library: its version resource (VS_FIXEDFILEINFO) or its DllGetVersion export.
#pragma once
#include <afx.h>
#include <shlwapi.h>

class CModuleVersion : public VS_FIXEDFILEINFO
{
public:
    CModuleVersion();
    virtual ~CModuleVersion();
    CModuleVersion(const CModuleVersion&) = delete;
    CModuleVersion& operator=(const CModuleVersion&) = delete;

    // Reads the version resource of a module (loaded or found on the path) into this object and
    // its buffer; FALSE when it has none.
    BOOL GetFileVersionInfo(LPCWSTR pszModuleName);
    // A string of the resource's first translation ("CompanyName", "FileVersion", ...).
    CString GetValue(LPCWSTR pszKeyName) const;

    // Loads the library, calls its DllGetVersion with a cleared structure of size 20 and frees
    // it; FALSE when the library or the export is missing or the call fails.
    static BOOL GetDllVersion(LPCWSTR pszModuleName, DLLVERSIONINFO* pdvi);

protected:
    BYTE* m_pVersionInfo; // the version resource, owned
    struct Translation
    {
        WORD language;
        WORD codePage;
    } m_translation;
};
