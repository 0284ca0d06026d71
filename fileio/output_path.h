// An output's folder and its name in that folder: where the temporary is
// made and what it is renamed to, and what tells two new files apart.
#pragma once

#include <string>

namespace fileio {

struct output_path {
    std::string folder;  // ends in '/', or "." for a bare name
    std::string name;    // empty when the path ends in '/'
};

inline output_path split_output_path(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

}  // namespace fileio
