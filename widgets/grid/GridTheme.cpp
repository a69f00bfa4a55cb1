#include "GridTheme.h"
#include <map>
#include <string>
#include <memory>
#include <cwchar>

namespace GridTheme
{
namespace
{

bool g_enabled = false;
int g_tableSelector = 0;
HMODULE g_uxtheme = nullptr;
std::map<long, std::unique_ptr<ThemeEntry>> g_entries;
std::map<std::wstring, ThemeHandle> g_handles;

struct TableRow
{
    long key;
    const wchar_t* cls;
    int part;
    int state;
};

// Key = theme code | grid state.
const TableRow kFirstTable[] = {
    {16 | 1, L"TAB", 1, 1},          {16 | 2, L"TAB", 1, 3},          {16 | 4, L"TAB", 1, 2},
    {16 | 8, L"TAB", 1, 4},          {16 | 6, L"TAB", 1, 5},          {32 | 1, L"TASKBAR", 3, 0},
    {32 | 2, L"TASKBAR", 7, 0},      {64 | 1, L"TASKBAR", 4, 0},      {64 | 2, L"TASKBAR", 8, 0},
    {128 | 1, L"WINDOW", 11, 0},     {256 | 1, L"COMBOBOX", 1, 0},    {256 | 2, L"COMBOBOX", 1, 0},
    {256 | 4, L"COMBOBOX", 1, 0},    {256 | 6, L"COMBOBOX", 1, 0},    {512 | 1, L"BUTTON", 3, 1},
    {512 | 2, L"BUTTON", 3, 2},      {512 | 4, L"BUTTON", 3, 3},      {512 | 8, L"BUTTON", 3, 4},
    {1024 | 1, L"BUTTON", 3, 5},     {1024 | 2, L"BUTTON", 3, 6},     {1024 | 4, L"BUTTON", 3, 7},
    {1024 | 8, L"BUTTON", 3, 8},     {2048 | 1, L"BUTTON", 3, 9},     {2048 | 2, L"BUTTON", 3, 10},
    {2048 | 4, L"BUTTON", 3, 11},    {2048 | 8, L"BUTTON", 3, 12},    {4096 | 1, L"BUTTON", 2, 1},
    {4096 | 2, L"BUTTON", 2, 2},     {4096 | 4, L"BUTTON", 2, 3},     {8192 | 1, L"BUTTON", 2, 5},
    {8192 | 2, L"BUTTON", 2, 6},     {8192 | 4, L"BUTTON", 2, 7},     {16384 | 1, L"BUTTON", 2, 5},
    {16384 | 2, L"BUTTON", 2, 6},    {16384 | 4, L"BUTTON", 2, 7},    {32768 | 1, L"BUTTON", 1, 1},
    {32768 | 2, L"BUTTON", 1, 2},    {32768 | 4, L"BUTTON", 1, 5},    {32768 | 16, L"BUTTON", 1, 3},
    {65536 | 1, L"SPIN", 1, 1},      {65536 | 2, L"SPIN", 1, 2},      {65536 | 4, L"SPIN", 1, 2},
    {65536 | 16, L"SPIN", 1, 3},     {131072 | 1, L"SPIN", 2, 1},     {131072 | 2, L"SPIN", 2, 2},
    {131072 | 4, L"SPIN", 2, 2},     {131072 | 16, L"SPIN", 2, 3},    {262144 | 1, L"PROGRESS", 3, 0},
    {262144 | 2, L"PROGRESS", 3, 0}, {262144 | 4, L"PROGRESS", 3, 0}, {262144 | 6, L"PROGRESS", 3, 0},
    {524288 | 1, L"PROGRESS", 1, 1}, {524288 | 2, L"PROGRESS", 1, 1}, {524288 | 4, L"PROGRESS", 1, 1},
    {524288 | 6, L"PROGRESS", 1, 1},
};

const TableRow kSecondTable[] = {
    {16 | 1, L"LISTVIEW", 1, 1},         {16 | 2, L"LISTVIEW", 1, 3},         {16 | 4, L"LISTVIEW", 1, 2},
    {16 | 8, L"LISTVIEW", 1, 4},         {16 | 6, L"LISTVIEW", 1, 5},         {32 | 1, L"EXPLORERBAR", 5, 0},
    {32 | 2, L"EXPLORERBAR", 9, 0},      {64 | 1, L"EXPLORERBAR", 1, 0},      {64 | 2, L"EXPLORERBAR", 9, 0},
    {128 | 1, L"EXPLORERBAR", 5, 0},     {256 | 1, L"EXPLORERBAR", 4, 1},     {256 | 2, L"EXPLORERBAR", 4, 2},
    {256 | 4, L"EXPLORERBAR", 4, 3},     {256 | 6, L"EXPLORERBAR", 4, 3},     {512 | 1, L"BUTTON", 3, 1},
    {512 | 2, L"BUTTON", 3, 2},          {512 | 4, L"BUTTON", 3, 3},          {512 | 8, L"BUTTON", 3, 4},
    {1024 | 1, L"BUTTON", 3, 5},         {1024 | 2, L"BUTTON", 3, 6},         {1024 | 4, L"BUTTON", 3, 7},
    {1024 | 8, L"BUTTON", 3, 8},         {2048 | 1, L"BUTTON", 3, 9},         {2048 | 2, L"BUTTON", 3, 10},
    {2048 | 4, L"BUTTON", 3, 11},        {2048 | 8, L"BUTTON", 3, 12},        {4096 | 1, L"BUTTON", 2, 1},
    {4096 | 2, L"BUTTON", 2, 2},         {4096 | 4, L"BUTTON", 2, 3},         {8192 | 1, L"BUTTON", 2, 5},
    {8192 | 2, L"BUTTON", 2, 6},         {8192 | 4, L"BUTTON", 2, 7},         {16384 | 1, L"BUTTON", 2, 5},
    {16384 | 2, L"BUTTON", 2, 6},        {16384 | 4, L"BUTTON", 2, 7},        {32768 | 1, L"BUTTON", 1, 1},
    {32768 | 2, L"BUTTON", 1, 2},        {32768 | 4, L"BUTTON", 1, 5},        {32768 | 16, L"BUTTON", 1, 3},
    {65536 | 1, L"SCROLLBAR", 1, 1},     {65536 | 2, L"SCROLLBAR", 1, 2},     {65536 | 4, L"SCROLLBAR", 1, 2},
    {65536 | 16, L"SCROLLBAR", 1, 3},    {131072 | 1, L"SCROLLBAR", 1, 5},    {131072 | 2, L"SCROLLBAR", 1, 6},
    {131072 | 4, L"SCROLLBAR", 1, 6},    {131072 | 16, L"SCROLLBAR", 1, 7},   {262144 | 1, L"EXPLORERBAR", 12, 0},
    {262144 | 2, L"EXPLORERBAR", 12, 0}, {262144 | 4, L"EXPLORERBAR", 12, 0}, {262144 | 6, L"EXPLORERBAR", 12, 0},
    {524288 | 1, L"EXPLORERBAR", 1, 0},  {524288 | 2, L"EXPLORERBAR", 1, 0},  {524288 | 4, L"EXPLORERBAR", 1, 0},
    {524288 | 6, L"EXPLORERBAR", 1, 0},
};

HMODULE UxTheme()
{
    if (!g_uxtheme) g_uxtheme = ::LoadLibraryW(L"uxtheme.dll");
    return g_uxtheme;
}

template <typename Fn> Fn Bind(const char* name)
{
    HMODULE module = UxTheme();
    return module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module, name))) : nullptr;
}

HRESULT RawDrawThemeBackground(ThemeHandle theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip)
{
    typedef HRESULT(WINAPI * Fn)(ThemeHandle, HDC, int, int, const RECT*, const RECT*);
    Fn fn = Bind<Fn>("DrawThemeBackground");
    return fn ? fn(theme, dc, part, state, rect, clip) : E_FAIL;
}

HRESULT RawDrawThemeEdge(ThemeHandle theme, HDC dc, int part, int state, const RECT* rect, UINT edge, UINT flags,
                         RECT* content)
{
    typedef HRESULT(WINAPI * Fn)(ThemeHandle, HDC, int, int, const RECT*, UINT, UINT, RECT*);
    Fn fn = Bind<Fn>("DrawThemeEdge");
    return fn ? fn(theme, dc, part, state, rect, edge, flags, content) : E_FAIL;
}

HRESULT RawDrawThemeText(ThemeHandle theme, HDC dc, int part, int state, const wchar_t* text, int length, DWORD flags,
                         DWORD flags2, const RECT* rect)
{
    typedef HRESULT(WINAPI * Fn)(ThemeHandle, HDC, int, int, LPCWSTR, int, DWORD, DWORD, const RECT*);
    Fn fn = Bind<Fn>("DrawThemeText");
    return fn ? fn(theme, dc, part, state, text, length, flags, flags2, rect) : E_FAIL;
}

BOOL RawIsPartiallyTransparent(ThemeHandle theme, int part, int state)
{
    typedef BOOL(WINAPI * Fn)(ThemeHandle, int, int);
    Fn fn = Bind<Fn>("IsThemeBackgroundPartiallyTransparent");
    return fn ? fn(theme, part, state) : 0;
}

// The entry and theme handle for a drawing call, or false when there is no themed form.
bool Resolve(long code, int state, const ThemeEntry** entry, ThemeHandle* theme)
{
    if (!g_enabled) return false;
    *entry = LookupEntry(code, state);
    if (!*entry) return false;
    *theme = OpenTheme(nullptr, (*entry)->className);
    return *theme != nullptr;
}

} // namespace

void SetEnabled(bool on) { g_enabled = on; }
bool IsEnabled() { return g_enabled; }
void SetTableSelector(int selector) { g_tableSelector = selector; }

int IsThemed()
{
    if (!g_enabled) return 0;
    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof(version);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!::GetVersionExW(&version)) return 0;
#pragma GCC diagnostic pop
    if (version.dwMajorVersion != 5 || version.dwMinorVersion != 1) return 0;
    HMODULE ux = UxTheme();
    if (!ux) return 0;
    typedef BOOL(WINAPI * BoolFn)();
    BoolFn isAppThemed = reinterpret_cast<BoolFn>(reinterpret_cast<void*>(::GetProcAddress(ux, "IsAppThemed")));
    BoolFn isThemeActive = reinterpret_cast<BoolFn>(reinterpret_cast<void*>(::GetProcAddress(ux, "IsThemeActive")));
    if (!isAppThemed || !isThemeActive || !isAppThemed() || !isThemeActive()) return 0;
    HMODULE comctl = ::LoadLibraryW(L"comctl32.dll");
    if (!comctl) return 0;
    struct VersionRecord
    {
        DWORD size, major, minor, build, platform;
    } record = {20, 0, 0, 0, 0};
    typedef HRESULT(CALLBACK * VersionFn)(VersionRecord*);
    VersionFn getVersion =
        reinterpret_cast<VersionFn>(reinterpret_cast<void*>(::GetProcAddress(comctl, "DllGetVersion")));
    bool ok = getVersion && SUCCEEDED(getVersion(&record));
    ::FreeLibrary(comctl);
    return ok ? 1 : 0;
}

int StateFromFlags(BOOL selected, BOOL current)
{
    if (selected && current) return StateSelectedCurrent;
    if (selected) return StateSelected;
    if (current) return StateCurrent;
    return StateNormal;
}

const ThemeEntry* LookupEntry(long code, int state)
{
    long key = code | state;
    auto found = g_entries.find(key);
    if (found != g_entries.end()) return found->second.get();
    if (g_entries.empty())
    {
        const TableRow* rows = g_tableSelector == 1 ? kSecondTable : kFirstTable;
        size_t count =
            g_tableSelector == 1 ? sizeof(kSecondTable) / sizeof(TableRow) : sizeof(kFirstTable) / sizeof(TableRow);
        for (size_t i = 0; i < count; ++i)
        {
            auto entry = std::make_unique<ThemeEntry>();
            wcsncpy(entry->className, rows[i].cls, 31);
            entry->className[31] = 0;
            entry->part = rows[i].part;
            entry->state = rows[i].state;
            g_entries[rows[i].key] = std::move(entry);
        }
        found = g_entries.find(key);
        if (found != g_entries.end()) return found->second.get();
    }
    return nullptr;
}

ThemeHandle OpenTheme(HWND window, const wchar_t* className, bool useCache)
{
    if (!className) return nullptr;
    if (useCache)
    {
        auto found = g_handles.find(className);
        if (found != g_handles.end()) return found->second;
    }
    typedef ThemeHandle(WINAPI * Fn)(HWND, LPCWSTR);
    Fn open = Bind<Fn>("OpenThemeData");
    ThemeHandle handle = open ? open(window, className) : nullptr;
    if (useCache && handle) g_handles[className] = handle;
    return handle;
}

bool DrawBackground(HDC dc, long code, int state, const RECT* rect, const RECT* clip)
{
    const ThemeEntry* entry = nullptr;
    ThemeHandle theme = nullptr;
    if (!Resolve(code, state, &entry, &theme)) return false;
    if (RawIsPartiallyTransparent(theme, entry->part, entry->state))
    {
        if (code == 16) return false;
        int cellState = (state == StatePressed || state == StateDisabled) ? StateNormal : state;
        const ThemeEntry* cell = LookupEntry(16, cellState);
        ThemeHandle cellTheme = cell ? OpenTheme(nullptr, cell->className) : nullptr;
        if (cellTheme) RawDrawThemeBackground(cellTheme, dc, cell->part, cell->state, rect, clip);
    }
    return SUCCEEDED(RawDrawThemeBackground(theme, dc, entry->part, entry->state, rect, clip));
}

bool DrawEdge(HDC dc, long code, int state, const RECT* rect, int borderStyle, UINT edgeFlags, RECT* inner)
{
    const ThemeEntry* entry = nullptr;
    ThemeHandle theme = nullptr;
    if (!Resolve(code, state, &entry, &theme)) return false;
    UINT edge = (borderStyle & 0x2000) ? EDGE_ETCHED : EDGE_BUMP;
    RECT content = {};
    if (FAILED(RawDrawThemeEdge(theme, dc, entry->part, entry->state, rect, edge, edgeFlags, &content))) return false;
    if (inner) *inner = *rect;
    return true;
}

bool DrawText(HDC dc, long code, int state, const wchar_t* text, int length, DWORD format, const RECT* rect)
{
    const ThemeEntry* entry = nullptr;
    ThemeHandle theme = nullptr;
    if (!Resolve(code, state, &entry, &theme)) return false;
    RawDrawThemeText(theme, dc, entry->part, entry->state, text, length, format, 0, rect);
    return true;
}

bool GetTextExtent(HDC dc, long code, int state, const wchar_t* text, int length, DWORD format, const RECT* bounding,
                   RECT* extent)
{
    const ThemeEntry* entry = nullptr;
    ThemeHandle theme = nullptr;
    if (!g_uxtheme || !Resolve(code, state, &entry, &theme)) return false;
    typedef HRESULT(WINAPI * Fn)(ThemeHandle, HDC, int, int, LPCWSTR, int, DWORD, const RECT*, RECT*);
    Fn fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(g_uxtheme, "GetThemeTextExtent")));
    return fn && SUCCEEDED(fn(theme, dc, entry->part, entry->state, text, length, format, bounding, extent));
}

void CloseThemes()
{
    g_entries.clear();
    typedef HRESULT(WINAPI * Fn)(ThemeHandle);
    Fn close = g_uxtheme ? reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(g_uxtheme, "CloseThemeData")))
                         : nullptr;
    for (auto& handle : g_handles)
        if (close) close(handle.second);
    g_handles.clear();
    if (g_uxtheme) ::FreeLibrary(g_uxtheme);
    g_uxtheme = nullptr;
}

} // namespace GridTheme
