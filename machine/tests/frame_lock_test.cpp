// The hand-over of frame_lock between the emulation thread and exports on
// host threads, played here by a thread that runs counted "frames" the way
// the emulation thread runs its turns.
#include "frame_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int FRAMES = 300;
constexpr int FRAMES_PER_TURN = 3;
constexpr auto FRAME_TIME = 100us;  // long enough for the pollers to queue up again

// Frames run so far; written under frame_lock, read under it by the holds.
int frames_run = 0;

// Busy throughout, as while the emulation is behind the sound: turns of
// frames with a hand-over after each frame.
void emulate()
{
    frame_lock_set_busy(true);
    while (frames_run < FRAMES) {
        frame_lock_begin_turn();
        for (int f = 0; f < FRAMES_PER_TURN; ++f) {
            ++frames_run;
            std::this_thread::sleep_for(FRAME_TIME);
            frame_lock_hand_over();
        }
        frame_lock_end_turn();
    }
    frame_lock_set_busy(false);
}

// Threads that take the lock in a tight loop, each noting the frame count
// it found: at least one frame runs between two of its holds, and the
// frames are never starved.
TEST(frame_lock, a_frame_runs_between_two_holds_of_a_polling_thread)
{
    constexpr int POLLERS = 4;
    frames_run = 0;
    frame_lock_set_busy(true);  // before the first hold: the frames are under way
    std::atomic<bool> stop{false};
    std::vector<std::vector<int>> seen(POLLERS);
    std::vector<std::thread> pollers;
    for (int p = 0; p < POLLERS; ++p)
        pollers.emplace_back([&, p] {
            while (!stop.load()) {
                const frame_lock_hold hold;
                if (frames_run < FRAMES)
                    seen[p].push_back(frames_run);
            }
        });
    std::thread emulation(emulate);
    emulation.join();
    stop = true;
    for (std::thread& t : pollers)
        t.join();
    for (int p = 0; p < POLLERS; ++p) {
        SCOPED_TRACE(p);
        EXPECT_GT(seen[p].size(), size_t{FRAMES / 10}) << "the hand-overs let the thread in";
        for (size_t i = 1; i < seen[p].size(); ++i)
            ASSERT_GT(seen[p][i], seen[p][i - 1]) << "hold " << i;
    }
}

// A hold on the thread that has the lock already (an export inside a debug
// callback) does not wait for a hand-over, and neither does one while the
// emulation has no frames to run.
TEST(frame_lock, nested_holds_and_holds_while_idle_take_the_lock_at_once)
{
    frame_lock_set_busy(true);
    frame_lock_begin_turn();
    {
        const frame_lock_hold in_a_callback;
    }
    frame_lock_end_turn();
    frame_lock_set_busy(false);
    for (int i = 0; i < 1000; ++i) {
        const frame_lock_hold outer;
        const frame_lock_hold inner;
    }
}

}  // namespace
