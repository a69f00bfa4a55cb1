// The toolkit tests' host and keyboard are the shared ones of tests/support; this unit only checks
// that the header stands on its own.
#include "ToolkitTestHost.h"
