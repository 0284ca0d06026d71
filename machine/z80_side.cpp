// The Z80's side of the machine: its handler lists and memory map with the
// bank window into 68000 space, and the YM2612 port as the machine drives it
// (register shadow, DAC and timers kept here, never passed to the FM core).
#include "m68k_bus.h"
#include "md_machine.h"
#include "md_sound.h"
#include "psg.h"
#include "ym2612.h"

namespace {

constexpr uint32_t Z80_RAM_END = 0x2000;
constexpr uint32_t FM_LOW = 0x4000;
constexpr uint32_t FM_HIGH = 0x4003;
constexpr uint32_t BANK_REGISTER = 0x6000;
constexpr uint32_t PSG_PORT = 0x7F11;
constexpr uint32_t WINDOW_START = 0x8000;
constexpr uint32_t WINDOW_MASK = 0x7FFF;
constexpr uint32_t BANK_SHIFT = 15;
constexpr uint32_t BANK_TOP_BIT = 8;
constexpr uint32_t Z80_ADDRESS_MASK = 0xFFFF;

// YM2612 registers the machine keeps to itself.
constexpr uint32_t FM_TIMER_A_HIGH = 0x24;
constexpr uint32_t FM_TIMER_A_LOW = 0x25;
constexpr uint32_t FM_TIMER_B = 0x26;
constexpr uint32_t FM_TIMER_CONTROL = 0x27;
constexpr uint32_t FM_DAC_DATA = 0x2A;
constexpr uint32_t FM_DAC_ENABLE = 0x2B;
constexpr uint32_t FM_RESET_A = 0x10;
constexpr uint32_t FM_RESET_B = 0x20;

// Timers: each line is 63 microseconds.
constexpr int32_t LINE_MICROSECONDS = 63;
constexpr int32_t TIMER_A_RANGE = 1024;
constexpr int32_t TIMER_A_UNIT = 18;
constexpr int32_t TIMER_B_RANGE = 256;
constexpr int32_t TIMER_B_UNIT = 288;

uint32_t window_address(const md_machine* m, uint32_t a)
{
    return (m->z80_bank << BANK_SHIFT) + (a & WINDOW_MASK);
}

// The bank window on plain memory (cartridge ROM, work RAM while nothing
// watches it) is read through the 68000's direct map, which holds only
// pages where the bus would do nothing but return the byte; the map is
// built for md_current, the machine the Z80 runs in. The window has a
// record of its own, first in the list, so its reads skip the range tests.
uint8_t z80_window_read(uint32_t address, const z80_mem_handler*)
{
    md_machine* m = md_current.load(std::memory_order_relaxed);
    if (!m)
        return 0;
    const uint32_t w = window_address(m, address);
    if (const uint8_t* page = m68k_read_map[w >> M68K_MAP_PAGE_SHIFT])
        return page[(w & M68K_MAP_OFFSET_MASK) ^ 1];
    return md_read_byte(m, w);
}

uint8_t z80_mem_read(uint32_t address, const z80_mem_handler*)
{
    md_machine* m = md_current.load(std::memory_order_relaxed);
    return m ? md_z80_read_byte(m, address) : 0;
}

void z80_mem_write(uint32_t address, uint32_t value, const z80_mem_handler*)
{
    md_machine* m = md_current.load(std::memory_order_relaxed);
    if (m)
        md_z80_write_byte(m, address, static_cast<uint8_t>(value));
}

uint8_t z80_port_read(uint16_t, const z80_port_handler*) { return 0; }
void z80_port_write(uint16_t, uint32_t, const z80_port_handler*) {}

const z80_mem_handler mem_read_list[] = {
    {WINDOW_START, Z80_ADDRESS_MASK, z80_mem_fn(z80_window_read), 0},
    {Z80_RAM_END, WINDOW_START - 1, z80_mem_fn(z80_mem_read), 0},
    {Z80_MEM_LIST_END, 0, nullptr, 0},
};
const z80_mem_handler mem_write_list[] = {
    {0x2000, 0xFFFF, z80_mem_fn(z80_mem_write), 0},
    {Z80_MEM_LIST_END, 0, nullptr, 0},
};
const z80_port_handler port_read_list[] = {
    {0x00, 0xFF, z80_port_fn(z80_port_read), 0},
    {Z80_PORT_LIST_END, 0, nullptr, 0},
};
const z80_port_handler port_write_list[] = {
    {0x00, 0xFF, z80_port_fn(z80_port_write), 0},
    {Z80_PORT_LIST_END, 0, nullptr, 0},
};

int32_t shadow_signed(const md_machine* m, uint32_t reg)
{
    return static_cast<int16_t>(m->fm_shadow[reg]);
}

int32_t at_least_one(int32_t period) { return period > 0 ? period : 1; }

// A period shorter than a line overflows every line and would let the count
// grow without end; holding it at period + one line keeps it in range
// without changing when the flag is set.
void count_timer(md_machine* m, int t, int32_t period, uint32_t flag)
{
    int32_t& count = m->fm_timer_count[t];
    count += LINE_MICROSECONDS;
    if (count >= period) {
        m->fm_status |= flag;
        count -= period;
    }
    if (count > period + LINE_MICROSECONDS)
        count = period + LINE_MICROSECONDS;
}

// A data write to a register the machine keeps; false for every other one.
bool keep_register(md_machine* m, uint32_t reg, uint8_t v)
{
    switch (reg) {
    case FM_DAC_DATA: m->dac_data = v; return true;
    case FM_DAC_ENABLE: m->dac_enable = v; return true;
    case FM_TIMER_CONTROL:
        if (v & FM_RESET_A)
            m->fm_status &= ~1u;
        if (v & FM_RESET_B)
            m->fm_status &= ~2u;
        return true;
    case FM_TIMER_A_HIGH:
    case FM_TIMER_A_LOW:
    case FM_TIMER_B: return true;
    default: return false;
    }
}

}  // namespace

void md_z80_setup(md_machine* m)
{
    md_current.store(m, std::memory_order_relaxed);
    z80_load_state(&m->z80);
    z80_reset_cpu();
    z80_save_state(&m->z80);
    m->z80.base = m->z80_ram;
    m->z80.mem_read = mem_read_list;
    m->z80.mem_write = mem_write_list;
    m->z80.port_read = port_read_list;
    m->z80.port_write = port_write_list;
    z80_load_state(&m->z80);
    z80_reset_cpu();
    md_current.store(nullptr, std::memory_order_relaxed);
    z80_save_state(&m->z80);
}

uint8_t md_z80_read_byte(md_machine* m, uint32_t address)
{
    const uint32_t a = address & Z80_ADDRESS_MASK;
    if (a < Z80_RAM_END)
        return m->z80_ram[a];
    if (a >= FM_LOW && a <= FM_HIGH)
        return (a & 1) ? 0 : static_cast<uint8_t>(m->fm_status);
    if (a >= WINDOW_START)
        return md_read_byte(m, window_address(m, a));
    return 0;
}

void md_z80_write_byte(md_machine* m, uint32_t address, uint8_t value)
{
    const uint32_t a = address & Z80_ADDRESS_MASK;
    if (a >= FM_LOW && a <= FM_HIGH)
        md_ym2612_write(m, a & 3, value);
    else if (a == PSG_PORT) {
        if (sound_enabled.load(std::memory_order_relaxed))
            psg_write(value);
    } else if (a == BANK_REGISTER)
        m->z80_bank = (m->z80_bank >> 1) | (static_cast<uint32_t>(value & 1) << BANK_TOP_BIT);
    else if (a < Z80_RAM_END)
        m->z80_ram[a] = value;
    else if (a >= WINDOW_START)
        md_write_byte(m, window_address(m, a), value);
}

void md_ym2612_write(md_machine* m, uint32_t port, uint8_t value)
{
    port &= 3;
    const uint32_t part = (port >> 1) & 1;
    if (!(port & 1)) {
        m->fm_address[part] = value;
    } else {
        const uint32_t reg = m->fm_address[part] & 0xFF;
        m->fm_shadow[part * 256 + reg] = value;
        if (keep_register(m, reg, value))
            return;
    }
    if (!sound_enabled.load(std::memory_order_relaxed))
        return;
    // An address write only latches the register a later data write
    // reaches; nothing rendered depends on it, so the samples owed so far
    // can wait for the write that changes them.
    if (port & 1)
        sound_fm_settle();
    ym2612_port_write<ym2612_core_build>(port, value);
}

void md_fm_timers(md_machine* m)
{
    const int32_t ta = shadow_signed(m, FM_TIMER_A_HIGH) * 4 + (m->fm_shadow[FM_TIMER_A_LOW] & 3);
    const int32_t tb = shadow_signed(m, FM_TIMER_B);
    count_timer(m, 0, at_least_one((TIMER_A_RANGE - ta) * TIMER_A_UNIT), 1);
    count_timer(m, 1, at_least_one((TIMER_B_RANGE - tb) * TIMER_B_UNIT), 2);
}
