// Byte images of the converter's data files: the instrument library and
// canonical WAV files.
#pragma once

#include <cstdint>
#include <vector>

#include "conversion_context.h"

namespace cadenzo::data {

// Signature, 12 zero bytes, then per program its record and 2 zero bytes.
std::vector<uint8_t> PackInstrumentLibrary(const InstrumentLibrary& library);

// A canonical 44-byte-header PCM WAV file holding `data` as it is.
std::vector<uint8_t> MakeWavFile(uint16_t channels, uint32_t rate, uint16_t bits,
                                 const std::vector<uint8_t>& data);

}  // namespace cadenzo::data
