#include "UGPtrList.h"
#include <new>

CUGPtrList::~CUGPtrList() { delete[] m_slots; }

int CUGPtrList::AddItem(void* item, long value, const GUID* identifier)
{
    if (m_count >= m_capacity)
    {
        Slot* grown = new (std::nothrow) Slot[m_capacity + 10];
        if (!grown) return -1;
        for (int i = 0; i < m_capacity + 10; ++i)
            grown[i] = i < m_capacity ? m_slots[i] : Slot{FALSE, nullptr, 0, GUID{}};
        delete[] m_slots;
        m_slots = grown;
        m_capacity += 10;
    }
    for (int i = 0; i < m_capacity; ++i)
    {
        if (!m_slots[i].inUse)
        {
            m_slots[i].inUse = TRUE;
            m_slots[i].item = item;
            m_slots[i].value = value;
            m_slots[i].identifier = identifier ? *identifier : GUID{};
            ++m_count;
            return i;
        }
    }
    return -1;
}

void* CUGPtrList::GetItem(int index) const
{
    if (index < 0 || index >= m_capacity || !m_slots[index].inUse) return nullptr;
    return m_slots[index].item;
}

long CUGPtrList::GetParam(int index) const
{
    if (index < 0 || index >= m_capacity || !m_slots[index].inUse) return 0;
    return m_slots[index].value;
}

const GUID* CUGPtrList::GetIdentifier(int index) const
{
    if (index < 0 || index >= m_capacity || !m_slots[index].inUse) return nullptr;
    return &m_slots[index].identifier;
}
