// The frame's sound as a whole: the busy program's Z80 rewrites an FM pitch
// many times a frame while all six channels and three PSG tones sound, and
// its 68000 keys the channels on mid-frame. However the FM core is driven
// (a call per line or owed samples rendered in one go), a write during a line
// must reach exactly the samples it reached when each line's share was mixed
// as the line began, so the whole stream is pinned by its checksum.
#include "machine_fixture.h"

#include <vector>

namespace {

constexpr int FRAMES = 40;
// FNV-1a over the frames' samples, left then right, low byte first; taken
// from the per-line rendering the machine used when this test was written.
constexpr uint64_t BUSY_SOUND_CHECKSUM = 0xEC2A7F4821524291ull;

uint64_t fnv1a(uint64_t h, const std::vector<int16_t>& samples)
{
    for (int16_t s : samples)
        for (int b = 0; b < 2; ++b) {
            h ^= (static_cast<uint16_t>(s) >> (8 * b)) & 0xFF;
            h *= 0x100000001B3ull;
        }
    return h;
}

class sound_mix_test : public machine_test {};

TEST_F(sound_mix_test, BusyProgramSoundIsPinned)
{
    load_file(BUSY_PROGRAM);
    debug_state.store(DEBUG_RUN_REQUEST);
    std::vector<int16_t> left(MD_SAMPLES_PER_FRAME), right(MD_SAMPLES_PER_FRAME);
    const frame_sound block{left.data(), right.data(), MD_SAMPLES_PER_FRAME};
    uint64_t h = 0xCBF29CE484222325ull;
    bool sounding = false;
    for (int f = 0; f < FRAMES; ++f) {
        md_run_frame(m, nullptr, &block);
        h = fnv1a(fnv1a(h, left), right);
        for (int16_t s : left)
            sounding = sounding || s > 4000 || s < -4000;
    }
    EXPECT_TRUE(sounding);
    EXPECT_EQ(h, BUSY_SOUND_CHECKSUM) << std::hex << h;
}

}  // namespace
