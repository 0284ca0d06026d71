// ADD, ADDA, ADDI, ADDQ, ADDX and their SUB twins.
#include "m68k_ops.h"

#include <type_traits>

namespace {

enum class arith { add, sub };

constexpr uint32_t SIZE_FIELD[5] = {0, 0x00, 0x40, 0, 0x80};  // bits 7-6, by operand size

// The wide result of the operands masked to the size (see m68k_add_flags).
template <arith Op>
inline uint64_t compute(uint32_t d, uint32_t s, uint32_t x)
{
    return Op == arith::add ? uint64_t{d} + s + x : uint64_t{d} - s - x;
}

template <int S>
inline uint32_t result(uint64_t w)
{
    return static_cast<uint32_t>(w) & m68k_size_mask<S>;
}

template <arith Op, int S>
inline void set_flags(uint32_t s, uint32_t d, uint64_t w)
{
    if constexpr (Op == arith::add)
        m68k_add_flags<S>(s, d, w);
    else
        m68k_sub_flags<S>(s, d, w);
}

// ADDX and SUBX: Z is only ever cleared, so a chain leaves it set only when
// every part was zero.
template <arith Op, int S>
inline void set_flags_x(uint32_t s, uint32_t d, uint64_t w)
{
    if constexpr (Op == arith::add)
        m68k_addx_flags<S>(s, d, w);
    else
        m68k_subx_flags<S>(s, d, w);
}

template <m68k_ea M>
constexpr bool register_or_immediate = M == m68k_ea::dn || M == m68k_ea::an || M == m68k_ea::imm;

// The long forms with a register or immediate source cost 2 more.
template <m68k_ea M, int S>
constexpr int32_t to_register_cycles(int32_t word_base)
{
    if constexpr (S != M68K_LONG)
        return word_base + m68k_ea_cycles<M, S>();
    else
        return word_base + (register_or_immediate<M> ? 4 : 2) + m68k_ea_cycles<M, S>();
}

// <ea>,Dn. The copies name Dn in RD and the source register in RS.
template <arith Op, int S, m68k_ea M, int RD = M68K_FROM_IR>
[[gnu::always_inline]] inline void to_dn_with(uint32_t s)
{
    uint32_t& dn = m68k_dreg<m68k_reg_field{9, RD}>();
    const uint32_t d = dn & m68k_size_mask<S>;
    const uint64_t w = compute<Op>(d, s, 0);
    m68k_store<S>(dn, result<S>(w));
    set_flags<Op, S>(s, d, w);
    m68k_charge(to_register_cycles<M, S>(4));
}

template <arith Op, int S, m68k_ea M, int RD = M68K_FROM_IR, int RS = M68K_FROM_IR>
void op_to_dn()
{
    m68k_source_then<M, S, &to_dn_with<Op, S, M, RD>, m68k_reg_field{0, RS}, &to_dn_with<Op, S, M>>();
}

// Dn,<ea>: read, then write back to the same address.
template <arith Op, int S, m68k_ea M>
void op_to_ea()
{
    const uint32_t s = m68k_dreg<9>() & m68k_size_mask<S>;
    const m68k_operand<M, S> dst;
    const uint32_t d = dst.read();
    const uint64_t w = compute<Op>(d, s, 0);
    dst.write(result<S>(w));
    set_flags<Op, S>(s, d, w);
    m68k_charge((S == M68K_LONG ? 12 : 8) + m68k_ea_cycles<M, S>());
}

template <arith Op, int S, m68k_ea M, int RD = M68K_FROM_IR>
[[gnu::always_inline]] inline void adda_with(uint32_t v)
{
    const uint32_t s = m68k_sign_extend<S>(v);
    uint32_t& an = m68k_areg<m68k_reg_field{9, RD}>();
    an = Op == arith::add ? an + s : an - s;
    m68k_charge(S == M68K_LONG ? to_register_cycles<M, S>(4) : 8 + m68k_ea_cycles<M, S>());
}

template <arith Op, int S, m68k_ea M, int RD = M68K_FROM_IR, int RS = M68K_FROM_IR>
void op_adda()
{
    m68k_source_then<M, S, &adda_with<Op, S, M, RD>, m68k_reg_field{0, RS}, &adda_with<Op, S, M>>();
}

// Adds or subtracts s into the destination operand, forming its address
// (and reading its extension words) only now.
template <arith Op, int S, m68k_ea M, int R = M68K_FROM_IR>
inline void operate_on_destination(uint32_t s)
{
    const m68k_operand<M, S, m68k_reg_field{0, R}> dst;
    const uint32_t d = dst.read();
    const uint64_t w = compute<Op>(d, s, 0);
    dst.write(result<S>(w));
    set_flags<Op, S>(s, d, w);
}

template <m68k_ea M, int S>
constexpr int32_t immediate_cycles = M == m68k_ea::dn
                                         ? (S == M68K_LONG ? 16 : 8)
                                         : (S == M68K_LONG ? 20 : 12) + m68k_ea_cycles<M, S>();

// The immediate comes first, then the destination's extension words.
template <arith Op, int S, m68k_ea M>
[[gnu::noinline, gnu::cold]] void immediate_general()
{
    operate_on_destination<Op, S, M>(m68k_read_imm<S>());
    m68k_charge(immediate_cycles<M, S>);
}

// To a data register, the immediate from the map in line; the general form
// where it needs the bus.
template <arith Op, int S, m68k_ea M>
void op_immediate()
{
    if constexpr (M == m68k_ea::dn) {
        uint32_t pc = m68k_state.pc;
        uint32_t v;
        if (!m68k_fast_read<m68k_ea::imm, S, 0, true>(pc, v)) [[unlikely]]
            return immediate_general<Op, S, M>();
        m68k_state.pc = pc;
        operate_on_destination<Op, S, M>(v);
        m68k_charge(immediate_cycles<M, S>);
    } else {
        immediate_general<Op, S, M>();
    }
}

// The quick datum in bits 11-9, 0 meaning 8.
inline uint32_t quick_datum()
{
    const uint32_t q = (m68k_state.ir >> 9) & 7;
    return q ? q : 8;
}

template <arith Op, int S, m68k_ea M, int R = M68K_FROM_IR>
[[gnu::always_inline]] inline void quick_to(uint32_t q)
{
    operate_on_destination<Op, S, M, R>(q);
    if constexpr (M == m68k_ea::dn)
        m68k_charge(S == M68K_LONG ? 8 : 4);
    else
        m68k_charge((S == M68K_LONG ? 12 : 8) + m68k_ea_cycles<M, S>());
}

template <arith Op, int R = M68K_FROM_IR>
[[gnu::always_inline]] inline void quick_to_an(uint32_t q)
{
    uint32_t& an = m68k_areg<m68k_reg_field{0, R}>();
    an = Op == arith::add ? an + q : an - q;
    m68k_charge(8);
}

// The list's forms read the datum from the opcode; their copies have the
// datum Q (1-8) compiled in, and the register R as well where both fields
// are copied.
template <arith Op, int S, m68k_ea M>
void op_quick()
{
    quick_to<Op, S, M>(quick_datum());
}

template <arith Op, int S, m68k_ea M, uint32_t Q, int R = M68K_FROM_IR>
void op_quick_of()
{
    quick_to<Op, S, M, R>(Q);
}

// To An: all 32 bits, word form as long form, no flags.
template <arith Op>
void op_quick_an()
{
    quick_to_an<Op>(quick_datum());
}

template <arith Op, uint32_t Q, int R = M68K_FROM_IR>
void op_quick_an_of()
{
    quick_to_an<Op, R>(Q);
}

// The datum of a quick copy from its opcode's bits 11-9.
constexpr uint32_t quick_of_field(int field) { return field == 0 ? 8u : static_cast<uint32_t>(field); }

// The copies name Dx in RX and Dy in RY.
template <arith Op, int S, int RX = M68K_FROM_IR, int RY = M68K_FROM_IR>
void op_x_register()
{
    const uint32_t s = m68k_dreg<m68k_reg_field{0, RY}>() & m68k_size_mask<S>;
    uint32_t& dx = m68k_dreg<m68k_reg_field{9, RX}>();
    const uint32_t d = dx & m68k_size_mask<S>;
    const uint64_t w = compute<Op>(d, s, m68k_flag_x() ? 1 : 0);
    m68k_store<S>(dx, result<S>(w));
    set_flags_x<Op, S>(s, d, w);
    m68k_charge(S == M68K_LONG ? 8 : 4);
}

// -(Ay),-(Ax). A byte step through A7 is 2. When Ay and Ax are the same
// register it is lowered twice.
template <arith Op, int S, bool SrcA7, bool DstA7>
void op_x_memory()
{
    constexpr uint32_t src_step = (S == M68K_BYTE && SrcA7) ? 2 : S;
    constexpr uint32_t dst_step = (S == M68K_BYTE && DstA7) ? 2 : S;
    uint32_t& ay = SrcA7 ? m68k_state.addr_reg[7] : m68k_areg<0>();
    ay -= src_step;
    const uint32_t s = m68k_read<S>(ay);
    uint32_t& ax = DstA7 ? m68k_state.addr_reg[7] : m68k_areg<9>();
    ax -= dst_step;
    const uint32_t d = m68k_read<S>(ax);
    const uint64_t w = compute<Op>(d, s, m68k_flag_x() ? 1 : 0);
    m68k_write<S>(ax, result<S>(w));
    set_flags_x<Op, S>(s, d, w);
    m68k_charge(S == M68K_LONG ? 30 : 18);
}

// ---------------------------------------------------------------------------
// Entries

using byte_sources = m68k_ea_list<m68k_ea::dn, m68k_ea::ai, m68k_ea::pi, m68k_ea::pd, m68k_ea::di,
                                  m68k_ea::ix, m68k_ea::aw, m68k_ea::al, m68k_ea::pcdi, m68k_ea::pcix,
                                  m68k_ea::imm, m68k_ea::pi7, m68k_ea::pd7>;
using byte_memory = m68k_ea_list<m68k_ea::ai, m68k_ea::pi, m68k_ea::pd, m68k_ea::di, m68k_ea::ix,
                                 m68k_ea::aw, m68k_ea::al, m68k_ea::pi7, m68k_ea::pd7>;
using byte_data_alterable =
    m68k_ea_list<m68k_ea::dn, m68k_ea::ai, m68k_ea::pi, m68k_ea::pd, m68k_ea::di, m68k_ea::ix,
                 m68k_ea::aw, m68k_ea::al, m68k_ea::pi7, m68k_ea::pd7>;

template <int S>
using sources_of = std::conditional_t<S == M68K_BYTE, byte_sources, m68k_all_modes>;
template <int S>
using memory_of = std::conditional_t<S == M68K_BYTE, byte_memory, m68k_memory_alterable_modes>;
template <int S>
using alterable_of = std::conditional_t<S == M68K_BYTE, byte_data_alterable, m68k_data_alterable_modes>;

constexpr uint32_t field_mask(m68k_ea M) { return m68k_ea_field_mask(M); }
constexpr uint32_t field_match(m68k_ea M) { return m68k_ea_field_match(M); }

template <arith Op, int S>
void add_size(m68k_opcode_sink& sink)
{
    constexpr uint32_t line = Op == arith::add ? 0xD000 : 0x9000;
    constexpr uint32_t imm = Op == arith::add ? 0x0600 : 0x0400;
    constexpr uint32_t quick = Op == arith::add ? 0x5000 : 0x5100;
    constexpr uint32_t size = SIZE_FIELD[S];
    m68k_for_each(sources_of<S>{}, [&]<m68k_ea M>() {
        m68k_add_opcode_copies<0xF1C0 | field_mask(M), line | size | field_match(M)>(
            sink, &op_to_dn<Op, S, M>,
            []<int RD, int RS>() -> m68k_handler { return &op_to_dn<Op, S, M, RD, RS>; });
    });
    m68k_for_each(memory_of<S>{}, [&]<m68k_ea M>() {
        m68k_add_opcode(sink, &op_to_ea<Op, S, M>, 0xF1C0 | field_mask(M),
                        line | 0x100 | size | field_match(M));
    });
    m68k_for_each(alterable_of<S>{}, [&]<m68k_ea M>() {
        m68k_add_opcode(sink, &op_immediate<Op, S, M>, 0xFFC0 | field_mask(M),
                        imm | size | field_match(M));
        m68k_add_opcode_copies<0xF1C0 | field_mask(M), quick | size | field_match(M)>(
            sink, &op_quick<Op, S, M>,
            []<int Q, int R>() -> m68k_handler { return &op_quick_of<Op, S, M, quick_of_field(Q), R>; });
    });
    if constexpr (S != M68K_BYTE) {
        m68k_add_opcode_copies<0xF1F8, quick | size | 0x08>(
            sink, &op_quick_an<Op>,
            []<int Q, int R>() -> m68k_handler { return &op_quick_an_of<Op, quick_of_field(Q), R>; });
        constexpr uint32_t adda = S == M68K_WORD ? 0x00C0 : 0x01C0;
        m68k_for_each(m68k_all_modes{}, [&]<m68k_ea M>() {
            m68k_add_opcode_copies<0xF1C0 | field_mask(M), line | adda | field_match(M)>(
                sink, &op_adda<Op, S, M>,
                []<int RD, int RS>() -> m68k_handler { return &op_adda<Op, S, M, RD, RS>; });
        });
    }
    m68k_add_opcode_copies<0xF1F8, line | 0x100 | size>(
        sink, &op_x_register<Op, S>,
        []<int RX, int RY>() -> m68k_handler { return &op_x_register<Op, S, RX, RY>; });
    m68k_add_opcode(sink, &op_x_memory<Op, S, false, false>, 0xF1F8, line | 0x108 | size);
    if constexpr (S == M68K_BYTE) {
        m68k_add_opcode(sink, &op_x_memory<Op, S, true, false>, 0xF1FF, line | 0x10F | size);
        m68k_add_opcode(sink, &op_x_memory<Op, S, false, true>, 0xFFF8, line | 0xF08 | size);
        m68k_add_opcode(sink, &op_x_memory<Op, S, true, true>, 0xFFFF, line | 0xF0F | size);
    }
}

template <arith Op>
void add_group(m68k_opcode_sink& sink)
{
    add_size<Op, M68K_BYTE>(sink);
    add_size<Op, M68K_WORD>(sink);
    add_size<Op, M68K_LONG>(sink);
}

}  // namespace

void m68k_ops_addsub(m68k_opcode_sink& sink)
{
    add_group<arith::add>(sink);
    add_group<arith::sub>(sink);
}
