// The one BMP writer: 24-bit, bottom row first.
#pragma once

#include "fileio.h"

namespace fileio {

// The file's bytes for a picture of 0x00RRGGBB pixels, top row first in
// memory, `stride` pixels from one row to the next.
std::vector<uint8_t> bmp_bytes(const uint32_t* pixels, uint32_t width, uint32_t height, uint32_t stride);

result write_bmp(const std::string& path, const uint32_t* pixels, uint32_t width, uint32_t height,
                 uint32_t stride);

}  // namespace fileio
