// vantrix_headless refuses inputs it cannot use and never loses a file: the
// ROM, an older output, or one output to another.
#include "bad_inputs.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "md_machine.h"

namespace {

using fileio_test::quoted;
using fileio_test::read_bytes;
using fileio_test::run_program;

std::string headless(const std::string& arguments)
{
    return std::string(HEADLESS_PROGRAM) + " " + arguments;
}

TEST(headless_files, RefusesRomsThatAreNoRegularFileOrLargerThanCartridgeSpace)
{
    fileio_test::scratch_dir dir;
    for (const auto& bad : fileio_test::make_bad_inputs(dir, MD_CART_SPACE_END + 1)) {
        const auto run = run_program(headless(quoted(bad.path) + " --frames 1"));
        EXPECT_EQ(run.status, 1) << bad.kind << ": " << run.output;
        EXPECT_NE(run.output.find("cannot read ROM " + bad.path), std::string::npos) << run.output;
    }
}

TEST(headless_files, RefusesAnOutputThatNamesTheRomOrAnotherOutput)
{
    fileio_test::scratch_dir dir;
    const std::string rom = dir / "hello.bin";
    const std::vector<uint8_t> image = read_bytes(EXAMPLE_ROM);
    fileio_test::write_bytes(rom, image);
    const struct {
        const char* what;
        std::string options;
    } cases[] = {
        {"--wram names the ROM", "--wram " + quoted(rom)},
        {"--picture names the ROM by another path", "--picture " + quoted(dir.path() + "/./hello.bin")},
        {"--vram and --cram name one new file",
         "--vram " + quoted(dir / "x") + " --cram " + quoted(dir / "x")},
    };
    for (const auto& c : cases) {
        const auto run = run_program(headless(quoted(rom) + " --frames 1 " + c.options));
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_NE(run.output.find("vantrix_headless: "), std::string::npos) << run.output;
        EXPECT_EQ(read_bytes(rom), image) << c.what;
    }
    EXPECT_EQ(fileio_test::list_dir(dir.path()), std::vector<std::string>{"hello.bin"});
}

// A relative spelling of the same new file is the same file too.
TEST(headless_files, RefusesOneNewFileByTwoNames)
{
    fileio_test::scratch_dir dir;
    fileio_test::write_bytes(dir / "hello.bin", read_bytes(EXAMPLE_ROM));
    ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0755), 0);
    const char* const pairs[][2] = {{"a.bin", "./a.bin"}, {"sub/../c.bin", "c.bin"}};
    for (const auto& [first, second] : pairs) {
        const auto run = run_program(
            "env -C " + quoted(dir.path()) + " " +
            headless(std::string("hello.bin --frames 1 --wram ") + first + " --vram " + second));
        EXPECT_EQ(run.status, 1) << first << " " << second << ": " << run.output;
        EXPECT_NE(run.output.find("named for two outputs"), std::string::npos) << run.output;
    }
    EXPECT_EQ(fileio_test::list_dir(dir.path()), (std::vector<std::string>{"hello.bin", "sub"}));
}

TEST(headless_files, AnOutputThatCannotBeWrittenLeavesTheOlderOneAndFails)
{
    fileio_test::scratch_dir dir;
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    fileio_test::write_bytes(dir / "out.wav", old);
    const auto run =
        run_program(headless(quoted(EXAMPLE_ROM) + " --frames 1 --wram " + quoted(dir / "none/w.bin") +
                             " --wav " + quoted(dir / "out.wav")));
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(dir / "none/w.bin"), std::string::npos) << run.output;
    // The sound itself was fine and replaced the older file whole.
    EXPECT_EQ(read_bytes(dir / "out.wav").size(), 44u + 368 * 4);
    EXPECT_EQ(fileio_test::list_dir(dir.path()), std::vector<std::string>{"out.wav"});
}

}  // namespace
