// Hexadecimal text of the editors: upper-cased, 0-9 and A-F, each character
// shifting the value left by 4. A bad character counts as the digit 0.
#pragma once

#include <cstdint>
#include <string>

struct hex_parse {
    uint32_t value = 0;
    int bad_count = 0;  // characters that are not hex digits
};

// bits: 32 for addresses and register values, 16 for the break counter.
hex_parse parse_hex(const std::string& text, unsigned bits);
