/*
 * Passes burn progress text through a window message as a heap copy with one owner at a time.
 */
#include "core/BurnProgressText.h"
#include "core/PrivateMessages.h"

BOOL PostBurnProgress(HWND hWnd, LPCWSTR lpszText, int nPercent)
{
    size_t length = lpszText ? wcslen(lpszText) : 0;
    wchar_t* copy = new wchar_t[length + 1];
    if (length) wmemcpy(copy, lpszText, length);
    copy[length] = 0;
    // A successful post hands the copy to the receiver; after a failed one it must be freed here.
    if (::PostMessageW(hWnd, WM_BURN_PROGRESS, reinterpret_cast<WPARAM>(copy), nPercent)) return TRUE;
    delete[] copy;
    return FALSE;
}

CString TakeBurnProgressText(WPARAM wParam)
{
    wchar_t* copy = reinterpret_cast<wchar_t*>(wParam);
    if (copy == NULL) return CString();
    CString text(copy);
    delete[] copy;
    return text;
}
