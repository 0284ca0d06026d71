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
inline unsigned dasm_rx(const dasm_state &d) { return (d.ir >> 9) & 7; }
inline unsigned dasm_ry(const dasm_state &d) { return d.ir & 7; }
inline unsigned dasm_q(const dasm_state &d) { return dasm_quick_data[dasm_rx(d)]; }
inline const char *dasm_cc(const dasm_state &d) { return dasm_condition_names[(d.ir >> 8) & 15]; }
inline const char *dasm_ea(dasm_state &d, unsigned size) { return dasm_ea_text(d, d.ir & 0x3F, size); }
inline const char *dasm_pred(uint32_t word) { return dasm_predicate_names[word & 63]; }
inline char dasm_register_letter(uint32_t ext) { return (ext & 0x8000) ? 'A' : 'D'; }
inline unsigned dasm_ext_register(uint32_t ext) { return (ext >> 12) & 7; }

// The next immediate of a size as a signed number with "#", copied into a
// buffer of its own so that later number texts leave it intact.
const char *dasm_signed_immediate(dasm_state &d, unsigned size);
// Branch target of a displacement of 1 (in the opcode), 2 or 4 bytes.
uint32_t dasm_branch_target(dasm_state &d, unsigned displacement_bytes);

template <dasm_literal Text>
void dasm_print_plain(dasm_state &d)
{
    dasm_format(d.text, DASM_BUFFER_SIZE, "%s", Text.chars);
}

// Effective address, then rx.
template <dasm_literal Text, unsigned Size>
void dasm_print_ea_rx(dasm_state &d)
{
    const char *ea = dasm_ea(d, Size);
    dasm_format(d.text, DASM_BUFFER_SIZE, Text.chars, ea, dasm_rx(d));
}

// rx, then the effective address.
template <dasm_literal Text, unsigned Size>
void dasm_print_rx_ea(dasm_state &d)
{
    const char *ea = dasm_ea(d, Size);
    dasm_format(d.text, DASM_BUFFER_SIZE, Text.chars, dasm_rx(d), ea);
}

template <dasm_literal Text, unsigned Size>
void dasm_print_simm_ea(dasm_state &d)
{
    const char *immediate = dasm_signed_immediate(d, Size);
    const char *ea = dasm_ea(d, Size);
    dasm_format(d.text, DASM_BUFFER_SIZE, Text.chars, immediate, ea);
}

template <dasm_literal Text, unsigned Size>
void dasm_print_uimm_ea(dasm_state &d)
{
    const char *immediate = dasm_imm_text(d, Size);
    const char *ea = dasm_ea(d, Size);
    dasm_format(d.text, DASM_BUFFER_SIZE, Text.chars, immediate, ea);
}

template <dasm_literal Text, unsigned Size>
void dasm_print_uimm(dasm_state &d)
{
    dasm_format(d.text, DASM_BUFFER_SIZE, Text.chars, dasm_imm_text(d, Size));
}

template <dasm_literal Text, unsigned Size>
void dasm_print_simm(dasm_state &d)
{
    dasm_format(d.text, DASM_BUFFER_SIZE, Text.chars, dasm_signed_immediate(d, Size));
}

template <dasm_literal Text, unsigned Size>
void dasm_print_quick_ea(dasm_state &d)
{
    const char *ea = dasm_ea(d, Size);
    dasm_format(d.text, DASM_BUFFER_SIZE, Text.chars, dasm_q(d), ea);
}

template <dasm_literal Text, unsigned Size>
void dasm_print_ea(dasm_state &d)
{
    dasm_format(d.text, DASM_BUFFER_SIZE, Text.chars, dasm_ea(d, Size));
}

template <dasm_literal Text, unsigned Size>
void dasm_print_move(dasm_state &d)
{
    const char *source = dasm_ea(d, Size);
    uint32_t destination = ((d.ir >> 9) & 7) | ((d.ir >> 3) & 0x38);
    const char *target = dasm_ea_text(d, destination, Size);
    dasm_format(d.text, DASM_BUFFER_SIZE, Text.chars, source, target);
}

template <dasm_literal Text>
void dasm_print_quick_ry(dasm_state &d)
{
    dasm_format(d.text, DASM_BUFFER_SIZE, Text.chars, dasm_q(d), dasm_ry(d));
}

template <dasm_literal Text>
void dasm_print_rx_ry(dasm_state &d)
{
    dasm_format(d.text, DASM_BUFFER_SIZE, Text.chars, dasm_rx(d), dasm_ry(d));
}

template <dasm_literal Text>
void dasm_print_ry_rx(dasm_state &d)
{
    dasm_format(d.text, DASM_BUFFER_SIZE, Text.chars, dasm_ry(d), dasm_rx(d));
}

template <dasm_literal Text>
void dasm_print_ry(dasm_state &d)
{
    dasm_format(d.text, DASM_BUFFER_SIZE, Text.chars, dasm_ry(d));
}

// ry, rx and the 16-bit adjustment.
template <dasm_literal Text>
void dasm_print_pack(dasm_state &d)
{
    dasm_format(d.text, DASM_BUFFER_SIZE, Text.chars, dasm_ry(d), dasm_rx(d),
                dasm_imm_text(d, DASM_SIZE_WORD));
}

template <dasm_literal Text>
void dasm_print_movep_load(dasm_state &d)
{
    unsigned displacement = dasm_read_word(d);
    dasm_format(d.text, DASM_BUFFER_SIZE, Text.chars, displacement, dasm_ry(d), dasm_rx(d));
}

template <dasm_literal Text>
void dasm_print_movep_store(dasm_state &d)
{
    unsigned displacement = dasm_read_word(d);
    dasm_format(d.text, DASM_BUFFER_SIZE, Text.chars, dasm_rx(d), displacement, dasm_ry(d));
}

// LINK: ry, then the signed displacement.
template <dasm_literal Text, unsigned Size>
void dasm_print_ry_simm(dasm_state &d)
{
    dasm_format(d.text, DASM_BUFFER_SIZE, Text.chars, dasm_ry(d), dasm_signed_immediate(d, Size));
}

template <dasm_literal Text, unsigned DisplacementBytes>
void dasm_print_branch(dasm_state &d)
{
    dasm_format(d.text, DASM_BUFFER_SIZE, Text.chars, dasm_branch_target(d, DisplacementBytes));
}

template <dasm_literal Text, unsigned DisplacementBytes>
void dasm_print_bcc(dasm_state &d)
{
    const char *condition = dasm_cc(d);
    dasm_format(d.text, DASM_BUFFER_SIZE, Text.chars, condition,
                dasm_branch_target(d, DisplacementBytes));
}

template <dasm_literal Text, unsigned Size>
void dasm_print_trapcc_imm(dasm_state &d)
{
    const char *condition = dasm_cc(d);
    dasm_format(d.text, DASM_BUFFER_SIZE, Text.chars, condition, dasm_imm_text(d, Size));
}

// MOVEM: the register mask comes first in memory, then the effective address.
void dasm_register_list(char *buffer, uint32_t mask);
// With predecrement the processor keeps the mask mirrored, bit 0 for A7 instead of D0. Reversing
// it lets dasm_register_list serve all MOVEM forms with one bit order.
uint32_t dasm_reverse_16(uint32_t mask);

template <dasm_literal Text, unsigned Size>
void dasm_print_movem_predecrement(dasm_state &d)
{
    char list[DASM_BUFFER_SIZE];
    dasm_register_list(list, dasm_reverse_16(dasm_read_word(d)));
    dasm_format(d.text, DASM_BUFFER_SIZE, Text.chars, list, dasm_ea(d, Size));
}

template <dasm_literal Text, unsigned Size>
void dasm_print_movem_store(dasm_state &d)
{
    char list[DASM_BUFFER_SIZE];
    dasm_register_list(list, dasm_read_word(d));
    dasm_format(d.text, DASM_BUFFER_SIZE, Text.chars, list, dasm_ea(d, Size));
}

template <dasm_literal Text, unsigned Size>
void dasm_print_movem_load(dasm_state &d)
{
    char list[DASM_BUFFER_SIZE];
    dasm_register_list(list, dasm_read_word(d));
    const char *ea = dasm_ea(d, Size);
    dasm_format(d.text, DASM_BUFFER_SIZE, Text.chars, ea, list);
}

// MOVES: ext bit 11 picks the direction.
template <dasm_literal ToRegister, dasm_literal ToMemory, unsigned Size>
void dasm_print_moves(dasm_state &d)
{
    uint32_t ext = dasm_read_word(d);
    const char *ea = dasm_ea(d, Size);
    if (ext & 0x0800)
        dasm_format(d.text, DASM_BUFFER_SIZE, ToMemory.chars, dasm_register_letter(ext),
                    dasm_ext_register(ext), ea);
    else
        dasm_format(d.text, DASM_BUFFER_SIZE, ToRegister.chars, ea, dasm_register_letter(ext),
                    dasm_ext_register(ext));
}

template <dasm_literal Text, unsigned Size>
void dasm_print_cas(dasm_state &d)
{
    uint32_t ext = dasm_read_word(d);
    const char *ea = dasm_ea(d, Size);
    dasm_format(d.text, DASM_BUFFER_SIZE, Text.chars, static_cast<unsigned>(ext & 7),
                static_cast<unsigned>((ext >> 6) & 7), ea);
}

template <dasm_literal Text>
void dasm_print_cas2(dasm_state &d)
{
    uint32_t e = dasm_read_long(d);
    dasm_format(d.text, DASM_BUFFER_SIZE, Text.chars, (e >> 16) & 7, e & 7, (e >> 22) & 7, (e >> 6) & 7,
                (e & 0x80000000u) ? 'A' : 'D', (e >> 28) & 7, (e & 0x8000) ? 'A' : 'D', (e >> 12) & 7);
}

template <dasm_literal Text, unsigned Size>
void dasm_print_chk2_cmp2(dasm_state &d)
{
    uint32_t ext = dasm_read_word(d);
    const char *ea = dasm_ea(d, Size);
    dasm_format(d.text, DASM_BUFFER_SIZE, Text.chars, (ext & 0x0800) ? "CHK2" : "CMP2", ea,
                dasm_register_letter(ext), dasm_ext_register(ext));
}

// Bit fields: ext first, then the effective address; "{offset:width}".
void dasm_bitfield_operands(uint32_t ext, char *offset, char *width);

template <dasm_literal Text>
void dasm_print_bitfield(dasm_state &d)
{
    uint32_t ext = dasm_read_word(d);
    const char *ea = dasm_ea(d, DASM_SIZE_BYTE);
    char offset[DASM_BUFFER_SIZE], width[DASM_BUFFER_SIZE];
    dasm_bitfield_operands(ext, offset, width);
    dasm_format(d.text, DASM_BUFFER_SIZE, Text.chars, ea, offset, width);
}

template <dasm_literal Text>
void dasm_print_bitfield_register(dasm_state &d)
{
    uint32_t ext = dasm_read_word(d);
    const char *ea = dasm_ea(d, DASM_SIZE_BYTE);
    char offset[DASM_BUFFER_SIZE], width[DASM_BUFFER_SIZE];
    dasm_bitfield_operands(ext, offset, width);
    dasm_format(d.text, DASM_BUFFER_SIZE, Text.chars, ea, offset, width, dasm_ext_register(ext));
}

// CINV and CPUSH: the scope field picks one of four texts.
template <dasm_literal Illegal, dasm_literal Line, dasm_literal Page, dasm_literal All>
void dasm_print_cache(dasm_state &d)
{
    unsigned cache = (d.ir >> 6) & 3;
    switch ((d.ir >> 3) & 3) {
    case 0: dasm_format(d.text, DASM_BUFFER_SIZE, "%s", Illegal.chars); break;
    case 1: dasm_format(d.text, DASM_BUFFER_SIZE, Line.chars, cache, dasm_ry(d)); break;
    case 2: dasm_format(d.text, DASM_BUFFER_SIZE, Page.chars, cache, dasm_ry(d)); break;
    default: dasm_format(d.text, DASM_BUFFER_SIZE, All.chars, cache); break;
    }
}

template <dasm_literal Text>
void dasm_print_move16_from(dasm_state &d)
{
    dasm_format(d.text, DASM_BUFFER_SIZE, Text.chars, dasm_ry(d), dasm_imm_text(d, DASM_SIZE_LONG));
}

template <dasm_literal Text>
void dasm_print_move16_to(dasm_state &d)
{
    dasm_format(d.text, DASM_BUFFER_SIZE, Text.chars, dasm_imm_text(d, DASM_SIZE_LONG), dasm_ry(d));
}

template <dasm_literal Text>
void dasm_print_cp_ea(dasm_state &d)
{
    dasm_format(d.text, DASM_BUFFER_SIZE, Text.chars, dasm_rx(d), dasm_ea(d, DASM_SIZE_BYTE));
}

template <dasm_literal Text, unsigned Size>
void dasm_print_cp_trapcc_imm(dasm_state &d)
{
    uint32_t w1 = dasm_read_word(d);
    uint32_t w2 = dasm_read_word(d);
    const char *immediate = dasm_imm_text(d, Size);
    dasm_format(d.text, DASM_BUFFER_SIZE, Text.chars, dasm_rx(d), dasm_pred(w1), immediate, w2);
}

// Line A and line F opcodes.
template <dasm_literal Text>
void dasm_print_opcode(dasm_state &d)
{
    dasm_format(d.text, DASM_BUFFER_SIZE, Text.chars, d.ir);
}

// Forms with one printer of their own.
void dasm_print_moveq(dasm_state &d);
void dasm_print_scc(dasm_state &d);
void dasm_print_trap(dasm_state &d);
void dasm_print_rtm(dasm_state &d);
void dasm_print_dbcc(dasm_state &d);
void dasm_print_dbra(dasm_state &d);
void dasm_print_trapcc(dasm_state &d);
void dasm_print_movec(dasm_state &d);
void dasm_print_divl(dasm_state &d);
void dasm_print_mull(dasm_state &d);
void dasm_print_callm(dasm_state &d);
void dasm_print_move16_postincrement(dasm_state &d);
void dasm_print_cp_gen(dasm_state &d);
void dasm_print_cp_branch16(dasm_state &d);
void dasm_print_cp_branch32(dasm_state &d);
void dasm_print_cp_dbcc(dasm_state &d);
void dasm_print_cp_scc(dasm_state &d);
void dasm_print_cp_trapcc(dasm_state &d);
