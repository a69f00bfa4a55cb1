// DVD-Video authoring engine: turns MPEG-2 program streams (one per title, already carrying
// navigation packs) into a VIDEO_TS folder with one title set.
#pragma once

#include <memory>
#include <string>

struct struAuthorPgcGroup;
struct struAuthorPgc;

// Progress callback: stage 0 first pass, 1 navigation-pack pass, 2 finished; percent 0-100.
typedef void (*AuthorProgressProc)(int stage, int percent);

// Engine-wide state: one authoring run per process at a time.
extern int g_bAuthorSplitInput;
extern AuthorProgressProc g_pfnAuthorProgress;

// Diagnostics levels of the engine's log lines ("INFO:", "WARN:", "STAT:", "ERR:").
enum AuthorLogLevel
{
    AUTHOR_LOG_INFO = 0,
    AUTHOR_LOG_STATUS = 1,
    AUTHOR_LOG_WARNING = 2,
    AUTHOR_LOG_ERROR = 3
};

// Every diagnostic text goes through this hook (UTF-8); it discards the text unless a sink is installed.
void AuthorLog(int level, const char* format, ...)
#ifdef __GNUC__
    __attribute__((format(printf, 2, 3)))
#endif
    ;
typedef void (*AuthorLogSink)(int level, const char* text);
// Installs a sink for the hook (nullptr: discard again); returns the previous one.
AuthorLogSink SetAuthorLogSink(AuthorLogSink sink);

class AplAuthor
{
public:
    enum
    {
        MAX_TITLESETS = 20,
        MAX_TITLES = 99,
        MAX_PROGRAMS = 99,
        MAX_OUTPUT_DIR_CHARS = 255
    };

    AplAuthor();
    virtual ~AplAuthor();

    // Paths come in the system's 8-bit code page or, for names that page cannot write, as wide
    // text; the output folder has at most MAX_OUTPUT_DIR_CHARS characters (-1 otherwise).
    int SetOutputDir(const char* folder);
    int SetOutputDir(const wchar_t* folder);
    int AddTitleset();
    int AddVob(const char* file, int chapterSeconds, int durationSeconds, int postType, int next);
    int AddVob(const wchar_t* file, int chapterSeconds, int durationSeconds, int postType, int next);
    int FinishTitleset();
    void SetSplit(int flag);
    // 0 after a complete run; -1 when the run failed (the "ERR:" text is in GetLastErrorText).
    int Run();

    // The last "ERR:" text of this object's run (UTF-8, as every text of the engine's log and the
    // paths it names), empty after a successful one.
    const char* GetLastErrorText() const { return m_lastError; }
    // The titles added to titleset `index` (0-based) so far; none after Run consumed them.
    const struAuthorPgcGroup* GetTitleGroup(int index) const
    {
        return index >= 0 && index < m_titlesetCount ? m_titlesets[index].titleGroup.get() : nullptr;
    }

private:
    struct TitlesetSlot
    {
        std::unique_ptr<struAuthorPgcGroup> menuGroup;
        std::unique_ptr<struAuthorPgcGroup> titleGroup;
        int menuLanguageCount = 0;
    };

    int AddTitle(const std::string& file, int chapterSeconds, int durationSeconds, int postType, int next);
    int RunPasses();
    void ReleaseGroups();

    int m_titlesetCount;
    TitlesetSlot m_titlesets[MAX_TITLESETS];
    std::unique_ptr<struAuthorPgcGroup> m_vmgMenuGroup;
    std::unique_ptr<struAuthorPgc> m_firstPlayPgc;
    std::string m_outputDir; // UTF-8
    char m_lastError[2048];

    AplAuthor(const AplAuthor&) = delete;
    AplAuthor& operator=(const AplAuthor&) = delete;
};
