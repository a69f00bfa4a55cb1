// The exception classes and the AfxThrow functions.
#include "afx.h"

#include <errno.h>

// Defined with the application classes; declared here without defaults to stay compatible
// with the declaration in afxwin.h.
int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp);

// Defines exceptions that are thrown as pointers and know how to describe and free themselves. A
// handler catches a CException*, may call ReportError, which asks the virtual GetErrorMessage for
// a text and shows it, and finishes with Delete. Simple exceptions take their text from a string
// resource or a built-in default, while CFileException picks one by cause and puts the file name
// in. The AfxThrow functions create the objects, on the heap except for the out-of-memory one,
// which is static.
IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CSimpleException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CSimpleException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CSimpleException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CSimpleException)
IMPLEMENT_DYNAMIC(CResourceException, CSimpleException)
IMPLEMENT_DYNAMIC(CUserException, CSimpleException)
IMPLEMENT_DYNAMIC(CFileException, CException)

namespace
{

// Copies text into a caller's buffer, truncating; returns FALSE when there is no room at all.
BOOL CopyMessage(LPCTSTR text, LPTSTR lpszError, UINT nMaxError)
{
    if (lpszError == NULL || nMaxError == 0) return FALSE;
    // lstrcpynW counts the terminating null in its limit: with room for 5, "Out of memory."
    // becomes "Out " and the null. A cut text still returns TRUE.
    lstrcpynW(lpszError, text, static_cast<int>(nMaxError));
    return TRUE;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CException
// ---------------------------------------------------------------------------------------------
CException::CException() : m_bAutoDelete(TRUE) {}
CException::CException(BOOL bAutoDelete) : m_bAutoDelete(bAutoDelete) {}
CException::~CException() {}

// Handlers call this instead of using delete, because an exception built with bAutoDelete FALSE,
// such as the static out-of-memory one, must not be freed. After the call the pointer must not be
// used.
void CException::Delete()
{
    if (m_bAutoDelete > 0) delete this;
}

// The base class has no text: it clears the outputs that were passed and returns FALSE, which
// sends ReportError to its fallback. Either pointer may be NULL.
BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    if (pnHelpContext != NULL) *pnHelpContext = 0;
    if (lpszError != NULL && nMaxError > 0) *lpszError = 0;
    return FALSE;
}

int CException::ReportError(UINT nType, UINT nMessageID)
{
    // A longer message is cut to 511 characters and the terminating null.
    TCHAR message[512];
    UINT helpContext = 0;
    if (GetErrorMessage(message, _countof(message), &helpContext)) return AfxMessageBox(message, nType, helpContext);
    CString text;
    // nMessageID is only a fallback for exceptions without a text of their own. If it is 0 or
    // cannot be loaded, the fixed sentence is shown, so the box does not come up empty.
    if (nMessageID == 0 || !text.LoadString(nMessageID)) text = _T("No error message is available.");
    return AfxMessageBox(text, nType, helpContext);
}

// ---------------------------------------------------------------------------------------------
// Simple exceptions
// ---------------------------------------------------------------------------------------------
CSimpleException::CSimpleException() : CException(TRUE), m_nResourceID(0) {}
CSimpleException::CSimpleException(BOOL bAutoDelete) : CException(bAutoDelete), m_nResourceID(0) {}
CSimpleException::~CSimpleException() {}

// NULL means there is no built-in text; GetErrorMessage then returns FALSE unless a resource
// string was found.
LPCTSTR CSimpleException::GetDefaultMessage() const { return NULL; }

// Tries the string resource first, then the class's default text. A resource ID that fails to load
// is no error by itself, as the default still applies. With neither, the buffer is emptied and
// FALSE returned.
BOOL CSimpleException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    if (pnHelpContext != NULL) *pnHelpContext = 0;
    CString resource;
    if (m_nResourceID != 0 && resource.LoadString(m_nResourceID)) return CopyMessage(resource, lpszError, nMaxError);
    LPCTSTR text = GetDefaultMessage();
    if (text == NULL)
    {
        if (lpszError != NULL && nMaxError > 0) *lpszError = 0;
        return FALSE;
    }
    return CopyMessage(text, lpszError, nMaxError);
}

CMemoryException::CMemoryException() {}
CMemoryException::CMemoryException(BOOL bAutoDelete, UINT nResourceID) : CSimpleException(bAutoDelete)
{
    // Assigned in the body because m_nResourceID belongs to the base class, whose constructor has
    // just set it to 0. A nonzero ID takes precedence over the default message below.
    m_nResourceID = nResourceID;
}
CMemoryException::~CMemoryException() {}
LPCTSTR CMemoryException::GetDefaultMessage() const { return _T("Out of memory."); }

CNotSupportedException::CNotSupportedException() {}
CNotSupportedException::CNotSupportedException(BOOL bAutoDelete, UINT nResourceID) : CSimpleException(bAutoDelete)
{
    m_nResourceID = nResourceID;
}
CNotSupportedException::~CNotSupportedException() {}
LPCTSTR CNotSupportedException::GetDefaultMessage() const { return _T("An unsupported operation was attempted."); }

CInvalidArgException::CInvalidArgException() {}
CInvalidArgException::CInvalidArgException(BOOL bAutoDelete, UINT nResourceID) : CSimpleException(bAutoDelete)
{
    m_nResourceID = nResourceID;
}
CInvalidArgException::~CInvalidArgException() {}
LPCTSTR CInvalidArgException::GetDefaultMessage() const { return _T("Encountered an improper argument."); }

CResourceException::CResourceException() {}
CResourceException::CResourceException(BOOL bAutoDelete, UINT nResourceID) : CSimpleException(bAutoDelete)
{
    m_nResourceID = nResourceID;
}
CResourceException::~CResourceException() {}
LPCTSTR CResourceException::GetDefaultMessage() const { return _T("A required resource was unavailable."); }

CUserException::CUserException() {}
CUserException::CUserException(BOOL bAutoDelete, UINT nResourceID) : CSimpleException(bAutoDelete)
{
    m_nResourceID = nResourceID;
}
CUserException::~CUserException() {}

// ---------------------------------------------------------------------------------------------
// CFileException
// ---------------------------------------------------------------------------------------------
CFileException::CFileException(int cause, LONG lOsError, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName)
{
}

CFileException::~CFileException() {}

// Folds many Windows error codes into the few causes of CFileException: ERROR_CRC and
// ERROR_NOT_READY both become hardIO, for example. The mapping cannot be reversed, which is why
// ThrowOsError stores the original code beside the cause. A code that is not listed becomes
// genericException.
int PASCAL CFileException::OsErrorToException(LONG lOsError)
{
    switch (lOsError)
    {
        case NO_ERROR: return none;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_NO_MORE_FILES: return fileNotFound;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_BAD_PATHNAME:
        case ERROR_INVALID_NAME:
        case ERROR_DIRECTORY:
        case ERROR_BAD_NETPATH:
        case ERROR_FILENAME_EXCED_RANGE: return badPath;
        case ERROR_TOO_MANY_OPEN_FILES: return tooManyOpenFiles;
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
        // A file that already exists is reported as accessDenied, so a caller that must tell the
        // two apart has to look at m_lOsError.
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
        case ERROR_CANNOT_MAKE: return accessDenied;
        case ERROR_INVALID_HANDLE: return invalidFile;
        case ERROR_CURRENT_DIRECTORY: return removeCurrentDir;
        case ERROR_SEEK:
        case ERROR_NEGATIVE_SEEK:
        case ERROR_SEEK_ON_DEVICE: return badSeek;
        case ERROR_BAD_UNIT:
        case ERROR_NOT_READY:
        case ERROR_CRC:
        case ERROR_SECTOR_NOT_FOUND:
        case ERROR_WRITE_FAULT:
        case ERROR_READ_FAULT:
        case ERROR_GEN_FAILURE: return hardIO;
        case ERROR_SHARING_VIOLATION:
        case ERROR_SHARING_BUFFER_EXCEEDED: return sharingViolation;
        case ERROR_LOCK_VIOLATION:
        case ERROR_DRIVE_LOCKED:
        case ERROR_LOCK_FAILED: return lockViolation;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return diskFull;
        case ERROR_HANDLE_EOF: return endOfFile;
        default: return genericException;
    }
}

// Does the same for the errno values of the C runtime. These numbers overlap with Windows error
// codes, so a value must go to the function that matches its source.
int PASCAL CFileException::ErrnoToException(int nErrno)
{
    switch (nErrno)
    {
        case EPERM:
        case EACCES: return accessDenied;
        case EBADF: return invalidFile;
        case EDEADLOCK: return sharingViolation;
        case EMFILE: return tooManyOpenFiles;
        case ENOENT:
        case ENFILE: return fileNotFound;
        case ENOSPC: return diskFull;
        case EINVAL:
        case EIO: return hardIO;
        default: return genericException;
    }
}

// Does not return. The code is passed in by the caller, who must read GetLastError before another
// call can change it.
void PASCAL CFileException::ThrowOsError(LONG lOsError, LPCTSTR lpszFileName)
{
    AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

void PASCAL CFileException::ThrowErrno(int nErrno, LPCTSTR lpszFileName)
{
    // The errno value is stored where ThrowOsError puts a Windows code, so m_lOsError alone does
    // not tell which kind it holds.
    AfxThrowFileException(ErrnoToException(nErrno), nErrno, lpszFileName);
}

BOOL CFileException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    // Indexed directly by cause, so the order must follow the cause values; a new cause needs its
    // text at the matching place.
    static const LPCTSTR kMessages[] = {
        _T("No error occurred while accessing %1."),
        _T("An unexpected error occurred while accessing %1."),
        _T("%1 was not found."),
        _T("%1 contains an incorrect path."),
        _T("%1 could not be opened because there are too many open files."),
        _T("Access to %1 was denied."),
        _T("An incorrect file handle was associated with %1."),
        _T("%1 could not be removed because it is the current directory."),
        _T("%1 could not be created because the directory is full."),
        _T("Seek failed on %1."),
        _T("A hardware I/O error was reported while accessing %1."),
        _T("A sharing violation occurred while accessing %1."),
        _T("A locking violation occurred while accessing %1."),
        _T("Disk full while accessing %1."),
        _T("An attempt was made to access %1 past its end."),
    };
    if (pnHelpContext != NULL) *pnHelpContext = 0;
    // A cause outside the table, such as -1, is shown as genericException instead of reading past
    // the array.
    int cause = m_cause >= 0 && m_cause < static_cast<int>(_countof(kMessages)) ? m_cause : genericException;
    CString text = kMessages[cause];
    // The temporary CString lives until the end of this statement, so its pointer stays valid
    // during Replace. For a.txt, "%1 was not found." becomes "a.txt was not found."
    text.Replace(_T("%1"),
                 m_strFileName.IsEmpty() ? CString(_T("an unnamed file")).GetString() : m_strFileName.GetString());
    return CopyMessage(text, lpszError, nMaxError);
}

// ---------------------------------------------------------------------------------------------
// AfxThrow functions
// ---------------------------------------------------------------------------------------------
void AFXAPI AfxThrowMemoryException()
{
    // Allocating may be what failed: throw a static instance that Delete() leaves alone.
    static CMemoryException memoryException(FALSE);
    // Throws the address of the one static object, so every such throw shares it and a handler
    // should not store anything in it.
    throw &memoryException;
}

// Made with the default constructor, which turns automatic deletion on, so the handler that ends
// the exception has to call Delete or the object leaks. The same holds for the throw functions
// below.
void AFXAPI AfxThrowNotSupportedException() { throw new CNotSupportedException; }

void AFXAPI AfxThrowInvalidArgException() { throw new CInvalidArgException; }

void AFXAPI AfxThrowResourceException() { throw new CResourceException; }

void AFXAPI AfxThrowUserException() { throw new CUserException; }

void AFXAPI AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName)
{
    // The cause is taken as given and not derived from lOsError; ThrowOsError and ThrowErrno work
    // it out before they come here.
    throw new CFileException(cause, lOsError, lpszFileName);
}
