// The line renderer: one picture line, redrawn whole from the VDP's memories
// and registers as the frame reaches it.
#include "render.h"

#include "render_compose.h"
#include "render_line_sprites.h"
#include "vdp_draw.h"

#include <cstring>
#include <memory>

namespace {

// The line's sprites are found, its layers composed into codes, and the
// codes converted to pixels.
void draw_layers(vdp_state* v, int32_t line, const code_colours* colours)
{
    line_sprites sprites;
    vdp_order_line_sprites(v, line, &sprites);
    line_codes codes;
    vdp_compose_line(v, line, &sprites, &codes);
    vdp_convert_codes(v, &codes, colours);
}

// The colours depend only on colour RAM and the depth, which seldom change
// between lines: the last conversion is kept (one per thread) and reused.
// The pairs cost about as much as converting 25 lines, so they are made
// only once the colours have served PAIRS_AFTER_LINES lines: a palette
// changed every few lines never pays for them.
constexpr uint32_t PAIRS_AFTER_LINES = 32;

struct converted_palette {
    uint32_t bits_per_pixel;
    bool valid;
    uint8_t cram[VDP_CRAM_SIZE];
    uint32_t colours[VDP_PALETTE_SIZE];
    uint32_t code_colours[CODE_COLOURS];  // the colour of each composed code
    uint32_t lines;                       // lines drawn with these colours
    bool paired;                          // pairs made from these colours
    std::unique_ptr<uint64_t[]> pairs;
};

thread_local converted_palette last_palette;

// The line's palette into the work field; the colours of the codes.
code_colours line_palette(const vdp_state* v, uint32_t bits_per_pixel, uint32_t bytes_per_pixel)
{
    converted_palette& p = last_palette;
    if (!p.valid || p.bits_per_pixel != bits_per_pixel ||
        std::memcmp(p.cram, v->cram, sizeof p.cram) != 0) {
        std::memcpy(p.cram, v->cram, sizeof p.cram);
        vdp_convert_palette(p.cram, bits_per_pixel, p.colours);
        for (uint32_t code = 0; code < CODE_COLOURS; ++code)
            p.code_colours[code] = p.colours[code & CODE_ENTRY];
        p.bits_per_pixel = bits_per_pixel;
        p.valid = true;
        p.lines = 0;
        p.paired = false;
    }
    std::memcpy(v->palette, p.colours, sizeof p.colours);
    if (bytes_per_pixel == sizeof(uint32_t) && !p.paired && ++p.lines > PAIRS_AFTER_LINES) {
        if (!p.pairs)
            p.pairs = std::make_unique<uint64_t[]>(CODE_PAIRS);
        vdp_make_colour_pairs(p.colours, p.pairs.get());
        p.paired = true;
    }
    return {p.code_colours, p.paired ? p.pairs.get() : nullptr};
}

}  // namespace

void vdp_build_sprite_order(vdp_state* v)
{
    const uint32_t table = sprite_table(v);
    v->sat = v->vram + table;
    v->sprite_order[0] = 0;
    uint32_t n = 0;
    uint32_t s = 0;
    uint32_t link = 0;
    do {
        link = vram_byte(v, table + s * SPRITE_ENTRY_SIZE + SPRITE_LINK_BYTE);
        n += 1;
        v->sprite_order[n] = static_cast<uint8_t>(link);
        s = link;
    } while (link != 0 && n < SPRITE_LIST_MAX);
    v->sprite_count = static_cast<int32_t>(n);
}

void vdp_draw_line(vdp_state* v, const screen_bitmap* bitmap, int32_t line)
{
    // The depth is the bitmap's own, every call: the surface may change.
    const uint32_t bytes = vdp_bytes_per_pixel(bitmap ? bitmap->bits_per_pixel : 0);
    if (!v->ready || !vdp_bitmap_fits(bitmap, bytes) || line < 0 || line >= RENDER_PICTURE_LINES)
        return;
    v->bytes_per_pixel = bytes;
    v->bits_per_pixel = bytes * 8;
    v->line_out = bitmap->pixels + static_cast<size_t>(line + MARGIN) * bitmap->pitch + MARGIN * bytes;
    const code_colours colours = line_palette(v, bitmap->bits_per_pixel, bytes);

    // The conversion blanks the 32-cell picture's sides; a line with the
    // display off is black across.
    if (v->regs[VDP_REG_MODE2] & MODE2_DISPLAY_ON)
        draw_layers(v, line, &colours);
    else
        fill_pixels(v->line_out, PICTURE_WIDTH, bytes, 0);
}
