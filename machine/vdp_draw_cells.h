// The line renderer's cell drawers: one 8-pixel row of one tile, given the
// name word and the fine row (0-7), into the output at `out`. Solid drawers
// write every pixel (colour 0 takes the backdrop); transparent ones skip
// colour 0. One drawer per pixel width (1-4 bytes) and kind.
#pragma once

#include "vdp.h"

#include <cstdint>

using vdp_cell_drawer = void (*)(const vdp_state* vdp, uint8_t* out, uint32_t name, uint32_t fine_row);

// The drawer for the VDP's current bytes_per_pixel (1-4).
vdp_cell_drawer vdp_cell_drawer_for(const vdp_state* vdp, bool solid);
