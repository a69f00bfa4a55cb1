// DVD-Video authoring engine: turns MPEG-2 program streams (one per title, already carrying
// navigation packs) into a VIDEO_TS folder with one title set.
#pragma once

#include <memory>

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

// Every diagnostic text goes through this hook; it discards the text unless a sink is installed.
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
        MAX_PROGRAMS = 99
    };

    AplAuthor();
    virtual ~AplAuthor();

    int SetOutputDir(const char* folder);
    int AddTitleset();
    int AddVob(const char* file, int chapterSeconds, int durationSeconds, int postType, int next);
    int FinishTitleset();
    void SetSplit(int flag);
    // 0 after a complete run; -1 when the run failed (the "ERR:" text is in GetLastErrorText).
    int Run();

    // The last "ERR:" text of this object's run, empty after a successful one.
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

    int RunPasses();
    void ReleaseGroups();

    int m_titlesetCount;
    TitlesetSlot m_titlesets[MAX_TITLESETS];
    std::unique_ptr<struAuthorPgcGroup> m_vmgMenuGroup;
    std::unique_ptr<struAuthorPgc> m_firstPlayPgc;
    char m_outputDir[256];
    char m_lastError[512];

    AplAuthor(const AplAuthor&) = delete;
    AplAuthor& operator=(const AplAuthor&) = delete;
};
