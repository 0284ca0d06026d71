// MOVEM and MOVEP through the opcode table.
#include "instruction_case.h"

namespace {

// Checks MOVEM and MOVEP for transfer order, mask layout, address update, sign extension and
// cycles. Plain forms are table rows passed to run_instruction_cases; write order, odd addresses
// and illegal opcodes have tests that step the CPU themselves. This helper serves the order test:
// it filters the bus log to addresses from `from` up to but not including `to`, and keeps the
// logged order, so the result can be compared as a sequence. Logging has to be switched on before
// the step whose accesses are wanted.
std::vector<bus_access> data_accesses(uint32_t from, uint32_t to)
{
    std::vector<bus_access> out;
    for (const bus_access& e : test_bus_log())
        if (e.address >= from && e.address < to)
            out.push_back(e);
    return out;
}

TEST(MultipleRegisterMoves, Forms)
{
    auto& s = m68k_state;
    // These references alias the register arrays in m68k_state, so the lambdas act on the live
    // registers.
    auto& d = s.data_reg;
    auto& a = s.addr_reg;
    run_instruction_cases({
        {"MOVEM.W (A0)+,D0/A0 loses the loaded A0",
         {0x4C98, 0x0101},
         [&] {
             a[0] = 0x2000;
             test_bus_poke16(0x2000, 0x8001);
             test_bus_poke16(0x2002, 0x1234);
         },
         [&] {
             EXPECT_EQ(d[0], 0xFFFF8001u);
             // Mask 0x0101 selects D0 and A0. A0 is loaded from 0x2002, but the final address
             // 0x2004 is written to it afterwards, so the loaded 0x1234 is lost.
             EXPECT_EQ(a[0], 0x2004u);
         },
         12 + 2 * 4},
        {"MOVEM.W A1,-(A1) writes the value before",
         {0x48A1, 0x0040},
         [&] { a[1] = 0x3000; },
         [&] {
             // For -(An) the mask is reversed, with bit 0 for A7 and bit 15 for D0, so 0x0040 is
             // A1. The value stored is 0x3000, from before the decrement.
             EXPECT_EQ(test_bus_peek16(0x2FFE), 0x3000);
             EXPECT_EQ(a[1], 0x2FFEu);
         },
         8 + 4},
        {"MOVEM.L D0-D7/A0-A6,abs.W order",
         {0x48F8, 0x7FFF, 0x3000},
         [&] {
             // Each register holds its own number, D0-D7 as 0-7 and A0-A7 as 8-15, so a register
             // out of order shows as a wrong value in memory.
             for (uint32_t i = 0; i < 8; ++i) {
                 d[i] = i;
                 a[i] = 8 + i;
             }
         },
         [&] {
             for (uint32_t i = 0; i < 15; ++i)
                 EXPECT_EQ(test_bus_peek32(0x3000 + 4 * i), i);
             // Bit 15 of the mask is clear, so A7, which holds 15, must not be written to the
             // sixteenth slot.
             EXPECT_EQ(test_bus_peek32(0x3000 + 60), 0u);
         },
         12 + 15 * 8},
        {"MOVEM.L d16(PC),D1/A2 after the mask word",
         {0x4CFA, 0x0402, 0x0010},
         [&] {
             // The displacement counts from its own extension word. That follows the opcode and
             // the mask, hence TEST_CODE + 4.
             test_bus_poke32(TEST_CODE + 4 + 0x10, 0x11111111);
             test_bus_poke32(TEST_CODE + 4 + 0x14, 0x22222222);
         },
         [&] {
             EXPECT_EQ(d[1], 0x11111111u);
             EXPECT_EQ(a[2], 0x22222222u);
         },
         16 + 2 * 8},
        {"MOVEM.W d8(A0,D0.W),D3 sign-extends",
         {0x4CB0, 0x0008, 0x0004},
         [&] {
             a[0] = 0x3000;
             d[0] = 0x10;
             test_bus_poke16(0x3014, 0x7FFF);
             // Ones in the upper word show that a word load replaces the whole register: 0x7FFF
             // has to clear them. The address is 0x3000 + 0x10 + 4 = 0x3014.
             d[3] = 0xFFFFFFFF;
         },
         [&] { EXPECT_EQ(d[3], 0x00007FFFu); },
         18 + 4},
        {"an empty mask costs the base figure",
         {0x4890, 0x0000},
         [&] { a[0] = 0x3000; },
         [&] { EXPECT_EQ(a[0], 0x3000u); },
         8},
        {"an empty mask to -(An) keeps An",
         {0x48E0, 0x0000},
         [&] { a[0] = 0x3000; },
         [&] { EXPECT_EQ(a[0], 0x3000u); },
         8},
        {"MOVEM.L abs.L,D0 (memory to registers)",
         {0x4CF9, 0x0001, 0x0000, 0x3000},
         [&] { test_bus_poke32(0x3000, 0xCAFEBABE); },
         [&] { EXPECT_EQ(d[0], 0xCAFEBABEu); },
         20 + 8},
        {"MOVEP.L D1,(0,A0) writes every other byte",
         {0x03C8, 0x0000},
         [&] {
             // An odd address on purpose: MOVEP moves single bytes, so no address error may be
             // counted.
             a[0] = 0x3001;
             d[1] = 0x11223344;
             // The filler 0xEE makes the skipped bytes visible: they have to come through
             // unchanged.
             for (uint32_t i = 0; i < 8; ++i)
                 test_bus_poke8(0x3001 + i, 0xEE);
         },
         [&] {
             const uint8_t expected[8] = {0x11, 0xEE, 0x22, 0xEE, 0x33, 0xEE, 0x44, 0xEE};
             for (uint32_t i = 0; i < 8; ++i)
                 EXPECT_EQ(test_bus_peek8(0x3001 + i), expected[i]) << i;
             EXPECT_EQ(test_bus_address_errors(), 0u);
         },
         24},
        {"MOVEP.W -2(A0),D2 keeps the high word",
         {0x0508, 0xFFFE},
         [&] {
             // The displacement 0xFFFE is -2, so the high byte comes from 0x3000 and the low byte
             // from 0x3002.
             a[0] = 0x3002;
             d[2] = 0xABCD0000;
             test_bus_poke8(0x3000, 0x12);
             test_bus_poke8(0x3002, 0x34);
         },
         [&] { EXPECT_EQ(d[2], 0xABCD1234u); },
         16},
        {"MOVEP.L (4,A1),D3",
         {0x0749, 0x0004},
         [&] {
             a[1] = 0x3000;
             // Puts 0x10, 0x20, 0x30 and 0x40 at 0x3004, 0x3006, 0x3008 and 0x300A, to be gathered
             // high byte first.
             for (uint32_t i = 0; i < 4; ++i)
                 test_bus_poke8(0x3004 + 2 * i, 0x10 * (i + 1));
         },
         [&] { EXPECT_EQ(d[3], 0x10203040u); },
         24},
        {"MOVEP.W D4,(0,A2)",
         {0x098A, 0x0000},
         [&] {
             a[2] = 0x3000;
             d[4] = 0x5566;
         },
         [&] {
             EXPECT_EQ(test_bus_peek8(0x3000), 0x55);
             EXPECT_EQ(test_bus_peek8(0x3002), 0x66);
         },
         16},
    });
}

// D0/A6 to -(A7): A6 is written first, at the higher address, then D0.
TEST(MultipleRegisterMoves, PredecrementWritesFromTheTop)
{
    auto& s = m68k_state;
    test_cpu_setup();
    // In the reversed predecrement mask, 0x8002 has bit 15 for D0 and bit 1 for A6.
    test_cpu_code({0x48E7, 0x8002});  // MOVEM.L D0/A6,-(A7)
    s.addr_reg[7] = 0x1000;
    s.data_reg[0] = 0xD0D0D0D0;
    s.addr_reg[6] = 0xA6A6A6A6;
    test_bus_set_logging(true);
    EXPECT_EQ(test_cpu_step(), 24);
    EXPECT_EQ(s.addr_reg[7], 0xFF8u);
    // Within each register the high word goes first, to the lower address, even though the
    // registers themselves are stored downwards.
    EXPECT_EQ(data_accesses(0xFF8, 0x1000), (std::vector<bus_access>{
                                                {bus_access_kind::write_word, 0xFFC, 0xA6A6},
                                                {bus_access_kind::write_word, 0xFFE, 0xA6A6},
                                                {bus_access_kind::write_word, 0xFF8, 0xD0D0},
                                                {bus_access_kind::write_word, 0xFFA, 0xD0D0},
                                            }));
}

TEST(MultipleRegisterMoves, OddAddressRaisesOneErrorPerWordAndCompletes)
{
    auto& s = m68k_state;
    test_cpu_setup();
    test_cpu_code({0x4CD0, 0x0003});  // MOVEM.L (A0),D0-D1
    s.addr_reg[0] = 0x3001;
    test_bus_poke32(0x3001, 0x01020304);
    test_cpu_step();
    // Two long registers are four word reads, all at odd addresses, and each raises its own error
    // without stopping the transfer.
    EXPECT_EQ(test_bus_address_errors(), 4u);
    EXPECT_EQ(s.data_reg[0], 0x01020304u);
    EXPECT_EQ(s.pc, test_vector_target(3));
}

TEST(MultipleRegisterMoves, IllegalForms)
{
    // To (A0)+, from -(A0), to d16(PC), from #imm, from An.
    for (uint16_t op : {0x4898, 0x4CA0, 0x48BA, 0x4CBC, 0x4C88}) {
        SCOPED_TRACE(op);
        test_cpu_setup();
        test_cpu_code({op, 0xFFFF});
        EXPECT_EQ(test_cpu_step(), 34);
        EXPECT_EQ(m68k_state.pc, test_vector_target(4));
    }
}

}  // namespace
