// Timing program (not a test): authors one large program stream and compares the speed with a
// plain copy of the same bytes on the same disk.
//   DvdAuthorBenchmark <stream.mpg> <work folder> [rounds]
#include "dvd/AplAuthor.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

// Processor time (user and kernel) of this process: less disturbed by other load than wall time.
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

void RemoveTree(const std::string& path)
{
    WIN32_FIND_DATAA data;
    HANDLE find = ::FindFirstFileA((path + "/*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE)
    {
        do {
            std::string name = data.cFileName;
            if (name == "." || name == "..") continue;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path + "/" + name);
            else
                ::DeleteFileA((path + "/" + name).c_str());
        } while (::FindNextFileA(find, &data));
        ::FindClose(find);
    }
    ::RemoveDirectoryA(path.c_str());
}

// Reads the input and writes it to `target` in 1 MiB blocks: the yardstick.
bool PlainCopy(const std::string& source, const std::string& target, long long& bytes)
{
    HANDLE in = ::CreateFileA(source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    HANDLE out = ::CreateFileA(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (in == INVALID_HANDLE_VALUE || out == INVALID_HANDLE_VALUE) return false;
    std::vector<char> buffer(1 << 20);
    DWORD got = 0, written = 0;
    bytes = 0;
    bool ok = true;
    while (::ReadFile(in, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) && got > 0)
    {
        if (!::WriteFile(out, buffer.data(), got, &written, nullptr) || written != got)
        {
            ok = false;
            break;
        }
        bytes += got;
    }
    ::CloseHandle(in);
    ::CloseHandle(out);
    return ok;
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
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: DvdAuthorBenchmark <stream.mpg> <work folder> [rounds]\n");
        return 2;
    }
    std::string input = argv[1], work = argv[2];
    int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
    ::CreateDirectoryA(work.c_str(), nullptr);
    long long bytes = 0;
    double bestCopy = 1e30, bestAuthor = 1e30, bestCopyCpu = 1e30, bestAuthorCpu = 1e30;
    for (int round = 0; round < rounds; ++round)
    {
        std::string copy = work + "/copy.bin";
        double start = Seconds(), startCpu = CpuSeconds();
        if (!PlainCopy(input, copy, bytes))
        {
            std::fprintf(stderr, "copy failed\n");
            return 1;
        }
        double copySeconds = Seconds() - start, copyCpu = CpuSeconds() - startCpu;
        ::DeleteFileA(copy.c_str());

        std::string folder = work + "/dvd";
        RemoveTree(folder);
        start = Seconds();
        startCpu = CpuSeconds();
        AplAuthor author;
        author.SetOutputDir(folder.c_str());
        author.AddTitleset();
        author.AddVob(input.c_str(), 300, 0, 3, 0);
        author.FinishTitleset();
        author.SetSplit(0);
        g_stageStart[0] = g_stageStart[1] = g_stageStart[2] = 0;
        g_pfnAuthorProgress = RecordStage;
        int result = author.Run();
        double authorSeconds = Seconds() - start, authorCpu = CpuSeconds() - startCpu;
        RemoveTree(folder);
        if (result != 0)
        {
            std::fprintf(stderr, "authoring failed: %s", author.GetLastErrorText());
            return 1;
        }
        std::printf("round %d: copy %.2f s (processor %.2f s), authoring %.2f s (processor %.2f s; first pass %.2f s, "
                    "navigation packs %.2f s)\n",
                    round + 1, copySeconds, copyCpu, authorSeconds, authorCpu, g_stageStart[1] - g_stageStart[0],
                    g_stageStart[2] - g_stageStart[1]);
        if (copyCpu < bestCopyCpu) bestCopyCpu = copyCpu;
        if (authorCpu < bestAuthorCpu) bestAuthorCpu = authorCpu;
        if (copySeconds < bestCopy) bestCopy = copySeconds;
        if (authorSeconds < bestAuthor) bestAuthor = authorSeconds;
    }
    double megabytes = static_cast<double>(bytes) / (1024.0 * 1024.0);
    std::printf("stream: %.0f MiB\n", megabytes);
    std::printf("plain copy: %.0f MiB/s\n", megabytes / bestCopy);
    std::printf("authoring:  %.0f MiB/s (%.2fx the copy time)\n", megabytes / bestAuthor, bestAuthor / bestCopy);
    std::printf("processor time: copy %.2f s, authoring %.2f s (%.2fx)\n", bestCopyCpu, bestAuthorCpu,
                bestAuthorCpu / bestCopyCpu);
    RemoveTree(work);
    return 0;
}
