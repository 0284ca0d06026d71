/*
 * Cuts a path into directory, name and extension, so that a sibling path is the first two joined
 * to a new ending.
 */
#include "rom_paths.h"

#include <strings.h>

split_path split_input_path(const std::string& path)
{
    split_path parts;
    std::size_t slash = path.rfind('/');
    std::size_t name_start = slash == std::string::npos ? 0 : slash + 1;
    parts.directory = path.substr(0, name_start);
    std::string file = path.substr(name_start);
    // Searched in the file name alone, so "out.d/game" has no extension; "a.b.abs" splits into
    // "a.b" and ".abs".
    std::size_t dot = file.rfind('.');
    parts.name = file.substr(0, dot);
    if (dot != std::string::npos)
        parts.extension = file.substr(dot);
    return parts;
}

bool has_extension(const split_path& path, const char* extension)
{
    return strcasecmp(path.extension.c_str(), extension) == 0;
}

std::string with_extension(const split_path& path, const char* extension)
{
    return path.directory + path.name + extension;
}
