// Start and stop of the core, loading, reset and run control, driven on the
// test program through the exported functions.
#include "exports_fixture.h"

#include <atomic>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Uses no fixture, because core_test would already have started the core and the first
// DestroyKESTROM() could not return 0.
TEST(exports_lifecycle, init_is_refused_while_started_and_allowed_again_after_destroy)
{
    const vantrix_api& core = vantrix();
    EXPECT_EQ(core.DestroyKESTROM(), 0);
    ASSERT_EQ(core.InitKESTROM(nullptr), 1);
    EXPECT_EQ(core.InitKESTROM(nullptr), 0);
    // The call returns the previous setting: 0 on the first call, then the 1 which that call
    // stored.
    EXPECT_EQ(core.SetExceptionDebug(1), 0u);
    EXPECT_EQ(core.SetExceptionDebug(1), 1u);
    EXPECT_EQ(core.DestroyKESTROM(), 1);
    EXPECT_EQ(core.DestroyKESTROM(), 0);

    // A second start runs frames again: the reset's pause is reported.
    static callback_log seen;
    // The log is static because the callback is a plain function pointer, so the lambda may not
    // capture anything. It therefore outlives the test body and is cleared before use.
    seen.clear();
    ASSERT_EQ(core.InitKESTROM([](int32_t code, int32_t) {
        seen.record(code, 0);
        return 1;
    }),
              1);
    EXPECT_EQ(core.SetExceptionDebug(0), 0u) << "a new start clears the exception switch";
    const std::vector<uint8_t> image = program_image();
    ASSERT_EQ(core.LoadROM(image.data(), static_cast<int32_t>(image.size())), 1);
    EXPECT_TRUE(seen.wait_for(DEBUG_CODE_PAUSED));
    EXPECT_EQ(core.DestroyKESTROM(), 1);
}

// Each list gets one entry before the destroy, so the zeros after the second start show that the
// entries are gone and not that the lists were never filled.
TEST(exports_lifecycle, a_new_start_begins_with_empty_lists)
{
    const vantrix_api& core = vantrix();
    ASSERT_EQ(core.InitKESTROM(nullptr), 1);
    ASSERT_EQ(core.SetBreakPoint(0x400, 0, 0, 1), 0);
    ASSERT_EQ(core.SetWatchPoint(0xFF0000, WATCH_READ, 1), 0);
    ASSERT_EQ(core.DestroyKESTROM(), 1);
    ASSERT_EQ(core.InitKESTROM(nullptr), 1);
    EXPECT_EQ(core.GetBreakNumber(), 0);
    EXPECT_EQ(core.GetWatchNumber(), 0);
    EXPECT_EQ(core.DestroyKESTROM(), 1);
}

using exports_load = core_test;

TEST_F(exports_load, halts_at_the_reset_vector_and_reports_the_pause)
{
    load_program();
    EXPECT_EQ(core.IsCPUHalted(), 1);
    const cpu_register_block r = registers();
    EXPECT_EQ(r.pc, PROGRAM_START);
    EXPECT_EQ(r.addr_reg[7], PROGRAM_STACK);
    EXPECT_EQ(r.flags & 0x1E, 0x1E) << "supervisor, interrupt mask 7";
}

// Three bytes become four: the missing low byte of the last word is filled with 0xFF. The read
// asks for 8 bytes and gets 4, the padded size.
TEST_F(exports_load, takes_a_padded_copy_of_an_odd_image)
{
    uint8_t image[3] = {0x12, 0x34, 0x56};
    ASSERT_EQ(core.LoadROM(image, 3), 1);
    image[0] = 0;  // the core keeps its own copy
    uint8_t out[8] = {};
    EXPECT_EQ(core.ReadCardROM(out, 0, 8), 4);
    EXPECT_EQ(out[0], 0x12);
    EXPECT_EQ(out[1], 0x34);
    EXPECT_EQ(out[2], 0x56);
    EXPECT_EQ(out[3], 0xFF);
}

// Null data is refused with a size of 16 but accepted with a size of 0, which takes the cartridge
// out. The reads tell the two apart: 2 bytes after the refusals, 0 after the empty load.
TEST_F(exports_load, refuses_bad_arguments_and_takes_an_empty_image_as_no_cartridge)
{
    load_program();
    const std::vector<uint8_t> image = program_image();
    EXPECT_EQ(core.LoadROM(image.data(), -2), 0);
    EXPECT_EQ(core.LoadROM(nullptr, 16), 0);
    uint8_t out[2];
    EXPECT_EQ(core.ReadCardROM(out, 0x200, 2), 2) << "a refused load keeps the cartridge";
    EXPECT_EQ(core.LoadROM(nullptr, 0), 1);
    EXPECT_EQ(core.ReadCardROM(out, 0, 2), 0);
}

TEST_F(exports_load, reset_halts_at_the_reset_vector_again)
{
    load_program();
    ASSERT_EQ(core.RunKESTROM(), 1);
    // Gives the program time to leave the reset vector; otherwise the PC check below could hold
    // without any reset.
    std::this_thread::sleep_for(50ms);
    core.ResetKESTROM();
    EXPECT_TRUE(log.wait_for(DEBUG_CODE_PAUSED));
    EXPECT_EQ(registers().pc, PROGRAM_START);
}

TEST_F(exports_load, destroy_from_inside_the_callback_is_refused)
{
    load_program();
    // Starts at -1, so that a hook which never ran cannot be mistaken for the refusal, which is 0.
    static std::atomic<int32_t> result{-1};
    on_report = [](int32_t) {
        result = vantrix().DestroyKESTROM();
        return 1;
    };
    ASSERT_EQ(core.SetSingleStep(), 1);
    ASSERT_TRUE(log.wait_for(DEBUG_CODE_PAUSED));
    EXPECT_EQ(result.load(), 0) << "the emulation thread cannot wait for itself";
}

using exports_run_control = core_test;

// Steps in two ways, with SetSingleStep() and with PauseKESTROM(1). PC goes from 0x200 to 0x204
// and then to 0x206. The log is not cleared between the steps, so the second wait asks for two
// pauses.
TEST_F(exports_run_control, single_steps_execute_one_instruction_each)
{
    load_program();
    ASSERT_EQ(core.SetSingleStep(), 1);
    ASSERT_TRUE(log.wait_for(DEBUG_CODE_PAUSED, 1));
    EXPECT_EQ(registers().pc, PROGRAM_START + 4);
    ASSERT_EQ(core.PauseKESTROM(1), 1);
    ASSERT_TRUE(log.wait_for(DEBUG_CODE_PAUSED, 2));
    const cpu_register_block r = registers();
    EXPECT_EQ(r.pc, PROGRAM_LOOP);
    // The history is a ring of 1024 entries and pc_history_next is the slot after the newest one.
    // The mask wraps the index, so a next of 0 gives 1023. The newest entry is 0x204, the
    // instruction just executed, while PC already shows the next one.
    EXPECT_EQ(r.pc_history[(r.pc_history_next - 1u) & 1023u], PROGRAM_START + 4);
    EXPECT_EQ(core.IsCPUHalted(), 1);
}

// 0x20E | 1 is 0x20F, yet the stop comes at 0x20E, with D0 at 1 on the loop's first turn.
TEST_F(exports_run_control, runs_to_an_address_with_bit_0_cleared_once)
{
    load_program();
    ASSERT_EQ(core.SetLocalBreakPoint(PROGRAM_READ | 1), 1);
    ASSERT_EQ(core.RunKESTROM(), 1);
    ASSERT_TRUE(log.wait_for(DEBUG_CODE_BREAK));
    cpu_register_block r = registers();
    EXPECT_EQ(r.pc, PROGRAM_READ);
    EXPECT_EQ(r.data_reg[0], 1u);

    // The run-to address is one-shot: running on does not stop there again.
    // (Break points cannot show the progress here: changing them cancels
    // the run-to address.)
    log.clear();
    // Runs in slices of about 20 ms, at most 100 of them, and halts before each look at D0. It
    // ends as soon as D0 reaches 3, so a slow machine gets more time and a fast one does not wait.
    for (int attempt = 0; attempt < 100 && r.data_reg[0] < 3; ++attempt) {
        ASSERT_EQ(core.RunKESTROM(), 1);
        std::this_thread::sleep_for(20ms);
        core.OnlyPauseKESTROM();
        wait_for_frames_to_end();
        r = registers();
    }
    EXPECT_GE(r.data_reg[0], 3u);
    EXPECT_TRUE(log.codes().empty());
}

// run_for_turns() leaves the program running with an empty log, so anything logged after the
// direct pause would be a report that the pause must not make.
TEST_F(exports_run_control, a_direct_pause_halts_without_a_report_and_run_resumes)
{
    load_program();
    run_for_turns(3);
    core.OnlyPauseKESTROM();
    EXPECT_EQ(core.IsCPUHalted(), 1);
    wait_for_frames_to_end();  // the slice under way ends with its frame
    const uint32_t d0 = registers().data_reg[0];
    EXPECT_GT(d0, 0u);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(registers().data_reg[0], d0) << "the 68000 stays halted";
    EXPECT_TRUE(log.codes().empty());

    // D0 has to move on from the value it was halted at, which shows that the run resumed.
    run_for_turns(3);
    core.OnlyPauseKESTROM();
    wait_for_frames_to_end();
    EXPECT_NE(registers().data_reg[0], d0);
}

// With 0 the call starts the halted program, where 1 would step it. Two auto-save reports from the
// same address prove that the loop went round, which a single step could not do.
TEST_F(exports_run_control, pause_request_without_step_runs)
{
    load_program();
    ASSERT_EQ(core.SetBreakPoint(PROGRAM_READ, BREAK_AUTO_SAVE, 0, 1), 0);
    ASSERT_EQ(core.PauseKESTROM(0), 1);
    ASSERT_TRUE(log.wait_for(DEBUG_CODE_AUTO_SAVE, 2));
    EXPECT_EQ(core.IsCPUHalted(), 0);
    core.OnlyPauseKESTROM();
    wait_for_frames_to_end();
    EXPECT_GT(registers().data_reg[0], 0u);
}

}  // namespace
