#pragma once
// COXSysInfo: the toolkit's system-information object. Constructed on the stack, asked, destroyed.
#include <afx.h>

class COXSysInfo : public CObject
{
    DECLARE_DYNAMIC(COXSysInfo)
public:
    COXSysInfo();
    virtual ~COXSysInfo();

    // Number of processors, read anew at every call (GetSystemInfo). Never fails.
    BOOL GetNumProcessors(int* pnProcessors);

private:
    SYSTEM_INFO m_systemInfo;
};
