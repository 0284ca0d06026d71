// The opcode list: every instruction family's entries, gathered into one
// writable array that the table build sorts in place.
//
// A family adds itself with one declaration and one line in `families`.
#include "m68k_ops.h"

void m68k_ops_negcmp(m68k_opcode_sink& sink);
void m68k_ops_bcd(m68k_opcode_sink& sink);
void m68k_ops_movem(m68k_opcode_sink& sink);
void m68k_ops_muldiv(m68k_opcode_sink& sink);
void m68k_ops_bitfield(m68k_opcode_sink& sink);
void m68k_ops_move(m68k_opcode_sink& sink);
void m68k_ops_control(m68k_opcode_sink& sink);
void m68k_ops_system(m68k_opcode_sink& sink);
void m68k_ops_addsub(m68k_opcode_sink& sink);
void m68k_ops_logic(m68k_opcode_sink& sink);
void m68k_ops_shift(m68k_opcode_sink& sink);
void m68k_ops_bit(m68k_opcode_sink& sink);
void m68k_ops_m68020(m68k_opcode_sink& sink);

namespace {

using family_fn = void (*)(m68k_opcode_sink&);

constexpr family_fn families[] = {
    m68k_ops_negcmp, m68k_ops_bcd,     m68k_ops_movem,  m68k_ops_muldiv, m68k_ops_bitfield,
    m68k_ops_move,   m68k_ops_control, m68k_ops_system, m68k_ops_addsub, m68k_ops_logic,
    m68k_ops_shift,  m68k_ops_bit,     m68k_ops_m68020,
};

}  // namespace

// The terminating entry after the last one stays null.
m68k_opcode_entry opcode_list[M68K_OPCODE_LIST_CAPACITY + 1];

uint32_t m68k_collect_opcode_list()
{
    m68k_opcode_sink sink{opcode_list, M68K_OPCODE_LIST_CAPACITY, 0};
    for (family_fn add : families)
        add(sink);
    opcode_list[sink.count] = m68k_opcode_entry{};
    return sink.count;
}
