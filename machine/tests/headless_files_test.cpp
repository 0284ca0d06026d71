// vantrix_headless refuses inputs it cannot use and never loses a file: the
// ROM, an older output, or one output to another, not even when a signal
// ends it.
#include "bad_inputs.h"
#include "interrupted_run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>

#include "md_machine.h"

namespace {

using fileio_test::quoted;
using fileio_test::read_bytes;
using fileio_test::run_program;

std::string headless(const std::string& arguments)
{
    // The arguments go into the command line as they are, so callers pass each path through
    // quoted().
    return std::string(HEADLESS_PROGRAM) + " " + arguments;
}

TEST(headless_files, RefusesRomsThatAreNoRegularFileOrLargerThanCartridgeSpace)
{
    fileio_test::scratch_dir dir;
    // One byte more than cartridge space is the smallest size that has to be refused.
    for (const auto& bad : fileio_test::make_bad_inputs(dir, MD_CART_SPACE_END + 1)) {
        const auto run = run_program(headless(quoted(bad.path) + " --frames 1"));
        EXPECT_EQ(run.status, 1) << bad.kind << ": " << run.output;
        EXPECT_NE(run.output.find("cannot read ROM " + bad.path), std::string::npos) << run.output;
    }
}

TEST(headless_files, RefusesAnOutputThatNamesTheRomOrAnotherOutput)
{
    fileio_test::scratch_dir dir;
    // The test works on a copy, since a run that failed to refuse would overwrite the ROM it was
    // given.
    const std::string rom = dir / "hello.bin";
    const std::vector<uint8_t> image = read_bytes(EXAMPLE_ROM);
    fileio_test::write_bytes(rom, image);
    // The second case spells the ROM's path differently, so comparing the text of the paths is not
    // enough. In the third the shared file does not exist yet, so there is nothing on disk to
    // compare.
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
    // Neither x nor a partial file is left, so the refusal comes before any output is created.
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

// A run that fails replaces no file, not even those it could write.
TEST(headless_files, AnOutputThatCannotBeMadeFailsTheRunBeforeItReplacesAnything)
{
    fileio_test::scratch_dir dir;
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    fileio_test::write_bytes(dir / "keep.bin", old);
    fileio_test::write_bytes(dir / "out.wav", old);
    const auto run = run_program(
        headless(quoted(EXAMPLE_ROM) + " --frames 1 --wram " + quoted(dir / "keep.bin") + " --wav " +
                 quoted(dir / "out.wav") + " --picture " + quoted(dir / "none/p.bmp")));
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(dir / "none/p.bmp"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("frames 1"), std::string::npos)
        << "refused before the run: " << run.output;
    EXPECT_EQ(read_bytes(dir / "keep.bin"), old);
    EXPECT_EQ(read_bytes(dir / "out.wav"), old);
    EXPECT_EQ(fileio_test::list_dir(dir.path()), (std::vector<std::string>{"keep.bin", "out.wav"}));
}

// Ended by a signal while it writes its sound, it leaves no temporary
// file, replaces nothing and ends as the signal ends a program.
TEST(headless_files, ASignalRemovesTheTemporariesAndEndsTheRun)
{
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        fileio_test::scratch_dir dir;
        const std::vector<uint8_t> old = {'o', 'l', 'd'};
        fileio_test::write_bytes(dir / "w.bin", old);
        const pid_t child =
            fileio_test::start_program({HEADLESS_PROGRAM, EXAMPLE_ROM, "--frames", "1000000", "--wav",
                                        dir / "s.wav", "--wram", dir / "w.bin"});
        const int status = fileio_test::interrupt_when_writing(child, dir.path(), sig);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << sig << ": status " << status;
        EXPECT_EQ(fileio_test::list_dir(dir.path()), std::vector<std::string>{"w.bin"}) << sig;
        EXPECT_EQ(read_bytes(dir / "w.bin"), old) << sig;
    }
}

// Started with SIGHUP ignored, as nohup starts it, the run goes on after
// one; SIGTERM still ends it cleanly.
TEST(headless_files, AnIgnoredSignalStaysIgnored)
{
    fileio_test::scratch_dir dir;
    const pid_t child = fileio_test::start_program(
        {HEADLESS_PROGRAM, EXAMPLE_ROM, "--frames", "1000000", "--wav", dir / "s.wav"}, {SIGHUP});
    const int hup = fileio_test::interrupt_when_writing(child, dir.path(), SIGHUP, 200);
    EXPECT_EQ(hup, fileio_test::still_running);
    EXPECT_EQ(fileio_test::hidden_files(dir.path()).size(), 1u);
    const int status = fileio_test::interrupt_when_writing(child, dir.path(), SIGTERM);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
    EXPECT_EQ(fileio_test::list_dir(dir.path()), std::vector<std::string>{});
}

}  // namespace
