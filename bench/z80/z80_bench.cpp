// Speed of the Z80 core: emulated cycles per host second, and the same as a
// multiple of the console's Z80 at 3.58 MHz ("x_real").
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "z80.h"

namespace {

constexpr double REAL_Z80_HZ = 3.58e6;

std::vector<std::uint8_t> window(0x10000, 0);
std::uint8_t device[0x10000];

// The FM chip's status (its four ports read alike) is never busy: a read
// of the last byte written there would give the address register back, and
// once that has bit 7 set the workload's ready poll would spin for ever.
constexpr std::uint32_t FM_PORTS_LOW = 0x4000, FM_PORTS_HIGH = 0x4003;
constexpr std::uint8_t FM_READY = 0x00;

std::uint8_t device_read(std::uint32_t address, const z80_mem_handler*)
{
    if (address >= FM_PORTS_LOW && address <= FM_PORTS_HIGH)
        return FM_READY;
    return device[address];
}
void device_write(std::uint32_t address, std::uint32_t value, const z80_mem_handler*)
{
    device[address] = static_cast<std::uint8_t>(value);
}

// The console machine's layout: 8 KB in the window, everything above
// through one record.
const z80_mem_handler reads[] = {{0x2000, 0xFFFF, device_read, 0}, {Z80_MEM_LIST_END, 0, nullptr, 0}};
const z80_mem_handler writes[] = {{0x2000, 0xFFFF, device_write, 0}, {Z80_MEM_LIST_END, 0, nullptr, 0}};
const z80_port_handler no_ports[] = {{Z80_PORT_LIST_END, 0, nullptr, 0}};

bool load_workload()
{
    std::ifstream in(Z80_WORKLOAD_PATH, std::ios::binary);
    std::vector<char> code((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (code.empty() || code.size() > 0x2000)
        return false;
    std::copy(code.begin(), code.end(), window.begin());
    z80_context c{};
    c.base = window.data();
    c.mem_read = reads;
    c.mem_write = writes;
    c.port_read = no_ports;
    c.port_write = no_ports;
    z80_load_state(&c);
    z80_reset_cpu();
    return true;
}

// Runs budgets of `slice` cycles: large slices measure the interpreter, the
// machine's slices (about 60 and 200 cycles per 68000 slice) add the
// per-run cost.
void run_slices(benchmark::State& state)
{
    if (!load_workload()) {
        state.SkipWithError("cannot load the workload program");
        return;
    }
    const auto slice = static_cast<std::int32_t>(state.range(0));
    std::uint64_t cycles = 0;
    for (auto _ : state) {
        z80_cycles_done = 0;
        for (int i = 0; i < 1000; ++i)
            z80_run_cycles(slice);
        cycles += z80_cycles_done;
    }
    state.counters["cycles_per_s"] =
        benchmark::Counter(static_cast<double>(cycles), benchmark::Counter::kIsRate);
    state.counters["x_real"] =
        benchmark::Counter(static_cast<double>(cycles) / REAL_Z80_HZ, benchmark::Counter::kIsRate);
}

BENCHMARK(run_slices)->Arg(60)->Arg(200)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
