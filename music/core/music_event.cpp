/*
 * Packs music events into eight bytes and back, and computes the FM pitch of a note.
 * PackMusicEvent and UnpackMusicEvent mirror each other bit for bit and must change together.
 * NoteToFrequency picks an octave block first, then scales the F-number to it.
 */
#include "music_event.h"

#include <algorithm>
#include <cmath>

#include "ym2612_clock.h"

namespace cadenzo {

namespace {

constexpr int kHighestBlock = 7;
constexpr long kHighestFnumber = 0x7FF;
constexpr int kNotesPerOctave = 12;
constexpr int kA4Note = 69;
constexpr double kA4Hertz = 440.0;
// The chip sounds F-number x 2^(block - 1) x (clock / 144) / 2^20 Hz.
constexpr double kFmPrescaler = 144.0;
constexpr double kFnumberScale = 1048576.0;

double EqualTemperedHertz(int note)
{
    // Each octave doubles the pitch: note 69 gives 440 Hz, note 81 gives 880 Hz.
    return kA4Hertz * std::exp2(static_cast<double>(note - kA4Note) / kNotesPerOctave);
}

// The F-number, unrounded, that sounds `hertz` at `block`.
double FnumberAt(double hertz, int block)
{
    // Raising the block by one halves the F-number for the same pitch.
    return hertz * kFmPrescaler * kFnumberScale / (ym2612_console_clock * std::exp2(block - 1));
}

}  // namespace

PackedMusicEvent PackMusicEvent(const MusicEvent& event)
{
    // Delta 5 on channel 2 with key 1 packs to 5 << 4 | 2 << 1 | 1 = 0x55. Values beyond a field's
    // width are cut, so longer gaps must be split before packing.
    const uint32_t word0 =
        (event.delta & kMaxEventDelta) << 4 | (event.channel & 7u) << 1 | (event.key & 1u);
    const uint32_t word1 = (event.index & kMaxEventIndex) << 2;
    return PackedMusicEvent{
        static_cast<uint8_t>(word0),
        static_cast<uint8_t>(word0 >> 8),
        static_cast<uint8_t>(word1),
        static_cast<uint8_t>(word1 >> 8),
        event.volume,
        event.pan,
        static_cast<uint8_t>((event.fnumber >> 8 & 7u) << 5 | (event.block & 7u) << 2 |
                             (event.kind & 3u)),
        static_cast<uint8_t>(event.fnumber & 0xFFu),
    };
}

MusicEvent UnpackMusicEvent(const PackedMusicEvent& bytes)
{
    const uint32_t word0 = bytes[0] | uint32_t{bytes[1]} << 8;
    const uint32_t word1 = bytes[2] | uint32_t{bytes[3]} << 8;
    MusicEvent event;
    event.delta = word0 >> 4;
    event.channel = static_cast<uint8_t>(word0 >> 1 & 7u);
    event.key = static_cast<uint8_t>(word0 & 1u);
    event.index = static_cast<uint16_t>(word1 >> 2);
    event.volume = bytes[4];
    event.pan = bytes[5];
    // The F-number's top three bits share byte 6 with block and kind: 0x43B at block 4, kind 0, is
    // stored as 0x90 0x3B.
    event.fnumber = static_cast<uint16_t>((bytes[6] >> 5) << 8 | bytes[7]);
    event.block = static_cast<uint8_t>(bytes[6] >> 2 & 7u);
    event.kind = static_cast<uint8_t>(bytes[6] & 3u);
    return event;
}

MusicEvent MakeKeyOff(uint32_t delta, uint8_t channel)
{
    // Fields not set here keep their MusicEvent defaults.
    MusicEvent event;
    event.delta = delta;
    event.channel = channel;
    event.key = 0;
    event.volume = kFullVolume;
    return event;
}

NoteFrequency NoteToFrequency(uint8_t note)
{
    // Notes 0 to 11 would give block -1 and are raised to 0; notes from 108 up are held at 7. Note
    // 69 gives 69 / 12 - 1 = 4.
    const int block = std::clamp(note / kNotesPerOctave - 1, 0, kHighestBlock);
    // Kept unrounded so that halving adds no rounding error. The loop tests the rounded value, so
    // 2047.6 is halved rather than returned as 2048, which would not fit eleven bits.
    double fnumber = FnumberAt(EqualTemperedHertz(note), block);
    // Above G#8 not even block 7 reaches the note: it keeps its pitch class in
    // the highest octave that block 7 does reach.
    while (std::lround(fnumber) > kHighestFnumber)
        fnumber /= 2;
    return NoteFrequency{static_cast<uint8_t>(block), static_cast<uint16_t>(std::lround(fnumber))};
}

}  // namespace cadenzo
