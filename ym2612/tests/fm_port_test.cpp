// Tables, register port, key-on order and reset, in both builds.
#include "fm_harness.h"

// Drives the synthesizer through its register port and checks the chip state that results, mostly
// without rendering. The typed tests run once per build on the chip their fixture starts: they
// look at the derived tables, write registers, then compare fields or whole chip snapshots with
// expected values. The tests at the end skip that fixture and handle the converter's shared array
// of chips directly. That array outlives a single test, so they destroy it before and after, and
// creation has to come before port writes can reach a chip.
template <class B>
using FmPort = FmTest<B>;
TYPED_TEST_SUITE(FmPort, fm_builds, fm_build_names);

TYPED_TEST(FmPort, ClockTablesFollowTheFrequencyBase)
{
    // The fixture is a template, so its members are dependent names and have to be reached through
    // this.
    auto& c = this->chip();
    EXPECT_EQ(c.freq_base, 9700u);  // 7520000 x 4096 does not fit 32 bits
    // An entry is its index times freq_base / 8: 1024 x 9700 / 8 = 1241600.
    EXPECT_EQ(c.fnum_table[1024], 1241600u);
    EXPECT_EQ(c.attack_rates[62], TypeParam::fastest_attack);
    EXPECT_EQ(c.attack_rates[93], TypeParam::fastest_attack);
    EXPECT_EQ(c.decay_rates[3], 0u);
    EXPECT_EQ(c.detune[1][31], -c.detune[5][31]);
    // The product is about 416.8 and the cast truncates it to 416.
    EXPECT_EQ(c.detune[3][31], int32_t(22 * 9700 / 4096.0 * 8));
}

TYPED_TEST(FmPort, SharedTablesSpanTheEnvelopeRange)
{
    using B = TypeParam;
    const auto& t = ym2612_tables<B>();
    constexpr uint32_t s = B::env_steps;
    // Level entries run from 2^26 - 1 down to 0, with a mirrored negative half starting at
    // tl_negative.
    EXPECT_EQ(t.tl[0], 67108863);
    EXPECT_EQ(t.tl[B::tl_negative], -67108863);
    EXPECT_EQ(t.tl[s - 1], 0);
    // 6 dB is 256 steps of 0.0234375 dB or 64 of 0.09375 dB.
    EXPECT_NEAR(double(t.tl[s / 16]) / t.tl[0], 0.501187, 1e-5);
    // Sine entries are positions in the level table, not amplitudes: the zero crossings point at
    // silence (s - 1), the positive peak at entry 0 and the negative peak at tl_negative.
    EXPECT_EQ(t.sine[0], s - 1);
    EXPECT_EQ(t.sine[B::sine_size / 2], s - 1);
    EXPECT_EQ(t.sine[B::sine_quarter], 0u);
    EXPECT_EQ(t.sine[3 * B::sine_quarter], B::tl_negative);
    EXPECT_EQ(t.env_curve[0], s - 8);  // attack starts just under silence
    EXPECT_EQ(t.env_curve[s - 1], 0u);
    // The first s entries hold the attack curve; from s on the curve is linear, so s + 100 gives
    // 100, and the entry at 2s stays at silence.
    EXPECT_EQ(t.env_curve[s + 100], 100u);
    EXPECT_EQ(t.env_curve[2 * s], s - 1);
}

TYPED_TEST(FmPort, DacSwitchFollowsBit7AndRegister2AIsIgnored)
{
    auto& c = this->chip();
    this->write(0, 0x2B, 0x80);
    EXPECT_EQ(c.dac_enable, 0x80u);
    this->write(0, 0x2B, 0x7F);
    EXPECT_EQ(c.dac_enable, 0u);

    // The snapshot is a full copy, so the comparison below catches a change to any field, not just
    // the DAC switch.
    auto before = c;
    this->write(0, 0x2A, 0x55);
    this->write(1, 0x28, 0xF4);  // part 1 has no mode registers
    this->write(1, 0x2B, 0x80);
    before.addr_latch0 = c.addr_latch0;  // only the latches took the writes
    before.addr_latch1 = c.addr_latch1;
    EXPECT_EQ(std::memcmp(&before, &c, sizeof c), 0);
}

TYPED_TEST(FmPort, KeyOnBitsSelectOperatorsInSlotOrder)
{
    // Bits 4, 5, 6, 7 key operators 1, 2, 3, 4, kept in slots 0, 2, 1, 3.
    struct row {
        uint8_t value;
        int channel;
        bool slots[4];
    };
    // Bits 0-1 pick the channel and bit 2 adds 3: 0x84 keys channel 3, 0xF6 channel 5.
    const row rows[] = {
        {0x10, 0, {true, false, false, false}}, {0x21, 1, {false, false, true, false}},
        {0x42, 2, {false, true, false, false}}, {0x80, 0, {false, false, false, true}},
        {0x84, 3, {false, false, false, true}}, {0xF6, 5, {true, true, true, true}},
    };
    for (const row& r : rows) {
        // Without a reset, operators keyed by an earlier row would still be in attack.
        ym2612_reset<TypeParam>(TypeParam::port_chip);
        this->write(0, 0x28, r.value);
        for (int s = 0; s < 4; ++s)
            EXPECT_EQ(this->chip().channels[r.channel].ops[s].state == fm_env_attack, r.slots[s])
                << "value " << int(r.value) << " slot " << s;
    }
}

TYPED_TEST(FmPort, KeyRegisterChannelField3DoesNothing)
{
    auto before = this->chip();
    this->write(0, 0x28, 0xF3);
    // Bit 2 selects the upper three channels, so 0xF7 is field 3 of that group.
    this->write(0, 0x28, 0xF7);
    before.addr_latch0 = 0x28;
    EXPECT_EQ(std::memcmp(&before, &this->chip(), sizeof before), 0);
}

TYPED_TEST(FmPort, KeyValueKeysSomeOperatorsOffAndOthersOn)
{
    auto& ch = this->chip().channels[0];
    this->write(0, 0x28, 0xF0);
    // Bit 4 stays set, so operator 1 holds its attack while the three cleared bits release theirs.
    // No frame is rendered in between, so no envelope moves on by itself.
    this->write(0, 0x28, 0x10);
    EXPECT_EQ(ch.ops[0].state, fm_env_attack);
    for (int s = 1; s < 4; ++s)
        EXPECT_EQ(ch.ops[s].state, fm_env_release);
}

TYPED_TEST(FmPort, BlockLatchTakesEffectAtTheLowFnumWrite)
{
    auto& ch = this->chip().channels[4];
    this->set_pitch(4, 0x400, 3);
    uint32_t fcode = ch.fcode;
    // The shift is 7 - block: block 3 gives 1241600 >> 4 = 77600.
    EXPECT_EQ(fcode, this->chip().fnum_table[0x400] >> 4);
    EXPECT_EQ(ch.keycode, 3 << 2 | 2);
    // The high byte is only latched here. The later low write joins them as 0x200 | 0x10 = 0x210
    // with block 5, hence the shift by 2.
    this->write(1, 0xA5, 5 << 3 | 2);
    EXPECT_EQ(ch.fcode, fcode);
    this->write(1, 0xA1, 0x10);
    EXPECT_EQ(ch.fcode, this->chip().fnum_table[0x210] >> 2);
    // The phase increment is only marked out of date by the write; rendering recomputes it.
    EXPECT_EQ(ch.ops[0].incr, fm_pitch_stale);
}

TYPED_TEST(FmPort, OperatorRegistersFillTheirFields)
{
    using B = TypeParam;
    auto& c = this->chip();
    auto& op = c.channels[1].ops[2];  // register offset +8
    this->write(0, 0x39, 0x7A);       // detune 7, multiple 10
    this->write(0, 0x49, 0x7F);
    this->write(0, 0x59, 0xC5);  // key scale 3, AR 5
    this->write(0, 0x69, 0x83);  // bit 7 unused, D1R 3
    this->write(0, 0x89, 0xF4);  // SL 15, RR 4
    EXPECT_EQ(op.detune_row, 7);
    // The multiple is stored doubled, which leaves room for multiple 0 meaning one half.
    EXPECT_EQ(op.mul, 20u);
    EXPECT_EQ(op.tl, uint32_t(B::env_steps - 1));
    EXPECT_EQ(op.ks_shift, 0);
    // Five-bit rates select row 2 x rate, so AR 5 gives 10 and D1R 3 gives 6. The four-bit release
    // rate uses 4 x rate + 2, so 4 gives 18.
    EXPECT_EQ(op.ar_row, 10);
    EXPECT_EQ(op.d1r_row, 6);
    // Sustain level 15 jumps to 31 steps instead of following on from 14.
    EXPECT_EQ(op.sl, B::sustain_base + 31 * B::sustain_step);
    EXPECT_EQ(op.rr_row, 18);
    // Rate 0 gets a row of its own with a zero step, so the level holds still.
    this->write(0, 0x69, 0x00);
    EXPECT_EQ(op.d1r_row, fm_zero_row);
    EXPECT_EQ(op.d1r_step, 0u);
}

TYPED_TEST(FmPort, ResetSilencesAndClearsEveryVoice)
{
    for (int ch = 0; ch < 6; ++ch) {
        this->loud_voice(ch, 7);
        this->set_pitch(ch, 0x300, 4);
        // Right side only, so that the return to pan 3, both sides, shows after the reset.
        this->pan(ch, 0x40);
        this->key(ch, 0xF0);
    }
    this->write(0, 0x2B, 0x80);
    // Both sides are summed because the left alone would be silent with this pan.
    EXPECT_GT(peak(this->render(64).left) + peak(this->render(64).right), 0);

    ym2612_reset<TypeParam>(TypeParam::port_chip);
    auto& c = this->chip();
    EXPECT_EQ(c.dac_enable, 0u);
    for (const auto& ch : c.channels) {
        EXPECT_EQ(ch.pan, 3);
        EXPECT_EQ(ch.algorithm, 0);
        EXPECT_EQ(ch.fcode, 0u);
        for (const auto& op : ch.ops)
            EXPECT_EQ(op.state, fm_env_off);
    }
    auto out = this->render(256);
    EXPECT_EQ(peak(out.left) + peak(out.right), 0);
}

// ---- the converter's array of chips ----

using conv = ym2612_converter_build;

// Creation is refused while chips exist, so leftovers from another test must go first.
class FmConverterChips : public ::testing::Test {
protected:
    void SetUp() override { ym2612_destroy<conv>(); }
    void TearDown() override { ym2612_destroy<conv>(); }
};

TEST_F(FmConverterChips, CreateOnceUntilDestroyed)
{
    EXPECT_EQ(ym2612_create<conv>(3, fm_test_clock, fm_test_rate), 0);
    EXPECT_EQ(ym2612_create<conv>(3, fm_test_clock, fm_test_rate), -1);
    ym2612_destroy<conv>();
    EXPECT_EQ(ym2612_create<conv>(3, fm_test_clock, fm_test_rate), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ym2612_chip_at<conv>(i)->index, i);
    EXPECT_EQ(ym2612_chip_at<conv>(3), nullptr);
}

TEST_F(FmConverterChips, CountsOutsideTheIndexRangeAreRefused)
{
    EXPECT_EQ(ym2612_create<conv>(0, fm_test_clock, fm_test_rate), -1);
    EXPECT_EQ(ym2612_create<conv>(-4, fm_test_clock, fm_test_rate), -1);
    EXPECT_EQ(ym2612_create<conv>(257, fm_test_clock, fm_test_rate), -1);
    EXPECT_EQ(ym2612_chip_at<conv>(0), nullptr);
}

TEST_F(FmConverterChips, MissingChipsIgnoreWritesAndRenderSilence)
{
    // Without chip 1 the port has nothing to write; absent chips render zeros.
    ym2612_port_write<conv>(0, 0x28);
    ym2612_port_write<conv>(1, 0xF0);
    // The nonzero fill proves that zeros are written, not that the buffer was left alone.
    std::vector<int16_t> buf(64, 1234);
    ym2612_render<conv>(1, buf.data(), 64);
    EXPECT_EQ(peak(buf), 0);

    ASSERT_EQ(ym2612_create<conv>(1, fm_test_clock, fm_test_rate), 0);
    // The port addresses chip 1, and only chip 0 exists now, so this key-on must not land on chip
    // 0.
    ym2612_port_write<conv>(0, 0x28);
    ym2612_port_write<conv>(1, 0xF0);
    for (const auto& op : ym2612_chip_at<conv>(0)->channels[0].ops)
        EXPECT_EQ(op.state, fm_env_off);
    for (int index : {1, -1, 200}) {
        std::fill(buf.begin(), buf.end(), int16_t(1234));
        // The length counts values, not frames: 63 makes 31 stereo pairs, so value 62 stays
        // untouched.
        ym2612_render<conv>(index, buf.data(), 63);
        EXPECT_EQ(peak(std::vector<int16_t>(buf.begin(), buf.begin() + 62)), 0) << index;
        EXPECT_EQ(buf[62], 1234);
    }
}

TEST_F(FmConverterChips, ExtremeClockAndRateKeepTablesInRange)
{
    // A huge clock over a tiny rate saturates the frequency base instead of
    // wrapping, and no envelope step passes the whole envelope.
    ASSERT_EQ(ym2612_create<conv>(3, 4000000000u, 1), 0);
    // 4000000000 x 4096 / 144 is about 1.1 x 10^11, far beyond 32 bits.
    const auto& c = *ym2612_chip_at<conv>(1);
    EXPECT_EQ(c.freq_base, 0xFFFFFFFFu);
    for (int i = 0; i < fm_rate_table_size; ++i) {
        EXPECT_LE(c.attack_rates[i], conv::fastest_attack);
        EXPECT_LE(c.decay_rates[i], conv::fastest_attack);
    }
    EXPECT_EQ(c.fnum_table[2047], 0xFFFFFFFFu);
    ym2612_port_write<conv>(0, 0xB4);
    ym2612_port_write<conv>(1, 0xC7);
    ym2612_port_write<conv>(0, 0x28);
    ym2612_port_write<conv>(1, 0xF0);
    std::vector<int16_t> buf(512);
    // The samples themselves are not checked; the render only has to get through with saturated
    // tables.
    ym2612_render<conv>(1, buf.data(), 512);
    ym2612_destroy<conv>();
    // A zero rate is accepted and yields a zero base instead of a division by zero.
    ASSERT_EQ(ym2612_create<conv>(3, fm_test_clock, 0), 0);
    EXPECT_EQ(ym2612_chip_at<conv>(1)->freq_base, 0u);
}
