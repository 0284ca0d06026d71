// Writes 16-bit stereo PCM WAV files.
#pragma once

#include <cstdint>
#include <cstdio>

constexpr uint32_t wav_header_size = 44;

// Writes the 44-byte header for `frames` stereo frames at `rate` Hz.
bool wav_write_header(std::FILE* f, uint32_t rate, uint32_t frames);

// Writes `frames` frames, interleaving left and right, little-endian.
bool wav_write_frames(std::FILE* f, const int16_t* left, const int16_t* right, int frames);
