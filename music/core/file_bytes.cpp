/*
 * Wraps the fileio calls, turning their success flags into an optional or a 1/0 result, so a
 * partly filled buffer never reaches the caller on failure.
 */
#include "file_bytes.h"

#include "fileio.h"

namespace cadenzo {

std::optional<FilePrefix> ReadFilePrefix(const std::string& path, uint64_t max_bytes)
{
    FilePrefix prefix;
    if (!fileio::read_file_prefix(path, max_bytes, prefix.bytes, prefix.file_size))
        return std::nullopt;
    return prefix;
}

std::optional<FilePrefix> ReadWholeFile(const std::string& path, uint64_t max_bytes)
{
    FilePrefix file;
    if (!fileio::read_file(path, max_bytes, file.bytes))
        return std::nullopt;
    // The whole file was read, so the buffer length is its size.
    file.file_size = file.bytes.size();
    return file;
}

int WriteFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes)
{
    return fileio::write_file(path, bytes.data(), bytes.size()) ? 1 : 0;
}

}  // namespace cadenzo
