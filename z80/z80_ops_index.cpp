// The DD and FD groups (IX and IY forms) and the DD CB / FD CB groups.
// Both groups are one set of templates over the index register.
#include <array>
#include <cstdint>
#include <utility>

#include "z80_core.h"

namespace {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using i32 = std::int32_t;

constexpr u8 PREFIX_CB = 0xCB;

// Returns a reference into the live state, so the handlers can both read and assign the index
// register through it. The choice between IX and IY is made at compile time.
template <bool IY>
u16& xreg()
{
    if constexpr (IY)
        return z80_live.iy;
    else
        return z80_live.ix;
}

// The indexed address (X+d), reading d at PC.
template <bool IY>
u16 indexed_address()
{
    // Fetching d moves PC, so a handler must call this once per instruction and before it fetches
    // any later operand byte.
    return z80_displaced(xreg<IY>(), z80_fetch_byte());
}

// XH and XL by the register field: 4 is the high half, 5 the low half.
template <bool IY, int HALF>
u8 get_half()
{
    if constexpr (HALF == Z80_R_H)
        return z80_hi(xreg<IY>());
    else
        return z80_lo(xreg<IY>());
}

template <bool IY, int HALF>
void set_half(u8 v)
{
    if constexpr (HALF == Z80_R_H)
        z80_set_hi(xreg<IY>(), v);
    else
        z80_set_lo(xreg<IY>(), v);
}

// A second byte without an indexed form: the prefix charges nothing and the
// byte runs next as an unprefixed instruction.
i32 drop_prefix(i32)
{
    // The second byte has already been fetched, so stepping PC back by one makes it the next
    // opcode.
    z80_live.pc = static_cast<u16>(z80_live.pc - 1);
    return z80_free_form();
}

template <bool IY, int P>
i32 add_x_rp(i32)
{
    u16& x = xreg<IY>();
    // Under the prefix the HL slot of the pair field means the index register itself: opcode 0x29
    // doubles IX or IY and leaves HL out of it.
    const u16 operand = P == Z80_P_HL ? x : z80_pair_reg<P>();
    x = z80_add16(x, operand);
    return 15;
}

template <bool IY>
i32 ld_x_nn(i32)
{
    xreg<IY>() = z80_fetch_word();
    return 14;
}

template <bool IY>
i32 ld_mem_x(i32)
{
    z80_write_word(z80_fetch_word(), xreg<IY>());
    return 20;
}

template <bool IY>
i32 ld_x_mem(i32)
{
    xreg<IY>() = z80_read_word(z80_fetch_word());
    return 20;
}

template <bool IY, int DIR>
i32 step_x(i32)
{
    u16& x = xreg<IY>();
    // Wraps at 16 bits and leaves the flags alone.
    x = static_cast<u16>(x + DIR);
    return 10;
}

template <bool IY, int HALF, u8 (*F)(u8)>
i32 modify_half(i32)
{
    set_half<IY, HALF>(F(get_half<IY, HALF>()));
    return 9;
}

template <bool IY, int HALF>
i32 ld_half_n(i32)
{
    set_half<IY, HALF>(z80_fetch_byte());
    return 9;
}

template <bool IY, u8 (*F)(u8)>
i32 modify_indexed(i32)
{
    // The address is kept for both the read and the write. Working it out again would consume
    // another instruction byte as d.
    const u16 a = indexed_address<IY>();
    z80_write_byte(a, F(z80_read_byte(a)));
    return 23;
}

template <bool IY>
i32 ld_indexed_n(i32)
{
    // d comes before the immediate byte in the instruction. The separate statement fixes that
    // order, which C++ would not guarantee between two arguments of one call.
    const u16 a = indexed_address<IY>();
    z80_write_byte(a, z80_fetch_byte());
    return 19;
}

// LD r,XH / LD r,XL.
template <bool IY, int R, int HALF>
i32 ld_r_half(i32)
{
    z80_set_r<R>(get_half<IY, HALF>());
    return 9;
}

// LD XH,r / LD XL,r, with r the plain register (also for H and L).
template <bool IY, int HALF, int R>
i32 ld_half_r(i32)
{
    set_half<IY, HALF>(z80_get_r<R>());
    return 9;
}

// LD r,(X+d), r the plain register.
template <bool IY, int R>
i32 ld_r_indexed(i32)
{
    z80_set_r<R>(z80_read_byte(indexed_address<IY>()));
    return 19;
}

template <bool IY, int R>
i32 ld_indexed_r(i32)
{
    // The address is taken first and on its own line, then the plain register R is stored there,
    // even when R is H or L.
    const u16 a = indexed_address<IY>();
    z80_write_byte(a, z80_get_r<R>());
    return 19;
}

// DD 76: PC goes back onto the 76 byte, which then runs as HALT.
i32 indexed_halt(i32)
{
    z80_live.pc = static_cast<u16>(z80_live.pc - 1);
    return 19;
}

template <bool IY, int OP, int HALF>
i32 alu_half(i32)
{
    z80_alu<OP>(get_half<IY, HALF>());
    return 9;
}

template <bool IY, int OP>
i32 alu_indexed(i32)
{
    z80_alu<OP>(z80_read_byte(indexed_address<IY>()));
    return 19;
}

template <bool IY>
i32 pop_x(i32)
{
    xreg<IY>() = z80_pop_word();
    return 14;
}

template <bool IY>
i32 push_x(i32)
{
    z80_push_word(xreg<IY>());
    return 15;
}

template <bool IY>
i32 ex_sp_x(i32)
{
    // The stack word has to be saved before the index register overwrites it. SP itself does not
    // move.
    const u16 v = z80_read_word(z80_live.sp);
    z80_write_word(z80_live.sp, xreg<IY>());
    xreg<IY>() = v;
    return 23;
}

template <bool IY>
i32 jp_x(i32)
{
    // The jump target is the register's own value; no memory is read.
    z80_live.pc = xreg<IY>();
    return 8;
}

template <bool IY>
i32 ld_sp_x(i32)
{
    z80_live.sp = xreg<IY>();
    return 10;
}

// Declared early because index_form needs its address, while its body needs the index_cb_ops table
// that is built further down.
template <bool IY>
i32 index_cb(i32);

// ---- the DD / FD table ------------------------------------------------------------

constexpr bool is_half(int r) { return r == Z80_R_H || r == Z80_R_L; }

template <bool IY, unsigned OP>
constexpr z80_op load_form()
{
    constexpr int y = (OP >> 3) & 7, z = OP & 7;
    // The order of these tests matters. Opcode 0x76 has both fields at the memory value and must
    // be caught first. The memory forms come before the half tests so that 0x66, with y = 4 and z
    // = 6, loads the plain H and not the high half of the index register.
    if constexpr (y == Z80_R_MEM && z == Z80_R_MEM)
        return indexed_halt;
    else if constexpr (y == Z80_R_MEM)
        return ld_indexed_r<IY, z>;
    else if constexpr (z == Z80_R_MEM)
        return ld_r_indexed<IY, y>;
    else if constexpr (is_half(y))
        return ld_half_r<IY, y, z>;
    else if constexpr (is_half(z))
        return ld_r_half<IY, y, z>;
    else
        return drop_prefix;
}

template <bool IY, unsigned OP>
constexpr z80_op index_form()
{
    constexpr int x = OP >> 6, y = (OP >> 3) & 7, z = OP & 7, p = y >> 1, q = y & 1;
    if constexpr (x == 1) {
        return load_form<IY, OP>();
    } else if constexpr (x == 2) {
        // The memory column becomes (X+d) and the H and L columns become the two halves. The other
        // registers have nothing to index, so the prefix is dropped.
        if constexpr (z == Z80_R_MEM)
            return alu_indexed<IY, y>;
        else if constexpr (is_half(z))
            return alu_half<IY, y, z>;
        else
            return drop_prefix;
    } else if constexpr (x == 0 && z == 1 && q == 1) {
        // Matches 0x09, 0x19, 0x29 and 0x39, with p as the pair to add.
        return add_x_rp<IY, p>;
    } else if constexpr (x == 0 && (y == Z80_R_H || y == Z80_R_L) && z >= 4 && z <= 6) {
        // Covers increment, decrement and immediate load of a half: 0x24 to 0x26 for the high one,
        // 0x2C to 0x2E for the low one.
        if constexpr (z == 4)
            return modify_half<IY, y, z80_inc8>;
        else if constexpr (z == 5)
            return modify_half<IY, y, z80_dec8>;
        else
            return ld_half_n<IY, y>;
    } else {
        // What is left follows no field pattern, so it is matched by the whole opcode. Opcodes
        // that do not mention HL fall to the default and run without the prefix.
        switch (OP) {
        case 0x21: return ld_x_nn<IY>;
        case 0x22: return ld_mem_x<IY>;
        case 0x2A: return ld_x_mem<IY>;
        case 0x23: return step_x<IY, 1>;
        case 0x2B: return step_x<IY, -1>;
        case 0x34: return modify_indexed<IY, z80_inc8>;
        case 0x35: return modify_indexed<IY, z80_dec8>;
        case 0x36: return ld_indexed_n<IY>;
        case PREFIX_CB: return index_cb<IY>;
        case 0xE1: return pop_x<IY>;
        case 0xE3: return ex_sp_x<IY>;
        case 0xE5: return push_x<IY>;
        case 0xE9: return jp_x<IY>;
        case 0xF9: return ld_sp_x<IY>;
        default: return drop_prefix;
        }
    }
}

template <bool IY, std::size_t... OPS>
constexpr std::array<z80_op, 256> make_index_table(std::index_sequence<OPS...>)
{
    return {index_form<IY, OPS>()...};
}

// ---- DD CB / FD CB ---------------------------------------------------------------

using indexed_op = i32 (*)(u16 address);

// Takes a finished address, because d has been read before the opcode that selects this handler is
// known.
template <u8 (*F)(u8)>
i32 modify_at(u16 a)
{
    z80_write_byte(a, F(z80_read_byte(a)));
    return 23;
}

template <int Y>
u8 reset_bit(u8 v)
{
    return static_cast<u8>(v & ~(1u << Y));
}

template <int Y>
u8 set_bit(u8 v)
{
    return static_cast<u8>(v | 1u << Y);
}

template <int Y>
i32 bit_at(u16 a)
{
    // The entry for the byte and bit Y has no carry in it, so the current C is merged in and
    // survives.
    z80_set_f(static_cast<u8>(z80_carry() | z80_flags.bit[z80_read_byte(a) * 8u + Y]));
    return 20;
}

// By the time this runs, d and the final opcode have both been fetched, so PC already stands after
// the whole sequence.
i32 nothing_at(u16) { return z80_free_form(); }

template <unsigned OP>
constexpr indexed_op index_cb_form()
{
    constexpr int x = OP >> 6, y = (OP >> 3) & 7, z = OP & 7;
    // The bit test is matched before z is looked at, so all eight z values test the same memory
    // byte. The other groups accept just the memory column.
    if constexpr (x == 1)
        return bit_at<y>;
    else if constexpr (z != Z80_R_MEM)
        return nothing_at;
    else if constexpr (x == 0)
        return modify_at<z80_shift_ops[y]>;
    else if constexpr (x == 2)
        return modify_at<reset_bit<y>>;
    else
        return modify_at<set_bit<y>>;
}

template <std::size_t... OPS>
constexpr std::array<indexed_op, 256> make_index_cb_table(std::index_sequence<OPS...>)
{
    return {index_cb_form<OPS>()...};
}

// These handlers take the address in place of the cycle budget, so they need a table type of their
// own.
constexpr std::array<indexed_op, 256> index_cb_ops =
    make_index_cb_table(std::make_index_sequence<256>{});

// prefix, CB, d, op: d and op are read without counting R.
template <bool IY>
i32 index_cb(i32)
{
    // d precedes the final opcode, so the address is formed first. For DD CB 05 C6 with IX =
    // 0x4000 the address is 0x4005, and 0xC6 selects setting bit 0 there.
    const u16 a = indexed_address<IY>();
    return index_cb_ops[z80_fetch_byte()](a);
}

}  // namespace

// The flag picks the register: false builds the IX table, true the IY one from the same templates.
constexpr std::array<z80_op, 256> z80_dd_ops = make_index_table<false>(std::make_index_sequence<256>{});
constexpr std::array<z80_op, 256> z80_fd_ops = make_index_table<true>(std::make_index_sequence<256>{});

// The handlers in these tables ignore left; it is passed because they share the z80_op signature
// with the block instructions.
i32 z80_dd_group(i32 left) { return z80_dd_ops[z80_fetch_opcode()](left); }
i32 z80_fd_group(i32 left) { return z80_fd_ops[z80_fetch_opcode()](left); }
