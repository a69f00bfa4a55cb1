#include "dvd/AuthorCopyPipeline.h"

#include "dvd/AuthorModel.h"

#include <windows.h>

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

// The system's slim lock and condition variables: under Wine two threads handing a turn to each
// other took about 0.04 ms a round with these and 0.5 ms with the C++ library's condition
// variables (measured on a loaded machine).
struct AuthorCopyPipeline::Sync
{
    SRWLOCK lock = SRWLOCK_INIT;
    CONDITION_VARIABLE readerSignal = CONDITION_VARIABLE_INIT;
    CONDITION_VARIABLE parserSignal = CONDITION_VARIABLE_INIT;
    CONDITION_VARIABLE writerSignal = CONDITION_VARIABLE_INIT;
    HANDLE reader = nullptr;
    HANDLE writer = nullptr;

    void Lock() { ::AcquireSRWLockExclusive(&lock); }
    void Unlock() { ::ReleaseSRWLockExclusive(&lock); }
    void Wait(CONDITION_VARIABLE& signal) { ::SleepConditionVariableSRW(&signal, &lock, INFINITE, 0); }
};

namespace
{
// The threads never throw: the reader only reads and the writer only writes, each remembering
// failure in the pipeline's state.
template <void (AuthorCopyPipeline::*Work)()> DWORD WINAPI StageMain(void* pipeline)
{
    (static_cast<AuthorCopyPipeline*>(pipeline)->*Work)();
    return 0;
}
} // namespace

AuthorCopyPipeline::AuthorCopyPipeline(AuthorInputReader& input) : m_input(input), m_sync(new Sync)
{
    const size_t blockBytes = static_cast<size_t>(BLOCK_SECTORS) * AUTHOR_SECTOR;
    m_ring.resize(blockBytes * RING_BLOCKS);
    m_slots.resize(RING_BLOCKS);
    for (size_t k = 0; k < m_slots.size(); ++k)
    {
        m_slots[k].data = m_ring.data() + k * blockBytes;
        m_slots[k].runs.reserve(4);
    }
    m_sync->writer = ::CreateThread(nullptr, 0, &StageMain<&AuthorCopyPipeline::WriteBlocks>, this, 0, nullptr);
    if (m_sync->writer)
        m_sync->reader = ::CreateThread(nullptr, 0, &StageMain<&AuthorCopyPipeline::ReadBlocks>, this, 0, nullptr);
    if (!m_sync->reader)
    {
        std::string text = AuthorFile::LastErrorText();
        if (m_sync->writer)
        {
            m_sync->Lock();
            m_stopping = true;
            ::WakeAllConditionVariable(&m_sync->writerSignal);
            m_sync->Unlock();
            ::WaitForSingleObject(m_sync->writer, INFINITE);
            ::CloseHandle(m_sync->writer);
        }
        AuthorFail("ERR:  Cannot start the copy of %s: %s\n", input.name.c_str(), text.c_str());
    }
}

AuthorCopyPipeline::~AuthorCopyPipeline()
{
    m_sync->Lock();
    if (m_haveCurrent)
    {
        ++m_handed;
        m_haveCurrent = false;
    }
    m_stopping = true;
    ::WakeAllConditionVariable(&m_sync->readerSignal);
    ::WakeAllConditionVariable(&m_sync->writerSignal);
    m_sync->Unlock();
    // Both end by themselves now: the reader after the read it is in, the writer after the
    // blocks handed to it.
    ::WaitForSingleObject(m_sync->reader, INFINITE);
    ::WaitForSingleObject(m_sync->writer, INFINITE);
    ::CloseHandle(m_sync->reader);
    ::CloseHandle(m_sync->writer);
}

void AuthorCopyPipeline::ReadBlocks()
{
    for (long long index = 0;;)
    {
        m_sync->Lock();
        while (index - m_written >= RING_BLOCKS && !m_stopping)
        {
            m_readerWaits = true;
            m_sync->Wait(m_sync->readerSignal);
            m_readerWaits = false;
        }
        bool stop = m_stopping;
        long long free = RING_BLOCKS - (index - m_written);
        m_sync->Unlock();
        if (stop) return;

        // Free blocks up to the ring's end lie one after the other: one read fills them.
        const size_t first = static_cast<size_t>(index % RING_BLOCKS);
        long long blocks = free < MOVE_BLOCKS ? free : static_cast<long long>(MOVE_BLOCKS);
        if (blocks > static_cast<long long>(RING_BLOCKS - first)) blocks = static_cast<long long>(RING_BLOCKS - first);
        int sectors = m_input.Fill(m_slots[first].data, static_cast<size_t>(blocks) * BLOCK_SECTORS * AUTHOR_SECTOR);
        const int partialBytes = m_input.partialBytes;
        // The sectors go to the blocks in order, BLOCK_SECTORS each, the left-over bytes of a file
        // that ended inside a sector after the last of them; the input ends with a block without
        // sectors, or with one followed by such left-over bytes (the parser fails there).
        bool last = false;
        long long end = index;
        do {
            Slot& slot = m_slots[static_cast<size_t>(end % RING_BLOCKS)];
            slot.sectors = sectors < BLOCK_SECTORS ? sectors : BLOCK_SECTORS;
            sectors -= slot.sectors;
            slot.partialBytes = sectors == 0 ? partialBytes : 0;
            last = slot.sectors == 0 || slot.partialBytes != 0;
            ++end;
        } while (sectors > 0);
        index = end;

        m_sync->Lock();
        m_filled = index;
        m_readerFinished = last;
        if (m_parserWaits && (last || m_filled - m_handed >= BATCH_BLOCKS))
            ::WakeConditionVariable(&m_sync->parserSignal);
        m_sync->Unlock();
        if (last) return;
    }
}

void AuthorCopyPipeline::WriteBlocks()
{
    for (long long index = 0;;)
    {
        m_sync->Lock();
        while (m_handed <= index && !m_stopping)
        {
            m_writerWaits = true;
            m_sync->Wait(m_sync->writerSignal);
            m_writerWaits = false;
        }
        long long handed = m_handed;
        bool failed = m_writeFailed;
        m_sync->Unlock();
        if (handed <= index) return; // taken down with nothing left to write

        // Runs that continue one another in the ring and in the same file go out with one call.
        long long end = index + MOVE_BLOCKS < handed ? index + MOVE_BLOCKS : handed;
        const uint8_t* pending = nullptr;
        size_t pendingBytes = 0;
        AuthorFile* pendingFile = nullptr;
        for (long long k = index; k < end; ++k)
        {
            Slot& slot = m_slots[static_cast<size_t>(k % RING_BLOCKS)];
            for (const Run& run : slot.runs)
            {
                const uint8_t* data = slot.data + static_cast<size_t>(run.first) * AUTHOR_SECTOR;
                size_t bytes = static_cast<size_t>(run.count) * AUTHOR_SECTOR;
                if (pending && run.file == pendingFile && pending + pendingBytes == data)
                {
                    pendingBytes += bytes;
                    continue;
                }
                // After a failed write nothing more is written: the run ends with the first failure.
                if (pending && !failed && !pendingFile->Write(pending, pendingBytes)) failed = true;
                pending = data;
                pendingBytes = bytes;
                pendingFile = run.file;
            }
            slot.runs.clear();
        }
        if (pending && !failed && !pendingFile->Write(pending, pendingBytes)) failed = true;
        index = end;

        m_sync->Lock();
        m_written = index;
        m_writeFailed = failed;
        if (m_readerWaits && RING_BLOCKS - (m_filled - m_written) >= BATCH_BLOCKS)
            ::WakeConditionVariable(&m_sync->readerSignal);
        if (m_flushWaits && m_written == m_handed) ::WakeConditionVariable(&m_sync->parserSignal);
        m_sync->Unlock();
    }
}

void AuthorCopyPipeline::HandOverCurrent()
{
    // Called with the lock held.
    if (!m_haveCurrent) return;
    ++m_handed;
    m_haveCurrent = false;
    if (m_writerWaits && m_handed - m_written >= BATCH_BLOCKS) ::WakeConditionVariable(&m_sync->writerSignal);
}

AuthorCopyPipeline::Block AuthorCopyPipeline::Next()
{
    m_sync->Lock();
    HandOverCurrent();
    if (m_writeFailed)
    {
        m_sync->Unlock();
        AuthorFail("ERR:  Error writing data\n");
    }
    while (m_filled <= m_handed && !m_readerFinished)
    {
        m_parserWaits = true;
        m_sync->Wait(m_sync->parserSignal);
        m_parserWaits = false;
    }
    Block block;
    if (m_filled > m_handed)
    {
        Slot& slot = m_slots[static_cast<size_t>(m_handed % RING_BLOCKS)];
        block.data = slot.data;
        block.sectors = slot.sectors;
        block.partialBytes = slot.partialBytes;
        m_haveCurrent = true;
    }
    m_sync->Unlock();
    return block;
}

void AuthorCopyPipeline::Write(AuthorFile& file, int first, int count)
{
    if (count <= 0 || !m_haveCurrent) return;
    m_slots[static_cast<size_t>(m_handed % RING_BLOCKS)].runs.push_back({&file, first, count});
}

void AuthorCopyPipeline::WaitUntilWritten()
{
    m_sync->Lock();
    if (m_writerWaits && m_handed > m_written) ::WakeConditionVariable(&m_sync->writerSignal);
    while (m_written < m_handed)
    {
        m_flushWaits = true;
        m_sync->Wait(m_sync->parserSignal);
        m_flushWaits = false;
    }
    m_sync->Unlock();
}

void AuthorCopyPipeline::CheckWrites()
{
    m_sync->Lock();
    bool failed = m_writeFailed;
    m_sync->Unlock();
    if (failed) AuthorFail("ERR:  Error writing data\n");
}

void AuthorCopyPipeline::Flush()
{
    WaitUntilWritten();
    CheckWrites();
    if (!m_haveCurrent) return;
    // The current block stays with the parser: its queued sectors are written from here.
    Slot& slot = m_slots[static_cast<size_t>(m_handed % RING_BLOCKS)];
    bool failed = false;
    for (const Run& run : slot.runs)
        if (!failed && !run.file->Write(slot.data + static_cast<size_t>(run.first) * AUTHOR_SECTOR,
                                        static_cast<size_t>(run.count) * AUTHOR_SECTOR))
            failed = true;
    slot.runs.clear();
    if (!failed) return;
    m_sync->Lock();
    m_writeFailed = true;
    m_sync->Unlock();
    AuthorFail("ERR:  Error writing data\n");
}
