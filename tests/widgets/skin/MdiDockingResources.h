// Resource ids of the MDI docking host.
#pragma once
#define IDR_DOCK_HOST 310
#define IDR_DOCK_REPORT 311
#define IDB_DOCK_PANE 312
