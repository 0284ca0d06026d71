// Programs linked by the GNU m68k tools go through Baxtrel as S-records and
// must come out as objcopy's raw binary, padded, with only the header fields changed.
#include "test_support.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

struct program {
    const char* name;
    const char* srec;
    const char* bin;
    char record_type;  // the data records objcopy wrote
};

const program PROGRAMS[] = {
    {"below 64 KB", SMALL_SREC, SMALL_BIN, '1'},
    {"above 64 KB", LARGE_SREC, LARGE_BIN, '2'},
    {"32-bit addresses", SMALL_S3_SREC, SMALL_S3_BIN, '3'},
};

// The type of every data record in the file, so each row shows the reader one kind.
std::string data_record_types(const std::string& text)
{
    std::istringstream lines(text);
    std::string line, types;
    while (std::getline(lines, line))
        if (line.size() > 1 && line[0] == 'S' && line[1] >= '1' && line[1] <= '3' &&
            types.find(line[1]) == std::string::npos)
            types += line[1];
    return types;
}

bytes expected_rom(const program& p)
{
    bytes image = read_file(p.bin);
    return padded_output(with_header(image, image.size(), FIXED_COPYRIGHT, FIXED_SERIAL));
}

TEST(RoundTrip, LinkedProgramsMatchObjcopyBinary)
{
    for (const program& p : PROGRAMS) {
        SCOPED_TRACE(p.name);
        std::string text = read_text(p.srec);
        ASSERT_EQ(data_record_types(text), std::string(1, p.record_type));
        ASSERT_NE(text.find("\r\n"), std::string::npos);
        fileio_test::scratch_dir dir;
        write_file(dir / "prog.abs", text);
        run_result r = run({dir / "prog.abs"});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_TRUE(r.err.empty()) << r.err;
        bytes rom = read_file(dir / "prog.bin");
        bytes expected = expected_rom(p);
        ASSERT_EQ(rom.size(), expected.size());
        for (std::size_t i = 0; i < rom.size(); ++i)
            ASSERT_EQ(rom[i], expected[i]) << "offset " << i;
    }
}

// Junk records before an arming line must not reach the image.
TEST(RoundTrip, ArmingLineHidesWhatComesBefore)
{
    const program& p = PROGRAMS[0];
    std::string junk = srecord('1', 0, bytes(16, 0xEE)) + "\r\n" + srecord('2', 0x20000, {1}) + "\r\n";
    fileio_test::scratch_dir dir;
    write_file(dir / "prog.abs", junk + "$$\r\n" + read_text(p.srec));
    run_result r = run({dir / "prog.abs"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(read_file(dir / "prog.bin") == expected_rom(p));
}

}  // namespace
