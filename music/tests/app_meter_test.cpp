// The level meter's falling bars, held peaks, strip and colours.
#include <gtest/gtest.h>

#include "meter_model.h"

namespace cadenzo {
namespace {

TEST(MeterModelTest, FullLevelFallsToNothingIn22Ticks)
{
    MeterModel meter;
    // Each tick takes 6 off the level. After 21 ticks 127 - 126 = 1 is left, and the 22nd would
    // give -5, so the level has to stop at 0.
    meter.SetLevel(2, 127);
    for (int tick = 1; tick <= 21; ++tick) {
        meter.Tick();
        EXPECT_EQ(meter.Level(2), 127 - 6 * tick);
    }
    meter.Tick();
    EXPECT_EQ(meter.Level(2), 0);
}

TEST(MeterModelTest, PeakHoldsSevenTicksThenFallsByFive)
{
    MeterModel meter;
    meter.SetLevel(0, 127);
    // During the hold the level is already falling while the peak stays at 127. The eighth tick is
    // the first to lower the peak.
    for (int tick = 0; tick < kPeakHoldTicks; ++tick)
        meter.Tick();
    EXPECT_EQ(meter.Peak(0), 127);
    meter.Tick();
    EXPECT_EQ(meter.Peak(0), 122);
    // The meter has already ticked eight times, so this shows that each bar counts its own hold
    // from its SetLevel. From 13 the peak goes to 8, then 3, then 0 instead of -2.
    meter.SetLevel(1, 13);
    for (int tick = 0; tick < kPeakHoldTicks; ++tick)
        meter.Tick();
    meter.Tick();
    EXPECT_EQ(meter.Peak(1), 8);
    meter.Tick();
    EXPECT_EQ(meter.Peak(1), 3);
    meter.Tick();
    EXPECT_EQ(meter.Peak(1), 0) << "below 6 the peak goes out";
}

TEST(MeterModelTest, StatusSetsOnlyFlaggedChannelsAndLevelsStayOnTheScale)
{
    MeterModel meter;
    meter.SetLevel(4, 50);
    PreviewStatus status;
    status.range = 400;
    status.position = 17;
    // Every channel gets a level but only channel 1 is flagged. Channel 0 therefore stays at 0,
    // and channel 4 keeps its 50 although the status carries 60 for it.
    status.level = {10, 200, 30, 40, 60, 70};
    status.flag = {0, 1, 0, 0, 0, 0};
    meter.ApplyStatus(status);
    EXPECT_EQ(meter.Range(), 400u);
    EXPECT_EQ(meter.Position(), 17u);
    EXPECT_EQ(meter.Level(0), 0);
    EXPECT_EQ(meter.Level(1), kMeterMaxLevel) << "a level off the scale is drawn full, not beyond";
    EXPECT_EQ(meter.Level(4), 50);
    meter.SetLevel(-1, 10);
    meter.SetLevel(kMeterBars, 10);  // ignored, not written past the bars
}

TEST(MeterGeometry, StripRoundsUpAndStaysInside)
{
    // A width of 101 leaves 100 usable pixels. One third of that is 33.3, which becomes 34, so a
    // song that has begun shows at least one pixel.
    EXPECT_EQ(MeterStripPixels(1, 100, 101), 1);
    EXPECT_EQ(MeterStripPixels(1, 3, 101), 34) << "100/3 rounded up";
    EXPECT_EQ(MeterStripPixels(100, 100, 101), 100);
    EXPECT_EQ(MeterStripPixels(500, 100, 101), 100) << "a position past the range";
    EXPECT_EQ(MeterStripPixels(5, 0, 101), 0) << "no song installed: range 0";
}

TEST(MeterGeometry, BarsSitSideBySideInsideTheBitmap)
{
    const int width = 200;
    int end = 0;
    for (int i = 0; i < kMeterBars; ++i) {
        const BarSpan bar = MeterBarSpan(i, width);
        EXPECT_GE(bar.x, end);
        // At width 200 this is 191 / 6 - 1 = 30. The pixel taken off leaves a gap before the next
        // bar.
        EXPECT_EQ(bar.width, (width - 9) / 6 - 1);
        end = bar.x + bar.width;
    }
    EXPECT_LE(end, width - 3);
}

TEST(MeterGeometry, GradientAndRowColours)
{
    const int height = 125;  // 100 bar rows
    const std::vector<uint32_t> gradient = MeterGradient(height);
    // One entry for each of the 100 bar rows and one more for the top.
    ASSERT_EQ(gradient.size(), 101u);
    EXPECT_EQ(gradient[0], 0x389BFFu) << "light blue at the bottom";
    // The channels are scaled in whole numbers: red 56 + 197 = 253, green 254, blue 255 - 252 = 3.
    // The last entry then reaches full yellow.
    EXPECT_EQ(gradient[99], (56u + 99 * 199 / 100) << 16 | (155u + 99) << 8 | (255u - 99 * 255 / 100));
    EXPECT_EQ(gradient[100], 0xFFFF00u);
    // Level 64 lights rows below 100 x 64 / 128 + 12 = 62; peak 64's row is 62.
    EXPECT_EQ(MeterRowColour(12, 64, 64, height, gradient), gradient[0]);
    // The bars begin at row 12, so row 60 takes gradient entry 60 - 12 = 48. The level decides
    // only whether a row is lit, not which colour it has.
    EXPECT_EQ(MeterRowColour(60, 64, 64, height, gradient), gradient[48]);
    // Row 62 is the first one above the lit part, so the peak is drawn there on its own. Row 64 is
    // above both and stays unlit.
    EXPECT_EQ(MeterRowColour(62, 64, 64, height, gradient), kPeakColour);
    EXPECT_EQ(MeterRowColour(64, 64, 64, height, gradient), kUnlitColour);
    EXPECT_EQ(MeterPeakRow(65, height), 62) << "rounded down to even";
}

}  // namespace
}  // namespace cadenzo
