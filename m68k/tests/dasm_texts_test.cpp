// Instruction texts and lengths of chosen instructions.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "dasm_memory.h"

namespace {

// Checks the disassembler one instruction at a time: a row gives an address, the instruction's
// words, and the text and length they must produce. The rows are grouped by subject into tables,
// and each table is instantiated as its own suite over DasmText, whose one test body loads the
// words, disassembles at the address and compares. The whole text is compared, padding and
// trailing notes included, so a change in column width or wording shows up here. A new case needs
// only a new row.
struct text_case {
    // Matters where the text shows a computed target, as with branches and PC-relative operands;
    // the other rows simply use 0.
    uint32_t address;
    // The opcode first, then its extension words in memory order.
    std::vector<uint16_t> words;
    std::string text;
    // Counted in bytes, so normally twice the number of words. The coprocessor save row is the
    // exception: it supplies a second word but expects 2, because that word is not part of the
    // instruction.
    uint32_t length;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to name the row in a
// failure, instead of dumping raw bytes. The row for 0x6000, 0x0010 at 0x1000 prints as 6000 10 at
// 1000 -> "BRA     1012"; numbers are not padded with zeros.
std::ostream &operator<<(std::ostream &out, const text_case &c)
{
    // Both manipulators stay in force on the stream, so they cover the words in the loop and the
    // address after it.
    out << std::hex << std::uppercase;
    for (uint16_t word : c.words)
        out << word << ' ';
    return out << "at " << c.address << " -> \"" << c.text << '"';
}

// Only carries the row as the test parameter. It has no set-up, so the test body must load memory
// itself.
class DasmText : public testing::TestWithParam<text_case> {};

// A row is a separate test, and the checks are EXPECTs, so a wrong text does not hide a wrong
// length.
TEST_P(DasmText, TextAndLength)
{
    const text_case &c = GetParam();
    dasm_test_load(c.address, c.words);
    dasm_result result = dasm_test_disassemble(c.address);
    EXPECT_EQ(result.text, c.text);
    EXPECT_EQ(result.length, c.length);
    // Guards against a decoder that prints the right text but fetches words belonging to the next
    // instruction. A smaller extent is accepted.
    EXPECT_LE(result.read_extent, result.length) << "read beyond the instruction's length";
}

// Opcodes and texts without extension words or with plain operands.
const text_case basic_cases[] = {
    {0, {0x4E71}, "NOP", 2},
    {0, {0x4AFC}, "DC.W $4AFC; ILLEGAL", 2},
    {0, {0xA123}, "DC.W    $A123; opcode 1010", 2},
    {0, {0xF180}, "DC.W    $F180; opcode 1111", 2},
    {0, {0x1040}, "DC.W $1040; ILLEGAL", 2},
    {0, {0x15C0}, "DC.W $15C0; ILLEGAL", 2},  // MOVE.B to d16(PC)
    {0, {0x3040}, "MOVEA.W D0, A0", 2},
    {0, {0x70FF}, "MOVEQ   #-$1, D0", 2},
    {0, {0x7080}, "MOVEQ   #-$80, D0", 2},
    {0, {0x7E7F}, "MOVEQ   #$7F, D7", 2},
    {0, {0x5040}, "ADDQ.W  #8, D0", 2},
    {0, {0x5141}, "SUBQ.W  #8, D1", 2},
    {0, {0x5E89}, "ADDQ.L  #7, A1", 2},
    {0, {0xE080}, "ASR.L   #8, D0", 2},
    {0, {0xE36A}, "LSL.W   D1, D2", 2},
    {0, {0xC141}, "EXG     D0, D1", 2},
    {0, {0xCF8F}, "EXG     D7, A7", 2},
    {0, {0xC34A}, "EXG     A1, A2", 2},
    {0, {0xC30A}, "ABCD    -(A2), -(A1)", 2},
    {0, {0xB34A}, "CMPM.W  (A2)+, (A1)+", 2},
    {0, {0x4E4F}, "TRAP    #$F", 2},
    {0, {0x57C0}, "SEQ     D0", 2},
    {0, {0x50C0}, "ST      D0", 2},
    {0, {0x40C0}, "MOVE    SR, D0", 2},
    {0, {0x4E60}, "MOVE    A0, USP", 2},
    {0, {0x4E6F}, "MOVE    USP, A7", 2},
    {0, {0x484F}, "BKPT #7; (1+)", 2},
    {0, {0x49C3}, "EXTB.L  D3; (2+)", 2},
    {0, {0x4A48}, "TST.W   A0; (2+)", 2},
    {0, {0x06C8}, "RTM     A0; (2+)", 2},
    {0, {0x57FC}, "TRAPEQ; (2+)", 2},
    {0, {0xD0D8}, "ADDA.W  (A0)+, A0", 2},
    {0, {0x2F20}, "MOVE.L  -(A0), -(A7)", 2},
    {0, {0xE6D0}, "ROR.W   (A0)", 2},
    {0, {0xF4D8}, "CINVA   3; (4)", 2},
    {0, {0xF469}, "CPUSHL  1, (A1); (4)", 2},
    {0, {0xF400}, "CINV (illegal scope); (4)", 2},
};
// Several rows pin small encoded fields. A count of 0 in ADDQ, SUBQ or an immediate shift means 8,
// so 0x5040 reads as #8 while 0x5E89 reads as #7. MOVEQ sign-extends its byte, so 0x7080 is -$80
// and 0x7E7F is $7F. Test names end in the row's index, so inserting a row renumbers those after
// it.
INSTANTIATE_TEST_SUITE_P(Basic, DasmText, testing::ValuesIn(basic_cases));

// Number texts, immediates and the order of extension words.
const text_case operand_cases[] = {
    {0, {0x303C, 0x1234}, "MOVE.W  #$1234, D0", 4},
    {0, {0x31FC, 0x1234, 0xFF00}, "MOVE.W  #$1234, $FF00.W", 6},
    {0, {0x23F9, 0x00FF, 0x0000, 0x00E0, 0x0004}, "MOVE.L  $FF0000.l, $E00004.l", 10},
    {0, {0x3028, 0xFFFE}, "MOVE.W  (-$2,A0), D0", 4},
    {0, {0x3028, 0x8000}, "MOVE.W  (-$8000,A0), D0", 4},
    {0, {0x0640, 0xFFFF}, "ADDI.W  #-$1, D0", 4},
    {0, {0x0040, 0xFFFF}, "ORI.W   #$FFFF, D0", 4},
    {0, {0x0000, 0x12FF}, "ORI.B   #$FF, D0", 4},
    {0, {0x0600, 0x1280}, "ADDI.B  #-$80, D0", 4},
    {0, {0x0C80, 0x8000, 0x0000}, "CMPI.L  #-$80000000, D0", 6},
    {0, {0x0280, 0x8000, 0x0000}, "ANDI.L  #$80000000, D0", 6},
    {0, {0x027C, 0xF8FF}, "ANDI    #$F8FF, SR", 4},
    {0, {0x003C, 0x0010}, "ORI     #$10, CCR", 4},
    {0, {0x44FC, 0x0012}, "MOVE    #$12, CCR", 4},
    {0, {0x46FC, 0x2700}, "MOVE    #$2700, SR", 4},
    {0, {0x4E72, 0x2700}, "STOP    #$2700", 4},
    {0, {0x4E72, 0x8000}, "STOP    #-$8000", 4},
    {0, {0x4E56, 0xFFF0}, "LINK    A6, #-$10", 4},
    {0, {0x480E, 0x0001, 0x0000}, "LINK    A6, #$10000; (2+)", 6},
    {0, {0x0800, 0x0003}, "BTST    #$3, D0", 4},
    {0, {0x013C, 0x00AA}, "BTST    D0, #$AA", 4},
    {0, {0x08D0, 0x00FF}, "BSET    #-$1, (A0)", 4},
    {0, {0x0188, 0x0010}, "MOVEP.W D0, ($10,A0)", 4},
    {0, {0x0348, 0xFFFE}, "MOVEP.L ($FFFE,A0), D1", 4},
    {0, {0x4A78, 0xFF00}, "TST.W   $FF00.W", 4},
    {0, {0x4EF9, 0x00FF, 0x0000}, "JMP     $FF0000.l", 6},
    {0, {0x8149, 0x0030}, "PACK    -(A1), -(A0), #$30; (2+)", 4},
    {0, {0x57FA, 0x1234}, "TRAPEQ  #$1234; (2+)", 4},
    {0, {0x50FB, 0x0001, 0x0002}, "TRAPT   #$10002; (2+)", 6},
    {0, {0x06D0, 0x0005}, "CALLM   #$5, (A0); (2)", 4},
};
// The same word is shown signed or unsigned depending on the instruction: 0xFFFF is -$1 for ADDI
// but $FFFF for ORI, and 0xFFFE is -$2 in a plain displacement but $FFFE in MOVEP. Byte immediates
// use only the low half of their word, so 0x12FF gives $FF. Source extension words come before the
// destination's.
INSTANTIATE_TEST_SUITE_P(Operands, DasmText, testing::ValuesIn(operand_cases));

// Index, memory-indirect and PC-relative effective addresses.
const text_case address_cases[] = {
    {0, {0x3030, 0x9800}, "MOVE.W  (A0,A1.l), D0", 4},
    {0, {0x3030, 0x1004}, "MOVE.W  ($4,A0,D1.w), D0", 4},
    {0, {0x303B, 0xBCFE}, "MOVE.W  (-$2,PC,A3.l*4), D0", 4},
    {0x1000, {0x41FA, 0xFFFE}, "LEA     (-$2,PC), A0; ($1000)", 4},
    {0x1000, {0x0C7A, 0x1234, 0x0010}, "CMPI.W  #$1234, ($10,PC); (2+); ($1014)", 6},
    {0, {0x3030, 0x0526, 0x0010, 0x0008}, "MOVE.W  ([$10,A0],D0.w*4,$8), D0", 8},
    {0, {0x3032, 0x1911}, "MOVE.W  ([A2,D1.l]), D0", 4},
    {0, {0x3030, 0x0196, 0x0004}, "MOVE.W  ([],D0.w,$4), D0", 6},
    {0, {0x3030, 0x01C0}, "MOVE.W  0, D0", 4},
    {0, {0x3030, 0x0120, 0xFFFC}, "MOVE.W  (-$4,A0,D0.w), D0", 6},
    {0, {0x303B, 0x0173, 0x0001, 0x0000, 0x0002, 0x0000}, "MOVE.W  ([$10000,PC],$20000), D0", 12},
    {0,
     {0x21B0, 0x0F33, 0x8000, 0x0000, 0x8000, 0x0000, 0x0F33, 0x8000, 0x0000, 0x8000, 0x0000},
     "MOVE.L  ([-$80000000,A0,D0.l*8],-$80000000), ([-$80000000,A0,D0.l*8],-$80000000)",
     22},
};
// PC-relative targets count from the extension word holding the displacement, not from the opcode.
// For LEA at 0x1000 that word is at 0x1002, and 0x1002 - 2 gives 1000; for CMPI the immediate
// comes first, so the base is 0x1004 and the target 1014. The last row uses the full format with
// long displacements on both sides: 1 + 5 + 5 words, or 22 bytes.
INSTANTIATE_TEST_SUITE_P(Addresses, DasmText, testing::ValuesIn(address_cases));

// Branch targets: bare hexadecimal, 32-bit, never masked.
const text_case branch_cases[] = {
    {0x1000, {0x60FE}, "BRA     1000", 2},
    {0x1000, {0x6602}, "BNE     1004", 2},
    {0x1000, {0x6000, 0x0010}, "BRA     1012", 4},
    {0x1000, {0x6100, 0xFFFE}, "BSR     1000", 4},
    {0x1000, {0x67FF, 0x0000, 0x0100}, "BEQ     1102; (2+)", 6},
    {0x1000, {0x61FF, 0x1234, 0x5678}, "BSR     1234667A; (2+)", 6},
    {0x0000, {0x60FC}, "BRA     FFFFFFFE", 2},
    {0xFF001000, {0x60FE}, "BRA     FF001000", 2},
    {0x1000, {0x51C8, 0xFFFE}, "DBRA    D0, 1000", 4},
    {0x1000, {0x57C8, 0xFFFE}, "DBEQ    D0, 1000", 4},
    {0x1000, {0x50CF, 0x0010}, "DBT     D7, 1012", 4},
};
// The base is the opcode's address plus 2 in all of these forms. A displacement byte of 00 takes a
// word and FF takes a long: 0x1002 + 0x100 gives 1102. The sum wraps at 32 bits, so at address 0
// the byte FC gives 2 - 4 = FFFFFFFE.
INSTANTIATE_TEST_SUITE_P(Branches, DasmText, testing::ValuesIn(branch_cases));

// The register mask is read in reverse for -(An): there bit 15 is D0 and bit 0 is A7, while in
// other modes bit 0 is D0. So 0xC0C0 with -(A7) means D0-D1/A0-A1. Runs are joined with a dash but
// never across D7 and A0, and an empty mask leaves the list blank.
const text_case movem_cases[] = {
    {0, {0x48E7, 0xC0C0}, "MOVEM.L D0-D1/A0-A1, -(A7)", 4},
    {0, {0x48E7, 0xA000}, "MOVEM.L D0/D2, -(A7)", 4},
    {0, {0x4CDF, 0x7FFF}, "MOVEM.L (A7)+, D0-D7/A0-A6", 4},
    {0, {0x48A7, 0x0180}, "MOVEM.W D7/A0, -(A7)", 4},
    {0, {0x48A7, 0x0000}, "MOVEM.W , -(A7)", 4},
    {0, {0x4CB8, 0x5503, 0x1000}, "MOVEM.W $1000.W, D0-D1/A0/A2/A4/A6", 6},
    {0, {0x48D0, 0xFFFF}, "MOVEM.L D0-D7/A0-A7, (A0)", 4},
};
INSTANTIATE_TEST_SUITE_P(Movem, DasmText, testing::ValuesIn(movem_cases));

// Forms of later processors, read with their extension words.
const text_case later_cases[] = {
    {0, {0x4E7A, 0x0801}, "MOVEC VBR, D0; (1+)", 4},
    {0, {0x4E7B, 0x8000}, "MOVEC A0, SFC; (1+)", 4},
    {0, {0x4E7A, 0x0123}, "MOVEC $123, D0; (?)", 4},
    {0, {0x4E7A, 0xF802}, "MOVEC CAAR, A7; (2,3)", 4},
    {0, {0x4E7A, 0x0808}, "MOVEC $808, D0; (?)", 4},
    {0, {0x4C00, 0x1400}, "MULu.L D0, D0-D1; (2+)", 4},
    {0, {0x4C00, 0x1000}, "MULu.L  D0, D1; (2+)", 4},
    {0, {0x4C10, 0x1800}, "MULs.L  (A0), D1; (2+)", 4},
    {0, {0x4C40, 0x0C01}, "DIVs.L  D0, D1:D0; (2+)", 4},
    {0, {0x4C40, 0x1002}, "DIVuL.L D0, D2:D1; (2+)", 4},
    {0, {0x4C40, 0x1401}, "DIVu.L  D0, D1; (2+)", 4},
    {0, {0x0AD0, 0x0181}, "CAS.B   D1, D6, (A0); (2+)", 4},
    {0, {0x0CFC, 0x9181, 0x0042}, "CAS2.W  D1:D2:D6:D1, (A1):(D0); (2+)", 6},
    {0, {0x00D0, 0x8800}, "CHK2.B  (A0), A0; (2+)", 4},
    {0, {0x04D0, 0x1000}, "CMP2.L  (A0), D1; (2+)", 4},
    {0, {0x0E50, 0x8800}, "MOVES.W A0, (A0); (1+)", 4},
    {0, {0x0E50, 0x1000}, "MOVES.W (A0), D1; (1+)", 4},
    {0, {0xE8C0, 0x0145}, "BFTST   D0 {5:5}; (2+)", 4},
    {0, {0xE8C0, 0x0800}, "BFTST   D0 {D0:32}; (2+)", 4},
    {0, {0xE9C0, 0x3823}, "BFEXTU  D0 {D0:D3}, D3; (2+)", 4},
    {0, {0xF620, 0x9000}, "MOVE16  (A0)+, (A1)+; (4)", 4},
    {0, {0xF611, 0x00FF, 0x0000}, "MOVE16  (A1), #$FF0000; (4)", 6},
    {0, {0xF608, 0x0001, 0x0000}, "MOVE16  #$10000, (A0)+; (4)", 6},
};
// Many rows differ only in bits of the extension word. For DIV, 0x1002 names quotient D1 and
// remainder D2, while 0x1401 names D1 for both and prints it once. In a bit field, 0x0145 holds
// offset 5 and width 5, and a width of 0, as in 0x0800, means 32.
INSTANTIATE_TEST_SUITE_P(LaterProcessors, DasmText, testing::ValuesIn(later_cases));

// Coprocessor interface forms, whose predicate and extension show in lower case.
const text_case coprocessor_cases[] = {
    {0, {0xF200, 0x4400, 0x1234}, "1gen    #$44001234; (2-3)", 6},
    {0x1000, {0xF281, 0x0000, 0x0010}, "1beq    #$10; 1014 (extension = 0) (2-3)", 6},
    {0x1000, {0xF2C0, 0x0000, 0x0001, 0x0000}, "1bf     #$10000; 11004 (extension = 0) (2-3)", 8},
    {0x1000, {0xF248, 0x0001, 0x0000, 0xFFFC}, "1dbeq   D0,#-$4; 1002 (extension = 0) (2-3)", 8},
    {0, {0xF250, 0x0012, 0x00AB}, "1sgt    (A0); (extension = AB) (2-3)", 6},
    {0, {0xF27C, 0x000F, 0x1234}, "1trapt   ; (extension = 1234) (2-3)", 6},
    {0, {0xF27A, 0x0020, 0x0000, 0xBEEF}, "1trap?    #$BEEF; (extension = 0) (2-3)", 8},
    {0, {0xF310, 0x0000}, "1save   (A0); (2-3)", 2},
    {0, {0xF358}, "1restore (A0)+; (2-3)", 2},
};
// The leading 1 is the coprocessor number from bits 9 to 11 of the opcode. Branch targets count
// from the displacement word, which follows the predicate or extension words: the 1beq at 0x1000
// has it at 0x1004, so $10 leads to 1014, and the 1dbeq has it at 0x1006, so -$4 leads to 1002.
INSTANTIATE_TEST_SUITE_P(Coprocessor, DasmText, testing::ValuesIn(coprocessor_cases));

}  // namespace
