// The owner-drawn control tests' helpers are the shared ones of tests/support; this unit only
// checks that the header stands on its own.
#include "OwnerDrawTestSupport.h"
