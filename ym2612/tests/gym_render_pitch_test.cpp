// gym_render plays a log's own F-numbers and PSG periods at the console's
// clocks.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "gym_render.h"
#include "psg.h"
#include "scratch_dir.h"
#include "tone_pitch.h"
#include "ym2612_clock.h"

namespace {

// The F-number 0x28B is 651 and the PSG period 0x11C is 284; the expected pitches below are worked
// out from these same constants.
constexpr unsigned fm_block = 4, fm_fnumber = 0x28B, psg_period = 0x11C;
constexpr size_t tone_frames = 40;

// Channel 1 as a plain sine for `tone_frames` frames, then PSG tone 0
// alone for as long.
std::vector<uint8_t> fm_then_psg()
{
    std::vector<uint8_t> c;
    const auto fm = [&](uint8_t reg, uint8_t value) { c.insert(c.end(), {0x01, reg, value}); };
    fm(0xB0, 0x07);
    fm(0xB4, 0xC0);
    // Algorithm 7 in register 0xB0 makes all four operators carriers, so total level 0x7F on the
    // other three is what leaves a single sine from the first.
    for (uint8_t slot = 0; slot < 16; slot += 4) {
        fm(uint8_t(0x30 + slot), 0x01);
        fm(uint8_t(0x40 + slot), slot == 0 ? 0x00 : 0x7F);
        fm(uint8_t(0x50 + slot), 0x1F);
        fm(uint8_t(0x80 + slot), 0x0F);
    }
    // The high byte goes first because the chip latches it until the low byte arrives: block 4 and
    // F-number 0x28B give 0x22, then 0x8B.
    fm(0xA4, uint8_t(fm_block << 3 | fm_fnumber >> 8));
    fm(0xA0, uint8_t(fm_fnumber & 0xFF));
    fm(0x28, 0xF0);
    c.insert(c.end(), tone_frames, 0x00);
    fm(0x28, 0x00);
    // Period 0x11C is sent as 0x8C, a latch byte with the low four bits, then 0x11 with the upper
    // bits; 0x90 sets attenuation 0, the loudest.
    for (uint8_t b : {uint8_t(0x80 | (psg_period & 0xF)), uint8_t(psg_period >> 4), uint8_t(0x90)})
        c.insert(c.end(), {0x03, b});
    c.insert(c.end(), tone_frames, 0x00);
    return c;
}

}  // namespace

TEST(GymRenderPitch, TonesSoundAtTheConsolesClocks)
{
    const fileio_test::scratch_dir scratch;
    const std::filesystem::path dir = scratch.path();
    const std::vector<uint8_t> log = fm_then_psg();
    std::ofstream(dir / "tones.gym", std::ios::binary)
        .write(reinterpret_cast<const char*>(log.data()), std::streamsize(log.size()));
    std::string error;
    ASSERT_TRUE(gym_render_file((dir / "tones.gym").string(), (dir / "tones.wav").string(), error))
        << error;
    wav_samples wav;
    ASSERT_TRUE(read_wav_samples((dir / "tones.wav").string(), wav, error)) << error;

    const struct {
        const char* what;
        size_t first_frame;
        double hertz;
    } tones[] = {
        {"FM", 2,
         fm_fnumber * std::ldexp(1.0, fm_block - 1) * ym2612_console_clock / (144.0 * 1048576.0)},
        {"PSG", tone_frames + 2, psg_console_clock / (32.0 * psg_period)},
    };
    for (const auto& t : tones) {
        // Two frames are left out at each end of a tone to avoid the changeover: FM is measured
        // over frames 2 to 37, PSG over 42 to 77.
        const auto left = tone_channel(wav.samples, 2, 0, t.first_frame * gym_frame_samples,
                                       (tone_frames - 4) * gym_frame_samples);
        // The 0.2 % tolerance is narrower than one step of the PSG period, which is 1/284 or about
        // 0.35 %.
        EXPECT_NEAR(tone_pitch(left, wav.rate), t.hertz, t.hertz * 0.002) << t.what;
    }
}
