// The unprefixed instructions. Each operation returns the T-states of the
// Zilog manual for its form.
#include <array>
#include <cstdint>
#include <utility>

#include "z80_core.h"

namespace {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using i32 = std::int32_t;

// By its bit fields this opcode falls among the LD r,r forms, as a load from memory to memory.
// main_form tests for it first so that it becomes halt instead.
constexpr u8 OPCODE_HALT = 0x76;
constexpr u8 OPCODE_LD_SP_NN = 0x31;
// As a signed displacement this is -2. PC is already past the two-byte JR when it is added, so the
// jump lands on the JR again: at 0x1000, 0x1002 - 2 = 0x1000.
constexpr u8 JR_TO_ITSELF = 0xFE;

u16& hl() { return z80_live.hl; }

// Call this only after the displacement byte has been fetched, since the jump counts from the
// address after the instruction.
void jump_relative(u8 d) { z80_live.pc = z80_displaced(z80_live.pc, d); }

// ---- 00-3F -------------------------------------------------------------------

i32 nop(i32) { return 4; }

i32 ex_af(i32)
{
    std::swap(z80_live.af, z80_live.af_alt);
    return 4;
}

i32 djnz(i32)
{
    u8 d = z80_fetch_byte();
    // B wraps in eight bits, so entering a loop with B = 0 gives 255 and runs it 256 times. Plain
    // arithmetic is used rather than z80_dec8, as DJNZ leaves the flags alone.
    u8 b = static_cast<u8>(z80_get_r<Z80_R_B>() - 1);
    z80_set_r<Z80_R_B>(b);
    if (b == 0)
        return 8;
    jump_relative(d);
    return 13;
}

i32 jr(i32)
{
    u8 d = z80_fetch_byte();
    jump_relative(d);
    // Such a loop can do nothing more within this run. z80_ends_run marks the result so that it
    // turns negative, and z80_run_cycles then adds the 12 cycles and returns with the rest of the
    // budget unspent.
    return d == JR_TO_ITSELF ? z80_ends_run(12) : 12;
}

template <int CC>
i32 jr_cc(i32)
{
    // Fetched before the test, so that PC is past the operand even when the jump is not taken.
    u8 d = z80_fetch_byte();
    if (!z80_condition<CC>())
        return 7;
    jump_relative(d);
    return 12;
}

template <int P>
i32 ld_rp_nn(i32)
{
    z80_pair_reg<P>() = z80_fetch_word();
    return 10;
}

template <int P>
i32 add_hl_rp(i32)
{
    hl() = z80_add16(hl(), z80_pair_reg<P>());
    return 11;
}

template <int P>
i32 ld_indirect_a(i32)
{
    z80_write_byte(z80_pair_reg<P>(), z80_a());
    return 7;
}

template <int P>
i32 ld_a_indirect(i32)
{
    z80_set_a(z80_read_byte(z80_pair_reg<P>()));
    return 7;
}

i32 ld_mem_hl(i32)
{
    z80_write_word(z80_fetch_word(), hl());
    return 16;
}

i32 ld_hl_mem(i32)
{
    hl() = z80_read_word(z80_fetch_word());
    return 16;
}

i32 ld_mem_a(i32)
{
    z80_write_byte(z80_fetch_word(), z80_a());
    return 13;
}

i32 ld_a_mem(i32)
{
    z80_set_a(z80_read_byte(z80_fetch_word()));
    return 13;
}

template <int P>
i32 inc_rp(i32)
{
    u16& p = z80_pair_reg<P>();
    // The sum is computed as int and cut back to 16 bits: 0xFFFF becomes 0. No flag helper is
    // involved, unlike in inc_r.
    p = static_cast<u16>(p + 1);
    return 6;
}

template <int P>
i32 dec_rp(i32)
{
    u16& p = z80_pair_reg<P>();
    p = static_cast<u16>(p - 1);
    return 6;
}

template <int R>
i32 inc_r(i32)
{
    // Z80_R_MEM is not a register but the byte at HL, so this form reads, modifies and writes
    // memory and takes 11 T-states instead of 4.
    if constexpr (R == Z80_R_MEM) {
        z80_write_byte(hl(), z80_inc8(z80_read_byte(hl())));
        return 11;
    } else {
        z80_set_r<R>(z80_inc8(z80_get_r<R>()));
        return 4;
    }
}

template <int R>
i32 dec_r(i32)
{
    if constexpr (R == Z80_R_MEM) {
        z80_write_byte(hl(), z80_dec8(z80_read_byte(hl())));
        return 11;
    } else {
        z80_set_r<R>(z80_dec8(z80_get_r<R>()));
        return 4;
    }
}

template <int R>
i32 ld_r_n(i32)
{
    u8 n = z80_fetch_byte();
    if constexpr (R == Z80_R_MEM) {
        z80_write_byte(hl(), n);
        return 10;
    } else {
        z80_set_r<R>(n);
        return 7;
    }
}

// Wraps a function without arguments or result as a z80_op, so that the accumulator operations fit
// the table.
template <void (*F)()>
i32 acc_op(i32)
{
    F();
    return 4;
}

// ---- 40-BF -------------------------------------------------------------------

template <int D, int S>
i32 ld_r_r(i32)
{
    if constexpr (D == Z80_R_MEM) {
        z80_write_byte(hl(), z80_get_r<S>());
        return 7;
    } else if constexpr (S == Z80_R_MEM) {
        z80_set_r<D>(z80_read_byte(hl()));
        return 7;
    } else {
        z80_set_r<D>(z80_get_r<S>());
        return 4;
    }
}

i32 halt(i32)
{
    // PC goes back onto the HALT, so a later run executes it again. z80_raise_irq undoes the step
    // before pushing PC: for a HALT at 0x1000, PC rests at 0x1000 and the return address saved is
    // 0x1001.
    z80_live.pc = static_cast<u16>(z80_live.pc - 1);
    z80_live.halted = 1;
    return z80_ends_run(4);
}

template <int OP, int R>
i32 alu_r(i32)
{
    if constexpr (R == Z80_R_MEM) {
        z80_alu<OP>(z80_read_byte(hl()));
        return 7;
    } else {
        z80_alu<OP>(z80_get_r<R>());
        return 4;
    }
}

// ---- C0-FF -------------------------------------------------------------------

template <int CC>
i32 ret_cc(i32)
{
    // The condition is tested before the pop, so an untaken return leaves SP and the stack as they
    // were.
    if (!z80_condition<CC>())
        return 5;
    z80_live.pc = z80_pop_word();
    return 11;
}

template <int P>
i32 pop_rp(i32)
{
    // The second argument selects the register pairs of PUSH and POP, in which p = 3 means AF and
    // not SP.
    z80_pair_reg<P, true>() = z80_pop_word();
    return 10;
}

template <int P>
i32 push_rp(i32)
{
    z80_push_word(z80_pair_reg<P, true>());
    return 11;
}

i32 ret(i32)
{
    z80_live.pc = z80_pop_word();
    return 10;
}

i32 exx(i32)
{
    std::swap(z80_live.bc, z80_live.bc_alt);
    std::swap(z80_live.de, z80_live.de_alt);
    std::swap(z80_live.hl, z80_live.hl_alt);
    return 4;
}

i32 jp_hl(i32)
{
    // Despite the manual's notation JP (HL), no memory is read: HL itself is the target.
    z80_live.pc = hl();
    return 4;
}

i32 ld_sp_hl(i32)
{
    z80_live.sp = hl();
    return 6;
}

template <int CC>
i32 jp_cc(i32)
{
    u16 nn = z80_fetch_word();
    if (z80_condition<CC>())
        z80_live.pc = nn;
    return 10;
}

// JP back onto an LD SP,nn three bytes before it is the idle loop of many
// sound drivers: the run ends there.
i32 jp(i32)
{
    // Must be taken before the operand is fetched, while PC is just one past the opcode; it is the
    // address of the JP itself.
    u16 at = static_cast<u16>(z80_live.pc - 1);
    u16 nn = z80_fetch_word();
    z80_live.pc = nn;
    // With LD SP,nn at 0x0100 and the JP at 0x0103, nn = 0x0100 = at - 3. The cast keeps the
    // comparison right when the subtraction wraps below 0. The opcode is looked up in the window
    // directly, not through z80_read_byte.
    const bool idle = nn == static_cast<u16>(at - 3) && z80_live.window[nn] == OPCODE_LD_SP_NN;
    return idle ? z80_ends_run(10) : 10;
}

i32 out_n_a(i32)
{
    z80_port_out(z80_fetch_byte(), z80_a());
    return 11;
}

i32 in_a_n(i32)
{
    z80_set_a(z80_port_in(z80_fetch_byte()));
    return 11;
}

i32 ex_sp_hl(i32)
{
    // The old stack word is kept until HL has been written over it. SP does not move.
    u16 v = z80_read_word(z80_live.sp);
    z80_write_word(z80_live.sp, hl());
    hl() = v;
    return 19;
}

i32 ex_de_hl(i32)
{
    std::swap(z80_live.de, z80_live.hl);
    return 4;
}

i32 di(i32)
{
    // While iff1 is 0, z80_raise_irq refuses the interrupt and returns -1.
    z80_live.iff1 = z80_live.iff2 = 0;
    return 4;
}

i32 ei(i32)
{
    z80_live.iff1 = z80_live.iff2 = 1;
    return 4;
}

template <int CC>
i32 call_cc(i32)
{
    u16 nn = z80_fetch_word();
    if (!z80_condition<CC>())
        return 10;
    // With the operand fetched, PC is now the return address: a CALL at 0x2000 pushes 0x2003.
    // Pushing before the fetch would return into the operand.
    z80_push_word(z80_live.pc);
    z80_live.pc = nn;
    return 17;
}

i32 call(i32)
{
    u16 nn = z80_fetch_word();
    z80_push_word(z80_live.pc);
    z80_live.pc = nn;
    return 17;
}

template <int OP>
i32 alu_n(i32)
{
    z80_alu<OP>(z80_fetch_byte());
    return 7;
}

template <int P>
i32 rst(i32)
{
    z80_push_word(z80_live.pc);
    // P is the y field here, not a register pair: opcode 0xFF has y = 7 and enters at 0x38.
    z80_live.pc = static_cast<u16>(P * 8);
    return 11;
}

// ---- the table -------------------------------------------------------------------

// Picks the operation of an opcode by its fields x (bits 7-6), y (5-3) and
// z (2-0), with p = y >> 1 and q = y & 1.
template <unsigned OP>
constexpr z80_op main_form()
{
    // For example, 0x86 is 10 000 110 in binary: x = 2, y = 0, z = 6, which selects alu_r<0, 6>.
    constexpr int x = OP >> 6, y = (OP >> 3) & 7, z = OP & 7, p = y >> 1, q = y & 1;
    if constexpr (x == 0) {
        if constexpr (z == 0) {
            // Covers y = 0 to 3 only. The branch below keeps larger values from indexing past the
            // end and maps y = 4 to 7 onto conditions 0 to 3, so 0x20 becomes jr_cc<0>.
            constexpr z80_op first[4] = {nop, ex_af, djnz, jr};
            if constexpr (y < 4)
                return first[y];
            else
                return jr_cc<y - 4>;
        } else if constexpr (z == 1) {
            if constexpr (q == 0)
                return ld_rp_nn<p>;
            else
                return add_hl_rp<p>;
        } else if constexpr (z == 2) {
            constexpr z80_op loads[8] = {ld_indirect_a<Z80_P_BC>,
                                         ld_a_indirect<Z80_P_BC>,
                                         ld_indirect_a<Z80_P_DE>,
                                         ld_a_indirect<Z80_P_DE>,
                                         ld_mem_hl,
                                         ld_hl_mem,
                                         ld_mem_a,
                                         ld_a_mem};
            return loads[y];
        } else if constexpr (z == 3) {
            if constexpr (q == 0)
                return inc_rp<p>;
            else
                return dec_rp<p>;
        } else if constexpr (z == 4) {
            return inc_r<y>;
        } else if constexpr (z == 5) {
            return dec_r<y>;
        } else if constexpr (z == 6) {
            return ld_r_n<y>;
        } else {
            constexpr z80_op acc[8] = {acc_op<z80_rlca>, acc_op<z80_rrca>, acc_op<z80_rla>,
                                       acc_op<z80_rra>,  acc_op<z80_daa>,  acc_op<z80_cpl>,
                                       acc_op<z80_scf>,  acc_op<z80_ccf>};
            return acc[y];
        }
    } else if constexpr (x == 1) {
        if constexpr (OP == OPCODE_HALT)
            return halt;
        else
            return ld_r_r<y, z>;
    } else if constexpr (x == 2) {
        return alu_r<y, z>;
    } else {
        if constexpr (z == 0) {
            return ret_cc<y>;
        } else if constexpr (z == 1) {
            constexpr z80_op others[4] = {ret, exx, jp_hl, ld_sp_hl};
            if constexpr (q == 0)
                return pop_rp<p>;
            else
                return others[p];
        } else if constexpr (z == 2) {
            return jp_cc<y>;
        } else if constexpr (z == 3) {
            constexpr z80_op misc[8] = {jp, z80_cb_group, out_n_a, in_a_n, ex_sp_hl, ex_de_hl, di, ei};
            return misc[y];
        } else if constexpr (z == 4) {
            return call_cc<y>;
        } else if constexpr (z == 5) {
            // Reached with q = 1, so p alone tells 0xCD, 0xDD, 0xED and 0xFD apart; the last three
            // hand over to the groups of prefixed instructions.
            constexpr z80_op others[4] = {call, z80_dd_group, z80_ed_group, z80_fd_group};
            if constexpr (q == 0)
                return push_rp<p>;
            else
                return others[p];
        } else if constexpr (z == 6) {
            return alu_n<y>;
        } else {
            return rst<y>;
        }
    }
}

template <std::size_t... OPS>
constexpr std::array<z80_op, 256> make_main_table(std::index_sequence<OPS...>)
{
    // The pack expands in ascending order, which puts the operation of opcode n at index n.
    return {main_form<OPS>()...};
}

}  // namespace

// z80_run_cycles indexes this with the opcode byte, so 256 entries cover every value and no bounds
// check is needed. It passes the cycles left in the run, which the operations defined here ignore.
constexpr std::array<z80_op, 256> z80_main_ops = make_main_table(std::make_index_sequence<256>{});
