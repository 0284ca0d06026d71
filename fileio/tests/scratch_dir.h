// A scratch folder of the running test's own, and whole-file reads and
// writes in it, for the tests of every subsystem.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fileio_test {

// A folder under the temporary folder (TMPDIR), unique to the test and the
// process, removed with its contents when it goes: two runs of the same test
// at once never share a file.
class scratch_dir {
public:
    scratch_dir();
    ~scratch_dir();
    scratch_dir(const scratch_dir&) = delete;
    scratch_dir& operator=(const scratch_dir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> read_bytes(const std::string& path);

// The names in a folder, sorted.
std::vector<std::string> list_dir(const std::string& path);

}  // namespace fileio_test
