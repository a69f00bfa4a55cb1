#pragma once
// While it lives, the low-power, power-off and screen-saver time-outs are 0 (in memory only:
// nothing is written to the user profile or broadcast); its destruction puts the read values back.
#include <windows.h>

class CDisableScreenSave
{
public:
    CDisableScreenSave();
    ~CDisableScreenSave();
    CDisableScreenSave(const CDisableScreenSave&) = delete;
    CDisableScreenSave& operator=(const CDisableScreenSave&) = delete;

private:
    int m_saved[3]; // low-power, power-off, screen-saver time-outs as read at construction
};
