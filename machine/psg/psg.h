// SN76489 programmable sound generator: three square-wave tones and one noise
// channel, each with a 4-bit attenuation. There is one chip per process; the
// frame loop adds each line's samples into the frame's left buffer.
//
// Counters and periods are fixed point with 16 fraction bits: 0x10000 is one
// output sample. Edges inside a sample are integrated exactly (time-weighted).
#pragma once

#include <cstdint>

// The clock the console feeds its PSG: the Z80's clock, the 53693175 Hz
// master clock divided by 15.
constexpr int32_t psg_console_clock = 53693175 / 15;
static_assert(psg_console_clock == 3579545);

constexpr int psg_channel_count = 4;
constexpr int32_t psg_sample_time = 0x10000;
constexpr int32_t psg_noise_white = 0x12000;
constexpr int32_t psg_noise_periodic = 0x08000;
constexpr uint32_t psg_rng_seed = 0x0F35;

struct psg_chip {
    int32_t sample_rate;
    int32_t update_step;    // trunc(1048576 * sample_rate / clock)
    int32_t vol_table[16];  // output level per attenuation value
    int32_t regs[8];        // tone periods and attenuations, noise control and attenuation
    int32_t last_register;  // register selected by the last latch byte
    int32_t volume[psg_channel_count];
    uint32_t rng;                       // noise shift register
    int32_t noise_fb;                   // psg_noise_white or psg_noise_periodic
    int32_t period[psg_channel_count];  // half period
    int32_t count[psg_channel_count];   // time left in the current half period
    int32_t output[psg_channel_count];  // current output bit
};

// The one chip.
extern psg_chip psg_state;

// Sets up the chip for a clock and an output rate in Hz: all channels silent.
void psg_init(int32_t clock, int32_t rate);

// One register write as the processors make it: a latch byte (bit 7 set) or
// a data byte.
void psg_write(uint8_t d);

// Adds `length` output samples into buffer, each sum limited at 32767.
void psg_update(int16_t* buffer, int length);
