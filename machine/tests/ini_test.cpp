// "vantrix.ini": the two keys, their forms, and files that are not what
// they should be.
#include "bad_inputs.h"
#include "input.h"
#include "vantrix_ini.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

constexpr uint32_t UNSET = 0xDEAD;

struct ini_case {
    const char* line;
    int entry;  // -1: no pad entry changes
    uint32_t value;
    uint32_t version;  // UNSET: the version is not changed
};

const ini_case ini_cases[] = {
    {"pad_code[4] 0x1E", 4, 0x1E, UNSET},
    {"pad_code[36] 0x1E", 4, 0x1E, UNSET},  // 36 & 31
    {"pad_code[4]=0x1E", -1, 0, UNSET},     // the blank is required
    {"pad_code[4]  0x1E", 4, 0x1E, UNSET},  // leading blanks of the value
    {"pad_code[7] 28", 7, 28, UNSET},
    {"pad_code[7] 034", 7, 034, UNSET},  // octal
    {"pad_code[20] 65537", 20, 0x10001, UNSET},
    {"pad_code[4 0x1E", -1, 0, UNSET},  // no "]"
    {"pad_code[x] 0x1E", -1, 0, UNSET},
    {"pad_code[] 0x1E", -1, 0, UNSET},
    {"Pad_code[4] 0x1E", -1, 0, UNSET},                  // case-sensitive
    {" pad_code[4] 0x1E", -1, 0, UNSET},                 // at the start of the line
    {"pad_code[99999999999999999999] 5", 31, 5, UNSET},  // a huge number keeps its low bits
    {"country_ver 0x80", -1, 0, 0x80},
    {"country_ver", -1, 0, 0},
    {"country_ver   0xc1", -1, 0, 0xC1},
    {"country_ver0x40", -1, 0, 0x40},
    {"country_versus", -1, 0, 0},
    {"state_path /tmp", -1, 0, UNSET},  // no such key: ignored
    {"", -1, 0, UNSET},
};

TEST(ini, lines)
{
    for (const ini_case& c : ini_cases) {
        uint32_t codes[PAD_CODE_COUNT] = {};
        uint32_t version = UNSET;
        vantrix_ini_line(c.line, codes, &version);
        for (int i = 0; i < PAD_CODE_COUNT; ++i)
            EXPECT_EQ(codes[i], i == c.entry ? c.value : 0u) << '"' << c.line << "\" entry " << i;
        EXPECT_EQ(version, c.version) << '"' << c.line << '"';
    }
}

class ini_file : public testing::Test {
protected:
    // One folder per test: ctest runs them side by side.
    fileio_test::scratch_dir dir;
    std::string path = dir / "vantrix.ini";
    uint32_t codes[PAD_CODE_COUNT] = {};
    uint32_t version = UNSET;

    void write(const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
    int read() { return read_vantrix_ini_file(path.c_str(), codes, &version); }
};

TEST_F(ini_file, missing_file_changes_nothing)
{
    std::remove(path.c_str());
    EXPECT_EQ(read(), 1);
    EXPECT_EQ(version, UNSET);
}

TEST_F(ini_file, damaged_files_set_only_what_their_good_lines_say)
{
    const std::string long_line(600, 'x');
    write("pad_code[1] 0x11\r\n" + long_line + "\n" + std::string("junk\0pad_code[2] 5\n", 19) +
          "\xff\xfe garbage\npad_code[3] 0x33");  // the last line has no newline
    EXPECT_EQ(read(), 0);
    EXPECT_EQ(codes[1], 0x11u) << "a carriage return ends the number";
    EXPECT_EQ(codes[2], 0u) << "text after a NUL is not a line start";
    EXPECT_EQ(codes[3], 0x33u);
    EXPECT_EQ(version, UNSET);
}

TEST_F(ini_file, long_lines_are_read_in_pieces_of_254_characters)
{
    // The key that starts the second piece counts as a line of its own.
    write(std::string(254, ' ') + "country_ver 7\n");
    EXPECT_EQ(read(), 0);
    EXPECT_EQ(version, 7u);
}

// A FIFO, a folder or a device named vantrix.ini would hang the read or
// never end it: each is taken as no file at all.
TEST(ini_special_files, are_refused_like_a_missing_file)
{
    fileio_test::scratch_dir dir;
    for (const auto& bad : fileio_test::make_bad_inputs(dir, uint64_t{1} << 30, ".ini")) {
        uint32_t codes[PAD_CODE_COUNT] = {};
        uint32_t version = UNSET;
        EXPECT_EQ(read_vantrix_ini_file(bad.path.c_str(), codes, &version), 1) << bad.kind;
        EXPECT_EQ(version, UNSET) << bad.kind;
    }
}

}  // namespace
