// The bit-field instructions, which this core runs, and BKPT.
#include "instruction_case.h"

namespace {

// The extension word: destination/source register, offset and width, each
// immediate or in a register.
constexpr uint16_t ext(uint32_t reg, uint32_t offset, uint32_t width)
{
    // Register in bits 12-14, offset in bits 6-10, width in bits 0-4, so ext(1, 4, 8) is 0x1108. A
    // width of 32 is passed as 0; 32 itself would set the WIDTH_REG bit.
    return uint16_t(reg << 12 | offset << 6 | width);
}
// With one of these set, the matching field holds a data register number: ext(1, 2, 3) with both
// takes the offset from D2 and the width from D3.
constexpr uint16_t OFFSET_REG = 0x800, WIDTH_REG = 0x20;

// Offsets count from the most significant bit, so {0:8} is the top byte, and a field that runs
// past the lowest bit goes on at the top. The last number of a case is its cost in cycles.
TEST(BitField, RegisterForms)
{
    auto& s = m68k_state;
    auto& d = s.data_reg;
    run_instruction_cases({
        {"BFEXTU D0{0:8},D1",
         {0xE9C0, ext(1, 0, 8)},
         [&] { d[0] = 0xA5000000; },
         [&] {
             EXPECT_EQ(d[1], 0xA5u);
             // N is the top bit of the field, not of D1, which is positive after the zero
             // extension.
             EXPECT_EQ(test_ccr(), CCR_N);
         },
         8},
        {"BFEXTS D0{0:8},D1",
         {0xEBC0, ext(1, 0, 8)},
         [&] { d[0] = 0xA5000000; },
         [&] {
             EXPECT_EQ(d[1], 0xFFFFFFA5u);
             EXPECT_EQ(test_ccr(), CCR_N);
         },
         8},
        {"BFEXTS D0{0:32},D1 keeps a full field",
         {0xEBC0, ext(1, 0, 0)},
         [&] { d[0] = 0x80000001; },
         [&] { EXPECT_EQ(d[1], 0x80000001u); },
         8},
        {"BFEXTU D0{28:8},D1 wraps around",
         {0xE9C0, ext(1, 28, 8)},
         [&] { d[0] = 0x0000000F; },
         [&] { EXPECT_EQ(d[1], 0xF0u); },
         8},
        {"BFEXTU D0{D2:D3},D1 takes offset mod 32, width mod 32",
         {0xE9C0, uint16_t(ext(1, 2, 3) | OFFSET_REG | WIDTH_REG)},
         [&] {
             d[0] = 0x0AB00000;
             // 36 mod 32 is 4 and 40 mod 32 is 8, so the field is the byte after the leading zero
             // digit.
             d[2] = 36;
             d[3] = 40;
         },
         [&] { EXPECT_EQ(d[1], 0xABu); },
         8},
        {"BFSET D0{4:8}, V and C kept",
         {0xEEC0, ext(0, 4, 8)},
         [&] {
             d[0] = 0;
             s.flag_v = s.flag_c = s.flag_x = 1;
         },
         [&] {
             EXPECT_EQ(d[0], 0x0FF00000u);
             // Z tells that the field was zero before its bits were set.
             EXPECT_EQ(test_ccr(), CCR_X | CCR_Z | CCR_V | CCR_C);
         },
         12},
        {"BFCLR D0{4:8}",
         {0xECC0, ext(0, 4, 8)},
         [&] { d[0] = 0xFFFFFFFF; },
         [&] {
             EXPECT_EQ(d[0], 0xF00FFFFFu);
             // N also stems from the old field, not from the zeros now in its place.
             EXPECT_EQ(test_ccr(), CCR_N);
         },
         12},
        {"BFCHG D0{4:8}",
         {0xEAC0, ext(0, 4, 8)},
         [&] { d[0] = 0x0F000000; },
         [&] { EXPECT_EQ(d[0], 0x00F00000u); },
         12},
        {"BFFFO D0{8:8},D1",
         {0xEDC0, ext(1, 8, 8)},
         [&] { d[0] = 0x00100000; },
         [&] { EXPECT_EQ(d[1], 11u); },
         18},
        {"BFFFO of an empty field gives offset + width",
         {0xEDC0, ext(1, 8, 8)},
         [&] { d[0] = 0xFF00FFFF; },
         [&] {
             // The search covers bits 8 to 15 only, so the ones on both sides are not found and
             // the result is 8 + 8. The 11 in the case above likewise counts from the top of the
             // register, not from the start of the field.
             EXPECT_EQ(d[1], 16u);
             EXPECT_EQ(test_ccr(), CCR_Z);
         },
         18},
        {"BFINS D1,D0{4:8}",
         {0xEFC0, ext(1, 4, 8)},
         [&] {
             d[0] = 0;
             // Only the low eight bits, 0xA5, go in; the 1 above them is dropped.
             d[1] = 0x1A5;
         },
         [&] {
             EXPECT_EQ(d[0], 0x0A500000u);
             EXPECT_EQ(test_ccr(), CCR_N);
         },
         10},
        {"BFINS D1,D0{28:8} wraps around",
         {0xEFC0, ext(1, 28, 8)},
         [&] {
             d[0] = 0x0FFFFFF0;
             // The 3 lands in the lowest digit and the C wraps to the highest.
             d[1] = 0x3C;
         },
         [&] { EXPECT_EQ(d[0], 0xCFFFFFF3u); },
         10},
        {"BFTST D0{0:0} tests all 32 bits",
         {0xE8C0, ext(0, 0, 0)},
         [&] { d[0] = 0x80000000; },
         [&] { EXPECT_EQ(test_ccr(), CCR_N); },
         6},
    });
}

// In memory a register offset is a signed bit count that may reach below the base address. The
// PC-relative case counts from its displacement word, the third word of the instruction, hence
// TEST_CODE + 4.
TEST(BitField, MemoryForms)
{
    auto& s = m68k_state;
    auto& d = s.data_reg;
    auto& a = s.addr_reg;
    run_instruction_cases({
        {"BFEXTU (A0){D2:8},D1 with a negative offset",
         {0xE9D0, uint16_t(ext(1, 2, 8) | OFFSET_REG)},
         [&] {
             a[0] = 0x3000;
             // -12 bits is two bytes down and four bits up: the field starts at bit 4 of 0x2FFE
             // and takes BC out of ABCD.
             d[2] = static_cast<uint32_t>(-12);
             test_bus_poke16(0x2FFE, 0xABCD);
         },
         [&] {
             EXPECT_EQ(d[1], 0xBCu);
             EXPECT_EQ(test_ccr(), CCR_N);
         },
         23},
        {"BFFFO (A0){D2:8},D1 adds the whole offset",
         {0xEDD0, uint16_t(ext(1, 2, 8) | OFFSET_REG)},
         [&] {
             a[0] = 0x3000;
             d[2] = static_cast<uint32_t>(-12);
             // The field is 0x03, whose first one is at bit 6; -12 + 6 gives -6.
             test_bus_poke16(0x2FFE, 0xA03F);
         },
         [&] { EXPECT_EQ(d[1], 0xFFFFFFFAu); },
         36},
        {"BFINS D1,(A0){20:32} spills into the fifth byte",
         {0xEFD0, ext(1, 20, 0)},
         [&] {
             a[0] = 0x3000;
             d[1] = 0x12345678;
             // Bit 20 is bit 4 of the byte at 0x3002, so 32 bits reach into 0x3006. The ones show
             // that the digits beside the field survive.
             for (uint32_t i = 0; i < 5; ++i)
                 test_bus_poke8(0x3002 + i, 0xFF);
         },
         [&] {
             EXPECT_EQ(test_bus_peek32(0x3002), 0xF1234567u);
             EXPECT_EQ(test_bus_peek8(0x3006), 0x8F);
             EXPECT_EQ(test_ccr(), 0u);
         },
         25},
        {"BFEXTS abs.L{0:16},D3",
         {0xEBF9, ext(3, 0, 16), 0x0000, 0x3000},
         [&] { test_bus_poke16(0x3000, 0x8001); },
         [&] { EXPECT_EQ(d[3], 0xFFFF8001u); },
         31},
        {"BFTST d16(PC){0:8}",
         {0xE8FA, ext(0, 0, 8), 0x0010},
         [&] { test_bus_poke8(TEST_CODE + 4 + 0x10, 0); },
         [&] { EXPECT_EQ(test_ccr(), CCR_Z); },
         25},
    });
}

// BFCHG (A0){4:32}: the byte at A0 + 4 is read before the long, and the
// long is written before that byte.
TEST(BitField, ChangingMemoryReadsTwiceAndWritesTheSpillLast)
{
    test_cpu_setup();
    test_cpu_code({0xEAD0, ext(0, 4, 0)});
    m68k_state.addr_reg[0] = 0x3000;
    // The field skips the leading 1 and ends after the 9: 0x23456789 turns into 0xDCBA9876, while
    // the 1 and the A stay.
    test_bus_load_words(0x3000, {0x1234, 0x5678, 0x9A00});
    test_bus_set_logging(true);
    EXPECT_EQ(test_cpu_step(), 28);
    using k = bus_access_kind;
    std::vector<bus_access> data;
    for (const bus_access& e : test_bus_log())
        if (e.address >= 0x3000 && e.address < 0x3006)
            data.push_back(e);
    // The first three reads cover the whole field; then the long and the spill byte are each read
    // again just before they are written.
    const std::vector<bus_access> expected = {
        {k::read_byte, 0x3004, 0x9A},    {k::read_word, 0x3000, 0x1234}, {k::read_word, 0x3002, 0x5678},
        {k::read_word, 0x3000, 0x1234},  {k::read_word, 0x3002, 0x5678}, {k::write_word, 0x3000, 0x1DCB},
        {k::write_word, 0x3002, 0xA987}, {k::read_byte, 0x3004, 0x9A},   {k::write_byte, 0x3004, 0x6A},
    };
    EXPECT_EQ(data, expected);
    EXPECT_EQ(test_ccr(), 0u);  // the field 0x23456789 before the change
}

// The PC-relative mode is legal for BFTST, which only reads, but not for BFCHG, which writes.
TEST(BitField, BreakpointAndIllegalModesTakeVector4)
{
    // BKPT #3; BFTST (A0)+; BFCHG d16(PC); BFEXTU #imm; BFSET -(A0).
    for (uint16_t op : {0x484B, 0xE8D8, 0xEAFA, 0xE9FC, 0xEEE0}) {
        SCOPED_TRACE(op);
        test_cpu_setup();
        test_cpu_code({op, 0x0000});
        EXPECT_EQ(test_cpu_step(), 34);
        EXPECT_EQ(m68k_state.pc, test_vector_target(4));
    }
}

}  // namespace
