// Kept in its own translation unit: callers test `this` here, where the compiler cannot assume
// that a member function's object pointer is non-null and drop the test.
#include "afxwin_gdi.h"

BOOL AFXAPI AfxIsNullObjectPointer(const void* pObject) { return pObject == NULL; }
