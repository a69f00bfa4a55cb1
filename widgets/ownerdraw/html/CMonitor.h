// CMonitor - the monitor under a point, for placing tooltips.
#pragma once
#include <afx.h>
#include <windows.h>

class CMonitor : public CObject
{
public:
    CMonitor() = default;
    CMonitor(const CMonitor& other) : CObject(), m_hMonitor(other.m_hMonitor) {}
    CMonitor& operator=(const CMonitor& other)
    {
        m_hMonitor = other.m_hMonitor;
        return *this;
    }
    virtual ~CMonitor();

    // The monitor nearest to point.
    static CMonitor FromPoint(POINT point);
    void Attach(HMONITOR handle) { m_hMonitor = handle; }
    HMONITOR GetHandle() const { return m_hMonitor; }
    // The whole monitor area, taskbar included; an empty rectangle when the monitor is unknown.
    void GetMonitorRect(LPRECT rect) const;

private:
    HMONITOR m_hMonitor = nullptr;
};
