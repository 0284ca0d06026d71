// The Z80 core on random code: the input fills the 64 KB window from 0,
// one memory range and the ports go through handlers, and the code runs for
// a fixed number of budgets with an interrupt offered between them.
#include "z80.h"

#include <cstring>
#include <vector>

namespace {

constexpr size_t WINDOW_SIZE = 0x10000;
constexpr int RUNS = 64;
constexpr int32_t RUN_BUDGET = 228;  // a half line's share of the console's Z80
constexpr uint32_t HANDLED_LOW = 0x4000;
constexpr uint32_t HANDLED_HIGH = 0x5FFF;

uint8_t window[WINDOW_SIZE];
uint8_t handled[HANDLED_HIGH - HANDLED_LOW + 1];

uint8_t read_handled(uint32_t address, const z80_mem_handler*) { return handled[address - HANDLED_LOW]; }
void write_handled(uint32_t address, uint32_t value, const z80_mem_handler*)
{
    handled[address - HANDLED_LOW] = static_cast<uint8_t>(value);
}
uint8_t read_port(uint16_t port, const z80_port_handler*) { return static_cast<uint8_t>(port * 7); }
void write_port(uint16_t, uint32_t, const z80_port_handler*) {}

const z80_mem_handler mem_read[] = {{HANDLED_LOW, HANDLED_HIGH, read_handled, 0},
                                    {Z80_MEM_LIST_END, 0, nullptr, 0}};
const z80_mem_handler mem_write[] = {{HANDLED_LOW, HANDLED_HIGH, write_handled, 0},
                                     {Z80_MEM_LIST_END, 0, nullptr, 0}};
// Ports 0x80-0xFF answer; the others read as no device.
const z80_port_handler port_read[] = {{0x80, 0xFF, read_port, 0}, {Z80_PORT_LIST_END, 0, nullptr, 0}};
const z80_port_handler port_write[] = {{0x00, 0xFE, write_port, 0}, {Z80_PORT_LIST_END, 0, nullptr, 0}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > WINDOW_SIZE)
        return -1;
    std::memset(window, 0, sizeof window);
    std::memset(handled, 0, sizeof handled);
    if (size)
        std::memcpy(window, data, size);
    z80_context c{};
    c.base = window;
    c.mem_read = mem_read;
    c.mem_write = mem_write;
    c.port_read = port_read;
    c.port_write = port_write;
    z80_load_state(&c);
    z80_reset_cpu();
    for (int r = 0; r < RUNS; ++r) {
        z80_cycles_done = 0;
        z80_run_cycles(RUN_BUDGET);
        z80_raise_irq(static_cast<uint8_t>(r));
    }
    return 0;
}
