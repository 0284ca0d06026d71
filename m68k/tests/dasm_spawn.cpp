/*
 * Runs a program to its end and returns its exit code with everything it wrote to standard output
 * and standard error. The output passes through two files in the process's scratch folder, which
 * are read and removed after the child has ended. Their names are fixed, so runs must follow one
 * another.
 */
#include "dasm_spawn.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

extern char **environ;

namespace {

std::string read_file(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

std::string dasm_temp_path(const std::string &name)
{
    // One folder for the process, made by its first test: ctest runs each
    // test in a process of its own.
    static const fileio_test::scratch_dir dir;
    return dir / name;
}

dasm_run_result dasm_run(const std::vector<std::string> &arguments)
{
    std::string out_path = dasm_temp_path("stdout");
    std::string err_path = dasm_temp_path("stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    // The argument array must end in a null pointer. Its other entries point into the caller's
    // strings, which outlive the call.
    argv.push_back(nullptr);

    // The exit code stays -1 if the program cannot be started or is ended by a signal.
    dasm_run_result result{-1, {}, {}};
    pid_t pid;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status))
            result.exit_code = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = read_file(out_path);
    result.err = read_file(err_path);
    std::remove(out_path.c_str());
    std::remove(err_path.c_str());
    return result;
}
