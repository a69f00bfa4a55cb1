// The portable-player file manager of Reelmill.exe from outside, with a removable drive P: of the
// test's own (a temporary folder given to Wine's mount manager): the player folder found, rows
// chosen by real input, copies both ways that keep every file, the pane that follows the copy, the
// capacity bar's slices on screen, and the close.
#include <windows.h>
#include <commctrl.h>
#include <tlhelp32.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "ConvertingDriver.h"
#include "companions/encoder/ToolProcess.h"
#include "support/MessagePump.h"
#include "support/PixelCapture.h"
#include "support/ProgramFolder.h"
#include "support/WindowDriver.h"
#include "support/WineDrives.h"
#include "tests/companions/encoder/EncoderTestMedia.h"

using namespace testsupport;

namespace
{
const int kPlayerManagerButton = 1120;
const int kUpload = 1109, kDriveInfo = 1111, kVideoFolderEdit = 1112, kPlayerList = 1113, kComputerList = 1114;
const int kDownload = 1118, kDrives = 1119, kBrowse = 1029;
const COLORREF kUsedColour = 0xFF4242, kFreeColour = 0xFF14FF;

// P: is neither a drive of this prefix nor a drive setting of Wine's.
bool DriveGone()
{
    if ((::GetLogicalDrives() & (1u << (L'P' - L'A'))) != 0) return false;
    if (::GetDriveTypeW(L"P:\\") != DRIVE_NO_ROOT_DIR) return false;
    HKEY drives = NULL;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Wine\\Drives", 0, KEY_READ, &drives) != ERROR_SUCCESS)
        return true;
    const bool setting = ::RegQueryValueExW(drives, L"p:", NULL, NULL, NULL, NULL) == ERROR_SUCCESS;
    ::RegCloseKey(drives);
    return !setting;
}

int ThreadCount(DWORD processId)
{
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    int count = 0;
    for (BOOL more = ::Thread32First(snapshot, &entry); more; more = ::Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == processId) ++count;
    ::CloseHandle(snapshot);
    return count;
}

int Rows(HWND list) { return static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }

bool MakeClip(const std::wstring& path, const wchar_t* colour)
{
    return encodertest::RunFfmpeg({L"-f", L"lavfi", L"-i",
                                   std::wstring(L"color=c=") + colour + L":size=160x120:rate=10", L"-t", L"1",
                                   L"-pix_fmt", L"yuv420p", CToolHost::ToolPath(path)});
}

struct PlayerManagerFromOutside : ::testing::Test
{
    ConvertingProgram driver;
    std::wstring driveFolder;
    bool driveDefined = false;
    HWND main = nullptr;
    HWND dialog = nullptr; // the file manager, once it shows

    void SetUp() override
    {
        driveFolder = MakeTempFolder(L"pspdrive");
        ASSERT_FALSE(driveFolder.empty());
        ASSERT_TRUE(::CreateDirectoryW((driveFolder + L"\\VIDEO").c_str(), NULL));
        ASSERT_TRUE(WriteFileBytes(driveFolder + L"\\.windows-label", "REELPSP\n"));
        const std::string unixFolder = UnixPathOf(driveFolder);
        ASSERT_FALSE(unixFolder.empty());
        // The letter must be free: the test removes what it defines, and nothing else.
        ASSERT_TRUE(DriveGone()) << "P: is in use in this prefix";
        ASSERT_TRUE(DefineUnixDrive(L'P', DRIVE_REMOVABLE, unixFolder));
        driveDefined = true;
        ASSERT_EQ(UINT(DRIVE_REMOVABLE), ::GetDriveTypeW(L"P:\\"));
        ASSERT_FALSE(DriveGone());
    }
    void TearDown() override
    {
        if (main != nullptr && ::IsWindow(main))
        {
            for (const MessageBoxInfo& box : FindMessageBoxes(driver.program.Id())) DismissMessageBox(box);
            // A check that failed with the file manager open leaves it to close first: the main
            // window's modal loop ends only after the file manager's.
            if (dialog != nullptr && ::IsWindow(dialog))
            {
                for (HWND owned : FindTopWindows(WindowQuery{driver.program.Id(), L"", L"#32770", true}))
                    if (::GetWindow(owned, GW_OWNER) == dialog) ::PostMessageW(owned, WM_COMMAND, IDCANCEL, 0);
                ::PostMessageW(dialog, WM_CLOSE, 0, 0);
                EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(dialog); }));
            }
            EXPECT_TRUE(driver.Close(main));
        }
        if (driveDefined)
        {
            EXPECT_TRUE(RemoveUnixDrive(L'P'));
            // Nothing of the drive stays in the lane's prefix for the tests that run there next.
            EXPECT_TRUE(DriveGone());
        }
        DeleteFolder(driveFolder);
    }

    // Clicks a list row near its left end, where the program's list says the row is (the rectangle
    // read through memory of the program's own).
    bool ClickRow(HWND list, int row)
    {
        HANDLE process =
            ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, driver.program.Id());
        if (process == NULL) return false;
        RECT rect = {LVIR_BOUNDS, 0, 0, 0};
        void* remote = ::VirtualAllocEx(process, NULL, sizeof(rect), MEM_COMMIT, PAGE_READWRITE);
        bool read = remote != NULL && ::WriteProcessMemory(process, remote, &rect, sizeof(rect), NULL) &&
                    ::SendMessageW(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(remote)) != 0 &&
                    ::ReadProcessMemory(process, remote, &rect, sizeof(rect), NULL);
        if (remote != NULL) ::VirtualFreeEx(process, remote, 0, MEM_RELEASE);
        ::CloseHandle(process);
        if (!read) return false;
        POINT point = {rect.left + 12, (rect.top + rect.bottom) / 2};
        ::ClientToScreen(list, &point);
        return ClickOnWindow(list, point);
    }
};

TEST_F(PlayerManagerFromOutside, CopiesBothWaysKeepEveryFileAndTheBarShowsTheDrive)
{
    // The player's clip, and the computer side's clip, thumbnail and a clip the panes leave out.
    ASSERT_TRUE(MakeClip(driveFolder + L"\\VIDEO\\player.mp4", L"blue"));
    driver.WriteSettings(kMp4ProfileId, 1);
    const std::wstring out = driver.outputFolder;
    ASSERT_TRUE(::CreateDirectoryW(out.c_str(), NULL) || ::GetLastError() == ERROR_ALREADY_EXISTS);
    ASSERT_TRUE(MakeClip(out + L"computer.mp4", L"red"));
    ASSERT_TRUE(WriteFileBytes(out + L"computer.thm", "thumbnail"));
    ASSERT_TRUE(MakeClip(out + L"other.avi", L"green"));

    main = driver.Start();
    ASSERT_NE(nullptr, main);
    // The window starts its services (the burner's and the update check's threads, then the log
    // viewer) once it has shown and painted: count after them, or a service thread started after
    // the count would pass for a watch thread the file manager left. The log has lines once the
    // viewer runs.
    ASSERT_TRUE(PumpUntil([&] { return !driver.Log().empty(); }));
    const int threadsBefore = ThreadCount(driver.program.Id());
    ::PostMessageW(main, WM_COMMAND, MAKEWPARAM(kPlayerManagerButton, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(main, kPlayerManagerButton)));
    HWND dlg = driver.WaitForWindow(L"PSP File Manager");
    ASSERT_NE(nullptr, dlg);
    dialog = dlg;
    EXPECT_TRUE(FindMessageBoxes(driver.program.Id()).empty());
    EXPECT_EQ(L"P:\\VIDEO", WindowText(FindControl(dlg, kDrives)));
    EXPECT_EQ(out, WindowText(FindControl(dlg, kVideoFolderEdit)));

    HWND computer = FindControl(dlg, kComputerList), player = FindControl(dlg, kPlayerList);
    ASSERT_TRUE(PumpUntil([&] { return Rows(computer) == 2 && Rows(player) == 1; }))
        << Rows(computer) << " computer rows, " << Rows(player) << " player rows";

    // The capacity bar: each slice's colour at the middle angle of its slice.
    ULARGE_INTEGER callerFree, total, free;
    ASSERT_TRUE(::GetDiskFreeSpaceExW(L"P:\\", &callerFree, &total, &free));
    {
        HWND bar = FindControl(dlg, kDriveInfo);
        RECT client = {};
        ::GetClientRect(bar, &client);
        POINT origin = {0, 0};
        ::ClientToScreen(bar, &origin);
        RECT screen = {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
        MemoryCanvas canvas(client.right, client.bottom);
        const int w = client.right - 2, h = client.bottom - 2;
        const int cx = 1 + w / 4, cy = 1 + h / 2, r = std::min(h, w / 2) / 2;
        const double usedFraction = double(total.QuadPart - free.QuadPart) / double(total.QuadPart);
        auto at = [&](double fraction)
        {
            const double angle = fraction * 2 * 3.14159265358979;
            return POINT{cx + int(std::lround(std::cos(angle) * r / 2)),
                         cy - int(std::lround(std::sin(angle) * r / 2))};
        };
        const POINT usedPoint = at(usedFraction / 2), freePoint = at(usedFraction + (1 - usedFraction) / 2);
        ASSERT_TRUE(PumpUntil(
            [&]
            {
                return CaptureScreen(screen, canvas) && canvas.Pixel(usedPoint.x, usedPoint.y) == kUsedColour &&
                       canvas.Pixel(freePoint.x, freePoint.y) == kFreeColour;
            }))
            << "used " << usedFraction << ": " << std::hex << canvas.Pixel(usedPoint.x, usedPoint.y) << " and "
            << canvas.Pixel(freePoint.x, freePoint.y);
    }

    // The browse button shows its folder icon: the folder's yellow on the screen.
    {
        HWND browse = FindControl(dlg, kBrowse);
        RECT client = {};
        ::GetClientRect(browse, &client);
        POINT origin = {0, 0};
        ::ClientToScreen(browse, &origin);
        const RECT screen = {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
        MemoryCanvas canvas(client.right, client.bottom);
        int yellow = 0;
        ASSERT_TRUE(PumpUntil(
            [&]
            {
                if (!CaptureScreen(screen, canvas)) return false;
                yellow = 0;
                for (int y = 0; y < client.bottom; ++y)
                    for (int x = 0; x < client.right; ++x)
                    {
                        const COLORREF pixel = canvas.Pixel(x, y);
                        yellow += GetRValue(pixel) > 200 && GetGValue(pixel) > 150 && GetBValue(pixel) < 130;
                    }
                return yellow >= 40;
            }))
            << yellow << " yellow pixels on the browse button";
    }

    // Upload of the first computer row, chosen with the mouse; a second upload keeps the first copy.
    ASSERT_TRUE(ClickRow(computer, 0));
    ASSERT_TRUE(PumpUntil([&] { return ::SendMessageW(computer, LVM_GETSELECTEDCOUNT, 0, 0) == 1; }));
    const std::string clip = ReadFileBytes(out + L"computer.mp4");
    ASSERT_FALSE(clip.empty());
    PressButton(FindControl(dlg, kUpload));
    ASSERT_TRUE(PumpUntil([&] { return ReadFileBytes(driveFolder + L"\\VIDEO\\computer.mp4") == clip; }));
    // The player pane follows on its own.
    ASSERT_TRUE(PumpUntil([&] { return Rows(player) == 2; }));
    PressButton(FindControl(dlg, kUpload));
    ASSERT_TRUE(PumpUntil([&] { return ReadFileBytes(driveFolder + L"\\VIDEO\\computer - Copy.mp4") == clip; }));
    EXPECT_EQ(clip, ReadFileBytes(driveFolder + L"\\VIDEO\\computer.mp4"));
    ASSERT_TRUE(PumpUntil([&] { return Rows(player) == 3; }));

    // Browse shows another folder on the computer side; Download still goes to the first one.
    {
        std::thread answer(
            [&]
            {
                WindowQuery query;
                query.processId = driver.program.Id();
                query.className = L"#32770";
                query.visibleOnly = true;
                const DWORD start = ::GetTickCount();
                while (::GetTickCount() - start < kHarnessTimeoutMs)
                {
                    for (HWND window : FindTopWindows(query))
                        if (window != dlg && ::GetWindow(window, GW_OWNER) == dlg)
                        {
                            ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                                           reinterpret_cast<LPARAM>(::GetDlgItem(window, IDOK)));
                            return;
                        }
                    ::Sleep(20);
                }
            });
        PressButton(FindControl(dlg, kBrowse));
        answer.join();
    }
    ASSERT_TRUE(PumpUntil([&] { return WindowText(FindControl(dlg, kVideoFolderEdit)) != out; }));

    // The player's own clip sorts after the two copies: the third row.
    ASSERT_TRUE(ClickRow(player, 2));
    ASSERT_TRUE(PumpUntil([&] { return ::SendMessageW(player, LVM_GETSELECTEDCOUNT, 0, 0) == 1; }));
    EXPECT_EQ(2, ::SendMessageW(player, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
    const std::string playerClip = ReadFileBytes(driveFolder + L"\\VIDEO\\player.mp4");
    PressButton(FindControl(dlg, kDownload));
    ASSERT_TRUE(PumpUntil([&] { return ReadFileBytes(out + L"player.mp4") == playerClip; }));
    EXPECT_EQ(clip, ReadFileBytes(out + L"computer.mp4"));

    // Closing ends the dialog within the watch threads' bound and leaves none of them (a bound on
    // the program, not the harness's patience).
    const DWORD kClosingMs = 15000;
    const DWORD closing = ::GetTickCount();
    ::PostMessageW(dlg, WM_CLOSE, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(dlg); }, kClosingMs));
    EXPECT_LT(::GetTickCount() - closing, kClosingMs);
    EXPECT_TRUE(PumpUntil([&] { return ThreadCount(driver.program.Id()) <= threadsBefore; }))
        << ThreadCount(driver.program.Id()) << " threads, " << threadsBefore << " before";
}

} // namespace
