/*
 * Builds a VDP without a machine around it, lets tests write its registers and memories directly,
 * draws lines into a surface framed by guard bytes, and reads the pixels back. The constructor
 * lays down a working default layout and 64 distinct colours, so a test sets just what it varies.
 * Reading back depends on those colours: a pixel is turned into an entry number by converting the
 * current colour RAM at the surface's depth and searching for the same value.
 */
#include "render_scene.h"

#include "vdp_draw.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr uint32_t GUARD = 64;
constexpr uint8_t GUARD_BYTE = 0xA5;

uint32_t bytes_for(uint32_t bits) { return bits <= 8 ? 1 : bits <= 16 ? 2 : bits <= 24 ? 3 : 4; }

// Entry i: red i & 7, green (i >> 3) & 7, blue 1.
uint16_t entry_colour(uint32_t i) { return uint16_t(1 << 9 | ((i >> 3) & 7) << 5 | (i & 7) << 1); }

}  // namespace

scene::scene(uint32_t bits_per_pixel, uint32_t pitch_padding)
    : bits(bits_per_pixel), bytes(bytes_for(bits_per_pixel)),
      pitch(SURFACE_WIDTH * bytes + pitch_padding)
{
    vdp_construct(&v);
    if (!v.ready)
        throw std::runtime_error("no VDP memories");
    // The guard byte fills everything first; clear() then zeroes the surface between the guards,
    // including the padding at the row ends.
    buffer.assign(2 * GUARD + size_t(pitch) * SURFACE_HEIGHT, GUARD_BYTE);
    clear();
    // The bitmap points into the buffer, so resizing the vector after this would leave it
    // dangling.
    bitmap = {buffer.data() + GUARD, SURFACE_WIDTH, SURFACE_HEIGHT, pitch, bits};
    for (uint32_t i = 0; i < 64; ++i)
        cram(i, entry_colour(i));
    reg(1, 0x40);  // display on
    // Table registers hold the high address bits: 0xC000 >> 10 gives 0x30 here, and 0xE000 >> 13
    // gives 7 for plane B.
    reg(2, SCENE_PLANE_A >> 10);
    reg(3, SCENE_WINDOW >> 10);
    reg(4, SCENE_PLANE_B >> 13);
    reg(5, SCENE_SPRITES >> 9);
    reg(7, SCENE_BACKDROP);
    reg(12, 0x81);  // 40 cells
    reg(13, SCENE_HSCROLL >> 10);
    reg(16, 0x01);  // 64 x 32 cells
}

scene::~scene() { vdp_destroy(&v); }

void scene::cram(uint32_t entry, uint16_t word)
{
    v.cram[2 * entry] = uint8_t(word >> 8);
    v.cram[2 * entry + 1] = uint8_t(word);
}

void scene::vsram(uint32_t index, uint16_t word)
{
    v.vsram[2 * index] = uint8_t(word >> 8);
    v.vsram[2 * index + 1] = uint8_t(word);
}

void scene::vram_word(uint32_t address, uint16_t word)
{
    v.vram[address & 0xFFFF] = uint8_t(word >> 8);
    v.vram[(address + 1) & 0xFFFF] = uint8_t(word);
}

void scene::solid_tile(uint32_t n, uint32_t colour)
{
    tile(n, [colour](uint32_t, uint32_t) { return colour; });
}

void scene::name(uint32_t table, uint32_t width, uint32_t column, uint32_t row, uint16_t word)
{
    vram_word(table + (row * width + column) * 2, word);
}

void scene::sprite(uint32_t n, uint16_t y, uint8_t size, uint8_t link, uint16_t name_word, uint16_t x,
                   uint32_t table)
{
    const uint32_t e = table + n * 8;
    vram_word(e, y);
    v.vram[(e + 2) & 0xFFFF] = size;
    v.vram[(e + 3) & 0xFFFF] = link;
    vram_word(e + 4, name_word);
    vram_word(e + 6, x);
}

void scene::draw_lines()
{
    for (int32_t line = 0; line < 224; ++line)
        draw_line(line);
}

void scene::clear(uint8_t byte) { std::fill(buffer.begin() + GUARD, buffer.end() - GUARD, byte); }

uint32_t scene::pixel(int32_t x, int32_t y) const
{
    // Picture (0, 0) lies MARGIN rows and columns inside the surface, so coordinates down to
    // -MARGIN stay in the buffer.
    const uint8_t* p = buffer.data() + GUARD + size_t(y + MARGIN) * pitch + size_t(x + MARGIN) * bytes;
    uint32_t value = 0;
    for (uint32_t i = 0; i < bytes; ++i)
        value |= uint32_t(p[i]) << (8 * i);
    return value;
}

int scene::entry_at(int32_t x, int32_t y) const
{
    const uint32_t p = pixel(x, y);
    if (p == 0)
        return BLACK;
    uint32_t palette[64];
    vdp_convert_palette(v.cram, bits, palette);
    // If a test gives two entries the same colour, the lower number is reported.
    for (int i = 0; i < 64; ++i)
        if (palette[i] == p)
            return i;
    return NOT_A_COLOUR;
}

bool scene::guards_intact() const
{
    for (uint32_t i = 0; i < GUARD; ++i)
        if (buffer[i] != GUARD_BYTE || buffer[buffer.size() - 1 - i] != GUARD_BYTE)
            return false;
    return true;
}
