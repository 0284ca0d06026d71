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

}  // namespace

int16_t* sound_left = frame_left;
int16_t* sound_right = frame_right;

void sound_chips_init()
{
    std::fill(std::begin(frame_left), std::end(frame_left), int16_t{0});
    std::fill(std::begin(frame_right), std::end(frame_right), int16_t{0});
    sound_left = frame_left;
    sound_right = frame_right;
    ym2612_init<ym2612_core_build>(ym2612_console_clock, MD_SAMPLE_RATE);
    psg_init(psg_console_clock, MD_SAMPLE_RATE);
    sound_enabled.store(1, std::memory_order_relaxed);
}

void sound_chips_reset()
{
    if (!sound_enabled.load(std::memory_order_relaxed))
        return;
    ym2612_reset<ym2612_core_build>(0);
    psg_init(psg_console_clock, MD_SAMPLE_RATE);
}
