// The line renderer's plane and window passes. Each draws one cell more
// than the picture is wide, so that horizontal scrolling leaves no gap.
#include "render.h"

#include "render_line_runs.h"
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

// One plane's visible cells on one line, read once for its pass.
constexpr int32_t PLANE_CELLS_MAX = 41;  // 40 cells and the extra one
struct plane_cells {
    uint8_t* out;   // pixels of the first cell
    uint32_t fine;  // row within the cells
    int32_t count;  // cells in the run; 0 = nothing to draw
    int32_t high_count;
    uint16_t name[PLANE_CELLS_MAX];
    uint8_t high[PLANE_CELLS_MAX];  // the cells of priority, in order
};

// Plane B's solid pass (colour 0 takes the backdrop), and the low and high
// passes (colour 0 transparent).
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
    case HSCROLL_PER_CELL:
        return base + (static_cast<uint32_t>(line) & CELL_ROW_MASK) * HSCROLL_ENTRY_BYTES;
    case HSCROLL_PER_LINE: return base + static_cast<uint32_t>(line) * HSCROLL_ENTRY_BYTES;
    default: return base;
    }
}

// What the line's plane and window runs share, read from the registers once.
struct line_setup {
    int32_t cells;  // picture cells
    int32_t start;  // x of the extra cell
    int32_t width, height;
    bool double_res;
    bool window_rows;  // the line's cell row lies in the window's rows
    uint32_t hscroll;  // the line's scroll-table entry
};

[[gnu::always_inline]] inline line_setup setup_of(const vdp_state* v, int32_t line)
{
    return {picture_cells(v),
            cells_start(v),
            plane_width(v),
            plane_height(v),
            (v->regs[VDP_REG_MODE4] & MODE4_DOUBLE) != 0,
            in_window_rows(v, line),
            hscroll_entry(v, line)};
}

// Plane A gives way to the window: cell i is the window's when it lies in
// the window's columns. On the left the test is i + 1 < 2W while the window
// draws i < 2W, so plane A still shows through the transparent pixels of
// the window's last column. What is left of plane A is one run of cells,
// [from, to).
void plane_a_cells(const vdp_state* v, int32_t* from, int32_t* to)
{
    const int32_t w2 = window_w2(v);
    if (window_right(v))
        *to = std::min(*to, w2);
    else
        *from = std::max(*from, w2 - 1);
}

// Where the plane row's visible cells lie, from the extra cell (i = -1) on;
// plane A leaves out the window's cells.
template <bool YieldsToWindow>
[[gnu::always_inline]] inline void find_plane_run(const vdp_state* v, int32_t line, const line_setup& ls,
                                                  const plane_source& src, plane_run* run)
{
    *run = plane_run{};  // count 0: nothing to draw, and no field left unset
    if (YieldsToWindow && ls.window_rows)
        return;
    int32_t from = -1, to = ls.cells;
    if constexpr (YieldsToWindow)
        plane_a_cells(v, &from, &to);
    if (from >= to)
        return;
    int32_t vs = static_cast<int16_t>(vsram_word(v, src.vsram_index));
    if (ls.double_res)
        vs >>= 1;
    const uint32_t r = static_cast<uint32_t>(vs + line);
    run->row_address =
        (static_cast<uint32_t>(v->regs[src.register_number]) << src.table_shift) +
        ((r >> 3) & static_cast<uint32_t>(ls.height - 1)) * static_cast<uint32_t>(ls.width) * 2;
    const uint32_t hs = vram_word(v, ls.hscroll + src.hscroll_word);
    run->column_mask = static_cast<uint32_t>(ls.width - 1);
    run->column = (0xFFFFFFFFu - (hs >> 3) + static_cast<uint32_t>(from + 1)) & run->column_mask;
    run->x = ls.start + int32_t(hs & 7) + CELL * (from + 1);
    run->fine = r & 7;
    run->count = to - from;
}

template <bool YieldsToWindow>
void find_plane_run(const vdp_state* v, int32_t line, const plane_source& src, plane_run* run)
{
    find_plane_run<YieldsToWindow>(v, line, setup_of(v, line), src, run);
}

[[gnu::always_inline]] inline void find_window_run(const vdp_state* v, int32_t line,
                                                   const line_setup& ls, window_run* run)
{
    run->row_width = static_cast<uint32_t>(ls.cells == CELLS_40 ? 64 : 32);
    run->row_address = (static_cast<uint32_t>(v->regs[VDP_REG_WINDOW]) << WINDOW_SHIFT) +
                       ((static_cast<uint32_t>(line) >> 3) & (WINDOW_ROWS - 1)) * run->row_width * 2;
    // In the window's rows every cell; else only its columns: i >= 2W on
    // the right, i < 2W on the left.
    run->from = -1;
    run->to = ls.cells;
    if (!ls.window_rows) {
        if (window_right(v))
            run->from = std::max(run->from, window_w2(v));
        else
            run->to = std::min(run->to, window_w2(v));
    }
    run->x = ls.start + CELL * (run->from + 1);
    run->fine = static_cast<uint32_t>(line) & 7;
}

// The names of one plane row's visible cells, with the cells of priority
// listed apart for the high pass.
template <bool YieldsToWindow>
void read_plane(const vdp_state* v, int32_t line, const plane_source& src, plane_cells* p)
{
    plane_run run;
    find_plane_run<YieldsToWindow>(v, line, src, &run);
    p->count = run.count;
    p->high_count = 0;
    if (run.count == 0)
        return;
    p->out = v->line_out + static_cast<int32_t>(v->bytes_per_pixel) * run.x;
    p->fine = run.fine;
    uint32_t column = run.column;
    for (int32_t k = 0; k < p->count; ++k, column = (column + 1) & run.column_mask) {
        const uint32_t name = vram_word(v->vram, run.row_address + column * 2);
        p->name[k] = static_cast<uint16_t>(name);
        if (name & NAME_PRIORITY)
            p->high[p->high_count++] = static_cast<uint8_t>(k);
    }
}

template <uint32_t B, cells Which>
void draw_plane_cells(const vdp_state* v, const plane_cells* p)
{
    if constexpr (Which == cells::all_solid) {
        solid_colours solid;
        prepare_solid_colours(v, &solid);
        const cell_source src = cell_source_of(v, solid.entry);
        for (int32_t k = 0; k < p->count; ++k)
            draw_cell<B, true>(src, p->out + k * CELL * static_cast<int32_t>(B), p->name[k], p->fine);
    } else if constexpr (Which == cells::high) {
        const cell_source src = cell_source_of(v, v->palette);
        for (int32_t j = 0; j < p->high_count; ++j)
            draw_cell<B, false>(src, p->out + p->high[j] * CELL * static_cast<int32_t>(B),
                                p->name[p->high[j]], p->fine);
    } else {
        const cell_source src = cell_source_of(v, v->palette);
        for (int32_t k = 0; k < p->count; ++k)
            if (!(p->name[k] & NAME_PRIORITY))
                draw_cell<B, false>(src, p->out + k * CELL * static_cast<int32_t>(B), p->name[k],
                                    p->fine);
    }
}

template <cells Which>
void draw_plane(vdp_state* v, const plane_cells* p)
{
    if (p->count > 0)
        with_pixel_width(v->bytes_per_pixel, [&](auto b) { draw_plane_cells<b.value, Which>(v, p); });
}

template <cells Which, bool YieldsToWindow>
void read_and_draw_plane(vdp_state* v, int32_t line, const plane_source& src)
{
    plane_cells p;
    read_plane<YieldsToWindow>(v, line, src, &p);
    draw_plane<Which>(v, &p);
}

template <uint32_t B>
void draw_window_cells(const vdp_state* v, const window_run& run, uint32_t priority)
{
    uint8_t* out = v->line_out + static_cast<int32_t>(B) * run.x;
    const cell_source src = cell_source_of(v, v->palette);
    for (int32_t i = run.from; i < run.to; ++i, out += CELL * B) {
        const uint32_t name = vdp_window_name(v, run, i);
        if (((name & NAME_PRIORITY) != 0) == (priority != 0))
            draw_cell<B, false>(src, out, name, run.fine);
    }
}

}  // namespace

void vdp_draw_plane_b_low(vdp_state* v, int32_t line)
{
    read_and_draw_plane<cells::all_solid, false>(v, line, PLANE_B);
}
void vdp_draw_plane_b_high(vdp_state* v, int32_t line)
{
    read_and_draw_plane<cells::high, false>(v, line, PLANE_B);
}
void vdp_draw_plane_a_low(vdp_state* v, int32_t line)
{
    read_and_draw_plane<cells::low, true>(v, line, PLANE_A);
}
void vdp_draw_plane_a_high(vdp_state* v, int32_t line)
{
    read_and_draw_plane<cells::high, true>(v, line, PLANE_A);
}

void vdp_line_runs(const vdp_state* v, int32_t line, line_runs* runs)
{
    const line_setup ls = setup_of(v, line);
    find_plane_run<false>(v, line, ls, PLANE_B, &runs->plane_b);
    find_plane_run<true>(v, line, ls, PLANE_A, &runs->plane_a);
    find_window_run(v, line, ls, &runs->window);
}

void vdp_window_run(const vdp_state* v, int32_t line, window_run* run)
{
    find_window_run(v, line, setup_of(v, line), run);
}

uint32_t vdp_window_name(const vdp_state* v, const window_run& run, int32_t i)
{
    return vram_word(v->vram,
                     run.row_address + ((2 * static_cast<uint32_t>(i)) & (2 * run.row_width - 2)));
}

void vdp_draw_window(vdp_state* v, int32_t line, uint32_t priority)
{
    window_run run;
    vdp_window_run(v, line, &run);
    if (run.from >= run.to)
        return;
    with_pixel_width(v->bytes_per_pixel, [&](auto b) { draw_window_cells<b.value>(v, run, priority); });
}
