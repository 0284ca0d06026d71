// Allocation of FM channels to MIDI notes, stealing by channel priority, and
// drums on MIDI channel 10.
#include "midi_convert.h"

#include <array>
#include <memory>

namespace cadenzo {

namespace {

// Applies to a MIDI channel until its first volume event.
constexpr uint8_t kInitialVolume = 120;
constexpr uint8_t kFmChannel6 = 5;

// midi_channel and slot mean something only while busy is set; KeyOff leaves their old values in
// place.
struct FmChannel {
    bool enabled = false;
    bool busy = false;
    uint8_t midi_channel = 0;
    uint16_t slot = 0;
};

struct MidiChannelState {
    uint8_t program = 0;
    uint8_t volume = kInitialVolume;
    uint8_t pan = kPanBoth;
    std::size_t cursor = 0;
};

// Runs one conversion, once: cursors, tick and counters are never rewound. Run walks the ticks
// that have events, Handle dispatches each event, and the handlers claim or release entries of
// m_Fm and emit song events through Write. The lists are held by reference and must outlive the
// object.
class MidiConversion {
public:
    MidiConversion(ConversionContext& context, const MidiLists& lists, uint32_t polyphony,
                   uint8_t channel_mask);
    std::optional<ConvertedSong> Run();

private:
    bool HandleDueEvents();  // true while some list has events left
    uint64_t NextEventTick() const;
    void Handle(uint8_t channel, const MidiEventRecord& event);
    void NoteOn(uint8_t channel, const MidiEventRecord& event);
    void DrumOn(const MidiEventRecord& event);
    void NoteOff(uint8_t channel, uint16_t slot);
    void KeyPressure(uint8_t channel, const MidiEventRecord& event);
    void AllNotesOff(uint8_t channel);
    int FreeChannel() const;                  // lowest enabled idle FM channel, -1 if none
    int StealChannel(uint8_t channel) const;  // -1 when nothing may be taken
    int Sounding(uint8_t channel, uint16_t slot) const;
    void KeyOff(int fm);
    void Write(MusicEvent event);

    ConversionContext& m_Context;
    const MidiLists& m_Lists;
    // Wider than the 32-bit parameter, so that adding one voice in NoteOn cannot wrap.
    uint64_t m_nPolyphony;
    std::array<FmChannel, kFmChannels> m_Fm{};
    std::array<MidiChannelState, kMidiChannels> m_Midi{};
    // While a drum is held no other drum starts; m_nHeldDrum is the note whose release ends that.
    bool m_bDrumHeld = false;
    uint8_t m_nHeldDrum = 0;
    uint64_t m_nTick = 0;
    // Tick of the last event written, which is the base for the next delta.
    uint64_t m_nLast = 0;
    // Only the counters are used; Run copies them into the song that the context returns.
    ConvertedSong m_Counts;
};

MidiConversion::MidiConversion(ConversionContext& context, const MidiLists& lists, uint32_t polyphony,
                               uint8_t channel_mask)
    : m_Context(context), m_Lists(lists), m_nPolyphony(polyphony)
{
    for (int i = 0; i < kFmChannels; ++i)
        m_Fm[i].enabled = (channel_mask >> i) & 1;
    // Applied after the mask so that it wins: with mask 0x3F and a drum list, FM channels 0 to 4
    // remain for notes. On the YM2612 the sixth channel gives way to the sample output.
    if (lists.HasList(kMidiDrumChannel))
        m_Fm[kFmChannel6].enabled = false;
}

std::optional<ConvertedSong> MidiConversion::Run()
{
    m_Context.StartSong();
    // Each pass handles every event due by its tick; the next pass starts at
    // the next tick that has an event, which is what stepping one tick at a
    // time would reach with nothing to do in between.
    while (HandleDueEvents())
        m_nTick = NextEventTick();
    // The length is one tick past the last event, so a last event at tick 100 gives 101. A last
    // event at the 32-bit maximum would overflow the field, hence the cap below.
    ++m_nTick;
    std::optional<ConvertedSong> song = m_Context.TakeSong();
    if (!song)
        return song;
    song->tick_count = m_nTick > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(m_nTick);
    song->notes = m_Counts.notes;
    song->dropped_polyphony = m_Counts.dropped_polyphony;
    song->dropped_channel = m_Counts.dropped_channel;
    song->stolen = m_Counts.stolen;
    // Also 1 when the channel mask switched the channel off, not just when drums took it.
    song->channel6_off = m_Fm[kFmChannel6].enabled ? 0 : 1;
    return song;
}

// Within a tick the MIDI channels are served in ascending order, each with all its due events, so
// lower channels get first pick of the idle FM channels. Every due event is consumed before
// returning, which means the next event tick is later than m_nTick and the loop in Run advances.
bool MidiConversion::HandleDueEvents()
{
    bool left = false;
    for (uint8_t c = 0; c < kMidiChannels; ++c) {
        const MidiEventList& list = m_Lists.channels[c];
        std::size_t& cursor = m_Midi[c].cursor;
        while (cursor < list.size() && list[cursor].tick <= m_nTick)
            Handle(c, list[cursor++]);
        left = left || cursor < list.size();
    }
    return left;
}

// Called only while events are left, so UINT64_MAX never becomes the current tick.
uint64_t MidiConversion::NextEventTick() const
{
    uint64_t next = UINT64_MAX;
    for (uint8_t c = 0; c < kMidiChannels; ++c) {
        const MidiEventList& list = m_Lists.channels[c];
        const std::size_t cursor = m_Midi[c].cursor;
        if (cursor < list.size() && list[cursor].tick < next)
            next = list[cursor].tick;
    }
    return next;
}

void MidiConversion::Handle(uint8_t channel, const MidiEventRecord& event)
{
    MidiChannelState& state = m_Midi[channel];
    const bool drums = channel == kMidiDrumChannel;
    switch (event.type) {
    case kMidiNoteOn: drums ? DrumOn(event) : NoteOn(channel, event); break;
    case kMidiNoteOff:
        if (!drums) {
            NoteOff(channel, event.slot);
        } else if (m_bDrumHeld && event.value == m_nHeldDrum && event.slot == 0) {
            // Releasing a drum just allows the next one to start; no event is written for it.
            m_bDrumHeld = false;
        }
        break;
    case kMidiKeyPressure: KeyPressure(channel, event); break;
    case kMidiPan: state.pan = event.value; break;
    // The event carries an attenuation, which is turned back into a volume here. Like pan and
    // program, it takes effect from the next note and leaves sounding ones alone.
    case kMidiVolume: state.volume = static_cast<uint8_t>(kFullVolume - (event.value & 0x7F)); break;
    case kMidiProgram: state.program = event.value; break;
    case kMidiAllNotesOff: AllNotesOff(channel); break;
    default: break;
    }
}

// A note passes two gates: its voice slot must be under the polyphony limit, then an FM channel
// must be idle or stealable. Each gate has its own drop counter, and the note counts in notes
// either way. Drums are not counted.
void MidiConversion::NoteOn(uint8_t channel, const MidiEventRecord& event)
{
    ++m_Counts.notes;
    int idle = 0;
    for (const FmChannel& fm : m_Fm)
        idle += fm.enabled && !fm.busy;
    // With two or more channels idle one voice beyond the polyphony may play.
    const uint64_t limit = idle < 2 ? m_nPolyphony : m_nPolyphony + 1;
    // With a polyphony of 4, slots 0 to 3 pass here and slot 4 passes only while at least two FM
    // channels are idle.
    if (event.slot >= limit) {
        ++m_Counts.dropped_polyphony;
        return;
    }
    int target = FreeChannel();
    if (target < 0) {
        target = StealChannel(channel);
        if (target < 0) {
            ++m_Counts.dropped_channel;
            return;
        }
        // The old note's key-off must be written before the new note on the same FM channel, and
        // it clears busy, which is set again below.
        KeyOff(target);
        ++m_Counts.stolen;
    }
    FmChannel& fm = m_Fm[target];
    fm.busy = true;
    // Recording the new owner is what makes the stolen note's later note-off find nothing, so it
    // cannot cut this note short.
    fm.midi_channel = channel;
    fm.slot = event.slot;

    const MidiChannelState& state = m_Midi[channel];
    const NoteFrequency frequency = NoteToFrequency(event.value);
    MusicEvent note;
    note.channel = static_cast<uint8_t>(target);
    note.key = 1;
    note.index =
        static_cast<uint16_t>(m_Context.AddInstrument(m_Context.LibraryInstrument(state.program)));
    note.volume = state.volume;
    note.pan = state.pan;
    note.block = frequency.block;
    note.fnumber = frequency.fnumber;
    note.kind = kKindFmNote;
    Write(note);
}

// Drum 38 struck while 36 is held is skipped without being counted; once 36 is released the next
// strike plays. Volume and pan are fixed here, whatever the channel's own settings.
void MidiConversion::DrumOn(const MidiEventRecord& event)
{
    if (m_bDrumHeld || event.slot != 0)
        return;
    MusicEvent drum;
    drum.channel = kDrumChannel;
    drum.key = 1;
    drum.index = static_cast<uint16_t>(m_Context.AddDrum(event.value));
    drum.volume = kFullVolume;
    drum.pan = 0;
    drum.kind = kKindDrum;
    Write(drum);
    m_bDrumHeld = true;
    m_nHeldDrum = event.value;
}

void MidiConversion::NoteOff(uint8_t channel, uint16_t slot)
{
    // No match is normal: the note may have been dropped, stolen or already ended by an
    // all-notes-off.
    const int fm = Sounding(channel, slot);
    if (fm >= 0)
        KeyOff(fm);
}

// The event's value goes through NoteToFrequency, so this moves the pitch of a sounding voice. It
// keeps its FM channel and instrument, and no new note is allocated.
void MidiConversion::KeyPressure(uint8_t channel, const MidiEventRecord& event)
{
    if (event.slot >= m_nPolyphony)
        return;
    const int fm = Sounding(channel, event.slot);
    if (fm < 0)
        return;
    const NoteFrequency frequency = NoteToFrequency(event.value);
    MusicEvent change;
    change.channel = static_cast<uint8_t>(fm);
    change.key = 1;
    change.index = 0;
    change.volume = kFullVolume;
    change.pan = 0;
    change.block = frequency.block;
    change.fnumber = frequency.fnumber;
    change.kind = kKindFrequency;
    Write(change);
}

void MidiConversion::AllNotesOff(uint8_t channel)
{
    // Releases every slot of the MIDI channel; the key-offs share one tick, so those after the
    // first have delta 0.
    for (int fm = 0; fm < kFmChannels; ++fm) {
        const FmChannel& state = m_Fm[fm];
        if (state.enabled && state.busy && state.midi_channel == channel)
            KeyOff(fm);
    }
}

int MidiConversion::FreeChannel() const
{
    for (int fm = 0; fm < kFmChannels; ++fm) {
        if (m_Fm[fm].enabled && !m_Fm[fm].busy)
            return fm;
    }
    return -1;
}

// The victim is the highest-numbered MIDI channel above `channel` that holds
// an FM channel, and within it the most recently allocated voice slot.
int MidiConversion::StealChannel(uint8_t channel) const
{
    int victim_midi = -1;
    for (const FmChannel& fm : m_Fm) {
        // The comparison is strict, so a channel never steals from itself or from a lower-numbered
        // one. If channel 3 asks while 1, 3 and 5 hold FM channels, 5 loses one; if only 1, 2 and
        // 3 hold them, the new note is dropped.
        if (fm.enabled && fm.busy && fm.midi_channel > channel && fm.midi_channel > victim_midi) {
            victim_midi = fm.midi_channel;
        }
    }
    if (victim_midi < 0)
        return -1;
    int target = -1;
    for (int fm = 0; fm < kFmChannels; ++fm) {
        const FmChannel& state = m_Fm[fm];
        if (!state.enabled || !state.busy || state.midi_channel != victim_midi)
            continue;
        // The highest slot number goes first, which leaves the victim's lower voices playing.
        if (target < 0 || state.slot > m_Fm[target].slot)
            target = fm;
    }
    return target;
}

int MidiConversion::Sounding(uint8_t channel, uint16_t slot) const
{
    for (int fm = 0; fm < kFmChannels; ++fm) {
        const FmChannel& state = m_Fm[fm];
        if (state.enabled && state.busy && state.midi_channel == channel && state.slot == slot) {
            return fm;
        }
    }
    return -1;
}

void MidiConversion::KeyOff(int fm)
{
    // The delta of 0 is a placeholder that Write replaces.
    Write(MakeKeyOff(0, static_cast<uint8_t>(fm)));
    m_Fm[fm].busy = false;
}

void MidiConversion::Write(MusicEvent event)
{
    // Deltas are set nowhere else, so song events must go through here. Events at ticks 10, 10 and
    // 25 get deltas 10, 0 and 15.
    event.delta = static_cast<uint32_t>(m_nTick - m_nLast);
    m_Context.AppendEvent(event);
    m_nLast = m_nTick;
}

}  // namespace

std::optional<ConvertedSong> ConvertMidiLists(ConversionContext& context, const MidiLists& lists,
                                              uint32_t polyphony, uint8_t channel_mask)
{
    return MidiConversion(context, lists, polyphony, channel_mask).Run();
}

std::optional<ConvertedSong> ConvertMidiFile(ConversionContext& context, const std::string& path,
                                             uint32_t polyphony, uint8_t channel_mask)
{
    // The reader's voice slots are large; keep them off the stack.
    const auto reader = std::make_unique<CMIDICore>(context.Messages());
    // Reading finishes before the conversion calls StartSong, so a file that cannot be read throws
    // without a song having been started.
    const MidiLists lists = reader->LoadMidiFile(path);
    return ConvertMidiLists(context, lists, polyphony, channel_mask);
}

}  // namespace cadenzo
