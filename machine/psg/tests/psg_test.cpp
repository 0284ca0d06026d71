// SN76489 PSG: register writes, tone and noise rates, and the output limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "psg.h"
#include "tone_pitch.h"

namespace {

// Any clock will do for the chip's own tests; this one's update step is
// pinned (6559). The console's is psg_console_clock.
constexpr int32_t psg_clock = 3525000;
constexpr int32_t psg_rate = 22050;

class Psg : public ::testing::Test {
protected:
    void SetUp() override { psg_init(psg_clock, psg_rate); }
    static const psg_chip& chip() { return psg_state; }
    static void tone(int ch, int period, int attenuation)
    {
        psg_write(uint8_t(0x80 | ch << 5 | (period & 0x0F)));
        psg_write(uint8_t(period >> 4));
        psg_write(uint8_t(0x90 | ch << 5 | attenuation));
    }
    static std::vector<int16_t> render(int n, int16_t fill = 0)
    {
        std::vector<int16_t> buf(size_t(n), fill);
        psg_update(buf.data(), n);
        return buf;
    }
};

}  // namespace

TEST_F(Psg, InitialisesSilentWithTheDocumentedLevels)
{
    const int32_t levels[16] = {10922, 8675, 6891, 5473, 4348, 3453, 2743, 2179,
                                1731,  1374, 1092, 867,  689,  547,  434,  0};
    EXPECT_TRUE(std::equal(std::begin(levels), std::end(levels), chip().vol_table));
    EXPECT_EQ(chip().update_step, 6559);  // 1048576 x 22050 needs 64 bits
    EXPECT_EQ(chip().rng, psg_rng_seed);
    EXPECT_EQ(chip().output[3], 1);
    for (int r = 1; r < 8; r += 2)
        EXPECT_EQ(chip().regs[r], 0x0F);
    auto out = render(1000, 5);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int16_t s) { return s == 5; }));
}

TEST_F(Psg, LatchAndDataBytesFillTheRegisters)
{
    psg_write(0x90);
    EXPECT_EQ(chip().volume[0], 10922);
    psg_write(0x9F);
    EXPECT_EQ(chip().volume[0], 0);

    psg_write(0x80 | 0x0A);
    psg_write(0x0F);
    EXPECT_EQ(chip().regs[0], 0x0FA);
    EXPECT_EQ(chip().period[0], 6559 * 0x0FA);

    psg_write(0xB5);  // latch tone 1 attenuation: a data byte now is ignored
    psg_write(0x3F);
    EXPECT_EQ(chip().regs[3], 5);
    EXPECT_EQ(chip().regs[2], 0);

    psg_write(0xC0);  // tone 2 period 0 counts as 1
    EXPECT_EQ(chip().period[2], 6559);
}

TEST_F(Psg, DataByteAfterInitialisationSetsToneZeroHighBits)
{
    psg_write(0x12);
    EXPECT_EQ(chip().regs[0], 0x120);
}

TEST_F(Psg, NoiseFromToneTwoFollowsItsPeriod)
{
    psg_write(0xE7);
    EXPECT_EQ(chip().noise_fb, psg_noise_white);
    EXPECT_EQ(chip().period[3], 2 * chip().period[2]);
    tone(2, 0x155, 15);
    EXPECT_EQ(chip().period[3], 2 * 6559 * 0x155);
    psg_write(0xE1);
    EXPECT_EQ(chip().noise_fb, psg_noise_periodic);
    EXPECT_EQ(chip().period[3], 6559 << 6);
}

TEST_F(Psg, TonePitchIsClockOver32N)
{
    for (int n : {0x3FF, 1000, 0x0FE, 100, 40}) {
        psg_init(psg_clock, psg_rate);
        tone(1, n, 0);
        double want = double(psg_clock) / (32.0 * n);
        EXPECT_NEAR(tone_pitch(render(psg_rate), psg_rate), want, want * 0.005) << "N " << n;
    }
}

TEST_F(Psg, NoiseShiftRates)
{
    // Shifts per second: clock / 512, / 1024, / 2048, or tone 2's rate.
    struct row {
        uint8_t control;
        double rate;
    };
    const row rows[] = {{0xE4, psg_clock / 512.0},
                        {0xE5, psg_clock / 1024.0},
                        {0xE2, psg_clock / 2048.0},
                        {0xE7, psg_clock / (32.0 * 300)}};
    for (const row& r : rows) {
        psg_init(psg_clock, psg_rate);
        tone(2, 300, 15);
        psg_write(r.control);
        psg_write(0xF0);
        int shifts = 0;
        int16_t sample = 0;
        for (int i = 0; i < psg_rate; ++i) {
            uint32_t before = chip().rng;
            psg_update(&sample, 1);
            shifts += chip().rng != before;
        }
        EXPECT_NEAR(shifts, r.rate, r.rate * 0.005) << std::hex << int(r.control);
        EXPECT_NE(chip().rng, 0u);
    }
}

TEST_F(Psg, PeriodicNoiseRepeatsShortlyAndWhiteNoiseDoesNot)
{
    // The shift register's first return to its start: within 16 shifts for
    // periodic noise, not within thousands for white noise.
    auto first_repeat = [](uint8_t control) {
        psg_init(psg_clock, psg_rate);
        psg_write(control);
        psg_write(0xF0);  // audible: a silent channel's count is held back
        const uint32_t start = chip().rng;
        int16_t sample = 0;
        int shifts = 0;
        for (int i = 0; i < psg_rate; ++i) {
            uint32_t before = chip().rng;
            psg_update(&sample, 1);
            if (chip().rng == before)
                continue;
            ++shifts;
            if (chip().rng == start)
                return shifts;
        }
        return shifts > 1000 ? -1 : -2;
    };
    int periodic = first_repeat(0xE0);
    EXPECT_GT(periodic, 1);
    EXPECT_LE(periodic, 16);
    EXPECT_EQ(first_repeat(0xE4), -1);
}

TEST_F(Psg, LoudChannelsAreLimitedBeforeAndAfterTheBuffer)
{
    // Four channels at full level add past both 32 bits of the weighted sum
    // and the sample range; the sum is limited, never wrapped.
    tone(0, 1023, 0);
    tone(1, 1023, 0);
    tone(2, 1023, 0);
    psg_write(0xE4);
    psg_write(0xF0);
    auto alone = render(200);
    EXPECT_EQ(*std::max_element(alone.begin(), alone.end()), 32767);
    EXPECT_GE(*std::min_element(alone.begin(), alone.end()), 0);

    psg_init(psg_clock, psg_rate);
    tone(0, 1023, 0);
    auto on_top = render(200, 30000);
    EXPECT_EQ(*std::max_element(on_top.begin(), on_top.end()), 32767);
    EXPECT_GE(*std::min_element(on_top.begin(), on_top.end()), 30000);
}

TEST_F(Psg, OddClocksNeitherHangNorOverflow)
{
    for (auto [clock, rate] :
         {std::pair{0, 22050}, std::pair{1, 2000000000}, std::pair{2000000000, 1}}) {
        psg_init(clock, rate);
        tone(0, 0x3FF, 0);
        tone(1, 1, 0);
        psg_write(0xE3);
        psg_write(0xF0);
        auto out = render(64);
        EXPECT_GE(*std::min_element(out.begin(), out.end()), 0) << clock << " " << rate;
    }
    psg_init(psg_clock, psg_rate);
    std::vector<int16_t> big(100000);
    psg_update(big.data(), int(big.size()));  // silent counts stay in range
    psg_update(big.data(), int(big.size()));
    psg_update(nullptr, 10);
}
