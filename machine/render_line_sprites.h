// The line renderer's sprites of one line: found once, drawn by both
// priority passes.
#pragma once

#include "vdp.h"
#include "vdp_draw.h"

#include <cstdint>

constexpr uint32_t LINE_SPRITES_MAX = 256;

struct line_sprite {
    uint32_t entry;  // address of its table entry
    uint32_t name;
    int32_t row;     // the line's row within the sprite
    int32_t height;  // in cells
};

// The sprites of the order that cover the line, in drawing order (the last
// of the link list first).
struct line_sprites {
    uint32_t count;
    line_sprite sprite[LINE_SPRITES_MAX];
};

void vdp_find_line_sprites(const vdp_state* vdp, int32_t line, line_sprites* found);
// vdp_build_sprite_order and vdp_find_line_sprites in one walk of the list.
void vdp_order_line_sprites(vdp_state* vdp, int32_t line, line_sprites* found);
void vdp_draw_line_sprites(vdp_state* vdp, const line_sprites* found, uint32_t priority);

// Calls cell(x, name) for each of the sprite's cells on its line that lies
// inside the picture (x its picture x), in the sprite's column order, with
// the name of the cell's tile; both forms of the line renderer draw through it.
template <class Cell>
[[gnu::always_inline]] inline void for_each_sprite_cell(const vdp_state* v, const line_sprite& s,
                                                        Cell cell)
{
    const uint32_t size = vram_byte(v, s.entry + SPRITE_SIZE_BYTE);
    const int32_t width = static_cast<int32_t>((size >> 2) & 3) + 1;
    const int32_t x = static_cast<int32_t>(vram_word(v, s.entry + SPRITE_X_WORD) & SPRITE_POSITION_BITS);
    const int32_t left = x - SPRITE_OFFSET + (wide_mode(v) ? 0 : SIDE_32);
    const int32_t right = left + CELL * (width - 1);
    if (right <= -CELL || left >= PICTURE_WIDTH)
        return;
    const int32_t cell_row = (s.name & NAME_VFLIP) ? s.height - 1 - (s.row >> 3) : s.row >> 3;
    const bool flipped = s.name & NAME_HFLIP;
    for (int32_t col = 0; col < width; ++col) {
        const int32_t cx = flipped ? right - CELL * col : left + CELL * col;
        if (cx <= -CELL || cx >= PICTURE_WIDTH)
            continue;
        cell(cx, sprite_cell_name(s.name, static_cast<uint32_t>(cell_row + col * s.height)));
    }
}
