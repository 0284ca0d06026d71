// Requests stored from a second thread while slices run: none is lost, and
// every shared word is free of data races (this test also runs under
// ThreadSanitizer).
#include "test_cpu.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

std::atomic<int> paused_reports{0};

int32_t count_pauses(int32_t code, int32_t)
{
    if (code == DEBUG_CODE_PAUSED)
        paused_reports.fetch_add(1);
    return 1;
}

// Waits until the pause count passes `seen`; false after a generous timeout.
bool wait_for_pause(int seen)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (paused_reports.load() <= seen) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

TEST(RunControlThreads, RequestsFromAnotherThreadAreNeverLost)
{
    ASSERT_TRUE(test_cpu_boot(std::string(M68K_PROGRAM_DIR) + "/m68k_test_debug_loop.bin"));
    debug_callback.store(&count_pauses);
    paused_reports.store(0);
    std::atomic<bool> done{false};
    std::atomic<int> lost{0};
    constexpr int ROUNDS = 300;

    std::thread requester([&] {
        if (!wait_for_pause(0))  // the reset's pause
            lost.fetch_add(1);
        for (int round = 0; round < ROUNDS && !lost.load(); ++round) {
            // Run, then a step soon after: the loop's own store of the run
            // must not overwrite the step.
            debug_state.store(DEBUG_RUN_REQUEST);
            for (int spin = 0; spin < (round % 8) * 50; ++spin)
                std::atomic_signal_fence(std::memory_order_seq_cst);
            const int seen = paused_reports.load();
            local_break_point.store(M68K_NO_BREAK);
            debug_state.store(DEBUG_STEP_REQUEST);
            if (!wait_for_pause(seen))
                lost.fetch_add(1);
            if (round % 5 == 0)
                debug_state.store(DEBUG_HALTED);
        }
        done.store(true);
    });

    while (!done.load()) {
        m68k_run_slice(200);
    }
    requester.join();
    EXPECT_EQ(lost.load(), 0);
    EXPECT_GE(paused_reports.load(), ROUNDS);
}

// The loop tests for requests only between its stretches, yet a request
// from another thread stops a slice long before its budget is spent.
TEST(RunControlThreads, APauseFromAnotherThreadStopsALongSlice)
{
    test_cpu_setup();
    test_cpu_code({0x5280, 0x60FC});  // ADDQ.L #1,D0; BRA.S back to it: 18 cycles a turn
    constexpr int32_t LOOP_CYCLES = 18;
    constexpr int32_t BUDGET = 2'000'000'000;
    paused_reports.store(0);
    debug_callback.store(&count_pauses);
    std::atomic<bool> started{false};
    std::thread requester([&] {
        while (!started.load())
            std::this_thread::yield();
        debug_state.store(DEBUG_PAUSE_REQUEST);
    });
    started.store(true);
    m68k_run_slice(BUDGET);
    requester.join();
    EXPECT_EQ(paused_reports.load(), 1);
    EXPECT_EQ(debug_state.load(), DEBUG_HALTED);
    // The whole budget would be over a hundred million turns; a loaded host
    // may take a while to run the requester.
    EXPECT_LT(m68k_state.data_reg[0], static_cast<uint32_t>(BUDGET / LOOP_CYCLES / 2));
    debug_callback.store(nullptr);
}

}  // namespace
