// A scratch directory for the converter's tests, and whole-file reads and
// writes in it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cadenzo::test {

// A fresh directory under the system's temporary directory, removed with
// everything in it at the end of the test.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  // The directory with one trailing '/'.
  const std::string& Path() const { return m_Path; }
  std::string File(const std::string& name) const { return m_Path + name; }

 private:
  std::string m_Path;
};

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadBytes(const std::string& path);

}  // namespace cadenzo::test
