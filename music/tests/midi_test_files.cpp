#include "music/tests/midi_test_files.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

extern char** environ;

namespace cadenzo::test {

int CsvToMidi(const std::string& csv, const std::string& csv_path, const std::string& midi_path) {
  {
    std::ofstream out(csv_path, std::ios::binary);
    out << csv;
  }
  // -z: stop at the first bad record, so a typo in a fixture fails loudly.
  std::string tool = "csvmidi", stop = "-z", in = csv_path, out = midi_path;
  char* argv[] = {tool.data(), stop.data(), in.data(), out.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "csvmidi", nullptr, nullptr, argv, environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<uint8_t> VarLen(uint32_t value) {
  std::vector<uint8_t> out{static_cast<uint8_t>(value & 0x7F)};
  while (value >>= 7) out.insert(out.begin(), static_cast<uint8_t>(0x80 | (value & 0x7F)));
  return out;
}

namespace {

void PutBig32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

}  // namespace

SmfBuilder::SmfBuilder(uint16_t format, uint16_t tracks, uint16_t division) {
  Chunk("MThd", {static_cast<uint8_t>(format >> 8), static_cast<uint8_t>(format),
                 static_cast<uint8_t>(tracks >> 8), static_cast<uint8_t>(tracks),
                 static_cast<uint8_t>(division >> 8), static_cast<uint8_t>(division)});
}

SmfBuilder& SmfBuilder::Track(const std::vector<uint8_t>& events) { return Chunk("MTrk", events); }

SmfBuilder& SmfBuilder::Chunk(const char tag[4], const std::vector<uint8_t>& data) {
  m_Bytes.insert(m_Bytes.end(), tag, tag + 4);
  PutBig32(m_Bytes, static_cast<uint32_t>(data.size()));
  return Raw(data);
}

SmfBuilder& SmfBuilder::Raw(const std::vector<uint8_t>& bytes) {
  m_Bytes.insert(m_Bytes.end(), bytes.begin(), bytes.end());
  return *this;
}

std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const std::vector<uint8_t>& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

}  // namespace cadenzo::test
