/*
 * Loads the instrument table in one bounded read, checking length and signature before the first
 * record is copied, so a rejected file changes nothing.
 */
#include "instrument_library.h"

#include <algorithm>
#include <cstring>

#include "file_bytes.h"

namespace cadenzo {

int ReadInstrumentLibrary(const std::string& path, InstrumentLibrary& library)
{
    const std::optional<FilePrefix> file = ReadFilePrefix(path, kLibraryReadBytes);
    if (!file)
        return kLibraryCannotOpen;
    const std::vector<uint8_t>& bytes = file->bytes;
    if (bytes.size() < kLibraryReadBytes)
        return kLibraryDamaged;
    if (std::memcmp(bytes.data(), kLibrarySignature, kLibrarySignatureBytes) != 0) {
        return kLibraryDamaged;
    }
    for (std::size_t p = 0; p < library.size(); ++p) {
        // Program 1 starts at 84 + 33 = 117; program 127 ends at 4306, exactly the length checked
        // above.
        const uint8_t* record = bytes.data() + kLibraryHeaderBytes + kLibraryRecordStride * p;
        std::copy(record, record + kInstrumentBytes, library[p].bytes.begin());
    }
    return kLibraryLoaded;
}

}  // namespace cadenzo
