// A 16-bit stereo PCM WAV file written as the frames come.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace cadenzo {

class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // Creates `path` with a header for no frames yet; false on failure.
  bool Open(const std::string& path, uint32_t rate);
  // `frames` interleaved stereo frames.
  bool Write(const int16_t* frames, uint32_t count);
  // Fills in the sizes and closes; false when anything failed.
  bool Close();

 private:
  std::FILE* m_File = nullptr;
  uint32_t m_nRate = 0;
  uint64_t m_nFrames = 0;
  bool m_bFailed = false;
};

}  // namespace cadenzo
