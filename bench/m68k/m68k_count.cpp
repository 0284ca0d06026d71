// Runs a fixed number of the benchmark's slices and prints how many 68000
// instructions and cycles they took, for host-instruction counts that do not
// drift with the machine's load:
//     valgrind --tool=callgrind --toggle-collect='*run_measured*'
//         build/bin/m68k_count [mix | cprogram N] [SLICES]
// Host instructions per emulated instruction = the collected Ir divided by
// the instructions printed.
#include "cprogram.h"
#include "test_cpu.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int32_t SLICE_CYCLES = 127833 / 262;  // as in m68k_bench
constexpr long DEFAULT_SLICES = 20000;

struct totals {
    int64_t instructions = 0;
    int64_t cycles = 0;
};

// A slice runs far fewer than 1024 instructions, so the history ring's index
// counts them.
[[gnu::noinline]] totals run_measured(long slices)
{
    totals t;
    for (long i = 0; i < slices; ++i) {
        const uint32_t before = m68k_state.pc_history_next;
        t.cycles += m68k_run_slice(SLICE_CYCLES);
        t.instructions += (m68k_state.pc_history_next - before) & (M68K_HISTORY_SIZE - 1);
    }
    return t;
}

int boot(int argc, char** argv, int* next)
{
    *next = 1;
    if (argc > 2 && std::strcmp(argv[1], "cprogram") == 0) {
        if (!test_cpu_boot(M68K_BENCH_CPROGRAM))
            return 0;
        const uint32_t control = test_program_symbol(1);
        test_bus_poke32(control + CPROGRAM_SELECT_OFFSET, static_cast<uint32_t>(std::atoi(argv[2])));
        test_bus_poke32(control + CPROGRAM_REPEAT_OFFSET, 1);
        *next = 3;
    } else {
        if (argc > 1 && std::strcmp(argv[1], "mix") == 0)
            *next = 2;
        if (!test_cpu_boot(M68K_BENCH_PROGRAM))
            return 0;
    }
    debug_state.store(DEBUG_RUNNING);
    break_points = nullptr;
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    int next = 1;
    if (!boot(argc, argv, &next)) {
        std::fprintf(stderr, "m68k_count: cannot load the program\n");
        return 1;
    }
    const long slices = next < argc ? std::atol(argv[next]) : DEFAULT_SLICES;
    const totals t = run_measured(slices > 0 ? slices : DEFAULT_SLICES);
    std::printf("instructions %lld cycles %lld cycles/instruction %.3f\n",
                static_cast<long long>(t.instructions), static_cast<long long>(t.cycles),
                t.instructions ? static_cast<double>(t.cycles) / static_cast<double>(t.instructions)
                               : 0.0);
    return 0;
}
