// Inputs every program must refuse, made in a scratch folder of the test's
// own, for the tests of each program's command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fileio_test {

// A folder unique to the test and the process, removed with its contents.
class scratch_dir {
public:
    scratch_dir();
    ~scratch_dir();
    scratch_dir(const scratch_dir&) = delete;
    scratch_dir& operator=(const scratch_dir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

struct bad_input {
    const char* kind;
    std::string path;
};

// A directory, a FIFO with no writer, /dev/zero (through a link, so that
// its name can carry `suffix`), and a sparse file of `oversize_bytes`
// (nothing is read from it if it is refused in time). Each name ends in
// `suffix`, for programs that go by the extension.
std::vector<bad_input> make_bad_inputs(const scratch_dir& dir, uint64_t oversize_bytes,
                                       const std::string& suffix = "");

void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> read_bytes(const std::string& path);
// A program's exit status and all it printed, run through the shell with a
// time limit so that a program that waits on a FIFO fails the test (status
// 124) instead of stalling it.
struct program_run {
    int status = -1;
    std::string output;
};
program_run run_program(const std::string& command_line);

// Quotes a path for the shell.
std::string quoted(const std::string& path);

// The names in a folder, sorted.
std::vector<std::string> list_dir(const std::string& path);

}  // namespace fileio_test
