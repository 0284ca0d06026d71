// Loading and unloading the library: the library's exit must stop what the
// host left running and free only what nothing uses any more.
#include "vantrix.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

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
    ASSERT_EQ(lib.get<decltype(&LoadROM)>("LoadROM")(image.data(), static_cast<int32_t>(image.size())), 1);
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

}  // namespace
