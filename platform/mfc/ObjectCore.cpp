// CObject and run-time class information; the diagnostics behind ASSERT and TRACE.
#include "afx.h"

#include "StringFormat.h"

// CObject has no base: its record ends the chain.
const CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), 0xFFFF, NULL, NULL};

namespace
{
// Head of the class list. Zero-initialised before any constructor runs, and every
// AFX_CLASSINIT is a static object, so the list is complete once main starts.
AFX_CLASSINIT* g_firstClass;
} // namespace

// The record goes in front of the list: m_pNext takes the old head before the body replaces it.
// Later constructions therefore come first in a search.
AFX_CLASSINIT::AFX_CLASSINIT(const CRuntimeClass* pNewClass) : m_pClass(pNewClass), m_pNext(g_firstClass)
{
    g_firstClass = this;
}

CObject::~CObject() {}

CRuntimeClass* CObject::GetRuntimeClass() const { return RUNTIME_CLASS(CObject); }

BOOL CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }

void CObject::AssertValid() const {}

CObject* CRuntimeClass::CreateObject() const
{
    if (m_pfnCreateObject == NULL)
    {
        TRACE(_T("Error: trying to create an object of the non-dynamic class %hs.\n"), m_lpszClassName);
        return NULL;
    }
    return (*m_pfnCreateObject)();
}

// The walk starts at the class itself, so a class counts as derived from itself. Records are
// compared by address, not by name, and a NULL argument gives FALSE.
BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    for (const CRuntimeClass* p = this; p != NULL; p = p->m_pBaseClass)
        if (p == pBaseClass) return TRUE;
    return FALSE;
}

CRuntimeClass* PASCAL CRuntimeClass::FromName(LPCSTR lpszClassName)
{
    if (lpszClassName == NULL) return NULL;
    // The record of CObject is defined directly above without an AFX_CLASSINIT, so the list walk
    // would not find it.
    if (strcmp(lpszClassName, "CObject") == 0) return RUNTIME_CLASS(CObject);
    for (AFX_CLASSINIT* p = g_firstClass; p != NULL; p = p->m_pNext)
        if (strcmp(p->m_pClass->m_lpszClassName, lpszClassName) == 0) return const_cast<CRuntimeClass*>(p->m_pClass);
    return NULL;
}

CRuntimeClass* PASCAL CRuntimeClass::FromName(LPCWSTR lpszClassName)
{
    if (lpszClassName == NULL) return NULL;
    // The converted string lives until the end of the full expression, which covers the whole
    // inner call; the inner lookup keeps no pointer to it.
    return FromName(AfxStringDetail::WideToAnsi(lpszClassName, -1).c_str());
}

CObject* PASCAL CRuntimeClass::CreateObject(LPCSTR lpszClassName)
{
    CRuntimeClass* pClass = FromName(lpszClassName);
    // NULL can mean an unknown name or a class that cannot be created by name.
    return pClass != NULL ? pClass->CreateObject() : NULL;
}

CObject* PASCAL CRuntimeClass::CreateObject(LPCWSTR lpszClassName)
{
    CRuntimeClass* pClass = FromName(lpszClassName);
    return pClass != NULL ? pClass->CreateObject() : NULL;
}

CObject* AFXAPI AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject)
{
    return pObject != NULL && pObject->IsKindOf(pClass) ? pObject : NULL;
}

// The check is only diagnostic: a mismatch is reported, but the pointer comes back unchanged. Use
// AfxDynamicDownCast where a wrong type should give NULL.
CObject* AFXAPI AfxStaticDownCast(CRuntimeClass* pClass, CObject* pObject)
{
    if (pObject != NULL && !pObject->IsKindOf(pClass) && AfxAssertFailedLine(__FILE__, __LINE__)) ::DebugBreak();
    return pObject;
}

// ---------------------------------------------------------------------------------------------
// Diagnostics
// ---------------------------------------------------------------------------------------------
void AFX_CDECL AfxTraceUnpacked(LPCTSTR lpszFormat, ...)
{
    if (lpszFormat == NULL) return;
    va_list args;
    va_start(args, lpszFormat);
    CString text;
    text.FormatV(lpszFormat, args);
    va_end(args);
    ::OutputDebugStringW(text);
}

// Returns whether a debugger is attached, so callers break only then. Otherwise the failure is
// logged and the program runs on.
BOOL AFXAPI AfxAssertFailedLine(LPCSTR lpszFileName, int nLine)
{
    CString text;
    text.Format(L"Assertion failed: %hs(%d)\n", lpszFileName != NULL ? lpszFileName : "?", nLine);
    ::OutputDebugStringW(text);
    return ::IsDebuggerPresent();
}

void AFXAPI AfxAssertValidObject(const CObject* pOb, LPCSTR lpszFileName, int nLine)
{
    if (pOb == NULL)
    {
        // NULL has to be caught here, since AssertValid is called through the pointer.
        if (AfxAssertFailedLine(lpszFileName, nLine)) ::DebugBreak();
        return;
    }
    pOb->AssertValid();
}
