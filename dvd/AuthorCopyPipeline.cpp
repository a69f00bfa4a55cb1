#include "dvd/AuthorCopyPipeline.h"

#include "dvd/AuthorModel.h"

#include <windows.h>

#include <memory>
#include <utility>

int g_authorCopyStallMs = 60000;
long long g_authorEarlyFlushBytes = 32LL << 20;

int AuthorInputReader::Fill(uint8_t* block, size_t bytes)
{
    for (;;)
    {
        long long got = file.IsOpen() ? file.Read(block, bytes) : 0;
        if (got < 0) got = 0;
        if (got % AUTHOR_SECTOR)
        {
            partialBytes = static_cast<int>(got % AUTHOR_SECTOR);
            file.Close();
        }
        if (got >= AUTHOR_SECTOR || partialBytes) return static_cast<int>(got / AUTHOR_SECTOR);
        file.Close();
        if (!g_bAuthorSplitInput || continuation >= 2) return 0;
        ++continuation;
        if (!file.Open(AuthorFormat("%s.part%d", name.c_str(), continuation), AuthorFile::READ)) return 0;
    }
}

namespace
{
ULONGLONG Now() { return ::GetTickCount64(); }
} // namespace

// Everything the stages share. The slim lock and condition variables are the system's:
// under Wine two threads handing a turn to each other took about 0.04 ms a round with these and
// 0.5 ms with the C++ library's condition variables (measured on a loaded machine).
struct AuthorCopyPipeline::State
{
    struct Output;
    struct Run
    {
        Output* output; // one of `outputs`
        int first;
        int count;
    };
    struct Slot
    {
        uint8_t* data = nullptr; // BLOCK_SECTORS sectors of ring
        int sectors = 0;
        int partialBytes = 0;
        std::vector<Run> runs;
    };
    // The writer's own handle of an output file the parser queued sectors for: the caller may
    // close its file once everything is written, and a writer left stuck in a call must never
    // reach a handle that was closed (and perhaps given to another file) meanwhile.
    // The flusher has a handle of its own too, held while it is in a call: it may be the last
    // to let go of the file.
    struct Output
    {
        const AuthorFile* callerFile;
        std::unique_ptr<AuthorFile> own;
        std::shared_ptr<AuthorFile> flushCopy; // empty for a pipe or a device
    };

    SRWLOCK lock = SRWLOCK_INIT;
    CONDITION_VARIABLE readerSignal = CONDITION_VARIABLE_INIT;
    CONDITION_VARIABLE parserSignal = CONDITION_VARIABLE_INIT;
    CONDITION_VARIABLE writerSignal = CONDITION_VARIABLE_INIT;
    CONDITION_VARIABLE flusherSignal = CONDITION_VARIABLE_INIT;
    LONG references = 1;                                          // the caller's, and one per running thread
    HANDLE reader = nullptr, writer = nullptr, flusher = nullptr; // the caller's side only

    AuthorInputReader input;
    std::vector<uint8_t> ring; // the blocks' sectors, one after the other
    std::vector<Slot> slots;
    std::vector<std::unique_ptr<Output>> outputs; // parser only, while the writer is idle or with the lock

    // Blocks filled by the reader, handed to the writer by the parser, and written (counted from
    // the input's start; block n lives in slot n % RING_BLOCKS). The parser's current block is
    // number handed while haveCurrent is set.
    long long filled = 0, handed = 0, written = 0;
    bool haveCurrent = false;
    bool readerFinished = false; // the last block of the input is filled
    bool stopping = false;       // the pipeline is being taken down
    bool abandoned = false;      // taken down without waiting: a stage still running does nothing more
    bool writeFailed = false;
    // The file the flusher is to put on the disk next (asked for by the writer), and whether it
    // is in that call now; early flushes are asked for only while the flusher runs.
    std::shared_ptr<AuthorFile> flushRequest;
    bool flushing = false;
    bool flusherRuns = false;
    // When each stage last moved on (the flusher: began its call), for telling a slow stage from
    // a stalled one.
    ULONGLONG readerMoved = 0, writerMoved = 0, flusherMoved = 0;
    // Which stage sleeps: a stage is woken only when a whole batch of blocks waits for it (or
    // nothing more will come), since under Wine a wake-up costs tens of microseconds.
    bool readerWaits = false, parserWaits = false, writerWaits = false, flushWaits = false;
    bool flusherWaits = false, flusherIdleWaits = false, writerWaitsForFlush = false;

    void Lock() { ::AcquireSRWLockExclusive(&lock); }
    void Unlock() { ::ReleaseSRWLockExclusive(&lock); }
    // Waits at most a second at a time, so that the caller can look for a stall in between.
    void Wait(CONDITION_VARIABLE& signal)
    {
        DWORD slice =
            g_authorCopyStallMs > 0 && g_authorCopyStallMs < 1000 ? static_cast<DWORD>(g_authorCopyStallMs) : 1000;
        ::SleepConditionVariableSRW(&signal, &lock, slice, 0);
    }
    bool Stalled(ULONGLONG since) const { return Now() - since > static_cast<ULONGLONG>(StallMs()); }
    static DWORD StallMs() { return g_authorCopyStallMs > 0 ? static_cast<DWORD>(g_authorCopyStallMs) : 60000; }

    void Release()
    {
        if (::InterlockedDecrement(&references) == 0) delete this;
    }

    void ReadBlocks();
    void WriteBlocks();
    void FlushEarly();
    void HandOverCurrent();
};

namespace
{
struct StageStart
{
    AuthorCopyPipeline::State* state;
    void (AuthorCopyPipeline::State::*work)();
};

// The threads never throw: the reader only reads and the writer only writes, each remembering
// failure in the shared state, which each lets go of as its last step.
DWORD WINAPI StageMain(void* parameter)
{
    std::unique_ptr<StageStart> start(static_cast<StageStart*>(parameter));
    (start->state->*start->work)();
    start->state->Release();
    return 0;
}

HANDLE StartStage(AuthorCopyPipeline::State* state, void (AuthorCopyPipeline::State::*work)())
{
    ::InterlockedIncrement(&state->references);
    StageStart* start = new StageStart{state, work};
    HANDLE thread = ::CreateThread(nullptr, 0, &StageMain, start, 0, nullptr);
    if (!thread)
    {
        delete start;
        ::InterlockedDecrement(&state->references);
    }
    return thread;
}

// Waits for a stage to end after it was told to stop; one stuck in a call is left to end by
// itself (it holds its own reference to the shared state).
void JoinStage(HANDLE thread, DWORD bound)
{
    if (!thread) return;
    ::WaitForSingleObject(thread, bound);
    ::CloseHandle(thread);
}
} // namespace

AuthorCopyPipeline::AuthorCopyPipeline(const std::string& name) : m_state(new State)
{
    State& s = *m_state;
    s.input.name = name;
    if (!s.input.file.Open(name, AuthorFile::READ))
    {
        std::string text = AuthorFile::LastErrorText();
        s.Release();
        AuthorFail("ERR:  Error opening %s: %s\n", name.c_str(), text.c_str());
    }
    const size_t blockBytes = static_cast<size_t>(BLOCK_SECTORS) * AUTHOR_SECTOR;
    s.ring.resize(blockBytes * RING_BLOCKS);
    s.slots.resize(RING_BLOCKS);
    for (size_t k = 0; k < s.slots.size(); ++k)
    {
        s.slots[k].data = s.ring.data() + k * blockBytes;
        s.slots[k].runs.reserve(4);
    }
    s.readerMoved = s.writerMoved = Now();
    s.writer = StartStage(m_state, &State::WriteBlocks);
    if (s.writer) s.reader = StartStage(m_state, &State::ReadBlocks);
    // Without the flusher the copy only loses its head start on the disk.
    if (s.reader && g_authorEarlyFlushBytes > 0) s.flusher = StartStage(m_state, &State::FlushEarly);
    if (s.flusher)
    {
        s.Lock();
        s.flusherRuns = true;
        s.Unlock();
    }
    if (!s.reader)
    {
        std::string text = AuthorFile::LastErrorText();
        s.Lock();
        s.stopping = true;
        ::WakeAllConditionVariable(&s.writerSignal);
        s.Unlock();
        JoinStage(s.writer, State::StallMs());
        s.Release();
        AuthorFail("ERR:  Cannot start the copy of %s: %s\n", name.c_str(), text.c_str());
    }
}

AuthorCopyPipeline::~AuthorCopyPipeline()
{
    State& s = *m_state;
    s.Lock();
    if (s.haveCurrent)
    {
        ++s.handed;
        s.haveCurrent = false;
    }
    s.stopping = true;
    ::WakeAllConditionVariable(&s.readerSignal);
    ::WakeAllConditionVariable(&s.writerSignal);
    ::WakeAllConditionVariable(&s.flusherSignal);
    s.Unlock();

    // All end by themselves now: the reader after the read it is in, the writer after the
    // blocks handed to it, the flusher after the flush it is in, each within the bound unless its
    // disk has stopped answering.
    const DWORD bound = State::StallMs();
    const ULONGLONG start = Now();
    auto left = [&]
    {
        const ULONGLONG spent = Now() - start;
        return spent < bound ? bound - static_cast<DWORD>(spent) : 0;
    };
    JoinStage(s.writer, bound);
    JoinStage(s.reader, left());
    JoinStage(s.flusher, left());
    s.Lock();
    s.abandoned = true; // a stage still in a call writes or reads nothing more
    s.Unlock();
    s.Release();
}

void AuthorCopyPipeline::State::ReadBlocks()
{
    for (long long index = 0;;)
    {
        Lock();
        while (index - written >= RING_BLOCKS && !stopping)
        {
            readerWaits = true;
            Wait(readerSignal);
            readerWaits = false;
        }
        bool stop = stopping;
        long long free = RING_BLOCKS - (index - written);
        Unlock();
        if (stop) return;

        // Free blocks up to the ring's end lie one after the other: one read fills them.
        const size_t first = static_cast<size_t>(index % RING_BLOCKS);
        long long blocks = free < MOVE_BLOCKS ? free : static_cast<long long>(MOVE_BLOCKS);
        if (blocks > static_cast<long long>(RING_BLOCKS - first)) blocks = static_cast<long long>(RING_BLOCKS - first);
        int sectors = input.Fill(slots[first].data, static_cast<size_t>(blocks) * BLOCK_SECTORS * AUTHOR_SECTOR);
        const int partialBytes = input.partialBytes;
        // The sectors go to the blocks in order, BLOCK_SECTORS each, the left-over bytes of a file
        // that ended inside a sector after the last of them; the input ends with a block without
        // sectors, or with one followed by such left-over bytes (the parser fails there).
        bool last = false;
        long long end = index;
        do {
            Slot& slot = slots[static_cast<size_t>(end % RING_BLOCKS)];
            slot.sectors = sectors < BLOCK_SECTORS ? sectors : BLOCK_SECTORS;
            sectors -= slot.sectors;
            slot.partialBytes = sectors == 0 ? partialBytes : 0;
            last = slot.sectors == 0 || slot.partialBytes != 0;
            ++end;
        } while (sectors > 0);
        index = end;

        Lock();
        if (abandoned)
        {
            Unlock();
            return;
        }
        filled = index;
        readerFinished = last;
        readerMoved = Now();
        if (parserWaits && (last || filled - handed >= BATCH_BLOCKS)) ::WakeConditionVariable(&parserSignal);
        Unlock();
        if (last) return;
    }
}

void AuthorCopyPipeline::State::WriteBlocks()
{
    // Bytes written to one output since its last early flush was asked for.
    const Output* unflushedOutput = nullptr;
    long long unflushedBytes = 0;
    for (long long index = 0;;)
    {
        Lock();
        while (handed <= index && !stopping)
        {
            writerWaits = true;
            Wait(writerSignal);
            writerWaits = false;
        }
        long long handedNow = handed;
        bool failed = writeFailed;
        const bool gone = abandoned;
        Unlock();
        if (handedNow <= index || gone) return; // taken down with nothing left to write

        // Runs that continue one another in the ring and in the same file go out with one call.
        long long end = index + MOVE_BLOCKS < handedNow ? index + MOVE_BLOCKS : handedNow;
        const uint8_t* pending = nullptr;
        size_t pendingBytes = 0;
        Output* pendingOutput = nullptr;
        Output* lastWritten = nullptr; // of this batch: the parser keeps it until the batch is written
        auto writePending = [&]
        {
            // After a failed write nothing more is written: the run ends with the first failure.
            if (!pending || failed) return;
            if (!pendingOutput->own->Write(pending, pendingBytes))
            {
                failed = true;
                return;
            }
            if (pendingOutput != unflushedOutput) unflushedBytes = 0;
            unflushedOutput = lastWritten = pendingOutput;
            unflushedBytes += static_cast<long long>(pendingBytes);
        };
        for (long long k = index; k < end; ++k)
        {
            Slot& slot = slots[static_cast<size_t>(k % RING_BLOCKS)];
            for (const Run& run : slot.runs)
            {
                const uint8_t* data = slot.data + static_cast<size_t>(run.first) * AUTHOR_SECTOR;
                size_t bytes = static_cast<size_t>(run.count) * AUTHOR_SECTOR;
                if (pending && run.output == pendingOutput && pending + pendingBytes == data)
                {
                    pendingBytes += bytes;
                    continue;
                }
                writePending();
                pending = data;
                pendingBytes = bytes;
                pendingOutput = run.output;
            }
            slot.runs.clear();
        }
        writePending();
        index = end;
        // The flusher's handle is copied while the parser still keeps the output.
        std::shared_ptr<AuthorFile> toFlush;
        if (lastWritten && !failed && g_authorEarlyFlushBytes > 0 && unflushedBytes >= g_authorEarlyFlushBytes)
            toFlush = lastWritten->flushCopy;

        Lock();
        if (abandoned)
        {
            Unlock();
            return;
        }
        written = index;
        writeFailed = failed;
        writerMoved = Now();
        if (toFlush && flusherRuns && !flushing && !flushRequest && !stopping)
        {
            flushRequest = std::move(toFlush);
            unflushedBytes = 0;
            if (flusherWaits) ::WakeConditionVariable(&flusherSignal);
        }
        // Let go while the parser still keeps the output (never the last handle, so no call under
        // the lock): once the batch counts as written, the caller may reopen the file.
        toFlush.reset();
        if (readerWaits && RING_BLOCKS - (filled - written) >= BATCH_BLOCKS) ::WakeConditionVariable(&readerSignal);
        if (flushWaits && written == handed) ::WakeConditionVariable(&parserSignal);
        // A flush takes the data that was waiting when it began: on a disk slower than the copy
        // each would take longer than the one before, and the wait for the last at the end of the
        // input with it. The writer stays at most EARLY_FLUSH_LEAD steps ahead of the flush in
        // progress instead (a disk that takes none of that within the stall bound shows as a
        // stalled writer).
        while (flushing && !stopping && g_authorEarlyFlushBytes > 0 &&
               unflushedBytes >= g_authorEarlyFlushBytes * EARLY_FLUSH_LEAD)
        {
            writerWaitsForFlush = true;
            Wait(writerSignal);
            writerWaitsForFlush = false;
        }
        Unlock();
    }
}

void AuthorCopyPipeline::State::FlushEarly()
{
    for (;;)
    {
        Lock();
        while (!flushRequest && !stopping)
        {
            flusherWaits = true;
            Wait(flusherSignal);
            flusherWaits = false;
        }
        std::shared_ptr<AuthorFile> file = std::move(flushRequest);
        const bool stop = stopping;
        if (!stop)
        {
            flushing = true;
            flusherMoved = Now();
        }
        Unlock();
        if (stop) return; // the handle may be the file's last: let go of it outside the lock

        // A failed flush loses only the head start: the data is written all the same, and
        // whoever needs it durable flushes the file again.
        file->FlushToDisk();
        file.reset();

        Lock();
        flushing = false;
        if (flusherIdleWaits) ::WakeConditionVariable(&parserSignal);
        if (writerWaitsForFlush) ::WakeConditionVariable(&writerSignal);
        Unlock();
    }
}

void AuthorCopyPipeline::State::HandOverCurrent()
{
    // Called with the lock held.
    if (!haveCurrent) return;
    ++handed;
    haveCurrent = false;
    if (writerWaits && handed - written >= BATCH_BLOCKS) ::WakeConditionVariable(&writerSignal);
}

void AuthorCopyPipeline::FailStalled(bool reading)
{
    // Called with the lock held.
    State& s = *m_state;
    std::string name = s.input.name;
    if (!reading && !s.outputs.empty()) name = s.outputs.back()->own->Path();
    s.Unlock();
    const int seconds = static_cast<int>((State::StallMs() + 999) / 1000);
    if (reading) AuthorFail("ERR:  Reading %s stalled: no data came for %d s\n", name.c_str(), seconds);
    AuthorFail("ERR:  Writing %s stalled: nothing was written for %d s\n", name.c_str(), seconds);
}

AuthorCopyPipeline::Block AuthorCopyPipeline::Next()
{
    State& s = *m_state;
    s.Lock();
    s.HandOverCurrent();
    if (s.writeFailed)
    {
        s.Unlock();
        AuthorFail("ERR:  Error writing data\n");
    }
    while (s.filled <= s.handed && !s.readerFinished)
    {
        // The reader waits only for the writer to free blocks: then the writer is the one stuck.
        const bool writerHolds = s.readerWaits;
        if (s.Stalled(writerHolds ? s.writerMoved : s.readerMoved)) FailStalled(!writerHolds);
        s.parserWaits = true;
        s.Wait(s.parserSignal);
        s.parserWaits = false;
    }
    Block block;
    if (s.filled > s.handed)
    {
        State::Slot& slot = s.slots[static_cast<size_t>(s.handed % RING_BLOCKS)];
        block.data = slot.data;
        block.sectors = slot.sectors;
        block.partialBytes = slot.partialBytes;
        s.haveCurrent = true;
    }
    s.Unlock();
    return block;
}

void AuthorCopyPipeline::Write(AuthorFile& file, int first, int count)
{
    State& s = *m_state;
    if (count <= 0 || !s.haveCurrent) return;
    State::Output* own = nullptr;
    for (const std::unique_ptr<State::Output>& output : s.outputs)
        if (output->callerFile == &file) own = output.get();
    if (!own)
    {
        std::unique_ptr<State::Output> output(
            new State::Output{&file, std::unique_ptr<AuthorFile>(new AuthorFile), {}});
        if (!file.DuplicateInto(*output->own))
            AuthorFail("ERR:  Error writing %s: %s\n", file.Path().c_str(), AuthorFile::LastErrorText().c_str());
        // Only files on a disk are flushed early: a pipe's flush waits for its reader.
        if (file.IsDiskFile())
        {
            std::shared_ptr<AuthorFile> flushCopy(new AuthorFile);
            if (file.DuplicateInto(*flushCopy)) output->flushCopy = std::move(flushCopy);
        }
        own = output.get();
        // The writer only reads the list's entries through the runs, never the list itself.
        s.Lock();
        s.outputs.push_back(std::move(output));
        s.Unlock();
    }
    s.slots[static_cast<size_t>(s.handed % RING_BLOCKS)].runs.push_back({own, first, count});
}

void AuthorCopyPipeline::WaitUntilWritten()
{
    State& s = *m_state;
    s.Lock();
    if (s.writerWaits && s.handed > s.written) ::WakeConditionVariable(&s.writerSignal);
    while (s.written < s.handed)
    {
        if (s.Stalled(s.writerMoved)) FailStalled(false);
        s.flushWaits = true;
        s.Wait(s.parserSignal);
        s.flushWaits = false;
    }
    s.Unlock();
}

void AuthorCopyPipeline::CheckWrites()
{
    State& s = *m_state;
    s.Lock();
    bool failed = s.writeFailed;
    s.Unlock();
    if (failed) AuthorFail("ERR:  Error writing data\n");
}

void AuthorCopyPipeline::Flush()
{
    State& s = *m_state;
    WaitUntilWritten();
    CheckWrites();
    bool failed = false;
    if (s.haveCurrent)
    {
        // The current block stays with the parser: its queued sectors are written from here.
        State::Slot& slot = s.slots[static_cast<size_t>(s.handed % RING_BLOCKS)];
        for (const State::Run& run : slot.runs)
            if (!failed && !run.output->own->Write(slot.data + static_cast<size_t>(run.first) * AUTHOR_SECTOR,
                                                   static_cast<size_t>(run.count) * AUTHOR_SECTOR))
                failed = true;
        slot.runs.clear();
    }
    // Everything queued is written: the writer holds no run. Once the flusher has let go of its
    // handles too, the caller may close, reopen or remove its files.
    s.Lock();
    s.flushRequest.reset();
    while (s.flushing)
    {
        if (s.Stalled(s.flusherMoved)) FailStalled(false);
        s.flusherIdleWaits = true;
        s.Wait(s.parserSignal);
        s.flusherIdleWaits = false;
    }
    std::vector<std::unique_ptr<State::Output>> released;
    released.swap(s.outputs);
    if (failed) s.writeFailed = true;
    s.Unlock();
    released.clear();
    if (failed) AuthorFail("ERR:  Error writing data\n");
}
