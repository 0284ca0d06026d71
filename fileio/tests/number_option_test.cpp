// The one reading of numeric options that every program shares.
#include "number_option.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace {

constexpr uint64_t U32_MAX = 0xFFFFFFFF;
constexpr uint64_t UNTOUCHED = 777;

struct number_case {
    const char* text;
    uint64_t max;
    std::optional<uint64_t> number;  // as a number option; nullopt: refused
    std::optional<uint64_t> hex;     // as a hexadecimal option
};

const number_case cases[] = {
    {"0", U32_MAX, 0, 0},
    {"100", U32_MAX, 100, 0x100},
    {"0100", U32_MAX, 100, 0x100},  // no octal
    {"08", U32_MAX, 8, 8},
    {"0x100", U32_MAX, 0x100, 0x100},
    {"0X1fE", U32_MAX, 0x1FE, 0x1FE},
    {"1F", U32_MAX, std::nullopt, 0x1F},
    {"4294967295", U32_MAX, U32_MAX, std::nullopt},
    {"4294967296", U32_MAX, std::nullopt, std::nullopt},
    {"0xFFFFFFFF", U32_MAX, U32_MAX, U32_MAX},
    {"0x100000000", U32_MAX, std::nullopt, std::nullopt},
    {"18446744073709551615", UINT64_MAX, UINT64_MAX, std::nullopt},
    {"18446744073709551616", UINT64_MAX, std::nullopt, std::nullopt},
    {"0x10000000000000000", UINT64_MAX, std::nullopt, std::nullopt},
    {"255", 255, 255, std::nullopt},
    {"256", 255, std::nullopt, std::nullopt},
    {"", U32_MAX, std::nullopt, std::nullopt},
    {" 5", U32_MAX, std::nullopt, std::nullopt},
    {"5 ", U32_MAX, std::nullopt, std::nullopt},
    {"\t5", U32_MAX, std::nullopt, std::nullopt},
    {"+5", U32_MAX, std::nullopt, std::nullopt},
    {"-5", U32_MAX, std::nullopt, std::nullopt},
    {"-0", U32_MAX, std::nullopt, std::nullopt},
    {"5x", U32_MAX, std::nullopt, std::nullopt},
    {"12zz", U32_MAX, std::nullopt, std::nullopt},
    {"0x", U32_MAX, std::nullopt, std::nullopt},
    {"0x-5", U32_MAX, std::nullopt, std::nullopt},
    {"0x+5", U32_MAX, std::nullopt, std::nullopt},
    {"0x 5", U32_MAX, std::nullopt, std::nullopt},
    {"0x0x5", U32_MAX, std::nullopt, std::nullopt},
    {"1e3", U32_MAX, std::nullopt, 0x1E3},
    {"1.5", U32_MAX, std::nullopt, std::nullopt},
};

void expect_parse(bool (*parse)(const char*, uint64_t, uint64_t&), const char* text, uint64_t max,
                  std::optional<uint64_t> want, const char* form)
{
    uint64_t value = UNTOUCHED;
    EXPECT_EQ(parse(text, max, value), want.has_value()) << form << " \"" << text << "\"";
    EXPECT_EQ(value, want.value_or(UNTOUCHED)) << form << " \"" << text << "\"";
}

TEST(NumberOption, DecimalOrHexadecimalWithAPrefixAndNothingElse)
{
    for (const number_case& c : cases) {
        expect_parse(fileio::parse_number, c.text, c.max, c.number, "number");
        expect_parse(fileio::parse_hex_number, c.text, c.max, c.hex, "hex");
    }
    uint64_t value = UNTOUCHED;
    EXPECT_FALSE(fileio::parse_number(nullptr, U32_MAX, value));
    EXPECT_FALSE(fileio::parse_hex_number(nullptr, U32_MAX, value));
}

}  // namespace
