// The two sound chips as the machine uses them: created once with the
// console's clocks, written by both processors while sound is enabled, and
// rendered by the frame loop into the frame's sample buffers.
//
// The FM core is rendered lazily: each line's share of FM samples is only
// noted as owed, and everything owed is rendered in one call just before a
// write reaches the core and at the frame's end. Owed samples are those of
// lines that began before the write, so each write reaches exactly the
// samples it would if every line's share were rendered as the line began.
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

// Notes FM samples from..to of the two buffers as owed (their DAC and PSG
// share already mixed in); owed samples of other buffers, or not directly
// before from, are rendered first.
void sound_fm_owe(int16_t* left, int16_t* right, int32_t from, int32_t to);
// Renders every owed FM sample into its buffers.
void sound_fm_settle();
