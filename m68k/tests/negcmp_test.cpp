// NEG, NEGX, CLR, CMP, CMPA, CMPI and CMPM through the opcode table.
#include "instruction_case.h"

namespace {

// Checks negate, clear and compare for results, condition codes, address steps and cycles. The
// rows here go through run_instruction_cases; the tests after it look at bus accesses, odd
// addresses and opcodes with no valid form. A condition code is often preset to the opposite of
// what is expected, so that a flag left untouched by mistake shows up. In these presets a flag_nz
// of 0 means Z set and a nonzero value means Z clear.
TEST(NegateClearCompare, Forms)
{
    auto& s = m68k_state;
    auto& d = s.data_reg;
    auto& a = s.addr_reg;
    run_instruction_cases({
        {"NEG.B of 0x80 overflows",
         {0x4400},
         [&] {
             // 0 - 0x80 is 0x80 again in eight bits, because +128 does not fit: hence V, along
             // with the borrow in X and C. Bits 31-8 stay.
             d[0] = 0x12345680;
             s.flag_nz = 0;
         },
         [&] {
             EXPECT_EQ(d[0], 0x12345680u);
             EXPECT_EQ(test_ccr(), CCR_X | CCR_N | CCR_V | CCR_C);
         },
         4},
        {"NEG.W of 0 sets Z only",
         {0x4440},
         [&] {
             d[0] = 0xABCD0000;
             // Negating 0 borrows nothing, so X and C, set here, both have to be cleared.
             s.flag_x = s.flag_c = 1;
         },
         [&] {
             EXPECT_EQ(d[0], 0xABCD0000u);
             EXPECT_EQ(test_ccr(), CCR_Z);
         },
         4},
        {"NEG.W d16(A1)",
         {0x4469, 0x0010},
         [&] {
             a[1] = 0x3000;
             test_bus_poke16(0x3010, 1);
         },
         [&] {
             EXPECT_EQ(test_bus_peek16(0x3010), 0xFFFF);
             // 0 - 1 borrows and gives 0xFFFF, which sets N, X and C without signed overflow.
             EXPECT_EQ(test_ccr(), CCR_X | CCR_N | CCR_C);
         },
         16},
        {"NEG.L (A7)+ steps by 4",
         {0x449F},
         [&] {
             a[7] = 0x3000;
             test_bus_poke32(0x3000, 2);
         },
         [&] {
             EXPECT_EQ(test_bus_peek32(0x3000), 0xFFFFFFFEu);
             EXPECT_EQ(a[7], 0x3004u);
         },
         20},
        {"NEGX.B of 0 with X set",
         {0x4000},
         [&] { s.flag_x = 1; },
         [&] {
             // NEGX subtracts X as well: 0 - 0 - 1 = 0xFF, with a borrow.
             EXPECT_EQ(d[0] & 0xFF, 0xFFu);
             EXPECT_EQ(test_ccr(), CCR_X | CCR_N | CCR_C);
         },
         4},
        {"NEGX.B of 0 with X clear leaves Z",
         {0x4000},
         [&] {
             s.flag_c = 1;
             // Starts with Z clear. The result is 0, yet NEGX only ever clears Z, so that after a
             // multi-word negation Z tells whether all parts were 0.
             s.flag_nz = 1;
         },
         [&] { EXPECT_EQ(test_ccr(), 0u); },
         4},
        {"NEGX.L of -1 with X set gives 0, Z kept set",
         {0x4080},
         [&] {
             // 0 - 0xFFFFFFFF - 1 comes to 0 in 32 bits but still borrows, so X and C are set
             // while the Z set beforehand stays.
             d[0] = 0xFFFFFFFF;
             s.flag_x = 1;
             s.flag_nz = 0;
         },
         [&] {
             EXPECT_EQ(d[0], 0u);
             EXPECT_EQ(test_ccr(), CCR_X | CCR_Z | CCR_C);
         },
         6},
        {"NEGX.B -(A7) steps A7 by 2",
         {0x4027},
         [&] {
             // Even for a byte, A7 steps by 2 to stay even. X is clear here, so the byte 1 becomes
             // 0xFF.
             a[7] = 0x3002;
             test_bus_poke8(0x3000, 1);
         },
         [&] {
             EXPECT_EQ(a[7], 0x3000u);
             EXPECT_EQ(test_bus_peek8(0x3000), 0xFF);
         },
         14},
        {"CLR.B D0 keeps bits 31-8 and X",
         {0x4200},
         [&] {
             d[0] = 0x123456FF;
             // With all of these set beforehand, the check shows CLR clearing N, V and C, setting
             // Z and leaving X.
             s.flag_x = s.flag_n = s.flag_v = s.flag_c = 1;
         },
         [&] {
             EXPECT_EQ(d[0], 0x12345600u);
             EXPECT_EQ(test_ccr(), CCR_X | CCR_Z);
         },
         4},
        {"CLR.L -(A0)",
         {0x42A0},
         [&] {
             a[0] = 0x3004;
             test_bus_poke32(0x3000, 0xFFFFFFFF);
         },
         [&] {
             EXPECT_EQ(test_bus_peek32(0x3000), 0u);
             EXPECT_EQ(a[0], 0x3000u);
         },
         22},
        {"CLR.L D1", {0x4281}, [&] { d[1] = 0xFFFFFFFF; }, [&] { EXPECT_EQ(d[1], 0u); }, 6},
        {"CMP.B D0,D1 keeps X and writes nothing",
         {0xB200},
         [&] {
             d[0] = 1;
             d[1] = 0;
             // The borrow of 0 - 1 goes to C only. X stays 0, unlike after NEG.
             s.flag_x = 0;
         },
         [&] {
             EXPECT_EQ(d[1], 0u);
             EXPECT_EQ(test_ccr(), CCR_N | CCR_C);
         },
         4},
        {"CMP.W equal low words sets Z",
         {0xB240},
         [&] {
             // The upper words differ on purpose: only the low words are compared, and X stays
             // set.
             d[0] = 0x11117777;
             d[1] = 0x22227777;
             s.flag_x = 1;
         },
         [&] { EXPECT_EQ(test_ccr(), CCR_X | CCR_Z); },
         4},
        {"CMP.W A0,D0 compares the low word",
         {0xB048},
         [&] {
             // The low word 0x8000 is -32768, so 32767 - (-32768) = 65535 overflows a signed word
             // and gives N and V. Unsigned, 0x7FFF is below 0x8000, hence C.
             a[0] = 0x00018000;
             d[0] = 0x7FFF;
         },
         [&] { EXPECT_EQ(test_ccr(), CCR_N | CCR_V | CCR_C); },
         4},
        {"CMP.L #imm,D0",
         {0xB0BC, 0x8000, 0x0000},
         [&] { d[0] = 0; },
         [&] { EXPECT_EQ(test_ccr(), CCR_N | CCR_V | CCR_C); },
         14},
        {"CMPA.W #$FFFF,A0 sign-extends the source",
         {0xB0FC, 0xFFFF},
         [&] { a[0] = 0xFFFFFFFF; },
         [&] { EXPECT_EQ(test_ccr(), CCR_Z); },
         10},
        {"CMPA.W #$FFFF,A0 against 0x0000FFFF borrows",
         {0xB0FC, 0xFFFF},
         [&] { a[0] = 0x0000FFFF; },
         [&] { EXPECT_EQ(test_ccr(), CCR_C); },
         10},
        {"CMPA.W (A0)+,A1 steps by 2",
         {0xB2D8},
         [&] { a[0] = 0x3000; },
         [&] { EXPECT_EQ(a[0], 0x3002u); },
         10},
        {"CMPA.L D0,A0",
         {0xB1C0},
         [&] {
             d[0] = 5;
             a[0] = 5;
         },
         [&] { EXPECT_EQ(test_ccr(), CCR_Z); },
         6},
        {"CMPI.B #imm,abs.L",
         {0x0C39, 0x0042, 0x0000, 0x3000},
         [&] { test_bus_poke8(0x3000, 0x42); },
         [&] { EXPECT_EQ(test_ccr(), CCR_Z); },
         20},
        {"CMPI.W takes the immediate before the displacement",
         {0x0C68, 0x1234, 0x0010},
         [&] {
             a[0] = 0x3000;
             test_bus_poke16(0x3010, 0x1234);
         },
         [&] {
             EXPECT_EQ(test_ccr(), CCR_Z);
             // Opcode, immediate and displacement make three words. Swapping the last two would
             // compare with 0x0010 at 0x4234.
             EXPECT_EQ(s.pc, TEST_CODE + 6);
         },
         16},
        {"CMPI.L #imm,D0",
         {0x0C80, 0x0000, 0x0001},
         [&] { d[0] = 2; },
         [&] { EXPECT_EQ(test_ccr(), 0u); },
         14},
        {"CMPM.B (A7)+,(A0)+",
         {0xB10F},
         [&] {
             a[7] = 0x3000;
             a[0] = 0x4000;
         },
         [&] {
             EXPECT_EQ(a[7], 0x3002u);
             // A byte step is 1 for A0 but 2 for A7. The next case swaps the two registers to
             // check the same rule on the destination side.
             EXPECT_EQ(a[0], 0x4001u);
             EXPECT_EQ(test_ccr(), CCR_Z);
         },
         12},
        {"CMPM.B (A0)+,(A7)+",
         {0xBF08},
         [&] {
             a[7] = 0x3000;
             a[0] = 0x4000;
         },
         [&] {
             EXPECT_EQ(a[7], 0x3002u);
             EXPECT_EQ(a[0], 0x4001u);
         },
         12},
        {"CMPM.W (A1)+,(A1)+: d at A1 + 2 minus s at A1",
         {0xB349},
         [&] {
             // The source 1 is read at 0x3000, A1 steps to 0x3002 and the destination 0 is read
             // there: 0 - 1 sets N and C. Reading in the other order would give 1 - 0 and no
             // flags.
             a[1] = 0x3000;
             test_bus_poke16(0x3000, 1);
             test_bus_poke16(0x3002, 0);
         },
         [&] {
             EXPECT_EQ(a[1], 0x3004u);
             EXPECT_EQ(test_ccr(), CCR_N | CCR_C);
         },
         12},
        {"CMPM.L",
         {0xB58B},
         [&] {
             a[3] = 0x3000;
             a[2] = 0x4000;
         },
         [&] {
             EXPECT_EQ(a[3], 0x3004u);
             EXPECT_EQ(a[2], 0x4004u);
         },
         20},
    });
}

TEST(NegateClearCompare, ClearWritesWithoutReading)
{
    test_cpu_setup();
    test_cpu_code({0x4250});  // CLR.W (A0)
    m68k_state.addr_reg[0] = 0x3000;
    test_bus_poke16(0x3000, 0xFFFF);
    test_bus_set_logging(true);
    test_cpu_step();
    std::vector<bus_access> data;
    // Keeps accesses to either byte of the operand, so a read of any size there would appear next
    // to the one expected write.
    for (const bus_access& e : test_bus_log())
        if (e.address == 0x3000 || e.address == 0x3001)
            data.push_back(e);
    EXPECT_EQ(data, (std::vector<bus_access>{{bus_access_kind::write_word, 0x3000, 0}}));
}

TEST(NegateClearCompare, OddOperandRaisesAddressErrorForReadAndWrite)
{
    test_cpu_setup();
    test_cpu_code({0x4450});  // NEG.W (A0)
    m68k_state.addr_reg[0] = 0x3001;
    test_bus_poke16(0x3001, 0x0001);
    test_cpu_step();
    // The read and the write back each raise an error, and the instruction still completes: 0 - 1
    // = 0xFFFF is stored at 0x3001.
    EXPECT_EQ(test_bus_address_errors(), 2u);
    EXPECT_EQ(test_bus_peek16(0x3001), 0xFFFF);
    EXPECT_EQ(m68k_state.pc, test_vector_target(3));
}

TEST(NegateClearCompare, IllegalForms)
{
    // CMPI.W #imm,d16(PC) takes vector 4 before its extension words; NEG.B A0,
    // CMP.B A0,D0, CLR with #imm and NEG to d16(PC) have no entry.
    for (uint16_t op : {0x0C7A, 0x0C3B, 0x0CBA, 0x4408, 0xB008, 0x427C, 0x447A}) {
        SCOPED_TRACE(op);
        test_cpu_setup();
        // The two words after the opcode stand ready as an immediate or displacement, so a handler
        // that fetched them would move pc beyond TEST_CODE + 2.
        test_cpu_code({op, 0x1234, 0x5678});
        exception_debug.store(1);
        debug_callback.store(&test_recording_callback);
        test_callback_answer = 0;  // cancel, to see where pc stood
        EXPECT_EQ(test_cpu_step(), 0);
        // Exactly one report is allowed for each opcode, so the list of codes has to start empty
        // on every pass.
        EXPECT_EQ(test_callback_codes, std::vector<int32_t>{DEBUG_CODE_EXCEPTION + 4});
        EXPECT_EQ(m68k_state.pc, TEST_CODE + 2);
    }
}

}  // namespace
