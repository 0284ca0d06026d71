// Outputs go to a temporary file in the target's own folder (so the rename
// stays on one file system) and replace the target only when complete. The
// folder is opened once and every step works in it, so the temporary and
// its rename stay together even if the folder is renamed meanwhile.
#include "fileio.h"
#include "output_path.h"
#include "pending_temps.h"

#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace fileio {

namespace {

constexpr int temp_attempts = 100;
constexpr mode_t permission_bits = 0777;
constexpr unsigned char utf8_continuation_mask = 0xC0;
constexpr unsigned char utf8_continuation = 0x80;

std::string system_message(const std::string& path, const char* what)
{
    return path + ": " + what + ": " + std::strerror(errno);
}

// The longest name the folder's file system takes.
size_t name_limit(int folder)
{
    const long limit = ::fpathconf(folder, _PC_NAME_MAX);
    return limit > 0 && limit < NAME_MAX ? static_cast<size_t>(limit) : NAME_MAX;
}

// At most `room` bytes of `name`, never half a UTF-8 character.
std::string cut(const std::string& name, size_t room)
{
    if (name.size() <= room)
        return name;
    size_t end = room;
    while (end > 0 &&
           (static_cast<unsigned char>(name[end]) & utf8_continuation_mask) == utf8_continuation)
        --end;
    return name.substr(0, end);
}

// A hidden temporary name for `name`, another on each call. The tag makes
// it unique, so a long name is cut to keep the temporary's within `limit`:
// any name the folder takes can be an output.
std::string temp_name(const std::string& name, size_t limit)
{
    static std::atomic<uint64_t> serial{std::random_device{}()};
    char tag[40];
    std::snprintf(tag, sizeof tag, ".%ld.%" PRIx64, static_cast<long>(::getpid()), serial++);
    const size_t fixed = 1 + std::strlen(tag);  // the leading dot and the tag
    return "." + cut(name, limit > fixed ? limit - fixed : 0) + tag;
}

// Created with 0666 so the umask gives the usual mode (mkstemp would give
// 0600, and reading the umask means changing it, which races other threads).
// Each name is listed before its file is made, so no signal can come while
// a temporary exists that the list does not hold.
bool create_temp(output_file& out)
{
    const size_t limit = name_limit(out.folder);
    for (int attempt = 0; attempt < temp_attempts; ++attempt) {
        out.temp = temp_name(out.name, limit);
        out.entry = pending_add(out.folder, out.temp.c_str());
        if (out.entry < 0) {
            errno = EMFILE;
            return false;
        }
        out.fd = ::openat(out.folder, out.temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (out.fd >= 0)
            return true;
        const int error = errno;
        pending_remove(out.entry);
        out.entry = -1;
        out.temp.clear();
        errno = error;
        if (error != EEXIST)
            return false;
    }
    return false;
}

void fail(output_file& out, const char* what)
{
    if (out.state)
        out.state = failure(system_message(out.path, what));
}

void close_temp(output_file& out)
{
    if (out.fd >= 0 && ::close(out.fd) != 0)
        fail(out, "cannot write");
    out.fd = -1;
}

// The folder stays open while a signal handler may still be using it.
void release_folder(output_file& out)
{
    const bool released = pending_remove(out.entry);
    out.entry = -1;
    if (out.folder >= 0 && released)
        ::close(out.folder);
    out.folder = -1;
}

// Looks at the target as it is now: a regular file or nothing may be
// replaced. True when it exists, with its status in `st`.
bool look_at_target(output_file& out, struct stat& st)
{
    if (::fstatat(out.folder, out.name.c_str(), &st, 0) != 0)
        return false;
    if (!S_ISREG(st.st_mode) && out.state)
        out.state = failure(out.path + ": exists and is not a regular file, not replaced");
    return true;
}

result begin_in_folder(output_file& out)
{
    struct stat st {};
    const bool exists = look_at_target(out, st);
    if (!out.state)
        return out.state;
    if (!create_temp(out))
        return out.state = failure(system_message(out.path, "cannot create"));
    // A replaced file keeps its permission bits, set before anything is
    // written so that its data is never open to more than it was.
    if (exists)
        ::fchmod(out.fd, st.st_mode & permission_bits);
    return out.state;
}

// Renames the complete temporary over the target.
void place(output_file& out)
{
    if (!out.state)
        return;
    if (::renameat(out.folder, out.temp.c_str(), out.folder, out.name.c_str()) != 0) {
        fail(out, "cannot replace");
        return;
    }
    out.temp.clear();
}

}  // namespace

output_file::~output_file() { output_abandon(*this); }

result output_begin(output_file& out, const std::string& path)
{
    output_abandon(out);
    const output_path where = split_output_path(path);
    out.path = path;
    out.name = where.name;
    out.state = {};
    if (out.name.empty())
        return out.state = failure(path + ": names a folder, not a file");
    out.folder = ::open(where.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (out.folder < 0)
        out.state = failure(system_message(path, "cannot create"));
    else
        begin_in_folder(out);
    if (!out.state)
        output_abandon(out);
    return out.state;
}

namespace {

// Writes all of the bytes, at `offset` when there is one, else at the end.
bool write_all(output_file& out, const void* data, size_t size, const uint64_t* offset)
{
    const auto* p = static_cast<const uint8_t*>(data);
    uint64_t at = offset ? *offset : 0;
    while (out.state && size > 0) {
        const ssize_t done =
            offset ? ::pwrite(out.fd, p, size, static_cast<off_t>(at)) : ::write(out.fd, p, size);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            if (done == 0)
                errno = ENOSPC;
            fail(out, "cannot write");
            break;
        }
        p += done, at += static_cast<uint64_t>(done);
        size -= static_cast<size_t>(done);
    }
    return out.state.ok;
}

}  // namespace

bool output_write(output_file& out, const void* data, size_t size)
{
    return write_all(out, data, size, nullptr);
}

bool output_write_at(output_file& out, uint64_t offset, const void* data, size_t size)
{
    return write_all(out, data, size, &offset);
}

result output_commit(output_file& out)
{
    close_temp(out);
    place(out);
    output_abandon(out);
    return out.state;
}

void output_abandon(output_file& out)
{
    if (out.fd >= 0)
        ::close(out.fd);
    out.fd = -1;
    if (!out.temp.empty())
        ::unlinkat(out.folder, out.temp.c_str(), 0);
    out.temp.clear();
    release_folder(out);
}

result output_set_begin(output_set& set, output_file& out, const std::string& path)
{
    if (path.empty())
        return {};
    set.files.push_back(&out);
    return output_begin(out, path);
}

result output_set_commit(output_set& set)
{
    result outcome;
    for (output_file* out : set.files) {
        close_temp(*out);
        struct stat st {};
        if (out->state)
            look_at_target(*out, st);  // still no folder in its place
        if (outcome && !out->state)
            outcome = out->state;
    }
    if (outcome) {
        const signals_held held;
        for (output_file* out : set.files) {
            place(*out);
            if (!out->state) {
                outcome = out->state;
                break;
            }
        }
    }
    for (output_file* out : set.files)
        output_abandon(*out);
    set.files.clear();
    return outcome;
}

int open_log(const std::string& path, result& outcome)
{
    // A FIFO with no reader fails at once instead of blocking the open.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        outcome = failure(system_message(path, "cannot create"));
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::ftruncate(fd, 0) != 0) {
        outcome = failure(path + ": not a regular file to write");
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    outcome = {};
    return fd;
}

result write_file(const std::string& path, const void* data, size_t size)
{
    output_file out;
    if (!output_begin(out, path))
        return out.state;
    output_write(out, data, size);
    return output_commit(out);
}

}  // namespace fileio
