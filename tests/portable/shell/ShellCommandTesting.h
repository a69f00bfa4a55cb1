#pragma once
// The shell's own commands in the shell-control tests: a trash of the test's own, so that a real
// delete moves files nowhere outside the test, and a user at the shell's context menu and at its
// delete confirmation, acting from a thread of its own while the test's thread sits in their
// modal loops.
#include <windows.h>

#include <atomic>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "support/MessagePump.h"
#include "support/ProgramFolder.h"
#include "support/WindowDriver.h"
#include "ShellTestFolder.h"

namespace testsupport
{

// Wine moves deleted files into "$XDG_DATA_HOME/Trash" and reads the variable from the process's
// environment once, when it first needs the trash: the process's trash is a folder of the test's
// own (removed when the process ends), made at the first use, so that no file leaves the tests.
// Each test case starts and ends with it empty.
class TestTrash
{
public:
    TestTrash() { Empty(); }
    ~TestTrash() { Empty(); }
    TestTrash(const TestTrash&) = delete;
    TestTrash& operator=(const TestTrash&) = delete;

    bool Ready() const { return Shared().ready; }
    // Where a trashed file of this name lies.
    std::wstring PathOf(const std::wstring& name) const { return Shared().folder + L"\\Trash\\files\\" + name; }

private:
    struct Folder
    {
        std::wstring folder = MakeTempFolder(L"trash");
        bool ready = false;
        Folder()
        {
            const std::string unixPath = UnixPathOf(folder);
            ready = !folder.empty() && !unixPath.empty() &&
                    ::SetEnvironmentVariableW(L"XDG_DATA_HOME", std::wstring(unixPath.begin(), unixPath.end()).c_str());
        }
        ~Folder() { DeleteFolder(folder); }
    };
    static Folder& Shared()
    {
        static Folder shared;
        return shared;
    }
    // Removes what the trash holds and keeps its folders, which Wine may have noted.
    static void Empty()
    {
        for (const wchar_t* part : {L"files", L"info"})
        {
            const std::wstring folder = Shared().folder + L"\\Trash\\" + part;
            WIN32_FIND_DATAW found;
            HANDLE find = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
            if (find == INVALID_HANDLE_VALUE) continue;
            do {
                const std::wstring name = found.cFileName;
                if (name == L"." || name == L"..") continue;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    DeleteFolder(folder + L"\\" + name);
                else
                    ::DeleteFileW((folder + L"\\" + name).c_str());
            } while (::FindNextFileW(find, &found));
            ::FindClose(find);
        }
    }
};

// A visible top-level window of this process with the class (and the caption, when given).
inline HWND FindOwnTopWindow(const wchar_t* className, const wchar_t* caption = nullptr)
{
    for (HWND window = ::FindWindowExW(nullptr, nullptr, className, caption); window != nullptr;
         window = ::FindWindowExW(nullptr, window, className, caption))
    {
        DWORD processId = 0;
        ::GetWindowThreadProcessId(window, &processId);
        if (processId == ::GetCurrentProcessId() && ::IsWindowVisible(window)) return window;
    }
    return nullptr;
}

// A visible dialog ("#32770") of this process whose caption begins with `prefix`.
inline HWND FindOwnDialog(const std::wstring& prefix)
{
    for (HWND window = ::FindWindowExW(nullptr, nullptr, L"#32770", nullptr); window != nullptr;
         window = ::FindWindowExW(nullptr, window, L"#32770", nullptr))
    {
        DWORD processId = 0;
        ::GetWindowThreadProcessId(window, &processId);
        wchar_t caption[128] = {};
        ::GetWindowTextW(window, caption, 128);
        if (processId == ::GetCurrentProcessId() && ::IsWindowVisible(window) &&
            std::wstring(caption).compare(0, prefix.size(), prefix) == 0)
            return window;
    }
    return nullptr;
}

// A user at the shell's delete confirmation (a dialog of the shell's own, not a message box,
// captioned "Confirm file deletion" or the like): waits for it (the harness's patience), answers
// Yes and waits for it to go. Answers the caption of the dialog it answered, or "" when none came
// (any other dialog of the process is then cancelled, so that the test fails instead of waiting).
inline std::wstring ConfirmShellDelete()
{
    HWND box = nullptr;
    PumpUntil([&] { return (box = FindOwnDialog(L"Confirm ")) != nullptr; });
    if (box == nullptr)
    {
        if (HWND other = FindOwnDialog(L"")) ::PostMessageW(other, WM_COMMAND, IDCANCEL, 0);
        return std::wstring();
    }
    const std::wstring caption = WindowText(box);
    ::PostMessageW(box, WM_COMMAND, IDYES, 0);
    return PumpUntil([&] { return !::IsWindow(box) || !::IsWindowVisible(box); }) ? caption : std::wstring();
}

// A user at the next popup menu of this process: notes where it shows and its items' texts
// (mnemonic marks removed), then chooses the item with the text `choice` by the keyboard, or
// closes the menu with Escape when `choice` is empty or not there. When the choice starts the
// shell's delete, its confirmation is answered Yes.
class ShellMenuUser
{
public:
    explicit ShellMenuUser(std::wstring choice = std::wstring(), bool confirmDelete = false)
        : m_choice(std::move(choice)), m_confirmDelete(confirmDelete), m_thread([this] { Run(); })
    {
    }
    ~ShellMenuUser()
    {
        if (m_thread.joinable()) m_thread.join();
    }
    ShellMenuUser(const ShellMenuUser&) = delete;
    ShellMenuUser& operator=(const ShellMenuUser&) = delete;

    // Waits for the user to be done; true when a menu showed (and, when asked, a confirmation came).
    bool Wait()
    {
        if (m_thread.joinable()) m_thread.join();
        return m_sawMenu && (!m_confirmDelete || !m_confirmation.empty());
    }
    const std::vector<std::wstring>& Items()
    {
        Wait();
        return m_items;
    }
    RECT MenuRect()
    {
        Wait();
        return m_menuRect;
    }
    bool Chose()
    {
        Wait();
        return m_chose;
    }
    std::wstring Confirmation()
    {
        Wait();
        return m_confirmation;
    }

private:
    void Run()
    {
        HWND menuWindow = nullptr;
        PumpUntil([&] { return (menuWindow = FindOwnTopWindow(L"#32768")) != nullptr; });
        if (menuWindow == nullptr) return;
        ::GetWindowRect(menuWindow, &m_menuRect);
        HMENU menu = reinterpret_cast<HMENU>(::SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
        int presses = 0; // Down presses that reach the choice: the first selects the first item
        for (int i = 0; menu != nullptr && i < ::GetMenuItemCount(menu); ++i)
        {
            wchar_t text[256] = {};
            ::GetMenuStringW(menu, i, text, 256, MF_BYPOSITION);
            std::wstring item;
            for (const wchar_t* p = text; *p != 0; ++p)
                if (*p != L'&') item += *p;
            const bool separator = (::GetMenuState(menu, i, MF_BYPOSITION) & MF_SEPARATOR) != 0;
            if (!separator && presses >= 0) ++presses;
            if (!separator && !m_choice.empty() && item == m_choice && presses > 0)
            {
                m_chose = true;
                presses = -presses; // found: stop counting
            }
            m_items.push_back(item);
        }
        m_sawMenu = true;
        if (!m_chose)
        {
            ::PostMessageW(menuWindow, WM_KEYDOWN, VK_ESCAPE, 0);
            return;
        }
        for (int i = 0; i < -presses; ++i) ::PostMessageW(menuWindow, WM_KEYDOWN, VK_DOWN, 0);
        ::PostMessageW(menuWindow, WM_KEYDOWN, VK_RETURN, 0);
        if (m_confirmDelete) m_confirmation = ConfirmShellDelete();
    }

    const std::wstring m_choice;
    const bool m_confirmDelete;
    std::vector<std::wstring> m_items;
    RECT m_menuRect = {};
    std::atomic<bool> m_sawMenu{false};
    bool m_chose = false;
    std::wstring m_confirmation; // the caption of the confirmation answered
    std::thread m_thread;        // last: it starts once the fields it writes exist
};

} // namespace testsupport
