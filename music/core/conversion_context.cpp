/*
 * Collects what the converters produce: instruments and drums in tables shared by all songs of a
 * run, and events in one song at a time. AppendEvent splits long waits and passes each piece to
 * Store, which creates the song on first use and tracks the state of each FM channel. FillerEvent
 * reads that trace to find an event that changes nothing audible. TakeSong ends a song but keeps
 * the tables, while Clear empties both.
 */
#include "conversion_context.h"

#include <algorithm>

#include "build_music_exception.h"
#include "music_texts.h"

namespace cadenzo {

namespace {

// A song starts with room for this many events and then grows geometrically,
// so long songs are not copied over and over.
constexpr std::size_t kEventGrowth = 1024;

}  // namespace

ConversionContext::ConversionContext(const InstrumentLibrary& library, IMessageBox& messages)
    : m_Library(library), m_Messages(messages)
{
}

const InstrumentRecord& ConversionContext::LibraryInstrument(uint8_t program) const
{
    // The mask keeps the index inside the 128 records: program 130 reads record 2.
    return m_Library[program & (kLibraryPrograms - 1)];
}

int ConversionContext::AddInstrument(const InstrumentRecord& record)
{
    const auto found = std::find(m_Instruments.begin(), m_Instruments.end(), record);
    if (found != m_Instruments.end())
        return static_cast<int>(found - m_Instruments.begin());
    // Only a new record can meet the limit; one already in a full table still gets its index
    // above.
    if (m_Instruments.size() >= kMaxInstruments) {
        throw CBuildMusicException(texts::kTooManyInstruments);
    }
    m_Instruments.push_back(record);
    return static_cast<int>(m_Instruments.size() - 1);
}

int ConversionContext::AddDrum(uint8_t note)
{
    // Seven bits allow at most 128 different keys, so the list needs no limit check. Note 200 is
    // stored as 72.
    const uint8_t key = note & 127;
    const auto found = std::find(m_Drums.begin(), m_Drums.end(), key);
    if (found != m_Drums.end())
        return static_cast<int>(found - m_Drums.begin());
    m_Drums.push_back(key);
    return static_cast<int>(m_Drums.size() - 1);
}

// A key-off of a channel that is already silent, or, when all six sound,
// a frequency change of channel 1 to the frequency it already plays.
MusicEvent ConversionContext::FillerEvent() const
{
    // A key-off is harmless only on a silent channel, so the first one found is used.
    for (uint8_t ch = 0; ch < kFmChannels; ++ch) {
        if (!m_Trace[ch].sounding)
            return MakeKeyOff(kMaxEventDelta, ch);
    }
    MusicEvent event;
    event.delta = kMaxEventDelta;
    event.channel = 0;
    event.key = 1;
    event.kind = kKindFrequency;
    event.block = m_Trace[0].block;
    event.fnumber = m_Trace[0].fnumber;
    return event;
}

void ConversionContext::Store(const MusicEvent& event)
{
    if (!m_Song) {
        m_Song.emplace();
        m_Song->events.reserve(kEventGrowth);
    }
    m_Song->events.push_back(event);
    ChannelTrace& trace = m_Trace[event.channel % kFmChannels];
    if (event.key == 0) {
        trace.sounding = false;
    } else if (event.kind == kKindFmNote || event.kind == kKindFrequency) {
        // A frequency change records the new pitch but does not make a silent channel sound; only
        // an FM note does.
        trace.sounding = trace.sounding || event.kind == kKindFmNote;
        trace.block = event.block;
        trace.fnumber = event.fnumber;
    }
}

void ConversionContext::AppendEvent(const MusicEvent& event)
{
    uint32_t delta = event.delta;
    // A delta of twice kMaxEventDelta plus 5 stores two fillers and then the event with delta 5. A
    // delta of exactly kMaxEventDelta is not split.
    while (delta > kMaxEventDelta) {
        Store(FillerEvent());
        delta -= kMaxEventDelta;
    }
    MusicEvent stored = event;
    stored.delta = delta;
    Store(stored);
}

void ConversionContext::AppendKeyOff(uint32_t delta, uint8_t channel)
{
    AppendEvent(MakeKeyOff(delta, channel));
}

void ConversionContext::StartSong()
{
    m_Song.reset();
    // The trace describes the song under construction, so it starts silent together with it.
    m_Trace = {};
}

ConvertedSong* ConversionContext::Song() { return m_Song ? &*m_Song : nullptr; }

std::optional<ConvertedSong> ConversionContext::TakeSong()
{
    std::optional<ConvertedSong> song = std::move(m_Song);
    // A moved-from optional still holds a value, so without this reset Song() would go on
    // returning the emptied song.
    StartSong();
    return song;
}

void ConversionContext::Clear()
{
    // Indexes returned by AddInstrument and AddDrum before this call no longer name their entries.
    m_Instruments.clear();
    m_Drums.clear();
    StartSong();
}

}  // namespace cadenzo
