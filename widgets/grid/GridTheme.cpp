/*
 * Draws grid elements with visual styles, calling uxtheme.dll through functions looked up by name.
 * A drawing call hands its theme code and grid state to Resolve, which checks the switch, finds
 * the class, part and state in a table, and opens or reuses the theme handle; a raw wrapper then
 * does the drawing. The table is filled at the first lookup, so the selector has to be set before
 * that. CloseThemes drops the table, the handles and the library, and the next drawing call builds
 * them again. The shared maps have no lock, so calls belong on one thread.
 */
#include "GridTheme.h"
#include <vsstyle.h>
#include <map>
#include <string>
#include <memory>
#include <cwchar>

namespace GridTheme
{
namespace
{

bool g_enabled = false;
// A value of 1 picks kSecondTable and anything else kFirstTable. It is read only while g_entries
// is empty.
int g_tableSelector = 0;
HMODULE g_uxtheme = nullptr;
// Owns the entries whose raw pointers LookupEntry hands out; these stay valid until CloseThemes.
std::map<long, std::unique_ptr<ThemeEntry>> g_entries;
// Holds non-null handles only, one for each class name, so a class that failed to open is tried
// again at the next call.
std::map<std::wstring, ThemeHandle> g_handles;

// The taskbar class's parts, which the SDK's style header does not list.
enum
{
    TBP_BACKGROUNDTOP = 3,
    TBP_BACKGROUNDLEFT = 4,
    TBP_SIZINGBARTOP = 7,
    TBP_SIZINGBARLEFT = 8,
};

struct TableRow
{
    // The code and state bits joined by OR: 512 with StateCurrent (2) gives 514. Code 16 shares
    // its bit with StatePressed, so 16 | 16 is just 16, a key that no row has.
    long key;
    const wchar_t* cls;
    int part;
    int state;
};

// Key = theme code | grid state. The check boxes, option buttons and push buttons look the same
// in both tables.
const TableRow kButtonRows[] = {
    {512 | StateNormal, L"BUTTON", BP_CHECKBOX, CBS_UNCHECKEDNORMAL},
    {512 | StateCurrent, L"BUTTON", BP_CHECKBOX, CBS_UNCHECKEDHOT},
    {512 | StateSelected, L"BUTTON", BP_CHECKBOX, CBS_UNCHECKEDPRESSED},
    {512 | StateDisabled, L"BUTTON", BP_CHECKBOX, CBS_UNCHECKEDDISABLED},
    {1024 | StateNormal, L"BUTTON", BP_CHECKBOX, CBS_CHECKEDNORMAL},
    {1024 | StateCurrent, L"BUTTON", BP_CHECKBOX, CBS_CHECKEDHOT},
    {1024 | StateSelected, L"BUTTON", BP_CHECKBOX, CBS_CHECKEDPRESSED},
    {1024 | StateDisabled, L"BUTTON", BP_CHECKBOX, CBS_CHECKEDDISABLED},
    {2048 | StateNormal, L"BUTTON", BP_CHECKBOX, CBS_MIXEDNORMAL},
    {2048 | StateCurrent, L"BUTTON", BP_CHECKBOX, CBS_MIXEDHOT},
    {2048 | StateSelected, L"BUTTON", BP_CHECKBOX, CBS_MIXEDPRESSED},
    {2048 | StateDisabled, L"BUTTON", BP_CHECKBOX, CBS_MIXEDDISABLED},
    {4096 | StateNormal, L"BUTTON", BP_RADIOBUTTON, RBS_UNCHECKEDNORMAL},
    {4096 | StateCurrent, L"BUTTON", BP_RADIOBUTTON, RBS_UNCHECKEDHOT},
    {4096 | StateSelected, L"BUTTON", BP_RADIOBUTTON, RBS_UNCHECKEDPRESSED},
    {8192 | StateNormal, L"BUTTON", BP_RADIOBUTTON, RBS_CHECKEDNORMAL},
    {8192 | StateCurrent, L"BUTTON", BP_RADIOBUTTON, RBS_CHECKEDHOT},
    {8192 | StateSelected, L"BUTTON", BP_RADIOBUTTON, RBS_CHECKEDPRESSED},
    {16384 | StateNormal, L"BUTTON", BP_RADIOBUTTON, RBS_CHECKEDNORMAL},
    {16384 | StateCurrent, L"BUTTON", BP_RADIOBUTTON, RBS_CHECKEDHOT},
    {16384 | StateSelected, L"BUTTON", BP_RADIOBUTTON, RBS_CHECKEDPRESSED},
    {32768 | StateNormal, L"BUTTON", BP_PUSHBUTTON, PBS_NORMAL},
    {32768 | StateCurrent, L"BUTTON", BP_PUSHBUTTON, PBS_HOT},
    {32768 | StateSelected, L"BUTTON", BP_PUSHBUTTON, PBS_DEFAULTED},
    {32768 | StatePressed, L"BUTTON", BP_PUSHBUTTON, PBS_PRESSED},
};

// A pair without a row has no themed form, and the caller draws it the classic way. For example,
// 128 has a row for StateNormal only, so 128 | StateCurrent (130) finds nothing.
const TableRow kFirstTable[] = {
    {16 | StateNormal, L"TAB", TABP_TABITEM, TIS_NORMAL},
    {16 | StateCurrent, L"TAB", TABP_TABITEM, TIS_SELECTED},
    {16 | StateSelected, L"TAB", TABP_TABITEM, TIS_HOT},
    {16 | StateDisabled, L"TAB", TABP_TABITEM, TIS_DISABLED},
    {16 | StateSelectedCurrent, L"TAB", TABP_TABITEM, TIS_FOCUSED},
    {32 | StateNormal, L"TASKBAR", TBP_BACKGROUNDTOP, 0},
    {32 | StateCurrent, L"TASKBAR", TBP_SIZINGBARTOP, 0},
    {64 | StateNormal, L"TASKBAR", TBP_BACKGROUNDLEFT, 0},
    {64 | StateCurrent, L"TASKBAR", TBP_SIZINGBARLEFT, 0},
    {128 | StateNormal, L"WINDOW", WP_SMALLFRAMERIGHT, 0},
    {256 | StateNormal, L"COMBOBOX", CP_DROPDOWNBUTTON, 0},
    {256 | StateCurrent, L"COMBOBOX", CP_DROPDOWNBUTTON, 0},
    {256 | StateSelected, L"COMBOBOX", CP_DROPDOWNBUTTON, 0},
    {256 | StateSelectedCurrent, L"COMBOBOX", CP_DROPDOWNBUTTON, 0},
    {65536 | StateNormal, L"SPIN", SPNP_UP, UPS_NORMAL},
    {65536 | StateCurrent, L"SPIN", SPNP_UP, UPS_HOT},
    {65536 | StateSelected, L"SPIN", SPNP_UP, UPS_HOT},
    {65536 | StatePressed, L"SPIN", SPNP_UP, UPS_PRESSED},
    {131072 | StateNormal, L"SPIN", SPNP_DOWN, DNS_NORMAL},
    {131072 | StateCurrent, L"SPIN", SPNP_DOWN, DNS_HOT},
    {131072 | StateSelected, L"SPIN", SPNP_DOWN, DNS_HOT},
    {131072 | StatePressed, L"SPIN", SPNP_DOWN, DNS_PRESSED},
    {262144 | StateNormal, L"PROGRESS", PP_CHUNK, 0},
    {262144 | StateCurrent, L"PROGRESS", PP_CHUNK, 0},
    {262144 | StateSelected, L"PROGRESS", PP_CHUNK, 0},
    {262144 | StateSelectedCurrent, L"PROGRESS", PP_CHUNK, 0},
    {524288 | StateNormal, L"PROGRESS", PP_BAR, PBBS_NORMAL},
    {524288 | StateCurrent, L"PROGRESS", PP_BAR, PBBS_NORMAL},
    {524288 | StateSelected, L"PROGRESS", PP_BAR, PBBS_NORMAL},
    {524288 | StateSelectedCurrent, L"PROGRESS", PP_BAR, PBBS_NORMAL},
};

// Has the same keys as kFirstTable with other classes and parts, so the selector changes the look
// but not which pairs have an entry. A row added to one table needs its partner in the other to
// keep this true.
const TableRow kSecondTable[] = {
    {16 | StateNormal, L"LISTVIEW", LVP_LISTITEM, LISS_NORMAL},
    {16 | StateCurrent, L"LISTVIEW", LVP_LISTITEM, LISS_SELECTED},
    {16 | StateSelected, L"LISTVIEW", LVP_LISTITEM, LISS_HOT},
    {16 | StateDisabled, L"LISTVIEW", LVP_LISTITEM, LISS_DISABLED},
    {16 | StateSelectedCurrent, L"LISTVIEW", LVP_LISTITEM, LISS_SELECTEDNOTFOCUS},
    {32 | StateNormal, L"EXPLORERBAR", EBP_NORMALGROUPBACKGROUND, 0},
    {32 | StateCurrent, L"EXPLORERBAR", EBP_SPECIALGROUPBACKGROUND, 0},
    {64 | StateNormal, L"EXPLORERBAR", EBP_HEADERBACKGROUND, 0},
    {64 | StateCurrent, L"EXPLORERBAR", EBP_SPECIALGROUPBACKGROUND, 0},
    {128 | StateNormal, L"EXPLORERBAR", EBP_NORMALGROUPBACKGROUND, 0},
    {256 | StateNormal, L"EXPLORERBAR", EBP_IEBARMENU, EBM_NORMAL},
    {256 | StateCurrent, L"EXPLORERBAR", EBP_IEBARMENU, EBM_HOT},
    {256 | StateSelected, L"EXPLORERBAR", EBP_IEBARMENU, EBM_PRESSED},
    {256 | StateSelectedCurrent, L"EXPLORERBAR", EBP_IEBARMENU, EBM_PRESSED},
    {65536 | StateNormal, L"SCROLLBAR", SBP_ARROWBTN, ABS_UPNORMAL},
    {65536 | StateCurrent, L"SCROLLBAR", SBP_ARROWBTN, ABS_UPHOT},
    {65536 | StateSelected, L"SCROLLBAR", SBP_ARROWBTN, ABS_UPHOT},
    {65536 | StatePressed, L"SCROLLBAR", SBP_ARROWBTN, ABS_UPPRESSED},
    {131072 | StateNormal, L"SCROLLBAR", SBP_ARROWBTN, ABS_DOWNNORMAL},
    {131072 | StateCurrent, L"SCROLLBAR", SBP_ARROWBTN, ABS_DOWNHOT},
    {131072 | StateSelected, L"SCROLLBAR", SBP_ARROWBTN, ABS_DOWNHOT},
    {131072 | StatePressed, L"SCROLLBAR", SBP_ARROWBTN, ABS_DOWNPRESSED},
    {262144 | StateNormal, L"EXPLORERBAR", EBP_SPECIALGROUPHEAD, 0},
    {262144 | StateCurrent, L"EXPLORERBAR", EBP_SPECIALGROUPHEAD, 0},
    {262144 | StateSelected, L"EXPLORERBAR", EBP_SPECIALGROUPHEAD, 0},
    {262144 | StateSelectedCurrent, L"EXPLORERBAR", EBP_SPECIALGROUPHEAD, 0},
    {524288 | StateNormal, L"EXPLORERBAR", EBP_HEADERBACKGROUND, 0},
    {524288 | StateCurrent, L"EXPLORERBAR", EBP_HEADERBACKGROUND, 0},
    {524288 | StateSelected, L"EXPLORERBAR", EBP_HEADERBACKGROUND, 0},
    {524288 | StateSelectedCurrent, L"EXPLORERBAR", EBP_HEADERBACKGROUND, 0},
};

// Loads the library at first need and keeps it until CloseThemes. A failed load leaves the pointer
// null, so the next call tries again.
HMODULE UxTheme()
{
    if (!g_uxtheme) g_uxtheme = ::LoadLibraryW(L"uxtheme.dll");
    return g_uxtheme;
}

// Gives null when the library or the function is absent, which each caller must check. The lookup
// is repeated at each call, so no function pointer outlives the library after CloseThemes. The
// signature in Fn has to match the real function, including WINAPI, since the cast removes any
// check by the compiler.
template <typename Fn> Fn Bind(const char* name)
{
    HMODULE module = UxTheme();
    return module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module, name))) : nullptr;
}

HRESULT RawDrawThemeBackground(ThemeHandle theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip)
{
    typedef HRESULT(WINAPI * Fn)(ThemeHandle, HDC, int, int, const RECT*, const RECT*);
    Fn fn = Bind<Fn>("DrawThemeBackground");
    // A missing function becomes a failure code, so callers need only one test for both cases.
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
    // Without the function the part counts as opaque, and DrawBackground paints no cell beneath
    // it.
    return fn ? fn(theme, part, state) : 0;
}

// The entry and theme handle for a drawing call, or false when there is no themed form.
bool Resolve(long code, int state, const ThemeEntry** entry, ThemeHandle* theme)
{
    // The switch is tested first, so while it is off neither the table is filled nor the library
    // loaded.
    if (!g_enabled) return false;
    *entry = LookupEntry(code, state);
    if (!*entry) return false;
    *theme = OpenTheme(nullptr, (*entry)->className);
    return *theme != nullptr;
}

} // namespace

// Only the gate changes; the table, handles and library stay loaded until CloseThemes.
void SetEnabled(bool on) { g_enabled = on; }
bool IsEnabled() { return g_enabled; }
// Once the table is filled, a new selector has no effect until CloseThemes has emptied it.
void SetTableSelector(int selector) { g_tableSelector = selector; }

// Answers 1 only if the reported Windows version is 5.1, the application is themed, a theme is
// active and comctl32.dll reports its version. Any failed step gives 0. The drawing functions do
// not ask this; they look only at the switch.
int IsThemed()
{
    if (!g_enabled) return 0;
    OSVERSIONINFOW version = {};
    // The call fails unless the structure states its own size.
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
        // The first member is the record's size in bytes, which DllGetVersion needs to know the
        // layout: five DWORDs of 4 bytes make 20.
        DWORD size, major, minor, build, platform;
    } record = {20, 0, 0, 0, 0};
    typedef HRESULT(CALLBACK * VersionFn)(VersionRecord*);
    VersionFn getVersion =
        reinterpret_cast<VersionFn>(reinterpret_cast<void*>(::GetProcAddress(comctl, "DllGetVersion")));
    // The call has to come before FreeLibrary, because getVersion points into that module. Only
    // success counts; the version numbers are not compared.
    bool ok = getVersion && SUCCEEDED(getVersion(&record));
    ::FreeLibrary(comctl);
    return ok ? 1 : 0;
}

// Both flags together are tested first, otherwise the first single test would hide the combined
// state. Disabled and pressed never come from here; a caller has to set them itself.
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
    // Filling happens only on an empty map. Once it is filled, an unknown key costs one search and
    // gives null, without another load.
    if (g_entries.empty())
    {
        auto load = [](const TableRow* rows, size_t count)
        {
            for (size_t i = 0; i < count; ++i)
            {
                auto entry = std::make_unique<ThemeEntry>();
                // wcsncpy writes no terminator when the source has 31 characters or more, so the
                // last slot is set by hand.
                wcsncpy(entry->className, rows[i].cls, 31);
                entry->className[31] = 0;
                entry->part = rows[i].part;
                entry->state = rows[i].state;
                g_entries[rows[i].key] = std::move(entry);
            }
        };
        if (g_tableSelector == 1)
            load(kSecondTable, sizeof(kSecondTable) / sizeof(TableRow));
        else
            load(kFirstTable, sizeof(kFirstTable) / sizeof(TableRow));
        // The button rows follow whichever table was chosen, as they serve both. A row with an
        // equal key would replace the earlier one.
        load(kButtonRows, sizeof(kButtonRows) / sizeof(TableRow));
        found = g_entries.find(key);
        if (found != g_entries.end()) return found->second.get();
    }
    return nullptr;
}

// With the cache on, a hit returns the stored handle and ignores the window argument. With it off,
// the handle is not recorded, so CloseThemes will not close it and that is left to the caller.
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

// A part that lets the background show through gets the themed cell (code 16) painted under it
// first, with the same rectangle and clip. The answer depends only on the final part; a failure to
// paint the cell is ignored.
bool DrawBackground(HDC dc, long code, int state, const RECT* rect, const RECT* clip)
{
    const ThemeEntry* entry = nullptr;
    ThemeHandle theme = nullptr;
    if (!Resolve(code, state, &entry, &theme)) return false;
    if (RawIsPartiallyTransparent(theme, entry->part, entry->state))
    {
        // The cell is itself the bottom layer, so there is nothing themed to put beneath it, and
        // the caller paints it the classic way.
        if (code == 16) return false;
        // Pressed would give key 16 | 16 = 16, which has no row, so a pressed button lies on the
        // normal cell, key 17. Disabled elements use the normal cell too; other states pass
        // through.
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
    // The 0x2000 bit alone decides between the two edges; the other bits of the border style play
    // no part.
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

// Answers false until another call has loaded the library, because g_uxtheme is tested before
// Resolve gets a chance to load it.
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

// Pointers from LookupEntry and cached handles are dead after this call. The module pointer is
// tested directly instead of through UxTheme, so that closing never loads the library. A second
// call finds empty maps and a null module and does nothing.
void CloseThemes()
{
    g_entries.clear();
    typedef HRESULT(WINAPI * Fn)(ThemeHandle);
    Fn close = g_uxtheme ? reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(g_uxtheme, "CloseThemeData")))
                         : nullptr;
    for (auto& handle : g_handles)
        if (close) close(handle.second);
    // The handles are closed and forgotten while the library is still loaded, since CloseThemeData
    // lives in it.
    g_handles.clear();
    if (g_uxtheme) ::FreeLibrary(g_uxtheme);
    // The null makes UxTheme load the library again if drawing resumes.
    g_uxtheme = nullptr;
}

} // namespace GridTheme
