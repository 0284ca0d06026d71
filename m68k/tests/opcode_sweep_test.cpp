// One sweep over all 65536 opcode words with exception reports on and a
// callback that records the first report and cancels it. It checks the
// whole-table figures: the list's entry count, the opcodes left to ILLEGAL,
// and exactly which opcodes take the illegal-instruction, line 1010 and
// line 1111 exceptions on this 68000.
#include "m68k_ops.h"
#include "test_cpu.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr uint32_t LIST_ENTRIES = 1962;
constexpr uint32_t LEFT_TO_ILLEGAL = 9925;
constexpr uint32_t VEC_ILLEGAL = 4;
constexpr uint32_t VEC_LINE_A = 10;
constexpr uint32_t VEC_LINE_F = 11;
constexpr int32_t NO_REPORT = -1;

// Forms with list entries of their own that still take vector 4 on the
// 68000 model: the 68010/68020 forms and the 68020-only members of the
// 68000 families. An opcode belongs to a form when (op & mask) == match
// for one of its patterns. The counts are the opcodes each form covers.
struct pattern {
    uint16_t mask;
    uint16_t match;
};

struct form {
    const char* name;
    uint32_t opcodes;
    std::vector<pattern> patterns;
};

// The modes (An) to d8(An,Xn) in bits 5-3, Dn too when with_dn, and mode 7
// with registers 0 to mode7_last, on the given base opcode; free_field
// leaves a register field of the opcode free (CHK.L's Dn).
std::vector<pattern> ea_patterns(uint16_t base, bool with_dn, uint16_t mode7_last,
                                 uint16_t free_field = 0)
{
    std::vector<pattern> out;
    const uint16_t mask = static_cast<uint16_t>(0xFFF8 & ~free_field);
    if (with_dn)
        out.push_back({mask, base});
    for (uint16_t mode = 2; mode <= 6; ++mode)
        out.push_back({mask, static_cast<uint16_t>(base | mode << 3)});
    for (uint16_t r = 0; r <= mode7_last; ++r)
        out.push_back(
            {static_cast<uint16_t>(0xFFFF & ~free_field), static_cast<uint16_t>(base | 0x38 | r)});
    return out;
}

// Control modes only: (An), d16(An), d8(An,Xn), abs.W, abs.L, d16(PC), d8(PC,Xn).
std::vector<pattern> control_patterns(uint16_t base)
{
    return {{0xFFF8, static_cast<uint16_t>(base | 0x10)}, {0xFFF8, static_cast<uint16_t>(base | 0x28)},
            {0xFFF8, static_cast<uint16_t>(base | 0x30)}, {0xFFFF, static_cast<uint16_t>(base | 0x38)},
            {0xFFFF, static_cast<uint16_t>(base | 0x39)}, {0xFFFF, static_cast<uint16_t>(base | 0x3A)},
            {0xFFFF, static_cast<uint16_t>(base | 0x3B)}};
}

std::vector<pattern> trapcc_patterns()
{
    std::vector<pattern> out;
    for (uint16_t cc = 0; cc < 16; ++cc)
        for (uint16_t low : {0xFA, 0xFB, 0xFC})
            out.push_back({0xFFFF, static_cast<uint16_t>(0x5000 | cc << 8 | low)});
    return out;
}

const std::vector<form>& vector4_forms()
{
    static const std::vector<form> forms = {
        // 68010 forms.
        {"MOVE CCR,<ea>", 50, ea_patterns(0x42C0, true, 1)},
        {"MOVEC", 2, {{0xFFFE, 0x4E7A}}},
        {"MOVES.B", 42, ea_patterns(0x0E00, false, 1)},
        {"MOVES.W", 42, ea_patterns(0x0E40, false, 1)},
        {"MOVES.L", 42, ea_patterns(0x0E80, false, 1)},
        {"RTD", 1, {{0xFFFF, 0x4E74}}},
        // 68020 forms.
        {"CALLM", 28, control_patterns(0x06C0)},
        {"RTM", 16, {{0xFFF0, 0x06C0}}},
        {"CAS.B", 42, ea_patterns(0x0AC0, false, 1)},
        {"CAS.W", 42, ea_patterns(0x0CC0, false, 1)},
        {"CAS.L", 42, ea_patterns(0x0EC0, false, 1)},
        {"CAS2", 2, {{0xFFFF, 0x0CFC}, {0xFFFF, 0x0EFC}}},
        {"CHK2/CMP2.B", 28, control_patterns(0x00C0)},
        {"CHK2/CMP2.W", 28, control_patterns(0x02C0)},
        {"CHK2/CMP2.L", 28, control_patterns(0x04C0)},
        {"DIVS.L/DIVU.L", 53, ea_patterns(0x4C40, true, 4)},
        {"MULS.L/MULU.L", 53, ea_patterns(0x4C00, true, 4)},
        {"EXTB.L", 8, {{0xFFF8, 0x49C0}}},
        {"PACK", 128, {{0xF1F0, 0x8140}}},
        {"UNPK", 128, {{0xF1F0, 0x8180}}},
        {"TRAPcc", 48, trapcc_patterns()},
        // 68020-only members of the 68000 families.
        {"Bcc/BRA/BSR.L", 16, {{0xF0FF, 0x60FF}}},
        {"CHK.L", 424, ea_patterns(0x4100, true, 4, 0x0E00)},
        {"LINK.L", 8, {{0xFFF8, 0x4808}}},
        {"CMPI d16(PC)/d8(PC,Xn)", 6, {{0xFFFE, 0x0C3A}, {0xFFFE, 0x0C7A}, {0xFFFE, 0x0CBA}}},
        {"TST An/PC-relative/#imm",
         25,
         {{0xFFF8, 0x4A48},
          {0xFFF8, 0x4A88},
          {0xFFFE, 0x4A3A},
          {0xFFFE, 0x4A7A},
          {0xFFFE, 0x4ABA},
          {0xFFFF, 0x4A3C},
          {0xFFFF, 0x4A7C},
          {0xFFFF, 0x4ABC}}},
        {"BKPT", 8, {{0xFFF8, 0x4848}}},
    };
    return forms;
}

bool in_form(const form& f, uint32_t op)
{
    for (const pattern& p : f.patterns)
        if ((op & p.mask) == p.match)
            return true;
    return false;
}

const form* vector4_form_of(uint32_t op)
{
    for (const form& f : vector4_forms())
        if (in_form(f, op))
            return &f;
    return nullptr;
}

// What the sweep saw for one opcode.
struct outcome {
    int32_t first_vector = NO_REPORT;
    uint32_t reports = 0;
    uint32_t pc_after = 0;
    int32_t cycles = 0;
};

outcome sweep_result[0x10000];
int32_t first_code = 0;
uint32_t report_count = 0;

int32_t record_and_cancel(int32_t code, int32_t)
{
    if (report_count++ == 0)
        first_code = code;
    return 0;
}

// A fresh register file: address registers at an even, harmless area, data
// registers 0, supervisor mode, condition codes clear. Extension words are
// 0, so every displacement, absolute address and index is 0 and every
// formed address is even.
void prepare(uint32_t op)
{
    m68k_cpu_state& s = m68k_state;
    for (uint32_t r = 0; r < 8; ++r) {
        s.data_reg[r] = 0;
        s.addr_reg[r] = 0x00008000;
    }
    s.addr_reg[7] = TEST_SSP - 0x100;
    s.stack_ptr_bank[0] = 0x00009000;
    m68k_set_sr(0x2700);
    s.owed_cycles = 0;
    test_bus_poke16(TEST_CODE, static_cast<uint16_t>(op));
    for (uint32_t i = 1; i <= 5; ++i)
        test_bus_poke16(TEST_CODE + 2 * i, 0);
    s.pc = TEST_CODE;
    first_code = 0;
    report_count = 0;
    debug_state.store(DEBUG_RUNNING);
    local_break_point.store(M68K_NO_BREAK);
}

class OpcodeSweep : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        test_cpu_setup();
        exception_debug.store(1);
        debug_callback.store(&record_and_cancel);
        for (uint32_t op = 0; op < 0x10000; ++op) {
            prepare(op);
            outcome& o = sweep_result[op];
            o.cycles = m68k_run_slice(0);
            o.reports = report_count;
            o.first_vector = report_count ? (first_code - DEBUG_CODE_EXCEPTION) : NO_REPORT;
            o.pc_after = m68k_state.pc;
        }
        exception_debug.store(0);
        debug_callback.store(nullptr);
        debug_state.store(DEBUG_RUNNING);
    }
};

std::string hex4(uint32_t op)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X", op);
    return buf;
}

// Lists up to a few opcodes of a disagreement, so the failing family shows.
std::string first_few(const std::vector<uint32_t>& ops)
{
    std::string out;
    for (size_t i = 0; i < ops.size() && i < 16; ++i)
        out += hex4(ops[i]) + " ";
    if (ops.size() > 16)
        out += "... (" + std::to_string(ops.size()) + ")";
    return out;
}

TEST(OpcodeTableFigures, EntryCountAndOpcodesLeftToIllegal)
{
    test_cpu_setup();
    EXPECT_EQ(m68k_opcode_list_count(), LIST_ENTRIES);
    uint32_t illegal = 0;
    for (uint32_t op = 0; op < 0x10000; ++op)
        illegal += opcode_table[op] == &m68k_op_illegal;
    EXPECT_EQ(illegal, LEFT_TO_ILLEGAL);
}

// The list's masks, with how many entries each has.
TEST(OpcodeTableFigures, EntriesPerMask)
{
    test_cpu_setup();
    const std::array<std::pair<uint32_t, uint32_t>, 10> expected = {{{0xF000, 2},
                                                                     {0xF100, 1},
                                                                     {0xF180, 1},
                                                                     {0xF1C0, 2},
                                                                     {0xFF00, 16},
                                                                     {0xF1F8, 533},
                                                                     {0xFFF0, 2},
                                                                     {0xF1FF, 343},
                                                                     {0xFFF8, 592},
                                                                     {0xFFFF, 470}}};
    const uint32_t n = m68k_opcode_list_count();
    for (const auto& [mask, entries] : expected) {
        uint32_t count = 0;
        for (uint32_t i = 0; i < n; ++i)
            count += opcode_list[i].mask == mask;
        EXPECT_EQ(count, entries) << "mask " << hex4(mask);
    }
    uint32_t other = 0;
    for (uint32_t i = 0; i < n; ++i) {
        bool known = false;
        for (const auto& [mask, entries] : expected)
            known = known || opcode_list[i].mask == mask;
        other += !known;
    }
    EXPECT_EQ(other, 0u);
}

TEST(OpcodeTableFigures, FormTablesCoverTheirOpcodes)
{
    uint32_t total = 0;
    for (const form& f : vector4_forms()) {
        uint32_t covered = 0;
        for (uint32_t op = 0; op < 0x10000; ++op)
            covered += in_form(f, op);
        EXPECT_EQ(covered, f.opcodes) << f.name;
        total += f.opcodes;
    }
    // The 68010 and 68020 forms proper cover 853 opcodes, the family
    // members 487 more.
    EXPECT_EQ(total, 853u + 487u);
}

TEST_F(OpcodeSweep, IllegalInstructionExactlyForUnassignedOpcodesAndTheLaterModelsForms)
{
    std::vector<uint32_t> missing, extra;
    uint32_t taken = 0;
    for (uint32_t op = 0; op < 0x10000; ++op) {
        const bool expected = opcode_table[op] == &m68k_op_illegal || vector4_form_of(op);
        const bool took = sweep_result[op].first_vector == static_cast<int32_t>(VEC_ILLEGAL);
        taken += took;
        if (expected && !took)
            missing.push_back(op);
        if (took && !expected)
            extra.push_back(op);
    }
    EXPECT_TRUE(missing.empty()) << "expected vector 4, did not take it: " << first_few(missing);
    EXPECT_TRUE(extra.empty()) << "took vector 4 unexpectedly: " << first_few(extra);
    EXPECT_EQ(taken, LEFT_TO_ILLEGAL + 853u + 487u);
}

TEST_F(OpcodeSweep, LineExceptionsExactlyForTheirLines)
{
    for (const auto& [vector, line] : {std::pair{VEC_LINE_A, 0xAu}, std::pair{VEC_LINE_F, 0xFu}}) {
        std::vector<uint32_t> missing, extra;
        uint32_t taken = 0;
        for (uint32_t op = 0; op < 0x10000; ++op) {
            const bool took = sweep_result[op].first_vector == static_cast<int32_t>(vector);
            taken += took;
            if ((op >> 12) == line && !took)
                missing.push_back(op);
            if ((op >> 12) != line && took)
                extra.push_back(op);
        }
        EXPECT_TRUE(missing.empty()) << "expected vector " << vector << ": " << first_few(missing);
        EXPECT_TRUE(extra.empty()) << "took vector " << vector << " unexpectedly: " << first_few(extra);
        EXPECT_EQ(taken, 4096u) << "vector " << vector;
    }
}

// A cancelled vector 4, 10 or 11 leaves nothing behind: no extension word
// was read, no cycles were charged, and there was only the one report.
TEST_F(OpcodeSweep, CancelledEntriesReadNoExtensionWordAndChargeNothing)
{
    std::vector<uint32_t> moved, charged, repeated;
    for (uint32_t op = 0; op < 0x10000; ++op) {
        const outcome& o = sweep_result[op];
        if (o.first_vector != 4 && o.first_vector != 10 && o.first_vector != 11)
            continue;
        if (o.pc_after != TEST_CODE + 2)
            moved.push_back(op);
        if (o.cycles != 0)
            charged.push_back(op);
        if (o.reports != 1)
            repeated.push_back(op);
    }
    EXPECT_TRUE(moved.empty()) << "pc moved past the opcode: " << first_few(moved);
    EXPECT_TRUE(charged.empty()) << "cycles charged: " << first_few(charged);
    EXPECT_TRUE(repeated.empty()) << "more than one report: " << first_few(repeated);
}

}  // namespace
