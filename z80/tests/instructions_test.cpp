// Forms whose behaviour is particular to this core or easy to get wrong,
// as a table of small cases: code, registers and memory before, registers,
// memory and cycles after one run.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "test_machine.h"

namespace {

// One name for each piece of CPU state a case can set or check. The numeric values index the names
// array in reg_name, so the order here and there must stay the same, and a new entry also needs a
// branch in both put and get.
enum class Reg { AF, BC, DE, HL, IX, IY, SP, PC, I, R, IFF1, IFF2, HALTED };

// A register and a value, used both ways: as a setting that put applies before the run and as an
// expectation compared with get after it.
struct Set {
    Reg reg;
    // Wide enough for any register. As a setting it is cut to the register's width by put, but as
    // an expectation it is compared whole, so 0x10000 could never match a 16-bit pair.
    unsigned value;
};

// One byte of the 64 KB window, likewise used as a setting or an expectation. Words are spelled
// out as two entries, low byte first in memory: 0xBEEF at 0x3000 is {0x3000, 0xEF}, {0x3001,
// 0xBE}.
struct Byte {
    std::uint16_t address;
    std::uint8_t value;
};

// The rows below fill this by position, so moving or inserting a field shifts the meaning of every
// row. An empty list sets or checks nothing.
struct Case {
    const char* name;
    // Address of the first code byte and the PC the run starts from.
    std::uint16_t at;
    std::vector<std::uint8_t> code;
    // Applied in order on top of the state that start leaves, so a later entry for the same
    // register wins. AF is 0 unless listed here.
    std::vector<Set> before;
    // Stored after the code, so an entry at a code address replaces that code byte. Rows at the
    // top of memory use it to supply operands at 0x0000.
    std::vector<Byte> memory_before;
    // Cycles to spend, checked between instructions, so the last one may overshoot. A budget of 1
    // runs one charging instruction, but forms that charge nothing let the run go on: ED 00, ED FF
    // and then HALT all run on a budget of 1 and give 4.
    std::int32_t budget;
    // Only the registers listed are compared; a change to any other one passes unnoticed. To prove
    // that a register is left alone, list it with its old value, as the DD 29 row does with HL.
    std::vector<Set> after;
    std::vector<Byte> memory_after;
    // The exact count for the whole run, not per instruction. LDDR with BC = 3 is one run of 21 +
    // 21 + 16 = 58, and the NOP and JP loop with budget 29 reaches 28, runs one more NOP and ends
    // at 32.
    unsigned cycles;
};

// Writes one register of the context by name. It runs inside the edit callback after start, so a
// PC entry would override the case's start address.
void put(z80_context& c, Reg r, unsigned v)
{
    auto w16 = static_cast<std::uint16_t>(v);
    switch (r) {
    case Reg::AF: c.af = w16; break;
    case Reg::BC: c.bc = w16; break;
    case Reg::DE: c.de = w16; break;
    case Reg::HL: c.hl = w16; break;
    case Reg::IX: c.ix = w16; break;
    case Reg::IY: c.iy = w16; break;
    case Reg::SP: c.sp = w16; break;
    case Reg::PC: c.pc = w16; break;
    case Reg::I: c.i = static_cast<std::uint8_t>(v); break;
    case Reg::R: c.r = static_cast<std::uint8_t>(v); break;
    // The flip-flops and the halted flag take v without a cast here, so rows give them as 0 or 1.
    case Reg::IFF1: c.iff1 = v; break;
    case Reg::IFF2: c.iff2 = v; break;
    case Reg::HALTED: c.halted = v; break;
    }
}

// The counterpart of put: widens the register to unsigned, so that an expected value compares
// without sign or width surprises.
unsigned get(const z80_context& c, Reg r)
{
    switch (r) {
    case Reg::AF: return c.af;
    case Reg::BC: return c.bc;
    case Reg::DE: return c.de;
    case Reg::HL: return c.hl;
    case Reg::IX: return c.ix;
    case Reg::IY: return c.iy;
    case Reg::SP: return c.sp;
    case Reg::PC: return c.pc;
    case Reg::I: return c.i;
    case Reg::R: return c.r;
    case Reg::IFF1: return c.iff1;
    case Reg::IFF2: return c.iff2;
    case Reg::HALTED: return c.halted;
    }
    // Reached only for a value outside the enumerators. The switch has no default, which lets a
    // compiler warn when a new register is not handled.
    return 0;
}

// Gives the label that a failed register comparison prints.
const char* reg_name(Reg r)
{
    // Same order as Reg. The array takes its size from this list, so an enumerator added without a
    // name would index past the end.
    static const char* names[] = {"AF", "BC", "DE", "HL",   "IX",   "IY",    "SP",
                                  "PC", "I",  "R",  "IFF1", "IFF2", "halted"};
    return names[static_cast<int>(r)];
}

using enum Reg;

// AF holds A in the high byte and F in the low one. For CPI, A = 0x10 equals the byte at HL and BC
// goes from 2 to 1, so F is Z 0x40, P/V 0x04 and N 0x02 with the old carry 0x01: 0x47. Bits 3 and
// 5 of F are not copied from results: SBC giving 0x7FFF expects 0x16, which is H, P/V and N alone.
// Displacements are signed, so 0xFE from IY = 0x3000 is 0x2FFE and 0x80 from IX = 0x3080 is
// 0x3000.
const Case cases[] = {
    // Index registers: the plain H and L where the forms name them.
    {"DD 66 loads H, not IXH, from (IX+d)",
     0x100,
     {0xDD, 0x66, 0x03},
     {{IX, 0x2000}, {HL, 0x1111}},
     {{0x2003, 0x5A}},
     1,
     {{HL, 0x5A11}, {IX, 0x2000}, {PC, 0x103}},
     {},
     19},
    {"DD 64 copies the plain H into IXH",
     0x100,
     {0xDD, 0x64},
     {{IX, 0x1234}, {HL, 0xABCD}},
     {},
     1,
     {{IX, 0xAB34}, {HL, 0xABCD}},
     {},
     9},
    {"FD 6D copies the plain L into IYL",
     0x100,
     {0xFD, 0x6D},
     {{IY, 0x1234}, {HL, 0xABCD}},
     {},
     1,
     {{IY, 0x12CD}},
     {},
     9},
    {"DD 26 n loads IXH", 0x100, {0xDD, 0x26, 0x77}, {{IX, 0x1234}}, {}, 1, {{IX, 0x7734}}, {}, 9},
    {"DD 7D loads A from IXL",
     0x100,
     {0xDD, 0x7D},
     {{IX, 0x1234}, {AF, 0x0001}},
     {},
     1,
     {{AF, 0x3401}},
     {},
     9},
    {"FD 74 d stores the plain H at (IY+d)",
     0x100,
     {0xFD, 0x74, 0xFE},
     {{IY, 0x3000}, {HL, 0x9988}},
     {},
     1,
     {},
     {{0x2FFE, 0x99}},
     19},
    {"DD 36 d n stores n at (IX+d), displacement first",
     0x100,
     {0xDD, 0x36, 0x80, 0x42},
     {{IX, 0x3080}},
     {},
     1,
     {{PC, 0x104}},
     {{0x3000, 0x42}},
     19},
    {"DD 2C increments IXL with INC flags and keeps carry",
     0x100,
     {0xDD, 0x2C},
     {{IX, 0x127F}, {AF, 0x0001}},
     {},
     1,
     {{IX, 0x1280}, {AF, 0x0095}},
     {},
     9},
    {"DD 09 adds BC to IX",
     0x100,
     {0xDD, 0x09},
     {{IX, 0xFFFF}, {BC, 0x0001}, {AF, 0x00C4}},
     {},
     1,
     {{IX, 0x0000}, {AF, 0x00D5}},
     {},
     15},
    {"DD 29 adds IX to itself",
     0x100,
     {0xDD, 0x29},
     {{IX, 0x4000}, {HL, 0x1111}},
     {},
     1,
     {{IX, 0x8000}, {HL, 0x1111}},
     {},
     15},
    {"DD E3 exchanges IX with the top of the stack",
     0x100,
     {0xDD, 0xE3},
     {{IX, 0x1234}, {SP, 0x3000}},
     {{0x3000, 0xCD}, {0x3001, 0xAB}},
     1,
     {{IX, 0xABCD}},
     {{0x3000, 0x34}, {0x3001, 0x12}},
     23},
    {"DD 00 drops the prefix and runs the NOP",
     0x100,
     {0xDD, 0x00},
     {{R, 0}},
     {},
     1,
     {{PC, 0x102}, {R, 3}},
     {},
     4},
    {"FD DD 21 loads IX: the last prefix counts",
     0x100,
     {0xFD, 0xDD, 0x21, 0x34, 0x12},
     {},
     {},
     1,
     {{IX, 0x1234}, {IY, 0xFFFF}},
     {},
     14},
    {"DD 76 runs the HALT byte as HALT",
     0x100,
     {0xDD, 0x76},
     {},
     {},
     100,
     {{PC, 0x101}, {HALTED, 1}},
     {},
     23},

    // Indexed bit group.
    {"FD CB FF 06 rotates the byte at IY-1",
     0x100,
     {0xFD, 0xCB, 0xFF, 0x06},
     {{IY, 0x1000}, {AF, 0x0000}},
     {{0x0FFF, 0x81}},
     1,
     {{AF, 0x0005}, {PC, 0x104}},
     {{0x0FFF, 0x03}},
     23},
    {"DD CB d 46 tests bit 0 of (IX+d)",
     0x100,
     {0xDD, 0xCB, 0x01, 0x46},
     {{IX, 0x2000}, {AF, 0x0001}},
     {{0x2001, 0xFE}},
     1,
     {{AF, 0x0051}},
     {},
     20},
    {"DD CB d 47 also tests bit 0 of (IX+d)",
     0x100,
     {0xDD, 0xCB, 0x01, 0x47},
     {{IX, 0x2000}, {AF, 0x0001}},
     {{0x2001, 0x01}},
     1,
     {{AF, 0x0011}},
     {},
     20},
    {"DD CB d FE sets bit 7 of (IX+d)",
     0x100,
     {0xDD, 0xCB, 0x00, 0xFE},
     {{IX, 0x2000}},
     {{0x2000, 0x01}},
     1,
     {},
     {{0x2000, 0x81}},
     23},

    // CB group.
    {"CB 7E tests bit 7 of (HL)",
     0x100,
     {0xCB, 0x7E},
     {{HL, 0x2000}, {AF, 0x0000}},
     {{0x2000, 0x80}},
     1,
     {{AF, 0x0090}},
     {},
     12},
    {"CB 36 shifts (HL) left and sets bit 0",
     0x100,
     {0xCB, 0x36},
     {{HL, 0x2000}},
     {{0x2000, 0x80}},
     1,
     {{AF, 0x0001}},
     {{0x2000, 0x01}},
     15},

    // ED group.
    {"LD A,R after LD R,A with A = 0x80 gives 0x02",
     0x100,
     {0xED, 0x4F, 0xED, 0x5F},
     {{AF, 0x8000}},
     {},
     18,
     {{AF, 0x0200}, {R, 0x82}},
     {},
     18},
    {"LD A,I copies IFF2 into P/V and keeps carry",
     0x100,
     {0xED, 0x57},
     {{I, 0x80}, {IFF2, 1}, {AF, 0x0001}},
     {},
     1,
     {{AF, 0x8085}},
     {},
     9},
    {"RRD rotates the low digits right",
     0x100,
     {0xED, 0x67},
     {{AF, 0x8401}, {HL, 0x2000}},
     {{0x2000, 0x20}},
     1,
     {{AF, 0x8081}},
     {{0x2000, 0x42}},
     18},
    {"RLD rotates the low digits left",
     0x100,
     {0xED, 0x6F},
     {{AF, 0x7A00}, {HL, 0x2000}},
     {{0x2000, 0x31}},
     1,
     {{AF, 0x7300}},
     {{0x2000, 0x1A}},
     18},
    {"SBC HL,DE 0x8000 - 1 overflows",
     0x100,
     {0xED, 0x52},
     {{HL, 0x8000}, {DE, 0x0001}, {AF, 0x0000}},
     {},
     1,
     {{HL, 0x7FFF}, {AF, 0x0016}},
     {},
     15},
    {"ADC HL,HL doubles with carry",
     0x100,
     {0xED, 0x6A},
     {{HL, 0x8000}, {AF, 0x0001}},
     {},
     1,
     {{HL, 0x0001}, {AF, 0x0005}},
     {},
     15},
    {"LD (nn),SP and back",
     0x100,
     {0xED, 0x73, 0x00, 0x30, 0xED, 0x4B, 0x00, 0x30},
     {{SP, 0xBEEF}},
     {},
     40,
     {{BC, 0xBEEF}},
     {{0x3000, 0xEF}, {0x3001, 0xBE}},
     40},
    {"RETI returns without touching the flip-flops",
     0x100,
     {0xED, 0x4D},
     {{SP, 0x3000}, {IFF1, 0}, {IFF2, 1}},
     {{0x3000, 0x34}, {0x3001, 0x12}},
     1,
     {{PC, 0x1234}, {IFF1, 0}, {SP, 0x3002}},
     {},
     14},
    {"ED 00 and ED FF do nothing and charge nothing",
     0x100,
     {0xED, 0x00, 0xED, 0xFF, 0x76},
     {},
     {},
     1,
     {{PC, 0x104}, {HALTED, 1}},
     {},
     4},
    {"LDDR copies downwards",
     0x100,
     {0xED, 0xB8},
     {{HL, 0x2002}, {DE, 0x3002}, {BC, 3}},
     {{0x2000, 1}, {0x2001, 2}, {0x2002, 3}},
     1,
     {{HL, 0x1FFF}, {DE, 0x2FFF}, {BC, 0}},
     {{0x3000, 1}, {0x3001, 2}, {0x3002, 3}},
     58},
    {"CPI compares and counts down",
     0x100,
     {0xED, 0xA1},
     {{AF, 0x1001}, {HL, 0x2000}, {BC, 2}},
     {{0x2000, 0x10}},
     1,
     {{AF, 0x1047}, {HL, 0x2001}, {BC, 1}},
     {},
     16},

    // Unprefixed particulars.
    {"DJNZ with B = 1 falls through",
     0x100,
     {0x10, 0xFE},
     {{BC, 0x0100}},
     {},
     1,
     {{BC, 0x0000}, {PC, 0x102}},
     {},
     8},
    {"JR to itself ends the run", 0x100, {0x18, 0xFE}, {}, {}, 1000, {{PC, 0x100}}, {}, 12},
    {"JR elsewhere does not end the run",
     0x100,
     {0x18, 0x00, 0x18, 0xFE},
     {},
     {},
     1000,
     {{PC, 0x102}},
     {},
     24},
    {"JP back onto LD SP,nn three bytes before ends the run",
     0x1000,
     {0x31, 0x00, 0x80, 0xC3, 0x00, 0x10},
     {},
     {},
     1000,
     {{PC, 0x1000}, {SP, 0x8000}},
     {},
     20},
    {"JP back onto another instruction does not end the run",
     0x1000,
     {0x00, 0xC3, 0x00, 0x10, 0x18, 0xFE},
     {},
     {},
     29,
     {{PC, 0x1001}},
     {},
     32},
    {"HALT ends the run on itself", 0x100, {0x76}, {}, {}, 1000, {{PC, 0x100}, {HALTED, 1}}, {}, 4},
    {"a run on HALT executes it again",
     0x100,
     {0x76},
     {{HALTED, 1}},
     {},
     1000,
     {{PC, 0x100}, {HALTED, 1}},
     {},
     4},
    {"R counts all eight bits and wraps", 0x100, {0x00}, {{R, 0xFF}}, {}, 1, {{R, 0x00}}, {}, 4},
    {"EX (SP),HL goes through memory",
     0x100,
     {0xE3},
     {{HL, 0x1234}, {SP, 0x3000}},
     {{0x3000, 0xCD}, {0x3001, 0xAB}},
     1,
     {{HL, 0xABCD}},
     {{0x3000, 0x34}, {0x3001, 0x12}},
     19},
    {"ADD HL,BC carries out and keeps S, Z and P/V",
     0x100,
     {0x09},
     {{HL, 0xFFFF}, {BC, 1}, {AF, 0x00C4}},
     {},
     1,
     {{HL, 0}, {AF, 0x00D5}},
     {},
     11},
    {"PUSH with SP = 0 writes at 0xFFFF and 0xFFFE",
     0x100,
     {0xC5},
     {{BC, 0x1234}, {SP, 0}},
     {},
     1,
     {{SP, 0xFFFE}},
     {{0xFFFF, 0x12}, {0xFFFE, 0x34}},
     11},
    {"POP AF from 0xFFFF takes its high byte from 0x0000",
     0x100,
     {0xF1},
     {{SP, 0xFFFF}},
     {{0xFFFF, 0xC5}, {0x0000, 0x3A}},
     1,
     {{AF, 0x3AC5}, {SP, 0x0001}},
     {},
     10},

    {"EX AF,AF' swaps with the alternate pair",
     0x100,
     {0x08, 0x08, 0x08},
     {{AF, 0x1234}},
     {},
     1,
     {{AF, 0x0000}},
     {},
     4},
    {"RST 28 pushes the next address and jumps",
     0x100,
     {0xEF},
     {{SP, 0x3000}},
     {},
     1,
     {{PC, 0x0028}, {SP, 0x2FFE}},
     {{0x2FFE, 0x01}, {0x2FFF, 0x01}},
     11},
    {"CALL NZ taken pushes and jumps",
     0x100,
     {0xC4, 0x34, 0x12},
     {{SP, 0x3000}, {AF, 0x0000}},
     {},
     1,
     {{PC, 0x1234}, {SP, 0x2FFE}},
     {{0x2FFE, 0x03}, {0x2FFF, 0x01}},
     17},
    {"CALL Z not taken leaves the stack alone",
     0x100,
     {0xCC, 0x34, 0x12},
     {{SP, 0x3000}, {AF, 0x0000}},
     {},
     1,
     {{PC, 0x0103}, {SP, 0x3000}},
     {},
     10},
    {"RET C taken pops",
     0x100,
     {0xD8},
     {{SP, 0x3000}, {AF, 0x0001}},
     {{0x3000, 0x78}, {0x3001, 0x56}},
     1,
     {{PC, 0x5678}, {SP, 0x3002}},
     {},
     11},
    {"JP PE taken", 0x100, {0xEA, 0x00, 0x20}, {{AF, 0x0004}}, {}, 1, {{PC, 0x2000}}, {}, 10},
    {"JP PO not taken", 0x100, {0xE2, 0x00, 0x20}, {{AF, 0x0004}}, {}, 1, {{PC, 0x0103}}, {}, 10},
    {"JP M taken", 0x100, {0xFA, 0x00, 0x20}, {{AF, 0x0080}}, {}, 1, {{PC, 0x2000}}, {}, 10},
    {"JP (HL) and LD SP,HL",
     0x100,
     {0xF9, 0xE9},
     {{HL, 0x4321}},
     {},
     7,
     {{PC, 0x4321}, {SP, 0x4321}},
     {},
     10},
    {"LD (BC),A and LD A,(DE)",
     0x100,
     {0x02, 0x1A},
     {{AF, 0x7700}, {BC, 0x3000}, {DE, 0x3001}},
     {{0x3001, 0x66}},
     14,
     {{AF, 0x6600}},
     {{0x3000, 0x77}},
     14},
    {"DI then EI sets both flip-flops",
     0x100,
     {0xF3, 0xFB},
     {{IFF1, 0}, {IFF2, 0}},
     {},
     8,
     {{IFF1, 1}, {IFF2, 1}},
     {},
     8},

    // The window is 64 KB and PC wraps in it: operands of an instruction at
    // the top come from the bottom.
    {"LD A,n at 0xFFFF takes n from 0x0000",
     0xFFFF,
     {0x3E},
     {},
     {{0x0000, 0x99}},
     1,
     {{PC, 0x0001}, {AF, 0x9900}},
     {},
     7},
    {"JP nn at 0xFFFE takes its high byte from 0x0000",
     0xFFFE,
     {0xC3, 0x34},
     {},
     {{0x0000, 0x12}},
     1,
     {{PC, 0x1234}},
     {},
     10},
    {"LD HL,(0xFFFF) reads the high byte at 0x0000",
     0x100,
     {0x2A, 0xFF, 0xFF},
     {},
     {{0xFFFF, 0x11}, {0x0000, 0x22}},
     1,
     {{HL, 0x2211}},
     {},
     16},
    {"an indexed displacement wraps at 0xFFFF",
     0x100,
     {0xDD, 0x7E, 0x02},
     {{IX, 0xFFFF}},
     {{0x0001, 0x5C}},
     1,
     {{AF, 0x5C00}},
     {},
     19},
};

// Takes each row through the same steps: fill the window, start, adjust registers, run once,
// compare. The checks are EXPECTs, so one mismatch hides neither the other checks of its row nor
// the rows after it.
TEST(InstructionTest, TableOfCases)
{
    for (const Case& c : cases) {
        // The rows share the same EXPECT lines, so this name is what tells which one failed.
        SCOPED_TRACE(c.name);
        // A new machine per row keeps window bytes written by one case out of the next.
        TestMachine m;
        // The cast wraps the address within the window, so code placed at 0xFFFF would continue at
        // 0x0000 instead of indexing past the end.
        for (std::size_t i = 0; i < c.code.size(); ++i)
            m.window[static_cast<std::uint16_t>(c.at + i)] = c.code[i];
        for (const Byte& b : c.memory_before)
            m.window[b.address] = b.value;
        m.start(c.at);
        // Comes after start because it adjusts the state start sets up. Registers a row does not
        // list keep what start gave them: the FD DD 21 row expects IY to be 0xFFFF without setting
        // it.
        m.edit([&](z80_context& s) {
            // Cleared before the row's own settings so that an AF entry still wins. Rows without
            // one can then state the whole of AF, as LD A,n does with 0x9900.
            s.af = 0;
            for (const Set& set : c.before)
                put(s, set.reg, set.value);
        });
        // The only run of the case; everything below looks at the state it leaves.
        EXPECT_EQ(m.run(c.budget), c.cycles);
        z80_context after = m.state();
        for (const Set& set : c.after)
            EXPECT_EQ(get(after, set.reg), set.value) << reg_name(set.reg);
        // The address in the failure message prints in decimal: 0x2FFE shows as 12286.
        for (const Byte& b : c.memory_after)
            EXPECT_EQ(m.window[b.address], b.value) << "at " << b.address;
    }
}

}  // namespace
