// What the player sounds like: notes at their true pitch, note
// onsets at their ticks, notes held through a pause and released at the
// end, and drums that cut each other.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "output_test_support.h"
#include "preview_test_support.h"
#include "tone_pitch.h"

namespace cadenzo::test {
namespace {

constexpr int kQuiet = 64;

// A plain sine: algorithm 7 with only the first operator audible, held at
// full level until keyed off, and released at once.
InstrumentRecord SineInstrument()
{
    FmVoice v;
    v.alg = 7;
    for (FmOperator& op : v.op) {
        op.tl = 127;
        op.ar = 31;
        op.rr = 15;
        op.mul = 1;
    }
    v.op[0].tl = 0;
    return MakeInstrument(v);
}

// The equal-tempered frequency of a MIDI note: A4 (note 69) is 440 Hz.
double NoteHertz(int note) { return 440.0 * std::exp2((note - 69) / 12.0); }

int Peak(const std::vector<int16_t>& stereo, std::size_t from_frame = 0, std::size_t to_frame = SIZE_MAX)
{
    int peak = 0;
    for (std::size_t i = 2 * from_frame; i < stereo.size() && i < 2 * to_frame; ++i) {
        peak = std::max(peak, std::abs(int{stereo[i]}));
    }
    return peak;
}

TEST(PreviewSound, NotesSoundAtTheirEqualTemperedPitch)
{
    // Low to high, block 0 to block 7, and a note above C8.
    for (const uint8_t note : {21, 45, 60, 69, 93, 105, 112}) {
        const NoteFrequency pitch = NoteToFrequency(note);
        PlayerFixture f;
        ASSERT_EQ(f.ready, 1);
        StartPlay(MakeBlock({NoteEvent(0, 0, 0, pitch.block, pitch.fnumber), MakeKeyOff(1000, 0)},
                            {SineInstrument()}, {}, 1000));
        RenderStereo(2205);  // past the attack
        const double measured =
            tone_pitch(tone_channel(RenderStereo(kPreviewRate / 2), 2, 0), kPreviewRate);
        EXPECT_NEAR(measured, NoteHertz(note), NoteHertz(note) * 0.002) << int{note};
    }
}

TEST(PreviewSound, NoteSoundsFromItsTickAndHoldsThroughAPause)
{
    PlayerFixture f;
    StartPlay(
        MakeBlock({NoteEvent(10, 3, 0, 4, 0x28B), MakeKeyOff(1000, 3)}, {SineInstrument()}, {}, 1000));
    const uint64_t onset = TickStart(10);
    const std::vector<int16_t> start = RenderStereo(static_cast<uint32_t>(onset + 200));
    EXPECT_EQ(Peak(start, 0, onset), 0) << "silent before its tick";
    EXPECT_GT(Peak(start, onset, onset + 30), 1000) << "audible right after it";
    PausePlay();
    EXPECT_GT(Peak(RenderStereo(4410)), 8000) << "a pause keeps the note sounding";
    StopPlay();
    RenderStereo(2205);
    EXPECT_LT(Peak(RenderStereo(2205)), kQuiet) << "stop releases it";
}

TEST(PreviewSound, EndOfTheSongReleasesItsNotes)
{
    PlayerFixture f;
    // Both notes would sustain for ever: the song has no key-off.
    StartPlay(MakeBlock({NoteEvent(0, 0, 0, 4, 0x28B), NoteEvent(3, 5, 0, 5, 0x300)}, {SineInstrument()},
                        {}, 5));
    EXPECT_GT(Peak(RenderStereo(static_cast<uint32_t>(TickStart(4)))), 8000);
    RenderStereo(4410);
    EXPECT_EQ(GetPlayState(), kPlayStopped);
    EXPECT_LT(Peak(RenderStereo(2205)), kQuiet);
}

TEST(PreviewSound, SecondDrumCutsTheFirst)
{
    const uint32_t frames = static_cast<uint32_t>(TickStart(1)) + 4000;
    std::vector<int16_t> both, second;
    {
        PlayerFixture f;
        StartPlay(MakeBlock({DrumEvent(0, 0), DrumEvent(1, 1)}, {}, {36, 38}));
        both = RenderStereo(frames);
    }
    {
        PlayerFixture f;
        StartPlay(MakeBlock({DrumEvent(1, 1)}, {}, {36, 38}));
        second = RenderStereo(frames);
    }
    const std::size_t cut = 2 * TickStart(1);
    EXPECT_GT(Peak(both, 0, TickStart(1)), 1000) << "the first drum sounds";
    EXPECT_GT(Peak(second, TickStart(1)), 1000) << "the second drum sounds";
    EXPECT_TRUE(std::equal(both.begin() + static_cast<std::ptrdiff_t>(cut), both.end(),
                           second.begin() + static_cast<std::ptrdiff_t>(cut)))
        << "from its tick on only the second drum is heard";
}

}  // namespace
}  // namespace cadenzo::test
