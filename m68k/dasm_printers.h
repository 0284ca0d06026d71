// The instruction printers. Most instruction forms differ only in their text
// and operand size, so a printer is a template over both; each entry of the
// decoding list names the instantiation with its own text.
#pragma once

#include <cstddef>

#include "dasm_internal.h"

// A format text usable as a template argument.
template <std::size_t N>
struct dasm_literal {
    // N counts the NUL of the string literal, so chars is a complete C string. The member has to
    // stay public: a class type can be a template argument only if its members are.
    char chars[N];
    // Not explicit, so that a bare string literal can stand as the template argument and N is
    // deduced from it.
    constexpr dasm_literal(const char (&text)[N])
    {
        for (std::size_t i = 0; i < N; ++i)
            chars[i] = text[i];
    }
};

// The sizes of the first three tables match the masks of the accessors below (15, 63 and 7), so
// those look up without a bounds check.
extern const char *const dasm_condition_names[16];
extern const char *const dasm_predicate_names[64];
extern const uint32_t dasm_quick_data[8];
extern const uint32_t dasm_width_data[32];

// Opcode fields.
inline unsigned dasm_rx() { return (dasm_ir >> 9) & 7; }
inline unsigned dasm_ry() { return dasm_ir & 7; }
inline unsigned dasm_q() { return dasm_quick_data[dasm_rx()]; }
inline const char *dasm_cc() { return dasm_condition_names[(dasm_ir >> 8) & 15]; }
// May read extension words, so a printer calls it once per operand and only after the reads of
// words that come earlier in memory.
inline const char *dasm_ea(unsigned size) { return dasm_ea_text(dasm_ir & 0x3F, size); }
inline const char *dasm_pred(uint32_t word) { return dasm_predicate_names[word & 63]; }
// Bit 15 and bits 12-14 of an extension word name a general register: 0x9000 gives 'A' and 1.
inline char dasm_register_letter(uint32_t ext) { return (ext & 0x8000) ? 'A' : 'D'; }
inline unsigned dasm_ext_register(uint32_t ext) { return (ext >> 12) & 7; }

// The next immediate of a size as a signed number with "#", copied into a
// buffer of its own so that later number texts leave it intact.
const char *dasm_signed_immediate(unsigned size);
// Branch target of a displacement of 1 (in the opcode), 2 or 4 bytes.
uint32_t dasm_branch_target(unsigned displacement_bytes);

// Printed through "%s", so a percent sign in Text stands for itself. In most other printers Text
// is the format, and its conversions must match the arguments in number, type and order.
template <dasm_literal Text>
void dasm_print_plain()
{
    dasm_format(dasm_text, DASM_BUFFER_SIZE, "%s", Text.chars);
}

// Effective address, then rx.
template <dasm_literal Text, unsigned Size>
void dasm_print_ea_rx()
{
    const char *ea = dasm_ea(Size);
    dasm_format(dasm_text, DASM_BUFFER_SIZE, Text.chars, ea, dasm_rx());
}

// rx, then the effective address.
template <dasm_literal Text, unsigned Size>
void dasm_print_rx_ea()
{
    const char *ea = dasm_ea(Size);
    dasm_format(dasm_text, DASM_BUFFER_SIZE, Text.chars, dasm_rx(), ea);
}

// The immediate stands before the extension words of the effective address, so it is read first.
// The reads are separate statements because C++ does not fix the order in which call arguments are
// evaluated.
template <dasm_literal Text, unsigned Size>
void dasm_print_simm_ea()
{
    const char *immediate = dasm_signed_immediate(Size);
    const char *ea = dasm_ea(Size);
    dasm_format(dasm_text, DASM_BUFFER_SIZE, Text.chars, immediate, ea);
}

// The immediate stays in the buffer of dasm_imm_text while the effective address is built, so the
// address must not be an immediate itself.
template <dasm_literal Text, unsigned Size>
void dasm_print_uimm_ea()
{
    const char *immediate = dasm_imm_text(Size);
    const char *ea = dasm_ea(Size);
    dasm_format(dasm_text, DASM_BUFFER_SIZE, Text.chars, immediate, ea);
}

template <dasm_literal Text, unsigned Size>
void dasm_print_uimm()
{
    dasm_format(dasm_text, DASM_BUFFER_SIZE, Text.chars, dasm_imm_text(Size));
}

template <dasm_literal Text, unsigned Size>
void dasm_print_simm()
{
    dasm_format(dasm_text, DASM_BUFFER_SIZE, Text.chars, dasm_signed_immediate(Size));
}

// The quick value comes from the opcode, so only the effective address reads from the instruction
// stream.
template <dasm_literal Text, unsigned Size>
void dasm_print_quick_ea()
{
    const char *ea = dasm_ea(Size);
    dasm_format(dasm_text, DASM_BUFFER_SIZE, Text.chars, dasm_q(), ea);
}

// Size picks how many bytes an immediate operand has; the other modes print the same text for
// every size.
template <dasm_literal Text, unsigned Size>
void dasm_print_ea()
{
    dasm_format(dasm_text, DASM_BUFFER_SIZE, Text.chars, dasm_ea(Size));
}

// The source is decoded first because its extension words precede those of the destination. Both
// texts stay valid together because dasm_ea_text alternates between two buffers.
template <dasm_literal Text, unsigned Size>
void dasm_print_move()
{
    const char *source = dasm_ea(Size);
    // The destination field has the register above the mode, the reverse of the source, so the two
    // are swapped into the usual order. Opcode 0x2348 has register 1 and mode 5 there, which gives
    // code 0x29.
    uint32_t destination = ((dasm_ir >> 9) & 7) | ((dasm_ir >> 3) & 0x38);
    const char *target = dasm_ea_text(destination, Size);
    dasm_format(dasm_text, DASM_BUFFER_SIZE, Text.chars, source, target);
}

template <dasm_literal Text>
void dasm_print_quick_ry()
{
    dasm_format(dasm_text, DASM_BUFFER_SIZE, Text.chars, dasm_q(), dasm_ry());
}

template <dasm_literal Text>
void dasm_print_rx_ry()
{
    dasm_format(dasm_text, DASM_BUFFER_SIZE, Text.chars, dasm_rx(), dasm_ry());
}

// The source register is in the low bits of the opcode, so ry is printed ahead of rx.
template <dasm_literal Text>
void dasm_print_ry_rx()
{
    dasm_format(dasm_text, DASM_BUFFER_SIZE, Text.chars, dasm_ry(), dasm_rx());
}

template <dasm_literal Text>
void dasm_print_ry()
{
    dasm_format(dasm_text, DASM_BUFFER_SIZE, Text.chars, dasm_ry());
}

// ry, rx and the 16-bit adjustment.
template <dasm_literal Text>
void dasm_print_pack()
{
    // Just one argument reads from the instruction stream, so their order of evaluation does not
    // matter.
    dasm_format(dasm_text, DASM_BUFFER_SIZE, Text.chars, dasm_ry(), dasm_rx(),
                dasm_imm_text(DASM_SIZE_WORD));
}

// The displacement is passed as the raw word, 0 to 0xFFFF, without the sign handling of
// dasm_signed_hex_16.
template <dasm_literal Text>
void dasm_print_movep_load()
{
    unsigned displacement = dasm_read_word();
    dasm_format(dasm_text, DASM_BUFFER_SIZE, Text.chars, displacement, dasm_ry(), dasm_rx());
}

// Takes the same fields as the load form, but Text gets the data register first.
template <dasm_literal Text>
void dasm_print_movep_store()
{
    unsigned displacement = dasm_read_word();
    dasm_format(dasm_text, DASM_BUFFER_SIZE, Text.chars, dasm_rx(), displacement, dasm_ry());
}

// LINK: ry, then the signed displacement.
template <dasm_literal Text, unsigned Size>
void dasm_print_ry_simm()
{
    dasm_format(dasm_text, DASM_BUFFER_SIZE, Text.chars, dasm_ry(), dasm_signed_immediate(Size));
}

// The parameter is a count of bytes, not a DASM_SIZE_ code: 2 means a word here, but a long as a
// Size.
template <dasm_literal Text, unsigned DisplacementBytes>
void dasm_print_branch()
{
    dasm_format(dasm_text, DASM_BUFFER_SIZE, Text.chars, dasm_branch_target(DisplacementBytes));
}

// The condition comes from opcode bits 8-11 and points into a constant table, so working out the
// target cannot disturb it.
template <dasm_literal Text, unsigned DisplacementBytes>
void dasm_print_bcc()
{
    const char *condition = dasm_cc();
    dasm_format(dasm_text, DASM_BUFFER_SIZE, Text.chars, condition,
                dasm_branch_target(DisplacementBytes));
}

template <dasm_literal Text, unsigned Size>
void dasm_print_trapcc_imm()
{
    const char *condition = dasm_cc();
    dasm_format(dasm_text, DASM_BUFFER_SIZE, Text.chars, condition, dasm_imm_text(Size));
}

// MOVEM: the register mask comes first in memory, then the effective address.
void dasm_register_list(char *buffer, uint32_t mask);
// With predecrement the processor keeps the mask mirrored, bit 0 for A7 instead of D0. Reversing
// it lets dasm_register_list serve all MOVEM forms with one bit order.
uint32_t dasm_reverse_16(uint32_t mask);

template <dasm_literal Text, unsigned Size>
void dasm_print_movem_predecrement()
{
    char list[DASM_BUFFER_SIZE];
    // The mask is read in a statement of its own, ahead of dasm_ea, because it precedes the
    // extension words of the address.
    dasm_register_list(list, dasm_reverse_16(dasm_read_word()));
    dasm_format(dasm_text, DASM_BUFFER_SIZE, Text.chars, list, dasm_ea(Size));
}

template <dasm_literal Text, unsigned Size>
void dasm_print_movem_store()
{
    char list[DASM_BUFFER_SIZE];
    dasm_register_list(list, dasm_read_word());
    dasm_format(dasm_text, DASM_BUFFER_SIZE, Text.chars, list, dasm_ea(Size));
}

// The mask is still read first, although the list is printed last.
template <dasm_literal Text, unsigned Size>
void dasm_print_movem_load()
{
    char list[DASM_BUFFER_SIZE];
    dasm_register_list(list, dasm_read_word());
    const char *ea = dasm_ea(Size);
    dasm_format(dasm_text, DASM_BUFFER_SIZE, Text.chars, ea, list);
}

// MOVES: ext bit 11 picks the direction.
template <dasm_literal ToRegister, dasm_literal ToMemory, unsigned Size>
void dasm_print_moves()
{
    uint32_t ext = dasm_read_word();
    const char *ea = dasm_ea(Size);
    // Set means register to memory. Ext 0x9800 thus stores A1, and the two texts take their
    // operands in opposite order.
    if (ext & 0x0800)
        dasm_format(dasm_text, DASM_BUFFER_SIZE, ToMemory.chars, dasm_register_letter(ext),
                    dasm_ext_register(ext), ea);
    else
        dasm_format(dasm_text, DASM_BUFFER_SIZE, ToRegister.chars, ea, dasm_register_letter(ext),
                    dasm_ext_register(ext));
}

// Ext bits 0-2 name the compare register and bits 6-8 the update register: 0x00C1 gives 1 and 3.
template <dasm_literal Text, unsigned Size>
void dasm_print_cas()
{
    uint32_t ext = dasm_read_word();
    const char *ea = dasm_ea(Size);
    dasm_format(dasm_text, DASM_BUFFER_SIZE, Text.chars, static_cast<unsigned>(ext & 7),
                static_cast<unsigned>((ext >> 6) & 7), ea);
}

template <dasm_literal Text>
void dasm_print_cas2()
{
    // Both extension words are read as one long, the first in the upper half. Each field of the
    // first operand therefore sits 16 bits above its counterpart: compare registers at 16 and 0,
    // update registers at 22 and 6, address registers at 28 and 12.
    uint32_t e = dasm_read_long();
    dasm_format(dasm_text, DASM_BUFFER_SIZE, Text.chars, (e >> 16) & 7, e & 7, (e >> 22) & 7,
                (e >> 6) & 7, (e & 0x80000000u) ? 'A' : 'D', (e >> 28) & 7, (e & 0x8000) ? 'A' : 'D',
                (e >> 12) & 7);
}

// The two instructions share their opcodes and differ in ext bit 11, so the mnemonic is an
// argument and Text must begin with a conversion for it.
template <dasm_literal Text, unsigned Size>
void dasm_print_chk2_cmp2()
{
    uint32_t ext = dasm_read_word();
    const char *ea = dasm_ea(Size);
    dasm_format(dasm_text, DASM_BUFFER_SIZE, Text.chars, (ext & 0x0800) ? "CHK2" : "CMP2", ea,
                dasm_register_letter(ext), dasm_ext_register(ext));
}

// Bit fields: ext first, then the effective address; "{offset:width}".
void dasm_bitfield_operands(uint32_t ext, char *offset, char *width);

template <dasm_literal Text>
void dasm_print_bitfield()
{
    uint32_t ext = dasm_read_word();
    // The size is only a filler here, since it has no effect unless the operand is an immediate.
    const char *ea = dasm_ea(DASM_SIZE_BYTE);
    char offset[DASM_BUFFER_SIZE], width[DASM_BUFFER_SIZE];
    dasm_bitfield_operands(ext, offset, width);
    dasm_format(dasm_text, DASM_BUFFER_SIZE, Text.chars, ea, offset, width);
}

// The extra register is ext bits 12-14. It is passed as a bare number, so Text supplies the
// letter.
template <dasm_literal Text>
void dasm_print_bitfield_register()
{
    uint32_t ext = dasm_read_word();
    const char *ea = dasm_ea(DASM_SIZE_BYTE);
    char offset[DASM_BUFFER_SIZE], width[DASM_BUFFER_SIZE];
    dasm_bitfield_operands(ext, offset, width);
    dasm_format(dasm_text, DASM_BUFFER_SIZE, Text.chars, ea, offset, width, dasm_ext_register(ext));
}

// CINV and CPUSH: the scope field picks one of four texts.
template <dasm_literal Illegal, dasm_literal Line, dasm_literal Page, dasm_literal All>
void dasm_print_cache()
{
    unsigned cache = (dasm_ir >> 6) & 3;
    switch ((dasm_ir >> 3) & 3) {
    // Scope 0 names no operation; its text takes no arguments and is printed as it stands.
    case 0: dasm_format(dasm_text, DASM_BUFFER_SIZE, "%s", Illegal.chars); break;
    case 1: dasm_format(dasm_text, DASM_BUFFER_SIZE, Line.chars, cache, dasm_ry()); break;
    case 2: dasm_format(dasm_text, DASM_BUFFER_SIZE, Page.chars, cache, dasm_ry()); break;
    // Scope 3 covers the whole cache, so there is no address register to print.
    default: dasm_format(dasm_text, DASM_BUFFER_SIZE, All.chars, cache); break;
    }
}

// This and the next printer read the same single long and differ only in the order of the
// operands.
template <dasm_literal Text>
void dasm_print_move16_from()
{
    dasm_format(dasm_text, DASM_BUFFER_SIZE, Text.chars, dasm_ry(), dasm_imm_text(DASM_SIZE_LONG));
}

template <dasm_literal Text>
void dasm_print_move16_to()
{
    dasm_format(dasm_text, DASM_BUFFER_SIZE, Text.chars, dasm_imm_text(DASM_SIZE_LONG), dasm_ry());
}

// The rx field holds the coprocessor number here, not a register.
template <dasm_literal Text>
void dasm_print_cp_ea()
{
    dasm_format(dasm_text, DASM_BUFFER_SIZE, Text.chars, dasm_rx(), dasm_ea(DASM_SIZE_BYTE));
}

template <dasm_literal Text, unsigned Size>
void dasm_print_cp_trapcc_imm()
{
    // Each read is a statement of its own, which fixes the order in which the words are taken from
    // the stream.
    uint32_t w1 = dasm_read_word();
    uint32_t w2 = dasm_read_word();
    const char *immediate = dasm_imm_text(Size);
    dasm_format(dasm_text, DASM_BUFFER_SIZE, Text.chars, dasm_rx(), dasm_pred(w1), immediate, w2);
}

// Line A and line F opcodes.
template <dasm_literal Text>
void dasm_print_opcode()
{
    dasm_format(dasm_text, DASM_BUFFER_SIZE, Text.chars, dasm_ir);
}

// Forms with one printer of their own.
void dasm_print_moveq();
// These fit dasm_printer as they are, without arguments or result, so an entry can name them
// directly.
void dasm_print_scc();
void dasm_print_trap();
void dasm_print_rtm();
void dasm_print_dbcc();
void dasm_print_dbra();
void dasm_print_trapcc();
void dasm_print_movec();
void dasm_print_divl();
void dasm_print_mull();
void dasm_print_callm();
void dasm_print_move16_postincrement();
void dasm_print_cp_gen();
void dasm_print_cp_branch16();
void dasm_print_cp_branch32();
void dasm_print_cp_dbcc();
void dasm_print_cp_scc();
void dasm_print_cp_trapcc();
