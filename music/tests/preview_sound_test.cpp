// What the player sounds like: pitch against the chip's formula, note
// onsets at their ticks, notes held through a pause and released at the
// end, and drums that cut each other.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "music/tests/output_test_support.h"
#include "music/tests/preview_test_support.h"

namespace cadenzo::test {
namespace {

constexpr int kQuiet = 64;

// A plain sine: algorithm 7 with only the first operator audible, held at
// full level until keyed off, and released at once.
InstrumentRecord SineInstrument() {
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

// The note frequency of the chip's formula: F-number x 2^(block - 1) x
// (clock / 144) / 2^20.
double ChipFrequency(uint8_t block, uint16_t fnumber) {
  return fnumber * std::ldexp(1.0, block - 1) * (kPreviewClock / 144.0) / std::ldexp(1.0, 20);
}

// Frequency from the first and last rising zero crossing of the left
// channel, each placed between its two samples.
double MeasuredFrequency(const std::vector<int16_t>& stereo) {
  double first = -1, last = -1;
  int crossings = 0;
  for (std::size_t i = 2; i < stereo.size(); i += 2) {
    const int a = stereo[i - 2], b = stereo[i];
    if (a < 0 && b >= 0) {
      const double t = static_cast<double>(i / 2 - 1) + static_cast<double>(-a) / (b - a);
      if (first < 0) first = t;
      last = t;
      ++crossings;
    }
  }
  return crossings < 2 ? 0 : (crossings - 1) * kPreviewRate / (last - first);
}

int Peak(const std::vector<int16_t>& stereo, std::size_t from_frame = 0, std::size_t to_frame = SIZE_MAX) {
  int peak = 0;
  for (std::size_t i = 2 * from_frame; i < stereo.size() && i < 2 * to_frame; ++i) {
    peak = std::max(peak, std::abs(int{stereo[i]}));
  }
  return peak;
}

TEST(PreviewSound, NotesSoundAtTheChipsPitch) {
  const struct {
    uint8_t block;
    uint16_t fnumber;
  } cases[] = {{4, 0x28B}, {5, 1000}, {2, 1500}, {6, 0x200}};
  for (const auto& c : cases) {
    PlayerFixture f;
    ASSERT_EQ(f.ready, 1);
    StartPlay(MakeBlock({NoteEvent(0, 0, 0, c.block, c.fnumber), MakeKeyOff(1000, 0)},
                        {SineInstrument()}, {}, 1000));
    RenderStereo(2205);  // past the attack
    const double measured = MeasuredFrequency(RenderStereo(kPreviewRate));
    const double expected = ChipFrequency(c.block, c.fnumber);
    EXPECT_NEAR(measured, expected, expected * 0.002) << int{c.block} << "/" << c.fnumber;
  }
}

TEST(PreviewSound, NoteSoundsFromItsTickAndHoldsThroughAPause) {
  PlayerFixture f;
  StartPlay(MakeBlock({NoteEvent(10, 3, 0, 4, 0x28B), MakeKeyOff(1000, 3)}, {SineInstrument()}, {}, 1000));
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

TEST(PreviewSound, EndOfTheSongReleasesItsNotes) {
  PlayerFixture f;
  // Both notes would sustain for ever: the song has no key-off.
  StartPlay(MakeBlock({NoteEvent(0, 0, 0, 4, 0x28B), NoteEvent(3, 5, 0, 5, 0x300)}, {SineInstrument()}, {}, 5));
  EXPECT_GT(Peak(RenderStereo(static_cast<uint32_t>(TickStart(4)))), 8000);
  RenderStereo(4410);
  EXPECT_EQ(GetPlayState(), kPlayStopped);
  EXPECT_LT(Peak(RenderStereo(2205)), kQuiet);
}

TEST(PreviewSound, SecondDrumCutsTheFirst) {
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
