// Starting a program with chosen signal actions and streams, and ending it
// by a signal while it writes, for the tests that check that no temporary
// file outlives it and that a lost standard output fails it.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace fileio_test {

// Where a started program's standard output and error go, as open
// descriptors.
struct program_streams {
    int out = -1;  // -1: thrown away
    int err = -1;  // -1: where the output goes
};

// Starts `arguments` (the program first) with SIGINT, SIGTERM, SIGHUP and
// SIGPIPE at their default actions but those in `ignored` (as nohup starts
// a program), its input empty. The process, or -1.
pid_t start_program(const std::vector<std::string>& arguments, const std::vector<int>& ignored = {},
                    const program_streams& streams = {});

// Waits until a hidden file (an output's temporary) appears in `dir`, then
// sends `sig` to `child` and waits for it to end: for good, or for
// `patience_ms` when that is given. Its wait status; -1 when no temporary
// appeared within the time limit (it is then killed), `still_running` when
// it outlasted its patience.
constexpr int still_running = -2;
int interrupt_when_writing(pid_t child, const std::string& dir, int sig, int patience_ms = -1);

// The hidden files in `dir`.
std::vector<std::string> hidden_files(const std::string& dir);

}  // namespace fileio_test
