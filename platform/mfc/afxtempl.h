// afxtempl.h - collection templates of the MFC-compatible layer: CArray, CList, CMap and the
// typed-pointer wrappers. Index and position errors throw CInvalidArgException, as MFC 8 does.
#pragma once

#include "afx.h"

#include <new>
#include <utility>

// ---------------------------------------------------------------------------------------------
// Block allocation shared by the lists and maps: nodes come from chained blocks of a fixed
// number of elements and return to a free list; the blocks are freed when the collection empties.
// ---------------------------------------------------------------------------------------------
struct alignas(16) CPlex
{
    // Links the blocks of one collection, newest first, so that FreeDataChain on the head gives
    // back the memory of them all. Blocks are untyped, so the owning list or map runs its
    // elements' destructors before it frees the chain.
    CPlex* pNext;
    // The elements start right behind the header. alignas(16) pads the header to 16 bytes, so the
    // first element lies 16 bytes into the block, whatever the pointer size.
    void* data() { return this + 1; }
    // Allocates a block of nMax elements of cbElement bytes and links it at the front of head.
    static CPlex* PASCAL Create(CPlex*& head, UINT_PTR nMax, UINT_PTR cbElement);
    // Frees this block and every block after it.
    void FreeDataChain();
};

// ---------------------------------------------------------------------------------------------
// Element helpers (overload or specialise them for your own key types, as in MFC)
// ---------------------------------------------------------------------------------------------
template <class TYPE, class ARG_TYPE>
inline BOOL AFXAPI CompareElements(const TYPE* pElement1, const ARG_TYPE* pElement2)
{
    // Equality is whatever operator== means for the two types. A CString element and an LPCWSTR
    // argument compare by text, but two raw character pointers compare by address unless a
    // specialisation says otherwise.
    return *pElement1 == *pElement2;
}

// Meant for pointers and integers: the low four bits are dropped because they vary little between
// aligned addresses. Address 0x1230 gives 0x123, while the integers 0 to 15 all give 0 and so
// share a bucket. The cast to UINT keeps the low 32 bits.
template <class ARG_KEY> inline UINT AFXAPI HashKey(ARG_KEY key) { return static_cast<UINT>(((DWORD_PTR)key) >> 4); }

// Strings hash by their characters.
template <> UINT AFXAPI HashKey<LPCWSTR>(LPCWSTR key);
template <> UINT AFXAPI HashKey<LPCSTR>(LPCSTR key);
// CMap calls HashKey<ARG_KEY> with the argument type spelled out, so a specialisation is found
// only for exactly that type. That is why value, reference and const reference forms of each
// string class are declared separately.
template <> UINT AFXAPI HashKey<const CStringW&>(const CStringW& key);
template <> UINT AFXAPI HashKey<const CStringA&>(const CStringA& key);
template <> UINT AFXAPI HashKey<CStringW&>(CStringW& key);
template <> UINT AFXAPI HashKey<CStringA&>(CStringA& key);
template <> UINT AFXAPI HashKey<CStringW>(CStringW key);
template <> UINT AFXAPI HashKey<CStringA>(CStringA key);
template <> UINT AFXAPI HashKey<__int64>(__int64 key);

// ---------------------------------------------------------------------------------------------
// CArray
// ---------------------------------------------------------------------------------------------
template <class TYPE, class ARG_TYPE = const TYPE&> class CArray : public CObject
{
public:
    // No memory is taken until the array first gets a size above zero.
    CArray() : m_pData(NULL), m_nSize(0), m_nMaxSize(0), m_nGrowBy(0) {}
    ~CArray() { SetSize(0); }

    INT_PTR GetSize() const { return m_nSize; }
    INT_PTR GetCount() const { return m_nSize; }
    BOOL IsEmpty() const { return m_nSize == 0; }
    // Gives -1 for an empty array, so a loop that runs up to and including this index does
    // nothing.
    INT_PTR GetUpperBound() const { return m_nSize - 1; }
    // nGrowBy < 0 keeps the current growth; 0 lets the array choose (an eighth, 4 to 1024).
    void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1);
    void FreeExtra();
    void RemoveAll() { SetSize(0); }

    const TYPE& GetAt(INT_PTR nIndex) const
    {
        // Every indexed access, operator[] and ElementAt included, comes through GetAt or repeats
        // this check, so a bad index throws instead of reaching the storage.
        CheckIndex(nIndex);
        return m_pData[nIndex];
    }
    TYPE& GetAt(INT_PTR nIndex)
    {
        CheckIndex(nIndex);
        return m_pData[nIndex];
    }
    void SetAt(INT_PTR nIndex, ARG_TYPE newElement)
    {
        CheckIndex(nIndex);
        m_pData[nIndex] = newElement;
    }
    const TYPE& ElementAt(INT_PTR nIndex) const { return GetAt(nIndex); }
    TYPE& ElementAt(INT_PTR nIndex) { return GetAt(nIndex); }
    // NULL before the first element is stored and after SetSize(0). The pointer goes stale
    // whenever the storage is reallocated or freed, so fetch it again after a call that can change
    // the size.
    const TYPE* GetData() const { return m_pData; }
    TYPE* GetData() { return m_pData; }

    void SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement);
    INT_PTR Add(ARG_TYPE newElement)
    {
        INT_PTR nIndex = m_nSize;
        SetAtGrow(nIndex, newElement);
        return nIndex;
    }
    INT_PTR Append(const CArray& src);
    void Copy(const CArray& src);

    const TYPE& operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
    TYPE& operator[](INT_PTR nIndex) { return GetAt(nIndex); }

    void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1);
    void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1);
    void InsertAt(INT_PTR nStartIndex, const CArray* pNewArray);

protected:
    // One raw block with room for m_nMaxSize elements. Only the first m_nSize slots hold
    // constructed objects; the rest is uninitialised memory that must be constructed before it is
    // assigned to.
    TYPE* m_pData;
    INT_PTR m_nSize;
    INT_PTR m_nMaxSize;
    // How many slots to add when the block is full; 0 lets SetSize work it out from the current
    // size.
    INT_PTR m_nGrowBy;

private:
    void CheckIndex(INT_PTR nIndex) const
    {
        if (nIndex < 0 || nIndex >= m_nSize) AfxThrowInvalidArgException();
    }
    static void Construct(TYPE* p, INT_PTR n)
    {
        // Placement new with empty parentheses value-initialises, so numbers and pointers added by
        // SetSize start as zero.
        for (INT_PTR i = 0; i < n; ++i) ::new (static_cast<void*>(p + i)) TYPE();
    }
    static void Destroy(TYPE* p, INT_PTR n)
    {
        for (INT_PTR i = 0; i < n; ++i) p[i].~TYPE();
    }
    // Moves the elements into a new block of nNewMax elements.
    void Reallocate(INT_PTR nNewMax);
};

// Needs nNewMax to be at least m_nSize. Each element is move-constructed into the new block and
// its emptied original destroyed at once, so the old block can then be released as plain memory.
// All pointers and references to elements become stale.
template <class TYPE, class ARG_TYPE> void CArray<TYPE, ARG_TYPE>::Reallocate(INT_PTR nNewMax)
{
    TYPE* pNewData = static_cast<TYPE*>(::operator new(static_cast<size_t>(nNewMax) * sizeof(TYPE)));
    for (INT_PTR i = 0; i < m_nSize; ++i)
    {
        ::new (static_cast<void*>(pNewData + i)) TYPE(std::move(m_pData[i]));
        m_pData[i].~TYPE();
    }
    ::operator delete(m_pData);
    m_pData = pNewData;
    m_nMaxSize = nNewMax;
}

// The one place that sets the array's size upwards. It distinguishes four cases: release
// everything, first allocation, a change within the present capacity, and growth into a larger
// block. New elements are value-initialised and dropped ones destroyed.
template <class TYPE, class ARG_TYPE> void CArray<TYPE, ARG_TYPE>::SetSize(INT_PTR nNewSize, INT_PTR nGrowBy)
{
    if (nNewSize < 0) AfxThrowInvalidArgException();
    if (nGrowBy >= 0) m_nGrowBy = nGrowBy;
    if (nNewSize == 0)
    {
        if (m_pData != NULL)
        {
            Destroy(m_pData, m_nSize);
            ::operator delete(m_pData);
            m_pData = NULL;
        }
        // Size 0 gives the block back too, unlike RemoveAt, which leaves the capacity in place
        // even when it removes the last element.
        m_nSize = m_nMaxSize = 0;
    }
    else if (m_pData == NULL)
    {
        // The first block is exactly as large as asked for, unless a larger growth step was set:
        // SetSize(3, 16) reserves 16 slots and constructs 3.
        INT_PTR nAlloc = nNewSize > m_nGrowBy ? nNewSize : m_nGrowBy;
        m_pData = static_cast<TYPE*>(::operator new(static_cast<size_t>(nAlloc) * sizeof(TYPE)));
        Construct(m_pData, nNewSize);
        m_nSize = nNewSize;
        m_nMaxSize = nAlloc;
    }
    else if (nNewSize <= m_nMaxSize)
    {
        if (nNewSize > m_nSize)
            Construct(m_pData + m_nSize, nNewSize - m_nSize);
        else
            Destroy(m_pData + nNewSize, m_nSize - nNewSize);
        m_nSize = nNewSize;
    }
    else
    {
        // With automatic growth, a full array of 8 elements would grow by 8 / 8 = 1, raised to 4,
        // so adding one more gives room for 12. A full array of 100 grows by 12 to 112, and from
        // 8192 elements on the step stays at 1024. A request beyond capacity plus step is met
        // exactly.
        INT_PTR nGrowArrayBy = m_nGrowBy;
        if (nGrowArrayBy == 0)
        {
            nGrowArrayBy = m_nSize / 8;
            nGrowArrayBy = nGrowArrayBy < 4 ? 4 : (nGrowArrayBy > 1024 ? 1024 : nGrowArrayBy);
        }
        INT_PTR nNewMax = nNewSize < m_nMaxSize + nGrowArrayBy ? m_nMaxSize + nGrowArrayBy : nNewSize;
        Reallocate(nNewMax);
        // The old elements have already moved, so only the slots behind them need constructing.
        // m_nSize is raised afterwards, which keeps it from counting slots whose constructor
        // threw.
        Construct(m_pData + m_nSize, nNewSize - m_nSize);
        m_nSize = nNewSize;
    }
}

template <class TYPE, class ARG_TYPE> void CArray<TYPE, ARG_TYPE>::FreeExtra()
{
    if (m_nSize == m_nMaxSize) return;
    // Reached when RemoveAt has taken out the last element but left the block. No destructors are
    // due, because no slot holds an object.
    if (m_nSize == 0)
    {
        ::operator delete(m_pData);
        m_pData = NULL;
        m_nMaxSize = 0;
        return;
    }
    Reallocate(m_nSize);
}

// Sets an element, extending the array when the index lies at or past the end. On an array of 3,
// SetAtGrow(7, x) makes the size 8 and leaves elements 3 to 6 value-initialised. Add is the case
// where the index equals the size.
template <class TYPE, class ARG_TYPE> void CArray<TYPE, ARG_TYPE>::SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement)
{
    if (nIndex < 0) AfxThrowInvalidArgException();
    if (nIndex >= m_nSize)
    {
        // The element may live in this array: copy it before the storage moves.
        TYPE copy(newElement);
        SetSize(nIndex + 1, -1);
        m_pData[nIndex] = std::move(copy);
    }
    else
    {
        m_pData[nIndex] = newElement;
    }
}

template <class TYPE, class ARG_TYPE> INT_PTR CArray<TYPE, ARG_TYPE>::Append(const CArray& src)
{
    // Appending an array to itself is refused: SetSize would also raise src.m_nSize, the limit of
    // the copying loop below, and the loop would then run past the new end.
    if (this == &src) AfxThrowInvalidArgException();
    INT_PTR nOldSize = m_nSize;
    SetSize(m_nSize + src.m_nSize);
    for (INT_PTR i = 0; i < src.m_nSize; ++i) m_pData[nOldSize + i] = src.m_pData[i];
    // The index of the first appended element, or the unchanged size when src is empty.
    return nOldSize;
}

template <class TYPE, class ARG_TYPE> void CArray<TYPE, ARG_TYPE>::Copy(const CArray& src)
{
    if (this == &src) return;
    // Slots kept from before are assigned over rather than rebuilt, and the capacity is not
    // reduced unless src is empty, in which case the block is freed.
    SetSize(src.m_nSize);
    for (INT_PTR i = 0; i < src.m_nSize; ++i) m_pData[i] = src.m_pData[i];
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount)
{
    // An index beyond the end is allowed and extends the array, but a count of zero is an error
    // here, whereas RemoveAt accepts it.
    if (nIndex < 0 || nCount <= 0) AfxThrowInvalidArgException();
    // newElement may refer to an element of this array, which the resizing and shifting below
    // would move away, so its value is taken first.
    TYPE copy(newElement);
    if (nIndex >= m_nSize)
    {
        SetSize(nIndex + nCount, -1);
    }
    else
    {
        INT_PTR nOldSize = m_nSize;
        SetSize(m_nSize + nCount, -1);
        // Goes from the back so that no element is overwritten before it has moved. Inserting 2 at
        // index 1 into a b c d moves d to 5, c to 4 and b to 3, then fills 1 and 2. SetSize has
        // already constructed the slots at the end, so they can be assigned to.
        for (INT_PTR i = nOldSize - 1; i >= nIndex; --i) m_pData[i + nCount] = std::move(m_pData[i]);
    }
    for (INT_PTR i = 0; i < nCount; ++i) m_pData[nIndex + i] = copy;
}

// Closes the gap by moving the tail down and then destroys the surplus slots at the end. Removing
// 2 at index 1 from a b c d e moves d to 1 and e to 2, destroys slots 3 and 4 and leaves a size of
// 3. The capacity stays.
template <class TYPE, class ARG_TYPE> void CArray<TYPE, ARG_TYPE>::RemoveAt(INT_PTR nIndex, INT_PTR nCount)
{
    if (nIndex < 0 || nCount < 0 || nIndex + nCount > m_nSize) AfxThrowInvalidArgException();
    if (nCount == 0) return;
    for (INT_PTR i = nIndex; i + nCount < m_nSize; ++i) m_pData[i] = std::move(m_pData[i + nCount]);
    Destroy(m_pData + m_nSize - nCount, nCount);
    m_nSize -= nCount;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(INT_PTR nStartIndex, const CArray* pNewArray)
{
    if (pNewArray == NULL || pNewArray == this || nStartIndex < 0) AfxThrowInvalidArgException();
    if (pNewArray->GetSize() > 0)
    {
        // Opens the whole gap in one step, filled with copies of the first new element, so the
        // existing tail is shifted just once. The loop then overwrites the copies from the second
        // element on.
        InsertAt(nStartIndex, pNewArray->GetAt(0), pNewArray->GetSize());
        for (INT_PTR i = 1; i < pNewArray->GetSize(); ++i) m_pData[nStartIndex + i] = pNewArray->GetAt(i);
    }
}

// ---------------------------------------------------------------------------------------------
// CList
// ---------------------------------------------------------------------------------------------
template <class TYPE, class ARG_TYPE = const TYPE&> class CList : public CObject
{
protected:
    // The links lie outside data because a node on the free list has a usable pNext while its data
    // is unconstructed memory.
    struct CNode
    {
        CNode* pNext;
        CNode* pPrev;
        TYPE data;
    };

public:
    // nBlockSize is the number of nodes allocated at a time; zero or less falls back to 10.
    explicit CList(INT_PTR nBlockSize = 10)
        : m_pNodeHead(NULL), m_pNodeTail(NULL), m_nCount(0), m_pNodeFree(NULL), m_pBlocks(NULL),
          m_nBlockSize(nBlockSize > 0 ? nBlockSize : 10)
    {
    }
    ~CList() { RemoveAll(); }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    // Throws on an empty list, as do GetTail, RemoveHead and RemoveTail, so test IsEmpty first.
    TYPE& GetHead() { return NonEmpty(m_pNodeHead)->data; }
    const TYPE& GetHead() const { return NonEmpty(m_pNodeHead)->data; }
    TYPE& GetTail() { return NonEmpty(m_pNodeTail)->data; }
    const TYPE& GetTail() const { return NonEmpty(m_pNodeTail)->data; }

    TYPE RemoveHead();
    TYPE RemoveTail();
    POSITION AddHead(ARG_TYPE newElement) { return InsertBefore(NULL, newElement); }
    POSITION AddTail(ARG_TYPE newElement) { return InsertAfter(NULL, newElement); }
    void AddHead(CList* pNewList);
    void AddTail(CList* pNewList);
    void RemoveAll();

    // A POSITION is the node's address. Nodes don't move, so it stays valid while other elements
    // are added or removed, and becomes stale when its own element goes. NULL means an empty list
    // here and the end of the walk in GetNext and GetPrev.
    POSITION GetHeadPosition() const { return reinterpret_cast<POSITION>(m_pNodeHead); }
    POSITION GetTailPosition() const { return reinterpret_cast<POSITION>(m_pNodeTail); }
    TYPE& GetNext(POSITION& rPosition)
    {
        // The position is advanced before the element is returned. A loop that saves the old
        // position can therefore remove that element after GetNext and carry on with the new one.
        CNode* pNode = Node(rPosition);
        rPosition = reinterpret_cast<POSITION>(pNode->pNext);
        return pNode->data;
    }
    const TYPE& GetNext(POSITION& rPosition) const
    {
        CNode* pNode = Node(rPosition);
        rPosition = reinterpret_cast<POSITION>(pNode->pNext);
        return pNode->data;
    }
    TYPE& GetPrev(POSITION& rPosition)
    {
        CNode* pNode = Node(rPosition);
        rPosition = reinterpret_cast<POSITION>(pNode->pPrev);
        return pNode->data;
    }
    const TYPE& GetPrev(POSITION& rPosition) const
    {
        CNode* pNode = Node(rPosition);
        rPosition = reinterpret_cast<POSITION>(pNode->pPrev);
        return pNode->data;
    }
    TYPE& GetAt(POSITION position) { return Node(position)->data; }
    const TYPE& GetAt(POSITION position) const { return Node(position)->data; }
    void SetAt(POSITION pos, ARG_TYPE newElement) { Node(pos)->data = newElement; }
    void RemoveAt(POSITION position);

    // A null position inserts at the head (InsertBefore) or the tail (InsertAfter).
    POSITION InsertBefore(POSITION position, ARG_TYPE newElement);
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement);

    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = NULL) const;
    POSITION FindIndex(INT_PTR nIndex) const;

protected:
    CNode* m_pNodeHead;
    CNode* m_pNodeTail;
    INT_PTR m_nCount;
    // Unused nodes from all blocks, linked through pNext. NewNode takes from its front and
    // FreeNode returns to its front, so a freed address is the next to be reused.
    CNode* m_pNodeFree;
    CPlex* m_pBlocks;
    INT_PTR m_nBlockSize;

private:
    static CNode* Node(POSITION position)
    {
        // Catches NULL and the start marker that maps use. Any other value is taken as a node
        // address without a check, so it must come from this list and still be current.
        if (position == NULL || position == BEFORE_START_POSITION) AfxThrowInvalidArgException();
        return reinterpret_cast<CNode*>(position);
    }
    static CNode* NonEmpty(CNode* pNode)
    {
        if (pNode == NULL) AfxThrowInvalidArgException();
        return pNode;
    }
    CNode* NewNode(CNode* pPrev, CNode* pNext, ARG_TYPE value);
    void FreeNode(CNode* pNode);
};

// Takes a node from the free list, allocating a block when that is empty, and copies the value
// into it. It sets the new node's own links, but the caller must link the neighbours, head and
// tail to it.
template <class TYPE, class ARG_TYPE>
typename CList<TYPE, ARG_TYPE>::CNode* CList<TYPE, ARG_TYPE>::NewNode(CNode* pPrev, CNode* pNext, ARG_TYPE value)
{
    if (m_pNodeFree == NULL)
    {
        CPlex* pBlock = CPlex::Create(m_pBlocks, static_cast<UINT_PTR>(m_nBlockSize), sizeof(CNode));
        // Chain the new nodes into the free list, the first of the block first.
        CNode* pNode = static_cast<CNode*>(pBlock->data()) + m_nBlockSize - 1;
        // Fills the free list from the block's last node to its first, so nodes are later handed
        // out in ascending address order.
        for (INT_PTR i = m_nBlockSize - 1; i >= 0; --i, --pNode)
        {
            pNode->pNext = m_pNodeFree;
            m_pNodeFree = pNode;
        }
    }
    CNode* pNode = m_pNodeFree;
    CNode* pNextFree = pNode->pNext;
    ::new (static_cast<void*>(&pNode->data)) TYPE(value);
    // The node leaves the free list only once the value is constructed. If the copy constructor
    // throws, the node is still free, and the count and the callers' links are unchanged.
    m_pNodeFree = pNextFree;
    pNode->pPrev = pPrev;
    pNode->pNext = pNext;
    ++m_nCount;
    return pNode;
}

// The node must already be unlinked: when the last one is freed, RemoveAll walks from m_pNodeHead,
// and a node still linked there would be destroyed a second time.
template <class TYPE, class ARG_TYPE> void CList<TYPE, ARG_TYPE>::FreeNode(CNode* pNode)
{
    pNode->data.~TYPE();
    pNode->pNext = m_pNodeFree;
    m_pNodeFree = pNode;
    --m_nCount;
    if (m_nCount == 0) RemoveAll(); // give the blocks back
}

template <class TYPE, class ARG_TYPE> void CList<TYPE, ARG_TYPE>::RemoveAll()
{
    // Only nodes reachable from the head hold live data; those on the free list were destroyed
    // earlier or not yet constructed, and they vanish with the blocks.
    for (CNode* pNode = m_pNodeHead; pNode != NULL; pNode = pNode->pNext) pNode->data.~TYPE();
    m_nCount = 0;
    m_pNodeHead = m_pNodeTail = m_pNodeFree = NULL;
    if (m_pBlocks != NULL) m_pBlocks->FreeDataChain();
    m_pBlocks = NULL;
}

template <class TYPE, class ARG_TYPE> TYPE CList<TYPE, ARG_TYPE>::RemoveHead()
{
    CNode* pOldNode = NonEmpty(m_pNodeHead);
    // The value is moved out first because FreeNode destroys the node's data and may release its
    // whole block.
    TYPE returnValue(std::move(pOldNode->data));
    m_pNodeHead = pOldNode->pNext;
    if (m_pNodeHead != NULL)
        m_pNodeHead->pPrev = NULL;
    else
        m_pNodeTail = NULL;
    FreeNode(pOldNode);
    return returnValue;
}

template <class TYPE, class ARG_TYPE> TYPE CList<TYPE, ARG_TYPE>::RemoveTail()
{
    CNode* pOldNode = NonEmpty(m_pNodeTail);
    TYPE returnValue(std::move(pOldNode->data));
    m_pNodeTail = pOldNode->pPrev;
    if (m_pNodeTail != NULL)
        m_pNodeTail->pNext = NULL;
    else
        m_pNodeHead = NULL;
    FreeNode(pOldNode);
    return returnValue;
}

template <class TYPE, class ARG_TYPE> void CList<TYPE, ARG_TYPE>::AddHead(CList* pNewList)
{
    // The source keeps its elements, since they are copied. The list itself is refused because,
    // with two or more elements, the walk would keep meeting the copies it had just added and not
    // end.
    if (pNewList == NULL || pNewList == this) AfxThrowInvalidArgException();
    // Walking backwards keeps the new list's order at the head.
    POSITION pos = pNewList->GetTailPosition();
    while (pos != NULL) AddHead(pNewList->GetPrev(pos));
}

template <class TYPE, class ARG_TYPE> void CList<TYPE, ARG_TYPE>::AddTail(CList* pNewList)
{
    if (pNewList == NULL || pNewList == this) AfxThrowInvalidArgException();
    POSITION pos = pNewList->GetHeadPosition();
    while (pos != NULL) AddTail(pNewList->GetNext(pos));
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::InsertBefore(POSITION position, ARG_TYPE newElement)
{
    if (position == NULL)
    {
        // NewNode comes before any link changes, so a throwing allocation or copy leaves the list
        // as it was. newElement may refer to an element of this list, since existing nodes stay
        // where they are.
        CNode* pNewNode = NewNode(NULL, m_pNodeHead, newElement);
        if (m_pNodeHead != NULL)
            m_pNodeHead->pPrev = pNewNode;
        else
            m_pNodeTail = pNewNode;
        m_pNodeHead = pNewNode;
        return reinterpret_cast<POSITION>(pNewNode);
    }
    CNode* pOldNode = Node(position);
    CNode* pNewNode = NewNode(pOldNode->pPrev, pOldNode, newElement);
    if (pOldNode->pPrev != NULL)
        pOldNode->pPrev->pNext = pNewNode;
    else
        m_pNodeHead = pNewNode;
    // Done after the old predecessor has been read for the test above; setting it earlier would
    // make the new node point to itself.
    pOldNode->pPrev = pNewNode;
    return reinterpret_cast<POSITION>(pNewNode);
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::InsertAfter(POSITION position, ARG_TYPE newElement)
{
    if (position == NULL)
    {
        CNode* pNewNode = NewNode(m_pNodeTail, NULL, newElement);
        if (m_pNodeTail != NULL)
            m_pNodeTail->pNext = pNewNode;
        else
            m_pNodeHead = pNewNode;
        m_pNodeTail = pNewNode;
        return reinterpret_cast<POSITION>(pNewNode);
    }
    CNode* pOldNode = Node(position);
    CNode* pNewNode = NewNode(pOldNode, pOldNode->pNext, newElement);
    if (pOldNode->pNext != NULL)
        pOldNode->pNext->pPrev = pNewNode;
    else
        m_pNodeTail = pNewNode;
    pOldNode->pNext = pNewNode;
    return reinterpret_cast<POSITION>(pNewNode);
}

// Unlinks the node on both sides before freeing it. For a single element both tests hold, and head
// and tail both become NULL.
template <class TYPE, class ARG_TYPE> void CList<TYPE, ARG_TYPE>::RemoveAt(POSITION position)
{
    CNode* pOldNode = Node(position);
    if (pOldNode == m_pNodeHead)
        m_pNodeHead = pOldNode->pNext;
    else
        pOldNode->pPrev->pNext = pOldNode->pNext;
    if (pOldNode == m_pNodeTail)
        m_pNodeTail = pOldNode->pPrev;
    else
        pOldNode->pNext->pPrev = pOldNode->pPrev;
    FreeNode(pOldNode);
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::Find(ARG_TYPE searchValue, POSITION startAfter) const
{
    // The search starts behind startAfter, so passing in the position of the last match finds the
    // next one.
    CNode* pNode = startAfter == NULL ? m_pNodeHead : Node(startAfter)->pNext;
    for (; pNode != NULL; pNode = pNode->pNext)
        if (CompareElements(&pNode->data, &searchValue)) return reinterpret_cast<POSITION>(pNode);
    return NULL;
}

template <class TYPE, class ARG_TYPE> POSITION CList<TYPE, ARG_TYPE>::FindIndex(INT_PTR nIndex) const
{
    // An index out of range gives NULL rather than an exception, unlike CArray. A valid one is
    // reached by stepping from the head, so the cost grows with the index.
    if (nIndex < 0 || nIndex >= m_nCount) return NULL;
    CNode* pNode = m_pNodeHead;
    while (nIndex--) pNode = pNode->pNext;
    return reinterpret_cast<POSITION>(pNode);
}

// ---------------------------------------------------------------------------------------------
// CMap: a hash table of chained associations. Iteration walks the buckets in order.
// ---------------------------------------------------------------------------------------------
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE> class CMap : public CObject
{
public:
    class CPair
    {
    public:
        // Constant because the key decides the bucket: changed in place, the entry could no longer
        // be found under its new key.
        const KEY key;
        VALUE value;

    protected:
        // value() value-initialises, so operator[] on a missing key yields 0 or a null pointer for
        // plain types.
        explicit CPair(ARG_KEY keyval) : key(keyval), value() {}
    };

protected:
    class CAssoc : public CPair
    {
        friend class CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>;
        CAssoc* pNext;
        // The full hash, kept so that GetAssocAt and RemoveKey can skip most key comparisons and
        // NextAssoc can tell the entry's bucket without hashing again.
        UINT nHashValue;

    public:
        explicit CAssoc(ARG_KEY key) : CPair(key), pNext(NULL), nHashValue(0) {}
    };

public:
    explicit CMap(INT_PTR nBlockSize = 10)
        : m_pHashTable(NULL), m_nHashTableSize(17), m_nCount(0), m_pFreeList(NULL), m_pBlocks(NULL),
          m_nBlockSize(nBlockSize > 0 ? nBlockSize : 10)
    {
    }
    ~CMap() { RemoveAll(); }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    BOOL Lookup(ARG_KEY key, VALUE& rValue) const
    {
        UINT nHashBucket, nHashValue;
        CAssoc* pAssoc = GetAssocAt(key, nHashBucket, nHashValue);
        // On a miss rValue keeps what the caller had in it.
        if (pAssoc == NULL) return FALSE;
        rValue = pAssoc->value;
        return TRUE;
    }
    // Gives the stored entry itself, or NULL when the key is missing. The pointer holds until that
    // key is removed or the map emptied, because entries don't move when others are added.
    const CPair* PLookup(ARG_KEY key) const
    {
        UINT nHashBucket, nHashValue;
        return GetAssocAt(key, nHashBucket, nHashValue);
    }
    CPair* PLookup(ARG_KEY key)
    {
        UINT nHashBucket, nHashValue;
        return GetAssocAt(key, nHashBucket, nHashValue);
    }

    // The value of key, inserted (default-constructed) when missing.
    VALUE& operator[](ARG_KEY key);
    // Goes through operator[], so a new key is first inserted with a value-initialised value and
    // then assigned. An existing key keeps its entry and has its value replaced.
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
    BOOL RemoveKey(ARG_KEY key);
    void RemoveAll();

    // The marker stands for "before the first entry", which GetNextAssoc looks up on its first
    // call. An empty map gives NULL, so a loop that tests for NULL doesn't start.
    POSITION GetStartPosition() const { return m_nCount == 0 ? NULL : BEFORE_START_POSITION; }
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const;
    const CPair* PGetFirstAssoc() const { return FirstAssoc(); }
    CPair* PGetFirstAssoc() { return FirstAssoc(); }
    const CPair* PGetNextAssoc(const CPair* pAssocRet) const { return NextAssoc(pAssocRet); }
    CPair* PGetNextAssoc(const CPair* pAssocRet) { return NextAssoc(pAssocRet); }

    UINT GetHashTableSize() const { return m_nHashTableSize; }
    // Sets the number of buckets (best a prime); only while the map is empty.
    void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE);

protected:
    CAssoc** m_pHashTable;
    // Fixed until InitHashTable changes it; the map does not enlarge the table as it fills. With
    // the initial 17 buckets, 1700 evenly spread keys make chains of about 100, so set a larger
    // size before filling a big map.
    UINT m_nHashTableSize;
    INT_PTR m_nCount;
    CAssoc* m_pFreeList;
    CPlex* m_pBlocks;
    INT_PTR m_nBlockSize;

    CAssoc* NewAssoc(ARG_KEY key);
    void FreeAssoc(CAssoc* pAssoc);
    CAssoc* GetAssocAt(ARG_KEY key, UINT& nHashBucket, UINT& nHashValue) const;
    CAssoc* FirstAssoc() const;
    CAssoc* NextAssoc(const CPair* pAssocRet) const;
};

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::InitHashTable(UINT hashSize, BOOL bAllocNow)
{
    // Entries are filed by hash modulo the table size, so changing the size of a filled map would
    // leave them in the wrong buckets.
    if (m_nCount != 0 || hashSize == 0) AfxThrowInvalidArgException();
    delete[] m_pHashTable;
    m_pHashTable = NULL;
    // The parentheses set every bucket to NULL, which the chain walks rely on. Without bAllocNow
    // only the size is recorded, and the first insertion allocates the table.
    if (bAllocNow) m_pHashTable = new CAssoc*[hashSize]();
    m_nHashTableSize = hashSize;
}

// Destroys the entries in the buckets, then frees the table and blocks. m_nHashTableSize is kept,
// so a size chosen with InitHashTable still applies when the map is filled again.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE> void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::RemoveAll()
{
    if (m_pHashTable != NULL)
    {
        for (UINT nHash = 0; nHash < m_nHashTableSize; ++nHash)
            for (CAssoc* pAssoc = m_pHashTable[nHash]; pAssoc != NULL; pAssoc = pAssoc->pNext)
                pAssoc->CAssoc::~CAssoc();
        delete[] m_pHashTable;
        m_pHashTable = NULL;
    }
    m_nCount = 0;
    m_pFreeList = NULL;
    if (m_pBlocks != NULL) m_pBlocks->FreeDataChain();
    m_pBlocks = NULL;
}

// Supplies a constructed entry that is counted but in no bucket yet. Its hash is 0 and its link
// NULL; operator[] must set both before the entry can be found.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
typename CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CAssoc* CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::NewAssoc(ARG_KEY key)
{
    if (m_pFreeList == NULL)
    {
        CPlex* pBlock = CPlex::Create(m_pBlocks, static_cast<UINT_PTR>(m_nBlockSize), sizeof(CAssoc));
        CAssoc* pAssoc = static_cast<CAssoc*>(pBlock->data()) + m_nBlockSize - 1;
        for (INT_PTR i = m_nBlockSize - 1; i >= 0; --i, --pAssoc)
        {
            pAssoc->pNext = m_pFreeList;
            m_pFreeList = pAssoc;
        }
    }
    CAssoc* pAssoc = m_pFreeList;
    // Saved now because the CAssoc constructor resets pNext. As in CList, the free list advances
    // only after construction has succeeded.
    CAssoc* pNextFree = pAssoc->pNext;
    ::new (static_cast<void*>(pAssoc)) CAssoc(key);
    m_pFreeList = pNextFree;
    ++m_nCount;
    return pAssoc;
}

// The entry must already be out of its bucket: with the last one gone, RemoveAll destroys whatever
// the buckets still hold.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::FreeAssoc(CAssoc* pAssoc)
{
    pAssoc->CAssoc::~CAssoc();
    pAssoc->pNext = m_pFreeList;
    m_pFreeList = pAssoc;
    --m_nCount;
    if (m_nCount == 0) RemoveAll(); // give the blocks back
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
typename CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CAssoc* CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::GetAssocAt(
    ARG_KEY key, UINT& nHashBucket, UINT& nHashValue) const
{
    nHashValue = HashKey<ARG_KEY>(key);
    // Both results are set before the test for a missing table, because operator[] uses them to
    // insert the key after a miss. With 17 buckets, a hash of 40 goes to bucket 6.
    nHashBucket = nHashValue % m_nHashTableSize;
    if (m_pHashTable == NULL) return NULL;
    for (CAssoc* pAssoc = m_pHashTable[nHashBucket]; pAssoc != NULL; pAssoc = pAssoc->pNext)
        if (pAssoc->nHashValue == nHashValue && CompareElements(&pAssoc->key, &key)) return pAssoc;
    return NULL;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
VALUE& CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::operator[](ARG_KEY key)
{
    UINT nHashBucket, nHashValue;
    CAssoc* pAssoc = GetAssocAt(key, nHashBucket, nHashValue);
    if (pAssoc == NULL)
    {
        // Allocates with the recorded size, so the bucket index computed above stays right. A
        // missing table implies an empty map, so InitHashTable does not refuse.
        if (m_pHashTable == NULL) InitHashTable(m_nHashTableSize);
        pAssoc = NewAssoc(key);
        pAssoc->nHashValue = nHashValue;
        // New entries go to the front of the chain, so iteration meets the newest entry of a
        // bucket first.
        pAssoc->pNext = m_pHashTable[nHashBucket];
        m_pHashTable[nHashBucket] = pAssoc;
    }
    return pAssoc->value;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
BOOL CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::RemoveKey(ARG_KEY key)
{
    if (m_pHashTable == NULL) return FALSE;
    UINT nHashValue = HashKey<ARG_KEY>(key);
    // Points at the link leading to the current entry, be it the bucket itself or the previous
    // entry's pNext, so the first entry of a chain needs no special case.
    CAssoc** ppAssocPrev = &m_pHashTable[nHashValue % m_nHashTableSize];
    for (CAssoc* pAssoc = *ppAssocPrev; pAssoc != NULL; pAssoc = pAssoc->pNext)
    {
        if (pAssoc->nHashValue == nHashValue && CompareElements(&pAssoc->key, &key))
        {
            *ppAssocPrev = pAssoc->pNext;
            // Follows the unlinking because freeing the last entry also releases the table and the
            // blocks. Returning at once keeps the loop from reading the freed entry.
            FreeAssoc(pAssoc);
            return TRUE;
        }
        ppAssocPrev = &pAssoc->pNext;
    }
    return FALSE;
}

// Finds the first entry of the lowest bucket in use. The order follows the hashes, not the order
// of insertion.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
typename CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CAssoc* CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::FirstAssoc() const
{
    if (m_nCount == 0 || m_pHashTable == NULL) return NULL;
    for (UINT nBucket = 0; nBucket < m_nHashTableSize; ++nBucket)
        if (m_pHashTable[nBucket] != NULL) return m_pHashTable[nBucket];
    return NULL;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
typename CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CAssoc* CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::NextAssoc(
    const CPair* pPairRet) const
{
    if (pPairRet == NULL) AfxThrowInvalidArgException();
    const CAssoc* pAssocRet = static_cast<const CAssoc*>(pPairRet);
    if (pAssocRet->pNext != NULL) return pAssocRet->pNext;
    // The chain has ended, so the search goes on with the bucket after this one: an entry with
    // hash 40 in a table of 17 lies in bucket 6, and the scan starts at 7. NULL means that was the
    // last entry.
    for (UINT nBucket = pAssocRet->nHashValue % m_nHashTableSize + 1; nBucket < m_nHashTableSize; ++nBucket)
        if (m_pHashTable[nBucket] != NULL) return m_pHashTable[nBucket];
    return NULL;
}

// Hands out the entry at the position and moves the position to the one after it, NULL at the end.
// The entry just returned may therefore be removed during the walk, but removing the one the
// position already points to makes it stale.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const
{
    if (rNextPosition == NULL) AfxThrowInvalidArgException();
    CAssoc* pAssocRet =
        rNextPosition == BEFORE_START_POSITION ? FirstAssoc() : reinterpret_cast<CAssoc*>(rNextPosition);
    if (pAssocRet == NULL) AfxThrowInvalidArgException();
    CAssoc* pAssocNext = NextAssoc(pAssocRet);
    rNextPosition = reinterpret_cast<POSITION>(pAssocNext);
    // The key is copied out by assignment, so KEY must be assignable even though the stored key is
    // constant.
    rKey = pAssocRet->key;
    rValue = pAssocRet->value;
}

// ---------------------------------------------------------------------------------------------
// Typed-pointer wrappers over CPtrArray/CObArray, CPtrList/CObList and the pointer maps
// ---------------------------------------------------------------------------------------------
template <class BASE_CLASS, class TYPE> class CTypedPtrArray : public BASE_CLASS
{
public:
    // The wrappers store nothing themselves; they cast the base class's pointers to TYPE and back.
    // The casts are not checked at run time, so an element put in through the base class with
    // another type goes unnoticed.
    TYPE GetAt(INT_PTR nIndex) const { return (TYPE)BASE_CLASS::GetAt(nIndex); }
    // Reinterprets the slot itself, so the caller can assign to it. No pointer adjustment takes
    // place, so TYPE must be a pointer represented just like the base's element type.
    TYPE& ElementAt(INT_PTR nIndex) { return (TYPE&)BASE_CLASS::ElementAt(nIndex); }
    void SetAt(INT_PTR nIndex, TYPE ptr) { BASE_CLASS::SetAt(nIndex, ptr); }
    void SetAtGrow(INT_PTR nIndex, TYPE newElement) { BASE_CLASS::SetAtGrow(nIndex, newElement); }
    INT_PTR Add(TYPE newElement) { return BASE_CLASS::Add(newElement); }
    INT_PTR Append(const CTypedPtrArray& src) { return BASE_CLASS::Append(src); }
    void Copy(const CTypedPtrArray& src) { BASE_CLASS::Copy(src); }
    void InsertAt(INT_PTR nIndex, TYPE newElement, INT_PTR nCount = 1)
    {
        BASE_CLASS::InsertAt(nIndex, newElement, nCount);
    }
    void InsertAt(INT_PTR nStartIndex, CTypedPtrArray* pNewArray) { BASE_CLASS::InsertAt(nStartIndex, pNewArray); }
    TYPE operator[](INT_PTR nIndex) const { return (TYPE)BASE_CLASS::operator[](nIndex); }
    TYPE& operator[](INT_PTR nIndex) { return (TYPE&)BASE_CLASS::operator[](nIndex); }
};

template <class BASE_CLASS, class TYPE> class CTypedPtrList : public BASE_CLASS
{
public:
    explicit CTypedPtrList(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}

    TYPE& GetHead() { return (TYPE&)BASE_CLASS::GetHead(); }
    TYPE GetHead() const { return (TYPE)BASE_CLASS::GetHead(); }
    TYPE& GetTail() { return (TYPE&)BASE_CLASS::GetTail(); }
    TYPE GetTail() const { return (TYPE)BASE_CLASS::GetTail(); }
    TYPE RemoveHead() { return (TYPE)BASE_CLASS::RemoveHead(); }
    TYPE RemoveTail() { return (TYPE)BASE_CLASS::RemoveTail(); }
    POSITION AddHead(TYPE newElement) { return BASE_CLASS::AddHead(newElement); }
    POSITION AddTail(TYPE newElement) { return BASE_CLASS::AddTail(newElement); }
    // Both AddHead forms have to be declared here, because a member of this name hides every base
    // overload. The same holds for AddTail.
    void AddHead(CTypedPtrList* pNewList) { BASE_CLASS::AddHead(pNewList); }
    void AddTail(CTypedPtrList* pNewList) { BASE_CLASS::AddTail(pNewList); }
    TYPE& GetNext(POSITION& rPosition) { return (TYPE&)BASE_CLASS::GetNext(rPosition); }
    TYPE GetNext(POSITION& rPosition) const { return (TYPE)BASE_CLASS::GetNext(rPosition); }
    TYPE& GetPrev(POSITION& rPosition) { return (TYPE&)BASE_CLASS::GetPrev(rPosition); }
    TYPE GetPrev(POSITION& rPosition) const { return (TYPE)BASE_CLASS::GetPrev(rPosition); }
    TYPE& GetAt(POSITION position) { return (TYPE&)BASE_CLASS::GetAt(position); }
    TYPE GetAt(POSITION position) const { return (TYPE)BASE_CLASS::GetAt(position); }
    void SetAt(POSITION pos, TYPE newElement) { BASE_CLASS::SetAt(pos, newElement); }
    POSITION InsertBefore(POSITION position, TYPE newElement) { return BASE_CLASS::InsertBefore(position, newElement); }
    POSITION InsertAfter(POSITION position, TYPE newElement) { return BASE_CLASS::InsertAfter(position, newElement); }
};

template <class BASE_CLASS, class KEY, class VALUE> class CTypedPtrMap : public BASE_CLASS
{
public:
    explicit CTypedPtrMap(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}

    // The base class must define BASE_ARG_KEY, BASE_KEY and BASE_VALUE for its untyped key and
    // value types. The base writes straight into the caller's variable through the cast reference,
    // so VALUE must have the size and form of BASE_VALUE.
    BOOL Lookup(typename BASE_CLASS::BASE_ARG_KEY key, VALUE& rValue) const
    {
        return BASE_CLASS::Lookup(key, (typename BASE_CLASS::BASE_VALUE&)rValue);
    }
    // As in the base map, a missing key is inserted; use Lookup to test for a key without adding
    // it.
    VALUE& operator[](typename BASE_CLASS::BASE_ARG_KEY key) { return (VALUE&)BASE_CLASS::operator[](key); }
    void SetAt(KEY key, VALUE newValue) { BASE_CLASS::SetAt(key, newValue); }
    BOOL RemoveKey(KEY key) { return BASE_CLASS::RemoveKey(key); }
    void GetNextAssoc(POSITION& rPosition, KEY& rKey, VALUE& rValue) const
    {
        // Key and value are both written through reinterpreted references, so KEY must match
        // BASE_KEY in size and form just as VALUE must match BASE_VALUE.
        BASE_CLASS::GetNextAssoc(rPosition, (typename BASE_CLASS::BASE_KEY&)rKey,
                                 (typename BASE_CLASS::BASE_VALUE&)rValue);
    }
};

#include "afxcoll.h"
