// YM2612 FM synthesizer: six channels of four operators, driven by register
// writes through the chip's port and rendered into 16-bit stereo samples.
//
// One source serves two builds, chosen by a build-traits type:
//   ym2612_converter_build  the music converter's preview: an array of chips,
//                           4096-step envelope, renders into an interleaved
//                           stereo buffer that it overwrites;
//   ym2612_core_build       the console machine: one static chip, 1024-step
//                           envelope, adds into separate left and right
//                           buffers with clipping.
// Both builds are compiled once into the `ym2612` library; a program picks
// one by naming it, e.g. ym2612_port_write<ym2612_core_build>(port, value).
//
// The chips hold no lock and rendering is not re-entrant for one build: the
// caller serialises port writes with renders.
#pragma once

#include <cstdint>
#include <type_traits>

// ---------------------------------------------------------------------------
// Build traits. Every constant that differs between the two builds is derived
// here from the envelope resolution; ym2612.cpp pins them with static_asserts.
// ---------------------------------------------------------------------------
template <unsigned EnvBits, unsigned RateFractionEnd, bool ChipArray>
struct fm_build_traits {
    static constexpr bool chip_array = ChipArray;               // converter: array of chips
    static constexpr unsigned port_chip = ChipArray ? 1u : 0u;  // chip the port addresses

    static constexpr unsigned env_bits = EnvBits;
    static constexpr uint32_t env_steps = 1u << EnvBits;           // envelope resolution
    static constexpr double env_unit_db = 96.0 / env_steps;        // attenuation per step
    static constexpr int32_t env_silent = int32_t(env_steps) - 1;  // audible below this

    static constexpr uint32_t tl_table_size = 4 * env_steps;
    static constexpr uint32_t tl_negative = 2 * env_steps;  // start of the negative half
    static constexpr uint32_t sine_size = env_steps / 2;
    static constexpr uint32_t sine_quarter = sine_size / 4;
    static constexpr uint32_t sine_mask = sine_size - 1;
    static constexpr unsigned sine_shift = 25 - EnvBits;  // phase bit 23 is the sine's top bit
    static constexpr uint32_t env_curve_size = 2 * env_steps + 1;
    static constexpr unsigned tl_shift = 14 - EnvBits;  // 14-bit register form to envelope units

    static constexpr unsigned counter_bit = EnvBits + 16;  // envelope counter's attack bit
    static constexpr int32_t attack_end = int32_t(1) << counter_bit;
    static constexpr int32_t sustain_end = 2 * attack_end;
    static constexpr int32_t off_end = sustain_end + 1;
    static constexpr uint32_t sustain_base = uint32_t(attack_end);
    static constexpr uint32_t sustain_step = uint32_t(attack_end) >> 5;  // 3 dB
    static constexpr double rate_scale = double(attack_end);
    static constexpr unsigned rate_fraction_end = RateFractionEnd;
    static constexpr uint32_t fastest_attack = uint32_t(attack_end) - 1;
};

struct ym2612_converter_build : fm_build_traits<12, 50, true> {};
struct ym2612_core_build : fm_build_traits<10, 60, false> {};

template <class B>
concept fm_build = std::is_same_v<B, ym2612_converter_build> || std::is_same_v<B, ym2612_core_build>;

// ---------------------------------------------------------------------------
// Chip state.
// ---------------------------------------------------------------------------
constexpr int fm_channel_count = 6;
constexpr int fm_operator_count = 4;
constexpr int fm_rate_table_size = 94;  // 2 x 31 + 31 + 1
constexpr int fm_fnum_count = 2048;
constexpr uint8_t fm_zero_row = 0xFF;  // row start that selects a row of zeros
constexpr uint32_t fm_pitch_stale = 0xFFFFFFFFu;

// Envelope states.
enum : uint8_t {
    fm_env_off = 0,
    fm_env_release = 1,
    fm_env_sustain = 2,
    fm_env_decay = 3,
    fm_env_attack = 4
};

// Targets of an operator's output: the modulation inputs of operators 2, 3
// and 4, the four pan-selected outputs, or (operator 1 in algorithm 5) all
// three modulation inputs at once.
enum : uint8_t {
    fm_to_op2 = 0,
    fm_to_op3 = 1,
    fm_to_op4 = 2,
    fm_to_out_none = 3,
    fm_to_out_right = 4,
    fm_to_out_left = 5,
    fm_to_out_both = 6,
    fm_to_all_inputs = 7,
    fm_sum_count = 7
};

struct ym2612_operator {
    uint8_t detune_row;                // row of the chip's detune table (0-7)
    uint32_t tl;                       // total level in envelope units
    uint8_t ks_shift;                  // 3 - key scale
    uint8_t ar_row, d1r_row, d2r_row;  // row starts in the rate tables, or fm_zero_row
    uint32_t sl;                       // sustain level as an envelope position
    uint8_t rr_row;
    uint8_t ksr;   // keycode >> ks_shift, cached
    uint32_t mul;  // 2 x multiple, 1 for multiple 0
    uint32_t phase;
    uint32_t incr;  // fm_pitch_stale in operator 1 marks the channel's pitch stale
    uint8_t state;
    int32_t env_counter;
    int32_t env_end;
    uint32_t env_step;
    uint32_t ar_step, d1r_step, d2r_step, rr_step;
};

struct ym2612_channel {
    ym2612_operator ops[fm_operator_count];  // register order: operators 1, 3, 2, 4
    uint8_t pan;                             // 0 none, 1 right, 2 left, 3 both
    uint8_t algorithm;
    uint8_t fb_shift;                  // 0 no feedback, else 8 - FB
    int32_t fb_memory;                 // last output of operator 1
    uint8_t route[fm_operator_count];  // targets of operators 1, 2, 3, 4
    uint32_t fcode;
    uint8_t fnum_high;  // latch of 0xA4-0xA6
    uint8_t keycode;
};

struct fm_no_index {};

template <class B>
struct ym2612_chip {
    // Only the converter's array of chips numbers its chips.
    [[no_unique_address]] std::conditional_t<B::chip_array, uint8_t, fm_no_index> index;
    uint32_t clock;
    uint32_t rate;
    uint32_t freq_base;
    uint8_t addr_latch0;
    int32_t detune[8][32];
    uint32_t attack_rates[fm_rate_table_size];
    uint32_t decay_rates[fm_rate_table_size];
    uint32_t fnum_table[fm_fnum_count];
    ym2612_channel channels[fm_channel_count];
    uint32_t addr_latch1;
    uint32_t dac_enable;  // 0x80 while register 0x2B has bit 7 set
};

// Tables shared by all chips of one build.
template <class B>
struct fm_shared_tables {
    int32_t tl[B::tl_table_size];
    uint32_t sine[B::sine_size];
    uint32_t env_curve[B::env_curve_size];
};

// ---------------------------------------------------------------------------
// Public interface.
// ---------------------------------------------------------------------------

// Converter build: creates `count` chips with the given clock and output rate,
// builds the shared tables and resets every chip. Returns -1 when the array
// already exists, count is outside 1-256 or memory is short; else 0.
template <fm_build B>
requires B::chip_array int ym2612_create(int count, uint32_t clock, uint32_t rate);

// Converter build: frees the chip array, so a later ym2612_create succeeds.
template <fm_build B>
requires B::chip_array void ym2612_destroy();

// Core build: clears the one chip, builds the tables, sets clock and rate and
// resets it.
template <fm_build B>
requires(!B::chip_array) void ym2612_init(uint32_t clock, uint32_t rate);

// The YM2612 port: port = console address & 3 (0 part-0 address, 1 part-0
// data, 2 part-1 address, 3 part-1 data). The converter build writes chip 1
// and does nothing when chip 1 does not exist.
template <fm_build B>
void ym2612_port_write(unsigned port, uint8_t value);

// Converter build: renders length / 2 stereo frames (left, right) of chip
// `index` into buffer, overwriting it. A chip that does not exist renders
// silence.
template <fm_build B>
requires B::chip_array void ym2612_render(int index, int16_t* buffer, int length);

// Core build: adds `count` samples into buffers[0] (left) and buffers[1]
// (right), clipping each sum to -32768..32767.
template <fm_build B>
requires(!B::chip_array) void ym2612_render(int16_t* const buffers[2], int count);

// Resets chip `index` (0 for the core build): silent, every voice register 0.
template <fm_build B>
void ym2612_reset(int index);

// The chip at `index`, or nullptr when it does not exist (for inspection).
template <fm_build B>
ym2612_chip<B>* ym2612_chip_at(int index);

// The shared tables of a build (built by ym2612_create or ym2612_init).
template <fm_build B>
const fm_shared_tables<B>& ym2612_tables();
