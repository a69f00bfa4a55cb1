// afxarchive.h - serialisation of the MFC-compatible layer: CArchive (objects, strings and values
// written to and read from a CFile in the framework's binary format), CArchiveException, CMemFile
// (a file in memory) and CSharedFile (a CMemFile in global memory that can be handed to the
// clipboard or a data object). Included by afx.h.
#pragma once

class CArchiveException : public CException
{
    DECLARE_DYNAMIC(CArchiveException)
public:
    enum
    {
        none,
        genericException,
        readOnly,
        endOfFile,
        writeOnly,
        badIndex,
        badClass,
        badSchema,
        bufferFull
    };

    explicit CArchiveException(int cause = CArchiveException::none, LPCTSTR lpszArchiveName = NULL);
    virtual ~CArchiveException();

    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const override;

    int m_cause;
    CString m_strFileName;
};

[[noreturn]] void AFXAPI AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName = NULL);

// A schema number ORed with this in IMPLEMENT_SERIAL lets the class read older schemas itself
// (CArchive::GetObjectSchema) instead of the archive refusing them.
#define VERSIONABLE_SCHEMA (0x80000000)

class CArchive
{
public:
    enum Mode
    {
        store = 0,
        load = 1,
        bNoFlushOnDelete = 2,
        bNoByteSwap = 4
    };
    enum SchemaMapReserveSize
    {
        nDefaultMapSize = 1
    };

    // nBufSize is the size of the archive's buffer (at least 128 bytes); lpBuf, when given,
    // is that buffer and stays the caller's.
    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = NULL);
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    BOOL IsByteSwapping() const { return FALSE; }
    // A loading archive whose buffer holds nothing more.
    BOOL IsBufferEmpty() const { return m_lpBufCur == m_lpBufMax; }
    CFile* GetFile() const { return m_pFile; }

    // The schema of the object being read (once; then (UINT)-1); stores know no schema.
    UINT GetObjectSchema();
    void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }

    // Raw bytes. Read answers what it got, less than asked at the end of the file.
    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);
    // Writes what the buffer holds to the file (storing), or gives the bytes read ahead back to
    // the file (loading).
    void Flush();
    // Flushes a storing archive and leaves the file; the archive is no longer usable.
    void Close();
    // Leaves the file without flushing and without throwing.
    void Abort();

    // Text lines: WriteString writes the characters without a terminator; ReadString reads up to
    // a line feed and drops "\r\n" or "\n". FALSE (NULL) at the end of the file when nothing was read.
    void WriteString(LPCTSTR lpsz);
    LPTSTR ReadString(LPTSTR lpsz, UINT nMax);
    BOOL ReadString(CString& rString);

    // Objects: the class (once per archive, then by index), then the object's Serialize; a pointer
    // written twice is written once and referred to by index the second time.
    void WriteObject(const CObject* pOb);
    // NULL for a null pointer; throws CArchiveException badClass when the object read is not of
    // pClassRefRequested (or derived from it).
    CObject* ReadObject(const CRuntimeClass* pClassRefRequested);
    void WriteClass(const CRuntimeClass* pClassRef);
    // pSchema, when given, receives the schema read; with it the archive does not refuse a schema
    // that differs from the class's.
    CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = NULL, UINT* pSchema = NULL,
                             DWORD* pObTag = NULL);
    void SerializeClass(const CRuntimeClass* pClassRef);
    // Records an object as already stored or read, so later references to it become indexes.
    void MapObject(const CObject* pOb);
    void SetStoreParams(UINT nHashSize = 2053, UINT nBlockSize = 128);
    void SetLoadParams(UINT nGrowBy = 1024);

    // Element counts of collections: a 16-bit count below 0xFFFF, else 0xFFFF and a 32-bit count.
    void WriteCount(DWORD_PTR dwCount);
    DWORD_PTR ReadCount();

    CArchive& operator<<(BYTE by) { return WriteValue(by); }
    CArchive& operator<<(WORD w) { return WriteValue(w); }
    CArchive& operator<<(LONG l) { return WriteValue(l); }
    CArchive& operator<<(DWORD dw) { return WriteValue(dw); }
    CArchive& operator<<(float f) { return WriteValue(f); }
    CArchive& operator<<(double d) { return WriteValue(d); }
    CArchive& operator<<(LONGLONG dwdw) { return WriteValue(dwdw); }
    CArchive& operator<<(ULONGLONG dwdw) { return WriteValue(dwdw); }
    CArchive& operator<<(int i) { return WriteValue(static_cast<LONG>(i)); }
    CArchive& operator<<(short w) { return WriteValue(static_cast<WORD>(w)); }
    CArchive& operator<<(char ch) { return WriteValue(static_cast<BYTE>(ch)); }
    CArchive& operator<<(wchar_t ch) { return WriteValue(static_cast<WORD>(ch)); }
    CArchive& operator<<(unsigned u) { return WriteValue(static_cast<LONG>(u)); }
    CArchive& operator<<(bool b) { return WriteValue(static_cast<BYTE>(b ? 1 : 0)); }
    CArchive& operator<<(const CObject* pOb)
    {
        WriteObject(pOb);
        return *this;
    }
    // The framework's string encoding: a Unicode marker (0xFF, 0xFFFE), the length in code
    // units (one byte below 255, else 0xFF and a 16-bit length below 0xFFFE, else 0xFF, 0xFFFF
    // and a 32-bit length), then the UTF-16 code units.
    CArchive& operator<<(const CStringW& str);
    // An 8-bit string: the same lengths without the marker, then the bytes.
    CArchive& operator<<(const CStringA& str);

    CArchive& operator>>(BYTE& by) { return ReadValue(by); }
    CArchive& operator>>(WORD& w) { return ReadValue(w); }
    CArchive& operator>>(LONG& l) { return ReadValue(l); }
    CArchive& operator>>(DWORD& dw) { return ReadValue(dw); }
    CArchive& operator>>(float& f) { return ReadValue(f); }
    CArchive& operator>>(double& d) { return ReadValue(d); }
    CArchive& operator>>(LONGLONG& dwdw) { return ReadValue(dwdw); }
    CArchive& operator>>(ULONGLONG& dwdw) { return ReadValue(dwdw); }
    CArchive& operator>>(int& i) { return ReadAs<LONG>(i); }
    CArchive& operator>>(short& w) { return ReadAs<WORD>(w); }
    CArchive& operator>>(char& ch) { return ReadAs<BYTE>(ch); }
    CArchive& operator>>(wchar_t& ch) { return ReadAs<WORD>(ch); }
    CArchive& operator>>(unsigned& u) { return ReadAs<LONG>(u); }
    CArchive& operator>>(bool& b);
    CArchive& operator>>(CObject*& pOb)
    {
        pOb = ReadObject(NULL);
        return *this;
    }
    CArchive& operator>>(const CObject*& pOb)
    {
        pOb = ReadObject(NULL);
        return *this;
    }
    // Reads either encoding; 8-bit text is widened with the ANSI code page (and a Unicode text
    // read into a CStringA narrowed with it).
    CArchive& operator>>(CStringW& str);
    CArchive& operator>>(CStringA& str);

    CObject* m_pDocument; // for the serialising objects' use; the archive does not touch it
    CString m_strFileName;

protected:
    template <typename T> CArchive& WriteValue(T value)
    {
        Write(&value, sizeof(T));
        return *this;
    }
    template <typename T> CArchive& ReadValue(T& value)
    {
        ReadExactly(&value, sizeof(T));
        return *this;
    }
    template <typename Stored, typename T> CArchive& ReadAs(T& value)
    {
        Stored stored;
        ReadExactly(&stored, sizeof(Stored));
        value = static_cast<T>(stored);
        return *this;
    }
    // Read that throws CArchiveException endOfFile when the file ends first.
    void ReadExactly(void* lpBuf, UINT nCount);
    void FillBuffer(UINT nBytesNeeded);
    void CheckStoring() const;
    void CheckLoading() const;
    void EnsureMaps();
    DWORD NextMapIndex();
    void SetLoaded(DWORD index, const void* p, UINT nSchema);
    void WriteStringLength(UINT_PTR nLength, bool bUnicode);
    // The length that follows; bUnicode tells whether the Unicode marker came first.
    UINT_PTR ReadStringLength(bool& bUnicode);

    UINT m_nMode;
    BOOL m_bUserBuf;
    int m_nBufSize;
    CFile* m_pFile;
    BYTE* m_lpBufCur;
    BYTE* m_lpBufMax;
    BYTE* m_lpBufStart;
    UINT m_nObjectSchema;

    // Objects and classes already stored (pointer -> index) or read (index -> pointer); index 0
    // stands for NULL.
    struct Maps;
    Maps* m_pMaps;
    DWORD m_nMapCount;
    UINT m_nHashSize;
    UINT m_nGrowSize;
};

// CArchive's operators for the framework's value types.
CArchive& AFXAPI operator<<(CArchive& ar, SIZE size);
CArchive& AFXAPI operator<<(CArchive& ar, POINT point);
CArchive& AFXAPI operator<<(CArchive& ar, const RECT& rect);
CArchive& AFXAPI operator>>(CArchive& ar, SIZE& size);
CArchive& AFXAPI operator>>(CArchive& ar, POINT& point);
CArchive& AFXAPI operator>>(CArchive& ar, RECT& rect);
CArchive& AFXAPI operator<<(CArchive& ar, CTime time);
CArchive& AFXAPI operator>>(CArchive& ar, CTime& rtime);
CArchive& AFXAPI operator<<(CArchive& ar, CTimeSpan span);
CArchive& AFXAPI operator>>(CArchive& ar, CTimeSpan& rspan);

// A file in memory. The buffer grows in steps of nGrowBytes; a buffer given by the caller
// (Attach or the constructor) grows only when nGrowBytes is not 0, and then belongs to the file.
class CMemFile : public CFile
{
    DECLARE_DYNAMIC(CMemFile)
public:
    explicit CMemFile(UINT nGrowBytes = 1024);
    CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    virtual ~CMemFile();

    // Takes a buffer (the file then holds nBufferSize bytes when nGrowBytes is 0, else none);
    // Detach gives the buffer back and empties the file.
    void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    BYTE* Detach();

    ULONGLONG GetPosition() const override { return m_nPosition; }
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetLength() const override { return m_nFileSize; }
    void SetLength(ULONGLONG dwNewLen) override;
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    void LockRange(ULONGLONG dwPos, ULONGLONG dwCount) override;
    void UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount) override;
    void Flush() override;
    void Close() override;
    void Abort() override;
    CFile* Duplicate() const override;
    CString GetFileName() const override { return CString(); }
    CString GetFilePath() const override { return CString(); }

    BOOL GetStatus(CFileStatus& rStatus) const;

    // Direct access to the buffer (what an archive may use instead of copying).
    enum BufferCommand
    {
        bufferRead,
        bufferWrite,
        bufferCommit,
        bufferCheck
    };
    enum BufferFlags
    {
        bufferDirect = 0x01,
        bufferBlocking = 0x02
    };
    // bufferCheck answers bufferDirect; bufferRead and bufferWrite give the span from the
    // position (up to nCount bytes, growing the file for a write) and move the position past it;
    // bufferCommit makes the position the file's end when it lies beyond it.
    virtual UINT GetBufferPtr(UINT nCommand, UINT nCount = 0, void** ppBufStart = NULL, void** ppBufMax = NULL);

protected:
    virtual BYTE* Alloc(SIZE_T nBytes);
    virtual BYTE* Realloc(BYTE* lpMem, SIZE_T nBytes);
    virtual BYTE* Memcpy(BYTE* lpMemTarget, const BYTE* lpMemSource, SIZE_T nBytes);
    virtual void Free(BYTE* lpMem);
    // Makes the buffer at least dwNewLen bytes; throws CMemoryException when it may not grow.
    virtual void GrowFile(SIZE_T dwNewLen);

    SIZE_T m_nGrowBytes;
    SIZE_T m_nPosition;
    SIZE_T m_nBufferSize;
    SIZE_T m_nFileSize;
    BYTE* m_lpBuffer;
    BOOL m_bAutoDelete;
};

// A CMemFile in global memory (GlobalAlloc with the given flags). Detach hands the block over
// unlocked; it may be larger than the file.
class CSharedFile : public CMemFile
{
    DECLARE_DYNAMIC(CSharedFile)
public:
    explicit CSharedFile(UINT nAllocFlags = GMEM_DDESHARE | GMEM_MOVEABLE, UINT nGrowBytes = 4096);
    virtual ~CSharedFile();

    HGLOBAL Detach();
    // Takes a block: the file holds all of it; with bAllowGrow it may be reallocated.
    void SetHandle(HGLOBAL hGlobalMemory, BOOL bAllowGrow = TRUE);

protected:
    BYTE* Alloc(SIZE_T nBytes) override;
    BYTE* Realloc(BYTE* lpMem, SIZE_T nBytes) override;
    void Free(BYTE* lpMem) override;

    UINT m_nAllocFlags;
    HGLOBAL m_hGlobalMemory;
    BOOL m_bAllowGrow;
};
