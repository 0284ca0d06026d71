#include "gym_test_builder.h"

namespace cadenzo::test {

namespace {

int Part(int channel) { return channel >= 3 ? 1 : 0; }
uint8_t Offset(int channel) { return static_cast<uint8_t>(channel % 3); }

}  // namespace

GymBuilder& GymBuilder::Write(int part, uint8_t reg, uint8_t value)
{
    return Raw({static_cast<uint8_t>(part == 0 ? 0x01 : 0x02), reg, value});
}

GymBuilder& GymBuilder::Psg(uint8_t value) { return Raw({0x03, value}); }

GymBuilder& GymBuilder::Frame(int count)
{
    for (int i = 0; i < count; ++i)
        m_Commands.push_back(0x00);
    return *this;
}

GymBuilder& GymBuilder::Raw(const std::vector<uint8_t>& bytes)
{
    m_Commands.insert(m_Commands.end(), bytes.begin(), bytes.end());
    return *this;
}

GymBuilder& GymBuilder::Key(int channel, uint8_t operators)
{
    // Codes skip 3: channels 0-2 give 0-2 and channels 3-5 give 4-6. Channel 4 with operators 0xF
    // writes 0xF5, and to part 0 even for the upper channels.
    const uint8_t code = static_cast<uint8_t>(Offset(channel) | (channel >= 3 ? 4 : 0));
    return Write(0, 0x28, static_cast<uint8_t>(operators << 4 | code));
}

GymBuilder& GymBuilder::Voice(int channel, uint8_t algorithm, const uint8_t tl[4])
{
    Write(Part(channel), static_cast<uint8_t>(0xB0 + Offset(channel)), algorithm & 7);
    for (int op = 0; op < 4; ++op) {
        Write(Part(channel), static_cast<uint8_t>(0x40 + 4 * op + Offset(channel)), tl[op]);
    }
    return *this;
}

GymBuilder& GymBuilder::Pitch(int channel, uint8_t block, uint16_t fnumber)
{
    // The high byte goes first because the chip latches it until the low byte arrives. Block 4
    // with fnumber 644 (0x284) writes 0x22, then 0x84.
    Write(Part(channel), static_cast<uint8_t>(0xA4 + Offset(channel)),
          static_cast<uint8_t>(block << 3 | (fnumber >> 8 & 7)));
    return Write(Part(channel), static_cast<uint8_t>(0xA0 + Offset(channel)),
                 static_cast<uint8_t>(fnumber & 0xFF));
}

std::vector<uint8_t> GymBuilder::WithHeader(uint32_t packed_size) const
{
    std::vector<uint8_t> file(428, 0);
    file[0] = 'G';
    file[1] = 'Y';
    file[2] = 'M';
    file[3] = 'X';
    for (int i = 0; i < 4; ++i)
        file[424 + i] = static_cast<uint8_t>(packed_size >> (8 * i));
    file.insert(file.end(), m_Commands.begin(), m_Commands.end());
    return file;
}

}  // namespace cadenzo::test
