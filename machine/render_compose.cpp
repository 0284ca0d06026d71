// The composing line renderer. Eight pixels of a cell are handled as one
// 64-bit word, one byte per pixel, so a cell row is decoded, masked and laid
// down without a loop over its pixels.
//
// Why the layers can be laid down in one visit each (plane B, plane A, the
// window, the sprites) and still give what the eight passes give: a pixel
// shows the last opaque pixel of the pass order, and every high pass comes
// after every low pass. So a high cell's opaque pixel is written always and
// marked; a low cell's opaque pixel only where no mark is. Plane B's cells
// write every pixel (colour 0 the backdrop), marking only the opaque pixels
// of its high cells.
#include "render_compose.h"

#include "render_line_runs.h"
#include "vdp_draw.h"
#include "vdp_draw_cells.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

namespace {

constexpr uint64_t EACH_BYTE = 0x0101010101010101u;
constexpr uint64_t HIGH_BITS = 0x8080808080808080u;
constexpr uint64_t BELOW_HIGH_BIT = 0x7F7F7F7F7F7F7F7Fu;
constexpr uint64_t LOW_NIBBLES = 0x000F000F000F000Fu;
constexpr uint32_t ROW_BYTES_SHIFT = 2;         // 4 bytes a row
constexpr uint32_t ROW_BYTES_SHIFT_DOUBLE = 3;  // the even rows of a 16-line tile
constexpr uint32_t TILE_BYTES_SHIFT = 5;
constexpr uint32_t TILE_BYTES_SHIFT_DOUBLE = 6;
constexpr uint32_t LAST_ROW = 7;
constexpr uint32_t PALETTE_LINE_SHIFT = 4;  // 16 entries a line

// Pixel j of a word is its byte j, the lowest first, whatever the host's
// byte order.
uint64_t load_word(const uint8_t* p)
{
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    if constexpr (std::endian::native == std::endian::big)
        w = __builtin_bswap64(w);
    return w;
}

void store_word(uint8_t* p, uint64_t w)
{
    if constexpr (std::endian::native == std::endian::big)
        w = __builtin_bswap64(w);
    std::memcpy(p, &w, sizeof w);
}

// The four bytes of a tile row, the first in the lowest byte.
uint32_t load_row(const uint8_t* p)
{
    uint32_t w;
    std::memcpy(&w, p, sizeof w);
    if constexpr (std::endian::native == std::endian::big)
        w = __builtin_bswap32(w);
    return w;
}

// A row's eight 4-bit pixels (the first in the high nibble of the first
// byte), one per byte.
[[gnu::always_inline]] inline uint64_t spread_row(uint32_t row)
{
    uint64_t w = row;
    w = (w | w << 16) & 0x0000FFFF0000FFFFu;
    w = (w | w << 8) & 0x00FF00FF00FF00FFu;
    return (w >> 4 & LOW_NIBBLES) | (w & LOW_NIBBLES) << 8;
}

// 0xFF for each pixel of a colour other than 0.
[[gnu::always_inline]] inline uint64_t opaque(uint64_t pixels)
{
    return (((pixels + BELOW_HIGH_BIT) & HIGH_BITS) >> 7) * 0xFF;
}
// 0xFF for each code that carries the priority mark.
[[gnu::always_inline]] inline uint64_t marked(uint64_t codes)
{
    return ((codes & HIGH_BITS) >> 7) * 0xFF;
}

// The palette line and the priority mark of a name, in every byte.
[[gnu::always_inline]] inline uint64_t name_bits(uint32_t name)
{
    const uint32_t code = ((name >> NAME_PALETTE_SHIFT) & 3) << PALETTE_LINE_SHIFT |
                          ((name & NAME_PRIORITY) ? CODE_PRIORITY : 0);
    return code * EACH_BYTE;
}

// Where one fine row of every tile lies: the row's offset within a tile,
// unflipped and flipped.
template <bool DoubleTiles>
struct tile_rows {
    const uint8_t* vram;
    uint32_t offset[2];
};

template <bool DoubleTiles>
tile_rows<DoubleTiles> tile_rows_for(const vdp_state* v, uint32_t fine)
{
    const uint32_t shift = DoubleTiles ? ROW_BYTES_SHIFT_DOUBLE : ROW_BYTES_SHIFT;
    return {v->vram, {fine << shift, (LAST_ROW - fine) << shift}};
}

// The name's tile row, flips applied, one pixel per byte. A 32-byte tile's
// rows never pass the end of video RAM; a 64-byte tile's wrap.
template <bool DoubleTiles>
[[gnu::always_inline]] inline uint64_t cell_pixels(const tile_rows<DoubleTiles>& t, uint32_t name)
{
    uint32_t address =
        ((name & NAME_TILE) << (DoubleTiles ? TILE_BYTES_SHIFT_DOUBLE : TILE_BYTES_SHIFT)) +
        t.offset[(name & NAME_VFLIP) ? 1 : 0];
    if constexpr (DoubleTiles)
        address &= VRAM_MASK;
    const uint32_t row = load_row(t.vram + address);
    if (row == 0)  // all colour 0: common, and nothing to spread
        return 0;
    const uint64_t pixels = spread_row(row);
    return (name & NAME_HFLIP) ? __builtin_bswap64(pixels) : pixels;
}

// A cell over what is there: its opaque pixels (keep), the low cell's only
// where no priority mark is (a cell's codes carry its priority in every
// byte). Without Marks the line has no mark yet.
template <bool Marks = true>
[[gnu::always_inline]] inline void lay_codes(uint8_t* at, uint64_t codes, uint64_t keep)
{
    const uint64_t there = load_word(at);
    if (Marks && !(codes & CODE_PRIORITY))
        keep &= ~marked(there);
    store_word(at, there ^ ((there ^ codes) & keep));
}

// A name word as it lies in video RAM (the high byte first), read as a
// host word: the memos below compare these, and turn one into a name only
// when it is new.
[[gnu::always_inline]] inline uint32_t stored_name(const uint8_t* p)
{
    uint16_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

[[gnu::always_inline]] inline uint32_t name_of(uint32_t stored)
{
    if constexpr (std::endian::native == std::endian::little)
        return __builtin_bswap16(static_cast<uint16_t>(stored));
    return stored;
}

// Four neighbouring stored names read at once, and a stored name four
// times over: they are equal when the four names are all that one. A long
// run of one name is so walked four cells a step.
constexpr int32_t RUN_STEP = 4;
constexpr uint64_t EACH_NAME = 0x0001000100010001u;

[[gnu::always_inline]] inline uint64_t four_names(const uint8_t* p)
{
    uint64_t four;
    std::memcpy(&four, p, sizeof four);
    return four;
}

// True when the four cells from `at` lie before `end` and their names are
// all the one in `four`: once a run has begun it goes on so, four cells a
// step, without looking at each cell.
[[gnu::always_inline]] inline bool four_more(const uint8_t* names, const uint8_t* at, const uint8_t* end,
                                             uint64_t four)
{
    return end - at >= RUN_STEP * CELL && four_names(names) == four;
}

// Where the four names from `names` repeat the cell before's (`four`, as
// four_names reads them), lays them four cells a step while they go on
// repeating; leaves `at` and `names` on the last cell laid, for the
// caller's loop to step past. Returns whether it laid any.
template <class Lay>
[[gnu::always_inline]] inline bool lay_repeats(const uint8_t*& names, uint8_t*& at, const uint8_t* end,
                                               uint64_t four, Lay lay)
{
    if (!four_more(names, at, end, four))
        return false;
    do {
        lay(at);
        at += RUN_STEP * CELL, names += RUN_STEP * 2;
    } while (four_more(names, at, end, four));
    at -= CELL, names -= 2;
    return true;
}

// The cells of one layer's line already decoded, by name: neighbouring
// cells of a plane row often repeat a few names. The slot is the name's
// low bits (the second byte in memory).
constexpr uint32_t MEMO_SLOTS = 16;
constexpr uint32_t NO_NAME = 0xFFFFFFFF;
constexpr uint32_t SLOT_SHIFT = std::endian::native == std::endian::little ? 8 : 0;

[[gnu::always_inline]] inline uint32_t slot_of(uint32_t stored)
{
    return (stored >> SLOT_SHIFT) & (MEMO_SLOTS - 1);
}

struct cell_memo {
    uint32_t name[MEMO_SLOTS];   // stored names
    uint64_t codes[MEMO_SLOTS];  // set only where keep is not 0
    uint64_t keep[MEMO_SLOTS];
};

void clear_memo(cell_memo* m) { std::fill(m->name, m->name + MEMO_SLOTS, NO_NAME); }

// The stored name's codes and opaque pixels from the memo, decoded when
// new; `marks` set when a cell of priority has opaque pixels.
template <bool DoubleTiles>
[[gnu::always_inline]] inline uint32_t recall(cell_memo* m, const tile_rows<DoubleTiles>& t,
                                              uint32_t stored, bool* marks)
{
    const uint32_t slot = slot_of(stored);
    if (m->name[slot] != stored) {
        const uint32_t name = name_of(stored);
        const uint64_t pixels = cell_pixels(t, name);
        m->name[slot] = stored;
        if (pixels == 0) {  // a clear row (common): nothing shows, and no mark
            m->keep[slot] = 0;
            return slot;
        }
        m->codes[slot] = pixels | name_bits(name);
        m->keep[slot] = opaque(pixels);
        *marks |= (name & NAME_PRIORITY) != 0;
    }
    return slot;
}

// A plane run walks its row in at most two stretches, split where the
// columns wrap, so that each stretch reads its names one after another.
struct stretch {
    const uint8_t* names;
    uint8_t* at;
    uint8_t* end;
};

[[gnu::always_inline]] inline int32_t split_run(const plane_run& run, const uint8_t* row, uint8_t* at,
                                                stretch* parts)
{
    const int32_t width = static_cast<int32_t>(run.column_mask) + 1;
    const int32_t first = std::min(run.count, width - static_cast<int32_t>(run.column));
    parts[0] = {row + run.column * 2, at, at + CELL * first};
    if (first == run.count)
        return 1;
    // A run longer than the row (a 32-cell plane under a 40-cell picture)
    // wraps more than once: the rest is walked by whole rows.
    int32_t n = 1;
    for (int32_t done = first; done < run.count; done += width, ++n) {
        const int32_t len = std::min(width, run.count - done);
        parts[n] = {row, at + CELL * done, at + CELL * (done + len)};
    }
    return n;
}
constexpr int32_t STRETCHES_MAX = 3;  // 41 cells over a row of at least 32

uint8_t* at_x(line_codes* c, int32_t x) { return c->code + (x + MARGIN); }

// A name of the window's row; a row never passes the end of video RAM (it
// starts at a multiple of its own length).
[[gnu::always_inline]] inline uint32_t row_name(const uint8_t* row, uint32_t column)
{
    return stored_name(row + column * 2);
}

// The widest end plane B's run leaves undrawn: the 32-cell picture's side
// and the margin.
constexpr std::ptrdiff_t END_CLEAR = SIDE_32 + MARGIN;

// True when it marked a pixel.
template <bool DoubleTiles>
bool compose_plane_b(const vdp_state* v, const plane_run& run, line_codes* c)
{
    const tile_rows<DoubleTiles> t = tile_rows_for<DoubleTiles>(v, run.fine);
    const uint64_t backdrop = (v->regs[VDP_REG_BACKDROP] & BACKDROP_BITS) * EACH_BYTE;
    bool marks = false;
    cell_memo memo;
    clear_memo(&memo);
    // Plane B's run (never empty) writes every code it covers: the rest of
    // the line stays undrawn. Its ends are cleared as two blocks of known
    // length that may reach into the run (which overwrites them).
    uint8_t* const first = at_x(c, run.x);
    uint8_t* const past = first + CELL * run.count;
    if (run.count > 0 && first - c->code <= END_CLEAR && c->code + LINE_CODES - past <= END_CLEAR) {
        std::memset(c->code, CODE_UNDRAWN, END_CLEAR);
        std::memset(c->code + LINE_CODES - END_CLEAR, CODE_UNDRAWN, END_CLEAR);
    } else {
        std::memset(c->code, CODE_UNDRAWN, sizeof c->code);
    }
    if (run.count <= 0)
        return false;
    stretch parts[STRETCHES_MAX];
    const int32_t n = split_run(run, v->vram + (run.row_address & VRAM_MASK), first, parts);
    // Plane B's memo holds each name's finished word; a run of one name
    // (a background's common case) takes the word of the cell before, four
    // cells a step once the name repeats.
    uint32_t last = NO_NAME;
    uint64_t word = 0;
    for (int32_t k = 0; k < n; ++k) {
        const uint8_t* names = parts[k].names;
        uint8_t* const end = parts[k].end;
        for (uint8_t* at = parts[k].at; at != end; at += CELL, names += 2) {
            const uint32_t stored = stored_name(names);
            if (stored == last) {
                if (lay_repeats(names, at, end, stored * EACH_NAME, [&](uint8_t* four) {
                        for (int32_t i = 0; i < RUN_STEP; ++i)
                            store_word(four + i * CELL, word);
                    }))
                    continue;
            } else {
                last = stored;
                const uint32_t slot = slot_of(stored);
                if (memo.name[slot] != stored) {
                    const uint32_t name = name_of(stored);
                    const uint64_t pixels = cell_pixels(t, name);
                    memo.name[slot] = stored;
                    if (pixels == 0) {  // a clear row: all backdrop
                        memo.codes[slot] = backdrop;
                    } else {
                        const uint64_t shown = opaque(pixels);
                        memo.codes[slot] = ((pixels | name_bits(name)) & shown) | (backdrop & ~shown);
                        marks |= (name & NAME_PRIORITY) != 0;
                    }
                }
                word = memo.codes[slot];
            }
            store_word(at, word);
        }
    }
    return marks;
}

// Plane A's cells and the window's never overlap their own kind: while
// plane B marked nothing, plane A's low cells need not look for marks.
// True when it marked a pixel.
template <bool DoubleTiles, bool Marks>
bool compose_plane_a(const vdp_state* v, const plane_run& run, line_codes* c)
{
    if (run.count <= 0)
        return false;
    const tile_rows<DoubleTiles> t = tile_rows_for<DoubleTiles>(v, run.fine);
    bool marks = false;
    cell_memo memo;
    clear_memo(&memo);
    stretch parts[STRETCHES_MAX];
    const int32_t n = split_run(run, v->vram + (run.row_address & VRAM_MASK), at_x(c, run.x), parts);
    // A run of one name takes the codes of the cell before, as plane B's;
    // once a name repeats, the run is walked four cells a step. Names that
    // change from cell to cell never pay for the four-cell test.
    uint32_t last = NO_NAME;
    uint64_t codes = 0, keep = 0;
    for (int32_t k = 0; k < n; ++k) {
        const uint8_t* names = parts[k].names;
        uint8_t* const end = parts[k].end;
        for (uint8_t* at = parts[k].at; at != end; at += CELL, names += 2) {
            const uint32_t stored = stored_name(names);
            if (stored != last) {
                last = stored;
                const uint32_t slot = recall(&memo, t, stored, &marks);
                keep = memo.keep[slot];
                if (keep)
                    codes = memo.codes[slot];
            } else if (lay_repeats(names, at, end, stored * EACH_NAME, [&](uint8_t* four) {
                           if (keep)
                               for (int32_t i = 0; i < RUN_STEP; ++i)
                                   lay_codes<Marks>(four + i * CELL, codes, keep);
                       })) {
                continue;
            }
            if (keep)
                lay_codes<Marks>(at, codes, keep);
        }
    }
    return marks;
}

template <bool DoubleTiles, bool Marks>
bool compose_window(const vdp_state* v, const window_run& run, line_codes* c)
{
    bool marks = false;
    if (run.from >= run.to)
        return marks;
    const tile_rows<DoubleTiles> t = tile_rows_for<DoubleTiles>(v, run.fine);
    const uint8_t* row = v->vram + (run.row_address & VRAM_MASK);
    const uint32_t column_mask = run.row_width - 1;
    cell_memo memo;
    clear_memo(&memo);
    uint8_t* at = at_x(c, run.x);
    for (int32_t i = run.from; i < run.to; ++i, at += CELL) {
        // Cell -1 reads the row's last name.
        const uint32_t slot =
            recall(&memo, t, row_name(row, static_cast<uint32_t>(i) & column_mask), &marks);
        if (memo.keep[slot])
            lay_codes<Marks>(at, memo.codes[slot], memo.keep[slot]);
    }
    return marks;
}

template <bool DoubleTiles>
void compose_sprite(const vdp_state* v, const line_sprite& s, line_codes* c)
{
    const tile_rows<DoubleTiles> t = tile_rows_for<DoubleTiles>(v, static_cast<uint32_t>(s.row) & 7);
    for_each_sprite_cell(v, s, [&](int32_t cx, uint32_t name) {
        const uint64_t pixels = cell_pixels(t, name);
        if (pixels)
            lay_codes(at_x(c, cx), pixels | name_bits(name), opaque(pixels));
    });
}

template <bool DoubleTiles>
void compose_layers(const vdp_state* v, int32_t line, const line_sprites* sprites, line_codes* c)
{
    line_runs runs;
    vdp_line_runs(v, line, &runs);
    bool marks = compose_plane_b<DoubleTiles>(v, runs.plane_b, c);
    marks = (marks ? compose_plane_a<DoubleTiles, true>
                   : compose_plane_a<DoubleTiles, false>)(v, runs.plane_a, c) ||
            marks;
    (marks ? compose_window<DoubleTiles, true> : compose_window<DoubleTiles, false>)(v, runs.window, c);
    for (uint32_t k = 0; k < sprites->count; ++k)
        compose_sprite<DoubleTiles>(v, sprites->sprite[k], c);
}

// True when the four cells from `code` all hold the codes `previous`.
[[gnu::always_inline]] inline bool repeats_four(const uint8_t* code, uint64_t previous)
{
    return ((load_word(code) ^ previous) | (load_word(code + CELL) ^ previous) |
            (load_word(code + 2 * CELL) ^ previous) | (load_word(code + 3 * CELL) ^ previous)) == 0;
}

// A run of cells whose codes repeat those of the cell before (a plain
// background, a run of one tile) takes that cell's pixels instead of
// converting them, the pixels held once for the whole run. The first cell
// is known to repeat; returns the cells taken (at most `left`).
template <uint32_t B>
[[gnu::always_inline]] inline int32_t copy_repeats(const uint8_t* code, uint8_t* out, uint64_t previous,
                                                   int32_t left)
{
    uint8_t pattern[CELL * B];
    std::memcpy(pattern, out - CELL * B, sizeof pattern);
    // A long run (a plain background) is taken four cells a step, one test
    // for the four; its end cell by cell.
    const uint8_t* from = code;
    const uint8_t* const stop = code + left * CELL;
    while (stop - from >= RUN_STEP * CELL && repeats_four(from, previous)) {
#pragma GCC unroll 4
        for (int32_t i = 0; i < RUN_STEP; ++i)
            std::memcpy(out + i * CELL * B, pattern, sizeof pattern);
        from += RUN_STEP * CELL, out += RUN_STEP * CELL * B;
    }
    while (from != stop && load_word(from) == previous) {
        std::memcpy(out, pattern, sizeof pattern);
        from += CELL, out += CELL * B;
    }
    return static_cast<int32_t>((from - code) / CELL);
}

// The picture's cells: every pixel, eight at a time.
template <uint32_t B>
void convert_cells(const uint8_t* code, uint8_t* out, const uint32_t* colours, int32_t cells)
{
    uint64_t previous = ~load_word(code);  // never the first cell's
    int32_t k = 0;
    while (k < cells) {
        const uint64_t codes = load_word(code);
        if (codes == previous) {
            const int32_t n = copy_repeats<B>(code, out, previous, cells - k);
            code += n * CELL, out += n * CELL * B, k += n;
            continue;
        }
        previous = codes;
#pragma GCC unroll 8
        for (uint32_t i = 0; i < CELL; ++i)
            store_pixel<B>(out + i * B, colours[code[i]]);
        code += CELL, out += CELL * B, k += 1;
    }
}

// 32-bit pixels two at a time, from the pairs: `Cells` cells.
template <int32_t Cells>
[[gnu::always_inline]] inline void convert_paired(const uint8_t* code, uint8_t* out,
                                                  const uint64_t* pairs)
{
#pragma GCC unroll 8
    for (int32_t i = 0; i < Cells * CELL; i += 2) {
        uint16_t pair;
        std::memcpy(&pair, code + i, sizeof pair);
        std::memcpy(out + i * 4, &pairs[pair & CODE_PAIR_MASK], sizeof *pairs);
    }
}

void convert_cells_paired(const uint8_t* code, uint8_t* out, const uint64_t* pairs, int32_t cells)
{
    constexpr uint32_t B = 4;
    // Cells that do not repeat are converted two at a time, so that only
    // one test is paid per two cells.
    uint64_t previous = ~load_word(code);  // never the first cell's
    int32_t k = 0;
    while (k < cells) {
        if (load_word(code) == previous) {
            const int32_t n = copy_repeats<B>(code, out, previous, cells - k);
            code += n * CELL, out += n * CELL * B, k += n;
            continue;
        }
        if (k + 1 == cells) {
            convert_paired<1>(code, out, pairs);
            return;
        }
        convert_paired<2>(code, out, pairs);
        previous = load_word(code + CELL);
        code += 2 * CELL, out += 2 * CELL * B, k += 2;
    }
}

// The picture's cells at the bitmap's depth.
template <uint32_t B>
void convert_picture(const uint8_t* code, uint8_t* out, const code_colours* colours, int32_t cells)
{
    if (B == 4 && colours->pairs)
        convert_cells_paired(code, out, colours->pairs, cells);
    else
        convert_cells<B>(code, out, colours->single, cells);
}

// The margins keep what was there where no layer drew: a margin no layer
// reached is left as it is, one drawn whole is converted as a cell.
static_assert(MARGIN == CELL, "a margin is converted as one cell");

template <uint32_t B>
void convert_drawn(const uint8_t* code, uint8_t* out, const uint32_t* colours)
{
    const uint64_t undrawn = load_word(code) & (CODE_UNDRAWN * EACH_BYTE);
    if (undrawn == CODE_UNDRAWN * EACH_BYTE)
        return;
    if (undrawn == 0) {
        convert_cells<B>(code, out, colours, 1);
        return;
    }
    for (uint32_t i = 0; i < MARGIN; ++i)
        if (!(code[i] & CODE_UNDRAWN))
            store_pixel<B>(out + i * B, colours[code[i]]);
}

}  // namespace

void vdp_compose_line(const vdp_state* v, int32_t line, const line_sprites* sprites, line_codes* c)
{
    if (v->regs[VDP_REG_MODE4] & MODE4_DOUBLE)
        compose_layers<true>(v, line, sprites, c);
    else
        compose_layers<false>(v, line, sprites, c);
}

void vdp_make_colour_pairs(const uint32_t* colours, uint64_t* pairs)
{
    // Pairs and pixels as they lie in memory: a pair's index is its two
    // codes read as one 16-bit word, its entry the two pixels, the first at
    // the lower address.
    for (uint32_t second = 0; second < VDP_PALETTE_SIZE; ++second)
        for (uint32_t first = 0; first < VDP_PALETTE_SIZE; ++first) {
            const uint8_t codes[2] = {static_cast<uint8_t>(first), static_cast<uint8_t>(second)};
            uint16_t index;
            std::memcpy(&index, codes, sizeof index);
            const uint32_t two[2] = {colours[first], colours[second]};
            std::memcpy(&pairs[index], two, sizeof two);
        }
}

void vdp_convert_codes(const vdp_state* v, const line_codes* c, const code_colours* colours)
{
    const int32_t side = wide_mode(v) ? 0 : SIDE_32;
    with_pixel_width(v->bytes_per_pixel, [&](auto b) {
        constexpr uint32_t B = b.value;
        uint8_t* out = v->line_out;
        convert_drawn<B>(c->code, out - MARGIN * B, colours->single);
        convert_picture<B>(c->code + MARGIN + side, out + side * B, colours,
                           (PICTURE_WIDTH - 2 * side) / CELL);
        convert_drawn<B>(c->code + MARGIN + PICTURE_WIDTH, out + PICTURE_WIDTH * B, colours->single);
        if (side) {  // black, whatever a sprite left in the codes there
            std::memset(out, 0, SIDE_32 * B);
            std::memset(out + (PICTURE_WIDTH - SIDE_32) * B, 0, SIDE_32 * B);
        }
    });
}
