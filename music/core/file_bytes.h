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

// MIDI and GYM files larger than this are refused before they are read.
inline constexpr uint64_t kMaxMusicFileBytes = uint64_t{64} << 20;

// None when the path is no regular file (a directory, a FIFO, a device) or
// cannot be opened or read.
std::optional<FilePrefix> ReadFilePrefix(const std::string& path, uint64_t max_bytes);

// The whole file; none as above, and for a file larger than `max_bytes`.
std::optional<FilePrefix> ReadWholeFile(const std::string& path, uint64_t max_bytes);

// Writes beside the target and renames over it, so a failed write never
// leaves a half-written file in place of the old one. 1 done, 0 failed.
int WriteFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace cadenzo
