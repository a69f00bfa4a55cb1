// Between the caller's PGCs and the IFO tables: validation and VOB collection before the first
// pass, then cells from chapter times and the completed stream attributes after it.
#include "dvd/AuthorFile.h"
#include "dvd/AuthorModel.h"

#include <cstdlib>

namespace
{
// Indexed by the bit number of an entryMask; the first two names stay empty because
// ValidatePgcGroup tests bits 2 to 7 only.
const char* const kEntryNames[8] = {"", "", "title", "root", "subtitle", "audio", "angle", "ptt"};
const char* const kDomainNames[3] = {"VTS", "VTSM", "VMGM"};

const char* DomainName(int domain) { return domain >= 0 && domain <= 2 ? kDomainNames[domain] : "VTS"; }

// Sources whose vob is still null match nothing, so two unresolved sources do not count as shared.
// The answer means something only after CollectVobs has set the pointers.
bool SharesVob(const struAuthorPgc& a, const struAuthorPgc& b)
{
    for (const struAuthorSource& x : a.sources)
        for (const struAuthorSource& y : b.sources)
            if (x.vob && x.vob == y.vob) return true;
    return false;
}

// Gives palette-less PGCs the palette of a PGC they share a VOB with, until nothing changes.
void SharePalettes(std::vector<std::unique_ptr<struAuthorPgc>>& pgcs)
{
    // A palette can travel through a chain of PGCs, so one pass may not be enough: if only the
    // last of three has one and shares a VOB with the second, which shares another with the first,
    // the first gets it in the second pass. The loop ends because each change fills an empty
    // palette and none is taken away.
    for (bool changed = true; changed;)
    {
        changed = false;
        for (size_t i = 0; i < pgcs.size(); ++i)
            for (size_t j = 0; j < pgcs.size(); ++j)
                if (i != j && pgcs[i]->palette && !pgcs[j]->palette && SharesVob(*pgcs[i], *pgcs[j]))
                {
                    // Both PGCs now hold the same palette object, which lets CollectVobs compare
                    // the pointers before the contents.
                    pgcs[j]->palette = pgcs[i]->palette;
                    changed = true;
                }
    }
}

// The VOBU nearest to time t: -1 before the first VOBU, the count at or after the last one's end.
int FindVobu(const struAuthorVob& vob, int64_t t)
{
    const std::vector<struAuthorVobu>& vobus = vob.vobus;
    int count = static_cast<int>(vobus.size());
    // For a VOB without VOBUs 0 is also the count, so callers that test index < count treat it as
    // past the end.
    if (count == 0) return 0;
    if (t < vobus[0].startTime) return -1;
    if (t >= vobus[count - 1].endTime) return count;
    int low = 0, high = count - 1, i = -1; // the last VOBU starting at or before t
    while (low <= high)
    {
        int middle = low + (high - low) / 2;
        if (vobus[middle].startTime <= t)
        {
            i = middle;
            low = middle + 1;
        }
        else
        {
            high = middle - 1;
        }
    }
    // Moves on only if the next start is strictly closer; a tie stays with the earlier VOBU. With
    // starts at 0 and 45000, t = 22500 gives VOBU 0 and t = 22501 gives VOBU 1. In the last VOBU
    // there is no next start, so the result stays there however near t is to its end.
    if (i >= 0 && i + 1 < count && std::llabs(t - vobus[i + 1].startTime) < std::llabs(t - vobus[i].startTime)) ++i;
    return i;
}

// Turns a FindVobu result into a cell number counted from 1. Before the first VOBU it gives cell
// 1, at or after the end one more than the last cell, which serves as an exclusive end. It reads
// cellId and cellCount, so the VOB's cells must be numbered first.
int CellNumberAt(const struAuthorVob& vob, int index)
{
    if (index < 0) return 1;
    if (index >= static_cast<int>(vob.vobus.size())) return vob.cellCount + 1;
    return vob.vobus[index].cellId - vob.vobId * 256;
}

// Formats and channels both count from 1, with eight channels to a format: format 2, channel 3
// gives (2 - 1) * 8 + 3 - 1 = 10.
int StreamIndex(int format, int channel) { return (format - 1) * 8 + channel - 1; }

// Scores from 0 to 5 how well a slot suits a stream. A field unset on both sides counts as equal,
// too.
int MatchingFields(const struAuthorAudioAttr& slot, int format, const struAuthorStream& stream)
{
    int equal = 0;
    equal += slot.format.value == format;
    equal += slot.quantization.value == stream.quantization.value;
    equal += slot.surround.value == stream.surround.value;
    equal += slot.channels.value == stream.channels.value;
    equal += slot.samplingRate.value == stream.samplingRate.value;
    return equal;
}
} // namespace

// A VOBU with video is its own next and previous one. Without any in that direction, next holds
// the VOBU count and previous holds -1, so callers must check before indexing. For three VOBUs of
// which only the middle one has video, next is 1, 1, 3 and previous is -1, 1, 1.
void AuthorIndexVideoVobus(const struAuthorVob& vob, std::vector<int>& next, std::vector<int>& previous)
{
    const int count = static_cast<int>(vob.vobus.size());
    next.assign(static_cast<size_t>(count), count);
    previous.assign(static_cast<size_t>(count), -1);
    for (int i = count - 1, nearest = count; i >= 0; --i)
    {
        if (vob.vobus[i].hasVideo) nearest = i;
        next[i] = nearest;
    }
    for (int i = 0, nearest = -1; i < count; ++i)
    {
        if (vob.vobus[i].hasVideo) nearest = i;
        previous[i] = nearest;
    }
}

AuthorPalette AuthorDefaultPalette()
{
    AuthorPalette palette;
    palette.fill(0x01000000);
    return palette;
}

// Logs each bad entry as it is found but fails only at the end, with the first error, so that one
// run shows them all. On the way it also changes the PGCs: still times, chapter flags and the
// group's entry count.
void ValidatePgcGroup(struAuthorPgcGroup& group, int domain)
{
    // One bit per entry name: titles may have none, a titleset menu has bits 3 to 7 (0xF8, root to
    // ptt), and the remaining domain only bit 2 (0x04, title).
    const int allowed = domain == AUTHOR_DOMAIN_TITLES ? 0 : domain == AUTHOR_DOMAIN_TITLESET_MENU ? 0xF8 : 0x04;
    int used = 0;
    std::string firstError;
    group.entryPgcCount = 0;
    for (size_t i = 0; i < group.pgcs.size(); ++i)
    {
        struAuthorPgc& pgc = *group.pgcs[i];
        const int number = static_cast<int>(i + 1);
        // With no commands to run afterwards, the PGC holds on its last cell: a still time of 255
        // means an endless still in DVD-Video. This replaces a still time the cell already had.
        if (!pgc.sources.empty() && pgc.postCommands.empty() && !pgc.sources.back().cells.empty())
            pgc.sources.back().cells.back().stillTime = 255;
        for (int bit = 2; bit < 8; ++bit)
        {
            if (!(pgc.entryMask & (1 << bit))) continue;
            std::string error;
            // The duplicate test comes first, and a forbidden entry is marked as used as well. A
            // second forbidden "root" is therefore reported as a duplicate, not as forbidden
            // again.
            if (used & (1 << bit))
                error = AuthorFormat("ERR:  Multiple definitions for entry %s, 2nd occurance in PGC #%d\n",
                                     kEntryNames[bit], number);
            else if (!(allowed & (1 << bit)))
                error = AuthorFormat("ERR:  Entry %s is not allowed for menu type %s\n", kEntryNames[bit],
                                     DomainName(domain));
            if (!error.empty())
            {
                AuthorLog(AUTHOR_LOG_ERROR, "%s", error.c_str());
                if (firstError.empty()) firstError = error;
            }
            used |= 1 << bit;
        }
        bool firstWithEntries = true;
        for (struAuthorSource& source : pgc.sources)
        {
            if (source.cells.empty())
            {
                AuthorLog(AUTHOR_LOG_WARNING, "WARN: Source has no cells (%s) in PGC %d\n", source.fileName.c_str(),
                          number);
                continue;
            }
            // The PGC's first cell must open a chapter, because AssignCells counts programs and
            // chapters only at entries of kind 1 or 2. Sources without cells are passed over, so
            // the flag may land in a later source.
            if (firstWithEntries && source.cells.front().kind != 1)
            {
                AuthorLog(AUTHOR_LOG_WARNING,
                          "WARN: First cell is not marked as a chapter in PGC %d, setting chapter flag\n", number);
                source.cells.front().kind = 1;
            }
            firstWithEntries = false;
        }
        // Counts PGCs, not entries: a PGC that serves as both root and audio menu adds one.
        if (pgc.entryMask) ++group.entryPgcCount;
    }
    if (!firstError.empty()) AuthorFailLogged(firstError);
}

// Makes one VOB for each distinct file name and points the sources at it, then sees that each PGC
// has a palette. The set owns the VOBs through unique_ptr, so the raw pointers in the sources stay
// valid while the list grows.
void CollectVobs(struAuthorPgcGroup& group)
{
    struAuthorVobSet& set = group.vobSet;
    for (std::unique_ptr<struAuthorPgc>& pgc : group.pgcs)
    {
        for (struAuthorSource& source : pgc->sources)
        {
            source.vob = nullptr;
            // Names are compared as plain text, so two spellings of one path become two VOBs.
            for (std::unique_ptr<struAuthorVob>& vob : set.vobs)
                if (vob->fileName == source.fileName)
                {
                    source.vob = vob.get();
                    break;
                }
            if (!source.vob)
            {
                set.vobs.emplace_back(new struAuthorVob);
                set.vobs.back()->fileName = source.fileName;
                // The number is the VOB's position counted from 1, taken after the append;
                // AssignCells builds the cell ids from it.
                set.vobs.back()->vobId = static_cast<int>(set.vobs.size());
                source.vob = set.vobs.back().get();
            }
        }
    }

    SharePalettes(group.pgcs);
    // Hands out one default at a time and spreads it before looking for the next PGC without a
    // palette. PGCs linked by common VOBs thus end up with the same default object instead of one
    // each.
    for (;;)
    {
        struAuthorPgc* without = nullptr;
        for (std::unique_ptr<struAuthorPgc>& pgc : group.pgcs)
            if (!pgc->palette)
            {
                without = pgc.get();
                break;
            }
        if (!without) break;
        without->palette = std::make_shared<AuthorPalette>(AuthorDefaultPalette());
        SharePalettes(group.pgcs);
    }
    // Two PGCs with their own, different palettes over a common VOB are only reported; both keep
    // what they have.
    for (size_t i = 0; i < group.pgcs.size(); ++i)
        for (size_t j = i + 1; j < group.pgcs.size(); ++j)
            if (group.pgcs[i]->palette != group.pgcs[j]->palette &&
                *group.pgcs[i]->palette != *group.pgcs[j]->palette && SharesVob(*group.pgcs[i], *group.pgcs[j]))
                AuthorLog(AUTHOR_LOG_WARNING, "WARN: Conflict in colormap between PGC %d and %d\n",
                          static_cast<int>(i + 1), static_cast<int>(j + 1));
}

// Works in three rounds: mark the VOBUs where a cell must begin, number the cells of each VOB,
// then express the entries as cell numbers. The rounds cannot be merged, because PGCs that share a
// VOB cut it at each other's times, and a number is final only when all cuts are known.
// CollectVobs must have run and the VOBU times must be filled in.
void AssignCells(struAuthorPgcGroup& group)
{
    struAuthorVobSet& set = group.vobSet;
    std::vector<std::vector<char>> marks(set.vobs.size());
    for (size_t v = 0; v < set.vobs.size(); ++v) marks[v].assign(set.vobs[v]->vobus.size(), 0);
    // The result is used directly as an index into marks, so each source must point to a VOB of
    // this very set, as CollectVobs leaves it.
    auto vobIndex = [&](const struAuthorVob* vob)
    {
        for (size_t v = 0; v < set.vobs.size(); ++v)
            if (set.vobs[v].get() == vob) return static_cast<int>(v);
        return -1;
    };

    for (size_t p = 0; p < group.pgcs.size(); ++p)
    {
        for (struAuthorSource& source : group.pgcs[p]->sources)
        {
            const struAuthorVob& vob = *source.vob;
            std::vector<char>& mark = marks[vobIndex(source.vob)];
            const int count = static_cast<int>(vob.vobus.size());
            // Entry times count from the start of the VOB, while VOBU times may begin elsewhere.
            // If the first VOBU starts at 27000, an entry at 90000 is looked up at 117000.
            const int64_t origin = count ? vob.vobus[0].startTime : 0;
            // Neither a VOBU index nor the -1 that FindVobu can return, so the first entry never
            // looks like a continuation.
            int previousEnd = -2;
            for (size_t c = 0; c < source.cells.size(); ++c)
            {
                struAuthorCellEntry& entry = source.cells[c];
                int start = FindVobu(vob, entry.start + origin);
                if (start >= 0 && start < count)
                {
                    mark[start] = 1;
                    // An open GOP needs pictures from before it. That does no harm when the
                    // previous entry of this source ended right here, so the warning is kept for
                    // jumps.
                    if (vob.vobus[start].leadingFields && start != previousEnd)
                        AuthorLog(AUTHOR_LOG_WARNING, "WARN: GOP is not closed on cell %d of source %s of pgc %d\n",
                                  static_cast<int>(c + 1), source.fileName.c_str(), static_cast<int>(p + 1));
                }
                // A negative end time means up to the end of the VOB. The end is exclusive: the
                // VOBU found there is marked because it is the first one after the cell and has to
                // open another.
                int end = count;
                if (entry.end >= 0)
                {
                    end = FindVobu(vob, entry.end + origin);
                    if (end >= 0 && end < count) mark[end] = 1;
                }
                entry.startVobu = start;
                entry.endVobu = end;
                previousEnd = end;
            }
        }
    }

    for (size_t v = 0; v < set.vobs.size(); ++v)
    {
        struAuthorVob& vob = *set.vobs[v];
        std::vector<struAuthorVobu>& vobus = vob.vobus;
        vob.cellFirstVobus.clear();
        // Makes numbering start at 1 at the first VOBU, even if the first entry begins later. With
        // entries only from VOBU 10 on, VOBUs 0 to 9 form cell 1 and the first entry starts at
        // cell 2.
        if (!vobus.empty()) marks[v][0] = 1;
        int cell = 0, first = 0;
        for (size_t i = 0; i < vobus.size(); ++i)
        {
            if (marks[v][i])
            {
                ++cell;
                first = static_cast<int>(i);
                vob.cellFirstVobus.push_back(first);
            }
            // VOB number and cell number share one value: cell 3 of VOB 2 is 2 * 256 + 3 = 515.
            // CellNumberAt takes it apart again.
            vobus[i].cellId = vob.vobId * 256 + cell;
            vobus[i].firstVobuOfCell = first;
        }
        vob.cellCount = cell;
        // A cell number of 256 would spill into the VOB part of the id: cell 256 of VOB 1 would
        // give 512, the base value of VOB 2.
        if (cell >= 256) AuthorFail("ERR:  VOB %s has too many cells (%d, 256 allowed)\n", vob.fileName.c_str(), cell);
        int last = static_cast<int>(vobus.size()) - 1;
        // Goes backwards because a cell's last VOBU is known only from the change of id behind it;
        // last must move before it is stored for this VOBU.
        for (int i = last; i >= 0; --i)
        {
            if (i < last && vobus[i].cellId != vobus[i + 1].cellId) last = i;
            vobus[i].lastVobuOfCell = last;
        }
        AuthorIndexVideoVobus(vob, vob.nextVideoVobu, vob.previousVideoVobu);
    }

    for (size_t p = 0; p < group.pgcs.size(); ++p)
    {
        struAuthorPgc& pgc = *group.pgcs[p];
        pgc.cellCount = pgc.programCount = pgc.chapterCount = 0;
        for (struAuthorSource& source : pgc.sources)
        {
            for (struAuthorCellEntry& entry : source.cells)
            {
                // The entry covers the cells from firstCell up to, but not including, endCell. In
                // a VOB of 30 VOBUs cut at 0, 10 and 20, an entry from VOBU 10 to the end gets 2
                // and 4, that is cells 2 and 3.
                entry.firstCell = CellNumberAt(*source.vob, entry.startVobu);
                entry.endCell = CellNumberAt(*source.vob, entry.endVobu);
                if (entry.endCell < entry.firstCell)
                    entry.endCell = entry.firstCell; // times out of order cover nothing
                pgc.cellCount += entry.endCell - entry.firstCell;
                // An entry counts as one program however many cells it was split into, and one
                // that covers no cell counts as none. Kind 1 is both program and chapter, kind 2 a
                // program only.
                if (entry.endCell > entry.firstCell && (entry.kind == 1 || entry.kind == 2))
                {
                    ++pgc.programCount;
                    if (entry.kind == 1) ++pgc.chapterCount;
                }
            }
        }
        if (pgc.programCount >= 256)
            AuthorFail("ERR:  PGC %d has too many programs (%d, 256 allowed)\n", static_cast<int>(p + 1),
                       pgc.programCount);
    }
}

// Needs the streams of all VOBs to be known. A value of 0 means not detected; the defaults have to
// be in place before the log lines at the end, which index the name tables with value - 1.
void FinishAttributes(struAuthorVobSet& set, int domain)
{
    if (!set.mpegVersion.value)
    {
        AuthorLog(AUTHOR_LOG_WARNING, "WARN: video mpeg version was not autodetected\n");
        set.mpegVersion.value = AUTHOR_MPEG2;
    }
    if (!set.resolution.value)
    {
        AuthorLog(AUTHOR_LOG_WARNING, "WARN: video resolution was not autodetected\n");
        set.resolution.value = 1;
    }
    if (!set.tvSystem.value)
    {
        AuthorLog(AUTHOR_LOG_WARNING, "WARN: video format was not autodetected\n");
        set.tvSystem.value = AUTHOR_NTSC;
    }
    if (!set.aspect.value)
    {
        AuthorLog(AUTHOR_LOG_WARNING, "WARN: aspect ratio was not autodetected\n");
        set.aspect.value = AUTHOR_ASPECT_4_3;
    }
    // Comes after the default above, so an assumed 4:3 gets the restriction as well. It replaces
    // any earlier setting.
    if (set.aspect.value == AUTHOR_ASPECT_4_3) set.displayRestrictions = 3;

    // With the channel in the outer loop, new slots are ordered by channel first and format
    // second: channel 1 of each format comes before any channel 2.
    for (int channel = 1; channel <= 8; ++channel)
    {
        for (int format = AUTHOR_AUDIO_AC3; format <= AUTHOR_AUDIO_DTS; ++format)
        {
            const int index = StreamIndex(format, channel);
            const struAuthorStream* stream = nullptr;
            // The first VOB that has data in this stream supplies its attributes; later VOBs are
            // not compared here.
            for (const std::unique_ptr<struAuthorVob>& vob : set.vobs)
                if (!vob->streams[index].timeline.empty())
                {
                    stream = &vob->streams[index];
                    break;
                }
            if (!stream) continue;
            struAuthorAudioAttr* slot = nullptr;
            for (struAuthorAudioAttr& candidate : set.audio)
                if (candidate.streamNumber == channel && candidate.format.value == format) slot = &candidate;
            if (!slot)
            {
                // No slot carries this stream yet, so the free slot (stream number 0) that agrees
                // in the most fields is taken. Starting at -1 lets even a slot with no agreement
                // win, and the strict comparison leaves ties to the earlier slot.
                int best = -1;
                for (struAuthorAudioAttr& candidate : set.audio)
                    if (!candidate.streamNumber && MatchingFields(candidate, format, *stream) > best)
                    {
                        best = MatchingFields(candidate, format, *stream);
                        slot = &candidate;
                    }
            }
            if (!slot)
            {
                // The loop goes on after a stream is left out, since a later one may already have
                // its slot.
                if (set.audio.size() >= AUTHOR_MAX_AUDIO_SLOTS)
                {
                    AuthorLog(AUTHOR_LOG_WARNING, "WARN: too many audio streams; %s stream %d is left out\n",
                              AuthorTables::audioFormat.names[format - 1], channel);
                    continue;
                }
                set.audio.emplace_back();
                slot = &set.audio.back();
            }
            UpdateAttribute(slot->format, format, "audio format", AuthorTables::audioFormat);
            // Stored counting from 1, which keeps 0 free to mean an unused slot.
            slot->streamNumber = channel;
            UpdateAttribute(slot->quantization, stream->quantization.value, "audio quantization",
                            AuthorTables::quantization);
            UpdateAttribute(slot->surround, stream->surround.value, "surround", AuthorTables::surround);
            UpdateAttribute(slot->channels, stream->channels.value, "number of channels", AuthorTables::channels);
            UpdateAttribute(slot->samplingRate, stream->samplingRate.value, "sampling rate",
                            AuthorTables::samplingRate);
        }
    }
    for (size_t i = 0; i < set.audio.size(); ++i)
    {
        struAuthorAudioAttr& slot = set.audio[i];
        if (!slot.format.value)
        {
            AuthorLog(AUTHOR_LOG_WARNING, "WARN: audio stream %d was not autodetected\n", static_cast<int>(i + 1));
            slot.format.value = AUTHOR_AUDIO_MPEG;
        }
        // The fallbacks depend on the format, so an undetected format has to be settled first.
        // Slots without a stream are filled in as well, which leaves none of these fields at 0.
        int quantization = 4, channels = 6;
        if (slot.format.value == AUTHOR_AUDIO_MPEG)
            quantization = 2, channels = 2;
        else if (slot.format.value == AUTHOR_AUDIO_LPCM)
            quantization = 1, channels = 2;
        if (!slot.quantization.value) slot.quantization.value = quantization;
        if (!slot.channels.value) slot.channels.value = channels;
        if (!slot.samplingRate.value) slot.samplingRate.value = 1;
    }

    // Subpicture streams follow the audio streams from index 32 on. Index 35 is i = 3 and gets
    // stream number 4, again counted from 1 so that 0 marks a free slot.
    for (int i = 0; i < 32; ++i)
    {
        bool used = false;
        for (const std::unique_ptr<struAuthorVob>& vob : set.vobs)
            used = used || !vob->streams[32 + i].timeline.empty();
        if (!used) continue;
        bool carried = false;
        // A stream that already has a slot keeps it; without this test it would take a second one.
        for (const struAuthorSubpictureAttr& slot : set.subpictures) carried = carried || slot.streamNumber == i + 1;
        if (carried) continue;
        struAuthorSubpictureAttr* slot = nullptr;
        for (struAuthorSubpictureAttr& candidate : set.subpictures)
            if (!candidate.streamNumber)
            {
                slot = &candidate;
                break;
            }
        if (!slot)
        {
            // Unlike audio, a subpicture stream beyond the limit is dropped without a message.
            if (set.subpictures.size() >= AUTHOR_MAX_SUBPICTURE_SLOTS) continue;
            set.subpictures.emplace_back();
            slot = &set.subpictures.back();
        }
        slot->streamNumber = i + 1;
    }

    AuthorLog(AUTHOR_LOG_INFO, "INFO: Generating %s with the following video attributes:\n", DomainName(domain));
    AuthorLog(AUTHOR_LOG_INFO, "INFO: MPEG version: %s\n", AuthorTables::mpegVersion.names[set.mpegVersion.value - 1]);
    AuthorLog(AUTHOR_LOG_INFO, "INFO: TV standard: %s\n", AuthorTables::tvSystem.names[set.tvSystem.value - 1]);
    AuthorLog(AUTHOR_LOG_INFO, "INFO: Aspect ratio: %s\n", AuthorTables::aspect.names[set.aspect.value - 1]);
    // Indexed by the resolution value itself; entry 0 is only filler, since the resolution is at
    // least 1 by now.
    static const int kWidths[5] = {720, 720, 704, 352, 352};
    int height = set.resolution.value == 4 ? 240 : 480;
    // PAL has 6/5 of the NTSC lines: 480 becomes 576 and 240 becomes 288.
    if (set.tvSystem.value == AUTHOR_PAL) height = height * 6 / 5;
    AuthorLog(AUTHOR_LOG_INFO, "INFO: Resolution: %dx%d\n", kWidths[set.resolution.value], height);
    for (size_t i = 0; i < set.audio.size(); ++i)
    {
        const struAuthorAudioAttr& slot = set.audio[i];
        if (!slot.streamNumber)
        {
            AuthorLog(AUTHOR_LOG_WARNING, "WARN: Audio ch %d is not used!\n", static_cast<int>(i));
            continue;
        }
        // The text has no line end yet: the calls below add the surround mark, the language and
        // the newline. A log sink therefore receives one line in several pieces.
        AuthorLog(AUTHOR_LOG_INFO, "INFO: Audio ch %d format: %s/%s, %s %s", static_cast<int>(i),
                  AuthorTables::audioFormat.names[slot.format.value - 1],
                  AuthorTables::channels.names[slot.channels.value - 1],
                  AuthorTables::samplingRate.names[slot.samplingRate.value - 1],
                  AuthorTables::quantization.names[slot.quantization.value - 1]);
        if (slot.surround.value) AuthorLog(AUTHOR_LOG_INFO, ", surround");
        if (slot.language[0]) AuthorLog(AUTHOR_LOG_INFO, ", '%c%c'", slot.language[0], slot.language[1]);
        AuthorLog(AUTHOR_LOG_INFO, "\n");
    }
}

// Expands the entries into single cells in playing order, using the cell numbers and first VOBUs
// left by AssignCells. A cell used by two entries is listed twice.
std::vector<AuthorPgcCell> AuthorListPgcCells(const struAuthorPgc& pgc)
{
    std::vector<AuthorPgcCell> cells;
    for (const struAuthorSource& source : pgc.sources)
    {
        const struAuthorVob* vob = source.vob;
        if (!vob) continue;
        for (const struAuthorCellEntry& entry : source.cells)
        {
            for (int c = entry.firstCell; c < entry.endCell; ++c)
            {
                // Cell numbers count from 1, and cellFirstVobus has one element for each existing
                // cell; any other number is skipped before it is used as an index.
                if (c < 1 || c > static_cast<int>(vob->cellFirstVobus.size())) continue;
                int first = vob->cellFirstVobus[c - 1];
                AuthorPgcCell cell;
                cell.vob = vob;
                cell.cellNumber = c;
                cell.firstVobu = first;
                cell.lastVobu = vob->vobus[first].lastVobuOfCell;
                // An entry's still belongs after its whole span, so of cells 2 and 3 only cell 3
                // gets it; otherwise playback would also stop at cuts made for other PGCs.
                cell.stillTime = c == entry.endCell - 1 ? entry.stillTime : 0;
                cells.push_back(cell);
            }
        }
    }
    return cells;
}

// Adds up the cells one by one, so gaps between them do not count and repeated cells count each
// time. Cells from 0 to 45000 and from 90000 to 135000 give 90000. Still times are not included.
int64_t AuthorPgcDuration(const struAuthorPgc& pgc)
{
    int64_t total = 0;
    for (const AuthorPgcCell& cell : AuthorListPgcCells(pgc))
        total += int64_t(cell.vob->vobus[cell.lastVobu].endTime) - cell.vob->vobus[cell.firstVobu].startTime;
    return total;
}

// Takes the end of the last VOB that has VOBUs instead of adding up sizes, so lastSector has to
// count through the whole set and not start again in each VOB. Without any VOBU the result is 0.
int AuthorVobSetSectors(const struAuthorVobSet& set)
{
    // The index is tested before it is decremented, so the unsigned counter never serves as an
    // index after passing 0.
    for (size_t v = set.vobs.size(); v-- > 0;)
        if (!set.vobs[v]->vobus.empty()) return set.vobs[v]->vobus.back().lastSector + 1;
    return 0;
}
