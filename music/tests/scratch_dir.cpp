/*
 * Makes a uniquely named directory for the life of an object and moves whole files between disk
 * and byte vectors.
 */
#include "scratch_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace cadenzo::test {

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "cadenzo-XXXXXX").string();
  // mkdtemp writes the final name over the X's in place, so the path is taken from `pattern`
  // afterwards.
  if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a scratch directory";
  m_Path = pattern + "/";
}

ScratchDir::~ScratchDir() {
  std::error_code error;
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(m_Path, error);
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace cadenzo::test
