/*
 * Asks Windows for the system information and passes on the processor count; a NULL pointer just
 * refreshes the stored record.
 */
#include "widgets/toolkit/OXSysInfo.h"

IMPLEMENT_DYNAMIC(COXSysInfo, CObject)

COXSysInfo::COXSysInfo()
{
    // Filled on demand, not here.
    ZeroMemory(&m_systemInfo, sizeof(m_systemInfo));
}

COXSysInfo::~COXSysInfo() {}

BOOL COXSysInfo::GetNumProcessors(int* pnProcessors)
{
    ::GetSystemInfo(&m_systemInfo);
    if (pnProcessors != NULL) *pnProcessors = static_cast<int>(m_systemInfo.dwNumberOfProcessors);
    return TRUE;
}
