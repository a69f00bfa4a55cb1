// Small helpers of the shell controls: the column-details interface of a folder, the user's shell
// view settings, the user's date, time and number pictures (with a converter to strftime
// formats), and a path splitter.
#pragma once
#include <afxwin.h>
#include <afxdisp.h>
#include <shlobj.h>

class CShellDetails
{
public:
    CShellDetails() : m_pUnknown(NULL) {}
    virtual ~CShellDetails();
    CShellDetails(const CShellDetails&) = delete;
    CShellDetails& operator=(const CShellDetails&) = delete;

    // Holds the interface (with a reference), or nothing for NULL.
    void Set(IUnknown* pUnknown);
    // Through IShellFolder2, else IShellDetails; E_FAIL when nothing is held.
    HRESULT GetDetailsOf(LPCITEMIDLIST pidl, UINT iColumn, SHELLDETAILS* pDetails);
    BOOL IsValid() const { return m_pUnknown != NULL; }

private:
    IUnknown* m_pUnknown;
};

class CShellSettings
{
public:
    enum
    {
        kShowAllObjects = 0x01,
        kShowExtensions = 0x02,
        kShowSysFiles = 0x08,
        kShowCompColor = 0x10,
        kDoubleClickInWebView = 0x20
    };

    CShellSettings();
    virtual ~CShellSettings();
    CShellSettings(const CShellSettings&) = delete;
    CShellSettings& operator=(const CShellSettings&) = delete;

    // Reads the settings through shell32's SHGetSettings (mask 0xFFAB) when it is exported;
    // TRUE when shell32 is loaded.
    BOOL Refresh();
    DWORD GetFlags() const { return m_flags; }
    // For an owner that knows better than the shell (SHGetSettings answers nothing under Wine).
    void SetFlags(DWORD flags) { m_flags = flags; }
    BOOL ShowAllObjects() const { return (m_flags & kShowAllObjects) != 0; }
    BOOL ShowExtensions() const { return (m_flags & kShowExtensions) != 0; }
    BOOL ShowSysFiles() const { return (m_flags & kShowSysFiles) != 0; }
    BOOL ShowCompColor() const { return (m_flags & kShowCompColor) != 0; }
    BOOL DoubleClickInWebView() const { return (m_flags & kDoubleClickInWebView) != 0; }

private:
    DWORD m_flags; // a SHELLFLAGSTATE
    HMODULE m_hShell32;
};

// Walks a text in runs of delimiters and runs of other characters.
class CStringTokenizer
{
public:
    CStringTokenizer(LPCWSTR pszText, LPCWSTR pszDelimiters);
    BOOL AtEnd() const { return m_pszText[m_nPos] == 0; }
    BOOL IsDelimiter() const;
    LPCWSTR ReadDelimiters();
    LPCWSTR ReadToken();

private:
    LPCWSTR Read(BOOL bDelimiters);

    LPCWSTR m_pszText;
    LPCWSTR m_pszDelimiters;
    int m_nPos;
    wchar_t m_szResult[4096];
};

class CLocaleInfo
{
public:
    static CLocaleInfo& Instance();
    virtual ~CLocaleInfo();
    CLocaleInfo(const CLocaleInfo&) = delete;
    CLocaleInfo& operator=(const CLocaleInfo&) = delete;

    // Reads the nine pictures and separators of the user's locale.
    void Load();
    static CString MapPictureToken(const CString& token);
    static CString ConvertPicture(LPCWSTR pszPicture);
    CString FormatDateTime(const COleDateTime& time) const;
    CString FormatFileTime(const FILETIME& ft) const;

    LPCWSTR NegativeSign() const { return m_pszNegativeSign; }
    LPCWSTR DecimalSeparator() const { return m_pszDecimal; }
    LPCWSTR GroupSeparator() const { return m_pszThousand; }
    LPCWSTR LongDate() const { return m_pszLongDate; }
    LPCWSTR ShortDate() const { return m_pszShortDate; }
    LPCWSTR TimeFormat() const { return m_pszTimeFormat; }
    LPCWSTR DefaultTimeFormat() const { return m_pszDefaultTime; }
    LPCWSTR DateSeparator() const { return m_pszDateSeparator; }
    LPCWSTR TimeSeparator() const { return m_pszTimeSeparator; }

protected:
    CLocaleInfo();
    static LPWSTR Read(LCTYPE type);

    LPWSTR m_pszNegativeSign;
    LPWSTR m_pszDecimal;
    LPWSTR m_pszThousand;
    LPWSTR m_pszLongDate;
    LPWSTR m_pszShortDate;
    LPWSTR m_pszTimeFormat;
    LPWSTR m_pszDefaultTime;
    LPWSTR m_pszDateSeparator;
    LPWSTR m_pszTimeSeparator;
};

class CSplitPath
{
public:
    explicit CSplitPath(LPCWSTR pszPath = NULL);
    virtual ~CSplitPath() {}

    CString GetPath() const { return CString(m_szPath); }
    CString GetDrive() const { return CString(m_szDrive); }
    CString GetDir() const { return CString(m_szDir); }
    CString GetFileName() const { return CString(m_szFileName); }
    CString GetExtension() const { return CString(m_szExt); }
    // Joins the four parts into the path buffer.
    void MakePath();

    wchar_t m_szPath[MAX_PATH];
    wchar_t m_szDrive[3];
    wchar_t m_szDir[256];
    wchar_t m_szFileName[256];
    wchar_t m_szExt[256];
};
