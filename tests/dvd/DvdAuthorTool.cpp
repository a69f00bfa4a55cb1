// Command-line driver of the authoring engine for end-to-end checks and timing:
//   DvdAuthorTool author <folder> [--split] [--chapters N] [--vob-limit SECTORS] [--log] file[:seconds] ...
//   DvdAuthorTool check <folder>
// Exit status 0 on success; "ERR:" texts go to standard error.
#include "dvd/AplAuthor.h"
#include "dvd/AuthorModel.h"
#include "DvdFolderChecker.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
bool g_showLog = false;

// Errors are printed whatever the options say; other levels need --log. Splitting them over two
// streams lets a script capture the errors alone.
void PrintLog(int level, const char* text)
{
    if (level == AUTHOR_LOG_ERROR)
        std::fputs(text, stderr);
    else if (g_showLog)
        std::fputs(text, stdout);
}

// argv[0] is the folder here, since main has already skipped the program name and the command. The
// whole line is parsed before authoring starts, so options may also follow the file names. Returns
// 2 for unusable arguments, 1 when the run fails.
int Author(int argc, char** argv)
{
    if (argc < 1) return 2;
    const char* folder = argv[0];
    int chapterSeconds = 300, split = 0;
    std::vector<std::pair<std::string, int>> titles;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--split") == 0)
            split = 1;
        else if (std::strcmp(argv[i], "--log") == 0)
            g_showLog = true;
        else if (std::strcmp(argv[i], "--chapters") == 0 && i + 1 < argc)
            chapterSeconds = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--vob-limit") == 0 && i + 1 < argc)
            g_authorVobFileSectorLimit = std::atoi(argv[++i]); // sectors per VOB file, to exercise the split
        else
        {
            std::string item = argv[i];
            int seconds = 0;
            size_t colon = item.rfind(':');
            // The last colon separates the duration, except at index 0 or 1, where it belongs to a
            // drive letter. "C:/a.mpg" stays whole with 0 seconds, while "C:/a.mpg:90" has its
            // last colon at index 8 and gives 90 seconds.
            if (colon != std::string::npos && colon > 1)
            {
                seconds = std::atoi(item.c_str() + colon + 1);
                item.resize(colon);
            }
            titles.push_back({item, seconds});
        }
    }
    // Installed ahead of the first engine call, so that messages about the output folder are
    // printed as well.
    SetAuthorLogSink(PrintLog);
    AplAuthor author;
    if (author.SetOutputDir(folder) != 0)
    {
        std::fprintf(stderr, "bad output folder\n");
        return 2;
    }
    author.AddTitleset();
    for (size_t k = 0; k < titles.size(); ++k)
    {
        bool last = k + 1 == titles.size();
        // k counts from 0 and titles from 1, hence k + 2 for the successor; the last title has
        // none and passes 0.
        author.AddVob(titles[k].first.c_str(), chapterSeconds, titles[k].second, last ? 3 : 0,
                      last ? 0 : static_cast<int>(k + 2));
    }
    author.FinishTitleset();
    author.SetSplit(split);
    g_pfnAuthorProgress = [](int, int) {
    };
    return author.Run() == 0 ? 0 : 1;
}

// The counts in the success line are filled in by Check(), so they can only be read after it. Each
// problem goes to standard output, and one is enough for exit status 1.
int Check(const char* folder)
{
    DvdFolderChecker checker(folder);
    std::vector<std::string> problems = checker.Check();
    for (const std::string& problem : problems) std::printf("%s\n", problem.c_str());
    if (problems.empty())
        std::printf("consistent: %d titles, %d VOBUs, %d sequence headers with aspect code %d\n", checker.TitleCount(),
                    checker.VobuCount(), checker.SequenceHeaderCount(), checker.DeclaredAspectCode());
    return problems.empty() ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    // Shifts the arguments by two, so that Author finds the folder at index 0.
    if (argc >= 3 && std::strcmp(argv[1], "author") == 0) return Author(argc - 2, argv + 2);
    if (argc == 3 && std::strcmp(argv[1], "check") == 0) return Check(argv[2]);
    std::fprintf(stderr, "usage: DvdAuthorTool author <folder> [--split] [--chapters N] [--vob-limit SECTORS] [--log] "
                         "file[:seconds]...\n"
                         "       DvdAuthorTool check <folder>\n");
    return 2;
}
