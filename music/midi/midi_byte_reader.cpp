/*
 * Reads big-endian and variable-length numbers from a byte span, with every read passing through
 * Need before the position moves. Seek and SetLimit check nothing themselves, so a bad position
 * shows up at the next read.
 */
#include "midi_byte_reader.h"

namespace cadenzo {

MidiByteReader::MidiByteReader(std::span<const uint8_t> bytes) : m_Bytes(bytes) {}

uint64_t MidiByteReader::End() const
{
    const uint64_t size = m_Bytes.size();
    return m_nLimit < size ? m_nLimit : size;
}

void MidiByteReader::Need(uint64_t count) const
{
    // The position is tested first because a Seek may have put it past the end, where the unsigned
    // subtraction would wrap.
    const uint64_t end = End();
    if (m_nPos > end || end - m_nPos < count)
        throw MidiDamaged{};
}

uint8_t MidiByteReader::Byte()
{
    Need(1);
    return m_Bytes[static_cast<std::size_t>(m_nPos++)];
}

uint16_t MidiByteReader::Word16()
{
    // Read in a statement of its own, since the operands of | have no fixed evaluation order.
    const uint16_t high = Byte();
    return static_cast<uint16_t>(high << 8 | Byte());
}

uint32_t MidiByteReader::Word32()
{
    const uint32_t high = Word16();
    return high << 16 | Word16();
}

uint32_t MidiByteReader::VarLen()
{
    uint32_t value = 0;
    for (int i = 0; i < kMaxVarLenBytes; ++i) {
        const uint8_t b = Byte();
        // The bytes 0x81 0x48 give 1 << 7 | 0x48 = 200.
        value = value << 7 | (b & 0x7Fu);
        if ((b & 0x80) == 0)
            return value;
    }
    throw MidiDamaged{};
}

void MidiByteReader::Skip(uint64_t count)
{
    Need(count);
    m_nPos += count;
}

}  // namespace cadenzo
