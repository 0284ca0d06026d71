// Exception entry and RTE round trips, privilege violations, traps,
// interrupts with the mask, and the double-fault guard, on assembled programs.
#include "m68k_ops.h"
#include "test_cpu.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string program(const char* name)
{
    return std::string(M68K_PROGRAM_DIR) + "/m68k_test_" + name + ".bin";
}

constexpr uint32_t BOOT_SSP = 0x00FFFE00;

// Runs to a run-to address; returns 1 when it was reached.
int run_to(uint32_t address, int max_slices = 100)
{
    local_break_point.store(address);
    debug_state.store(DEBUG_RUN_REQUEST);
    for (int i = 0; i < max_slices; ++i) {
        m68k_run_slice(1000);
        if (debug_state.load() == DEBUG_HALTED)
            return m68k_state.pc == address;
    }
    return 0;
}

TEST(ExceptionProgram, RoundTripsFromUserMode)
{
    enum { START, DONE, LOG, USER_STACK, ILLEGAL_AT };
    ASSERT_TRUE(test_cpu_boot(program("exceptions")));
    ASSERT_TRUE(run_to(test_program_symbol(DONE)));
    // (vector, stacked status register): user mode, mask 0, and the
    // condition codes each instruction left.
    const std::vector<uint16_t> expected = {
        4,  0x0000,  // ILLEGAL
        35, 0x0000,  // TRAP #3
        6,  0x0008,  // CHK below 0: N set
        6,  0x0000,  // CHK above the bound: N clear
        8,  0x0000,  // MOVE to SR
        10, 0x0000,  // line 1010
        11, 0x0000,  // line 1111
        7,  0x0002,  // TRAPV with V set
        8,  0x0002,  // RESET
        8,  0x0002,  // MOVE USP
    };
    std::vector<uint16_t> log;
    for (uint32_t a = test_program_symbol(LOG); log.size() < expected.size() + 1; a += 2)
        log.push_back(test_bus_peek16(a));
    EXPECT_EQ(log.back(), 0) << "an unexpected vector was taken";
    log.pop_back();
    EXPECT_EQ(log, expected);
    EXPECT_EQ(m68k_state.flag_s, 0u);
    EXPECT_EQ(m68k_state.addr_reg[7], test_program_symbol(USER_STACK));
    EXPECT_EQ(m68k_state.stack_ptr_bank[1], BOOT_SSP);
}

TEST(ExceptionProgram, IllegalInUserModeEntersAtOnce)
{
    enum { START, DONE, LOG, USER_STACK, ILLEGAL_AT };
    ASSERT_TRUE(test_cpu_boot(program("exceptions")));
    const uint32_t at = test_program_symbol(ILLEGAL_AT);
    ASSERT_TRUE(run_to(at));
    debug_state.store(DEBUG_RUNNING);
    EXPECT_EQ(m68k_run_slice(0), 34);
    EXPECT_EQ(m68k_state.flag_s, 1u);
    EXPECT_EQ(m68k_state.addr_reg[7], BOOT_SSP - 6);
    EXPECT_EQ(m68k_state.stack_ptr_bank[0], test_program_symbol(USER_STACK));
    EXPECT_EQ(test_bus_peek16(BOOT_SSP - 6), 0x0000);
    EXPECT_EQ(test_bus_peek32(BOOT_SSP - 4), at + 2);
    EXPECT_EQ(m68k_state.pc, test_bus_peek32(4 * 4));
    // The handler's two moves and RTE bring it back to user mode.
    for (int i = 0; i < 3; ++i)
        m68k_run_slice(0);
    EXPECT_EQ(m68k_state.pc, at + 2);
    EXPECT_EQ(m68k_state.flag_s, 0u);
    EXPECT_EQ(m68k_state.addr_reg[7], test_program_symbol(USER_STACK));
}

class InterruptProgram : public ::testing::Test {
protected:
    enum { START, MAIN, LEVEL6, UNINITIALISED };
    void SetUp() override
    {
        ASSERT_TRUE(test_cpu_boot(program("interrupts")));
        ASSERT_TRUE(run_to(test_program_symbol(MAIN)));
        debug_state.store(DEBUG_RUNNING);
    }
    void raise(uint32_t level)
    {
        m68k_set_irq_level(level);
        m68k_set_irq_level(0);
    }
};

TEST_F(InterruptProgram, TheMaskDecidesAndARefusedInterruptIsLost)
{
    const uint32_t main = test_program_symbol(MAIN);
    // Refused: a level below the mask, and a level equal to it.
    const struct {
        uint32_t mask, level;
    } refused[] = {{7, 6}, {6, 6}, {3, 3}};
    for (const auto& r : refused) {
        m68k_set_sr(0x2000 | (r.mask << 8));
        raise(r.level);
        EXPECT_EQ(m68k_state.pc, main) << "level " << r.level << " under mask " << r.mask;
    }
    // Lowering the mask does not deliver what was refused.
    m68k_set_sr(0x2000);
    EXPECT_EQ(m68k_state.pc, main);
    EXPECT_EQ(m68k_state.owed_cycles, 0);

    m68k_set_sr(0x2500);
    raise(6);
    EXPECT_EQ(m68k_state.pc, test_program_symbol(LEVEL6));
    EXPECT_EQ(m68k_state.irq_mask, 6u);
    EXPECT_EQ(test_bus_peek16(m68k_state.addr_reg[7]) & 0x0700, 0x0500);
    EXPECT_EQ(m68k_state.owed_cycles, 44);
    // The handler counts and RTE restores the mask.
    m68k_run_slice(0);
    m68k_run_slice(0);
    EXPECT_EQ(m68k_state.data_reg[6], 1u);
    EXPECT_EQ(m68k_state.pc, main);
    EXPECT_EQ(m68k_state.irq_mask, 5u);
}

TEST_F(InterruptProgram, LevelSevenAlwaysAndLevelZeroNever)
{
    const uint32_t main = test_program_symbol(MAIN);
    m68k_service_interrupt(1);
    m68k_service_interrupt(0);
    raise(0);
    EXPECT_EQ(m68k_state.pc, main);
    m68k_set_sr(0x2700);
    raise(7);
    EXPECT_EQ(m68k_state.pc, test_bus_peek32(4 * 31));
    EXPECT_EQ(m68k_state.irq_mask, 7u);
}

TEST_F(InterruptProgram, EmptyAutovectorEntersVector15AndIsReported)
{
    exception_debug.store(1);
    debug_callback.store(&test_recording_callback);
    m68k_set_sr(0x2300);
    raise(4);
    EXPECT_EQ(test_callback_codes, std::vector<int32_t>{DEBUG_CODE_EXCEPTION + 15});
    EXPECT_EQ(m68k_state.pc, test_program_symbol(UNINITIALISED));
    EXPECT_EQ(m68k_state.irq_mask, 4u);
    // The level-4 raise is admitted only under a mask of 3 or lower.
    m68k_set_sr(0x2400);
    const uint32_t pc = m68k_state.pc;
    raise(4);
    EXPECT_EQ(m68k_state.pc, pc);
}

// A damaged vector that leads back to the instruction raising it: the
// handler charges nothing, so only the entry's cycles end the slice, which
// must stop at the first instruction that spends its budget.
TEST(SelfTrappingHandler, EndsItsSliceWithinTheBudgetAndOneEntry)
{
    struct loop_case {
        const char* name;
        std::vector<uint16_t> code;
        uint32_t vector;
        int32_t entry_cycles;
    };
    const loop_case cases[] = {
        {"TRAP #0", {0x4E40}, M68K_VEC_TRAP, 34},
        {"DIVU #0,D0", {0x80FC, 0x0000}, M68K_VEC_ZERO_DIVIDE, 38},
    };
    for (const loop_case& c : cases) {
        SCOPED_TRACE(c.name);
        test_cpu_setup();
        test_cpu_code(c.code);
        test_bus_poke32(4 * c.vector, TEST_CODE);
        for (int32_t budget : {1, 1000, 127000}) {
            const int32_t used = m68k_run_slice(budget);
            EXPECT_GE(used, budget);
            EXPECT_LT(used, budget + c.entry_cycles);
            EXPECT_EQ(used % c.entry_cycles, 0);
            EXPECT_EQ(m68k_state.pc, TEST_CODE);
        }
    }
}

TEST(DoubleFault, OddSupervisorStackHaltsAndReportsOnce)
{
    ASSERT_TRUE(test_cpu_boot(program("double_fault")));
    debug_callback.store(&test_recording_callback);
    debug_state.store(DEBUG_RUN_REQUEST);
    m68k_run_slice(100000);
    EXPECT_EQ(debug_state.load(), DEBUG_HALTED);
    EXPECT_EQ(test_callback_codes, std::vector<int32_t>{DEBUG_CODE_EXCEPTION + 3});
    // One frame, written at the odd stack all the same, and no second entry.
    EXPECT_EQ(m68k_state.addr_reg[7], 0xFF1001u - 6);
    EXPECT_EQ(m68k_state.pc, test_bus_peek32(4 * 4));
    EXPECT_EQ(m68k_run_slice(1000), 1000);
    EXPECT_EQ(test_callback_codes.size(), 1u);
}

// A trap whose frame push double-faults halts: its slice ends as a halted
// one, returning the budget, and its cycles stay owed until a slice that
// runs pays them with its first instruction (the NOP at the vector).
TEST(DoubleFault, ATrapAtAnOddStackKeepsItsCyclesOwed)
{
    struct trap_case {
        const char* name;
        uint16_t opcode;
        uint32_t d0, d1, ccr;
        uint32_t vector;
        int32_t cycles;
    };
    const trap_case cases[] = {
        {"CHK.W D1,D0 below 0", 0x4181, 0xFFFF, 0x10, 0, 6, 40},
        {"DIVU.W D1,D0 by zero", 0x80C1, 1, 0, 0, 5, 38},
        {"TRAPV with V set", 0x4E76, 0, 0, 0x02, 7, 34},
        {"TRAP #0", 0x4E40, 0, 0, 0, 32, 34},
    };
    constexpr int32_t NOP_CYCLES = 4;
    for (const trap_case& c : cases) {
        for (int32_t budget : {0, 1000}) {
            SCOPED_TRACE(testing::Message() << c.name << " budget " << budget);
            test_cpu_setup();
            test_cpu_code({c.opcode});
            m68k_set_sr(0x2700 | c.ccr);
            m68k_state.data_reg[0] = c.d0;
            m68k_state.data_reg[1] = c.d1;
            m68k_state.addr_reg[7] = 0xF001;
            EXPECT_EQ(m68k_run_slice(budget), budget);
            EXPECT_EQ(debug_state.load(), DEBUG_HALTED);
            EXPECT_EQ(m68k_state.owed_cycles, c.cycles);
            EXPECT_EQ(m68k_state.pc, test_vector_target(c.vector));
            // Halted, the next slice returns at once and the cycles wait.
            EXPECT_EQ(m68k_run_slice(100), 100);
            EXPECT_EQ(m68k_state.owed_cycles, c.cycles);
            debug_state.store(DEBUG_RUN_REQUEST);
            EXPECT_EQ(m68k_run_slice(0), NOP_CYCLES + c.cycles);
            EXPECT_EQ(m68k_state.owed_cycles, 0);
        }
    }
}

}  // namespace
