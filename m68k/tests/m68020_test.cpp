// The 68010 and 68020 forms, which take their exception on this core, and
// the number of entries each family in this group contributes.
#include "m68k_ops.h"
#include "test_cpu.h"

#include <gtest/gtest.h>

#include <set>

void m68k_ops_logic(m68k_opcode_sink& sink);
void m68k_ops_shift(m68k_opcode_sink& sink);
void m68k_ops_bit(m68k_opcode_sink& sink);
void m68k_ops_m68020(m68k_opcode_sink& sink);

namespace {

constexpr uint32_t FAMILY_CAPACITY = 512;

std::vector<m68k_opcode_entry> family_entries(void (*family)(m68k_opcode_sink&))
{
    std::vector<m68k_opcode_entry> entries(FAMILY_CAPACITY);
    m68k_opcode_sink sink{entries.data(), FAMILY_CAPACITY, 0};
    family(sink);
    EXPECT_LT(sink.count, FAMILY_CAPACITY) << "the family may not fit";
    entries.resize(sink.count);
    return entries;
}

TEST(FamilyEntries, EachFamilyHasOneEntryPerForm)
{
    // Logic: AND and OR 58 each, EOR 26, ANDI/ORI/EORI 28 each, NOT 26,
    // TST 37, TAS 10, EXT/SWAP/EXG 6. Shift: 48 register and 56 memory
    // forms. Bit: 85. Later-model forms: 174.
    EXPECT_EQ(family_entries(m68k_ops_logic).size(), 305u);
    EXPECT_EQ(family_entries(m68k_ops_shift).size(), 104u);
    EXPECT_EQ(family_entries(m68k_ops_bit).size(), 85u);
    EXPECT_EQ(family_entries(m68k_ops_m68020).size(), 174u);
}

// The opcodes the table gives to one of the family's handlers.
std::vector<uint32_t> opcodes_of(const std::set<m68k_handler>& handlers)
{
    std::vector<uint32_t> ops;
    for (uint32_t op = 0; op < 0x10000; ++op)
        if (handlers.count(opcode_table[op]))
            ops.push_back(op);
    return ops;
}

TEST(LaterModelForms, EveryOpcodeTakesItsExceptionAndChangesNothing)
{
    test_cpu_setup();
    auto& s = m68k_state;
    std::set<m68k_handler> handlers;
    for (const m68k_opcode_entry& e : family_entries(m68k_ops_m68020))
        handlers.insert(e.handler);
    uint32_t illegal = 0, line_f = 0;
    for (uint32_t op : opcodes_of(handlers)) {
        SCOPED_TRACE(op);
        test_cpu_code({static_cast<uint16_t>(op), 0x1111, 0x2222});
        s.addr_reg[7] = TEST_SSP;
        m68k_set_sr(0x2705);
        for (uint32_t r = 0; r < 7; ++r) {
            s.data_reg[r] = 0x100 + r;
            s.addr_reg[r] = 0x2000 + 4 * r;
        }
        const bool coprocessor = (op & 0xF000) == 0xF000;
        ASSERT_EQ(test_cpu_step(), coprocessor ? 4 : 34);
        ASSERT_EQ(s.pc, test_vector_target(coprocessor ? M68K_VEC_LINE_F : M68K_VEC_ILLEGAL));
        // No extension word was read: the frame holds the word after the opcode.
        ASSERT_EQ(test_bus_peek32(TEST_SSP - 4), TEST_CODE + 2);
        ASSERT_EQ(test_bus_peek16(TEST_SSP - 6), 0x2705);
        for (uint32_t r = 0; r < 7; ++r) {
            ASSERT_EQ(s.data_reg[r], 0x100 + r);
            ASSERT_EQ(s.addr_reg[r], 0x2000 + 4 * r);
        }
        ++(coprocessor ? line_f : illegal);
    }
    EXPECT_EQ(illegal, 853u);
    EXPECT_EQ(line_f, 2048u);
}

TEST(LaterModelForms, NamedFormsInUserModeToo)
{
    // MOVE CCR,D0, RTD, MOVEC both ways, TRAPF, TRAPT (never the trap of
    // vector 7), CAS2.W, EXTB.L D0, PACK D0,D1.
    for (uint16_t op :
         {0x42C0, 0x4E74, 0x4E7A, 0x4E7B, 0x51FC, 0x50FC, 0x50FA, 0x0CFC, 0x49C0, 0x8340}) {
        SCOPED_TRACE(op);
        test_cpu_setup();
        test_cpu_code({op, 0x0000, 0x0000});
        m68k_set_sr(0x0000);
        EXPECT_EQ(test_cpu_step(), 34);
        EXPECT_EQ(m68k_state.pc, test_vector_target(M68K_VEC_ILLEGAL));
    }
}

TEST(LaterModelForms, CancelledReportLeavesEverythingAsItWas)
{
    for (auto [op, code] : {std::pair<uint16_t, int32_t>{0x0CFC, DEBUG_CODE_EXCEPTION + 4},
                            {0xF200, DEBUG_CODE_EXCEPTION + 11}}) {
        SCOPED_TRACE(op);
        test_cpu_setup();
        test_cpu_code({op, 0x4E71});
        exception_debug.store(1);
        debug_callback.store(&test_recording_callback);
        test_callback_answer = 0;
        test_cpu_step();
        EXPECT_EQ(test_callback_codes, std::vector<int32_t>{code});
        EXPECT_EQ(m68k_state.pc, TEST_CODE + 2);
        EXPECT_EQ(m68k_state.addr_reg[7], TEST_SSP);
    }
}

}  // namespace
