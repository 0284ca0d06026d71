// The opcode list and table build: the invariants every family relies on.
#include "m68k_ops.h"
#include "test_cpu.h"

#include <gtest/gtest.h>

namespace {

TEST(OpcodeTable, ListIsSortedWithoutTwoEqualKeys)
{
    test_cpu_setup();
    const uint32_t n = m68k_opcode_list_count();
    ASSERT_GT(n, 0u);
    // The count must stay below the capacity, since a list that filled every slot would look the
    // same as one that had to drop entries.
    EXPECT_LT(n, M68K_OPCODE_LIST_CAPACITY) << "entries were dropped";
    EXPECT_EQ(opcode_list[n].handler, nullptr);
    for (uint32_t i = 0; i < n; ++i) {
        const m68k_opcode_entry& e = opcode_list[i];
        SCOPED_TRACE(i);
        // A match bit outside the mask could never equal op & mask, so such an entry would match
        // no opcode at all.
        EXPECT_EQ(e.match & ~e.mask, 0u);
        EXPECT_EQ(e.mask & ~0xFFFFu, 0u);
        if (i > 0) {
            EXPECT_LT(m68k_opcode_compare(opcode_list[i - 1], e), 0)
                << std::hex << "mask " << e.mask << " match " << e.match << " appears twice";
        }
    }
}

TEST(OpcodeTable, MoreSpecificEntriesWinAndTheRestIsIllegal)
{
    test_cpu_setup();
    for (uint32_t op = 0; op < 0x10000; ++op)
        ASSERT_NE(opcode_table[op], nullptr) << op;
    // 0x4AFC is the ILLEGAL instruction itself; 0x7100 is MOVEQ with bit 8 set, which the 68000
    // leaves undefined.
    EXPECT_EQ(opcode_table[0x4AFC], &m68k_op_illegal);
    EXPECT_EQ(opcode_table[0x7100], &m68k_op_illegal);
    // MOVE.B D0,(A7)+ has its own handler, unlike MOVE.B D0,(A6)+.
    EXPECT_NE(opcode_table[0x1EC0], opcode_table[0x1CC0]);
    EXPECT_EQ(opcode_table[0x1CC0], opcode_table[0x1AC0]);
}

}  // namespace
