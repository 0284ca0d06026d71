// ADD, ADDA, ADDI, ADDQ, ADDX and the SUB twins: flags, sizes, the A7 byte
// forms and the cycle rule.
#include "instruction_case.h"

namespace {

// Runs single ADD and SUB family instructions and compares registers, memory, flags and cycle
// counts with fixed expectations. A case lists its opcode words, a setup that loads the shared
// m68k_state and the test bus, a check that reads them back, and the cycles. The first test covers
// forms and edge cases, the second an odd operand address, and the last builds its cases in a loop
// over the quick data 1 to 8.
TEST(AddSubtract, Forms)
{
    auto& s = m68k_state;
    auto& d = s.data_reg;
    auto& a = s.addr_reg;
    run_instruction_cases({
        {"ADD.B D0,D1 overflows to zero",
         {0xD200},
         [&] {
             // 0x80 + 0x80 is 0x100: the byte becomes 0, the ninth bit goes to X and C, and two
             // negatives giving a non-negative set V. The filler 0x123456 shows that a byte result
             // leaves the upper 24 bits alone.
             d[0] = 0x80;
             d[1] = 0x12345680;
         },
         [&] {
             EXPECT_EQ(d[1], 0x12345600u);
             EXPECT_EQ(test_ccr(), CCR_X | CCR_Z | CCR_V | CCR_C);
         },
         4},
        {"SUB.W #1,D0 from 0x8000",
         {0x907C, 0x0001},
         [&] { d[0] = 0xABCD8000; },
         [&] {
             // The lowest signed word minus 1 wraps to the highest, which sets V; unsigned, 0x8000
             // covers the 1, so X and C stay clear.
             EXPECT_EQ(d[0], 0xABCD7FFFu);
             EXPECT_EQ(test_ccr(), CCR_V);
         },
         8},
        {"ADDX.B 0+0 keeps Z set",
         {0xD300},
         [&] { s.flag_nz = 0; },
         [&] {
             // ADDX can clear Z but not set it, so that after a multi-part sum Z speaks for the
             // whole number. Zero in flag_nz means Z set, and a zero result must leave it so.
             EXPECT_EQ(d[1], 0u);
             EXPECT_EQ(test_ccr(), CCR_Z);
         },
         4},
        {"ADDX.B 0+0 keeps Z clear",
         {0xD300},
         [&] { s.flag_nz = 1; },
         [&] { EXPECT_EQ(test_ccr(), 0u); },
         4},
        {"ADDX.B with X gives 1 and clears Z",
         {0xD300},
         [&] {
             s.flag_x = 1;
             s.flag_nz = 0;
         },
         [&] {
             EXPECT_EQ(d[1], 1u);
             EXPECT_EQ(test_ccr(), 0u);
         },
         4},
        {"SUBX.L 0-0-X",
         {0x9380},
         [&] {
             s.flag_x = 1;
             s.flag_nz = 0;
         },
         [&] {
             EXPECT_EQ(d[1], 0xFFFFFFFFu);
             EXPECT_EQ(test_ccr(), CCR_X | CCR_N | CCR_C);
         },
         8},
        {"ADDQ.B #8,D0",
         {0x5000},
         [&] { d[0] = 0x1FF; },
         [&] {
             // 0xFF + 8 is 0x107, of which the byte keeps 0x07 while X and C take the carry. Bit 8
             // of the register is its old one: a carry let through would give 0x207.
             EXPECT_EQ(d[0], 0x107u);
             EXPECT_EQ(test_ccr(), CCR_X | CCR_C);
         },
         4},
        {"SUBQ.W #1,A0 is a long subtraction",
         {0x5348},
         [&] {
             // A word-wide subtraction would leave the upper half at 1 and give 0x1FFFF. Z is set
             // beforehand because an address register destination must not touch the flags,
             // although the result is non-zero.
             a[0] = 0x10000;
             s.flag_nz = 0;
         },
         [&] {
             EXPECT_EQ(a[0], 0xFFFFu);
             EXPECT_EQ(test_ccr(), CCR_Z);
         },
         8},
        {"ADDQ.W #1,A0", {0x5248}, [&] { a[0] = 0xFFFF; }, [&] { EXPECT_EQ(a[0], 0x10000u); }, 8},
        {"ADDA.W D0,A0 sign-extends",
         {0xD0C0},
         [&] {
             // The word 0xFFFF counts as -1; zero extension would give 0x14FFF.
             d[0] = 0xFFFF;
             a[0] = 0x5000;
         },
         [&] {
             EXPECT_EQ(a[0], 0x4FFFu);
             EXPECT_EQ(test_ccr(), 0u);
         },
         8},
        {"ADD.B D0,(A7)+ steps A7 by 2",
         {0xD11F},
         [&] {
             a[7] = 0x3000;
             d[0] = 1;
         },
         [&] {
             EXPECT_EQ(a[7], 0x3002u);
             EXPECT_EQ(test_bus_peek8(0x3000), 1);
         },
         12},
        {"ADDI.B #1,-(A7) steps A7 by 2",
         {0x0627, 0x0001},
         [&] { a[7] = 0x3000; },
         [&] {
             EXPECT_EQ(a[7], 0x2FFEu);
             EXPECT_EQ(test_bus_peek8(0x2FFE), 1);
         },
         18},
        {"ADDX.B -(A7),-(A0)",
         {0xD10F},
         [&] {
             a[7] = 0x3000;
             a[0] = 0x4000;
             test_bus_poke8(0x2FFE, 2);
             test_bus_poke8(0x3FFF, 3);
         },
         [&] {
             EXPECT_EQ(a[7], 0x2FFEu);
             EXPECT_EQ(a[0], 0x3FFFu);
             EXPECT_EQ(test_bus_peek8(0x3FFF), 5);
         },
         18},
        {"ADDX.B -(A1),-(A1) lowers A1 twice",
         {0xD309},
         [&] {
             // The source comes from the first step, 0x3001, and the destination from the second,
             // 0x3000, so the sum 9 lands at 0x3000 and the 4 above it stays.
             a[1] = 0x3002;
             test_bus_poke8(0x3001, 4);
             test_bus_poke8(0x3000, 5);
         },
         [&] {
             EXPECT_EQ(a[1], 0x3000u);
             EXPECT_EQ(test_bus_peek8(0x3000), 9);
             EXPECT_EQ(test_bus_peek8(0x3001), 4);
         },
         18},
        {"ADDI.W takes the immediate before the displacement",
         {0x0668, 0x0102, 0x0010},
         [&] {
             // 0x0102 is the immediate and 0x0010 the displacement, giving address 0x3010 and the
             // sum 0x1000 + 0x0102. Taken in the other order, the words would address 0x3102.
             a[0] = 0x3000;
             test_bus_poke16(0x3010, 0x1000);
         },
         [&] {
             EXPECT_EQ(test_bus_peek16(0x3010), 0x1102);
             EXPECT_EQ(s.pc, TEST_CODE + 6);
         },
         20},
        {"ADD.L D0,(A0) reads high word first, then writes it back",
         {0xD190},
         [&] {
             a[0] = 0x3000;
             d[0] = 0x00010001;
             test_bus_poke32(0x3000, 0x0001FFFF);
             test_bus_set_logging(true);
         },
         [&] {
             EXPECT_EQ(test_bus_peek32(0x3000), 0x00030000u);
             const std::vector<bus_access> expected = {{bus_access_kind::read_word, 0x3000, 0x0001},
                                                       {bus_access_kind::read_word, 0x3002, 0xFFFF},
                                                       {bus_access_kind::write_word, 0x3000, 0x0003},
                                                       {bus_access_kind::write_word, 0x3002, 0x0000}};
             std::vector<bus_access> data;
             // Accesses outside the four operand bytes are dropped, so the comparison fixes the
             // order and values of the operand's own transfers alone.
             for (const auto& e : test_bus_log())
                 if (e.address >= 0x3000 && e.address < 0x3004)
                     data.push_back(e);
             EXPECT_EQ(data, expected);
         },
         20},
        {"ADD.L d8(A0,D1.W),D2 costs 20", {0xD4B0, 0x1000}, [&] { a[0] = 0x3000; }, [] {}, 20},
        {"ADD.L #imm,D0 costs 16", {0xD0BC, 0, 1}, [] {}, [&] { EXPECT_EQ(d[0], 1u); }, 16},
        {"ADDA.L #imm,A0 costs 16", {0xD1FC, 0, 1}, [] {}, [&] { EXPECT_EQ(a[0], 1u); }, 16},
        {"ADDI.W #1,(A0)+ costs 16",
         {0x0658, 0x0001},
         [&] { a[0] = 0x3000; },
         [&] { EXPECT_EQ(a[0], 0x3002u); },
         16},
        {"SUB.L D0,-(A1) costs 22",
         {0x91A1},
         [&] { a[1] = 0x3004; },
         [&] { EXPECT_EQ(a[1], 0x3000u); },
         22},
        {"SUBX.L -(A0),-(A1) costs 30",
         {0x9388},
         [&] {
             a[0] = 0x3004;
             a[1] = 0x4004;
         },
         [] {},
         30},
        {"ADD.B A0,D0 is illegal", {0xD008}, [] {}, [&] { EXPECT_EQ(s.pc, test_vector_target(4)); }, 34},
        {"ADDQ.B #8,A0 is illegal",
         {0x5008},
         [] {},
         [&] { EXPECT_EQ(s.pc, test_vector_target(4)); },
         34},
    });
}

TEST(AddSubtract, OddOperandRaisesOnReadAndWrite)
{
    auto& s = m68k_state;
    // ADD.W D0,(A0) with A0 odd: one address error for the read, one for the
    // write; both frames are built and the sum is still written.
    test_cpu_setup();
    test_cpu_code({0xD150});
    s.addr_reg[0] = 0x3001;
    s.data_reg[0] = 1;
    test_bus_poke16(0x3001, 0x0100);
    // Each address error costs 50 cycles and the instruction still charges its own 12, 112 in all.
    // The two frames take six bytes each, hence the 12 below the initial stack pointer.
    EXPECT_EQ(test_cpu_step(), 2 * 50 + 12);
    EXPECT_EQ(test_bus_peek16(0x3001), 0x0101);
    EXPECT_EQ(s.addr_reg[7], TEST_SSP - 12);
    EXPECT_EQ(s.pc, test_vector_target(3));
}

// Every quick datum, with the register field beside it non-zero, on a data
// register, an address register and memory: the table holds one handler per
// datum, so a datum routed to the wrong one shows here.
TEST(AddSubtract, EveryQuickDatum)
{
    auto& s = m68k_state;
    std::vector<instruction_case> cases;
    for (uint16_t q = 1; q <= 8; ++q) {
        // The field has three bits and 8 is stored as 0: for ADDQ.L, q = 3 gives opcode 0x5685 and
        // q = 8 gives 0x5085.
        const uint16_t field = static_cast<uint16_t>((q & 7) << 9);
        cases.push_back({"ADDQ.L #q,D5",
                         {static_cast<uint16_t>(0x5085 | field)},
                         [&] { s.data_reg[5] = 0xFFFFFFF8; },
                         [&s, q] {
                             // q is captured by value because the cases run after the loop has
                             // ended; a reference would dangle. From -8, a q of 1 to 7 stays
                             // negative and sets N alone, while 8 reaches 0 with a carry out.
                             EXPECT_EQ(s.data_reg[5], 0xFFFFFFF8u + q);
                             EXPECT_EQ(test_ccr(), q == 8 ? CCR_X | CCR_Z | CCR_C : CCR_N);
                         },
                         8});
        // The borrow must cross into the upper word: q = 8 gives 0xFFF8, where a word subtraction
        // would give 0x1FFF8.
        cases.push_back({"SUBQ.W #q,A3",
                         {static_cast<uint16_t>(0x514B | field)},
                         [&] { s.addr_reg[3] = 0x10000; },
                         [&s, q] { EXPECT_EQ(s.addr_reg[3], 0x10000u - q); },
                         8});
        cases.push_back({"SUBQ.B #q,(A2)+",
                         {static_cast<uint16_t>(0x511A | field)},
                         [&] {
                             s.addr_reg[2] = 0x3000;
                             test_bus_poke8(0x3000, 0x10);
                         },
                         [&s, q] {
                             EXPECT_EQ(test_bus_peek8(0x3000), 0x10 - q);
                             EXPECT_EQ(s.addr_reg[2], 0x3001u);
                         },
                         12});
    }
    run_instruction_cases(cases);
}

}  // namespace
