// The 65536-entry opcode table, built once from the opcode list.
#include "m68k_ops.h"

#include <algorithm>

// Families append mask/match entries to a sink through the add functions. The build collects them,
// sorts them from fewest to most fixed bits and writes each one's handler into every opcode slot
// it matches. That order alone settles overlaps, so a narrow form beats a wide one.
m68k_handler opcode_table[65536];

namespace {
uint32_t list_count = 0;
}

void m68k_add_opcode(m68k_opcode_sink& sink, m68k_handler handler, uint32_t mask, uint32_t match)
{
    if (sink.count >= sink.capacity)
        return;
    // A match bit outside the mask would leave the slots with that bit clear unfilled.
    sink.entries[sink.count++] = m68k_entry(handler, mask & 0xFFFF, match & mask & 0xFFFF);
}

void m68k_add_opcode(m68k_opcode_sink& sink, m68k_handler handler, const m68k_reg_copies& copies,
                     uint32_t mask, uint32_t match)
{
    const uint32_t n = sink.count;
    m68k_add_opcode(sink, handler, mask, match);
    // An unchanged count means the entry was dropped, so entries[n] must not be touched. Mask
    // 0xF1F8 leaves both register fields free and takes copies; 0xF1FF fixes bits 2-0, so
    // low-field copies are refused.
    if (sink.count > n && !(mask & m68k_copy_field_bits(copies.fields)))
        sink.entries[n].copies = &copies;
}

void m68k_add_opcodes(m68k_opcode_sink& sink, const m68k_opcode_entry* null_terminated)
{
    for (const m68k_opcode_entry* e = null_terminated; e->handler; ++e) {
        if (e->copies)
            m68k_add_opcode(sink, e->handler, *e->copies, e->mask, e->match);
        else
            m68k_add_opcode(sink, e->handler, e->mask, e->match);
    }
}

namespace {

m68k_handler handler_at(const m68k_opcode_entry& e, uint32_t op)
{
    if (!e.copies)
        return e.handler;
    return e.copies->copy[m68k_copy_index(e.copies->fields, op)];
}

}  // namespace

// The difference of the first key that differs (all keys fit in 16 bits).
int m68k_opcode_compare(const m68k_opcode_entry& a, const m68k_opcode_entry& b)
{
    if (a.mask_bits != b.mask_bits)
        return static_cast<int>(a.mask_bits) - static_cast<int>(b.mask_bits);
    if (a.mask != b.mask)
        return static_cast<int>(a.mask) - static_cast<int>(b.mask);
    return static_cast<int>(a.match) - static_cast<int>(b.match);
}

uint32_t m68k_opcode_list_count() { return list_count; }

void m68k_build_opcode_table()
{
    list_count = m68k_collect_opcode_list();
    std::sort(opcode_list, opcode_list + list_count,
              [](const m68k_opcode_entry& a, const m68k_opcode_entry& b) {
                  return m68k_opcode_compare(a, b) < 0;
              });
    std::fill(std::begin(opcode_table), std::end(opcode_table), &m68k_op_illegal);
    // Later (more specific) entries overwrite earlier ones. Only the free
    // bits of each mask are visited.
    for (uint32_t i = 0; i < list_count; ++i) {
        const m68k_opcode_entry& e = opcode_list[i];
        const uint32_t free_bits = ~e.mask & 0xFFFF;
        uint32_t sub = free_bits;
        for (;;) {
            opcode_table[e.match | sub] = handler_at(e, e.match | sub);
            // Tested after the store, so the bare match is written too.
            if (sub == 0)
                break;
            // The borrow runs through the fixed bits and the AND drops them: with free bits
            // 0x0E07, 0x0E00 is followed by 0x0C07.
            sub = (sub - 1) & free_bits;
        }
    }
}
