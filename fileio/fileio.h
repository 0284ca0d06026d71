// The file helpers every program shares: inputs that are refused unless they
// are regular files of a size the program can use, outputs written beside
// their target and renamed into place (one by one, or all of a run
// together), and the check that an output never names an input of the same
// run.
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
// point leaves whatever file was there before as it was. A replaced file
// keeps its permission bits.
//
// Until then the temporary is listed for removal: the first output a
// program begins makes the library take SIGINT, SIGTERM and SIGHUP (each
// one not ignored), so that a program they end removes its temporaries
// first and then ends as the signal would have ended it; a handler that
// was there before gets the signal after that.
struct output_file {
    output_file() = default;
    output_file(const output_file&) = delete;
    output_file& operator=(const output_file&) = delete;
    ~output_file();  // abandons an output never committed

    int fd = -1;
    int folder = -1;  // the target's folder, open until the output ends
    int entry = -1;   // the temporary's place in the list a signal clears
    std::string path;
    std::string name;  // the target's name in its folder
    std::string temp;  // the temporary's name in that folder
    result state;      // the first failure, kept until commit
};

// Refuses a target that exists but is no regular file (a directory, a
// device), and one whose folder is missing or cannot be written.
result output_begin(output_file& out, const std::string& path);
// Each write is checked; after a failure further writes do nothing.
bool output_write(output_file& out, const void* data, size_t size);
bool output_write_at(output_file& out, uint64_t offset, const void* data, size_t size);
// Closes and renames into place; on any earlier failure removes the temporary file.
result output_commit(output_file& out);
// Closes and removes the temporary file, leaving the target untouched.
void output_abandon(output_file& out);

// The outputs of one run, all or none. Each is begun before the run does
// its work, so one that cannot be made fails the run before anything is
// written; `output_set_commit` renames them into place only once every one
// is complete, and a failure anywhere removes every temporary and leaves
// every target as it was. The outputs belong to the caller and must
// outlive the set's use.
struct output_set {
    std::vector<output_file*> files;
};

// Begins `out` as an output of the set; an empty path (an output not asked
// for) begins nothing.
result output_set_begin(output_set& set, output_file& out, const std::string& path);
// Puts every output in place, or none; either way each one is closed.
result output_set_commit(output_set& set);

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
