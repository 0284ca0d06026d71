#include "interrupted_run.h"

#include "scratch_dir.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace fileio_test {

namespace {

constexpr auto start_limit = std::chrono::seconds(30);
constexpr auto poll_pause = std::chrono::milliseconds(5);
// The signals a started program gets at their default actions.
constexpr int default_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

int wait_for(pid_t child)
{
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return status;
}

}  // namespace

pid_t start_program(const std::vector<std::string>& arguments, const std::vector<int>& ignored,
                    const program_streams& streams)
{
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The test may itself run with a signal ignored (under nohup, say); an
    // ignored signal stays ignored in the child unless it is reset.
    sigset_t defaults, none;
    sigemptyset(&defaults);
    for (int sig : default_signals)
        if (std::find(ignored.begin(), ignored.end(), sig) == ignored.end())
            sigaddset(&defaults, sig);
    sigemptyset(&none);
    std::vector<struct sigaction> saved(ignored.size());
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    for (size_t i = 0; i < ignored.size(); ++i)
        ::sigaction(ignored[i], &ignore, &saved[i]);
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (streams.out >= 0)
        posix_spawn_file_actions_adddup2(&actions, streams.out, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, streams.err >= 0 ? streams.err : STDOUT_FILENO,
                                     STDERR_FILENO);
    pid_t child = -1;
    if (::posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), environ) != 0)
        child = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    for (size_t i = 0; i < ignored.size(); ++i)
        ::sigaction(ignored[i], &saved[i], nullptr);
    return child;
}

int interrupt_when_writing(pid_t child, const std::string& dir, int sig, int patience_ms)
{
    if (child < 0)
        return -1;
    const auto deadline = std::chrono::steady_clock::now() + start_limit;
    int status = 0;
    while (hidden_files(dir).empty()) {
        if (::waitpid(child, &status, WNOHANG) != 0)
            return -1;  // ended (or was reaped) before it wrote anything
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(child, SIGKILL);
            wait_for(child);
            return -1;
        }
        std::this_thread::sleep_for(poll_pause);
    }
    ::kill(child, sig);
    if (patience_ms < 0)
        return wait_for(child);
    std::this_thread::sleep_for(std::chrono::milliseconds(patience_ms));
    return ::waitpid(child, &status, WNOHANG) == child ? status : still_running;
}

std::vector<std::string> hidden_files(const std::string& dir)
{
    std::vector<std::string> hidden;
    for (const std::string& name : list_dir(dir))
        if (name[0] == '.')
            hidden.push_back(name);
    return hidden;
}

}  // namespace fileio_test
