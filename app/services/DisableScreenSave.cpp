/*
 * Reads three system time-outs into m_saved, sets them to 0 and restores them on destruction.
 */
#include "app/services/DisableScreenSave.h"

namespace
{
// Entry i of both tables and of m_saved must stand for the same time-out.
const UINT kGet[3] = {SPI_GETLOWPOWERTIMEOUT, SPI_GETPOWEROFFTIMEOUT, SPI_GETSCREENSAVETIMEOUT};
const UINT kSet[3] = {SPI_SETLOWPOWERTIMEOUT, SPI_SETPOWEROFFTIMEOUT, SPI_SETSCREENSAVETIMEOUT};
}

CDisableScreenSave::CDisableScreenSave() : m_saved()
{
    for (int i = 0; i < 3; ++i)
    {
        ::SystemParametersInfoW(kGet[i], 0, &m_saved[i], 0);
        ::SystemParametersInfoW(kSet[i], 0, NULL, 0);
    }
}

CDisableScreenSave::~CDisableScreenSave()
{
    for (int i = 0; i < 3; ++i) ::SystemParametersInfoW(kSet[i], static_cast<UINT>(m_saved[i]), NULL, 0);
}
