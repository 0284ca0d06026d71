// MOVE, MOVEA and MOVEQ through the opcode table, on the flat test bus.
#include "m68k_ops.h"
#include "instruction_case.h"
#include "test_cpu.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs MOVE, MOVEA and MOVEQ opcode words and checks registers, memory, condition codes and cycle
// counts. Most checks are rows in one table: opcode words, a setup lambda, a check lambda and the
// expected cycles, passed to run_instruction_cases. The remaining tests load code with
// test_cpu_code, set registers and memory, then call test_cpu_step, because they look at exception
// entry. The last one calls the handler through opcode_table with the bus detached. All of them
// work on the single global m68k_state, so each starts from test_cpu_setup. The constants here are
// the condition code bits of the status register.
constexpr uint32_t N = 0x8, Z = 0x4, V = 0x2, C = 0x1, X = 0x10;

class MoveTest : public ::testing::Test {
protected:
    // Runs before each test body only. Tests that try several opcodes in a loop call
    // test_cpu_setup again themselves.
    void SetUp() override { test_cpu_setup(); }
};

TEST_F(MoveTest, Forms)
{
    // The lambdas capture this reference, so setup writes and checks read the live global state,
    // not a copy.
    auto& s = m68k_state;
    const std::vector<instruction_case> cases = {
        {"MOVE.B D0,-(A7) steps A7 by 2",
         {0x1F00},
         [&] {
             // A byte push moves A7 by 2 to keep the stack even: 0x2000 becomes 0x1FFE, and the
             // low byte 0x78 lands at that even address.
             s.data_reg[0] = 0x12345678;
             s.addr_reg[7] = 0x2000;
         },
         [&] {
             EXPECT_EQ(s.addr_reg[7], 0x1FFEu);
             EXPECT_EQ(test_bus_peek8(0x1FFE), 0x78);
         },
         8},
        {"MOVE.B (A7)+,D1 steps A7 by 2",
         {0x121F},
         [&] {
             s.addr_reg[7] = 0x2000;
             test_bus_poke8(0x2000, 0x9A);
             // Filled with ones so the check can tell that bits 31-8 survive: only the low byte
             // becomes 0x9A.
             s.data_reg[1] = 0xFFFFFFFF;
         },
         [&] {
             EXPECT_EQ(s.addr_reg[7], 0x2002u);
             EXPECT_EQ(s.data_reg[1], 0xFFFFFF9Au);
         },
         8},
        {"MOVE.B (A3)+,D1 steps A3 by 1",
         {0x121B},
         [&] { s.addr_reg[3] = 0x2000; },
         [&] { EXPECT_EQ(s.addr_reg[3], 0x2001u); },
         8},
        {"MOVE.W D0,D1 keeps the high word",
         {0x3200},
         [&] {
             s.data_reg[0] = 0x0000ABCD;
             s.data_reg[1] = 0x12340000;
         },
         [&] {
             EXPECT_EQ(s.data_reg[1], 0x1234ABCDu);
             // The mask drops the system byte and leaves the five condition codes. N follows bit
             // 15 of the word 0xABCD, not bit 31 of D1.
             EXPECT_EQ(test_cpu_sr() & 0x1F, N);
         },
         4},
        {"MOVE.B #$80,D2 sets N, keeps X",
         {0x143C, 0x0080},
         [&] {
             s.data_reg[2] = 0x11223344;
             // X, V and C all start set, so the expected X | N proves that MOVE clears V and C but
             // leaves X alone.
             s.flag_x = 1;
             s.flag_v = 1;
             s.flag_c = 1;
         },
         [&] {
             EXPECT_EQ(s.data_reg[2], 0x11223380u);
             EXPECT_EQ(test_cpu_sr() & 0x1F, X | N);
         },
         8},
        {"MOVE.L D0,-(A0) writes high word first",
         {0x2100},
         [&] {
             s.data_reg[0] = 0xAABBCCDD;
             s.addr_reg[0] = 0x1000 + 0x1000;
             test_bus_set_logging(true);
         },
         [&] {
             EXPECT_EQ(s.addr_reg[0], 0x1FFCu);
             // Comparing whole vectors makes the order count: 0xAABB at 0x1FFC has to come before
             // 0xCCDD at 0x1FFE.
             const std::vector<bus_access> expected = {{bus_access_kind::write_word, 0x1FFC, 0xAABB},
                                                       {bus_access_kind::write_word, 0x1FFE, 0xCCDD}};
             // The log may hold other kinds of access as well, so only the word writes are
             // compared.
             std::vector<bus_access> writes;
             for (const auto& a : test_bus_log())
                 if (a.kind == bus_access_kind::write_word)
                     writes.push_back(a);
             EXPECT_EQ(writes, expected);
         },
         12},
        {"MOVE.W (A0)+,(A0)+ sees the source step",
         {0x30D8},
         [&] {
             // The source is read at 0x2000 and A0 steps to 0x2002 before the destination address
             // is formed. The word therefore lands at 0x2002 and A0 ends at 0x2004.
             s.addr_reg[0] = 0x2000;
             test_bus_poke16(0x2000, 0x5555);
         },
         [&] {
             EXPECT_EQ(s.addr_reg[0], 0x2004u);
             EXPECT_EQ(test_bus_peek16(0x2002), 0x5555);
         },
         12},
        {"MOVEA.W #$8000,A0 sign-extends, no flags",
         {0x307C, 0x8000},
         [&] { s.flag_nz = 0; },
         [&] {
             EXPECT_EQ(s.addr_reg[0], 0xFFFF8000u);
             // A flag_nz of 0 reads back as Z set. Had the move touched the flags, the negative
             // value 0xFFFF8000 would have cleared Z.
             EXPECT_EQ(test_cpu_sr() & 0x1F, Z);
         },
         8},
        {"MOVEA.L #imm,A1 through the LEA handler",
         {0x227C, 0x1234, 0x5678},
         [] {},
         [&] { EXPECT_EQ(s.addr_reg[1], 0x12345678u); },
         12},
        {"MOVEA.L A2,A3",
         {0x264A},
         [&] { s.addr_reg[2] = 0xDEADBEEF; },
         [&] { EXPECT_EQ(s.addr_reg[3], 0xDEADBEEFu); },
         4},
        {"MOVEQ #-1,D0",
         {0x70FF},
         [&] {
             // X must survive while C is cleared. The data byte 0xFF is sign-extended to fill all
             // 32 bits.
             s.flag_x = 1;
             s.flag_c = 1;
         },
         [&] {
             EXPECT_EQ(s.data_reg[0], 0xFFFFFFFFu);
             EXPECT_EQ(test_cpu_sr() & 0x1F, X | N);
         },
         4},
        {"MOVEQ #0,D7 sets Z",
         {0x7E00},
         [&] { s.data_reg[7] = 5; },
         [&] {
             EXPECT_EQ(s.data_reg[7], 0u);
             EXPECT_EQ(test_cpu_sr() & 0x1F, Z);
         },
         4},
        {"MOVE.L d8(A0,D0.W),abs.L",
         {0x23F0, 0x00FE, 0x0003, 0x0000},
         [&] {
             s.addr_reg[0] = 0x2000;
             // Only the low word, 0xFFFE or -2, is used as index, and the displacement byte 0xFE
             // is -2 too: 0x2000 - 2 - 2 = 0x1FFC. The upper word 0x0001 would move the address
             // far away if it were used.
             s.data_reg[0] = 0x0001FFFE;
             test_bus_poke32(0x1FFC, 0x01020304);
         },
         [&] { EXPECT_EQ(test_bus_peek32(0x30000), 0x01020304u); },
         34},
        {"d8(A0,D1.W) sign-extends the index and ignores bits 10-8",
         {0x3030, 0x1701},
         [&] {
             s.addr_reg[0] = 0x2000;
             // The index word 0xFFFF is -1 and the displacement is 1, so the address is 0x2000
             // again.
             s.data_reg[1] = 0x0001FFFF;
             test_bus_poke16(0x2000, 0x1111);
         },
         [&] { EXPECT_EQ(s.data_reg[0] & 0xFFFF, 0x1111u); },
         14},
        {"d8(A0,D1.L) takes the whole index",
         {0x3030, 0x1F01},
         [&] {
             s.addr_reg[0] = 0x2000;
             // Same register value as in the case before, but bit 11 of the extension word selects
             // the long index: 0x2000 + 0x1FFFF + 1 = 0x22000.
             s.data_reg[1] = 0x0001FFFF;
             test_bus_poke16(0x22000, 0x2222);
         },
         [&] { EXPECT_EQ(s.data_reg[0] & 0xFFFF, 0x2222u); },
         14},
        {"MOVE.L -(A0),-(A1)",
         {0x2320},
         [&] {
             s.addr_reg[0] = 0x2004;
             s.addr_reg[1] = 0x3004;
             test_bus_poke32(0x2000, 0xCAFEF00D);
         },
         [&] {
             EXPECT_EQ(test_bus_peek32(0x3000), 0xCAFEF00Du);
             EXPECT_EQ(s.addr_reg[1], 0x3000u);
         },
         22},
        {"MOVE.W d16(PC),D0 is relative to the extension word",
         {0x303A, 0x0010},
         [&] { test_bus_poke16(TEST_CODE + 2 + 0x10, 0x4242); },
         [&] { EXPECT_EQ(s.data_reg[0] & 0xFFFF, 0x4242u); },
         12},
        {"an address register past 0xFFFFFF keeps the carry",
         {0x3018},
         [&] {
             // The word is read at the top of the 24-bit address space, yet the register itself
             // counts in 32 bits, so adding 2 gives 0x01000000 and not 0.
             s.addr_reg[0] = 0x00FFFFFE;
             test_bus_poke16(0xFFFFFE, 0x1357);
         },
         [&] {
             EXPECT_EQ(s.addr_reg[0], 0x01000000u);
             EXPECT_EQ(s.data_reg[0] & 0xFFFF, 0x1357u);
         },
         8},
    };
    run_instruction_cases(cases, true);
}

// The address error is entered in the middle of the instruction, which then carries on: the word
// at 0x2001 still reaches D0 although pc already points to the vector 3 handler.
TEST_F(MoveTest, OddSourceRaisesAddressErrorAndCompletes)
{
    auto& s = m68k_state;
    // MOVE.W (A0),D0 with A0 odd.
    test_cpu_code({0x3010});
    s.addr_reg[0] = 0x2001;
    test_bus_poke8(0x2001, 0xAB);
    test_bus_poke8(0x2002, 0xCD);
    // 50 cycles for the exception plus the 8 of the move itself, since both are charged.
    EXPECT_EQ(test_cpu_step(), 50 + 8);
    EXPECT_EQ(s.pc, test_vector_target(3));
    EXPECT_EQ(s.data_reg[0] & 0xFFFF, 0xABCDu);
    // The frame is six bytes: the status register word at the new A7 and the return address above
    // it, at TEST_SSP - 4.
    EXPECT_EQ(s.addr_reg[7], TEST_SSP - 6);
    EXPECT_EQ(test_bus_peek32(TEST_SSP - 4), TEST_CODE + 2);
}

TEST_F(MoveTest, OddSourceMovesDestinationExtensionToHandler)
{
    auto& s = m68k_state;
    // MOVE.W (A0),d16(A1): the displacement comes from the handler's address.
    test_cpu_code({0x3350, 0x0100});
    s.addr_reg[0] = 0x2001;
    s.addr_reg[1] = 0x4000;
    test_bus_poke16(0x2001, 0x7777);
    // The source read fails before the displacement is fetched, so pc is already at the handler
    // and its first word serves as d16: 0x4000 + 0x20 = 0x4020, not 0x4100.
    test_bus_poke16(test_vector_target(3), 0x0020);
    test_cpu_step();
    EXPECT_EQ(test_bus_peek16(0x4020), 0x7777);
    // Fetching the displacement there has moved pc one word into the handler.
    EXPECT_EQ(s.pc, test_vector_target(3) + 2);
}

TEST_F(MoveTest, UnassignedPatternsAreIllegal)
{
    // MOVE.B A0,D0; MOVE.B D0,A0; MOVEQ with bit 8; MOVE.B to d16(PC); 0x4E7C.
    for (uint16_t op : {0x1048, 0x1040, 0x7100, 0x15C0, 0x4E7C, 0x4AFC}) {
        SCOPED_TRACE(op);
        // The previous pass left pc at a handler and a frame on the stack, so every opcode needs a
        // fresh start.
        test_cpu_setup();
        test_cpu_code({op});
        EXPECT_EQ(test_cpu_step(), 34);
        EXPECT_EQ(m68k_state.pc, test_vector_target(4));
    }
}

TEST_F(MoveTest, LineAAndLineFTakeTheirVectors)
{
    // Only the first element names its type; the braced ones after it take the same pair type.
    for (auto [op, vector] :
         {std::pair<uint16_t, uint32_t>{0xA000, 10}, {0xAFFF, 10}, {0xF000, 11}, {0xF280, 11}}) {
        SCOPED_TRACE(op);
        test_cpu_setup();
        test_cpu_code({op});
        EXPECT_EQ(test_cpu_step(), 4);
        EXPECT_EQ(m68k_state.pc, test_vector_target(vector));
    }
}

TEST_F(MoveTest, NoMachineReadsZeroAndDropsWrites)
{
    auto& s = m68k_state;
    // MOVE.L (A0),(A1) run straight from the table: with no machine the
    // opcode fetch itself would read 0.
    s.addr_reg[0] = 0x2000;
    s.addr_reg[1] = 0x3000;
    test_bus_poke32(0x2000, 0x12345678);
    test_bus_poke32(0x3000, 0xCCCCCCCC);
    test_bus_detach();
    // No fetch takes place here, so ir is loaded by hand with the opcode that a fetch would have
    // put there.
    s.ir = 0x2290;
    s.cycles_left = 0;
    opcode_table[0x2290]();
    test_bus_attach();
    // The handler subtracts its cost from the 0 set above, so -20 means 20 cycles.
    EXPECT_EQ(s.cycles_left, -20);
    EXPECT_EQ(test_bus_peek32(0x3000), 0xCCCCCCCCu);
    // Z shows that the source read gave 0 and not the 0x12345678 in test memory. The mask leaves X
    // out.
    EXPECT_EQ(test_cpu_sr() & 0xF, Z);
}

}  // namespace
