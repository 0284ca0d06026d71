/*
 * Builds one file system entry of each refused kind in a scratch folder and runs shell command
 * lines, capturing their output and exit status. run_program hands its text to the shell as it
 * stands, so paths go through quoted first.
 */
#include "bad_inputs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fileio_test {

std::vector<bad_input> make_bad_inputs(const scratch_dir& dir, uint64_t oversize_bytes,
                                       const std::string& suffix)
{
    const std::string folder = dir / ("folder" + suffix);
    const std::string fifo = dir / ("fifo" + suffix);
    const std::string device = dir / ("zero" + suffix);
    const std::string big = dir / ("big" + suffix);
    EXPECT_EQ(::mkdir(folder.c_str(), 0755), 0);
    EXPECT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    EXPECT_EQ(::symlink("/dev/zero", device.c_str()), 0);
    write_bytes(big, {});
    // Extending the empty file leaves a hole, so even gigabytes take next to no disk space.
    EXPECT_EQ(::truncate(big.c_str(), static_cast<off_t>(oversize_bytes)), 0);
    return {{"directory", folder}, {"FIFO", fifo}, {"device", device}, {"oversize", big}};
}

program_run run_program(const std::string& command_line)
{
    program_run run;
    const std::string command = "timeout 30 " + command_line + " 2>&1 </dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char chunk[4096];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
        run.output.append(chunk, n);
    const int status = ::pclose(pipe);
    // A shell killed by a signal gives -1, the same as a failed popen.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string quoted(const std::string& path)
{
    std::string out = "'";
    // A quote closes the string, adds an escaped quote and reopens it: a'b becomes 'a'\''b'.
    for (char c : path)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace fileio_test
