// afxhandlemap.h - the per-thread maps from Windows handles to C++ wrapper objects.
//
// One mechanism for every wrapper kind (CWnd, CDC, CGdiObject, CMenu, ...):
//   - a permanent entry is an object that owns or was attached to the handle (Attach/Create);
//   - FromHandle on a handle without a permanent entry makes a temporary wrapper object that
//     lives until the thread's next idle time (AfxDeleteTempMaps), so callers never delete it.
// The maps belong to the calling thread, as in MFC: a window's permanent object is found on the
// thread that created or attached it; other threads get temporary wrappers.
//
// A wrapper kind plugs in by specialising CHandleMapTraits<TObject, THandle>:
//     template <> struct CHandleMapTraits<CDC, HDC> {
//         static CDC* CreateTemporary(HDC h);      // new object wrapping h (must not own it)
//         static void DeleteTemporary(CDC* p);     // forget the handle, then delete the object
//     };
// and reaching its map with AfxGetHandleMap<CDC, HDC>().
#pragma once
#include <windows.h>
#include <unordered_map>
#include <utility>

template <class TObject, class THandle> struct CHandleMapTraits; // specialised by each wrapper kind, see above

// Common part of all maps of a thread, so that idle processing frees every kind's temporaries.
class CHandleMapBase
{
public:
    CHandleMapBase();
    virtual ~CHandleMapBase();
    CHandleMapBase(const CHandleMapBase&) = delete;
    CHandleMapBase& operator=(const CHandleMapBase&) = delete;

    // Deletes this map's temporary objects.
    virtual void DeleteTemp() = 0;

private:
    CHandleMapBase* m_pNextMap; // intrusive list of the thread's maps
    friend void AfxDeleteTempMaps();
    friend void AfxUnlinkHandleMap(CHandleMapBase* pMap);
};

// Frees the temporary objects of every handle map of the calling thread unless they are locked.
void AfxDeleteTempMaps();
// Deletes every handle map of the calling thread (its temporaries with it); the next use makes new
// maps. For the end of a thread.
void AfxFreeThreadHandleMaps();
// Counts the calling thread's AfxFreeThreadHandleMaps calls, so that a map accessor knows its
// pointer is stale.
int AfxGetHandleMapGeneration();
// Temporary objects stay alive while the lock count is above zero (nested handlers that keep
// pointers from FromHandle across a message loop).
void AfxLockTempMaps();
// Decrements the lock count; at zero and with bDeleteTemps the temporaries are freed.
// Returns TRUE when the temporaries were freed.
BOOL AfxUnlockTempMaps(BOOL bDeleteTemps = TRUE);
// Lock count of the calling thread.
int AfxGetTempMapLockCount();

template <class TObject, class THandle> class CHandleMap : public CHandleMapBase
{
public:
    typedef CHandleMapTraits<TObject, THandle> Traits;

    CHandleMap() = default;
    ~CHandleMap() override { DeleteTemp(); }

    // The permanent object, else a temporary one (made on first request). NULL for NULL.
    TObject* FromHandle(THandle h)
    {
        if (h == NULL) return NULL;
        if (TObject* p = LookupPermanent(h)) return p;
        if (TObject* p = LookupTemporary(h)) return p;
        TObject* pTemp = Traits::CreateTemporary(h);
        if (pTemp != NULL) m_temporary[h] = pTemp;
        return pTemp;
    }

    TObject* LookupPermanent(THandle h) const
    {
        auto it = m_permanent.find(h);
        return it == m_permanent.end() ? NULL : it->second;
    }

    TObject* LookupTemporary(THandle h) const
    {
        auto it = m_temporary.find(h);
        return it == m_temporary.end() ? NULL : it->second;
    }

    // Makes pObject the permanent owner of h. A temporary wrapper of the same handle is freed.
    void SetPermanent(THandle h, TObject* pObject)
    {
        m_permanent[h] = pObject;
        auto it = m_temporary.find(h);
        if (it != m_temporary.end())
        {
            TObject* pTemp = it->second;
            m_temporary.erase(it);
            Traits::DeleteTemporary(pTemp);
        }
    }

    // Forgets the permanent entry of h (Detach, or the handle is being destroyed).
    void RemoveHandle(THandle h) { m_permanent.erase(h); }

    // Forgets the permanent entry of h only if it belongs to pObject.
    void RemoveHandle(THandle h, TObject* pObject)
    {
        auto it = m_permanent.find(h);
        if (it != m_permanent.end() && it->second == pObject) m_permanent.erase(it);
    }

    void DeleteTemp() override
    {
        // Deleting a temporary may reach the map again; detach the table first.
        std::unordered_map<THandle, TObject*> temps;
        temps.swap(m_temporary);
        for (auto& entry : temps) Traits::DeleteTemporary(entry.second);
    }

    size_t GetPermanentCount() const { return m_permanent.size(); }
    size_t GetTemporaryCount() const { return m_temporary.size(); }

private:
    std::unordered_map<THandle, TObject*> m_permanent;
    std::unordered_map<THandle, TObject*> m_temporary;
};

// The calling thread's map for one wrapper kind, made on first use. A thread-local object with a
// destructor is not used: with this tool chain the thread's storage of such objects was freed
// before their destructors ran at thread exit, which corrupted the heap. Threads started by
// AfxBeginThread free their maps as they end (AfxFreeThreadHandleMaps); other threads keep them.
template <class TObject, class THandle> CHandleMap<TObject, THandle>& AfxGetHandleMap()
{
    static thread_local CHandleMap<TObject, THandle>* t_pMap = nullptr;
    static thread_local int t_nGeneration = -1;
    if (t_pMap == nullptr || t_nGeneration != AfxGetHandleMapGeneration())
    {
        t_pMap = new CHandleMap<TObject, THandle>;
        t_nGeneration = AfxGetHandleMapGeneration();
    }
    return *t_pMap;
}
