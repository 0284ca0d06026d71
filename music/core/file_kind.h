// Music file kinds by extension.
#pragma once

#include <string>
#include <string_view>

namespace cadenzo {

inline constexpr char kMidiExtension[] = ".mid";
inline constexpr char kGymExtension[] = ".gym";

// The extension of the path's last component, from its last dot (empty
// without one).
std::string_view FileExtension(std::string_view path);

// True when the path's extension is `extension`, in any mix of cases.
bool HasExtension(std::string_view path, std::string_view extension);

}  // namespace cadenzo
