// Per-thread registry of handle maps and the temporary-object lock.
#include "afxhandlemap.h"

namespace
{
// Plain thread-locals (no destructors), so maps may unlink themselves at any time of thread exit.
thread_local CHandleMapBase* t_firstMap = nullptr;
thread_local int t_tempMapLock = 0;
thread_local int t_mapGeneration = 0;
}

void AfxFreeThreadHandleMaps()
{
    // Each map unlinks itself as it goes.
    while (t_firstMap != nullptr) delete t_firstMap;
    ++t_mapGeneration;
}

int AfxGetHandleMapGeneration() { return t_mapGeneration; }

void AfxUnlinkHandleMap(CHandleMapBase* pMap)
{
    for (CHandleMapBase** pp = &t_firstMap; *pp != nullptr; pp = &(*pp)->m_pNextMap)
    {
        if (*pp == pMap)
        {
            *pp = pMap->m_pNextMap;
            return;
        }
    }
}

CHandleMapBase::CHandleMapBase() : m_pNextMap(t_firstMap) { t_firstMap = this; }

CHandleMapBase::~CHandleMapBase() { AfxUnlinkHandleMap(this); }

void AfxDeleteTempMaps()
{
    for (CHandleMapBase* pMap = t_firstMap; pMap != nullptr; pMap = pMap->m_pNextMap) pMap->DeleteTemp();
}

void AfxLockTempMaps() { ++t_tempMapLock; }

BOOL AfxUnlockTempMaps(BOOL bDeleteTemps)
{
    if (t_tempMapLock > 0 && --t_tempMapLock == 0 && bDeleteTemps)
    {
        AfxDeleteTempMaps();
        return TRUE;
    }
    return FALSE;
}

int AfxGetTempMapLockCount() { return t_tempMapLock; }
