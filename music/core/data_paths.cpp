/*
 * Locates data files in two folders. CurrentDataPaths captures both, and FindDataFile joins them
 * to a name by plain concatenation, which works because WithTrailingSeparator has ended each
 * non-empty folder with a slash.
 */
#include "data_paths.h"

#include <filesystem>
#include <system_error>

namespace cadenzo {

namespace fs = std::filesystem;

std::string WithTrailingSeparator(std::string dir)
{
    if (dir.empty())
        return dir;
    // Stopping at one character keeps the root: "//" becomes "/", while "data//" becomes "data/".
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    if (dir.back() != '/')
        dir.push_back('/');
    return dir;
}

DataPaths CurrentDataPaths()
{
    std::error_code error;
    DataPaths paths;
    paths.start_dir = WithTrailingSeparator(fs::current_path(error).string());
    // A successful call resets the error code, so the test below concerns this call and not
    // current_path.
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (!error)
        paths.program_dir = WithTrailingSeparator(exe.parent_path().string());
    return paths;
}

std::string FindDataFile(const DataPaths& paths, const std::string& relative)
{
    std::error_code error;
    for (const std::string* dir : {&paths.start_dir, &paths.program_dir}) {
        if (dir->empty())
            continue;
        const std::string candidate = *dir + relative;
        if (fs::is_regular_file(candidate, error))
            return candidate;
    }
    return paths.start_dir + relative;
}

}  // namespace cadenzo
