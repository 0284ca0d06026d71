// Speed of the 68000 core on the flat test bus, as emulated cycles per
// second and as a multiple of a real 7.67 MHz 68000.
#include "test_cpu.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr double REAL_68000_HZ = 7670000.0;
// One frame's worth of 68000 cycles, the size of the machine's slices.
constexpr int32_t SLICE_CYCLES = 127833 / 262;

void boot(bool with_break_points)
{
    if (!test_cpu_boot(M68K_BENCH_PROGRAM))
        std::abort();
    debug_state.store(DEBUG_RUNNING);
    // One enabled break point that is never reached: the cost of the test.
    static uint32_t block[(sizeof(break_point_list) + sizeof(break_point_record)) / 4];
    auto* list = reinterpret_cast<break_point_list*>(block);
    list->count = 1;
    *break_point_records(list) = {0x00FFFFF0, 1, 0, 0, 0, 0};
    break_points = with_break_points ? list : nullptr;
}

void run(benchmark::State& state, bool with_break_points)
{
    boot(with_break_points);
    int64_t cycles = 0;
    for (auto _ : state)
        cycles += m68k_run_slice(SLICE_CYCLES);
    state.counters["cycles/s"] = benchmark::Counter(static_cast<double>(cycles), benchmark::Counter::kIsRate);
    state.counters["x_real_68000"] =
        benchmark::Counter(static_cast<double>(cycles) / REAL_68000_HZ, benchmark::Counter::kIsRate);
    break_points = nullptr;
}

void BM_InstructionMix(benchmark::State& state) { run(state, false); }
void BM_InstructionMixWithBreakPoint(benchmark::State& state) { run(state, true); }

BENCHMARK(BM_InstructionMix);
BENCHMARK(BM_InstructionMixWithBreakPoint);

}  // namespace

BENCHMARK_MAIN();
