// BTST, BCHG, BCLR and BSET through the opcode table, on the flat test bus.
#include "m68k_ops.h"
#include "test_cpu.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Checks that the bit instructions report the old state of the numbered bit in Z, change at most
// that bit, and leave the other flags alone. The table test resets the CPU, loads the code words,
// presets the flags, applies the case's setup, steps once and then compares cycles, PC, flags and
// operand. Two further tests inspect the byte accesses on the bus and the encodings that must be
// illegal.
constexpr uint32_t Z = 0x4;
constexpr uint32_t OTHER_FLAGS = 0x1B;  // X, N, V and C, which no form changes

struct bit_case {
    const char* name;
    std::vector<uint16_t> code;
    std::function<void()> setup;
    // Expected Z: true when the bit was 0 before the instruction changed it.
    bool z;
    std::function<void()> check;
    int32_t cycles;
};

TEST(Bit, Forms)
{
    auto& s = m68k_state;
    const std::vector<bit_case> cases = {
        {"BTST D1,D0 takes the number modulo 32",
         {0x0300},
         [&] {
             // 33 modulo 32 is bit 1, which is set in 0x2, so Z is clear.
             s.data_reg[1] = 33;
             s.data_reg[0] = 0x2;
         },
         false,
         [] {},
         6},
        {"BTST D1,(A0) takes the number modulo 8",
         {0x0310},
         [&] {
             s.data_reg[1] = 33;
             s.addr_reg[0] = 0x2000;
             test_bus_poke8(0x2000, 0xFD);
         },
         true,
         [] {},
         8},
        {"BSET #39,D0 sets bit 7",
         {0x08C0, 0x0027},
         [&] { s.data_reg[0] = 0x80000000; },
         true,
         [&] { EXPECT_EQ(s.data_reg[0], 0x80000080u); },
         12},
        {"BSET #,(A0) ignores the high byte of the number word",
         {0x08D0, 0xFF27},
         [&] { s.addr_reg[0] = 0x2000; },
         true,
         [&] { EXPECT_EQ(test_bus_peek8(0x2000), 0x80); },
         16},
        {"BCHG #7,D0 with the bit set",
         {0x0840, 0x0007},
         [&] { s.data_reg[0] = 0xFF; },
         false,
         [&] {
             // Bit 7 goes from 1 to 0. flag_nz holds the tested bit in its own place, 0x80 and not
             // 1, as a non-zero value means Z clear.
             EXPECT_EQ(s.data_reg[0], 0x7Fu);
             EXPECT_EQ(s.flag_nz, 0x80u);
         },
         12},
        {"BCLR D1,D0 costs the same for every bit",
         {0x0380},
         [&] {
             s.data_reg[1] = 20;
             s.data_reg[0] = 0xFFFFFFFF;
         },
         false,
         [&] { EXPECT_EQ(s.data_reg[0], 0xFFEFFFFFu); },
         10},
        {"BCLR #31,D3",
         {0x0883, 0x001F},
         [&] { s.data_reg[3] = 0x80000001; },
         false,
         [&] { EXPECT_EQ(s.data_reg[3], 1u); },
         14},
        {"BTST D0,#$81 with bit 7", {0x013C, 0x0081}, [&] { s.data_reg[0] = 7; }, false, [] {}, 8},
        {"BTST D0,#$81 with bit 6", {0x013C, 0x0081}, [&] { s.data_reg[0] = 6; }, true, [] {}, 8},
        {"BTST #3,d16(PC): displacement after the number word",
         {0x083A, 0x0003, 0x0010},
         [&] { test_bus_poke8(TEST_CODE + 4 + 0x10, 0x08); },
         false,
         [] {},
         16},
        {"BTST #3,d8(PC,D1.W)",
         {0x083B, 0x0003, 0x1002},
         [&] {
             // The displacement counts from the extension word at TEST_CODE + 4, past the opcode
             // and the number word: 0x20 from D1 plus 2 is 0x22. Bit 3 of 0xF7 is clear, so Z is
             // set.
             s.data_reg[1] = 0x20;
             test_bus_poke8(TEST_CODE + 4 + 0x22, 0xF7);
         },
         true,
         [] {},
         18},
        {"BCHG D1,d16(A0)",
         {0x0368, 0x0004},
         [&] {
             s.data_reg[1] = 0;
             s.addr_reg[0] = 0x2000;
             test_bus_poke8(0x2004, 0x01);
         },
         false,
         [&] { EXPECT_EQ(test_bus_peek8(0x2004), 0x00); },
         16},
        {"BCLR #3,abs.L",
         {0x08B9, 0x0003, 0x0000, 0x3000},
         [&] { test_bus_poke8(0x3000, 0xFF); },
         false,
         [&] { EXPECT_EQ(test_bus_peek8(0x3000), 0xF7); },
         24},
        {"BSET D2,-(A7) steps A7 by 2",
         {0x05E7},
         [&] {
             // A byte step on A7 is 2, so bit 1 is set at 0x1FFE, not 0x1FFF.
             s.data_reg[2] = 1;
             s.addr_reg[7] = 0x2000;
         },
         true,
         [&] {
             EXPECT_EQ(s.addr_reg[7], 0x1FFEu);
             EXPECT_EQ(test_bus_peek8(0x1FFE), 0x02);
         },
         14},
        {"BSET D0,(A3)+ steps A3 by 1",
         {0x01DB},
         [&] {
             s.data_reg[0] = 0;
             s.addr_reg[3] = 0x2000;
         },
         true,
         [&] { EXPECT_EQ(s.addr_reg[3], 0x2001u); },
         12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_cpu_setup();
        test_cpu_code(c.code);
        // Z starts clear, so a case expecting it set proves that the instruction set it; X, N, V
        // and C start set so that clearing one would show.
        m68k_set_ccr(OTHER_FLAGS);
        c.setup();
        EXPECT_EQ(test_cpu_step(), c.cycles);
        // Two bytes for each code word: a handler that failed to consume its number word or
        // displacement would stop short.
        EXPECT_EQ(s.pc, TEST_CODE + 2 * c.code.size());
        EXPECT_EQ(test_cpu_sr() & 0x1F, OTHER_FLAGS | (c.z ? Z : 0));
        c.check();
    }
}

TEST(Bit, MemoryOperandIsOneByteReadAndOneByteWrite)
{
    auto& s = m68k_state;
    test_cpu_setup();
    // BSET D0,(A7)+ at an odd A7: byte accesses never raise the address error.
    test_cpu_code({0x01DF});
    s.data_reg[0] = 4;
    s.addr_reg[7] = 0x2001;
    test_bus_set_logging(true);
    EXPECT_EQ(test_cpu_step(), 12);
    EXPECT_EQ(s.addr_reg[7], 0x2003u);
    EXPECT_EQ(s.pc, TEST_CODE + 2);
    std::vector<bus_access> operand_accesses;
    for (const bus_access& a : test_bus_log())
        if (a.address == 0x2001)
            operand_accesses.push_back(a);
    // Bit 4 is 0x10. The byte is read once and written once, with no word access, which would
    // fault at the odd address.
    const std::vector<bus_access> expected = {{bus_access_kind::read_byte, 0x2001, 0x00},
                                              {bus_access_kind::write_byte, 0x2001, 0x10}};
    EXPECT_EQ(operand_accesses, expected);
}

TEST(Bit, PatternsWithoutHandlerAreIllegal)
{
    // Static forms with An, static BTST #imm, BCHG to d16(PC), BSET to #imm,
    // static BCLR to d16(PC), BTST with mode 111 101.
    for (uint16_t op : {0x0808, 0x0848, 0x088F, 0x08C8, 0x083C, 0x017A, 0x01FC, 0x08BA, 0x013D}) {
        SCOPED_TRACE(op);
        test_cpu_setup();
        // The second word stands where a static form takes its bit number, so an opcode wrongly
        // given such a handler would still have a word to read.
        test_cpu_code({op, 0x0001});
        EXPECT_EQ(test_cpu_step(), 34);
        EXPECT_EQ(m68k_state.pc, test_vector_target(M68K_VEC_ILLEGAL));
    }
}

}  // namespace
