// The standard MIDI file reader: sixteen per-channel event lists with every
// event timed in 16 ms ticks, and simultaneous notes of a channel numbered
// by voice slot.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "host_interfaces.h"
#include "midi_byte_reader.h"
#include "midi_tempo_map.h"

namespace cadenzo {

inline constexpr int kMidiChannels = 16;
// MIDI channel 10, counted from 0: the drum channel.
inline constexpr uint8_t kMidiDrumChannel = 9;
inline constexpr int kVoiceSlots = 512;
inline constexpr uint32_t kMicrosecondsPerTick = 16000;
inline constexpr uint32_t kDefaultTempo = 500000;  // microseconds per quarter note

enum MidiEventType : uint8_t {
    kMidiNoteOn = 1,
    kMidiNoteOff = 2,
    kMidiKeyPressure = 3,
    kMidiPan = 8,
    kMidiVolume = 9,
    kMidiProgram = 10,
    kMidiAllNotesOff = 11,
};

struct MidiEventRecord {
    uint32_t tick = 0;  // 16 ms ticks since the start of the song
    uint8_t type = 0;
    uint8_t value = 0;     // note, pan byte, attenuation or program
    uint8_t velocity = 0;  // velocity, release velocity or pressure
    // The voice slot (0..kVoiceSlots-1); wider than a byte so that slots 256
    // and above never alias low ones.
    uint16_t slot = 0;
    bool operator==(const MidiEventRecord&) const = default;
};

using MidiEventList = std::vector<MidiEventRecord>;

// One list per MIDI channel, in the order the events were read. A channel
// has a list exactly when it received at least one event.
struct MidiLists {
    std::array<MidiEventList, kMidiChannels> channels;
    bool HasList(int channel) const { return !channels[channel].empty(); }
};

// Controller 7's value as an attenuation, 0 loudest, 127 silent.
uint8_t VolumeAttenuation(uint8_t value);
// Controller 10's value as a register-0xB4 pan byte.
uint8_t PanByte(uint8_t value);

class CMIDICore {
public:
    // Non-fatal warnings go to `messages`; reading continues after each.
    explicit CMIDICore(IMessageBox& messages);

    // Failures throw CBuildMusicException naming the path; a damaged file
    // gives the unrecognised-format text.
    MidiLists LoadMidiFile(const std::string& path);
    // The same reading over bytes already in memory; `path` names them in
    // messages.
    MidiLists LoadMidiBytes(std::span<const uint8_t> bytes, const std::string& path);

private:
    struct VoiceSlot {
        uint32_t busy = 0;
        uint8_t note = 0;
    };
    using ChannelSlots = std::array<VoiceSlot, kVoiceSlots>;
    // A channel event as read, kept until every track is read.
    struct TrackEvent {
        uint64_t time = 0;  // MIDI ticks since the start of its track, then microseconds
        int32_t track = 0;
        uint8_t type = 0;  // a MidiEventType; a note-on of velocity 0 stays a note-on here
        uint8_t value = 0;
        uint8_t velocity = 0;
    };

    void Reset();
    void ReadHeader(MidiByteReader& in, uint16_t& track_count);
    void SetDivision(uint16_t division);
    MidiTempoMap TempoMapOf(int32_t track) const;
    void TimeEvents();
    void MergeChannel(uint8_t channel);
    void PlayEvent(uint8_t channel, const TrackEvent& event);
    void ReadChunk(MidiByteReader& in);
    void ReadEvent(MidiByteReader& in);
    void ReadMeta(MidiByteReader& in);
    void ReadChannelEvent(MidiByteReader& in, uint8_t first);
    void ReadController(uint8_t channel, uint8_t controller, uint8_t value);

    // While reading: keeps the event with its track and MIDI tick.
    void AddMidiEvent(uint8_t channel, uint8_t type, uint8_t value, uint8_t velocity);
    // Once the channel's tracks are merged: the voice slots follow the notes
    // and the records are appended at m_nEventTick.
    void NoteOn(uint8_t channel, uint8_t note, uint8_t velocity);
    void NoteOff(uint8_t channel, uint8_t note, uint8_t velocity);
    void KeyPressure(uint8_t channel, uint8_t note, uint8_t pressure);
    void AppendRecord(uint8_t channel, uint8_t type, uint8_t value, uint8_t velocity, uint16_t slot);
    int FindSlot(uint8_t channel, uint8_t note) const;  // -1 when none holds it

    IMessageBox& m_Messages;
    std::string m_strPath;
    std::array<ChannelSlots, kMidiChannels> m_VoiceSlots{};
    MidiLists m_Lists;
    uint8_t m_nRunningStatus = 0;
    uint8_t m_nRunningChannel = 0;
    uint16_t m_nFormat = 0;
    bool m_bSmpte = false;  // tempo events do not apply to SMPTE timing
    // Until the first tempo change: m_nBaseTempo microseconds per
    // m_nBaseDivision MIDI ticks.
    uint32_t m_nBaseDivision = 1;
    uint32_t m_nBaseTempo = kDefaultTempo;
    uint64_t m_nMidiTick = 0;  // MIDI ticks since the start of the track
    // Every tempo event read, with the track it came from.
    std::vector<std::pair<int32_t, MidiTempoChange>> m_TempoChanges;
    // Each channel's events of every track, in the order they were read.
    std::array<std::vector<TrackEvent>, kMidiChannels> m_TrackEvents;
    int32_t m_nTrack = 0;
    uint32_t m_nEventTick = 0;     // the 16 ms tick of the merged event being played
    bool m_bVoicesWarned = false;  // the too-many-voices message shows once per file
};

}  // namespace cadenzo
