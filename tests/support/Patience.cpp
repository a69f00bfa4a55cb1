#include "support/Patience.h"
#include <cstdlib>

namespace testsupport
{

double PatienceFactor()
{
    // Read on first use: the patiences of Patience.h are made while the program starts.
    static const double factor = []
    {
        wchar_t text[32] = {};
        const DWORD length = ::GetEnvironmentVariableW(L"REELMILL_TEST_PATIENCE", text, 32);
        if (length == 0 || length >= 32) return 1.0;
        wchar_t* end = nullptr;
        const double value = wcstod(text, &end);
        return end != text && *end == 0 && value >= 1.0 && value <= 100.0 ? value : 1.0;
    }();
    return factor;
}

DWORD Patience(DWORD ms) { return static_cast<DWORD>(ms * PatienceFactor()); }

} // namespace testsupport
