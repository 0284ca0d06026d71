// Program control: branches, jumps, returns, traps and processor control.
#include "m68k_ops.h"

void m68k_op_illegal() { m68k_raise_exception(M68K_VEC_ILLEGAL); }

namespace {

void op_nop() { m68k_charge(4); }
void op_line_a() { m68k_raise_exception(M68K_VEC_LINE_A); }
void op_line_f() { m68k_raise_exception(M68K_VEC_LINE_F); }

}  // namespace

void m68k_ops_control(m68k_opcode_sink& sink)
{
    m68k_add_opcode(sink, &m68k_op_illegal, 0xFFFF, 0x4AFC);
    m68k_add_opcode(sink, &op_nop, 0xFFFF, 0x4E71);
    m68k_add_opcode(sink, &op_line_a, 0xF000, 0xA000);
    m68k_add_opcode(sink, &op_line_f, 0xF000, 0xF000);
}
