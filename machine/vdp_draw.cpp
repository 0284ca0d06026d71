// Colour conversion and fills shared by both renderers.
#include "vdp_draw.h"

#include <bit>
#include <cstring>

namespace {

constexpr uint32_t RED_BITS = 0x000E;
constexpr uint32_t GREEN_BITS = 0x00E0;
constexpr uint32_t BLUE_BITS = 0x0E00;

template <uint32_t RedUp, uint32_t GreenUp, uint32_t BlueDown>
void convert(const uint8_t* cram, uint32_t* palette)
{
    uint16_t words[VDP_PALETTE_SIZE];
    std::memcpy(words, cram, sizeof words);
    for (uint32_t i = 0; i < VDP_PALETTE_SIZE; ++i) {
        uint32_t w = words[i];
        if constexpr (std::endian::native == std::endian::little)
            w = (w << 8 | w >> 8) & 0xFFFF;  // colour RAM is big-endian
        palette[i] = (w & RED_BITS) << RedUp | (w & GREEN_BITS) << GreenUp | (w & BLUE_BITS) >> BlueDown;
    }
}

using converter = void (*)(const uint8_t* cram, uint32_t* palette);

struct colour_format {
    uint32_t bits_per_pixel;
    converter convert;
};

// Where each colour's three bits go: red and green shifted up, blue down.
constexpr colour_format FORMATS[] = {
    {15, convert<11, 2, 7>},  // 0RRRRRGGGGGBBBBB, the three bits at the top of each field
    {16, convert<12, 3, 7>},  // RRRRRGGGGGGBBBBB
    {24, convert<20, 8, 4>},  // 0x00RRGGBB
    {32, convert<20, 8, 4>},
};

}  // namespace

void vdp_convert_palette(const uint8_t* cram, uint32_t bits_per_pixel, uint32_t* palette)
{
    for (const colour_format& f : FORMATS)
        if (f.bits_per_pixel == bits_per_pixel) {
            f.convert(cram, palette);
            return;
        }
    for (uint32_t i = 0; i < VDP_PALETTE_SIZE; ++i)
        palette[i] = i;  // the CRAM index itself
}

namespace {

template <uint32_t B>
void fill_with(uint8_t* p, int32_t n, uint32_t value)
{
    for (int32_t i = 0; i < n; ++i, p += B)
        store_pixel<B>(p, value);
}

}  // namespace

void fill_pixels(uint8_t* p, int32_t n, uint32_t bytes_per_pixel, uint32_t value)
{
    if (value == 0 && n > 0) {  // black: the sides, and a line with the display off
        const uint32_t width = bytes_per_pixel >= 1 && bytes_per_pixel <= 3 ? bytes_per_pixel : 4;
        std::memset(p, 0, static_cast<size_t>(n) * width);
        return;
    }
    switch (bytes_per_pixel) {
    case 1: fill_with<1>(p, n, value); break;
    case 2: fill_with<2>(p, n, value); break;
    case 3: fill_with<3>(p, n, value); break;
    default: fill_with<4>(p, n, value); break;
    }
}
