// CArchive: the framework's binary serialisation over a CFile, with its buffer, string and count
// encodings and the class and object tags of stored object pointers.
#include "afx.h"

#include <cstring>
#include <unordered_map>
#include <vector>

IMPLEMENT_DYNAMIC(CArchiveException, CException)

namespace
{

// Tags of stored object pointers (16-bit words; 32-bit forms after wBigObjectTag).
const WORD wNullTag = 0;          // a null pointer
const WORD wNewClassTag = 0xFFFF; // a class record follows
// A short class tag carries an index of at most 0x7FFE, written as 0xFFFE, so it cannot be
// confused with wNewClassTag.
const WORD wClassTag = 0x8000;    // a known class: the index in the low 15 bits
const DWORD dwBigClassTag = 0x80000000;
// Index 0x7FFE is the last to fit in one word; 0x7FFF is written as this tag followed by the
// 32-bit index.
const WORD wBigObjectTag = 0x7FFF; // a 32-bit index follows
// Keeps indexes far below the top bit, which marks a class in the 32-bit form.
const DWORD nMaxMapCount = 0x3FFFFFFE;

// The position in the table is the cause code, so the order must follow the codes of
// CArchiveException.
const wchar_t* const kArchiveCauseTexts[] = {
    L"No error occurred.",
    L"An unknown error occurred while accessing %1.",
    L"An attempt was made to write to the reading %1.",
    L"An attempt was made to access %1 past its end.",
    L"An attempt was made to read from the writing %1.",
    L"%1 has a bad format.",
    L"%1 contained an unexpected object.",
    L"%1 contains an incorrect schema.",
    L"The archive's buffer is full.",
};

} // namespace

// ---------------------------------------------------------------------------------------------
// CArchiveException
// ---------------------------------------------------------------------------------------------
CArchiveException::CArchiveException(int cause, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_strFileName(lpszArchiveName)
{
}

CArchiveException::~CArchiveException() {}

BOOL CArchiveException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    if (pnHelpContext != NULL) *pnHelpContext = 0;
    if (lpszError == NULL || nMaxError == 0) return FALSE;
    // A cause outside the table falls back to the generic text, so the lookup stays within bounds.
    int cause = m_cause >= 0 && m_cause < static_cast<int>(_countof(kArchiveCauseTexts)) ? m_cause : genericException;
    CString name = m_strFileName.IsEmpty() ? CString(L"an unnamed file") : m_strFileName;
    CString text(kArchiveCauseTexts[cause]);
    text.Replace(L"%1", name);
    ::lstrcpynW(lpszError, text, static_cast<int>(nMaxError));
    return TRUE;
}

void AFXAPI AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName)
{
    // Thrown by pointer: whoever catches it without rethrowing must release it with Delete, as the
    // destructor of CArchive does.
    throw new CArchiveException(cause, lpszArchiveName);
}

// What a storing archive has written (pointer -> index) and a loading one has read (index ->
// pointer, with the schema read for a class); index 0 stands for NULL.
struct CArchive::Maps
{
    // Objects and classes share this map and are known by address alone. A stored object must
    // therefore outlive the storing, or a new object at the same address would be written as a
    // reference to the old one.
    std::unordered_map<const void*, DWORD> store;
    // Holds classes and objects in one numbering; the tag in the file tells which kind an index
    // means.
    std::vector<const void*> load;
    std::vector<UINT> schemas;
};

// ---------------------------------------------------------------------------------------------
// CArchive: construction and the buffer
// ---------------------------------------------------------------------------------------------
CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* lpBuf)
    : m_pDocument(NULL), m_nMode(nMode), m_bUserBuf(lpBuf != NULL), m_nBufSize(nBufSize < 128 ? 128 : nBufSize),
      m_pFile(pFile), m_nObjectSchema(static_cast<UINT>(-1)), m_pMaps(NULL), m_nMapCount(1), m_nHashSize(2053),
      m_nGrowSize(1024)
{
    ENSURE_ARG(pFile != NULL);
    // The name is copied because errors are still reported with it after Close has cleared
    // m_pFile.
    m_strFileName = pFile->GetFilePath();
    // A size under 128 has been raised to 128, so a caller's own buffer must hold at least that
    // many bytes.
    m_lpBufStart = m_bUserBuf ? static_cast<BYTE*>(lpBuf) : new BYTE[m_nBufSize];
    m_lpBufCur = m_lpBufStart;
    // A storing buffer is empty up to its end; a loading one holds nothing yet.
    m_lpBufMax = IsLoading() ? m_lpBufStart : m_lpBufStart + m_nBufSize;
}

// Close can throw while flushing, and the exception is dropped here because it must not leave a
// destructor. A caller who needs to know whether the last bytes were written has to call Close
// itself first.
CArchive::~CArchive()
{
    if (m_pFile != NULL && !(m_nMode & bNoFlushOnDelete))
    {
        try
        {
            Close();
        }
        catch (CException* e)
        {
            e->Delete();
        }
    }
    Abort();
}

// Discards unwritten data and releases the buffer and maps. Every pointer is cleared and the
// buffer is marked as not owned, so the destructor can run this again after an explicit call.
void CArchive::Abort()
{
    if (!m_bUserBuf) delete[] m_lpBufStart;
    m_lpBufStart = m_lpBufCur = m_lpBufMax = NULL;
    m_bUserBuf = TRUE; // nothing left to free
    delete m_pMaps;
    m_pMaps = NULL;
    m_pFile = NULL;
}

// Clearing m_pFile makes a second Close do nothing and later reads and writes throw. If Flush
// throws, m_pFile stays set and the destructor tries once more, unless bNoFlushOnDelete is set.
void CArchive::Close()
{
    if (m_pFile == NULL) return;
    Flush();
    m_pFile = NULL;
}

void CArchive::Flush()
{
    if (m_pFile == NULL || m_lpBufStart == NULL) return;
    if (IsStoring())
    {
        if (m_lpBufCur != m_lpBufStart) m_pFile->Write(m_lpBufStart, static_cast<UINT>(m_lpBufCur - m_lpBufStart));
        // Reached after a successful write; had Write thrown, the bytes would still count as
        // pending.
        m_lpBufCur = m_lpBufStart;
    }
    else if (m_lpBufMax != m_lpBufCur)
    {
        // Give back what was read ahead, so that the file's position is the archive's.
        m_pFile->Seek(-static_cast<LONGLONG>(m_lpBufMax - m_lpBufCur), CFile::current);
        m_lpBufCur = m_lpBufMax = m_lpBufStart;
    }
}

// A closed archive fails this test too, with the same cause as one opened for loading.
void CArchive::CheckStoring() const
{
    if (m_pFile == NULL || IsLoading()) AfxThrowArchiveException(CArchiveException::readOnly, m_strFileName);
}

void CArchive::CheckLoading() const
{
    if (m_pFile == NULL || IsStoring()) AfxThrowArchiveException(CArchiveException::writeOnly, m_strFileName);
}

// Brings at least nBytesNeeded unread bytes into the buffer, or fewer at the end of the file; it
// does not throw for that, so the caller must look at what arrived. The request must not exceed
// m_nBufSize, since the loop stops once no room is left.
void CArchive::FillBuffer(UINT nBytesNeeded)
{
    // Keep what is unread at the start of the buffer and read as much as fits after it.
    UINT left = static_cast<UINT>(m_lpBufMax - m_lpBufCur);
    // The two ranges can overlap, which memmove allows and memcpy does not.
    if (left > 0 && m_lpBufCur != m_lpBufStart) std::memmove(m_lpBufStart, m_lpBufCur, left);
    m_lpBufCur = m_lpBufStart;
    m_lpBufMax = m_lpBufStart + left;
    while (static_cast<UINT>(m_lpBufMax - m_lpBufStart) < nBytesNeeded)
    {
        UINT room = static_cast<UINT>(m_nBufSize - (m_lpBufMax - m_lpBufStart));
        UINT got = m_pFile->Read(m_lpBufMax, room);
        if (got == 0) break;
        m_lpBufMax += got;
    }
}

// Returns fewer bytes than asked at the end of the file instead of throwing; ReadExactly turns
// that into an exception.
UINT CArchive::Read(void* lpBuf, UINT nMax)
{
    CheckLoading();
    BYTE* out = static_cast<BYTE*>(lpBuf);
    UINT done = 0;
    while (done < nMax)
    {
        if (m_lpBufCur == m_lpBufMax)
        {
            UINT want = nMax - done;
            // Tested only while the buffer is empty, so bytes keep their order. With a 4096 byte
            // buffer holding 100 bytes, a read of 5000 takes those 100 first and asks the file
            // directly for 4900.
            if (want >= static_cast<UINT>(m_nBufSize))
            {
                // Large reads go straight to the file.
                UINT got = m_pFile->Read(out + done, want);
                done += got;
                if (got == 0) break;
                continue;
            }
            FillBuffer(1);
            if (m_lpBufCur == m_lpBufMax) break;
        }
        UINT take = static_cast<UINT>(m_lpBufMax - m_lpBufCur);
        if (take > nMax - done) take = nMax - done;
        std::memcpy(out + done, m_lpBufCur, take);
        m_lpBufCur += take;
        done += take;
    }
    return done;
}

void CArchive::ReadExactly(void* lpBuf, UINT nCount)
{
    if (Read(lpBuf, nCount) != nCount) AfxThrowArchiveException(CArchiveException::endOfFile, m_strFileName);
}

void CArchive::Write(const void* lpBuf, UINT nMax)
{
    CheckStoring();
    const BYTE* in = static_cast<const BYTE*>(lpBuf);
    while (nMax > 0)
    {
        UINT room = static_cast<UINT>(m_lpBufMax - m_lpBufCur);
        if (room == 0)
        {
            // The buffer is flushed when it is full and more bytes are waiting. Writing 10000
            // bytes into an empty 4096 byte buffer flushes twice and leaves 1808 for a later Flush
            // or Close.
            Flush();
            room = static_cast<UINT>(m_lpBufMax - m_lpBufCur);
        }
        UINT take = nMax < room ? nMax : room;
        std::memcpy(m_lpBufCur, in, take);
        m_lpBufCur += take;
        in += take;
        nMax -= take;
    }
}

// The schema can be read once: the call resets it, and a second one returns (UINT)-1. A Serialize
// that needs it repeatedly must keep it in a local variable.
UINT CArchive::GetObjectSchema()
{
    UINT nResult = m_nObjectSchema;
    m_nObjectSchema = static_cast<UINT>(-1);
    return nResult;
}

// ---------------------------------------------------------------------------------------------
// Counts, strings and lines
// ---------------------------------------------------------------------------------------------
void CArchive::WriteCount(DWORD_PTR dwCount)
{
    // An all-ones value announces the next wider form, so it cannot itself be a count. 65534 takes
    // one word; 65535 is written as the word 0xFFFF and then the 32-bit 65535.
    if (dwCount < 0xFFFF)
    {
        *this << static_cast<WORD>(dwCount);
        return;
    }
    *this << static_cast<WORD>(0xFFFF);
    if (dwCount < 0xFFFFFFFF)
    {
        *this << static_cast<DWORD>(dwCount);
        return;
    }
    *this << static_cast<DWORD>(0xFFFFFFFF);
    *this << static_cast<ULONGLONG>(dwCount);
}

// Widens in the same steps as WriteCount, so the two must change together.
DWORD_PTR CArchive::ReadCount()
{
    WORD wCount;
    *this >> wCount;
    if (wCount != 0xFFFF) return wCount;
    DWORD dwCount;
    *this >> dwCount;
    if (dwCount != 0xFFFFFFFF) return dwCount;
    ULONGLONG qwCount;
    *this >> qwCount;
    return static_cast<DWORD_PTR>(qwCount);
}

// Writes the length in characters as a byte, word, 32-bit or 64-bit number, with all ones leading
// to the next size. Wide text is preceded by the byte 0xFF and the word 0xFFFE, so "abc" gets
// 0xFF, 0xFFFE, 3.
void CArchive::WriteStringLength(UINT_PTR nLength, bool bUnicode)
{
    if (bUnicode)
    {
        *this << static_cast<BYTE>(0xFF);
        *this << static_cast<WORD>(0xFFFE);
    }
    if (nLength < 255)
    {
        *this << static_cast<BYTE>(nLength);
        return;
    }
    *this << static_cast<BYTE>(0xFF);
    // The limit is 0xFFFE rather than 0xFFFF because that word is the Unicode marker; a length of
    // 65534 therefore takes the 32-bit form.
    if (nLength < 0xFFFE)
    {
        *this << static_cast<WORD>(nLength);
        return;
    }
    *this << static_cast<WORD>(0xFFFF);
    if (nLength < 0xFFFFFFFF)
    {
        *this << static_cast<DWORD>(nLength);
        return;
    }
    *this << static_cast<DWORD>(0xFFFFFFFF);
    *this << static_cast<ULONGLONG>(nLength);
}

UINT_PTR CArchive::ReadStringLength(bool& bUnicode)
{
    bUnicode = false;
    // Runs at most twice: once for the marker and once for the length after it. A second marker is
    // an error.
    for (;;)
    {
        BYTE bLength;
        *this >> bLength;
        if (bLength < 0xFF) return bLength;
        WORD wLength;
        *this >> wLength;
        if (wLength == 0xFFFE)
        {
            // The Unicode marker; the length proper follows.
            if (bUnicode) AfxThrowArchiveException(CArchiveException::genericException, m_strFileName);
            bUnicode = true;
            continue;
        }
        if (wLength < 0xFFFF) return wLength;
        DWORD dwLength;
        *this >> dwLength;
        if (dwLength < 0xFFFFFFFF) return dwLength;
        ULONGLONG qwLength;
        *this >> qwLength;
        return static_cast<UINT_PTR>(qwLength);
    }
}

CArchive& CArchive::operator<<(const CStringW& str)
{
    UINT_PTR n = static_cast<UINT_PTR>(str.GetLength());
    WriteStringLength(n, true);
    // The terminator is not stored; the length alone marks the end of the text.
    Write(str.GetString(), static_cast<UINT>(n * sizeof(wchar_t)));
    return *this;
}

CArchive& CArchive::operator<<(const CStringA& str)
{
    UINT_PTR n = static_cast<UINT_PTR>(str.GetLength());
    WriteStringLength(n, false);
    Write(str.GetString(), static_cast<UINT>(n));
    return *this;
}

CArchive& CArchive::operator>>(CStringW& str)
{
    bool bUnicode;
    UINT_PTR n = ReadStringLength(bUnicode);
    // GetBufferSetLength takes an int. At this limit the byte count of wide text, 0xFFFFFFFE,
    // still fits a UINT.
    if (n > 0x7FFFFFFF) AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
    if (bUnicode)
    {
        // Reading into a temporary leaves str unchanged if the archive ends too early.
        CStringW text;
        wchar_t* p = text.GetBufferSetLength(static_cast<int>(n));
        ReadExactly(p, static_cast<UINT>(n * sizeof(wchar_t)));
        text.ReleaseBuffer(static_cast<int>(n));
        str = text;
    }
    else
    {
        CStringA text;
        char* p = text.GetBufferSetLength(static_cast<int>(n));
        ReadExactly(p, static_cast<UINT>(n));
        text.ReleaseBuffer(static_cast<int>(n));
        str = CStringW(text);
    }
    return *this;
}

CArchive& CArchive::operator>>(CStringA& str)
{
    // Going through the wide operator accepts both stored forms; characters the 8-bit code page
    // lacks are not preserved.
    CStringW wide;
    *this >> wide;
    str = CStringA(wide);
    return *this;
}

CArchive& CArchive::operator>>(bool& b)
{
    BYTE by;
    *this >> by;
    b = by != 0;
    return *this;
}

// Writes the bare characters with neither length nor line end. To read the text back with
// ReadString, the caller must write the newline too.
void CArchive::WriteString(LPCTSTR lpsz)
{
    if (lpsz == NULL) return;
    Write(lpsz, static_cast<UINT>(::lstrlenW(lpsz) * sizeof(wchar_t)));
}

LPTSTR CArchive::ReadString(LPTSTR lpsz, UINT nMax)
{
    ENSURE_ARG(lpsz != NULL && nMax > 0);
    UINT n = 0;
    wchar_t ch;
    bool any = false;
    // Stops one short of nMax to leave space for the terminator; the rest of a longer line stays
    // for the next call. Unlike the CString overload, the newline is kept in the result.
    while (n + 1 < nMax)
    {
        if (Read(&ch, sizeof(ch)) != sizeof(ch)) break;
        any = true;
        lpsz[n++] = ch;
        if (ch == L'\n') break;
    }
    lpsz[n] = 0;
    return any ? lpsz : NULL;
}

BOOL CArchive::ReadString(CString& rString)
{
    rString.Empty();
    wchar_t ch;
    bool any = false;
    while (Read(&ch, sizeof(ch)) == sizeof(ch))
    {
        any = true;
        if (ch == L'\n') break;
        rString += ch;
    }
    int len = rString.GetLength();
    if (len > 0 && rString[len - 1] == L'\r') rString.Truncate(len - 1);
    // An empty line still gives TRUE, because its newline was read; FALSE means that not even one
    // character was left.
    return any ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------------------------
// Classes and objects
// ---------------------------------------------------------------------------------------------
void CArchive::SetStoreParams(UINT nHashSize, UINT nBlockSize)
{
    (void)nBlockSize;
    // Has an effect only before the maps exist, and then only on how much space is reserved; the
    // same holds for SetLoadParams.
    m_nHashSize = nHashSize;
}

void CArchive::SetLoadParams(UINT nGrowBy) { m_nGrowSize = nGrowBy; }

void CArchive::EnsureMaps()
{
    if (m_pMaps != NULL) return;
    m_pMaps = new Maps;
    if (IsStoring())
        m_pMaps->store.reserve(m_nHashSize);
    else
    {
        m_pMaps->load.reserve(m_nGrowSize);
        // Fills slot 0, so that the null tag looks up a null pointer like any other index.
        m_pMaps->load.push_back(NULL);
        m_pMaps->schemas.push_back(0);
    }
}

void CArchive::SetLoaded(DWORD index, const void* p, UINT nSchema)
{
    if (m_pMaps->load.size() <= index)
    {
        // Both arrays grow together, so an index valid in one is valid in the other.
        m_pMaps->load.resize(index + 1, NULL);
        m_pMaps->schemas.resize(index + 1, 0);
    }
    m_pMaps->load[index] = p;
    m_pMaps->schemas[index] = nSchema;
}

// Classes and objects draw on one counter starting at 1, and loading must draw numbers at the same
// points as storing. The first object of a new class gives class 1 and object 2; a second object
// of that class is written with tag 0x8001 and becomes 3.
DWORD CArchive::NextMapIndex()
{
    if (m_nMapCount >= nMaxMapCount) AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
    return m_nMapCount++;
}

// Registers an object that was not itself passed through WriteObject or ReadObject, so that
// pointers to it are stored as an index. Storing and loading must call it at the same point, or
// all later numbers shift.
void CArchive::MapObject(const CObject* pOb)
{
    EnsureMaps();
    if (IsStoring())
    {
        if (pOb != NULL) m_pMaps->store[pOb] = NextMapIndex();
    }
    else
    {
        SetLoaded(NextMapIndex(), pOb, 0);
    }
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef)
{
    ENSURE_ARG(pClassRef != NULL);
    CheckStoring();
    if (pClassRef->m_wSchema == 0xFFFF) AfxThrowNotSupportedException(); // not serialisable
    EnsureMaps();
    auto found = m_pMaps->store.find(pClassRef);
    if (found != m_pMaps->store.end())
    {
        DWORD index = found->second;
        if (index < wBigObjectTag)
            *this << static_cast<WORD>(wClassTag | index);
        else
        {
            *this << wBigObjectTag;
            *this << static_cast<DWORD>(dwBigClassTag | index);
        }
        return;
    }
    *this << wNewClassTag;
    // The class record: its schema, the name's length and the name in 8-bit characters.
    WORD nLen = static_cast<WORD>(std::strlen(pClassRef->m_lpszClassName));
    *this << static_cast<WORD>(pClassRef->m_wSchema & 0xFFFF);
    *this << nLen;
    // The name goes out without a terminator, and ReadClass accepts at most 63 characters.
    Write(pClassRef->m_lpszClassName, nLen);
    m_pMaps->store[pClassRef] = NextMapIndex();
}

// Reads one tag and returns the class it names, or NULL with the tag in pObTag when it stands for
// a null pointer or an object read before.
CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag)
{
    CheckLoading();
    if (pClassRefRequested != NULL && pClassRefRequested->m_wSchema == 0xFFFF) AfxThrowNotSupportedException();
    EnsureMaps();
    WORD wTag;
    *this >> wTag;
    DWORD obTag;
    // Brings both tag widths to one form with the class mark in the top bit: 0x8005 becomes
    // 0x80000005, and 0x0005 becomes 5.
    if (wTag == wBigObjectTag)
        *this >> obTag;
    else
        obTag = (static_cast<DWORD>(wTag & wClassTag) << 16) | (wTag & ~wClassTag);

    CRuntimeClass* pClassRef = NULL;
    UINT nSchema = 0;
    // Must be tested first, because 0xFFFF has the class bit set as well.
    if (wTag == wNewClassTag)
    {
        WORD wSchema, nLen;
        *this >> wSchema >> nLen;
        char name[64];
        if (nLen >= sizeof(name)) AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
        ReadExactly(name, nLen);
        name[nLen] = 0;
        // The class is looked up by name, so it must be registered in the running program;
        // renaming a class makes older files unreadable.
        pClassRef = CRuntimeClass::FromName(name);
        if (pClassRef == NULL) AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
        nSchema = wSchema;
        SetLoaded(NextMapIndex(), pClassRef, nSchema);
    }
    else if (obTag & dwBigClassTag)
    {
        DWORD nClassIndex = obTag & ~dwBigClassTag;
        if (nClassIndex == 0 || nClassIndex >= m_pMaps->load.size())
            AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
        pClassRef = const_cast<CRuntimeClass*>(static_cast<const CRuntimeClass*>(m_pMaps->load[nClassIndex]));
        // The schema is stored once, in the class record, so later uses of the class take it from
        // the map.
        nSchema = m_pMaps->schemas[nClassIndex];
    }
    else
    {
        // A null pointer or an object already read: no class.
        if (pObTag != NULL) *pObTag = obTag;
        return NULL;
    }
    if (pClassRefRequested != NULL && !pClassRef->IsDerivedFrom(pClassRefRequested))
        AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
    if (pSchema != NULL)
        *pSchema = nSchema;
    else
    {
        // Without a caller to judge it, a schema other than the class's is refused unless the
        // class reads older schemas itself.
        UINT classSchema = pClassRef->m_wSchema;
        if (!(classSchema & VERSIONABLE_SCHEMA) && (classSchema & 0xFFFF) != nSchema)
            AfxThrowArchiveException(CArchiveException::badSchema, m_strFileName);
        m_nObjectSchema = nSchema;
    }
    if (pObTag != NULL) *pObTag = obTag;
    return pClassRef;
}

// Handles a class record without an object. On loading, no schema pointer is passed, so ReadClass
// checks the schema and leaves it for GetObjectSchema.
void CArchive::SerializeClass(const CRuntimeClass* pClassRef)
{
    if (IsStoring())
        WriteClass(pClassRef);
    else
        ReadClass(pClassRef);
}

void CArchive::WriteObject(const CObject* pOb)
{
    CheckStoring();
    EnsureMaps();
    if (pOb == NULL)
    {
        *this << wNullTag;
        return;
    }
    // An object already written is replaced by its index, so shared pointers are shared again
    // after loading.
    auto found = m_pMaps->store.find(pOb);
    if (found != m_pMaps->store.end())
    {
        DWORD index = found->second;
        if (index < wBigObjectTag)
            *this << static_cast<WORD>(index);
        else
        {
            *this << wBigObjectTag;
            *this << index;
        }
        return;
    }
    WriteClass(pOb->GetRuntimeClass());
    // The object is numbered after its class and before its contents. If A points to B and B back
    // to A, the inner pointer finds A in the map and is written as an index instead of recursing
    // without end.
    m_pMaps->store[pOb] = NextMapIndex();
    const_cast<CObject*>(pOb)->Serialize(*this);
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested)
{
    CheckLoading();
    UINT nSchema;
    DWORD obTag;
    CRuntimeClass* pClassRef = ReadClass(pClassRefRequested, &nSchema, &obTag);
    if (pClassRef == NULL)
    {
        if (obTag >= m_pMaps->load.size()) AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
        // Tag 0 finds the null in slot 0. Other tags return the same pointer as the first read, so
        // several references may share one object and must not each delete it.
        CObject* pOb = const_cast<CObject*>(static_cast<const CObject*>(m_pMaps->load[obTag]));
        if (pOb != NULL && pClassRefRequested != NULL && !pOb->IsKindOf(pClassRefRequested))
            AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
        return pOb;
    }
    UINT classSchema = pClassRef->m_wSchema;
    // ReadClass left this check to its caller because it was given a schema pointer.
    if (!(classSchema & VERSIONABLE_SCHEMA) && (classSchema & 0xFFFF) != nSchema)
        AfxThrowArchiveException(CArchiveException::badSchema, m_strFileName);
    CObject* pOb = pClassRef->CreateObject();
    if (pOb == NULL) AfxThrowMemoryException();
    // Entered before Serialize, matching WriteObject, so that a pointer back to this object
    // resolves while it is still being loaded.
    SetLoaded(NextMapIndex(), pOb, 0);
    // Serialize may read nested objects, which set their own schema. Saving and restoring keeps
    // the outer object's value, also when an exception passes through.
    UINT nSchemaSave = m_nObjectSchema;
    m_nObjectSchema = nSchema;
    try
    {
        pOb->Serialize(*this);
    }
    catch (...)
    {
        m_nObjectSchema = nSchemaSave;
        throw;
    }
    m_nObjectSchema = nSchemaSave;
    return pOb;
}

// ---------------------------------------------------------------------------------------------
// Value types
// ---------------------------------------------------------------------------------------------
CArchive& AFXAPI operator<<(CArchive& ar, SIZE size) { return ar << size.cx << size.cy; }
CArchive& AFXAPI operator<<(CArchive& ar, POINT point) { return ar << point.x << point.y; }
CArchive& AFXAPI operator<<(CArchive& ar, const RECT& rect)
{
    return ar << rect.left << rect.top << rect.right << rect.bottom;
}
CArchive& AFXAPI operator>>(CArchive& ar, SIZE& size) { return ar >> size.cx >> size.cy; }
CArchive& AFXAPI operator>>(CArchive& ar, POINT& point) { return ar >> point.x >> point.y; }
// Fields must be read in the order in which operator<< writes them.
CArchive& AFXAPI operator>>(CArchive& ar, RECT& rect)
{
    return ar >> rect.left >> rect.top >> rect.right >> rect.bottom;
}
// Times and spans are stored as 64-bit second counts.
CArchive& AFXAPI operator<<(CArchive& ar, CTime time) { return ar << static_cast<LONGLONG>(time.GetTime()); }
CArchive& AFXAPI operator>>(CArchive& ar, CTime& rtime)
{
    LONGLONG t;
    ar >> t;
    rtime = CTime(static_cast<__time64_t>(t));
    return ar;
}
CArchive& AFXAPI operator<<(CArchive& ar, CTimeSpan span) { return ar << static_cast<LONGLONG>(span.GetTimeSpan()); }
CArchive& AFXAPI operator>>(CArchive& ar, CTimeSpan& rspan)
{
    LONGLONG t;
    ar >> t;
    rspan = CTimeSpan(static_cast<__time64_t>(t));
    return ar;
}

// ---------------------------------------------------------------------------------------------
// CObject's default: nothing to store.
// ---------------------------------------------------------------------------------------------
void CObject::Serialize(CArchive&) {}
