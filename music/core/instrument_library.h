// The instrument library file (".gin"): a signature and 128 instrument
// records, one per MIDI program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "conversion_context.h"

namespace cadenzo {

// 71 characters and a NUL, compared byte for byte.
inline constexpr char kLibrarySignature[] =
    "Brannik Studio.SEGA Genesys Instrument.1.00a. E-mail:cadenzo@example.mk";
inline constexpr std::size_t kLibrarySignatureBytes = 72;
static_assert(sizeof(kLibrarySignature) == kLibrarySignatureBytes);

// Signature, 12 bytes not read, then program p's record at 84 + 33 p
// (31 bytes used, 2 not read).
inline constexpr std::size_t kLibraryHeaderBytes = 84;
inline constexpr std::size_t kLibraryRecordStride = 33;
inline constexpr std::size_t kLibraryReadBytes =
    kLibraryHeaderBytes + (kLibraryPrograms - 1) * kLibraryRecordStride + kInstrumentBytes;
static_assert(kLibraryReadBytes == 4306);

enum LibraryReadResult : int {
    kLibraryLoaded = 0,
    kLibraryCannotOpen = 1,
    kLibraryDamaged = 2,  // wrong signature, or shorter than its header and records
};

// Reads the library at `path` into `library`. Only a whole, well-signed
// file is taken; on any failure `library` is left as it was.
int ReadInstrumentLibrary(const std::string& path, InstrumentLibrary& library);

}  // namespace cadenzo
