/*
 * Turns register writes into periods and levels, and those into samples, all in the one psg_state.
 * psg_init must come first, since the writes scale by its update step and level table. psg_write
 * changes state at once, so a write affects the samples of later psg_update calls. For each
 * sample, psg_update weights a channel's level by the time its output was high and adds the sum to
 * what the buffer already holds.
 */
#include "psg.h"

#include <algorithm>
#include <cmath>

psg_chip psg_state;

namespace {

constexpr int32_t full_scale = 10922;            // level of attenuation 0
constexpr double step_2db = 0.7943282345944098;  // 10^(-2/20)
constexpr int32_t out_limit = 0x7FFF0000;
constexpr int32_t sample_limit = 32767;
// Periods stay small enough that a count plus a period never overflows, and
// at least 1 so that every loop below advances.
constexpr int64_t period_max = 0x3FFFFFFF;

int32_t clamp_period(int64_t p) { return int32_t(std::clamp<int64_t>(p, 1, period_max)); }

// Period of a tone register; a period of 0 counts as 1.
void set_tone_period(psg_chip& c, int r)
{
    int ch = r / 2;
    int64_t p = int64_t(c.update_step) * c.regs[r];
    c.period[ch] = clamp_period(p ? p : c.update_step);
    // Noise mode 3 runs at half tone 2's rate, so a new tone 2 period must be carried over here
    // too.
    if (r == 4 && (c.regs[6] & 3) == 3)
        c.period[3] = clamp_period(2 * int64_t(c.period[2]));
}

// Each write to the noise control restarts the shift register, even with an unchanged value. Modes
// 0 to 2 shift the step by 5 to 7: a step of 6559 in mode 1 gives 6559 << 6 = 419776.
void set_noise(psg_chip& c)
{
    c.noise_fb = (c.regs[6] & 4) ? psg_noise_white : psg_noise_periodic;
    int n = c.regs[6] & 3;
    c.period[3] = n == 3 ? clamp_period(2 * int64_t(c.period[2]))
                         : clamp_period(int64_t(c.update_step) << (5 + n));
    c.rng = psg_rng_seed;
    c.output[3] = 1;
}

// Bits 4 to 6 select the register and the low four bits replace its low four: 0xB5 selects
// register 3 and gives channel 1 attenuation 5.
void write_latch(psg_chip& c, uint8_t d)
{
    int r = (d >> 4) & 7;
    c.last_register = r;
    c.regs[r] = (c.regs[r] & 0x3F0) | (d & 0x0F);
    if (r == 6)
        set_noise(c);
    else if (r & 1)
        c.volume[r / 2] = c.vol_table[d & 0x0F];
    else
        set_tone_period(c, r);
}

void write_data(psg_chip& c, uint8_t d)
{
    int r = c.last_register;
    if (r != 0 && r != 2 && r != 4)
        return;
    c.regs[r] = (c.regs[r] & 0x0F) | ((d & 0x3F) << 4);
    set_tone_period(c, r);
}

// Time the tone spent high during one sample.
int32_t tone_time(psg_chip& c, int ch)
{
    int32_t t = c.output[ch] ? c.count[ch] : 0;
    c.count[ch] -= psg_sample_time;
    while (c.count[ch] <= 0) {
        c.count[ch] += c.period[ch];
        if (c.count[ch] > 0) {
            c.output[ch] ^= 1;
            if (c.output[ch])
                t += c.period[ch];
            break;
        }
        // Two half periods have now begun, so the output bit is back where it was and exactly one
        // of the two was high.
        c.count[ch] += c.period[ch];
        t += c.period[ch];
    }
    if (c.output[ch])
        t -= c.count[ch];
    return t;
}

// Time the noise output spent high during one sample.
int32_t noise_time(psg_chip& c)
{
    if (c.count[3] > psg_sample_time) {  // most samples: no shift inside this one
        c.count[3] -= psg_sample_time;
        return c.output[3] ? psg_sample_time : 0;
    }
    int32_t t = 0;
    int32_t left = psg_sample_time;
    while (left > 0) {
        int32_t step = std::min(c.count[3], left);
        if (c.output[3])
            t += c.count[3];
        c.count[3] -= step;
        if (c.count[3] <= 0) {
            // The feedback bits go in above the register's top bit before the shift, so it cannot
            // run down to zero with either feedback value.
            if (c.rng & 1)
                c.rng ^= uint32_t(c.noise_fb);
            c.rng >>= 1;
            c.output[3] = int32_t(c.rng & 1);
            c.count[3] += c.period[3];
            if (c.output[3])
                t += c.period[3];
        }
        if (c.output[3])
            t -= c.count[3];
        left -= step;
    }
    return t;
}

}  // namespace

void psg_init(int32_t clock, int32_t rate)
{
    psg_chip& c = psg_state;
    c = psg_chip{};
    c.sample_rate = rate;
    // The product needs 64 bits: at 3579545 Hz and 22050 Hz the step is 23121100800 / 3579545, cut
    // to 6459.
    int64_t step = clock > 0 && rate > 0 ? (int64_t(1048576) * rate) / clock : 1;
    c.update_step = clamp_period(step);
    for (int i = 0; i < 15; ++i)
        c.vol_table[i] = int32_t(full_scale * std::pow(step_2db, i));
    c.vol_table[15] = 0;
    for (int r = 1; r < 8; r += 2)
        c.regs[r] = 0x0F;
    for (int ch = 0; ch < psg_channel_count; ++ch) {
        c.period[ch] = c.update_step;
        c.count[ch] = c.update_step;
    }
    c.rng = psg_rng_seed;
    c.output[3] = int32_t(c.rng & 1);
}

void psg_write(uint8_t d)
{
    if (d & 0x80)
        write_latch(psg_state, d);
    else
        write_data(psg_state, d);
}

void psg_update(int16_t* buffer, int length)
{
    if (!buffer || length <= 0)
        return;
    psg_chip& c = psg_state;
    // A silent channel only keeps its count ahead of the samples to come, so
    // that its loop stays short when it sounds again.
    int64_t span = int64_t(length) * psg_sample_time;
    // Adding the span that the loop below takes off again leaves the count where it was, with no
    // flip or noise shift meanwhile.
    for (int ch = 0; ch < psg_channel_count; ++ch)
        if (c.volume[ch] == 0 && c.count[ch] <= span)
            c.count[ch] = int32_t(std::min<int64_t>(c.count[ch] + span, period_max));
    for (int i = 0; i < length; ++i) {
        int64_t out = 0;
        for (int ch = 0; ch < 3; ++ch)
            out += int64_t(tone_time(c, ch)) * c.volume[ch];
        out += int64_t(noise_time(c)) * c.volume[3];
        // Four full levels over a whole sample exceed 32 bits, so the sum is limited before it is
        // narrowed. The shift divides by the sample time.
        int32_t sample = int32_t(std::min<int64_t>(out, out_limit) >> 16);
        buffer[i] = int16_t(std::min(buffer[i] + sample, sample_limit));
    }
}
