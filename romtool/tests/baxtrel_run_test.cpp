#include "bad_inputs.h"
#include "rom_header.h"
#include "rom_image.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;

constexpr const char* USAGE = "Usage:Baxtrel filename.abs\n";
constexpr const char* READ_ERROR = "File not found or create error!!!";

// Mixing in the second byte of the index makes neighbouring 256-byte pages differ: offset 0 holds
// 0x00 and offset 0x100 holds 0x01. A block copied to the wrong page therefore shows up in a
// comparison.
bytes pattern(std::size_t size)
{
    bytes data(size);
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<std::uint8_t>(i ^ (i >> 8));
    return data;
}

TEST(BaxtrelRun, WithoutArgumentPrintsUsage)
{
    run_result r = run({});
    EXPECT_EQ(r.code, 1);
    std::string usage = USAGE;
    // Strictly greater, because the banner must precede the usage text; it also keeps the
    // subtractions below from wrapping around.
    ASSERT_GT(r.out.size(), usage.size());
    EXPECT_EQ(r.out.substr(r.out.size() - usage.size()), usage);
    EXPECT_EQ(r.out[r.out.size() - usage.size() - 1], '\n') << "the banner's lines come first";
    EXPECT_TRUE(r.err.empty());
}

// Gets the banner by running without arguments and cutting the usage text off the end. It relies
// on the output ending with USAGE, which WithoutArgumentPrintsUsage checks.
std::string banner()
{
    std::string out = run({}).out;
    return out.substr(0, out.size() - std::string(USAGE).size());
}

// Raw images without the placeholder come out unchanged, with zeros to the
// next multiple of 4 and 0xFF to whole megabytes.
TEST(BaxtrelRun, RawImagesArePaddedToWholeMegabytes)
{
    // One size below a megabyte that is no multiple of 4, one exact megabyte that must not grow,
    // and one a byte over: 0x100001 gets zeros to 0x100004 and then 0xFF to 0x200000.
    const std::size_t sizes[] = {5, 0x100000, 0x100001};
    for (std::size_t size : sizes) {
        fileio_test::scratch_dir dir;
        bytes input = pattern(size);
        write_file(dir / "game.img", input);
        // The second argument must change nothing: the run still succeeds and the result still
        // goes to game.bin.
        run_result r = run({dir / "game.img", "ignored"});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_TRUE(r.err.empty()) << r.err;
        EXPECT_EQ(r.out, banner()) << "nothing printed but the banner";
        bytes output = read_file(dir / "game.bin");
        EXPECT_EQ(output.size(), size > 0x100000 ? 0x200000u : 0x100000u) << size;
        EXPECT_TRUE(output == padded_output(input)) << size;
    }
}

TEST(BaxtrelRun, OneRecordAtZeroGivesOneMegabyte)
{
    fileio_test::scratch_dir dir;
    bytes data{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    write_file(dir / "one.abs", srecord('2', 0, data) + "\n");
    run_result r = run({dir / "one.abs"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(read_file(dir / "one.bin") == padded_output(data));
    // The full listing also proves that no backup or temporary file stays behind.
    EXPECT_EQ(fileio_test::list_dir(dir.path()), (std::vector<std::string>{"one.abs", "one.bin"}));
}

// Stored programs may carry wrong checksums: the record is built all the same.
TEST(BaxtrelRun, AFlippedDigitIsTakenWithAWarning)
{
    fileio_test::scratch_dir dir;
    std::string record = srecord('2', 0, {0x12, 0x34});
    record[record.size() - 3] = '5';  // 0x35, the checksum left for 0x34
    write_file(dir / "one.abs", "S00600004844521B\n" + record + "\n");
    run_result r = run({dir / "one.abs"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(read_file(dir / "one.bin") == padded_output({0x12, 0x35}));
    const std::string path = dir / "one.abs";
    EXPECT_EQ(r.err, "Baxtrel: " + path +
                         " line 2: wrong S-record checksum, record taken as it reads\n" +
                         "Baxtrel: " + path + ": 1 suspect line in all\n");
}

TEST(BaxtrelRun, PlaceholderImageGetsItsHeader)
{
    fileio_test::scratch_dir dir;
    bytes input = placeholder_image(0x1001);
    write_file(dir / "game.rom", input);
    ASSERT_EQ(run({dir / "game.rom"}).code, 0);
    bytes output = read_file(dir / "game.bin");
    EXPECT_TRUE(output == padded_output(with_header(input, 0x1001, FIXED_COPYRIGHT, FIXED_SERIAL)));
    // The entry 0x200 was copied from offset 0x120. The length 0x1001 rounds up to 0x1004, and the
    // address of the last long word, 0x1000, is stored at 0x1A4.
    EXPECT_EQ(get_be32(output.data() + 4), 0x200u);
    EXPECT_EQ(get_be32(output.data() + 0x1A4), 0x1000u);
}

// Only the last extension is replaced, so v1.2.abs gives v1.2.bin. The .abs extension selects
// S-record reading in either case, while other names are read as raw bytes, .s19 included. An
// input ending in .BIN gets a backup although prog.bin is a different file, which needs a file
// system that tells upper from lower case.
TEST(BaxtrelRun, OutputNamesAndInputKinds)
{
    struct row {
        const char* input;
        bool srecord;
        const char* output;
        std::vector<std::string> after;  // the scratch directory afterwards
    };
    const row rows[] = {
        {"prog", false, "prog.bin", {"prog", "prog.bin"}},
        {"prog.s19", false, "prog.bin", {"prog.bin", "prog.s19"}},
        {"prog.ABS", true, "prog.bin", {"prog.ABS", "prog.bin"}},
        {"prog.BIN", false, "prog.bin", {"prog.BIN", "prog.bak", "prog.bin"}},
        {"v1.2.abs", true, "v1.2.bin", {"v1.2.abs", "v1.2.bin"}},
    };
    for (const row& r : rows) {
        fileio_test::scratch_dir dir;
        bytes data{0x4E, 0x75, 0x4E, 0x71};
        if (r.srecord)
            write_file(dir / r.input, srecord('1', 0, data) + "\r\n");
        else
            write_file(dir / r.input, data);
        ASSERT_EQ(run({dir / r.input}).code, 0) << r.input;
        EXPECT_EQ(fileio_test::list_dir(dir.path()), r.after) << r.input;
        // Both kinds of input carry the same four bytes at address 0, so one expected image serves
        // every row.
        EXPECT_TRUE(read_file(dir / r.output) == padded_output(data)) << r.input;
    }
}

// The extension has to be looked for in the file name alone. A search for the last dot in the
// whole path would find the one in v1.0 and write v1.bin beside the directory.
TEST(BaxtrelRun, DotInDirectoryIsNoExtension)
{
    fileio_test::scratch_dir dir;
    fs::create_directory(dir / "v1.0");
    write_file(dir / "v1.0/prog", bytes{1, 2, 3, 4});
    ASSERT_EQ(run({dir / "v1.0/prog"}).code, 0);
    EXPECT_TRUE(fs::exists(dir / "v1.0/prog.bin"));
}

TEST(BaxtrelRun, BinInputIsBackedUpThenReplaced)
{
    fileio_test::scratch_dir dir;
    bytes input = placeholder_image(0x300);
    write_file(dir / "game.bin", input);
    // An existing backup is replaced by the new one, not kept and not treated as an error.
    write_file(dir / "game.bak", std::string("an older backup"));
    run_result r = run({dir / "game.bin"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(read_file(dir / "game.bak") == input);
    EXPECT_TRUE(read_file(dir / "game.bin") ==
                padded_output(with_header(input, 0x300, FIXED_COPYRIGHT, FIXED_SERIAL)));
}

TEST(BaxtrelRun, FailedBackupLeavesTheInput)
{
    fileio_test::scratch_dir dir;
    bytes input = placeholder_image(0x300);
    write_file(dir / "game.bin", input);
    fs::create_directory(dir / "game.bak");
    // The file inside makes the directory non-empty, so it can be neither replaced by a file nor
    // removed by a plain delete, and the backup must fail.
    write_file(dir / "game.bak/keep", std::string("x"));
    run_result r = run({dir / "game.bin"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("game.bak"), std::string::npos) << r.err;
    // The backup comes before the output is written, so when it fails the input is still intact
    // under its own name.
    EXPECT_TRUE(read_file(dir / "game.bin") == input);
    EXPECT_EQ(fileio_test::list_dir(dir.path()), (std::vector<std::string>{"game.bak", "game.bin"}));
}

// The output's place is taken by a directory, so the image cannot be put
// there: a message, exit code 1 and no temporary file left behind.
TEST(BaxtrelRun, OutputThatCannotBeWrittenFails)
{
    fileio_test::scratch_dir dir;
    write_file(dir / "prog.abs", srecord('1', 0, {1, 2}) + "\n");
    fs::create_directory(dir / "prog.bin");
    write_file(dir / "prog.bin/keep", std::string("x"));
    run_result r = run({dir / "prog.abs"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("prog.bin"), std::string::npos) << r.err;
    EXPECT_EQ(fileio_test::list_dir(dir.path()), (std::vector<std::string>{"prog.abs", "prog.bin"}));
}

// Three ways to end up with no bytes: records that carry no data, a data record cancelled by the
// $$ line after it, and a file of length zero. Each must name the input in the error and write
// nothing.
TEST(BaxtrelRun, InputWithoutImageBytesFails)
{
    const char* inputs[][2] = {
        {"header.abs", "S00600004844521B\r\nS9030000FC\r\n"},
        {"armed.abs", "S2050000100102E7\n$$\n"},
        {"empty.img", ""},
    };
    for (const auto& [name, text] : inputs) {
        fileio_test::scratch_dir dir;
        write_file(dir / name, std::string(text));
        run_result r = run({dir / name});
        EXPECT_EQ(r.code, 1) << name;
        EXPECT_NE(r.err.find(name), std::string::npos) << r.err;
        EXPECT_EQ(fileio_test::list_dir(dir.path()).size(), 1u) << name << ": no output file";
    }
}

TEST(BaxtrelRun, UnreadableInputFails)
{
    const char* inputs[] = {"absent.abs", "absent.bin", "folder.img"};
    for (const char* name : inputs) {
        fileio_test::scratch_dir dir;
        // Made in every round, not just for the folder.img row, so that the same listing is
        // expected for all three names. For absent.bin it also shows that no backup was started.
        fs::create_directory(dir / "folder.img");
        run_result r = run({dir / name});
        EXPECT_EQ(r.code, 1) << name;
        // Guards the subtraction in the next line, which would wrap around on a shorter output.
        ASSERT_GE(r.out.size(), std::string(READ_ERROR).size());
        EXPECT_EQ(r.out.substr(r.out.size() - std::string(READ_ERROR).size()), READ_ERROR) << name;
        EXPECT_EQ(fileio_test::list_dir(dir.path()), (std::vector<std::string>{"folder.img"})) << name;
    }
}

// Inputs that are no regular file, or larger than an image can be, are
// refused before they are read, as unreadable inputs.
TEST(BaxtrelRun, RefusesInputsThatAreNoRegularFileOrTooLarge)
{
    // Each suffix takes the limit of its own reader plus one byte. The .bin row is there besides
    // .img because that name also goes through the backup step.
    const struct {
        const char* suffix;
        std::uint64_t oversize;
    } kinds[] = {
        {".abs", SRECORD_FILE_MAX + 1}, {".img", RAW_IMAGE_MAX + 1}, {".bin", RAW_IMAGE_MAX + 1}};
    for (const auto& kind : kinds) {
        fileio_test::scratch_dir dir;
        const auto bad_inputs = fileio_test::make_bad_inputs(dir, kind.oversize, kind.suffix);
        // Taken after the bad inputs are made, so any difference at the end comes from the runs.
        const std::vector<std::string> before = fileio_test::list_dir(dir.path());
        for (const auto& bad : bad_inputs) {
            run_result r = run({bad.path});
            EXPECT_EQ(r.code, 1) << bad.kind << kind.suffix;
            EXPECT_EQ(r.out.substr(r.out.size() - std::string(READ_ERROR).size()), READ_ERROR)
                << bad.kind;
            EXPECT_NE(r.err.find(bad.path), std::string::npos) << r.err;
        }
        EXPECT_EQ(fileio_test::list_dir(dir.path()), before) << kind.suffix << ": nothing written";
    }
}

// The backup is written whole or not at all, and put in place only with
// the image: a write that fails half-way (the file size limit stands in for
// a full disk), in the backup or in the image after it, keeps the older
// backup.
TEST(BaxtrelRun, FailedBackupOrImageKeepsTheOlderBackup)
{
    const struct {
        std::size_t input_size;
        const char* failed;
    } cases[] = {{0x30000, "game.bak"}, {0x300, "game.bin"}};
    for (const auto& c : cases) {
        fileio_test::scratch_dir dir;
        const bytes input = placeholder_image(c.input_size);
        write_file(dir / "game.bin", input);
        write_file(dir / "game.bak", std::string("an older backup"));
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        small.rlim_cur = 0x10000;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        run_result r = run({dir / "game.bin"});
        setrlimit(RLIMIT_FSIZE, &saved);
        EXPECT_EQ(r.code, 1) << c.failed;
        EXPECT_NE(r.err.find(c.failed), std::string::npos) << r.err;
        EXPECT_EQ(read_text(dir / "game.bak"), "an older backup") << c.failed;
        EXPECT_TRUE(read_file(dir / "game.bin") == input) << c.failed;
        EXPECT_EQ(fileio_test::list_dir(dir.path()), (std::vector<std::string>{"game.bak", "game.bin"}));
    }
}

// An output that is the input under another name is refused.
TEST(BaxtrelRun, OutputThatIsTheInputIsRefused)
{
    fileio_test::scratch_dir dir;
    const bytes input = pattern(16);
    write_file(dir / "prog.img", input);
    // The two names differ but lead to one file, so comparing path strings would not notice that
    // the output overwrites the input.
    fs::create_symlink(dir / "prog.img", dir / "prog.bin");
    run_result r = run({dir / "prog.img"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("would replace the input"), std::string::npos) << r.err;
    EXPECT_TRUE(read_file(dir / "prog.img") == input);
}

}  // namespace
