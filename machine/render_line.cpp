// The line renderer: one picture line, redrawn whole from the VDP's memories
// and registers as the frame reaches it.
#include "render.h"

#include "render_line_sprites.h"
#include "vdp_draw.h"

namespace {

// The passes in their order; the line's sprites are found once for both
// sprite passes (nothing between them changes the sprite table).
void draw_layers(vdp_state* v, int32_t line)
{
    line_sprites sprites;
    vdp_order_line_sprites(v, line, &sprites);
    vdp_draw_plane_b_low(v, line);
    vdp_draw_plane_a_low(v, line);
    vdp_draw_window(v, line, 0);
    vdp_draw_line_sprites(v, &sprites, 0);
    vdp_draw_plane_b_high(v, line);
    vdp_draw_plane_a_high(v, line);
    vdp_draw_window(v, line, 1);
    vdp_draw_line_sprites(v, &sprites, 1);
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
    vdp_convert_palette(v->cram, bitmap->bits_per_pixel, v->palette);

    if (v->regs[VDP_REG_MODE2] & MODE2_DISPLAY_ON)
        draw_layers(v, line);
    else
        fill_pixels(v->line_out, PICTURE_WIDTH, bytes, 0);
    if (!wide_mode(v)) {
        fill_pixels(v->line_out, SIDE_32, bytes, 0);
        fill_pixels(v->line_out + (PICTURE_WIDTH - SIDE_32) * bytes, SIDE_32, bytes, 0);
    }
}
