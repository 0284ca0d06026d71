// The preview's SDL2 sound output.
#include <gtest/gtest.h>

#include <SDL.h>

#include <csignal>

#include <atomic>
#include <chrono>
#include <thread>

#include "sdl_sound_device.h"

namespace cadenzo {
namespace {

// Calls done about every 5 ms for up to five seconds and returns false on timeout. The condition
// is tested before the clock, so one that already holds returns true without a sleep.
bool WaitFor(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(SdlSoundDeviceTest, PullsStereoBuffersUntilClosed)
{
    SdlSoundDevice device;
    // SDL runs its audio callback on its own thread while the test reads these counters, so they
    // must be atomic.
    std::atomic<int> pulls{0};
    std::atomic<uint32_t> frames{0};
    ASSERT_TRUE(device.Open(kPreviewRate, [&](int16_t* buffer, uint32_t n) {
        // n counts frames of two samples, so n = 512 makes 1023 the last index.
        buffer[0] = buffer[2 * n - 1] = 0;  // the whole stereo buffer is ours
        frames = n;
        ++pulls;
    }));
    ASSERT_TRUE(WaitFor([&] { return pulls.load() >= 2; }));
    EXPECT_GT(frames.load(), 0u);
    device.Close();
    // Read after Close has returned, so a pull in the next 100 ms would change the count.
    const int after = pulls.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(pulls.load(), after) << "no pull after Close";
    device.Close();  // twice is harmless
}

TEST(SdlSoundDeviceTest, LeavesTheProgramsSignalsAlone)
{
    SdlSoundDevice device;
    ASSERT_TRUE(device.Open(kPreviewRate, [](int16_t*, uint32_t) {}));
    for (int signal : {SIGINT, SIGTERM}) {
        // A null new action makes sigaction report the current handler without replacing it.
        struct sigaction action {};
        sigaction(signal, nullptr, &action);
        EXPECT_EQ(action.sa_handler, SIG_DFL) << "a terminal's Ctrl+C or a kill still ends it";
    }
}

TEST(SdlSoundDeviceTest, NoDriverMeansNoOutput)
{
    const char* old = SDL_getenv("SDL_AUDIODRIVER");
    // Copied, because setting the variable below may overwrite the storage that old points to.
    const std::string saved = old != nullptr ? old : "";
    SDL_setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SdlSoundDevice device;
    EXPECT_FALSE(device.Open(kPreviewRate, [](int16_t*, uint32_t) {}));
    SDL_setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
}

}  // namespace
}  // namespace cadenzo
