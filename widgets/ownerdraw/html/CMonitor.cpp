/*
 * Holds nothing but a borrowed monitor handle, which this class never closes, and asks the system
 * for the monitor's bounds afresh on each GetMonitorRect call.
 */
#include "CMonitor.h"

CMonitor::~CMonitor() {}

CMonitor CMonitor::FromPoint(POINT point)
{
    CMonitor monitor;
    monitor.Attach(::MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST));
    return monitor;
}

void CMonitor::GetMonitorRect(LPRECT rect) const
{
    if (rect == nullptr) return;
    ::SetRectEmpty(rect);
    MONITORINFO info = {};
    info.cbSize = sizeof(MONITORINFO); // 40: the plain record, without the device name
    if (m_hMonitor != nullptr && ::GetMonitorInfoW(m_hMonitor, &info)) *rect = info.rcMonitor;
}
