/*
 * Writes fuzzer input to disk for code that takes a path. A function-local static makes the
 * directory on the first call, and its destructor deletes it at normal exit. A map gives every
 * name one path, and each call overwrites that file.
 */
#include "fuzz_scratch.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace {

struct scratch_dir {
    std::string path;
    std::map<std::string, std::string> files;

    scratch_dir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kit-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("fuzz: cannot make a scratch directory");
            std::abort();
        }
        path = pattern;
    }
    ~scratch_dir()
    {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
};

scratch_dir& dir()
{
    static scratch_dir d;
    return d;
}

}  // namespace

const std::string& fuzz_scratch_file(const char* name, const uint8_t* data, size_t size)
{
    scratch_dir& d = dir();
    auto [it, added] = d.files.try_emplace(name, d.path + "/" + name);
    std::FILE* f = std::fopen(it->second.c_str(), "wb");
    if (!f || (size && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) {
        std::perror("fuzz: cannot write the scratch file");
        std::abort();
    }
    // Map nodes do not move, so the reference stays valid when more names are added.
    return it->second;
}
