// Memory and instruction-stream access for the handlers: the direct map's
// pages read and written in line, the bus behind them out of line and cold,
// sized reads and writes taking the map's fast path where it serves, the
// opcode fetch's word read, pushes and pops on the stack, and the extension
// words read at the pc.
#pragma once

#include "m68k.h"
#include "m68k_bus.h"
#include "m68k_sizes.h"

#include <bit>
#include <cstdint>
#include <cstring>

// ---------------------------------------------------------------------------
// Bus access. Every address is masked to 24 bits (the core always runs the
// 68000 model); registers keep their full 32 bits.

constexpr uint32_t M68K_ADDRESS_MASK = 0xFFFFFF;

// The direct map's pages hold host-order words, which a little-endian host
// reads as the console's big-endian word in one load.
static_assert(std::endian::native == std::endian::little,
              "the direct memory map needs a little-endian host");

[[gnu::always_inline]] inline uint32_t m68k_map_word(const uint8_t* page, uint32_t a)
{
    uint16_t w;
    std::memcpy(&w, page + (a & M68K_MAP_OFFSET_MASK), sizeof w);
    return w;
}

[[gnu::always_inline]] inline void m68k_map_store_word(uint8_t* page, uint32_t a, uint32_t v)
{
    const uint16_t w = static_cast<uint16_t>(v);
    std::memcpy(page + (a & M68K_MAP_OFFSET_MASK), &w, sizeof w);
}

// The accesses the map does not serve go through the bus in these calls,
// out of line and cold: a handler's fast path then holds no bus call of its
// own, and fewer of its values live across one.
[[gnu::noinline, gnu::cold]] uint32_t m68k_bus_read_8(uint32_t a);
[[gnu::noinline, gnu::cold]] uint32_t m68k_bus_read_16(uint32_t a);
[[gnu::noinline, gnu::cold]] uint32_t m68k_bus_read_long(uint32_t a);
[[gnu::noinline, gnu::cold]] void m68k_bus_write_8(uint32_t a, uint32_t v);
[[gnu::noinline, gnu::cold]] void m68k_bus_write_16(uint32_t a, uint32_t v);
[[gnu::noinline, gnu::cold]] void m68k_bus_write_long(uint32_t a, uint32_t v);

// The map page of an address, unmasked: its bits 23-16 pick the page, and
// the offset in the page is its low 16 bits either way. The fallbacks mask
// the address for the bus.
[[gnu::always_inline]] inline uint8_t* m68k_map_page(uint8_t* const* map, uint32_t a)
{
    return map[(a >> M68K_MAP_PAGE_SHIFT) & (M68K_MAP_PAGES - 1)];
}

// The map page of the address a word of the state holds (the pc, an address
// register): bits 23-16 pick it, and on this little-endian host they are the
// third byte of the stored word, so one byte load finds it where the value
// in a host register would take a copy, a shift and a mask.
static_assert(M68K_MAP_PAGE_SHIFT == 16 && M68K_MAP_PAGES == 256,
              "a map page per value of a stored address's third byte");

[[gnu::always_inline]] inline uint8_t* m68k_map_page_of_reg(uint8_t* const* map, const uint32_t& reg)
{
    return map[reinterpret_cast<const uint8_t*>(&reg)[2]];
}

// Whether a long at a lies in one mapped page at an even address.
[[gnu::always_inline]] inline bool m68k_map_long_fits(const uint8_t* page, uint32_t a)
{
    return page && !(a & 1) && (a & M68K_MAP_OFFSET_MASK) != M68K_MAP_OFFSET_MASK - 1;
}

// A long is two words, the high one first; in a page, the second host word
// of the pair is the console's low word.
[[gnu::always_inline]] inline uint32_t m68k_map_long(const uint8_t* page, uint32_t a)
{
    uint32_t v;
    std::memcpy(&v, page + (a & M68K_MAP_OFFSET_MASK), sizeof v);
    return std::rotl(v, 16);
}

[[gnu::always_inline]] inline void m68k_map_store_long(uint8_t* page, uint32_t a, uint32_t v)
{
    const uint32_t host = std::rotl(v, 16);
    std::memcpy(page + (a & M68K_MAP_OFFSET_MASK), &host, sizeof host);
}

// Whether the map's page serves an access of size S at a as one host access.
template <int S>
[[gnu::always_inline]] inline bool m68k_fast_fits(const uint8_t* page, uint32_t a)
{
    if constexpr (S == M68K_BYTE)
        return page != nullptr;
    else if constexpr (S == M68K_WORD)
        return page && !(a & 1);
    else
        return m68k_map_long_fits(page, a);
}

template <int S>
[[gnu::always_inline]] inline uint32_t m68k_map_get(const uint8_t* page, uint32_t a)
{
    if constexpr (S == M68K_BYTE)
        return page[(a & M68K_MAP_OFFSET_MASK) ^ 1];
    else if constexpr (S == M68K_WORD)
        return m68k_map_word(page, a);
    else
        return m68k_map_long(page, a);
}

template <int S>
[[gnu::always_inline]] inline void m68k_map_put(uint8_t* page, uint32_t a, uint32_t v)
{
    if constexpr (S == M68K_BYTE)
        page[(a & M68K_MAP_OFFSET_MASK) ^ 1] = static_cast<uint8_t>(v);
    else if constexpr (S == M68K_WORD)
        m68k_map_store_word(page, a, v);
    else
        m68k_map_store_long(page, a, v);
}

// The bus read or write an access takes where m68k_fast_fits refuses its page.
template <int S>
[[gnu::always_inline]] inline uint32_t m68k_bus_read(uint32_t a)
{
    if constexpr (S == M68K_BYTE)
        return m68k_bus_read_8(a);
    else if constexpr (S == M68K_WORD)
        return m68k_bus_read_16(a);
    else
        return m68k_bus_read_long(a);
}

template <int S>
[[gnu::always_inline]] inline void m68k_bus_write(uint32_t a, uint32_t v)
{
    if constexpr (S == M68K_BYTE)
        m68k_bus_write_8(a, v);
    else if constexpr (S == M68K_WORD)
        m68k_bus_write_16(a, v);
    else
        m68k_bus_write_long(a, v);
}

// An access of size S: from the map where its page serves it, else the bus.
template <int S>
[[gnu::always_inline]] inline uint32_t m68k_read(uint32_t a)
{
    const uint8_t* page = m68k_map_page(m68k_read_map, a);
    if (m68k_fast_fits<S>(page, a)) [[likely]]
        return m68k_map_get<S>(page, a);
    return m68k_bus_read<S>(a);
}

template <int S>
[[gnu::always_inline]] inline void m68k_write(uint32_t a, uint32_t v)
{
    uint8_t* page = m68k_map_page(m68k_write_map, a);
    if (m68k_fast_fits<S>(page, a)) [[likely]] {
        m68k_map_put<S>(page, a, v);
        return;
    }
    m68k_bus_write<S>(a, v);
}

[[gnu::always_inline]] inline uint32_t m68k_read_8(uint32_t a) { return m68k_read<M68K_BYTE>(a); }
[[gnu::always_inline]] inline uint32_t m68k_read_16(uint32_t a) { return m68k_read<M68K_WORD>(a); }
[[gnu::always_inline]] inline uint32_t m68k_read_long(uint32_t a) { return m68k_read<M68K_LONG>(a); }
[[gnu::always_inline]] inline void m68k_write_8(uint32_t a, uint32_t v) { m68k_write<M68K_BYTE>(a, v); }
[[gnu::always_inline]] inline void m68k_write_16(uint32_t a, uint32_t v) { m68k_write<M68K_WORD>(a, v); }
[[gnu::always_inline]] inline void m68k_write_long(uint32_t a, uint32_t v)
{
    m68k_write<M68K_LONG>(a, v);
}

// A word read with the opcode fetch's conventions: byte reads (so the read
// watch points see them), the VDP data port read inline, no address-error
// test of its own, 0 with no machine.
uint32_t m68k_fetch_word(uint32_t a);

// Pushes and pops on the active stack (A7).
[[gnu::always_inline]] inline void m68k_push_16(uint32_t v)
{
    m68k_state.addr_reg[7] -= 2;
    m68k_write_16(m68k_state.addr_reg[7], v);
}
[[gnu::always_inline]] inline void m68k_push_32(uint32_t v)
{
    m68k_state.addr_reg[7] -= 4;
    m68k_write_long(m68k_state.addr_reg[7], v);
}
[[gnu::always_inline]] inline uint32_t m68k_pop_16()
{
    uint32_t a = m68k_state.addr_reg[7];
    uint32_t v = m68k_read_16(a);
    m68k_state.addr_reg[7] = a + 2;
    return v;
}
[[gnu::always_inline]] inline uint32_t m68k_pop_32()
{
    uint32_t a = m68k_state.addr_reg[7];
    uint32_t v = m68k_read_long(a);
    m68k_state.addr_reg[7] = a + 4;
    return v;
}

// ---------------------------------------------------------------------------
// Instruction stream. The pc moves before the read, so an address error the
// read raises pushes the address after the extension word.

// The map page of the pc.
[[gnu::always_inline]] inline const uint8_t* m68k_pc_read_page()
{
    return m68k_map_page_of_reg(m68k_read_map, m68k_state.pc);
}

// The word at the pc, the pc unmoved (a branch's displacement).
[[gnu::always_inline]] inline uint32_t m68k_read_pc_16()
{
    const uint8_t* page = m68k_pc_read_page();
    const uint32_t a = m68k_state.pc;
    if (page && !(a & 1)) [[likely]]
        return m68k_map_word(page, a);
    return m68k_bus_read_16(a);
}

[[gnu::always_inline]] inline uint32_t m68k_read_imm_16()
{
    const uint8_t* page = m68k_pc_read_page();
    uint32_t a = m68k_state.pc;
    m68k_state.pc = a + 2;
    if (page && !(a & 1)) [[likely]]
        return m68k_map_word(page, a);
    return m68k_bus_read_16(a);
}

[[gnu::always_inline]] inline uint32_t m68k_read_imm_32()
{
    const uint8_t* page = m68k_pc_read_page();
    uint32_t a = m68k_state.pc;
    m68k_state.pc = a + 4;
    if (m68k_map_long_fits(page, a)) [[likely]]
        return m68k_map_long(page, a);
    return m68k_bus_read_long(a);
}

// The low byte of the extension word, read as a byte (no address-error
// test). At an even pc the byte lies in the pc's page.
[[gnu::always_inline]] inline uint32_t m68k_read_imm_8()
{
    const uint8_t* page = m68k_pc_read_page();
    uint32_t a = m68k_state.pc;
    m68k_state.pc = a + 2;
    if (page && !(a & 1)) [[likely]]
        return page[((a + 1) & M68K_MAP_OFFSET_MASK) ^ 1];
    return m68k_read_8(a + 1);
}

template <int S>
[[gnu::always_inline]] inline uint32_t m68k_read_imm()
{
    if constexpr (S == M68K_BYTE)
        return m68k_read_imm_8();
    else if constexpr (S == M68K_WORD)
        return m68k_read_imm_16();
    else
        return m68k_read_imm_32();
}
