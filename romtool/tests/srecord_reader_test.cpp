#include "rom_image.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

bytes counting(std::size_t n, std::uint8_t first)
{
    bytes data(n);
    for (std::size_t i = 0; i < n; ++i)
        data[i] = static_cast<std::uint8_t>(first + i);
    return data;
}

struct placement {
    std::uint32_t address;
    bytes data;
};

// `size` is one past the highest byte placed, not the number of bytes: single bytes at 0x10 and
// 0x20 give 0x21.
struct reader_case {
    const char* name;
    std::string text;
    std::size_t size;
    std::vector<placement> placed;       // every non-zero byte of the image
    std::vector<unsigned> warned_lines;  // lines named by a warning, in order
};

// Found by GoogleTest through the argument's namespace, so a failure shows the case name instead
// of a dump of the fields.
void PrintTo(const reader_case& c, std::ostream* os) { *os << c.name; }

// Lowers the hex digits but puts the capital S back, since only the digits are under test.
std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return "S" + text.substr(1);
}

// `record` with its last data byte made 0xBC, its checksum left as it was.
std::string with_last_data_bc(std::string record)
{
    record.replace(record.size() - 4, 2, "BC");
    return record;
}

// `record` with another last checksum digit.
std::string with_wrong_checksum(std::string record)
{
    record.back() = record.back() == '0' ? '1' : '0';
    return record;
}

std::vector<reader_case> reader_cases()
{
    const std::string AA = srecord('2', 0x0000, {0xAA});
    const std::string BB = srecord('2', 0x0010, {0xBB});
    const std::string CC = srecord('2', 0x0020, {0xCC});
    std::string long_line = std::string(1023, 'X') + srecord('2', 0x40, {0x44});
    // A record and blanks to the buffer's 1023 characters, and one more.
    const std::string fits = BB + std::string(1023 - BB.size(), ' ');
    const std::string flipped_data = with_last_data_bc(BB);
    return {
        {"sixteen bytes at zero",
         srecord('2', 0, counting(16, 1)) + "\n",
         16,
         {{0, counting(16, 1)}},
         {}},
        {"count with a letter first digit",
         srecord('2', 0x1000, counting(0xA4 - 4, 1)) + "\n",
         0x10A0,
         {{0x1000, counting(160, 1)}},
         {}},
        {"records before the arming line are ignored, a second one changes nothing",
         AA + "\n" + "S2FF\n" + "$$\n" + BB + "\n$$\n" + CC + "\n",
         0x21,
         {{0x10, {0xBB}}, {0x20, {0xCC}}},
         {}},
        {"CR LF line ends, and $$ with CR LF arms",
         AA + "\r\n$$\r\n" + BB + "\r\n",
         0x11,
         {{0x10, {0xBB}}},
         {}},
        {"other dollar lines do not arm", "$\n$abc\n" + AA + "\n", 1, {{0, {0xAA}}}, {}},
        {"a dollar and any one character arms, a longer dollar line before it does not",
         "$abc\n" + AA + "\n$x\n" + BB + "\n",
         0x11,
         {{0x10, {0xBB}}},
         {}},
        {"S1 and S3 records are taken, S0 S5 S9 are not",
         "S00600004844521B\n" + srecord('1', 0x1234, {0x11, 0x22}) + "\n" +
             srecord('3', 0x00123456, {0x33}) + "\nS5030001FB\n" + "S9030000FC\n",
         0x123457,
         {{0x1234, {0x11, 0x22}}, {0x123456, {0x33}}},
         {}},
        {"lower-case digits",
         lower(srecord('2', 0xABCDEF, {0xFE, 0xDC})) + "\n",
         0xABCDF1,
         {{0xABCDEF, {0xFE, 0xDC}}},
         {}},
        {"damaged records are skipped with one warning each",
         AA + "\nS1020000FD\nS2030000FC\nS30400000000\n" + "S2080000100102\n" + "S2050000100Z\n" +
             "S2G50000100102\n" + BB + "\n",
         0x11,
         {{0, {0xAA}}, {0x10, {0xBB}}},
         {2, 3, 4, 5, 6, 7}},
        {"bytes at or past 16 MB are dropped",
         srecord('3', 0x00FFFFFE, {1, 2, 3, 4}) + "\n" + srecord('3', 0x01000000, {5}) + "\n",
         0x1000000,
         {{0xFFFFFE, {1, 2}}},
         {}},
        {"an address near the top of 32 bits does not wrap",
         srecord('3', 0xFFFFFFFE, {1, 2, 3, 4}) + "\n",
         0,
         {},
         {}},
        {"a long line's tail is not a new line", long_line + "\nS2FF\n", 0, {}, {1, 2}},
        {"wrong checksums are taken with a warning",
         "$$\n" + flipped_data + "\n" + CC + "\n" + with_wrong_checksum(AA) + "\r\n",
         0x21,
         {{0, {0xAA}}, {0x10, {0xBC}}, {0x20, {0xCC}}},
         {2, 4}},
        {"a line of 1023 characters is whole, a longer one is read up to there",
         fits + "\r\n" + AA + fits + "\n" + with_wrong_checksum(CC) + fits + " \n",
         0x21,
         {{0, {0xAA}}, {0x10, {0xBB}}, {0x20, {0xCC}}},
         {2, 3, 3}},
    };
}

class SrecordReader : public testing::TestWithParam<reader_case> {};

TEST_P(SrecordReader, PlacesBytesAndWarns)
{
    const reader_case& c = GetParam();
    fileio_test::scratch_dir dir;
    std::string path = dir / "in.abs";
    write_file(path, c.text);
    rom_image image;
    std::ostringstream warnings;
    ASSERT_EQ(read_srecord_image(path, image, warnings), 1);
    EXPECT_EQ(image.size, c.size);
    bytes expected(SRECORD_BLOCK_SIZE, 0);
    for (const placement& p : c.placed)
        std::copy(p.data.begin(), p.data.end(), expected.begin() + p.address);
    ASSERT_EQ(image.block.size(), expected.size());
    EXPECT_TRUE(image.block == expected);

    std::istringstream lines(warnings.str());
    std::vector<std::string> said;
    for (std::string line; std::getline(lines, line);)
        said.push_back(line);
    if (!c.warned_lines.empty()) {
        // The last word counts the lines warned about.
        std::vector<unsigned> suspect = c.warned_lines;
        suspect.erase(std::unique(suspect.begin(), suspect.end()), suspect.end());
        ASSERT_FALSE(said.empty());
        EXPECT_EQ(said.back(), "Baxtrel: " + path + ": " + std::to_string(suspect.size()) + " suspect " +
                                   (suspect.size() == 1 ? "line" : "lines") + " in all");
        said.pop_back();
    }
    std::vector<unsigned> warned;
    for (const std::string& line : said) {
        EXPECT_NE(line.find(path), std::string::npos) << line;
        std::size_t at = line.find(" line ");
        ASSERT_NE(at, std::string::npos) << line;
        warned.push_back(static_cast<unsigned>(std::stoul(line.substr(at + 6))));
    }
    EXPECT_EQ(warned, c.warned_lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, SrecordReader, testing::ValuesIn(reader_cases()),
                         [](const testing::TestParamInfo<reader_case>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // the names must stay distinct after the replacement.
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST(SrecordReader, MissingFileGivesNothing)
{
    fileio_test::scratch_dir dir;
    rom_image image;
    std::ostringstream warnings;
    EXPECT_EQ(read_srecord_image(dir / "absent.abs", image, warnings), 0);
}

}  // namespace
