// NEG, NEGX, CLR and the compares CMP, CMPA, CMPI and CMPM.
#include "m68k_ops.h"

#include <type_traits>

namespace {

constexpr uint32_t SIZE_FIELD[5] = {0, 0x00, 0x40, 0, 0x80};  // bits 7-6, by operand size

// NEG, NEGX and CLR: 4 or 6 on Dn, 8 or 12 plus the operand's time on memory.
template <m68k_ea M, int S>
constexpr int32_t single_operand_cycles()
{
    if constexpr (M == m68k_ea::dn)
        return S == M68K_LONG ? 6 : 4;
    else
        return (S == M68K_LONG ? 12 : 8) + m68k_ea_cycles<M, S>();
}

// The copies name Dn in R.
template <int S, m68k_ea M, int R = M68K_FROM_IR>
void op_neg()
{
    const m68k_operand<M, S, m68k_reg_field{0, R}> dst;
    const uint32_t d = dst.read();
    const uint32_t r = (0u - d) & m68k_size_mask<S>;
    dst.write(r);
    m68k_sub_flags<S>(d, 0, uint64_t{0} - d);
    m68k_charge(single_operand_cycles<M, S>());
}

// Z is only ever cleared, so a chain leaves it set only when every part was zero.
template <int S, m68k_ea M>
void op_negx()
{
    const m68k_operand<M, S> dst;
    const uint32_t d = dst.read();
    const uint32_t r = (0u - d - (m68k_flag_x() ? 1u : 0u)) & m68k_size_mask<S>;
    dst.write(r);
    constexpr uint32_t m = m68k_sign_bit<S>;
    m68k_set_flags_chained(r, r & m, r & d & m, (r | d) & m);
    m68k_charge(single_operand_cycles<M, S>());
}

// Writes without reading the operand first. The copies name Dn in R.
template <int S, m68k_ea M, int R = M68K_FROM_IR>
void op_clr()
{
    m68k_ea_write<M, S, m68k_reg_field{0, R}>(0);
    m68k_set_nz_clear_vc<S>(0);
    m68k_charge(single_operand_cycles<M, S>());
}

// The copies name Dn or An in RD and the source register in RS.
template <int S, m68k_ea M, int RD = M68K_FROM_IR>
[[gnu::always_inline]] inline void cmp_with(uint32_t s)
{
    const uint32_t d = m68k_dreg<m68k_reg_field{9, RD}>() & m68k_size_mask<S>;
    m68k_cmp_flags<S>(s, d, uint64_t{d} - s);
    m68k_charge((S == M68K_LONG ? 6 : 4) + m68k_ea_cycles<M, S>());
}

template <int S, m68k_ea M, int RD = M68K_FROM_IR, int RS = M68K_FROM_IR>
void op_cmp()
{
    m68k_source_then<M, S, &cmp_with<S, M, RD>, m68k_reg_field{0, RS}, &cmp_with<S, M>>();
}

template <int S, m68k_ea M, int RD = M68K_FROM_IR>
[[gnu::always_inline]] inline void cmpa_with(uint32_t v)
{
    const uint32_t s = m68k_sign_extend<S>(v);
    const uint32_t d = m68k_areg<m68k_reg_field{9, RD}>();
    m68k_cmp_flags<M68K_LONG>(s, d, uint64_t{d} - s);
    m68k_charge(6 + m68k_ea_cycles<M, S>());
}

template <int S, m68k_ea M, int RD = M68K_FROM_IR, int RS = M68K_FROM_IR>
void op_cmpa()
{
    m68k_source_then<M, S, &cmpa_with<S, M, RD>, m68k_reg_field{0, RS}, &cmpa_with<S, M>>();
}

// The immediate comes first, then the destination's extension words.
template <int S, m68k_ea M, int R = M68K_FROM_IR>
void op_cmpi()
{
    const uint32_t s = m68k_read_imm<S>();
    const uint32_t d = m68k_ea_read<M, S, m68k_reg_field{0, R}>();
    m68k_cmp_flags<S>(s, d, uint64_t{d} - s);
    if constexpr (M == m68k_ea::dn)
        m68k_charge(S == M68K_LONG ? 14 : 8);
    else
        m68k_charge((S == M68K_LONG ? 12 : 8) + m68k_ea_cycles<M, S>());
}

// CMPI with a PC-relative destination is a 68020 form: on this core, which
// always runs the 68000 model, it reads nothing and takes vector 4.
// One handler per size and mode, like every other CMPI form.
template <int S, m68k_ea M>
void op_cmpi_pc_relative()
{
    m68k_raise_exception(M68K_VEC_ILLEGAL);
}

// (Ay)+,(Ax)+: the source is read first; a byte step through A7 is 2.
template <int S, bool SrcA7, bool DstA7>
void op_cmpm()
{
    constexpr uint32_t src_step = (S == M68K_BYTE && SrcA7) ? 2 : S;
    constexpr uint32_t dst_step = (S == M68K_BYTE && DstA7) ? 2 : S;
    uint32_t& ay = SrcA7 ? m68k_state.addr_reg[7] : m68k_areg<0>();
    const uint32_t source_address = ay;
    ay = source_address + src_step;
    const uint32_t s = m68k_read<S>(source_address);
    uint32_t& ax = DstA7 ? m68k_state.addr_reg[7] : m68k_areg<9>();
    const uint32_t destination_address = ax;
    ax = destination_address + dst_step;
    const uint32_t d = m68k_read<S>(destination_address);
    m68k_cmp_flags<S>(s, d, uint64_t{d} - s);
    m68k_charge(S == M68K_LONG ? 20 : 12);
}

// ---------------------------------------------------------------------------
// Entries

using byte_alterable = m68k_ea_list<m68k_ea::dn, m68k_ea::ai, m68k_ea::pi, m68k_ea::pd, m68k_ea::di,
                                    m68k_ea::ix, m68k_ea::aw, m68k_ea::al, m68k_ea::pi7, m68k_ea::pd7>;
using byte_sources = m68k_ea_list<m68k_ea::dn, m68k_ea::ai, m68k_ea::pi, m68k_ea::pd, m68k_ea::di,
                                  m68k_ea::ix, m68k_ea::aw, m68k_ea::al, m68k_ea::pcdi, m68k_ea::pcix,
                                  m68k_ea::imm, m68k_ea::pi7, m68k_ea::pd7>;

template <int S>
using alterable_of = std::conditional_t<S == M68K_BYTE, byte_alterable, m68k_data_alterable_modes>;
template <int S>
using sources_of = std::conditional_t<S == M68K_BYTE, byte_sources, m68k_all_modes>;

template <int S>
void add_size(m68k_opcode_sink& sink)
{
    constexpr uint32_t size = SIZE_FIELD[S];
    m68k_for_each(alterable_of<S>{}, [&]<m68k_ea M>() {
        constexpr uint32_t mask = 0xFFC0 | m68k_ea_field_mask(M);
        constexpr uint32_t ea = size | m68k_ea_field_match(M);
        m68k_add_opcode(sink, &op_negx<S, M>, mask, 0x4000 | ea);
        m68k_add_opcode_copies<mask, 0x4200 | ea>(
            sink, &op_clr<S, M>, []<int High, int R>() -> m68k_handler { return &op_clr<S, M, R>; });
        m68k_add_opcode_copies<mask, 0x4400 | ea>(
            sink, &op_neg<S, M>, []<int High, int R>() -> m68k_handler { return &op_neg<S, M, R>; });
        m68k_add_opcode_copies<mask, 0x0C00 | ea>(
            sink, &op_cmpi<S, M>, []<int High, int R>() -> m68k_handler { return &op_cmpi<S, M, R>; });
    });
    m68k_add_opcode(sink, &op_cmpi_pc_relative<S, m68k_ea::pcdi>, 0xFFFF, 0x0C3A | size);
    m68k_add_opcode(sink, &op_cmpi_pc_relative<S, m68k_ea::pcix>, 0xFFFF, 0x0C3B | size);
    m68k_for_each(sources_of<S>{}, [&]<m68k_ea M>() {
        m68k_add_opcode_copies<0xF1C0 | m68k_ea_field_mask(M), 0xB000 | size | m68k_ea_field_match(M)>(
            sink, &op_cmp<S, M>, []<int RD, int RS>() -> m68k_handler { return &op_cmp<S, M, RD, RS>; });
    });
    if constexpr (S != M68K_BYTE) {
        constexpr uint32_t cmpa = S == M68K_WORD ? 0xB0C0 : 0xB1C0;
        m68k_for_each(m68k_all_modes{}, [&]<m68k_ea M>() {
            m68k_add_opcode_copies<0xF1C0 | m68k_ea_field_mask(M), cmpa | m68k_ea_field_match(M)>(
                sink, &op_cmpa<S, M>,
                []<int RD, int RS>() -> m68k_handler { return &op_cmpa<S, M, RD, RS>; });
        });
    }
    m68k_add_opcode(sink, &op_cmpm<S, false, false>, 0xF1F8, 0xB108 | size);
    if constexpr (S == M68K_BYTE) {
        m68k_add_opcode(sink, &op_cmpm<S, true, false>, 0xF1FF, 0xB10F);
        m68k_add_opcode(sink, &op_cmpm<S, false, true>, 0xFFF8, 0xBF08);
        m68k_add_opcode(sink, &op_cmpm<S, true, true>, 0xFFFF, 0xBF0F);
    }
}

}  // namespace

void m68k_ops_negcmp(m68k_opcode_sink& sink)
{
    add_size<M68K_BYTE>(sink);
    add_size<M68K_WORD>(sink);
    add_size<M68K_LONG>(sink);
}
