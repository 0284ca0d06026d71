// What both renderers share: the registers they read, the picture geometry,
// masked reads of video RAM, the colour conversion and the pixel store.
#pragma once

#include "md_frame.h"
#include "vdp.h"

#include <cstdint>
#include <cstring>

constexpr uint32_t VDP_REG_PLANE_A = 2;
constexpr uint32_t VDP_REG_WINDOW = 3;
constexpr uint32_t VDP_REG_PLANE_B = 4;
constexpr uint32_t VDP_REG_SPRITES = 5;
constexpr uint32_t VDP_REG_BACKDROP = 7;
constexpr uint32_t VDP_REG_MODE3 = 11;
constexpr uint32_t VDP_REG_MODE4 = 12;
constexpr uint32_t VDP_REG_HSCROLL = 13;
constexpr uint32_t VDP_REG_PLANE_SIZE = 16;
constexpr uint32_t VDP_REG_WINDOW_H = 17;
constexpr uint32_t VDP_REG_WINDOW_V = 18;

constexpr uint32_t PLANE_A_SHIFT = 10;
constexpr uint32_t WINDOW_SHIFT = 10;
constexpr uint32_t PLANE_B_SHIFT = 13;
constexpr uint32_t SPRITE_TABLE_SHIFT = 9;
constexpr uint32_t HSCROLL_SHIFT = 10;
constexpr uint8_t HSCROLL_BASE_BITS = 0x3F;
constexpr uint8_t BACKDROP_BITS = 0x3F;
constexpr uint8_t MODE2_DISPLAY_ON = 0x40;
constexpr uint8_t MODE4_40_CELLS = 0x01;
constexpr uint8_t MODE4_DOUBLE = 0x02;
constexpr uint8_t MODE4_INTERLACE_BITS = 0x06;  // both set: the whole-frame renderer's double resolution
constexpr uint8_t HSCROLL_MODE_BITS = 3;
constexpr uint8_t HSCROLL_PER_CELL = 2;
constexpr uint8_t HSCROLL_PER_LINE = 3;
constexpr uint8_t WINDOW_FROM_END = 0x80;  // right (register 17) or bottom (register 18)
constexpr uint8_t WINDOW_POSITION_BITS = 0x1F;

// Name word bits.
constexpr uint32_t NAME_PRIORITY = 0x8000;
constexpr uint32_t NAME_PALETTE_SHIFT = 13;
constexpr uint32_t NAME_VFLIP = 0x1000;
constexpr uint32_t NAME_HFLIP = 0x0800;
constexpr uint32_t NAME_TILE = 0x07FF;
constexpr uint32_t NAME_ATTRIBUTES = 0xF800;

// Sprite table entries.
constexpr uint32_t SPRITE_ENTRY_SIZE = 8;
constexpr uint32_t SPRITE_SIZE_BYTE = 2;
constexpr uint32_t SPRITE_LINK_BYTE = 3;
constexpr uint32_t SPRITE_NAME_WORD = 4;
constexpr uint32_t SPRITE_X_WORD = 6;
constexpr uint32_t SPRITE_POSITION_BITS = 0x1FF;
constexpr int32_t SPRITE_OFFSET = 128;
constexpr uint32_t SPRITE_LIST_MAX = 256;

// Geometry.
constexpr int32_t PICTURE_WIDTH = 320;
constexpr int32_t SURFACE_WIDTH = 336;
constexpr int32_t SURFACE_HEIGHT = 240;
constexpr int32_t MARGIN = 8;
constexpr int32_t CELL = 8;
constexpr int32_t CELLS_40 = 40;
constexpr int32_t CELLS_32 = 32;
constexpr int32_t SIDE_32 = 32;  // black sides of the 32-cell picture
constexpr int32_t WINDOW_ROWS = 64;
constexpr uint32_t TILE_BYTES = 32;
constexpr uint32_t TILE_BYTES_DOUBLE = 64;
constexpr uint32_t VRAM_MASK = VDP_VRAM_SIZE - 1;

constexpr int32_t PLANE_CELLS[4] = {32, 64, 64, 128};

inline int32_t plane_width(const vdp_state* v) { return PLANE_CELLS[v->regs[VDP_REG_PLANE_SIZE] & 3]; }
inline int32_t plane_height(const vdp_state* v)
{
    return PLANE_CELLS[(v->regs[VDP_REG_PLANE_SIZE] >> 4) & 3];
}
inline bool wide_mode(const vdp_state* v) { return v->regs[VDP_REG_MODE4] & MODE4_40_CELLS; }
inline int32_t picture_cells(const vdp_state* v) { return wide_mode(v) ? CELLS_40 : CELLS_32; }

// Every video-RAM address a renderer forms wraps into the 64 KB.
inline uint32_t vram_byte(const vdp_state* v, uint32_t address) { return v->vram[address & VRAM_MASK]; }
inline uint32_t vram_word(const vdp_state* v, uint32_t address)
{
    return vram_byte(v, address) << 8 | vram_byte(v, address + 1);
}
inline uint32_t vsram_word(const vdp_state* v, uint32_t index)
{
    return static_cast<uint32_t>(v->vsram[index * 2]) << 8 | v->vsram[index * 2 + 1];
}
inline uint32_t vram_word(const uint8_t* vram, uint32_t address)
{
    return static_cast<uint32_t>(vram[address & VRAM_MASK]) << 8 | vram[(address + 1) & VRAM_MASK];
}
// The four bytes of one tile row (its address is a multiple of 4, so the
// row never straddles the end of video RAM).
inline uint32_t vram_row(const uint8_t* vram, uint32_t address)
{
    const uint8_t* p = vram + (address & VRAM_MASK);
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}
inline uint32_t vram_row(const vdp_state* v, uint32_t address) { return vram_row(v->vram, address); }

inline uint32_t hscroll_base(const vdp_state* v)
{
    return static_cast<uint32_t>(v->regs[VDP_REG_HSCROLL] & HSCROLL_BASE_BITS) << HSCROLL_SHIFT;
}
inline uint32_t sprite_table(const vdp_state* v)
{
    return (static_cast<uint32_t>(v->regs[VDP_REG_SPRITES]) << SPRITE_TABLE_SHIFT) & VRAM_MASK;
}

// A sprite's further cells: the tile number advances within its 11 bits,
// the flips, palette and priority stay those of the sprite.
inline uint32_t sprite_cell_name(uint32_t name, uint32_t offset)
{
    return (name & NAME_ATTRIBUTES) | ((name + offset) & NAME_TILE);
}

// Bytes a pixel takes at the bitmap's depth: 1 up to 8 bits, 2 up to 16, 3
// up to 24, 4 up to 32; 0 for anything else. Inline: every line asks.
constexpr uint32_t PIXEL_BITS_MAX = 32;
inline uint32_t vdp_bytes_per_pixel(uint32_t bits_per_pixel)
{
    return bits_per_pixel >= 1 && bits_per_pixel <= PIXEL_BITS_MAX ? (bits_per_pixel + 7) / 8 : 0;
}
// True when the bitmap can take the whole surface at that pixel width.
inline bool vdp_bitmap_fits(const screen_bitmap* b, uint32_t bytes_per_pixel)
{
    return b && b->pixels && bytes_per_pixel && b->width >= uint32_t(SURFACE_WIDTH) &&
           b->height >= uint32_t(SURFACE_HEIGHT) &&
           b->pitch >= uint32_t(SURFACE_WIDTH) * bytes_per_pixel;
}
// The 64 colour-RAM entries as pixels of the bitmap's depth: 15 (5-5-5),
// 16 (5-6-5), 24 and 32 (0x00RRGGBB); any other depth keeps the index.
void vdp_convert_palette(const uint8_t* cram, uint32_t bits_per_pixel, uint32_t* palette);

// Stores the low B bytes of a pixel value (24 bits lowest byte first).
template <uint32_t B>
inline void store_pixel(uint8_t* p, uint32_t value)
{
    if constexpr (B == 1) {
        p[0] = static_cast<uint8_t>(value);
    } else if constexpr (B == 2) {
        const uint16_t v16 = static_cast<uint16_t>(value);
        std::memcpy(p, &v16, 2);
    } else if constexpr (B == 3) {
        p[0] = static_cast<uint8_t>(value);
        p[1] = static_cast<uint8_t>(value >> 8);
        p[2] = static_cast<uint8_t>(value >> 16);
    } else {
        std::memcpy(p, &value, 4);
    }
}

// Fills n pixels with one value.
void fill_pixels(uint8_t* p, int32_t n, uint32_t bytes_per_pixel, uint32_t value);
