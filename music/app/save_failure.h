// What the user is told when a project file cannot be saved.
#pragma once

#include <string>

namespace cadenzo {

// The message naming the file and why it could not be written. The writer
// reports no reason of its own, so the destination is examined; `error`
// (an errno value, 0 for none) gives the reason when the folder looks fine.
std::string SaveFailedText(const std::string& path, int error);

}  // namespace cadenzo
