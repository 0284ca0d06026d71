// The document's answers about converted songs and the shared tables.
#include "cadenzo_doc.h"

namespace cadenzo {

namespace {

// (notes - dropped) x 100 / notes; -1 without notes.
int32_t KeptPercent(uint32_t notes, uint32_t dropped)
{
    if (notes == 0)
        return -1;
    // 64-bit signed arithmetic keeps the product from overflowing and the difference from
    // wrapping. With 200 notes and 50 dropped the result is 75; with 3 and 1 it is 66, as the
    // division cuts off the fraction.
    return static_cast<int32_t>((int64_t{notes} - int64_t{dropped}) * 100 / int64_t{notes});
}

}  // namespace

// Song queries answer from the song slot of any index, listed or not.
const ConvertedSong* CCadenzoDoc::SongAt(int index) const
{
    const int resolved = index == kCurrentFile ? m_nCurrent : index;
    // The limit is the slot count, not the file count: a file added but not yet converted may have
    // no slot and gives null.
    if (resolved < 0 || static_cast<std::size_t>(resolved) >= m_Songs.size())
        return nullptr;
    const std::optional<ConvertedSong>& song = m_Songs[static_cast<std::size_t>(resolved)];
    // The pointer leads into m_Songs and is good only until the slots are resized, swapped or
    // converted again.
    return song ? &*song : nullptr;
}

const ConvertedSong* CCadenzoDoc::ListedSong(int index) const
{
    const int resolved = ResolveIndex(index);
    // The test for -1 must come before SongAt, which would take -1 as the current file.
    return resolved < 0 ? nullptr : SongAt(resolved);
}

bool CCadenzoDoc::HasMidiSong(int index) const
{
    const int resolved = index == kCurrentFile ? m_nCurrent : index;
    // SongAt also answers for slots without a listed file, hence the test for an empty list. It
    // also rejects indexes out of range before m_SourceKinds is read.
    return !m_Files.empty() && SongAt(resolved) != nullptr &&
           m_SourceKinds[static_cast<std::size_t>(resolved)] == kSourceMidi;
}

int32_t CCadenzoDoc::GetEventCount(int index) const
{
    const ConvertedSong* song = ListedSong(index);
    return song == nullptr ? -1 : static_cast<int32_t>(song->EventCount());
}

// Returns 0 without a song, where the neighbouring counts return -1. A song of 250 ticks gives
// 4000 ms.
uint32_t CCadenzoDoc::GetPlayTime(int index) const
{
    const ConvertedSong* song = SongAt(index);
    // The time the song plays, 16 ms a tick.
    return song == nullptr ? 0 : song->tick_count * kTickMilliseconds;
}

int32_t CCadenzoDoc::GetPolyphonyKept(int index) const
{
    const ConvertedSong* song = SongAt(index);
    return song == nullptr ? -1 : KeptPercent(song->notes, song->dropped_polyphony);
}

int32_t CCadenzoDoc::GetChannelKept(int index) const
{
    const ConvertedSong* song = SongAt(index);
    return song == nullptr ? -1 : KeptPercent(song->notes, song->dropped_channel);
}

int32_t CCadenzoDoc::GetStolenCount(int index) const
{
    const ConvertedSong* song = SongAt(index);
    // A song without notes answers -1, as KeptPercent does, so 0 means that notes exist and none
    // was stolen.
    if (song == nullptr || song->notes == 0)
        return -1;
    return static_cast<int32_t>(song->stolen);
}

std::optional<ConvertedSong> CCadenzoDoc::CopySong(int index) const
{
    const ConvertedSong* song = ListedSong(index);
    if (song == nullptr)
        return std::nullopt;
    return *song;
}

uint32_t CCadenzoDoc::GetInstrumentCount() const
{
    return static_cast<uint32_t>(m_Context.Instruments().size());
}

std::vector<InstrumentRecord> CCadenzoDoc::CopyInstrumentTable() const
{
    return m_Context.Instruments();
}

uint32_t CCadenzoDoc::GetDrumCount() const { return static_cast<uint32_t>(m_Context.Drums().size()); }

std::vector<uint8_t> CCadenzoDoc::CopyDrumList() const { return m_Context.Drums(); }

// Hands over the complete shared tables, not just the entries this song uses, because its events
// name instruments by their index in the whole table.
std::optional<PreviewPlayBlock> CCadenzoDoc::BuildPlayBlock() const
{
    const ConvertedSong* song = ListedSong(kCurrentFile);
    if (song == nullptr)
        return std::nullopt;
    PreviewPlayBlock block;
    block.instruments = m_Context.Instruments();
    block.drums = m_Context.Drums();
    block.song = *song;
    return block;
}

}  // namespace cadenzo
