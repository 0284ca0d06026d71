// The execute loop runs instructions in stretches without its full debugger
// test while nothing is asked of it. What a callback does during an
// instruction must still be taken at the very next one.
#include "test_cpu.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t ZERO_DIVIDE_VECTOR = 5;
constexpr int32_t ZERO_DIVIDE_REPORT = DEBUG_CODE_EXCEPTION | ZERO_DIVIDE_VECTOR;
// The zero divide's handler: a NOP, then the next vector's code.
constexpr uint32_t HANDLER = test_vector_target(ZERO_DIVIDE_VECTOR);
constexpr uint32_t AFTER_HANDLER_NOP = HANDLER + 2;

enum class callback_action { step, pause, run_to_after_nop };

callback_action action = callback_action::step;
std::vector<int32_t> codes;

int32_t act_on_zero_divide(int32_t code, int32_t)
{
    codes.push_back(code);
    if (code != ZERO_DIVIDE_REPORT)
        return 1;
    switch (action) {
    case callback_action::step: debug_state.store(DEBUG_STEP_REQUEST); break;
    case callback_action::pause: debug_state.store(DEBUG_PAUSE_REQUEST); break;
    case callback_action::run_to_after_nop:
        local_break_point.store(AFTER_HANDLER_NOP);
        debug_state.store(DEBUG_RUN_REQUEST);
        break;
    }
    return 1;
}

struct case_row {
    callback_action action;
    int32_t second_report;
    uint32_t pc;  // where the processor stops
};

TEST(Stretch, ARequestStoredByACallbackIsTakenAtTheNextInstruction)
{
    const case_row rows[] = {
        {callback_action::step, DEBUG_CODE_PAUSED, AFTER_HANDLER_NOP},
        {callback_action::pause, DEBUG_CODE_PAUSED, HANDLER},
        {callback_action::run_to_after_nop, DEBUG_CODE_BREAK, AFTER_HANDLER_NOP},
    };
    for (const case_row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.action));
        test_cpu_setup();
        // MOVEQ #0,D1; four NOPs, so that the division runs well inside a
        // stretch; DIVU.W D1,D0 (by zero).
        test_cpu_code({0x7200, 0x4E71, 0x4E71, 0x4E71, 0x4E71, 0x80C1});
        exception_debug.store(1);
        debug_callback.store(&act_on_zero_divide);
        action = row.action;
        codes.clear();
        m68k_run_slice(2000);
        EXPECT_EQ(codes, (std::vector<int32_t>{ZERO_DIVIDE_REPORT, row.second_report}));
        EXPECT_EQ(m68k_state.pc, row.pc);
        EXPECT_EQ(debug_state.load(), DEBUG_HALTED);
    }
    exception_debug.store(0);
    debug_callback.store(nullptr);
}

// A report that halts during an instruction in the middle of a stretch:
// the processor stops before the next instruction, the slice counts its
// whole budget as used and the trap's cycles stay owed; a step then runs
// exactly one instruction and pays them.
TEST(Stretch, AHaltStoredDuringAnInstructionStopsBeforeTheNextOne)
{
    constexpr int32_t ZERO_DIVIDE_CYCLES = 38;
    constexpr int32_t NOP_CYCLES = 4;
    test_cpu_setup();
    // MOVEQ #0,D1; four NOPs; DIVU.W D1,D0 (by zero).
    test_cpu_code({0x7200, 0x4E71, 0x4E71, 0x4E71, 0x4E71, 0x80C1});
    exception_debug.store(1);
    debug_callback.store(&test_recording_callback);
    EXPECT_EQ(m68k_run_slice(2000), 2000);
    EXPECT_EQ(test_callback_codes, std::vector<int32_t>{ZERO_DIVIDE_REPORT});
    EXPECT_EQ(m68k_state.pc, HANDLER);
    EXPECT_EQ(m68k_state.pc_history_next, 6u);
    EXPECT_EQ(m68k_state.owed_cycles, ZERO_DIVIDE_CYCLES);
    EXPECT_EQ(debug_state.load(), DEBUG_HALTED);

    debug_state.store(DEBUG_STEP_REQUEST);
    EXPECT_EQ(m68k_run_slice(0), NOP_CYCLES + ZERO_DIVIDE_CYCLES);
    EXPECT_EQ(m68k_run_slice(1000), 1000);
    EXPECT_EQ(test_callback_codes, (std::vector<int32_t>{ZERO_DIVIDE_REPORT, DEBUG_CODE_PAUSED}));
    EXPECT_EQ(m68k_state.pc, AFTER_HANDLER_NOP);
    EXPECT_EQ(m68k_state.pc_history_next, 7u);
    EXPECT_EQ(m68k_state.owed_cycles, 0);
    exception_debug.store(0);
    debug_callback.store(nullptr);
}

}  // namespace

// An instruction that reports and then ends the slice: what the report set
// aside for the stretch must not carry the slice on.
struct ending_row {
    const char* name;
    void (*arrange)();
    std::vector<uint16_t> code;  // ends with the instruction that ends the slice
    uint32_t instructions;       // in the code
    std::vector<int32_t> reports;
    uint32_t pc;
};

constexpr uint32_t UNINITIALISED_VECTOR = 15;
constexpr uint32_t LEVEL_4_AUTOVECTOR = 28;

TEST(Stretch, AnInstructionThatReportsAndEndsTheSliceEndsIt)
{
    const ending_row rows[] = {
        // STOP #$2000 unmasks a pending level 4 interrupt whose vector is
        // unset: the report, then STOP ends the slice.
        {"stop",
         [] {
             test_bus_poke32(4 * LEVEL_4_AUTOVECTOR, 0);
             m68k_set_irq_level(4);
         },
         {0x4E71, 0x4E71, 0x4E72, 0x2000},
         3,
         {DEBUG_CODE_EXCEPTION | static_cast<int32_t>(UNINITIALISED_VECTOR)},
         test_vector_target(UNINITIALISED_VECTOR)},
        // A division by zero is reported, and its frame at an odd stack is
        // a double fault, which halts.
        {"double fault",
         [] { m68k_state.addr_reg[7] = 0xFF1001; },
         {0x7200, 0x4E71, 0x4E71, 0x80C1},
         4,
         {ZERO_DIVIDE_REPORT, DEBUG_CODE_EXCEPTION | 3},
         HANDLER},
    };
    for (const ending_row& row : rows) {
        SCOPED_TRACE(row.name);
        test_cpu_setup();
        test_cpu_code(row.code);
        row.arrange();
        exception_debug.store(1);
        debug_callback.store(&test_recording_callback);
        m68k_run_slice(2000);
        EXPECT_EQ(test_callback_codes, row.reports);
        EXPECT_EQ(m68k_state.pc, row.pc);
        EXPECT_EQ(m68k_state.pc_history_next, row.instructions);
        EXPECT_LE(m68k_state.cycles_left, 0);
    }
    exception_debug.store(0);
    debug_callback.store(nullptr);
}
