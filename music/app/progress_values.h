// The status-bar progress bar's arithmetic, without a window.
#pragma once

namespace cadenzo {

// The bar's share of the client width: (position - lower) / (upper - lower)
// in floating point, truncated and kept inside 0..width. An empty range
// (upper == lower) shows no bar.
int ProgressBarPixels(int position, int lower, int upper, int width);
// The percentage drawn on the bar, on the same share.
int ProgressPercent(int position, int lower, int upper);

struct PaneRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Where the bar sits in the status bar's first pane: after the label and
// four blanks, `size_percent` of the rest, inset by a tenth of the height
// at the top and the bottom.
PaneRect ProgressBarRect(const PaneRect& pane, int label_width, int blank_width, int size_percent);

}  // namespace cadenzo
