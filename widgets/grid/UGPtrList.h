#pragma once
// A growable array of slots, each with a pointer, a value and an identifier. The grid keeps its
// registered cell types in one; the slot index is the type's index.
#include <afxwin.h>

class CUGPtrList
{
public:
    CUGPtrList() = default;
    ~CUGPtrList();
    CUGPtrList(const CUGPtrList&) = delete;
    CUGPtrList& operator=(const CUGPtrList&) = delete;

    // Takes the first free slot (growing by 10 when full); the slot index, or -1.
    int AddItem(void* item, long value = 0, const GUID* identifier = nullptr);
    void* GetItem(int index) const;
    long GetParam(int index) const;
    const GUID* GetIdentifier(int index) const;
    int GetCount() const { return m_count; }
    int GetCapacity() const { return m_capacity; }

private:
    struct Slot
    {
        BOOL inUse;
        void* item;
        long value;
        GUID identifier;
    };
    Slot* m_slots = nullptr;
    int m_capacity = 0;
    int m_count = 0;
};
