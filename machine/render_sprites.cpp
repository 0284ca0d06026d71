// The line renderer's sprite pass: the sprites of the link list that cover
// the line, last of the list first, so the list's first sprite ends on top.
#include "render.h"

#include "render_line_sprites.h"
#include "vdp_draw.h"
#include "vdp_draw_cells.h"

#include <algorithm>
#include <cstring>

namespace {

// Draws the sprite's cells on the line once it is known to cover it.
template <uint32_t B>
void draw_sprite(vdp_state* v, const line_sprite& s)
{
    for_each_sprite_cell(v, s, [&](int32_t cx, uint32_t name) {
        draw_cell<B, false>(cell_source_of(v, v->palette), v->line_out + cx * static_cast<int32_t>(B),
                            name, static_cast<uint32_t>(s.row) & 7);
    });
}

template <uint32_t B>
void draw_sprites(vdp_state* v, const line_sprites* found, uint32_t priority)
{
    for (uint32_t k = 0; k < found->count; ++k) {
        const line_sprite& s = found->sprite[k];
        if (((s.name & NAME_PRIORITY) != 0) == (priority != 0))
            draw_sprite<B>(v, s);
    }
}

// The line's row within a sprite of that y word and size byte, or -1 when
// the sprite misses the line.
int32_t sprite_row(const vdp_state* v, int32_t line, uint32_t y, uint32_t size, int32_t* height)
{
    if (v->regs[VDP_REG_MODE4] & MODE4_DOUBLE)
        y >>= 1;
    const int32_t row = line - static_cast<int32_t>(y & SPRITE_POSITION_BITS) + SPRITE_OFFSET;
    *height = static_cast<int32_t>(size & 3) + 1;
    return row >= 0 && row <= CELL * *height - 1 ? row : -1;
}

}  // namespace

namespace {

// The walk of the link list depends only on the sprite table's address, the
// double-resolution bit and the table bytes it reads; while they stay as
// they were (sprites usually move once a frame), the last walk stands and
// each line only takes the sprites that cross it from its bucket.
constexpr uint32_t SPRITE_ROWS_MAX = 4 * CELL;

// The walk depends only on the entries it visited; a short list spread over
// a long table (a few sprites among many unused entries) is checked entry by
// entry, a list that fills its table as the one span of bytes.
constexpr uint32_t ENTRY_CHECK_SPREAD = 2;  // walked entries at most 1 in 2 of the span

struct sprite_walk {
    uint32_t table;
    bool double_res;
    bool reusable;    // false when the table area wraps past video RAM
    bool by_entry;    // checked by its walked entries, not the span
    bool bucketed;    // the buckets below are filled
    uint32_t bytes;   // length of the table area the walk read
    uint32_t walked;  // entries walked: sprite_count
    uint32_t listed;  // sprites in the list, last of the list first
    uint8_t snapshot[SPRITE_LIST_MAX * SPRITE_ENTRY_SIZE];
    uint32_t walked_at[SPRITE_LIST_MAX];     // each walked entry's address in video RAM, in walk order
    uint64_t walked_bytes[SPRITE_LIST_MAX];  // and its 8 bytes as they were
    uint8_t order[VDP_SPRITE_ORDER_SIZE];
    int32_t top[SPRITE_LIST_MAX];    // first line, less the offset
    uint32_t rows[SPRITE_LIST_MAX];  // lines it covers
    line_sprite sprite[SPRITE_LIST_MAX];
    uint32_t scanned;  // sprites the lines served so far looked at
    // Per picture line, the sprites that cross it in drawing order: those
    // of line l are bucket[first[l]] up to bucket[first[l + 1]]. Filled
    // once the lines that scanned the whole list have looked at
    // BUCKETS_AFTER_SPRITES sprites, about what the filling costs: a table
    // that changes every few lines is scanned instead.
    uint16_t first[RENDER_PICTURE_LINES + 1];
    uint8_t bucket[SPRITE_LIST_MAX * SPRITE_ROWS_MAX];
};

constexpr uint32_t BUCKETS_AFTER_SPRITES = 512;

// One per thread: a renderer never shares it, and any machine may use it.
thread_local sprite_walk last_walk;

// The picture lines [from, to) a listed sprite covers.
void covered_lines(const sprite_walk& w, uint32_t k, int32_t* from, int32_t* to)
{
    *from = std::max(w.top[k], 0);
    *to = std::min(w.top[k] + static_cast<int32_t>(w.rows[k]), RENDER_PICTURE_LINES);
}

void fill_buckets(sprite_walk* w)
{
    uint16_t count[RENDER_PICTURE_LINES] = {};
    int32_t from = 0, to = 0;
    for (uint32_t k = 0; k < w->listed; ++k) {
        covered_lines(*w, k, &from, &to);
        for (int32_t l = from; l < to; ++l)
            count[l] += 1;
    }
    w->first[0] = 0;
    for (int32_t l = 0; l < RENDER_PICTURE_LINES; ++l)
        w->first[l + 1] = static_cast<uint16_t>(w->first[l] + count[l]);
    std::copy(w->first, w->first + RENDER_PICTURE_LINES, count);
    for (uint32_t k = 0; k < w->listed; ++k) {
        covered_lines(*w, k, &from, &to);
        for (int32_t l = from; l < to; ++l)
            w->bucket[count[l]++] = static_cast<uint8_t>(k);
    }
}

// An entry's 8 bytes (its address is a multiple of 8: they never straddle
// the end of video RAM).
uint64_t entry_bytes(const vdp_state* v, uint32_t address)
{
    uint64_t bytes;
    std::memcpy(&bytes, v->vram + address, sizeof bytes);
    return bytes;
}

bool entries_hold(const vdp_state* v, const sprite_walk& w)
{
    uint64_t changed = 0;
    for (uint32_t k = 0; k < w.listed; ++k)
        changed |= entry_bytes(v, w.walked_at[k]) ^ w.walked_bytes[k];
    return changed == 0;
}

bool walk_holds(const vdp_state* v, const sprite_walk& w, uint32_t table, bool double_res)
{
    if (w.table != table || w.double_res != double_res)
        return false;
    if (w.by_entry)
        return entries_hold(v, w);
    return w.reusable && std::memcmp(w.snapshot, v->vram + table, w.bytes) == 0;
}

void walk_list(const vdp_state* v, uint32_t table, bool double_res, sprite_walk* w)
{
    w->table = table;
    w->double_res = double_res;
    w->order[0] = 0;
    w->listed = 0;
    uint32_t n = 0, s = 0, link = 0, last_entry = 0;
    do {
        last_entry = std::max(last_entry, s);
        const uint32_t entry = table + s * SPRITE_ENTRY_SIZE;
        const uint32_t head = vram_row(v, entry);  // y word, size, link
        uint32_t y = head >> 16;
        if (double_res)
            y >>= 1;
        const uint32_t height = (head >> 8 & 3) + 1;
        w->walked_at[w->listed] = entry & VRAM_MASK;
        w->walked_bytes[w->listed] = entry_bytes(v, entry & VRAM_MASK);
        w->top[w->listed] = static_cast<int32_t>(y & SPRITE_POSITION_BITS) - SPRITE_OFFSET;
        w->rows[w->listed] = CELL * height;
        w->sprite[w->listed++] = {entry, vram_word(v, entry + SPRITE_NAME_WORD), 0,
                                  static_cast<int32_t>(height)};
        link = head & 0xFF;
        n += 1;
        w->order[n] = static_cast<uint8_t>(link);
        s = link;
    } while (link != 0 && n < SPRITE_LIST_MAX);
    w->walked = n;
    // Drawn from the last of the list to the first.
    std::reverse(w->top, w->top + w->listed);
    std::reverse(w->rows, w->rows + w->listed);
    std::reverse(w->sprite, w->sprite + w->listed);
    w->bytes = (last_entry + 1) * SPRITE_ENTRY_SIZE;
    w->by_entry = w->listed * ENTRY_CHECK_SPREAD <= last_entry + 1;
    w->reusable = table + w->bytes <= VDP_VRAM_SIZE;
    if (w->reusable && !w->by_entry)
        std::memcpy(w->snapshot, v->vram + table, w->bytes);
    w->bucketed = false;
    w->scanned = 0;
}

// The sprites that cross the line, from its bucket once the buckets are
// filled, else from the whole list.
uint32_t pick_line_sprites(const sprite_walk& w, int32_t line, line_sprites* found)
{
    uint32_t count = 0;
    const auto take = [&](uint32_t k) {
        found->sprite[count] = w.sprite[k];
        found->sprite[count++].row = line - w.top[k];
    };
    if (w.bucketed && line >= 0 && line < RENDER_PICTURE_LINES) {
        for (uint32_t i = w.first[line]; i < w.first[line + 1]; ++i)
            take(w.bucket[i]);
        return count;
    }
    for (uint32_t k = 0; k < w.listed; ++k)
        if (static_cast<uint32_t>(line - w.top[k]) < w.rows[k])
            take(k);
    return count;
}

}  // namespace

void vdp_order_line_sprites(vdp_state* v, int32_t line, line_sprites* found)
{
    const uint32_t table = sprite_table(v);
    const bool double_res = v->regs[VDP_REG_MODE4] & MODE4_DOUBLE;
    v->sat = v->vram + table;
    sprite_walk& w = last_walk;
    if (!walk_holds(v, w, table, double_res)) {
        walk_list(v, table, double_res, &w);
    } else if (!w.bucketed && (w.scanned += w.listed) >= BUCKETS_AFTER_SPRITES) {
        fill_buckets(&w);
        w.bucketed = true;
    }
    std::memcpy(v->sprite_order, w.order, w.walked + 1);
    v->sprite_count = static_cast<int32_t>(w.walked);
    found->count = pick_line_sprites(w, line, found);
}

void vdp_find_line_sprites(const vdp_state* v, int32_t line, line_sprites* found)
{
    const uint32_t table = static_cast<uint32_t>(v->sat - v->vram);
    found->count = 0;
    for (int32_t k = v->sprite_count - 1; k >= 0; --k) {
        const uint32_t entry = table + v->sprite_order[k] * SPRITE_ENTRY_SIZE;
        int32_t height = 0;
        const int32_t row =
            sprite_row(v, line, vram_word(v, entry), vram_byte(v, entry + SPRITE_SIZE_BYTE), &height);
        if (row >= 0)
            found->sprite[found->count++] = {entry, vram_word(v, entry + SPRITE_NAME_WORD), row, height};
    }
}

void vdp_draw_line_sprites(vdp_state* v, const line_sprites* found, uint32_t priority)
{
    with_pixel_width(v->bytes_per_pixel, [&](auto b) { draw_sprites<b.value>(v, found, priority); });
}

void vdp_draw_sprites(vdp_state* v, int32_t line, uint32_t priority)
{
    line_sprites found;
    vdp_find_line_sprites(v, line, &found);
    vdp_draw_line_sprites(v, &found, priority);
}
