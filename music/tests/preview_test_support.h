// The player's test harness: a recording port that stamps each register
// write with the frame being rendered, and songs built as play blocks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "play_block.h"
#include "preview_player.h"
#include "test_support.h"

namespace cadenzo::test {

struct RegisterWrite {
    int part;
    uint8_t reg;
    uint8_t value;
    uint64_t frame = 0;  // the frame whose render ran the write
    bool operator==(const RegisterWrite& o) const
    {
        return part == o.part && reg == o.reg && value == o.value;
    }
};

// Pairs each address write with the data write that follows it. Writes
// can be forwarded to the chip as well.
class RecordingPort final : public IPreviewPort {
public:
    explicit RecordingPort(bool forward = false) : m_bForward(forward) {}
    void Write(unsigned port, uint8_t value) override;
    std::vector<RegisterWrite> writes;
    uint64_t frame = 0;

private:
    bool m_bForward;
    uint8_t m_Address[2] = {0, 0};
};

// The first frame of sequencer tick `n` after start-up.
uint64_t TickStart(uint64_t n);

// Starts the player with the data directory's drums; shuts it down after.
struct PlayerFixture {
    explicit PlayerFixture(IPreviewSoundDevice* device = nullptr);
    ~PlayerFixture();
    RecordingHost host;
    int ready = 0;
};

// Renders frame by frame, stamping the port's writes with their frame.
void RenderStamped(RecordingPort& port, uint64_t frames);
// Renders up to (not including) the first frame of tick `n`.
void RenderToTick(RecordingPort& port, uint64_t n);
std::vector<int16_t> RenderStereo(uint32_t frames);

PreviewPlayBlock MakeBlock(std::vector<MusicEvent> events,
                           std::vector<InstrumentRecord> instruments = {},
                           std::vector<uint8_t> drums = {}, uint32_t ticks = 100);
MusicEvent NoteEvent(uint32_t delta, uint8_t channel, uint16_t index, uint8_t block, uint16_t fnumber,
                     uint8_t volume = kFullVolume, uint8_t pan = kPanBoth);
MusicEvent DrumEvent(uint32_t delta, uint16_t index);
MusicEvent FrequencyEvent(uint32_t delta, uint8_t channel, uint8_t block, uint16_t fnumber);

// The key-register writes of "every channel off".
std::vector<RegisterWrite> AllKeysOff();

}  // namespace cadenzo::test
