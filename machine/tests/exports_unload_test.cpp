// Loading and unloading the library: the library's exit must stop what the
// host left running and free only what nothing uses any more.
#include "vantrix.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

struct library {
    void* handle = nullptr;
    library()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        handle = dlopen(VANTRIX_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    }
    template <class F>
    F get(const char* name)
    {
        return reinterpret_cast<F>(dlsym(handle, name));
    }
};

int32_t ignore(int32_t, int32_t) { return 1; }

// Starts the core on the test program and lets it run.
void start_running(library& lib)
{
    std::ifstream in(EXPORTS_PROGRAM, std::ios::binary);
    const std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), {});
    ASSERT_EQ(lib.get<decltype(&InitKESTROM)>("InitKESTROM")(ignore), 1);
    ASSERT_EQ(lib.get<decltype(&LoadROM)>("LoadROM")(image.data(), static_cast<int32_t>(image.size())),
              1);
    ASSERT_EQ(lib.get<decltype(&RunKESTROM)>("RunKESTROM")(), 1);
    std::this_thread::sleep_for(50ms);
}

TEST(exports_unload, unloads_after_destroy_and_loads_again)
{
    for (int round = 0; round < 2; ++round) {
        library lib;
        ASSERT_NE(lib.handle, nullptr) << dlerror();
        start_running(lib);
        EXPECT_EQ(lib.get<decltype(&DestroyKESTROM)>("DestroyKESTROM")(), 1);
        EXPECT_EQ(dlclose(lib.handle), 0);
    }
}

// A host that unloads the library at once, to check its symbols, say: the
// library's window thread is still starting up then. An alarm ends a child
// that hangs, so that a regression fails instead of stalling the run.
TEST(exports_unload, unloading_right_after_loading_returns)
{
    constexpr unsigned HANG_LIMIT_S = 30;
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            alarm(HANG_LIMIT_S);
            for (int round = 0; round < 5; ++round) {
                library lib;
                if (!lib.handle)
                    std::_Exit(3);
                if (dlclose(lib.handle) != 0)
                    std::_Exit(4);
            }
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

TEST(exports_unload, process_ends_cleanly_while_the_core_still_runs)
{
    EXPECT_EXIT(
        {
            library lib;
            if (!lib.handle)
                std::_Exit(3);
            start_running(lib);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

// A callback that does not return keeps the emulation thread past the
// destroy's wait (shortened here): the destroy reports the failure, and the
// host may still unload the library while the thread runs on in its code.
std::atomic<bool> callback_entered{false};
std::atomic<bool> callback_released{false};

int32_t block_until_released(int32_t, int32_t)
{
    callback_entered = true;
    while (!callback_released)
        std::this_thread::sleep_for(1ms);
    return 1;
}

TEST(exports_unload, a_destroy_that_times_out_fails_and_unloading_stays_safe)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("VANTRIX_DESTROY_WAIT_MS", "100", 1);
            library lib;
            if (!lib.handle)
                std::_Exit(3);
            std::ifstream in(EXPORTS_PROGRAM, std::ios::binary);
            const std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), {});
            if (lib.get<decltype(&InitKESTROM)>("InitKESTROM")(block_until_released) != 1 ||
                lib.get<decltype(&LoadROM)>("LoadROM")(image.data(),
                                                       static_cast<int32_t>(image.size())) != 1)
                std::_Exit(4);
            for (int i = 0; i < 10000 && !callback_entered; ++i)
                std::this_thread::sleep_for(1ms);
            if (!callback_entered)
                std::_Exit(5);
            if (lib.get<decltype(&DestroyKESTROM)>("DestroyKESTROM")() != 0)
                std::_Exit(6);  // it could not stop the thread: not a success
            if (dlclose(lib.handle) != 0)
                std::_Exit(7);
            callback_released = true;  // the thread goes back into the library's code
            std::this_thread::sleep_for(200ms);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
