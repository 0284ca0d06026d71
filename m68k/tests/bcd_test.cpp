// ABCD, SBCD and NBCD through the opcode table.
#include "instruction_case.h"

namespace {

// Checks decimal add, subtract and negate: results, flags, cycles, address steps and illegal
// encodings. The register test walks a table of rows, loading D0, D1 and the flags of the shared
// m68k_state, stepping once and comparing; the memory cases go through run_instruction_cases.
// Operands are packed decimal, so 0x38 stands for 38, and the NBCD rows use D1 alone, as 0 - D1 -
// X.
struct decimal_case {
    const char* name;
    uint16_t opcode;  // a register form: D1 the destination, D0 the source
    uint8_t source, destination;
    bool x_in;
    uint8_t result;
    // Expected in both X and C, which the decimal instructions set alike.
    bool carry;
    bool z_cleared;  // else Z keeps the value it had (set here)
};

// N and V are set beforehand: no decimal instruction may touch them.
TEST(Decimal, RegisterResultsAndFlags)
{
    const decimal_case cases[] = {
        {"ABCD 0x38 + 0x45", 0xC300, 0x45, 0x38, false, 0x83, false, true},
        {"ABCD 0x99 + 0x01 carries", 0xC300, 0x01, 0x99, false, 0x00, true, false},
        {"ABCD 0x99 + 0x99 + X", 0xC300, 0x99, 0x99, true, 0x99, true, true},
        {"SBCD 0x23 - 0x15", 0x8300, 0x15, 0x23, false, 0x08, false, true},
        {"SBCD 0x00 - 0x01 borrows", 0x8300, 0x01, 0x00, false, 0x99, true, true},
        {"SBCD 0x50 - 0x49 - X", 0x8300, 0x49, 0x50, true, 0x00, false, false},
        {"NBCD 0x01", 0x4801, 0, 0x01, false, 0x99, true, true},
        {"NBCD 0x10", 0x4801, 0, 0x10, false, 0x90, true, true},
        {"NBCD 0x00 writes nothing", 0x4801, 0, 0x00, false, 0x00, false, false},
        {"NBCD 0x99 with X", 0x4801, 0, 0x99, true, 0x00, true, false},
        {"NBCD 0xFF with X leaves it", 0x4801, 0, 0xFF, true, 0xFF, false, false},
        {"NBCD 0xA0", 0x4801, 0, 0xA0, false, 0x00, true, false},
    };
    auto& s = m68k_state;
    for (const decimal_case& c : cases) {
        SCOPED_TRACE(c.name);
        test_cpu_setup();
        test_cpu_code({c.opcode});
        // The filler in the upper 24 bits of D1 must survive, since only the low byte takes part.
        s.data_reg[0] = 0xAAAAAA00u | c.source;
        s.data_reg[1] = 0x55555500u | c.destination;
        s.flag_x = c.x_in;
        // Zero in flag_nz means Z set. A zero result must leave it, so 0x99 + 0x01 ends with Z and
        // carry both set; a non-zero result must clear it.
        s.flag_nz = 0;
        s.flag_n = 1;
        s.flag_v = 1;
        EXPECT_EQ(test_cpu_step(), 6);
        EXPECT_EQ(s.data_reg[1], 0x55555500u | c.result);
        const uint32_t expected =
            (c.carry ? CCR_X | CCR_C : 0) | (c.z_cleared ? 0 : CCR_Z) | CCR_N | CCR_V;
        EXPECT_EQ(test_ccr(), expected);
    }
}

TEST(Decimal, MemoryForms)
{
    auto& s = m68k_state;
    auto& a = s.addr_reg;
    run_instruction_cases({
        {"ABCD -(A7),-(A0) steps A7 by 2, A0 by 1",
         {0xC10F},
         [&] {
             a[7] = 0x3002;
             a[0] = 0x4001;
             test_bus_poke8(0x3000, 0x12);
             test_bus_poke8(0x4000, 0x34);
         },
         [&] {
             EXPECT_EQ(a[7], 0x3000u);
             EXPECT_EQ(a[0], 0x4000u);
             EXPECT_EQ(test_bus_peek8(0x4000), 0x46);
         },
         18},
        {"SBCD -(A2),-(A2) lowers it twice",
         {0x850A},
         [&] {
             // The first step reads the source 01 at 0x3001, the second the destination 10 at
             // 0x3000: 10 - 1 is 09. Swapped operands would give 91 with a borrow.
             a[2] = 0x3002;
             test_bus_poke8(0x3001, 0x01);
             test_bus_poke8(0x3000, 0x10);
         },
         [&] {
             EXPECT_EQ(a[2], 0x3000u);
             EXPECT_EQ(test_bus_peek8(0x3000), 0x09);
         },
         18},
        {"NBCD -(A7) steps by 2",
         {0x4827},
         [&] {
             a[7] = 0x3002;
             test_bus_poke8(0x3000, 0x01);
         },
         [&] {
             EXPECT_EQ(a[7], 0x3000u);
             EXPECT_EQ(test_bus_peek8(0x3000), 0x99);
         },
         14},
        {"NBCD (A3)+ steps by 1",
         {0x481B},
         [&] { a[3] = 0x3000; },
         [&] { EXPECT_EQ(a[3], 0x3001u); },
         12},
        {"NBCD abs.L",
         {0x4839, 0x0000, 0x3000},
         [&] { test_bus_poke8(0x3000, 0x25); },
         [&] { EXPECT_EQ(test_bus_peek8(0x3000), 0x75); },
         20},
    });
}

// In a register, a skipped store and a store of 0 look the same, so this test looks for a write on
// the bus. It needs X clear and a zero byte at 0x3000.
TEST(Decimal, NbcdOfZeroWritesNothing)
{
    test_cpu_setup();
    test_cpu_code({0x4810});  // NBCD (A0)
    m68k_state.addr_reg[0] = 0x3000;
    test_bus_set_logging(true);
    test_cpu_step();
    for (const bus_access& e : test_bus_log())
        EXPECT_NE(e.kind, bus_access_kind::write_byte);
}

TEST(Decimal, IllegalForms)
{
    // NBCD d16(PC), d8(PC,Xn) and #imm have no entry.
    for (uint16_t op : {0x483A, 0x483B, 0x483C}) {
        SCOPED_TRACE(op);
        test_cpu_setup();
        test_cpu_code({op});
        // 34 cycles is the cost of the illegal instruction exception, which leaves the PC at the
        // target of vector 4.
        EXPECT_EQ(test_cpu_step(), 34);
        EXPECT_EQ(m68k_state.pc, test_vector_target(4));
    }
}

}  // namespace
