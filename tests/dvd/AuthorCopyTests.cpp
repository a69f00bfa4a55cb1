// The first pass's copy stages: the parser gets the input's sectors in order, in blocks, across
// continuation files and the ring's end; the sectors it queues reach the output files in the
// order it queued them (through flushes, file changes and a run that stops half-way); a failed
// write ends the run with the engine's text; a stage that stops answering ends the run within the
// stall bound, naming its file; a finished file is free for the caller (no stage, the early flusher
// included, still holds it); and a file created for writing starts empty.
#include "AuthorTestSupport.h"
#include "dvd/AuthorCopyPipeline.h"
#include "dvd/AuthorFile.h"
#include "support/Patience.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace
{
// Sector n of a test input holds n in every 32-bit word, so every copied sector names itself.
Bytes NumberedSectors(int first, int count, int extraBytes)
{
    Bytes bytes(static_cast<size_t>(count) * AUTHOR_SECTOR + static_cast<size_t>(extraBytes), 0xEE);
    for (int s = 0; s < count; ++s)
    {
        uint32_t number = static_cast<uint32_t>(first + s);
        for (int w = 0; w < AUTHOR_SECTOR / 4; ++w)
            std::memcpy(&bytes[static_cast<size_t>(s) * AUTHOR_SECTOR + static_cast<size_t>(w) * 4], &number, 4);
    }
    return bytes;
}

void WriteBytes(const std::string& path, const Bytes& bytes)
{
    AuthorFile file;
    ASSERT_TRUE(file.Open(path, AuthorFile::CREATE_TRUNCATE)) << path;
    ASSERT_TRUE(bytes.empty() || file.Write(bytes.data(), bytes.size())) << path;
}

// The sector numbers of a copied file, -1 for a sector that is not one whole numbered sector.
std::vector<int> SectorNumbers(const std::string& path)
{
    Bytes bytes = ReadWholeFile(path);
    std::vector<int> numbers;
    for (size_t at = 0; at < bytes.size(); at += AUTHOR_SECTOR)
    {
        uint32_t number = 0;
        if (at + 4 <= bytes.size()) std::memcpy(&number, &bytes[at], 4);
        bool whole =
            at + AUTHOR_SECTOR <= bytes.size() &&
            NumberedSectors(static_cast<int>(number), 1, 0) ==
                Bytes(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at) + AUTHOR_SECTOR);
        numbers.push_back(whole ? static_cast<int>(number) : -1);
    }
    return numbers;
}

struct SplitInputScope
{
    explicit SplitInputScope(int split) : previous(g_bAuthorSplitInput) { g_bAuthorSplitInput = split; }
    ~SplitInputScope() { g_bAuthorSplitInput = previous; }
    int previous;
};

struct EarlyFlushScope
{
    explicit EarlyFlushScope(long long bytes) : previous(g_authorEarlyFlushBytes) { g_authorEarlyFlushBytes = bytes; }
    ~EarlyFlushScope() { g_authorEarlyFlushBytes = previous; }
    long long previous;
};

struct CopyCase
{
    const char* name;
    std::vector<int> fileSectors; // the input, then its continuation files ".part1" and ".part2"
    int partialBytes;             // left over after the last file's sectors
    int split;
    int dropEvery;       // every n-th sector of the input is not written (0: none)
    int switchEvery;     // the output moves to the next file after this many written sectors (0: never)
    int stopAfterBlocks; // the parser gives up after this many blocks, as a failing run does (0: never)
};

const int kRing = AuthorCopyPipeline::RING_BLOCKS * AuthorCopyPipeline::BLOCK_SECTORS;

const CopyCase kCopyCases[] = {
    {"empty input", {0}, 0, 0, 0, 0, 0},
    {"one sector", {1}, 0, 0, 0, 0, 0},
    {"one block", {16}, 0, 0, 0, 0, 0},
    {"a block and a sector", {17}, 0, 0, 0, 0, 0},
    {"three times round the ring, with drops and file changes", {3 * kRing + 5}, 0, 0, 7, 1000, 0},
    {"file changes in the middle of blocks", {700}, 0, 0, 3, 50, 0},
    {"every sector dropped", {100}, 0, 0, 1, 0, 0},
    {"ends inside a sector", {40}, 100, 0, 0, 0, 0},
    {"ends inside a sector right after a block", {32}, 7, 0, 0, 0, 0},
    {"continuation files", {20, 33, 16}, 0, 1, 0, 0, 0},
    {"continuation files ignored without split", {20, 33}, 0, 0, 0, 0, 0},
    {"continuation ending inside a sector", {20, 33}, 5, 1, 0, 0, 0},
    {"parser stops half-way with the reader and writer busy", {2 * kRing}, 0, 0, 5, 300, 30},
};

TEST(AuthorCopy, SectorsReachTheFilesInTheOrderTheyWereQueued)
{
    // Without early flushes, and with one after every block written (the flusher always busy).
    const long long flushSteps[] = {0, AuthorCopyPipeline::BLOCK_SECTORS * AUTHOR_SECTOR};
    for (const CopyCase& c : kCopyCases)
        for (long long flushStep : flushSteps)
        {
            SCOPED_TRACE(std::string(c.name) + (flushStep ? ", flushed early" : ""));
            EarlyFlushScope flush(flushStep);
            AuthorTempFolder folder;
            SplitInputScope split(c.split);
            std::string input = folder / "input.mpg";
            int number = 0, available = 0;
            for (size_t f = 0; f < c.fileSectors.size(); ++f)
            {
                bool lastFile = f + 1 == c.fileSectors.size();
                std::string path = f == 0 ? input : input + ".part" + std::to_string(f);
                WriteBytes(path, NumberedSectors(number, c.fileSectors[f], lastFile ? c.partialBytes : 0));
                number += c.fileSectors[f];
                if (f == 0 || c.split) available += c.fileSectors[f];
            }

            // What a single-threaded copy would have written: the kept sectors, file by file.
            std::vector<std::vector<int>> expected(1);
            std::vector<std::vector<int>> written;
            int blocks = 0, seen = 0, lastPartial = 0;
            bool stopped = false;
            {
                std::vector<std::unique_ptr<AuthorFile>> outputs;
                auto openOutput = [&]
                {
                    outputs.emplace_back(new AuthorFile);
                    ASSERT_TRUE(outputs.back()->Open(folder / ("out" + std::to_string(outputs.size())),
                                                     AuthorFile::CREATE_TRUNCATE));
                };
                openOutput();
                try
                {
                    AuthorCopyPipeline copy(input);
                    for (;;)
                    {
                        AuthorCopyPipeline::Block block = copy.Next();
                        ASSERT_LE(block.sectors, AuthorCopyPipeline::BLOCK_SECTORS);
                        ++blocks;
                        lastPartial = block.partialBytes;
                        if (block.sectors == 0 && block.partialBytes == 0) break;
                        int runStart = 0;
                        for (int s = 0; s < block.sectors; ++s, ++seen)
                        {
                            // Sector numbers run on across blocks and continuation files.
                            uint32_t value = 0;
                            std::memcpy(&value, block.data + static_cast<size_t>(s) * AUTHOR_SECTOR, 4);
                            ASSERT_EQ(static_cast<uint32_t>(seen), value);
                            if (c.dropEvery && seen % c.dropEvery == c.dropEvery - 1)
                            {
                                copy.Write(*outputs.back(), runStart, s - runStart);
                                runStart = s + 1;
                                continue;
                            }
                            if (c.switchEvery && static_cast<int>(expected.back().size()) == c.switchEvery)
                            {
                                copy.Write(*outputs.back(), runStart, s - runStart);
                                copy.Flush();
                                runStart = s;
                                outputs.back()->Close();
                                AuthorFile reopened;
                                EXPECT_TRUE(reopened.Open(outputs.back()->Path(), AuthorFile::OPEN_EXISTING_WRITE))
                                    << "a stage still holds the finished file: " << AuthorFile::LastErrorText();
                                reopened.Close();
                                openOutput();
                                expected.emplace_back();
                            }
                            expected.back().push_back(seen);
                        }
                        copy.Write(*outputs.back(), runStart, block.sectors - runStart);
                        if (block.partialBytes) break;
                        if (c.stopAfterBlocks && blocks == c.stopAfterBlocks)
                        {
                            stopped = true;
                            AuthorFail("ERR:  test stops the run\n");
                        }
                    }
                    copy.Flush();
                }
                catch (const AuthorFailure&)
                {
                    EXPECT_TRUE(stopped) << AuthorLastFailureText();
                }
                for (auto& output : outputs) output->Close();
                for (size_t k = 0; k < outputs.size(); ++k)
                    written.push_back(SectorNumbers(folder / ("out" + std::to_string(k + 1))));
            }
            EXPECT_EQ(c.stopAfterBlocks != 0, stopped);
            if (!stopped)
            {
                EXPECT_EQ(available, seen);
                EXPECT_EQ(c.split || c.fileSectors.size() == 1 ? c.partialBytes : 0, lastPartial);
            }
            EXPECT_EQ(expected, written);
        }
}

TEST(AuthorCopy, FailedWriteEndsTheRunWithTheEnginesText)
{
    AuthorTempFolder folder;
    SplitInputScope split(0);
    std::string input = folder / "input.mpg";
    WriteBytes(input, NumberedSectors(0, 4 * kRing, 0));
    WriteBytes(folder / "readonly.vob", Bytes(10, 1));

    AuthorFile output; // opened for reading: every write to it fails
    ASSERT_TRUE(output.Open(folder / "readonly.vob", AuthorFile::READ));
    AuthorLogCapture log;
    bool failed = false;
    int blocks = 0;
    try
    {
        AuthorCopyPipeline copy(input);
        for (;;)
        {
            AuthorCopyPipeline::Block block = copy.Next();
            if (block.sectors == 0) break;
            ++blocks;
            copy.Write(output, 0, block.sectors);
        }
        copy.Flush();
    }
    catch (const AuthorFailure&)
    {
        failed = true;
    }
    EXPECT_TRUE(failed);
    EXPECT_STREQ("ERR:  Error writing data\n", AuthorLastFailureText());
    EXPECT_EQ(std::vector<std::string>{"ERR:  Error writing data\n"}, AuthorLogCapture::Errors());
    EXPECT_GT(blocks, 0);
    EXPECT_EQ(10, AuthorFile::SizeOf(folder / "readonly.vob"));
}

struct StallBoundScope
{
    explicit StallBoundScope(int ms) : previous(g_authorCopyStallMs) { g_authorCopyStallMs = ms; }
    ~StallBoundScope() { g_authorCopyStallMs = previous; }
    int previous;
};

// A named pipe whose other end connects and then, after `bytes` of data, neither writes nor
// reads any more: a file on a disk that stopped answering. Closed when the test lets go of it,
// which ends the call a stalled stage is still in.
struct StalledPipe
{
    std::string name;
    HANDLE pipe = INVALID_HANDLE_VALUE;
    HANDLE release = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread server;

    StalledPipe(DWORD direction, Bytes bytes)
    {
        static int serial = 0;
        name =
            "\\\\.\\pipe\\reelmill-stall-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++serial);
        pipe = ::CreateNamedPipeA(name.c_str(), direction, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
        server = std::thread(
            [this, bytes]
            {
                if (!::ConnectNamedPipe(pipe, nullptr) && ::GetLastError() != ERROR_PIPE_CONNECTED) return;
                DWORD done = 0;
                if (!bytes.empty()) ::WriteFile(pipe, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
                ::WaitForSingleObject(release, testsupport::kHarnessTimeoutMs);
                ::DisconnectNamedPipe(pipe);
            });
    }
    ~StalledPipe()
    {
        ::SetEvent(release);
        server.join();
        ::CloseHandle(pipe);
        ::CloseHandle(release);
    }
};

// Copies `input` into `output` until the run ends; the failure text, or "" when it succeeded.
std::string CopyAll(const std::string& input, AuthorFile& output)
{
    try
    {
        AuthorCopyPipeline copy(input);
        for (;;)
        {
            AuthorCopyPipeline::Block block = copy.Next();
            if (block.sectors == 0) break;
            copy.Write(output, 0, block.sectors);
        }
        copy.Flush();
    }
    catch (const AuthorFailure&)
    {
        return AuthorLastFailureText();
    }
    return std::string();
}

TEST(AuthorCopy, AStalledStageEndsTheRunWithinTheBoundNamingItsFile)
{
    AuthorTempFolder folder;
    SplitInputScope split(0);
    StallBoundScope bound(1500);
    AuthorLogCapture log;
    using Clock = std::chrono::steady_clock;
    auto seconds = [](Clock::time_point since)
    {
        return std::chrono::duration<double>(Clock::now() - since).count();
    };

    {
        SCOPED_TRACE("an input that stops delivering after a few sectors");
        StalledPipe input(PIPE_ACCESS_OUTBOUND, NumberedSectors(0, 3, 0));
        AuthorFile output;
        ASSERT_TRUE(output.Open(folder / "from-pipe.vob", AuthorFile::CREATE_TRUNCATE));
        const Clock::time_point start = Clock::now();
        EXPECT_EQ("ERR:  Reading " + input.name + " stalled: no data came for 2 s\n", CopyAll(input.name, output));
        // The stall bound, then at most the bound again for the stuck reader, which is left behind.
        EXPECT_LT(seconds(start), 10.0);
    }
    {
        SCOPED_TRACE("an output that stops taking data");
        std::string input = folder / "input.mpg";
        WriteBytes(input, NumberedSectors(0, 4 * kRing, 0));
        StalledPipe sink(PIPE_ACCESS_INBOUND, Bytes());
        AuthorFile output;
        ASSERT_TRUE(output.Open(sink.name, AuthorFile::OPEN_EXISTING_WRITE));
        const Clock::time_point start = Clock::now();
        EXPECT_EQ("ERR:  Writing " + sink.name + " stalled: nothing was written for 2 s\n", CopyAll(input, output));
        EXPECT_LT(seconds(start), 10.0);
    }
    // The stages left in their calls have ended with the pipes; a run afterwards copies as usual.
    std::string input = folder / "after.mpg";
    WriteBytes(input, NumberedSectors(0, 100, 0));
    AuthorFile output;
    ASSERT_TRUE(output.Open(folder / "after.vob", AuthorFile::CREATE_TRUNCATE));
    EXPECT_EQ("", CopyAll(input, output));
    output.Close();
    std::vector<int> expected(100);
    for (int i = 0; i < 100; ++i) expected[static_cast<size_t>(i)] = i;
    EXPECT_EQ(expected, SectorNumbers(folder / "after.vob"));
}

TEST(AuthorCopy, FileCreatedForWritingStartsEmpty)
{
    AuthorTempFolder folder;
    struct Case
    {
        const char* name;
        int existingBytes; // -1: no file yet
    } cases[] = {{"new file", -1}, {"empty file", 0}, {"file with content", 5000}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string path = folder / (std::string(c.name) + ".vob");
        if (c.existingBytes >= 0) WriteBytes(path, Bytes(static_cast<size_t>(c.existingBytes), 0x55));
        AuthorFile file;
        ASSERT_TRUE(file.Open(path, AuthorFile::CREATE_TRUNCATE));
        EXPECT_EQ(0, file.Size());
        ASSERT_TRUE(file.Write("abc", 3));
        file.Close();
        EXPECT_EQ((Bytes{'a', 'b', 'c'}), ReadWholeFile(path));
    }
    // A folder of that name cannot be opened as a file.
    ASSERT_TRUE(::CreateDirectoryA((folder / "taken").c_str(), nullptr));
    AuthorFile file;
    EXPECT_FALSE(file.Open(folder / "taken", AuthorFile::CREATE_TRUNCATE));
}
} // namespace
