// The level meter's state and geometry without a window: six channel bars
// with falling levels and held peaks, and the play-position strip.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "preview_player.h"

namespace cadenzo {

inline constexpr int kMeterBars = 6;
inline constexpr int kMeterMaxLevel = 127;
inline constexpr int kMeterScale = 128;
inline constexpr int kMeterFall = 6;  // level drop per tick
inline constexpr int kPeakFall = 5;   // peak drop per tick once the hold ran out
inline constexpr int kPeakHoldTicks = 7;
inline constexpr int kMeterTickMs = 75;
inline constexpr int kMeterInitialRange = 100;
inline constexpr int kMeterBottomRow = 12;  // bars start at this pixel row from the bottom
inline constexpr int kMeterTopMargin = 13;
inline constexpr int kMeterMargins = kMeterBottomRow + kMeterTopMargin;
inline constexpr int kMeterSideMargins = 9;
inline constexpr int kStripFirstRow = 5;  // from the top
inline constexpr int kStripLastRow = 8;
inline constexpr int kStripLeft = 4;

// Colours as 0xRRGGBB.
inline constexpr uint32_t kPeakColour = 0x00FF00;
inline constexpr uint32_t kUnlitColour = 0x204040;
inline constexpr uint32_t kStripColour = 0xFF0000;

class MeterModel {
public:
    void SetRange(uint32_t range) { m_Range = range; }
    void SetPosition(uint32_t position) { m_Position = position; }
    // Also sets the peak and its hold; levels above 127 count as 127.
    void SetLevel(int channel, int level);
    void ApplyStatus(const PreviewStatus& status);
    // One 75 ms tick: levels fall, peaks fall once their hold ran out.
    void Tick();

    uint32_t Range() const { return m_Range; }
    uint32_t Position() const { return m_Position; }
    int Level(int channel) const { return m_Level[channel]; }
    int Peak(int channel) const { return m_Peak[channel]; }

private:
    uint32_t m_Range = kMeterInitialRange;
    uint32_t m_Position = 0;
    std::array<int, kMeterBars> m_Level{};
    std::array<int, kMeterBars> m_Peak{};
    std::array<int, kMeterBars> m_Hold{};
};

// Geometry of a bitmap of `width` x `height` pixels (both even).
struct BarSpan {
    int x = 0;
    int width = 0;
};
BarSpan MeterBarSpan(int channel, int bitmap_width);
// Rows (from the bottom) below this are lit for `level`.
int MeterLitLimit(int level, int bitmap_height);
// The peak's row, rounded down to even.
int MeterPeakRow(int peak, int bitmap_height);
// Pixels of the strip that are red, in a bar area of w = bitmap width - 9:
// (w - 1) x position / range rounded up,
// never more than w - 1; none for a range of 0.
int MeterStripPixels(uint32_t position, uint32_t range, int area_width);
// One colour per bar row (height - 25 of them) and a final yellow.
std::vector<uint32_t> MeterGradient(int bitmap_height);
// The colour of bar row `row` (from the bottom) for a level and a peak.
uint32_t MeterRowColour(int row, int level, int peak, int bitmap_height,
                        const std::vector<uint32_t>& gradient);

}  // namespace cadenzo
