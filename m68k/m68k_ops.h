// What every instruction handler shares: the opcode list entries and how a
// family contributes them, memory and instruction-stream access, effective
// addresses specialised by mode and size at compile time, their cycle costs,
// flag helpers and the condition tests.
//
// A handler takes no arguments and returns nothing. It is entered with pc at
// the word after the opcode, decodes register numbers from m68k_state.ir (a
// copy made for some opcodes has them compiled in), reads its extension
// words as it forms its operands, and charges its cycles with m68k_charge.
// A handler that raises an exception instead of completing returns at once
// and charges nothing of its own.
//
// A family lives in m68k/ops_<family>.cpp and defines
//     void m68k_ops_<family>(m68k_opcode_sink& sink);
// which adds its entries with m68k_add_opcode (m68k_add_opcode_copies for an
// entry with copies by register field, m68k_add_opcodes for a
// null-terminated array); opcode_list.cpp calls every family's function.
#pragma once

#include "m68k.h"
#include "m68k_bus.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

using m68k_handler = void (*)();

// Copies of a list handler with the register fields of its opcodes compiled
// in, so that the hot forms decode no register number at run time. fields
// says which fields pick the copy: bits 2-0 (low), bits 11-9 (high) or both;
// copy points at m68k_copy_count(fields) handlers, indexed as
// m68k_copy_index gives.
constexpr uint32_t M68K_FIELD_LOW = 1;
constexpr uint32_t M68K_FIELD_HIGH = 2;
constexpr uint32_t M68K_FIELD_BOTH = M68K_FIELD_LOW | M68K_FIELD_HIGH;

struct m68k_reg_copies {
    uint32_t fields;
    const m68k_handler* copy;
};

constexpr uint32_t m68k_copy_count(uint32_t fields) { return fields == M68K_FIELD_BOTH ? 64 : 8; }

// The opcode bits a set of fields covers.
constexpr uint32_t m68k_copy_field_bits(uint32_t fields)
{
    return ((fields & M68K_FIELD_LOW) ? 0x0007u : 0u) | ((fields & M68K_FIELD_HIGH) ? 0x0E00u : 0u);
}

// Which copy serves an opcode: its field's value, or 8 * high + low for both.
constexpr uint32_t m68k_copy_index(uint32_t fields, uint32_t op)
{
    const uint32_t low = op & 7;
    const uint32_t high = (op >> 9) & 7;
    return fields == M68K_FIELD_BOTH ? 8 * high + low : fields == M68K_FIELD_HIGH ? high : low;
}

// One element of the opcode list: the handler serves every opcode word w with
// (w & mask) == match. mask_bits is the number of bits set in mask. Where
// copies is set, the table holds the copy for each opcode's fields instead.
struct m68k_opcode_entry {
    m68k_handler handler;
    uint32_t mask_bits;
    uint32_t mask;
    uint32_t match;
    const m68k_reg_copies* copies = nullptr;
};

// Where the families put their entries (opcode_list.cpp owns the storage).
// Entries beyond the capacity are dropped; the table test catches that.
struct m68k_opcode_sink {
    m68k_opcode_entry* entries;
    uint32_t capacity;
    uint32_t count;
};

// Room for every family's entries with a wide margin.
constexpr uint32_t M68K_OPCODE_LIST_CAPACITY = 4096;

void m68k_add_opcode(m68k_opcode_sink& sink, m68k_handler handler, uint32_t mask, uint32_t match);
// The same with copies by register field; copies whose fields the mask
// fixes are not used.
void m68k_add_opcode(m68k_opcode_sink& sink, m68k_handler handler, const m68k_reg_copies& copies,
                     uint32_t mask, uint32_t match);
void m68k_add_opcodes(m68k_opcode_sink& sink, const m68k_opcode_entry* null_terminated);

constexpr m68k_opcode_entry m68k_entry(m68k_handler handler, uint32_t mask, uint32_t match)
{
    return {handler, static_cast<uint32_t>(std::popcount(mask)), mask, match};
}

// Where an opcode's register field finds its register: decoded from ir at
// run time (shift 0: bits 2-0; shift 9: bits 11-9), or the number reg
// compiled into a copy. A plain shift converts to the decoded form.
constexpr int M68K_FROM_IR = -1;

struct m68k_reg_field {
    int shift;
    int reg;
    constexpr m68k_reg_field(int field_shift, int fixed = M68K_FROM_IR) : shift(field_shift), reg(fixed)
    {
    }
};

// The copies of a handler template for the given fields: of.template
// operator()<High, Low>() gives the copy for those register numbers, a field
// the copies do not take passed as M68K_FROM_IR.
template <uint32_t Fields, typename F>
constexpr std::array<m68k_handler, m68k_copy_count(Fields)> m68k_make_copies(F of)
{
    constexpr uint32_t n = m68k_copy_count(Fields);
    return [&]<int... Is>(std::integer_sequence<int, Is...>)
    {
        constexpr auto high = [](int i) {
            return Fields == M68K_FIELD_BOTH ? i / 8 : Fields == M68K_FIELD_HIGH ? i : M68K_FROM_IR;
        };
        constexpr auto low = [](int i) {
            return Fields == M68K_FIELD_BOTH ? i % 8 : Fields == M68K_FIELD_LOW ? i : M68K_FROM_IR;
        };
        return std::array<m68k_handler, n>{of.template operator()<high(Is), low(Is)>()...};
    }
    (std::make_integer_sequence<int, n>{});
}

// Adds an entry whose table opcodes get the copies of(), a handler template
// as m68k_make_copies takes it, by the given fields; with no fields, the
// handler alone.
template <uint32_t Fields, typename F>
void m68k_add_opcode_copies(m68k_opcode_sink& sink, m68k_handler handler, F, uint32_t mask,
                            uint32_t match)
{
    if constexpr (Fields == 0) {
        m68k_add_opcode(sink, handler, mask, match);
    } else {
        static constexpr std::array copies = m68k_make_copies<Fields>(F{});
        static constexpr m68k_reg_copies set{Fields, copies.data()};
        m68k_add_opcode(sink, handler, set, mask, match);
    }
}

// The table and its build.
[[gnu::visibility("hidden")]] extern m68k_handler opcode_table[65536];
void m68k_build_opcode_table();
int m68k_opcode_compare(const m68k_opcode_entry& a, const m68k_opcode_entry& b);
// The writable list after the build (sorted), for tests and tools.
[[gnu::visibility("hidden")]] extern m68k_opcode_entry opcode_list[];
uint32_t m68k_opcode_list_count();
// Fills opcode_list from every family; returns the entry count.
uint32_t m68k_collect_opcode_list();

// The handler of ILLEGAL, also every unassigned opcode's handler.
void m68k_op_illegal();

// LEA handlers that also serve MOVEA forms of the same effect and cost:
// LEA (An),Am = MOVEA.L An,Am; LEA abs.W,Am = MOVEA.W #imm,Am;
// LEA abs.L,Am = MOVEA.L #imm,Am.
void m68k_op_lea_ai();
void m68k_op_lea_aw();
void m68k_op_lea_al();

// Exception reports made inline by CHK and TRAPV: with reports on and a
// callback registered, halts, clears the run-to address and asks the
// debugger; returns 0 when the debugger cancels the exception, else 1.
int m68k_report_exception(uint32_t vector);

// ---------------------------------------------------------------------------
// Cycles

[[gnu::always_inline]] inline void m68k_charge(int32_t cycles) { m68k_state.cycles_left -= cycles; }

// ---------------------------------------------------------------------------
// Sizes

constexpr int M68K_BYTE = 1;
constexpr int M68K_WORD = 2;
constexpr int M68K_LONG = 4;

template <int S>
constexpr uint32_t m68k_size_mask = S == M68K_BYTE   ? 0xFFu
                                    : S == M68K_WORD ? 0xFFFFu
                                                     : 0xFFFFFFFFu;
template <int S>
constexpr uint32_t m68k_sign_bit = S == M68K_BYTE   ? 0x80u
                                   : S == M68K_WORD ? 0x8000u
                                                    : 0x80000000u;

// Sign extension of the low byte or word to 32 bits, in unsigned arithmetic.
template <int S>
constexpr uint32_t m68k_sign_extend(uint32_t v)
{
    if constexpr (S == M68K_BYTE)
        return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(v & 0xFF)));
    else if constexpr (S == M68K_WORD)
        return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(v & 0xFFFF)));
    else
        return v;
}

// Replaces the low S bytes of a register and keeps the rest. On this
// little-endian host (asserted below) the low bytes come first, so one byte
// or word store into the register's storage does it without reading it.
template <int S>
[[gnu::always_inline]] inline void m68k_store(uint32_t& reg, uint32_t v)
{
    if constexpr (S == M68K_LONG) {
        reg = v;
    } else {
        using low_part = std::conditional_t<S == M68K_BYTE, uint8_t, uint16_t>;
        const low_part low = static_cast<low_part>(v);
        std::memcpy(&reg, &low, sizeof low);
    }
}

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

// ---------------------------------------------------------------------------
// Registers named by opcode fields (see m68k_reg_field).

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

template <m68k_ea M, m68k_ea... Ms>
constexpr bool m68k_ea_one_of = ((M == Ms) || ...);

// Which register fields the copies of a source-to-register form (ADD
// <ea>,Dn and its kin) take: both registers from a data register source
// (and an address register for the long forms), the destination's from the
// common memory sources. Not #imm: assemblers encode ADD/SUB/CMP/AND/OR
// #imm,Dn as the immediate or quick instructions. Byte forms, rarer, take
// none: every copy costs text.
template <int S, m68k_ea M>
constexpr uint32_t m68k_to_register_copy_fields = S == M68K_BYTE ? 0u
                                                  : M == m68k_ea::dn ||
                                                          (S == M68K_LONG && M == m68k_ea::an)
                                                      ? M68K_FIELD_BOTH
                                                  : m68k_ea_one_of<M, m68k_ea::pi, m68k_ea::di> ||
                                                          (S == M68K_LONG && M == m68k_ea::ai)
                                                      ? M68K_FIELD_HIGH
                                                      : 0u;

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

// ---------------------------------------------------------------------------
// Flags. Any non-zero word means set; flag_nz holds the inverse of Z. Readers
// turn each word into set/clear on its own before combining. The common
// writers leave N, V and C to a rule (see M68K_FLAGS_HELD); the others hold
// the flags first if they keep some of them.

template <int S>
constexpr uint32_t m68k_size_index = S == M68K_BYTE   ? 0
                                     : S == M68K_WORD ? 1
                                                      : 2;

// N and the not-zero word from a result, V and C cleared (moves, logic).
template <int S>
[[gnu::always_inline]] inline void m68k_set_nz_clear_vc(uint32_t r)
{
    m68k_state.flag_nz = r & m68k_size_mask<S>;
    m68k_state.flag_kind = M68K_FLAGS_LOGIC + m68k_size_index<S>;
}

// Flags of an addition and of a subtraction from the wide result w: d + s
// (+ x) or d - s (- x) worked out in 64 bits on operands masked to the size,
// so that bit 8 * S of w is the carry or the borrow. X receives C. The
// not-zero word is the result masked to the size.
template <int S>
[[gnu::always_inline]] inline uint32_t m68k_wide_carry(uint64_t w)
{
    return static_cast<uint32_t>(w >> (8 * S)) & 1;
}

// The rules: an addition keeps its source, a subtraction its destination.
// With masked operands, w is below 2^(8 * S + 1) after an addition, and
// negative as a 64-bit word exactly when a subtraction borrows.
template <int S>
[[gnu::always_inline]] inline void m68k_add_flags(uint32_t s, uint32_t, uint64_t w)
{
    m68k_state.flag_nz = static_cast<uint32_t>(w) & m68k_size_mask<S>;
    m68k_state.flag_kind = M68K_FLAGS_ADD + m68k_size_index<S>;
    m68k_state.flag_arg = s;
    m68k_state.flag_x = static_cast<uint32_t>(w >> (8 * S));
}

// The subtraction rule without X, as the compares use it.
template <int S>
[[gnu::always_inline]] inline void m68k_cmp_flags(uint32_t, uint32_t d, uint64_t w)
{
    m68k_state.flag_nz = static_cast<uint32_t>(w) & m68k_size_mask<S>;
    m68k_state.flag_kind = M68K_FLAGS_SUB + m68k_size_index<S>;
    m68k_state.flag_arg = d;
}

template <int S>
[[gnu::always_inline]] inline void m68k_sub_flags(uint32_t s, uint32_t d, uint64_t w)
{
    m68k_cmp_flags<S>(s, d, w);
    m68k_state.flag_x = static_cast<uint32_t>(w >> 63);
}

// The shifts that leave V clear and C equal to X (a count of at least 1):
// the result and the bit shifted out last.
template <int S>
[[gnu::always_inline]] inline void m68k_shift_flags(uint32_t r, uint32_t c)
{
    m68k_state.flag_nz = r;
    m68k_state.flag_kind = M68K_FLAGS_SHIFT + m68k_size_index<S>;
    m68k_state.flag_x = c;
}

// The same, every flag stored (ADDX and SUBX, whose Z follows its own rule).
// N and V hold the sign bit in place or 0, C that bit of w.
template <int S>
[[gnu::always_inline]] inline void m68k_add_flags_held(uint32_t s, uint32_t d, uint64_t w)
{
    constexpr uint32_t m = m68k_sign_bit<S>;
    const uint32_t r = static_cast<uint32_t>(w) & m68k_size_mask<S>;
    m68k_state.flag_kind = M68K_FLAGS_HELD;
    m68k_state.flag_n = r & m;
    m68k_state.flag_nz = r;
    m68k_state.flag_v = (s ^ r) & (d ^ r) & m;
    m68k_state.flag_c = m68k_state.flag_x = m68k_wide_carry<S>(w);
}

template <int S>
[[gnu::always_inline]] inline void m68k_sub_flags_held(uint32_t s, uint32_t d, uint64_t w)
{
    constexpr uint32_t m = m68k_sign_bit<S>;
    const uint32_t r = static_cast<uint32_t>(w) & m68k_size_mask<S>;
    m68k_state.flag_kind = M68K_FLAGS_HELD;
    m68k_state.flag_n = r & m;
    m68k_state.flag_nz = r;
    m68k_state.flag_v = (s ^ d) & (d ^ r) & m;
    m68k_state.flag_c = m68k_state.flag_x = m68k_wide_carry<S>(w);
}

// The condition codes from the low five bits of a word (MOVE to CCR, RTR).
[[gnu::always_inline]] inline void m68k_set_ccr(uint32_t v)
{
    m68k_state.flag_kind = M68K_FLAGS_HELD;
    m68k_state.flag_x = v & 0x10;
    m68k_state.flag_n = v & 0x08;
    m68k_state.flag_nz = (v & 0x04) ? 0 : 1;
    m68k_state.flag_v = v & 0x02;
    m68k_state.flag_c = v & 0x01;
}

// The sixteen conditions on flags given as set or clear.
template <int CC>
constexpr bool m68k_condition_of(bool c, bool z, bool n, bool v)
{
    static_assert(CC >= 0 && CC < 16);
    switch (CC) {
    case 0x0: return true;
    case 0x1: return false;
    case 0x2: return !c && !z;
    case 0x3: return c || z;
    case 0x4: return !c;
    case 0x5: return c;
    case 0x6: return !z;
    case 0x7: return z;
    case 0x8: return !v;
    case 0x9: return v;
    case 0xA: return !n;
    case 0xB: return n;
    case 0xC: return n == v;
    case 0xD: return n != v;
    case 0xE: return !z && n == v;
    default: return z || n != v;
    }
}

// A condition after a subtraction rule from its destination d and result r.
// With both masked to the size, a borrow leaves r above d, and d > s when
// 0 < r <= d; the signed forms compare d with the source it gives back.
template <int CC, int S>
[[gnu::always_inline]] inline bool m68k_sub_condition(uint32_t d, uint32_t r)
{
    const auto sd = static_cast<int32_t>(m68k_sign_extend<S>(d));
    const auto ss = static_cast<int32_t>(m68k_sign_extend<S>(d - r));
    switch (CC) {
    case 0x2: return r - 1 < d;
    case 0x3: return r - 1 >= d;
    case 0x4: return r <= d;
    case 0x5: return r > d;
    case 0xC: return sd >= ss;
    case 0xD: return sd < ss;
    case 0xE: return sd > ss;
    case 0xF: return sd <= ss;
    default: {
        const m68k_nvc_words w = m68k_sub_nvc<m68k_size_mask<S>>(d, r);
        return m68k_condition_of<CC>(w.c, r == 0, w.n, w.v);
    }
    }
}

// A condition under one rule at one size; o is the rule's operand (for the
// shift rule, the X word).
template <int CC, uint32_t Family, int S>
[[gnu::always_inline]] inline bool m68k_lazy_condition(uint32_t o, uint32_t r)
{
    if constexpr (Family == M68K_FLAGS_SUB) {
        return m68k_sub_condition<CC, S>(o, r);
    } else {
        const m68k_nvc_words w = Family == M68K_FLAGS_ADD     ? m68k_add_nvc<m68k_size_mask<S>>(o, r)
                                 : Family == M68K_FLAGS_SHIFT ? m68k_shift_nvc<m68k_size_mask<S>>(r, o)
                                                              : m68k_logic_nvc<m68k_size_mask<S>>(r);
        return m68k_condition_of<CC>(w.c, r == 0, w.n, w.v);
    }
}

// The sixteen conditions, compiled into each handler. Those on Z alone read
// flag_nz; the others follow the rule in force. A long compare is what most
// conditional branches follow, so its rule is tested first; the switch then
// covers every value of the kind's four bits, the unused ones as held flags.
constexpr uint32_t M68K_FLAG_KIND_BITS = 15;

template <int CC>
[[gnu::always_inline]] inline bool m68k_condition()
{
    const m68k_cpu_state& s = m68k_state;
    const uint32_t r = s.flag_nz, o = s.flag_arg, kind = s.flag_kind;
    if constexpr (CC == 0x0 || CC == 0x1 || CC == 0x6 || CC == 0x7)
        return m68k_condition_of<CC>(false, r == 0, false, false);
    if (kind == M68K_FLAGS_SUB + 2) [[likely]]
        return m68k_sub_condition<CC, M68K_LONG>(o, r);
    switch (kind & M68K_FLAG_KIND_BITS) {
    case M68K_FLAGS_LOGIC: return m68k_lazy_condition<CC, M68K_FLAGS_LOGIC, M68K_BYTE>(o, r);
    case M68K_FLAGS_LOGIC + 1: return m68k_lazy_condition<CC, M68K_FLAGS_LOGIC, M68K_WORD>(o, r);
    case M68K_FLAGS_LOGIC + 2: return m68k_lazy_condition<CC, M68K_FLAGS_LOGIC, M68K_LONG>(o, r);
    case M68K_FLAGS_ADD: return m68k_lazy_condition<CC, M68K_FLAGS_ADD, M68K_BYTE>(o, r);
    case M68K_FLAGS_ADD + 1: return m68k_lazy_condition<CC, M68K_FLAGS_ADD, M68K_WORD>(o, r);
    case M68K_FLAGS_ADD + 2: return m68k_lazy_condition<CC, M68K_FLAGS_ADD, M68K_LONG>(o, r);
    case M68K_FLAGS_SUB: return m68k_lazy_condition<CC, M68K_FLAGS_SUB, M68K_BYTE>(o, r);
    case M68K_FLAGS_SUB + 1: return m68k_lazy_condition<CC, M68K_FLAGS_SUB, M68K_WORD>(o, r);
    case M68K_FLAGS_SUB + 2: return m68k_lazy_condition<CC, M68K_FLAGS_SUB, M68K_LONG>(o, r);
    case M68K_FLAGS_SHIFT: return m68k_lazy_condition<CC, M68K_FLAGS_SHIFT, M68K_BYTE>(s.flag_x, r);
    case M68K_FLAGS_SHIFT + 1: return m68k_lazy_condition<CC, M68K_FLAGS_SHIFT, M68K_WORD>(s.flag_x, r);
    case M68K_FLAGS_SHIFT + 2: return m68k_lazy_condition<CC, M68K_FLAGS_SHIFT, M68K_LONG>(s.flag_x, r);
    case M68K_FLAGS_HELD:
    case 13:
    case 14:
    case 15:
    default: return m68k_condition_of<CC>(s.flag_c != 0, r == 0, s.flag_n != 0, s.flag_v != 0);
    }
}

// Calls f.template operator()<CC>() for the conditions First..15.
template <int First = 0, typename F>
inline void m68k_for_each_condition(F&& f)
{
    [&]<int... Is>(std::integer_sequence<int, Is...>) { (f.template operator()<First + Is>(), ...); }
    (std::make_integer_sequence<int, 16 - First>{});
}

// The privilege test of the privileged forms: raises vector 8 in user mode.
// Returns 1 when the handler may go on.
inline int m68k_check_supervisor()
{
    if (m68k_state.flag_s)
        return 1;
    m68k_raise_exception(8);
    return 0;
}

// Exception vectors raised by name.
constexpr uint32_t M68K_VEC_ADDRESS_ERROR = 3;
constexpr uint32_t M68K_VEC_ILLEGAL = 4;
constexpr uint32_t M68K_VEC_ZERO_DIVIDE = 5;
constexpr uint32_t M68K_VEC_CHK = 6;
constexpr uint32_t M68K_VEC_TRAPV = 7;
constexpr uint32_t M68K_VEC_PRIVILEGE = 8;
constexpr uint32_t M68K_VEC_LINE_A = 10;
constexpr uint32_t M68K_VEC_LINE_F = 11;
constexpr uint32_t M68K_VEC_UNINITIALISED = 15;
constexpr uint32_t M68K_VEC_SPURIOUS = 24;
constexpr uint32_t M68K_VEC_AUTOVECTOR = 24;  // plus the level
constexpr uint32_t M68K_VEC_TRAP = 32;        // plus the trap number
