/*
 * Folds hex text into a number digit by digit, counting bad characters rather than stopping at
 * them; empty text gives 0.
 */
#include "hex_input.h"

namespace {

int digit_of(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        c = static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

hex_parse parse_hex(const std::string& text, unsigned bits)
{
    const uint64_t mask = bits >= 32 ? 0xFFFFFFFFu : ((uint64_t{1} << bits) - 1);
    hex_parse r;
    uint64_t value = 0;
    for (char c : text) {
        int d = digit_of(c);
        if (d < 0) {
            ++r.bad_count;
            d = 0;
        }
        // The mask keeps the last digits: with 16 bits, "12345" ends as 0x2345.
        value = ((value << 4) | static_cast<uint64_t>(d)) & mask;
    }
    r.value = static_cast<uint32_t>(value);
    return r;
}
