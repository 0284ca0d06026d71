/*
 * Tests the header functions directly on images in memory. Images from placeholder_image are
 * filled by fill_rom_header and compared with with_header, which lays out the same fields
 * independently, or with literal text at fixed offsets.
 */
#include "rom_header.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RomHeader, Be32IsBigEndian)
{
    std::uint8_t buffer[4] = {};
    put_be32(buffer, 0x89ABCDEF);
    EXPECT_EQ(bytes(buffer, buffer + 4), (bytes{0x89, 0xAB, 0xCD, 0xEF}));
    EXPECT_EQ(get_be32(buffer), 0x89ABCDEFu);
}

// Every byte of the header that the table does not name keeps the input's
// value, and nothing past the header changes.
TEST(RomHeader, FillWritesExactlyTheTableFields)
{
    bytes image = placeholder_image(0x1001 + 2048);
    bytes expected = with_header(image, 0x1001, FIXED_COPYRIGHT, FIXED_SERIAL);
    // The function is given the length already rounded to a multiple of 4, while with_header above
    // rounds 0x1001 itself. Both must store 0x1000 as the last long word.
    fill_rom_header(image.data(), 0x1004, fixed_date());
    EXPECT_TRUE(image == expected);
    EXPECT_EQ(get_be32(image.data() + 4), 0x200u);
    EXPECT_EQ(get_be32(image.data() + 0x1A4), 0x1000u);
}

TEST(RomHeader, DateFields)
{
    struct row {
        int year, month, day;
        const char* copyright;
        const char* serial;
    };
    const row rows[] = {
        {2026, 3, 7, "@Pelvar 2026.Mar", "GM 0202603-07"},
        {1999, 12, 31, "@Pelvar 1999.Dec", "GM 0199912-31"},
        {2000, 1, 1, "@Pelvar 2000.Jan", "GM 0200001-01"},
    };
    for (const row& r : rows) {
        std::tm date{};
        // struct tm counts years from 1900 and months from 0, so March 2026 is 126 and 2.
        date.tm_year = r.year - 1900;
        date.tm_mon = r.month - 1;
        date.tm_mday = r.day;
        bytes image = placeholder_image(0x400);
        fill_rom_header(image.data(), 0x400, date);
        EXPECT_EQ(std::string(image.begin() + 0x110, image.begin() + 0x120), r.copyright);
        EXPECT_EQ(std::string(image.begin() + 0x180, image.begin() + 0x18D), r.serial);
    }
}

TEST(RomHeader, PlaceholderMustMatchAll31Bytes)
{
    bytes image = placeholder_image(0x400);
    EXPECT_TRUE(has_header_placeholder(image.data()));
    // Index 30 counted from 0x100, the last of the 31 bytes; a comparison one byte too short would
    // miss this change.
    image[0x11E] ^= 1;
    EXPECT_FALSE(has_header_placeholder(image.data()));
    // A header that has been filled in no longer counts as a placeholder.
    image = with_header(placeholder_image(0x400), 0x400, FIXED_COPYRIGHT, FIXED_SERIAL);
    EXPECT_FALSE(has_header_placeholder(image.data()));
}

}  // namespace
