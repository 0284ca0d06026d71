// Reading the chunks and events of a standard MIDI file.
#include "midi_core.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>

#include "build_music_exception.h"
#include "file_bytes.h"
#include "format_text.h"
#include "midi_texts.h"

namespace cadenzo {

namespace {

constexpr std::size_t kTagBytes = 4;
// A longer header is accepted; ReadHeader skips the extra bytes.
constexpr uint32_t kMinHeaderLength = 6;
constexpr uint16_t kMaxFormat = 2;
constexpr uint16_t kSmpteDivisionBit = 0x8000;
constexpr uint8_t kMetaTempo = 0x51;
constexpr uint32_t kTempoBytes = 3;
// SMPTE "29" frames per second is 30 drop-frame: 30000/1001 frames a second.
constexpr uint32_t kSmpteDropFrame = 29;
constexpr uint32_t kMicrosecondsPerSecond = 1000000;
// Format 2 holds independent songs, each track with its own tempo changes.
constexpr uint16_t kFormatIndependentTracks = 2;
constexpr int32_t kEveryTrack = -1;

// Consumes four bytes even when the tag differs, so that the chunk length can be read next in
// either case.
bool TagIs(MidiByteReader& in, const char* tag)
{
    char got[kTagBytes];
    for (char& c : got)
        c = static_cast<char>(in.Byte());
    return std::memcmp(got, tag, kTagBytes) == 0;
}

// Data bytes of the system messages that carry no length.
int SystemDataBytes(uint8_t status)
{
    // Reached for statuses from 0xF1 up, apart from 0xF7 and 0xFF, which ReadEvent handles itself.
    switch (status) {
    case 0xF1:
    case 0xF3: return 1;
    case 0xF2: return 2;
    default: return 0;
    }
}

}  // namespace

CMIDICore::CMIDICore(IMessageBox& messages) : m_Messages(messages) { Reset(); }

void CMIDICore::Reset()
{
    m_VoiceSlots = {};
    m_Lists = MidiLists{};
    m_nMidiTick = 0;
    m_TempoChanges.clear();
    m_TrackEvents = {};
    m_nTrack = 0;
    m_nEventTick = 0;
    m_bVoicesWarned = false;
}

MidiLists CMIDICore::LoadMidiFile(const std::string& path)
{
    std::optional<FilePrefix> file = ReadWholeFile(path, kMaxMusicFileBytes);
    if (!file)
        throw CBuildMusicException(FormatText(texts::kMidiCannotOpen, path));
    return LoadMidiBytes(file->bytes, path);
}

// Header, then chunks, then timing: tempo changes in a later track can affect events of an earlier
// one, so no event gets its final tick until all chunks are read. MidiDamaged stops here, where
// the partial lists are dropped and callers get a CBuildMusicException naming the path.
MidiLists CMIDICore::LoadMidiBytes(std::span<const uint8_t> bytes, const std::string& path)
{
    m_strPath = path;
    MidiByteReader in(bytes);
    try {
        uint16_t track_count = 0;
        ReadHeader(in, track_count);
        for (m_nTrack = 0; m_nTrack < track_count; ++m_nTrack)
            ReadChunk(in);
        TimeEvents();
    } catch (const MidiDamaged&) {
        Reset();
        throw CBuildMusicException(FormatText(texts::kMidiUnknownFormat, m_strPath));
    }
    // The caller receives the lists by move, and the member is replaced because a moved-from
    // object has no dependable content.
    MidiLists lists = std::move(m_Lists);
    m_Lists = MidiLists{};
    return lists;
}

void CMIDICore::ReadHeader(MidiByteReader& in, uint16_t& track_count)
{
    const bool tagged = TagIs(in, "MThd");
    const uint32_t length = in.Word32();
    if (!tagged || length < kMinHeaderLength)
        throw MidiDamaged{};
    const uint64_t data_start = in.Position();
    const uint16_t format = in.Word16();
    track_count = in.Word16();
    const uint16_t division = in.Word16();
    if (format > kMaxFormat)
        throw MidiDamaged{};
    // Jumps by the declared length rather than by what was read. Reset comes after the header
    // checks and before any chunk adds events.
    in.Seek(data_start + length);
    Reset();
    m_nFormat = format;
    SetDivision(division);
}

// The timing before any tempo change, from the header's division. SMPTE
// timing counts frames per second x ticks per frame and ignores tempo
// events.
void CMIDICore::SetDivision(uint16_t division)
{
    m_bSmpte = (division & kSmpteDivisionBit) != 0;
    if (!m_bSmpte) {
        // Ticks per quarter note cannot be zero, as no time could be worked out from them.
        if (division == 0)
            throw MidiDamaged{};
        m_nBaseDivision = division;
        m_nBaseTempo = kDefaultTempo;
        return;
    }
    m_Messages.Show(texts::kMidiSmpteWarning);
    // The high byte is a negative frame rate in two's complement. For 0xE728 it is 256 - 231 = 25
    // frames of 40 ticks, so the division is 1000 and the tempo one second: each MIDI tick lasts 1
    // ms. With bit 15 set the rate lies between 1 and 128.
    const uint32_t fps = 256u - (division >> 8);
    const uint32_t ticks_per_frame = division & 0xFFu;
    if (ticks_per_frame == 0)
        throw MidiDamaged{};
    const bool drop_frame = fps == kSmpteDropFrame;
    m_nBaseDivision = (drop_frame ? 30u : fps) * ticks_per_frame;
    // For drop-frame, 30 frames are counted as lasting 1001000 microseconds.
    m_nBaseTempo = drop_frame ? kMicrosecondsPerSecond * 1001 / 1000 : kMicrosecondsPerSecond;
}

MidiTempoMap CMIDICore::TempoMapOf(int32_t track) const
{
    // Changes are passed on in the order they were read, so with several tracks the ticks can step
    // back where a new track begins.
    std::vector<MidiTempoChange> changes;
    for (const auto& [from, change] : m_TempoChanges) {
        if (track == kEveryTrack || from == track)
            changes.push_back(change);
    }
    return MidiTempoMap(m_nBaseDivision, m_nBaseTempo, std::move(changes));
}

// Every event gets its time from the tempo map, as MIDI players time them:
// the tempo changes of all tracks apply to every track from their tick on
// (in format 2 each track follows only its own). Then each channel's tracks
// are merged.
void CMIDICore::TimeEvents()
{
    const MidiTempoMap merged = TempoMapOf(kEveryTrack);
    std::map<int32_t, MidiTempoMap> own;
    const auto map_of = [&](int32_t track) -> const MidiTempoMap& {
        if (m_nFormat != kFormatIndependentTracks)
            return merged;
        auto it = own.find(track);
        if (it == own.end())
            it = own.emplace(track, TempoMapOf(track)).first;
        return it->second;
    };
    for (std::vector<TrackEvent>& events : m_TrackEvents) {
        for (TrackEvent& e : events)
            e.time = map_of(e.track).Microseconds(e.time);
    }
    for (int c = 0; c < kMidiChannels; ++c)
        MergeChannel(static_cast<uint8_t>(c));
    m_TrackEvents = {};
}

// Several tracks may play one channel (a piano's two hands, a kick and a
// hi-hat): their events merge in time order, events of one time in track
// order, and the voice slots follow the merged notes.
void CMIDICore::MergeChannel(uint8_t channel)
{
    std::vector<TrackEvent>& events = m_TrackEvents[channel];
    std::stable_sort(events.begin(), events.end(),
                     [](const TrackEvent& a, const TrackEvent& b) { return a.time < b.time; });
    for (const TrackEvent& e : events)
        PlayEvent(channel, e);
}

void CMIDICore::PlayEvent(uint8_t channel, const TrackEvent& event)
{
    const uint64_t tick = event.time / kMicrosecondsPerTick;
    m_nEventTick = tick > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(tick);
    switch (event.type) {
    case kMidiNoteOn: NoteOn(channel, event.value, event.velocity); break;
    case kMidiNoteOff: NoteOff(channel, event.value, event.velocity); break;
    case kMidiKeyPressure: KeyPressure(channel, event.value, event.velocity); break;
    default: AppendRecord(channel, event.type, event.value, event.velocity, 0); break;
    }
}

void CMIDICore::ReadChunk(MidiByteReader& in)
{
    in.ClearLimit();
    const bool track = TagIs(in, "MTrk");
    const uint32_t length = in.Word32();
    const uint64_t data_start = in.Position();
    const uint64_t data_end = data_start + length;
    // Delta times are relative to the start of their own track.
    m_nMidiTick = 0;
    if (track) {
        // Keeps a malformed event from reading on into the next chunk.
        in.SetLimit(data_end);
        while (!in.AtLimit())
            ReadEvent(in);
        // Reads never pass the limit, so ending short means the file ended.
        if (in.Position() != data_end)
            throw MidiDamaged{};
    } else {
        m_Messages.Show(texts::kMidiBadChunkPrefix + ("\"" + m_strPath + "\"") +
                        texts::kMidiBadChunkSuffix);
    }
    in.ClearLimit();
    // For a chunk of another kind this is what skips its content. A length reaching past the file
    // is noticed only if something is read afterwards.
    in.Seek(data_end);
}

void CMIDICore::ReadEvent(MidiByteReader& in)
{
    const uint64_t delta = in.VarLen();
    // Holds at the maximum instead of wrapping, so ticks within a track never go backwards.
    m_nMidiTick = m_nMidiTick > UINT64_MAX - delta ? UINT64_MAX : m_nMidiTick + delta;
    const uint8_t b = in.Byte();
    if (b == 0xF0 || b == 0xF7) {
        in.Skip(in.VarLen());
    } else if (b == 0xFF) {
        ReadMeta(in);
    } else if (b >= 0xF1) {
        // 0xF0, 0xF7 and 0xFF are taken by the branches above, which leaves the system messages
        // with a fixed size.
        in.Skip(static_cast<uint64_t>(SystemDataBytes(b)));
    } else {
        // Below 0xF0 the byte is either a channel status or the first data byte of an event under
        // running status.
        ReadChannelEvent(in, b);
    }
}

void CMIDICore::ReadMeta(MidiByteReader& in)
{
    const uint8_t type = in.Byte();
    const uint32_t length = in.VarLen();
    const uint64_t data_start = in.Position();
    if (type == kMetaTempo) {
        if (length < kTempoBytes)
            throw MidiDamaged{};
        // The tempo is a 24-bit count of microseconds per quarter note: 07 A1 20 gives 500000.
        uint32_t tempo = in.Byte();
        tempo = tempo << 8 | in.Byte();
        tempo = tempo << 8 | in.Byte();
        if (!m_bSmpte)
            m_TempoChanges.push_back({m_nTrack, MidiTempoChange{m_nMidiTick, tempo}});
    }
    // Going back to the start lets one Skip cover the whole content, however much was read. Skip
    // also checks the length against the chunk, which Seek does not.
    in.Seek(data_start);
    in.Skip(length);
}

void CMIDICore::ReadChannelEvent(MidiByteReader& in, uint8_t first)
{
    uint8_t data = first;
    if (first & 0x80) {
        m_nRunningStatus = first & 0xF0;
        m_nRunningChannel = first & 0x0F;
        data = in.Byte();
    }
    data &= 0x7F;
    const uint8_t channel = m_nRunningChannel;
    switch (m_nRunningStatus) {
    case 0x80: AddMidiEvent(channel, kMidiNoteOff, data, in.Byte() & 0x7F); break;
    case 0x90: AddMidiEvent(channel, kMidiNoteOn, data, in.Byte() & 0x7F); break;
    case 0xA0: AddMidiEvent(channel, kMidiKeyPressure, data, in.Byte() & 0x7F); break;
    case 0xB0: ReadController(channel, data, in.Byte() & 0x7F); break;
    case 0xC0: AddMidiEvent(channel, kMidiProgram, data, 0); break;
    case 0xE0: in.Byte(); break;
    default:  // 0xD0 channel pressure, or no status seen yet
        break;
    }
}

void CMIDICore::ReadController(uint8_t channel, uint8_t controller, uint8_t value)
{
    constexpr uint8_t kVolumeController = 7;
    constexpr uint8_t kPanController = 10;
    constexpr uint8_t kAllNotesOffController = 123;
    switch (controller) {
    case kVolumeController: AddMidiEvent(channel, kMidiVolume, VolumeAttenuation(value), 0); break;
    case kPanController: AddMidiEvent(channel, kMidiPan, PanByte(value), 0); break;
    case kAllNotesOffController: AddMidiEvent(channel, kMidiAllNotesOff, 0, 0); break;
    default: break;
    }
}

}  // namespace cadenzo
