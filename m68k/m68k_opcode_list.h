// The opcode list the handler table is built from: its entries, the sink the
// families add them to, and copies of a list handler with the register fields
// of its opcodes compiled in (m68k_reg_field says where a handler finds a
// register: decoded from ir, or fixed in a copy; m68k_register_copies.h says
// which entries take copies). Also the table and its build.
//
// A family lives in m68k/ops_<family>.cpp and defines
//     void m68k_ops_<family>(m68k_opcode_sink& sink);
// which adds its entries with m68k_add_opcode (m68k_add_opcode_copies for an
// entry that may take copies by register field, m68k_add_opcodes for a
// null-terminated array); opcode_list.cpp calls every family's function.
#pragma once

#include "m68k_register_copies.h"

#include <array>
#include <bit>
#include <cstdint>
#include <utility>

using m68k_handler = void (*)();

// Copies of a list handler with the register fields of its opcodes compiled
// in, so that the hot forms decode no register number at run time. fields
// says which fields pick the copy (M68K_FIELD_LOW, _HIGH or _BOTH); copy
// points at m68k_copy_count(fields) handlers, indexed as m68k_copy_index
// gives.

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

// Adds the entry of handler for Mask and Match. Where m68k_register_copies
// names the entry, its table opcodes get the copies that F, a handler
// template as m68k_make_copies takes it, makes for the fields the table
// gives; elsewhere the handler serves them alone and no copy is compiled.
template <uint32_t Mask, uint32_t Match, typename F>
void m68k_add_opcode_copies(m68k_opcode_sink& sink, m68k_handler handler, F)
{
    constexpr uint32_t fields = m68k_copy_fields_of(Mask, Match);
    if constexpr (fields == 0) {
        m68k_add_opcode(sink, handler, Mask, Match);
    } else {
        static constexpr std::array copies = m68k_make_copies<fields>(F{});
        static constexpr m68k_reg_copies set{fields, copies.data()};
        m68k_add_opcode(sink, handler, set, Mask, Match);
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
