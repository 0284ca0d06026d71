// Internal operations of the FM synthesizer, shared by its source files and
// open to the tests. Each is instantiated for both builds.
#pragma once

#include "ym2612.h"

// Shared tables: the attenuation, sine and envelope-curve tables.
template <fm_build B>
void ym2612_build_tables();
template <fm_build B>
fm_shared_tables<B>& fm_tables_for_write();

// Frequency base and the per-chip detune, rate and F-number tables.
template <fm_build B>
void fm_set_clock(ym2612_chip<B>& chip, uint32_t prescaler);
template <fm_build B>
void fm_build_rate_tables(ym2612_chip<B>& chip);

// Register writes: mode registers 0x20-0x2F and voice registers 0x30-0xBF
// (reg + 0x100 for part 1).
template <fm_build B>
void fm_write_mode_reg(ym2612_chip<B>& chip, unsigned reg, uint8_t value);
template <fm_build B>
void fm_write_voice_reg(ym2612_chip<B>& chip, unsigned reg, uint8_t value);

// Operators, addressed by their slot in register order (0 = operator 1,
// 1 = operator 3, 2 = operator 2, 3 = operator 4).
template <fm_build B>
void fm_operator_key_on(ym2612_channel& ch, int slot);
template <fm_build B>
void fm_operator_key_off(ym2612_channel& ch, int slot);
// One phase and envelope step; returns the envelope value (attenuation).
template <fm_build B>
int32_t fm_step_envelope(ym2612_operator& op);
template <fm_build B>
void fm_update_channel_pitch(ym2612_chip<B>& chip, ym2612_channel& ch);
void fm_route_algorithm(ym2612_channel& ch);

// n samples of a channel, adding its output into dest (the output that its
// pan selected when it was routed).
template <fm_build B>
void fm_render_channel(const fm_shared_tables<B>& t, ym2612_channel& ch, int32_t* dest, int n);

// Rate-table step of a row at a key-scale value; the zero row gives 0.
inline uint32_t fm_rate_step(const uint32_t* table, uint8_t row, uint8_t ksr)
{
    return row == fm_zero_row ? 0u : table[row + ksr];
}
