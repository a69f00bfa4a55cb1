#pragma once
// How a playing encoder process hands its preview frames to the picture window: what one process
// draws into another process's window does not reach the screen under Wine, so the process that
// decodes and scales puts each frame into a named shared section, and the window that shows it
// copies the frame out and paints it itself.
//
// The section ("ReelmillPreviewFrames_<writer process id>_<window handle as 8 hex digits>") is
// created by the encoder process, PREVIEW_SECTION_SIZE bytes: a header, then two frame slots. The
// writer fills the slot that is not the latest, then publishes it as the latest and posts
// the registered message PREVIEW_FRAME_MESSAGE_NAME to the window (wParam its process id, lParam
// the frame's number). Each slot carries a sequence number that is odd while the slot is being
// written and changes with every write, so a reader that saw the same even number before and
// after its copy holds a whole frame; a writer that dies in the middle leaves the other slot
// whole and published. Every field lies at a fixed offset, the same in 32- and 64-bit builds.
#include <windows.h>
#include <cstddef>
#include <cstring>
#include <cwchar>
#include <vector>

#define PREVIEW_FRAME_MESSAGE_NAME L"ReelmillPreviewFrameReady"
#define PREVIEW_SECTION_NAME_FORMAT L"ReelmillPreviewFrames_%lu_%08X"

const UINT32 PREVIEW_SECTION_MAGIC = 0x46505652; // "RVPF"
const int PREVIEW_FRAME_SLOTS = 2;
// The largest frame a slot holds: the process scales the video to fit the window within this.
const int PREVIEW_FRAME_MAX_WIDTH = 1280;
const int PREVIEW_FRAME_MAX_HEIGHT = 960;
// Pixels are 32-bit blue, green, red, unused; rows top to bottom, each width x 4 bytes.
const size_t PREVIEW_FRAME_PIXEL_BYTES = static_cast<size_t>(PREVIEW_FRAME_MAX_WIDTH) * PREVIEW_FRAME_MAX_HEIGHT * 4;

#pragma pack(push, 1)

struct struCPreviewFrameSlot
{
    volatile LONG nSequence; // odd while the writer fills the slot
    INT32 nWidth;
    INT32 nHeight;
    INT32 nFrameNumber; // the writer's count of published frames, from 1
    double dTime;       // stream time of the frame in seconds
    BYTE reserved[40];
    BYTE pixels[PREVIEW_FRAME_PIXEL_BYTES];
};

struct struCPreviewSectionHeader
{
    UINT32 nMagic;
    INT32 nSlotCount;
    INT32 nMaxWidth;
    INT32 nMaxHeight;
    volatile LONG nLatestSlot; // -1 until the first frame is published
    volatile LONG nPublished;  // the number of the latest published frame
    INT32 nWriterProcessId;
    BYTE reserved[36];
};

struct struCPreviewSection
{
    struCPreviewSectionHeader header;
    struCPreviewFrameSlot slots[PREVIEW_FRAME_SLOTS];
};

#pragma pack(pop)

static_assert(sizeof(struCPreviewSectionHeader) == 64, "the section's header is 64 bytes");
static_assert(offsetof(struCPreviewSectionHeader, nLatestSlot) == 16, "nLatestSlot lies at 16");
static_assert(offsetof(struCPreviewSectionHeader, nPublished) == 20, "nPublished lies at 20");
static_assert(offsetof(struCPreviewSectionHeader, nWriterProcessId) == 24, "nWriterProcessId lies at 24");
static_assert(offsetof(struCPreviewFrameSlot, nWidth) == 4, "nWidth lies at 4");
static_assert(offsetof(struCPreviewFrameSlot, nHeight) == 8, "nHeight lies at 8");
static_assert(offsetof(struCPreviewFrameSlot, nFrameNumber) == 12, "nFrameNumber lies at 12");
static_assert(offsetof(struCPreviewFrameSlot, dTime) == 16, "dTime lies at 16");
static_assert(offsetof(struCPreviewFrameSlot, pixels) == 64, "a slot's pixels start at 64");
static_assert(sizeof(struCPreviewFrameSlot) == 64 + 1280 * 960 * 4, "a slot is 64 bytes and 1280 x 960 pixels");
static_assert(offsetof(struCPreviewSection, slots) == 64, "the slots follow the header");
const size_t PREVIEW_SECTION_SIZE = sizeof(struCPreviewSection);
static_assert(PREVIEW_SECTION_SIZE == 64 + 2 * (64 + 1280 * 960 * 4), "the section is a header and two slots");

// The section's name for a writer process and the window it shows in.
inline void PreviewSectionName(wchar_t (&name)[64], DWORD writerProcessId, HWND window)
{
    _snwprintf(name, 63, PREVIEW_SECTION_NAME_FORMAT, static_cast<unsigned long>(writerProcessId),
               static_cast<unsigned>(reinterpret_cast<UINT_PTR>(window) & 0xFFFFFFFFu));
    name[63] = 0;
}

// The writer's side: makes a new section's header (its pages come zeroed), the magic last, so
// that a reader takes the section only once the header is complete.
inline void InitPreviewSection(struCPreviewSection& section, DWORD writerProcessId)
{
    section.header.nSlotCount = PREVIEW_FRAME_SLOTS;
    section.header.nMaxWidth = PREVIEW_FRAME_MAX_WIDTH;
    section.header.nMaxHeight = PREVIEW_FRAME_MAX_HEIGHT;
    section.header.nWriterProcessId = static_cast<INT32>(writerProcessId);
    ::InterlockedExchange(&section.header.nLatestSlot, -1);
    ::InterlockedExchange(&section.header.nPublished, 0);
    ::MemoryBarrier();
    section.header.nMagic = PREVIEW_SECTION_MAGIC;
}

// One frame as the reader copied it out.
struct PreviewFrame
{
    int width = 0, height = 0, number = 0;
    double time = 0;
    std::vector<BYTE> pixels; // width x height x 4, top-down
};

// The writer's side: fills the slot that is not the latest and publishes it. `row(y, out)` writes
// row y (top-down) of `width` pixels as 32-bit blue, green, red, unused into `out`.
template <class RowWriter>
inline bool PublishPreviewFrame(struCPreviewSection& section, int width, int height, double time, RowWriter row)
{
    if (width <= 0 || height <= 0 || width > PREVIEW_FRAME_MAX_WIDTH || height > PREVIEW_FRAME_MAX_HEIGHT) return false;
    const LONG latest = section.header.nLatestSlot;
    const LONG target = latest == 0 ? 1 : 0;
    struCPreviewFrameSlot& slot = section.slots[target];
    ::InterlockedIncrement(&slot.nSequence); // odd: being written
    slot.nWidth = width;
    slot.nHeight = height;
    slot.dTime = time;
    slot.nFrameNumber = section.header.nPublished + 1;
    for (int y = 0; y < height; ++y) row(y, slot.pixels + static_cast<size_t>(y) * width * 4);
    ::InterlockedIncrement(&slot.nSequence); // even: whole
    ::InterlockedExchange(&section.header.nLatestSlot, target);
    ::InterlockedIncrement(&section.header.nPublished);
    return true;
}

// The reader's side: copies the latest whole frame. A copy that a write overtook is tried again,
// a few times at most; false when no whole frame could be had (none published yet, a bad header,
// or a writer that keeps overtaking), and the caller keeps what it showed.
inline bool ReadLatestPreviewFrame(const struCPreviewSection& section, PreviewFrame& frame)
{
    const int kAttempts = 4;
    if (section.header.nMagic != PREVIEW_SECTION_MAGIC || section.header.nSlotCount != PREVIEW_FRAME_SLOTS)
        return false;
    for (int attempt = 0; attempt < kAttempts; ++attempt)
    {
        ::MemoryBarrier();
        const LONG latest = section.header.nLatestSlot;
        if (latest < 0 || latest >= PREVIEW_FRAME_SLOTS) return false;
        const struCPreviewFrameSlot& slot = section.slots[latest];
        const LONG before = slot.nSequence;
        ::MemoryBarrier();
        if (before & 1) continue;
        const int width = slot.nWidth, height = slot.nHeight;
        if (width <= 0 || height <= 0 || width > PREVIEW_FRAME_MAX_WIDTH || height > PREVIEW_FRAME_MAX_HEIGHT) continue;
        frame.pixels.resize(static_cast<size_t>(width) * height * 4);
        memcpy(frame.pixels.data(), slot.pixels, frame.pixels.size());
        frame.width = width;
        frame.height = height;
        frame.number = slot.nFrameNumber;
        frame.time = slot.dTime;
        ::MemoryBarrier();
        if (slot.nSequence == before) return true;
    }
    return false;
}
