/*
 * Classifies paths by extension: FileExtension cuts the ending out as a view into the caller's
 * string, and HasExtension compares it without regard to ASCII case.
 */
#include "file_kind.h"

#include <algorithm>

namespace cadenzo {

namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string_view FileExtension(std::string_view path)
{
    // Without this cut, "songs.mid/readme" would count as ".mid".
    const std::size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

bool HasExtension(std::string_view path, std::string_view extension)
{
    const std::string_view own = FileExtension(path);
    // Equal lengths must be established first, because std::equal reads as many characters from
    // the second range as the first holds.
    return own.size() == extension.size() &&
           std::equal(own.begin(), own.end(), extension.begin(),
                      [](char a, char b) { return AsciiLower(a) == AsciiLower(b); });
}

}  // namespace cadenzo
