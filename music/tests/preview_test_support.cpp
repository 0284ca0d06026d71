/*
 * Drives the player one frame at a time and records what it writes to the chip, so that tests can
 * tell in which frame a write happened. The port's frame counter is shared between the render
 * loop, which advances it, and the port, which stamps it on each write. Small builders supply the
 * songs and the expected key-offs.
 */
#include "preview_test_support.h"

#include <gtest/gtest.h>

#include "output_test_support.h"
#include "ym2612.h"

namespace cadenzo::test {

void RecordingPort::Write(unsigned port, uint8_t value)
{
    // Bit 1 of the port number selects the part and bit 0 tells address (0) from data (1), so port
    // 3 is data for part 1.
    const unsigned part = port >> 1 & 1;
    if ((port & 1) == 0) {
        m_Address[part] = value;
    } else {
        writes.push_back({static_cast<int>(part), m_Address[part], value, frame});
    }
    if (m_bForward)
        ym2612_port_write<ym2612_converter_build>(port, value);
}

// Multiplies before dividing, so rounding down never adds up from tick to tick.
uint64_t TickStart(uint64_t n) { return n * kPreviewRate * kTickMilliseconds / 1000; }

PlayerFixture::PlayerFixture(IPreviewSoundDevice* device)
{
    ready = InitPlayer(PreviewHost{host, host, DataPaths{DataDir(), ""}, device});
}

PlayerFixture::~PlayerFixture()
{
    // Shutdown comes first, while port and meter are still installed. Only then are the pointers
    // cleared, so the next test starts without them.
    ShutdownPlayer();
    SetPreviewPort(nullptr);
    SetPreviewMeter(nullptr);
}

void RenderStamped(RecordingPort& port, uint64_t frames)
{
    int16_t frame[2];
    for (uint64_t i = 0; i < frames; ++i) {
        RenderPreview(frame, 1);
        // Advances after the render, so writes made during it carry that frame's own index.
        ++port.frame;
    }
}

void RenderToTick(RecordingPort& port, uint64_t n)
{
    // The subtraction below is unsigned and would wrap to a huge count if the port were already
    // past tick `n`.
    ASSERT_LE(port.frame, TickStart(n));
    RenderStamped(port, TickStart(n) - port.frame);
}

std::vector<int16_t> RenderStereo(uint32_t frames)
{
    std::vector<int16_t> out(2 * std::size_t{frames});
    RenderPreview(out.data(), frames);
    return out;
}

PreviewPlayBlock MakeBlock(std::vector<MusicEvent> events, std::vector<InstrumentRecord> instruments,
                           std::vector<uint8_t> drums, uint32_t ticks)
{
    PreviewPlayBlock block;
    block.instruments = std::move(instruments);
    block.drums = std::move(drums);
    block.song.events = std::move(events);
    block.song.tick_count = ticks;
    return block;
}

MusicEvent NoteEvent(uint32_t delta, uint8_t channel, uint16_t index, uint8_t block, uint16_t fnumber,
                     uint8_t volume, uint8_t pan)
{
    MusicEvent e;
    e.delta = delta, e.channel = channel, e.key = 1, e.kind = kKindFmNote, e.index = index;
    e.block = block, e.fnumber = fnumber, e.volume = volume, e.pan = pan;
    return e;
}

MusicEvent DrumEvent(uint32_t delta, uint16_t index)
{
    MusicEvent e;
    e.delta = delta, e.channel = kDrumChannel, e.key = 1, e.kind = kKindDrum, e.index = index;
    return e;
}

MusicEvent FrequencyEvent(uint32_t delta, uint8_t channel, uint8_t block, uint16_t fnumber)
{
    MusicEvent e;
    e.delta = delta, e.channel = channel, e.key = 1, e.kind = kKindFrequency;
    e.block = block, e.fnumber = fnumber;
    return e;
}

std::vector<RegisterWrite> AllKeysOff()
{
    std::vector<RegisterWrite> w;
    // Code 3 is left out because the chip's key register has no channel there.
    for (uint8_t v : {0, 1, 2, 4, 5, 6})
        w.push_back({0, 0x28, v});
    return w;
}

}  // namespace cadenzo::test
