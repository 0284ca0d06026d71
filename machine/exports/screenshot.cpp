// The screen shot: the 320 x 224 picture of the off-screen surface as a
// 24-bit bottom-up BMP file.
#include "core.h"
#include "frame_thread.h"
#include "video_output.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

constexpr uint32_t FILE_HEADER_SIZE = 14;
constexpr uint32_t INFO_HEADER_SIZE = 40;
constexpr uint32_t PIXELS_OFFSET = FILE_HEADER_SIZE + INFO_HEADER_SIZE;
constexpr uint16_t PLANES = 1;
constexpr uint16_t BMP_BITS = 24;
constexpr uint32_t PICTURE_WIDTH = 320;
constexpr uint32_t PICTURE_HEIGHT = 224;
constexpr uint32_t PICTURE_MARGIN = 8;

void put16(std::vector<uint8_t>& out, uint32_t at, uint32_t v)
{
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
}

void put32(std::vector<uint8_t>& out, uint32_t at, uint32_t v)
{
    put16(out, at, v & 0xFFFF);
    put16(out, at + 2, v >> 16);
}

void header(std::vector<uint8_t>& out, uint32_t w, uint32_t h)
{
    const uint32_t image = w * h * 3;
    out[0] = 'B';
    out[1] = 'M';
    put32(out, 2, PIXELS_OFFSET + image);
    put32(out, 10, PIXELS_OFFSET);
    put32(out, 14, INFO_HEADER_SIZE);
    put32(out, 18, w);
    put32(out, 22, h);
    put16(out, 26, PLANES);
    put16(out, 28, BMP_BITS);
    put32(out, 34, image);
}

// Blue, green, red of one surface pixel; black for depths other than 15 and 16.
void convert(uint32_t bits, uint16_t p, uint8_t* bgr)
{
    if (bits == 16) {
        bgr[0] = static_cast<uint8_t>((p & 31) << 3);
        bgr[1] = static_cast<uint8_t>(((p >> 5) & 63) << 2);
        bgr[2] = static_cast<uint8_t>(((p >> 11) & 31) << 3);
    } else if (bits == 15) {
        bgr[0] = static_cast<uint8_t>((p & 31) << 3);
        bgr[1] = static_cast<uint8_t>(((p >> 5) & 31) << 3);
        bgr[2] = static_cast<uint8_t>(((p >> 10) & 31) << 3);
    }
}

// The file's bytes; output row y is picture row h - 1 - y.
std::vector<uint8_t> bmp_bytes(const screen_bitmap& b)
{
    const uint32_t w = std::min(b.width, PICTURE_WIDTH);
    const uint32_t h = std::min(b.height, PICTURE_HEIGHT);
    std::vector<uint8_t> out(PIXELS_OFFSET + static_cast<size_t>(w) * h * 3, 0);
    header(out, w, h);
    const bool converted = b.bits_per_pixel == 15 || b.bits_per_pixel == 16;
    // The picture starts 8 pixels in; a surface smaller than that has none.
    if (!converted || b.width < w + PICTURE_MARGIN || b.height < h + PICTURE_MARGIN)
        return out;
    for (uint32_t y = 0; y < h; ++y) {
        const uint8_t* row = b.pixels + static_cast<size_t>(h - y + PICTURE_MARGIN - 1) * b.pitch;
        uint8_t* to = out.data() + PIXELS_OFFSET + static_cast<size_t>(y) * w * 3;
        for (uint32_t x = 0; x < w; ++x) {
            uint16_t p = 0;
            std::memcpy(&p, row + static_cast<size_t>(x + PICTURE_MARGIN) * sizeof p, sizeof p);
            convert(b.bits_per_pixel, p, to + 3 * x);
        }
    }
    return out;
}

bool write_file(const char* path, const std::vector<uint8_t>& bytes)
{
    std::FILE* f = std::fopen(path, "wb");
    if (!f)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && written;
}

}  // namespace

// Taken from a callback during the frame that draws the picture, the
// surface is already locked by that frame: its bitmap is used as it is,
// drawn down to the line under way.
extern "C" int32_t GetScreenShot(const char* path)
{
    if (!path)
        return 0;
    frame_lock_hold guard;
    video_output* video = video_out.load(std::memory_order_acquire);
    if (!video)
        return 0;
    const bool in_frame = frame_thread_is_current() && video->bitmap.pixels;
    const screen_bitmap bitmap = in_frame ? video->bitmap : video_lock(video);
    if (!bitmap.pixels)
        return 0;
    const std::vector<uint8_t> bytes = bmp_bytes(bitmap);
    if (!in_frame)
        video_unlock(video);
    return write_file(path, bytes) ? 1 : 0;
}
