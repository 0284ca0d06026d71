// Speed of the 68000 core on the flat test bus, as emulated cycles per
// second and as a multiple of a real 7.67 MHz 68000: an assembler mix
// (with and without an enabled break point) and the compiled C workloads
// of m68k/tests/cprograms. The x_real_68000 counter is a rate, so the
// library prints it with "/s"; its value is the multiple.
//     build/bin/m68k_bench [--benchmark_filter=CProgram]
#include "cprogram.h"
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

// One slice: its cycles, and its instructions counted by the history ring's
// index (a slice runs far fewer than 1024).
inline void run_one_slice(int64_t& cycles, int64_t& instructions)
{
    const uint32_t before = m68k_state.pc_history_next;
    cycles += m68k_run_slice(SLICE_CYCLES);
    instructions += (m68k_state.pc_history_next - before) & (M68K_HISTORY_SIZE - 1);
}

void count(benchmark::State& state, int64_t cycles, int64_t instructions)
{
    state.counters["cycles/s"] =
        benchmark::Counter(static_cast<double>(cycles), benchmark::Counter::kIsRate);
    state.counters["instructions/s"] =
        benchmark::Counter(static_cast<double>(instructions), benchmark::Counter::kIsRate);
    state.counters["cycles/instruction"] =
        instructions ? static_cast<double>(cycles) / static_cast<double>(instructions) : 0.0;
    state.counters["x_real_68000"] =
        benchmark::Counter(static_cast<double>(cycles) / REAL_68000_HZ, benchmark::Counter::kIsRate);
}

void run(benchmark::State& state, bool with_break_points)
{
    boot(with_break_points);
    int64_t cycles = 0, instructions = 0;
    for (auto _ : state)
        run_one_slice(cycles, instructions);
    count(state, cycles, instructions);
    break_points = nullptr;
}

// A compiled C workload, run again and again by its program, with the
// debugger idle (no break points).
void BM_CProgram(benchmark::State& state)
{
    const auto which = static_cast<uint32_t>(state.range(0));
    if (!test_cpu_boot(M68K_BENCH_CPROGRAM))
        std::abort();
    const uint32_t control = test_program_symbol(1);
    test_bus_poke32(control + CPROGRAM_SELECT_OFFSET, which);
    test_bus_poke32(control + CPROGRAM_REPEAT_OFFSET, 1);
    debug_state.store(DEBUG_RUNNING);
    break_points = nullptr;
    int64_t cycles = 0, instructions = 0;
    for (auto _ : state)
        run_one_slice(cycles, instructions);
    if (test_bus_peek32(control + CPROGRAM_DONE_OFFSET) != 0)
        state.SkipWithError("the workload program stopped");
    state.SetLabel(workload_name(which));
    count(state, cycles, instructions);
}

void BM_InstructionMix(benchmark::State& state) { run(state, false); }
void BM_InstructionMixWithBreakPoint(benchmark::State& state) { run(state, true); }

BENCHMARK(BM_InstructionMix);
BENCHMARK(BM_InstructionMixWithBreakPoint);
BENCHMARK(BM_CProgram)->DenseRange(0, WORKLOAD_COUNT - 1);

}  // namespace

BENCHMARK_MAIN();
