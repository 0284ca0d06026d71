// Cycle counts of every form, one instruction per run (budget 1), against
// the T-states of the Z80 manual and the counts of the prefixed groups.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "test_machine.h"

namespace {

constexpr std::uint16_t CODE = 0x0100;
constexpr int COND = -1;    // conditional: see conditional_cycles
constexpr int PREFIX = -2;  // a prefix byte

// Unprefixed T-states, conditions aside.
constexpr std::array<int, 256> unprefixed = {
    // 0  1   2   3   4   5   6   7   8   9   A   B   C   D   E   F
    4,    10, 7,  6,  4,    4,  7,  4,  4,    11, 7,  6,      4,    4,      7, 4,   // 00
    COND, 10, 7,  6,  4,    4,  7,  4,  12,   11, 7,  6,      4,    4,      7, 4,   // 10
    COND, 10, 16, 6,  4,    4,  7,  4,  COND, 11, 16, 6,      4,    4,      7, 4,   // 20
    COND, 10, 13, 6,  11,   11, 10, 4,  COND, 11, 13, 6,      4,    4,      7, 4,   // 30
    4,    4,  4,  4,  4,    4,  7,  4,  4,    4,  4,  4,      4,    4,      7, 4,   // 40
    4,    4,  4,  4,  4,    4,  7,  4,  4,    4,  4,  4,      4,    4,      7, 4,   // 50
    4,    4,  4,  4,  4,    4,  7,  4,  4,    4,  4,  4,      4,    4,      7, 4,   // 60
    7,    7,  7,  7,  7,    7,  4,  7,  4,    4,  4,  4,      4,    4,      7, 4,   // 70
    4,    4,  4,  4,  4,    4,  7,  4,  4,    4,  4,  4,      4,    4,      7, 4,   // 80
    4,    4,  4,  4,  4,    4,  7,  4,  4,    4,  4,  4,      4,    4,      7, 4,   // 90
    4,    4,  4,  4,  4,    4,  7,  4,  4,    4,  4,  4,      4,    4,      7, 4,   // A0
    4,    4,  4,  4,  4,    4,  7,  4,  4,    4,  4,  4,      4,    4,      7, 4,   // B0
    COND, 10, 10, 10, COND, 11, 7,  11, COND, 10, 10, PREFIX, COND, 17,     7, 11,  // C0
    COND, 10, 10, 11, COND, 11, 7,  11, COND, 4,  10, 11,     COND, PREFIX, 7, 11,  // D0
    COND, 10, 10, 19, COND, 11, 7,  11, COND, 4,  10, 4,      COND, PREFIX, 7, 11,  // E0
    COND, 10, 10, 4,  COND, 11, 7,  11, COND, 6,  10, 4,      COND, PREFIX, 7, 11,  // F0
};

// The taken and not-taken counts of the conditional forms (DJNZ aside).
struct Conditional {
    int taken, not_taken;
};

Conditional conditional_cycles(unsigned op)
{
    if (op < 0x40)
        return {12, 7};  // JR cc
    if ((op & 7) == 0)
        return {11, 5};  // RET cc
    return {17, 10};     // CALL cc
}

// Condition field y holds for F = 0x00 when y is even, for F = 0xFF when odd.
bool holds(unsigned op, std::uint8_t f)
{
    unsigned y = (op >> 3) & 7;
    if (op < 0x40)
        y -= 4;  // JR NZ / Z / NC / C
    return (f == 0xFF) == (y % 2 == 1);
}

class CyclesTest : public ::testing::Test {
protected:
    TestMachine m;

    // Runs the bytes at CODE as one run of budget 1 and gives its cycles.
    std::uint32_t one_instruction(std::initializer_list<std::uint8_t> code, std::uint8_t f,
                                  std::uint16_t bc = 0x0100)
    {
        std::fill(m.window.begin(), m.window.end(), 0);
        m.poke(CODE, code);
        m.start(CODE);
        m.edit([&](z80_context& c) {
            c.af = f;
            c.bc = bc;
            c.hl = 0x4000;
            c.sp = 0x8000;
        });
        return m.run(1);
    }
};

TEST_F(CyclesTest, EveryUnprefixedOpcodeChargesItsManualCount)
{
    for (unsigned op = 0; op < 256; ++op) {
        if (unprefixed[op] == PREFIX || op == 0x10)
            continue;
        for (std::uint8_t f : {std::uint8_t(0x00), std::uint8_t(0xFF)}) {
            int want = unprefixed[op];
            if (want == COND) {
                Conditional c = conditional_cycles(op);
                want = holds(op, f) ? c.taken : c.not_taken;
            }
            EXPECT_EQ(one_instruction({static_cast<std::uint8_t>(op), 0, 0}, f), unsigned(want))
                << "opcode " << std::hex << op << " F " << unsigned(f);
        }
    }
    // JP cc charges 10 whether taken or not.
    for (unsigned op = 0xC2; op < 0x100; op += 8) {
        EXPECT_EQ(one_instruction({static_cast<std::uint8_t>(op), 0, 0}, 0x00), 10u);
        EXPECT_EQ(one_instruction({static_cast<std::uint8_t>(op), 0, 0}, 0xFF), 10u);
    }
}

TEST_F(CyclesTest, DjnzFallsThroughOnOneAndJumpsOnZero)
{
    EXPECT_EQ(one_instruction({0x10, 0x10}, 0, 0x0100), 8u);
    EXPECT_EQ(m.state().bc >> 8, 0u);
    EXPECT_EQ(m.state().pc, CODE + 2);
    EXPECT_EQ(one_instruction({0x10, 0x10}, 0, 0x0000), 13u);
    EXPECT_EQ(m.state().bc >> 8, 0xFFu);
    EXPECT_EQ(m.state().pc, CODE + 2 + 0x10);
}

TEST_F(CyclesTest, CbGroupChargesEightFifteenAndTwelveAndCountsRTwice)
{
    for (unsigned op = 0; op < 256; ++op) {
        bool memory = (op & 7) == 6, is_bit = (op >> 6) == 1;
        unsigned want = !memory ? 8 : is_bit ? 12 : 15;
        m.window.assign(0x10000, 0);
        m.poke(CODE, {0xCB, static_cast<std::uint8_t>(op)});
        m.start(CODE);
        m.edit([](z80_context& c) {
            c.r = 0x7F;
            c.hl = 0x4000;
        });
        EXPECT_EQ(m.run(1), want) << "CB " << std::hex << op;
        EXPECT_EQ(m.state().r, 0x81) << "CB " << std::hex << op;
        EXPECT_EQ(m.state().pc, CODE + 2);
    }
}

// The implemented second bytes of the DD and FD groups and their counts.
struct IndexedForm {
    std::uint8_t op;
    unsigned cycles;
};

constexpr IndexedForm indexed_forms[] = {
    {0x09, 15}, {0x19, 15}, {0x29, 15}, {0x39, 15}, {0x21, 14}, {0x22, 20}, {0x2A, 20}, {0x23, 10},
    {0x2B, 10}, {0x24, 9},  {0x25, 9},  {0x2C, 9},  {0x2D, 9},  {0x26, 9},  {0x2E, 9},  {0x34, 23},
    {0x35, 23}, {0x36, 19}, {0x44, 9},  {0x4C, 9},  {0x54, 9},  {0x5C, 9},  {0x7C, 9},  {0x45, 9},
    {0x4D, 9},  {0x55, 9},  {0x5D, 9},  {0x7D, 9},  {0x46, 19}, {0x4E, 19}, {0x56, 19}, {0x5E, 19},
    {0x66, 19}, {0x6E, 19}, {0x7E, 19}, {0x60, 9},  {0x61, 9},  {0x62, 9},  {0x63, 9},  {0x67, 9},
    {0x64, 9},  {0x65, 9},  {0x68, 9},  {0x69, 9},  {0x6A, 9},  {0x6B, 9},  {0x6F, 9},  {0x6C, 9},
    {0x6D, 9},  {0x70, 19}, {0x71, 19}, {0x72, 19}, {0x73, 19}, {0x74, 19}, {0x75, 19}, {0x77, 19},
    {0x76, 19}, {0x84, 9},  {0x8C, 9},  {0x94, 9},  {0x9C, 9},  {0xA4, 9},  {0xAC, 9},  {0xB4, 9},
    {0xBC, 9},  {0x85, 9},  {0x8D, 9},  {0x95, 9},  {0x9D, 9},  {0xA5, 9},  {0xAD, 9},  {0xB5, 9},
    {0xBD, 9},  {0x86, 19}, {0x8E, 19}, {0x96, 19}, {0x9E, 19}, {0xA6, 19}, {0xAE, 19}, {0xB6, 19},
    {0xBE, 19}, {0xE1, 14}, {0xE3, 23}, {0xE5, 15}, {0xE9, 8},  {0xF9, 10},
};

TEST_F(CyclesTest, IndexGroupsChargeTheirFormsAndDropThePrefixOfAnyOtherByte)
{
    std::array<int, 256> want{};
    want.fill(-1);
    for (const IndexedForm& f : indexed_forms)
        want[f.op] = static_cast<int>(f.cycles);
    for (std::uint8_t prefix : {std::uint8_t(0xDD), std::uint8_t(0xFD)}) {
        for (unsigned op = 0; op < 256; ++op) {
            // Another prefix after the first, and CB, have tests of their own.
            if (op == 0xCB || op == 0xDD || op == 0xED || op == 0xFD)
                continue;
            std::uint8_t f = 0x00;
            int expected = want[op];
            if (expected < 0) {  // dropped: the byte runs as an unprefixed instruction
                expected = unprefixed[op];
                if (expected == COND) {
                    Conditional c = conditional_cycles(op);
                    expected = holds(op, f) ? c.taken : c.not_taken;
                }
                if (op == 0x10)
                    expected = 13;  // DJNZ with B = 0 jumps
            }
            EXPECT_EQ(one_instruction({prefix, static_cast<std::uint8_t>(op), 0, 0}, f, 0x0000),
                      unsigned(expected))
                << std::hex << unsigned(prefix) << " " << op;
        }
    }
}

TEST_F(CyclesTest, IndexBitGroupChargesTwentyThreeTwentyOrNothing)
{
    for (unsigned op = 0; op < 256; ++op) {
        bool memory = (op & 7) == 6, is_bit = (op >> 6) == 1;
        unsigned want = is_bit ? 20 : memory ? 23 : 0;
        m.window.assign(0x10000, 0);
        // A HALT after the four bytes shows where a form that charged
        // nothing left PC: the HALT runs in the same run and adds 4.
        m.poke(CODE, {0xFD, 0xCB, 0x05, static_cast<std::uint8_t>(op), 0x76});
        m.start(CODE);
        m.edit([](z80_context& c) {
            c.r = 0;
            c.iy = 0x4000;
        });
        std::uint32_t cycles = m.run(1);
        if (want == 0) {
            EXPECT_EQ(cycles, 4u) << "FD CB d " << std::hex << op;
            EXPECT_EQ(m.state().pc, CODE + 4);
            EXPECT_EQ(m.state().halted, 1u);
            EXPECT_EQ(m.state().r, 3) << "prefix and CB, then the HALT";
        } else {
            EXPECT_EQ(cycles, want) << "FD CB d " << std::hex << op;
            EXPECT_EQ(m.state().pc, CODE + 4);
            EXPECT_EQ(m.state().r, 2);
        }
    }
}

// ED group counts; 0 marks the forms that do nothing.
constexpr std::array<int, 64> ed_40_to_7f = {
    // 0  1   2   3   4  5   6  7   8   9   A   B   C  D   E  F
    12, 12, 15, 20, 8, 14, 8, 9,  12, 12, 15, 20, 8, 14, 8, 9,   // 40
    12, 12, 15, 20, 8, 14, 8, 9,  12, 12, 15, 20, 8, 14, 8, 9,   // 50
    12, 12, 15, 20, 8, 14, 8, 18, 12, 12, 15, 20, 8, 14, 8, 18,  // 60
    12, 12, 15, 20, 8, 14, 8, 0,  12, 12, 15, 20, 8, 14, 8, 0,   // 70
};

int ed_cycles(unsigned op)
{
    if (op >= 0x40 && op < 0x80)
        return ed_40_to_7f[op - 0x40];
    bool block = (op >= 0xA0 && op < 0xC0) && (op & 7) <= 3 && ((op >> 3) & 7) >= 4;
    return block ? 16 : 0;
}

TEST_F(CyclesTest, EdGroupChargesItsFormsAndNothingForTheOthers)
{
    for (unsigned op = 0; op < 256; ++op) {
        // The repeating forms end on their last repetition: BC = 1 for the
        // LD and CP forms, B = 1 for the IN and OUT forms.
        bool counts_bc = (op & 0xF6) == 0xB0;
        unsigned want = static_cast<unsigned>(ed_cycles(op));
        std::uint32_t cycles =
            one_instruction({0xED, static_cast<std::uint8_t>(op), 0, 0}, 0, counts_bc ? 0x0001 : 0x0100);
        if (want == 0) {
            // Two bytes that charge nothing; the NOP after them runs too.
            EXPECT_EQ(cycles, 4u) << "ED " << std::hex << op;
            EXPECT_EQ(m.state().pc, CODE + 3) << "ED " << std::hex << op;
        } else {
            EXPECT_EQ(cycles, want) << "ED " << std::hex << op;
        }
    }
}

}  // namespace
