// MOVE to CCR, MOVE from and to SR, MOVE USP, LEA, PEA, LINK and UNLK.
#include "instruction_case.h"

namespace {

// Each row gives a name, the code words, a step that arranges the state, a step that checks it and
// the expected cycles. The processor starts in supervisor mode with interrupt mask 7, which is why
// the first row expects 0x271F: the CCR write keeps the five defined bits and leaves the upper
// byte of SR alone.
TEST(SystemInstructions, Forms)
{
    // References to the global state, so the lambdas in the rows see the registers as they are
    // when they run.
    auto& s = m68k_state;
    auto& d = s.data_reg;
    auto& a = s.addr_reg;
    run_instruction_cases({
        {"MOVE #$FF,CCR sets all five",
         {0x44FC, 0x00FF},
         [] {},
         [&] { EXPECT_EQ(test_cpu_sr(), 0x271Fu); },
         16},
        {"MOVE SR,D0 in user mode",
         {0x40C0},
         [&] {
             // Clears S and leaves only Z set. On the 68000 reading SR is not privileged, so the
             // move completes, and it replaces just the low word of D0.
             m68k_set_sr(0x0004);
             d[0] = 0xAAAA5555;
         },
         [&] { EXPECT_EQ(d[0], 0xAAAA0004u); },
         6},
        {"MOVE SR,(A0) writes the word",
         {0x40D0},
         [&] { a[0] = 0x3000; },
         [&] { EXPECT_EQ(test_bus_peek16(0x3000), 0x2700); },
         12},
        {"MOVE (A0)+,SR in user mode steps A0, then traps",
         {0x46D8},
         [&] {
             m68k_set_sr(0x0000);
             a[0] = 0x3000;
         },
         [&] {
             // The operand is fetched, and A0 stepped, before the privilege check. Vector 8 is the
             // privilege violation.
             EXPECT_EQ(a[0], 0x3002u);
             EXPECT_EQ(s.pc, test_vector_target(8));
         },
         34},
        {"MOVE #$2000,SR lowers the mask",
         {0x46FC, 0x2000},
         [] {},
         [&] {
             EXPECT_EQ(s.irq_mask, 0u);
             EXPECT_EQ(s.flag_s, 1u);
         },
         16},
        {"MOVE #$7700,SR drops T0 and M",
         {0x46FC, 0x7700},
         [] {},
         [&] { EXPECT_EQ(test_cpu_sr(), 0x2700u); },
         16},
        {"MOVE D0,SR with $0700 leaves supervisor mode",
         {0x46C0},
         [&] {
             // Only the low word goes to SR; its S bit is clear although the upper half of D0 is
             // all ones.
             d[0] = 0xFFFF0700;
             // Bank 0 holds the user stack pointer while the processor is in supervisor mode.
             s.stack_ptr_bank[0] = 0x7000;
         },
         [&] {
             EXPECT_EQ(s.flag_s, 0u);
             // Leaving supervisor mode swaps the stacks: A7 is loaded from bank 0, and the old A7
             // is kept in bank 1.
             EXPECT_EQ(a[7], 0x7000u);
             EXPECT_EQ(s.stack_ptr_bank[1], TEST_SSP);
         },
         12},
        {"MOVE USP,A1",
         {0x4E69},
         [&] { s.stack_ptr_bank[0] = 0x7000; },
         [&] { EXPECT_EQ(a[1], 0x7000u); },
         4},
        {"MOVE A0,USP in user mode",
         {0x4E60},
         [&] { m68k_set_sr(0x0000); },
         [&] { EXPECT_EQ(s.pc, test_vector_target(8)); },
         34},
        {"LEA 4(A7),A7 reads nothing",
         {0x4FEF, 0x0004},
         [&] {
             a[7] = 0x3000;
             // The log must show only the two code words being fetched, because LEA computes
             // 0x3000 + 4 without touching that address.
             test_bus_set_logging(true);
         },
         [&] {
             EXPECT_EQ(a[7], 0x3004u);
             for (const auto& e : test_bus_log())
                 EXPECT_TRUE(e.address >= TEST_CODE && e.address < TEST_CODE + 4)
                     << std::hex << e.address;
         },
         8},
        {"LEA d8(PC,D0.W),A0",
         {0x41FB, 0x00FE},
         [&] { d[0] = 0x10002; },
         [&] { EXPECT_EQ(a[0], TEST_CODE + 2); },
         12},
        {"PEA (A7) pushes the old A7",
         {0x4857},
         [&] { a[7] = 0x3000; },
         [&] {
             // The address is computed before the push lowers A7, so the stored value is 0x3000
             // and not 0x2FFC.
             EXPECT_EQ(test_bus_peek32(0x2FFC), 0x3000u);
             EXPECT_EQ(a[7], 0x2FFCu);
         },
         12},
        {"PEA abs.L",
         {0x4879, 0x0012, 0x3456},
         [] {},
         [&] { EXPECT_EQ(test_bus_peek32(a[7]), 0x123456u); },
         20},
        {"LINK.L is a 68020 form", {0x4808}, [] {}, [&] { EXPECT_EQ(s.pc, test_vector_target(4)); }, 34},
    });
}

TEST(SystemInstructions, LinkAndUnlinkAreInverse)
{
    auto& s = m68k_state;
    // LINK A6,#-8; UNLK A6.
    test_cpu_setup();
    test_cpu_code({0x4E56, 0xFFF8, 0x4E5E});
    s.addr_reg[7] = 0x3000;
    s.addr_reg[6] = 0xCAFE0000;
    EXPECT_EQ(test_cpu_step(), 16);
    EXPECT_EQ(test_bus_peek32(0x2FFC), 0xCAFE0000u);
    // A6 points at its own saved value, at 0x3000 - 4. The displacement of -8 is added to A7 after
    // that, which gives 0x2FF4.
    EXPECT_EQ(s.addr_reg[6], 0x2FFCu);
    EXPECT_EQ(s.addr_reg[7], 0x2FF4u);
    EXPECT_EQ(test_cpu_step(), 12);
    // UNLK reloads A7 from A6 and then pops the old A6, so the space below the frame is released
    // whatever its size.
    EXPECT_EQ(s.addr_reg[7], 0x3000u);
    EXPECT_EQ(s.addr_reg[6], 0xCAFE0000u);

    // LINK A7,#0 stores the decremented A7; UNLK A7 loads it back.
    test_cpu_setup();
    test_cpu_code({0x4E57, 0x0000, 0x4E5F});
    s.addr_reg[7] = 0x3000;
    test_cpu_step();
    EXPECT_EQ(s.addr_reg[7], 0x2FFCu);
    // The push lowers A7 before the register is read, so the stored long is its own address.
    EXPECT_EQ(test_bus_peek32(0x2FFC), 0x2FFCu);
    test_cpu_step();
    // The popped value is written last and replaces the stepped A7; otherwise A7 would end at
    // 0x3000.
    EXPECT_EQ(s.addr_reg[7], 0x2FFCu);
}

// In supervisor mode, MOVE to and from USP reaches the banked user pointer and leaves the active
// A7 alone. Clearing S with the third instruction then makes that same value A7.
TEST(SystemInstructions, UserStackPointerRoundTrip)
{
    auto& s = m68k_state;
    // MOVE A0,USP; MOVE USP,A1; MOVE #0,SR.
    test_cpu_setup();
    test_cpu_code({0x4E60, 0x4E69, 0x46FC, 0x0000});
    s.addr_reg[0] = 0x00AB0000;
    test_cpu_step();
    test_cpu_step();
    EXPECT_EQ(s.addr_reg[1], 0x00AB0000u);
    test_cpu_step();
    EXPECT_EQ(s.flag_s, 0u);
    EXPECT_EQ(s.addr_reg[7], 0x00AB0000u);
}

}  // namespace
