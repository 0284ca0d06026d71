#include "music/core/file_bytes.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace cadenzo {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

std::optional<FilePrefix> ReadFilePrefix(const std::string& path, uint64_t max_bytes) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  FileHandle file(std::fopen(path.c_str(), "rb"));
  if (!file) return std::nullopt;
  const uint64_t size = std::filesystem::file_size(path, error);
  if (error) return std::nullopt;
  FilePrefix prefix;
  prefix.file_size = size;
  prefix.bytes.resize(static_cast<std::size_t>(size < max_bytes ? size : max_bytes));
  const std::size_t got = std::fread(prefix.bytes.data(), 1, prefix.bytes.size(), file.get());
  // A file that shrank meanwhile yields what it still holds.
  prefix.bytes.resize(got);
  if (std::ferror(file.get())) return std::nullopt;
  return prefix;
}

int WriteFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes) {
  const std::string temporary = path + ".part";
  {
    FileHandle file(std::fopen(temporary.c_str(), "wb"));
    if (!file) return 0;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    if (std::fclose(file.release()) != 0 || !written) {
      std::remove(temporary.c_str());
      return 0;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return 0;
  }
  return 1;
}

}  // namespace cadenzo
