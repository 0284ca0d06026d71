// The default library and the preview's drums leave room for every FM
// channel and a drum to sound at once without clipping.
#include <gtest/gtest.h>

#include <cstdlib>

#include "gm_instruments.h"
#include "preview_test_support.h"

namespace cadenzo::test {
namespace {

int Peak(const std::vector<int16_t>& stereo)
{
    int peak = 0;
    for (int16_t v : stereo)
        peak = std::max(peak, std::abs(int{v}));
    return peak;
}

TEST(DefaultLevels, SixLoudestVoicesAndTheLoudestDrumStayBelowFullScale)
{
    const InstrumentLibrary library = data::DesignDefaultLibrary();
    PlayerFixture f;
    ASSERT_EQ(f.ready, 1);
    // One note of each program at full volume, low to high.
    int voice = 0;
    for (const InstrumentRecord& instrument : library) {
        for (const uint8_t block : {2, 4, 6}) {
            StartPlay(
                MakeBlock({NoteEvent(0, 0, 0, block, 0x28B), MakeKeyOff(20, 0)}, {instrument}, {}, 20));
            voice = std::max(voice, Peak(RenderStereo(static_cast<uint32_t>(TickStart(20)))));
            StopPlay();
            RenderStereo(kPreviewRate / 10);  // released
        }
    }
    int drum = 0;
    for (uint8_t note = 35; note <= 81; ++note) {
        StartPlay(MakeBlock({DrumEvent(0, 0)}, {}, {note}, 60));
        drum = std::max(drum, Peak(RenderStereo(static_cast<uint32_t>(TickStart(60)))));
        StopPlay();
    }
    EXPECT_LT(6 * voice + drum, 32767) << "loudest voice " << voice << ", loudest drum " << drum;
    EXPECT_GT(voice, 2000) << "still well audible";
    EXPECT_GT(drum, 2000);
}

}  // namespace
}  // namespace cadenzo::test
