// Runs a fixed number of frames of the busy program, for host-instruction
// counts that do not drift with the machine's load:
//     valgrind --tool=callgrind --toggle-collect='*run_measured*'
//         build/bin/machine_count [FRAMES]
// Host instructions per frame = the collected Ir divided by the frames.
#include "m68k.h"
#include "md_frame.h"
#include "md_machine.h"
#include "md_sound.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace {

constexpr long DEFAULT_FRAMES = 100;
constexpr int WARM_UP_FRAMES = 10;

[[gnu::noinline]] void run_measured(md_machine* m, const screen_bitmap* bitmap, const frame_sound* sound,
                                    long frames)
{
    for (long i = 0; i < frames; ++i)
        md_run_frame(m, bitmap, sound);
}

}  // namespace

int main(int argc, char** argv)
{
    std::ifstream f(BUSY_PROGRAM, std::ios::binary);
    const std::vector<uint8_t> image{std::istreambuf_iterator<char>(f),
                                     std::istreambuf_iterator<char>()};
    if (image.empty()) {
        std::fprintf(stderr, "machine_count: the busy program is missing\n");
        return 1;
    }
    const long frames = argc > 1 && std::atol(argv[1]) > 0 ? std::atol(argv[1]) : DEFAULT_FRAMES;
    auto storage = std::make_unique<md_machine>();
    md_machine* m = md_construct(storage.get());
    md_instance = m;
    sound_chips_init();
    md_load_cart(m, image.data(), static_cast<int32_t>(image.size()));
    debug_state.store(DEBUG_RUN_REQUEST);
    std::vector<uint32_t> surface(336 * 240);
    const screen_bitmap bitmap{reinterpret_cast<uint8_t*>(surface.data()), 336, 240, 336 * 4, 32};
    const frame_sound sound{sound_left, sound_right, MD_SAMPLES_PER_FRAME};
    for (int i = 0; i < WARM_UP_FRAMES; ++i)
        md_run_frame(m, &bitmap, &sound);
    run_measured(m, &bitmap, &sound, frames);
    std::printf("frames %ld pc 0x%06X\n", frames, m68k_state.pc & 0xFFFFFF);
    md_destroy(m);
    md_instance = nullptr;
    return 0;
}
