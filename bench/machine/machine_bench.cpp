// Frames per second of the whole machine on a busy program (68000 and Z80
// both working, FM and PSG sounding), and the ratio to the console's 59.92.
#include "m68k.h"
#include "md_frame.h"
#include "md_machine.h"
#include "md_sound.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace {

constexpr double CONSOLE_FPS = 59.92;

// The library may call this function several times with growing iteration counts until the minimum
// time is reached, so each call builds, loads and warms up a machine of its own.
void BM_busy_frame(benchmark::State& state)
{
    std::ifstream f(BUSY_PROGRAM, std::ios::binary);
    const std::vector<uint8_t> image{std::istreambuf_iterator<char>(f),
                                     std::istreambuf_iterator<char>()};
    if (image.empty()) {
        state.SkipWithError("the busy program is missing");
        return;
    }
    auto storage = std::make_unique<md_machine>();
    md_machine* m = md_construct(storage.get());
    md_instance = m;
    sound_chips_init();
    md_load_cart(m, image.data(), int32_t(image.size()));
    debug_state.store(DEBUG_RUN_REQUEST);
    std::vector<uint32_t> surface(336 * 240);
    // The bitmap only points into surface, one uint32_t per pixel, so a row takes 336 * 4 = 1344
    // bytes.
    const screen_bitmap bitmap{reinterpret_cast<uint8_t*>(surface.data()), 336, 240, 336 * 4, 32};
    const frame_sound sound{sound_left, sound_right, MD_SAMPLES_PER_FRAME};
    for (int i = 0; i < 10; ++i)
        md_run_frame(m, &bitmap, &sound);
    // Timed here as well, because the ratio needs the frame rate as a plain number; loading and
    // the ten frames above stay out of it.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        md_run_frame(m, &bitmap, &sound);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // For example, 1200 iterations in 2 seconds give 600 fps, a ratio of about 10.
    const double fps = seconds > 0 ? double(state.iterations()) / seconds : 0;
    state.counters["fps"] = fps;
    state.counters["ratio_to_59.92"] = fps / CONSOLE_FPS;
    md_destroy(m);
    md_instance = nullptr;
}

BENCHMARK(BM_busy_frame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
