// The copy of the first pass as three stages on threads of their own. Reading an input, parsing
// its sectors and writing them out each take a good part of a run (under Wine every read and
// write is a copy through the system's file cache): a reader thread fills blocks of the input
// ahead of the parser, the parser (the calling thread) rewrites and measures the sectors of one
// block, and a writer thread writes the kept sectors of the blocks before it. The blocks go round
// a fixed ring, each passing reader, parser and writer in order, so the output is written in the
// order the parser kept the sectors, as a single thread would have written it.
#pragma once

#include "dvd/AuthorFile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Reads an input and, with split input, its continuation files, in blocks of whole sectors.
struct AuthorInputReader
{
    std::string name;
    AuthorFile file;
    int continuation = 0;
    int partialBytes = 0; // a file of the input ended inside a sector

    // Fills `block`; returns the number of whole sectors, 0 at the end of the input. After a
    // file that ended inside a sector, the left-over bytes follow the whole sectors.
    int Fill(uint8_t* block, size_t bytes);
};

class AuthorCopyPipeline
{
public:
    enum
    {
        // The parser takes the input in blocks of 32 KiB; the reader and the writer move up to
        // MOVE_BLOCKS neighbouring blocks with one call (fewer calls through Wine), and the ring
        // lets each stage run up to 2 MiB ahead of the next, so that each mostly works through a
        // batch of blocks before it waits again.
        BLOCK_SECTORS = 16,
        RING_BLOCKS = 64,
        BATCH_BLOCKS = 16,
        MOVE_BLOCKS = 8
    };
    struct Block
    {
        uint8_t* data = nullptr;
        int sectors = 0;
        int partialBytes = 0; // the input ended inside a sector after this block's sectors
    };

    // Starts reading `input` (opened by the caller) and the writer. The first Next returns the
    // first block.
    explicit AuthorCopyPipeline(AuthorInputReader& input);
    // Stops reading, writes out every sector queued so far (also when the run is failing, so a
    // failed run leaves the same files a single-threaded one did) and ends both threads.
    ~AuthorCopyPipeline();

    // Hands the current block with its queued sectors to the writer and waits for the next block
    // of the input; after the last block (no sectors) it returns an empty block again.
    Block Next();
    // Queues `count` sectors of the current block from sector `first` on, for `file`. A write
    // that failed earlier ends the run ("ERR:  Error writing data\n").
    void Write(AuthorFile& file, int first, int count);
    // Writes everything queued so far, the current block's sectors included, before returning:
    // the caller may then close or change the file. A failed write ends the run.
    void Flush();

private:
    struct Run
    {
        AuthorFile* file;
        int first;
        int count;
    };
    struct Slot
    {
        uint8_t* data = nullptr; // BLOCK_SECTORS sectors of m_ring
        int sectors = 0;
        int partialBytes = 0;
        std::vector<Run> runs;
    };

    struct Sync;

    void ReadBlocks();
    void WriteBlocks();
    void HandOverCurrent();
    void WaitUntilWritten();
    void CheckWrites();

    AuthorInputReader& m_input;
    std::vector<uint8_t> m_ring; // the blocks' sectors, one after the other
    std::vector<Slot> m_slots;
    std::unique_ptr<Sync> m_sync; // lock, condition variables, threads
    // Blocks filled by the reader, handed to the writer by the parser, and written (counted from
    // the input's start; block n lives in slot n % RING_BLOCKS). The parser's current block is
    // number m_handed while m_haveCurrent is set.
    long long m_filled = 0, m_handed = 0, m_written = 0;
    bool m_haveCurrent = false;
    bool m_readerFinished = false; // the last block of the input is filled
    bool m_stopping = false;       // the pipeline is being taken down
    bool m_writeFailed = false;
    // Which stage sleeps: a stage is woken only when a whole batch of blocks waits for it (or
    // nothing more will come), since under Wine a wake-up costs tens of microseconds.
    bool m_readerWaits = false, m_parserWaits = false, m_writerWaits = false, m_flushWaits = false;

    AuthorCopyPipeline(const AuthorCopyPipeline&) = delete;
    AuthorCopyPipeline& operator=(const AuthorCopyPipeline&) = delete;
};
