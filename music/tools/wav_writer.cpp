/*
 * Streams 16-bit stereo PCM to disk behind a 44-byte header. The sizes are unknown until the end,
 * so Open writes a header for no data, Write appends and counts frames, and Close goes back to
 * write the header again with the real sizes. A failure flag carries an error from one call to the
 * next: once set, Write refuses and Close reports false. Without Close, the destructor closes the
 * file with its sizes still zero.
 */
#include "music/tools/wav_writer.h"

#include <array>
#include <vector>

namespace cadenzo {

namespace {

constexpr uint16_t kChannels = 2;
constexpr uint16_t kBits = 16;
constexpr uint32_t kFrameBytes = kChannels * kBits / 8;
constexpr std::size_t kHeaderBytes = 44;
// The RIFF sizes are 32-bit.
constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFu - (kHeaderBytes - 8);

// Low byte first, as WAV requires, whatever the host's byte order.
void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

std::array<uint8_t, kHeaderBytes> Header(uint32_t rate, uint32_t data_bytes) {
  std::array<uint8_t, kHeaderBytes> h{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E',
                                      'f', 'm', 't', ' ', 16, 0, 0, 0};
  // This size leaves out the first 8 bytes of the file: 100 frames make 400 data bytes and 436
  // here.
  Put32(&h[4], data_bytes + static_cast<uint32_t>(kHeaderBytes - 8));
  Put16(&h[20], 1);  // PCM
  Put16(&h[22], kChannels);
  Put32(&h[24], rate);
  Put32(&h[28], rate * kFrameBytes);
  Put16(&h[32], kFrameBytes);
  Put16(&h[34], kBits);
  h[36] = 'd', h[37] = 'a', h[38] = 't', h[39] = 'a';
  Put32(&h[40], data_bytes);
  return h;
}

}  // namespace

WavWriter::~WavWriter() {
  if (m_File != nullptr) std::fclose(m_File);
}

bool WavWriter::Open(const std::string& path, uint32_t rate) {
  m_File = std::fopen(path.c_str(), "wb");
  if (m_File == nullptr) return false;
  m_nRate = rate;
  const std::array<uint8_t, kHeaderBytes> h = Header(rate, 0);
  m_bFailed = std::fwrite(h.data(), 1, h.size(), m_File) != h.size();
  return !m_bFailed;
}

bool WavWriter::Write(const int16_t* frames, uint32_t count) {
  if (m_File == nullptr || m_bFailed) return false;
  // Tested before writing, in 64 bits, so the sum cannot wrap first. The assignment yields true,
  // so its negation sets the flag and returns false.
  if ((m_nFrames + count) * kFrameBytes > kMaxDataBytes) return !(m_bFailed = true);
  std::vector<uint8_t> bytes(std::size_t{count} * kFrameBytes);
  for (std::size_t i = 0; i < std::size_t{count} * kChannels; ++i) {
    Put16(&bytes[2 * i], static_cast<uint16_t>(frames[i]));
  }
  m_bFailed = std::fwrite(bytes.data(), 1, bytes.size(), m_File) != bytes.size();
  m_nFrames += count;
  return !m_bFailed;
}

bool WavWriter::Close() {
  if (m_File == nullptr) return false;
  const std::array<uint8_t, kHeaderBytes> h =
      Header(m_nRate, static_cast<uint32_t>(m_nFrames * kFrameBytes));
  if (std::fseek(m_File, 0, SEEK_SET) != 0 || std::fwrite(h.data(), 1, h.size(), m_File) != h.size())
    m_bFailed = true;
  // fclose flushes buffered data and can fail too.
  if (std::fclose(m_File) != 0) m_bFailed = true;
  m_File = nullptr;
  return !m_bFailed;
}

}  // namespace cadenzo
