// One tile row into the line, specialised per pixel width and kind.
#include "vdp_draw_cells.h"

#include "vdp_draw.h"

namespace {

constexpr uint32_t PIXEL_BITS = 4;
constexpr uint32_t PIXEL_MASK = 0xF;
constexpr uint32_t ROW_BYTES = 4;
constexpr uint32_t ROW_BYTES_DOUBLE = 8;  // the even rows of a 16-line tile
constexpr uint32_t LAST_ROW = 7;
constexpr uint32_t PIXELS = 8;
constexpr uint32_t TOP_PIXEL_SHIFT = 28;
constexpr uint32_t COLOURS_PER_LINE = 16;

// The row's 8 pixels, first pixel in the top nibble.
uint32_t tile_row(const vdp_state* v, uint32_t name, uint32_t fine_row)
{
    if (name & NAME_VFLIP)
        fine_row = LAST_ROW - fine_row;
    const uint32_t tile = name & NAME_TILE;
    const uint32_t address = (v->regs[VDP_REG_MODE4] & MODE4_DOUBLE)
                                 ? tile * TILE_BYTES_DOUBLE + fine_row * ROW_BYTES_DOUBLE
                                 : tile * TILE_BYTES + fine_row * ROW_BYTES;
    return vram_row(v, address);
}

template <uint32_t B, bool Solid>
void draw_cell(const vdp_state* v, uint8_t* out, uint32_t name, uint32_t fine_row)
{
    uint32_t row = tile_row(v, name, fine_row);
    if (!Solid && row == 0)
        return;
    const uint32_t* colours = v->palette + ((name >> NAME_PALETTE_SHIFT) & 3) * COLOURS_PER_LINE;
    const uint32_t backdrop = v->palette[v->regs[VDP_REG_BACKDROP] & BACKDROP_BITS];
    // Reversed for a horizontal flip, so that the first pixel is always the
    // top nibble.
    if (name & NAME_HFLIP) {
        uint32_t r = 0;
        for (uint32_t i = 0; i < PIXELS; ++i, row >>= PIXEL_BITS)
            r = r << PIXEL_BITS | (row & PIXEL_MASK);
        row = r;
    }
    for (uint32_t i = 0; i < PIXELS; ++i, out += B, row <<= PIXEL_BITS) {
        const uint32_t colour = row >> TOP_PIXEL_SHIFT;
        if (colour)
            store_pixel<B>(out, colours[colour]);
        else if constexpr (Solid)
            store_pixel<B>(out, backdrop);
    }
}

constexpr vdp_cell_drawer DRAWERS[4][2] = {
    {draw_cell<1, false>, draw_cell<1, true>},
    {draw_cell<2, false>, draw_cell<2, true>},
    {draw_cell<3, false>, draw_cell<3, true>},
    {draw_cell<4, false>, draw_cell<4, true>},
};

}  // namespace

vdp_cell_drawer vdp_cell_drawer_for(const vdp_state* v, bool solid)
{
    return DRAWERS[(v->bytes_per_pixel - 1) & 3][solid ? 1 : 0];
}
