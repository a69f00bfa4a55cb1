/*
 * Works out display text, the drive's file system and wide text for the main window. The functions
 * are independent and keep no state between calls.
 */
#include "app/mainwindow/MainWindowHelpers.h"
#include <new>

CString FormatDuration(int nSeconds)
{
    CString text;
    // Hours are not wrapped at a day: 3725 gives 01:02:05 and 360000 gives 100:00:00.
    text.Format(_T("%02d:%02d:%02d"), nSeconds / 3600, nSeconds % 3600 / 60, nSeconds % 60);
    return text;
}

int GetFileSystemKind(LPCTSTR lpszPath)
{
    if (lpszPath == NULL) return 0;
    CString root = CString(lpszPath).Left(3);
    wchar_t fileSystem[MAX_PATH + 1] = {};
    if (!::GetVolumeInformationW(root, NULL, 0, NULL, NULL, NULL, fileSystem, MAX_PATH)) return 0;
    if (wcscmp(fileSystem, L"FAT") == 0) return 1;
    if (wcscmp(fileSystem, L"FAT32") == 0) return 2;
    if (wcscmp(fileSystem, L"NTFS") == 0) return 3;
    return 0;
}

HRESULT AnsiToWide(const char* pszText, wchar_t** ppResult)
{
    if (pszText == NULL || ppResult == NULL) return E_INVALIDARG;
    *ppResult = NULL;
    // The source length of -1 makes the count include the terminating zero, so the buffer needs no
    // extra room.
    const int length = ::MultiByteToWideChar(CP_ACP, 0, pszText, -1, NULL, 0);
    if (length <= 0) return HRESULT_FROM_WIN32(::GetLastError());
    wchar_t* buffer = new (std::nothrow) wchar_t[length];
    if (buffer == NULL) return E_OUTOFMEMORY;
    if (::MultiByteToWideChar(CP_ACP, 0, pszText, -1, buffer, length) == 0)
    {
        // The error is read before delete[], which could overwrite it.
        const DWORD error = ::GetLastError();
        delete[] buffer;
        return HRESULT_FROM_WIN32(error);
    }
    *ppResult = buffer;
    return 0;
}
