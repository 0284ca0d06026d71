// Where one line's plane and window cells lie: the geometry both forms of
// the line renderer share (the layer passes and the composing renderer).
#pragma once

#include "vdp.h"

#include <cstdint>

// One plane's visible cells on one line, one run from left to right.
struct plane_run {
    uint32_t row_address;  // the plane row's first name
    uint32_t column;       // the run's first column
    uint32_t column_mask;  // the plane's width - 1
    int32_t x;             // picture x of the run's first cell
    uint32_t fine;         // row within the cells
    int32_t count;         // cells in the run; 0 = nothing to draw
};

// The window's cells on one line: cells [from, to) of the row, cell i at
// picture x = x + 8 * (i - from).
struct window_run {
    uint32_t row_address;
    uint32_t row_width;  // in cells
    int32_t from, to;    // empty when from >= to
    int32_t x;
    uint32_t fine;
};

// The line's three runs, found together: they share most of what they read.
struct line_runs {
    plane_run plane_b, plane_a;
    window_run window;
};
void vdp_line_runs(const vdp_state* vdp, int32_t line, line_runs* runs);
void vdp_window_run(const vdp_state* vdp, int32_t line, window_run* run);
// The name word of window cell i.
uint32_t vdp_window_name(const vdp_state* vdp, const window_run& run, int32_t i);
