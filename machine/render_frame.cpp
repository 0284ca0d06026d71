// The whole-frame renderer: the picture drawn cell by cell in one go from
// the VDP state of the moment, with only the layers of the mask. Per-line
// effects (scroll or palette changes during the frame) do not show; it keeps
// its own palette and sprite list and leaves the line renderer's work fields
// alone.
#include "render.h"

#include "vdp_draw.h"

#include <algorithm>

namespace {

// Paints a span of picture lines from back to front. vdp_draw_frame gathers the VDP's settings,
// the converted palette and the sprite list into one frame_job, fills the backdrop, then runs the
// LAYER_PASSES entries that the mask selects. Plane and window passes walk name-table cells,
// sprite passes walk the sprite list backwards, and both hand single cells to job.draw, which
// clips them and stores the pixels. The job is complete before the first pass and constant from
// then on, so the passes share only the surface, where the later one covers the earlier.
constexpr uint32_t ROW_BYTES = 4;
constexpr uint32_t ROW_BYTES_DOUBLE = 8;  // only the even rows of a 16-line tile
constexpr uint32_t COLOURS_PER_LINE = 16;
constexpr uint32_t PIXELS = 8;
constexpr uint32_t LAST_ROW = 7;
constexpr int32_t CELL_ROW_SCROLL_BYTES = 32;  // scroll-table entries of one cell row
constexpr int32_t WINDOW_CELLS_WIDE = 64;
constexpr int32_t WINDOW_CELLS_NARROW = 32;

struct frame_job;
using frame_cell_drawer = void (*)(const frame_job& job, uint32_t name, int32_t x, int32_t y);

struct frame_job {
    const vdp_state* v;
    uint8_t* surface;  // pixel (0, 0) of the surface
    uint32_t pitch;
    uint32_t bytes;
    // Picture lines [first, last), without the margin, clamped so that 0 <= first <= last <=
    // RENDER_PICTURE_LINES.
    int32_t first, last;
    bool double_tiles;
    int32_t side;  // x offset of the 32-cell picture
    frame_cell_drawer draw;
    uint32_t palette[VDP_PALETTE_SIZE];
    // Sprite numbers in link order, beginning with sprite 0.
    uint8_t sprites[SPRITE_LIST_MAX];
    uint32_t sprite_count;
};

// All 8 rows of one cell at picture (x, y), colour 0 transparent.
template <uint32_t B>
void draw_frame_cell(const frame_job& job, uint32_t name, int32_t x, int32_t y)
{
    const int32_t sx = x + MARGIN;
    const int32_t sy = y + MARGIN;
    // Cells are kept or dropped whole and no pixel is tested later, so a cell straddling the
    // picture's edge writes its outer pixels into the margin.
    if (sx < 0 || sx >= SURFACE_WIDTH - MARGIN || sy < job.first || sy >= job.last + MARGIN)
        return;
    const uint32_t tile = name & NAME_TILE;
    const uint32_t base = job.double_tiles ? tile * TILE_BYTES_DOUBLE : tile * TILE_BYTES;
    const uint32_t row_bytes = job.double_tiles ? ROW_BYTES_DOUBLE : ROW_BYTES;
    // The name's two palette bits pick one of four lines of 16 colours: palette 2 starts at entry
    // 32.
    const uint32_t* colours = job.palette + ((name >> NAME_PALETTE_SHIFT) & 3) * COLOURS_PER_LINE;
    for (uint32_t j = 0; j < PIXELS; ++j) {
        const uint32_t src_row = (name & NAME_VFLIP) ? LAST_ROW - j : j;
        const uint32_t row = vram_row(job.v, base + src_row * row_bytes);
        // A zero row is eight transparent pixels.
        if (!row)
            continue;
        uint8_t* out = job.surface + static_cast<size_t>(sy + static_cast<int32_t>(j)) * job.pitch +
                       static_cast<size_t>(sx) * B;
        for (uint32_t i = 0; i < PIXELS; ++i) {
            const uint32_t src = (name & NAME_HFLIP) ? LAST_ROW - i : i;
            // The leftmost pixel is in the top four bits: src 0 shifts by 28, src 7 by 0. Flipped,
            // i = 0 reads src 7.
            const uint32_t colour = (row >> (28 - 4 * src)) & 0xF;
            if (colour)
                store_pixel<B>(out + i * B, colours[colour]);
        }
    }
}

// Indexed by bytes per pixel less one.
constexpr frame_cell_drawer FRAME_DRAWERS[4] = {draw_frame_cell<1>, draw_frame_cell<2>,
                                                draw_frame_cell<3>, draw_frame_cell<4>};

enum class layer { plane_a, plane_b, window };

struct plane_setup {
    uint32_t table;
    // In cells; both must be powers of two, because frame_plane wraps rows and columns by masking
    // with the size less one.
    int32_t width, height;
    uint32_t vs;
};

plane_setup plane_of(const vdp_state* v, layer which)
{
    if (which == layer::window) {
        const int32_t width = wide_mode(v) ? WINDOW_CELLS_WIDE : WINDOW_CELLS_NARROW;
        return {static_cast<uint32_t>(v->regs[VDP_REG_WINDOW]) << WINDOW_SHIFT, width, WINDOW_ROWS, 0};
    }
    const bool a = which == layer::plane_a;
    const uint32_t table = a ? static_cast<uint32_t>(v->regs[VDP_REG_PLANE_A]) << PLANE_A_SHIFT
                             : static_cast<uint32_t>(v->regs[VDP_REG_PLANE_B]) << PLANE_B_SHIFT;
    // Sign-extended before the halving, so that a negative scroll stays negative: 0xFFF8 is -8 and
    // becomes -4.
    int32_t vs = static_cast<int16_t>(vsram_word(v, a ? 0 : 1));
    if ((v->regs[VDP_REG_MODE4] & MODE4_INTERLACE_BITS) == MODE4_INTERLACE_BITS)
        vs >>= 1;
    return {table, plane_width(v), plane_height(v), static_cast<uint32_t>(vs)};
}

uint32_t row_hscroll(const vdp_state* v, layer which, int32_t r)
{
    if (which == layer::window)
        return 0;
    uint32_t entry = hscroll_base(v);
    const uint32_t mode = v->regs[VDP_REG_MODE3] & HSCROLL_MODE_BITS;
    // The extra row r = -1 would reach before the table, so it uses the first entry.
    if ((mode == HSCROLL_PER_CELL || mode == HSCROLL_PER_LINE) && r >= 0)
        entry += static_cast<uint32_t>(r * CELL_ROW_SCROLL_BYTES);
    return vram_word(v, entry + (which == layer::plane_a ? 0 : 2));
}

// Outside the window's rows a window cell shows only in its columns.
bool window_cell_shown(const vdp_state* v, int32_t r, int32_t i)
{
    const int32_t rows_v = v->regs[VDP_REG_WINDOW_V] & WINDOW_POSITION_BITS;
    // With a position of 4, rows below 4 are the window's, or rows from 4 on when WINDOW_FROM_END
    // is set.
    const bool in_rows = (r < rows_v) != ((v->regs[VDP_REG_WINDOW_V] & WINDOW_FROM_END) != 0);
    if (in_rows)
        return true;
    // The register counts pairs of cells: 5 puts the boundary at cell 10.
    const int32_t w2 = 2 * (v->regs[VDP_REG_WINDOW_H] & WINDOW_POSITION_BITS);
    return (v->regs[VDP_REG_WINDOW_H] & WINDOW_FROM_END) ? i >= w2 : i < w2;
}

void frame_plane(const frame_job& job, layer which, uint32_t priority)
{
    const vdp_state* v = job.v;
    const plane_setup p = plane_of(v, which);
    const uint32_t up = (0u - p.vs) & 0xFFFF;  // the picture's offset from the plane
    const uint32_t column_mask = static_cast<uint32_t>(p.width - 1);
    // Starts one row early, since a fine scroll moves the rows down by up to 7 lines and would
    // leave a gap at the top.
    for (int32_t r = job.first / CELL - 1; r <= job.last / CELL - 1; ++r) {
        const uint32_t plane_row = static_cast<uint32_t>(r - static_cast<int32_t>(up >> 3)) &
                                   static_cast<uint32_t>(p.height - 1);
        const int32_t y = CELL * r + static_cast<int32_t>(up & 7);
        const uint32_t hs = row_hscroll(v, which, r);
        // The column of the extra cell i = -1, left of the picture. For hs = 20 in a 64-cell plane
        // it is 61, and x is -4 before the side offset.
        uint32_t column = (0xFFFFFFFFu - (hs >> 3)) & column_mask;
        int32_t x = static_cast<int32_t>(hs & 7) - CELL + job.side;
        for (int32_t i = -1; i < picture_cells(v); ++i, x += CELL, column = (column + 1) & column_mask) {
            if (which == layer::window && !window_cell_shown(v, r, i))
                continue;
            const uint32_t name =
                vram_word(v, p.table + (plane_row * static_cast<uint32_t>(p.width) + column) * 2);
            // A cell belongs to just one of the two priority passes.
            if (((name & NAME_PRIORITY) != 0) == (priority != 0))
                job.draw(job, name, x, y);
        }
    }
}

void build_sprite_list(frame_job& job)
{
    const uint32_t table = sprite_table(job.v);
    uint32_t s = 0;
    job.sprite_count = 0;
    // Sprite 0 is listed before its link is read. A link of 0 ends the list; links that loop
    // elsewhere are stopped by the size limit.
    do {
        job.sprites[job.sprite_count++] = static_cast<uint8_t>(s);
        s = vram_byte(job.v, table + s * SPRITE_ENTRY_SIZE + SPRITE_LINK_BYTE);
    } while (s != 0 && job.sprite_count < SPRITE_LIST_MAX);
}

void frame_sprite(const frame_job& job, uint32_t number, uint32_t priority)
{
    const vdp_state* v = job.v;
    const uint32_t entry = sprite_table(v) + number * SPRITE_ENTRY_SIZE;
    const uint32_t name = vram_word(v, entry + SPRITE_NAME_WORD);
    if (((name & NAME_PRIORITY) != 0) != (priority != 0))
        return;
    uint32_t y_word = vram_word(v, entry);
    if ((v->regs[VDP_REG_MODE4] & MODE4_INTERLACE_BITS) == MODE4_INTERLACE_BITS)
        y_word >>= 1;
    const int32_t y = static_cast<int32_t>(y_word & SPRITE_POSITION_BITS) - SPRITE_OFFSET;
    const int32_t x = static_cast<int32_t>(vram_word(v, entry + SPRITE_X_WORD) & SPRITE_POSITION_BITS) -
                      SPRITE_OFFSET + job.side;
    const uint32_t size = vram_byte(v, entry + SPRITE_SIZE_BYTE);
    // Bits 2-3 hold the width less one, bits 0-1 the height less one: 6 means 2 cells wide and 3
    // high.
    const int32_t w = static_cast<int32_t>((size >> 2) & 3) + 1;
    const int32_t h = static_cast<int32_t>(size & 3) + 1;
    for (int32_t c = 0; c < w; ++c)
        for (int32_t k = 0; k < h; ++k) {
            // Tiles run down the columns, so in a sprite 3 cells high, column 1 starts at tile 3.
            // Flipping here only moves the cells; the cell drawer mirrors the pixels inside them.
            const int32_t cx = (name & NAME_HFLIP) ? w - 1 - c : c;
            const int32_t ky = (name & NAME_VFLIP) ? h - 1 - k : k;
            job.draw(job, sprite_cell_name(name, static_cast<uint32_t>(c * h + k)), x + CELL * cx,
                     y + CELL * ky);
        }
}

void frame_sprites(const frame_job& job, uint32_t priority)
{
    // Backwards, so that the first sprite of the list ends on top.
    for (uint32_t k = job.sprite_count; k-- > 0;)
        frame_sprite(job, job.sprites[k], priority);
}

struct layer_pass {
    uint32_t bit;
    void (*draw)(const frame_job& job);
};

// The order is the stacking order: the low-priority passes all come before the high ones, so a
// high plane B cell covers even a low sprite.
constexpr layer_pass LAYER_PASSES[] = {
    {LAYER_LOW_B, [](const frame_job& j) { frame_plane(j, layer::plane_b, 0); }},
    {LAYER_LOW_A, [](const frame_job& j) { frame_plane(j, layer::plane_a, 0); }},
    {LAYER_LOW_WIN, [](const frame_job& j) { frame_plane(j, layer::window, 0); }},
    {LAYER_LOW_SPR, [](const frame_job& j) { frame_sprites(j, 0); }},
    {LAYER_HIGH_B, [](const frame_job& j) { frame_plane(j, layer::plane_b, 1); }},
    {LAYER_HIGH_A, [](const frame_job& j) { frame_plane(j, layer::plane_a, 1); }},
    {LAYER_HIGH_WIN, [](const frame_job& j) { frame_plane(j, layer::window, 1); }},
    {LAYER_HIGH_SPR, [](const frame_job& j) { frame_sprites(j, 1); }},
};

}  // namespace

void vdp_draw_frame(const vdp_state* v, const screen_bitmap* bitmap, int32_t first, int32_t last,
                    uint32_t mask)
{
    // A null bitmap counts as depth 0 here; its fields are used only after the check below.
    const uint32_t bytes = vdp_bytes_per_pixel(bitmap ? bitmap->bits_per_pixel : 0);
    if (!v->ready || !vdp_bitmap_fits(bitmap, bytes))
        return;
    frame_job job{};
    job.v = v;
    job.surface = bitmap->pixels;
    job.pitch = bitmap->pitch;
    job.bytes = bytes;
    job.first = std::clamp(first, 0, RENDER_PICTURE_LINES);
    // A reversed range becomes empty: first 100 with last 50 gives last 100.
    job.last = std::max(job.first, std::clamp(last, 0, RENDER_PICTURE_LINES));
    job.double_tiles = (v->regs[VDP_REG_MODE4] & MODE4_INTERLACE_BITS) == MODE4_INTERLACE_BITS;
    job.side = wide_mode(v) ? 0 : SIDE_32;
    job.draw = FRAME_DRAWERS[bytes - 1];
    vdp_convert_palette(v->cram, bitmap->bits_per_pixel, job.palette);
    build_sprite_list(job);

    // Filled whatever the mask, and before the layers: they skip transparent pixels, which would
    // otherwise keep the previous picture. The fill spans the full width, so it also colours the
    // sides of a 32-cell picture.
    const uint32_t backdrop = job.palette[v->regs[VDP_REG_BACKDROP] & BACKDROP_BITS];
    for (int32_t y = job.first; y < job.last; ++y)
        fill_pixels(job.surface + static_cast<size_t>(y + MARGIN) * job.pitch + MARGIN * bytes,
                    PICTURE_WIDTH, bytes, backdrop);
    for (const layer_pass& pass : LAYER_PASSES)
        if (mask & pass.bit)
            pass.draw(job);
}
