// Little-endian fields of the WAV and BMP headers.
#pragma once

#include <cstdint>

namespace fileio {

inline void put16(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

inline void put32(uint8_t* p, uint32_t v)
{
    put16(p, v & 0xFFFF);
    put16(p + 2, v >> 16);
}

}  // namespace fileio
