// One step of a converted song: which FM channel starts which instrument at
// which pitch, which channel is released, which drum sample starts.
#pragma once

#include <array>
#include <cstdint>

namespace cadenzo {

// Time base of every converted song: one tick is 16 ms (one frame for songs
// made from GYM logs).
inline constexpr uint32_t kTickMilliseconds = 16;

// The packed delta field holds 12 bits.
inline constexpr uint32_t kMaxEventDelta = 4095;
// The packed index field holds 14 bits.
inline constexpr uint32_t kMaxEventIndex = 0x3FFF;
inline constexpr int kFmChannels = 6;
// Drum events always sit on FM channel 6.
inline constexpr uint8_t kDrumChannel = 5;
inline constexpr uint8_t kFullVolume = 127;

inline constexpr uint8_t kPanLeft = 0x80;
inline constexpr uint8_t kPanRight = 0x40;
inline constexpr uint8_t kPanBoth = 0xC0;

enum EventKind : uint8_t {
    kKindFmNote = 0,
    kKindDrum = 1,
    kKindFrequency = 2,
    kKindUnused = 3,  // never made; every reader ignores it
};

inline constexpr std::size_t kMusicEventBytes = 8;
using PackedMusicEvent = std::array<uint8_t, kMusicEventBytes>;

// The unpacked event. `delta` is wider than the packed field on purpose:
// converters put the whole gap since the previous event here, and
// ConversionContext::AppendEvent splits gaps the packed field cannot hold.
// Events stored in a ConvertedSong always have delta <= kMaxEventDelta.
struct MusicEvent {
    uint32_t delta = 0;            // ticks since the previous event of the song
    uint8_t channel = 0;           // FM channel 0-5
    uint8_t key = 0;               // 1 sounds (note, drum, frequency change), 0 key-off
    uint16_t index = 0;            // instrument index (kind 0) or drum-list index (kind 1)
    uint8_t volume = kFullVolume;  // 0..127, 127 loudest
    uint8_t pan = 0;               // register 0xB4 layout: kPanLeft, kPanRight, kPanBoth
    uint8_t block = 0;             // octave 0-7
    uint16_t fnumber = 0;          // 11-bit F-number
    uint8_t kind = kKindFmNote;

    bool operator==(const MusicEvent&) const = default;
};

// Little-endian 8-byte layout:
//   bytes 0-1: delta << 4 | channel << 1 | key
//   bytes 2-3: index << 2
//   byte 4 volume, byte 5 pan
//   byte 6: F-number bits 10-8 << 5 | block << 2 | kind
//   byte 7: F-number bits 7-0
// Fields are masked to their widths.
PackedMusicEvent PackMusicEvent(const MusicEvent& event);
MusicEvent UnpackMusicEvent(const PackedMusicEvent& bytes);

// A key-off: delta and channel only, volume 127, everything else 0.
MusicEvent MakeKeyOff(uint32_t delta, uint8_t channel);

struct NoteFrequency {
    uint8_t block = 0;
    uint16_t fnumber = 0;
};

// The block and F-number at which the console's YM2612 sounds the note's
// equal-tempered pitch (A4 = note 69 = 440 Hz): block = note / 12 - 1, so
// that C to B of a block take F-numbers 644 to 1215. Notes below C0 play at
// block 0 and notes from C8 to G#8 at block 7, with the F-numbers that still
// sound their pitch; notes above G#8, out of the chip's reach, keep their
// pitch class an octave (or more) lower.
NoteFrequency NoteToFrequency(uint8_t note);

}  // namespace cadenzo
