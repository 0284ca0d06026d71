// The CB group: rotates and shifts, BIT, RES and SET on the eight operands.
#include <array>
#include <cstdint>
#include <utility>

#include "z80_core.h"

namespace {

using u8 = std::uint8_t;
using i32 = std::int32_t;

// Each handler returns its cost in cycles, and z80_cb_group passes it on unchanged. BIT on memory
// costs less than the other memory forms because it writes nothing back.
constexpr i32 REGISTER_CYCLES = 8;
constexpr i32 MEMORY_CYCLES = 15;
constexpr i32 MEMORY_BIT_CYCLES = 12;

// Applies F to the operand R and stores the result back.
template <int R, u8 (*F)(u8)>
i32 modify(i32)
{
    if constexpr (R == Z80_R_MEM) {
        const std::uint16_t a = z80_live.hl;
        z80_write_byte(a, F(z80_read_byte(a)));
        return MEMORY_CYCLES;
    } else {
        z80_set_r<R>(F(z80_get_r<R>()));
        return REGISTER_CYCLES;
    }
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

template <int Y, int R>
i32 bit(i32)
{
    u8 v;
    if constexpr (R == Z80_R_MEM)
        v = z80_read_byte(z80_live.hl);
    else
        v = z80_get_r<R>();
    // The bit table has eight entries per value and no carry, so the current C is merged in to
    // survive the test.
    z80_set_f(static_cast<u8>(z80_carry() | z80_flags.bit[v * 8u + Y]));
    return R == Z80_R_MEM ? MEMORY_BIT_CYCLES : REGISTER_CYCLES;
}

template <unsigned OP>
constexpr z80_op cb_form()
{
    // The opcode splits into group, bit number or shift kind, and operand. 0x46 gives x = 1, y =
    // 0, z = 6, which is BIT 0 on the byte at HL.
    constexpr int x = OP >> 6, y = (OP >> 3) & 7, z = OP & 7;
    if constexpr (x == 0)
        return modify<z, z80_shift_ops[y]>;
    else if constexpr (x == 1)
        return bit<y, z>;
    else if constexpr (x == 2)
        return modify<z, reset_bit<y>>;
    else
        return modify<z, set_bit<y>>;
}

template <std::size_t... OPS>
constexpr std::array<z80_op, 256> make_cb_table(std::index_sequence<OPS...>)
{
    return {cb_form<OPS>()...};
}

}  // namespace

constexpr std::array<z80_op, 256> z80_cb_ops = make_cb_table(std::make_index_sequence<256>{});

i32 z80_cb_group(i32 left) { return z80_cb_ops[z80_fetch_opcode()](left); }
