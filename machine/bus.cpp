// The 68000 side of the console's bus: cartridge, save RAM, work RAM and
// every I/O register. Byte accesses decide everything; word and long
// accesses are built from them, except at the VDP ports. Words of plain
// memory (cartridge image, unwatched work RAM) are read or written in one
// step, which gives what the two byte accesses would.
#include "m68k.h"
#include "md_frame.h"
#include "md_machine.h"
#include "md_sound.h"
#include "md_watch.h"
#include "psg.h"

#include <algorithm>
#include <iterator>

std::atomic<md_machine*> md_current{nullptr};

namespace {

constexpr uint32_t ADDRESS_MASK = 0xFFFFFF;
constexpr uint32_t WORK_RAM_START = 0xE00000;
constexpr uint32_t WORK_RAM_MASK = 0xFFFF;
constexpr uint32_t VDP_DATA = 0xC00000;
constexpr uint32_t VDP_CONTROL = 0xC00004;
constexpr uint32_t VDP_PORT_MASK = 0xFFFFFC;
constexpr uint32_t Z80_AREA_MASK = 0x7FFF;
constexpr uint8_t OPEN_BUS_FF = 0xFF;
constexpr uint8_t STATUS_TOGGLE = 3;
constexpr uint8_t Z80_BUS_TAKEN = 1;
constexpr uint8_t Z80_RESET_ASSERT = 0;
constexpr uint32_t VEC_ADDRESS_ERROR = 3;

inline bool in_save_ram(const md_machine* m, uint32_t a)
{
    return m->save_ram && a - m->save_ram_start < m->save_ram_length;
}

// While no watch point is set, work-RAM words need no byte-by-byte tests.
inline bool watching() { return watch_points && watch_points->count > 0; }

// The word at an even address when both of its bytes are plain memory (the
// cartridge image outside the save-RAM window, or unwatched work RAM):
// the same two bytes the byte map would give, in one step. False sends the
// access through the byte map.
inline bool plain_word(const md_machine* m, uint32_t a, uint16_t* word)
{
    const uint8_t* p = nullptr;
    if (a < MD_CART_SPACE_END && a < static_cast<uint32_t>(m->rom_length) && !in_save_ram(m, a) &&
        !in_save_ram(m, a + 1))
        p = m->rom + a;
    else if (a >= WORK_RAM_START && !watching())
        p = m->work_ram + (a & WORK_RAM_MASK);
    else
        return false;
    *word =
        static_cast<uint16_t>(p[1] << 8 | p[0]);  // host-order word: the console's high byte at a ^ 1
    return true;
}

// I/O reads past the memories: each range, in this order, decides.
using io_read_fn = uint8_t (*)(md_machine*, uint32_t);
struct io_read_range {
    uint32_t low, high;
    io_read_fn read;
};

uint8_t read_vdp_data(md_machine* m, uint32_t) { return vdp_read_data_byte(&m->vdp); }
uint8_t read_fm_status(md_machine* m, uint32_t a)
{
    return (a & 1) ? 0 : static_cast<uint8_t>(m->fm_status);
}
uint8_t read_z80_area(md_machine* m, uint32_t a) { return md_z80_read_byte(m, a & Z80_AREA_MASK); }
uint8_t read_pad1(md_machine* m, uint32_t) { return md_pad_read(m, 0); }
uint8_t read_pad2(md_machine* m, uint32_t) { return md_pad_read(m, 1); }
uint8_t read_version(md_machine* m, uint32_t) { return md_version_byte(m); }
uint8_t read_ff(md_machine*, uint32_t) { return OPEN_BUS_FF; }
uint8_t read_zero(md_machine*, uint32_t) { return 0; }
uint8_t read_z80_bus(md_machine* m, uint32_t) { return static_cast<uint8_t>(m->z80_running); }
uint8_t read_status_high(md_machine* m, uint32_t)
{
    m->vdp_status_high ^= STATUS_TOGGLE;
    return m->vdp_status_high;
}
uint8_t read_status_low(md_machine* m, uint32_t) { return m->vdp_status_low; }
uint8_t read_vcounter(md_machine* m, uint32_t) { return md_read_vcounter(m); }
uint8_t read_hcounter(md_machine* m, uint32_t) { return md_read_hcounter(m); }

constexpr io_read_range io_reads[] = {
    {0xC00000, 0xC00001, read_vdp_data},    {0xA04000, 0xA04003, read_fm_status},
    {0xA00000, 0xA07FFF, read_z80_area},    {0xA10002, 0xA10003, read_pad1},
    {0xA10004, 0xA10005, read_pad2},        {0xA10001, 0xA10001, read_version},
    {0xA11000, 0xA11001, read_ff},          {0xA11100, 0xA11100, read_z80_bus},
    {0xA11101, 0xA11101, read_zero},        {0xA11200, 0xA11201, read_ff},
    {0xC00004, 0xC00004, read_status_high}, {0xC00005, 0xC00005, read_status_low},
    {0xC00008, 0xC00008, read_vcounter},    {0xC00009, 0xC00009, read_hcounter},
};

using io_write_fn = void (*)(md_machine*, uint32_t, uint8_t);
struct io_write_range {
    uint32_t low, high;
    io_write_fn write;
};

void write_vdp_data(md_machine* m, uint32_t, uint8_t v) { vdp_write_data_byte(&m->vdp, v); }
void write_fm(md_machine* m, uint32_t a, uint8_t v) { md_ym2612_write(m, a & 3, v); }
void write_psg(md_machine*, uint32_t, uint8_t v)
{
    if (sound_enabled.load(std::memory_order_relaxed))
        psg_write(v);
}
void write_z80_bus(md_machine* m, uint32_t, uint8_t v) { m->z80_running = v == Z80_BUS_TAKEN ? 0 : 1; }
void write_z80_reset(md_machine*, uint32_t, uint8_t v)
{
    if (v == Z80_RESET_ASSERT)
        z80_reset_cpu();
}
void write_z80_area(md_machine* m, uint32_t a, uint8_t v) { md_z80_write_byte(m, a & Z80_AREA_MASK, v); }
void write_pad1_th(md_machine* m, uint32_t, uint8_t v) { md_pad_write_th(m, 0, v); }
void write_pad2_th(md_machine* m, uint32_t, uint8_t v) { md_pad_write_th(m, 1, v); }

constexpr io_write_range io_writes[] = {
    {0xC00000, 0xC00001, write_vdp_data},  {0xA04000, 0xA04003, write_fm},
    {0xC00011, 0xC00011, write_psg},       {0xA11100, 0xA11100, write_z80_bus},
    {0xA11200, 0xA11200, write_z80_reset}, {0xA00000, 0xA07FFF, write_z80_area},
    {0xA10003, 0xA10003, write_pad1_th},   {0xA10005, 0xA10005, write_pad2_th},
};

constexpr uint32_t PAGE_SIZE = 1u << M68K_MAP_PAGE_SHIFT;
constexpr uint32_t WORK_RAM_FIRST_PAGE = WORK_RAM_START >> M68K_MAP_PAGE_SHIFT;

bool page_meets_save_ram(const md_machine* m, uint32_t start)
{
    return m->save_ram && m->save_ram_start < start + PAGE_SIZE &&
           start < m->save_ram_start + m->save_ram_length;
}

}  // namespace

// Cartridge pages the image (with its zero padding) fills whole are read
// directly; work RAM (every mirror) is read and written directly while no
// watch point is set. Pages the save-RAM window touches, partial image pages
// and every I/O page go through the byte map.
void md_refresh_memory_map()
{
    std::fill(std::begin(m68k_read_map), std::end(m68k_read_map), nullptr);
    std::fill(std::begin(m68k_write_map), std::end(m68k_write_map), nullptr);
    md_machine* m = md_current.load(std::memory_order_relaxed);
    if (!m)
        return;
    const uint32_t rom_bytes =
        m->rom ? static_cast<uint32_t>(std::max(m->rom_capacity, m->rom_length)) : 0;
    for (uint32_t start = 0; start + PAGE_SIZE <= std::min(rom_bytes, MD_CART_SPACE_END);
         start += PAGE_SIZE)
        if (!page_meets_save_ram(m, start))
            m68k_read_map[start >> M68K_MAP_PAGE_SHIFT] = m->rom + start;
    if (watching() || !m->work_ram)
        return;
    for (uint32_t page = WORK_RAM_FIRST_PAGE; page < M68K_MAP_PAGES; ++page)
        if (!page_meets_save_ram(m, page << M68K_MAP_PAGE_SHIFT))
            m68k_read_map[page] = m68k_write_map[page] = m->work_ram;
}

uint8_t md_read_byte(md_machine* m, uint32_t address)
{
    const uint32_t a = address & ADDRESS_MASK;
    if (a < MD_CART_SPACE_END) {
        if (in_save_ram(m, a))
            return m->save_ram[(a ^ 1) - m->save_ram_start];
        if ((a ^ 1) < static_cast<uint32_t>(m->rom_length))
            return m->rom[a ^ 1];
    }
    if (a >= WORK_RAM_START) {
        const uint8_t v = m->work_ram[(a ^ 1) & WORK_RAM_MASK];
        if (watching())
            md_watch_read(a);
        return v;
    }
    for (const io_read_range& r : io_reads)
        if (a >= r.low && a <= r.high)
            return r.read(m, a);
    return 0;
}

void md_write_byte(md_machine* m, uint32_t address, uint8_t value)
{
    const uint32_t a = address & ADDRESS_MASK;
    if (in_save_ram(m, a)) {
        m->save_ram[(a ^ 1) - m->save_ram_start] = value;
        return;
    }
    if (a >= WORK_RAM_START) {
        uint8_t& cell = m->work_ram[(a ^ 1) & WORK_RAM_MASK];
        if (watching())
            md_watch_write(a, cell, value);
        cell = value;
        return;
    }
    for (const io_write_range& r : io_writes)
        if (a >= r.low && a <= r.high) {
            r.write(m, a, value);
            return;
        }
}

uint16_t md_read_word(uint32_t address)
{
    md_machine* m = md_current.load(std::memory_order_relaxed);
    if (!m)
        return 0;
    const uint32_t a = address & ADDRESS_MASK;
    uint16_t word = 0;
    if (a & 1)
        m68k_raise_exception(VEC_ADDRESS_ERROR);
    else if (plain_word(m, a, &word))
        return word;
    if ((a & VDP_PORT_MASK) == VDP_DATA)
        return vdp_read_data(&m->vdp);
    return static_cast<uint16_t>((md_read_byte(m, a) << 8) | md_read_byte(m, a + 1));
}

uint32_t md_read_long(uint32_t address)
{
    const uint32_t high = md_read_word(address);
    return (high << 16) | md_read_word(address + 2);
}

namespace {

// The word writes the fast path below leaves: an odd address (the address
// error, then the write on its two bytes), watched work RAM, the control
// port and the byte map. Out of line, so that the fast path saves no
// registers for the byte calls.
[[gnu::noinline]] void write_word_slow(md_machine* m, uint32_t a, uint16_t value)
{
    if (a & 1)
        m68k_raise_exception(VEC_ADDRESS_ERROR);
    const uint32_t port = a & VDP_PORT_MASK;
    if (port == VDP_DATA) {
        vdp_write_data(&m->vdp, value);
        return;
    }
    if (port == VDP_CONTROL) {
        vdp_write_control(m, value);
        return;
    }
    md_write_byte(m, a, static_cast<uint8_t>(value >> 8));
    md_write_byte(m, a + 1, static_cast<uint8_t>(value));
}

}  // namespace

// Unwatched work RAM and the VDP data port, the words programs write most,
// take no detour; everything else takes the slow path in the same order.
void md_write_word(md_machine* m, uint32_t address, uint16_t value)
{
    const uint32_t a = address & ADDRESS_MASK;
    if (!(a & 1)) [[likely]] {
        if (a >= WORK_RAM_START && !watching()) {
            uint8_t* p = m->work_ram + (a & WORK_RAM_MASK);
            p[1] = static_cast<uint8_t>(value >> 8);
            p[0] = static_cast<uint8_t>(value);
            return;
        }
        if ((a & VDP_PORT_MASK) == VDP_DATA)
            return vdp_write_data(&m->vdp, value);
    }
    write_word_slow(m, a, value);
}

vdp_state* md_machine_vdp(md_machine* m) { return &m->vdp; }
