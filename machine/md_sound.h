// The two sound chips as the machine uses them: created once with the
// console's clocks, written by both processors while sound is enabled, and
// rendered by the frame loop into the frame's sample buffers.
#pragma once

#include <atomic>
#include <cstdint>

// 1 from sound_chips_init on; writes to the PSG and the FM core are dropped
// while it is 0.
extern std::atomic<uint32_t> sound_enabled;
// The frame's two sample buffers (MD_SAMPLES_PER_FRAME samples each).
extern int16_t* sound_left;
extern int16_t* sound_right;

// Clears the frame buffers, creates the YM2612 and the PSG with the console's
// clocks (ym2612_console_clock, psg_console_clock) at 22050 Hz and enables
// sound.
void sound_chips_init();
// Silences both chips (a new cartridge must not inherit a hanging note);
// nothing while sound is not enabled.
void sound_chips_reset();
