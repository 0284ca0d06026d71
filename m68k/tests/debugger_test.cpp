// The execute loop's debugger states, break points, history and budgets,
// on the debug_loop program.
#include "m68k_ops.h"
#include "test_cpu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>

namespace {

// Drives m68k_run_slice by storing a request in debug_state, then checks the pc, the cycles
// returned, the pc history and the codes the callback recorded. DebuggerTest boots an assembled
// loop program, LoopExceptionTest runs a few words on a bare core, and the last test installs its
// own callback. They all work on shared globals such as m68k_state, break_points and debug_state,
// so the set-up must come before anything else. The enumerators reach test_program_symbol as plain
// numbers, so their order selects the addresses.
enum symbol : uint32_t { START, LOOP, MARK, TRAP_AT, RAM_JUMP, TRAP_HANDLER };

// Cycles of the loop's instructions: ADDQ.L #1,Dn 8, BRA.S 10, MOVEQ 4.
constexpr int32_t LOOP_CYCLES = 8 + 8 + 10;

// Starts each test with the program freshly booted, the pause request of the reset still pending
// and the recording callback installed.
class DebuggerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test_cpu_boot(std::string(M68K_PROGRAM_DIR) + "/m68k_test_debug_loop.bin"));
        debug_callback.store(&test_recording_callback);
    }
    // break_points looks into list_storage, which is freed with the fixture, so the pointer must
    // not outlive the test.
    void TearDown() override { break_points = nullptr; }

    static uint32_t sym(symbol s) { return test_program_symbol(s); }

    // Installs a break point list (the block the exports would build).
    void set_break_points(const std::vector<break_point_record>& records)
    {
        // The records follow the header in one block. Allocating it as uint32_t gives word
        // alignment, and the size is rounded up to whole words, so 13 bytes would take 4 words.
        const size_t bytes = sizeof(break_point_list) + records.size() * sizeof(break_point_record);
        // Frees any earlier list while break_points still refers to it, so call this only between
        // slices.
        list_storage.reset(new uint32_t[(bytes + 3) / 4]);
        auto* list = reinterpret_cast<break_point_list*>(list_storage.get());
        list->count = static_cast<int32_t>(records.size());
        if (!records.empty())
            std::memcpy(break_point_records(list), records.data(),
                        records.size() * sizeof(break_point_record));
        // Set last, when the count and records are complete.
        break_points = list;
    }
    // Refers to the installed record, not the caller's copy, so changes the core makes to it, such
    // as hit_count, can be read.
    break_point_record& record(int i) { return break_point_records(break_points)[i]; }

    // Runs slices until the processor halts; returns the slices run.
    int run_until_halted(int32_t budget = 1000, int max_slices = 100)
    {
        // Store a request in debug_state first: a processor that is already halted runs nothing
        // and yields 1 at once. A result of 0 means no halt within max_slices.
        for (int i = 1; i <= max_slices; ++i) {
            m68k_run_slice(budget);
            if (debug_state.load() == DEBUG_HALTED)
                return i;
        }
        return 0;
    }

    // Owns the memory that break_points refers to.
    std::unique_ptr<uint32_t[]> list_storage;
};

TEST_F(DebuggerTest, ResetPausesAtTheResetVectorAndHaltedSlicesRunNothing)
{
    EXPECT_EQ(debug_state.load(), DEBUG_PAUSE_REQUEST);
    // The pause uses up the slice: the full budget is reported although the history shows that no
    // instruction ran.
    EXPECT_EQ(m68k_run_slice(1000), 1000);
    EXPECT_EQ(test_callback_codes, std::vector<int32_t>{DEBUG_CODE_PAUSED});
    EXPECT_EQ(m68k_state.pc, sym(START));
    EXPECT_EQ(m68k_state.pc_history_next, 0u);
    EXPECT_EQ(debug_state.load(), DEBUG_HALTED);

    // A halted slice must leave owed cycles alone; they are charged once the processor runs again.
    m68k_state.owed_cycles = 12;
    EXPECT_EQ(m68k_run_slice(500), 500);
    EXPECT_EQ(m68k_state.cycles_left, 0);
    EXPECT_EQ(m68k_state.owed_cycles, 12);
    EXPECT_EQ(m68k_state.pc_history_next, 0u);
    EXPECT_EQ(test_callback_codes.size(), 1u);
}

TEST_F(DebuggerTest, StepRunsOneInstructionThenPauses)
{
    m68k_run_slice(100);  // the reset's pause
    test_callback_codes.clear();
    debug_state.store(DEBUG_STEP_REQUEST);
    // The step and its pause both fit in this slice, which still reports its whole budget.
    EXPECT_EQ(m68k_run_slice(1000), 1000);
    EXPECT_EQ(m68k_state.pc, sym(START) + 2);
    EXPECT_EQ(test_callback_codes, std::vector<int32_t>{DEBUG_CODE_PAUSED});
    EXPECT_EQ(m68k_state.pc_history[0], sym(START));

    // A step that spends the budget pauses at the next slice's first turn,
    // even on a break point.
    set_break_points({{sym(START) + 4, 1, 0, 0, 0, 0}});
    test_callback_codes.clear();
    debug_state.store(DEBUG_STEP_REQUEST);
    // The one 4-cycle instruction already exceeds a budget of 0, so the slice ends before the
    // pause is carried out and the request stays pending. The next slice reports it as a pause,
    // not as a break, although the pc is on a break point.
    EXPECT_EQ(m68k_run_slice(0), 4);
    EXPECT_EQ(debug_state.load(), DEBUG_PAUSE_REQUEST);
    EXPECT_TRUE(test_callback_codes.empty());
    EXPECT_EQ(m68k_run_slice(100), 100);
    EXPECT_EQ(test_callback_codes, std::vector<int32_t>{DEBUG_CODE_PAUSED});
    EXPECT_EQ(m68k_state.pc, sym(START) + 4);
}

TEST_F(DebuggerTest, RunToAddressIsOneShot)
{
    local_break_point.store(sym(MARK));
    debug_state.store(DEBUG_RUN_REQUEST);
    EXPECT_EQ(run_until_halted(), 1);
    EXPECT_EQ(m68k_state.pc, sym(MARK));
    EXPECT_EQ(test_callback_codes, std::vector<int32_t>{DEBUG_CODE_BREAK});
    // Reaching the address clears it, which is what makes it one-shot.
    EXPECT_EQ(local_break_point.load(), M68K_NO_BREAK);

    // Run leaves the address without a test; nothing stops it again.
    test_callback_codes.clear();
    debug_state.store(DEBUG_RUN_REQUEST);
    m68k_run_slice(10 * LOOP_CYCLES);
    EXPECT_EQ(debug_state.load(), DEBUG_RUNNING);
    EXPECT_TRUE(test_callback_codes.empty());
}

TEST_F(DebuggerTest, BreakTestComparesTwentyFourBitAddresses)
{
    // JMP $8000.w makes the pc 0xFFFF8000; the code there is ADDQ.L #1,D2
    // and a BRA.S back to it.
    test_bus_load_words(0xFF8000, {0x5282, 0x60FC});
    // Enters the program at its jump, skipping the loop.
    m68k_state.pc = sym(RAM_JUMP);
    local_break_point.store(0x00FF8000);
    debug_state.store(DEBUG_RUN_REQUEST);
    EXPECT_EQ(run_until_halted(), 1);
    // Only the comparison drops the top byte; the pc keeps all 32 bits.
    EXPECT_EQ(m68k_state.pc, 0xFFFF8000u);

    set_break_points({{0x00FF8002, 1, 0, 0, 0, 0}});
    debug_state.store(DEBUG_RUN_REQUEST);
    EXPECT_EQ(run_until_halted(), 1);
    EXPECT_EQ(m68k_state.pc, 0xFFFF8002u);
    EXPECT_EQ(test_callback_codes, (std::vector<int32_t>{DEBUG_CODE_BREAK, DEBUG_CODE_BREAK}));
}

TEST_F(DebuggerTest, CounterBreakPointsHaltOnEveryNthPass)
{
    struct counter_case {
        uint16_t counter;
        // MARK is the instruction that increments D1, and the halt comes before it runs. A counter
        // of 3 therefore halts with D1 at 2, then 5, then 8. Counters of 1 and 0 both halt on
        // every pass.
        std::vector<uint32_t> halts_at_pass;  // D1 (passes before this one) at each halt
    };
    const counter_case cases[] = {{3, {2, 5, 8}}, {1, {0, 1, 2}}, {0, {0, 1, 2}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.counter);
        // Reboots by hand, so that each row starts from the top of the program with none of the
        // previous row's passes counted.
        SetUp();
        set_break_points({{sym(MARK), 1, BREAK_COUNTER_ENABLE, c.counter, 0, 0}});
        for (uint32_t expected : c.halts_at_pass) {
            debug_state.store(DEBUG_RUN_REQUEST);
            ASSERT_GT(run_until_halted(), 0);
            EXPECT_EQ(m68k_state.pc, sym(MARK));
            EXPECT_EQ(m68k_state.data_reg[1], expected);
            // The count starts again at each halt, which gives the even spacing.
            EXPECT_EQ(record(0).hit_count, 0);
        }
    }
}

TEST_F(DebuggerTest, AutoSaveReportsWithoutHalting)
{
    // A disabled record before it is skipped; the enabled one decides.
    set_break_points(
        {{sym(MARK), 0, 0, 0, 0, 0}, {sym(MARK), 1, BREAK_COUNTER_ENABLE | BREAK_AUTO_SAVE, 2, 0, 0}});
    debug_state.store(DEBUG_RUN_REQUEST);
    m68k_run_slice(20 * LOOP_CYCLES);
    EXPECT_EQ(debug_state.load(), DEBUG_RUNNING);
    const uint32_t passes = m68k_state.data_reg[1];
    // Less than 20, to leave room for the two instructions ahead of the loop.
    EXPECT_GE(passes, 18u);
    // One report for every second pass, so 20 passes give 10 codes. The parentheses matter: braces
    // would make a vector of two elements.
    EXPECT_EQ(test_callback_codes, std::vector<int32_t>(passes / 2, DEBUG_CODE_AUTO_SAVE));
}

TEST_F(DebuggerTest, BreakPointBeforeRunToAddressDropsIt)
{
    set_break_points({{sym(MARK), 1, 0, 0, 0, 0}});
    local_break_point.store(sym(TRAP_AT));
    debug_state.store(DEBUG_RUN_REQUEST);
    EXPECT_EQ(run_until_halted(), 1);
    EXPECT_EQ(m68k_state.pc, sym(MARK));
    // MARK comes first in the loop, and stopping there also clears the run-to address that was
    // never reached.
    EXPECT_EQ(local_break_point.load(), M68K_NO_BREAK);
}

// Stands in for a debugger that continues at once: it records the code, then replaces the halt
// with a run request.
int32_t run_on_break(int32_t code, int32_t param)
{
    test_recording_callback(code, param);
    debug_state.store(DEBUG_RUN_REQUEST);
    return 1;
}

TEST_F(DebuggerTest, CallbackThatRunsAgainLetsTheSliceGoOn)
{
    debug_callback.store(&run_on_break);
    set_break_points({{sym(MARK), 1, 0, 0, 0, 0}});
    debug_state.store(DEBUG_RUN_REQUEST);
    m68k_run_slice(10 * LOOP_CYCLES);
    const uint32_t passes = m68k_state.data_reg[1];
    EXPECT_GE(passes, 9u);
    // One report per pass: a run request leaves the current address untested, so the same stop is
    // not reported again before the instruction executes.
    EXPECT_EQ(test_callback_codes.size(), passes);
}

TEST_F(DebuggerTest, BudgetsOfZeroAndLessRunOneInstruction)
{
    // Bypasses the pause that the reset requested.
    debug_state.store(DEBUG_RUNNING);
    for (int32_t budget : {0, -50, std::numeric_limits<int32_t>::min()}) {
        SCOPED_TRACE(budget);
        const uint32_t pc = m68k_state.pc;
        // The first two instructions cost 4 cycles each and the third, the loop's first ADDQ.L,
        // costs 8.
        EXPECT_EQ(m68k_run_slice(budget), pc == sym(START) || pc == sym(START) + 2 ? 4 : 8);
        EXPECT_NE(m68k_state.pc, pc);
    }
    EXPECT_EQ(m68k_state.pc_history_next, 3u);
}

TEST_F(DebuggerTest, TrapCyclesCountAsTakenAndAHaltCarriesThemOver)
{
    debug_state.store(DEBUG_RUNNING);
    m68k_state.pc = sym(TRAP_AT);
    EXPECT_EQ(m68k_run_slice(0), 34);  // TRAP charges nothing itself
    EXPECT_EQ(m68k_state.pc, sym(TRAP_HANDLER));

    // Taken in a slice that ends by a halt: charged to the next slice.
    m68k_state.pc = sym(TRAP_AT);
    debug_state.store(DEBUG_STEP_REQUEST);
    // The halt reports exactly the budget, so the trap's 34 cycles cannot show here and are kept
    // in owed_cycles.
    EXPECT_EQ(m68k_run_slice(1000), 1000);
    EXPECT_EQ(m68k_state.owed_cycles, 34);
    debug_state.store(DEBUG_RUN_REQUEST);
    // 100 - 34 left: RTE 20, BRA 10, TRAP 34 leaves 2, RTE 20 ends at -18.
    EXPECT_EQ(m68k_run_slice(100), 118);
    EXPECT_EQ(m68k_state.owed_cycles, 0);
}

TEST_F(DebuggerTest, HistoryRingWrapsAfter1024Instructions)
{
    debug_state.store(DEBUG_RUNNING);
    const uint32_t cycle[3] = {sym(LOOP), sym(MARK), sym(MARK) + 2};
    // Address of the i-th instruction executed: two at START, then the loop's three in turn.
    // Instruction 1024 gives (1024 - 2) % 3 = 2, the branch at MARK + 2.
    auto address_of = [&](uint32_t i) { return i < 2 ? sym(START) + 2 * i : cycle[(i - 2) % 3]; };
    // A budget of 0 runs one instruction per slice, so the count is exact. The 1025th lands in
    // slot 0 and overwrites START, while slot 1 still holds the second instruction.
    for (int i = 0; i < 1025; ++i)
        m68k_run_slice(0);
    EXPECT_EQ(m68k_state.pc_history_next, 1u);
    EXPECT_EQ(m68k_state.pc_history[0], address_of(1024));
    EXPECT_EQ(m68k_state.pc_history[1], address_of(1));
    EXPECT_EQ(m68k_state.pc_history[1023], address_of(1023));
}

// Needs no program file: the tests place their own words in memory, and no callback is installed
// unless a test does so.
class LoopExceptionTest : public ::testing::Test {
protected:
    void SetUp() override { test_cpu_setup(); }
};

TEST_F(LoopExceptionTest, OddPcRaisesAddressErrorAndStillRuns)
{
    // A NOP at the odd address 0x1001.
    test_bus_poke8(0x1001, 0x4E);
    test_bus_poke8(0x1002, 0x71);
    m68k_state.pc = 0x1001;
    // 50 cycles for the address error's entry and 4 for the NOP, which executes all the same. The
    // stacked pc is 0x1001 + 2.
    EXPECT_EQ(test_cpu_step(), 50 + 4);
    EXPECT_EQ(m68k_state.pc, test_vector_target(3));
    EXPECT_EQ(test_bus_peek32(TEST_SSP - 4), 0x1003u);
}

TEST_F(LoopExceptionTest, OpcodeAtTheVdpDataPortIsOneDataRead)
{
    test_bus_set_vdp_words({0x7005});  // MOVEQ #5,D0
    m68k_state.pc = 0xC00002;
    EXPECT_EQ(test_cpu_step(), 4);
    EXPECT_EQ(m68k_state.data_reg[0], 5u);
    // Reading a device port can have effects, so the opcode fetch must touch it exactly once.
    EXPECT_EQ(test_bus_vdp_reads(), 1u);
}

TEST_F(LoopExceptionTest, ReportsAskTheDebuggerWhoMayCancel)
{
    exception_debug.store(1);
    debug_callback.store(&test_recording_callback);
    test_callback_answer = 0;
    test_cpu_code({0xA000, 0x4E71, 0x4E71, 0x4E71});
    // The cancelled line 1010 costs nothing and is passed over; the report's
    // halt stops the processor before the next instruction.
    EXPECT_EQ(m68k_run_slice(8), 8);
    EXPECT_EQ(m68k_state.pc, TEST_CODE + 2);
    EXPECT_EQ(test_callback_codes, std::vector<int32_t>{DEBUG_CODE_EXCEPTION + 10});
    EXPECT_EQ(m68k_state.addr_reg[7], TEST_SSP);
    EXPECT_EQ(m68k_run_slice(100), 100);
    EXPECT_EQ(m68k_state.pc, TEST_CODE + 2);

    // TRAP is never reported.
    test_cpu_setup();
    exception_debug.store(1);
    debug_callback.store(&test_recording_callback);
    test_cpu_code({0x4E4F});
    EXPECT_EQ(test_cpu_step(), 34);
    EXPECT_EQ(m68k_state.pc, test_vector_target(47));
    EXPECT_TRUE(test_callback_codes.empty());
}

TEST_F(LoopExceptionTest, HaltStoredDuringAnInstructionStopsBeforeTheNext)
{
    // The report of the illegal instruction halts; the exception is taken and
    // the processor stops at the handler's first instruction, the slice
    // counting its whole budget as used.
    exception_debug.store(1);
    debug_callback.store(&test_recording_callback);
    test_bus_load_words(test_vector_target(4), {0x4E71, 0x4E71, 0x4E71, 0x4E71});
    test_cpu_code({0x4AFC});
    EXPECT_EQ(m68k_run_slice(42), 42);
    EXPECT_EQ(m68k_state.pc, test_vector_target(4));
    EXPECT_EQ(m68k_state.pc_history_next, 1u);
    EXPECT_EQ(debug_state.load(), DEBUG_HALTED);
    EXPECT_EQ(m68k_run_slice(100), 100);
    EXPECT_EQ(m68k_state.pc, test_vector_target(4));
    EXPECT_EQ(test_callback_codes, std::vector<int32_t>{DEBUG_CODE_EXCEPTION + 4});
}

TEST_F(LoopExceptionTest, WithoutACallbackReportsDoNothing)
{
    exception_debug.store(1);
    test_cpu_code({0x4AFC});
    // Reporting is switched on, yet with nobody to ask the exception is taken at its normal cost
    // and nothing halts.
    EXPECT_EQ(test_cpu_step(), 34);
    EXPECT_EQ(m68k_state.pc, test_vector_target(4));
    EXPECT_EQ(debug_state.load(), DEBUG_RUNNING);
}

}  // namespace

namespace {

// A break point that a callback sets while an instruction runs (here the
// report of an ILLEGAL, whose callback also resumes) is tested from the
// next tested instruction on, in the same slice.
TEST(DebuggerCallback, BreakPointSetInsideACallbackStopsAtOnce)
{
    test_cpu_setup();
    test_cpu_code({0x4AFC});  // ILLEGAL
    const uint32_t handler = test_vector_target(M68K_VEC_ILLEGAL);
    static uint32_t block[(sizeof(break_point_list) + sizeof(break_point_record)) / 4];
    static uint32_t break_at = 0;
    // A resumed run takes the handler's first instruction untested.
    break_at = handler + 2;
    exception_debug.store(1);
    debug_callback.store([](int32_t code, int32_t) -> int32_t {
        test_callback_codes.push_back(code);
        if (code == DEBUG_CODE_BREAK)
            return 1;
        auto* list = reinterpret_cast<break_point_list*>(block);
        list->count = 1;
        *break_point_records(list) = {break_at, 1, 0, 0, 0, 0};
        break_points = list;
        debug_state.store(DEBUG_RUN_REQUEST);
        return 1;
    });
    m68k_run_slice(1000);
    EXPECT_EQ(test_callback_codes,
              (std::vector<int32_t>{DEBUG_CODE_EXCEPTION | static_cast<int32_t>(M68K_VEC_ILLEGAL),
                                    DEBUG_CODE_BREAK}));
    EXPECT_EQ(m68k_state.pc, handler + 2);
    break_points = nullptr;
    exception_debug.store(0);
    debug_callback.store(nullptr);
}

}  // namespace
