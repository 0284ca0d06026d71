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

// Colours of a line's codes: one per code, and, for 32-bit pixels, the two
// pixels of every pair of neighbouring codes at once (null when not made),
// indexed by the pair's two codes read as one 16-bit word, & CODE_PAIR_MASK
// (the mask has the same bits in both bytes, whatever the byte order).
constexpr uint32_t CODE_PAIR_MASK = CODE_ENTRY | CODE_ENTRY << 8;
constexpr uint32_t CODE_PAIRS = CODE_PAIR_MASK + 1;
struct code_colours {
    const uint32_t* single;
    const uint64_t* pairs;
};
// The pairs of a palette's colours (CODE_PAIRS entries; those with other
// bits than CODE_PAIR_MASK's are never read).
void vdp_make_colour_pairs(const uint32_t* colours, uint64_t* pairs);

// The layers of one displayed line composed into codes.
void vdp_compose_line(const vdp_state* vdp, int32_t line, const line_sprites* sprites,
                      line_codes* codes);
// The codes as pixels into the line's output row (vdp->line_out): the
// picture's cells, and the margins' pixels where a layer drew; the
// 32-cell picture's sides black.
void vdp_convert_codes(const vdp_state* vdp, const line_codes* codes, const code_colours* colours);
