/*
 * Drives a separate program through its windows and messages and judges its progress by polling
 * its windows, its child processes and its log. Callers write the settings files first, then Start
 * yields the main window that most later steps take. AddFiles and DropFiles both end in
 * WaitForAdded, so a job begins only when the add is over. RunJob chains PressStart, FinishJob and
 * DismissJobEnd; the last compares the log with jobEndsLogged to tell this job's end from earlier
 * ones. Button presses that could block are posted, so the waits that follow them do the
 * synchronizing.
 */
#include "tests/e2e/ConvertingDriver.h"
#include <algorithm>
#include <cstdio>
#include <commctrl.h>
#include <tlhelp32.h>
#include <string>
#include "companions/encoder/ToolProcess.h"
#include "support/FileDrop.h"
#include "support/LogFile.h"
#include "support/MessagePump.h"
#include "support/WindowDriver.h"
#include "tests/companions/encoder/EncoderTestMedia.h"

using namespace testsupport;

namespace
{

const int kAddButton = 1001;
const int kStartButton = 1031;
// kGridCells is the id of a child of the grid control, while the other ids on this line belong to
// the main window's own children.
const int kFileGrid = 1000, kGridCells = 1, kEditButton = 1005;
// The open-file dialog's file-name box.
const int kFileNameCombo = 0x47C;

// A path without a backslash comes back whole: find_last_of gives npos, and npos + 1 wraps to 0.
std::wstring FileNameOf(const std::wstring& path) { return path.substr(path.find_last_of(L'\\') + 1); }

// Finds the first window of a class at any depth below the parent, as EnumChildWindows also visits
// children of children. NULL means that none exists at this moment.
HWND FindDescendant(HWND parent, const wchar_t* className)
{
    // A lambda without captures is needed for conversion to the Win32 callback type, so the class
    // name and the result travel through this struct by way of lParam.
    struct Search
    {
        const wchar_t* className;
        HWND found;
    } search = {className, nullptr};
    ::EnumChildWindows(
        parent,
        [](HWND child, LPARAM lParam) -> BOOL
        {
            Search* s = reinterpret_cast<Search*>(lParam);
            wchar_t name[64] = {};
            ::GetClassNameW(child, name, 63);
            // Window class names are case-insensitive in Windows, hence the comparison without
            // case. TRUE goes on to the next child, and FALSE below ends the enumeration at the
            // first match.
            if (_wcsicmp(name, s->className) != 0) return TRUE;
            s->found = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

} // namespace

// An existing file is taken as it is, and its name depends only on stem and number. Callers that
// want another length or size therefore need another stem. The stem "dvd" with count 3 gives
// dvd1.avi to dvd3.avi with tones of 350, 400 and 450 Hz. Both lavfi sources are endless, so the
// -t option is what ends a clip.
std::vector<std::wstring> MakeClips(const std::wstring& stem, int count, int seconds, const std::wstring& size)
{
    std::vector<std::wstring> clips;
    for (int i = 1; i <= count; ++i)
    {
        const std::wstring path = encodertest::MediaFolder() + stem + std::to_wstring(i) + L".avi";
        if (!FileExists(path))
        {
            // Each clip has its own tone and picture start, so no two outputs are alike.
            encodertest::RunFfmpeg({L"-f", L"lavfi", L"-i", L"testsrc=size=" + size + L":rate=25", L"-f", L"lavfi",
                                    L"-i", L"sine=frequency=" + std::to_wstring(300 + 50 * i) + L":sample_rate=44100",
                                    L"-t", std::to_wstring(seconds), L"-ac", L"2", L"-c:v", L"mpeg4", L"-q:v", L"5",
                                    L"-c:a", L"libmp3lame", encodertest::LinuxPath(path)});
        }
        clips.push_back(path);
    }
    return clips;
}

// The trailing backslash matters: OutputFor and OutputFiles append names to this string directly.
ConvertingProgram::ConvertingProgram() { outputFolder = folder.File(L"out\\"); }

ConvertingProgram::~ConvertingProgram()
{
    // This runs before any member is destroyed, so the program is told to end while its folder
    // object still exists; `folder` is declared first and therefore destroyed last.
    if (program.Running()) program.Terminate();
}

// The fixed keys are written first, so an extra entry with the same key replaces its value. The
// final call with only null names makes Windows flush its cached copy of the file, so that another
// process reads the finished settings.
void ConvertingProgram::WriteSettings(int profileId, int multiTask, const std::vector<std::wstring>& extraOutputKeys)
{
    const std::wstring ini = folder.File(L"Settings.ini");
    // The file starts with a UTF-16 byte order mark because WritePrivateProfileStringW keeps an
    // existing file's encoding. Without the mark it would write ANSI, and characters of the folder
    // path outside the code page would be lost.
    WriteFileBytes(ini, std::string("\xFF\xFE", 2));
    ::WritePrivateProfileStringW(L"General Setting", L"Output Folder", outputFolder.c_str(), ini.c_str());
    ::WritePrivateProfileStringW(L"General Setting", L"Auto Update Last Check Date", L"0", ini.c_str());
    ::WritePrivateProfileStringW(L"Output Setting", L"Profiles Index", std::to_wstring(profileId).c_str(), ini.c_str());
    ::WritePrivateProfileStringW(L"Output Setting", L"MultiTask", std::to_wstring(multiTask).c_str(), ini.c_str());
    ::WritePrivateProfileStringW(L"Output Setting", L"MultiThread", L"1", ini.c_str());
    for (const std::wstring& entry : extraOutputKeys)
    {
        // The split is at the first '=', so a value may hold more of them: "Burn Label
        // String=REELMILL" gives the key "Burn Label String" and the value "REELMILL". Each entry
        // must hold an '='; without one, the whole entry would serve as both key and value.
        const size_t equals = entry.find(L'=');
        ::WritePrivateProfileStringW(L"Output Setting", entry.substr(0, equals).c_str(),
                                     entry.substr(equals + 1).c_str(), ini.c_str());
    }
    ::WritePrivateProfileStringW(nullptr, nullptr, nullptr, ini.c_str());
}

// Replaces one attribute pair in the UTF-16 text and leaves the rest of the XML as it was. The
// search expects the NTSC state, so once PAL is set a further call finds nothing and returns
// false.
bool ConvertingProgram::SetDvdTvMode(const std::wstring& mode)
{
    const std::wstring path = folder.File(L"profile\\Common Video\\DVD.xml");
    std::string bytes = ReadFileBytes(path);
    if (bytes.size() < 2) return false;
    // Skips the two bytes of the byte order mark and halves the rest, as wchar_t is two bytes on
    // Windows. A file of 1002 bytes gives 500 characters.
    std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
    const std::wstring from = L"<tvmode value=\"NTSC\" list_index=\"0\"";
    const size_t at = text.find(from);
    if (at == std::wstring::npos) return false;
    // The value and its list index must change together: PAL goes with 1, any other mode with 0.
    // The search text stops after the index, so whatever follows in the element stays.
    text.replace(at, from.size(),
                 L"<tvmode value=\"" + mode + L"\" list_index=\"" + (mode == L"PAL" ? L"1" : L"0") + L"\"");
    // The mark skipped on reading is put back, so the file keeps its encoding.
    std::string out("\xFF\xFE", 2);
    out.append(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    return WriteFileBytes(path, out);
}

HWND ConvertingProgram::Start()
{
    if (!program.Start(folder.File(L"Reelmill.exe"))) return nullptr;
    return WaitForMainWindow(program.Id(), L"Reelmill");
}

bool ConvertingProgram::AddFiles(HWND main, const std::vector<std::wstring>& paths)
{
    // The folder is taken from paths[0] below, so an empty list has to end here.
    if (paths.empty()) return false;
    PressButton(::GetDlgItem(main, kAddButton));
    WindowQuery query;
    query.processId = program.Id();
    query.title = L"Open";
    query.visibleOnly = true;
    HWND dialog = nullptr;
    if (!PumpUntil(
            [&]
            {
                // A window counts as the dialog only once its file-name box exists, since the next
                // steps write into that box.
                for (HWND window : FindTopWindows(query))
                    if (FindControl(window, kFileNameCombo) != nullptr) dialog = window;
                return dialog != nullptr;
            },
            kHarnessTimeoutMs))
    {
        fprintf(stderr, "ConvertingProgram::AddFiles: no open-file dialog after pressing Add\n");
        return false;
    }
    HWND nameBox = FindControl(dialog, kFileNameCombo);
    // Into the files' folder, then their names at once, as typed into the file name box.
    const std::wstring folderPath = paths[0].substr(0, paths[0].find_last_of(L'\\') + 1);
    ::SendMessageW(nameBox, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(folderPath.c_str()));
    PressButton(::GetDlgItem(dialog, IDOK));
    // The dialog empties the name box when it has gone into the folder; only then does its list
    // show that folder (the folder it opened in may hold as many items).
    if (!PumpUntil(
            [&]
            {
                // Looked up afresh on each poll, because the list may not exist yet or may be
                // replaced while the dialog changes folder.
                HWND list = FindDescendant(dialog, L"SysListView32");
                return WindowText(nameBox).empty() && list &&
                       ::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) >= static_cast<LRESULT>(paths.size());
            },
            kHarnessTimeoutMs))
    {
        fprintf(stderr, "ConvertingProgram::AddFiles: the open-file dialog did not list the files' folder\n");
        return false;
    }
    // Several files are given as quoted names separated by spaces, such as "dvd1.avi" "dvd2.avi".
    // They carry no folder, which is why the dialog had to enter it first.
    std::wstring names;
    for (const std::wstring& path : paths) names += L"\"" + FileNameOf(path) + L"\" ";
    ::SendMessageW(nameBox, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(names.c_str()));
    PressButton(::GetDlgItem(dialog, IDOK));
    return WaitForAdded(main, paths);
}

bool ConvertingProgram::DropFiles(HWND main, const std::vector<std::wstring>& paths)
{
    // The wait starts only if the drop was posted; otherwise it would run to its full timeout for
    // nothing.
    return PostFileDropToProcess(main, paths) && WaitForAdded(main, paths);
}

bool ConvertingProgram::WaitForAdded(HWND main, const std::vector<std::wstring>& paths)
{
    // Every file added, and the add ended: its last line is in the log (the log viewer writes what
    // it is sent a while later, so the lines of the add before it are there too), its encoder
    // process is gone and the window answers.
    size_t added = 0;
    // Kept outside the lambda so that the message after a timeout can tell which condition the
    // last poll found unmet.
    bool logged = false, encodersGone = false, enabled = false, answers = false;
    const bool done = PumpUntil(
        [&]
        {
            const std::string log = Log();
            // The whole log is read again on each poll, so the count starts over too.
            added = 0;
            size_t lastAdded = 0;
            for (const std::wstring& path : paths)
            {
                // The last mention of each path is taken, and the greatest of these offsets marks
                // where the add's end line must follow. With files at 400, 900 and 650, an "Add
                // files ended" at 300 belongs to an earlier add and does not count, while one at
                // 1000 does.
                const size_t at = log.rfind("Add File:" + WideToUtf8(path) + " Successful");
                if (at == std::string::npos) continue;
                ++added;
                lastAdded = std::max(lastAdded, at);
            }
            if (added < paths.size()) return false;
            logged = log.find("Add files ended", lastAdded) != std::string::npos;
            if (!logged) return false;
            DWORD_PTR result = 0;
            encodersGone = encodertest::RunningEncoderChildren(program.Id()).empty();
            // The conditions are stored one by one instead of being joined with &&, so that each
            // is known for the report.
            enabled = ::IsWindowEnabled(main) != FALSE;
            // The timeout bounds the question to a window that may hang: a plain SendMessage could
            // block this poll, and with it the overall time limit.
            answers = ::SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &result) != 0;
            return encodersGone && enabled && answers;
        },
        kAddPatienceMs);
    if (!done)
        fprintf(stderr,
                "ConvertingProgram::WaitForAdded: %zu of %zu files added; the add's end %s; encoder processes "
                "%s; the main window %s and %s\n",
                added, paths.size(), logged ? "logged" : "not logged", encodersGone ? "gone" : "still running",
                enabled ? "enabled" : "disabled", answers ? "answers" : "does not answer");
    return done;
}

// Posting returns before the program has acted, so callers must wait for an effect: the end box,
// or a sign that the job runs. The same command stops a job that is already running.
void ConvertingProgram::PressStart(HWND main)
{
    // What a click on the button sends its dialog (the owner-drawn button decides a click by
    // where the real cursor is, so a synthesized BM_CLICK does not reach it).
    ::PostMessageW(main, WM_COMMAND, MAKEWPARAM(kStartButton, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(main, kStartButton)));
}

::testing::AssertionResult ConvertingProgram::DismissJobEnd(DWORD timeoutMs, std::wstring& text,
                                                            const std::function<void()>& whileShown)
{
    const testsupport::MessageBoxInfo end = testsupport::WaitForMessageBox(program.Id(), timeoutMs);
    // Set before `whileShown` is called, because the callback FinishJob passes reads this string
    // by reference.
    text = end.text;
    if (end.window == nullptr)
        return ::testing::AssertionFailure() << "no box ended the job within " << timeoutMs / 1000 << " s\n" << Log();
    // The program logs the box's text before it shows it, after every other line of the job; the
    // log viewer writes lines a while after they are sent, so the checks wait for that one.
    size_t ends = 0;
    // The log keeps the ends of earlier jobs, so the count must pass the number already seen. For
    // a second job jobEndsLogged is 1 and the wait lasts until 2 such lines exist; a mere search
    // would be met at once by the first job's line.
    if (!PumpUntil([&] { return (ends = CountLogLines("The job's end: ")) > jobEndsLogged; }))
        return ::testing::AssertionFailure() << "the job's end never reached the log\n" << Log();
    jobEndsLogged = ends;
    // Called after the log has caught up and before the box goes, so its checks see the job's
    // lines and the state the program left while it waits for the answer.
    if (whileShown) whileShown();
    if (!testsupport::DismissMessageBox(end, IDOK))
        return ::testing::AssertionFailure() << "the job's end box \"" << WideToUtf8(end.text) << "\" did not go";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ConvertingProgram::FinishJob(const std::wstring& expected, DWORD timeoutMs,
                                                        const std::function<void()>& whileShown)
{
    // Empty when the lambda is created and filled by DismissJobEnd before the lambda runs, hence
    // the capture by reference.
    std::wstring text;
    return DismissJobEnd(timeoutMs, text,
                         [&]
                         {
                             EXPECT_EQ(expected, text) << "the job's end box\n" << Log();
                             if (whileShown) whileShown();
                         });
}

::testing::AssertionResult ConvertingProgram::RunJob(HWND main, const std::wstring& expected, DWORD timeoutMs,
                                                     const std::function<void()>& whileShown)
{
    PressStart(main);
    return FinishJob(expected, timeoutMs, whileShown);
}

// wParam tells which buttons are down after the event, so the release carries 0 and other messages
// carry MK_LBUTTON, including a move, which thus counts as a drag.
void SendMouse(HWND window, UINT message, int x, int y)
{
    ::SendMessageW(window, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
}

POINT ScreenPoint(HWND window, int x, int y)
{
    POINT point = {x, y};
    ::ClientToScreen(window, &point);
    return point;
}

HWND ConvertingProgram::WaitForWindow(const std::wstring& title) const
{
    WindowQuery query;
    query.processId = program.Id();
    query.title = title;
    query.visibleOnly = true;
    // Without this, a message box with the same title could be taken for the window.
    query.skipMessageBoxes = true;
    return WaitForTopWindow(query);
}

HWND ConvertingProgram::OpenMovieEditorOnFirstRow(HWND main) const
{
    // Two steps are needed because GetDlgItem looks only at direct children: first the grid in the
    // main window, then the cells in the grid.
    HWND cells = ::GetDlgItem(::GetDlgItem(main, kFileGrid), kGridCells);
    if (cells == nullptr) return nullptr;
    RECT cellArea;
    ::GetClientRect(cells, &cellArea);
    // A client area starts at 0, so right / 2 is its middle: a width of 600 gives the point (300,
    // 10), near the top where the first row lies. Both messages are sent, so the row has handled
    // the click before Edit is posted.
    SendMouse(cells, WM_LBUTTONDOWN, cellArea.right / 2, 10);
    SendMouse(cells, WM_LBUTTONUP, cellArea.right / 2, 10);
    // Posted: the editor is a modal window, so a sent click would not return until it closed.
    ::PostMessageW(main, WM_COMMAND, MAKEWPARAM(kEditButton, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(main, kEditButton)));
    return WaitForWindow(L"Movie Editor");
}

std::wstring ConvertingProgram::OutputFor(const std::wstring& source, const std::wstring& extension) const
{
    std::wstring name = FileNameOf(source);
    // Only the last extension goes: "a.b.avi" with "mp4" becomes "a.b.mp4". A name without a dot
    // is kept whole, as substr takes npos as the full length.
    name = name.substr(0, name.find_last_of(L'.'));
    return outputFolder + name + L"." + extension;
}

bool ConvertingProgram::CloseOpenedFolder(const std::wstring& folder, DWORD timeoutMs)
{
    // The parameter hides the member `folder` here. Trailing backslashes are removed because
    // FileNameOf would otherwise return an empty name: "C:\t\out\" becomes the path "C:\t\out"
    // with the name "out".
    std::wstring path = folder;
    while (!path.empty() && path.back() == L'\\') path.pop_back();
    const std::wstring name = FileNameOf(path);
    HWND window = nullptr;
    WindowQuery query;
    // No process id is set, since the folder's window belongs to the shell and not to the program.
    query.visibleOnly = true;
    if (!PumpUntil(
            [&]
            {
                for (HWND candidate : FindTopWindows(query))
                {
                    DWORD owner = 0;
                    ::GetWindowThreadProcessId(candidate, &owner);
                    const std::wstring title = WindowText(candidate);
                    // The title may be the full path or just the last folder name, so both are
                    // accepted. Windows of the driven program itself are ruled out by their owner.
                    if (owner != program.Id() && (title == path || title == name)) window = candidate;
                }
                return window != nullptr;
            },
            timeoutMs))
        return false;
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    // Opened before the window is asked to close: the handle stays valid after the process ends,
    // whereas its id could no longer be opened or could be given to another process. SYNCHRONIZE
    // is all the wait needs.
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, processId);
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    // Each wait gets the full `timeoutMs`, so with the search above and the wait for the process a
    // call can last about three times that long. If the process could not be opened, the window's
    // disappearance alone decides.
    bool ended = PumpUntil([&] { return !::IsWindow(window); }, timeoutMs);
    if (process != nullptr)
    {
        // The shell's window may belong to a process that shows nothing else: it ends with it.
        ended = ended && PumpUntil([&] { return ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }, timeoutMs);
        ::CloseHandle(process);
    }
    return ended;
}

// What the program shows when it does not end: every top-level window of its process, and what
// its window thread is doing (a menu, a drag, a capture, the focus).
void ConvertingProgram::ReportProgramWindows(HWND main) const
{
    WindowQuery query;
    query.processId = program.Id();
    for (HWND window : FindTopWindows(query))
        fprintf(stderr, "ConvertingProgram::Close: window %p class \"%ls\" text \"%ls\"%s%s%s\n",
                static_cast<void*>(window), ClassName(window).c_str(), StoredText(window).c_str(),
                ::IsWindowVisible(window) ? " visible" : " hidden", ::IsWindowEnabled(window) ? "" : " disabled",
                window == main ? " (main)" : "");
    GUITHREADINFO info = {};
    // GetGUIThreadInfo fails unless the structure's size is filled in first; the same holds for
    // dwSize and Thread32First below.
    info.cbSize = sizeof(info);
    if (::GetGUIThreadInfo(::GetWindowThreadProcessId(main, nullptr), &info))
        fprintf(stderr,
                "ConvertingProgram::Close: window thread flags 0x%lx active %p focus %p capture %p "
                "menu owner %p move/size %p\n",
                info.flags, static_cast<void*>(info.hwndActive), static_cast<void*>(info.hwndFocus),
                static_cast<void*>(info.hwndCapture), static_cast<void*>(info.hwndMenuOwner),
                static_cast<void*>(info.hwndMoveSize));
    // Where its threads are: Wine's debugger, attached to the program, prints each thread's stack
    // into this test's output.
    std::string commands;
    // A thread snapshot covers the whole system whatever process id is given, so the loop has to
    // pick out the program's threads by owner.
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 thread = {};
    thread.dwSize = sizeof(thread);
    for (BOOL more = ::Thread32First(snapshot, &thread); more; more = ::Thread32Next(snapshot, &thread))
        if (thread.th32OwnerProcessID == program.Id()) commands += "bt " + std::to_string(thread.th32ThreadID) + "\n";
    ::CloseHandle(snapshot);
    // Detaching before quitting lets the program go on without the debugger, so the later
    // Terminate still finds it as it was.
    commands += "detach\nquit\n";
    // The debugger writes to the same error stream through its own handle, so the buffered lines
    // must go out first to keep the order.
    fflush(stderr);
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    // The commands are written before the debugger exists to read them, so they must fit the
    // pipe's buffer or WriteFile would block. A line such as "bt 123" takes 7 bytes with its line
    // break, which leaves room for thousands of threads. Closing the write end then gives the
    // debugger an end of input after the last command.
    if (!::CreatePipe(&readEnd, &writeEnd, &inherit, 65536)) return;
    ::SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
    DWORD written = 0;
    ::WriteFile(writeEnd, commands.data(), static_cast<DWORD>(commands.size()), &written, nullptr);
    ::CloseHandle(writeEnd);
    // A writable array, as CreateProcessW may modify the command line it is given.
    wchar_t command[64];
    swprintf(command, 64, L"winedbg %lu", program.Id());
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    // The handles below are used only with this flag, and they reach the debugger only because
    // CreateProcessW is called with handle inheritance on.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = readEnd;
    startup.hStdOutput = ::GetStdHandle(STD_ERROR_HANDLE);
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION debugger = {};
    if (::CreateProcessW(nullptr, command, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &debugger))
    {
        // A debugger that hangs is ended after the time limit, so the report cannot hold up the
        // test for good.
        if (::WaitForSingleObject(debugger.hProcess, kHarnessTimeoutMs) != WAIT_OBJECT_0)
            ::TerminateProcess(debugger.hProcess, 1);
        ::CloseHandle(debugger.hProcess);
        ::CloseHandle(debugger.hThread);
    }
    ::CloseHandle(readEnd);
}

::testing::AssertionResult ConvertingProgram::Close(HWND main, DWORD timeoutMs)
{
    // WM_CLOSE would only answer such a box and leave the program running, and the wait below
    // would end in a misleading failure.
    if (IsMessageBox(main)) return ::testing::AssertionFailure() << "the window given to close is a message box";
    ::PostMessageW(main, WM_CLOSE, 0, 0);
    // Which of the two went wrong: said first in the failure, where a summary of it shows; the
    // threads' stacks follow in the test's output.
    if (!program.WaitForExit(timeoutMs))
    {
        ::testing::AssertionResult failure = ::testing::AssertionFailure();
        failure << "the program still runs " << timeoutMs << " ms after WM_CLOSE";
        DWORD_PTR answer = 0;
        // Fails both for a hung window and for one that no longer exists, so the message also says
        // which of the two it is.
        const bool answers = ::SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &answer) != 0;
        failure << "; the main window " << (::IsWindow(main) ? "still exists" : "is gone") << " and "
                << (answers ? "answers messages" : "does not answer");
        for (const MessageBoxInfo& box : FindMessageBoxes(program.Id()))
            failure << "; a message box is open: \"" << WideToUtf8(box.text) << "\"";
        WindowQuery query;
        query.processId = program.Id();
        query.visibleOnly = true;
        for (HWND window : FindTopWindows(query))
            failure << "; visible window \"" << WideToUtf8(ClassName(window)) << "\" \""
                    << WideToUtf8(StoredText(window)) << "\"";
        fprintf(stderr, "ConvertingProgram::Close: %s\n", failure.message());
        // Comes last because attaching the debugger halts the program's threads, which would spoil
        // the checks above.
        ReportProgramWindows(main);
        return failure;
    }
    // Read only after WaitForExit succeeded. Hexadecimal makes a crash status easy to recognize,
    // such as 0xc0000005 for an access violation.
    if (program.ExitCode() != 0)
        return ::testing::AssertionFailure() << "the program ended with status 0x" << std::hex << program.ExitCode();
    return ::testing::AssertionSuccess();
}

std::string ConvertingProgram::Log() const { return ReadFileBytes(folder.File(L"Log\\VQLog.txt")); }

// Counts lines, not occurrences: a line that holds the text twice adds one. By default
// `alsoHolding` is an empty string, which is found in every line and so excludes none.
size_t ConvertingProgram::CountLogLines(const std::string& text, const std::string& alsoHolding) const
{
    size_t n = 0;
    for (const LogLine& line : ReadLog(folder.File(L"Log\\VQLog.txt")))
        if (line.text.find(text) != std::string::npos && line.text.find(alsoHolding) != std::string::npos) ++n;
    return n;
}

std::vector<std::wstring> ConvertingProgram::OutputFiles() const
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW((outputFolder + L"*").c_str(), &found);
    // An output folder that does not exist gives an empty list, just as an empty one does.
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        // The pattern also yields "." and "..", which carry the directory attribute and drop out
        // here with the real subfolders. The names come in the file system's order, so callers
        // should not rely on sorting.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
    return names;
}

std::wstring ClipCopy(const std::wstring& folderName, const std::wstring& name)
{
    // Creating a folder that already exists fails without harm, so the result is not checked. The
    // copy replaces an existing file, so a repeated call gives a fresh clip under the same path.
    const std::wstring folder = encodertest::MediaFolder() + folderName + L"\\";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring path = folder + name;
    ::CopyFileW(encodertest::ClipAvi().c_str(), path.c_str(), FALSE);
    return path;
}
