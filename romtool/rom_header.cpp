// Fills the ROM header that the console and the emulation core read.
#include "rom_header.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr std::size_t ENTRY_VECTOR = 0x004;  // the 68000's initial program counter
constexpr std::size_t CONSOLE_NAME = 0x100;
constexpr std::size_t COPYRIGHT = 0x110;
constexpr std::size_t DOMESTIC_NAME = 0x120;  // holds the entry address until filled
constexpr std::size_t OVERSEAS_NAME = 0x150;
constexpr std::size_t SERIAL_NUMBER = 0x180;
constexpr std::size_t DEVICE_SUPPORT = 0x190;
constexpr std::size_t ROM_START = 0x1A0;
constexpr std::size_t ROM_END = 0x1A4;
constexpr std::size_t RAM_START = 0x1A8;
constexpr std::size_t RAM_END = 0x1AC;
constexpr std::size_t REGIONS = 0x1F0;

constexpr std::uint32_t WORK_RAM_FIRST = 0x00FF0000;
constexpr std::uint32_t WORK_RAM_LAST = 0x00FFFFFF;

constexpr std::string_view CONSOLE_TEXT = "SEGA MEGA DRIVE ";
constexpr std::string_view DEVICE_TEXT = "J";
constexpr std::string_view REGION_TEXT = "JUE";
static_assert(CONSOLE_TEXT.size() == 16);

constexpr const char* MONTH_NAMES[13] = {"Xxx", "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

void put_text(std::uint8_t* image, std::size_t offset, std::string_view text)
{
    std::memcpy(image + offset, text.data(), text.size());
}

const char* month_name(long long month)
{
    return month >= 1 && month <= 12 ? MONTH_NAMES[month] : MONTH_NAMES[0];
}

// Years and months in 64 bits: a struct tm from a caller may hold any int.
long long year_of(const std::tm& date) { return static_cast<long long>(date.tm_year) + 1900; }

long long month_of(const std::tm& date) { return static_cast<long long>(date.tm_mon) + 1; }

// Large enough for any year, so the text is never cut.
struct date_text {
    char text[40];
};

date_text copyright_text(const std::tm& date)
{
    date_text t{};
    std::snprintf(t.text, sizeof t.text, "@Pelvar %04lld.%s", year_of(date), month_name(month_of(date)));
    return t;
}

date_text serial_text(const std::tm& date)
{
    date_text t{};
    std::snprintf(t.text, sizeof t.text, "GM 0%4lld%02lld-%02d", year_of(date), month_of(date),
                  date.tm_mday);
    return t;
}

}  // namespace

void put_be32(std::uint8_t* buffer, std::uint32_t value)
{
    buffer[0] = static_cast<std::uint8_t>(value >> 24);
    buffer[1] = static_cast<std::uint8_t>(value >> 16);
    buffer[2] = static_cast<std::uint8_t>(value >> 8);
    buffer[3] = static_cast<std::uint8_t>(value);
}

std::uint32_t get_be32(const std::uint8_t* buffer)
{
    return std::uint32_t{buffer[0]} << 24 | std::uint32_t{buffer[1]} << 16 |
           std::uint32_t{buffer[2]} << 8 | std::uint32_t{buffer[3]};
}

bool has_header_placeholder(const std::uint8_t* image)
{
    return std::memcmp(image + HEADER_OFFSET, HEADER_PLACEHOLDER.data(), HEADER_PLACEHOLDER.size()) == 0;
}

// The fields go in offset order, as the date texts are copied at their own
// length: for a year past 9999 the next field overwrites the excess, and even
// the longest text stays inside the header.
void fill_rom_header(std::uint8_t* image, std::size_t padded_size, const std::tm& date)
{
    put_be32(image + ENTRY_VECTOR, get_be32(image + DOMESTIC_NAME));
    put_text(image, CONSOLE_NAME, CONSOLE_TEXT);
    put_text(image, COPYRIGHT, copyright_text(date).text);
    put_text(image, DOMESTIC_NAME, KIT_ORIGIN_TEXT);
    put_text(image, OVERSEAS_NAME, KIT_NAME_TEXT);
    put_text(image, SERIAL_NUMBER, serial_text(date).text);
    put_text(image, DEVICE_SUPPORT, DEVICE_TEXT);
    put_be32(image + ROM_START, 0);
    put_be32(image + ROM_END, static_cast<std::uint32_t>(padded_size - 4));
    put_be32(image + RAM_START, WORK_RAM_FIRST);
    put_be32(image + RAM_END, WORK_RAM_LAST);
    put_text(image, REGIONS, REGION_TEXT);
}
