// "vantrix.ini", read once when the library loads: pad key codes and the
// version register.
//
//   pad_code[n] value   entry n & 31 of the pad code table (exactly one blank
//                       after the "]"; the value decimal, 0x hexadecimal or
//                       0 octal, leading blanks skipped)
//   country_ver value   the version register (value from the 12th character)
//
// Keys are matched at the start of a line, case-sensitive; lines are read
// 254 characters at a time; every other line is ignored.
#pragma once

#include <cstdint>

struct md_machine;

constexpr int VANTRIX_INI_LINE_MAX = 254;
constexpr const char* VANTRIX_INI_NAME = "vantrix.ini";

// Applies one line (without its newline) to the code table and the version.
void vantrix_ini_line(const char* line, uint32_t codes[32], uint32_t* version_reg);
// Reads the file at path; 1 when it cannot be opened (nothing changes), else 0.
int read_vantrix_ini_file(const char* path, uint32_t codes[32], uint32_t* version_reg);
// Reads "vantrix.ini" of the current directory into the machine and pad_code.
int read_vantrix_ini(md_machine* machine);
