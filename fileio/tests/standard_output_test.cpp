// Every command-line program that writes to standard output fails, with a
// message, when what it writes cannot get there: on a full disk, and on a
// pipe whose reader has gone (killed by SIGPIPE, or told EPIPE when that
// signal is ignored).
#include "interrupted_run.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using fileio_test::scratch_dir;

enum class lost_output { none, full_disk, closed_pipe, closed_pipe_ignored };

struct outcome {
    int status = -1;  // the exit code, or -1 when killed
    int signal = 0;   // the signal that killed the program
    std::string out;  // what got through, for lost_output::none
    std::string err;
};

std::string read_text(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Standard output: a file, /dev/full, or a pipe whose read end is closed
// before the program starts.
int open_output(lost_output how, const std::string& path)
{
    if (how == lost_output::none)
        return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (how == lost_output::full_disk)
        return ::open("/dev/full", O_WRONLY);
    int ends[2];
    if (::pipe(ends) != 0)
        return -1;
    ::close(ends[0]);
    return ends[1];
}

outcome run(const std::vector<std::string>& arguments, lost_output how, const scratch_dir& dir)
{
    outcome result;
    const std::string out_path = dir / "stdout";
    const std::string err_path = dir / "stderr";
    const int out_fd = open_output(how, out_path);
    const int err_fd = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out_fd < 0 || err_fd < 0)
        return result;
    const std::vector<int> ignored =
        how == lost_output::closed_pipe_ignored ? std::vector<int>{SIGPIPE} : std::vector<int>{};
    const pid_t pid = fileio_test::start_program(arguments, ignored, {out_fd, err_fd});
    ::close(out_fd);
    ::close(err_fd);
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid) {
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    if (how == lost_output::none)
        result.out = read_text(out_path);
    result.err = read_text(err_path);
    return result;
}

struct program_case {
    std::vector<std::string> arguments;  // the program first
    int failure;                         // its exit code when the output is lost
};

std::vector<program_case> programs(const scratch_dir& dir)
{
    const std::string code = dir / "code.bin";
    std::ofstream(code, std::ios::binary) << std::string("\x4E\x71\x4E\x71\x4E\x75", 6);
    // Far more lines than one buffer holds: the writes fail while it runs.
    const std::string long_code = dir / "nops.bin";
    std::ofstream(long_code, std::ios::binary) << std::string(0x10000, '\0');
    // LD C,9; LD DE,text; CALL 5; JP 0; text: "hi$"
    const std::string com = dir / "hi.com";
    std::ofstream(com, std::ios::binary)
        << std::string("\x0E\x09\x11\x0B\x01\xCD\x05\x00\xC3\x00\x00hi$", 14);
    const std::string rom = dir / "rom.raw";
    std::ofstream(rom, std::ios::binary) << std::string(0x400, '\0');
    return {
        {{M68K_DASM, code}, 1},
        {{M68K_DASM, long_code}, 1},
        {{Z80_CPM, com}, 1},
        {{VANTRIX_HEADLESS, rom, "--frames", "1"}, 1},
        {{M68K_VECTORS, std::string(M68K_VECTOR_DIR) + "/NOP.json.bin"}, 2},
        {{BAXTREL, rom}, 1},
    };
}

TEST(StandardOutput, EveryProgramFailsWhenItsOutputIsLost)
{
    const scratch_dir dir;
    for (const program_case& program : programs(dir)) {
        const std::string& name = program.arguments[0];
        const outcome written = run(program.arguments, lost_output::none, dir);
        ASSERT_EQ(written.status, 0) << name << ": " << written.err;
        ASSERT_FALSE(written.out.empty()) << name << " has nothing to lose";

        const struct {
            lost_output how;
            int error;
        } reported[] = {{lost_output::full_disk, ENOSPC}, {lost_output::closed_pipe_ignored, EPIPE}};
        for (const auto& lost : reported) {
            const outcome failed = run(program.arguments, lost.how, dir);
            EXPECT_EQ(failed.status, program.failure) << name << ": " << failed.err;
            const std::string message =
                "cannot write standard output: " + std::string(std::strerror(lost.error));
            EXPECT_NE(failed.err.find(message), std::string::npos) << name << ": " << failed.err;
        }

        // Killed by the signal, or a program that handles it ends with a failure.
        const outcome killed = run(program.arguments, lost_output::closed_pipe, dir);
        EXPECT_TRUE(killed.signal == SIGPIPE || killed.status > 0)
            << name << ": exit " << killed.status << ", signal " << killed.signal << ", " << killed.err;
    }
}

// A run that fails replaces nothing: the outputs of a run whose standard
// output was lost stay as they were.
TEST(StandardOutput, ALostOutputLeavesTheFilesAsTheyWere)
{
    const scratch_dir dir;
    const std::string rom = dir / "rom.raw";
    std::ofstream(rom, std::ios::binary) << std::string(0x400, '\0');
    const std::string keep = dir / "keep.bin";
    std::ofstream(keep, std::ios::binary) << "old";
    const std::vector<std::string> runs[] = {
        {VANTRIX_HEADLESS, rom, "--frames", "1", "--wram", keep},
        {BAXTREL, rom},
    };
    for (const std::vector<std::string>& arguments : runs) {
        const outcome failed = run(arguments, lost_output::full_disk, dir);
        EXPECT_EQ(failed.status, 1) << arguments[0] << ": " << failed.err;
        EXPECT_EQ(read_text(keep), "old") << arguments[0];
        EXPECT_FALSE(std::ifstream(dir / "rom.bin")) << arguments[0];
    }
}

}  // namespace
