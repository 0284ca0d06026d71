// The C workloads compiled for the 68000 run on the flat test bus and give
// the same result words as the same C code compiled for the host.
#include "cprogram.h"
#include "test_cpu.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

constexpr int32_t SLICE = 100000;
// Far more than any workload needs; a runaway program stops here.
constexpr int64_t CYCLE_LIMIT = 100000000;
constexpr uint32_t SYMBOL_CONTROL = 1;

struct m68k_run {
    uint32_t done = 0;
    int64_t cycles = 0;
    std::array<uint32_t, WORKLOAD_OUT_WORDS> out{};
};

m68k_run run_on_68000(uint32_t which)
{
    m68k_run result;
    if (!test_cpu_boot(M68K_CPROGRAM_BIN)) {
        ADD_FAILURE() << "cannot load " << M68K_CPROGRAM_BIN;
        return result;
    }
    const uint32_t control = test_program_symbol(SYMBOL_CONTROL);
    test_bus_poke32(control + CPROGRAM_SELECT_OFFSET, which);
    debug_state.store(DEBUG_RUNNING);
    while (result.cycles < CYCLE_LIMIT) {
        result.cycles += m68k_run_slice(SLICE);
        result.done = test_bus_peek32(control + CPROGRAM_DONE_OFFSET);
        if (result.done)
            break;
    }
    for (uint32_t i = 0; i < WORKLOAD_OUT_WORDS; ++i)
        result.out[i] = test_bus_peek32(control + CPROGRAM_OUT_OFFSET + 4 * i);
    return result;
}

std::array<uint32_t, WORKLOAD_OUT_WORDS> run_on_host(uint32_t which)
{
    std::array<uint32_t, WORKLOAD_OUT_WORDS> out{};
    run_workload(which, out.data());
    return out;
}

class CProgram : public ::testing::TestWithParam<uint32_t> {};

TEST_P(CProgram, SameResultsAsTheHost)
{
    const uint32_t which = GetParam();
    const m68k_run m68k = run_on_68000(which);
    ASSERT_EQ(m68k.done, static_cast<uint32_t>(CPROGRAM_DONE))
        << "after " << m68k.cycles << " cycles; fault vector " << m68k.out[0];
    RecordProperty("cycles", std::to_string(m68k.cycles));
    const auto host = run_on_host(which);
    for (uint32_t i = 0; i < WORKLOAD_OUT_WORDS; ++i)
        EXPECT_EQ(m68k.out[i], host[i]) << std::hex << "word " << i;
}

INSTANTIATE_TEST_SUITE_P(Workloads, CProgram, ::testing::Range<uint32_t>(0, WORKLOAD_COUNT),
                         [](const ::testing::TestParamInfo<uint32_t>& info) {
                             return std::string(workload_name(info.param));
                         });

// The workloads check themselves too, so a fault that hits host and 68000
// alike (a wrong workload) does not pass unseen.
TEST(CProgramSelfChecks, KnownValuesAndNoFailures)
{
    const auto crc = run_on_host(WORKLOAD_CRC32);
    EXPECT_EQ(crc[0], 0xCBF43926u);  // CRC-32 of "123456789"
    EXPECT_EQ(crc[3], crc[5]);       // bit by bit = by the table
    const auto sort = run_on_host(WORKLOAD_SORT);
    EXPECT_EQ(sort[0], 0u);                          // values out of order after the sort
    EXPECT_EQ(sort[5], 0u);                          // words out of order
    EXPECT_EQ(run_on_host(WORKLOAD_FORMAT)[0], 0u);  // text that does not parse back
    EXPECT_EQ(run_on_host(WORKLOAD_MULDIV)[0], 0u);  // q * b + r != a, or a remainder's sign
}

}  // namespace
