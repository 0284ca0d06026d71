// The console machine on any ROM image: loaded as a file is, then run for a
// few whole frames with the picture drawn and the sound mixed, its name read
// as the window title reads it. A frame that
// never ends is caught by the fuzzer's time limit per input.
#include "m68k.h"
#include "md_frame.h"
#include "md_machine.h"
#include "md_sound.h"
#include "render.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int FRAMES_PER_INPUT = 3;
constexpr uint32_t SURFACE_WIDTH = 336;
constexpr uint32_t SURFACE_HEIGHT = 240;
constexpr uint32_t SURFACE_BITS = 32;

// Built on first use and kept to the end of the process, as the programs do.
md_machine* machine()
{
    static md_machine* const m = [] {
        md_instance = md_construct(new md_machine());
        sound_chips_init();
        return md_instance;
    }();
    return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > MD_CART_SPACE_END)
        return -1;
    md_machine* m = machine();
    if (!m->ram_block || !md_load_cart(m, data, static_cast<int32_t>(size)))
        return 0;
    debug_state.store(DEBUG_RUN_REQUEST, std::memory_order_relaxed);
    char name[MD_CART_NAME_SIZE];
    if (!md_cart_name(m, name) || !std::memchr(name, 0, sizeof name))
        std::abort();
    // The image's last byte picks the renderer: below 0x80 all layers, drawn
    // line by line; else it is the debugger's layer mask for the whole-frame
    // renderer.
    const uint8_t last = data[size - 1];
    md_set_layer_control(m, last < 0x80 ? 0xFF : last);

    static std::vector<uint32_t> surface(SURFACE_WIDTH * SURFACE_HEIGHT);
    const screen_bitmap bitmap{reinterpret_cast<uint8_t*>(surface.data()), SURFACE_WIDTH, SURFACE_HEIGHT,
                               SURFACE_WIDTH * 4, SURFACE_BITS};
    const frame_sound sound{sound_left, sound_right, MD_SAMPLES_PER_FRAME};
    for (int f = 0; f < FRAMES_PER_INPUT; ++f)
        md_run_frame(m, &bitmap, &sound);
    return 0;
}
