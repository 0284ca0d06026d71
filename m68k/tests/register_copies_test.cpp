// The table's copies of hot handlers with their register fields compiled in.
// Each copy must sit exactly at the opcodes whose fields name its registers,
// and must do there what the list's general handler does: a copy placed at
// the wrong opcodes (fields swapped, a register off by one) works on the
// wrong register, which the run against the general handler shows.
#include "m68k_ops.h"
#include "test_cpu.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>
#include <vector>

namespace {

// The list entry whose handler the table build puts at op: the last (most
// specific) matching one in the sorted list.
const m68k_opcode_entry* winner_of(uint32_t op)
{
    for (uint32_t i = m68k_opcode_list_count(); i-- > 0;) {
        const m68k_opcode_entry& e = opcode_list[i];
        if ((op & e.mask) == e.match)
            return &e;
    }
    return nullptr;
}

std::vector<const m68k_opcode_entry*> winners()
{
    std::vector<const m68k_opcode_entry*> w(0x10000);
    for (uint32_t op = 0; op < 0x10000; ++op)
        w[op] = winner_of(op);
    return w;
}

TEST(RegisterCopies, EachOpcodeHoldsTheCopyForItsFieldsOrTheGeneralHandler)
{
    test_cpu_setup();
    const std::vector<const m68k_opcode_entry*> w = winners();
    uint32_t with_copies = 0;
    for (uint32_t op = 0; op < 0x10000; ++op) {
        const m68k_opcode_entry* e = w[op];
        if (!e) {
            EXPECT_EQ(opcode_table[op], &m68k_op_illegal) << std::hex << op;
            continue;
        }
        if (!e->copies) {
            EXPECT_EQ(opcode_table[op], e->handler) << std::hex << op;
            continue;
        }
        ++with_copies;
        ASSERT_EQ(e->mask & m68k_copy_field_bits(e->copies->fields), 0u) << std::hex << op;
        const uint32_t i = m68k_copy_index(e->copies->fields, op);
        ASSERT_LT(i, m68k_copy_count(e->copies->fields)) << std::hex << op;
        EXPECT_EQ(opcode_table[op], e->copies->copy[i]) << std::hex << op;
    }
    EXPECT_GT(with_copies, 0u);
    // Every set holds a distinct handler per register number, none of them
    // the general one.
    for (uint32_t n = 0; n < m68k_opcode_list_count(); ++n) {
        const m68k_opcode_entry& e = opcode_list[n];
        if (!e.copies)
            continue;
        std::set<m68k_handler> seen;
        for (uint32_t i = 0; i < m68k_copy_count(e.copies->fields); ++i) {
            ASSERT_NE(e.copies->copy[i], nullptr) << std::hex << e.match;
            EXPECT_NE(e.copies->copy[i], e.handler) << std::hex << e.match;
            seen.insert(e.copies->copy[i]);
        }
        EXPECT_EQ(seen.size(), m68k_copy_count(e.copies->fields)) << std::hex << e.match;
    }
}

TEST(RegisterCopies, EveryRowOfTheTableGivesItsEntryCopies)
{
    // A row whose mask or match no family registers, or whose fields the
    // mask fixes, would keep its figures while its copies are gone.
    test_cpu_setup();
    uint32_t with_copies = 0;
    for (uint32_t n = 0; n < m68k_opcode_list_count(); ++n)
        with_copies += opcode_list[n].copies != nullptr;
    EXPECT_EQ(with_copies, std::size(m68k_register_copies));
    for (const m68k_copy_row& row : m68k_register_copies) {
        SCOPED_TRACE(row.form);
        uint32_t named = 0;
        for (uint32_t n = 0; n < m68k_opcode_list_count(); ++n) {
            const m68k_opcode_entry& e = opcode_list[n];
            if (e.mask != row.mask || e.match != row.match)
                continue;
            ++named;
            ASSERT_NE(e.copies, nullptr);
            EXPECT_EQ(e.copies->fields, row.fields);
        }
        EXPECT_EQ(named, 1u);
    }
}

TEST(RegisterCopies, FixedFieldsKeepTheGeneralHandler)
{
    // A copy set whose fields the entry's mask fixes is not used: the entry
    // then serves its opcodes with its general handler alone.
    static constexpr std::array handlers = m68k_make_copies<M68K_FIELD_LOW>(
        []<int High, int Low>() -> m68k_handler { return &m68k_op_illegal; });
    static constexpr m68k_reg_copies low_copies{M68K_FIELD_LOW, handlers.data()};
    m68k_opcode_entry entries[2]{};
    m68k_opcode_sink sink{entries, 2, 0};
    m68k_add_opcode(sink, &m68k_op_lea_ai, low_copies, 0xFFFF, 0x4E71);
    m68k_add_opcode(sink, &m68k_op_lea_ai, low_copies, 0xFFF8, 0x4E70);
    ASSERT_EQ(sink.count, 2u);
    EXPECT_EQ(entries[0].copies, nullptr);
    EXPECT_EQ(entries[1].copies, &low_copies);
}

// Every register distinct and pointing into a window of memory whose words
// all differ, with extension words that keep every address in the window.
constexpr uint32_t WINDOW = 0x10000;

void distinct_state()
{
    auto& s = m68k_state;
    for (uint32_t n = 0; n < 8; ++n) {
        s.data_reg[n] = (n << 28) | (0x10 * (n + 1));
        s.addr_reg[n] = 0x3000 + 0x800 * n;
    }
    for (uint32_t a = 0x2000; a < 0x8000; a += 2)
        test_bus_poke16(a, static_cast<uint16_t>(a * 7 + 0x8123));
}

struct outcome {
    m68k_cpu_state state;
    std::vector<uint8_t> memory;
    int32_t cycles = 0;
};

outcome run(uint32_t op, m68k_handler h, const m68k_cpu_state& start, const std::vector<uint8_t>& memory)
{
    std::memcpy(test_bus_memory(), memory.data(), WINDOW);
    m68k_state = start;
    test_bus_load_words(TEST_CODE, {static_cast<uint16_t>(op), 0x0100, 0x0200, 0x0100, 0x0200});
    const m68k_handler kept = opcode_table[op];
    opcode_table[op] = h;
    outcome o;
    o.cycles = test_cpu_step();
    opcode_table[op] = kept;
    o.state = m68k_state;
    o.memory.assign(test_bus_memory(), test_bus_memory() + WINDOW);
    return o;
}

TEST(RegisterCopies, EveryCopyDoesWhatTheGeneralHandlerDoes)
{
    test_cpu_setup();
    distinct_state();
    const m68k_cpu_state start = m68k_state;
    const std::vector<uint8_t> memory(test_bus_memory(), test_bus_memory() + WINDOW);
    const std::vector<const m68k_opcode_entry*> w = winners();
    uint32_t compared = 0;
    for (uint32_t op = 0; op < 0x10000; ++op) {
        // Field copies of any kind: the table's handler is not the list's.
        if (!w[op] || opcode_table[op] == w[op]->handler)
            continue;
        ++compared;
        const outcome copy = run(op, opcode_table[op], start, memory);
        const outcome general = run(op, w[op]->handler, start, memory);
        SCOPED_TRACE(testing::Message() << std::hex << "opcode " << op);
        ASSERT_EQ(copy.cycles, general.cycles);
        ASSERT_EQ(std::memcmp(&copy.state, &general.state, sizeof copy.state), 0);
        ASSERT_TRUE(copy.memory == general.memory);
    }
    EXPECT_GT(compared, 0u);
}

}  // namespace
