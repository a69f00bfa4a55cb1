// Stand-in for the skinning library. It draws nothing: it keeps the state the program asks for
// (the loaded skin file's skin names, the default dialog skin, each window's skin, the excluded
// windows) and reports failure where the real library could not have done the work (no skin
// file, unknown skin name, no such window).
#include "companions/skin/SkinMagic.h"
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace
{

// One instance serves the whole process, and each exported function locks it from start to finish,
// its Trace call included. Two rules hold between calls: a window is in at most one of windowSkins
// and excludedWindows, and the skin names kept here come from the file loaded last.
struct SkinState
{
    std::mutex lock;
    // Stays null until SkinInitialize succeeds, and SkinLoadFile refuses to work while it is null.
    HINSTANCE appInstance = nullptr;
    std::set<std::string> skinNames; // from the loaded skin file
    std::string defaultDialogSkin;   // empty: dialog skinning off
    std::map<HWND, std::string> windowSkins;
    std::set<HWND> excludedWindows;
};

SkinState& State()
{
    // Built on the first call, so it does not depend on the order in which static objects are
    // initialised.
    static SkinState state;
    return state;
}

void Trace(int ordinal, HWND window, const char* name, BOOL result)
{
    wchar_t path[MAX_PATH];
    DWORD length = GetEnvironmentVariableW(SKIN_TRACE_ENVIRONMENT_VARIABLE, path, MAX_PATH);
    // Zero means the variable is unset or empty. A length of MAX_PATH or more is the size needed,
    // with no usable path in the buffer. Either way nothing is traced.
    if (length == 0 || length >= MAX_PATH) return;
    char line[1024];
    int n = _snprintf(line, sizeof(line) - 1, "%d\t%llx\t%s\t%d\r\n", ordinal,
                      static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)), name ? name : "",
                      result ? 1 : 0);
    // A negative count means the text was cut to fit. The buffer may then lack a terminator, which
    // does no harm because WriteFile goes by the count.
    if (n < 0) n = static_cast<int>(sizeof(line) - 1);
    // Several processes may trace into one file: append with a short retry on sharing conflicts.
    for (int attempt = 0; attempt < 50; ++attempt)
    {
        // Sharing for reading only keeps a second writer out while the handle is open, so lines do
        // not mix. Append access puts each write at the end of the file.
        HANDLE file =
            CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE)
        {
            DWORD written = 0;
            WriteFile(file, line, static_cast<DWORD>(n), &written, nullptr);
            CloseHandle(file);
            return;
        }
        // After 50 failed attempts, about half a second, the line is dropped. The caller holds the
        // state lock during the wait.
        Sleep(10);
    }
}

std::string Trim(const std::string& text)
{
    size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return std::string();
    size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

// The skin file is a small ini text: [SkinMagic] with "Format=1", and [Skins] with one
// "<name>=<description>" line per skin it offers.
bool ReadSkinFile(const char* path, std::set<std::string>& names)
{
    HANDLE file =
        CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    std::string content;
    char buffer[4096];
    DWORD read = 0;
    // The size is tested before each append, so with full 4096-byte reads the content stops at 1
    // MiB and the rest is ignored.
    while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0 && content.size() < (1u << 20))
        content.append(buffer, read);
    CloseHandle(file);

    std::string section;
    bool formatOk = false;
    size_t pos = 0;
    // For "a\nb" (size 3) pos goes 0, 2, 4 and the loop ends. A final newline gives one more,
    // empty line, which is skipped.
    while (pos <= content.size())
    {
        size_t end = content.find('\n', pos);
        if (end == std::string::npos) end = content.size();
        std::string line = Trim(content.substr(pos, end - pos));
        pos = end + 1;
        if (line.empty() || line[0] == ';') continue;
        if (line.front() == '[' && line.back() == ']')
        {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        // Only the first equals sign splits, so "Blue=a=b" gives key "Blue" and value "a=b".
        size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        std::string key = Trim(line.substr(0, equals));
        std::string value = Trim(line.substr(equals + 1));
        if (section == "SkinMagic" && key == "Format" && value == "1")
            formatOk = true;
        else if (section == "Skins" && !key.empty())
            names.insert(key);
    }
    // names may hold entries even when this returns false, so callers must use it only on success.
    return formatOk && !names.empty();
}

} // namespace

extern "C"
{

    BOOL WINAPI SkinInitialize(HINSTANCE appInstance)
    {
        SkinState& state = State();
        std::lock_guard<std::mutex> guard(state.lock);
        BOOL result = appInstance != nullptr;
        if (result) state.appInstance = appInstance;
        Trace(SKIN_ORDINAL_INITIALIZE, nullptr, "", result);
        return result;
    }

    BOOL WINAPI SkinLoadFile(const char* skinFilePath)
    {
        SkinState& state = State();
        std::lock_guard<std::mutex> guard(state.lock);
        // Parsing into a local set leaves the current skins and choices untouched when the load
        // fails.
        std::set<std::string> names;
        BOOL result = state.appInstance != nullptr && skinFilePath != nullptr && ReadSkinFile(skinFilePath, names);
        if (result)
        {
            state.skinNames.swap(names);
            // Earlier choices may name skins the new file does not offer, so they are dropped.
            // Exclusions do not depend on the file and stay.
            state.defaultDialogSkin.clear();
            state.windowSkins.clear();
        }
        Trace(SKIN_ORDINAL_LOAD_FILE, nullptr, skinFilePath, result);
        return result;
    }

    BOOL WINAPI SkinExcludeWindow(HWND window)
    {
        SkinState& state = State();
        std::lock_guard<std::mutex> guard(state.lock);
        BOOL result = window != nullptr && IsWindow(window);
        if (result)
        {
            state.excludedWindows.insert(window);
            state.windowSkins.erase(window);
        }
        Trace(SKIN_ORDINAL_EXCLUDE_WINDOW, window, "", result);
        return result;
    }

    BOOL WINAPI SkinSetDefaultDialogSkin(const char* skinName)
    {
        SkinState& state = State();
        std::lock_guard<std::mutex> guard(state.lock);
        // The null test must come first, because count would build a std::string from the pointer.
        // Before a successful load the set is empty, so each name is refused.
        BOOL result = skinName != nullptr && state.skinNames.count(skinName) != 0;
        if (result) state.defaultDialogSkin = skinName;
        Trace(SKIN_ORDINAL_SET_DEFAULT_DIALOG_SKIN, nullptr, skinName, result);
        return result;
    }

    BOOL WINAPI SkinSetWindowSkin(HWND window, const char* skinName)
    {
        SkinState& state = State();
        std::lock_guard<std::mutex> guard(state.lock);
        BOOL result =
            window != nullptr && IsWindow(window) && skinName != nullptr && state.skinNames.count(skinName) != 0;
        if (result)
        {
            state.windowSkins[window] = skinName;
            // Between this function and SkinExcludeWindow, the last successful call for a window
            // wins.
            state.excludedWindows.erase(window);
        }
        Trace(SKIN_ORDINAL_SET_WINDOW_SKIN, window, skinName, result);
        return result;
    }

    BOOL WINAPI SkinDisableDialogSkin(void)
    {
        SkinState& state = State();
        std::lock_guard<std::mutex> guard(state.lock);
        // Skins set for single windows stay as they are.
        state.defaultDialogSkin.clear();
        Trace(SKIN_ORDINAL_DISABLE_DIALOG_SKIN, nullptr, "", TRUE);
        return TRUE;
    }

} // extern "C"
