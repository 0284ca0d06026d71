// Branches, DBcc, Scc, jumps, returns, traps, CHK, STOP and RESET.
#include "instruction_case.h"

namespace {

// An empty set-up relies on the start state: supervisor mode with Z clear, so that BNE is taken
// and BEQ is not. The Z condition is held inverted in flag_nz, where 0 means Z set.
TEST(ProgramControl, Forms)
{
    auto& s = m68k_state;
    auto& d = s.data_reg;
    auto& a = s.addr_reg;
    // The address of the opcode. Branch displacements count from c + 2, in the word form too, so
    // -2 leads back to c.
    const uint32_t c = TEST_CODE;
    run_instruction_cases({
        {"BNE.B -2 loops on itself", {0x66FE}, [] {}, [&] { EXPECT_EQ(s.pc, c); }, 10},
        {"BNE.B not taken", {0x66FE}, [&] { s.flag_nz = 0; }, [&] { EXPECT_EQ(s.pc, c + 2); }, 8},
        {"BNE with 0x00 takes the word form",
         {0x6600, 0x0010},
         [] {},
         [&] { EXPECT_EQ(s.pc, c + 2 + 0x10); },
         10},
        {"BEQ.W not taken skips the word", {0x6700, 0x0010}, [] {}, [&] { EXPECT_EQ(s.pc, c + 4); }, 12},
        {"BNE with 0xFF is illegal",
         {0x66FF},
         [] {},
         [&] { EXPECT_EQ(s.pc, test_vector_target(4)); },
         34},
        {"BSR.B pushes the next address",
         {0x6110},
         [] {},
         [&] {
             EXPECT_EQ(s.pc, c + 2 + 0x10);
             EXPECT_EQ(test_bus_peek32(a[7]), c + 2);
         },
         18},
        {"BSR.W pushes past the word",
         {0x6100, 0x0100},
         [] {},
         [&] {
             EXPECT_EQ(s.pc, c + 2 + 0x100);
             // The return address lies after the displacement word, although the displacement
             // counts from before it.
             EXPECT_EQ(test_bus_peek32(a[7]), c + 4);
         },
         18},
        {"DBF ends at 0xFFFF and keeps the high word",
         {0x51C8, 0xFFFE},
         [&] { d[0] = 0x12340000; },
         [&] {
             // Only the low word counts: 0 steps to 0xFFFF, which ends the loop, without a borrow
             // from 0x1234.
             EXPECT_EQ(d[0], 0x1234FFFFu);
             EXPECT_EQ(s.pc, c + 4);
         },
         14},
        {"DBF branches from 1",
         {0x51C8, 0xFFFE},
         [&] { d[0] = 0x12340001; },
         [&] {
             // 1 steps to 0, which still branches, so a starting count of n runs a loop body n + 1
             // times.
             EXPECT_EQ(d[0], 0x12340000u);
             EXPECT_EQ(s.pc, c);
         },
         10},
        {"DBEQ with Z set falls through",
         {0x57C8, 0xFFFE},
         [&] {
             // A true condition ends the loop before the counter is touched.
             s.flag_nz = 0;
             d[0] = 5;
         },
         [&] {
             EXPECT_EQ(d[0], 5u);
             EXPECT_EQ(s.pc, c + 4);
         },
         12},
        {"SNE (A7)+ steps A7 by 2",
         {0x56DF},
         [&] { a[7] = 0x3000; },
         [&] {
             // The byte step of 2 keeps the stack pointer even; the A6 case below steps by 1.
             EXPECT_EQ(a[7], 0x3002u);
             EXPECT_EQ(test_bus_peek8(0x3000), 0xFF);
         },
         12},
        {"SNE (A6)+ steps A6 by 1",
         {0x56DE},
         [&] {
             a[6] = 0x3000;
             s.flag_nz = 0;
         },
         [&] {
             EXPECT_EQ(a[6], 0x3001u);
             EXPECT_EQ(test_bus_peek8(0x3000), 0x00);
         },
         12},
        {"SEQ D0 false costs 4",
         {0x57C0},
         [&] { d[0] = 0xFFFFFFFF; },
         [&] { EXPECT_EQ(d[0], 0xFFFFFF00u); },
         4},
        {"ST D0 costs 6", {0x50C0}, [] {}, [&] { EXPECT_EQ(d[0], 0xFFu); }, 6},
        {"JSR (A7) jumps to the old A7",
         {0x4E97},
         [&] { a[7] = 0x3000; },
         [&] {
             // The target is taken before the push, which moves A7 down to 0x2FFC.
             EXPECT_EQ(s.pc, 0x3000u);
             EXPECT_EQ(test_bus_peek32(0x2FFC), c + 2);
         },
         16},
        {"JMP d8(PC,D0.L)",
         {0x4EFB, 0x0802},
         [&] { d[0] = 0x10; },
         [&] { EXPECT_EQ(s.pc, c + 2 + 2 + 0x10); },
         14},
        {"RTS",
         {0x4E75},
         [&] {
             a[7] = 0x3000;
             test_bus_poke32(0x3000, 0x5000);
         },
         [&] {
             EXPECT_EQ(s.pc, 0x5000u);
             EXPECT_EQ(a[7], 0x3004u);
         },
         16},
        {"RTR restores only the condition codes",
         {0x4E77},
         [&] {
             a[7] = 0x3000;
             // Only 0x1F may reach the status register; its high byte must stay 0x27 and not
             // become 0xFF. The pops take 2 + 4 bytes.
             test_bus_poke16(0x3000, 0xFF1F);
             test_bus_poke32(0x3002, 0x5000);
         },
         [&] {
             EXPECT_EQ(test_cpu_sr(), 0x271Fu);
             EXPECT_EQ(s.pc, 0x5000u);
             EXPECT_EQ(a[7], 0x3006u);
         },
         20},
        {"RTE to user mode switches to the user stack",
         {0x4E73},
         [&] {
             a[7] = 0x3000;
             // The popped status word 0x0015 has the supervisor bit clear, so A7 is loaded from
             // this entry, while the supervisor pointer, now 6 bytes past the start of the frame,
             // goes to entry 1.
             s.stack_ptr_bank[0] = 0x7000;
             test_bus_poke16(0x3000, 0x0015);
             test_bus_poke32(0x3002, 0x5000);
         },
         [&] {
             EXPECT_EQ(test_cpu_sr(), 0x0015u);
             EXPECT_EQ(a[7], 0x7000u);
             EXPECT_EQ(s.stack_ptr_bank[1], 0x3006u);
             EXPECT_EQ(s.pc, 0x5000u);
         },
         20},
        {"TRAP #15 enters vector 47",
         {0x4E4F},
         [] {},
         [&] {
             EXPECT_EQ(s.pc, test_vector_target(47));
             // The frame holds the status word at A7 and the PC at A7 + 2. TRAP vectors start at
             // 32, so #15 gives 47.
             EXPECT_EQ(test_bus_peek32(a[7] + 2), c + 2);
         },
         34},
        {"TRAPV with V clear", {0x4E76}, [] {}, [&] { EXPECT_EQ(s.pc, c + 2); }, 4},
        {"TRAPV with V set",
         {0x4E76},
         [&] { s.flag_v = 2; },
         [&] { EXPECT_EQ(s.pc, test_vector_target(7)); },
         34},
        {"CHK.W -1 traps with N set",
         {0x4181},
         [&] {
             // D1 is the bound and D0 the checked value, whose low word is signed: 0xFFFF is -1,
             // below zero. Z and C are set beforehand to show that the trap leaves them alone.
             d[0] = 0xFFFF;
             d[1] = 10;
             s.flag_nz = 0;
             s.flag_c = 1;
         },
         [&] {
             EXPECT_EQ(s.pc, test_vector_target(6));
             EXPECT_EQ(test_ccr(), CCR_N | CCR_Z | CCR_C);
         },
         40},
        {"CHK.W above the bound traps with N clear",
         {0x4181},
         [&] {
             d[0] = 11;
             d[1] = 10;
             // N starts set, so the check shows that this trap clears it.
             s.flag_n = 8;
         },
         [&] {
             EXPECT_EQ(s.pc, test_vector_target(6));
             EXPECT_EQ(test_ccr(), 0u);
         },
         40},
        {"CHK.W at the bound does not trap",
         {0x4181},
         [&] {
             // The bound itself is in range, and without a trap N stays as it was.
             d[0] = 10;
             d[1] = 10;
             s.flag_n = 8;
         },
         [&] {
             EXPECT_EQ(s.pc, c + 2);
             EXPECT_EQ(test_ccr(), CCR_N);
         },
         10},
        {"CHK.L is a 68020 form", {0x4101}, [] {}, [&] { EXPECT_EQ(s.pc, test_vector_target(4)); }, 34},
        {"RESET in supervisor mode", {0x4E70}, [] {}, [&] { EXPECT_EQ(s.pc, c + 2); }, 132},
        {"RESET in user mode",
         {0x4E70},
         [&] { m68k_set_sr(0x0000); },
         [&] { EXPECT_EQ(s.pc, test_vector_target(8)); },
         34},
        {"STOP in user mode reads its word first",
         {0x4E72, 0x2700},
         [&] { m68k_set_sr(0x0000); },
         [&] {
             EXPECT_EQ(s.pc, test_vector_target(8));
             // The saved PC is past both words, since the immediate word is fetched before the
             // exception is taken.
             EXPECT_EQ(test_bus_peek32(a[7] + 2), c + 4);
         },
         34},
    });
}

TEST(ProgramControl, StopEndsTheSlice)
{
    test_cpu_setup();
    test_cpu_code({0x4E72, 0x2000, 0x4E71, 0x4E71});
    // STOP uses up the rest of the slice, so all 1000 cycles are reported although the NOPs have
    // not run.
    EXPECT_EQ(m68k_run_slice(1000), 1000);
    EXPECT_EQ(m68k_state.pc, TEST_CODE + 4);
    EXPECT_EQ(m68k_state.stop_latch, 1u);
    // The mask comes from the status word 0x2000 that STOP loads.
    EXPECT_EQ(m68k_state.irq_mask, 0u);
    // The stop does not outlast its slice: the next call goes on with the NOP, and even a budget
    // of 0 runs that one instruction for 4 cycles.
    EXPECT_EQ(m68k_run_slice(0), 4);
    EXPECT_EQ(m68k_state.pc, TEST_CODE + 6);
}

}  // namespace
