// Chip lifecycle and the register port: creation, reset and the meaning of
// every register.
#include <cstddef>
#include <new>

#include "ym2612_ops.h"

namespace {

// Chip clocks per FM sample: the console clock of 7670453 Hz divided by 144 gives about 53267
// samples a second.
constexpr uint32_t clock_prescaler = 144;
// Multiples counted in halves, so that multiple 0 can mean one half: 0 gives 1, 1 gives 2 and 15
// gives 30.
constexpr uint32_t fm_multiple_table[16] = {1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30};
// Low two bits of the key code, indexed by the top four bits of the 11-bit F-number.
constexpr uint8_t fm_keycode_table[16] = {0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 3, 3, 3, 3, 3, 3};

template <fm_build B>
constexpr uint32_t sustain_level(unsigned sl)
{
    // Level 15 jumps to 31 steps instead of 15. The result becomes env_end in the decay, so it
    // must be on the scale of env_counter.
    return B::sustain_base + (sl == 15 ? 31 : sl) * B::sustain_step;
}

// The chips of each build: the converter's array, or the core's one chip.
template <fm_build B>
struct chip_store {
    // Null means that no array exists; ym2612_create relies on this to refuse a second one.
    ym2612_chip<B>* chips = nullptr;
    int count = 0;
};
ym2612_chip<ym2612_core_build> core_chip;
template <fm_build B>
chip_store<B> store;
// The core's store holds its chip from the start, so index 0 is valid without any allocation and
// the core's render can use it unchecked.
template <>
chip_store<ym2612_core_build> store<ym2612_core_build>{&core_chip, 1};

// Rate 0 takes the zero row, whose step of 0 holds the envelope still. Otherwise rate 31 gives row
// 62, and with the highest key-scale value, 31, the rate tables are read up to index 93.
uint8_t rate_row(unsigned rate) { return rate ? uint8_t(2 * rate) : fm_zero_row; }

// ---- voice registers, one function per register group ----

void mark_pitch_stale(ym2612_channel& ch) { ch.ops[0].incr = fm_pitch_stale; }

// Pitch is not computed here: the mark, kept in ops[0] for the whole channel, makes the next
// fm_update_channel_pitch recompute all four operators, so a burst of writes costs one update.
template <fm_build B>
void write_detune_multiple(ym2612_chip<B>&, ym2612_channel& ch, ym2612_operator& op, uint8_t v)
{
    op.detune_row = (v >> 4) & 7;
    op.mul = fm_multiple_table[v & 15];
    mark_pitch_stale(ch);
}

template <fm_build B>
void write_total_level(ym2612_chip<B>&, ym2612_channel&, ym2612_operator& op, uint8_t v)
{
    uint32_t level = v & 0x7F;
    // Repeats the 7 bits to fill 14, so that 0 stays 0 and 0x7F becomes the full 0x3FFF before
    // scaling to the build's units.
    op.tl = ((level << 7) | level) >> B::tl_shift;
}

template <fm_build B>
void write_key_scale_attack(ym2612_chip<B>& chip, ym2612_channel& ch, ym2612_operator& op, uint8_t v)
{
    // Key scale 0 shifts the key code by 3, key scale 3 by 0: key code 31 then gives ksr 3 or 31.
    op.ks_shift = uint8_t(3 - (v >> 6));
    op.ar_row = rate_row(v & 31);
    // Still uses the old ksr. The stale mark below lets the pitch update derive the new one and,
    // if it differs, look up all the rate steps again.
    op.ar_step = fm_rate_step(chip.attack_rates, op.ar_row, op.ksr);
    if (op.state == fm_env_attack)
        op.env_step = op.ar_step;
    mark_pitch_stale(ch);
}

template <fm_build B>
void write_decay1(ym2612_chip<B>& chip, ym2612_channel&, ym2612_operator& op, uint8_t v)
{
    op.d1r_row = rate_row(v & 31);
    op.d1r_step = fm_rate_step(chip.decay_rates, op.d1r_row, op.ksr);
    // env_step is the step of the running phase, so a new rate reaches it only while the operator
    // is in that phase.
    if (op.state == fm_env_decay)
        op.env_step = op.d1r_step;
}

template <fm_build B>
void write_decay2(ym2612_chip<B>& chip, ym2612_channel&, ym2612_operator& op, uint8_t v)
{
    op.d2r_row = rate_row(v & 31);
    op.d2r_step = fm_rate_step(chip.decay_rates, op.d2r_row, op.ksr);
    if (op.state == fm_env_sustain)
        op.env_step = op.d2r_step;
}

template <fm_build B>
void write_sustain_release(ym2612_chip<B>& chip, ym2612_channel&, ym2612_operator& op, uint8_t v)
{
    op.sl = sustain_level<B>(v >> 4);
    // Widens the 4-bit rate to the 5-bit scale with its low bit set: 15 gives row 62, like rate
    // 31, and 0 gives row 2, like rate 1.
    op.rr_row = uint8_t(4 * (v & 15) + 2);
    op.rr_step = fm_rate_step(chip.decay_rates, op.rr_row, op.ksr);
    if (op.state == fm_env_release)
        op.env_step = op.rr_step;
}

// Combines the low byte with the block and high bits latched by 0xA4, so the high register must be
// written first. With 0x24 latched, writing 0x8D gives F-number 0x48D and block 4; 0x48D >> 7 is
// 9, so the key code is 4 * 4 + 3 = 19.
template <fm_build B>
void write_fnum_low(ym2612_chip<B>& chip, ym2612_channel& ch, uint8_t v)
{
    uint32_t fnum = ((ch.fnum_high & 7u) << 8) + v;
    uint32_t block = ch.fnum_high >> 3;
    ch.keycode = uint8_t(block << 2 | fm_keycode_table[fnum >> 7]);
    // Block 7 takes the table value unshifted; each block below it halves the frequency.
    ch.fcode = chip.fnum_table[fnum] >> (7 - block);
    mark_pitch_stale(ch);
}

template <fm_build B>
using operator_writer = void (*)(ym2612_chip<B>&, ym2612_channel&, ym2612_operator&, uint8_t);

// Operator register groups 0x30-0x8F by (register >> 4) - 3; 0x90 is unused.
template <fm_build B>
constexpr operator_writer<B> operator_writers[6] = {
    write_detune_multiple<B>, write_total_level<B>, write_key_scale_attack<B>,
    write_decay1<B>,          write_decay2<B>,      write_sustain_release<B>,
};

template <fm_build B>
void write_channel_reg(ym2612_chip<B>& chip, ym2612_channel& ch, unsigned r, uint8_t v)
{
    switch (r & 0xFC) {
    case 0xA0: write_fnum_low(chip, ch, v); break;
    // Only latched: the pitch changes at the next write to 0xA0-0xA2.
    case 0xA4: ch.fnum_high = v & 0x3F; break;
    case 0xB0:
        ch.algorithm = v & 7;
        // Shift 0 means no feedback and is tested as such in operator1_out. Otherwise a higher
        // setting shifts less: 1 gives 7, 7 gives 1.
        ch.fb_shift = (v >> 3) & 7 ? uint8_t(8 - ((v >> 3) & 7)) : 0;
        fm_route_algorithm(ch);
        break;
    case 0xB4:
        ch.pan = v >> 6;
        fm_route_algorithm(ch);
        break;
    default: break;  // 0xA8-0xAF, 0xB8-0xBF
    }
}

template <fm_build B>
ym2612_chip<B>* port_chip()
{
    return ym2612_chip_at<B>(B::port_chip);
}

// The voice registers a reset writes: pan both on every channel, then every
// register from 0xB2 down to 0x30 cleared, part 0 before part 1.
template <fm_build B>
void reset_registers(ym2612_chip<B>& chip)
{
    constexpr uint8_t pan_both = 0xC0;
    for (unsigned r = 0xB6; r >= 0xB4; --r) {
        fm_write_voice_reg(chip, r, pan_both);
        fm_write_voice_reg(chip, r + 0x100, pan_both);
    }
    // Going down clears the latched 0xA4-0xA6 before 0xA0-0xA2, so the F-number and key code are
    // computed from zeros. Unused addresses in the range are ignored by fm_write_voice_reg.
    for (unsigned r = 0xB2; r >= 0x30; --r) {
        fm_write_voice_reg(chip, r, 0);
        fm_write_voice_reg(chip, r + 0x100, 0);
    }
}

}  // namespace

template <fm_build B>
ym2612_chip<B>* ym2612_chip_at(int index)
{
    chip_store<B>& s = store<B>;
    return index >= 0 && index < s.count ? &s.chips[index] : nullptr;
}

template <fm_build B>
requires B::chip_array int ym2612_create(int count, uint32_t clock, uint32_t rate)
{
    chip_store<B>& s = store<B>;
    // An existing array must be destroyed first. The limit of 256 keeps each index within the
    // uint8_t stored in its chip.
    if (s.chips || count < 1 || count > 256)
        return -1;
    // The trailing parentheses zero the chips. On failure the pointer stays null, so a later call
    // can try again.
    s.chips = new (std::nothrow) ym2612_chip<B>[std::size_t(count)]();
    if (!s.chips)
        return -1;
    s.count = count;
    ym2612_build_tables<B>();
    for (int i = 0; i < count; ++i) {
        s.chips[i].index = uint8_t(i);
        s.chips[i].clock = clock;
        s.chips[i].rate = rate;
        ym2612_reset<B>(i);
    }
    return 0;
}

// Can be called without an array or twice. Afterwards ym2612_chip_at returns null for every index,
// and ym2612_create may run again.
template <fm_build B>
requires B::chip_array void ym2612_destroy()
{
    chip_store<B>& s = store<B>;
    delete[] s.chips;
    s.chips = nullptr;
    s.count = 0;
}

template <fm_build B>
requires(!B::chip_array) void ym2612_init(uint32_t clock, uint32_t rate)
{
    // Clears the whole chip, so clock and rate must be stored after this and before the reset,
    // which sets up the frequency base.
    core_chip = ym2612_chip<B>{};
    ym2612_build_tables<B>();
    core_chip.clock = clock;
    core_chip.rate = rate;
    ym2612_reset<B>(0);
}

template <fm_build B>
void ym2612_reset(int index)
{
    ym2612_chip<B>* chip = ym2612_chip_at<B>(index);
    if (!chip)
        return;
    // Must come before the register writes, which look up the chip's rate and F-number tables.
    fm_set_clock(*chip, clock_prescaler);
    for (ym2612_channel& ch : chip->channels) {
        ch.fcode = 0;
        ch.pan = 3;
        for (ym2612_operator& op : ch.ops) {
            // With the state off, the rate writes below leave env_step at 0. Together with the
            // counter at sustain_end, this is the standstill by which the renderer skips silent
            // channels.
            op.state = fm_env_off;
            op.env_counter = B::sustain_end;
            op.env_end = B::off_end;
            op.env_step = 0;
        }
    }
    reset_registers(*chip);
    chip->dac_enable = 0;
}

// Even ports latch an address, odd ports write data to it. The latch persists, so repeated data
// writes go to the same register.
template <fm_build B>
void ym2612_port_write(unsigned port, uint8_t value)
{
    ym2612_chip<B>* chip = port_chip<B>();
    if (!chip)
        return;
    switch (port & 3) {
    case 0: chip->addr_latch0 = value; break;
    case 1:
        if ((chip->addr_latch0 & 0xF0) != 0x20)
            fm_write_voice_reg(*chip, chip->addr_latch0, value);
        else if (chip->addr_latch0 == 0x2B)
            chip->dac_enable = value & 0x80;
        else
            fm_write_mode_reg(*chip, chip->addr_latch0, value);
        break;
    case 2: chip->addr_latch1 = value; break;
    // Part 1 has no mode registers: an address below 0x30 is ignored here.
    case 3: fm_write_voice_reg(*chip, chip->addr_latch1 + 0x100, value); break;
    }
}

template <fm_build B>
void fm_write_mode_reg(ym2612_chip<B>& chip, unsigned reg, uint8_t value)
{
    // Only key on/off: the chip model runs no timers and reports no status.
    if (reg != 0x28 || (value & 3) == 3)
        return;
    // Values 0-2 select the first three channels and 4-6 the last three: 0xF5 keys all four
    // operators of channels[4].
    ym2612_channel& ch = chip.channels[(value & 3) + ((value & 4) ? 3 : 0)];
    // Bits 4-7 key operators 1, 2, 3, 4, which sit in register slots 0, 2, 1, 3.
    constexpr int slot_of_bit[4] = {0, 2, 1, 3};
    // Operators already in the requested key state are left alone, so repeating a key-on does not
    // restart a note.
    for (int bit = 0; bit < 4; ++bit) {
        if (value & (0x10 << bit))
            fm_operator_key_on<B>(ch, slot_of_bit[bit]);
        else
            fm_operator_key_off<B>(ch, slot_of_bit[bit]);
    }
}

template <fm_build B>
void fm_write_voice_reg(ym2612_chip<B>& chip, unsigned reg, uint8_t value)
{
    unsigned r = reg & 0xFF;
    if (r < 0x30 || r > 0xBF || (r & 3) == 3)
        return;
    // For example, reg 0x14D selects channels[1 + 3], slot 3 (operator 4) and group 1, the total
    // level.
    ym2612_channel& ch = chip.channels[(r & 3) + ((reg & 0x100) ? 3 : 0)];
    unsigned group = (r >> 4) - 3;
    if (group < 6)
        operator_writers<B>[group](chip, ch, ch.ops[(r >> 2) & 3], value);
    else if (r >= 0xA0)
        write_channel_reg(chip, ch, r, value);
}

// Both builds, compiled here once.
template int ym2612_create<ym2612_converter_build>(int, uint32_t, uint32_t);
template void ym2612_destroy<ym2612_converter_build>();
// The requires clauses allow create and destroy only for the build with a chip array, and init
// only for the one without.
template void ym2612_init<ym2612_core_build>(uint32_t, uint32_t);
template void ym2612_reset<ym2612_converter_build>(int);
template void ym2612_reset<ym2612_core_build>(int);
template void ym2612_port_write<ym2612_converter_build>(unsigned, uint8_t);
template void ym2612_port_write<ym2612_core_build>(unsigned, uint8_t);
template ym2612_chip<ym2612_converter_build>* ym2612_chip_at<ym2612_converter_build>(int);
template ym2612_chip<ym2612_core_build>* ym2612_chip_at<ym2612_core_build>(int);
template void fm_write_mode_reg<ym2612_converter_build>(ym2612_chip<ym2612_converter_build>&, unsigned,
                                                        uint8_t);
template void fm_write_mode_reg<ym2612_core_build>(ym2612_chip<ym2612_core_build>&, unsigned, uint8_t);
template void fm_write_voice_reg<ym2612_converter_build>(ym2612_chip<ym2612_converter_build>&, unsigned,
                                                         uint8_t);
template void fm_write_voice_reg<ym2612_core_build>(ym2612_chip<ym2612_core_build>&, unsigned, uint8_t);
