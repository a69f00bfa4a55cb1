/*
 * Has MFC register the part windows' class, which later calls reuse.
 */
#include "UGSection.h"

LPCTSTR UGSectionWindowClass() { return AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(NULL, IDC_ARROW), NULL); }
