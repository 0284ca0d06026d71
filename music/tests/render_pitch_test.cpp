// cadenzo_render sounds MIDI notes at their equal-tempered pitch, and a GYM
// log's own F-numbers as the console's YM2612 sounds them.
#include <gtest/gtest.h>

#include <cmath>

#include "gym_test_builder.h"
#include "midi_test_files.h"
#include "output_test_support.h"
#include "tone_pitch.h"
#include "ym2612_clock.h"

namespace cadenzo::test {
namespace {

constexpr double kRate = 22050;
// 96 MIDI ticks a quarter at the default 120 beats a minute: 1/192 s a tick.
constexpr uint8_t kNoteTicks = 96;  // half a second
constexpr uint8_t kGapTicks = 48;   // a quarter, for the release to die away
constexpr double kNoteSpacing = 0.75;

double NoteHertz(int note) { return 440.0 * std::exp2((note - 69) / 12.0); }

// Left channel of `path` from `from` seconds on, for `seconds`.
std::vector<int16_t> Slice(const std::string& path, double from, double seconds)
{
    wav_samples wav;
    std::string error;
    EXPECT_TRUE(read_wav_samples(path, wav, error)) << error;
    EXPECT_EQ(wav.rate, kRate);
    return tone_channel(wav.samples, wav.channels, 0, static_cast<std::size_t>(from * kRate),
                        static_cast<std::size_t>(seconds * kRate));
}

// Format 0: the organ (program 16, a steady tone), then each note for half
// a second with a quarter of a second between them.
std::vector<uint8_t> MidiNotes(const std::vector<uint8_t>& notes)
{
    std::vector<uint8_t> track = {0x00, 0xC0, 16};
    uint8_t delta = 0;
    for (uint8_t note : notes) {
        track.insert(track.end(), {delta, 0x90, note, 100, kNoteTicks, 0x80, note, 0});
        delta = kGapTicks;
    }
    track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
    std::vector<uint8_t> file = {
        'M', 'T', 'h', 'd', 0,   0,   0,   6, 0, 0, 0,
        1,   0,   96,  'M', 'T', 'r', 'k', 0, 0, 0, static_cast<uint8_t>(track.size())};
    for (uint8_t byte : track)
        file.push_back(byte);
    return file;
}

TEST(RenderPitch, MidiNotesSoundAtTheirEqualTemperedPitch)
{
    const std::vector<uint8_t> notes = {33, 60, 69, 93};  // A1, C4, A4, A6
    fileio_test::scratch_dir dir;
    fileio_test::write_bytes(dir / "notes.mid", MidiNotes(notes));
    const RunResult run = RunTool({CADENZO_RENDER, dir / "notes.mid", dir / "notes.wav"}, dir);
    ASSERT_EQ(run.exit_status, 0) << run.output;
    for (std::size_t k = 0; k < notes.size(); ++k) {
        const double onset = kNoteSpacing * static_cast<double>(k);
        const double measured = tone_pitch(Slice(dir / "notes.wav", onset + 0.12, 0.35), kRate);
        EXPECT_NEAR(measured, NoteHertz(notes[k]), NoteHertz(notes[k]) * 0.002) << int{notes[k]};
    }
}

TEST(RenderPitch, TwoTracksOnOneChannelBothSound)
{
    // Format 1: a tempo track, then tracks 2 and 3 on MIDI channel 0 with
    // C4 at 0.5 s and G4 at 1.5 s, each for half a second, on the organ
    // that track 2 chose.
    const std::vector<uint8_t> file =
        SmfBuilder(1, 3, kNoteTicks)
            .Track({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x2F, 0x00})
            .Track({0x00, 0xC0, 16, kNoteTicks, 0x90, 60, 100, kNoteTicks, 0x80, 60, 0, 0x00, 0xFF, 0x2F,
                    0x00})
            .Track(Cat({VarLen(3 * kNoteTicks),
                        {0x90, 67, 100, kNoteTicks, 0x80, 67, 0},
                        {0x00, 0xFF, 0x2F, 0x00}}))
            .Bytes();
    fileio_test::scratch_dir dir;
    fileio_test::write_bytes(dir / "hands.mid", file);
    const RunResult run = RunTool({CADENZO_RENDER, dir / "hands.mid", dir / "hands.wav"}, dir);
    ASSERT_EQ(run.exit_status, 0) << run.output;
    const struct {
        int note;
        double onset;
    } rows[] = {{60, 0.5}, {67, 1.5}};
    for (const auto& row : rows) {
        const double measured = tone_pitch(Slice(dir / "hands.wav", row.onset + 0.12, 0.35), kRate);
        EXPECT_NEAR(measured, NoteHertz(row.note), NoteHertz(row.note) * 0.002) << row.note;
    }
}

TEST(RenderPitch, GymLogKeepsItsFnumbersWithOrWithoutItsHeader)
{
    // The voice, the pitch and the key-on take the log's first 63 bytes:
    // without the header they are commands like the rest, and both forms
    // sound alike.
    constexpr uint8_t kBlock = 4;
    constexpr uint16_t kFnumber = 0x28B;
    GymBuilder gym;
    gym.Write(0, 0xB0, 7).Write(0, 0xB4, 0xC0);
    for (uint8_t slot = 0; slot < 16; slot += 4) {
        gym.Write(0, static_cast<uint8_t>(0x30 + slot), 0x01)
            .Write(0, static_cast<uint8_t>(0x40 + slot), slot == 0 ? 0 : 127)
            .Write(0, static_cast<uint8_t>(0x50 + slot), 0x1F)
            .Write(0, static_cast<uint8_t>(0x80 + slot), 0x0F);
    }
    gym.Pitch(0, kBlock, kFnumber).Key(0, 0xF).Frame(60).Key(0, 0).Frame(30);
    fileio_test::scratch_dir dir;
    fileio_test::write_bytes(dir / "headed.gym", gym.WithHeader());
    fileio_test::write_bytes(dir / "plain.gym", gym.Plain());
    const double expected =
        kFnumber * std::ldexp(1.0, kBlock - 1) * ym2612_console_clock / (144.0 * 1048576.0);
    for (const char* name : {"headed", "plain"}) {
        const std::string wav = dir / (std::string(name) + ".wav");
        const RunResult run = RunTool({CADENZO_RENDER, dir / (std::string(name) + ".gym"), wav}, dir);
        ASSERT_EQ(run.exit_status, 0) << name << ": " << run.output;
        EXPECT_NEAR(tone_pitch(Slice(wav, 0.1, 0.7), kRate), expected, expected * 0.002) << name;
    }
    EXPECT_EQ(fileio_test::read_bytes(dir / "plain.wav"), fileio_test::read_bytes(dir / "headed.wav"));
}

}  // namespace
}  // namespace cadenzo::test
