// The screen shot: the 320 x 224 picture of the off-screen surface as a
// 24-bit bottom-up BMP file.
#include "bmp_file.h"
#include "core.h"
#include "frame_thread.h"
#include "video_output.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

constexpr uint32_t PICTURE_WIDTH = 320;
constexpr uint32_t PICTURE_HEIGHT = 224;
constexpr uint32_t PICTURE_MARGIN = 8;

// 0x00RRGGBB of one surface pixel; black for depths other than 15 and 16.
uint32_t convert(uint32_t bits, uint16_t p)
{
    uint32_t r = 0, g = 0, b = 0;
    if (bits == 16) {
        b = (p & 31) << 3;
        g = ((p >> 5) & 63) << 2;
        r = ((p >> 11) & 31) << 3;
    } else if (bits == 15) {
        b = (p & 31) << 3;
        g = ((p >> 5) & 31) << 3;
        r = ((p >> 10) & 31) << 3;
    }
    return r << 16 | g << 8 | b;
}

// The file's bytes: the picture, top row first, handed to the BMP writer.
std::vector<uint8_t> bmp_bytes(const screen_bitmap& b)
{
    const uint32_t w = std::min(b.width, PICTURE_WIDTH);
    const uint32_t h = std::min(b.height, PICTURE_HEIGHT);
    std::vector<uint32_t> picture(static_cast<size_t>(w) * h, 0);
    const bool converted = b.bits_per_pixel == 15 || b.bits_per_pixel == 16;
    // The picture starts 8 pixels in; a surface smaller than that has none.
    if (converted && b.width >= w + PICTURE_MARGIN && b.height >= h + PICTURE_MARGIN) {
        for (uint32_t y = 0; y < h; ++y) {
            const uint8_t* row = b.pixels + static_cast<size_t>(y + PICTURE_MARGIN) * b.pitch;
            for (uint32_t x = 0; x < w; ++x) {
                uint16_t p = 0;
                std::memcpy(&p, row + static_cast<size_t>(x + PICTURE_MARGIN) * sizeof p, sizeof p);
                picture[static_cast<size_t>(y) * w + x] = convert(b.bits_per_pixel, p);
            }
        }
    }
    return fileio::bmp_bytes(picture.data(), w, h, w);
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
    return fileio::write_file(path, bytes.data(), bytes.size()) ? 1 : 0;
}
