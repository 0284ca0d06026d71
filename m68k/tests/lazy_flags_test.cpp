// The condition codes the core works out only when they are read: every
// condition and the status register after each common writer, read in the
// same slice and after a slice end; writers of some flags after them; and
// the flag words a debugger callback sees and changes.
#include "instruction_case.h"
#include "m68k.h"
#include "test_cpu.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr uint32_t SCC_OUT = 0x2000;   // Scc (A0)+ writes the sixteen conditions here
constexpr uint32_t SR_OUT = 0x2100;    // MOVE SR,(A2) writes here
constexpr uint16_t BRA_SELF = 0x60FE;  // ends every program without touching a flag
constexpr uint16_t MOVE_SR_TO_A2 = 0x40D2;
constexpr int32_t LONG_SLICE = 600;

uint16_t scc_a0_plus(uint32_t cc) { return static_cast<uint16_t>(0x50D8 | (cc << 8)); }

// The sixteen conditions from set/clear flags, written out from their
// definitions.
bool condition_holds(uint32_t cc, uint32_t ccr)
{
    const bool c = ccr & CCR_C, z = ccr & CCR_Z, n = ccr & CCR_N, v = ccr & CCR_V;
    const bool table[16] = {true, false, !c && !z, c || z, !c,     c,      !z,           z,
                            !v,   v,     !n,       n,      n == v, n != v, !z && n == v, z || n != v};
    return table[cc];
}

enum class op { add, sub, cmp, neg, move, cmpa_w, lsl1, lsr1, asr1, roxl1 };

bool is_shift(op o) { return o == op::lsl1 || o == op::lsr1 || o == op::asr1 || o == op::roxl1; }

struct size_info {
    uint32_t bytes, mask, sign;
    uint16_t field;  // bits 7-6 of ADD/SUB/CMP/NEG
    uint16_t move_bits;
};
constexpr size_info SIZES[3] = {{1, 0xFF, 0x80, 0x00, 0x1000},
                                {2, 0xFFFF, 0x8000, 0x40, 0x3000},
                                {4, 0xFFFFFFFF, 0x80000000, 0x80, 0x2000}};

int64_t signed_of(uint32_t v, const size_info& z)
{
    const int64_t u = v & z.mask;
    return (u & z.sign) ? u - int64_t{z.mask} - 1 : u;
}

// The writer D1 (source) with D0 (destination), or NEG D0, or CMPA.W D1,A1,
// or a shift of D0 by 1.
uint16_t writer_opcode(op o, const size_info& z)
{
    switch (o) {
    case op::add: return static_cast<uint16_t>(0xD001 | z.field);
    case op::sub: return static_cast<uint16_t>(0x9001 | z.field);
    case op::cmp: return static_cast<uint16_t>(0xB001 | z.field);
    case op::neg: return static_cast<uint16_t>(0x4400 | z.field);
    case op::move: return static_cast<uint16_t>(z.move_bits | 0x0001);
    case op::cmpa_w: return 0xB2C1;
    case op::lsl1: return static_cast<uint16_t>(0xE308 | z.field);
    case op::lsr1: return static_cast<uint16_t>(0xE208 | z.field);
    case op::asr1: return static_cast<uint16_t>(0xE200 | z.field);
    case op::roxl1: return static_cast<uint16_t>(0xE310 | z.field);
    }
    return 0x4E71;
}

// The flags the writer must leave, from wide signed and unsigned arithmetic;
// x_in is the X the writer starts from.
// A shift by 1: V clear, C and X the bit shifted out.
uint32_t expected_shift_ccr(op o, const size_info& z, uint32_t d, uint32_t x_in)
{
    d &= z.mask;
    const bool top = d & z.sign;
    uint32_t r = 0;
    bool out = false;
    if (o == op::lsl1 || o == op::roxl1) {
        r = ((d << 1) | (o == op::roxl1 && x_in ? 1 : 0)) & z.mask;
        out = top;
    } else {
        r = (d >> 1) | (o == op::asr1 && top ? z.sign : 0);
        out = d & 1;
    }
    return (out ? CCR_X | CCR_C : 0) | ((r & z.sign) ? CCR_N : 0) | (r == 0 ? CCR_Z : 0);
}

uint32_t expected_ccr(op o, const size_info& size, uint32_t d, uint32_t s, uint32_t x_in)
{
    if (is_shift(o))
        return expected_shift_ccr(o, size, d, x_in);
    size_info z = size;
    if (o == op::cmpa_w) {
        z = SIZES[2];
        s = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(s & 0xFFFF)));
    }
    if (o == op::neg) {
        s = d;
        d = 0;
    }
    d &= z.mask;
    s &= z.mask;
    int64_t wide = 0, exact = 0;
    bool carry = false;
    if (o == op::move) {
        wide = s;
    } else if (o == op::add) {
        wide = int64_t{d} + s;
        exact = signed_of(d, z) + signed_of(s, z);
        carry = wide > int64_t{z.mask};
    } else {
        wide = int64_t{d} - s;
        exact = signed_of(d, z) - signed_of(s, z);
        carry = s > d;
    }
    const uint32_t r = static_cast<uint32_t>(wide) & z.mask;
    const bool overflow = o != op::move && exact != signed_of(r, z);
    const bool sets_x = o == op::add || o == op::sub || o == op::neg;
    return ((sets_x ? carry : x_in) ? CCR_X : 0) | ((r & z.sign) ? CCR_N : 0) | (r == 0 ? CCR_Z : 0) |
           (overflow ? CCR_V : 0) | (carry ? CCR_C : 0);
}

// Loads writer, the sixteen Scc (A0)+, MOVE SR,(A2) and a branch to itself,
// with D0 = d and D1 = s under a high half that must not matter.
void load_program(uint16_t writer, uint32_t d, uint32_t s, uint32_t ccr_in)
{
    std::vector<uint16_t> code{writer};
    for (uint32_t cc = 0; cc < 16; ++cc)
        code.push_back(scc_a0_plus(cc));
    code.push_back(MOVE_SR_TO_A2);
    code.push_back(BRA_SELF);
    test_cpu_code(code);
    m68k_set_sr(0x2700 | ccr_in);
    m68k_state.data_reg[0] = d;
    m68k_state.data_reg[1] = s;
    m68k_state.addr_reg[0] = SCC_OUT;
    m68k_state.addr_reg[1] = d;
    m68k_state.addr_reg[2] = SR_OUT;
}

void expect_conditions(uint32_t ccr)
{
    for (uint32_t cc = 0; cc < 16; ++cc) {
        SCOPED_TRACE(cc);
        EXPECT_EQ(test_bus_peek8(SCC_OUT + cc), condition_holds(cc, ccr) ? 0xFF : 0x00);
    }
    EXPECT_EQ(test_bus_peek16(SR_OUT) & 0x1F, ccr);
}

// Between slices the status register reads the flags through the rule;
// held, the flag words are the flags as set/clear words.
void expect_held(uint32_t ccr)
{
    const m68k_cpu_state& s = m68k_state;
    EXPECT_EQ(test_ccr(), ccr);
    m68k_hold_flags();
    EXPECT_EQ(s.flag_kind, M68K_FLAGS_HELD);
    EXPECT_EQ(s.flag_n != 0, (ccr & CCR_N) != 0);
    EXPECT_EQ(s.flag_nz == 0, (ccr & CCR_Z) != 0);
    EXPECT_EQ(s.flag_v != 0, (ccr & CCR_V) != 0);
    EXPECT_EQ(s.flag_c != 0, (ccr & CCR_C) != 0);
    EXPECT_EQ(s.flag_x != 0, (ccr & CCR_X) != 0);
    EXPECT_EQ(test_ccr(), ccr);
}

// Operands that between them hit every flag at every size: zero, one, the
// largest positive, the most negative, all ones and two ordinary values.
std::vector<uint32_t> operands(const size_info& z)
{
    return {0, 1, z.sign - 1, z.sign, z.mask, 0x5A5A5A5A & z.mask, 0xC3C3C3C3 & z.mask};
}

TEST(LazyFlags, EveryConditionAndTheStatusRegisterMatchTheFlagsOfEachWriter)
{
    test_cpu_setup();
    const op ops[] = {op::add,    op::sub,  op::cmp,  op::neg,  op::move,
                      op::cmpa_w, op::lsl1, op::lsr1, op::asr1, op::roxl1};
    const uint32_t high = 0xA5A50000;  // above the operand: ignored, kept
    for (op o : ops) {
        for (const size_info& z : SIZES) {
            if (o == op::cmpa_w && z.bytes != 2)
                continue;
            for (uint32_t d : operands(o == op::cmpa_w ? SIZES[2] : z)) {
                for (uint32_t s : operands(z)) {
                    if (is_shift(o) && s != 0)
                        continue;
                    for (uint32_t ccr_in : {0x00u, 0x1Fu}) {
                        const uint32_t dd = z.bytes == 4 || o == op::cmpa_w ? d : (d | high);
                        const uint32_t ss = z.bytes == 4 ? s : (s | high);
                        const uint32_t want = expected_ccr(o, z, d, s, ccr_in & CCR_X);
                        SCOPED_TRACE(testing::Message()
                                     << "op " << static_cast<int>(o) << " size " << z.bytes << " d "
                                     << std::hex << d << " s " << s << " ccr in " << ccr_in);
                        // In one slice: every condition reads the writer's rule.
                        load_program(writer_opcode(o, z), dd, ss, ccr_in);
                        m68k_run_slice(LONG_SLICE);
                        expect_conditions(want);
                        expect_held(want);
                        // A slice end between the writer and the reads.
                        load_program(writer_opcode(o, z), dd, ss, ccr_in);
                        test_cpu_step();
                        expect_held(want);
                        m68k_run_slice(LONG_SLICE);
                        expect_conditions(want);
                    }
                }
            }
        }
    }
}

// A writer of some of the flags right after a writer that left them to its
// rule, in one slice: the flags it keeps are the first writer's.
TEST(LazyFlags, WritersOfSomeFlagsKeepTheOthersOfTheWriterBefore)
{
    struct sequence_case {
        const char* name;
        std::vector<uint16_t> code;  // then MOVE SR,(A2) and a branch to itself
        std::vector<uint32_t> d;     // D0-D7
        uint32_t ccr;
    };
    const std::vector<sequence_case> cases = {
        // CMP.L: N and C; BTST #1 of 1 sets Z alone.
        {"CMP.L then BTST", {0xB081, 0x0802, 0x0001}, {1, 2, 1}, CCR_N | CCR_Z | CCR_C},
        // ADD.B 7F + 1: N and V; ABCD 99 + 01 carries and leaves Z clear.
        {"ADD.B then ABCD", {0xD001, 0xC903}, {0x7F, 1, 0, 0x99, 0x01}, CCR_X | CCR_N | CCR_V | CCR_C},
        // SUB.W 8000 - 1: V; ADDX.L 0 + 0 clears N, V and C and keeps Z clear.
        {"SUB.W then ADDX.L", {0x9041, 0xD983}, {0x8000, 1}, 0},
        // CMP.L 0 - 1 leaves all ones; ADDX.L 0 + 0 keeps that Z word, not its sign.
        {"CMP.L then ADDX.L of zero", {0xB081, 0xD983}, {0, 1}, 0},
        {"CMP.L then NEGX.B of zero", {0xB081, 0x4002}, {0, 1}, 0},
        // CMP.B 0 - 1: N and C; DIVU overflow sets V, clears C, keeps N and Z.
        {"CMP.B then DIVU overflow", {0xB001, 0x8CC5}, {0, 1, 0, 0, 0, 1, 0x00100000}, CCR_N | CCR_V},
        // CMP.L 1 - 2: N and C; LSL.L by a count of 0 clears V and C, N and Z from D4.
        {"CMP.L then LSL.L by 0", {0xB081, 0xEBAC}, {1, 2, 0, 0, 0x80000000, 0}, CCR_N},
        // ADD.L without overflow: TRAPV falls through.
        {"ADD.L then TRAPV", {0xD081, 0x4E76}, {1, 1}, 0},
        // CMP.L 1 - 2, then ANDI #$1E,CCR clears C alone.
        {"CMP.L then ANDI to CCR", {0xB081, 0x023C, 0x001E}, {1, 2}, CCR_N},
        // MOVE.B 80: N; NEG.B of 0 clears every flag but Z and X.
        {"MOVE.B then NEG.B", {0x1001, 0x4402}, {0, 0x80, 0}, CCR_Z},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_cpu_setup();
        std::vector<uint16_t> code = c.code;
        code.push_back(MOVE_SR_TO_A2);
        code.push_back(BRA_SELF);
        test_cpu_code(code);
        for (size_t i = 0; i < c.d.size(); ++i)
            m68k_state.data_reg[i] = c.d[i];
        m68k_state.addr_reg[2] = SR_OUT;
        m68k_run_slice(LONG_SLICE);
        EXPECT_EQ(test_bus_peek16(SR_OUT) & 0x1F, c.ccr);
        expect_held(c.ccr);
    }
}

// The status register an exception stacks in the middle of a slice.
TEST(LazyFlags, ExceptionFramesStackTheFlagsOfTheRule)
{
    const std::vector<instruction_case> cases = {
        // SUB.L 1 - 2: N, C and X; CHK of 5 against 2 clears N and traps.
        {"SUB.L then CHK",
         {0x9081, 0x4787},
         [] {
             m68k_state.data_reg[0] = 1;
             m68k_state.data_reg[1] = 2;
             m68k_state.data_reg[3] = 5;
             m68k_state.data_reg[7] = 2;
         },
         [] { EXPECT_EQ(test_bus_peek16(TEST_SSP - 6) & 0x1F, CCR_X | CCR_C); },
         0},
        // ADD.L 7FFFFFFF + 1: N and V; TRAPV takes its trap.
        {"ADD.L overflow then TRAPV",
         {0xD081, 0x4E76},
         [] {
             m68k_state.data_reg[0] = 0x7FFFFFFF;
             m68k_state.data_reg[1] = 1;
         },
         [] {
             EXPECT_EQ(test_bus_peek16(TEST_SSP - 6) & 0x1F, CCR_N | CCR_V);
             EXPECT_EQ(test_bus_peek32(TEST_SSP - 4), TEST_CODE + 4);
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_cpu_setup();
        test_cpu_code(c.code);
        c.setup();
        // Both instructions and the trap entry in one slice.
        m68k_run_slice(9);
        c.check();
    }
}

// Inside a callback the flag words hold the flags; what the callback writes
// there is what the next instruction reads.
TEST(LazyFlags, ACallbackSeesHeldFlagsAndItsChangesAreRead)
{
    static int calls = 0;
    calls = 0;
    test_cpu_setup();
    // CMP.L 1 - 2 (N and C), then SCS (A0)+, SMI (A0)+ with an auto-save
    // break point on the first; the callback clears C.
    test_cpu_code({0xB081, scc_a0_plus(5), scc_a0_plus(11), MOVE_SR_TO_A2, BRA_SELF});
    m68k_state.data_reg[0] = 1;
    m68k_state.data_reg[1] = 2;
    m68k_state.addr_reg[0] = SCC_OUT;
    m68k_state.addr_reg[2] = SR_OUT;
    static uint32_t block[(sizeof(break_point_list) + sizeof(break_point_record)) / 4];
    auto* list = reinterpret_cast<break_point_list*>(block);
    list->count = 1;
    *break_point_records(list) = {TEST_CODE + 2, 1, BREAK_AUTO_SAVE, 0, 0, 0};
    break_points = list;
    debug_callback.store([](int32_t code, int32_t) -> int32_t {
        ++calls;
        EXPECT_EQ(code, DEBUG_CODE_AUTO_SAVE);
        expect_held(CCR_N | CCR_C);
        m68k_state.flag_c = 0;
        return 1;
    });
    m68k_run_slice(LONG_SLICE);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(test_bus_peek8(SCC_OUT), 0x00);
    EXPECT_EQ(test_bus_peek8(SCC_OUT + 1), 0xFF);
    expect_held(CCR_N);
    break_points = nullptr;
    debug_callback.store(nullptr);
}

}  // namespace
