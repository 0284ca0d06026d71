// AND, OR, EOR, NOT, the immediate, CCR and SR forms, TST, TAS, EXT, SWAP and
// EXG through the opcode table, on the flat test bus.
#include "m68k_ops.h"
#include "instruction_case.h"
#include "test_cpu.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The five condition code bits of SR. A check compares all five at once, so a flag left out of the
// expected value must read clear.
constexpr uint32_t X = 0x10, N = 0x8, Z = 0x4, V = 0x2, C = 0x1;

void run_cases(const std::vector<instruction_case>& cases) { run_instruction_cases(cases, true); }

// Reads the flags by way of the whole status register, so a case need not know how the core stores
// them. Cases about the storage itself look at the flag words in m68k_state instead.
uint32_t ccr() { return test_cpu_sr() & 0x1F; }

TEST(Logic, OperandForms)
{
    auto& s = m68k_state;
    run_cases({
        {"AND.B D1,D0 keeps the upper bits and X",
         {0xC001},
         [&] {
             // F0 & 0F is 0 in the byte, so Z is set while 123456 above it stays. V and C start
             // set to show that the AND clears them, and X starts set to show that it does not
             // touch it.
             s.data_reg[0] = 0x123456F0;
             s.data_reg[1] = 0x0F;
             s.flag_x = 1;
             s.flag_v = 1;
             s.flag_c = 1;
         },
         [&] {
             EXPECT_EQ(s.data_reg[0], 0x12345600u);
             EXPECT_EQ(ccr(), X | Z);
         },
         4},
        {"EOR.W D0,D0 clears the low word only",
         {0xB140},
         [&] { s.data_reg[0] = 0xABCD1234; },
         [&] {
             EXPECT_EQ(s.data_reg[0], 0xABCD0000u);
             EXPECT_EQ(ccr(), Z);
         },
         4},
        {"OR.L #$80000000,D3 stores N in place",
         {0x86BC, 0x8000, 0x0000},
         [] {},
         [&] {
             EXPECT_EQ(s.data_reg[3], 0x80000000u);
             // The N word holds the sign bit where it stands in the result, bit 31 for a long, not
             // 0 or 1. Code that reads it must test for nonzero.
             EXPECT_EQ(s.flag_n, 0x80000000u);
             EXPECT_EQ(ccr(), N);
         },
         16},
        {"AND.L (A0),D1",
         {0xC290},
         [&] {
             s.addr_reg[0] = 0x2000;
             test_bus_poke32(0x2000, 0xFF00FF00);
             s.data_reg[1] = 0x0F0F0F0F;
         },
         [&] { EXPECT_EQ(s.data_reg[1], 0x0F000F00u); },
         14},
        {"ANDI.L #imm,D2 costs 14",
         {0x0282, 0xFFFF, 0x0000},
         [&] { s.data_reg[2] = 0x12345678; },
         [&] { EXPECT_EQ(s.data_reg[2], 0x12340000u); },
         14},
        {"ORI.L #imm,D2 costs 16",
         {0x0082, 0x0000, 0x00FF},
         [&] { s.data_reg[2] = 0x12345600; },
         [&] { EXPECT_EQ(s.data_reg[2], 0x123456FFu); },
         16},
        {"EORI.B #$FF,D4 keeps the upper bits",
         {0x0A04, 0x00FF},
         [&] { s.data_reg[4] = 0xAAAAAA0F; },
         [&] {
             EXPECT_EQ(s.data_reg[4], 0xAAAAAAF0u);
             EXPECT_EQ(ccr(), N);
         },
         8},
        {"EOR.L D0,d8(A1,D2.W) writes back to the same address",
         {0xB1B1, 0x2004},
         [&] {
             // The index is D2.W, so only 0010 counts: 3000 + 10 + 4 = 3014. The FFFF in the upper
             // half of D2 would send a long index to another address.
             s.addr_reg[1] = 0x3000;
             s.data_reg[2] = 0xFFFF0010;
             s.data_reg[0] = 0xFFFFFFFF;
             test_bus_poke32(0x3014, 0x0000FFFF);
         },
         [&] {
             EXPECT_EQ(test_bus_peek32(0x3014), 0xFFFF0000u);
             EXPECT_EQ(ccr(), N);
         },
         26},
        {"ORI.W #imm,d16(A2): immediate before displacement",
         {0x006A, 0x8001, 0x0010},
         [&] {
             // The immediate 8001 is the first extension word and the displacement 0010 the
             // second: 0100 | 8001 = 8101 at 4010. Reading them in the other order would change
             // both the address and the operand.
             s.addr_reg[2] = 0x4000;
             test_bus_poke16(0x4010, 0x0100);
         },
         [&] {
             EXPECT_EQ(test_bus_peek16(0x4010), 0x8101);
             EXPECT_EQ(ccr(), N);
         },
         20},
        {"NOT.B -(A7) steps A7 by 2",
         {0x4627},
         [&] {
             // A byte access through A7 moves it by 2, which keeps the stack pointer even, so the
             // byte lies at 1FFE and not at 1FFF.
             s.addr_reg[7] = 0x2000;
             test_bus_poke8(0x1FFE, 0x0F);
         },
         [&] {
             EXPECT_EQ(s.addr_reg[7], 0x1FFEu);
             EXPECT_EQ(test_bus_peek8(0x1FFE), 0xF0);
         },
         14},
        {"NOT.L D5",
         {0x4685},
         [&] { s.data_reg[5] = 0xFFFFFFFF; },
         [&] {
             EXPECT_EQ(s.data_reg[5], 0u);
             EXPECT_EQ(ccr(), Z);
         },
         6},
        {"ANDI.B #1,-(A7) steps A7 by 2",
         {0x0227, 0x0001},
         [&] {
             // The step by 2 must also hold for the immediate form, where one address serves the
             // read and the write back: FF & 01 leaves 01 at 1FFE.
             s.addr_reg[7] = 0x2000;
             test_bus_poke8(0x1FFE, 0xFF);
         },
         [&] {
             EXPECT_EQ(s.addr_reg[7], 0x1FFEu);
             EXPECT_EQ(test_bus_peek8(0x1FFE), 0x01);
         },
         18},
        {"AND.B (A7)+,D0 steps A7 by 2",
         {0xC01F},
         [&] {
             s.addr_reg[7] = 0x2000;
             s.data_reg[0] = 0xFF;
             test_bus_poke8(0x2000, 0x81);
         },
         [&] {
             EXPECT_EQ(s.addr_reg[7], 0x2002u);
             EXPECT_EQ(s.data_reg[0], 0x81u);
             // For a byte the sign bit in place is 80, from FF & 81 = 81.
             EXPECT_EQ(s.flag_n, 0x80u);
         },
         8},
        {"AND.B (A3)+,D0 steps A3 by 1",
         {0xC01B},
         [&] { s.addr_reg[3] = 0x2000; },
         [&] { EXPECT_EQ(s.addr_reg[3], 0x2001u); },
         8},
        {"TST.L abs.L writes nothing",
         {0x4AB9, 0x0000, 0x2000},
         [&] {
             // The long is negative, so N is set. C starts set and must be cleared, while X must
             // survive.
             test_bus_poke32(0x2000, 0x80000000);
             s.flag_x = 1;
             s.flag_c = 1;
         },
         [&] {
             EXPECT_EQ(ccr(), X | N);
             EXPECT_EQ(test_bus_peek32(0x2000), 0x80000000u);
         },
         20},
        {"TAS (A0) of 0: Z, then bit 7 set",
         {0x4AD0},
         [&] { s.addr_reg[0] = 0x2000; },
         [&] {
             // The flags come from the byte as it was read, 0, and not from the 80 written back;
             // otherwise N would be set here in place of Z.
             EXPECT_EQ(test_bus_peek8(0x2000), 0x80);
             EXPECT_EQ(ccr(), Z);
         },
         18},
        {"TAS D0 of $FF: N, D0 unchanged",
         {0x4AC0},
         [&] { s.data_reg[0] = 0x123456FF; },
         [&] {
             EXPECT_EQ(s.data_reg[0], 0x123456FFu);
             EXPECT_EQ(ccr(), N);
         },
         4},
        {"TAS D1 sets only bit 7",
         {0x4AC1},
         [&] { s.data_reg[1] = 0xFFFFFF01; },
         [&] {
             // 01 | 80 = 81 in the low byte. The old value 01 is neither zero nor negative, so no
             // flag is set although the result has bit 7 on.
             EXPECT_EQ(s.data_reg[1], 0xFFFFFF81u);
             EXPECT_EQ(ccr(), 0u);
         },
         4},
    });
}

TEST(Logic, ExtendSwapExchange)
{
    auto& s = m68k_state;
    run_cases({
        {"EXT.W D0",
         {0x4880},
         [&] { s.data_reg[0] = 0x12340080; },
         [&] {
             // Byte 80 extends to FF80 in the low word only, so 1234 stays in the upper half. N
             // then sits at bit 15, the sign bit of the word.
             EXPECT_EQ(s.data_reg[0], 0x1234FF80u);
             EXPECT_EQ(s.flag_n, 0x8000u);
         },
         4},
        {"EXT.W D0 of a positive byte",
         {0x4880},
         [&] { s.data_reg[0] = 0x1234FF00; },
         [&] {
             // The low byte is 00, so the FF above it is overwritten with zeros and Z is set from
             // the word, although the whole register is not zero.
             EXPECT_EQ(s.data_reg[0], 0x12340000u);
             EXPECT_EQ(ccr(), Z);
         },
         4},
        {"EXT.L D0",
         {0x48C0},
         [&] { s.data_reg[0] = 0x00008000; },
         [&] {
             EXPECT_EQ(s.data_reg[0], 0xFFFF8000u);
             EXPECT_EQ(s.flag_n, 0x80000000u);
         },
         4},
        {"SWAP D0",
         {0x4840},
         [&] {
             // V and C start set because SWAP clears them. N and Z come from the full 32-bit
             // result: 56781234 has bit 31 clear and is not zero.
             s.data_reg[0] = 0x12345678;
             s.flag_v = 1;
             s.flag_c = 1;
         },
         [&] {
             EXPECT_EQ(s.data_reg[0], 0x56781234u);
             EXPECT_EQ(ccr(), 0u);
         },
         4},
        {"EXG D0,A1 changes no flag",
         {0xC189},
         [&] {
             s.data_reg[0] = 1;
             s.addr_reg[1] = 2;
             // All five flags start set, so an EXG that wrote any of them to zero would show.
             m68k_set_ccr(0x1F);
         },
         [&] {
             EXPECT_EQ(s.data_reg[0], 2u);
             EXPECT_EQ(s.addr_reg[1], 1u);
             EXPECT_EQ(ccr(), 0x1Fu);
         },
         6},
        {"EXG D1,D2",
         {0xC342},
         [&] {
             // Data with data, address with address, and data with address are separate encodings
             // of EXG, so each has its own case.
             s.data_reg[1] = 1;
             s.data_reg[2] = 2;
         },
         [&] {
             EXPECT_EQ(s.data_reg[1], 2u);
             EXPECT_EQ(s.data_reg[2], 1u);
         },
         6},
        {"EXG A3,A4",
         {0xC74C},
         [&] {
             s.addr_reg[3] = 3;
             s.addr_reg[4] = 4;
         },
         [&] {
             EXPECT_EQ(s.addr_reg[3], 4u);
             EXPECT_EQ(s.addr_reg[4], 3u);
         },
         6},
    });
}

TEST(Logic, StatusRegisterForms)
{
    auto& s = m68k_state;
    run_cases({
        {"ANDI #0,CCR clears all five",
         {0x023C, 0x0000},
         [&] { m68k_set_ccr(0x1F); },
         [&] {
             EXPECT_EQ(ccr(), 0u);
             // The word behind Z is inverted: zero means that Z is set. Clearing Z through CCR
             // therefore has to store something nonzero, here 1.
             EXPECT_EQ(s.flag_nz, 1u);
             // The upper byte keeps supervisor mode and mask 7, since the CCR form reaches only
             // the low byte.
             EXPECT_EQ(test_cpu_sr(), 0x2700u);
         },
         20},
        {"ORI #$FF00,CCR changes nothing",
         {0x003C, 0xFF00},
         [&] { m68k_set_ccr(0x0A); },
         [&] { EXPECT_EQ(test_cpu_sr(), 0x270Au); },
         20},
        {"EORI #4,CCR toggles Z",
         {0x0A3C, 0x0004},
         [&] { m68k_set_ccr(0x15); },
         [&] { EXPECT_EQ(ccr(), X | C); },
         20},
        {"ORI #$0700,SR raises the mask",
         {0x007C, 0x0700},
         [&] { m68k_set_sr(0x2000); },
         [&] {
             EXPECT_EQ(s.irq_mask, 7u);
             EXPECT_EQ(test_cpu_sr(), 0x2700u);
         },
         20},
        {"ANDI #$DFFF,SR switches to the user stack",
         {0x027C, 0xDFFF},
         [&] { s.stack_ptr_bank[0] = 0x5000; },
         [&] {
             // 2700 & DFFF clears the S bit. The running A7 must be saved to the supervisor bank,
             // entry 1, before A7 is loaded from the user bank, entry 0, or the supervisor stack
             // pointer would be lost.
             EXPECT_EQ(s.flag_s, 0u);
             EXPECT_EQ(s.addr_reg[7], 0x5000u);
             EXPECT_EQ(s.stack_ptr_bank[1], TEST_SSP);
         },
         20},
        {"EORI #$001F,SR flips the condition codes",
         {0x0A7C, 0x001F},
         [&] { m68k_set_ccr(0x05); },
         [&] { EXPECT_EQ(test_cpu_sr(), 0x271Au); },
         20},
    });
}

TEST(Logic, StatusRegisterFormsInUserModeAreViolations)
{
    auto& s = m68k_state;
    for (uint16_t op : {0x007C, 0x027C, 0x0A7C}) {
        SCOPED_TRACE(op);
        test_cpu_setup();
        test_cpu_code({op, 0x0700});
        // User mode, mask 0, with X, Z and C set. If the instruction ran after all, ORI or EORI
        // with 0700 would raise the mask and ANDI would clear the flags, so the two checks below
        // cover all three.
        m68k_set_sr(0x0015);
        EXPECT_EQ(test_cpu_step(), 34);
        EXPECT_EQ(s.pc, test_vector_target(M68K_VEC_PRIVILEGE));
        EXPECT_EQ(s.irq_mask, 0u);
        EXPECT_EQ(ccr(), X | Z | C);
        // The immediate word was fetched before the test.
        EXPECT_EQ(test_bus_peek32(TEST_SSP - 4), TEST_CODE + 4);
        // The six-byte frame goes on the supervisor stack, with SR at its low end and the pc above
        // it. The stacked SR is the user-mode value from before the entry.
        EXPECT_EQ(test_bus_peek16(TEST_SSP - 6), 0x0015);
    }
}

TEST(Logic, PatternsWithoutHandlerOrOnlyOnLaterModelsAreIllegal)
{
    // TST.W A0, TST.B d16(PC), TST.L #imm, TST.L d8(PC,Xn) (68020 forms);
    // TST.B A0, AND.B A0,D0, ORI.L #,#, ANDI #,#, EORI #,#, NOT.B #, TAS A0,
    // NOT.W d16(PC), AND.L D1,D0 in the Dn,<ea> direction, EOR.B D0,d16(PC).
    for (uint16_t op : {0x4A48, 0x4A3A, 0x4ABC, 0x4ABB, 0x4A08, 0xC008, 0x00BC, 0x02BC, 0x0ABC, 0x463C,
                        0x4AC8, 0x467A, 0xC380, 0xB13A}) {
        SCOPED_TRACE(op);
        // Set up afresh for each opcode, because the frame pushed by the one before leaves A7
        // lower and the check below reads the frame relative to TEST_SSP.
        test_cpu_setup();
        test_cpu_code({op, 0x1234, 0x5678});
        m68k_state.data_reg[0] = 0x11;
        EXPECT_EQ(test_cpu_step(), 34);
        EXPECT_EQ(m68k_state.pc, test_vector_target(M68K_VEC_ILLEGAL));
        // The exception is entered with pc past the opcode word only.
        EXPECT_EQ(test_bus_peek32(TEST_SSP - 4), TEST_CODE + 2);
        EXPECT_EQ(m68k_state.data_reg[0], 0x11u);
    }
}

TEST(Logic, OddWordOperandRaisesTwiceAndCompletes)
{
    auto& s = m68k_state;
    test_cpu_setup();
    // AND.W D0,(A0) with A0 odd: the read and the write each raise vector 3.
    test_cpu_code({0xC150});
    // The word at 2001 is FF0F, and FF0F & 0FF0 = 0F00. The access goes through in spite of the
    // exceptions, so 0F and 00 end up in the two bytes.
    s.addr_reg[0] = 0x2001;
    s.data_reg[0] = 0x0FF0;
    test_bus_poke8(0x2001, 0xFF);
    test_bus_poke8(0x2002, 0x0F);
    // Two address errors at 50 cycles each, and then the 12 of the AND.W itself, which still runs
    // to its end.
    EXPECT_EQ(test_cpu_step(), 50 + 50 + 12);
    EXPECT_EQ(s.pc, test_vector_target(M68K_VEC_ADDRESS_ERROR));
    // Two six-byte frames, one for the read and one for the write.
    EXPECT_EQ(s.addr_reg[7], TEST_SSP - 12);
    EXPECT_EQ(test_bus_peek8(0x2001), 0x0F);
    EXPECT_EQ(test_bus_peek8(0x2002), 0x00);
    EXPECT_EQ(ccr(), 0u);
}

}  // namespace
