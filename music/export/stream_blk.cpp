/*
 * Bytes collect in one vector, and words go through AppendByte too, so both follow the same growth
 * rule.
 */
#include "stream_blk.h"

namespace cadenzo {

void CStreamBlk::AppendByte(uint8_t value)
{
    if (m_Block.size() == m_Block.capacity())
        m_Block.reserve(m_Block.capacity() + kGrowStep);
    m_Block.push_back(value);
}

void CStreamBlk::AppendWord(uint16_t value)
{
    AppendByte(static_cast<uint8_t>(value >> 8));
    AppendByte(static_cast<uint8_t>(value & 0xFF));
}

}  // namespace cadenzo
