// The image that Baxtrel builds a ROM from, and the two readers that fill it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// An S-record image places its bytes at their addresses in a block of this size.
inline constexpr std::size_t SRECORD_BLOCK_SIZE = 0x1000000;
// A raw image's block is the file plus this much zeroed room, so the header
// fields at 0x100-0x1FF can always be compared and written.
inline constexpr std::size_t RAW_BLOCK_SLACK = 2048;

struct rom_image {
    std::vector<std::uint8_t> block;  // zero-filled where the input put nothing
    std::size_t size = 0;             // number of meaningful bytes
};

// Both readers give 1 and the image, or 0 when the file cannot be opened or
// read. Damaged S-record lines are skipped with one warning each on `warnings`.
int read_srecord_image(const std::string& path, rom_image& image, std::ostream& warnings);
int read_raw_image(const std::string& path, rom_image& image);
