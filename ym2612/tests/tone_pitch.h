// Pitch of rendered sound, for the tests of every program that makes sound:
// the fundamental of a steady tone, and the samples of a 16-bit WAV file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The fundamental frequency in Hz of a steady tone sampled at `rate`, from
// the autocorrelation of the samples: the first strong peak gives the period
// roughly, and the peaks at 2, 4, 8 ... periods refine it, so the figure is
// good to a small fraction of a per mille also for tones with overtones.
// Tones between 20 Hz and rate / 4 can be measured; 0 when the samples hold
// no periodic tone (silence, too few samples).
double tone_pitch(const std::vector<int16_t>& samples, double rate);

// Samples `from` to `from + count` (clipped to the end) of one channel of
// interleaved samples.
std::vector<int16_t> tone_channel(const std::vector<int16_t>& interleaved, unsigned channels,
                                  unsigned channel, std::size_t from = 0, std::size_t count = SIZE_MAX);

// A 16-bit PCM WAV file: its rate, its channel count and its interleaved
// samples.
struct wav_samples {
    uint32_t rate = 0;
    unsigned channels = 0;
    std::vector<int16_t> samples;
};

// Reads `path`; false, with a reason in `error`, when it cannot be read or is
// not a 16-bit PCM WAV file.
bool read_wav_samples(const std::string& path, wav_samples& out, std::string& error);
