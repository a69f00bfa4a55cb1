// CMemFile, a file in a growing memory buffer, and CSharedFile, the same in global memory.
#include "afx.h"

#include <cstdlib>
#include <cstring>

// Serves file reads and writes from one contiguous memory block, described by a position, a file
// length and a buffer size. A write past the buffer size goes through GrowFile, which gets memory
// from Alloc or Realloc, and Close hands the block to Free if m_bAutoDelete says the file owns it.
// CSharedFile replaces those three allocation steps with global memory and keeps its block locked
// while the file uses it, so the read, write and seek code works unchanged. Detach gives the block
// away, and the file is then empty.
IMPLEMENT_DYNAMIC(CMemFile, CFile)
IMPLEMENT_DYNAMIC(CSharedFile, CMemFile)

// ---------------------------------------------------------------------------------------------
// CMemFile
// ---------------------------------------------------------------------------------------------
CMemFile::CMemFile(UINT nGrowBytes)
    : m_nGrowBytes(nGrowBytes), m_nPosition(0), m_nBufferSize(0), m_nFileSize(0), m_lpBuffer(NULL), m_bAutoDelete(TRUE)
{
    m_hFile = hFileNull;
}

// Attach refuses to replace a buffer, so the initialiser list must clear m_lpBuffer before the
// call. The caller still owns lpBuffer until a write forces it to grow.
CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
    : m_nGrowBytes(0), m_nPosition(0), m_nBufferSize(0), m_nFileSize(0), m_lpBuffer(NULL), m_bAutoDelete(FALSE)
{
    m_hFile = hFileNull;
    Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile()
{
    // Virtual calls made here resolve to CMemFile, so Close would free with std::free. A derived
    // class with another allocator must close in its own destructor, which leaves m_lpBuffer NULL
    // by this point.
    if (m_lpBuffer != NULL) Close();
}

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
{
    // NULL with size 0 is accepted: the file starts empty and, if nGrowBytes is not 0, allocates
    // on the first write.
    if (lpBuffer == NULL && nBufferSize != 0) AfxThrowInvalidArgException();
    if (m_lpBuffer != NULL) AfxThrowNotSupportedException(); // already holds a buffer
    m_nGrowBytes = nGrowBytes;
    m_nPosition = 0;
    m_nBufferSize = nBufferSize;
    // A fixed buffer is all file; one that may grow starts empty.
    m_nFileSize = nGrowBytes == 0 ? nBufferSize : 0;
    m_lpBuffer = lpBuffer;
    m_bAutoDelete = FALSE;
}

// The caller takes over the buffer, since with m_lpBuffer NULL a later Close frees nothing.
// m_nGrowBytes is kept, so further writes can start a new buffer.
BYTE* CMemFile::Detach()
{
    BYTE* lpBuffer = m_lpBuffer;
    m_lpBuffer = NULL;
    m_nFileSize = 0;
    m_nBufferSize = 0;
    m_nPosition = 0;
    return lpBuffer;
}

BYTE* CMemFile::Alloc(SIZE_T nBytes) { return static_cast<BYTE*>(std::malloc(nBytes)); }

BYTE* CMemFile::Realloc(BYTE* lpMem, SIZE_T nBytes)
{
    // The zero size is handled here because the result of std::realloc for it differs between
    // implementations.
    if (nBytes == 0)
    {
        Free(lpMem);
        return NULL;
    }
    return static_cast<BYTE*>(std::realloc(lpMem, nBytes));
}

BYTE* CMemFile::Memcpy(BYTE* lpMemTarget, const BYTE* lpMemSource, SIZE_T nBytes)
{
    return static_cast<BYTE*>(std::memcpy(lpMemTarget, lpMemSource, nBytes));
}

void CMemFile::Free(BYTE* lpMem) { std::free(lpMem); }

// Adds whole steps of m_nGrowBytes until the request fits: with a step and a buffer of 1024, a
// request for 2500 gives 3072. The contents may move, so pointers into the old buffer are invalid
// afterwards.
void CMemFile::GrowFile(SIZE_T dwNewLen)
{
    if (dwNewLen <= m_nBufferSize) return;
    if (m_nGrowBytes == 0) AfxThrowMemoryException(); // a fixed buffer
    SIZE_T nNewBufferSize = m_nBufferSize;
    while (nNewBufferSize < dwNewLen) nNewBufferSize += m_nGrowBytes;
    // The result stays in lpNew until it is checked, so a failure leaves the old buffer pointer
    // and size in place. An attached buffer that may grow must come from the allocator that
    // Realloc uses.
    BYTE* lpNew = m_lpBuffer == NULL ? Alloc(nNewBufferSize) : Realloc(m_lpBuffer, nNewBufferSize);
    if (lpNew == NULL) AfxThrowMemoryException();
    m_lpBuffer = lpNew;
    m_nBufferSize = nNewBufferSize;
    // A caller's buffer that had to grow now belongs to the file.
    m_bAutoDelete = TRUE;
}

ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom)
{
    LONGLONG base;
    switch (nFrom)
    {
        case begin: base = 0; break;
        case current: base = static_cast<LONGLONG>(m_nPosition); break;
        case end: base = static_cast<LONGLONG>(m_nFileSize); break;
        default: AfxThrowInvalidArgException();
    }
    // With a length of 100, end and -20 give position 80. A result before the start throws and
    // leaves the position as it was.
    LONGLONG lNewPos = base + lOff;
    if (lNewPos < 0) AfxThrowFileException(CFileException::badSeek);
    // Past the end is allowed; the next write fills the gap.
    m_nPosition = static_cast<SIZE_T>(lNewPos);
    return m_nPosition;
}

void CMemFile::SetLength(ULONGLONG dwNewLen)
{
    SIZE_T n = static_cast<SIZE_T>(dwNewLen);
    if (n > m_nBufferSize) GrowFile(n);
    // Shortening pulls the position back with the length but keeps the memory: at position 8, a
    // new length of 5 moves the position to 5.
    if (n < m_nPosition) m_nPosition = n;
    m_nFileSize = n;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount)
{
    if (nCount == 0) return 0;
    if (lpBuf == NULL) AfxThrowInvalidArgException();
    // Seek may have left the position past the end. This test has to come before the subtraction,
    // which is unsigned and would wrap to a huge count.
    if (m_nPosition >= m_nFileSize) return 0;
    SIZE_T n = m_nFileSize - m_nPosition;
    if (n > nCount) n = nCount;
    Memcpy(static_cast<BYTE*>(lpBuf), m_lpBuffer + m_nPosition, n);
    m_nPosition += n;
    return static_cast<UINT>(n);
}

void CMemFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0) return;
    if (lpBuf == NULL) AfxThrowInvalidArgException();
    SIZE_T end = m_nPosition + nCount;
    if (end > m_nBufferSize) GrowFile(end);
    // Bytes beyond the file length are whatever the allocator or an earlier, longer file left
    // there. With length 4 and position 10, bytes 4 to 9 are zeroed before the new data follows.
    if (m_nPosition > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    Memcpy(m_lpBuffer + m_nPosition, static_cast<const BYTE*>(lpBuf), nCount);
    m_nPosition = end;
    if (m_nPosition > m_nFileSize) m_nFileSize = m_nPosition;
}

void CMemFile::LockRange(ULONGLONG, ULONGLONG) { AfxThrowNotSupportedException(); }

void CMemFile::UnlockRange(ULONGLONG, ULONGLONG) { AfxThrowNotSupportedException(); }

void CMemFile::Flush() {}

void CMemFile::Close()
{
    // With no growth step and no buffer, a later write of one byte or more throws a memory
    // exception until a buffer is attached.
    m_nGrowBytes = 0;
    m_nPosition = 0;
    m_nBufferSize = 0;
    m_nFileSize = 0;
    if (m_lpBuffer != NULL && m_bAutoDelete) Free(m_lpBuffer);
    m_lpBuffer = NULL;
}

void CMemFile::Abort() { Close(); }

CFile* CMemFile::Duplicate() const { AfxThrowNotSupportedException(); }

BOOL CMemFile::GetStatus(CFileStatus& rStatus) const
{
    rStatus.m_ctime = CTime();
    rStatus.m_mtime = CTime();
    rStatus.m_atime = CTime();
    rStatus.m_size = m_nFileSize;
    rStatus.m_attribute = normal;
    rStatus.m_szFullName[0] = 0;
    return TRUE;
}

// Lets a caller work in the buffer itself. bufferRead and bufferWrite return a window and move the
// position past it; after filling a write window the caller sends bufferCommit, which extends the
// file length to the position.
UINT CMemFile::GetBufferPtr(UINT nCommand, UINT nCount, void** ppBufStart, void** ppBufMax)
{
    switch (nCommand)
    {
        case bufferCheck: return bufferDirect;
        case bufferCommit:
            if (m_nPosition > m_nFileSize) m_nFileSize = m_nPosition;
            return 0;
        case bufferRead:
        case bufferWrite:
        {
            if (ppBufStart == NULL || ppBufMax == NULL) AfxThrowInvalidArgException();
            if (nCommand == bufferWrite && m_nPosition + nCount > m_nBufferSize) GrowFile(m_nPosition + nCount);
            // Reading stops at the file length, while writing may use the whole buffer. With
            // length 100, position 70 and nCount 50, a read window holds 30 bytes.
            SIZE_T limit = nCommand == bufferRead ? m_nFileSize : m_nBufferSize;
            SIZE_T n = m_nPosition < limit ? limit - m_nPosition : 0;
            if (n > nCount) n = nCount;
            *ppBufStart = m_lpBuffer + m_nPosition;
            *ppBufMax = m_lpBuffer + m_nPosition + n;
            m_nPosition += n;
            return static_cast<UINT>(n);
        }
        default: AfxThrowInvalidArgException();
    }
}

// ---------------------------------------------------------------------------------------------
// CSharedFile
// ---------------------------------------------------------------------------------------------
CSharedFile::CSharedFile(UINT nAllocFlags, UINT nGrowBytes)
    : CMemFile(nGrowBytes), m_nAllocFlags(nAllocFlags), m_hGlobalMemory(NULL), m_bAllowGrow(TRUE)
{
}

CSharedFile::~CSharedFile()
{
    // Close here, while Free is still this class's.
    if (m_lpBuffer != NULL) Close();
}

BYTE* CSharedFile::Alloc(SIZE_T nBytes)
{
    m_hGlobalMemory = ::GlobalAlloc(m_nAllocFlags, nBytes);
    if (m_hGlobalMemory == NULL) return NULL;
    return static_cast<BYTE*>(::GlobalLock(m_hGlobalMemory));
}

// The pointer argument is ignored because m_hGlobalMemory identifies the block. It is unlocked
// first so that GlobalReAlloc is free to move it. A NULL result becomes a memory exception in
// GrowFile.
BYTE* CSharedFile::Realloc(BYTE*, SIZE_T nBytes)
{
    if (!m_bAllowGrow) return NULL;
    ::GlobalUnlock(m_hGlobalMemory);
    HGLOBAL hNew = ::GlobalReAlloc(m_hGlobalMemory, nBytes, m_nAllocFlags);
    if (hNew == NULL)
    {
        // The old block is still there; keep it locked as the file's buffer.
        ::GlobalLock(m_hGlobalMemory);
        return NULL;
    }
    m_hGlobalMemory = hNew;
    return static_cast<BYTE*>(::GlobalLock(m_hGlobalMemory));
}

void CSharedFile::Free(BYTE*)
{
    ::GlobalUnlock(m_hGlobalMemory);
    ::GlobalFree(m_hGlobalMemory);
    m_hGlobalMemory = NULL;
}

// The lock taken by Alloc, Realloc or SetHandle is released, and the caller becomes responsible
// for freeing the handle.
HGLOBAL CSharedFile::Detach()
{
    HGLOBAL hMem = m_hGlobalMemory;
    if (hMem != NULL) ::GlobalUnlock(hMem);
    m_hGlobalMemory = NULL;
    m_lpBuffer = NULL;
    m_nFileSize = 0;
    m_nBufferSize = 0;
    m_nPosition = 0;
    return hMem;
}

void CSharedFile::SetHandle(HGLOBAL hGlobalMemory, BOOL bAllowGrow)
{
    if (m_hGlobalMemory != NULL) AfxThrowNotSupportedException(); // already holds a block
    if (hGlobalMemory == NULL) AfxThrowInvalidArgException();
    m_hGlobalMemory = hGlobalMemory;
    m_lpBuffer = static_cast<BYTE*>(::GlobalLock(hGlobalMemory));
    // The whole block counts as file content. GlobalSize can exceed the size first asked for, so
    // the length may include some padding.
    m_nBufferSize = m_nFileSize = ::GlobalSize(hGlobalMemory);
    m_nPosition = 0;
    m_bAllowGrow = bAllowGrow;
    // The file now owns the block, and Close frees it unless Detach is called first.
    m_bAutoDelete = TRUE;
}
