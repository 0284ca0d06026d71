// The console's ROM header at 0x100-0x1FF, filled when the image carries the
// kit's placeholder there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string_view>

// The start-up code puts these 31 bytes at 0x100 and its entry address at 0x120.
inline constexpr std::string_view HEADER_PLACEHOLDER = "Brannik Studio.for SEGA GENESIS";
inline constexpr std::size_t HEADER_OFFSET = 0x100;
inline constexpr std::size_t HEADER_END = 0x200;

// The two fixed texts: where the kit comes from (the domestic name field at
// 0x120) and the kit's name, version and author (the overseas name field at
// 0x150, shown as the cartridge name).
inline constexpr std::string_view KIT_ORIGIN_TEXT = "BRANNIK STUDIO DEVELOPMENT KIT               ";
inline constexpr std::string_view KIT_NAME_TEXT = "BAXTREL KIT 1.0 BY BRANNIK STUDIO           ";
static_assert(KIT_ORIGIN_TEXT.size() == 45);
static_assert(KIT_NAME_TEXT.size() == 44);

void put_be32(std::uint8_t* buffer, std::uint32_t value);
std::uint32_t get_be32(const std::uint8_t* buffer);

// `image` must hold at least HEADER_END bytes.
bool has_header_placeholder(const std::uint8_t* image);

// Writes the header fields; `padded_size` is the image size rounded up to a
// multiple of 4 and `date` the local date that the run started with.
void fill_rom_header(std::uint8_t* image, std::size_t padded_size, const std::tm& date);
