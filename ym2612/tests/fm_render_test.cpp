// Rendering in both builds: carriers of each algorithm, pitch, level, pan,
// the DAC switch and the mixing limits.
#include "fm_harness.h"

template <class B>
using FmRender = FmTest<B>;
TYPED_TEST_SUITE(FmRender, fm_builds, fm_build_names);

namespace {

// Expected pitch: f = F x 2^(B-1) x clock / (144 x 2^20), multiple 1.
double chip_pitch(unsigned fnum, unsigned block)
{
    return fnum * std::ldexp(1.0, int(block) - 1) * fm_test_clock / (144.0 * 1048576.0);
}

}  // namespace

TYPED_TEST(FmRender, CarriersOfEachAlgorithm)
{
    // Operator k alone (bit 3 + k of register 0x28) is heard only when the
    // algorithm routes it to the output.
    const bool carriers[8][4] = {
        {false, false, false, true}, {false, false, false, true}, {false, false, false, true},
        {false, false, false, true}, {false, true, false, true},  {false, true, true, true},
        {false, true, true, true},   {true, true, true, true},
    };
    for (uint8_t alg = 0; alg < 8; ++alg)
        for (int k = 0; k < 4; ++k) {
            ym2612_reset<TypeParam>(TypeParam::port_chip);
            this->loud_voice(2, alg);
            this->set_pitch(2, 0x280, 4);
            this->key(2, uint8_t(0x10 << k));
            auto out = this->render(200);
            EXPECT_EQ(peak(out.left) > 0, carriers[alg][k])
                << "algorithm " << int(alg) << " operator " << k + 1;
        }
}

TYPED_TEST(FmRender, EveryModulationRouteOfEachAlgorithm)
{
    // The algorithm diagrams as edges: bit k of links[alg][j] is set when
    // operator j + 1 feeds operator k + 1; bit 4 is the output. Keying a set
    // of operators, operator j changes the sound exactly when a path of
    // keyed operators leads from it to the output.
    const uint8_t links[8][4] = {
        {0x02, 0x04, 0x08, 0x10}, {0x04, 0x04, 0x08, 0x10}, {0x08, 0x04, 0x08, 0x10},
        {0x02, 0x08, 0x08, 0x10}, {0x02, 0x10, 0x08, 0x10}, {0x0E, 0x10, 0x10, 0x10},
        {0x02, 0x10, 0x10, 0x10}, {0x10, 0x10, 0x10, 0x10},
    };
    auto reaches_output = [&](int alg, int j, unsigned keyed) {
        unsigned seen = 0, frontier = 1u << j;
        while (frontier) {
            seen |= frontier;
            unsigned next = 0;
            for (int k = 0; k < 4; ++k)
                if (frontier & (1u << k)) {
                    if (links[alg][k] & 0x10)
                        return true;
                    next |= links[alg][k] & keyed;
                }
            frontier = next & ~seen;
        }
        return false;
    };
    auto sound = [this](uint8_t alg, unsigned keyed) {
        ym2612_reset<TypeParam>(TypeParam::port_chip);
        this->loud_voice(3, alg);
        this->set_pitch(3, 0x280, 4);
        this->key(3, uint8_t(keyed << 4));
        return this->render(120).left;
    };
    for (uint8_t alg = 0; alg < 8; ++alg)
        for (unsigned keyed = 1; keyed < 16; ++keyed) {
            auto with = sound(alg, keyed);
            for (int j = 0; j < 4; ++j) {
                if (!(keyed & (1u << j)))
                    continue;
                EXPECT_EQ(with != sound(alg, keyed & ~(1u << j)), reaches_output(alg, j, keyed))
                    << "algorithm " << int(alg) << " keyed " << keyed << " operator " << j + 1;
            }
        }
}

TYPED_TEST(FmRender, ModulatorChangesTheCarrierWave)
{
    // Algorithm 0 with all four operators sounds different from the carrier
    // alone: the chain of modulation inputs works.
    this->loud_voice(0, 0);
    this->set_pitch(0, 0x280, 4);
    this->key(0, 0x80);
    auto alone = this->render(300);
    ym2612_reset<TypeParam>(TypeParam::port_chip);
    this->loud_voice(0, 0);
    this->set_pitch(0, 0x280, 4);
    this->key(0, 0xF0);
    auto chained = this->render(300);
    EXPECT_NE(alone.left, chained.left);
    EXPECT_GT(peak(chained.left), 0);
}

TYPED_TEST(FmRender, PitchFollowsFnumAndBlock)
{
    struct row {
        unsigned fnum, block;
    };
    const row rows[] = {{0x269, 4}, {1000, 3}, {1200, 5}, {0x400, 2}, {700, 6}, {2000, 1}};
    for (const row& r : rows) {
        ym2612_reset<TypeParam>(TypeParam::port_chip);
        this->loud_voice(1, 7);
        this->set_pitch(1, r.fnum, r.block);
        this->key(1, 0x80);
        auto out = this->render(int(fm_test_rate));
        double want = chip_pitch(r.fnum, r.block);
        EXPECT_NEAR(tone_pitch(out.left, fm_test_rate), want, want * 0.005)
            << "F " << r.fnum << " block " << r.block;
    }
}

TYPED_TEST(FmRender, MultipleScalesThePitch)
{
    // Multiple 0 is half a step of the others; 3 is three times multiple 1.
    for (auto [mul, factor] : {std::pair{0, 0.5}, std::pair{3, 3.0}}) {
        ym2612_reset<TypeParam>(TypeParam::port_chip);
        this->loud_voice(0, 7);
        this->write(0, 0x3C, uint8_t(mul));
        this->set_pitch(0, 0x300, 4);
        this->key(0, 0x80);
        double want = chip_pitch(0x300, 4) * factor;
        EXPECT_NEAR(tone_pitch(this->render(int(fm_test_rate)).left, fm_test_rate), want, want * 0.005);
    }
}

TYPED_TEST(FmRender, FeedbackAveragesOperatorOneWithItsLastOutput)
{
    // Operator 1 alone as a carrier: with feedback its first sample is the
    // plain sine averaged with the cleared memory, so half the plain one.
    auto first_samples = [this](uint8_t feedback) {
        ym2612_reset<TypeParam>(TypeParam::port_chip);
        this->loud_voice(0, 7);
        this->write(0, 0xB0, uint8_t(feedback << 3 | 7));
        this->set_pitch(0, 0x400, 4);
        this->key(0, 0x10);
        return this->render(3).left;
    };
    auto plain = first_samples(0);
    auto fed = first_samples(7);
    ASSERT_GT(plain[0], 1000);
    EXPECT_NEAR(fed[0], plain[0] / 2, 1);
    EXPECT_NE(fed[2], plain[2]);
    EXPECT_NE(this->chip().channels[0].fb_memory, 0);

    this->key(0, 0x00);
    this->key(0, 0x10);
    EXPECT_EQ(this->chip().channels[0].fb_memory, 0);
}

TYPED_TEST(FmRender, FullLevelCarrierPeaksAt24575)
{
    this->loud_voice(0, 7);
    this->set_pitch(0, 0x100, 2);
    this->key(0, 0x80);
    auto out = this->render(2000);
    EXPECT_EQ(*std::max_element(out.left.begin(), out.left.end()), (67108863 * 3) >> 13);
    EXPECT_EQ(out.left, out.right);
}

TYPED_TEST(FmRender, TotalLevelStepsAreThreeQuartersOfADecibel)
{
    auto level = [this](uint8_t tl) {
        ym2612_reset<TypeParam>(TypeParam::port_chip);
        this->loud_voice(0, 7, tl);
        this->set_pitch(0, 0x100, 2);
        this->key(0, 0x80);
        return peak(this->render(2000).left);
    };
    const double full = level(0);
    for (uint8_t tl : {1, 4, 8, 16, 40})
        EXPECT_NEAR(level(tl) / full, std::pow(10.0, -0.75 * tl / 20), 0.01) << "TL " << int(tl);
    EXPECT_EQ(level(127), 0);  // 95 dB down is past the audible end
}

TYPED_TEST(FmRender, PanSelectsTheSides)
{
    struct row {
        uint8_t value;
        bool left, right;
    };
    const row rows[] = {
        {0x00, false, false}, {0x40, false, true}, {0x80, true, false}, {0xC0, true, true}};
    for (const row& r : rows) {
        ym2612_reset<TypeParam>(TypeParam::port_chip);
        this->loud_voice(4, 7);
        this->pan(4, r.value);
        this->set_pitch(4, 0x300, 4);
        this->key(4, 0x80);
        auto out = this->render(300);
        EXPECT_EQ(peak(out.left) > 0, r.left) << int(r.value);
        EXPECT_EQ(peak(out.right) > 0, r.right) << int(r.value);
    }
    // Pan 0 keeps the channel running.
    EXPECT_GT(this->chip().channels[4].ops[3].phase, 0u);
}

TYPED_TEST(FmRender, DacSwitchFreezesChannelSix)
{
    this->loud_voice(5, 7);
    this->set_pitch(5, 0x300, 4);
    this->key(5, 0x80);
    this->render(100);
    this->write(0, 0x2B, 0x80);
    const ym2612_channel held = this->chip().channels[5];
    auto out = this->render(300);
    EXPECT_EQ(peak(out.left) + peak(out.right), 0);
    EXPECT_EQ(std::memcmp(&held, &this->chip().channels[5], sizeof held), 0);

    this->write(0, 0x2B, 0x00);
    EXPECT_GT(peak(this->render(100).left), 0);
    EXPECT_NE(this->chip().channels[5].ops[3].phase, held.ops[3].phase);
}

TYPED_TEST(FmRender, ReleasedVoiceKeepsItsPhasesRunningUntilKeyedAgain)
{
    // Once released to silence the voice adds nothing, yet its phases run
    // on as while it sounded; keyed again it is heard. Frames rendered in
    // short pieces, as the console renders each line's.
    this->loud_voice(1, 7);
    this->set_pitch(1, 0x2A0, 4);
    this->pan(1, 0xC0);
    this->key(1, 0xF0);
    this->render(50);
    this->key(1, 0x00);
    this->render(400);
    std::vector<uint32_t> before;
    for (const ym2612_operator& op : this->chip().channels[1].ops)
        before.push_back(op.phase);
    int frames = 0;
    for (int piece : {1, 3, 2, 200, 1, 93}) {
        auto out = this->render(piece);
        frames += piece;
        EXPECT_EQ(peak(out.left) + peak(out.right), 0) << frames;
    }
    for (int k = 0; k < 4; ++k) {
        const ym2612_operator& op = this->chip().channels[1].ops[k];
        EXPECT_EQ(op.state, fm_env_off);
        EXPECT_EQ(op.phase, before[size_t(k)] + op.incr * uint32_t(frames)) << k;
    }
    this->key(1, 0xF0);
    EXPECT_GT(peak(this->render(20).left), 0);
}

TYPED_TEST(FmRender, LoudCarriersClipInsteadOfWrapping)
{
    // 24 carriers in phase sum past 32 bits once scaled; every sample must
    // keep the sign of one carrier alone and clip at the limits.
    auto setup = [this](int channels, uint8_t operators) {
        ym2612_reset<TypeParam>(TypeParam::port_chip);
        for (int ch = 0; ch < channels; ++ch) {
            this->loud_voice(ch, 7);
            this->set_pitch(ch, 0x200, 3);
        }
        for (int ch = 0; ch < channels; ++ch)
            this->key(ch, operators);
    };
    setup(1, 0x80);
    auto one = this->render(400);
    setup(6, 0xF0);
    auto all = this->render(400);
    EXPECT_EQ(*std::max_element(all.left.begin(), all.left.end()), 32767);
    EXPECT_EQ(*std::min_element(all.left.begin(), all.left.end()), -32768);
    for (size_t i = 0; i < one.left.size(); ++i) {
        EXPECT_GE(int(all.left[i]) * one.left[i], 0) << i;
        EXPECT_GE(std::abs(int(all.left[i])), std::abs(int(one.left[i]))) << i;
    }
}

// ---- render forms ----

TEST(FmConverterRender, OddLengthsDropTheLastValue)
{
    using conv = ym2612_converter_build;
    ym2612_destroy<conv>();
    ASSERT_EQ(ym2612_create<conv>(3, fm_test_clock, fm_test_rate), 0);
    ym2612_port_write<conv>(0, 0xA0);
    ym2612_port_write<conv>(1, 0x40);
    std::vector<int16_t> buf(514, 777);
    ym2612_render<conv>(1, buf.data(), 513);
    EXPECT_EQ(buf[511], 0);  // written, silent
    EXPECT_EQ(buf[512], 777);
    // Lengths 0 and 1 render nothing but still bring the pitch up to date.
    ym2612_port_write<conv>(1, 0x50);
    buf[0] = 777;
    ym2612_render<conv>(1, buf.data(), 1);
    EXPECT_EQ(buf[0], 777);
    EXPECT_NE(ym2612_chip_at<conv>(1)->channels[0].ops[0].incr, fm_pitch_stale);
    ym2612_destroy<conv>();
}

TEST(FmCoreRender, AddsIntoBothBuffersAndClips)
{
    using core = ym2612_core_build;
    ym2612_init<core>(fm_test_clock, fm_test_rate);
    auto w = [](unsigned part, unsigned reg, uint8_t v) {
        ym2612_port_write<core>(part ? 2 : 0, uint8_t(reg));
        ym2612_port_write<core>(part ? 3 : 1, v);
    };
    w(0, 0xB0, 7);
    w(0, 0x3C, 1);
    w(0, 0x5C, 0x1F);
    w(0, 0x8C, 0x0F);
    w(0, 0xA4, 2 << 3 | 1);
    w(0, 0xA0, 0);
    w(0, 0x28, 0x80);
    constexpr int n = 2000;
    std::vector<int16_t> left(n, 30000), right(n, -30000);
    int16_t* const buffers[2] = {left.data(), right.data()};
    ym2612_render<core>(buffers, n);
    EXPECT_EQ(*std::max_element(left.begin(), left.end()), 32767);
    EXPECT_EQ(*std::min_element(right.begin(), right.end()), -32768);
    EXPECT_EQ(*std::min_element(left.begin(), left.end()), 30000 - 24576);
    EXPECT_EQ(*std::max_element(right.begin(), right.end()), -30000 + 24575);
}

TEST(FmCoreRender, ClearedChipRendersSilence)
{
    using core = ym2612_core_build;
    ym2612_init<core>(fm_test_clock, fm_test_rate);
    *ym2612_chip_at<core>(0) = ym2612_chip<core>{};
    std::vector<int16_t> left(64, 5), right(64, -5);
    int16_t* const buffers[2] = {left.data(), right.data()};
    ym2612_render<core>(buffers, 64);
    EXPECT_EQ(left, std::vector<int16_t>(64, 5));
    EXPECT_EQ(right, std::vector<int16_t>(64, -5));
}

namespace {

// FNV-1a over left then right, low byte first.
uint64_t sound_checksum(const stereo_frames& s)
{
    uint64_t h = 0xCBF29CE484222325ull;
    for (const auto* side : {&s.left, &s.right})
        for (int16_t v : *side)
            for (int b = 0; b < 2; ++b) {
                h ^= (uint16_t(v) >> (8 * b)) & 0xFF;
                h *= 0x100000001B3ull;
            }
    return h;
}

}  // namespace

TYPED_TEST(FmRender, EnvelopeScriptSoundIsPinnedInAnyChunks)
{
    // The sound must not change by a single bit when the render loop is
    // reworked, nor with how the samples are split over calls: the machine
    // renders whatever is owed at each register write.
    constexpr int steps = 3, frames_per_step = 1500;
    constexpr int chunks[] = {1, 2, 127, 128, 129, 300, 5};
    // Six channels of every algorithm with feedback, keyed on, released,
    // then keyed on again with other algorithms; attacks, decays and
    // releases end their phases within the render.
    auto script = [this](int step) {
        for (int ch = 0; ch < 6; ++ch) {
            const int part = this->part_of(ch);
            this->loud_voice(ch, uint8_t((ch + 2 * step) % 8 | (ch + 1) << 3), uint8_t(4 * ch));
            for (unsigned slot = 0; slot < 4; ++slot) {
                this->write(part, this->reg_of(ch, 0x30 + 4 * slot), uint8_t(0x10 * slot + ch + 1));
                this->write(part, this->reg_of(ch, 0x50 + 4 * slot),
                            uint8_t(0x40 * (slot & 1) | (20 + 3 * slot)));
                this->write(part, this->reg_of(ch, 0x60 + 4 * slot), uint8_t(8 + ch));
                this->write(part, this->reg_of(ch, 0x70 + 4 * slot), uint8_t(4 + slot));
                this->write(part, this->reg_of(ch, 0x80 + 4 * slot), uint8_t(0x36 + 0x10 * slot));
            }
            this->set_pitch(ch, 0x200 + 0x51 * unsigned(ch), 3 + unsigned(ch % 3));
            this->key(ch, step == 1 ? 0x00 : 0xF0);
        }
    };
    auto run = [&](bool chunked) {
        fm_harness<TypeParam>::start();  // a fresh chip for each run
        stereo_frames all;
        for (int step = 0; step < steps; ++step) {
            script(step);
            for (int done = 0, k = 0; done < frames_per_step; ++k) {
                const int n = chunked ? std::min(chunks[k % std::size(chunks)], frames_per_step - done)
                                      : frames_per_step;
                stereo_frames part = this->render(n);
                all.left.insert(all.left.end(), part.left.begin(), part.left.end());
                all.right.insert(all.right.end(), part.right.begin(), part.right.end());
                done += n;
            }
        }
        return all;
    };
    const stereo_frames whole = run(false);
    const stereo_frames chunked = run(true);
    EXPECT_GT(peak(whole.left), 1000);
    EXPECT_EQ(chunked.left, whole.left);
    EXPECT_EQ(chunked.right, whole.right);
    // Taken from the frame-by-frame render loop that every operator stepped
    // through memory.
    const uint64_t pinned =
        std::is_same_v<TypeParam, ym2612_core_build> ? 0xA41C07F190A98B29ull : 0x470B7D0624A8E231ull;
    EXPECT_EQ(sound_checksum(whole), pinned) << std::hex << sound_checksum(whole);
}
