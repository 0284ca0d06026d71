// The whole machine's speed on a busy console program: 600 frames with the
// picture and the sound, in this process and through vantrix_headless,
// printed as frames per second and as a multiple of the console's 59.92;
// and the line renderer alone, 600 pictures of the VDP state the program
// left.
//
//   machine_speed [ROM]
#include "m68k.h"
#include "md_frame.h"
#include "md_machine.h"
#include "md_sound.h"
#include "render.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int FRAMES = 600;
constexpr int WARM_UP = 30;
constexpr double CONSOLE_FPS = 59.92;
constexpr uint32_t WIDTH = 336, HEIGHT = 240;

double seconds_since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Divides the fixed FRAMES by the time, so whatever is timed must have done exactly that many
// frames. For example, 2 seconds give 300 frames/s, about 5.0 times real time.
void report(const char* what, double seconds)
{
    const double fps = FRAMES / seconds;
    std::printf("%-22s %d frames in %.3f s: %.0f frames/s, %.1f x real time (59.92)\n", what, FRAMES,
                seconds, fps, fps / CONSOLE_FPS);
}

// Kept out of line, so that a profiler can count it alone.
[[gnu::noinline]] void draw_pictures(md_machine* m, const screen_bitmap* bitmap)
{
    // Calls the line renderer directly and never md_run_frame, so no emulated frame runs between
    // the pictures.
    for (int i = 0; i < FRAMES; ++i)
        for (int32_t line = 0; line < RENDER_PICTURE_LINES; ++line)
            vdp_draw_line(&m->vdp, bitmap, line);
}

// Takes both in-process timings from one machine: first whole frames, then pictures drawn from the
// VDP state those frames left behind.
bool in_process(const std::string& rom)
{
    std::ifstream f(rom, std::ios::binary);
    const std::vector<uint8_t> image{std::istreambuf_iterator<char>(f),
                                     std::istreambuf_iterator<char>()};
    if (image.empty()) {
        std::fprintf(stderr, "machine_speed: cannot read %s\n", rom.c_str());
        return false;
    }
    auto storage = std::make_unique<md_machine>();
    md_machine* m = md_construct(storage.get());
    md_instance = m;
    sound_chips_init();
    // The block is tested first, so the cartridge is not loaded into a machine that has no RAM
    // block.
    if (!m->ram_block || !md_load_cart(m, image.data(), int32_t(image.size()))) {
        std::fprintf(stderr, "machine_speed: no machine\n");
        return false;
    }
    debug_state.store(DEBUG_RUN_REQUEST, std::memory_order_relaxed);
    std::vector<uint32_t> surface(WIDTH * HEIGHT);
    const screen_bitmap bitmap{reinterpret_cast<uint8_t*>(surface.data()), WIDTH, HEIGHT, WIDTH * 4, 32};
    const frame_sound sound{sound_left, sound_right, MD_SAMPLES_PER_FRAME};
    // These 30 frames come before the clock starts, so the program's start-up is not part of the
    // result; the pictures below therefore show its state after 630 frames.
    for (int i = 0; i < WARM_UP; ++i)
        md_run_frame(m, &bitmap, &sound);
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < FRAMES; ++i)
        md_run_frame(m, &bitmap, &sound);
    report("machine in process:", seconds_since(t0));
    const auto t1 = std::chrono::steady_clock::now();
    draw_pictures(m, &bitmap);
    report("line renderer alone:", seconds_since(t1));
    // The machine is destroyed only after the last drawing call, which still reads m->vdp, and
    // before storage releases its memory on return.
    md_destroy(m);
    md_instance = nullptr;
    return true;
}

// The time covers the entire child process, including its start and the loading of the ROM, so it
// is not a pure frame time like the one measured in process.
bool through_headless(const std::string& rom)
{
    const std::string command = std::string(HEADLESS_PROGRAM) + " '" + rom + "' --frames " +
                                std::to_string(FRAMES) + " > /dev/null";
    const auto t0 = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "machine_speed: %s failed\n", command.c_str());
        return false;
    }
    report("vantrix_headless:", seconds_since(t0));
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string rom = argc > 1 ? argv[1] : BUSY_ROM;
    // If the in-process run fails, the headless one is skipped; the exit code is 0 only when both
    // succeed.
    return in_process(rom) && through_headless(rom) ? 0 : 1;
}
