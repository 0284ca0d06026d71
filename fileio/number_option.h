// Numbers given on the command line, read one way by every program.
#pragma once

#include <cstdint>

namespace fileio {

// Reads the whole of `text` as a number of at most `max`: decimal digits, or
// hexadecimal digits after "0x" or "0X". A leading zero is no octal prefix
// ("0100" is one hundred). Refuses a null or empty text, a leading blank or
// sign, anything after the digits and a value above `max`, leaving `value`
// as it was.
bool parse_number(const char* text, uint64_t max, uint64_t& value);

// The same for an option documented as hexadecimal: hexadecimal digits,
// with or without "0x" or "0X".
bool parse_hex_number(const char* text, uint64_t max, uint64_t& value);

}  // namespace fileio
