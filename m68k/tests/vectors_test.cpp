// Runs the single-instruction vectors of the families built so far and
// expects every one to pass, but for the named differences below, each a
// behaviour this core keeps on purpose.
#include "vectors.h"

#include <gtest/gtest.h>

#include "bad_inputs.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

// Checks the core against recorded vectors, letting through only the differences that a table row
// names. A vector is first run with nothing masked; if it differs, the rows that fit its group,
// opcode and condition are merged into one mask and it is run again, and what still differs is a
// failure. Some conditions need the operands an instruction worked on, so helpers rebuild them
// from the vector's initial registers and memory. Two further tests cover the refusal of bad
// files, by the reader and by the command-line program.
constexpr uint32_t SR_X = 0x10, SR_N = 0x8, SR_Z = 0x4, SR_V = 0x2, SR_C = 0x1;
// An entry of the 68000's exception table takes four bytes, so entry 6 lies at address 24.
constexpr uint32_t CHK_VECTOR_ADDRESS = 4 * 6;

// Which vectors of a group a difference covers.
enum class when {
    always,
    user_mode,
    supervisor_mode,
    core_address_error,  // the core raised an address error the chip did not
    chk_traps,           // the chip read the CHK vector
    chk_passes,
    divide_overflow,  // the chip set V: the quotient did not fit
    invalid_decimal,  // a BCD operand byte has a digit above 9
};

// A row applies when the opcode ANDed with opcode_mask equals opcode_match, so 0 and 0 cover the
// whole group, while 0xFFFF and 0x4E57 pick the single opcode 0x4E57. A match bit outside the mask
// would keep the row from ever applying. Rows add up: an overflowing DIVU is excused its cycles by
// one row and N and Z by another.
struct difference {
    const char* group;
    uint16_t opcode_mask;
    uint16_t opcode_match;
    when condition;
    // Whole fields come first, then single status register bits. A product such as FIELD_D0 * 0xFF
    // sets eight adjacent field bits from FIELD_D0 upwards, so it depends on the register fields
    // staying consecutive.
    vector_mask mask;
    const char* reason;
};

// The named differences between this core and the vectors (the chip): each
// row covers the vectors of one group (and opcode pattern) under a condition
// and names the fields it does not compare.
const difference differences[] = {
    {"ABCD",
     0,
     0,
     when::always,
     {0, SR_N | SR_V},
     "the decimal instructions leave N and V as they were"},
    {"SBCD",
     0,
     0,
     when::always,
     {0, SR_N | SR_V},
     "the decimal instructions leave N and V as they were"},
    {"NBCD",
     0,
     0,
     when::always,
     {0, SR_N | SR_V},
     "the decimal instructions leave N and V as they were"},
    {"ABCD",
     0,
     0,
     when::invalid_decimal,
     {FIELD_D0 * 0xFF | FIELD_RAM, SR_X | SR_Z | SR_C},
     "for bytes that are not decimal the core's digit correction settles the result and the carry"},
    {"SBCD",
     0,
     0,
     when::invalid_decimal,
     {FIELD_D0 * 0xFF | FIELD_RAM, SR_X | SR_Z | SR_C},
     "for bytes that are not decimal the core's digit correction settles the result and the carry"},
    {"NBCD",
     0,
     0,
     when::invalid_decimal,
     {FIELD_D0 * 0xFF | FIELD_RAM, SR_X | SR_Z | SR_C},
     "for bytes that are not decimal the core's digit correction settles the result and the carry"},
    {"MULU",
     0,
     0,
     when::always,
     {FIELD_CYCLES, 0},
     "a multiply costs a flat 54 plus the effective-address time, whatever the operand bits"},
    {"MULS",
     0,
     0,
     when::always,
     {FIELD_CYCLES, 0},
     "a multiply costs a flat 54 plus the effective-address time, whatever the operand bits"},
    {"DIVU",
     0,
     0,
     when::always,
     {FIELD_CYCLES, 0},
     "a divide costs its published maximum plus the effective-address time, also on overflow"},
    {"DIVS",
     0,
     0,
     when::always,
     {FIELD_CYCLES, 0},
     "a divide costs its published maximum plus the effective-address time, also on overflow"},
    {"DIVU",
     0,
     0,
     when::divide_overflow,
     {0, SR_N | SR_Z},
     "a divide overflow sets V and leaves N and Z as they were"},
    {"DIVS",
     0,
     0,
     when::divide_overflow,
     {0, SR_N | SR_Z},
     "a divide overflow sets V and leaves N and Z as they were"},
    {"ILLEGAL_LINEA",
     0,
     0,
     when::always,
     {FIELD_FRAME_PC | FIELD_CYCLES, 0},
     "the pushed pc is after the opcode word, and line 1010 costs 4 cycles, not 34"},
    {"ILLEGAL_LINEF",
     0,
     0,
     when::always,
     {FIELD_FRAME_PC | FIELD_CYCLES, 0},
     "the pushed pc is after the opcode word, and line 1111 costs 4 cycles, not 34"},
    {"MOVEtoSR",
     0,
     0,
     when::user_mode,
     {FIELD_FRAME_PC | FIELD_A0 * 0x7F | FIELD_USP, 0},
     "the privilege violation pushes the pc after the words read; the source is formed first"},
    {"MOVEtoSR",
     0,
     0,
     when::core_address_error,
     {~0u, 0},
     "in user mode the source is read before the privilege test, so an odd one raises an address error"},
    {"MOVEfromUSP",
     0,
     0,
     when::user_mode,
     {FIELD_FRAME_PC, 0},
     "the privilege violation pushes the pc after the opcode word"},
    {"MOVEtoUSP",
     0,
     0,
     when::user_mode,
     {FIELD_FRAME_PC, 0},
     "the privilege violation pushes the pc after the opcode word"},
    {"RESET",
     0,
     0,
     when::user_mode,
     {FIELD_FRAME_PC, 0},
     "the privilege violation pushes the pc after the opcode word"},
    {"RTE",
     0,
     0,
     when::user_mode,
     {FIELD_FRAME_PC, 0},
     "the privilege violation pushes the pc after the opcode word"},
    {"STOP",
     0,
     0,
     when::user_mode,
     {FIELD_FRAME_PC, 0},
     "the privilege violation pushes the pc after the immediate word, which STOP reads first"},
    {"STOP",
     0,
     0,
     when::supervisor_mode,
     {FIELD_PC | FIELD_CYCLES, 0},
     "STOP ends the slice and charges nothing; the stopped chip makes no further prefetch"},
    {"CHK",
     0,
     0,
     when::chk_traps,
     {FIELD_FRAME_SR | FIELD_CYCLES, SR_Z | SR_V | SR_C},
     "a trapping CHK changes only N and costs 40 without the effective-address time"},
    {"CHK",
     0,
     0,
     when::chk_passes,
     {0, SR_N | SR_Z | SR_V | SR_C},
     "a CHK within its bound changes no flag"},
    {"LINK",
     0xFFFF,
     0x4E57,
     when::always,
     {FIELD_RAM, 0},
     "LINK A7 stores the decremented A7, where the chip stores the value before the decrement"},
    {"ANDItoSR",
     0,
     0,
     when::user_mode,
     {FIELD_FRAME_PC, 0},
     "the privilege violation pushes the pc after the immediate word, which is read before the test"},
    {"ORItoSR",
     0,
     0,
     when::user_mode,
     {FIELD_FRAME_PC, 0},
     "the privilege violation pushes the pc after the immediate word, which is read before the test"},
    {"EORItoSR",
     0,
     0,
     when::user_mode,
     {FIELD_FRAME_PC, 0},
     "the privilege violation pushes the pc after the immediate word, which is read before the test"},
    {"AND.l",
     0xFFF8,
     0x0280,
     when::always,
     {FIELD_CYCLES, 0},
     "ANDI.L #imm,Dn costs 14, two fewer than ORI.L and EORI.L"},
    {"TAS",
     0xFFF0,
     0x4AD0,
     when::always,
     {FIELD_CYCLES, 0},
     "TAS on memory costs 14 plus the effective-address time"},
    {"TAS",
     0xFFE0,
     0x4AE0,
     when::always,
     {FIELD_CYCLES, 0},
     "TAS on memory costs 14 plus the effective-address time"},
    {"BTST",
     0xF1FF,
     0x013C,
     when::always,
     {FIELD_CYCLES, 0},
     "BTST Dn,#imm costs 4 plus the immediate's 4"},
    {"BCHG",
     0xF1F8,
     0x0140,
     when::always,
     {FIELD_CYCLES, 0},
     "a bit instruction on Dn costs the same for every bit number"},
    {"BCHG",
     0xFFF8,
     0x0840,
     when::always,
     {FIELD_CYCLES, 0},
     "a bit instruction on Dn costs the same for every bit number"},
    {"BCLR",
     0xF1F8,
     0x0180,
     when::always,
     {FIELD_CYCLES, 0},
     "a bit instruction on Dn costs the same for every bit number"},
    {"BCLR",
     0xFFF8,
     0x0880,
     when::always,
     {FIELD_CYCLES, 0},
     "a bit instruction on Dn costs the same for every bit number"},
    {"BSET",
     0xF1F8,
     0x01C0,
     when::always,
     {FIELD_CYCLES, 0},
     "a bit instruction on Dn costs the same for every bit number"},
    {"BSET",
     0xFFF8,
     0x08C0,
     when::always,
     {FIELD_CYCLES, 0},
     "a bit instruction on Dn costs the same for every bit number"},
};

// The vector groups whose instructions the core carries out. A new family
// adds its groups here, and a row above for each behaviour it keeps on
// purpose where the chip differs.
const char* const groups[] = {
    "NEG.b",     "NEG.w",         "NEG.l",         "NEGX.b",    "NEGX.w",   "NEGX.l",     "CLR.b",
    "CLR.w",     "CLR.l",         "CMP.b",         "CMP.w",     "CMP.l",    "CMPA.w",     "CMPA.l",
    "ABCD",      "SBCD",          "NBCD",          "MOVEM.w",   "MOVEM.l",  "MOVEP.w",    "MOVEP.l",
    "MULU",      "MULS",          "DIVU",          "DIVS",      "ADD.b",    "ADD.w",      "ADD.l",
    "ADDA.w",    "ADDA.l",        "ADDX.b",        "ADDX.w",    "ADDX.l",   "SUB.b",      "SUB.w",
    "SUB.l",     "SUBA.w",        "SUBA.l",        "SUBX.b",    "SUBX.w",   "SUBX.l",     "MOVE.b",
    "MOVE.w",    "MOVE.l",        "MOVE.q",        "MOVEA.w",   "MOVEA.l",  "MOVEfromSR", "MOVEtoSR",
    "MOVEtoCCR", "MOVEfromUSP",   "MOVEtoUSP",     "LEA",       "PEA",      "LINK",       "UNLINK",
    "Bcc",       "BSR",           "DBcc",          "Scc",       "JMP",      "JSR",        "RTS",
    "RTR",       "RTE",           "TRAP",          "TRAPV",     "CHK",      "NOP",        "RESET",
    "STOP",      "ILLEGAL_LINEA", "ILLEGAL_LINEF", "AND.b",     "AND.w",    "AND.l",      "OR.b",
    "OR.w",      "OR.l",          "EOR.b",         "EOR.w",     "EOR.l",    "NOT.b",      "NOT.w",
    "NOT.l",     "ANDItoCCR",     "ORItoCCR",      "EORItoCCR", "ANDItoSR", "ORItoSR",    "EORItoSR",
    "TST.b",     "TST.w",         "TST.l",         "TAS",       "EXT.w",    "EXT.l",      "SWAP",
    "EXG",       "ASL.b",         "ASL.w",         "ASL.l",     "ASR.b",    "ASR.w",      "ASR.l",
    "LSL.b",     "LSL.w",         "LSL.l",         "LSR.b",     "LSR.w",    "LSR.l",      "ROL.b",
    "ROL.w",     "ROL.l",         "ROR.b",         "ROR.w",     "ROR.l",    "ROXL.b",     "ROXL.w",
    "ROXL.l",    "ROXR.b",        "ROXR.w",        "ROXR.l",    "BTST",     "BCHG",       "BCLR",
    "BSET",
};

// Looks for a word listed at exactly this address in the vector's initial memory; the address is
// not rounded, so it must be even. The CHK conditions take a listed vector word as the sign that
// the chip trapped.
bool reads(const test_vector& v, uint32_t address)
{
    for (const auto& [a, word] : v.initial.ram)
        if (a == address)
            return true;
    return false;
}

// Memory is listed as words at even addresses, high byte first. With 0x12AB listed at 0x1000,
// address 0x1000 gives 0x12 and 0x1001 gives 0xAB.
uint8_t initial_byte(const test_vector& v, uint32_t address)
{
    // Callers compute addresses in 32 bits and may run past the 24-bit bus: a predecrement from 0
    // gives 0xFFFFFFFF, which becomes 0xFFFFFF here.
    address &= 0xFFFFFF;
    for (const auto& [a, word] : v.initial.ram)
        if (a == (address & ~1u))
            return static_cast<uint8_t>((address & 1) ? word : word >> 8);
    // An unlisted byte counts as 0, which is valid decimal, so it cannot by itself make an
    // invalid_decimal row apply.
    return 0;
}

// Register 7 is the stack pointer of the mode the vector starts in, chosen by the supervisor bit
// 0x2000 of the initial status register. n must be 0 to 7.
uint32_t initial_areg(const test_vector& v, uint32_t n)
{
    return n < 7 ? v.initial.a[n] : (v.initial.sr & 0x2000) ? v.initial.ssp : v.initial.usp;
}

// The extension word k (0 the first) after the opcode.
uint16_t extension(const test_vector& v, uint32_t k)
{
    // The recorded pc stands four bytes past the opcode. With pc at 0x1004 the opcode is at
    // 0x1000, extension word 0 at 0x1002 and word 1 at 0x1004.
    const uint32_t a = v.initial.pc - 2 + 2 * k;
    return static_cast<uint16_t>(initial_byte(v, a) << 8 | initial_byte(v, a + 1));
}

// The byte NBCD works on: its register or its effective address's byte.
uint8_t nbcd_operand(const test_vector& v, uint16_t op)
{
    const uint32_t r = op & 7;
    const uint32_t an = initial_areg(v, r);
    // A byte predecrement moves A7 by 2, not 1, which keeps the stack pointer even.
    const uint32_t step = r == 7 ? 2 : 1;
    // Bits 3 to 5 of the opcode hold the addressing mode, bits 0 to 2 the register.
    switch ((op >> 3) & 7) {
    case 0: return static_cast<uint8_t>(v.initial.d[r]);
    case 2:
    // Postincrement changes the register only after the access, so it reads the same byte as plain
    // indirect.
    case 3: return initial_byte(v, an);
    case 4: return initial_byte(v, an - step);
    // The displacement is signed: 0xFFFE reaches two bytes below the register.
    case 5: return initial_byte(v, an + static_cast<uint32_t>(static_cast<int16_t>(extension(v, 0))));
    // The index word holds the register kind in bit 15, its number in bits 12 to 14, the index
    // size in bit 11 and a signed displacement in the low byte. For 0x90FE the index is the low
    // word of A1, sign-extended, and the displacement is -2.
    case 6: {
        const uint16_t ext = extension(v, 0);
        const uint32_t n = (ext >> 12) & 7;
        uint32_t xn = (ext & 0x8000) ? initial_areg(v, n) : v.initial.d[n];
        // With bit 11 clear only the low word of the index counts, as a signed value; with it set
        // all 32 bits are used.
        if (!(ext & 0x800))
            xn = static_cast<uint32_t>(static_cast<int16_t>(xn));
        return initial_byte(v, an + static_cast<uint32_t>(static_cast<int8_t>(ext)) + xn);
    }
    // Mode 7 arrives here, with the register number telling the absolute forms apart. NBCD has no
    // address-register-direct form, so mode 1 does not occur.
    default:
        // A short absolute address is sign-extended: 0x8000 becomes 0xFFFF8000, which
        // initial_byte() cuts to 0xFF8000.
        if (r == 0)
            return initial_byte(v, static_cast<uint32_t>(static_cast<int16_t>(extension(v, 0))));
        // A long absolute address has its high half in the first extension word.
        return initial_byte(v, static_cast<uint32_t>(extension(v, 0)) << 16 | extension(v, 1));
    }
}

// Each half of the byte must be a digit from 0 to 9: 0x99 is valid, 0x1A fails on its low digit
// and 0xA1 on its high one.
bool invalid_decimal_byte(uint8_t b) { return (b & 0x0F) > 9 || (b >> 4) > 9; }

// Accepts only the three decimal groups, since any other opcode would have its bits misread as
// these operands. applies() compares the group before calling it.
bool has_invalid_decimal_operand(const std::string& group, const test_vector& v)
{
    const uint16_t op = vector_opcode(v);
    if (group == "NBCD")
        return invalid_decimal_byte(nbcd_operand(v, op));
    const uint32_t y = op & 7, x = (op >> 9) & 7;
    // Bit 3 clear selects the data register form, where only the low bytes take part; set, both
    // operands are reached by predecrement.
    if (!(op & 8))
        return invalid_decimal_byte(static_cast<uint8_t>(v.initial.d[y])) ||
               invalid_decimal_byte(static_cast<uint8_t>(v.initial.d[x]));
    // The source register is decremented first, and the destination address depends on that order.
    const uint32_t source = initial_areg(v, y) - (y == 7 ? 2 : 1);
    // When both operands name one register it is decremented twice: from 0x1000, A2 gives source
    // 0xFFF and destination 0xFFE, while A7 gives 0xFFE and 0xFFC.
    const uint32_t destination = (x == y ? source : initial_areg(v, x)) - (x == 7 ? 2 : 1);
    return invalid_decimal_byte(initial_byte(v, source)) ||
           invalid_decimal_byte(initial_byte(v, destination));
}

bool applies(const difference& d, const std::string& group, const test_vector& v,
             const vector_outcome& o)
{
    // The group name must match exactly, size suffix included, so a row for "AND.l" does not touch
    // "AND.w".
    if (group != d.group || (vector_opcode(v) & d.opcode_mask) != d.opcode_match)
        return false;
    // The mode is taken from the state before the instruction, because an exception switches the
    // processor to supervisor mode and the final state would hide a user-mode start.
    const bool supervisor = (v.initial.sr & 0x2000) != 0;
    switch (d.condition) {
    case when::always: return true;
    case when::user_mode: return !supervisor;
    case when::supervisor_mode: return supervisor;
    case when::core_address_error: return o.core_address_error;
    case when::chk_traps: return reads(v, CHK_VECTOR_ADDRESS);
    case when::chk_passes: return !reads(v, CHK_VECTOR_ADDRESS);
    // This is the chip's recorded V flag, not the core's, so a core that wrongly reports an
    // overflow gains no excuse from it.
    case when::divide_overflow: return (v.final.sr & SR_V) != 0;
    case when::invalid_decimal: return has_invalid_decimal_operand(group, v);
    }
    return false;
}

// The vector's result with every applying difference masked.
uint32_t remaining_differences(const std::string& group, const test_vector& v)
{
    // This first run must be unmasked: its outcome also tells applies() whether the core raised an
    // address error.
    vector_outcome o = run_vector(v, vector_mask{0, 0});
    // A skipped vector counts as having no difference, so it cannot fail the test.
    if (o.skipped || !o.differs)
        return 0;
    vector_mask mask{0, 0};
    for (const difference& d : differences)
        if (applies(d, group, v, o)) {
            // Masks are merged, so several rows can excuse one vector, and the order of the table
            // does not matter.
            mask.fields |= d.mask.fields;
            mask.sr_bits |= d.mask.sr_bits;
        }
    // With no row in force a second run would give the same answer.
    if (!mask.fields && !mask.sr_bits)
        return o.differs;
    // The vector is run again rather than clearing bits in o.differs, because sr_bits names single
    // status flags, which the field bits of differs cannot express.
    return run_vector(v, mask).differs;
}

TEST(Vectors, EveryGroupPassesButTheNamedDifferences)
{
    for (const char* group : groups) {
        // Adds the group name to any failure reported inside this pass of the loop.
        SCOPED_TRACE(group);
        std::vector<test_vector> vectors;
        std::string error;
        // A file that cannot be read ends the whole test, so the groups after it are not run.
        ASSERT_TRUE(
            read_vector_file(std::string(M68K_VECTOR_DIR) + "/" + group + ".json.bin", vectors, error))
            << error;
        for (const test_vector& v : vectors) {
            const uint32_t left = remaining_differences(group, v);
            if (left) {
                // The detail comes from an unmasked run, so the message can also list differences
                // that a row excuses; the value in left alone decides the failure.
                const vector_outcome o = run_vector(v, vector_mask{0, 0});
                // Not fatal: the remaining vectors and groups still run, and one pass reports
                // every failing vector.
                ADD_FAILURE() << v.name << ":" << o.detail;
            }
        }
    }
}

TEST(Vectors, DamagedFilesAreRefused)
{
    const std::string path = std::string(M68K_VECTOR_DIR) + "/NOP.json.bin";
    std::vector<test_vector> vectors;
    std::string error;
    ASSERT_TRUE(read_vector_file(path, vectors, error)) << error;
    // The program test below expects the same count in its "100/100", so the two must change
    // together.
    EXPECT_EQ(vectors.size(), 100u);
    EXPECT_FALSE(read_vector_file(path + ".missing", vectors, error));
    // A file that exists and can be opened but does not hold vectors must be refused too.
    EXPECT_FALSE(read_vector_file(std::string(M68K_VECTOR_DIR) + "/LICENSE", vectors, error));

    // A file cut inside a record.
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const fileio_test::scratch_dir dir;
    const std::string cut = dir / "cut.bin";
    // The stream is a temporary that closes at the end of this statement, so the bytes are written
    // out before the file is read back. The source file must hold at least 1000 bytes, or the
    // write would read past the buffer.
    std::ofstream(cut, std::ios::binary).write(data.data(), 1000);
    EXPECT_FALSE(read_vector_file(cut, vectors, error));
    // The message is checked as well, so that a refusal for another reason, such as a file that
    // could not be opened, does not pass for this one.
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
}

// Vector files made here, in the suite's little-endian format.
struct vector_file_bytes {
    std::vector<uint8_t> bytes;

    void u32(uint32_t v)
    {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(v >> shift));
    }
    void append(const std::vector<uint8_t>& more)
    {
        bytes.insert(bytes.end(), more.begin(), more.end());
    }
};

constexpr uint32_t VECTOR_FILE_MAGIC = 0x1A3F5D71;
constexpr uint32_t VECTOR_TEST_MAGIC = 0xABC12367;
constexpr uint32_t VECTOR_NAME_MAGIC = 0x89ABCDEF;
constexpr uint32_t VECTOR_STATE_MAGIC = 0x01234567;
constexpr uint32_t VECTOR_TRANSACTIONS_MAGIC = 0x456789AB;
constexpr uint32_t VECTOR_STATE_WORDS = 21;  // 19 registers and 2 prefetch words
constexpr uint32_t SIZE_FIELD = 4;
constexpr uint32_t TO_NAME = 20;  // from a record's start to its name's first byte

// One test record with `name`, no RAM and no transactions; a `size` of 0
// gives the record's true size.
std::vector<uint8_t> test_record(const std::vector<uint8_t>& name, uint32_t size)
{
    vector_file_bytes body;
    body.u32(VECTOR_TEST_MAGIC);
    body.u32(0);
    body.u32(VECTOR_NAME_MAGIC);
    body.u32(static_cast<uint32_t>(name.size()));
    body.append(name);
    for (int state = 0; state < 2; ++state) {
        body.u32(0);
        body.u32(VECTOR_STATE_MAGIC);
        for (uint32_t i = 0; i < VECTOR_STATE_WORDS; ++i)
            body.u32(0);
        body.u32(0);  // RAM entries
    }
    body.u32(0);
    body.u32(VECTOR_TRANSACTIONS_MAGIC);
    body.u32(4);  // cycles
    body.u32(0);  // transactions
    vector_file_bytes record;
    record.u32(size != 0 ? size : SIZE_FIELD + static_cast<uint32_t>(body.bytes.size()));
    record.append(body.bytes);
    return record.bytes;
}

std::vector<uint8_t> vector_file(uint32_t count, const std::vector<uint8_t>& records)
{
    vector_file_bytes file;
    file.u32(VECTOR_FILE_MAGIC);
    file.u32(count);
    file.append(records);
    return file.bytes;
}

// Records whose size points into their own name, each name holding the next
// records: read again and again, a file of N records made names of N * N / 2
// records' bytes, a 684 KB file a gigabyte. A record must cover what was
// read for it, so the file is refused; laid one after another, the same
// records are read.
TEST(Vectors, RecordsThatOverlapAreRefused)
{
    constexpr uint32_t RECORDS = 64;
    std::vector<uint8_t> nested = test_record({}, 0);
    std::vector<uint8_t> in_a_row = nested;
    for (uint32_t i = 1; i < RECORDS; ++i) {
        nested = test_record(nested, TO_NAME);
        const std::vector<uint8_t> record = test_record({'n'}, 0);
        in_a_row.insert(in_a_row.end(), record.begin(), record.end());
    }
    const fileio_test::scratch_dir dir;
    fileio_test::write_bytes(dir / "nested.bin", vector_file(RECORDS, nested));
    fileio_test::write_bytes(dir / "in_a_row.bin", vector_file(RECORDS, in_a_row));

    std::vector<test_vector> vectors;
    std::string error;
    ASSERT_TRUE(read_vector_file(dir / "in_a_row.bin", vectors, error)) << error;
    EXPECT_EQ(vectors.size(), RECORDS);
    EXPECT_FALSE(read_vector_file(dir / "nested.bin", vectors, error));
    EXPECT_EQ(error, dir / "nested.bin" + ": damaged test record 0");

    const auto run = fileio_test::run_program(std::string(M68K_VECTORS_PROGRAM) + " " +
                                              fileio_test::quoted(dir / "nested.bin"));
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("damaged test record 0"), std::string::npos) << run.output;
}

// The program refuses, unread, what is no regular file or too large to be a
// vector file, and goes on with the other files.
TEST(Vectors, ProgramRefusesFilesThatAreNoRegularFileOrTooLarge)
{
    fileio_test::scratch_dir dir;
    // The shift binds before the OR, so the size is 67108865 bytes, one more than 64 MiB.
    for (const auto& bad : fileio_test::make_bad_inputs(dir, uint64_t{64} << 20 | 1)) {
        // The bad file is named first, so a result line for NOP proves that the program carried on
        // after refusing it.
        const auto run = fileio_test::run_program(
            std::string(M68K_VECTORS_PROGRAM) + " " + fileio_test::quoted(bad.path) + " " +
            fileio_test::quoted(std::string(M68K_VECTOR_DIR) + "/NOP.json.bin"));
        // The status is 2 although every NOP vector passes, since one refused file is enough to
        // set it.
        EXPECT_EQ(run.status, 2) << bad.kind << ": " << run.output;
        EXPECT_NE(run.output.find(bad.path + ": "), std::string::npos) << run.output;
        // This text follows the program's per-file output format, so a change to that format must
        // be made here too.
        EXPECT_NE(run.output.find("NOP: 100/100 state"), std::string::npos) << run.output;
    }
}

}  // namespace
