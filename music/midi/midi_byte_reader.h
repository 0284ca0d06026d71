// A cursor over the bytes of a MIDI file that never reads past the end of
// the file or of the chunk being read. Every overrun, and every number
// longer than the format allows, throws MidiDamaged.
#pragma once

#include <cstdint>
#include <span>

namespace cadenzo {

struct MidiDamaged {};

// A variable-length number has at most this many bytes (28 bits).
inline constexpr int kMaxVarLenBytes = 4;

class MidiByteReader {
public:
    explicit MidiByteReader(std::span<const uint8_t> bytes);

    uint64_t Position() const { return m_nPos; }
    // Reads may not go beyond `end` (nor beyond the file) until the limit is
    // changed again.
    void SetLimit(uint64_t end) { m_nLimit = end; }
    void ClearLimit() { m_nLimit = UINT64_MAX; }
    bool AtLimit() const { return m_nPos >= End(); }

    uint8_t Byte();
    uint16_t Word16();  // big-endian
    uint32_t Word32();  // big-endian
    uint32_t VarLen();
    // Moves forward `count` bytes within the limit.
    void Skip(uint64_t count);
    // Moves to `position` without reading; a later read there fails if the
    // file has nothing at that place.
    void Seek(uint64_t position) { m_nPos = position; }

private:
    uint64_t End() const;
    void Need(uint64_t count) const;

    std::span<const uint8_t> m_Bytes;
    uint64_t m_nPos = 0;
    uint64_t m_nLimit = UINT64_MAX;
};

}  // namespace cadenzo
