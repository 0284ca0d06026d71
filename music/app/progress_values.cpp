/*
 * Computes the bar's filled width, its percentage and its rectangle from plain numbers; the first
 * two share one clamped fraction, so they agree.
 */
#include "progress_values.h"

#include <algorithm>

namespace cadenzo {

namespace {

constexpr int kLabelBlanks = 4;
constexpr int kInsetDivisor = 10;

double Share(int position, int lower, int upper)
{
    if (upper == lower)
        return 0.0;
    // Converting before subtracting avoids integer overflow. Position 3 of 0 to 8 gives 0.375, so
    // 37 percent after truncation.
    const double share = (static_cast<double>(position) - lower) / (static_cast<double>(upper) - lower);
    return std::clamp(share, 0.0, 1.0);
}

}  // namespace

int ProgressBarPixels(int position, int lower, int upper, int width)
{
    return static_cast<int>(Share(position, lower, upper) * std::max(width, 0));
}

int ProgressPercent(int position, int lower, int upper)
{
    return static_cast<int>(Share(position, lower, upper) * 100.0);
}

PaneRect ProgressBarRect(const PaneRect& pane, int label_width, int blank_width, int size_percent)
{
    // A 400 x 22 pane at 0,0 with label 60, blank 4 and size 75 gives start 76, rest 324, width
    // 243, inset 2 and height 18.
    const int start = label_width + kLabelBlanks * blank_width;
    const int rest = std::max(pane.width - start, 0);
    const int inset = pane.height / kInsetDivisor;
    return PaneRect{pane.x + start, pane.y + inset, rest * size_percent / 100, pane.height - 2 * inset};
}

}  // namespace cadenzo
