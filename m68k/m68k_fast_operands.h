// Operands served by the direct map alone, for a handler's fast path, and the
// handler form that reads one source that way and leaves the rest to a
// general form reading through the bus.
#pragma once

#include "m68k.h"
#include "m68k_access.h"
#include "m68k_bus.h"
#include "m68k_ea.h"
#include "m68k_opcode_list.h"
#include "m68k_sizes.h"

#include <cstdint>

// ---------------------------------------------------------------------------
// Map-only operands, for a handler's fast path: the address of a memory mode
// formed from extension words in the pc's page, the pc moving in a local and
// the register not yet stepped, and the page that serves the access at once.
// A false result means some part needs the bus; the handler has then changed
// nothing and hands the work to its general form as its last act (a tail
// call), so its fast path keeps no value across a call.

// AtPc says the local pc still equals m68k_state.pc (the instruction's first
// extension word): then one byte load finds the page, as for the opcode.
template <bool AtPc = false>
[[gnu::always_inline]] inline const uint8_t* m68k_fast_ext_page(uint32_t pc)
{
    if constexpr (AtPc)
        return m68k_pc_read_page();
    else
        return m68k_map_page(m68k_read_map, pc);
}

template <bool AtPc = false>
[[gnu::always_inline]] inline bool m68k_fast_ext_16(uint32_t& pc, uint32_t& w)
{
    const uint8_t* page = m68k_fast_ext_page<AtPc>(pc);
    if (!page || (pc & 1))
        return false;
    w = m68k_map_word(page, pc);
    pc += 2;
    return true;
}

template <bool AtPc = false>
[[gnu::always_inline]] inline bool m68k_fast_ext_32(uint32_t& pc, uint32_t& w)
{
    const uint8_t* page = m68k_fast_ext_page<AtPc>(pc);
    if (!m68k_map_long_fits(page, pc))
        return false;
    w = m68k_map_long(page, pc);
    pc += 4;
    return true;
}

// The address m68k_ea_address would form, with nothing stored.
template <m68k_ea M, int S, m68k_reg_field R = 0, bool AtPc = false>
[[gnu::always_inline]] inline bool m68k_fast_address(uint32_t& pc, uint32_t& a)
{
    static_assert(!m68k_ea_is_register<M> && M != m68k_ea::imm, "not a memory mode");
    uint32_t w = 0;
    if constexpr (M == m68k_ea::ai || M == m68k_ea::pi) {
        a = m68k_areg<R>();
    } else if constexpr (M == m68k_ea::pi7) {
        a = m68k_state.addr_reg[7];
    } else if constexpr (M == m68k_ea::pd) {
        a = m68k_areg<R>() - m68k_ea_step<M, S>;
    } else if constexpr (M == m68k_ea::pd7) {
        a = m68k_state.addr_reg[7] - m68k_ea_step<M, S>;
    } else if constexpr (M == m68k_ea::al) {
        if (!m68k_fast_ext_32<AtPc>(pc, w))
            return false;
        a = w;
    } else {
        const uint32_t base = M == m68k_ea::pcdi || M == m68k_ea::pcix ? pc
                              : M == m68k_ea::aw                       ? 0
                                                                       : m68k_areg<R>();
        if (!m68k_fast_ext_16<AtPc>(pc, w))
            return false;
        if constexpr (M == m68k_ea::ix || M == m68k_ea::pcix)
            a = m68k_index_address(base, w);
        else
            a = base + m68k_sign_extend<M68K_WORD>(w);
    }
    return true;
}

// The register step of the mode, once the access is sure to complete.
template <m68k_ea M, int S, m68k_reg_field R = 0>
[[gnu::always_inline]] inline void m68k_fast_step(uint32_t a)
{
    if constexpr (M == m68k_ea::pi)
        m68k_areg<R>() = a + m68k_ea_step<M, S>;
    else if constexpr (M == m68k_ea::pi7)
        m68k_state.addr_reg[7] = a + m68k_ea_step<M, S>;
    else if constexpr (M == m68k_ea::pd)
        m68k_areg<R>() = a;
    else if constexpr (M == m68k_ea::pd7)
        m68k_state.addr_reg[7] = a;
}

// The map page of the address m68k_fast_address formed: for (An), (An)+ and
// (A7)+ that is the register's value, not yet stepped.
template <m68k_ea M, m68k_reg_field R = 0>
[[gnu::always_inline]] inline uint8_t* m68k_fast_page(uint8_t* const* map, uint32_t a)
{
    if constexpr (M == m68k_ea::ai || M == m68k_ea::pi)
        return m68k_map_page_of_reg(map, m68k_areg<R>());
    else if constexpr (M == m68k_ea::pi7)
        return m68k_map_page_of_reg(map, m68k_state.addr_reg[7]);
    else
        return m68k_map_page(map, a);
}

// A source operand as m68k_ea_read gives it; the register is stepped on
// success, the pc only moved in the local.
template <m68k_ea M, int S, m68k_reg_field R = 0, bool AtPc = false>
[[gnu::always_inline]] inline bool m68k_fast_read(uint32_t& pc, uint32_t& v)
{
    if constexpr (M == m68k_ea::dn) {
        v = m68k_dreg<R>() & m68k_size_mask<S>;
    } else if constexpr (M == m68k_ea::an) {
        v = m68k_areg<R>() & m68k_size_mask<S>;
    } else if constexpr (M == m68k_ea::imm) {
        if constexpr (S == M68K_LONG) {
            if (!m68k_fast_ext_32<AtPc>(pc, v))
                return false;
        } else {
            if (!m68k_fast_ext_16<AtPc>(pc, v))
                return false;
            v &= m68k_size_mask<S>;
        }
    } else {
        uint32_t a;
        if (!m68k_fast_address<M, S, R, AtPc>(pc, a))
            return false;
        const uint8_t* page = m68k_fast_page<M, R>(m68k_read_map, a);
        if (!m68k_fast_fits<S>(page, a))
            return false;
        v = m68k_map_get<S>(page, a);
        m68k_fast_step<M, S, R>(a);
    }
    return true;
}

// A handler that reads one source operand and then works on registers only:
// Finish(v) completes it. Where the map serves the source it is read in
// line; else the general form reads it through the bus, as a tail call.
template <m68k_ea M, int S, void (*Finish)(uint32_t)>
[[gnu::noinline, gnu::cold]] void m68k_source_general()
{
    Finish(m68k_ea_read<M, S>());
}

// A copy with its registers compiled in passes them in R and Finish, and
// shares the general form of General, which decodes them from ir.
template <m68k_ea M, int S, void (*Finish)(uint32_t), m68k_reg_field R = 0,
          void (*General)(uint32_t) = Finish>
[[gnu::always_inline]] inline void m68k_source_then()
{
    uint32_t pc = m68k_state.pc;
    uint32_t v;
    if (!m68k_fast_read<M, S, R, true>(pc, v)) [[unlikely]]
        return m68k_source_general<M, S, General>();
    m68k_state.pc = pc;
    Finish(v);
}
