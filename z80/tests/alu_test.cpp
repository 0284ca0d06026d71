// The flag tables and the ALU against a reference that works bit by bit:
// ripple-carry adders and borrow chains, explicit bit moves for the shifts,
// and the decimal-adjust decision table of the Z80 documentation.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "z80_core.h"

namespace {

using u8 = std::uint8_t;
using u16 = std::uint16_t;

// What a reference predicts: the result, already cut to the operand width, and the whole F byte.
struct Result {
    unsigned value;
    u8 flags;
};

bool bit(unsigned v, int i) { return (v >> i) & 1; }

// P/V is set for an even number of ones, so 0x00 and 0x03 set it and 0x07 does not.
u8 parity_flag(unsigned v)
{
    int ones = 0;
    for (int i = 0; i < 8; ++i)
        ones += bit(v, i);
    return ones % 2 == 0 ? Z80_FLAG_PV : 0;
}

// v must already be cut to width bits: the zero test looks at the whole value, so a leftover carry
// bit would hide a zero result.
u8 sign_zero(unsigned v, int width)
{
    u8 f = 0;
    if (bit(v, width - 1))
        f |= Z80_FLAG_S;
    if (v == 0)
        f |= Z80_FLAG_Z;
    return f;
}

// The bit whose carry or borrow is H: 3 for bytes, 11 for words.
int half_bit(int width) { return width == 8 ? 3 : 11; }

// width-bit ripple-carry addition of a + b + carry; H from the carry out of
// bit 3 (8 bits) or bit 11 (16 bits), V from the carries into and out of
// the top bit.
Result ripple_add(unsigned a, unsigned b, bool carry, int width)
{
    unsigned r = 0;
    bool c = carry, half = false, into_top = false;
    for (int i = 0; i < width; ++i) {
        bool x = bit(a, i), y = bit(b, i);
        // Sampled before c is updated, so it is the carry into the top bit; half is sampled after
        // the update, so it is the carry out of its bit. Swapping either order shifts the flag by
        // one position.
        if (i == width - 1)
            into_top = c;
        r |= unsigned(x ^ y ^ c) << i;
        c = (x && y) || (x && c) || (y && c);
        if (i == half_bit(width))
            half = c;
    }
    u8 f = sign_zero(r, width);
    if (half)
        f |= Z80_FLAG_H;
    // Signed overflow is a carry into the top bit that differs from the carry out. 0x7F + 0x01
    // carries into bit 7 but not out of it: result 0x80, flags S, H and P/V, 0x94.
    if (into_top != c)
        f |= Z80_FLAG_PV;
    if (c)
        f |= Z80_FLAG_C;
    return {r, f};
}

// width-bit borrow-chain subtraction of a - b - borrow.
Result ripple_sub(unsigned a, unsigned b, bool borrow, int width)
{
    unsigned r = 0;
    bool w = borrow, half = false, into_top = false;
    for (int i = 0; i < width; ++i) {
        bool x = bit(a, i), y = bit(b, i);
        if (i == width - 1)
            into_top = w;
        r |= unsigned(x ^ y ^ w) << i;
        // A borrow leaves a bit when it computes 0 - 1, or when both bits are equal and a borrow
        // came in. 0x80 - 0x01 borrows through bits 0 to 6 and stops at bit 7: 0x7F with H, P/V
        // and N, 0x16.
        w = (!x && y) || (!(x ^ y) && w);
        if (i == half_bit(width))
            half = w;
    }
    u8 f = sign_zero(r, width) | Z80_FLAG_N;
    if (half)
        f |= Z80_FLAG_H;
    if (into_top != w)
        f |= Z80_FLAG_PV;
    if (w)
        f |= Z80_FLAG_C;
    return {r, f};
}

// Flags for results whose P/V means parity. C and N come out clear and H is the caller's choice;
// the shift and DAA references start from this and OR in their own bits.
Result logic(unsigned r, bool half)
{
    return {r, static_cast<u8>(sign_zero(r, 8) | parity_flag(r) | (half ? Z80_FLAG_H : 0))};
}

// A result's flags must be exact: the tables set neither bit 5 nor bit 3.
struct Mismatches {
    int count = 0;
    std::string first;
    void check(bool ok, const char* what, unsigned a, unsigned b, unsigned c, unsigned got,
               unsigned want)
    {
        if (ok)
            return;
        // Every mismatch is counted but only the first is formatted, so a broken operation gives
        // one readable failure instead of one for each of its many thousand operand combinations.
        if (count++ == 0) {
            char text[160];
            std::snprintf(text, sizeof text, "%s a=%02X v=%02X c=%u: got %04X want %04X", what, a, b, c,
                          got, want);
            first = text;
        }
    }
};

// The tables are rebuilt before each test, so a test can also run alone or in another order.
class AluTest : public ::testing::Test {
protected:
    void SetUp() override { z80_build_flag_tables(); }
};

TEST_F(AluTest, EightBitArithmeticAndLogicMatchTheBitwiseReferenceForAllOperands)
{
    // run works on the live A and F, while want computes the same from plain values. ADD, SUB and
    // CP ignore the c they are given, which checks that an incoming carry does not affect them.
    struct Op {
        const char* name;
        void (*run)(u8);
        Result (*want)(u8 a, u8 v, bool c);
        bool keeps_a;
    };
    const Op ops[] = {
        {"ADD", z80_add8, [](u8 a, u8 v, bool) { return ripple_add(a, v, false, 8); }, false},
        {"ADC", z80_adc8, [](u8 a, u8 v, bool c) { return ripple_add(a, v, c, 8); }, false},
        {"SUB", z80_sub8, [](u8 a, u8 v, bool) { return ripple_sub(a, v, false, 8); }, false},
        {"SBC", z80_sbc8, [](u8 a, u8 v, bool c) { return ripple_sub(a, v, c, 8); }, false},
        {"AND", z80_and8, [](u8 a, u8 v, bool) { return logic(a & v, true); }, false},
        {"XOR", z80_xor8, [](u8 a, u8 v, bool) { return logic(a ^ v, false); }, false},
        {"OR", z80_or8, [](u8 a, u8 v, bool) { return logic(a | v, false); }, false},
        {"CP", z80_cp8, [](u8 a, u8 v, bool) { return ripple_sub(a, v, false, 8); }, true},
    };
    for (const Op& op : ops) {
        Mismatches m;
        for (unsigned a = 0; a < 256; ++a) {
            for (unsigned v = 0; v < 256; ++v) {
                for (unsigned c = 0; c < 2; ++c) {
                    // Every other flag bit set going in: none of them may leak through.
                    z80_set_af(static_cast<u8>(a), static_cast<u8>(0xFE | c));
                    op.run(static_cast<u8>(v));
                    Result want = op.want(static_cast<u8>(a), static_cast<u8>(v), c);
                    // CP yields the flags of a subtraction but leaves A alone, so the reference's
                    // difference is dropped and the original a is expected.
                    unsigned want_a = op.keeps_a ? a : (want.value & 0xFF);
                    // A and F are compared as one word with A in the high byte: ADD of 0x7F and
                    // 0x01 must leave 0x8094.
                    m.check(z80_live.af == (want_a << 8 | want.flags), op.name, a, v, c, z80_live.af,
                            want_a << 8 | want.flags);
                }
            }
        }
        EXPECT_EQ(m.count, 0) << m.first;
    }
}

TEST_F(AluTest, IncrementAndDecrementKeepCarryAndMatchTheReference)
{
    Mismatches m;
    for (unsigned v = 0; v < 256; ++v) {
        for (unsigned c = 0; c < 2; ++c) {
            z80_set_f(static_cast<u8>(0xFE | c));
            unsigned up = z80_inc8(static_cast<u8>(v));
            Result want = ripple_add(v, 1, false, 8);
            // INC leaves the carry as it was, so the adder's own carry is replaced by c. 0xFF + 1
            // gives 0x00 and, with c = 0, flags Z and H, 0x50.
            u8 want_f = static_cast<u8>((want.flags & ~Z80_FLAG_C) | c);
            m.check(up == want.value && z80_f() == want_f, "INC", v, 1, c, up << 8 | z80_f(),
                    want.value << 8 | want_f);

            z80_set_f(static_cast<u8>(0xFE | c));
            unsigned down = z80_dec8(static_cast<u8>(v));
            want = ripple_sub(v, 1, false, 8);
            // The borrow is dropped likewise: 0x00 - 1 gives 0xFF with S, H and N, 0x92, when c =
            // 0.
            want_f = static_cast<u8>((want.flags & ~Z80_FLAG_C) | c);
            m.check(down == want.value && z80_f() == want_f, "DEC", v, 1, c, down << 8 | z80_f(),
                    want.value << 8 | want_f);
        }
    }
    EXPECT_EQ(m.count, 0) << m.first;
}

// The shifts by explicit bit moves: out is the bit that leaves, in the bit
// that enters.
struct ShiftRef {
    const char* name;
    std::uint8_t (*run)(std::uint8_t);
    bool left;
    int in;  // 0, 1, -1 the carry, -2 the bit that leaves (rotate), -3 bit 7 (SRA)
};

// Each result bit is fetched from its neighbour; the one position whose neighbour lies outside the
// byte, bit 0 going left or bit 7 going right, takes the entering bit. 0x81 moved left with a 1
// entering gives 0x03.
unsigned shift_by_bits(unsigned v, bool left, bool entering)
{
    unsigned r = 0;
    for (int i = 0; i < 8; ++i) {
        int from = left ? i - 1 : i + 1;
        bool b = (from < 0 || from > 7) ? entering : bit(v, from);
        r |= unsigned(b) << i;
    }
    return r;
}

bool entering_bit(const ShiftRef& s, unsigned v, bool carry)
{
    switch (s.in) {
    case 0: return false;
    case 1: return true;
    case -1: return carry;
    // A rotate feeds the leaving bit back in at the other end: bit 7 going left, bit 0 going
    // right.
    case -2: return bit(v, s.left ? 7 : 0);
    // The arithmetic right shift repeats the sign bit, so 0x81 becomes 0xC0.
    default: return bit(v, 7);
    }
}

// The accumulator rotate test takes entries 0 to 3 by index, so RLC, RRC, RL and RR must stay
// first and in this order.
const ShiftRef shifts[] = {
    {"RLC", z80_rlc, true, -2}, {"RRC", z80_rrc, false, -2}, {"RL", z80_rl, true, -1},
    {"RR", z80_rr, false, -1},  {"SLA", z80_sla, true, 0},   {"SRA", z80_sra, false, -3},
    {"SLL", z80_sll, true, 1},  {"SRL", z80_srl, false, 0},
};

TEST_F(AluTest, ShiftsAndRotatesMatchTheReference)
{
    for (const ShiftRef& s : shifts) {
        Mismatches m;
        for (unsigned v = 0; v < 256; ++v) {
            for (unsigned c = 0; c < 2; ++c) {
                // H and N are set going in, so the exact comparison below also proves that the
                // shift clears them.
                z80_set_f(static_cast<u8>(0xFE | c));
                unsigned got = s.run(static_cast<u8>(v));
                unsigned want = shift_by_bits(v, s.left, entering_bit(s, v, c));
                bool out = bit(v, s.left ? 7 : 0);
                // S, Z and parity come from the result, C from the bit that left; H and N must be
                // clear.
                u8 want_f = static_cast<u8>(logic(want, false).flags | (out ? Z80_FLAG_C : 0));
                m.check(got == want && z80_f() == want_f, s.name, v, 0, c, got << 8 | z80_f(),
                        want << 8 | want_f);
            }
        }
        EXPECT_EQ(m.count, 0) << m.first;
    }
}

TEST_F(AluTest, AccumulatorRotatesKeepSZPAndBits5And3AndClearHAndN)
{
    struct AccRef {
        const char* name;
        void (*run)();
        // Supplies only the direction and the entering bit; the flag rules differ from those of
        // the prefixed shifts and are worked out in the loop.
        ShiftRef as;
    };
    const AccRef ops[] = {{"RLCA", z80_rlca, shifts[0]},
                          {"RRCA", z80_rrca, shifts[1]},
                          {"RLA", z80_rla, shifts[2]},
                          {"RRA", z80_rra, shifts[3]}};
    for (const AccRef& op : ops) {
        Mismatches m;
        for (unsigned a = 0; a < 256; ++a) {
            for (unsigned f = 0; f < 256; ++f) {
                z80_set_af(static_cast<u8>(a), static_cast<u8>(f));
                op.run();
                unsigned want_a = shift_by_bits(a, op.as.left, entering_bit(op.as, a, f & 1));
                // The kept flags come from the old F, not from the result. The leaving bit can be
                // ORed in directly because C is bit 0: RLCA on A = 0x80, F = 0x00 gives A = 0x01,
                // F = 0x01.
                unsigned want_f =
                    (f & (Z80_FLAG_S | Z80_FLAG_Z | Z80_FLAG_5 | Z80_FLAG_3 | Z80_FLAG_PV)) |
                    bit(a, op.as.left ? 7 : 0);
                m.check(z80_live.af == (want_a << 8 | want_f), op.name, a, f, 0, z80_live.af,
                        want_a << 8 | want_f);
            }
        }
        EXPECT_EQ(m.count, 0) << m.first;
    }
}

// Decimal adjust by the documented decision table: the correction from the
// carry, the high digit, the half carry and the low digit; the carry out
// from the carry and the two digits; the half carry out from N, H and the
// low digit.
Result reference_daa(unsigned a, unsigned f)
{
    const bool c = f & Z80_FLAG_C, h = f & Z80_FLAG_H, n = f & Z80_FLAG_N;
    const unsigned hi = a >> 4, lo = a & 0x0F;
    const bool lo_digit = lo <= 9;
    unsigned correction;
    bool carry_out;
    // The first matching branch decides, so the order matters: the fourth test has no check on the
    // high digit because the second has already taken 0 to 8.
    if (!c && hi <= 9 && lo_digit) {
        correction = h ? 0x06 : 0x00;
        carry_out = false;
    } else if (!c && hi <= 8 && !lo_digit) {
        correction = 0x06;
        carry_out = false;
    } else if (!c && hi >= 10 && lo_digit) {
        correction = h ? 0x66 : 0x60;
        carry_out = true;
    } else if (!c && !lo_digit) {  // high digit 9 to 15
        correction = 0x66;
        carry_out = true;
    } else {  // carry in
        // A carry that came in stays set whatever the digits are; only the low half of the
        // correction is still open.
        correction = (lo_digit && !h) ? 0x60 : 0x66;
        carry_out = true;
    }
    // After an addition H tells that the low digit needed adjusting; after a subtraction, that
    // taking 6 from it borrows, which needs H set and a digit of 5 or less.
    const bool half_out = n ? (h && lo <= 5) : !lo_digit;
    const unsigned r = (n ? a - correction : a + correction) & 0xFF;
    // Unlike the other references here, this one copies bits 5 and 3 from the result. 0x3C with no
    // flags gets 0x06 added: 0x42 with H and even parity, 0x14.
    u8 flags = static_cast<u8>(logic(r, half_out).flags | (r & (Z80_FLAG_5 | Z80_FLAG_3)) |
                               (n ? Z80_FLAG_N : 0) | (carry_out ? Z80_FLAG_C : 0));
    return {r, flags};
}

TEST_F(AluTest, DaaMatchesTheDecisionTableForEveryAccumulatorAndFlagByte)
{
    Mismatches m;
    for (unsigned a = 0; a < 256; ++a) {
        // All 256 flag bytes go in although only C, H and N steer the result, so a leak of any
        // other bit shows.
        for (unsigned f = 0; f < 256; ++f) {
            z80_set_af(static_cast<u8>(a), static_cast<u8>(f));
            z80_daa();
            Result want = reference_daa(a, f);
            m.check(z80_live.af == (want.value << 8 | want.flags), "DAA", a, f, 0, z80_live.af,
                    want.value << 8 | want.flags);
        }
    }
    EXPECT_EQ(m.count, 0) << m.first;
}

TEST_F(AluTest, AccumulatorMiscellanyForEveryAccumulatorAndFlagByte)
{
    Mismatches m;
    for (unsigned a = 0; a < 256; ++a) {
        for (unsigned f = 0; f < 256; ++f) {
            z80_set_af(static_cast<u8>(a), static_cast<u8>(f));
            z80_cpl();
            // CPL inverts A and sets H and N; every other flag passes through.
            m.check(z80_live.af == ((~a & 0xFF) << 8 | f | Z80_FLAG_H | Z80_FLAG_N), "CPL", a, f, 0,
                    z80_live.af, 0);

            z80_set_af(static_cast<u8>(a), static_cast<u8>(f));
            z80_scf();
            // The mask 0xED clears H and N and keeps the rest before C is set.
            m.check(z80_live.af == (a << 8 | (f & 0xED) | Z80_FLAG_C), "SCF", a, f, 0, z80_live.af, 0);

            z80_set_af(static_cast<u8>(a), static_cast<u8>(f));
            z80_ccf();
            // H receives the old carry while C is inverted, so exactly one of the two is set
            // afterwards; N is cleared.
            unsigned want = (f & (Z80_FLAG_S | Z80_FLAG_Z | Z80_FLAG_5 | Z80_FLAG_3 | Z80_FLAG_PV)) |
                            (f & 1 ? Z80_FLAG_H : Z80_FLAG_C);
            m.check(z80_live.af == (a << 8 | want), "CCF", a, f, 0, z80_live.af, a << 8 | want);

            z80_set_af(static_cast<u8>(a), static_cast<u8>(f));
            z80_neg();
            // NEG is 0 - A. For A = 0x80 the result is 0x80 again, with S, P/V, N and C set.
            Result neg = ripple_sub(0, a, false, 8);
            m.check(z80_live.af == (neg.value << 8 | neg.flags), "NEG", a, f, 0, z80_live.af,
                    neg.value << 8 | neg.flags);
        }
    }
    EXPECT_EQ(m.count, 0) << m.first;
}

TEST_F(AluTest, SixteenBitArithmeticMatchesTheReference)
{
    // Edge values crossed with a spread of pseudo-random operands.
    std::vector<unsigned> values = {0x0000, 0x0001, 0x0FFF, 0x1000, 0x7FFF,
                                    0x8000, 0x8001, 0xFFFE, 0xFFFF};
    // A fixed seed gives the same operands on every run, so a failure can be repeated. The high
    // half is used because the low bits of such a generator repeat after short periods.
    std::uint32_t seed = 12345;
    for (int i = 0; i < 300; ++i) {
        seed = seed * 1103515245u + 12345u;
        values.push_back(seed >> 16);
    }
    Mismatches m;
    for (unsigned a : values) {
        for (unsigned b : values) {
            for (unsigned c = 0; c < 2; ++c) {
                z80_set_f(static_cast<u8>(0xFE | c));
                unsigned r = z80_add16(static_cast<u16>(a), static_cast<u16>(b));
                Result add = ripple_add(a, b, false, 16);
                // The 16-bit ADD takes only H and C from the sum; S, Z and P/V keep the ones set
                // going in and N is cleared. 0x0FFF + 0x0001 must give 0xD4.
                unsigned want_f = (0xFE & (Z80_FLAG_S | Z80_FLAG_Z | Z80_FLAG_PV)) |
                                  (add.flags & (Z80_FLAG_H | Z80_FLAG_C));
                m.check(r == add.value && z80_f() == want_f, "ADD16", a, b, c, z80_f(), want_f);

                z80_set_f(static_cast<u8>(0xFE | c));
                r = z80_adc16(static_cast<u16>(a), static_cast<u16>(b));
                // With carry, all flags follow the word: S is bit 15 and Z needs all 16 bits zero.
                Result adc = ripple_add(a, b, c, 16);
                m.check(r == adc.value && z80_f() == adc.flags, "ADC16", a, b, c, z80_f(), adc.flags);

                z80_set_f(static_cast<u8>(0xFE | c));
                r = z80_sbc16(static_cast<u16>(a), static_cast<u16>(b));
                Result sbc = ripple_sub(a, b, c, 16);
                m.check(r == sbc.value && z80_f() == sbc.flags, "SBC16", a, b, c, z80_f(), sbc.flags);
            }
        }
    }
    EXPECT_EQ(m.count, 0) << m.first;
}

TEST_F(AluTest, NamedExamples)
{
    // These read the tables directly, to pin their layout: the accumulator is the high index byte
    // and the operand the low one.
    EXPECT_EQ(z80_flags.add[0x7F01], 0x94);
    EXPECT_EQ(z80_flags.sub[0x8001], 0x16);
    // This table has the incoming carry as an extra lowest index bit: 0x80 - 0x01 - 1 is 0x7E,
    // which still overflows.
    EXPECT_EQ(z80_flags.sbc[0x8001 * 2 + 1], Z80_FLAG_PV | Z80_FLAG_H | Z80_FLAG_N);
    EXPECT_EQ(z80_flags.sub[0x0001], Z80_FLAG_S | Z80_FLAG_H | Z80_FLAG_N | Z80_FLAG_C);
    EXPECT_EQ(z80_flags.szp[0], 0x44);

    z80_set_af(0x3C, 0x00);  // 0x15 + 0x27
    z80_daa();
    // Decimal 15 + 27 = 42.
    EXPECT_EQ(z80_live.af, 0x4214);
    z80_set_af(0xEE, Z80_FLAG_H | Z80_FLAG_N | Z80_FLAG_C);  // 0x15 - 0x27
    z80_daa();
    // Decimal 15 - 27 is -12, which appears as 88 with the carry set as borrow.
    EXPECT_EQ(z80_live.af, 0x888F);
}

}  // namespace
