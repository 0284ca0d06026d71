// The files the headless runner reads and writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Reads a whole file; false (with a message in *error) when it cannot.
bool read_whole_file(const std::string& path, std::vector<uint8_t>* out, std::string* error);
// Writes bytes to a file; false when it cannot.
bool write_whole_file(const std::string& path, const uint8_t* data, size_t length);
// 16-bit stereo PCM: interleaved left/right samples.
bool write_wav(const std::string& path, const std::vector<int16_t>& interleaved, uint32_t rate);
// A 24-bit bottom-up BMP of width x height pixels taken from 0x00RRGGBB words
// (rows `stride` words apart).
bool write_bmp(const std::string& path, const uint32_t* pixels, uint32_t width, uint32_t height,
               uint32_t stride);
