// Whole-file reads and safe whole-file writes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cadenzo {

struct FilePrefix {
  std::vector<uint8_t> bytes;  // the first min(file_size, max_bytes) bytes
  uint64_t file_size = 0;
};

// None when the file cannot be opened or read.
std::optional<FilePrefix> ReadFilePrefix(const std::string& path, uint64_t max_bytes);

// Writes beside the target and renames over it, so a failed write never
// leaves a half-written file in place of the old one. 1 done, 0 failed.
int WriteFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace cadenzo
