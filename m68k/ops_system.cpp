// System and stack-frame instructions: moves of the status register and the
// user stack pointer, LEA, PEA, LINK and UNLK.
#include "m68k_ops.h"

namespace {

template <m68k_ea M>
constexpr int32_t lea_cycles()
{
    switch (M) {
    case m68k_ea::ai: return 4;
    case m68k_ea::ix: case m68k_ea::pcix: case m68k_ea::al: return 12;
    default: return 8;
    }
}

// An = the effective address; nothing is read.
template <m68k_ea M>
void op_lea()
{
    m68k_areg<9>() = m68k_ea_address<M, M68K_LONG>();
    m68k_charge(lea_cycles<M>());
}

}  // namespace

void m68k_op_lea_ai() { op_lea<m68k_ea::ai>(); }
void m68k_op_lea_aw() { op_lea<m68k_ea::aw>(); }
void m68k_op_lea_al() { op_lea<m68k_ea::al>(); }

void m68k_ops_system(m68k_opcode_sink& sink)
{
    m68k_for_each(m68k_control_modes{}, [&]<m68k_ea M>() {
        m68k_handler h = &op_lea<M>;
        if constexpr (M == m68k_ea::ai)
            h = &m68k_op_lea_ai;
        else if constexpr (M == m68k_ea::aw)
            h = &m68k_op_lea_aw;
        else if constexpr (M == m68k_ea::al)
            h = &m68k_op_lea_al;
        m68k_add_opcode(sink, h, 0xF1C0 | m68k_ea_field_mask(M), 0x41C0 | m68k_ea_field_match(M));
    });
}
