/*
 * Builds a DVD-Video folder from a list of video files. AddTitleset opens a slot, each AddVob adds
 * one title with its chapters to the newest slot, and Run checks the limits, removes an earlier
 * disc, writes the title sets one after another and then the video manager from the IFO files it
 * reads back. Errors inside a run are thrown as AuthorFailure, with their text in a global buffer;
 * Run catches them and copies the text into the object. Since that buffer, the log sink, the
 * progress handler and the split flag are global, only one run is let in at a time.
 */
#include "dvd/AplAuthor.h"

#include "dvd/AuthorFile.h"
#include "dvd/AuthorModel.h"

#include <windows.h>

#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <new>

// Shared by all AplAuthor objects: the constructor sets it to 0, so SetSplit has to come after the
// last object is constructed.
int g_bAuthorSplitInput = 0;
AuthorProgressProc g_pfnAuthorProgress = nullptr;

namespace
{
AuthorLogSink g_authorLogSink = nullptr;
// AuthorFailure is thrown without a text; this buffer carries the message from the point of
// failure to the catch in Run.
char g_authorFailureText[2048] = "";
std::atomic<bool> g_authorRunActive(false);

void LogText(int level, const char* format, va_list args)
{
    AuthorLogSink sink = g_authorLogSink;
    if (!sink) return;
    char text[2048];
    std::vsnprintf(text, sizeof(text), format, args);
    sink(level, text);
}

int32_t SecondsToTicks(long long seconds)
{
    // Time is counted in 1/90000 second, so 300 seconds give 27000000. The limit is tested before
    // the cast, since converting a double outside the int32_t range is undefined; from 23861
    // seconds on the result stays at 2147483647.
    double ticks = static_cast<double>(seconds) * 90000.0 + 0.5;
    if (ticks > 2147483647.0) return 2147483647;
    return static_cast<int32_t>(ticks);
}

std::string VideoTsFolder(const char* outputDir) { return AuthorFormat("%s/VIDEO_TS", outputDir); }

void WriteImage(const std::string& path, const std::vector<uint8_t>& image)
{
    AuthorFile file;
    // AuthorFail throws, so the write below is reached only with an open file. The same holds for
    // the other checks here that have no else branch.
    if (!file.Open(path, AuthorFile::CREATE_TRUNCATE))
        AuthorFail("ERR:  Error opening %s: %s\n", path.c_str(), AuthorFile::LastErrorText().c_str());
    if (!file.Write(image.data(), image.size())) AuthorFail("ERR:  Error writing data\n");
}

// Writes one complete title set. The title group must hold at least one PGC, while the menu group
// may be null or empty. The steps build on each other: the VOBs are collected from the PGCs,
// scanned, and used to assign cells and attributes before the IFO image is built from both groups.
void WriteVts(struAuthorPgcGroup* menuGroup, struAuthorPgcGroup* titleGroup, const char* outputDir)
{
    AuthorFile::CreateFolder(outputDir);
    AuthorFile::CreateFolder(VideoTsFolder(outputDir));
    AuthorFile::CreateFolder(AuthorFormat("%s/AUDIO_TS", outputDir));

    if (menuGroup && !menuGroup->pgcs.empty())
    {
        ValidatePgcGroup(*menuGroup, AUTHOR_DOMAIN_TITLESET_MENU);
        CollectVobs(*menuGroup);
    }
    if (titleGroup)
    {
        ValidatePgcGroup(*titleGroup, AUTHOR_DOMAIN_TITLES);
        CollectVobs(*titleGroup);
    }
    // A title set that never got an AddVob has a null title group and ends the run here, so the
    // code below uses the pointer without a test.
    if (!titleGroup || titleGroup->pgcs.empty()) AuthorFail("ERR:  no titles defined\n");

    int number = 0;
    for (int n = 1; n <= 99 && !number; ++n)
    {
        AuthorFile probe;
        // The first number whose IFO cannot be opened is taken. RunPasses has removed the earlier
        // disc, and each title set leaves its IFO behind, so the sets get 1, 2, 3 and so on in the
        // order they were added; WriteToc relies on that.
        if (!probe.Open(AuthorFormat("%s/VIDEO_TS/VTS_%02d_0.IFO", outputDir, n), AuthorFile::READ)) number = n;
    }
    if (!number) AuthorFail("ERR:  No free title set number in %s/VIDEO_TS (99 title sets exist)\n", outputDir);
    AuthorLog(AUTHOR_LOG_STATUS, "STAT: Picking VTS %02d\n", number);
    std::string baseName = AuthorFormat("%s/VIDEO_TS/VTS_%02d", outputDir, number);

    bool hasMenuVobs = menuGroup && !menuGroup->vobSet.vobs.empty();
    if (hasMenuVobs)
    {
        // The menu's VOB goes by its full file name, while the titles pass only the base name
        // "VTS_nn".
        ScanVobSet(baseName + "_0.VOB", menuGroup->vobSet, AUTHOR_DOMAIN_TITLESET_MENU);
        AssignCells(*menuGroup);
        FinishAttributes(menuGroup->vobSet, AUTHOR_DOMAIN_TITLESET_MENU);
    }
    ScanVobSet(baseName, titleGroup->vobSet, AUTHOR_DOMAIN_TITLES);
    AssignCells(*titleGroup);
    FinishAttributes(titleGroup->vobSet, AUTHOR_DOMAIN_TITLES);

    // Headers written while the aspect was still unknown get the aspect the IFO declares.
    if (hasMenuVobs) FixSequenceAspects(baseName + "_0.VOB", menuGroup->vobSet, AUTHOR_DOMAIN_TITLESET_MENU);
    FixSequenceAspects(baseName, titleGroup->vobSet, AUTHOR_DOMAIN_TITLES);

    std::vector<uint8_t> image = BuildVtsIfo(hasMenuVobs ? menuGroup : nullptr, *titleGroup);
    WriteImage(baseName + "_0.IFO", image);
    WriteImage(baseName + "_0.BUP", image);

    if (hasMenuVobs) FixVobus(baseName + "_0.VOB", menuGroup->vobSet, AUTHOR_DOMAIN_TITLESET_MENU);
    FixVobus(baseName, titleGroup->vobSet, AUTHOR_DOMAIN_TITLES);
}

// Whether a file name belongs to a DVD-Video disc: VIDEO_TS.IFO/BUP/VOB or VTS_nn_m.IFO/BUP/VOB.
bool IsDiscFileName(const char* name)
{
    size_t length = std::strlen(name);
    // Both name forms have 8 characters and a 4-character extension, as in "VTS_01_1.VOB"; after
    // this test the fixed offsets below stay inside the name.
    if (length != 12) return false;
    const char* extension = name + 8;
    if (_stricmp(extension, ".IFO") != 0 && _stricmp(extension, ".BUP") != 0 && _stricmp(extension, ".VOB") != 0)
        return false;
    if (_strnicmp(name, "VIDEO_TS", 8) == 0) return true;
    return _strnicmp(name, "VTS_", 4) == 0 && std::isdigit(static_cast<unsigned char>(name[4])) &&
           std::isdigit(static_cast<unsigned char>(name[5])) && name[6] == '_' &&
           std::isdigit(static_cast<unsigned char>(name[7]));
}

// A run writes a whole disc: title sets, VOB files and video manager of an earlier run in the
// same folder would otherwise be picked up by players as part of this one (a longer earlier
// title leaves VOB files behind the new ones, a complete earlier title set takes number 1).
void RemoveEarlierDisc(const char* outputDir)
{
    std::string folder = VideoTsFolder(outputDir);
    for (const std::string& name : AuthorFile::ListFiles(folder))
    {
        if (!IsDiscFileName(name.c_str())) continue;
        std::string path = folder + "/" + name;
        AuthorLog(AUTHOR_LOG_STATUS, "STAT: Removing %s of an earlier run\n", path.c_str());
        // A file that stays must stop the run: a left-over VTS_01_0.IFO would push the first new
        // title set to number 2, and WriteToc would read the old one as number 1.
        if (!AuthorFile::Delete(path))
            AuthorFail("ERR:  Cannot remove %s of an earlier run: %s\n", path.c_str(),
                       AuthorFile::LastErrorText().c_str());
    }
}

void WriteToc(struAuthorPgc* firstPlay, struAuthorPgcGroup* menuGroup, const char* outputDir, int titlesetCount)
{
    if (menuGroup && !menuGroup->pgcs.empty())
    {
        ValidatePgcGroup(*menuGroup, AUTHOR_DOMAIN_VMG_MENU);
        CollectVobs(*menuGroup);
    }
    std::vector<struAuthorVtsInfo> summaries;
    std::string folder = VideoTsFolder(outputDir);
    // Reads back the IFO files that WriteVts has just written, numbered from 1 without gaps, so
    // every title set must be on disk before this call.
    for (int n = 1; n <= titlesetCount && n <= 99; ++n)
    {
        std::string path = AuthorFormat("%s/%s", folder.c_str(), AuthorFormat("VTS_%02d_0.IFO", n).c_str());
        AuthorLog(AUTHOR_LOG_INFO, "INFO: Scanning %s\n", path.c_str());
        summaries.emplace_back();
        ReadVtsIfo(path, summaries.back());
    }
    // This is where a run without any title set ends.
    if (summaries.empty()) AuthorFail("ERR:  No .IFO files to process\n");
    std::vector<uint8_t> image = WriteVmgIfo(firstPlay, menuGroup, summaries);
    WriteImage(folder + "/VIDEO_TS.IFO", image);
    WriteImage(folder + "/VIDEO_TS.BUP", image);
    AuthorReportProgress(2, 100);
}
} // namespace

void AuthorLog(int level, const char* format, ...)
{
    if (!g_authorLogSink) return;
    va_list args;
    va_start(args, format);
    LogText(level, format, args);
    va_end(args);
}

AuthorLogSink SetAuthorLogSink(AuthorLogSink sink)
{
    AuthorLogSink previous = g_authorLogSink;
    g_authorLogSink = sink;
    // The previous sink is returned so that a caller can put it back afterwards.
    return previous;
}

void AuthorFail(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(g_authorFailureText, sizeof(g_authorFailureText), format, args);
    va_end(args);
    // The finished text goes through "%s" because it may hold a percent sign, for example from a
    // path, which must not be read as a format again.
    AuthorLog(AUTHOR_LOG_ERROR, "%s", g_authorFailureText);
    throw AuthorFailure();
}

// Stores the text and throws as AuthorFail does, but sends nothing to the log sink.
void AuthorFailLogged(const std::string& text)
{
    std::snprintf(g_authorFailureText, sizeof(g_authorFailureText), "%s", text.c_str());
    throw AuthorFailure();
}

// Points at the shared buffer itself, so the text must be copied before the next failure or
// clearing; Run does so.
const char* AuthorLastFailureText() { return g_authorFailureText; }
void AuthorClearFailureText() { g_authorFailureText[0] = 0; }

void AuthorReportProgress(int stage, int percent)
{
    // A caller that set no handler gets no progress instead of a crash.
    if (g_pfnAuthorProgress) g_pfnAuthorProgress(stage, percent);
}

AplAuthor::AplAuthor() : m_titlesetCount(0)
{
    m_lastError[0] = 0;
    g_bAuthorSplitInput = 0;
}

AplAuthor::~AplAuthor() { ReleaseGroups(); }

// Goes over all slots, used or not. m_titlesetCount keeps its value, so after a run the slots
// still count but are empty: one object serves one disc.
void AplAuthor::ReleaseGroups()
{
    for (TitlesetSlot& slot : m_titlesets)
    {
        slot.menuGroup.reset();
        slot.titleGroup.reset();
    }
    m_vmgMenuGroup.reset();
    m_firstPlayPgc.reset();
}

int AplAuthor::SetOutputDir(const char* folder)
{
    // The limit counts the characters as passed in, before the conversion to UTF-8, which can make
    // the text longer. A refused folder leaves the earlier one set.
    if (!folder || std::strlen(folder) > MAX_OUTPUT_DIR_CHARS) return -1;
    m_outputDir = AuthorUtf8FromCodePage(folder);
    return 0;
}

int AplAuthor::SetOutputDir(const wchar_t* folder)
{
    if (!folder || std::wcslen(folder) > MAX_OUTPUT_DIR_CHARS) return -1;
    m_outputDir = AuthorUtf8(folder);
    return 0;
}

int AplAuthor::AddTitleset()
{
    if (m_titlesetCount >= MAX_TITLESETS) return -1;
    TitlesetSlot& slot = m_titlesets[m_titlesetCount++];
    slot.menuGroup.reset(new struAuthorPgcGroup);
    // The title group stays null until the first AddTitle for this slot.
    slot.titleGroup.reset();
    slot.menuLanguageCount = 0;
    return 0;
}

int AplAuthor::AddVob(const char* file, int chapterSeconds, int durationSeconds, int postType, int next)
{
    if (!file) return -1;
    return AddTitle(AuthorUtf8FromCodePage(file), chapterSeconds, durationSeconds, postType, next);
}

int AplAuthor::AddVob(const wchar_t* file, int chapterSeconds, int durationSeconds, int postType, int next)
{
    if (!file) return -1;
    return AddTitle(AuthorUtf8(file), chapterSeconds, durationSeconds, postType, next);
}

// Adds one PGC with one source file to the newest title set; -1 when AddTitleset has not been
// called. The file is not opened here, so a wrong name does not show in the result.
int AplAuthor::AddTitle(const std::string& file, int chapterSeconds, int durationSeconds, int postType, int next)
{
    if (m_titlesetCount == 0) return -1;
    TitlesetSlot& slot = m_titlesets[m_titlesetCount - 1];
    if (!slot.titleGroup) slot.titleGroup.reset(new struAuthorPgcGroup);

    std::unique_ptr<struAuthorPgc> pgc(new struAuthorPgc);
    struAuthorSource source;
    source.fileName = file;

    long long n = chapterSeconds > 0 ? chapterSeconds : 0;
    long long d = durationSeconds > 0 ? durationSeconds : 0;
    long long lastEnd = 0;
    if (n > 0)
    {
        // Chapters [kN, (k+1)N] while (k+2)N < D; the rest goes into the last one.
        long long planned = (d + n - 1) / n - 2;
        // With N = 300 and D = 1000 the plan is 1299 / 300 - 2 = 2: cells 0-300 and 300-600, and
        // the last one from 600 to the end. Leaving out two keeps the last chapter longer than N
        // and at most 2N. Short or unknown durations give a negative plan, so the whole file
        // becomes one chapter.
        if (planned < 0) planned = 0;
        // A plan beyond the program limit is refused by Run; keep only enough entries to tell.
        long long created =
            planned > static_cast<long long>(MAX_PROGRAMS) ? static_cast<long long>(MAX_PROGRAMS) : planned;
        for (long long k = 0; k < created; ++k)
        {
            struAuthorCellEntry entry;
            entry.start = SecondsToTicks(k * n);
            entry.end = SecondsToTicks((k + 1) * n);
            source.cells.push_back(entry);
        }
        // Counts the uncut plan and the last chapter: N = 10 and D = 7200 plan 718 cells, of which
        // 99 are stored, but the 719 noted here lets RunPasses refuse the title.
        pgc->plannedEntries = static_cast<int>(planned + 1 > 1000000 ? 1000000 : planned + 1);
        lastEnd = created * n;
    }
    else
    {
        pgc->plannedEntries = 1;
    }
    struAuthorCellEntry last;
    last.start = SecondsToTicks(lastEnd);
    // -89999.5 is cut toward zero to -89999, a negative end that no chapter computed above can
    // have.
    last.end = static_cast<int32_t>(-1 * 90000 + 0.5);
    source.cells.push_back(last);
    pgc->sources.push_back(std::move(source));

    AuthorCommand command = {};
    switch (postType)
    {
        // The number goes into a single byte, so `next` has to lie between 1 and 255; 0 is taken
        // as 1.
        case 0: command = {0x30, 0x03, 0, 0, 0, uint8_t(next ? next : 1), 0, 0}; break;
        case 1: command = {0x30, 0x08, 0, 0, 0, 0xC0, 0, 0}; break;
        case 2: command = {0x30, 0x08, 0, 0, 0, 0x83, 0, 0}; break;
        default: break;
    }
    // Any other postType adds the command with all bytes zero, so each PGC made here has exactly
    // one post command.
    pgc->postCommands.push_back(command);
    slot.titleGroup->pgcs.push_back(std::move(pgc));
    return 0;
}

int AplAuthor::FinishTitleset()
{
    // Menus filed for a language would go under "en"; this interface never has any.
    return 0;
}

void AplAuthor::SetSplit(int flag) { g_bAuthorSplitInput = flag; }

// Returns only 0; every failure leaves as an exception for Run to catch.
int AplAuthor::RunPasses()
{
    // DVD-Video allows 99 titles per title set and 99 programs per PGC: refuse before writing.
    for (int t = 0; t < m_titlesetCount; ++t)
    {
        const struAuthorPgcGroup* group = m_titlesets[t].titleGroup.get();
        if (!group) continue;
        if (group->pgcs.size() > MAX_TITLES)
            AuthorFail("ERR:  Titleset %d has too many titles (%d, 99 allowed)\n", t + 1,
                       static_cast<int>(group->pgcs.size()));
        for (size_t p = 0; p < group->pgcs.size(); ++p)
        {
            const struAuthorPgc& pgc = *group->pgcs[p];
            int programs = 0;
            for (const struAuthorSource& source : pgc.sources)
                for (const struAuthorCellEntry& entry : source.cells) programs += entry.kind == 1 || entry.kind == 2;
            // The stored cells may have been cut at the limit by AddTitle, so the larger of the
            // two counts decides.
            if (pgc.plannedEntries > programs) programs = pgc.plannedEntries;
            if (programs > MAX_PROGRAMS)
                AuthorFail("ERR:  PGC %d has too many programs (%d, 99 allowed)\n", static_cast<int>(p + 1), programs);
        }
    }

    // Deleting comes after the limit checks, so a disc refused by them leaves the earlier one in
    // place. Without title sets nothing is deleted either, and WriteToc then ends the run.
    if (m_titlesetCount > 0) RemoveEarlierDisc(m_outputDir.c_str());
    for (int t = 0; t < m_titlesetCount; ++t)
    {
        TitlesetSlot& slot = m_titlesets[t];
        WriteVts(slot.menuGroup.get(), slot.titleGroup.get(), m_outputDir.c_str());
        // The groups are no longer needed once the set is written, as WriteToc takes its data from
        // the IFO files; freeing them here keeps memory use down on a disc with many sets.
        slot.menuGroup.reset();
        slot.titleGroup.reset();
    }
    if (!m_vmgMenuGroup) m_vmgMenuGroup.reset(new struAuthorPgcGroup);
    WriteToc(m_firstPlayPgc.get(), m_vmgMenuGroup.get(), m_outputDir.c_str(), m_titlesetCount);
    m_vmgMenuGroup.reset();
    return 0;
}

int AplAuthor::Run()
{
    m_lastError[0] = 0;
    // exchange sets the flag and returns its old value in one step, so of two threads only one
    // gets in. The refused call keeps its groups and can be run again later.
    if (g_authorRunActive.exchange(true))
    {
        std::snprintf(m_lastError, sizeof(m_lastError), "ERR:  Another authoring run is in progress\n");
        AuthorLog(AUTHOR_LOG_ERROR, "%s", m_lastError);
        return -1;
    }
    // Cleared only after the flag is won, because until then the text may belong to the other run.
    AuthorClearFailureText();
    int result = -1;
    try
    {
        result = RunPasses();
    }
    catch (const AuthorFailure&)
    {
        std::snprintf(m_lastError, sizeof(m_lastError), "%s", AuthorLastFailureText());
    }
    catch (const std::bad_alloc&)
    {
        std::snprintf(m_lastError, sizeof(m_lastError), "ERR:  Out of memory\n");
        // Logged here because this error did not pass through AuthorFail, which logs its own text
        // before throwing.
        AuthorLog(AUTHOR_LOG_ERROR, "%s", m_lastError);
    }
    // The groups are freed on success and on failure alike, before the flag lets the next run in.
    ReleaseGroups();
    g_authorRunActive = false;
    return result;
}
