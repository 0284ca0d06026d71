// Flag tables and the operations whose flags are not a single table read.
#include <array>
#include <cstdint>

#include "z80_core.h"

// Works out Z80 flag bytes, mostly ahead of time, so that an instruction can read its flags
// instead of deriving them. z80_build_flag_tables fills this shared set at run time and has to run
// before the shifts, z80_neg or other readers of it. The DAA table is built at compile time and
// needs no such call. The 16-bit operations derive their flags from operands and result, store F
// themselves and return the result for the caller to place. The accumulator operations write A and
// F together.
z80_flag_table_set z80_flags;

namespace {

constexpr bool even_parity(unsigned v)
{
    unsigned bits = 0;
    for (; v; v >>= 1)
        bits += v & 1;
    return bits % 2 == 0;
}

constexpr std::uint8_t sign_zero(unsigned v)
{
    return static_cast<std::uint8_t>((v & 0x80 ? Z80_FLAG_S : 0) | (v == 0 ? Z80_FLAG_Z : 0));
}

constexpr std::uint8_t sign_zero_parity(unsigned v)
{
    return static_cast<std::uint8_t>(sign_zero(v) | (even_parity(v) ? Z80_FLAG_PV : 0));
}

// Flags of a + v + c.
std::uint8_t add_flags(unsigned a, unsigned v, unsigned c)
{
    // a ^ v ^ s leaves the carry that entered each bit, so bit 4 is the half carry. For 0x0F +
    // 0x01 the sum is 0x10 and the XOR is 0x1E, which has bit 4 set.
    unsigned s = a + v + c;
    unsigned f = z80_flags.sz[s & 0xFF] | ((a ^ v ^ s) & Z80_FLAG_H);
    // Signed overflow needs operands of equal sign and a sum of the other sign, as in 0x7F + 0x01
    // = 0x80.
    if ((v ^ s) & ~(a ^ v) & 0x80)
        f |= Z80_FLAG_PV;
    if (s > 0xFF)
        f |= Z80_FLAG_C;
    return static_cast<std::uint8_t>(f);
}

// Flags of a - v - c.
std::uint8_t sub_flags(unsigned a, unsigned v, unsigned c)
{
    // The difference is kept signed so that a borrow shows as a negative value: 0x00 - 0x01 gives
    // -1, which sets C, while its low byte 0xFF picks the S and Z entry.
    int d = int(a) - int(v) - int(c);
    unsigned du = static_cast<unsigned>(d);
    unsigned f = z80_flags.sz[du & 0xFF] | ((a ^ v ^ du) & Z80_FLAG_H) | Z80_FLAG_N;
    // A subtraction overflows when the operands differ in sign and the result's sign differs from
    // a, as in 0x80 - 0x01 = 0x7F.
    if ((a ^ v) & (a ^ du) & 0x80)
        f |= Z80_FLAG_PV;
    if (d < 0)
        f |= Z80_FLAG_C;
    return static_cast<std::uint8_t>(f);
}

// S is reported just for bit 7 when it is set. Carry is left out of the entry, so the BIT handlers
// have to merge the current one in.
std::uint8_t bit_flags(unsigned v, unsigned b)
{
    bool set = (v >> b) & 1;
    if (!set)
        return Z80_FLAG_Z | Z80_FLAG_H;
    return b == 7 ? Z80_FLAG_S | Z80_FLAG_H : Z80_FLAG_H;
}

// The index holds A in bits 0 to 7, C in bit 8, H in bit 9 and N in bit 10. The entry has the new
// A in its high byte and F in its low byte, so it can be stored as AF in one go.
constexpr std::uint16_t daa_entry(unsigned index)
{
    unsigned a = index & 0xFF;
    bool c = index & 0x100, h = index & 0x200, n = index & 0x400;
    unsigned correction = 0;
    bool carry = c;
    // Both digit tests look at A before any correction. 0x15 + 0x27 leaves 0x3C: the low digit is
    // 12, so 0x06 is added and the result is 0x42 with no carry.
    if (h || (a & 0x0F) > 9)
        correction |= 0x06;
    if (c || a > 0x99) {
        correction |= 0x60;
        carry = true;
    }
    unsigned result = (n ? a - correction : a + correction) & 0xFF;
    // After a subtraction, taking 6 away borrows from the high digit when the low digit is below
    // 6. After an addition, adding 6 carries when the low digit is above 9.
    bool half = n ? (h && (a & 0x0F) < 6) : (a & 0x0F) > 9;
    unsigned f = sign_zero_parity(result) | (result & (Z80_FLAG_5 | Z80_FLAG_3)) |
                 (half ? Z80_FLAG_H : 0) | (n ? Z80_FLAG_N : 0) | (carry ? Z80_FLAG_C : 0);
    return static_cast<std::uint16_t>(result << 8 | f);
}

constexpr std::array<std::uint16_t, 2048> make_daa_table()
{
    std::array<std::uint16_t, 2048> t{};
    for (unsigned i = 0; i < t.size(); ++i)
        t[i] = daa_entry(i);
    return t;
}

}  // namespace

constexpr std::array<std::uint16_t, 2048> z80_daa_table = make_daa_table();

void z80_build_flag_tables()
{
    // The contents never change, so filling them once is enough; a reset
    // (which the console's sound driver loader may pulse often) then costs
    // nothing here.
    static bool built = false;
    if (built)
        return;
    built = true;
    z80_flag_table_set& t = z80_flags;
    // This loop has to finish before the next ones: dec[0] reads sz[255], and add_flags and
    // sub_flags read sz for their results.
    for (unsigned v = 0; v < 256; ++v) {
        t.sz[v] = sign_zero(v);
        t.szp[v] = sign_zero_parity(v);
    }
    for (unsigned v = 0; v < 256; ++v) {
        unsigned down = (v - 1) & 0xFF;
        // inc is indexed by the value after the increment, so 0x80 means 0x7F overflowed and a
        // zero low digit means a half carry.
        t.inc[v] = static_cast<std::uint8_t>(t.sz[v] | ((v & 0x0F) == 0 ? Z80_FLAG_H : 0) |
                                             (v == 0x80 ? Z80_FLAG_PV : 0));
        // dec is indexed by the value before the decrement, hence S and Z come from v - 1.
        t.dec[v] = static_cast<std::uint8_t>(t.sz[down] | ((v & 0x0F) == 0 ? Z80_FLAG_H : 0) |
                                             (v == 0x80 ? Z80_FLAG_PV : 0) | Z80_FLAG_N);
        for (unsigned b = 0; b < 8; ++b)
            t.bit[v * 8 + b] = bit_flags(v, b);
    }
    for (unsigned a = 0; a < 256; ++a) {
        for (unsigned v = 0; v < 256; ++v) {
            unsigned i = a << 8 | v;
            t.add[i] = add_flags(a, v, 0);
            t.sub[i] = sub_flags(a, v, 0);
            for (unsigned c = 0; c < 2; ++c) {
                // The carry in is the lowest index bit, below v and a.
                t.adc[i * 2 + c] = add_flags(a, v, c);
                t.sbc[i * 2 + c] = sub_flags(a, v, c);
            }
        }
    }
}

// ---- 16-bit arithmetic -------------------------------------------------------

std::uint16_t z80_add16(std::uint16_t a, std::uint16_t b)
{
    std::uint32_t s = std::uint32_t(a) + b;
    // S, Z and P/V survive a plain 16-bit add. The half carry is the one into bit 12, which the
    // shift by 8 brings down to the H position: 0x0FFF + 1 sets it.
    unsigned f = (z80_f() & (Z80_FLAG_S | Z80_FLAG_Z | Z80_FLAG_PV)) | ((a ^ b ^ s) >> 8 & Z80_FLAG_H) |
                 (s >> 16 & Z80_FLAG_C);
    z80_set_f(static_cast<std::uint8_t>(f));
    return static_cast<std::uint16_t>(s);
}

std::uint16_t z80_adc16(std::uint16_t a, std::uint16_t b)
{
    // The old carry is read here, before z80_set_f replaces F.
    std::uint32_t s = std::uint32_t(a) + b + z80_carry();
    std::uint16_t r = static_cast<std::uint16_t>(s);
    unsigned f = (s & 0x8000 ? Z80_FLAG_S : 0) | (r == 0 ? Z80_FLAG_Z : 0) |
                 ((a ^ b ^ s) >> 8 & Z80_FLAG_H) | ((b ^ s) & ~(a ^ b) & 0x8000 ? Z80_FLAG_PV : 0) |
                 (s >> 16 & Z80_FLAG_C);
    z80_set_f(static_cast<std::uint8_t>(f));
    return r;
}

std::uint16_t z80_sbc16(std::uint16_t a, std::uint16_t b)
{
    std::int32_t d = std::int32_t(a) - std::int32_t(b) - z80_carry();
    std::uint32_t du = static_cast<std::uint32_t>(d);
    std::uint16_t r = static_cast<std::uint16_t>(du);
    // Z covers all 16 bits of the result, and S and P/V are judged at bit 15. A negative d means a
    // borrow, so C is set.
    unsigned f = (du & 0x8000 ? Z80_FLAG_S : 0) | (r == 0 ? Z80_FLAG_Z : 0) |
                 ((a ^ b ^ du) >> 8 & Z80_FLAG_H) | ((a ^ b) & (a ^ du) & 0x8000 ? Z80_FLAG_PV : 0) |
                 Z80_FLAG_N | (d < 0 ? Z80_FLAG_C : 0);
    z80_set_f(static_cast<std::uint8_t>(f));
    return r;
}

// ---- rotates and shifts --------------------------------------------------------

namespace {

// r may carry bits above bit 7, which the cast drops. carry_out must be 0 or 1, because it is
// merged straight into F. H and N end up clear since szp never holds them.
std::uint8_t shift_result(unsigned r, unsigned carry_out)
{
    std::uint8_t v = static_cast<std::uint8_t>(r);
    z80_set_f(static_cast<std::uint8_t>(z80_flags.szp[v] | carry_out));
    return v;
}

// The accumulator rotates keep S, Z, P/V and bits 5 and 3 and clear H and N.
constexpr std::uint8_t ACC_ROTATE_KEEP = 0xEC;

void acc_rotate(unsigned r, unsigned carry_out)
{
    z80_set_af(static_cast<std::uint8_t>(r),
               static_cast<std::uint8_t>((z80_f() & ACC_ROTATE_KEEP) | carry_out));
}

// SCF and CCF keep S, Z, bits 5 and 3, P/V and C.
constexpr std::uint8_t CARRY_OP_KEEP = 0xED;

}  // namespace

// Both arguments are worked out before shift_result writes F, so the forms through carry below
// still see the old one. For 0x81 this one passes 0x103, which becomes 0x03 with carry 1.
std::uint8_t z80_rlc(std::uint8_t v) { return shift_result(v << 1 | v >> 7, v >> 7); }
std::uint8_t z80_rrc(std::uint8_t v) { return shift_result(v >> 1 | (v & 1) << 7, v & 1); }
std::uint8_t z80_rl(std::uint8_t v) { return shift_result(v << 1 | z80_carry(), v >> 7); }
std::uint8_t z80_rr(std::uint8_t v) { return shift_result(v >> 1 | z80_carry() << 7, v & 1); }
std::uint8_t z80_sla(std::uint8_t v) { return shift_result(v << 1, v >> 7); }
std::uint8_t z80_sra(std::uint8_t v) { return shift_result(v >> 1 | (v & 0x80), v & 1); }
std::uint8_t z80_sll(std::uint8_t v) { return shift_result(v << 1 | 1, v >> 7); }
std::uint8_t z80_srl(std::uint8_t v) { return shift_result(v >> 1, v & 1); }

void z80_rlca()
{
    unsigned a = z80_a();
    acc_rotate(a << 1 | a >> 7, a >> 7);
}
void z80_rrca()
{
    unsigned a = z80_a();
    acc_rotate(a >> 1 | (a & 1) << 7, a & 1);
}
void z80_rla()
{
    unsigned a = z80_a();
    acc_rotate(a << 1 | z80_carry(), a >> 7);
}
void z80_rra()
{
    unsigned a = z80_a();
    acc_rotate(a >> 1 | z80_carry() << 7, a & 1);
}

void z80_daa()
{
    unsigned f = z80_f();
    // C is bit 0 of F, so a shift by 8 puts it at index bit 8. H and N are moved to the bits
    // daa_entry expects.
    unsigned index =
        z80_a() | (f & Z80_FLAG_C) << 8 | (f & Z80_FLAG_H ? 0x200 : 0) | (f & Z80_FLAG_N ? 0x400 : 0);
    z80_live.af = z80_daa_table[index];
}

void z80_cpl() { z80_set_af(static_cast<std::uint8_t>(~z80_a()), z80_f() | Z80_FLAG_H | Z80_FLAG_N); }

void z80_scf() { z80_set_f(static_cast<std::uint8_t>((z80_f() & CARRY_OP_KEEP) | Z80_FLAG_C)); }

void z80_ccf()
{
    unsigned f = z80_f();
    // The old carry moves to H through the shift by 4, then the XOR inverts C itself: with C set
    // and H clear, C ends clear and H set.
    z80_set_f(static_cast<std::uint8_t>(((f & CARRY_OP_KEEP) | (f & Z80_FLAG_C) << 4) ^ Z80_FLAG_C));
}

void z80_neg()
{
    std::uint8_t a = z80_a();
    // Index a is the sub entry for 0 - a, since the left operand sits in the high byte. For 0x80
    // the result is 0x80 again, with P/V and C set.
    z80_set_af(static_cast<std::uint8_t>(0 - a), z80_flags.sub[a]);
}
