// Operands: the registers an opcode's fields name, and effective addresses
// specialised by mode and size at compile time: the modes and the lists of
// them, their fields in an opcode, their cycle costs, and the forming,
// reading and writing of an operand (through m68k_access.h).
#pragma once

#include "m68k.h"
#include "m68k_access.h"
#include "m68k_opcode_list.h"
#include "m68k_sizes.h"

#include <cstdint>

// ---------------------------------------------------------------------------
// Registers named by opcode fields (see m68k_reg_field in m68k_opcode_list.h).

template <m68k_reg_field F>
[[gnu::always_inline]] inline uint32_t m68k_reg_number()
{
    static_assert(F.reg >= M68K_FROM_IR && F.reg < 8);
    if constexpr (F.reg == M68K_FROM_IR)
        return (m68k_state.ir >> F.shift) & 7;
    else
        return static_cast<uint32_t>(F.reg);
}
template <m68k_reg_field F>
[[gnu::always_inline]] inline uint32_t& m68k_dreg()
{
    return m68k_state.data_reg[m68k_reg_number<F>()];
}
template <m68k_reg_field F>
[[gnu::always_inline]] inline uint32_t& m68k_areg()
{
    return m68k_state.addr_reg[m68k_reg_number<F>()];
}

// The brief index extension word: base + d8 + Xn (word sign-extended or long).
[[gnu::always_inline]] inline uint32_t m68k_index_address(uint32_t base, uint32_t ext)
{
    uint32_t n = (ext >> 12) & 7;
    uint32_t xn = (ext & 0x8000) ? m68k_state.addr_reg[n] : m68k_state.data_reg[n];
    if (!(ext & 0x0800))
        xn = m68k_sign_extend<M68K_WORD>(xn);
    return base + m68k_sign_extend<M68K_BYTE>(ext) + xn;
}
[[gnu::always_inline]] inline uint32_t m68k_ea_index_from(uint32_t base)
{
    return m68k_index_address(base, m68k_read_imm_16());
}
inline uint32_t m68k_ea_index() { return m68k_ea_index_from(m68k_areg<0>()); }
inline uint32_t m68k_ea_index_dest() { return m68k_ea_index_from(m68k_areg<9>()); }
inline uint32_t m68k_ea_pc_index() { return m68k_ea_index_from(m68k_state.pc); }

// ---------------------------------------------------------------------------
// Effective-address modes. pi7 and pd7 are the byte forms of (A7)+ and -(A7),
// which step A7 by 2; they have handlers and list entries of their own.

enum class m68k_ea { dn, an, ai, pi, pd, di, ix, aw, al, pcdi, pcix, imm, pi7, pd7 };

template <m68k_ea... Ms>
struct m68k_ea_list {
};

// Calls f.template operator()<M>() for every mode of the list.
template <typename F, m68k_ea... Ms>
inline void m68k_for_each(m68k_ea_list<Ms...>, F&& f)
{
    (f.template operator()<Ms>(), ...);
}

using m68k_all_modes =
    m68k_ea_list<m68k_ea::dn, m68k_ea::an, m68k_ea::ai, m68k_ea::pi, m68k_ea::pd, m68k_ea::di,
                 m68k_ea::ix, m68k_ea::aw, m68k_ea::al, m68k_ea::pcdi, m68k_ea::pcix, m68k_ea::imm>;
using m68k_data_modes =
    m68k_ea_list<m68k_ea::dn, m68k_ea::ai, m68k_ea::pi, m68k_ea::pd, m68k_ea::di, m68k_ea::ix,
                 m68k_ea::aw, m68k_ea::al, m68k_ea::pcdi, m68k_ea::pcix, m68k_ea::imm>;
using m68k_memory_alterable_modes = m68k_ea_list<m68k_ea::ai, m68k_ea::pi, m68k_ea::pd, m68k_ea::di,
                                                 m68k_ea::ix, m68k_ea::aw, m68k_ea::al>;
using m68k_data_alterable_modes = m68k_ea_list<m68k_ea::dn, m68k_ea::ai, m68k_ea::pi, m68k_ea::pd,
                                               m68k_ea::di, m68k_ea::ix, m68k_ea::aw, m68k_ea::al>;
using m68k_control_modes = m68k_ea_list<m68k_ea::ai, m68k_ea::di, m68k_ea::ix, m68k_ea::aw, m68k_ea::al,
                                        m68k_ea::pcdi, m68k_ea::pcix>;
using m68k_a7_byte_modes = m68k_ea_list<m68k_ea::pi7, m68k_ea::pd7>;

// The 6-bit mode/register field of a mode, at bits 5-0: which bits the mode
// fixes and their values (register-specific modes fix the register too).
constexpr uint32_t m68k_ea_field_mask(m68k_ea m)
{
    switch (m) {
    case m68k_ea::dn:
    case m68k_ea::an:
    case m68k_ea::ai:
    case m68k_ea::pi:
    case m68k_ea::pd:
    case m68k_ea::di:
    case m68k_ea::ix: return 0x38;
    default: return 0x3F;
    }
}
constexpr uint32_t m68k_ea_field_match(m68k_ea m)
{
    switch (m) {
    case m68k_ea::dn: return 0x00;
    case m68k_ea::an: return 0x08;
    case m68k_ea::ai: return 0x10;
    case m68k_ea::pi: return 0x18;
    case m68k_ea::pd: return 0x20;
    case m68k_ea::di: return 0x28;
    case m68k_ea::ix: return 0x30;
    case m68k_ea::aw: return 0x38;
    case m68k_ea::al: return 0x39;
    case m68k_ea::pcdi: return 0x3A;
    case m68k_ea::pcix: return 0x3B;
    case m68k_ea::imm: return 0x3C;
    case m68k_ea::pi7: return 0x1F;
    case m68k_ea::pd7: return 0x27;
    }
    return 0;
}
// The same field in MOVE's destination layout: register in bits 11-9, mode in 8-6.
constexpr uint32_t m68k_ea_dest_bits(uint32_t field)
{
    return ((field & 7) << 9) | ((field & 0x38) << 3);
}

// Effective-address calculation time (the word column serves .B and .W).
template <m68k_ea M, int S>
constexpr int32_t m68k_ea_cycles()
{
    constexpr bool l = S == M68K_LONG;
    switch (M) {
    case m68k_ea::dn:
    case m68k_ea::an: return 0;
    case m68k_ea::ai:
    case m68k_ea::pi:
    case m68k_ea::pi7: return l ? 8 : 4;
    case m68k_ea::pd:
    case m68k_ea::pd7: return l ? 10 : 6;
    case m68k_ea::di:
    case m68k_ea::aw:
    case m68k_ea::pcdi: return l ? 12 : 8;
    case m68k_ea::ix:
    case m68k_ea::pcix: return l ? 14 : 10;
    case m68k_ea::al: return l ? 16 : 12;
    case m68k_ea::imm: return l ? 8 : 4;
    }
    return 0;
}

template <m68k_ea M>
constexpr bool m68k_ea_is_register = M == m68k_ea::dn || M == m68k_ea::an;

// Whether a mode reads extension words (at any size).
template <m68k_ea M>
constexpr bool m68k_ea_has_ext = !(m68k_ea_is_register<M> || M == m68k_ea::ai || M == m68k_ea::pi ||
                                   M == m68k_ea::pd || M == m68k_ea::pi7 || M == m68k_ea::pd7);

// The address register step of a mode at a size.
template <m68k_ea M, int S>
constexpr uint32_t m68k_ea_step = (M == m68k_ea::pi7 || M == m68k_ea::pd7) ? 2u
                                                                           : static_cast<uint32_t>(S);

// Forms the address of a memory mode: reads its extension words and steps
// its register. R names the register (field 0, or MOVE's 9). The result is
// unmasked.
template <m68k_ea M, int S, m68k_reg_field R = 0>
[[gnu::always_inline]] inline uint32_t m68k_ea_address()
{
    static_assert(!m68k_ea_is_register<M> && M != m68k_ea::imm, "not a memory mode");
    if constexpr (M == m68k_ea::ai) {
        return m68k_areg<R>();
    } else if constexpr (M == m68k_ea::pi || M == m68k_ea::pi7) {
        uint32_t& r = M == m68k_ea::pi7 ? m68k_state.addr_reg[7] : m68k_areg<R>();
        uint32_t a = r;
        r = a + m68k_ea_step<M, S>;
        return a;
    } else if constexpr (M == m68k_ea::pd || M == m68k_ea::pd7) {
        uint32_t& r = M == m68k_ea::pd7 ? m68k_state.addr_reg[7] : m68k_areg<R>();
        r -= m68k_ea_step<M, S>;
        return r;
    } else if constexpr (M == m68k_ea::di) {
        uint32_t base = m68k_areg<R>();
        return base + m68k_sign_extend<M68K_WORD>(m68k_read_imm_16());
    } else if constexpr (M == m68k_ea::ix) {
        return m68k_ea_index_from(m68k_areg<R>());
    } else if constexpr (M == m68k_ea::aw) {
        return m68k_sign_extend<M68K_WORD>(m68k_read_imm_16());
    } else if constexpr (M == m68k_ea::al) {
        return m68k_read_imm_32();
    } else if constexpr (M == m68k_ea::pcdi) {
        uint32_t base = m68k_state.pc;
        return base + m68k_sign_extend<M68K_WORD>(m68k_read_imm_16());
    } else {
        static_assert(M == m68k_ea::pcix);
        return m68k_ea_pc_index();
    }
}

// Reads a source operand (masked to its size): registers give their low
// bytes, #imm comes from the instruction stream, memory is formed and read.
template <m68k_ea M, int S, m68k_reg_field R = 0>
[[gnu::always_inline]] inline uint32_t m68k_ea_read()
{
    if constexpr (M == m68k_ea::dn)
        return m68k_dreg<R>() & m68k_size_mask<S>;
    else if constexpr (M == m68k_ea::an)
        return m68k_areg<R>() & m68k_size_mask<S>;
    else if constexpr (M == m68k_ea::imm)
        return m68k_read_imm<S>();
    else
        return m68k_read<S>(m68k_ea_address<M, S, R>());
}

// Forms a destination and writes it without reading it first. A data
// register keeps its bits above the size.
template <m68k_ea M, int S, m68k_reg_field R = 0>
[[gnu::always_inline]] inline void m68k_ea_write(uint32_t v)
{
    static_assert(M != m68k_ea::an && M != m68k_ea::imm, "not a data-alterable mode");
    if constexpr (M == m68k_ea::dn)
        m68k_store<S>(m68k_dreg<R>(), v);
    else
        m68k_write<S>(m68k_ea_address<M, S, R>(), v);
}

// A read-modify-write operand: the address is formed once, on construction;
// read and write then use it.
template <m68k_ea M, int S, m68k_reg_field R = 0>
struct m68k_operand {
    static_assert(M != m68k_ea::an && M != m68k_ea::imm, "not a data-alterable mode");
    uint32_t address;

    [[gnu::always_inline]] m68k_operand()
    {
        if constexpr (M == m68k_ea::dn)
            address = m68k_reg_number<R>();
        else
            address = m68k_ea_address<M, S, R>();
    }
    [[gnu::always_inline]] uint32_t read() const
    {
        if constexpr (M == m68k_ea::dn)
            return m68k_state.data_reg[address] & m68k_size_mask<S>;
        else
            return m68k_read<S>(address);
    }
    [[gnu::always_inline]] void write(uint32_t v) const
    {
        if constexpr (M == m68k_ea::dn)
            m68k_store<S>(m68k_state.data_reg[address], v);
        else
            m68k_write<S>(address, v);
    }
};
