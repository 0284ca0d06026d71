/*
 * Finds a program, starts it without a shell and waits for it within a time limit. RunProgram
 * prepares the child's files and process group, spawns it and polls until it ends or the deadline
 * passes; in the second case the whole group is killed. The output goes through a file rather than
 * a pipe, so a child that writes a lot cannot block on its parent. That file is read back and
 * removed on each path that tried to start the program.
 */
#include "assembler_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "file_bytes.h"

extern char** environ;

namespace cadenzo {

namespace {

constexpr auto kPollPause = std::chrono::milliseconds(5);
constexpr char kNullDevice[] = "/dev/null";
// A wait status that reads as exit status 127.
constexpr int kLostChildStatus = 127 << 8;

bool IsExecutableFile(const std::string& path)
{
    // Directories can carry the execute bit too, so the file type is checked besides the
    // permission.
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// posix_spawn's file actions and attributes, released however the start ends.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

// The child gets an empty standard input, its output and errors in one
// file, its own process group (so a hang can be ended with everything it
// started) and a clear signal mask.
bool PrepareSpawn(SpawnSetup& s, const std::string& output_file)
{
    sigset_t none;
    sigemptyset(&none);
    // The actions run in this order in the child, so standard error is joined to standard output
    // after that has become the file. Group 0 makes the child's pid its group number, which
    // KillAndReap relies on. The attributes take effect only through the flags set last.
    return posix_spawn_file_actions_addopen(&s.actions, STDIN_FILENO, kNullDevice, O_RDONLY, 0) == 0 &&
           posix_spawn_file_actions_addopen(&s.actions, STDOUT_FILENO, output_file.c_str(),
                                            O_WRONLY | O_CREAT | O_TRUNC, 0600) == 0 &&
           posix_spawn_file_actions_adddup2(&s.actions, STDOUT_FILENO, STDERR_FILENO) == 0 &&
           posix_spawnattr_setpgroup(&s.attributes, 0) == 0 &&
           posix_spawnattr_setsigmask(&s.attributes, &none) == 0 &&
           posix_spawnattr_setflags(&s.attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK) == 0;
}

// Waits for `pid` until the deadline; true when it ended (status set).
bool WaitUntil(pid_t pid, std::chrono::steady_clock::time_point deadline, int& status)
{
    for (;;) {
        // Asked before the clock is read, so a child that has just ended counts as ended even when
        // the deadline has passed.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return true;
        // An interrupted call is no answer and is tried again after the pause.
        if (done < 0 && errno != EINTR) {
            status = kLostChildStatus;  // reaped elsewhere: count it as a failure
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(kPollPause);
    }
}

void KillAndReap(pid_t pid)
{
    // A negative pid addresses the whole process group, which includes helpers that the program
    // started.
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    int status = 0;
    // Waits until the killed child is collected, so that no zombie stays behind; a signal only
    // restarts the wait.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

std::string TakeOutput(const std::string& output_file, std::size_t max_output)
{
    const std::optional<FilePrefix> file = ReadFilePrefix(output_file, max_output);
    std::remove(output_file.c_str());
    return file ? std::string(file->bytes.begin(), file->bytes.end()) : std::string();
}

}  // namespace

std::string FindAssembler(const std::string& setting, const std::string& name)
{
    if (!setting.empty())
        return setting;
    const char* path = std::getenv("PATH");
    if (path == nullptr)
        return {};
    const std::string dirs(path);
    std::size_t start = 0;
    // With <= an empty entry at the very end is still visited. For ":/usr/bin", 9 characters long,
    // the passes give "." and "/usr/bin", then start is 10 and the loop ends.
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        // An empty entry in PATH means the current directory.
        const std::string dir = end > start ? dirs.substr(start, end - start) : ".";
        const std::string candidate = dir + "/" + name;
        if (IsExecutableFile(candidate))
            return candidate;
        start = end + 1;
    }
    return {};
}

std::vector<std::string> AssemblerArguments(const std::string& assembler, const std::string& object,
                                            const std::string& source)
{
    return {assembler, "-M", "-m68000", "--fatal-warnings", "-o", object, source};
}

RunResult RunProgram(const std::vector<std::string>& arguments, const std::string& output_file,
                     std::chrono::milliseconds time_limit, std::size_t max_output)
{
    RunResult result;
    // The result still says kRunNotStarted with exit status -1, its defaults.
    if (arguments.empty())
        return result;
    std::vector<char*> argv;
    // The pointers lead into the caller's strings, which stay unchanged until the spawn is done.
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    SpawnSetup setup;
    pid_t pid = 0;
    // posix_spawn does not search PATH, so argv[0] has to be a path already, as FindAssembler
    // returns it from its search.
    if (!PrepareSpawn(setup, output_file) ||
        posix_spawn(&pid, argv[0], &setup.actions, &setup.attributes, argv.data(), environ) != 0) {
        // A failed start may already have created the output file, so it is taken away here too.
        result.output = TakeOutput(output_file, max_output);
        return result;
    }
    int status = 0;
    if (!WaitUntil(pid, std::chrono::steady_clock::now() + time_limit, status)) {
        KillAndReap(pid);
        result.outcome = kRunTimedOut;
    } else if (WIFEXITED(status)) {
        result.outcome = kRunExited;
        result.exit_status = WEXITSTATUS(status);
    } else {
        result.outcome = kRunKilled;
    }
    // Also done after a timeout, so what the program wrote before it was killed is kept.
    result.output = TakeOutput(output_file, max_output);
    return result;
}

}  // namespace cadenzo
