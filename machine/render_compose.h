// The line renderer's composing form: each layer of the line decoded into
// one byte per pixel (the colour-RAM entry and a priority bit), composed by
// priority as it is laid down, and the line then converted to the bitmap's
// pixels in one pass. It draws exactly what the layer passes in their order
// draw.
#pragma once

#include "render_line_sprites.h"
#include "vdp.h"

#include <cstdint>

// One byte per surface pixel of the line, x = -8 at index 0.
constexpr int32_t LINE_CODES = 336;
constexpr uint8_t CODE_ENTRY = 0x3F;     // the colour-RAM entry
constexpr uint8_t CODE_UNDRAWN = 0x40;   // no layer drew the pixel
constexpr uint8_t CODE_PRIORITY = 0x80;  // drawn by a cell of priority
// Colours for every code: entry code & CODE_ENTRY of the palette.
constexpr uint32_t CODE_COLOURS = 256;

struct line_codes {
    uint8_t code[LINE_CODES];
};

// The layers of one displayed line composed into codes.
void vdp_compose_line(const vdp_state* vdp, int32_t line, const line_sprites* sprites, line_codes* codes);
// The codes as pixels into the line's output row (vdp->line_out): the
// picture's cells, and the margins' pixels where a layer drew.
void vdp_convert_codes(const vdp_state* vdp, const line_codes* codes, const uint32_t* colours);
