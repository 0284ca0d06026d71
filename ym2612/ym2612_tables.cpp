// The tables of the FM synthesizer: the shared attenuation, sine and envelope
// tables of each build, and each chip's clock-dependent tables.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "ym2612_ops.h"

// The builds' derived constants, pinned to the chip's documented values.
using conv = ym2612_converter_build;
using core = ym2612_core_build;
// Both builds span the same 96 dB in different step sizes: 4096 x 0.0234375 and 1024 x 0.09375.
static_assert(conv::env_steps == 4096 && core::env_steps == 1024);
static_assert(conv::env_unit_db == 0.0234375 && core::env_unit_db == 0.09375);
// Four times env_steps: a positive half and a negated half, each twice env_steps long, so two
// attenuations of at most env_silent can be added without leaving their half.
static_assert(conv::tl_table_size == 16384 && core::tl_table_size == 4096);
static_assert(conv::tl_negative == 8192 && core::tl_negative == 2048);
static_assert(conv::sine_size == 2048 && core::sine_size == 512);
static_assert(conv::sine_quarter == 512 && core::sine_quarter == 128);
// Shift plus index bits is 24 in both builds (13 + 11 and 15 + 9), so one sine period spans the
// same phase range in each.
static_assert(conv::sine_shift == 13 && conv::sine_mask == 0x7FF);
static_assert(core::sine_shift == 15 && core::sine_mask == 0x1FF);
static_assert(conv::env_curve_size == 8193 && core::env_curve_size == 2049);
static_assert(conv::env_silent == 4095 && core::env_silent == 1023);
static_assert(conv::tl_shift == 2 && core::tl_shift == 4);
static_assert(conv::counter_bit == 28 && core::counter_bit == 26);
// These are env_steps << 16 and twice that: 4096 << 16 is 0x10000000. A sustain step is 128 or 32
// envelope steps, 3 dB in both builds.
static_assert(conv::attack_end == 0x10000000 && core::attack_end == 0x4000000);
static_assert(conv::sustain_end == 0x20000000 && core::sustain_end == 0x8000000);
static_assert(conv::off_end == 0x20000001 && core::off_end == 0x8000001);
static_assert(conv::sustain_base == 0x10000000 && conv::sustain_step == 0x800000);
static_assert(core::sustain_base == 0x4000000 && core::sustain_step == 0x200000);
static_assert(conv::sustain_base + 31 * conv::sustain_step == 0x1F800000);
static_assert(core::sustain_base + 31 * core::sustain_step == 0x7E00000);
static_assert(conv::rate_scale == 268435456.0 && core::rate_scale == 67108864.0);
static_assert(conv::rate_fraction_end == 50 && core::rate_fraction_end == 60);
static_assert(conv::fastest_attack == 0x0FFFFFFF && core::fastest_attack == 0x3FFFFFF);
static_assert(conv::port_chip == 1 && core::port_chip == 0);
static_assert(conv::chip_array && !core::chip_array);
static_assert(std::is_empty_v<decltype(ym2612_chip<core>::index)>, "the core's one chip has no index");

namespace {

constexpr double full_scale = 67108863.0;
constexpr double two_pi = 6.28318530715978;
constexpr double attack_divisor = 399128.0;
constexpr double decay_divisor = 5514396.0;
// Only the non-negative rows are kept; build_detune scales them by the chip's clock ratio and
// derives the negated ones.
constexpr uint32_t detune_source[4][32] = {
    {0},
    {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 8, 8, 8},
    {1, 1, 1, 1, 2, 2, 2, 2,  2,  3,  3,  3,  4,  4,  4,  5,
     5, 6, 6, 7, 8, 8, 9, 10, 11, 12, 13, 14, 16, 16, 16, 16},
    {2, 2, 2, 2,  2,  3,  3,  3,  4,  4,  4,  5,  5,  6,  6,  7,
     8, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 20, 22, 22, 22, 22},
};

// One instance per build, shared by its chips. ym2612_build_tables has to fill it before its
// contents are of use.
template <fm_build B>
fm_shared_tables<B> shared_tables;

// Converts a non-negative real to 32 bits, saturating: odd clocks and rates
// must never turn a table entry into an out-of-range conversion.
uint32_t to_u32(double v)
{
    constexpr double max = double(std::numeric_limits<uint32_t>::max());
    return v <= 0 ? 0u : v >= max ? std::numeric_limits<uint32_t>::max() : uint32_t(v);
}

uint32_t saturate_u32(uint64_t v)
{
    // The comparison is made in 64 bits, before narrowing; a plain cast would wrap 2^32 + 5 to 5.
    return uint32_t(std::min<uint64_t>(v, std::numeric_limits<uint32_t>::max()));
}

template <fm_build B>
void build_tl_table(fm_shared_tables<B>& t)
{
    // The loop below stops one short of env_steps, so index env_silent and the rest of each half
    // keep this zero: full attenuation is exact silence.
    std::fill(std::begin(t.tl), std::end(t.tl), 0);
    for (uint32_t i = 0; i < B::env_steps - 1; ++i) {
        t.tl[i] = int32_t(full_scale / std::pow(10.0, i * B::env_unit_db / 20));
        t.tl[B::tl_negative + i] = -t.tl[i];
    }
}

template <fm_build B>
void build_sine_table(fm_shared_tables<B>& t)
{
    constexpr uint32_t half = B::sine_size / 2;
    // Starts at 1 because sin(0) would divide by zero; line ends at the peak, where the
    // attenuation is 0. One quarter gives all four by symmetry.
    for (uint32_t i = 1; i <= B::sine_quarter; ++i) {
        double n = std::log10(1.0 / std::sin(i * two_pi / B::sine_size)) * 20 / B::env_unit_db;
        uint32_t v = std::min(to_u32(n), uint32_t(B::env_silent));
        // Entries are attenuations in envelope steps, not amplitudes. In the core build i = 64 is
        // 45 degrees: 3.01 dB / 0.09375 gives 32, stored at 64 and 192, and as 2048 + 32 at 320
        // and 448, where the offset selects the negated half of tl.
        t.sine[i] = t.sine[half - i] = v;
        t.sine[half + i] = t.sine[B::sine_size - i] = B::tl_negative + v;
    }
    t.sine[0] = t.sine[half] = uint32_t(B::env_silent);
}

template <fm_build B>
void build_env_curve(fm_shared_tables<B>& t)
{
    constexpr double steps = B::env_steps;
    for (uint32_t k = 0; k < B::env_steps; ++k) {
        // The attack half falls steeply from near silence to 0: in the core build k = 0 gives 1016
        // and k = 511 already gives 4. The second half is linear, one step per entry.
        t.env_curve[k] = uint32_t(std::pow((steps - 1 - k) / steps, 8) * steps);
        t.env_curve[B::env_steps + k] = k;
    }
    // One entry past both halves, so that an index of exactly 2 * env_steps still reads silence.
    t.env_curve[2 * B::env_steps] = uint32_t(B::env_silent);
}

template <fm_build B>
void build_detune(ym2612_chip<B>& chip)
{
    for (int d = 0; d < 4; ++d)
        for (int k = 0; k < 32; ++k) {
            // freq_base has 12 fraction bits, hence the 4096. At a ratio of 1.0 a source value of
            // 2 becomes 16 here and -16 four rows on.
            auto v =
                int32_t(std::min(detune_source[d][k] * (chip.freq_base / 4096.0) * 8, 2147483647.0));
            chip.detune[d][k] = v;
            chip.detune[d + 4][k] = -v;
        }
}

}  // namespace

template <fm_build B>
void ym2612_build_tables()
{
    fm_shared_tables<B>& t = shared_tables<B>;
    build_tl_table(t);
    build_sine_table(t);
    build_env_curve(t);
}

// The same object that ym2612_tables returns read-only: a write shows in every chip of the build,
// and ym2612_build_tables overwrites it.
template <fm_build B>
fm_shared_tables<B>& fm_tables_for_write()
{
    return shared_tables<B>;
}

template <fm_build B>
const fm_shared_tables<B>& ym2612_tables()
{
    return shared_tables<B>;
}

template <fm_build B>
void fm_set_clock(ym2612_chip<B>& chip, uint32_t prescaler)
{
    // clock x 4096 needs 44 bits.
    uint64_t divisor = uint64_t(chip.rate) * prescaler;
    // A zero rate or prescaler gives 0 instead of a division by zero. Clock 8000000, rate 44100
    // and prescaler 144 give 5159, about 1.26. It must be set before the call below, which derives
    // every table from it.
    chip.freq_base = divisor ? saturate_u32(uint64_t(chip.clock) * 4096 / divisor) : 0;
    fm_build_rate_tables(chip);
}

template <fm_build B>
void fm_build_rate_tables(ym2612_chip<B>& chip)
{
    build_detune(chip);
    const double base = chip.freq_base / 4096.0;
    for (int i = 0; i < 4; ++i)
        chip.attack_rates[i] = chip.decay_rates[i] = 0;
    for (int i = 4; i < 64; ++i) {
        // Four neighbouring rates step by quarters and each group of four doubles. For the core
        // build at ratio 1.0, i = 21 gives 1.25 x 16 x 2^26, so 3362 for attack and 243 for decay.
        double f = i < int(B::rate_fraction_end) ? 1 + (i & 3) / 4.0 : 1.0;
        double r = base * f * std::ldexp(1.0, (i >> 2) - 1) * B::rate_scale;
        // No step may pass the whole envelope in one sample: that keeps the
        // envelope counter inside its range for any clock and rate.
        chip.attack_rates[i] = std::min(to_u32(r / attack_divisor), B::fastest_attack);
        chip.decay_rates[i] = std::min(to_u32(r / decay_divisor), B::fastest_attack);
    }
    // Replaces the computed values, so it must follow the loop, and precede the copying of entry
    // 63 into the tail.
    chip.attack_rates[62] = chip.attack_rates[63] = B::fastest_attack;
    for (int i = 64; i < fm_rate_table_size; ++i) {
        chip.attack_rates[i] = chip.attack_rates[63];
        chip.decay_rates[i] = chip.decay_rates[63];
    }
    // Widened to 64 bits before multiplying; the division by 8 comes last to keep precision. With
    // freq_base 4096, i = 100 gives 51200.
    for (uint32_t i = 0; i < fm_fnum_count; ++i)
        chip.fnum_table[i] = saturate_u32(uint64_t(chip.freq_base) * i / 8);
}

// Both builds, compiled here once.
template void ym2612_build_tables<ym2612_converter_build>();
template fm_shared_tables<ym2612_converter_build>& fm_tables_for_write<ym2612_converter_build>();
template const fm_shared_tables<ym2612_converter_build>& ym2612_tables<ym2612_converter_build>();
template void fm_set_clock<ym2612_converter_build>(ym2612_chip<ym2612_converter_build>&, uint32_t);
template void fm_build_rate_tables<ym2612_converter_build>(ym2612_chip<ym2612_converter_build>&);
// The template bodies are visible only here, so other translation units can link only to
// instantiated builds; a further build needs the same five lines.
template void ym2612_build_tables<ym2612_core_build>();
template fm_shared_tables<ym2612_core_build>& fm_tables_for_write<ym2612_core_build>();
template const fm_shared_tables<ym2612_core_build>& ym2612_tables<ym2612_core_build>();
template void fm_set_clock<ym2612_core_build>(ym2612_chip<ym2612_core_build>&, uint32_t);
template void fm_build_rate_tables<ym2612_core_build>(ym2612_chip<ym2612_core_build>&);
