// The packed-decimal instructions ABCD, SBCD and NBCD. They store C and X as
// 0 or 1, can only clear Z, and never touch N or V.
#include "m68k_ops.h"

namespace {

enum class decimal { add, sub };

inline uint32_t extend_bit() { return m68k_flag_x() ? 1u : 0u; }

// Digit-corrected d + s + x or d - s - x; sets C and X and clears Z on a
// non-zero byte. Returns the result byte.
template <decimal Op>
inline uint32_t decimal_compute(uint32_t s, uint32_t d)
{
    const int32_t x = static_cast<int32_t>(extend_bit());
    const int32_t ds = static_cast<int32_t>(s), dd = static_cast<int32_t>(d);
    int32_t r;
    if constexpr (Op == decimal::add) {
        int32_t lo = (dd & 0x0F) + (ds & 0x0F) + x;
        if (lo > 9)
            lo += 6;
        r = (dd & 0xF0) + (ds & 0xF0) + lo;
        const bool carry = r > 0x99;
        if (carry)
            r -= 0xA0;
        m68k_write_xc(carry);
    } else {
        int32_t lo = (dd & 0x0F) - (ds & 0x0F) - x;
        if (lo < 0 || lo > 9)
            lo -= 6;
        r = lo + (dd & 0xF0) - (ds & 0xF0);
        const bool carry = r < 0 || r > 0x99;
        if (carry)
            r += 0xA0;
        m68k_write_xc(carry);
    }
    const uint32_t result = static_cast<uint32_t>(r) & 0xFF;
    if (result)
        m68k_write_nz(1);
    return result;
}

template <decimal Op>
void op_register()
{
    uint32_t& dx = m68k_dreg<9>();
    const uint32_t r = decimal_compute<Op>(m68k_dreg<0>() & 0xFF, dx & 0xFF);
    m68k_store<M68K_BYTE>(dx, r);
    m68k_charge(6);
}

// -(Ay),-(Ax). A step through A7 is 2; the same register is lowered twice.
template <decimal Op, bool SrcA7, bool DstA7>
void op_memory()
{
    uint32_t& ay = SrcA7 ? m68k_state.addr_reg[7] : m68k_areg<0>();
    ay -= SrcA7 ? 2 : 1;
    const uint32_t s = m68k_read_8(ay);
    uint32_t& ax = DstA7 ? m68k_state.addr_reg[7] : m68k_areg<9>();
    ax -= DstA7 ? 2 : 1;
    const uint32_t d = m68k_read_8(ax);
    m68k_write_8(ax, decimal_compute<Op>(s, d));
    m68k_charge(18);
}

// 0 - d - x: when d + x is 0 or 0x100 nothing is written and C and X clear.
template <m68k_ea M>
void op_nbcd()
{
    const m68k_operand<M, M68K_BYTE> operand;
    const uint32_t d = operand.read();
    uint32_t r = (0x9Au - d - extend_bit()) & 0xFF;
    if (r == 0x9A) {
        m68k_write_xc(0);
    } else {
        if ((r & 0x0F) == 0x0A)
            r = ((r & 0xF0) + 0x10) & 0xFF;
        operand.write(r);
        if (r)
            m68k_write_nz(1);
        m68k_write_xc(1);
    }
    if constexpr (M == m68k_ea::dn)
        m68k_charge(6);
    else
        m68k_charge(8 + m68k_ea_cycles<M, M68K_BYTE>());
}

// ---------------------------------------------------------------------------
// Entries

using nbcd_modes = m68k_ea_list<m68k_ea::dn, m68k_ea::ai, m68k_ea::pi, m68k_ea::pd, m68k_ea::di,
                                m68k_ea::ix, m68k_ea::aw, m68k_ea::al, m68k_ea::pi7, m68k_ea::pd7>;

template <decimal Op>
void add_pair(m68k_opcode_sink& sink, uint32_t line)
{
    m68k_add_opcode(sink, &op_register<Op>, 0xF1F8, line | 0x100);
    m68k_add_opcode(sink, &op_memory<Op, false, false>, 0xF1F8, line | 0x108);
    m68k_add_opcode(sink, &op_memory<Op, true, false>, 0xF1FF, line | 0x10F);
    m68k_add_opcode(sink, &op_memory<Op, false, true>, 0xFFF8, line | 0xF08);
    m68k_add_opcode(sink, &op_memory<Op, true, true>, 0xFFFF, line | 0xF0F);
}

}  // namespace

void m68k_ops_bcd(m68k_opcode_sink& sink)
{
    add_pair<decimal::add>(sink, 0xC000);
    add_pair<decimal::sub>(sink, 0x8000);
    m68k_for_each(nbcd_modes{}, [&]<m68k_ea M>() {
        m68k_add_opcode(sink, &op_nbcd<M>, 0xFFC0 | m68k_ea_field_mask(M),
                        0x4800 | m68k_ea_field_match(M));
    });
}
