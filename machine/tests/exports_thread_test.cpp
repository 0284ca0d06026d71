// The callback and the frame lock: the emulation thread reports while it
// holds the lock and waits for the answer, as with a front end that hands
// every report to its user-interface thread and answers from there.
#include "exports_fixture.h"

#include <atomic>
#include <cstdio>
#include <string>

#include <unistd.h>
#include <thread>

namespace {

using namespace std::chrono_literals;
using exports_threads = core_test;

// One report handed over to the "user-interface" thread, answered from there.
class handover {
public:
    int32_t forward(int32_t code)
    {
        std::unique_lock<std::mutex> held(lock);
        pending = code;
        changed.notify_all();
        changed.wait(held, [&] { return pending == 0; });
        return 1;
    }
    // Waits for a report, lets `handle` run on this thread, then answers it.
    template <class F>
    bool serve(F handle, std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        std::unique_lock<std::mutex> held(lock);
        if (!changed.wait_for(held, limit, [&] { return pending != 0; }))
            return false;
        handle(pending);
        pending = 0;
        changed.notify_all();
        held.unlock();
        wait_for_frames_to_end();
        return true;
    }

private:
    std::mutex lock;
    std::condition_variable changed;
    int32_t pending = 0;
};

handover ui;

TEST_F(exports_threads, reports_are_answered_from_another_thread_with_lock_free_reads)
{
    load_program();
    on_report = [](int32_t code) { return ui.forward(code); };  // set while halted: no report runs

    // Step through the loop: each report is handled while the emulation
    // thread waits in the callback holding the frame lock.
    const uint32_t expected[] = {PROGRAM_START + 4, PROGRAM_LOOP, PROGRAM_WRITE, PROGRAM_READ, PROGRAM_BRANCH,
                                 PROGRAM_LOOP};
    for (uint32_t pc : expected) {
        ASSERT_EQ(core.SetSingleStep(), 1);
        ASSERT_TRUE(ui.serve([&](int32_t code) {
            EXPECT_EQ(code, DEBUG_CODE_PAUSED);
            EXPECT_EQ(registers().pc, pc);
            uint8_t ram[2];
            EXPECT_EQ(core.ReadWRAM(ram, 0, 2), 2);
            EXPECT_EQ(core.IsCPUHalted(), 1);
        }));
    }
    // Between reports the lock-taking exports are free to run.
    ASSERT_EQ(core.SetBreakPoint(PROGRAM_READ, 0, 0, 1), 0);
    ASSERT_EQ(core.RunKESTROM(), 1);
    ASSERT_TRUE(ui.serve([&](int32_t code) { EXPECT_EQ(code, DEBUG_CODE_BREAK); }));
    EXPECT_EQ(registers().pc, PROGRAM_READ);
}

TEST_F(exports_threads, lists_change_while_the_program_runs)
{
    load_program();
    ASSERT_EQ(core.RunKESTROM(), 1);
    for (uint32_t i = 0; i < 200; ++i) {
        core.SetBreakPoint(0x1000 + 2 * (i % 7), 0, 0, 1);
        core.SetWatchPoint(0xFF8000 + i % 5, WATCH_READ, 1);
        if (i % 3 == 0) {
            core.DeleteBreakPoint(0x1000 + 2 * (i % 7));
            core.DeleteWatchPoint(0xFF8000 + i % 5);
        }
    }
    EXPECT_EQ(core.IsCPUHalted(), 0) << "none of them is ever reached";
    ASSERT_GE(core.SetBreakPoint(PROGRAM_BRANCH, 0, 0, 1), 0);
    ASSERT_TRUE(log.wait_for(DEBUG_CODE_BREAK));
    EXPECT_EQ(core.IsCPUHalted(), 1);
}

TEST_F(exports_threads, screen_shots_and_reset_interleave_with_frames)
{
    load_program();
    const std::string path = testing::TempDir() + std::to_string(getpid()) + "_vantrix_thread_shot.bmp";
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(core.RunKESTROM(), 1);
        EXPECT_EQ(core.GetScreenShot(path.c_str()), 1);
        core.ResetKESTROM();
        ASSERT_TRUE(log.wait_for(DEBUG_CODE_PAUSED, i + 1));
    }
    std::remove(path.c_str());
}

}  // namespace
