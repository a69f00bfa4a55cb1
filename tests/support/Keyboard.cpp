/*
 * Delivers key and character messages to one window and fills the clipboard for a paste. The Send
 * functions return after the window procedure has handled the message, while PostKey only queues
 * its pair and needs a later pump.
 */
#include "support/Keyboard.h"
#include "support/MessagePump.h"
#include <cstring>
#include <cwchar>

namespace testsupport
{

LPARAM KeyLParam(UINT vk, bool release)
{
    const UINT scan = ::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
    // The scan code sits in bits 16 to 23: scan code 0x1C gives 0x001C0001, and its release
    // 0xC01C0001.
    LPARAM lParam = 1 | (static_cast<LPARAM>(scan) << 16);
    if (release) lParam |= 0xC0000000;
    return lParam;
}

void SendKey(HWND window, UINT vk)
{
    ::SendMessageW(window, WM_KEYDOWN, vk, KeyLParam(vk));
    ::SendMessageW(window, WM_KEYUP, vk, KeyLParam(vk, true));
}

void PostKey(HWND window, UINT vk)
{
    ::PostMessageW(window, WM_KEYDOWN, vk, KeyLParam(vk));
    ::PostMessageW(window, WM_KEYUP, vk, KeyLParam(vk, true));
}

void SendChar(HWND window, wchar_t ch) { ::SendMessageW(window, WM_CHAR, ch, 1); }

void SendText(HWND window, const wchar_t* text)
{
    for (; *text != L'\0'; ++text) SendChar(window, *text);
}

bool SetClipboardText(HWND owner, const wchar_t* text)
{
    // Another process of a parallel run may hold the clipboard open for a moment.
    if (!PumpUntil([&] { return ::OpenClipboard(owner) != FALSE; }, kHarnessTimeoutMs)) return false;
    ::EmptyClipboard();
    // CF_UNICODETEXT needs the ending zero, so "ab" takes 6 bytes.
    const size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (memory)
    {
        memcpy(::GlobalLock(memory), text, bytes);
        ::GlobalUnlock(memory);
    }
    const bool placed = memory && ::SetClipboardData(CF_UNICODETEXT, memory) != NULL;
    // After a successful SetClipboardData the system owns the memory, so it is freed only when the
    // clipboard refused it.
    if (memory && !placed) ::GlobalFree(memory);
    ::CloseClipboard();
    return placed;
}

} // namespace testsupport
