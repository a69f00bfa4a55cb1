// Resource ids of the MDI docking host.
#pragma once
#define IDR_DOCK_HOST 310
#define IDR_DOCK_REPORT 311
#define IDB_DOCK_PANE 312
// The Report view's command, on F5 in the template's keys.
#define ID_DOCK_REPORT_REFRESH 0x8021
