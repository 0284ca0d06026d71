// A growable byte stream, big-endian for its 16-bit values.
#pragma once

#include <cstdint>
#include <vector>

namespace cadenzo {

class CStreamBlk {
public:
    // The block grows by this many bytes whenever it is full.
    static constexpr std::size_t kGrowStep = 1024;

    void AppendByte(uint8_t value);
    // High byte first.
    void AppendWord(uint16_t value);
    uint8_t ByteAt(std::size_t index) const { return m_Block[index]; }
    std::size_t Size() const { return m_Block.size(); }
    const std::vector<uint8_t>& Bytes() const { return m_Block; }

private:
    std::vector<uint8_t> m_Block;
};

}  // namespace cadenzo
