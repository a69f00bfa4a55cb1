// CShellDetails, CShellSettings, CStringTokenizer, CLocaleInfo and CSplitPath.
#include "portable/shell/ShellUtilities.h"

#include <cstdlib>
#include <cstring>

// ---------------------------------------------------------------------------------------------
// CShellDetails
// ---------------------------------------------------------------------------------------------
CShellDetails::~CShellDetails() { Set(NULL); }

// Takes the new reference before dropping the old one, so setting the object already held cannot
// bring its count to zero in between. NULL just releases, which is how the destructor uses it.
void CShellDetails::Set(IUnknown* pUnknown)
{
    if (pUnknown != NULL) pUnknown->AddRef();
    if (m_pUnknown != NULL) m_pUnknown->Release();
    m_pUnknown = pUnknown;
}

// The interface is queried on each call and released before returning, so only m_pUnknown is held
// between calls. When IShellFolder2 exists its answer is final, even a failure; IShellDetails is
// tried only when the first query fails.
HRESULT CShellDetails::GetDetailsOf(LPCITEMIDLIST pidl, UINT iColumn, SHELLDETAILS* pDetails)
{
    if (m_pUnknown == NULL) return E_FAIL;
    IShellFolder2* pFolder2 = NULL;
    if (SUCCEEDED(m_pUnknown->QueryInterface(IID_IShellFolder2, reinterpret_cast<void**>(&pFolder2))))
    {
        HRESULT hr = pFolder2->GetDetailsOf(pidl, iColumn, pDetails);
        pFolder2->Release();
        return hr;
    }
    IShellDetails* pDetailsInterface = NULL;
    if (SUCCEEDED(m_pUnknown->QueryInterface(IID_IShellDetails, reinterpret_cast<void**>(&pDetailsInterface))))
    {
        HRESULT hr = pDetailsInterface->GetDetailsOf(pidl, iColumn, pDetails);
        pDetailsInterface->Release();
        return hr;
    }
    return E_FAIL;
}

// ---------------------------------------------------------------------------------------------
// CShellSettings
// ---------------------------------------------------------------------------------------------
CShellSettings::CShellSettings() : m_flags(0x80), m_hShell32(::LoadLibraryW(L"shell32.dll")) {}

// The module stays loaded for the object's lifetime, so Refresh can look up its export at any
// time.
CShellSettings::~CShellSettings()
{
    if (m_hShell32 != NULL) ::FreeLibrary(m_hShell32);
}

// TRUE says only that shell32 is loaded. Without the export m_flags keeps its earlier value, be it
// the constructor's or one given to SetFlags.
BOOL CShellSettings::Refresh()
{
    if (m_hShell32 == NULL) return FALSE;
    typedef void(WINAPI * GetSettingsProc)(LPSHELLFLAGSTATE, DWORD);
    auto pfn =
        reinterpret_cast<GetSettingsProc>(reinterpret_cast<void*>(::GetProcAddress(m_hShell32, "SHGetSettings")));
    if (pfn != NULL)
    {
        SHELLFLAGSTATE state;
        std::memset(&state, 0, sizeof(state));
        pfn(&state, 0xFFAB);
        // Copies the smaller of the two sizes, so neither the DWORD nor the structure is overrun
        // whichever is larger.
        std::memcpy(&m_flags, &state, sizeof(m_flags) < sizeof(state) ? sizeof(m_flags) : sizeof(state));
    }
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// CStringTokenizer
// ---------------------------------------------------------------------------------------------
CStringTokenizer::CStringTokenizer(LPCWSTR pszText, LPCWSTR pszDelimiters)
    : m_pszText(pszText != NULL ? pszText : L""), m_pszDelimiters(pszDelimiters), m_nPos(0)
{
    m_szResult[0] = 0;
}

// The terminator needs its own test: wcschr also finds the terminating zero of the delimiter
// string, so without it the end of the text would count as a delimiter.
BOOL CStringTokenizer::IsDelimiter() const
{
    wchar_t ch = m_pszText[m_nPos];
    return ch != 0 && std::wcschr(m_pszDelimiters, ch) != NULL;
}

// Collects characters while their kind matches bDelimiters and leaves m_nPos on the first that
// differs. A run over 4095 characters comes out in pieces, the next call going on where this one
// stopped. The result lies in m_szResult, so the next read overwrites it.
LPCWSTR CStringTokenizer::Read(BOOL bDelimiters)
{
    int n = 0;
    while (m_pszText[m_nPos] != 0 && (IsDelimiter() ? TRUE : FALSE) == bDelimiters && n < 4095)
        m_szResult[n++] = m_pszText[m_nPos++];
    m_szResult[n] = 0;
    return m_szResult;
}

LPCWSTR CStringTokenizer::ReadDelimiters() { return Read(TRUE); }

LPCWSTR CStringTokenizer::ReadToken() { return Read(FALSE); }

// ---------------------------------------------------------------------------------------------
// CLocaleInfo
// ---------------------------------------------------------------------------------------------
namespace
{

// Pairs a whole picture token with its strftime code. Case matters: "MM" is the month and "mm" the
// minutes. The # flag of the Microsoft runtime drops leading zeros, so "M" gives 3 where "MM"
// gives 03.
const struct
{
    const wchar_t* token;
    const wchar_t* code;
} kPictureTable[] = {
    {L"M", L"%#m"},   {L"MM", L"%m"}, {L"MMM", L"%b"},  {L"MMMM", L"%B"}, {L"d", L"%#d"}, {L"dd", L"%d"},
    {L"dddd", L"%A"}, {L"yy", L"%y"}, {L"yyyy", L"%Y"}, {L"H", L"%#H"},   {L"HH", L"%H"}, {L"h", L"%#I"},
    {L"hh", L"%I"},   {L"mm", L"%M"}, {L"ss", L"%S"},   {L"tt", L"%p"},
};

} // namespace

CLocaleInfo::CLocaleInfo()
    : m_pszNegativeSign(NULL), m_pszDecimal(NULL), m_pszThousand(NULL), m_pszLongDate(NULL), m_pszShortDate(NULL),
      m_pszTimeFormat(NULL), m_pszDefaultTime(NULL), m_pszDateSeparator(NULL), m_pszTimeSeparator(NULL)
{
}

// Each string comes from new[] or is NULL, and delete[] accepts both. A string field added to the
// class must join this array too.
CLocaleInfo::~CLocaleInfo()
{
    LPWSTR* fields[] = {&m_pszNegativeSign, &m_pszDecimal,     &m_pszThousand,      &m_pszLongDate,     &m_pszShortDate,
                        &m_pszTimeFormat,   &m_pszDefaultTime, &m_pszDateSeparator, &m_pszTimeSeparator};
    for (LPWSTR* field : fields)
    {
        delete[] * field;
        *field = NULL;
    }
}

// The lambda runs once, on the first call, so Load has finished before a caller sees the object.
CLocaleInfo& CLocaleInfo::Instance()
{
    static CLocaleInfo* s_pInstance = []
    {
        static CLocaleInfo s_info;
        s_info.Load();
        return &s_info;
    }();
    return *s_pInstance;
}

// Asks for the length first, which includes the terminator, then fills a buffer of that size. The
// caller owns the result and frees it with delete[]; NULL means that either call failed.
LPWSTR CLocaleInfo::Read(LCTYPE type)
{
    int cch = ::GetLocaleInfoW(LOCALE_USER_DEFAULT, type, NULL, 0);
    if (cch <= 0) return NULL;
    LPWSTR buffer = new wchar_t[cch];
    if (::GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buffer, cch) <= 0)
    {
        delete[] buffer;
        return NULL;
    }
    return buffer;
}

void CLocaleInfo::Load()
{
    m_pszNegativeSign = Read(LOCALE_SNEGATIVESIGN);
    m_pszDecimal = Read(LOCALE_SDECIMAL);
    m_pszThousand = Read(LOCALE_STHOUSAND);
    m_pszLongDate = Read(LOCALE_SLONGDATE);
    m_pszShortDate = Read(LOCALE_SSHORTDATE);
    m_pszTimeFormat = Read(LOCALE_STIMEFORMAT);
    m_pszDefaultTime = new wchar_t[MAX_PATH];
    ::lstrcpynW(m_pszDefaultTime, L"H:mm", MAX_PATH);
    m_pszDateSeparator = Read(LOCALE_SDATE);
    m_pszTimeSeparator = Read(LOCALE_STIME);
}

// The token must match an entry completely; one that is not in the table comes back unchanged and
// so appears literally in the formatted text.
CString CLocaleInfo::MapPictureToken(const CString& token)
{
    for (const auto& entry : kPictureTable)
        if (token == entry.token) return CString(entry.code);
    return token;
}

// Delimiters are copied and tokens mapped, so "M/d/yyyy" becomes "%#m/%#d/%Y". IsDelimiter picks
// the read that fits the current character, so each pass consumes at least one and the loop ends.
CString CLocaleInfo::ConvertPicture(LPCWSTR pszPicture)
{
    CString result;
    CStringTokenizer tokens(pszPicture, L" -/,.:");
    while (!tokens.AtEnd())
    {
        if (tokens.IsDelimiter())
            result += tokens.ReadDelimiters();
        else
            result += MapPictureToken(tokens.ReadToken());
    }
    return result;
}

// A missing time picture falls back to "H:mm", which converts to "%#H:%M"; a missing date picture
// counts as empty.
CString CLocaleInfo::FormatDateTime(const COleDateTime& time) const
{
    CString date = time.Format(ConvertPicture(m_pszShortDate != NULL ? m_pszShortDate : L""));
    CString clock = time.Format(ConvertPicture(m_pszTimeFormat != NULL ? m_pszTimeFormat : m_pszDefaultTime));
    return date + L" " + clock;
}

// File times are UTC, hence the step to local time before splitting into fields. If either
// conversion fails the result is an empty string.
CString CLocaleInfo::FormatFileTime(const FILETIME& ft) const
{
    FILETIME local;
    SYSTEMTIME st;
    if (!::FileTimeToLocalFileTime(&ft, &local) || !::FileTimeToSystemTime(&local, &st)) return CString();
    return FormatDateTime(COleDateTime(st));
}

// ---------------------------------------------------------------------------------------------
// CSplitPath
// ---------------------------------------------------------------------------------------------
CSplitPath::CSplitPath(LPCWSTR pszPath)
{
    // All five buffers start empty, so a NULL path leaves valid strings. m_szPath stays empty
    // until MakePath is called, even when a path was given.
    m_szPath[0] = m_szDrive[0] = m_szDir[0] = m_szFileName[0] = m_szExt[0] = 0;
    // "C:\dir\a.txt" splits into "C:", "\dir\", "a" and ".txt": the directory keeps its slashes
    // and the extension its dot.
    if (pszPath != NULL)
        _wsplitpath_s(pszPath, m_szDrive, _countof(m_szDrive), m_szDir, _countof(m_szDir), m_szFileName,
                      _countof(m_szFileName), m_szExt, _countof(m_szExt));
}

// Callers may change the public parts first and then join them. The runtime adds a missing
// backslash after the directory and a missing dot before the extension.
void CSplitPath::MakePath() { _wmakepath_s(m_szPath, _countof(m_szPath), m_szDrive, m_szDir, m_szFileName, m_szExt); }
