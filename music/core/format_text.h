// Fills the "%s" of a message text with a path.
#pragma once

#include <string>
#include <string_view>

namespace cadenzo {

// The first "%s" of `pattern` is replaced by `value`; a pattern without one
// is returned as it is. The value is inserted verbatim, never interpreted.
std::string FormatText(std::string_view pattern, std::string_view value);

}  // namespace cadenzo
