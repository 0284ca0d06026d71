// Envelope shape in both builds: attack, decay to the sustain level, sustain,
// release, and key events in each phase.
#include "fm_harness.h"

// Drives the envelope of one operator in isolation: voice() sets its registers, key_on() and
// key_off() send key events, and step() advances the envelope by one sample and returns its
// attenuation, where 0 is loudest and env_silent is silence. The suite is instantiated for each
// build in fm_builds.
template <class B>
class FmEnvelope : public FmTest<B> {
protected:
    // Operator 4 of channel 1 (slot 3, register offset +0xC), low pitch so
    // that the key-scale value is 0.
    void voice(uint8_t ar, uint8_t d1r, uint8_t sl, uint8_t d2r, uint8_t rr, uint8_t tl = 0)
    {
        this->write(0, 0x3C, 0x01);
        this->write(0, 0x4C, tl);
        this->write(0, 0x5C, ar);
        this->write(0, 0x6C, d1r);
        this->write(0, 0x7C, d2r);
        this->write(0, 0x8C, uint8_t(sl << 4 | rr));
        this->set_pitch(0, 0x100, 0);
        // Called by hand because these tests step only the envelope.
        fm_update_channel_pitch(this->chip(), this->chip().channels[0]);
    }
    // Key value 0x80 in key_on() selects this operator alone, and register offset +0xC addresses
    // it.
    ym2612_operator& op() { return this->chip().channels[0].ops[3]; }
    int32_t step() { return fm_step_envelope<B>(op()); }
    void key_on() { this->key(0, 0x80); }
    void key_off() { this->key(0, 0x00); }

    // Steps until the state is reached; returns the number of samples, or -1.
    int samples_until(uint8_t state, int limit = 2000000)
    {
        for (int n = 1; n <= limit; ++n) {
            step();
            if (op().state == state)
                return n;
        }
        return -1;
    }
    // Envelope value in decibels of attenuation.
    static double db(int32_t env) { return env * B::env_unit_db; }
};
TYPED_TEST_SUITE(FmEnvelope, fm_builds, fm_build_names);

TYPED_TEST(FmEnvelope, FastestAttackIsFullOnTheFirstSample)
{
    // Rate 31 gives full level at once, yet the state changes only on the second sample, which is
    // still 0.
    this->voice(31, 5, 4, 0, 8);
    this->key_on();
    EXPECT_EQ(this->step(), 0);
    EXPECT_EQ(this->op().state, fm_env_attack);
    EXPECT_EQ(this->step(), 0);
    EXPECT_EQ(this->op().state, fm_env_decay);
}

TYPED_TEST(FmEnvelope, AttackRateZeroStaysAtTheStart)
{
    this->voice(0, 5, 4, 0, 8, 2);
    this->key_on();
    // The total level of 2 is added to the start of the attack curve, so this also checks that it
    // is part of the returned value.
    const int32_t start = int32_t(ym2612_tables<TypeParam>().env_curve[0] + this->op().tl);
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(this->step(), start);
    EXPECT_EQ(this->op().state, fm_env_attack);
}

TYPED_TEST(FmEnvelope, AttackFallsThenDecayRisesLinearlyToSustain)
{
    this->voice(20, 14, 4, 0, 8);
    this->key_on();
    int32_t last = this->step();
    while (this->op().state == fm_env_attack) {
        int32_t e = this->step();
        ASSERT_LE(e, last);
        last = e;
    }
    // The step that leaves the attack returns 0 itself, so the decay starts from full level
    // without a jump.
    EXPECT_EQ(last, 0);
    while (this->op().state == fm_env_decay) {
        int32_t e = this->step();
        ASSERT_GE(e, last);
        last = e;
    }
    // Sustain level 4 is 12 dB; with D2R 0 it holds.
    EXPECT_DOUBLE_EQ(this->db(last), 12.0);
    for (int i = 0; i < 20000; ++i)
        ASSERT_EQ(this->step(), last);
    EXPECT_EQ(this->op().state, fm_env_sustain);
}

TYPED_TEST(FmEnvelope, SecondDecayFallsSilentButStaysReleasable)
{
    this->voice(31, 20, 2, 20, 10);
    this->key_on();
    ASSERT_GT(this->samples_until(fm_env_sustain), 0);
    int32_t e = 0;
    // The bound keeps a stuck envelope from hanging the test; the check after the loop then fails.
    for (int i = 0; i < 200000 && e < TypeParam::env_silent; ++i)
        e = this->step();
    EXPECT_EQ(e, TypeParam::env_silent);
    // Silence alone does not switch the operator off. It stays in sustain, so a later key-off
    // still passes through release.
    EXPECT_EQ(this->op().state, fm_env_sustain);
    this->key_off();
    EXPECT_EQ(this->op().state, fm_env_release);
    EXPECT_GT(this->samples_until(fm_env_off), 0);
}

TYPED_TEST(FmEnvelope, ReleaseRisesToSilenceAndEndsOff)
{
    this->voice(31, 0, 0, 0, 9);
    this->key_on();
    // Long enough for the fastest attack to finish. With both decay rates and the sustain level at
    // 0 the release then starts from full level.
    for (int i = 0; i < 10; ++i)
        this->step();
    this->key_off();
    int32_t last = this->step();
    while (this->op().state == fm_env_release) {
        int32_t e = this->step();
        ASSERT_GE(e, last);
        last = e;
    }
    EXPECT_EQ(this->op().state, fm_env_off);
    EXPECT_EQ(last, TypeParam::env_silent);
    this->key_off();  // already off: nothing changes
    EXPECT_EQ(this->op().state, fm_env_off);
}

TYPED_TEST(FmEnvelope, KeyOffDuringAttackKeepsTheAttenuation)
{
    this->voice(18, 0, 0, 0, 2);
    this->key_on();
    int32_t reached = 0;
    for (int i = 0; i < 300; ++i)
        reached = this->step();
    // These two checks make sure the key-off falls inside the attack and well away from silence;
    // otherwise the continuity check below would prove little.
    ASSERT_EQ(this->op().state, fm_env_attack);
    ASSERT_LT(reached, TypeParam::env_silent - 100);
    this->key_off();
    int32_t last = this->step();
    // Key-off must carry the current level over into the release. One unit of difference is
    // allowed.
    EXPECT_NEAR(last, reached, 1);
    // From there the attenuation only rises, up to silence.
    while (this->op().state == fm_env_release) {
        int32_t e = this->step();
        ASSERT_GE(e, last);
        last = e;
    }
    EXPECT_EQ(last, TypeParam::env_silent);
}

TYPED_TEST(FmEnvelope, KeyOnRestartsOnlyReleasedOperators)
{
    this->voice(31, 10, 6, 0, 4);
    this->key_on();
    this->step();
    this->step();
    ASSERT_EQ(this->op().state, fm_env_decay);
    const ym2612_operator before = this->op();
    this->key_on();
    // Compares the whole operator, so any field that a repeated key-on changed would show.
    EXPECT_EQ(std::memcmp(&before, &this->op(), sizeof before), 0);

    this->key_off();
    this->step();
    this->key_on();
    EXPECT_EQ(this->op().state, fm_env_attack);
    EXPECT_EQ(this->op().phase, 0u);
    EXPECT_EQ(this->op().env_counter, 0);
}

TYPED_TEST(FmEnvelope, RateWrittenDuringItsPhaseTakesEffectAtOnce)
{
    this->voice(31, 4, 8, 0, 4);
    this->key_on();
    this->step();
    this->step();
    ASSERT_EQ(this->op().state, fm_env_decay);
    this->write(0, 0x6C, 12);
    // Index 24 is twice the rate 12, with nothing added because the key-scale value is 0. The new
    // step applies without waiting for the next phase.
    EXPECT_EQ(this->op().env_step, this->chip().decay_rates[24]);
}

// Envelope times, in samples, are the same in both builds, and two rate
// steps halve them.
template <class B>
int decay_samples(uint8_t d1r)
{
    // Started and stopped by hand, since this function is outside the fixture. Port 0 selects a
    // register and port 1 writes its value; the rates are set before the key-on.
    fm_harness<B>::start();
    auto& c = fm_harness<B>::chip();
    ym2612_port_write<B>(0, 0x5C);
    ym2612_port_write<B>(1, 0x1F);
    ym2612_port_write<B>(0, 0x6C);
    ym2612_port_write<B>(1, d1r);
    ym2612_port_write<B>(0, 0x8C);
    ym2612_port_write<B>(1, 0xF0);  // decay all the way, 93 dB
    ym2612_port_write<B>(0, 0x28);
    ym2612_port_write<B>(1, 0x80);
    int n = 0;
    // The count includes the short attack, which is negligible beside the decay. The limit ends
    // the loop if sustain is never reached.
    while (c.channels[0].ops[3].state != fm_env_sustain && n < 10000000) {
        fm_step_envelope<B>(c.channels[0].ops[3]);
        ++n;
    }
    fm_harness<B>::stop();
    return n;
}

TEST(FmEnvelopeTimes, MatchAcrossBuildsAndHalveEveryTwoRateSteps)
{
    for (uint8_t d1r : {6, 8, 10, 14, 20}) {
        int conv = decay_samples<ym2612_converter_build>(d1r);
        int core = decay_samples<ym2612_core_build>(d1r);
        EXPECT_NEAR(double(core) / conv, 1.0, 0.01) << "D1R " << int(d1r);
        // Going from D1R 6 to 8, for example, must halve the number of samples, within one
        // percent.
        int faster = decay_samples<ym2612_converter_build>(uint8_t(d1r + 2));
        EXPECT_NEAR(double(conv) / faster, 2.0, 0.02) << "D1R " << int(d1r);
    }
}
