// The word multiplies and divides MULU.W, MULS.W, DIVU.W and DIVS.W. Their
// cycles are flat: a base figure plus the source's time, whatever the
// operand values, also on overflow. X is never touched.
#include "m68k_ops.h"

namespace {

constexpr int32_t MULTIPLY_CYCLES = 54;
constexpr int32_t DIVU_CYCLES = 140;
constexpr int32_t DIVS_CYCLES = 158;

enum class sign { unsigned_, signed_ };

// The copies name the destination in RD and the source register in RS.
template <sign Sg, m68k_ea M, int RD = M68K_FROM_IR, int RS = M68K_FROM_IR>
void op_mul()
{
    const uint32_t s = m68k_ea_read<M, M68K_WORD, m68k_reg_field{0, RS}>();
    uint32_t& dn = m68k_dreg<m68k_reg_field{9, RD}>();
    uint32_t product;
    if constexpr (Sg == sign::unsigned_)
        product = s * (dn & 0xFFFF);
    else
        product = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(s)) *
                                        static_cast<int32_t>(static_cast<int16_t>(dn & 0xFFFF)));
    dn = product;
    m68k_set_nz_clear_vc<M68K_LONG>(product);
    m68k_charge(MULTIPLY_CYCLES + m68k_ea_cycles<M, M68K_WORD>());
}

// Quotient and remainder of Dn by the divisor, as the low and high words;
// returns false on overflow. 64-bit arithmetic keeps 0x80000000 / -1 defined.
template <sign Sg>
inline bool divide(uint32_t dividend, uint32_t source, uint32_t& quotient, uint32_t& remainder)
{
    if constexpr (Sg == sign::unsigned_) {
        const uint32_t divisor = source & 0xFFFF;
        quotient = dividend / divisor;
        remainder = dividend % divisor;
        return quotient <= 0xFFFF;
    } else {
        const int64_t n = static_cast<int32_t>(dividend);
        const int64_t divisor = static_cast<int16_t>(source & 0xFFFF);
        const int64_t q = n / divisor;
        quotient = static_cast<uint32_t>(q);
        remainder = static_cast<uint32_t>(n % divisor);
        return q >= -32768 && q <= 32767;
    }
}

// The copies name the destination in RD and the source register in RS.
template <sign Sg, m68k_ea M, int RD = M68K_FROM_IR, int RS = M68K_FROM_IR>
void op_div()
{
    constexpr int32_t cycles =
        (Sg == sign::unsigned_ ? DIVU_CYCLES : DIVS_CYCLES) + m68k_ea_cycles<M, M68K_WORD>();
    m68k_write_c(0);
    const uint32_t s = m68k_ea_read<M, M68K_WORD, m68k_reg_field{0, RS}>();
    if ((s & 0xFFFF) == 0) {
        m68k_report_trap(M68K_VEC_ZERO_DIVIDE);
        return;
    }
    uint32_t& dn = m68k_dreg<m68k_reg_field{9, RD}>();
    uint32_t quotient, remainder;
    if (!divide<Sg>(dn, s, quotient, remainder)) {
        m68k_write_v(1);
        m68k_charge(cycles);
        return;
    }
    dn = (remainder << 16) | (quotient & 0xFFFF);
    m68k_set_flags(quotient & 0x8000, quotient & 0xFFFF, 0, 0);
    m68k_charge(cycles);
}

}  // namespace

void m68k_ops_muldiv(m68k_opcode_sink& sink)
{
    m68k_for_each(m68k_data_modes{}, [&]<m68k_ea M>() {
        constexpr uint32_t mask = 0xF1C0 | m68k_ea_field_mask(M);
        constexpr uint32_t ea = m68k_ea_field_match(M);
        m68k_add_opcode_copies<mask, 0x80C0 | ea>(
            sink, &op_div<sign::unsigned_, M>,
            []<int RD, int RS>() -> m68k_handler { return &op_div<sign::unsigned_, M, RD, RS>; });
        m68k_add_opcode(sink, &op_div<sign::signed_, M>, mask, 0x81C0 | ea);
        m68k_add_opcode_copies<mask, 0xC0C0 | ea>(
            sink, &op_mul<sign::unsigned_, M>,
            []<int RD, int RS>() -> m68k_handler { return &op_mul<sign::unsigned_, M, RD, RS>; });
        m68k_add_opcode(sink, &op_mul<sign::signed_, M>, mask, 0xC1C0 | ea);
    });
}
