// Pictures for the picture tests: the runner's 24-bit BMP, and the
// references kept as 8-bit run-length BMPs (small, and any viewer shows
// them).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct picture {
    uint32_t width = 0, height = 0;
    std::vector<uint32_t> rgb;  // 0x00RRGGBB, top row first
};

// Reads a 24-bit or an 8-bit run-length BMP; false with a reason otherwise.
bool read_picture(const std::string& path, picture* out, std::string* error);
// Writes an 8-bit run-length BMP; false when it has more than 256 colours
// or cannot be written.
bool write_rle_picture(const std::string& path, const picture& p);
