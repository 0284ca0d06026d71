/*
 * Pins exact bytes and numbers for the event format, the note-to-chip frequency conversion and the
 * packed song. Packing and unpacking are checked against the same literal bytes, so an error made
 * alike in both directions still shows. The tuning check works out pitch from the chip's formula,
 * apart from the code under test and from the fixed values listed beside it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "converted_song.h"
#include "music_event.h"
#include "ym2612_clock.h"

namespace cadenzo {
namespace {

struct PackCase {
    const char* what;
    MusicEvent event;
    PackedMusicEvent bytes;
};

MusicEvent Event(uint32_t delta, uint8_t channel, uint8_t key, uint16_t index, uint8_t volume,
                 uint8_t pan, uint8_t block, uint16_t fnumber, uint8_t kind)
{
    return MusicEvent{delta, channel, key, index, volume, pan, block, fnumber, kind};
}

TEST(MusicEvent, PacksEveryFieldIntoItsBits)
{
    // Byte 0 holds the low four delta bits, channel and key; byte 1 the rest of delta; bytes 2-3
    // the index shifted left by 2, low byte first. Byte 6 is F-number bits 8-10, block, kind: 523
    // is 0x20B, so 2 << 5 | 5 << 2 | 0 = 0x54.
    const PackCase cases[] = {
        {"key-off", MakeKeyOff(5, 2), {0x54, 0x00, 0, 0, 127, 0, 0, 0}},
        {"fm note",
         Event(0xABC, 5, 1, 0x3FFF, 100, kPanBoth, 5, 523, kKindFmNote),
         {0xCB, 0xAB, 0xFC, 0xFF, 100, 0xC0, 0x54, 0x0B}},
        {"drum",
         Event(1, kDrumChannel, 1, 7, 127, 0, 0, 0, kKindDrum),
         {0x1B, 0x00, 0x1C, 0x00, 127, 0, 0x01, 0}},
        {"frequency change",
         Event(0, 1, 1, 0, 127, 0, 4, 0x28B, kKindFrequency),
         {0x03, 0x00, 0, 0, 127, 0, 0x52, 0x8B}},
    };
    for (const PackCase& c : cases) {
        EXPECT_EQ(PackMusicEvent(c.event), c.bytes) << c.what;
        EXPECT_EQ(UnpackMusicEvent(c.bytes), c.event) << c.what;
    }
}

// What the chip sounds for a block and F-number, at the console's clock.
double ChipHertz(const NoteFrequency& f)
{
    return f.fnumber * std::exp2(f.block - 1) * (ym2612_console_clock / 144.0) / 1048576.0;
}

double NoteHertz(int note) { return 440.0 * std::exp2((note - 69) / 12.0); }

TEST(MusicEvent, NoteToFrequencyKeepsEachNoteInItsOctave)
{
    // Notes 0 and 12 share block 0, the lower one at half the F-number. In block 7, 116 still fits
    // 11 bits; 117 would need 2166, so it drops an octave to 1083.
    const struct {
        uint8_t note, block;
        uint16_t fnumber;
    } cases[] = {{60, 4, 644}, {71, 4, 1215},  {69, 4, 1083},  {72, 5, 644},  {0, 0, 322},
                 {12, 0, 644}, {116, 7, 2044}, {117, 7, 1083}, {127, 7, 1929}};
    for (const auto& c : cases) {
        const NoteFrequency f = NoteToFrequency(c.note);
        EXPECT_EQ(f.block, c.block) << int{c.note};
        EXPECT_EQ(f.fnumber, c.fnumber) << int{c.note};
    }
}

TEST(MusicEvent, NoteToFrequencyIsInTuneWhereverTheChipReaches)
{
    for (int note = 0; note < 128; ++note) {
        const NoteFrequency f = NoteToFrequency(static_cast<uint8_t>(note));
        ASSERT_LE(f.fnumber, 0x7FF) << note;
        ASSERT_LE(f.block, 7) << note;
        const double ratio = ChipHertz(f) / NoteHertz(note);
        if (note <= 116) {
            // Half a step of note 0's F-number, 322, is about 0.0016 of it, so rounding alone
            // stays inside 0.002.
            EXPECT_NEAR(ratio, 1.0, 0.002) << note;
        } else {
            // Out of reach: the same pitch class, whole octaves down.
            const double octaves = std::log2(ratio);
            EXPECT_NEAR(octaves, std::round(octaves), 0.003) << note;
            // Together with the near-whole check, this means at least one full octave down.
            EXPECT_LT(octaves, -0.5) << note;
        }
    }
}

TEST(ConvertedSong, PacksHeaderWordsThenEvents)
{
    ConvertedSong song;
    song.tick_count = 1001;
    song.notes = 2;
    song.dropped_polyphony = 3;
    song.dropped_channel = 4;
    song.stolen = 5;
    song.channel6_off = 1;
    song.events = {MakeKeyOff(1, 0), MakeKeyOff(2, 1)};
    const std::vector<uint8_t> bytes = PackConvertedSong(song);
    ASSERT_EQ(bytes.size(), kSongHeaderBytes + 2 * kMusicEventBytes);
    const std::vector<uint8_t> header(bytes.begin(), bytes.begin() + kSongHeaderBytes);
    // Seven little-endian 32-bit words; the tick count 1001 is 0x3E9, hence E9 03.
    EXPECT_EQ(header, (std::vector<uint8_t>{2, 0, 0, 0, 0xE9, 3, 0, 0, 2, 0, 0, 0, 3, 0,
                                            0, 0, 4, 0, 0,    0, 5, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(bytes[kSongHeaderBytes + 8], 0x22);  // second event: delta 2, channel 1
}

}  // namespace
}  // namespace cadenzo
