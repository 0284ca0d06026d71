// A request from another thread stops a slice long before its budget is
// spent, although the loop tests for requests only between its stretches.
#include "test_cpu.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

std::atomic<int> pauses{0};

int32_t count_pause(int32_t code, int32_t)
{
    if (code == DEBUG_CODE_PAUSED)
        pauses.fetch_add(1);
    return 1;
}

TEST(StretchThreads, APauseFromAnotherThreadStopsALongSlice)
{
    test_cpu_setup();
    test_cpu_code({0x5280, 0x60FC});  // ADDQ.L #1,D0; BRA.S back to it: 18 cycles a turn
    constexpr int32_t LOOP_CYCLES = 18;
    constexpr int32_t BUDGET = 2'000'000'000;
    pauses.store(0);
    debug_callback.store(&count_pause);
    std::atomic<bool> started{false};
    std::thread requester([&] {
        while (!started.load())
            std::this_thread::yield();
        debug_state.store(DEBUG_PAUSE_REQUEST);
    });
    started.store(true);
    m68k_run_slice(BUDGET);
    requester.join();
    EXPECT_EQ(pauses.load(), 1);
    EXPECT_EQ(debug_state.load(), DEBUG_HALTED);
    // The whole budget would be over a hundred million turns; a loaded host
    // may take a while to run the requester.
    EXPECT_LT(m68k_state.data_reg[0], static_cast<uint32_t>(BUDGET / LOOP_CYCLES / 2));
    debug_callback.store(nullptr);
}

}  // namespace
