// The VDP's two renderers and the switch between them.
//
// The line renderer draws each of the picture's 224 lines as the frame
// reaches it, from the VDP state of that moment. While the debugger hides a
// layer, the whole-frame renderer draws the picture once a frame (at line
// 100) from the state of that moment, with only the layers of the mask.
//
// Picture pixel (x, y) is pixel (x + 8, y + 8) of the 336 x 240 surface; the
// 8-pixel margin takes partly scrolled cells and sprites.
#pragma once

#include "md_frame.h"
#include "vdp.h"

#include <cstdint>

// Layer bits of the mask.
constexpr uint32_t LAYER_LOW_B = 0x01;
constexpr uint32_t LAYER_LOW_A = 0x02;
constexpr uint32_t LAYER_LOW_WIN = 0x04;
constexpr uint32_t LAYER_LOW_SPR = 0x08;
constexpr uint32_t LAYER_HIGH_B = 0x10;
constexpr uint32_t LAYER_HIGH_A = 0x20;
constexpr uint32_t LAYER_HIGH_WIN = 0x40;
constexpr uint32_t LAYER_HIGH_SPR = 0x80;

constexpr uint32_t RENDER_MODE_LINE = 0;
constexpr uint32_t RENDER_MODE_FRAME = 1;
constexpr int32_t RENDER_PICTURE_LINES = 224;
constexpr int32_t RENDER_FRAME_AT_LINE = 100;

// What the debugger's layer control sets: the mask, and the whole-frame
// renderer while the mask's low byte hides any layer. No lock; the frame
// sees it at its next line.
void md_set_layer_control(md_machine* machine, uint32_t mask);

// One picture line (0-223) into the bitmap. A bitmap smaller than the
// surface, or of an unknown depth, is left alone.
void vdp_draw_line(vdp_state* vdp, const screen_bitmap* bitmap, int32_t line);

// The line renderer's layer passes for the current line, each drawing its
// layer straight into the output row (the caller sets the output row, the
// palette and the sprite order first, as vdp_draw_line does).
// vdp_draw_line draws what they draw in their order, the layers composed
// first (render_compose.h).
void vdp_draw_plane_b_low(vdp_state* vdp, int32_t line);
void vdp_draw_plane_a_low(vdp_state* vdp, int32_t line);
void vdp_draw_plane_b_high(vdp_state* vdp, int32_t line);
void vdp_draw_plane_a_high(vdp_state* vdp, int32_t line);
void vdp_draw_window(vdp_state* vdp, int32_t line, uint32_t priority);
void vdp_draw_sprites(vdp_state* vdp, int32_t line, uint32_t priority);
// Rebuilds sprite_order and sprite_count from the sprite table's links.
void vdp_build_sprite_order(vdp_state* vdp);

// Picture lines [first, last) drawn whole, with the layers of the mask.
void vdp_draw_frame(const vdp_state* vdp, const screen_bitmap* bitmap, int32_t first, int32_t last,
                    uint32_t mask);
