// Outputs go to a temporary file in the target's own folder (so the rename
// stays on one file system) and replace the target only when complete.
#include "fileio.h"

#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace fileio {

namespace {

std::string system_message(const std::string& path, const char* what)
{
    return path + ": " + what + ": " + std::strerror(errno);
}

constexpr int temp_attempts = 100;

// A temporary name, hidden, beside the target; each call gives another.
std::string temp_name(const std::string& path)
{
    static std::atomic<uint64_t> serial{std::random_device{}()};
    const size_t slash = path.rfind('/');
    const size_t name = slash == std::string::npos ? 0 : slash + 1;
    char tag[40];
    std::snprintf(tag, sizeof tag, ".%ld.%" PRIx64, static_cast<long>(::getpid()), serial++);
    return path.substr(0, name) + "." + path.substr(name) + tag;
}

// Created with 0666 so the umask gives the usual mode (mkstemp would give
// 0600, and reading the umask means changing it, which races other threads).
int create_temp(const std::string& path, std::string& temp)
{
    for (int attempt = 0; attempt < temp_attempts; ++attempt) {
        temp = temp_name(path);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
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

}  // namespace

output_file::~output_file() { output_abandon(*this); }

result output_begin(output_file& out, const std::string& path)
{
    output_abandon(out);
    out.path = path;
    out.state = {};
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return out.state = failure(path + ": exists and is not a regular file, not replaced");
    out.fd = create_temp(path, out.temp);
    if (out.fd < 0) {
        out.state = failure(system_message(path, "cannot create"));
        out.temp.clear();
    }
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
    if (out.state && ::rename(out.temp.c_str(), out.path.c_str()) != 0)
        fail(out, "cannot replace");
    if (!out.state && !out.temp.empty())
        ::unlink(out.temp.c_str());
    out.temp.clear();
    return out.state;
}

void output_abandon(output_file& out)
{
    if (out.fd >= 0)
        ::close(out.fd);
    out.fd = -1;
    if (!out.temp.empty())
        ::unlink(out.temp.c_str());
    out.temp.clear();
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
