// The line renderer: one picture line, redrawn whole from the VDP's memories
// and registers as the frame reaches it.
#include "render.h"

#include "render_compose.h"
#include "render_line_sprites.h"
#include "vdp_draw.h"

#include <cstring>

namespace {

// The line's sprites are found, its layers composed into codes, and the
// codes converted to pixels.
void draw_layers(vdp_state* v, int32_t line, const uint32_t* colours)
{
    line_sprites sprites;
    vdp_order_line_sprites(v, line, &sprites);
    line_codes codes;
    vdp_compose_line(v, line, &sprites, &codes);
    vdp_convert_codes(v, &codes, colours);
}

// The colours depend only on colour RAM and the depth, which seldom change
// between lines: the last conversion is kept (one per thread) and reused.
struct converted_palette {
    uint32_t bits_per_pixel;
    bool valid;
    uint8_t cram[VDP_CRAM_SIZE];
    uint32_t colours[VDP_PALETTE_SIZE];
    uint32_t code_colours[CODE_COLOURS];  // the colour of each composed code
};

thread_local converted_palette last_palette;

// The line's palette into the work field; the colours of the codes.
const uint32_t* line_palette(const vdp_state* v, uint32_t bits_per_pixel)
{
    converted_palette& p = last_palette;
    if (!p.valid || p.bits_per_pixel != bits_per_pixel || std::memcmp(p.cram, v->cram, sizeof p.cram) != 0) {
        std::memcpy(p.cram, v->cram, sizeof p.cram);
        vdp_convert_palette(p.cram, bits_per_pixel, p.colours);
        for (uint32_t code = 0; code < CODE_COLOURS; ++code)
            p.code_colours[code] = p.colours[code & CODE_ENTRY];
        p.bits_per_pixel = bits_per_pixel;
        p.valid = true;
    }
    std::memcpy(v->palette, p.colours, sizeof p.colours);
    return p.code_colours;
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
    const uint32_t* colours = line_palette(v, bitmap->bits_per_pixel);

    if (v->regs[VDP_REG_MODE2] & MODE2_DISPLAY_ON)
        draw_layers(v, line, colours);
    else
        fill_pixels(v->line_out, PICTURE_WIDTH, bytes, 0);
    if (!wide_mode(v)) {
        fill_pixels(v->line_out, SIDE_32, bytes, 0);
        fill_pixels(v->line_out + (PICTURE_WIDTH - SIDE_32) * bytes, SIDE_32, bytes, 0);
    }
}
