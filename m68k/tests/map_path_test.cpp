// The handlers' paths through the direct memory map against their paths
// through the bus (MOVE, ADDI, DBcc, Bcc, JSR, RTS and the source-to-register
// forms): each case runs once with the map serving the test bus's
// memory and once with logging on (nothing mapped), and the two runs must
// leave the same processor state, memory and cycles. The cases include the
// mapped path's hand-overs: a destination the map does not serve after a
// source it did, odd addresses, and extension words across a page end.
//
// The bus has the work-RAM mirrors on, as the console does: at a page end
// in the mirrors or just below them the host bytes that follow are not the
// next page's, so an access the map serves across a page end shows. And a
// page is read-only, as cartridge ROM is: only the read map holds it, and a
// write the map made there would change what the bus leaves alone.
#include "test_cpu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

namespace {

// One program and its starting state. Steps counts calls of test_cpu_step; a case whose first
// instruction raises an exception may ask for a second, which goes on from wherever the first left
// the pc, so a difference in the entry can show there too.
struct map_case {
    const char* name;
    uint32_t address;  // of the code
    std::vector<uint16_t> code;
    std::function<void()> setup;
    int steps;
};

constexpr uint32_t ROM_PAGE = 0x20;
constexpr uint32_t ROM = ROM_PAGE << 16;

// What a run leaves behind, copied out because the next run uses the same global processor and
// bus.
struct outcome {
    m68k_cpu_state state;
    size_t memory = 0;  // a hash of the whole bus
    int32_t cycles = 0;
};

outcome run(const map_case& c, bool mapped)
{
    test_cpu_setup();
    test_bus_set_mirrors(true);
    test_bus_set_read_only(ROM_PAGE, ROM_PAGE + 1);
    test_cpu_code(c.code, c.address);
    c.setup();
    test_bus_set_logging(!mapped);
    outcome o;
    for (int i = 0; i < c.steps; ++i)
        o.cycles += test_cpu_step();
    test_bus_set_logging(false);
    o.state = m68k_state;
    o.memory = std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(test_bus_memory()), TEST_BUS_SIZE));
    return o;
}

void expect_agreement(const std::vector<map_case>& cases)
{
    for (const map_case& c : cases) {
        SCOPED_TRACE(c.name);
        const outcome mapped = run(c, true);
        const outcome bus = run(c, false);
        EXPECT_EQ(mapped.cycles, bus.cycles);
        EXPECT_EQ(std::memcmp(&mapped.state, &bus.state, sizeof mapped.state), 0);
        EXPECT_EQ(mapped.state.pc, bus.state.pc);
        EXPECT_EQ(mapped.state.cycles_left, bus.state.cycles_left);
        EXPECT_EQ(mapped.memory, bus.memory);
    }
}

constexpr uint32_t VDP = 0xC00000;

TEST(MapPathTest, MappedAndBusRunsAgree)
{
    auto& s = m68k_state;
    const std::vector<map_case> cases = {
        {"MOVE.W D2,8(A1)",
         TEST_CODE,
         {0x3342, 0x0008},
         [&] {
             s.data_reg[2] = 0x8001;
             s.addr_reg[1] = 0x4000;
         },
         1},
        {"MOVE.L (A0)+,D0 and MOVE.L D1,(A1)+",
         TEST_CODE,
         {0x2018, 0x22C1},
         [&] {
             s.addr_reg[0] = 0x3000;
             test_bus_poke32(0x3000, 0x80000001);
             s.data_reg[1] = 7;
             s.addr_reg[1] = 0x5000;
         },
         2},
        {"MOVE.L D1,-(A7)", TEST_CODE, {0x2F01}, [&] { s.data_reg[1] = 0xCAFEF00D; }, 1},
        {"MOVE.W (A0)+,(A0)+ on one register",
         TEST_CODE,
         {0x30D8},
         [&] {
             s.addr_reg[0] = 0x2000;
             test_bus_poke16(0x2000, 0x5555);
         },
         1},
        {"MOVE.L #imm,D3 and MOVE.B #imm,D2",
         TEST_CODE,
         {0x263C, 0x1234, 0x5678, 0x143C, 0x0080},
         [] {},
         2},
        {"MOVE.W 2(PC),D1 and MOVE.W 4(A0,D1.W),D2",
         TEST_CODE,
         {0x323A, 0x0002, 0x3430, 0x1004},
         [&] {
             s.addr_reg[0] = 0x6000;
             test_bus_poke16(0x6000 + 0x3430 + 4, 0xBEEF);
         },
         2},
        {"MOVE.L D0,abs.W", TEST_CODE, {0x21C0, 0x1234}, [&] { s.data_reg[0] = 0x11223344; }, 1},
        {"MOVE.W D0,VDP port (abs.L)",
         TEST_CODE,
         {0x33C0, 0x00C0, 0x0000},
         [&] { s.data_reg[0] = 0x8F02; },
         1},
        {"MOVE.L (A0)+,VDP port: source mapped, destination not",
         TEST_CODE,
         {0x23D8, VDP >> 16, 0x0000},
         [&] {
             s.addr_reg[0] = 0x3000;
             test_bus_poke32(0x3000, 0x40000003);
         },
         1},
        {"MOVE.W D0,(A0) at an odd address", TEST_CODE, {0x3080}, [&] { s.addr_reg[0] = 0x3001; }, 2},
        {"MOVE.W (A0),D0 from an odd address", TEST_CODE, {0x3010}, [&] { s.addr_reg[0] = 0x3001; }, 2},
        {"MOVE.L #imm,D3 across a page end", 0xFFFC, {0x263C, 0x1234, 0x5678}, [] {}, 1},
        {"ADDI.W #$7FFF,D0 and ADDI.L #imm,D1",
         TEST_CODE,
         {0x0640, 0x7FFF, 0x0681, 0x8000, 0x0001},
         [&] {
             s.data_reg[0] = 0x12340001;
             s.data_reg[1] = 0x80000000;
         },
         2},
        {"ADDI.W with its immediate across a page end", 0xFFFE, {0x0640, 0x0003}, [] {}, 1},
        {"DBF D7 looping and falling through",
         TEST_CODE,
         {0x51CF, 0xFFFE},
         [&] { s.data_reg[7] = 0x00010002; },
         4},
        {"DBF D7 with its displacement across a page end",
         0xFFFE,
         {0x51CF, 0xFFFE},
         [&] { s.data_reg[7] = 1; },
         3},
        {"DBT D7 does not count", TEST_CODE, {0x50CF, 0xFFFE}, [&] { s.data_reg[7] = 5; }, 1},
        {"CMP.W (A0)+,D0 and ADD.L 4(A1),D2",
         TEST_CODE,
         {0xB058, 0xD4A9, 0x0004},
         [&] {
             s.addr_reg[0] = 0x3000;
             test_bus_poke16(0x3000, 0x8000);
             s.addr_reg[1] = 0x3100;
             test_bus_poke32(0x3104, 0x7FFFFFFF);
             s.data_reg[2] = 1;
         },
         2},
        {"AND.B (A0),D1 and ADDA.W -(A0),A1",
         TEST_CODE,
         {0xC210, 0xD2E0},
         [&] {
             s.addr_reg[0] = 0x3002;
             test_bus_poke16(0x3000, 0xFF80);
             s.data_reg[1] = 0x1F0;
         },
         2},
        {"CMPA.L #imm,A0", TEST_CODE, {0xB1FC, 0x8000, 0x0000}, [&] { s.addr_reg[0] = 0x7FFFFFFF; }, 1},
        {"ADD.W (A0),D0 from an odd address", TEST_CODE, {0xD050}, [&] { s.addr_reg[0] = 0x3001; }, 2},
        {"JSR (A0) then RTS",
         TEST_CODE,
         {0x4E90, 0x4E71, 0x4E75},
         [&] { s.addr_reg[0] = TEST_CODE + 4; },
         2},
        {"JSR abs.L", TEST_CODE, {0x4EB9, 0x0000, 0x2000}, [&] { test_bus_poke16(0x2000, 0x4E71); }, 1},
        {"JSR 2(PC)", TEST_CODE, {0x4EBA, 0x0002, 0x4E71, 0x4E71}, [] {}, 2},
        {"JSR (A0) with an odd stack pointer",
         TEST_CODE,
         {0x4E90},
         [&] {
             s.addr_reg[7] = 0x8001;
             s.addr_reg[0] = 0x2000;
         },
         2},
        {"JSR (A0) pushing across a page end",
         TEST_CODE,
         {0x4E90},
         [&] {
             s.addr_reg[7] = 0x20002;
             s.addr_reg[0] = 0x2000;
         },
         1},
        {"RTS from an odd stack pointer", TEST_CODE, {0x4E75}, [&] { s.addr_reg[7] = 0x8001; }, 2},
        {"RTS popping across a page end",
         TEST_CODE,
         {0x4E75},
         [&] {
             s.addr_reg[7] = 0x1FFFE;
             test_bus_poke32(0x1FFFE, 0x00002000);
         },
         1},
        {"OR.W VDP port,D0: a source only the bus reads",
         TEST_CODE,
         {0x8079, VDP >> 16, 0x0000},
         [&] { test_bus_set_vdp_words({0x1234}); },
         1},
    };
    expect_agreement(cases);
}

// Page ends where the host bytes after the page are not the next page's:
// in the mirrors (0xFE0000 is the page at 0xFF0000 again), from plain memory
// into them (0xE00000), and at the top of the address space, which wraps to
// 0. Writes into the read-only page. And the fast forms' rarer exits: a
// count that runs out, conditions either way, branches of both sizes.
TEST(MapPathTest, PageEndsReadOnlyPagesAndRareExitsAgree)
{
    auto& s = m68k_state;
    constexpr uint32_t MIRROR_END = 0xFF0000;  // the end of page 0xFE, a mirror
    constexpr uint32_t PLAIN_END = 0xE00000;   // the end of page 0xDF, plain memory
    const std::vector<map_case> cases = {
        {"MOVE.L #imm,D3 with its immediate across a mirror's end",
         MIRROR_END - 4,
         {0x263C, 0x1234, 0x5678},
         [] {},
         1},
        {"ADDI.L #imm,D1 with its immediate across plain memory's end",
         PLAIN_END - 4,
         {0x0681, 0x8000, 0x0001},
         [&] { s.data_reg[1] = 0x7FFFFFFF; },
         1},
        {"MOVE.W abs.L,abs.L: the destination's address across a mirror's end",
         MIRROR_END - 8,
         {0x33F9, 0x00FF, 0x1000, 0x00FF, 0x2000},
         [] { test_bus_poke16(0xFF1000, 0xABCD); },
         1},
        {"MOVE.L (A0)+,D0 and MOVE.L D0,(A1)+ across a mirror's end",
         TEST_CODE,
         {0x2018, 0x22C0},
         [&] {
             s.addr_reg[0] = MIRROR_END - 2;
             test_bus_poke32(MIRROR_END - 2, 0x89ABCDEF);
             s.addr_reg[1] = PLAIN_END - 2;
         },
         2},
        {"MOVE.L D0,-(A1) wrapping below address 0",
         TEST_CODE,
         {0x2300},
         [&] {
             s.data_reg[0] = 0x13579BDF;
             s.addr_reg[1] = 2;
         },
         1},
        {"ADD.L (A0),D2 across plain memory's end",
         TEST_CODE,
         {0xD490},
         [&] {
             s.addr_reg[0] = PLAIN_END - 2;
             test_bus_poke32(PLAIN_END - 2, 0x00010002);
         },
         1},
        {"JSR (A0) pushing across a mirror's end",
         TEST_CODE,
         {0x4E90},
         [&] {
             s.addr_reg[7] = MIRROR_END + 2;
             s.addr_reg[0] = 0x2000;
         },
         1},
        {"RTS popping across plain memory's end",
         TEST_CODE,
         {0x4E75},
         [&] {
             s.addr_reg[7] = PLAIN_END - 2;
             test_bus_poke32(PLAIN_END - 2, 0x00002000);
         },
         1},
        {"BSR.S pushing across a mirror's end",
         TEST_CODE,
         {0x6102},
         [&] { s.addr_reg[7] = MIRROR_END + 2; },
         1},
        {"BRA.W with its displacement across plain memory's end",
         PLAIN_END - 2,
         {0x6000, 0x0010},
         [] {},
         1},
        {"DBF D7 with its displacement across a mirror's end, looping then running out",
         MIRROR_END - 2,
         {0x51CF, 0xFFFE},
         [&] { s.data_reg[7] = 1; },
         3},
        // MOVEQ #0,D0 (Z set); DBNE D3 runs out on D3.w = 0; DBEQ D3 ends on
        // its condition without counting.
        {"DBNE D3 running out, then DBEQ D3 on its condition",
         TEST_CODE,
         {0x7000, 0x56CB, 0xFFFE, 0x57CB, 0xFFFE},
         [&] { s.data_reg[3] = 0x12340000; },
         3},
        {"MOVE.L D0,(A1) and MOVE.W D0,abs.L into ROM",
         TEST_CODE,
         {0x2280, 0x33C0, ROM >> 16, 0x0100},
         [&] {
             s.data_reg[0] = 0x12345678;
             s.addr_reg[1] = ROM + 0x10;
         },
         2},
        {"ADDQ.L #1,(A0) on ROM", TEST_CODE, {0x5290}, [&] { s.addr_reg[0] = ROM + 0x20; }, 1},
        {"JSR (A0) and BSR.S pushing into ROM",
         TEST_CODE,
         {0x4E90},
         [&] {
             s.addr_reg[7] = ROM + 0x40;
             s.addr_reg[0] = 0x2000;
             test_bus_poke16(0x2000, 0x6102);
         },
         2},
        // MOVEQ #1,D0 (Z clear); BEQ.S not taken; BNE.S taken over two NOPs;
        // BEQ.W not taken; BNE.W taken over a NOP.
        {"Bcc.S and Bcc.W taken and not taken",
         TEST_CODE,
         {0x7001, 0x6702, 0x6604, 0x4E71, 0x4E71, 0x6700, 0x0004, 0x6600, 0x0004, 0x4E71},
         [] {},
         5},
    };
    expect_agreement(cases);
}

}  // namespace
