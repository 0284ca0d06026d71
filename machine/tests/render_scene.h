// A VDP built on its own with a surface at a chosen depth, guard bytes
// around the surface, and helpers to lay out tiles, names and sprites.
// Colour-RAM entry i holds a colour of its own (never black), so a pixel
// tells which entry was drawn.
#pragma once

#include "render.h"

#include <cstdint>
#include <vector>

constexpr int BLACK = -1;  // a zero pixel
constexpr int NOT_A_COLOUR = -2;

// Addresses the default scene uses.
constexpr uint32_t SCENE_PLANE_A = 0xC000;
constexpr uint32_t SCENE_PLANE_B = 0xE000;
constexpr uint32_t SCENE_WINDOW = 0xB000;
constexpr uint32_t SCENE_SPRITES = 0xA800;
constexpr uint32_t SCENE_HSCROLL = 0xAC00;
constexpr int SCENE_BACKDROP = 63;

struct scene {
    explicit scene(uint32_t bits_per_pixel = 32, uint32_t pitch_padding = 0);
    ~scene();
    scene(const scene&) = delete;
    scene& operator=(const scene&) = delete;

    void reg(uint32_t n, uint8_t value) { v.regs[n] = value; }
    void cram(uint32_t entry, uint16_t word);
    void vsram(uint32_t index, uint16_t word);
    void vram_word(uint32_t address, uint16_t word);
    // Tile n with every pixel of one colour, or colour (x, y) per pixel.
    void solid_tile(uint32_t n, uint32_t colour);
    template <typename F>
    void tile(uint32_t n, F colour_of, uint32_t tile_bytes = 32)
    {
        for (uint32_t y = 0; y < tile_bytes / 4; ++y)
            for (uint32_t x = 0; x < 8; x += 2)
                v.vram[(n * tile_bytes + y * 4 + x / 2) & 0xFFFF] =
                    uint8_t(colour_of(x, y) << 4 | colour_of(x + 1, y));
    }
    // A name at (column, row) of a table `width` cells wide.
    void name(uint32_t table, uint32_t width, uint32_t column, uint32_t row, uint16_t word);
    void sprite(uint32_t n, uint16_t y, uint8_t size, uint8_t link, uint16_t name, uint16_t x,
                uint32_t table = SCENE_SPRITES);

    void draw_line(int32_t line) { vdp_draw_line(&v, &bitmap, line); }
    void draw_lines();
    void draw_frame(uint32_t mask, int32_t first = 0, int32_t last = 224)
    {
        vdp_draw_frame(&v, &bitmap, first, last, mask);
    }
    // Fills the surface (not the guards) with one byte.
    void clear(uint8_t byte = 0);

    // Picture coordinates (x and y may reach into the margin).
    uint32_t pixel(int32_t x, int32_t y) const;
    // The colour-RAM entry the pixel shows, BLACK, or NOT_A_COLOUR.
    int entry_at(int32_t x, int32_t y) const;
    bool guards_intact() const;

    vdp_state v{};
    uint32_t bits, bytes, pitch;
    std::vector<uint8_t> buffer;  // guard, surface, guard
    screen_bitmap bitmap{};
};
