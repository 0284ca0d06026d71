// The MIDI reader's events as read, its voice slots over the merged events,
// and its controller tables.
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
        AppendRecord(channel, kMidiNoteOn, note, velocity, static_cast<uint16_t>(s));
        return;
    }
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
    AppendRecord(channel, kMidiNoteOff, note, velocity, static_cast<uint16_t>(s));
}

void CMIDICore::KeyPressure(uint8_t channel, uint8_t note, uint8_t pressure)
{
    const int s = FindSlot(channel, note);
    if (s >= 0)
        AppendRecord(channel, kMidiKeyPressure, note, pressure, static_cast<uint16_t>(s));
}

// The time is set once the whole file's tempo map is known.
void CMIDICore::AddMidiEvent(uint8_t channel, uint8_t type, uint8_t value, uint8_t velocity)
{
    if (channel >= kMidiChannels)
        return;
    m_TrackEvents[channel].push_back(TrackEvent{m_nMidiTick, m_nTrack, type, value, velocity});
}

void CMIDICore::AppendRecord(uint8_t channel, uint8_t type, uint8_t value, uint8_t velocity,
                             uint16_t slot)
{
    m_Lists.channels[channel].push_back(MidiEventRecord{m_nEventTick, type, value, velocity, slot});
}

}  // namespace cadenzo
