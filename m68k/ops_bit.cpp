// Single-bit instructions: BTST, BCHG, BCLR and BSET, with the bit number in
// a data register (dynamic) or in an extension word (static).
//
// Only Z changes: flag_nz holds the tested bit in place. A register operand
// is the whole 32-bit register (bit number modulo 32); every other operand is
// one byte (bit number modulo 8), so no data access raises an address error.
#include "m68k_ops.h"

namespace {

// The operation field, bits 7-6.
enum class bit_op : uint32_t { test = 0, change = 1, clear = 2, set = 3 };

template <bit_op Op>
constexpr uint32_t bit_apply(uint32_t v, uint32_t mask)
{
    if constexpr (Op == bit_op::change)
        return v ^ mask;
    else if constexpr (Op == bit_op::clear)
        return v & ~mask;
    else
        return v | mask;
}

// Register operands: a total; memory operands: a base plus the byte
// operand's address time. Neither depends on the bit number.
template <bit_op Op, bool Static, m68k_ea M>
constexpr int32_t bit_cycles()
{
    constexpr int32_t extra = Static ? 4 : 0;
    if constexpr (M == m68k_ea::dn) {
        constexpr int32_t total = Op == bit_op::test ? 6 : Op == bit_op::clear ? 10 : 8;
        return total + extra;
    } else {
        constexpr int32_t base = Op == bit_op::test ? 4 : 8;
        return base + extra + m68k_ea_cycles<M, M68K_BYTE>();
    }
}

// The static bit-number word comes before the operand's extension words.
template <bool Static>
inline uint32_t bit_number()
{
    if constexpr (Static)
        return m68k_read_imm_8();
    else
        return m68k_dreg<9>();
}

template <bit_op Op, bool Static, m68k_ea M>
void op_bit()
{
    const uint32_t number = bit_number<Static>();
    if constexpr (M == m68k_ea::dn) {
        const uint32_t mask = 1u << (number & 31);
        uint32_t& d = m68k_dreg<0>();
        m68k_write_nz(d & mask);
        if constexpr (Op != bit_op::test)
            d = bit_apply<Op>(d, mask);
    } else if constexpr (Op == bit_op::test) {
        m68k_write_nz(m68k_ea_read<M, M68K_BYTE>() & (1u << (number & 7)));
    } else {
        const uint32_t mask = 1u << (number & 7);
        const m68k_operand<M, M68K_BYTE> dst;
        const uint32_t v = dst.read();
        m68k_write_nz(v & mask);
        dst.write(bit_apply<Op>(v, mask));
    }
    m68k_charge(bit_cycles<Op, Static, M>());
}

// ---------------------------------------------------------------------------
// Registration

constexpr uint32_t DYNAMIC_FORM = 0x0100;  // plus the bit-number register in bits 11-9
constexpr uint32_t DYNAMIC_MASK = 0xF1C0;
constexpr uint32_t STATIC_FORM = 0x0800;
constexpr uint32_t STATIC_MASK = 0xFFC0;

using pc_relative_modes = m68k_ea_list<m68k_ea::pcdi, m68k_ea::pcix>;

template <bit_op Op, bool Static, typename Modes>
void add_modes(m68k_opcode_sink& sink, Modes modes)
{
    const uint32_t mask = Static ? STATIC_MASK : DYNAMIC_MASK;
    const uint32_t match = (Static ? STATIC_FORM : DYNAMIC_FORM) | (static_cast<uint32_t>(Op) << 6);
    m68k_for_each(modes, [&]<m68k_ea M>() {
        m68k_add_opcode(sink, &op_bit<Op, Static, M>, mask | m68k_ea_field_mask(M),
                        match | m68k_ea_field_match(M));
    });
}

template <bit_op Op, bool Static>
void add_form(m68k_opcode_sink& sink)
{
    add_modes<Op, Static>(sink, m68k_data_alterable_modes{});
    add_modes<Op, Static>(sink, m68k_a7_byte_modes{});
    if constexpr (Op == bit_op::test)
        add_modes<Op, Static>(sink, pc_relative_modes{});
    if constexpr (Op == bit_op::test && !Static)
        add_modes<Op, Static>(sink, m68k_ea_list<m68k_ea::imm>{});
}

template <bool Static>
void add_forms(m68k_opcode_sink& sink)
{
    add_form<bit_op::test, Static>(sink);
    add_form<bit_op::change, Static>(sink);
    add_form<bit_op::clear, Static>(sink);
    add_form<bit_op::set, Static>(sink);
}

}  // namespace

void m68k_ops_bit(m68k_opcode_sink& sink)
{
    add_forms<false>(sink);
    add_forms<true>(sink);
}
