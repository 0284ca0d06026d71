// One run of the outside assembler, started with an argument vector (no
// shell), waited for with a time limit.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace cadenzo {

inline constexpr char kAssemblerName[] = "m68k-linux-gnu-as";
inline constexpr std::chrono::milliseconds kAssemblerTimeLimit{30000};
// At most this much of the assembler's error output is kept.
inline constexpr std::size_t kMaxErrorOutput = 16384;

// `setting` when it is not empty, else the first executable `name` in the
// directories of PATH; empty when there is none.
std::string FindAssembler(const std::string& setting, const std::string& name = kAssemblerName);

// -M -m68000 --fatal-warnings -o OBJECT SOURCE, after the program itself.
std::vector<std::string> AssemblerArguments(const std::string& assembler, const std::string& object,
                                            const std::string& source);

enum RunOutcome : int {
    kRunExited = 0,  // the program ended by itself; see exit_status
    kRunNotStarted = 1,
    kRunTimedOut = 2,  // killed after the time limit
    kRunKilled = 3,    // ended by a signal
};

struct RunResult {
    RunOutcome outcome = kRunNotStarted;
    int exit_status = -1;
    std::string output;  // what it wrote to its standard output and error
};

// Runs arguments[0] with `arguments`, its standard input empty and its
// standard output and error gathered in `output_file`, which is removed
// afterwards. A program still running after `time_limit` is killed with
// its process group. At most `max_output` bytes of the output are kept.
RunResult RunProgram(const std::vector<std::string>& arguments, const std::string& output_file,
                     std::chrono::milliseconds time_limit, std::size_t max_output = kMaxErrorOutput);

}  // namespace cadenzo
