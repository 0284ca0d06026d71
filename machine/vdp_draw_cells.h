// The line renderer's cell drawers: one 8-pixel row of one tile, given the
// name word and the fine row (0-7), into the output at `out`. Solid drawers
// write every pixel (colour 0 takes the backdrop); transparent ones skip
// colour 0. A family of eight: draw_cell<bytes per pixel 1-4, solid>. The
// passes choose the pixel width once per pass (with_pixel_width), so that
// each cell is drawn by a drawer fitted to it.
#pragma once

#include "vdp_draw.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace cells_detail {

constexpr uint32_t PIXEL_BITS = 4;
constexpr uint32_t PIXEL_MASK = 0xF;
constexpr uint32_t ROW_BYTES = 4;
constexpr uint32_t ROW_BYTES_DOUBLE = 8;  // the even rows of a 16-line tile
constexpr uint32_t LAST_ROW = 7;
constexpr uint32_t LAST_PIXEL = 7;
constexpr uint32_t COLOURS_PER_LINE = 16;

}  // namespace cells_detail

// What the drawers of one pass read, taken from the VDP once per pass.
struct cell_source {
    const uint8_t* vram;
    const uint32_t* palette;  // the converted palette, or a solid_colours table
    bool double_tiles;        // 16-line tiles: the even rows of 64 bytes
};

inline cell_source cell_source_of(const vdp_state* v, const uint32_t* palette)
{
    return {v->vram, palette, (v->regs[VDP_REG_MODE4] & MODE4_DOUBLE) != 0};
}

namespace cells_detail {

// The row's 8 pixels, first pixel in the top nibble.
inline uint32_t tile_row(const cell_source& src, uint32_t name, uint32_t fine_row)
{
    if (name & NAME_VFLIP)
        fine_row = LAST_ROW - fine_row;
    const uint32_t tile = name & NAME_TILE;
    const uint32_t address = src.double_tiles ? tile * TILE_BYTES_DOUBLE + fine_row * ROW_BYTES_DOUBLE
                                              : tile * TILE_BYTES + fine_row * ROW_BYTES;
    return vram_row(src.vram, address);
}

// The 8 pixels in reverse order: the bytes swapped, then the nibbles in
// each byte.
inline uint32_t reversed_pixels(uint32_t row)
{
    const uint32_t bytes = row >> 24 | (row >> 8 & 0xFF00) | (row << 8 & 0xFF0000) | row << 24;
    return (bytes >> 4 & 0x0F0F0F0F) | (bytes & 0x0F0F0F0F) << 4;
}

}  // namespace cells_detail

// The palette a solid pass draws with: colour 0 of every palette line is
// the backdrop.
struct solid_colours {
    uint32_t entry[VDP_PALETTE_SIZE];
};

inline void prepare_solid_colours(const vdp_state* v, solid_colours* c)
{
    const uint32_t backdrop = v->palette[v->regs[VDP_REG_BACKDROP] & BACKDROP_BITS];
    std::memcpy(c->entry, v->palette, sizeof c->entry);
    for (uint32_t line = 0; line < VDP_PALETTE_SIZE; line += cells_detail::COLOURS_PER_LINE)
        c->entry[line] = backdrop;
}

template <uint32_t B, bool Solid>
inline void draw_cell(const cell_source& src, uint8_t* out, uint32_t name, uint32_t fine_row)
{
    using namespace cells_detail;
    const uint32_t row = tile_row(src, name, fine_row);
    if (!Solid && row == 0)
        return;
    const uint32_t* colours = src.palette + ((name >> NAME_PALETTE_SHIFT) & 3) * COLOURS_PER_LINE;
    const uint32_t pixels = (name & NAME_HFLIP) ? reversed_pixels(row) : row;
#pragma GCC unroll 8
    for (uint32_t i = 0; i < 8; ++i) {
        const uint32_t colour = (pixels >> (PIXEL_BITS * (LAST_PIXEL - i))) & PIXEL_MASK;
        if constexpr (Solid)
            store_pixel<B>(out + i * B, colours[colour]);
        else if (colour)
            store_pixel<B>(out + i * B, colours[colour]);
    }
}

// Calls f with the pixel width as a compile-time constant (1-4).
template <typename F>
inline void with_pixel_width(uint32_t bytes_per_pixel, F&& f)
{
    switch (bytes_per_pixel) {
    case 1: f(std::integral_constant<uint32_t, 1>{}); break;
    case 2: f(std::integral_constant<uint32_t, 2>{}); break;
    case 3: f(std::integral_constant<uint32_t, 3>{}); break;
    default: f(std::integral_constant<uint32_t, 4>{}); break;
    }
}
