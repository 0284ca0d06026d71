/*
 * Turns playback status into falling levels and held peaks, and computes the pixels and colours
 * that show them. A status raises levels and restarts their holds; Tick then lowers them step by
 * step. The free functions keep no state. Rows count from the bottom, and the lit limit and the
 * peak row share one scaling, so MeterRowColour can compare a row with both.
 */
#include "meter_model.h"

#include <algorithm>

namespace cadenzo {

namespace {

uint32_t Rgb(int r, int g, int b)
{
    return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
}

constexpr uint32_t kYellow = 0xFFFF00;

int BarRows(int bitmap_height) { return std::max(bitmap_height - kMeterMargins, 0); }

}  // namespace

void MeterModel::SetLevel(int channel, int level)
{
    if (channel < 0 || channel >= kMeterBars)
        return;
    level = std::clamp(level, 0, kMeterMaxLevel);
    m_Level[channel] = level;
    // The peak takes the new level even when that is lower, so it is not a running maximum.
    m_Peak[channel] = level;
    m_Hold[channel] = kPeakHoldTicks;
}

void MeterModel::ApplyStatus(const PreviewStatus& status)
{
    m_Range = status.range;
    m_Position = status.position;
    for (int i = 0; i < kMeterBars; ++i) {
        // A channel whose flag is 0 is left alone and goes on falling from where it was.
        if (status.flag[i] != 0)
            SetLevel(i, status.level[i]);
    }
}

void MeterModel::Tick()
{
    for (int i = 0; i < kMeterBars; ++i) {
        m_Level[i] = std::max(m_Level[i] - kMeterFall, 0);
        if (m_Hold[i] > 0) {
            --m_Hold[i];
            continue;
        }
        m_Peak[i] = m_Peak[i] < kMeterFall ? 0 : m_Peak[i] - kPeakFall;
    }
}

BarSpan MeterBarSpan(int channel, int bitmap_width)
{
    const int w = bitmap_width - kMeterSideMargins;
    return BarSpan{(w * channel + 5) / kMeterBars + 3, w / kMeterBars - 1};
}

int MeterLitLimit(int level, int bitmap_height)
{
    return BarRows(bitmap_height) * level / kMeterScale + kMeterBottomRow;
}

int MeterPeakRow(int peak, int bitmap_height)
{
    // The view draws even rows only, so an odd peak row would never be matched and the peak would
    // vanish.
    return (BarRows(bitmap_height) * peak / kMeterScale + kMeterBottomRow) & ~1;
}

int MeterStripPixels(uint32_t position, uint32_t range, int area_width)
{
    const int64_t span = std::max(area_width - 1, 0);
    if (range == 0)
        return 0;
    // Adding range - 1 rounds up, so an early position already shows: with span 300, position 1 of
    // 1000 gives (300 + 999) / 1000 = 1.
    const int64_t pixels = (span * position + range - 1) / range;
    return static_cast<int>(std::min(pixels, span));
}

std::vector<uint32_t> MeterGradient(int bitmap_height)
{
    const int n = BarRows(bitmap_height);
    std::vector<uint32_t> table;
    table.reserve(static_cast<std::size_t>(n) + 1);
    // With no rows the loop is skipped, which avoids dividing by 0; the final yellow keeps the
    // table non-empty for MeterRowColour's size() - 1.
    for (int i = 0; i < n; ++i) {
        table.push_back(Rgb(56 + i * 199 / n, 155 + i * 100 / n, 255 - i * 255 / n));
    }
    table.push_back(kYellow);
    return table;
}

uint32_t MeterRowColour(int row, int level, int peak, int bitmap_height,
                        const std::vector<uint32_t>& gradient)
{
    if (row == MeterPeakRow(peak, bitmap_height))
        return kPeakColour;
    if (row < MeterLitLimit(level, bitmap_height)) {
        const std::size_t index = static_cast<std::size_t>(std::max(row - kMeterBottomRow, 0));
        return gradient[std::min(index, gradient.size() - 1)];
    }
    return kUnlitColour;
}

}  // namespace cadenzo
