// The module's code leaves a mark when it runs: an environment variable of the loading process.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) ::SetEnvironmentVariableW(L"REELMILL_HTML_MARK_MODULE_RAN", L"1");
    return TRUE;
}
