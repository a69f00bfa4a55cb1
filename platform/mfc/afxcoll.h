// afxcoll.h - the classic collections of the MFC-compatible layer, each with its own run-time
// class. They share the templates' implementation.
#pragma once

#include "afxtempl.h"

// ---------------------------------------------------------------------------------------------
// Arrays
// ---------------------------------------------------------------------------------------------
class CPtrArray : public CArray<void*, void*>
{
    // Run-time class information only, not serialization: a stored void* is an address that means
    // nothing once read back in another run.
    DECLARE_DYNAMIC(CPtrArray)
public:
    // BASE_TYPE is what an element is stored as, BASE_ARG_TYPE what callers pass in. Both repeat
    // the template arguments by hand, so change them together with the base class; the compiler
    // does not check that they agree.
    typedef void* BASE_TYPE;
    typedef void* BASE_ARG_TYPE;
};

// Holds bare pointers: removing an element or destroying the array does not delete the CObject, so
// its owner must.
class CObArray : public CArray<CObject*, CObject*>
{
    DECLARE_SERIAL(CObArray)
public:
    typedef CObject* BASE_TYPE;
    typedef CObject* BASE_ARG_TYPE;
};

// Takes LPCTSTR but stores CString, so each element has its own text and the caller's buffer may
// change or go away after the call.
class CStringArray : public CArray<CString, LPCTSTR>
{
    DECLARE_SERIAL(CStringArray)
public:
    typedef CString BASE_TYPE;
    typedef LPCTSTR BASE_ARG_TYPE;
};

class CDWordArray : public CArray<DWORD, DWORD>
{
    DECLARE_SERIAL(CDWordArray)
public:
    typedef DWORD BASE_TYPE;
    typedef DWORD BASE_ARG_TYPE;
};

class CUIntArray : public CArray<UINT, UINT>
{
    DECLARE_DYNAMIC(CUIntArray)
public:
    typedef UINT BASE_TYPE;
    typedef UINT BASE_ARG_TYPE;
};

// Arguments narrow to 8 bits before they are stored: 300 becomes 44.
class CByteArray : public CArray<BYTE, BYTE>
{
    DECLARE_SERIAL(CByteArray)
public:
    typedef BYTE BASE_TYPE;
    typedef BYTE BASE_ARG_TYPE;
};

class CWordArray : public CArray<WORD, WORD>
{
    DECLARE_SERIAL(CWordArray)
public:
    typedef WORD BASE_TYPE;
    typedef WORD BASE_ARG_TYPE;
};

// ---------------------------------------------------------------------------------------------
// Lists (the constructor's argument is the number of nodes allocated per block)
// ---------------------------------------------------------------------------------------------
class CPtrList : public CList<void*, void*>
{
    DECLARE_DYNAMIC(CPtrList)
public:
    typedef void* BASE_TYPE;
    typedef void* BASE_ARG_TYPE;
    // The block size affects allocation, not capacity: with the default 10, an eleventh node needs
    // a second block. Being explicit, it keeps an integer from converting silently to a list.
    explicit CPtrList(INT_PTR nBlockSize = 10) : CList<void*, void*>(nBlockSize) {}
};

class CObList : public CList<CObject*, CObject*>
{
    DECLARE_SERIAL(CObList)
public:
    typedef CObject* BASE_TYPE;
    typedef CObject* BASE_ARG_TYPE;
    // The default argument also makes this the no-argument constructor that DECLARE_SERIAL needs
    // to create the object when loading from an archive.
    explicit CObList(INT_PTR nBlockSize = 10) : CList<CObject*, CObject*>(nBlockSize) {}
};

class CStringList : public CList<CString, LPCTSTR>
{
    DECLARE_SERIAL(CStringList)
public:
    typedef CString BASE_TYPE;
    typedef LPCTSTR BASE_ARG_TYPE;
    explicit CStringList(INT_PTR nBlockSize = 10) : CList<CString, LPCTSTR>(nBlockSize) {}
};

// ---------------------------------------------------------------------------------------------
// Maps
// ---------------------------------------------------------------------------------------------
class CMapStringToPtr : public CMap<CString, LPCTSTR, void*, void*>
{
    DECLARE_DYNAMIC(CMapStringToPtr)
public:
    typedef CString BASE_KEY;
    typedef LPCTSTR BASE_ARG_KEY;
    typedef void* BASE_VALUE;
    typedef void* BASE_ARG_VALUE;
    // Values are untyped pointers the map does not free; release what they point to before
    // removing entries.
    explicit CMapStringToPtr(INT_PTR nBlockSize = 10) : CMap<CString, LPCTSTR, void*, void*>(nBlockSize) {}
    // The key as stored in the map.
    BOOL LookupKey(LPCTSTR key, LPCTSTR& rKey) const;
};

class CMapStringToString : public CMap<CString, LPCTSTR, CString, LPCTSTR>
{
    DECLARE_SERIAL(CMapStringToString)
public:
    typedef CString BASE_KEY;
    typedef LPCTSTR BASE_ARG_KEY;
    typedef CString BASE_VALUE;
    typedef LPCTSTR BASE_ARG_VALUE;
    explicit CMapStringToString(INT_PTR nBlockSize = 10) : CMap<CString, LPCTSTR, CString, LPCTSTR>(nBlockSize) {}
    // rKey receives a pointer, not a copy, so use it only while that entry remains in the map.
    BOOL LookupKey(LPCTSTR key, LPCTSTR& rKey) const;
};

// Keys are compared as addresses, so equal contents at two addresses make two entries.
class CMapPtrToPtr : public CMap<void*, void*, void*, void*>
{
    DECLARE_DYNAMIC(CMapPtrToPtr)
public:
    typedef void* BASE_KEY;
    typedef void* BASE_ARG_KEY;
    typedef void* BASE_VALUE;
    typedef void* BASE_ARG_VALUE;
    explicit CMapPtrToPtr(INT_PTR nBlockSize = 10) : CMap<void*, void*, void*, void*>(nBlockSize) {}
};

// Keys narrow to 16 bits: 0x10001 finds or overwrites the entry for 1.
class CMapWordToPtr : public CMap<WORD, WORD, void*, void*>
{
    DECLARE_DYNAMIC(CMapWordToPtr)
public:
    typedef WORD BASE_KEY;
    typedef WORD BASE_ARG_KEY;
    typedef void* BASE_VALUE;
    typedef void* BASE_ARG_VALUE;
    explicit CMapWordToPtr(INT_PTR nBlockSize = 10) : CMap<WORD, WORD, void*, void*>(nBlockSize) {}
};
