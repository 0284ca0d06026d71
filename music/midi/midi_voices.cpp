// Voice slots, channel ownership and the controller tables of the MIDI
// reader.
#include <cmath>
#include <string>

#include "midi_core.h"
#include "midi_texts.h"

namespace cadenzo {

namespace {

constexpr uint8_t kLoudest = 127;
// log10(127) rounded: the attenuation of value 1 lands on 127.
constexpr double kAttenuationScale = 127.0 / 2.103;

std::string TooManyVoicesText()
{
    std::string text = texts::kMidiTooManyVoices;
    const std::size_t at = text.find("%d");
    return text.replace(at, 2, std::to_string(texts::kMidiTooManyVoicesAt));
}

}  // namespace

// The curve is logarithmic and the fraction is cut off: value 64 gives log10(127/64) x 60.39 =
// 17.97, so 17. Zero is handled first because it would divide by zero, and values above 127 give a
// negative logarithm that ends as 0.
uint8_t VolumeAttenuation(uint8_t value)
{
    if (value == 0)
        return kLoudest;
    const double attenuation = std::log10(127.0 / value) * kAttenuationScale;
    if (attenuation <= 0.0)
        return 0;
    return attenuation >= kLoudest ? kLoudest : static_cast<uint8_t>(attenuation);
}

uint8_t PanByte(uint8_t value)
{
    if (value == 0)
        return 0x80;
    if (value == 127)
        return 0x40;
    // Values 1 to 126 all set both output bits; just the two extremes select a single side.
    return 0xC0;
}

// Scans upwards, so when a note is held twice on a channel the lower slot is found, and released,
// first.
int CMIDICore::FindSlot(uint8_t channel, uint8_t note) const
{
    const ChannelSlots& slots = m_VoiceSlots[channel];
    for (int s = 0; s < kVoiceSlots; ++s) {
        if (slots[s].busy && slots[s].note == note)
            return s;
    }
    return -1;
}

void CMIDICore::NoteOn(uint8_t channel, uint8_t note, uint8_t velocity)
{
    // A note-on with velocity 0 is a release in MIDI, so it must not take a slot.
    if (velocity == 0) {
        NoteOff(channel, note, 0);
        return;
    }
    ChannelSlots& slots = m_VoiceSlots[channel];
    for (int s = 0; s < kVoiceSlots; ++s) {
        if (slots[s].busy)
            continue;
        slots[s].busy = 1;
        slots[s].note = note;
        AddMidiEvent(channel, kMidiNoteOn, note, velocity, static_cast<uint16_t>(s));
        return;
    }
    // Reached when all 512 slots are busy: the note is dropped without an event, and its later
    // note-off may find no slot and add nothing.
    if (!m_bVoicesWarned)
        m_Messages.Show(TooManyVoicesText());
    m_bVoicesWarned = true;
}

void CMIDICore::NoteOff(uint8_t channel, uint8_t note, uint8_t velocity)
{
    const int s = FindSlot(channel, note);
    if (s < 0)
        return;
    m_VoiceSlots[channel][s].busy = 0;
    AddMidiEvent(channel, kMidiNoteOff, note, velocity, static_cast<uint16_t>(s));
}

void CMIDICore::KeyPressure(uint8_t channel, uint8_t note, uint8_t pressure)
{
    const int s = FindSlot(channel, note);
    if (s >= 0)
        AddMidiEvent(channel, kMidiKeyPressure, note, pressure, static_cast<uint16_t>(s));
}

void CMIDICore::AddMidiEvent(uint8_t channel, uint8_t type, uint8_t value, uint8_t velocity,
                             uint16_t slot)
{
    if (channel >= kMidiChannels)
        return;
    // The first track to add an event to a channel claims it, and events from other tracks on that
    // channel are dropped. -1 marks a channel without an owner.
    if (m_ChannelOwner[channel] == -1)
        m_ChannelOwner[channel] = m_nTrack;
    if (m_ChannelOwner[channel] != m_nTrack)
        return;
    // The tick is set once the whole file's tempo map is known.
    MidiEventRecord record;
    record.type = type;
    record.value = value;
    record.velocity = velocity;
    record.slot = slot;
    m_Lists.channels[channel].push_back(record);
    // Pushed together with the record, so index i of both lists refers to the same event when the
    // ticks are filled in.
    m_EventTicks[channel].push_back(m_nMidiTick);
}

}  // namespace cadenzo
