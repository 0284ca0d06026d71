// The line renderer's sprites of one line: found once, drawn by both
// priority passes.
#pragma once

#include "vdp.h"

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
