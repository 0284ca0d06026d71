// Inputs every program must refuse, made in a scratch folder of the test's
// own, for the tests of each program's command line.
#pragma once

#include "scratch_dir.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fileio_test {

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

}  // namespace fileio_test
