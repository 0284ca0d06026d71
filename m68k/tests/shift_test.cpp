// ASL, ASR, LSL, LSR, ROL, ROR, ROXL and ROXR through the opcode table, on
// the flat test bus, against a model that shifts one bit at a time.
#include "m68k_ops.h"
#include "test_cpu.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Masks for the low five bits of SR, in the layout that ccr() returns and the model builds.
constexpr uint32_t X = 0x10, N = 0x8, Z = 0x4, V = 0x2, C = 0x1;

// The operation field values: AS, LS, ROX, RO.
enum kind : uint32_t { as = 0, ls = 1, rox = 2, ro = 3 };
// Indexed by kind, so the order must follow the enumerators.
const char* const kind_names[] = {"AS", "LS", "ROX", "RO"};

struct model_result {
    uint32_t value;
    uint32_t ccr;
};

// The instruction as a repeated one-bit step: C (and X, except for RO) is
// the bit shifted out last, V whether the sign bit changed at any step.
model_result model(kind k, bool left, uint32_t w, uint32_t src, uint32_t n, bool x)
{
    // Width 32 is a case of its own because shifting a 32-bit value by 32 is undefined in C++.
    const uint32_t mask = w == 32 ? 0xFFFFFFFFu : (1u << w) - 1;
    uint32_t v = src & mask;
    // A count of zero skips the loop, so this start value is the result: C is cleared, except that
    // ROXL and ROXR copy X into it.
    bool c = k == rox ? x : false;
    bool overflow = false;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t msb = (v >> (w - 1)) & 1;
        const uint32_t out = left ? msb : v & 1;
        // The bit that enters at the free end: RO brings back the bit just shifted out, ROX takes
        // X as the previous step left it, ASR repeats the sign, and the rest shift in zero.
        uint32_t in = 0;
        if (k == ro)
            in = out;
        else if (k == rox)
            in = x ? 1 : 0;
        else if (k == as && !left)
            in = msb;
        // A left shift must be masked because it can push a bit above the width; a right shift
        // starts below 2^w and cannot.
        v = left ? ((v << 1) | in) & mask : (v >> 1) | (in << (w - 1));
        if (k == as && left && ((v >> (w - 1)) & 1) != msb)
            overflow = true;
        // X changes only after the incoming bit was chosen from its old value. RO leaves X alone
        // but still sets C.
        c = out != 0;
        if (k != ro)
            x = c;
    }
    const uint32_t ccr =
        (x ? X : 0) | ((v >> (w - 1)) & 1 ? N : 0) | (v == 0 ? Z : 0) | (overflow ? V : 0) | (c ? C : 0);
    return {v, ccr};
}

// The field value 3 is not a size: in this opcode group it selects the memory forms.
uint32_t size_field(uint32_t w) { return w == 8 ? 0 : w == 16 ? 1 : 2; }

// Bit 5 decides whether count_field is a data register number or an immediate count. The operand
// register bits stay zero, so the operand is D0. For example, LSL.L D0,D0 gives 0xE000 | 0x100 |
// 0x80 | 0x20 | 0x08 = 0xE1A8.
uint16_t register_form(kind k, bool left, uint32_t w, bool register_count, uint32_t count_field)
{
    return static_cast<uint16_t>(0xE000 | (count_field << 9) | (left ? 0x100 : 0) |
                                 (size_field(w) << 6) | (register_count ? 0x20 : 0) |
                                 (static_cast<uint32_t>(k) << 3));
}

uint32_t ccr() { return test_cpu_sr() & 0x1F; }

// Runs one opcode from TEST_CODE with D0 as the operand; returns the cycles.
int32_t run(uint16_t op, uint32_t d0, uint32_t d1, bool x)
{
    auto& s = m68k_state;
    test_cpu_code({op});
    s.data_reg[0] = d0;
    s.data_reg[1] = d1;
    // N, Z, V and C all start set, so an instruction that forgets to clear one of them differs
    // from the model. X alone is chosen by the caller.
    m68k_set_ccr(x ? 0x1F : 0x0F);
    return test_cpu_step();
}

// The values put the sign bit, or the bit just below it, at the top of each width: 0x80 and 0x40
// for bytes, 0x8000 for words, 0x80000000 and 0x40000000 for longs. The bit below the sign makes
// ASL set V on its first step.
const uint32_t operands[] = {0x00000000, 0x00000001, 0x80000000, 0xFFFFFFFF, 0x40000000, 0x5A5A5A5A,
                             0xC0000001, 0x00008000, 0x00000080, 0x0000C0C0, 0x00007FFF, 0x00000040};

TEST(Shift, RegisterFormsMatchOneBitSteps)
{
    test_cpu_setup();
    auto& s = m68k_state;
    for (uint32_t w : {8u, 16u, 32u}) {
        const uint32_t mask = w == 32 ? 0xFFFFFFFFu : (1u << w) - 1;
        // Fixed cost for a register form; each bit shifted adds two cycles, also for counts beyond
        // the width.
        const int32_t base = w == 32 ? 8 : 6;
        for (kind k : {as, ls, rox, ro})
            for (bool left : {false, true})
                for (uint32_t src : operands)
                    for (bool x : {false, true})
                        for (uint32_t n = 0; n < 64 + 8; ++n) {
                            // n < 64: a count in D1 (with junk above bit 5); then
                            // the immediate counts 1-8.
                            const bool reg = n < 64;
                            // n = 64 to 71 becomes the immediate counts 1 to 8.
                            const uint32_t count = reg ? n : n - 63;
                            // An immediate count of 8 is encoded as 0, hence count & 7. With a
                            // register count the field is 1, which names D1.
                            const uint16_t op = register_form(k, left, w, reg, reg ? 1 : count & 7);
                            // The bits above the operand width hold a pattern that must survive: a
                            // byte source of 0x80 gives D0 = 0xA5A5A580.
                            const uint32_t d0 = (src & mask) | (0xA5A5A5A5 & ~mask);
                            // The low six bits of 0x12345640 are zero, so the junk leaves the
                            // count modulo 64 unchanged.
                            const int32_t cycles = run(op, d0, reg ? count | 0x12345640 : 0, x);
                            const model_result m = model(k, left, w, src, count, x);
                            char where[96];
                            std::snprintf(where, sizeof where, "%s%s w=%u src=%08X n=%u x=%d reg=%d",
                                          kind_names[k], left ? "L" : "R", w, src, count, x, reg);
                            SCOPED_TRACE(where);
                            ASSERT_EQ(s.data_reg[0], m.value | (0xA5A5A5A5 & ~mask));
                            ASSERT_EQ(ccr(), m.ccr);
                            ASSERT_EQ(cycles, base + 2 * static_cast<int32_t>(count));
                        }
    }
}

// D0 is both count and operand here, so a handler that wrote the result first would lose the
// count. 4 << 4 is 0x40, and the time is 8 + 2 * 4 = 16 cycles.
TEST(Shift, CountRegisterIsReadBeforeTheResultIsWritten)
{
    test_cpu_setup();
    // LSL.L D0,D0 with D0 = 4.
    test_cpu_code({0xE1A8});
    m68k_state.data_reg[0] = 4;
    EXPECT_EQ(test_cpu_step(), 16);
    EXPECT_EQ(m68k_state.data_reg[0], 0x40u);
}

// A count of 40 exceeds the 16-bit width, so the low word fills with its sign and the last bit out
// is the sign too, which sets C and X. The flag fields are compared with exactly 1 instead of
// going through the assembled CCR.
TEST(Shift, ArithmeticRightByTheWidthStoresPlainFlags)
{
    test_cpu_setup();
    // ASR.W D1,D0 with D1 = 40 and a negative low word.
    run(0xE260, 0x12348000, 40, false);
    EXPECT_EQ(m68k_state.data_reg[0], 0x1234FFFFu);
    EXPECT_EQ(m68k_state.flag_n, 1u);
    EXPECT_EQ(m68k_state.flag_x, 1u);
    EXPECT_EQ(m68k_state.flag_c, 1u);
}

struct memory_case {
    uint16_t op;
    // The words that follow the opcode: displacement, index word or absolute address.
    std::vector<uint16_t> extension;
    uint32_t address;  // of the word shifted
    // Differs from 0x2000 only for (A0)+ and -(A0), which step by the two bytes of a word.
    uint32_t a0_after;
    int32_t cycles;
};

TEST(Shift, MemoryFormsShiftOneWordBitInEveryMode)
{
    auto& s = m68k_state;
    // ASL.W in each memory mode, A0 = 0x2000; then every operation on (A0).
    const std::vector<memory_case> modes = {
        {0xE1D0, {}, 0x2000, 0x2000, 12},       {0xE1D8, {}, 0x2000, 0x2002, 12},
        {0xE1E0, {}, 0x1FFE, 0x1FFE, 14},       {0xE1E8, {0xFFF0}, 0x1FF0, 0x2000, 16},
        {0xE1F0, {0x1004}, 0x2014, 0x2000, 18},  // d8(A0,D1.W), D1 = 0x10
        {0xE1F8, {0x3000}, 0x3000, 0x2000, 16}, {0xE1F9, {0x0000, 0x3000}, 0x3000, 0x2000, 20},
    };
    for (const memory_case& c : modes) {
        SCOPED_TRACE(c.op);
        test_cpu_setup();
        std::vector<uint16_t> code{c.op};
        code.insert(code.end(), c.extension.begin(), c.extension.end());
        test_cpu_code(code);
        s.addr_reg[0] = 0x2000;
        // The index for d8(A0,D1.W): 0x2000 + 0x10 + 4 = 0x2014.
        s.data_reg[1] = 0x10;
        // 0x4000 becomes 0x8000: the sign changes, which sets N and V, while the bit shifted out
        // is 0, which clears C and X.
        test_bus_poke16(c.address, 0x4000);
        EXPECT_EQ(test_cpu_step(), c.cycles);
        EXPECT_EQ(test_bus_peek16(c.address), 0x8000);
        EXPECT_EQ(ccr(), N | V);
        EXPECT_EQ(s.addr_reg[0], c.a0_after);
        // PC must pass the extension words as well: three words, so 6 bytes, for the absolute long
        // mode.
        EXPECT_EQ(s.pc, TEST_CODE + 2 * code.size());
    }
    test_cpu_setup();
    for (kind k : {as, ls, rox, ro})
        for (bool left : {false, true})
            for (uint32_t src : {0x4000u, 0x8001u, 0x0001u, 0xFFFFu, 0x0000u, 0xC000u})
                for (bool x : {false, true}) {
                    SCOPED_TRACE(testing::Message()
                                 << kind_names[k] << (left ? "L" : "R") << " " << src << " x=" << x);
                    // In the memory forms the operation sits in bits 9 and 10, not 3 and 4, and
                    // the low six bits 0x10 mean (A0). ROL, for example, is 0xE0D0 | 0x600 | 0x100
                    // = 0xE7D0. There is no count field, so the model runs for one step.
                    const uint16_t op = static_cast<uint16_t>(0xE0D0 | (static_cast<uint32_t>(k) << 9) |
                                                              (left ? 0x100 : 0));
                    test_cpu_code({op});
                    s.addr_reg[0] = 0x2000;
                    test_bus_poke16(0x2000, static_cast<uint16_t>(src));
                    m68k_set_ccr(x ? 0x1F : 0x0F);
                    EXPECT_EQ(test_cpu_step(), 12);
                    const model_result m = model(k, left, 16, src, 1, x);
                    EXPECT_EQ(test_bus_peek16(0x2000), m.value);
                    EXPECT_EQ(ccr(), m.ccr);
                }
}

TEST(Shift, MemoryFormOnAnOddAddressRaisesTwiceAndCompletes)
{
    test_cpu_setup();
    // LSR.W (A0) with A0 odd.
    test_cpu_code({0xE2D0});
    m68k_state.addr_reg[0] = 0x2001;
    test_bus_poke16(0x2001, 0x0003);
    // 50 cycles for each of the two address errors, plus the 12 that LSR.W (A0) takes on an even
    // address.
    EXPECT_EQ(test_cpu_step(), 50 + 50 + 12);
    EXPECT_EQ(m68k_state.pc, test_vector_target(M68K_VEC_ADDRESS_ERROR));
    // The shift still takes effect: 3 >> 1 is 1, and the 1 shifted out lands in C and X.
    EXPECT_EQ(test_bus_peek16(0x2001), 0x0001);
    EXPECT_EQ(ccr(), X | C);
}

TEST(Shift, MemoryPatternsWithoutMemoryOperandAreIllegal)
{
    // ASR.W Dn, An, d16(PC), d8(PC,Xn), #imm; ROL.W and LSL.W with mode 111 101.
    for (uint16_t op : {0xE0C0, 0xE0C8, 0xE0FA, 0xE0FB, 0xE0FC, 0xE7FD, 0xE3FF}) {
        SCOPED_TRACE(op);
        test_cpu_setup();
        test_cpu_code({op});
        // 34 cycles and the vector's target show that the illegal instruction exception was taken
        // in place of a shift.
        EXPECT_EQ(test_cpu_step(), 34);
        EXPECT_EQ(m68k_state.pc, test_vector_target(M68K_VEC_ILLEGAL));
    }
}

}  // namespace
