#include "music/data/data_files.h"

#include <algorithm>
#include <cstring>

#include "music/core/drum_samples.h"
#include "music/core/instrument_library.h"

namespace cadenzo::data {

namespace {

void Put(uint8_t* at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

std::vector<uint8_t> PackInstrumentLibrary(const InstrumentLibrary& library) {
  std::vector<uint8_t> out(kLibraryHeaderBytes + kLibraryPrograms * kLibraryRecordStride, 0);
  std::memcpy(out.data(), kLibrarySignature, kLibrarySignatureBytes);
  for (std::size_t p = 0; p < library.size(); ++p) {
    std::memcpy(out.data() + kLibraryHeaderBytes + kLibraryRecordStride * p,
                library[p].bytes.data(), kInstrumentBytes);
  }
  return out;
}

std::vector<uint8_t> MakeWavFile(uint16_t channels, uint32_t rate, uint16_t bits,
                                 const std::vector<uint8_t>& data) {
  const uint32_t block_align = channels * ((bits + 7u) / 8u);
  const uint32_t size = static_cast<uint32_t>(data.size());
  std::vector<uint8_t> out(kWavHeaderBytes + data.size(), 0);
  uint8_t* h = out.data();
  std::memcpy(h, "RIFF", 4);
  Put(h + 4, 36 + size, 4);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  Put(h + 16, 16, 4);
  Put(h + 20, 1, 2);  // PCM
  Put(h + kWavChannelsOffset, channels, 2);
  Put(h + kWavRateOffset, rate, 4);
  Put(h + 28, rate * block_align, 4);
  Put(h + 32, block_align, 2);
  Put(h + kWavBitsOffset, bits, 2);
  std::memcpy(h + 36, "data", 4);
  Put(h + kWavDataSizeOffset, size, 4);
  std::copy(data.begin(), data.end(), out.begin() + kWavHeaderBytes);
  return out;
}

}  // namespace cadenzo::data
