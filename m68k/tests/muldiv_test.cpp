// MULU.W, MULS.W, DIVU.W and DIVS.W through the opcode table.
#include "instruction_case.h"

namespace {

// Checks 16-bit multiply and divide: products, packed quotient and remainder, condition codes,
// overflow and cycles. The rows here go through run_instruction_cases, while division by zero and
// the illegal source mode are stepped by hand in the tests that follow. Setup often presets flags
// or the unused upper word of an operand, so a check can tell what the instruction changed from
// what it left alone.
TEST(MultiplyDivide, Forms)
{
    auto& s = m68k_state;
    auto& d = s.data_reg;
    auto& a = s.addr_reg;
    run_instruction_cases({
        {"MULU.W #$FFFF,D0",
         {0xC0FC, 0xFFFF},
         [&] {
             // Only the low word is a factor: 0xFFFF * 0xFFFF = 0xFFFE0001. The extra bit 16 would
             // change the product if it were used.
             d[0] = 0x0001FFFF;
             s.flag_x = s.flag_v = s.flag_c = 1;
         },
         [&] {
             EXPECT_EQ(d[0], 0xFFFE0001u);
             EXPECT_EQ(test_ccr(), CCR_X | CCR_N);
         },
         58},
        {"MULS.W #-1,D0",
         {0xC1FC, 0xFFFF},
         [&] { d[0] = 0x1234FFFF; },
         [&] {
             EXPECT_EQ(d[0], 1u);
             EXPECT_EQ(test_ccr(), 0u);
         },
         58},
        {"MULS.W -32768 squared",
         {0xC1C1},
         [&] {
             // Both low words are -32768 whatever the upper words hold, and the square is 2^30, or
             // 0x40000000.
             d[0] = 0x8000;
             d[1] = 0xFFFF8000;
         },
         [&] { EXPECT_EQ(d[0], 0x40000000u); },
         54},
        {"MULU.W by 0 sets Z",
         {0xC0C1},
         [&] {
             d[0] = 0x1234;
             // The low word is the multiplier, so this counts as 0 despite the ones above it.
             d[1] = 0xFFFF0000;
         },
         [&] {
             EXPECT_EQ(d[0], 0u);
             EXPECT_EQ(test_ccr(), CCR_Z);
         },
         54},
        {"MULU.W abs.L,D2",
         {0xC4F9, 0x0000, 0x3000},
         [&] {
             test_bus_poke16(0x3000, 3);
             d[2] = 5;
         },
         [&] { EXPECT_EQ(d[2], 15u); },
         66},
        {"DIVU.W #2 of 0x10000",
         {0x80FC, 0x0002},
         [&] { d[0] = 0x00010000; },
         [&] {
             EXPECT_EQ(d[0], 0x00008000u);
             // N follows bit 15 of the quotient 0x8000, not bit 31 of the register, which is
             // clear.
             EXPECT_EQ(test_ccr(), CCR_N);
         },
         144},
        {"DIVU.W #1 of 0x10000 overflows",
         {0x80FC, 0x0001},
         [&] {
             d[0] = 0x00010000;
             // Z is preset because an overflow leaves it as it was. The quotient 0x10000 does not
             // fit in 16 bits, so D0 stays, V is set and C is cleared.
             s.flag_nz = 0;
             s.flag_c = 1;
         },
         [&] {
             EXPECT_EQ(d[0], 0x00010000u);
             EXPECT_EQ(test_ccr(), CCR_Z | CCR_V);
         },
         144},
        {"DIVU.W with remainder",
         {0x80C1},
         [&] {
             // 100 / 7 is 14 remainder 2, with the remainder in the high word and the quotient in
             // the low word.
             d[0] = 100;
             d[1] = 7;
         },
         [&] { EXPECT_EQ(d[0], (2u << 16) | 14u); },
         140},
        {"DIVS.W #-1 of 0x80000000 overflows",
         {0x81FC, 0xFFFF},
         [&] {
             // The true quotient 2^31 does not even fit in a signed 32-bit integer, so a plain
             // int32_t division would be undefined in C++. The CPU must report overflow and keep
             // both D0 and the preset N.
             d[0] = 0x80000000;
             s.flag_n = 1;
         },
         [&] {
             EXPECT_EQ(d[0], 0x80000000u);
             EXPECT_EQ(test_ccr(), CCR_N | CCR_V);
         },
         162},
        {"DIVS.W #2 of -7",
         {0x81FC, 0x0002},
         [&] { d[0] = 0xFFFFFFF9; },
         [&] {
             // Division truncates towards zero and the remainder takes the dividend's sign: -7 / 2
             // is -3 (0xFFFD) remainder -1 (0xFFFF). In the next case 7 / -2 is also -3, but with
             // remainder +1.
             EXPECT_EQ(d[0], 0xFFFFFFFDu);
             EXPECT_EQ(test_ccr(), CCR_N);
         },
         162},
        {"DIVS.W #-2 of 7",
         {0x81FC, 0xFFFE},
         [&] { d[0] = 7; },
         [&] { EXPECT_EQ(d[0], 0x0001FFFDu); },
         162},
        {"DIVS.W -32768 fits, 32768 does not",
         {0x81C1, 0x81C2},
         [&] {
             // Two instructions follow each other. The first gives -32768, stored as 0x00008000
             // with remainder 0; as a 32-bit dividend that same value is +32768.
             d[0] = 0xFFFF8000;
             d[1] = 1;
             d[2] = 1;
         },
         [&] {
             EXPECT_EQ(d[0], 0x00008000u);
             // Steps the second division, whose quotient 32768 is one above the signed 16-bit
             // maximum, so D0 stays and V is set.
             EXPECT_EQ(test_cpu_step(), 158);
             EXPECT_EQ(d[0], 0x00008000u);
             EXPECT_NE(s.flag_v, 0u);
         },
         158},
        {"DIVS.W d8(A0,D1.W),D0",
         {0x81F0, 0x1002},
         [&] {
             a[0] = 0x3000;
             d[1] = 2;
             // The address is 0x3000 + 2 from D1 + 2 from the displacement.
             test_bus_poke16(0x3004, 10);
             d[0] = 100;
         },
         [&] { EXPECT_EQ(d[0], 10u); },
         168},
    });
}

TEST(MultiplyDivide, ZeroDivideTrapsAndLeavesTheRegister)
{
    auto& s = m68k_state;
    test_cpu_setup();
    test_cpu_code({0x80C1});  // DIVU.W D1,D0
    s.data_reg[0] = 0x12345678;
    // Only the low word is the divisor, so this is a division by zero.
    s.data_reg[1] = 0xFFFF0000;
    s.flag_n = s.flag_v = s.flag_c = 1;
    EXPECT_EQ(test_cpu_step(), 38);
    EXPECT_EQ(s.pc, test_vector_target(5));
    EXPECT_EQ(s.data_reg[0], 0x12345678u);
    // The flags are read from the stacked status word: C was cleared before the frame was pushed,
    // while N and V went in as they were.
    EXPECT_EQ(test_bus_peek16(s.addr_reg[7]) & 0x1F, CCR_N | CCR_V);
    EXPECT_EQ(test_bus_peek32(s.addr_reg[7] + 2), TEST_CODE + 2);
}

TEST(MultiplyDivide, CancelledZeroDivideOnlyClearsCarry)
{
    auto& s = m68k_state;
    test_cpu_setup();
    test_cpu_code({0x81FC, 0x0000});  // DIVS.W #0,D0
    exception_debug.store(1);
    debug_callback.store(&test_recording_callback);
    // An answer of 0 cancels the reported exception, so no handler is entered and no cycles are
    // charged.
    test_callback_answer = 0;
    s.data_reg[0] = 0x12345678;
    s.flag_nz = 0;
    s.flag_c = 1;
    EXPECT_EQ(test_cpu_step(), 0);
    EXPECT_EQ(test_callback_codes, std::vector<int32_t>{DEBUG_CODE_EXCEPTION + 5});
    // The immediate word has already been consumed when the trap is cancelled, so execution would
    // go on at the next instruction.
    EXPECT_EQ(s.pc, TEST_CODE + 4);
    EXPECT_EQ(s.data_reg[0], 0x12345678u);
    // C was set and is now clear, while the Z preset through flag_nz is kept.
    EXPECT_EQ(test_ccr(), CCR_Z);
}

TEST(MultiplyDivide, AddressRegisterSourceIsIllegal)
{
    // DIVU, DIVS, MULU and MULS in turn, each with A0 as source.
    for (uint16_t op : {0x80C8, 0x81C8, 0xC0C8, 0xC1C8}) {
        SCOPED_TRACE(op);
        test_cpu_setup();
        test_cpu_code({op});
        EXPECT_EQ(test_cpu_step(), 34);
        EXPECT_EQ(m68k_state.pc, test_vector_target(4));
    }
}

}  // namespace
