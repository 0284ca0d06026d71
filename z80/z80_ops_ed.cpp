// The ED group: port forms on (C), 16-bit arithmetic and loads, NEG, the
// returns, interrupt modes, I and R, RRD and RLD, and the block instructions.
#include <array>
#include <cstdint>
#include <utility>

#include "z80_core.h"

namespace {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using i32 = std::int32_t;

u8 port_c() { return z80_lo(z80_live.bc); }

// Register field 6 has no register behind it, so that slot of the table still reads the port and
// sets the flags but stores nothing.
template <int R>
i32 in_r_c(i32)
{
    u8 v = z80_port_in_flags(port_c());
    if constexpr (R != Z80_R_MEM)
        z80_set_r<R>(v);  // IN (C) keeps only the flags
    return 12;
}

template <int R>
i32 out_c_r(i32)
{
    if constexpr (R == Z80_R_MEM)
        z80_port_out(port_c(), 0);  // OUT (C),0
    else
        z80_port_out(port_c(), z80_get_r<R>());
    return 12;
}

template <int P>
i32 sbc_hl(i32)
{
    // z80_sbc16 takes the borrow from the current F and writes the new flags itself, so just the
    // result is stored here.
    z80_live.hl = z80_sbc16(z80_live.hl, z80_pair_reg<P>());
    return 15;
}

template <int P>
i32 adc_hl(i32)
{
    z80_live.hl = z80_adc16(z80_live.hl, z80_pair_reg<P>());
    return 15;
}

template <int P>
i32 ld_mem_rp(i32)
{
    // The address word follows the opcode, and fetching it moves PC past the instruction.
    z80_write_word(z80_fetch_word(), z80_pair_reg<P>());
    return 20;
}

template <int P>
i32 ld_rp_mem(i32)
{
    z80_pair_reg<P>() = z80_read_word(z80_fetch_word());
    return 20;
}

i32 neg(i32)
{
    z80_neg();
    return 8;
}

i32 retn(i32)
{
    // Copying iff2 back brings iff1 to the state that iff2 has preserved, which is what sets this
    // return apart from reti.
    z80_live.iff1 = z80_live.iff2;
    z80_live.pc = z80_pop_word();
    return 14;
}

// RETI returns like RET; the flip-flops stay as they are.
i32 reti(i32)
{
    z80_live.pc = z80_pop_word();
    return 14;
}

template <int MODE>
i32 im(i32)
{
    z80_live.im = MODE;
    return 8;
}

i32 ld_i_a(i32)
{
    z80_live.i = z80_a();
    return 9;
}

i32 ld_r_a(i32)
{
    z80_live.r = z80_a();
    return 9;
}

// P/V reports iff2, which lets a program test the interrupt state by loading A. Carry is kept,
// while H and N are cleared.
void load_a_with_iff2_flags(u8 v)
{
    z80_set_af(v, static_cast<u8>(z80_carry() | z80_flags.sz[v] | (z80_live.iff2 ? Z80_FLAG_PV : 0)));
}

i32 ld_a_i(i32)
{
    load_a_with_iff2_flags(z80_live.i);
    return 9;
}

i32 ld_a_r(i32)
{
    load_a_with_iff2_flags(static_cast<u8>(z80_live.r & 0x7F));
    return 9;
}

// Reads A for S, Z and parity, so it has to be called after the new A has been stored.
void digit_rotate_flags() { z80_set_f(static_cast<u8>(z80_carry() | z80_flags.szp[z80_a()])); }

i32 rrd(i32)
{
    // Both old values are taken before either is overwritten, as each result needs digits of both.
    // With A = 0x12 and 0x34 in memory, memory becomes 0x23 and A becomes 0x14.
    const u8 a = z80_a(), m = z80_read_byte(z80_live.hl);
    z80_write_byte(z80_live.hl, static_cast<u8>(a << 4 | m >> 4));
    z80_set_a(static_cast<u8>((a & 0xF0) | (m & 0x0F)));
    digit_rotate_flags();
    return 18;
}

i32 rld(i32)
{
    // The digits move the other way from rrd: with A = 0x12 and 0x34 in memory, memory becomes
    // 0x42 and A becomes 0x13.
    const u8 a = z80_a(), m = z80_read_byte(z80_live.hl);
    z80_write_byte(z80_live.hl, static_cast<u8>(m << 4 | (a & 0x0F)));
    z80_set_a(static_cast<u8>((a & 0xF0) | m >> 4));
    digit_rotate_flags();
    return 18;
}

i32 nothing(i32) { return z80_free_form(); }

// ---- block instructions ----------------------------------------------------------

constexpr i32 BLOCK_CYCLES = 16;
constexpr i32 REPEAT_CYCLES = 21;
// block_repeat charges the full price for each step and gives this back on the final one. Three
// repetitions cost 63 - 5 = 58, which is 21 + 21 + 16.
constexpr i32 LAST_REPEAT_REFUND = REPEAT_CYCLES - BLOCK_CYCLES;
constexpr u8 LDI_KEEP = 0xE9;  // S, Z, bits 5 and 3 and C

// The cast wraps the pair at 16 bits, so 0xFFFF steps up to 0 and 0 steps down to 0xFFFF.
void step(u16& pair, int dir) { pair = static_cast<u16>(pair + dir); }

// The count drops before it is tested, so BC = 0 on entry stands for 65536 steps.
u16 count_down_bc()
{
    step(z80_live.bc, -1);
    return z80_live.bc;
}

// As with BC, B = 0 on entry wraps to 255 and stands for 256 steps.
u8 count_down_b()
{
    u8 b = static_cast<u8>(z80_get_r<Z80_R_B>() - 1);
    z80_set_r<Z80_R_B>(b);
    return b;
}

// One step of each block form. Each returns true when a repeating form
// stops on this step.
template <int DIR>
bool ld_step()
{
    z80_write_byte(z80_live.de, z80_read_byte(z80_live.hl));
    step(z80_live.hl, DIR);
    step(z80_live.de, DIR);
    const u16 bc = count_down_bc();
    // P/V tells whether bytes remain, not parity or overflow.
    z80_set_f(static_cast<u8>((z80_f() & LDI_KEEP) | (bc ? Z80_FLAG_PV : 0)));
    return bc == 0;
}

template <int DIR>
bool cp_step()
{
    const u8 a = z80_a(), v = z80_read_byte(z80_live.hl);
    const u8 d = static_cast<u8>(a - v);
    step(z80_live.hl, DIR);
    const u16 bc = count_down_bc();
    // The comparison leaves carry untouched, unlike an ordinary compare. Z reports a match and P/V
    // a count that has not run out, so a program can tell the two reasons for stopping apart.
    z80_set_f(static_cast<u8>(z80_carry() | Z80_FLAG_N | z80_flags.sz[d] | ((a ^ v ^ d) & Z80_FLAG_H) |
                              (bc ? Z80_FLAG_PV : 0)));
    return bc == 0 || d == 0;
}

void io_step_flags(u8 b) { z80_set_f(static_cast<u8>(Z80_FLAG_N | (b == 0 ? Z80_FLAG_Z : 0))); }

template <int DIR>
bool in_step()
{
    // The port number comes from C alone, so counting B down afterwards has no effect on it.
    z80_write_byte(z80_live.hl, z80_port_in(port_c()));
    step(z80_live.hl, DIR);
    const u8 b = count_down_b();
    io_step_flags(b);
    return b == 0;
}

template <int DIR>
bool out_step()
{
    z80_port_out(port_c(), z80_read_byte(z80_live.hl));
    step(z80_live.hl, DIR);
    const u8 b = count_down_b();
    io_step_flags(b);
    return b == 0;
}

template <bool (*STEP)()>
i32 block_once(i32)
{
    STEP();
    return BLOCK_CYCLES;
}

// The repeating forms count R by 2 per repetition in place of the 2 the
// prefix and the second byte counted. Each repetition charges 21 cycles and
// the last one 16. With UNTIL_DONE (LDIR, LDDR) the whole copy is one
// instruction whatever the budget; the others stop when the run's budget is
// spent and step PC back onto the ED prefix, so the next run resumes them.
template <bool (*STEP)(), bool UNTIL_DONE>
i32 block_repeat(i32 left)
{
    // Taking 2 off first cancels the 2 added at the top of the loop, so the first repetition adds
    // nothing beyond what the two opcode bytes counted.
    z80_live.r = static_cast<u8>(z80_live.r - 2);
    i32 charged = 0;
    for (;;) {
        z80_live.r = static_cast<u8>(z80_live.r + 2);
        const bool done = STEP();
        charged += REPEAT_CYCLES;
        // Completion is tested before the budget. A step that finishes the block therefore leaves
        // PC after the instruction even if the budget ran out on it.
        if (done)
            return charged - LAST_REPEAT_REFUND;
        // At least one step runs whatever the budget, so a resumed instruction makes progress.
        // With left = 50 the remainder goes 29, 8, -13, so it stops after three steps and returns
        // 63.
        if (!UNTIL_DONE && left - charged <= 0) {
            z80_live.pc = static_cast<u16>(z80_live.pc - 2);
            return charged;
        }
    }
}

template <int DIR>
bool ld_repeat_step()
{
    bool done = ld_step<DIR>();
    if (done)
        z80_set_f(static_cast<u8>(z80_f() & ~(Z80_FLAG_H | Z80_FLAG_PV | Z80_FLAG_N)));
    return done;
}

// ---- the table -------------------------------------------------------------------

template <unsigned OP>
constexpr z80_op ed_block_form()
{
    // Bit 0 of y picks the direction, and y of 6 or 7 the repeating forms. 0xB8 has y = 7 and z =
    // 0, which is the repeating copy downwards.
    constexpr int y = (OP >> 3) & 7, z = OP & 7;
    constexpr int dir = (y & 1) ? -1 : 1;
    constexpr bool repeat = y >= 6;
    if constexpr (z == 0) {
        if constexpr (repeat)
            return block_repeat<ld_repeat_step<dir>, true>;
        else
            return block_once<ld_step<dir>>;
    } else if constexpr (z == 1) {
        if constexpr (repeat)
            return block_repeat<cp_step<dir>, false>;
        else
            return block_once<cp_step<dir>>;
    } else if constexpr (z == 2) {
        if constexpr (repeat)
            return block_repeat<in_step<dir>, false>;
        else
            return block_once<in_step<dir>>;
    } else {
        if constexpr (repeat)
            return block_repeat<out_step<dir>, false>;
        else
            return block_once<out_step<dir>>;
    }
}

template <unsigned OP>
constexpr z80_op ed_form()
{
    // p and q split y into a register pair and a choice between two operations, so one z column
    // serves four pairs twice.
    constexpr int x = OP >> 6, y = (OP >> 3) & 7, z = OP & 7, p = y >> 1, q = y & 1;
    if constexpr (x == 1) {
        if constexpr (z == 0)
            return in_r_c<y>;
        else if constexpr (z == 1)
            return out_c_r<y>;
        else if constexpr (z == 2) {
            if constexpr (q == 0)
                return sbc_hl<p>;
            else
                return adc_hl<p>;
        } else if constexpr (z == 3) {
            if constexpr (q == 0)
                return ld_mem_rp<p>;
            else
                return ld_rp_mem<p>;
        } else if constexpr (z == 4)
            return neg;
        else if constexpr (z == 5) {
            if constexpr (q == 0)
                return retn;
            else
                return reti;
        } else if constexpr (z == 6) {
            // The mode table is indexed by y: 0x56 has y = 2 and selects mode 1, 0x5E has y = 3
            // and selects mode 2.
            constexpr int modes[8] = {0, 0, 1, 2, 0, 0, 1, 2};
            return im<modes[y]>;
        } else {
            constexpr z80_op misc[8] = {ld_i_a, ld_r_a, ld_a_i, ld_a_r, rrd, rld, nothing, nothing};
            return misc[y];
        }
    } else if constexpr (x == 2 && y >= 4 && z <= 3) {
        // The bounds on y and z matter, because ed_block_form takes any z other than 0, 1 and 2 as
        // the output form.
        return ed_block_form<OP>();
    } else {
        // Unassigned opcodes get a real handler, so the table has no null entry and the dispatch
        // needs no check.
        return nothing;
    }
}

template <std::size_t... OPS>
constexpr std::array<z80_op, 256> make_ed_table(std::index_sequence<OPS...>)
{
    return {ed_form<OPS>()...};
}

}  // namespace

constexpr std::array<z80_op, 256> z80_ed_ops = make_ed_table(std::make_index_sequence<256>{});

// left is the remaining budget. Of the handlers here, just the repeating block forms make use of
// it.
i32 z80_ed_group(i32 left) { return z80_ed_ops[z80_fetch_opcode()](left); }
