/*
 * Builds a complete 24-bit BMP file in memory and hands it to write_file in one piece. bmp_bytes
 * allocates a zeroed buffer, lets put_header fill the first 54 bytes and then copies the rows in
 * reverse order, since the file starts with the bottom row. Header and pixel loop both take the
 * padded row length from row_bytes, so the sizes and the data agree.
 */
#include "bmp_file.h"
#include "little_endian.h"

#include <cstring>

namespace fileio {

namespace {

constexpr uint32_t file_header_size = 14;
constexpr uint32_t info_header_size = 40;
constexpr uint32_t pixels_offset = file_header_size + info_header_size;
constexpr uint16_t planes = 1;
constexpr uint16_t bits_per_pixel = 24;

// Rows are padded to a multiple of four bytes.
uint32_t row_bytes(uint32_t width) { return (width * 3 + 3) & ~3u; }

// Needs 54 zeroed bytes, because fields not set here must read as 0. A 3 by 2 picture has rows of
// 9 bytes padded to 12, so the image takes 24 bytes and the file 78.
void put_header(uint8_t* h, uint32_t width, uint32_t height)
{
    const uint32_t image = row_bytes(width) * height;
    h[0] = 'B';
    h[1] = 'M';
    put32(h + 2, pixels_offset + image);
    put32(h + 10, pixels_offset);
    put32(h + 14, info_header_size);
    put32(h + 18, width);
    put32(h + 22, height);  // positive: the bottom row comes first
    put16(h + 26, planes);
    put16(h + 28, bits_per_pixel);
    put32(h + 34, image);
}

}  // namespace

std::vector<uint8_t> bmp_bytes(const uint32_t* pixels, uint32_t width, uint32_t height, uint32_t stride)
{
    const uint32_t row = row_bytes(width);
    // The zero fill also supplies the padding at the end of each row.
    std::vector<uint8_t> out(pixels_offset + static_cast<size_t>(row) * height, 0);
    put_header(out.data(), width, height);
    for (uint32_t y = 0; y < height; ++y) {
        // For y = 0 this is the last row in memory. The stride may exceed the width, and the
        // pixels beyond the width are skipped.
        const uint32_t* from = pixels + static_cast<size_t>(height - 1 - y) * stride;
        uint8_t* to = out.data() + pixels_offset + static_cast<size_t>(y) * row;
        for (uint32_t x = 0; x < width; ++x) {
            to[3 * x] = static_cast<uint8_t>(from[x]);            // blue
            to[3 * x + 1] = static_cast<uint8_t>(from[x] >> 8);   // green
            to[3 * x + 2] = static_cast<uint8_t>(from[x] >> 16);  // red
        }
    }
    return out;
}

// Success or failure is whatever write_file reports.
result write_bmp(const std::string& path, const uint32_t* pixels, uint32_t width, uint32_t height,
                 uint32_t stride)
{
    const std::vector<uint8_t> bytes = bmp_bytes(pixels, width, height, stride);
    return write_file(path, bytes.data(), bytes.size());
}

}  // namespace fileio
