// Test helper: GYM register logs built command by command.
#pragma once

#include <cstdint>
#include <vector>

namespace cadenzo::test {

class GymBuilder {
public:
    GymBuilder& Write(int part, uint8_t reg, uint8_t value);
    GymBuilder& Psg(uint8_t value);
    GymBuilder& Frame(int count = 1);
    GymBuilder& Raw(const std::vector<uint8_t>& bytes);
    // Key register 0x28: `operators` in bits 7-4, FM channel 0-5.
    GymBuilder& Key(int channel, uint8_t operators);
    // The algorithm and the four operators' TLs, in register order.
    GymBuilder& Voice(int channel, uint8_t algorithm, const uint8_t tl[4]);
    GymBuilder& Pitch(int channel, uint8_t block, uint16_t fnumber);

    const std::vector<uint8_t>& Commands() const { return m_Commands; }
    // With the 428-byte "GYMX" header (and its packed-size word), or without
    // a header: the commands from byte 0.
    std::vector<uint8_t> WithHeader(uint32_t packed_size = 0) const;
    std::vector<uint8_t> Plain() const { return m_Commands; }

private:
    std::vector<uint8_t> m_Commands;
};

}  // namespace cadenzo::test
