// MOVEM (both directions, word and long) and MOVEP. Neither changes a flag.
#include "m68k_ops.h"

#include <bit>

namespace {

// Mask bit i names register_table[i]; the pre-decrement form reads its mask
// in the reversed order.
uint32_t* const register_table[16] = {
    &m68k_state.data_reg[0], &m68k_state.data_reg[1], &m68k_state.data_reg[2], &m68k_state.data_reg[3],
    &m68k_state.data_reg[4], &m68k_state.data_reg[5], &m68k_state.data_reg[6], &m68k_state.data_reg[7],
    &m68k_state.addr_reg[0], &m68k_state.addr_reg[1], &m68k_state.addr_reg[2], &m68k_state.addr_reg[3],
    &m68k_state.addr_reg[4], &m68k_state.addr_reg[5], &m68k_state.addr_reg[6], &m68k_state.addr_reg[7],
};
// Entry i is register_table[15 - i], so bit 0 names A7 and bit 15 names D0. Walking the mask
// upward while the address falls then leaves the lowest register at the lowest address, the layout
// the ascending forms use.
uint32_t* const reversed_register_table[16] = {
    &m68k_state.addr_reg[7], &m68k_state.addr_reg[6], &m68k_state.addr_reg[5], &m68k_state.addr_reg[4],
    &m68k_state.addr_reg[3], &m68k_state.addr_reg[2], &m68k_state.addr_reg[1], &m68k_state.addr_reg[0],
    &m68k_state.data_reg[7], &m68k_state.data_reg[6], &m68k_state.data_reg[5], &m68k_state.data_reg[4],
    &m68k_state.data_reg[3], &m68k_state.data_reg[2], &m68k_state.data_reg[1], &m68k_state.data_reg[0],
};

// The base figures of the published timing table; every register adds 4 (.W) or 8 (.L).
template <m68k_ea M>
constexpr int32_t to_memory_base()
{
    switch (M) {
    case m68k_ea::ai:
    case m68k_ea::pd: return 8;
    case m68k_ea::di:
    case m68k_ea::aw: return 12;
    case m68k_ea::ix: return 14;
    default: return 16;  // abs.L
    }
}

template <m68k_ea M>
constexpr int32_t to_registers_base()
{
    // Each mode that to_memory_base also lists costs 4 more here, such as 12 against 8 for (An).
    // The default catches whatever has no case, so a mode added to to_registers_modes needs its
    // own.
    switch (M) {
    case m68k_ea::ai:
    case m68k_ea::pi: return 12;
    case m68k_ea::di:
    case m68k_ea::aw:
    case m68k_ea::pcdi: return 16;
    case m68k_ea::ix:
    case m68k_ea::pcix: return 18;
    default: return 20;  // abs.L
    }
}

template <int S>
constexpr int32_t per_register = S == M68K_LONG ? 8 : 4;

// The start address without stepping: (An)+ and -(An) step once, at the end.
template <m68k_ea M>
inline uint32_t start_address()
{
    // The other modes take their extension words from the instruction stream, so the caller must
    // have read the register mask before this call.
    if constexpr (M == m68k_ea::ai || M == m68k_ea::pi || M == m68k_ea::pd)
        return m68k_areg<0>();
    else
        return m68k_ea_address<M, M68K_WORD>();
}

template <int S, m68k_ea M>
void op_movem_to_memory()
{
    uint32_t mask = m68k_read_imm_16();
    uint32_t address = start_address<M>();
    // Counted before the loop, which clears mask bit by bit down to zero.
    const int32_t count = std::popcount(mask);
    if constexpr (M == m68k_ea::pd) {
        // Values are those before the instruction: An changes only at the end.
        for (; mask; mask &= mask - 1) {
            // Stepping comes before the write. With A0 = 0x1000 and mask 0xC000 in the long form,
            // bit 14 puts D1 at 0xFFC, bit 15 puts D0 at 0xFF8, and A0 ends at 0xFF8.
            address -= S;
            m68k_write<S>(address, *reversed_register_table[std::countr_zero(mask)]);
        }
        m68k_areg<0>() = address;
    } else {
        // Each pass handles the lowest set bit and then clears it, so registers go out from D0 up
        // to A7. An empty mask writes nothing and is charged the base alone.
        for (; mask; mask &= mask - 1) {
            m68k_write<S>(address, *register_table[std::countr_zero(mask)]);
            address += S;
        }
    }
    m68k_charge(to_memory_base<M>() + count * per_register<S>);
}

// Words are sign-extended into whole registers, data registers too.
template <int S, m68k_ea M>
void op_movem_to_registers()
{
    uint32_t mask = m68k_read_imm_16();
    // The running address is a local copy, so loading the base register itself partway through
    // does not move the later reads.
    uint32_t address = start_address<M>();
    const int32_t count = std::popcount(mask);
    for (; mask; mask &= mask - 1) {
        *register_table[std::countr_zero(mask)] = m68k_sign_extend<S>(m68k_read<S>(address));
        address += S;
    }
    // This comes after the loop, so when An is also in the list the stepped address replaces the
    // value just loaded into it.
    if constexpr (M == m68k_ea::pi)
        m68k_areg<0>() = address;
    m68k_charge(to_registers_base<M>() + count * per_register<S>);
}

// MOVEP: the bytes of Dx, high first, at every other address from Ay + d16.
template <int S>
void op_movep_to_memory()
{
    const uint32_t address = m68k_areg<0>() + m68k_sign_extend<M68K_WORD>(m68k_read_imm_16());
    const uint32_t dx = m68k_dreg<9>();
    // The shift starts at the top byte of the operand: a long 0x12345678 uses shifts 24, 16, 8 and
    // 0, putting 0x12 at the address, 0x34 at +2, 0x56 at +4 and 0x78 at +6.
    for (int i = 0; i < S; ++i)
        m68k_write_8(address + 2 * static_cast<uint32_t>(i), dx >> (8 * (S - 1 - i)));
    m68k_charge(S == M68K_LONG ? 24 : 16);
}

// The word form keeps bits 31-16 of Dx.
template <int S>
void op_movep_to_register()
{
    const uint32_t address = m68k_areg<0>() + m68k_sign_extend<M68K_WORD>(m68k_read_imm_16());
    uint32_t v = 0;
    for (int i = 0; i < S; ++i)
        v = (v << 8) | m68k_read_8(address + 2 * static_cast<uint32_t>(i));
    m68k_store<S>(m68k_dreg<9>(), v);
    m68k_charge(S == M68K_LONG ? 24 : 16);
}

// ---------------------------------------------------------------------------
// Entries

using to_memory_modes =
    m68k_ea_list<m68k_ea::ai, m68k_ea::pd, m68k_ea::di, m68k_ea::ix, m68k_ea::aw, m68k_ea::al>;
using to_registers_modes = m68k_ea_list<m68k_ea::ai, m68k_ea::pi, m68k_ea::di, m68k_ea::ix, m68k_ea::aw,
                                        m68k_ea::al, m68k_ea::pcdi, m68k_ea::pcix>;

template <int S>
void add_movem(m68k_opcode_sink& sink)
{
    constexpr uint32_t size = S == M68K_LONG ? 0x40 : 0;
    // Dn has to stay out of this list, because 0x4880 and 0x48C0 with mode 0 encode EXT.
    m68k_for_each(to_memory_modes{}, [&]<m68k_ea M>() {
        m68k_add_opcode(sink, &op_movem_to_memory<S, M>, 0xFFC0 | m68k_ea_field_mask(M),
                        0x4880 | size | m68k_ea_field_match(M));
    });
    m68k_for_each(to_registers_modes{}, [&]<m68k_ea M>() {
        m68k_add_opcode(sink, &op_movem_to_registers<S, M>, 0xFFC0 | m68k_ea_field_mask(M),
                        0x4C80 | size | m68k_ea_field_match(M));
    });
}

}  // namespace

void m68k_ops_movem(m68k_opcode_sink& sink)
{
    add_movem<M68K_WORD>(sink);
    add_movem<M68K_LONG>(sink);
    // The mask leaves bits 11-9 (Dx) and 2-0 (Ay) free. Bit 7 selects the direction, set for to
    // memory, and bit 6 the long size.
    m68k_add_opcode(sink, &op_movep_to_register<M68K_WORD>, 0xF1F8, 0x0108);
    m68k_add_opcode(sink, &op_movep_to_register<M68K_LONG>, 0xF1F8, 0x0148);
    m68k_add_opcode(sink, &op_movep_to_memory<M68K_WORD>, 0xF1F8, 0x0188);
    m68k_add_opcode(sink, &op_movep_to_memory<M68K_LONG>, 0xF1F8, 0x01C8);
}
