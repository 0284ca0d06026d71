/*
 * Lays out the instrument library and WAV files as byte vectors in memory, leaving the writing to
 * the caller.
 */
#include "data_files.h"

#include <algorithm>
#include <cstring>

#include "drum_samples.h"
#include "instrument_library.h"
#include "wav_file.h"

namespace cadenzo::data {

std::vector<uint8_t> PackInstrumentLibrary(const InstrumentLibrary& library)
{
    // The buffer has its full size and is zeroed from the start, so the gaps in the header and
    // after each record need no code; the loop only drops records at their stride.
    std::vector<uint8_t> out(kLibraryHeaderBytes + kLibraryPrograms * kLibraryRecordStride, 0);
    std::memcpy(out.data(), kLibrarySignature, kLibrarySignatureBytes);
    for (std::size_t p = 0; p < library.size(); ++p) {
        std::memcpy(out.data() + kLibraryHeaderBytes + kLibraryRecordStride * p, library[p].bytes.data(),
                    kInstrumentBytes);
    }
    return out;
}

std::vector<uint8_t> MakeWavFile(uint16_t channels, uint32_t rate, uint16_t bits,
                                 const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> out =
        fileio::wav_header(fileio::wav_format{channels, rate, bits}, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

}  // namespace cadenzo::data
