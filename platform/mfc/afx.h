// afx.h - core of the MFC-compatible layer: objects and run-time classes, exceptions,
// diagnostics, strings, files and time. Unicode only.
#pragma once

#if !defined(UNICODE) || !defined(_UNICODE)
#error "The MFC-compatible layer is built for Unicode only (define UNICODE and _UNICODE)."
#endif

#include <windows.h>
#include <tchar.h>
#include <stddef.h>
#include <stdarg.h>
#include <string.h>
#include <wchar.h>
#include <new>

// ---------------------------------------------------------------------------------------------
// Basic macros and types
// ---------------------------------------------------------------------------------------------
#ifndef AFX_INLINE
#define AFX_INLINE inline
#endif
#ifndef AFXAPI
#define AFXAPI __stdcall
#endif
#ifndef AFX_CDECL
#define AFX_CDECL __cdecl
#endif
#define AFX_STATIC static
#define AFX_STATIC_DATA static
#define AFX_DATA
#define AFX_CORE_DATA
#define AFX_API
#define AFX_NOVTABLE
#define AFX_COMDAT
#define AFX_NOINLINE __attribute__((noinline))
#define afx_msg

// Opaque iteration handle of the list and map collections.
struct __POSITION {};
typedef __POSITION* POSITION;
#define BEFORE_START_POSITION ((POSITION)-1L)

#ifndef _countof
#define _countof(array) (sizeof(array) / sizeof((array)[0]))
#endif

class CObject;
class CArchive;
struct CRuntimeClass;

// ---------------------------------------------------------------------------------------------
// Diagnostics. As in MFC: ASSERT/TRACE are active only in debug builds (_DEBUG); VERIFY always
// evaluates its argument. The functions behind them exist in every build.
// ---------------------------------------------------------------------------------------------
void AFX_CDECL AfxTrace(LPCTSTR lpszFormat, ...);
// Writes the failure to the debugger output; returns TRUE when a debugger is present and should break.
BOOL AFXAPI AfxAssertFailedLine(LPCSTR lpszFileName, int nLine);
void AFXAPI AfxAssertValidObject(const CObject* pOb, LPCSTR lpszFileName, int nLine);

#ifdef _DEBUG
#define TRACE AfxTrace
#define ASSERT(f) \
  do { if (!(f) && AfxAssertFailedLine(__FILE__, __LINE__)) ::DebugBreak(); } while (0)
#define VERIFY(f) ASSERT(f)
#define ASSERT_VALID(pOb) (::AfxAssertValidObject((pOb), __FILE__, __LINE__))
#define DEBUG_ONLY(f) (f)
#else
#define TRACE(...) ((void)0)
#define ASSERT(f) ((void)0)
#define VERIFY(f) ((void)(f))
#define ASSERT_VALID(pOb) ((void)0)
#define DEBUG_ONLY(f) ((void)0)
#endif
#define TRACE0(sz) TRACE(_T("%s"), _T(sz))
#define TRACE1(sz, p1) TRACE(_T(sz), p1)
#define TRACE2(sz, p1, p2) TRACE(_T(sz), p1, p2)
#define TRACE3(sz, p1, p2, p3) TRACE(_T(sz), p1, p2, p3)
#define ASSERT_KINDOF(class_name, object) ASSERT((object)->IsKindOf(RUNTIME_CLASS(class_name)))
#define DEBUG_NEW new

// MFC 8's argument checks: in every build a failed check throws CInvalidArgException.
#define ENSURE_THROW(cond, exception) \
  do { if (!(cond)) { exception; } } while (0)
#define ENSURE(cond) ENSURE_THROW(cond, ::AfxThrowInvalidArgException())
#define ENSURE_ARG(cond) ENSURE_THROW(cond, ::AfxThrowInvalidArgException())
#define ENSURE_VALID(pOb) ENSURE_THROW((pOb) != NULL, ::AfxThrowInvalidArgException())

// ---------------------------------------------------------------------------------------------
// Application-level accessors (defined with the application classes).
// ---------------------------------------------------------------------------------------------
HINSTANCE AFXAPI AfxGetInstanceHandle();
HINSTANCE AFXAPI AfxGetResourceHandle();

#include "afxstr.h"

// ---------------------------------------------------------------------------------------------
// Run-time class information
// ---------------------------------------------------------------------------------------------
struct CRuntimeClass {
  LPCSTR m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;  // 0xFFFF for classes that are not serializable
  CObject* (PASCAL* m_pfnCreateObject)();
  const CRuntimeClass* m_pBaseClass;

  CObject* CreateObject() const;
  BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;

  // Classes made with IMPLEMENT_DYNAMIC/DYNCREATE/SERIAL are found by name.
  static CRuntimeClass* PASCAL FromName(LPCSTR lpszClassName);
  static CRuntimeClass* PASCAL FromName(LPCWSTR lpszClassName);
  static CObject* PASCAL CreateObject(LPCSTR lpszClassName);
  static CObject* PASCAL CreateObject(LPCWSTR lpszClassName);
};

// Links a run-time class into the process-wide list used by CRuntimeClass::FromName.
struct AFX_CLASSINIT {
  explicit AFX_CLASSINIT(const CRuntimeClass* pNewClass);
  const CRuntimeClass* m_pClass;
  AFX_CLASSINIT* m_pNext;
};

#define RUNTIME_CLASS(class_name) ((CRuntimeClass*)(&class_name::class##class_name))

#define DECLARE_DYNAMIC(class_name)                 \
 public:                                            \
  static const CRuntimeClass class##class_name;     \
  virtual CRuntimeClass* GetRuntimeClass() const;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* PASCAL CreateObject();

#define DECLARE_SERIAL(class_name) DECLARE_DYNCREATE(class_name)

#define IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)                    \
  const CRuntimeClass class_name::class##class_name = {#class_name, sizeof(class class_name),   \
                                                       wSchema, pfnNew,                         \
                                                       RUNTIME_CLASS(base_class_name)};         \
  static const AFX_CLASSINIT _init_##class_name(RUNTIME_CLASS(class_name));                    \
  CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, NULL)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                   \
  CObject* PASCAL class_name::CreateObject() { return new class_name; }    \
  IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)             \
  CObject* PASCAL class_name::CreateObject() { return new class_name; }    \
  IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject)

// ---------------------------------------------------------------------------------------------
// CObject
// ---------------------------------------------------------------------------------------------
class CObject {
 public:
  virtual CRuntimeClass* GetRuntimeClass() const;
  virtual ~CObject() = 0;

 protected:
  CObject() {}

 private:
  CObject(const CObject&) = delete;
  void operator=(const CObject&) = delete;

 public:
  BOOL IsSerializable() const;
  BOOL IsKindOf(const CRuntimeClass* pClass) const;

  // The framework's default stores and loads nothing.
  virtual void Serialize(CArchive& ar);
  virtual void AssertValid() const;

  static const CRuntimeClass classCObject;
};

// ---------------------------------------------------------------------------------------------
// Exceptions. Thrown as pointers (throw new CXxxException); the catcher calls Delete().
// ---------------------------------------------------------------------------------------------
class CException : public CObject {
  DECLARE_DYNAMIC(CException)
 public:
  CException();
  explicit CException(BOOL bAutoDelete);
  virtual ~CException() = 0;

  // Frees the exception if it was allocated (auto-delete); static instances stay.
  void Delete();

  virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const;
  virtual int ReportError(UINT nType = MB_OK, UINT nMessageID = 0);

  BOOL m_bAutoDelete;
};

// Exceptions whose message is a fixed text.
class CSimpleException : public CException {
  DECLARE_DYNAMIC(CSimpleException)
 public:
  CSimpleException();
  explicit CSimpleException(BOOL bAutoDelete);
  virtual ~CSimpleException();
  BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const override;

 protected:
  virtual LPCTSTR GetDefaultMessage() const;
};

class CMemoryException : public CSimpleException {
  DECLARE_DYNAMIC(CMemoryException)
 public:
  CMemoryException();
  CMemoryException(BOOL bAutoDelete, UINT nResourceID = 0);
  virtual ~CMemoryException();

 protected:
  LPCTSTR GetDefaultMessage() const override;
};

class CNotSupportedException : public CSimpleException {
  DECLARE_DYNAMIC(CNotSupportedException)
 public:
  CNotSupportedException();
  CNotSupportedException(BOOL bAutoDelete, UINT nResourceID = 0);
  virtual ~CNotSupportedException();

 protected:
  LPCTSTR GetDefaultMessage() const override;
};

class CInvalidArgException : public CSimpleException {
  DECLARE_DYNAMIC(CInvalidArgException)
 public:
  CInvalidArgException();
  CInvalidArgException(BOOL bAutoDelete, UINT nResourceID = 0);
  virtual ~CInvalidArgException();

 protected:
  LPCTSTR GetDefaultMessage() const override;
};

class CResourceException : public CSimpleException {
  DECLARE_DYNAMIC(CResourceException)
 public:
  CResourceException();
  CResourceException(BOOL bAutoDelete, UINT nResourceID = 0);
  virtual ~CResourceException();

 protected:
  LPCTSTR GetDefaultMessage() const override;
};

// Signals an operation the user stopped; the framework reports nothing for it.
class CUserException : public CSimpleException {
  DECLARE_DYNAMIC(CUserException)
 public:
  CUserException();
  CUserException(BOOL bAutoDelete, UINT nResourceID = 0);
  virtual ~CUserException();
};

class CFileException : public CException {
  DECLARE_DYNAMIC(CFileException)
 public:
  enum {
    none,
    genericException,
    fileNotFound,
    badPath,
    tooManyOpenFiles,
    accessDenied,
    invalidFile,
    removeCurrentDir,
    directoryFull,
    badSeek,
    hardIO,
    sharingViolation,
    lockViolation,
    diskFull,
    endOfFile
  };

  CFileException(int cause = CFileException::none, LONG lOsError = -1, LPCTSTR lpszArchiveName = NULL);
  virtual ~CFileException();

  static int PASCAL OsErrorToException(LONG lOsError);
  static int PASCAL ErrnoToException(int nErrno);
  [[noreturn]] static void PASCAL ThrowOsError(LONG lOsError, LPCTSTR lpszFileName = NULL);
  [[noreturn]] static void PASCAL ThrowErrno(int nErrno, LPCTSTR lpszFileName = NULL);

  BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const override;

  int m_cause;
  LONG m_lOsError;
  CString m_strFileName;
};

[[noreturn]] void AFXAPI AfxThrowMemoryException();
[[noreturn]] void AFXAPI AfxThrowNotSupportedException();
[[noreturn]] void AFXAPI AfxThrowInvalidArgException();
[[noreturn]] void AFXAPI AfxThrowResourceException();
[[noreturn]] void AFXAPI AfxThrowUserException();
[[noreturn]] void AFXAPI AfxThrowFileException(int cause, LONG lOsError = -1, LPCTSTR lpszFileName = NULL);

