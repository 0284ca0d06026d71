// The line renderer's sprite pass: the sprites of the link list that cover
// the line, last of the list first, so the list's first sprite ends on top.
#include "render.h"

#include "vdp_draw.h"
#include "vdp_draw_cells.h"

namespace {

struct sprite {
    int32_t y, x;
    int32_t width, height;  // in cells
    uint32_t name;
};

sprite read_sprite(const vdp_state* v, uint32_t number)
{
    const uint32_t entry = static_cast<uint32_t>(v->sat - v->vram) + number * SPRITE_ENTRY_SIZE;
    uint32_t y = vram_word(v, entry);
    if (v->regs[VDP_REG_MODE4] & MODE4_DOUBLE)
        y >>= 1;
    const uint32_t size = vram_byte(v, entry + SPRITE_SIZE_BYTE);
    return {static_cast<int32_t>(y & SPRITE_POSITION_BITS),
            static_cast<int32_t>(vram_word(v, entry + SPRITE_X_WORD) & SPRITE_POSITION_BITS),
            static_cast<int32_t>((size >> 2) & 3) + 1, static_cast<int32_t>(size & 3) + 1,
            vram_word(v, entry + SPRITE_NAME_WORD)};
}

void draw_sprite(vdp_state* v, int32_t line, const sprite& s, vdp_cell_drawer draw)
{
    const int32_t row = line - s.y + SPRITE_OFFSET;
    const int32_t left = s.x - SPRITE_OFFSET + (wide_mode(v) ? 0 : SIDE_32);
    const int32_t right = left + CELL * (s.width - 1);
    if (right <= -CELL || left >= PICTURE_WIDTH || row < 0 || row > CELL * s.height - 1)
        return;
    const int32_t cell_row = (s.name & NAME_VFLIP) ? s.height - 1 - (row >> 3) : row >> 3;
    const bool flipped = s.name & NAME_HFLIP;
    const int32_t bytes = static_cast<int32_t>(v->bytes_per_pixel);
    for (int32_t c = 0; c < s.width; ++c) {
        const int32_t x = flipped ? right - CELL * c : left + CELL * c;
        if (x <= -CELL || x >= PICTURE_WIDTH)
            continue;
        const uint32_t name = sprite_cell_name(s.name, static_cast<uint32_t>(cell_row + c * s.height));
        draw(v, v->line_out + x * bytes, name, static_cast<uint32_t>(row) & 7);
    }
}

}  // namespace

void vdp_draw_sprites(vdp_state* v, int32_t line, uint32_t priority)
{
    const vdp_cell_drawer draw = vdp_cell_drawer_for(v, false);
    for (int32_t k = v->sprite_count - 1; k >= 0; --k) {
        const sprite s = read_sprite(v, v->sprite_order[k]);
        if (((s.name & NAME_PRIORITY) != 0) == (priority != 0))
            draw_sprite(v, line, s, draw);
    }
}
