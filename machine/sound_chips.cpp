// The two sound chips, created once with the console's clocks.
#include "md_frame.h"
#include "md_sound.h"
#include "psg.h"
#include "ym2612.h"
#include "ym2612_clock.h"

#include <algorithm>

std::atomic<uint32_t> sound_enabled{0};

namespace {

int16_t frame_left[MD_SAMPLES_PER_FRAME];
int16_t frame_right[MD_SAMPLES_PER_FRAME];

// FM samples from..to of left/right are mixed up to the FM core's share.
struct fm_owed {
    int16_t* left = nullptr;
    int16_t* right = nullptr;
    int32_t from = 0;
    int32_t to = 0;
};
fm_owed owed;

}  // namespace

int16_t* sound_left = frame_left;
int16_t* sound_right = frame_right;

void sound_chips_init()
{
    std::fill(std::begin(frame_left), std::end(frame_left), int16_t{0});
    std::fill(std::begin(frame_right), std::end(frame_right), int16_t{0});
    sound_left = frame_left;
    sound_right = frame_right;
    owed = fm_owed{};
    ym2612_init<ym2612_core_build>(ym2612_console_clock, MD_SAMPLE_RATE);
    psg_init(psg_console_clock, MD_SAMPLE_RATE);
    sound_enabled.store(1, std::memory_order_relaxed);
}

void sound_chips_reset()
{
    if (!sound_enabled.load(std::memory_order_relaxed))
        return;
    // Pending samples are rendered before the FM chip is reset, so they still come from the
    // registers they were owed under.
    sound_fm_settle();
    ym2612_reset<ym2612_core_build>(0);
    psg_init(psg_console_clock, MD_SAMPLE_RATE);
}

void sound_fm_owe(int16_t* left, int16_t* right, int32_t from, int32_t to)
{
    // A request that continues the pending range in the same buffers only extends it; otherwise
    // the pending part is rendered first and a new range starts. After 0..10, a request for 10..20
    // leaves one range 0..20, while 12..20 renders 0..10 first.
    if (left != owed.left || right != owed.right || from != owed.to) {
        sound_fm_settle();
        owed = fm_owed{left, right, from, from};
    }
    owed.to = to;
}

void sound_fm_settle()
{
    const int32_t n = owed.to - owed.from;
    if (n <= 0)
        return;
    int16_t* const buffers[2] = {owed.left + owed.from, owed.right + owed.from};
    // Closing the range before rendering means n and the buffer pointers must be taken first;
    // another settle then finds n at 0 and returns.
    owed.from = owed.to;
    ym2612_render<ym2612_core_build>(buffers, n);
}
