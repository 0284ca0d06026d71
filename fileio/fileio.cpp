#include "fileio.h"
#include "output_path.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fileio {

namespace {

// Reads errno, so it must be called right after the call that failed.
std::string system_message(const std::string& path, const char* what)
{
    return path + ": " + what + ": " + std::strerror(errno);
}

// What a file that is not regular is, for the message that refuses it.
const char* kind_of(mode_t mode)
{
    if (S_ISDIR(mode))
        return "is a directory";
    if (S_ISFIFO(mode))
        return "is a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "is a device";
    return "is not a regular file";
}

// A file descriptor closed when it goes out of scope.
struct descriptor {
    // -1 means nothing to close. Pass the struct by reference: a copy would close the same
    // descriptor a second time.
    int fd = -1;
    ~descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Opens without waiting (a FIFO with no writer would block a plain open) and
// refuses anything but a regular file.
result open_input(const std::string& path, descriptor& file, uint64_t& size)
{
    file.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file.fd < 0)
        return failure(system_message(path, "cannot open"));
    struct stat st {};
    // Asks the open descriptor rather than the path, so the kind and size belong to the file that
    // will be read even if the path is replaced meanwhile.
    if (::fstat(file.fd, &st) != 0)
        return failure(system_message(path, "cannot read"));
    if (!S_ISREG(st.st_mode))
        return failure(path + ": " + kind_of(st.st_mode) + ", not a file to read");
    size = static_cast<uint64_t>(st.st_size);
    return {};
}

// Reads until `limit` bytes or the end of the file.
result read_up_to(int fd, const std::string& path, uint64_t limit, std::vector<uint8_t>& out)
{
    out.clear();
    uint8_t chunk[65536];
    while (out.size() < limit) {
        // The last chunk is cut to fit: a limit of 70000 asks for at most 65536 bytes, then no
        // more than what is left.
        const size_t want = static_cast<size_t>(std::min<uint64_t>(sizeof chunk, limit - out.size()));
        const ssize_t got = ::read(fd, chunk, want);
        // A signal interrupted the read before any data came, so it is simply tried again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return failure(system_message(path, "cannot read"));
        // The file ended before the limit. That counts as success, with fewer bytes.
        if (got == 0)
            break;
        out.insert(out.end(), chunk, chunk + got);
    }
    return {};
}

std::string too_large(const std::string& path, uint64_t size, uint64_t max_bytes)
{
    return path + ": " + std::to_string(size) + " bytes, more than the " + std::to_string(max_bytes) +
           " bytes this program takes";
}

// What a path names: the file itself when it exists; otherwise the folder
// it would be made in and its name there, so that `b.bin`, `./b.bin`, its
// whole path and `sub/../b.bin` are one new file.
struct file_key {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::string name;
};

// False when neither the file nor its folder can be found.
bool identify(const std::string& path, file_key& key)
{
    struct stat st {};
    key.exists = ::stat(path.c_str(), &st) == 0;
    if (!key.exists) {
        const output_path where = split_output_path(path);
        if (::stat(where.folder.c_str(), &st) != 0)
            return false;
        key.name = where.name;
    }
    key.device = st.st_dev;
    key.inode = st.st_ino;
    return true;
}

}  // namespace

result failure(std::string message) { return result{false, std::move(message)}; }

// Use the bytes only on success: a refusal before reading leaves the old contents in out, and one
// after reading leaves the oversized data.
result read_file(const std::string& path, uint64_t max_bytes, std::vector<uint8_t>& out)
{
    descriptor file;
    uint64_t size = 0;
    result opened = open_input(path, file, size);
    if (!opened)
        return opened;
    if (size > max_bytes)
        return failure(too_large(path, size, max_bytes));
    out.reserve(static_cast<size_t>(size));
    // One byte past the limit tells a file that grew since it was measured.
    const uint64_t one_past = max_bytes == UINT64_MAX ? max_bytes : max_bytes + 1;
    // With a limit of 100, up to 101 bytes are read, and the 101st causes the refusal. The largest
    // limit is not raised, since adding one would wrap to 0 and read nothing.
    result read = read_up_to(file.fd, path, one_past, out);
    if (read && out.size() > max_bytes)
        return failure(too_large(path, out.size(), max_bytes));
    return read;
}

// A file longer than the limit is no error here: out gets its beginning and file_size its full
// length as measured at opening.
result read_file_prefix(const std::string& path, uint64_t max_bytes, std::vector<uint8_t>& out,
                        uint64_t& file_size)
{
    descriptor file;
    result opened = open_input(path, file, file_size);
    if (!opened)
        return opened;
    return read_up_to(file.fd, path, std::min(max_bytes, file_size), out);
}

// Returns null exactly when outcome is a failure; otherwise the caller closes the stream. The size
// is checked only at opening. Non-blocking mode served the open alone and is switched off before
// the stream is made.
std::FILE* open_input_stream(const std::string& path, uint64_t max_bytes, result& outcome)
{
    descriptor file;
    uint64_t size = 0;
    outcome = open_input(path, file, size);
    if (outcome && size > max_bytes)
        outcome = failure(too_large(path, size, max_bytes));
    if (!outcome)
        return nullptr;
    ::fcntl(file.fd, F_SETFL, ::fcntl(file.fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* stream = ::fdopen(file.fd, "rb");
    // The descriptor still belongs to file here and is closed on return.
    if (!stream) {
        outcome = failure(system_message(path, "cannot open"));
        return nullptr;
    }
    file.fd = -1;  // the stream owns it now
    return stream;
}

bool same_file(const std::string& a, const std::string& b)
{
    file_key ka, kb;
    if (!identify(a, ka) || !identify(b, kb))
        return std::filesystem::path(a).lexically_normal() ==
               std::filesystem::path(b).lexically_normal();
    return ka.exists == kb.exists && ka.device == kb.device && ka.inode == kb.inode &&
           ka.name == kb.name;
}

// Returns the first collision found. An empty name stands for no file and is skipped on both
// sides.
result check_outputs(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs)
{
    for (size_t i = 0; i < outputs.size(); ++i) {
        if (outputs[i].empty())
            continue;
        for (const std::string& in : inputs)
            if (!in.empty() && same_file(outputs[i], in))
                return failure(outputs[i] + ": the output would replace the input " + in);
        // Comparing with earlier outputs only covers each pair once and never an output with
        // itself.
        for (size_t j = 0; j < i; ++j)
            if (!outputs[j].empty() && same_file(outputs[i], outputs[j]))
                return failure(outputs[i] + ": named for two outputs");
    }
    return {};
}

}  // namespace fileio
