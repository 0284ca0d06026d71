// The line renderer's sprite pass: the sprites of the link list that cover
// the line, last of the list first, so the list's first sprite ends on top.
#include "render.h"

#include "render_line_sprites.h"
#include "vdp_draw.h"
#include "vdp_draw_cells.h"

#include <algorithm>

namespace {

// Draws the sprite's cells on the line once it is known to cover it.
template <uint32_t B>
void draw_sprite(vdp_state* v, const line_sprite& s)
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
    for (int32_t c = 0; c < width; ++c) {
        const int32_t cx = flipped ? right - CELL * c : left + CELL * c;
        if (cx <= -CELL || cx >= PICTURE_WIDTH)
            continue;
        draw_cell<B, false>(cell_source_of(v, v->palette), v->line_out + cx * static_cast<int32_t>(B),
                            sprite_cell_name(s.name, static_cast<uint32_t>(cell_row + c * s.height)),
                            static_cast<uint32_t>(s.row) & 7);
    }
}

template <uint32_t B>
void draw_sprites(vdp_state* v, const line_sprites* found, uint32_t priority)
{
    for (uint32_t k = 0; k < found->count; ++k) {
        const line_sprite& s = found->sprite[k];
        if (((s.name & NAME_PRIORITY) != 0) == (priority != 0))
            draw_sprite<B>(v, s);
    }
}

// The line's row within a sprite of that y word and size byte, or -1 when
// the sprite misses the line.
int32_t sprite_row(const vdp_state* v, int32_t line, uint32_t y, uint32_t size, int32_t* height)
{
    if (v->regs[VDP_REG_MODE4] & MODE4_DOUBLE)
        y >>= 1;
    const int32_t row = line - static_cast<int32_t>(y & SPRITE_POSITION_BITS) + SPRITE_OFFSET;
    *height = static_cast<int32_t>(size & 3) + 1;
    return row >= 0 && row <= CELL * *height - 1 ? row : -1;
}

}  // namespace

void vdp_order_line_sprites(vdp_state* v, int32_t line, line_sprites* found)
{
    const uint32_t table = sprite_table(v);
    v->sat = v->vram + table;
    v->sprite_order[0] = 0;
    found->count = 0;
    uint32_t n = 0, s = 0, link = 0;
    do {
        const uint32_t entry = table + s * SPRITE_ENTRY_SIZE;
        const uint32_t head = vram_row(v, entry);  // y word, size, link
        int32_t height = 0;
        const int32_t row = sprite_row(v, line, head >> 16, head >> 8 & 0xFF, &height);
        if (row >= 0)
            found->sprite[found->count++] = {entry, vram_word(v, entry + SPRITE_NAME_WORD), row, height};
        link = head & 0xFF;
        n += 1;
        v->sprite_order[n] = static_cast<uint8_t>(link);
        s = link;
    } while (link != 0 && n < SPRITE_LIST_MAX);
    v->sprite_count = static_cast<int32_t>(n);
    // Drawn from the last of the list to the first.
    std::reverse(found->sprite, found->sprite + found->count);
}

void vdp_find_line_sprites(const vdp_state* v, int32_t line, line_sprites* found)
{
    const uint32_t table = static_cast<uint32_t>(v->sat - v->vram);
    found->count = 0;
    for (int32_t k = v->sprite_count - 1; k >= 0; --k) {
        const uint32_t entry = table + v->sprite_order[k] * SPRITE_ENTRY_SIZE;
        int32_t height = 0;
        const int32_t row =
            sprite_row(v, line, vram_word(v, entry), vram_byte(v, entry + SPRITE_SIZE_BYTE), &height);
        if (row >= 0)
            found->sprite[found->count++] = {entry, vram_word(v, entry + SPRITE_NAME_WORD), row, height};
    }
}

void vdp_draw_line_sprites(vdp_state* v, const line_sprites* found, uint32_t priority)
{
    with_pixel_width(v->bytes_per_pixel, [&](auto b) { draw_sprites<b.value>(v, found, priority); });
}

void vdp_draw_sprites(vdp_state* v, int32_t line, uint32_t priority)
{
    line_sprites found;
    vdp_find_line_sprites(v, line, &found);
    vdp_draw_line_sprites(v, &found, priority);
}
