// The line renderer's plane and window passes. Each draws one cell more
// than the picture is wide, so that horizontal scrolling leaves no gap.
#include "render.h"

#include "vdp_draw.h"
#include "vdp_draw_cells.h"

#include <algorithm>

namespace {

constexpr uint32_t HSCROLL_ENTRY_BYTES = 4;
constexpr uint32_t CELL_ROW_MASK = ~7u;

struct plane_source {
    uint32_t register_number;
    uint32_t table_shift;
    uint32_t vsram_index;   // its vertical scroll word
    uint32_t hscroll_word;  // its word in each scroll-table entry
};

constexpr plane_source PLANE_A = {VDP_REG_PLANE_A, PLANE_A_SHIFT, 0, 0};
constexpr plane_source PLANE_B = {VDP_REG_PLANE_B, PLANE_B_SHIFT, 1, 2};

enum class cells { all_solid, low, high };

// The cells' first x: the picture's left edge less the extra cell.
int32_t cells_start(const vdp_state* v) { return wide_mode(v) ? -CELL : SIDE_32 - CELL; }

int32_t window_v(const vdp_state* v) { return v->regs[VDP_REG_WINDOW_V] & WINDOW_POSITION_BITS; }
int32_t window_w2(const vdp_state* v) { return 2 * (v->regs[VDP_REG_WINDOW_H] & WINDOW_POSITION_BITS); }
bool window_right(const vdp_state* v) { return v->regs[VDP_REG_WINDOW_H] & WINDOW_FROM_END; }

// Whether the line's cell row lies in the window's rows.
bool in_window_rows(const vdp_state* v, int32_t line)
{
    const bool above_v = (line >> 3) < window_v(v);
    const bool bottom = v->regs[VDP_REG_WINDOW_V] & WINDOW_FROM_END;
    return above_v != bottom;
}

uint32_t hscroll_entry(const vdp_state* v, int32_t line)
{
    const uint32_t base = hscroll_base(v);
    switch (v->regs[VDP_REG_MODE3] & HSCROLL_MODE_BITS) {
    case HSCROLL_PER_CELL: return base + (static_cast<uint32_t>(line) & CELL_ROW_MASK) * HSCROLL_ENTRY_BYTES;
    case HSCROLL_PER_LINE: return base + static_cast<uint32_t>(line) * HSCROLL_ENTRY_BYTES;
    default: return base;
    }
}

// Plane A gives way to the window: cell i is the window's when it lies in
// the window's columns. On the left the test is i + 1 < 2W while the window
// draws i < 2W, so plane A still shows through the transparent pixels of
// the window's last column.
bool plane_a_cell_hidden(bool right, int32_t w2, int32_t i) { return right ? i >= w2 : i + 1 < w2; }

// The cells of one plane row, from the extra cell (i = -1) on.
template <uint32_t B, cells Which, bool YieldsToWindow>
void draw_plane_cells(const vdp_state* v, uint32_t row_address, uint32_t column, uint32_t column_mask,
                      uint8_t* out, uint32_t fine)
{
    const bool right = window_right(v);
    const int32_t w2 = window_w2(v);
    const int32_t cells = picture_cells(v);
    solid_colours solid;
    if constexpr (Which == cells::all_solid)
        prepare_solid_colours(v, &solid);
    const cell_source src = cell_source_of(v, Which == cells::all_solid ? solid.entry : v->palette);
    for (int32_t i = -1; i < cells; ++i, out += CELL * B, column = (column + 1) & column_mask) {
        if (YieldsToWindow && plane_a_cell_hidden(right, w2, i))
            continue;
        const uint32_t name = vram_word(src.vram, row_address + column * 2);
        if constexpr (Which == cells::all_solid)
            draw_cell<B, true>(src, out, name, fine);
        else if ((Which == cells::high) == ((name & NAME_PRIORITY) != 0))
            draw_cell<B, false>(src, out, name, fine);
    }
}

template <cells Which, bool YieldsToWindow>
void draw_plane(vdp_state* v, int32_t line, const plane_source& src)
{
    if (YieldsToWindow && in_window_rows(v, line))
        return;
    const int32_t width = plane_width(v);
    const int32_t height = plane_height(v);
    int32_t vs = static_cast<int16_t>(vsram_word(v, src.vsram_index));
    if (v->regs[VDP_REG_MODE4] & MODE4_DOUBLE)
        vs >>= 1;
    const uint32_t r = static_cast<uint32_t>(vs + line);
    const uint32_t row_address = (static_cast<uint32_t>(v->regs[src.register_number]) << src.table_shift) +
                                 ((r >> 3) & static_cast<uint32_t>(height - 1)) * static_cast<uint32_t>(width) * 2;
    const uint32_t hs = vram_word(v, hscroll_entry(v, line) + src.hscroll_word);
    const uint32_t column_mask = static_cast<uint32_t>(width - 1);
    const uint32_t column = (0xFFFFFFFFu - (hs >> 3)) & column_mask;
    uint8_t* out = v->line_out + static_cast<int32_t>(v->bytes_per_pixel) * (cells_start(v) + int32_t(hs & 7));
    with_pixel_width(v->bytes_per_pixel, [&](auto b) {
        draw_plane_cells<b.value, Which, YieldsToWindow>(v, row_address, column, column_mask, out, r & 7);
    });
}

template <uint32_t B>
void draw_window_cells(const vdp_state* v, uint32_t row_address, uint32_t row_width, int32_t from, int32_t to,
                       uint32_t fine, uint32_t priority)
{
    uint8_t* out = v->line_out + static_cast<int32_t>(B) * (cells_start(v) + CELL * (from + 1));
    const cell_source src = cell_source_of(v, v->palette);
    for (int32_t i = from; i < to; ++i, out += CELL * B) {
        const uint32_t name =
            vram_word(src.vram, row_address + ((2 * static_cast<uint32_t>(i)) & (2 * row_width - 2)));
        if (((name & NAME_PRIORITY) != 0) == (priority != 0))
            draw_cell<B, false>(src, out, name, fine);
    }
}

}  // namespace

void vdp_draw_plane_b_low(vdp_state* v, int32_t line) { draw_plane<cells::all_solid, false>(v, line, PLANE_B); }
void vdp_draw_plane_b_high(vdp_state* v, int32_t line) { draw_plane<cells::high, false>(v, line, PLANE_B); }
void vdp_draw_plane_a_low(vdp_state* v, int32_t line) { draw_plane<cells::low, true>(v, line, PLANE_A); }
void vdp_draw_plane_a_high(vdp_state* v, int32_t line) { draw_plane<cells::high, true>(v, line, PLANE_A); }

void vdp_draw_window(vdp_state* v, int32_t line, uint32_t priority)
{
    const uint32_t row_width = static_cast<uint32_t>(wide_mode(v) ? 64 : 32);
    const uint32_t row_address = (static_cast<uint32_t>(v->regs[VDP_REG_WINDOW]) << WINDOW_SHIFT) +
                                 ((static_cast<uint32_t>(line) >> 3) & (WINDOW_ROWS - 1)) * row_width * 2;
    // In the window's rows every cell; else only its columns: i >= 2W on
    // the right, i < 2W on the left.
    int32_t from = -1, to = picture_cells(v);
    if (!in_window_rows(v, line)) {
        if (window_right(v))
            from = std::max(from, window_w2(v));
        else
            to = std::min(to, window_w2(v));
    }
    if (from >= to)
        return;
    with_pixel_width(v->bytes_per_pixel, [&](auto b) {
        draw_window_cells<b.value>(v, row_address, row_width, from, to, static_cast<uint32_t>(line) & 7, priority);
    });
}
