#pragma once
// The skinning library "SkinMagic.dll", imported by ordinal. Names and paths are 8-bit text.
#include <windows.h>

#ifdef __cplusplus
extern "C"
{
#endif

    BOOL WINAPI SkinInitialize(HINSTANCE appInstance);                // ordinal 1
    BOOL WINAPI SkinLoadFile(const char* skinFilePath);               // ordinal 3
    BOOL WINAPI SkinExcludeWindow(HWND window);                       // ordinal 7
    BOOL WINAPI SkinSetDefaultDialogSkin(const char* skinName);       // ordinal 8
    BOOL WINAPI SkinSetWindowSkin(HWND window, const char* skinName); // ordinal 9
    BOOL WINAPI SkinDisableDialogSkin(void);                          // ordinal 10

#ifdef __cplusplus
}
#endif

// Ordinals, for callers that resolve the functions themselves.
enum
{
    SKIN_ORDINAL_INITIALIZE = 1,
    SKIN_ORDINAL_LOAD_FILE = 3,
    SKIN_ORDINAL_EXCLUDE_WINDOW = 7,
    SKIN_ORDINAL_SET_DEFAULT_DIALOG_SKIN = 8,
    SKIN_ORDINAL_SET_WINDOW_SKIN = 9,
    SKIN_ORDINAL_DISABLE_DIALOG_SKIN = 10
};

// When this environment variable names a file, every call is appended to it as one UTF-8 line:
// "<ordinal>\t<window in hex, 0 when none>\t<name or path>\t<result 0/1>\r\n".
#define SKIN_TRACE_ENVIRONMENT_VARIABLE L"REELMILL_SKIN_TRACE"
