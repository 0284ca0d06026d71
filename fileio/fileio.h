// The file helpers every program shares: inputs that are refused unless they
// are regular files of a size the program can use, outputs written beside
// their target and renamed into place, and the check that an output never
// names an input of the same run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace fileio {

// What a helper did: ok, or not with a message that names the file.
struct result {
    bool ok = true;
    std::string message;
    explicit operator bool() const { return ok; }
};

result failure(std::string message);

// Reads the whole of `path` into `out`. Refuses, before reading anything, a
// path that is not a regular file (a directory, a FIFO, a device) and a file
// larger than `max_bytes`. A FIFO with no writer is refused, never waited on.
result read_file(const std::string& path, uint64_t max_bytes, std::vector<uint8_t>& out);

// Reads at most `max_bytes` from the start of a regular file into `out` and
// gives its whole size in `file_size`; larger files are not refused.
result read_file_prefix(const std::string& path, uint64_t max_bytes, std::vector<uint8_t>& out,
                        uint64_t& file_size);

// Opens a regular file of at most `max_bytes` for reading as a stream (for
// line-by-line readers), with the same refusals as read_file; null on
// failure, with the message in `outcome`. The caller closes it.
std::FILE* open_input_stream(const std::string& path, uint64_t max_bytes, result& outcome);

// An output under construction: a temporary file in the target's folder
// that `output_commit` renames over the target, so that a failure at any
// point leaves whatever file was there before as it was.
struct output_file {
    output_file() = default;
    output_file(const output_file&) = delete;
    output_file& operator=(const output_file&) = delete;
    ~output_file();  // abandons an output never committed

    int fd = -1;
    std::string path;
    std::string temp;
    result state;  // the first failure, kept until commit
};

// Refuses a target that exists but is no regular file (a directory, a device).
result output_begin(output_file& out, const std::string& path);
// Each write is checked; after a failure further writes do nothing.
bool output_write(output_file& out, const void* data, size_t size);
bool output_write_at(output_file& out, uint64_t offset, const void* data, size_t size);
// Closes and renames into place; on any earlier failure removes the temporary file.
result output_commit(output_file& out);
// Closes and removes the temporary file, leaving the target untouched.
void output_abandon(output_file& out);

// Opens a log that is written as it goes (so it cannot be renamed into
// place), emptied. Refuses, without waiting or emptying anything, a path
// that is a directory, a FIFO or a device. The descriptor, or -1.
int open_log(const std::string& path, result& outcome);

// The whole of `data` to `path` through a temporary file.
result write_file(const std::string& path, const void* data, size_t size);

// True when both paths name one file, however each is spelled: by device
// and inode when both exist; when neither does, by the identity of the
// folder each would be made in and the name in it.
bool same_file(const std::string& a, const std::string& b);

// Refuses an output path that names one of the inputs or another output.
// Empty paths (outputs not asked for) are skipped.
result check_outputs(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs);

}  // namespace fileio
