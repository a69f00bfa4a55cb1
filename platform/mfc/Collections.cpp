// Non-template parts of the collections: block allocation, string hashing, run-time classes.
#include "afxtempl.h"

// Holds the parts of the collections that need no template: block allocation, key hashing,
// run-time class records and the key lookups of two string maps. CPlex::Create links a new block
// in front of the caller's chain and leaves head unchanged when it throws for a zero size or lack
// of memory. FreeDataChain releases raw memory from a block to the chain's end and runs no element
// destructors, so elements must be destroyed beforehand.
CPlex* PASCAL CPlex::Create(CPlex*& head, UINT_PTR nMax, UINT_PTR cbElement)
{
    if (nMax == 0 || cbElement == 0) AfxThrowInvalidArgException();
    // One allocation: the header, then nMax elements.
    void* p = ::operator new(sizeof(CPlex) + nMax * cbElement, std::nothrow);
    if (p == NULL) AfxThrowMemoryException();
    CPlex* pBlock = static_cast<CPlex*>(p);
    pBlock->pNext = head;
    head = pBlock;
    return pBlock;
}

void CPlex::FreeDataChain()
{
    CPlex* p = this;
    while (p != NULL)
    {
        // Read before the delete, since the link lives inside the block being freed.
        CPlex* pNext = p->pNext;
        ::operator delete(static_cast<void*>(p));
        p = pNext;
    }
}

namespace
{
// Multiplies by 33 and adds the next character: "ab" gives 97 * 33 + 98 = 3299. The unsigned cast
// keeps narrow characters above 127 from being sign-extended.
template <typename T> UINT HashCharacters(const T* key)
{
    if (key == NULL) AfxThrowInvalidArgException();
    UINT nHash = 0;
    while (*key)
        nHash = (nHash << 5) + nHash + static_cast<UINT>(static_cast<typename std::make_unsigned<T>::type>(*key++));
    return nHash;
}
} // namespace

template <> UINT AFXAPI HashKey<LPCWSTR>(LPCWSTR key) { return HashCharacters(key); }
template <> UINT AFXAPI HashKey<LPCSTR>(LPCSTR key) { return HashCharacters(key); }
// Hashes the characters, so a string object and a plain pointer to the same text give the same
// value.
template <> UINT AFXAPI HashKey<const CStringW&>(const CStringW& key) { return HashCharacters(key.GetString()); }
template <> UINT AFXAPI HashKey<const CStringA&>(const CStringA& key) { return HashCharacters(key.GetString()); }
template <> UINT AFXAPI HashKey<CStringW&>(CStringW& key) { return HashCharacters(key.GetString()); }
template <> UINT AFXAPI HashKey<CStringA&>(CStringA& key) { return HashCharacters(key.GetString()); }
template <> UINT AFXAPI HashKey<CStringW>(CStringW key) { return HashCharacters(key.GetString()); }
template <> UINT AFXAPI HashKey<CStringA>(CStringA key) { return HashCharacters(key.GetString()); }
// Folds the high half into the low one: 0x0000000100000002 gives 2 ^ 1 = 3.
template <> UINT AFXAPI HashKey<__int64>(__int64 key)
{
    return static_cast<UINT>(key) ^ static_cast<UINT>(static_cast<unsigned __int64>(key) >> 32);
}

IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_SERIAL(CObArray, CObject, 0)
IMPLEMENT_SERIAL(CStringArray, CObject, 0)
IMPLEMENT_SERIAL(CDWordArray, CObject, 0)
IMPLEMENT_DYNAMIC(CUIntArray, CObject)
IMPLEMENT_SERIAL(CByteArray, CObject, 0)
IMPLEMENT_SERIAL(CWordArray, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_SERIAL(CObList, CObject, 0)
IMPLEMENT_SERIAL(CStringList, CObject, 0)
IMPLEMENT_DYNAMIC(CMapStringToPtr, CObject)
IMPLEMENT_SERIAL(CMapStringToString, CObject, 0)
IMPLEMENT_DYNAMIC(CMapPtrToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapWordToPtr, CObject)

BOOL CMapStringToPtr::LookupKey(LPCTSTR key, LPCTSTR& rKey) const
{
    const CPair* pPair = PLookup(key);
    if (pPair == NULL) return FALSE;
    // Points at the key kept in the map, not at the caller's text, so it lasts no longer than that
    // entry. On a miss rKey is left untouched.
    rKey = pPair->key;
    return TRUE;
}

BOOL CMapStringToString::LookupKey(LPCTSTR key, LPCTSTR& rKey) const
{
    const CPair* pPair = PLookup(key);
    if (pPair == NULL) return FALSE;
    rKey = pPair->key;
    return TRUE;
}
