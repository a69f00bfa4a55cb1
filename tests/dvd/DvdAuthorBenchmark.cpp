// Timing program (not a test), run by run_benchmark.sh: authors one program stream into a
// folder and prints how long the run took, split into its passes. The script times the
// operating system's own copy of the same bytes on the same disk next to it.
//   DvdAuthorBenchmark <stream.mpg> <output folder> [early flush step in MiB, 0: none]
#include "dvd/AplAuthor.h"
#include "dvd/AuthorCopyPipeline.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
double Seconds()
{
    static LARGE_INTEGER frequency = []
    {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Processor time (user and kernel) of this process.
double CpuSeconds()
{
    FILETIME created, exited, kernel, user;
    ::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto value = [](const FILETIME& t)
    {
        return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
    };
    return value(kernel) + value(user);
}

// Moments at which each stage was first reported: splits the run into its passes.
double g_stageStart[3];
void RecordStage(int stage, int)
{
    if (stage >= 0 && stage < 3 && g_stageStart[stage] == 0) g_stageStart[stage] = Seconds();
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4)
    {
        std::fprintf(stderr, "usage: DvdAuthorBenchmark <stream.mpg> <output folder> [early flush step in MiB]\n");
        return 2;
    }
    std::string input = argv[1], folder = argv[2];
    if (argc == 4) g_authorEarlyFlushBytes = std::atoll(argv[3]) << 20;
    double start = Seconds(), startCpu = CpuSeconds();
    AplAuthor author;
    author.SetOutputDir(folder.c_str());
    author.AddTitleset();
    author.AddVob(input.c_str(), 300, 0, 3, 0);
    author.FinishTitleset();
    author.SetSplit(0);
    g_pfnAuthorProgress = RecordStage;
    int result = author.Run();
    double seconds = Seconds() - start, cpu = CpuSeconds() - startCpu;
    if (result != 0)
    {
        std::fprintf(stderr, "authoring failed: %s", author.GetLastErrorText());
        return 1;
    }
    // One line for the script: whole run, first pass, navigation-pack pass, processor time.
    std::printf("%.4f %.4f %.4f %.4f\n", seconds, g_stageStart[1] - g_stageStart[0], g_stageStart[2] - g_stageStart[1],
                cpu);
    return 0;
}
