// The disassembler's engine: reads without a reader, the decoding table and
// the bounded formatter.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>

#include "dasm.h"
#include "dasm_internal.h"

namespace {

TEST(DasmEngine, WithoutReaderEveryAddressReadsZeros)
{
    dasm_set_read_hook(nullptr);
    for (uint32_t address : {0u, 0x1000u, 0xFFFFFEu, 0xFFFFFFFFu}) {
        char text[DASM_TEXT_MAX + 1];
        EXPECT_EQ(m68k_disassemble(text, address), 4u);
        EXPECT_STREQ(text, "ORI.B   #$0, D0");
    }
}

TEST(DasmEngine, WithoutTextBufferGivesOnlyTheLength)
{
    dasm_set_read_hook(nullptr);
    EXPECT_EQ(m68k_disassemble(nullptr, 0), 4u);
}

TEST(DasmTable, EntriesAreSortedMostSpecificFirstAndNeverTie)
{
    dasm_lookup(0);  // builds the table, which sorts the list
    std::size_t count = 0;
    while (dasm_entry_list[count].printer)
        ++count;
    EXPECT_EQ(count, 298u);
    for (std::size_t i = 1; i < count; ++i)
        EXPECT_GE(std::popcount(dasm_entry_list[i - 1].mask), std::popcount(dasm_entry_list[i].mask))
            << i;

    // Two entries with as many fixed bits must never claim one opcode, or
    // the order of the sort would decide the text.
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t j = i + 1; j < count; ++j) {
            const dasm_entry &a = dasm_entry_list[i];
            const dasm_entry &b = dasm_entry_list[j];
            if (std::popcount(a.mask) != std::popcount(b.mask))
                break;
            uint32_t common = a.mask & b.mask;
            if ((a.match & common) != (b.match & common))
                continue;
            for (uint32_t opcode = 0; opcode < 0x10000; ++opcode) {
                bool both = (opcode & a.mask) == a.match && (opcode & b.mask) == b.match &&
                            dasm_valid_ea(a.ea_mask, opcode & 0x3F) &&
                            dasm_valid_ea(b.ea_mask, opcode & 0x3F);
                ASSERT_FALSE(both) << std::hex << "entries " << a.match << " and " << b.match
                                   << " both claim " << opcode;
            }
        }
    }
}

TEST(DasmTable, UnclaimedOpcodesPrintTheDefault)
{
    unsigned unclaimed = 0;
    for (uint32_t opcode = 0; opcode < 0x10000; ++opcode)
        if (dasm_lookup(opcode) == dasm_print_illegal && opcode != 0x4AFC)
            ++unclaimed;
    EXPECT_EQ(unclaimed, 9924u);
}

TEST(DasmTable, EffectiveAddressModes)
{
    // #imm, d16(PC) and d8(PC,Xn) do not follow the order of their codes.
    EXPECT_TRUE(dasm_valid_ea(DASM_EA_IMM, 0x3C));
    EXPECT_TRUE(dasm_valid_ea(DASM_EA_PCDI, 0x3A));
    EXPECT_TRUE(dasm_valid_ea(DASM_EA_PCIX, 0x3B));
    EXPECT_FALSE(dasm_valid_ea(0xFFF, 0x3D));
    EXPECT_FALSE(dasm_valid_ea(0xFFF, 0x3F));
    EXPECT_TRUE(dasm_valid_ea(0, 0x3F));
    EXPECT_FALSE(dasm_valid_ea(0xBF8, 0x08));  // no An in a data alterable mask
    EXPECT_TRUE(dasm_valid_ea(0xBF8, 0x39));
}

TEST(DasmFormat, NeverWritesPastItsBuffer)
{
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    dasm_format(buffer, 5, "%s", "abcdefgh");
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_EQ(buffer[5], 'x');
    dasm_format(buffer, 5, "ab");
    dasm_append(buffer, 5, "%d", 12345);
    EXPECT_STREQ(buffer, "ab12");
    dasm_append(buffer, 5, "z");
    EXPECT_STREQ(buffer, "ab12");
}

}  // namespace
