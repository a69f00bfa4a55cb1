// The copy of the first pass as three stages on threads of their own. Reading an input, parsing
// its sectors and writing them out each take a good part of a run (under Wine every read and
// write is a copy through the system's file cache): a reader thread fills blocks of the input
// ahead of the parser, the parser (the calling thread) rewrites and measures the sectors of one
// block, and a writer thread writes the kept sectors of the blocks before it. The blocks go round
// a fixed ring, each passing reader, parser and writer in order, so the output is written in the
// order the parser kept the sectors, as a single thread would have written it. A fourth thread
// has the written data put on the disk while the copy goes on (see g_authorEarlyFlushBytes).
//
// Every wait on another stage is bounded: a stage that makes no progress for
// g_authorCopyStallMs (a disk or network share that stopped answering) ends the run with a text
// naming the file, and a stage still stuck in a call when the run ends is left to finish on its
// own. The state the stages share (ring, input, handles of the output files) is therefore owned
// by all of them together and freed by the last one to let go, never by the caller alone.
#pragma once

#include "dvd/AuthorFile.h"

#include <cstdint>
#include <string>
#include <vector>

// How long a stage may go without progress before the run fails (milliseconds).
extern int g_authorCopyStallMs;
// After this many bytes written to one output file, a fourth stage has the system write them to
// the disk while the copy goes on (0: never), so that the disk is busy during the run rather than
// after it, when whoever needs the files durable would otherwise wait for all of them.
extern long long g_authorEarlyFlushBytes;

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
        MOVE_BLOCKS = 8,
        // How many early-flush steps the writer may run ahead of the flush in progress.
        EARLY_FLUSH_LEAD = 4
    };
    struct Block
    {
        uint8_t* data = nullptr;
        int sectors = 0;
        int partialBytes = 0; // the input ended inside a sector after this block's sectors
    };

    // Opens the input `name` ("ERR:  Error opening ..." when it cannot be) and starts the reader
    // and the writer. The first Next returns the first block.
    explicit AuthorCopyPipeline(const std::string& name);
    // Stops reading, writes out every sector queued so far (also when the run is failing, so a
    // failed run leaves the same files a single-threaded one did) and ends both threads, waiting
    // for each at most g_authorCopyStallMs.
    ~AuthorCopyPipeline();

    // Hands the current block with its queued sectors to the writer and waits for the next block
    // of the input; after the last block (no sectors) it returns an empty block again.
    Block Next();
    // Queues `count` sectors of the current block from sector `first` on, for `file`. A write
    // that failed earlier ends the run ("ERR:  Error writing data\n").
    void Write(AuthorFile& file, int first, int count);
    // Writes everything queued so far, the current block's sectors included, and waits for an
    // early flush in progress, before returning: the caller may then close, reopen or change the
    // file. A failed write ends the run.
    void Flush();

    // What the stages share (defined with them).
    struct State;

private:
    void WaitUntilWritten();
    void CheckWrites();
    [[noreturn]] void FailStalled(bool reading);

    State* m_state; // shared with the threads; freed by whichever lets go last

    AuthorCopyPipeline(const AuthorCopyPipeline&) = delete;
    AuthorCopyPipeline& operator=(const AuthorCopyPipeline&) = delete;
};
