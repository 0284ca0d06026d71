#include "number_option.h"

#include <charconv>
#include <cstring>

namespace fileio {

namespace {

constexpr int DECIMAL = 10;
constexpr int HEXADECIMAL = 16;

bool has_hex_prefix(const char* text) { return text[0] == '0' && (text[1] == 'x' || text[1] == 'X'); }

// The digits from `text` to its end in `base`; from_chars takes no blank,
// no sign and no prefix, so all of those are refused here.
bool parse_digits(const char* text, int base, uint64_t max, uint64_t& value)
{
    const char* end = text + std::strlen(text);
    uint64_t parsed = 0;
    const auto [stop, error] = std::from_chars(text, end, parsed, base);
    if (error != std::errc() || stop != end || parsed > max)
        return false;
    value = parsed;
    return true;
}

}  // namespace

bool parse_number(const char* text, uint64_t max, uint64_t& value)
{
    if (text == nullptr)
        return false;
    if (has_hex_prefix(text))
        return parse_digits(text + 2, HEXADECIMAL, max, value);
    return parse_digits(text, DECIMAL, max, value);
}

bool parse_hex_number(const char* text, uint64_t max, uint64_t& value)
{
    if (text == nullptr)
        return false;
    return parse_digits(has_hex_prefix(text) ? text + 2 : text, HEXADECIMAL, max, value);
}

}  // namespace fileio
