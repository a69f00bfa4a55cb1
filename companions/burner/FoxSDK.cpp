// FoxSDKU32w.dll: the burning SDK over virtual writers. A burn writes a real disc image of the
// project (made by genisoimage) as the medium of the selected writer; an erase empties it.
// Configuration: "FoxSDK.ini" beside the DLL, or the file named by the environment variable
// FOXSDK_CONFIG. Work runs on a thread of the SDK and reports through the registered callbacks.
#define FOXSDK_BUILDING_DLL
#include "companions/burner/FoxSDK.h"
#include "companions/burner/ShellJob.h"
#include "companions/burner/VirtualDevice.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cwchar>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace foxsdk;

namespace
{

// Set once by DllMain. ModuleFolder needs this handle to find files beside the DLL; a null handle
// would make GetModuleFileNameW give the path of the host program instead.
HMODULE g_module = nullptr;

// One file or folder of the disc. The order in the project vector matters: StagingPrologue turns
// the entries into shell commands one after another, so a folder has to stand before the files
// inside it.
struct ProjectEntry
{
    std::wstring discPath;   // "VIDEO_TS/VTS_01_1.VOB", no leading separator
    std::wstring sourcePath; // Windows path; empty for a folder
    bool folder = false;
    // Size when AddDir found the file. BurnJob uses it to time the burn-file events; the check for
    // room on the medium uses the image size instead.
    double bytes = 0;
};

// Each event keeps its function beside the user pointer handed back to it. The setter macro forms
// the second name by adding "Data" to the first, so a new event must follow that naming. Job code
// works on copies of this struct taken under the lock.
struct Callbacks
{
    FinalizeEvent finalize = nullptr;
    void* finalizeData = nullptr;
    BurnDoneEvent burnDone = nullptr;
    void* burnDoneData = nullptr;
    JobDoneEvent jobDone = nullptr;
    void* jobDoneData = nullptr;
    ProcessEvent process = nullptr;
    void* processData = nullptr;
    InfoTextEvent infoText = nullptr;
    // Lowest level passed on to infoText. FireInfo is called here with its default level 0, so a
    // minimum above 0 silences these messages for the callback, though they still reach the log.
    int32_t infoLevel = 0;
    void* infoTextData = nullptr;
    StartVerifyEvent startVerify = nullptr;
    void* startVerifyData = nullptr;
    VerifyFileEvent verifyFile = nullptr;
    void* verifyFileData = nullptr;
    VerifyErrorEvent verifyError = nullptr;
    void* verifyErrorData = nullptr;
    VerifyDoneEvent verifyDone = nullptr;
    void* verifyDoneData = nullptr;
    BurnFileEvent burnFile = nullptr;
    void* burnFileData = nullptr;
    EraseDoneEvent eraseDone = nullptr;
    void* eraseDoneData = nullptr;
};

// The state shared by the exported calls and the job thread. Everything here is used under `lock`
// except abortRequested, which is atomic because the job polls it without locking. A job works
// mainly on its own JobInput copy and comes back here for the log, texts, callbacks and the
// medium's new state.
struct Sdk
{
    // Recursive because an exported call holds it for its whole run while Result, Log and Text
    // lock it again on the same thread. A plain mutex would hang there.
    std::recursive_mutex lock;
    bool initialized = false;
    std::wstring iniPath;
    std::wstring imageFolder;
    std::wstring workFolder;
    std::wstring generalFailures;
    // Device() hands out pointers into this vector, so such a pointer holds only while the lock is
    // held and the vector is not reloaded. The positions are the device numbers of the API, and a
    // running job remembers one; RescanDevices is therefore refused while a job runs.
    std::vector<VirtualDevice> devices;
    // Position in `devices`, or -1 when no device is a writer.
    int selected = -1;
    // One speed for the whole SDK, not one per device. BS_MAX_SPEED is a marker that Burn replaces
    // by the first speed the device lists.
    int32_t burnSpeedKBps = BS_MAX_SPEED;
    bool imageDevice = false;
    // Stays -1 until CreateProject; ClearAll, AddDir and Prepare take a negative value as "no
    // project".
    int projectType = -1;
    std::vector<ProjectEntry> project;
    // Set by Prepare alone and dropped by each call that changes the project, the options or the
    // ISO data, so Burn cannot start on a project that was changed after its check. A burn leaves
    // it set, so the same project can be burned again without another Prepare.
    bool prepared = false;
    SOptions options = {};
    SISOInfoEx iso = {};
    // Holds just the texts the language file really supplies; Text falls back to the built-in ones
    // for the rest.
    std::map<int32_t, std::wstring> texts;
    std::wstring log;
    Callbacks callbacks;
    // The running job.
    std::thread job;
    // True from StartJob until FireJobEnd, which clears it before the last callbacks run. The
    // thread can thus still be alive for a moment when this is already false, which is why
    // ReapFinishedJob joins it.
    bool busy = false;
    std::atomic<bool> abortRequested{false};
};

// A function-local static is built on first use and its construction is thread-safe, so no order
// of start-up between globals has to be kept.
Sdk& S()
{
    static Sdk sdk;
    return sdk;
}

typedef std::lock_guard<std::recursive_mutex> Guard;

// ---- Texts and the SDK's own log ---------------------------------------------------------------

const std::map<int32_t, std::wstring>& DefaultTexts()
{
    // The keys serve a second purpose: SetLanguage walks this map to know which codes to look up,
    // so a code missing here can never be translated.
    static const std::map<int32_t, std::wstring> texts = {
        {BS_SDK_ERROR_NO, L"No error."},
        {BS_SDK_ERROR_NOT_INITIALIZED, L"The SDK is not initialised."},
        {BS_SDK_ERROR_ALREADY_INITIALIZED, L"The SDK is already initialised."},
        {BS_SDK_ERROR_INVALID_ARGUMENT, L"Invalid argument."},
        {BS_SDK_ERROR_NO_DEVICE, L"No such burn device."},
        {BS_SDK_ERROR_DEVICE_NOT_READY, L"The device is not ready."},
        {BS_SDK_ERROR_NO_MEDIUM, L"No medium in the device."},
        {BS_SDK_ERROR_MEDIUM_NOT_WRITABLE, L"The medium cannot be written."},
        {BS_SDK_ERROR_MEDIUM_NOT_ERASABLE, L"The medium cannot be erased."},
        {BS_SDK_ERROR_MEDIUM_NOT_BLANK, L"The medium is not blank."},
        {BS_SDK_ERROR_NOT_ENOUGH_SPACE, L"Not enough space on the medium."},
        {BS_SDK_ERROR_NO_PROJECT, L"No project has been created."},
        {BS_SDK_ERROR_PROJECT_EMPTY, L"The project is empty."},
        {BS_SDK_ERROR_NOT_PREPARED, L"The project has not been prepared."},
        {BS_SDK_ERROR_BUSY, L"The device is busy."},
        {BS_SDK_ERROR_NO_JOB, L"No job is running."},
        {BS_SDK_ERROR_PATH_NOT_FOUND, L"The path was not found."},
        {BS_SDK_ERROR_FILE_ERROR, L"A file could not be read or written."},
        {BS_SDK_ERROR_IMAGE_TOOL_FAILED, L"The disc image could not be made."},
        {BS_SDK_ERROR_ABORTED, L"Aborted by the user."},
        {BS_SDK_ERROR_UNSUPPORTED, L"Not supported."},
        {BS_SDK_ERROR_LANGUAGE_FILE, L"The language file could not be read."},
        {BS_SDK_ERROR_BUFFER_TOO_SMALL, L"The buffer is too small."},
        {BS_SDK_ERROR_INJECTED, L"Failure configured for this device."},
    };
    return texts;
}

// Looks in the loaded language first, then in the built-in texts, and last builds a text from the
// number: a code of 31 found in neither map gives "Unknown error 0x1F.". The result is a copy, so
// it stays valid after a later SetLanguage.
std::wstring Text(int32_t code)
{
    Sdk& sdk = S();
    Guard guard(sdk.lock);
    auto found = sdk.texts.find(code);
    if (found != sdk.texts.end()) return found->second;
    auto def = DefaultTexts().find(code);
    if (def != DefaultTexts().end()) return def->second;
    wchar_t buffer[64];
    swprintf(buffer, 64, L"Unknown error 0x%X.", (unsigned)code);
    return buffer;
}

// The line and its time stamp are formatted before the lock is taken, so the lock covers just the
// appending, and the three pieces of one entry cannot mix with those of another thread.
void Log(const wchar_t* format, ...)
{
    wchar_t line[2048];
    va_list args;
    va_start(args, format);
    vswprintf(line, 2048, format, args);
    va_end(args);
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t stamp[32];
    swprintf(stamp, 32, L"%02d:%02d:%02d.%03d ", now.wHour, now.wMinute, now.wSecond, now.wMilliseconds);
    Sdk& sdk = S();
    Guard guard(sdk.lock);
    sdk.log += stamp;
    sdk.log += line;
    sdk.log += L"\r\n";
}

// Logs the outcome and gives the code back unchanged, so that callers can write `return
// Result(...)` and no exit goes unrecorded.
int32_t Result(const wchar_t* function, int32_t code)
{
    if (code == BS_SDK_ERROR_NO)
        Log(L"%ls: ok", function);
    else
        Log(L"%ls: error 0x%X, %ls", function, (unsigned)code, Text(code).c_str());
    return code;
}

// Keeps the trailing backslash, so callers append a file name directly. Without any backslash in
// the path it returns an empty string, and the name appended then is a relative one.
std::wstring ModuleFolder()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(g_module, path, MAX_PATH);
    std::wstring folder(path);
    size_t slash = folder.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash + 1);
}

// Accepts a drive form such as "D:\discs" and anything that begins with a backslash,
// "\\server\share" included. A name such as "burned" is relative, and the caller puts its own base
// folder in front.
bool IsAbsolute(const std::wstring& path)
{
    return (path.size() > 1 && path[1] == L':') || (!path.empty() && path[0] == L'\\');
}

// True for folders as well as files; callers that need one of the two must test the attributes
// themselves.
bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// `count` is in characters, terminator included, and must be at least 1. A text that is too long
// is cut: with a count of 5, "1.234" becomes "1.23". wcsncpy fills the rest of a longer field with
// zeros, so the caller's buffer really must hold `count` characters.
void SetField(wchar_t* field, size_t count, const wchar_t* text)
{
    wcsncpy(field, text, count - 1);
    field[count - 1] = L'\0';
}

// ---- Devices -----------------------------------------------------------------------------------

// The device an SDK call means (-1: the selected one); null when there is none.
VirtualDevice* Device(int32_t device)
{
    Sdk& sdk = S();
    int index = device == BS_CURRENT_DEVICE ? sdk.selected : device;
    // This range check also covers the case of no selected device, where the index is -1. The
    // pointer returned goes into sdk.devices, so the caller must hold the lock for as long as it
    // uses it.
    if (index < 0 || index >= (int)sdk.devices.size()) return nullptr;
    return &sdk.devices[index];
}

// Turns the "selected device" marker into a real position without a range check, so it is meant
// for numbers that Device() has already accepted.
int DeviceIndex(int32_t device) { return device == BS_CURRENT_DEVICE ? S().selected : device; }

// Failures come from two lists, one for the whole SDK and one per device. The general list is put
// into a throwaway VirtualDevice so that both are matched by the same Fails rule. A null device
// means that only the general list counts.
bool Injected(const wchar_t* function, const VirtualDevice* device)
{
    Sdk& sdk = S();
    VirtualDevice general;
    general.failFunctions = sdk.generalFailures;
    return general.Fails(function) || (device && device->Fails(function));
}

// The medium may be changed in the configuration while the SDK runs (a disc put in).
void RefreshMedium(VirtualDevice& device)
{
    // Reads the configuration again but takes over just the medium's fields and the ready flag,
    // matched by section name. Letter, speeds and the rest stay until RescanDevices, so device
    // numbers and the selection keep their meaning. A device whose section is gone keeps its old
    // values. The callers use this only while no job runs.
    std::vector<VirtualDevice> fresh = LoadDevices(S().iniPath);
    for (const VirtualDevice& candidate : fresh)
    {
        if (candidate.section == device.section)
        {
            device.mediumType = candidate.mediumType;
            device.mediumStatus = candidate.mediumStatus;
            device.usedBytes = candidate.usedBytes;
            device.capacityBytes = candidate.capacityBytes;
            device.sizedByFreeBytes = candidate.sizedByFreeBytes;
            device.ready = candidate.ready;
        }
    }
}

// One image per drive letter: letter E with the folder "C:\burned\" gives "C:\burned\E_disc.iso".
// The next burn to that drive therefore replaces the file, and an erase deletes it. The image
// folder must already end in a backslash, which Initialize sees to.
std::wstring ImagePath(const VirtualDevice& device)
{
    return S().imageFolder + std::wstring(1, device.letter) + L"_disc.iso";
}

// Runs an exported call under the SDK's lock once the SDK is initialised; the body logs and
// returns the call's result.
template <typename Body> int32_t Call(const wchar_t* name, Body body)
{
    Sdk& sdk = S();
    // The lock is held until the body has returned. StartJob relies on this: a job started inside
    // the body waits for this lock before it reports anything.
    Guard guard(sdk.lock);
    if (!sdk.initialized) return Result(name, BS_SDK_ERROR_NOT_INITIALIZED);
    return body(sdk);
}

// A call on one device: its arguments are checked first, then the device must exist and carry
// no configured failure for the call.
template <typename Body> int32_t DeviceCall(const wchar_t* name, int32_t nDevice, bool argumentsValid, Body body)
{
    return Call(name,
                [&](Sdk&) -> int32_t
                {
                    // The caller works out argumentsValid before the lock is taken and before the
                    // initialisation check, so that expression has to test its own pointers in
                    // order, as in `pnCount && *pnCount >= 0`.
                    if (!argumentsValid) return Result(name, BS_SDK_ERROR_INVALID_ARGUMENT);
                    VirtualDevice* device = Device(nDevice);
                    if (!device) return Result(name, BS_SDK_ERROR_NO_DEVICE);
                    if (Injected(name, device)) return Result(name, BS_SDK_ERROR_INJECTED);
                    return body(*device);
                });
}

// The selected writer for a call that writes or erases its disc: present, ready and holding a
// medium (read afresh), unless a failure is configured for the call. Returns the refusal, or
// BS_SDK_ERROR_NO with `device` set.
int32_t LoadedWriter(const wchar_t* name, VirtualDevice*& device)
{
    device = Device(BS_CURRENT_DEVICE);
    if (!device) return Result(name, BS_SDK_ERROR_NO_DEVICE);
    // The medium is read first, so a disc put in or taken out in the configuration counts for the
    // very call that needs it. Whether the device can write, and whether the medium takes it, is
    // not decided here; Burn and Erase test that themselves.
    RefreshMedium(*device);
    if (Injected(name, device)) return Result(name, BS_SDK_ERROR_INJECTED);
    if (!device->ready) return Result(name, BS_SDK_ERROR_DEVICE_NOT_READY);
    if (!device->HasMedium()) return Result(name, BS_SDK_ERROR_NO_MEDIUM);
    return BS_SDK_ERROR_NO;
}

// A call that changes what the SDK holds: refused while a job runs or when a failure is
// configured for the call.
template <typename Body> int32_t ChangeCall(const wchar_t* name, bool ofSelectedDevice, Body body)
{
    return Call(name,
                [&](Sdk& sdk) -> int32_t
                {
                    // Busy comes before the configured failure, so a call made during a job gets
                    // the same answer whether or not a failure is set up for it.
                    if (sdk.busy) return Result(name, BS_SDK_ERROR_BUSY);
                    if (Injected(name, ofSelectedDevice ? Device(BS_CURRENT_DEVICE) : nullptr))
                        return Result(name, BS_SDK_ERROR_INJECTED);
                    return body(sdk);
                });
}

// ---- Callbacks, fired without the SDK's lock ---------------------------------------------------

Callbacks CurrentCallbacks()
{
    // Gives a copy, so that callbacks can be called with the lock released. Were the lock held, a
    // callback that waits for another thread would hang as soon as that thread entered an SDK
    // call. A setter called during a job takes effect at the next copy.
    Sdk& sdk = S();
    Guard guard(sdk.lock);
    return sdk.callbacks;
}

// The text goes into the log whatever its level; the registered minimum filters only what the
// callback gets.
void FireInfo(const std::wstring& text, int32_t level = 0)
{
    Log(L"event: info text (%d) %ls", level, text.c_str());
    Callbacks c = CurrentCallbacks();
    if (c.infoText && level >= c.infoLevel) c.infoText(text.c_str(), level, c.infoTextData);
}

void FireProgress(float percent, double written, double total, int32_t speed, DWORD startTick)
{
    Callbacks c = CurrentCallbacks();
    // The elapsed time is an unsigned difference, which stays right when the tick count wraps: a
    // start of 0xFFFFFF00 and a present value of 0x1000 give 0x1100, or 4352 ms, reported as 4
    // seconds.
    if (c.process)
        c.process(percent, 100.0f, 100.0f, written, total, speed, (int32_t)((GetTickCount() - startTick) / 1000),
                  c.processData);
}

// The last step of each job, reached once on every way out. An empty error means success and
// reaches the callback as a null pointer. The done event of the job's kind comes first, the
// general job-done event last.
void FireJobEnd(bool erase, const std::wstring& error)
{
    Log(L"event: %ls done%ls%ls", erase ? L"erase" : L"burn", error.empty() ? L"" : L", error: ", error.c_str());
    Log(L"event: job done");
    Callbacks c;
    {
        // The callbacks are copied and `busy` is cleared under one lock, so another thread that
        // reacts to the done event by starting a job is not refused as busy. The log lines are
        // written before this, since the SDK may belong to the next job afterwards.
        Sdk& sdk = S();
        Guard guard(sdk.lock);
        c = sdk.callbacks;
        sdk.busy = false;
    }
    // From here on the thread touches nothing of the SDK: a new job may join it.
    if (erase)
    {
        if (c.eraseDone) c.eraseDone(error.empty() ? nullptr : error.c_str(), c.eraseDoneData);
    }
    else
    {
        if (c.burnDone) c.burnDone(error.empty() ? nullptr : error.c_str(), c.burnDoneData);
    }
    if (c.jobDone) c.jobDone(c.jobDoneData);
}

// ---- Jobs ----------------------------------------------------------------------------------------

struct JobInput
{
    // A copy taken when the job starts. The job reads sizes, speeds and configured failures from
    // it without locking, and Erase can change the erase time in it without touching the device
    // itself.
    VirtualDevice device;
    // Position in sdk.devices, used to write the new medium state back at the end.
    int deviceIndex = -1;
    SOptions options = {};
    int projectType = 0;
    std::vector<ProjectEntry> project;
    bool eraseFirst = false;
    // The speed shown in messages and progress events. It does not pace the burn; device.writeKBps
    // does.
    int32_t speedKBps = 0;
    std::wstring workFolder;
    std::wstring imagePath;
    std::wstring iniPath;
};

void WaitForStartingCall()
{
    // The call that started the job holds the SDK's lock from before the job's thread starts until
    // it returns: taking the lock is the wait for that return, and no callback precedes it.
    Guard guard(S().lock);
}

bool Aborted() { return S().abortRequested.load(); }

// Stores the medium's new state in the SDK and in the configuration.
void StoreMedium(int deviceIndex, int status, double usedBytes)
{
    Sdk& sdk = S();
    Guard guard(sdk.lock);
    // The list may have changed since the number was taken, so a position outside it is ignored
    // rather than written to.
    if (deviceIndex < 0 || deviceIndex >= (int)sdk.devices.size()) return;
    VirtualDevice& device = sdk.devices[deviceIndex];
    device.mediumStatus = status;
    device.usedBytes = usedBytes;
    // The configuration has to get the new state too: RefreshMedium reads from there before the
    // next burn or erase and would otherwise bring the old medium back.
    SaveMedium(sdk.iniPath, device);
}

// Picks the last line of a tool's error output for the message shown to the user, while the whole
// output goes to the log. "reading\nNo space left\r\n" gives "No space left"; line ends at the
// close of the text are cut first, or the result would be empty.
std::wstring LastLine(const std::string& text)
{
    std::string trimmed = text;
    while (!trimmed.empty() && (trimmed.back() == '\n' || trimmed.back() == '\r')) trimmed.pop_back();
    size_t newline = trimmed.find_last_of('\n');
    return FromUtf8(newline == std::string::npos ? trimmed : trimmed.substr(newline + 1));
}

// Runs a shell job to its end, polling; false when it did not end within `timeoutMs` or was aborted.
bool RunToEnd(ShellJob& job, int* exitCode, DWORD timeoutMs, bool abortable)
{
    // `exitCode` may be null when the caller only needs the end of the job, and it means something
    // only when true is returned. Callers that wait after an abort must pass false for
    // `abortable`, since the abort flag is still set and would end the wait at once.
    DWORD start = GetTickCount();
    while (!job.Finished(exitCode))
    {
        if ((abortable && Aborted()) || GetTickCount() - start > timeoutMs)
        {
            job.Kill();
            return false;
        }
        Sleep(20);
    }
    return true;
}

// Plays the erase as ten equal steps, then deletes the disc image and stores an empty medium. It
// returns false exactly when `error` has been filled. Abort is noticed between steps, so it can
// take up to a tenth of the erase time.
bool EraseMedium(const JobInput& input, bool reportProgress, std::wstring& error)
{
    DWORD start = GetTickCount();
    int steps = 10;
    for (int step = 1; step <= steps; ++step)
    {
        // An erase time of 5000 ms gives ten waits of 500 ms. The lower bound of 0 matters because
        // a negative number cast to DWORD would become a wait of many days.
        Sleep((DWORD)std::max(0, input.device.eraseMs / steps));
        if (Aborted())
        {
            error = Text(BS_SDK_ERROR_ABORTED);
            return false;
        }
        // A configured erase error shows up in the second half: with ten steps it strikes at step
        // 6, after 50 percent has been reported.
        if (!input.device.eraseError.empty() && step * 2 > steps)
        {
            error = input.device.eraseError;
            return false;
        }
        // Off when a burn erases first, so that the burn's progress does not run to 100 percent
        // before any writing has begun.
        if (reportProgress) FireProgress(100.0f * step / steps, 0, 0, 0, start);
    }
    // The image goes before the medium is marked empty. If the file cannot be deleted, the stored
    // state still says that the disc holds data, which is then true.
    if (Exists(input.imagePath) && !DeleteFileW(input.imagePath.c_str()))
    {
        error = Text(BS_SDK_ERROR_FILE_ERROR) + L" " + input.imagePath;
        return false;
    }
    StoreMedium(input.deviceIndex, BS_DISC_STATUS_EMPTY, 0);
    return true;
}

void EraseJob(JobInput input)
{
    WaitForStartingCall();
    FireInfo(L"Erasing the medium in " + std::wstring(1, input.device.letter) + L":");
    std::wstring error;
    // The return value can be left aside, as `error` is empty exactly when the erase succeeded.
    EraseMedium(input, true, error);
    if (error.empty() && input.options.bEjectAfterBurn) FireInfo(L"Medium ejected.");
    FireJobEnd(true, error);
}

// Builds the options shared by the two genisoimage runs of a burn, the one that asks for the size
// and the one that makes the image. Both must get the same string, or the size checked against the
// medium would not be that of the image made.
std::string GenisoimageArguments(const JobInput& input)
{
    std::wstring label = input.options.chVolumeLabel;
    if (label.size() > 32) // ISO 9660 volume identifiers hold 32 characters
        label.resize(32);
    // The stage folder holds symbolic links, and -f makes the tool follow them and store the files
    // they name. The character set matches the UTF-8 in which the link names and the label are
    // written.
    std::string args = "genisoimage -input-charset utf-8 -f";
    if (!label.empty()) args += " -V " + ShellQuote(ToUtf8(label));
    if (input.projectType == BS_BURNER_VIDEODVD)
        args += " -dvd-video";
    else if (input.projectType == BS_BURNER_UDFDVD)
        args += " -udf";
    // Joliet is left out for Video DVD whatever the option says. Verify uses the same condition
    // when it chooses which names to list, so the two must be changed together.
    if (input.options.bJolietFileSystem && input.projectType != BS_BURNER_VIDEODVD) args += " -J";
    if (input.options.bRockRidgeFileSystem) args += " -R";
    return args;
}

// Lays the project out as a folder of links, which the image tool reads.
bool StagingPrologue(const JobInput& input, std::string& prologue, std::wstring& error)
{
    // Clears what an earlier failed burn may have left in the same work folder before the links
    // are laid out again. The paths are relative to the work folder handed to ShellJob::Start.
    prologue = "rm -rf stage\nmkdir stage\n";
    for (const ProjectEntry& entry : input.project)
    {
        // "VIDEO_TS/VTS_01_1.VOB" becomes the quoted path stage/VIDEO_TS/VTS_01_1.VOB. Quoting is
        // needed because names on the disc may hold spaces or other characters the shell would act
        // on.
        std::string target = ShellQuote("stage/" + ToUtf8(entry.discPath));
        if (entry.folder)
        {
            // With -p, a folder that is already there is no error. This happens whenever two
            // AddDir calls share a parent folder.
            prologue += "mkdir -p " + target + "\n";
        }
        else
        {
            std::string source = UnixPath(entry.sourcePath);
            // An empty result means that the source has no path on the Linux side. The burn then
            // ends before any shell job has started.
            if (source.empty())
            {
                error = Text(BS_SDK_ERROR_PATH_NOT_FOUND) + L" " + entry.sourcePath;
                return false;
            }
            // ln does not create folders, so the link works only because the folder's own entry
            // came earlier in the project.
            prologue += "ln -s " + ShellQuote(source) + " " + target + "\n";
        }
    }
    return true;
}

// Checks that each file of the project is listed in the finished image; the contents are not
// compared. Missing files are counted and reported through the callbacks, but the burn still ends
// as a success.
void Verify(const JobInput& input)
{
    Callbacks c = CurrentCallbacks();
    Log(L"event: start verify");
    if (c.startVerify) c.startVerify(c.startVerifyData);
    int errors = 0;
    ShellJob list;
    int exitCode = -1;
    std::string listing;
    std::string image = UnixPath(input.imagePath);
    // The listing is requested with Joliet names exactly when the image was made with them. It may
    // take 60 seconds and is not stopped by Abort. If it fails, `listed` stays false, the search
    // below is skipped, and each file counts as missing.
    bool listed =
        list.Start(input.workFolder, "",
                   "isoinfo -f -i " + ShellQuote(image) +
                       (input.projectType != BS_BURNER_VIDEODVD && input.options.bJolietFileSystem ? " -J" : "")) &&
        RunToEnd(list, &exitCode, 60000, false) && exitCode == 0;
    if (listed) listing = list.ReadOutput();
    for (const ProjectEntry& entry : input.project)
    {
        if (entry.folder) continue;
        if (c.verifyFile) c.verifyFile(entry.sourcePath.c_str(), c.verifyFileData);
        std::string wanted = "/" + ToUtf8(entry.discPath);
        bool found = false;
        size_t start = 0;
        while (listed && start < listing.size() && !found)
        {
            size_t end = listing.find('\n', start);
            if (end == std::string::npos) end = listing.size();
            std::string line = listing.substr(start, end - start);
            // Plain ISO 9660 names carry a version number: "/VIDEO_TS/VTS_01_1.VOB;1" is cut at
            // the semicolon before it is compared.
            size_t version = line.find(';');
            if (version != std::string::npos) line.resize(version);
            // Case is ignored because plain ISO 9660 names are stored in capitals, while the
            // project keeps the names as they were on the source.
            found = _stricmp(line.c_str(), wanted.c_str()) == 0;
            start = end + 1;
        }
        if (!found)
        {
            ++errors;
            Log(L"event: verify error %ls", entry.discPath.c_str());
            if (c.verifyError)
                c.verifyError(entry.sourcePath.c_str(), L"File not found on the disc.", c.verifyErrorData);
        }
    }
    Log(L"event: verify done, %d errors", errors);
    if (c.verifyDone) c.verifyDone(errors, c.verifyDoneData);
}

// The burn in order: erase if asked, lay out the links and ask genisoimage for the size, compare
// it with the room, make the image under a temporary name while reporting progress, then move it
// into place, store the medium and verify. Each early way out calls FireJobEnd exactly once and
// returns, since otherwise `busy` would stay set.
void BurnJob(JobInput input)
{
    WaitForStartingCall();
    std::wstring error;
    wchar_t info[256];
    swprintf(info, 256, L"Burning to %lc: (%ls) at %d kB/s.", input.device.letter,
             MediumTypeName(input.device.mediumType), input.speedKBps);
    FireInfo(info);
    double available = input.device.capacityBytes - input.device.usedBytes;
    if (input.eraseFirst)
    {
        FireInfo(L"Erasing the medium before writing.");
        if (!EraseMedium(input, false, error))
        {
            FireJobEnd(false, error);
            return;
        }
        // input.device is a copy from before the erase and still carries the old used bytes, so
        // the room is set anew to the full capacity.
        available = input.device.capacityBytes;
    }
    std::string prologue;
    if (!StagingPrologue(input, prologue, error))
    {
        FireJobEnd(false, error);
        return;
    }
    std::string args = GenisoimageArguments(input);
    ShellJob sizeJob;
    int exitCode = -1;
    // The prologue with the links runs in this first job. The second job gets an empty prologue
    // and reads the same stage folder.
    if (!sizeJob.Start(input.workFolder, prologue, args + " -quiet -print-size stage"))
    {
        FireJobEnd(false, Text(BS_SDK_ERROR_IMAGE_TOOL_FAILED) + L" The image tool could not be started.");
        return;
    }
    if (!RunToEnd(sizeJob, &exitCode, 120000, true) || exitCode != 0)
    {
        std::string errors = sizeJob.ReadErrors();
        Log(L"image tool (size): exit %d\r\n%ls", exitCode, FromUtf8(errors).c_str());
        // Abort is asked about first: a tool killed by an abort did not finish properly either and
        // would otherwise be reported as a tool failure.
        FireJobEnd(false, Aborted() ? Text(BS_SDK_ERROR_ABORTED)
                                    : Text(BS_SDK_ERROR_IMAGE_TOOL_FAILED) + L" " + LastLine(errors));
        return;
    }
    // -print-size gives a number of 2048-byte sectors, so an answer of 1000 means 2,048,000 bytes.
    // atof yields 0 for text that is no number, which the check for an unknown size below catches.
    double total = atof(sizeJob.ReadOutput().c_str()) * 2048.0;
    Log(L"image size: %.0f bytes, room on the medium: %.0f bytes", total, available);
    if (total <= 0)
    {
        FireJobEnd(false, Text(BS_SDK_ERROR_IMAGE_TOOL_FAILED) + L" The image size is unknown.");
        return;
    }
    if (total > available)
    {
        FireJobEnd(false, Text(BS_SDK_ERROR_NOT_ENOUGH_SPACE));
        return;
    }

    // The image grows under a temporary name beside the final one, so a burn that fails or is
    // aborted here never leaves a half-made file under the name of the finished disc.
    std::wstring part = input.imagePath + L".part";
    // A leftover part file has to go first, because the loop below reads the progress from the
    // size of this file.
    DeleteFileW(part.c_str());
    ShellJob makeJob;
    if (!makeJob.Start(input.workFolder, "", args + " -o " + ShellQuote(UnixPath(part)) + " stage", "rm -rf stage"))
    {
        FireJobEnd(false, Text(BS_SDK_ERROR_IMAGE_TOOL_FAILED) + L" The image tool could not be started.");
        return;
    }
    // Files reach the disc in project order; their end offsets tell when each has been written.
    std::vector<std::pair<double, const ProjectEntry*>> fileEnds;
    double offset = 0;
    for (const ProjectEntry& entry : input.project)
        if (!entry.folder)
        {
            // The number stored is the sum of the sizes before this file: files of 100, 200 and 50
            // bytes get 0, 100 and 300. The loop below sends a file's event once the written bytes
            // reach its number, so the first file is reported at once.
            fileEnds.push_back({offset, &entry});
            offset += entry.bytes;
        }
    size_t nextFile = 0;
    DWORD start = GetTickCount();
    const DWORD toolLimitMs = 30 * 60 * 1000;
    bool toolDone = false;
    int toolExit = -1;
    // Starts below any real percentage so that 0 percent is reported as well.
    float lastPercent = -1;
    for (;;)
    {
        if (!toolDone) toolDone = makeJob.Finished(&toolExit);
        if (toolDone && toolExit != 0) break;
        // How much of the image exists so far: the size of the part file while the tool runs, and
        // the full size once it has ended well. Until the tool has created the file this stays 0.
        double made = 0;
        if (toolDone)
        {
            made = total;
        }
        else
        {
            WIN32_FILE_ATTRIBUTE_DATA data;
            if (GetFileAttributesExW(part.c_str(), GetFileExInfoStandard, &data))
                made = (double)(((uint64_t)data.nFileSizeHigh << 32) | data.nFileSizeLow);
        }
        // The file's size on disk need not match the announced size exactly, so the cap keeps the
        // percentage from going over 100.
        double written = std::min(made, total);
        // Slows the report to the speed of the virtual writer. Kilobytes per second times
        // milliseconds gives bytes: 1385 kB/s after 2000 ms allows 2,770,000 bytes. A value of 0
        // or less means no pacing, and progress follows the tool alone.
        if (input.device.writeKBps > 0)
            written = std::min(written, (double)input.device.writeKBps * (GetTickCount() - start));
        float percent = (float)(written * 100.0 / total);
        // A loop rather than a single test, because several small files can be passed within one
        // 50 ms round and each needs its own event.
        while (nextFile < fileEnds.size() && written >= fileEnds[nextFile].first)
        {
            const ProjectEntry* entry = fileEnds[nextFile++].second;
            Log(L"event: burn file %ls", entry->sourcePath.c_str());
            Callbacks c = CurrentCallbacks();
            if (c.burnFile) c.burnFile(entry->sourcePath.c_str(), c.burnFileData);
        }
        if (percent != lastPercent)
        {
            lastPercent = percent;
            FireProgress(percent, written, total, input.speedKBps, start);
        }
        if (Aborted())
        {
            error = Text(BS_SDK_ERROR_ABORTED);
            break;
        }
        // stallAt is a percentage, and 0 turns it off. The inner loop has no time limit of its
        // own, so only an abort, or DeInitialize with the same flag, gets the job out of it.
        if (input.device.stallAt > 0 && percent >= input.device.stallAt)
        {
            // A writer that hangs: no more reports until the job is aborted.
            Log(L"device stalls at %.2f%%", percent);
            while (!Aborted()) Sleep(50);
            error = Text(BS_SDK_ERROR_ABORTED);
            break;
        }
        // Tested before the normal end of the loop, so the configured error strikes even when a
        // fast burn jumps from below 50 straight to 100 percent between two rounds.
        if (!input.device.burnError.empty() && percent >= 50.0f)
        {
            error = input.device.burnError;
            break;
        }
        // Both are needed: the tool must have ended, and the paced writer must have caught up with
        // the finished image.
        if (toolDone && written >= total) break;
        if (GetTickCount() - start > toolLimitMs)
        {
            error = Text(BS_SDK_ERROR_IMAGE_TOOL_FAILED) + L" The image tool did not finish.";
            break;
        }
        Sleep(50);
    }
    if (toolDone && toolExit != 0)
    {
        std::string errors = makeJob.ReadErrors();
        Log(L"image tool: exit %d\r\n%ls", toolExit, FromUtf8(errors).c_str());
        error = Text(BS_SDK_ERROR_IMAGE_TOOL_FAILED) + L" " + LastLine(errors);
    }
    if (!error.empty())
    {
        // The tool may still hold the part file open. It is killed and given up to 10 seconds to
        // end, so that the deletion below has a closed file to work on. `abortable` is false
        // because the abort flag may be the very reason for being here.
        if (!toolDone)
        {
            makeJob.Kill();
            RunToEnd(makeJob, nullptr, 10000, false);
        }
        DeleteFileW(part.c_str());
        FireJobEnd(false, error);
        return;
    }
    // genisoimage writes its report to the error stream even when all went well, hence ReadErrors
    // after a success.
    Log(L"image tool output:\r\n%ls", FromUtf8(makeJob.ReadErrors()).c_str());
    // A test burn does all the work up to the finished image and then throws it away. The used
    // bytes and status of this burn are not stored.
    if (input.options.bTestBurn)
    {
        DeleteFileW(part.c_str());
        FireInfo(L"Test burn finished; nothing was written.");
    }
    else
    {
        // Both names are in the same folder, so this is a rename that puts the new image in place
        // of the former one in a single step.
        if (!MoveFileExW(part.c_str(), input.imagePath.c_str(), MOVEFILE_REPLACE_EXISTING))
        {
            DeleteFileW(part.c_str());
            FireJobEnd(false, Text(BS_SDK_ERROR_FILE_ERROR) + L" " + input.imagePath);
            return;
        }
        FireInfo(L"Closing the session.");
        Log(L"event: finalize");
        Callbacks c = CurrentCallbacks();
        if (c.finalize) c.finalize(c.finalizeData);
        // From here on the medium counts as holding data, with the image size as its used bytes.
        // That decides whether the next Burn is refused or has to erase first. bFinalize chooses
        // between a closed and an appendable disc.
        StoreMedium(input.deviceIndex, input.options.bFinalize ? BS_DISC_STATUS_COMPLETE : BS_DISC_STATUS_APPENDABLE,
                    total);
        // Runs after the state is stored, so files reported as missing leave the medium marked as
        // written.
        if (input.options.bVerifyAfterBurn) Verify(input);
    }
    if (input.options.bEjectAfterBurn) FireInfo(L"Medium ejected.");
    FireJobEnd(false, std::wstring());
}

// Joins the thread of a job that has ended, outside the lock (its last callbacks may still run).
void ReapFinishedJob()
{
    Sdk& sdk = S();
    std::thread finished;
    {
        // The thread object is moved out under the lock and joined after its release. A last
        // callback may be waiting for a thread that needs this lock, and joining with the lock
        // held would hang both. While a job is still busy nothing is taken, and the caller then
        // answers with the busy error.
        Guard guard(sdk.lock);
        if (!sdk.busy && sdk.job.joinable()) finished = std::move(sdk.job);
    }
    if (finished.joinable()) finished.join();
}

// Starts a job thread; called with the lock held after ReapFinishedJob.
void StartJob(void (*body)(JobInput), JobInput input)
{
    Sdk& sdk = S();
    // Assigning to a std::thread that is still joinable ends the program, so a leftover one has to
    // be let go first.
    if (sdk.job.joinable()) sdk.job.detach(); // only when two callers raced to start; that job has ended its work
    // Cleared before the thread exists: a flag left over from an earlier Abort would end the new
    // job at its first check.
    sdk.abortRequested = false;
    sdk.busy = true;
    // The thread starts at once but stops in WaitForStartingCall, since the caller still holds the
    // lock. The call's own result thus reaches the log before the job's first event.
    sdk.job = std::thread(body, std::move(input));
}

// Adds one folder of the source: first its own entry, then its files, then each subfolder by
// recursion. Parents so come before their contents, as StagingPrologue needs. A folder is added
// even when no file in it matches the mask, so it still appears on the disc. An empty discFolder
// means the disc's root, which gets no entry.
void AddFolderEntries(const std::wstring& source, const std::wstring& discFolder, const std::wstring& mask,
                      int32_t attributes, bool recursive, std::vector<ProjectEntry>& entries)
{
    if (!discFolder.empty())
    {
        ProjectEntry folder;
        folder.discPath = discFolder;
        folder.folder = true;
        entries.push_back(folder);
    }
    std::wstring prefix = discFolder.empty() ? std::wstring() : discFolder + L"/";
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((source + L"\\" + mask).c_str(), &data);
    std::vector<ProjectEntry> files;
    if (find != INVALID_HANDLE_VALUE)
    {
        do {
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            // Hidden and system files are taken only when the caller names each of these bits. A
            // file that is both has 0x6; if the caller passes only hidden, 0x2, then 0x4 remains
            // and the file is skipped. Other attributes do not matter.
            DWORD hiddenOrSystem = data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
            if (hiddenOrSystem & ~(DWORD)attributes) continue;
            ProjectEntry file;
            file.discPath = prefix + data.cFileName;
            file.sourcePath = source + L"\\" + data.cFileName;
            file.bytes = (double)(((uint64_t)data.nFileSizeHigh << 32) | data.nFileSizeLow);
            files.push_back(file);
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    // The order in which Windows finds files depends on the file system, so sorting gives the same
    // project order everywhere. That order also sets the order of the burn and verify events.
    std::sort(files.begin(), files.end(),
              [](const ProjectEntry& a, const ProjectEntry& b)
              { return _wcsicmp(a.discPath.c_str(), b.discPath.c_str()) < 0; });
    entries.insert(entries.end(), files.begin(), files.end());
    if (!recursive) return;
    // A second search with "*" is needed because subfolders seldom fit a file mask: "*.VOB" would
    // not find a folder named "extras".
    find = FindFirstFileW((source + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return;
    std::vector<std::wstring> folders;
    do {
        // The entries "." and ".." stand for the folder itself and its parent; following them
        // would make the recursion run without end.
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && wcscmp(data.cFileName, L".") != 0 &&
            wcscmp(data.cFileName, L"..") != 0)
            folders.push_back(data.cFileName);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    std::sort(folders.begin(), folders.end());
    for (const std::wstring& folder : folders)
        AddFolderEntries(source + L"\\" + folder, prefix + folder, mask, attributes, true, entries);
}

// Brings a Windows path into the form of discPath: "\VIDEO_TS\" becomes "VIDEO_TS", and a lone "\"
// becomes empty, which means the root of the disc.
std::wstring TrimSlashes(std::wstring path)
{
    for (wchar_t& c : path)
        if (c == L'\\') c = L'/';
    while (!path.empty() && path.front() == L'/') path.erase(path.begin());
    while (!path.empty() && path.back() == L'/') path.pop_back();
    return path;
}

// Everything not set here is zero, so auto-erase, verify, eject, test burn and Rock Ridge are off
// until the caller asks for them.
void DefaultOptions(SOptions& options)
{
    memset(&options, 0, sizeof(options));
    options.bJolietFileSystem = 1;
    options.bFinalize = 1;
    options.nCacheSize = 4 * 1024 * 1024;
    SetField(options.chApplication, 128, L"FoxSDK virtual writer");
}

// The creation and modification times are the same moment in UTC. The level 1 set here is the
// lowest that SetISOInfoEx accepts.
void DefaultIso(SISOInfoEx& iso)
{
    memset(&iso, 0, sizeof(iso));
    iso.nISOLevel = 1;
    iso.nVolumeSetSequence = 1;
    GetSystemTime(&iso.creationTime);
    iso.modificationTime = iso.creationTime;
}

// ---- Work folders left behind ---------------------------------------------------------------------

// "FoxSDK_<process id>_<creation time>": the process, by its number and creation time, which name
// it for good (a number alone may be given to another process once it has ended). Folders of
// earlier versions carry a tick count instead of the creation time.
const wchar_t kWorkPrefix[] = L"FoxSDK_";
// The files a job writes into the work folder (ShellJob).
const wchar_t* const kWorkFiles[] = {L"job.sh", L"pid", L"status", L"status.tmp", L"out.txt", L"err.txt"};

// Joins the two halves of a FILETIME into one 64-bit number. Initialize writes this number into
// the folder's name and FolderOwnerGone compares it later, so both must use this function. On
// failure `created` is left as it was.
bool CreationTimeOf(HANDLE process, unsigned long long& created)
{
    FILETIME creation, exit, kernel, user;
    if (!GetProcessTimes(process, &creation, &exit, &kernel, &user)) return false;
    created = ((unsigned long long)creation.dwHighDateTime << 32) | creation.dwLowDateTime;
    return true;
}

// The process that made the work folder `found` has surely ended: no process of that number runs,
// the one that does was created at another time (or, for a name with a tick count, after the
// folder). A process that cannot be looked at is taken as alive: only a folder surely left behind
// goes, never one for its age.
bool FolderOwnerGone(const WIN32_FIND_DATAW& found)
{
    // Splits the name at its numbers: "FoxSDK_1234_133500000000000000" gives process 1234 and the
    // creation time after it. A name of another shape, or with anything after the second number,
    // is answered with false, so that folder stays.
    const wchar_t* idAt = found.cFileName + wcslen(kWorkPrefix);
    wchar_t* end = nullptr;
    const unsigned long id = wcstoul(idAt, &end, 10);
    if (end == idAt || *end != L'_') return false;
    const wchar_t* numberAt = end + 1;
    const unsigned long long number = wcstoull(numberAt, &end, 10);
    if (end == numberAt || *end != 0) return false;
    // SYNCHRONIZE is what the zero-length wait below needs, and the query right is for reading the
    // creation time.
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, (DWORD)id);
    // Windows reports an invalid parameter when no process has this number. Any other error, such
    // as denied access, means that a process may be there, and the folder is kept.
    if (process == NULL) return GetLastError() == ERROR_INVALID_PARAMETER;
    unsigned long long created = 0;
    // An ended process can still be opened while another holds its handle.
    bool gone = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    if (!gone && CreationTimeOf(process, created))
    {
        // A tick count never reaches a creation time (from 1601 in 100 ns).
        const unsigned long long folderMade =
            ((unsigned long long)found.ftCreationTime.dwHighDateTime << 32) | found.ftCreationTime.dwLowDateTime;
        // A tick count fits in 32 bits, so a number above 4294967295 must be a creation time and
        // has to match exactly. With a tick count, a process created after the folder cannot have
        // made it.
        gone = number > 0xFFFFFFFFull ? created != number : created > folderMade;
    }
    CloseHandle(process);
    return gone;
}

// Removes a work folder of this SDK's: its own files by name, then the folder. What else it holds
// (a burn's stage of links to the project's files) goes by a Linux removal, which never follows a
// link: under Wine a Windows deletion of a link to a file removes the file it names. The removal
// is started and left to itself: nothing waits for it.
void DeleteWorkFolder(const std::wstring& folder)
{
    for (const wchar_t* file : kWorkFiles) DeleteFileW((folder + L"\\" + file).c_str());
    // Windows removes only empty folders this way, so success means that nothing else was inside
    // and no Linux program is needed.
    if (RemoveDirectoryW(folder.c_str())) return;
    const std::string unixFolder = UnixPath(folder);
    if (!unixFolder.empty()) StartLinuxProgram(L"/bin/rm -rf -- \"" + FromUtf8(unixFolder) + L"\"");
}

// The work folders of processes that are surely gone (a process killed before DeInitialize).
void DeleteFoldersOfGoneProcesses(const std::wstring& temp)
{
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((temp + kWorkPrefix + L"*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        // A link that merely carries a matching name is passed over, since deleting through it
        // would reach into another place. This process's own folder is kept too, because its owner
        // is still running.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && FolderOwnerGone(found))
            DeleteWorkFolder(temp + found.cFileName);
    } while (FindNextFileW(find, &found));
    FindClose(find);
}

} // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    // Only the handle is kept here. Reading the configuration and the file work wait for
    // Initialize, as little may be done while Windows is loading a DLL.
    if (reason == DLL_PROCESS_ATTACH) g_module = instance;
    return TRUE;
}

// ---- Exports -------------------------------------------------------------------------------------

FOXSDK_API int32_t FOXSDK_CALL Initialize(const wchar_t* lpszOwner, int32_t nReserved, int32_t bEnableLog)
{
    // Does not go through Call, which refuses everything until `initialized` is true. That flag is
    // set near the end, so each early return leaves the SDK uninitialised and the caller can
    // simply try again.
    const wchar_t* name = L"Initialize";
    Sdk& sdk = S();
    Guard guard(sdk.lock);
    if (sdk.initialized) return Result(name, BS_SDK_ERROR_ALREADY_INITIALIZED);
    // Cleared only after the check above, so a refused second Initialize does not wipe the log of
    // the running session.
    sdk.log.clear();
    Log(L"Initialize(owner %ls, %d, log %d)", lpszOwner ? lpszOwner : L"(none)", nReserved, bEnableLog);
    wchar_t configured[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"FOXSDK_CONFIG", configured, MAX_PATH) > 0)
        sdk.iniPath = configured;
    else
        sdk.iniPath = ModuleFolder() + L"FoxSDK.ini";
    if (!Exists(sdk.iniPath)) return Result(name, BS_SDK_ERROR_PATH_NOT_FOUND);
    // With no backslash in the path, find_last_of gives npos, and adding 1 wraps it to 0: the
    // folder is then empty and names stay relative.
    std::wstring iniFolder = sdk.iniPath.substr(0, sdk.iniPath.find_last_of(L'\\') + 1);
    wchar_t buffer[MAX_PATH] = {};
    GetPrivateProfileStringW(L"General", L"ImageFolder", L"burned", buffer, MAX_PATH, sdk.iniPath.c_str());
    // A relative image folder is taken from the configuration file's folder, not from the working
    // folder. With "C:\cfg\FoxSDK.ini" and no entry, the images go to "C:\cfg\burned\". The folder
    // itself is made by the first Burn.
    sdk.imageFolder = IsAbsolute(buffer) ? std::wstring(buffer) : iniFolder + buffer;
    if (sdk.imageFolder.back() != L'\\') sdk.imageFolder += L'\\';
    GetPrivateProfileStringW(L"General", L"FailFunctions", L"", buffer, MAX_PATH, sdk.iniPath.c_str());
    // Must be read before the Injected test below, which would otherwise use the list of an
    // earlier session.
    sdk.generalFailures = buffer;
    if (Injected(name, nullptr)) return Result(name, BS_SDK_ERROR_INJECTED);
    sdk.devices = LoadDevices(sdk.iniPath);
    sdk.selected = -1;
    // Selects the first writer; the loop stops as soon as one is found. With none, -1 stays and
    // calls on the selected device report that there is no device.
    for (size_t i = 0; i < sdk.devices.size() && sdk.selected < 0; ++i)
        if (sdk.devices[i].writer) sdk.selected = (int)i;
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    DeleteFoldersOfGoneProcesses(temp);
    // Stays 0 if the time cannot be read. FolderOwnerGone then treats the name like one with a
    // tick count and compares against the folder's own creation time.
    unsigned long long created = 0;
    CreationTimeOf(GetCurrentProcess(), created);
    swprintf(buffer, MAX_PATH, L"%ls%ls%lu_%llu", temp, kWorkPrefix, GetCurrentProcessId(), created);
    sdk.workFolder = buffer;
    // An existing folder is accepted because a second Initialize in the same process arrives at
    // the same name, and DeInitialize may have had to leave the folder behind.
    if (!CreateDirectoryW(sdk.workFolder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return Result(name, BS_SDK_ERROR_FILE_ERROR);
    sdk.texts.clear();
    sdk.project.clear();
    sdk.projectType = -1;
    sdk.prepared = false;
    sdk.burnSpeedKBps = BS_MAX_SPEED;
    DefaultOptions(sdk.options);
    DefaultIso(sdk.iso);
    sdk.initialized = true;
    Log(L"configuration %ls: %d devices, images in %ls", sdk.iniPath.c_str(), (int)sdk.devices.size(),
        sdk.imageFolder.c_str());
    return Result(name, BS_SDK_ERROR_NO);
}

FOXSDK_API int32_t FOXSDK_CALL DeInitialize()
{
    const wchar_t* name = L"DeInitialize";
    Sdk& sdk = S();
    std::thread job;
    {
        // Under the lock the job is told to stop and its thread object is taken over; the join
        // follows with the lock released, because the job still needs the lock to log and to
        // finish. It must be called from a thread other than the job's, as a thread cannot join
        // itself.
        Guard guard(sdk.lock);
        if (!sdk.initialized) return Result(name, BS_SDK_ERROR_NOT_INITIALIZED);
        sdk.abortRequested = true;
        job = std::move(sdk.job);
    }
    if (job.joinable()) job.join();
    Guard guard(sdk.lock);
    // The work folder's own files; a folder of links left by a failed burn keeps it (a Windows
    // deletion could follow the links), and the next burn clears that.
    for (const wchar_t* file : kWorkFiles) DeleteFileW((sdk.workFolder + L"\\" + file).c_str());
    RemoveDirectoryW(sdk.workFolder.c_str());
    sdk.initialized = false;
    sdk.busy = false;
    sdk.callbacks = Callbacks();
    sdk.project.clear();
    sdk.devices.clear();
    return Result(name, BS_SDK_ERROR_NO);
}

FOXSDK_API int32_t FOXSDK_CALL SetLanguage(const wchar_t* lpszLanguage, const wchar_t* lpszLanguageFile)
{
    const wchar_t* name = L"SetLanguage";
    return Call(name,
                [&](Sdk& sdk) -> int32_t
                {
                    if (!lpszLanguage || !lpszLanguageFile) return Result(name, BS_SDK_ERROR_INVALID_ARGUMENT);
                    if (Injected(name, nullptr)) return Result(name, BS_SDK_ERROR_INJECTED);
                    // A relative language file is looked for beside the DLL, wherever the host
                    // program was started.
                    std::wstring file =
                        IsAbsolute(lpszLanguageFile) ? lpszLanguageFile : ModuleFolder() + lpszLanguageFile;
                    // The small buffer is enough because only the return value counts: 0 means
                    // that the section is missing or empty, and a cut-off reading still gives more
                    // than 0.
                    wchar_t section[8] = {};
                    if (!Exists(file) || GetPrivateProfileSectionW(lpszLanguage, section, 8, file.c_str()) == 0)
                        return Result(name, BS_SDK_ERROR_LANGUAGE_FILE);
                    // The old language is dropped only after the new file has been accepted.
                    // Without this, codes missing from the new file would keep texts of the former
                    // language.
                    sdk.texts.clear();
                    for (const auto& entry : DefaultTexts())
                    {
                        // The keys are the codes in capital hexadecimal without a prefix, so code
                        // 26 is looked up as "1A". A missing or empty entry is not stored, and the
                        // built-in text is used for it.
                        wchar_t key[16], text[1024] = {};
                        swprintf(key, 16, L"%X", (unsigned)entry.first);
                        GetPrivateProfileStringW(lpszLanguage, key, L"", text, 1024, file.c_str());
                        if (text[0]) sdk.texts[entry.first] = text;
                    }
                    Log(L"language %ls from %ls: %d texts", lpszLanguage, file.c_str(), (int)sdk.texts.size());
                    return Result(name, BS_SDK_ERROR_NO);
                });
}

FOXSDK_API int32_t FOXSDK_CALL EnableImageDevice(int32_t bEnable)
{
    const wchar_t* name = L"EnableImageDevice";
    return Call(name,
                [&](Sdk& sdk) -> int32_t
                {
                    if (bEnable) return Result(name, BS_SDK_ERROR_UNSUPPORTED); // only the configured writers exist
                    sdk.imageDevice = false;
                    return Result(name, BS_SDK_ERROR_NO);
                });
}

FOXSDK_API int32_t FOXSDK_CALL CreateProject(int32_t nProjectType, int32_t nFlags)
{
    const wchar_t* name = L"CreateProject";
    return Call(name,
                [&](Sdk& sdk) -> int32_t
                {
                    Log(L"CreateProject(%d, %d)", nProjectType, nFlags);
                    if (sdk.busy) return Result(name, BS_SDK_ERROR_BUSY);
                    if (Injected(name, Device(BS_CURRENT_DEVICE))) return Result(name, BS_SDK_ERROR_INJECTED);
                    // The checks all come before the first change, so a refused call leaves the
                    // former project as it was.
                    if (nProjectType != BS_BURNER_DATA && nProjectType != BS_BURNER_VIDEODVD &&
                        nProjectType != BS_BURNER_UDFDVD && nProjectType != BS_BURNER_JOLIETDATA)
                        return Result(name, BS_SDK_ERROR_UNSUPPORTED);
                    sdk.projectType = nProjectType;
                    sdk.project.clear();
                    sdk.prepared = false;
                    return Result(name, BS_SDK_ERROR_NO);
                });
}

FOXSDK_API int32_t FOXSDK_CALL GetOptions(SOptions* pOptions)
{
    const wchar_t* name = L"GetOptions";
    return Call(name,
                [&](Sdk& sdk) -> int32_t
                {
                    if (!pOptions) return Result(name, BS_SDK_ERROR_INVALID_ARGUMENT);
                    *pOptions = sdk.options;
                    return Result(name, BS_SDK_ERROR_NO);
                });
}

FOXSDK_API int32_t FOXSDK_CALL SetOptions(SOptions options)
{
    const wchar_t* name = L"SetOptions";
    return ChangeCall(name, true,
                      [&](Sdk& sdk) -> int32_t
                      {
                          // The struct comes from the caller, who may have filled the label to its
                          // last character. Log and GenisoimageArguments read it up to a
                          // terminator, so one is forced here before either does.
                          options.chVolumeLabel[127] = L'\0';
                          Log(L"SetOptions(label '%ls', joliet %d, finalize %d, rock ridge %d, eject %d, auto-erase "
                              L"%d, verify %d, test %d)",
                              options.chVolumeLabel, options.bJolietFileSystem, options.bFinalize,
                              options.bRockRidgeFileSystem, options.bEjectAfterBurn, options.bAutoErase,
                              options.bVerifyAfterBurn, options.bTestBurn);
                          sdk.options = options;
                          sdk.prepared = false;
                          return Result(name, BS_SDK_ERROR_NO);
                      });
}

FOXSDK_API int32_t FOXSDK_CALL GetISOInfoEx(SISOInfoEx* pInfo)
{
    const wchar_t* name = L"GetISOInfoEx";
    return Call(name,
                [&](Sdk& sdk) -> int32_t
                {
                    if (!pInfo) return Result(name, BS_SDK_ERROR_INVALID_ARGUMENT);
                    *pInfo = sdk.iso;
                    return Result(name, BS_SDK_ERROR_NO);
                });
}

FOXSDK_API int32_t FOXSDK_CALL SetISOInfoEx(SISOInfoEx info)
{
    const wchar_t* name = L"SetISOInfoEx";
    return Call(name,
                [&](Sdk& sdk) -> int32_t
                {
                    if (sdk.busy) return Result(name, BS_SDK_ERROR_BUSY);
                    if (info.nISOLevel < 1 || info.nISOLevel > 4) return Result(name, BS_SDK_ERROR_INVALID_ARGUMENT);
                    sdk.iso = info;
                    sdk.prepared = false;
                    return Result(name, BS_SDK_ERROR_NO);
                });
}

FOXSDK_API int32_t FOXSDK_CALL GetBurnDevice(wchar_t* lpszDevice, int32_t* pnLength)
{
    const wchar_t* name = L"GetBurnDevice";
    return Call(name,
                [&](Sdk&) -> int32_t
                {
                    if (!lpszDevice || !pnLength) return Result(name, BS_SDK_ERROR_INVALID_ARGUMENT);
                    VirtualDevice* device = Device(BS_CURRENT_DEVICE);
                    if (!device) return Result(name, BS_SDK_ERROR_NO_DEVICE);
                    // `pnLength` works both ways. Going in it is the buffer size in characters,
                    // terminator included; coming out it is the length without it, or the size
                    // needed when the buffer is too small. For "E:" the buffer must hold 3, and 2
                    // comes back.
                    std::wstring text = std::wstring(1, device->letter) + L":";
                    if (*pnLength < (int32_t)text.size() + 1)
                    {
                        *pnLength = (int32_t)text.size() + 1;
                        return Result(name, BS_SDK_ERROR_BUFFER_TOO_SMALL);
                    }
                    wcscpy(lpszDevice, text.c_str());
                    *pnLength = (int32_t)text.size();
                    return Result(name, BS_SDK_ERROR_NO);
                });
}

FOXSDK_API int32_t FOXSDK_CALL SetBurnDevice(wchar_t chDriveLetter)
{
    const wchar_t* name = L"SetBurnDevice";
    return Call(name,
                [&](Sdk& sdk) -> int32_t
                {
                    Log(L"SetBurnDevice(%lc)", chDriveLetter);
                    if (sdk.busy) return Result(name, BS_SDK_ERROR_BUSY);
                    for (size_t i = 0; i < sdk.devices.size(); ++i)
                    {
                        // Letters match in either case. Any configured device can be selected,
                        // even one that is no writer; Burn and Erase refuse that later.
                        if (towupper(sdk.devices[i].letter) == towupper(chDriveLetter))
                        {
                            sdk.selected = (int)i;
                            // The speed was chosen for the former device, so the new one starts
                            // again at its maximum.
                            sdk.burnSpeedKBps = BS_MAX_SPEED;
                            return Result(name, BS_SDK_ERROR_NO);
                        }
                    }
                    return Result(name, BS_SDK_ERROR_NO_DEVICE);
                });
}

// Puts an L in front of a string literal, so that a function name made by # becomes a wide string.
// The outer macro lets an argument that is itself a macro expand before the L is joined to it.
#define FOXSDK_WIDEN2(x) L##x
#define FOXSDK_WIDEN(x) FOXSDK_WIDEN2(x)
// Registers callbacks unless a failure is configured for the call.
template <typename Assign> int32_t SetCallback(const wchar_t* name, Assign assign)
{
    // Allowed while a job runs. A null callback switches its event off, since each place that
    // fires one tests the pointer first.
    return Call(name,
                [&](Sdk& sdk) -> int32_t
                {
                    if (Injected(name, nullptr)) return Result(name, BS_SDK_ERROR_INJECTED);
                    assign(sdk.callbacks);
                    return Result(name, BS_SDK_ERROR_NO);
                });
}

// Makes one exported setter for each event. `finalize`, for example, fills callbacks.finalize and
// callbacks.finalizeData, and the function's own name is what the log and the configured failures
// see.
#define DEFINE_CALLBACK_SETTER(Function, Type, field)                       \
    FOXSDK_API int32_t FOXSDK_CALL Function(Type callback, void* pUserData) \
    {                                                                       \
        return SetCallback(FOXSDK_WIDEN(#Function),                         \
                           [&](Callbacks& callbacks)                        \
                           {                                                \
                               callbacks.field = callback;                  \
                               callbacks.field##Data = pUserData;           \
                           });                                              \
    }

DEFINE_CALLBACK_SETTER(SetFinalizeEventCallback, FinalizeEvent, finalize)
DEFINE_CALLBACK_SETTER(SetBurnDoneEventCallback, BurnDoneEvent, burnDone)
DEFINE_CALLBACK_SETTER(SetJobDoneEventCallback, JobDoneEvent, jobDone)
DEFINE_CALLBACK_SETTER(SetProcessEventCallback, ProcessEvent, process)
DEFINE_CALLBACK_SETTER(SetStartVerifyEventCallback, StartVerifyEvent, startVerify)
DEFINE_CALLBACK_SETTER(SetVerifyFileEventCallback, VerifyFileEvent, verifyFile)
DEFINE_CALLBACK_SETTER(SetVerifyErrorEventCallback, VerifyErrorEvent, verifyError)
DEFINE_CALLBACK_SETTER(SetVerifyDoneEventCallback, VerifyDoneEvent, verifyDone)
DEFINE_CALLBACK_SETTER(SetBurnFileEventCallback, BurnFileEvent, burnFile)
DEFINE_CALLBACK_SETTER(SetEraseDoneEventCallback, EraseDoneEvent, eraseDone)

FOXSDK_API int32_t FOXSDK_CALL SetInfoTextEventCallback(InfoTextEvent callback, int32_t nMinimumLevel, void* pUserData)
{
    // Written out by hand because this event has a minimum level besides the function and its
    // data.
    return SetCallback(L"SetInfoTextEventCallback",
                       [&](Callbacks& callbacks)
                       {
                           callbacks.infoText = callback;
                           callbacks.infoLevel = nMinimumLevel;
                           callbacks.infoTextData = pUserData;
                       });
}

FOXSDK_API int32_t FOXSDK_CALL IsDeviceReady(int32_t nDevice, uint8_t* pbReady)
{
    const wchar_t* name = L"IsDeviceReady";
    return Call(name,
                [&](Sdk& sdk) -> int32_t
                {
                    // Cleared first, so that the refusals below need not set it. The pointer is
                    // optional: the return code alone also says whether the device is ready.
                    if (pbReady) *pbReady = 0;
                    VirtualDevice* device = Device(nDevice);
                    if (!device) return Result(name, BS_SDK_ERROR_NO_DEVICE);
                    if (!sdk.busy) RefreshMedium(*device);
                    // A failure configured for this call looks like a device that is not ready,
                    // not like the injected error the other calls return.
                    if (Injected(name, device) || !device->ready) return Result(name, BS_SDK_ERROR_DEVICE_NOT_READY);
                    if (pbReady) *pbReady = 1;
                    return Result(name, BS_SDK_ERROR_NO);
                });
}

FOXSDK_API int32_t FOXSDK_CALL RescanDevices()
{
    const wchar_t* name = L"RescanDevices";
    return ChangeCall(name, false,
                      [&](Sdk& sdk) -> int32_t
                      {
                          // The letter is remembered because positions may shift when the list is
                          // loaded again. If the device is gone, the first writer takes its place.
                          // A letter of 0 stands for "none was selected".
                          wchar_t letter = sdk.selected >= 0 ? sdk.devices[sdk.selected].letter : 0;
                          sdk.devices = LoadDevices(sdk.iniPath);
                          sdk.selected = -1;
                          for (size_t i = 0; i < sdk.devices.size(); ++i)
                              if (sdk.devices[i].letter == letter) sdk.selected = (int)i;
                          for (size_t i = 0; i < sdk.devices.size() && sdk.selected < 0; ++i)
                              if (sdk.devices[i].writer) sdk.selected = (int)i;
                          Log(L"RescanDevices: %d devices", (int)sdk.devices.size());
                          return Result(name, BS_SDK_ERROR_NO);
                      });
}

FOXSDK_API int32_t FOXSDK_CALL GetDevices(wchar_t (*pNames)[BS_DEVICE_NAME_BYTES / sizeof(wchar_t)], int32_t* pnCount,
                                          uint8_t bAll)
{
    const wchar_t* name = L"GetDevices";
    return Call(name,
                [&](Sdk& sdk) -> int32_t
                {
                    if (!pNames || !pnCount) return Result(name, BS_SDK_ERROR_INVALID_ARGUMENT);
                    if (Injected(name, nullptr)) return Result(name, BS_SDK_ERROR_INJECTED);
                    int32_t count = 0;
                    for (const VirtualDevice& device : sdk.devices)
                    {
                        // Without bAll only writers are listed. The device numbers of the other
                        // calls count all the devices, so the rows match those numbers when bAll
                        // is set.
                        if (!bAll && !device.writer) continue;
                        // The count is not read on entry, so the caller's array must have room for
                        // BS_MAX_DEVICES names, whatever number it expects.
                        if (count >= BS_MAX_DEVICES) break;
                        SetField(pNames[count], BS_DEVICE_NAME_BYTES / sizeof(wchar_t), device.Name().c_str());
                        ++count;
                    }
                    *pnCount = count;
                    Log(L"GetDevices: %d", count);
                    return Result(name, BS_SDK_ERROR_NO);
                });
}

FOXSDK_API int32_t FOXSDK_CALL GetPossibleBurnSpeeds(int32_t nDevice, SSpeed* pSpeeds, int32_t* pnCount)
{
    const wchar_t* name = L"GetPossibleBurnSpeeds";
    return DeviceCall(name, nDevice, pSpeeds && pnCount && *pnCount >= 0,
                      [&](VirtualDevice& device) -> int32_t
                      {
                          // `pnCount` is the room in the array on entry and the number of speeds
                          // on return. No medium, or one that cannot be written, is not an error:
                          // the call succeeds with 0 speeds.
                          int32_t count = 0;
                          // Speeds belong to a medium the drive can write.
                          if (device.HasMedium() && device.writer && device.CanWriteMedium())
                          {
                              for (float factor : device.writeSpeeds)
                              {
                                  if (count >= *pnCount) break;
                                  pSpeeds[count].fSpeed = factor;
                                  // Adding one half before the cast rounds to the nearest whole
                                  // number, where the cast alone would cut: 5539.6 becomes 5540.
                                  // Burn works out its default speed in the same way.
                                  pSpeeds[count].nSpeedKBps = (int32_t)(factor * BS_DVD_1X_KBPS + 0.5f);
                                  ++count;
                              }
                          }
                          *pnCount = count;
                          return Result(name, BS_SDK_ERROR_NO);
                      });
}

FOXSDK_API int32_t FOXSDK_CALL SetBurnSpeed(int32_t nDevice, int32_t nSpeedKBps)
{
    const wchar_t* name = L"SetBurnSpeed";
    return Call(name,
                [&](Sdk& sdk) -> int32_t
                {
                    Log(L"SetBurnSpeed(%d, %d)", nDevice, nSpeedKBps);
                    VirtualDevice* device = Device(nDevice);
                    if (!device) return Result(name, BS_SDK_ERROR_NO_DEVICE);
                    if (nSpeedKBps < 0) return Result(name, BS_SDK_ERROR_INVALID_ARGUMENT);
                    if (sdk.busy) return Result(name, BS_SDK_ERROR_BUSY);
                    if (Injected(name, device)) return Result(name, BS_SDK_ERROR_INJECTED);
                    // The device number only serves the checks above. The speed is kept for the
                    // next burn, whichever device is then selected, until SetBurnDevice sets it
                    // back.
                    sdk.burnSpeedKBps = nSpeedKBps;
                    return Result(name, BS_SDK_ERROR_NO);
                });
}

FOXSDK_API int32_t FOXSDK_CALL GetDeviceInformation(int32_t nDevice, wchar_t* pVendor, wchar_t* pProduct,
                                                    wchar_t* pRevision)
{
    const wchar_t* name = L"GetDeviceInformation";
    return DeviceCall(name, nDevice, pVendor && pProduct && pRevision,
                      [&](VirtualDevice& device) -> int32_t
                      {
                          // The lengths are those of the SCSI inquiry fields, 8, 16 and 4
                          // characters, plus a terminator. The caller's buffers must have at least
                          // 9, 17 and 5 characters, as the whole field is filled.
                          SetField(pVendor, 9, device.vendor.c_str());
                          SetField(pProduct, 17, device.product.c_str());
                          SetField(pRevision, 5, device.revision.c_str());
                          return Result(name, BS_SDK_ERROR_NO);
                      });
}

FOXSDK_API int32_t FOXSDK_CALL GetMaxReadSpeed(int32_t nDevice, int32_t* pnSpeedKBps)
{
    const wchar_t* name = L"GetMaxReadSpeed";
    return DeviceCall(name, nDevice, pnSpeedKBps,
                      [&](VirtualDevice& device) -> int32_t
                      {
                          *pnSpeedKBps = device.maxReadKBps;
                          return Result(name, BS_SDK_ERROR_NO);
                      });
}

FOXSDK_API int32_t FOXSDK_CALL ConvertSpeedFromKBPerSec(int32_t nSpeedKBps, float* pfFactor)
{
    const wchar_t* name = L"ConvertSpeedFromKBPerSec";
    return Call(name,
                [&](Sdk&) -> int32_t
                {
                    if (!pfFactor || nSpeedKBps < 0) return Result(name, BS_SDK_ERROR_INVALID_ARGUMENT);
                    *pfFactor = (float)nSpeedKBps / BS_DVD_1X_KBPS;
                    return Result(name, BS_SDK_ERROR_NO);
                });
}

FOXSDK_API int32_t FOXSDK_CALL GetDeviceCapabilitiesHandle(int32_t nDevice, int32_t* pHandle)
{
    // The handle is the device's position plus 1, so 0 can never name a device. The selected
    // device is resolved now, and the handle keeps meaning that position when another device is
    // selected later.
    const wchar_t* name = L"GetDeviceCapabilitiesHandle";
    return DeviceCall(name, nDevice, pHandle,
                      [&](VirtualDevice&) -> int32_t
                      {
                          *pHandle = DeviceIndex(nDevice) + 1; // handles name devices; nothing to release
                          return Result(name, BS_SDK_ERROR_NO);
                      });
}

FOXSDK_API int32_t FOXSDK_CALL AnalyseDeviceCapability(int32_t handle, uint32_t nMaskLow, uint32_t nMaskHigh,
                                                       uint8_t* pbResult)
{
    const wchar_t* name = L"AnalyseDeviceCapability";
    return Call(name,
                [&](Sdk&) -> int32_t
                {
                    if (!pbResult) return Result(name, BS_SDK_ERROR_INVALID_ARGUMENT);
                    VirtualDevice* device = Device(handle - 1);
                    // The test for a handle below 1 is needed besides the null test: a handle of 0
                    // gives device number -1, which Device() would take as the selected device.
                    if (!device || handle < 1) return Result(name, BS_SDK_ERROR_INVALID_ARGUMENT);
                    // All the bits asked for must be present. With capabilities 0x6, a mask of 0x2
                    // gives 1, but 0x3 gives 0, since bit 0 is missing. An empty mask gives 0
                    // rather than a match.
                    uint64_t mask = ((uint64_t)nMaskHigh << 32) | nMaskLow;
                    *pbResult = (mask != 0 && (device->capabilities & mask) == mask) ? 1 : 0;
                    // Success goes back without a log line here; only refusals are recorded.
                    return BS_SDK_ERROR_NO;
                });
}

FOXSDK_API int32_t FOXSDK_CALL GetMediumInformation(int32_t nDevice, SMediumInfo* pInfo)
{
    const wchar_t* name = L"GetMediumInformation";
    return Call(name,
                [&](Sdk& sdk) -> int32_t
                {
                    if (!pInfo) return Result(name, BS_SDK_ERROR_INVALID_ARGUMENT);
                    VirtualDevice* device = Device(nDevice);
                    if (!device) return Result(name, BS_SDK_ERROR_NO_DEVICE);
                    // During a job the values held by the SDK stand, and the configuration is not
                    // read in between.
                    if (!sdk.busy) RefreshMedium(*device);
                    if (Injected(name, device)) return Result(name, BS_SDK_ERROR_INJECTED);
                    if (!device->ready) return Result(name, BS_SDK_ERROR_DEVICE_NOT_READY);
                    memset(pInfo, 0, sizeof(*pInfo));
                    // An empty drive is a valid answer, not an error: the call succeeds, and the
                    // status field says that there is no medium. The sizes stay at the 0 set
                    // above.
                    if (!device->HasMedium())
                    {
                        SetField(pInfo->chMediumType, 64, BS_NDEF);
                        pInfo->nMediumStatus = BS_DISC_STATUS_NO_MEDIUM;
                        pInfo->wMediumTypeCode = BS_MEDIUM_NONE;
                    }
                    else
                    {
                        SetField(pInfo->chMediumType, 64, MediumTypeName(device->mediumType));
                        pInfo->nMediumStatus = device->mediumStatus;
                        pInfo->dMediumUsedSize = device->usedBytes;
                        pInfo->dMediumCapacity = device->capacityBytes;
                        // A closed write-once disc takes nothing more.
                        bool closed =
                            device->mediumStatus == BS_DISC_STATUS_COMPLETE && !IsRewritable(device->mediumType);
                        // With a capacity of 4,700,000,000 and 1,000,000,000 used, an appendable
                        // disc has 3,700,000,000 free, a closed write-once disc has 0, and a
                        // closed rewritable one still shows 3,700,000,000. The lower bound keeps
                        // the result from going negative when more is used than the capacity says.
                        pInfo->dMediumFreeSize = closed ? 0 : std::max(0.0, device->capacityBytes - device->usedBytes);
                        pInfo->wMediumTypeCode = (int16_t)device->mediumType;
                        pInfo->nSessionCount = device->usedBytes > 0 ? 1 : 0;
                        pInfo->nTrackCount = pInfo->nSessionCount;
                    }
                    Log(L"GetMediumInformation: %ls, status %d, used %.0f, free %.0f", pInfo->chMediumType,
                        pInfo->nMediumStatus, pInfo->dMediumUsedSize, pInfo->dMediumFreeSize);
                    return Result(name, BS_SDK_ERROR_NO);
                });
}

FOXSDK_API int32_t FOXSDK_CALL ClearAll()
{
    const wchar_t* name = L"ClearAll";
    return Call(name,
                [&](Sdk& sdk) -> int32_t
                {
                    if (sdk.busy) return Result(name, BS_SDK_ERROR_BUSY);
                    if (sdk.projectType < 0) return Result(name, BS_SDK_ERROR_NO_PROJECT);
                    // Empties the list but keeps the project type, so files can be added again
                    // without another CreateProject.
                    sdk.project.clear();
                    sdk.prepared = false;
                    return Result(name, BS_SDK_ERROR_NO);
                });
}

FOXSDK_API int32_t FOXSDK_CALL AddDir(SDirToAdd dir)
{
    const wchar_t* name = L"AddDir";
    return Call(name,
                [&](Sdk& sdk) -> int32_t
                {
                    if (!dir.lpszSourceDirPath || !dir.lpszDestinationPath || !dir.lpszFileSpecification ||
                        !*dir.lpszFileSpecification)
                        return Result(name, BS_SDK_ERROR_INVALID_ARGUMENT);
                    Log(L"AddDir('%ls' -> '%ls', mask '%ls', attributes 0x%X, recursive %d, path mode %d)",
                        dir.lpszSourceDirPath, dir.lpszDestinationPath, dir.lpszFileSpecification, dir.nFileAttributes,
                        dir.bRecursive, dir.nSavePath);
                    if (sdk.busy) return Result(name, BS_SDK_ERROR_BUSY);
                    if (sdk.projectType < 0) return Result(name, BS_SDK_ERROR_NO_PROJECT);
                    if (Injected(name, Device(BS_CURRENT_DEVICE))) return Result(name, BS_SDK_ERROR_INJECTED);
                    // Trailing separators are stripped below, but not under three characters:
                    // "D:\" has to stay as it is, because "D:" alone means the current folder of
                    // that drive.
                    std::wstring source = dir.lpszSourceDirPath;
                    while (source.size() > 3 && (source.back() == L'\\' || source.back() == L'/')) source.pop_back();
                    DWORD attributes = GetFileAttributesW(source.c_str());
                    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
                        return Result(name, BS_SDK_ERROR_PATH_NOT_FOUND);
                    std::wstring discFolder = TrimSlashes(dir.lpszDestinationPath);
                    std::wstring kept;
                    // Decides how much of the source path shows on the disc. For
                    // "D:\films\VIDEO_TS", saving the folder keeps "VIDEO_TS", saving the full
                    // path keeps "films/VIDEO_TS", and saving no path puts the contents straight
                    // into the destination.
                    if (dir.nSavePath == BS_SAVE_FOLDER)
                    {
                        size_t slash = source.find_last_of(L"\\/");
                        kept = slash == std::wstring::npos ? source : source.substr(slash + 1);
                        if (kept.size() == 2 && kept[1] == L':')
                            kept.clear(); // a drive root has no folder name of its own
                    }
                    else if (dir.nSavePath == BS_SAVE_FULL_PATH)
                    {
                        kept = TrimSlashes(source.size() > 2 && source[1] == L':' ? source.substr(2) : source);
                    }
                    else if (dir.nSavePath != BS_DONT_SAVE_PATH)
                    {
                        return Result(name, BS_SDK_ERROR_INVALID_ARGUMENT);
                    }
                    std::wstring target = discFolder;
                    // Joins destination and kept part without a stray slash: "disc" and "VIDEO_TS"
                    // give "disc/VIDEO_TS", and an empty destination gives "VIDEO_TS". When both
                    // are empty, the files go to the root.
                    if (!kept.empty()) target = target.empty() ? kept : target + L"/" + TrimSlashes(kept);
                    std::vector<ProjectEntry> entries;
                    AddFolderEntries(source, target, dir.lpszFileSpecification, dir.nFileAttributes,
                                     dir.bRecursive != 0, entries);
                    // Parents of the target folder are folders of the disc as well.
                    std::vector<ProjectEntry> parents;
                    // For a target "a/b/c" this gives "a" and "a/b"; AddFolderEntries has already
                    // supplied "a/b/c" itself. A target without a slash has no parents to add.
                    for (size_t slash = target.find(L'/'); slash != std::wstring::npos;
                         slash = target.find(L'/', slash + 1))
                    {
                        ProjectEntry parent;
                        parent.discPath = target.substr(0, slash);
                        parent.folder = true;
                        parents.push_back(parent);
                    }
                    // Parents go in before the entries below them, to keep folders ahead of their
                    // contents. The project is first changed here, after all the checks, so a
                    // refused AddDir leaves it as it was.
                    sdk.project.insert(sdk.project.end(), parents.begin(), parents.end());
                    sdk.project.insert(sdk.project.end(), entries.begin(), entries.end());
                    sdk.prepared = false;
                    Log(L"AddDir: %d entries", (int)entries.size());
                    return Result(name, BS_SDK_ERROR_NO);
                });
}

FOXSDK_API int32_t FOXSDK_CALL Prepare()
{
    const wchar_t* name = L"Prepare";
    return Call(name,
                [&](Sdk& sdk) -> int32_t
                {
                    if (sdk.busy) return Result(name, BS_SDK_ERROR_BUSY);
                    if (sdk.projectType < 0) return Result(name, BS_SDK_ERROR_NO_PROJECT);
                    VirtualDevice* device = Device(BS_CURRENT_DEVICE);
                    if (!device) return Result(name, BS_SDK_ERROR_NO_DEVICE);
                    if (Injected(name, device)) return Result(name, BS_SDK_ERROR_INJECTED);
                    // Folders alone do not make a project that can be burned; at least one file is
                    // needed.
                    bool anyFile = false;
                    for (const ProjectEntry& entry : sdk.project)
                    {
                        if (entry.folder) continue;
                        anyFile = true;
                        // Files may have been moved or deleted since AddDir listed them. Finding
                        // that out here gives a clear refusal before any job starts.
                        if (!Exists(entry.sourcePath))
                        {
                            Log(L"Prepare: missing %ls", entry.sourcePath.c_str());
                            return Result(name, BS_SDK_ERROR_FILE_ERROR);
                        }
                    }
                    if (!anyFile) return Result(name, BS_SDK_ERROR_PROJECT_EMPTY);
                    sdk.prepared = true;
                    return Result(name, BS_SDK_ERROR_NO);
                });
}

FOXSDK_API int32_t FOXSDK_CALL Burn()
{
    const wchar_t* name = L"Burn";
    // Has to stand outside Call, which holds the lock during its body, while the join must happen
    // without it. Erase does the same.
    ReapFinishedJob();
    return Call(name,
                [&](Sdk& sdk) -> int32_t
                {
                    if (sdk.busy) return Result(name, BS_SDK_ERROR_BUSY);
                    if (!sdk.prepared) return Result(name, BS_SDK_ERROR_NOT_PREPARED);
                    VirtualDevice* device = nullptr;
                    // BS_SDK_ERROR_NO counts as false here, so the body runs only for a refusal,
                    // which LoadedWriter has already logged.
                    if (int32_t refused = LoadedWriter(name, device)) return refused;
                    if (!device->writer || !device->CanWriteMedium())
                        return Result(name, BS_SDK_ERROR_MEDIUM_NOT_WRITABLE);
                    // Either sign is enough: bytes in use, or a status other than empty.
                    bool holdsData = device->usedBytes > 0 || device->mediumStatus != BS_DISC_STATUS_EMPTY;
                    bool eraseFirst = false;
                    if (holdsData)
                    {
                        // A write-once disc with anything on it is refused, even an appendable
                        // one. A rewritable disc is erased first when auto-erase is on; without
                        // it, used bytes mean refusal, while a disc with another status but no
                        // used bytes is written as it is.
                        if (!IsRewritable(device->mediumType)) return Result(name, BS_SDK_ERROR_MEDIUM_NOT_WRITABLE);
                        if (sdk.options.bAutoErase)
                            eraseFirst = true;
                        else if (device->usedBytes > 0)
                            return Result(name, BS_SDK_ERROR_MEDIUM_NOT_BLANK);
                    }
                    // The folder of disc images is made when the first disc is burned.
                    if (!CreateDirectoryW(sdk.imageFolder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
                        return Result(name, BS_SDK_ERROR_FILE_ERROR);
                    // Everything the job needs is copied now, under the lock. Later calls can
                    // therefore change the SDK's options or selection without affecting the burn.
                    JobInput input;
                    input.device = *device;
                    input.deviceIndex = sdk.selected;
                    input.options = sdk.options;
                    input.projectType = sdk.projectType;
                    input.project = sdk.project;
                    input.eraseFirst = eraseFirst;
                    input.speedKBps = sdk.burnSpeedKBps;
                    // "Maximum" is turned into a real number for the messages: the first speed of
                    // the device's list. With an empty list the marker itself is passed on.
                    if (input.speedKBps == BS_MAX_SPEED && !device->writeSpeeds.empty())
                        input.speedKBps = (int32_t)(device->writeSpeeds.front() * BS_DVD_1X_KBPS + 0.5f);
                    input.workFolder = sdk.workFolder;
                    input.imagePath = ImagePath(*device);
                    input.iniPath = sdk.iniPath;
                    StartJob(BurnJob, std::move(input));
                    return Result(name, BS_SDK_ERROR_NO);
                });
}

FOXSDK_API int32_t FOXSDK_CALL Erase(int32_t bFast, int32_t bEjectAfterErase)
{
    const wchar_t* name = L"Erase";
    ReapFinishedJob();
    return Call(name,
                [&](Sdk& sdk) -> int32_t
                {
                    Log(L"Erase(fast %d, eject %d)", bFast, bEjectAfterErase);
                    if (sdk.busy) return Result(name, BS_SDK_ERROR_BUSY);
                    VirtualDevice* device = nullptr;
                    if (int32_t refused = LoadedWriter(name, device)) return refused;
                    // An erase asks more than a burn does: besides a writer that can handle the
                    // medium, the disc itself must be rewritable.
                    if (!IsRewritable(device->mediumType) || !device->writer || !device->CanWriteMedium())
                        return Result(name, BS_SDK_ERROR_MEDIUM_NOT_ERASABLE);
                    JobInput input;
                    input.device = *device;
                    // This changes the job's copy, so the device keeps its own time. 2000 ms
                    // become 8000 ms, which EraseMedium splits into ten steps of 800 ms.
                    if (!bFast) input.device.eraseMs *= 4; // a full erase takes longer than a quick one
                    input.deviceIndex = sdk.selected;
                    input.options = sdk.options;
                    // The eject choice of this call replaces the stored option for this job alone;
                    // the options for later burns are untouched.
                    input.options.bEjectAfterBurn = bEjectAfterErase ? 1 : 0;
                    input.workFolder = sdk.workFolder;
                    input.imagePath = ImagePath(*device);
                    input.iniPath = sdk.iniPath;
                    StartJob(EraseJob, std::move(input));
                    return Result(name, BS_SDK_ERROR_NO);
                });
}

FOXSDK_API int32_t FOXSDK_CALL Abort()
{
    const wchar_t* name = L"Abort";
    return Call(name,
                [&](Sdk& sdk) -> int32_t
                {
                    if (!sdk.busy) return Result(name, BS_SDK_ERROR_NO_JOB);
                    if (Injected(name, Device(BS_CURRENT_DEVICE))) return Result(name, BS_SDK_ERROR_INJECTED);
                    // Only asks for the end and returns at once. The job notices the flag at its
                    // next check and reports the abort through its own done event, so the caller
                    // must wait for that event before starting another job.
                    sdk.abortRequested = true;
                    return Result(name, BS_SDK_ERROR_NO);
                });
}

FOXSDK_API int32_t FOXSDK_CALL SaveLogToFile(const wchar_t* lpszFilePath)
{
    const wchar_t* name = L"SaveLogToFile";
    return Call(name,
                [&](Sdk& sdk) -> int32_t
                {
                    if (!lpszFilePath || !*lpszFilePath) return Result(name, BS_SDK_ERROR_INVALID_ARGUMENT);
                    // Replaces an existing file. The log in memory is not emptied, so each save
                    // holds everything since Initialize.
                    HANDLE file = CreateFileW(lpszFilePath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
                    if (file == INVALID_HANDLE_VALUE) return Result(name, BS_SDK_ERROR_FILE_ERROR);
                    // The three bytes in front are the UTF-8 byte order mark, by which editors
                    // recognise the encoding. The text is taken before this call logs its own
                    // result, so that line is not in the file.
                    std::string bytes = "\xEF\xBB\xBF" + ToUtf8(sdk.log);
                    DWORD written = 0;
                    // A write that reports success but stores fewer bytes, for example on a full
                    // disk, counts as a file error too.
                    bool ok = WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, nullptr) &&
                              written == bytes.size();
                    CloseHandle(file);
                    return Result(name, ok ? BS_SDK_ERROR_NO : BS_SDK_ERROR_FILE_ERROR);
                });
}

FOXSDK_API int32_t FOXSDK_CALL GetText(int32_t nErrorCode, wchar_t* lpszText, int32_t* pnSize)
{
    // Does not go through Call, so error texts can be had before Initialize or after it failed.
    // Text takes the lock for itself, and nothing is logged.
    if (!lpszText || !pnSize || *pnSize <= 0) return BS_SDK_ERROR_INVALID_ARGUMENT;
    std::wstring text = Text(nErrorCode);
    // The size is treated as in GetBurnDevice: "No error." has 9 characters, so the buffer must
    // hold 10, and 9 comes back on success. A buffer that is too small is left untouched and the
    // size needed is returned.
    if ((int32_t)text.size() + 1 > *pnSize)
    {
        *pnSize = (int32_t)text.size() + 1;
        return BS_SDK_ERROR_BUFFER_TOO_SMALL;
    }
    wcscpy(lpszText, text.c_str());
    *pnSize = (int32_t)text.size();
    return BS_SDK_ERROR_NO;
}
