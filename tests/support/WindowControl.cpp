// A small driver used by scripts/run.sh in a virtual display:
//   WindowControl showcase <program.exe> <flag folder>
// starts the program, writes "<flags>\shown" once its main window is visible, waits (bounded)
// for "<flags>\shot", closes the main window with WM_CLOSE and returns the program's exit code.
#include <windows.h>
#include <string>
#include "support/ExternalProcess.h"
#include "support/MessagePump.h"
#include "support/WindowDriver.h"
#include "support/ProgramFolder.h"

using namespace testsupport;

int wmain(int argc, wchar_t** argv)
{
    if (argc != 4 || std::wstring(argv[1]) != L"showcase")
    {
        fwprintf(stderr, L"usage: WindowControl showcase <program.exe> <flag folder>\n");
        return 2;
    }
    const std::wstring flags = argv[3];
    ExternalProcess program;
    if (!program.Start(argv[2]))
    {
        fwprintf(stderr, L"cannot start %ls\n", argv[2]);
        return 1;
    }
    // The program's main dialog, not a message box with its caption.
    WindowQuery query;
    query.processId = program.Id();
    query.visibleOnly = true;
    query.className = L"#32770";
    query.skipMessageBoxes = true;
    HWND main = WaitForTopWindow(query);
    if (!main)
    {
        fwprintf(stderr, L"no main window\n");
        return 1;
    }
    WriteFileBytes(flags + L"\\shown", "");
    PumpUntil([&] { return FileExists(flags + L"\\shot"); });
    ::PostMessageW(main, WM_CLOSE, 0, 0);
    if (!program.WaitForExit(kProgramEndPatienceMs))
    {
        fwprintf(stderr, L"the program did not end after WM_CLOSE\n");
        return 1;
    }
    return static_cast<int>(program.ExitCode());
}
