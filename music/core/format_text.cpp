/*
 * Builds message texts by splicing one value into a pattern with plain string operations.
 */
#include "format_text.h"

namespace cadenzo {

std::string FormatText(std::string_view pattern, std::string_view value)
{
    const std::size_t at = pattern.find("%s");
    if (at == std::string_view::npos)
        return std::string(pattern);
    std::string out(pattern.substr(0, at));
    out += value;
    // Skips the two placeholder characters; a later "%s" stays as text.
    out += pattern.substr(at + 2);
    return out;
}

}  // namespace cadenzo
