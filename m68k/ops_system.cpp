// System and stack-frame instructions: MOVE to CCR, MOVE from and to SR,
// MOVE USP, LEA, PEA, LINK and UNLK.
#include "m68k_ops.h"

namespace {

// ---------------------------------------------------------------------------
// Status register and user stack pointer

template <m68k_ea M>
void op_move_to_ccr()
{
    m68k_set_ccr(m68k_ea_read<M, M68K_WORD>());
    m68k_charge(12 + m68k_ea_cycles<M, M68K_WORD>());
}

// Not privileged on the 68000. The destination is formed first, then the
// value is composed and written without reading the destination.
template <m68k_ea M>
void op_move_from_sr()
{
    if constexpr (M == m68k_ea::dn) {
        m68k_store<M68K_WORD>(m68k_dreg<0>(), m68k_get_sr());
        m68k_charge(6);
    } else {
        const uint32_t a = m68k_ea_address<M, M68K_WORD>();
        m68k_write_16(a, m68k_get_sr());
        m68k_charge(8 + m68k_ea_cycles<M, M68K_WORD>());
    }
}

// The register form tests the privilege first; the memory and immediate
// forms read their source before the test.
template <m68k_ea M>
void op_move_to_sr()
{
    uint32_t value;
    if constexpr (M == m68k_ea::dn) {
        if (!m68k_check_supervisor())
            return;
        value = m68k_dreg<0>();
    } else {
        value = m68k_ea_read<M, M68K_WORD>();
        if (!m68k_check_supervisor())
            return;
    }
    m68k_set_sr(value);
    m68k_charge(12 + m68k_ea_cycles<M, M68K_WORD>());
}

void op_move_from_usp()
{
    if (!m68k_check_supervisor())
        return;
    m68k_areg<0>() = m68k_state.stack_ptr_bank[0];
    m68k_charge(4);
}

void op_move_to_usp()
{
    if (!m68k_check_supervisor())
        return;
    m68k_state.stack_ptr_bank[0] = m68k_areg<0>();
    m68k_charge(4);
}

// ---------------------------------------------------------------------------
// LEA, PEA

template <m68k_ea M>
constexpr int32_t lea_cycles()
{
    switch (M) {
    case m68k_ea::ai: return 4;
    case m68k_ea::ix:
    case m68k_ea::pcix:
    case m68k_ea::al: return 12;
    default: return 8;
    }
}

// An = the effective address; nothing is read. The copies name the
// destination in RD and the base register in RS.
template <m68k_ea M, int RD = M68K_FROM_IR, int RS = M68K_FROM_IR>
void op_lea()
{
    m68k_areg<m68k_reg_field{9, RD}>() = m68k_ea_address<M, M68K_LONG, m68k_reg_field{0, RS}>();
    m68k_charge(lea_cycles<M>());
}

// The address is formed from A7 as it was before the push.
template <m68k_ea M>
void op_pea()
{
    const uint32_t a = m68k_ea_address<M, M68K_LONG>();
    m68k_push_32(a);
    m68k_charge(lea_cycles<M>() + 8);
}

// ---------------------------------------------------------------------------
// LINK, UNLK

void op_link()
{
    uint32_t& an = m68k_areg<0>();
    const uint32_t old = an;
    m68k_push_32(old);
    an = m68k_state.addr_reg[7];
    m68k_state.addr_reg[7] += m68k_sign_extend<M68K_WORD>(m68k_read_imm_16());
    m68k_charge(16);
}

// LINK A7 stores the decremented A7 itself.
void op_link_a7()
{
    uint32_t& sp = m68k_state.addr_reg[7];
    sp -= 4;
    m68k_write_long(sp, sp);
    sp += m68k_sign_extend<M68K_WORD>(m68k_read_imm_16());
    m68k_charge(16);
}

// A 68020 form.
void op_link_l() { m68k_raise_exception(M68K_VEC_ILLEGAL); }

void op_unlk()
{
    uint32_t& an = m68k_areg<0>();
    const uint32_t frame = an;
    m68k_state.addr_reg[7] = frame + 4;
    an = m68k_read_long(frame);
    m68k_charge(12);
}

void op_unlk_a7()
{
    m68k_state.addr_reg[7] = m68k_read_long(m68k_state.addr_reg[7]);
    m68k_charge(12);
}

// ---------------------------------------------------------------------------
// Entries

void add_sr_moves(m68k_opcode_sink& sink)
{
    m68k_for_each(m68k_data_modes{}, [&]<m68k_ea M>() {
        m68k_add_opcode(sink, &op_move_to_ccr<M>, 0xFFC0 | m68k_ea_field_mask(M),
                        0x44C0 | m68k_ea_field_match(M));
        m68k_add_opcode(sink, &op_move_to_sr<M>, 0xFFC0 | m68k_ea_field_mask(M),
                        0x46C0 | m68k_ea_field_match(M));
    });
    m68k_for_each(m68k_data_alterable_modes{}, [&]<m68k_ea M>() {
        m68k_add_opcode(sink, &op_move_from_sr<M>, 0xFFC0 | m68k_ea_field_mask(M),
                        0x40C0 | m68k_ea_field_match(M));
    });
}

void add_lea_pea(m68k_opcode_sink& sink)
{
    m68k_for_each(m68k_control_modes{}, [&]<m68k_ea M>() {
        m68k_handler lea = &op_lea<M>;
        if constexpr (M == m68k_ea::ai)
            lea = &m68k_op_lea_ai;
        else if constexpr (M == m68k_ea::aw)
            lea = &m68k_op_lea_aw;
        else if constexpr (M == m68k_ea::al)
            lea = &m68k_op_lea_al;
        m68k_add_opcode_copies<0xF1C0 | m68k_ea_field_mask(M), 0x41C0 | m68k_ea_field_match(M)>(
            sink, lea, []<int RD, int RS>() -> m68k_handler { return &op_lea<M, RD, RS>; });
        m68k_add_opcode(sink, &op_pea<M>, 0xFFC0 | m68k_ea_field_mask(M),
                        0x4840 | m68k_ea_field_match(M));
    });
}

constexpr m68k_opcode_entry frame_entries[] = {
    m68k_entry(&op_move_to_usp, 0xFFF8, 0x4E60),
    m68k_entry(&op_move_from_usp, 0xFFF8, 0x4E68),
    m68k_entry(&op_link, 0xFFF8, 0x4E50),
    m68k_entry(&op_link_a7, 0xFFFF, 0x4E57),
    m68k_entry(&op_unlk, 0xFFF8, 0x4E58),
    m68k_entry(&op_unlk_a7, 0xFFFF, 0x4E5F),
    m68k_entry(&op_link_l, 0xFFF8, 0x4808),
    m68k_entry(&op_link_l, 0xFFFF, 0x480F),
    m68k_opcode_entry{},
};

}  // namespace

void m68k_op_lea_ai() { op_lea<m68k_ea::ai>(); }
void m68k_op_lea_aw() { op_lea<m68k_ea::aw>(); }
void m68k_op_lea_al() { op_lea<m68k_ea::al>(); }

void m68k_ops_system(m68k_opcode_sink& sink)
{
    add_sr_moves(sink);
    add_lea_pea(sink);
    m68k_add_opcodes(sink, frame_entries);
}
