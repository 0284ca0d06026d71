// The 68000 registers with the instruction history, read without a lock
// and written back only while the 68000 is halted.
#include "core.h"

#include <cstring>

namespace {

// The register block has its own flag layout, which is not that of the 68000 status register: T is
// bit 0, S bit 1, the interrupt mask bits 2 to 4, then X, N, Z, V and C.
constexpr uint16_t FLAG_T = 1u << 0;
constexpr uint16_t FLAG_S = 1u << 1;
constexpr uint32_t FLAG_MASK_SHIFT = 2;
constexpr uint32_t INTERRUPT_MASK = 7;
constexpr uint16_t FLAG_X = 1u << 5;
constexpr uint16_t FLAG_N = 1u << 6;
constexpr uint16_t FLAG_Z = 1u << 7;
constexpr uint16_t FLAG_V = 1u << 8;
constexpr uint16_t FLAG_C = 1u << 9;
constexpr uint16_t FLAG_BITS = 0x03FF;  // the bits the block exchanges

// Packs the state into the block's layout. Supervisor mode with mask 7 and only Z set gives 0x02 +
// 0x1C + 0x80 = 0x9E.
uint16_t flag_word(const m68k_cpu_state& s)
{
    uint16_t f = static_cast<uint16_t>((s.irq_mask & INTERRUPT_MASK) << FLAG_MASK_SHIFT);
    f |= s.flag_t1 ? FLAG_T : 0;
    f |= s.flag_s ? FLAG_S : 0;
    const uint32_t nvc = m68k_nvc_bits(s);
    f |= s.flag_x ? FLAG_X : 0;
    f |= (nvc & 0x8) ? FLAG_N : 0;
    // Z is kept inverted: flag_nz is 0 when Z is set, and any other value means clear.
    f |= s.flag_nz == 0 ? FLAG_Z : 0;
    f |= (nvc & 0x2) ? FLAG_V : 0;
    f |= (nvc & 0x1) ? FLAG_C : 0;
    return f;
}

uint32_t bit(uint16_t flags, uint16_t which) { return (flags & which) ? 1 : 0; }

void set_flags(m68k_cpu_state& s, uint16_t f)
{
    s.flag_t1 = bit(f, FLAG_T);
    s.flag_s = bit(f, FLAG_S);
    s.irq_mask = (f >> FLAG_MASK_SHIFT) & INTERRUPT_MASK;
    s.flag_x = bit(f, FLAG_X);
    m68k_set_flags(bit(f, FLAG_N), bit(f, FLAG_Z) ? 0 : 1, bit(f, FLAG_V), bit(f, FLAG_C));
}

}  // namespace

extern "C" int32_t GetCPURegister(cpu_register_block* out)
{
    if (!out)
        return 0;
    const m68k_cpu_state& s = m68k_state;
    std::memcpy(out->data_reg, s.data_reg, sizeof out->data_reg);
    std::memcpy(out->addr_reg, s.addr_reg, sizeof out->addr_reg);
    out->pc = s.pc;
    out->pc_history_next = static_cast<uint16_t>(s.pc_history_next);
    std::memcpy(out->pc_history, s.pc_history, sizeof out->pc_history);
    // Only the low ten bits are replaced; the upper six keep what the caller's block held, so the
    // block should be initialised before the call.
    out->flags = static_cast<uint16_t>((out->flags & ~FLAG_BITS) | flag_word(s));
    return 1;
}

// The stack pointers are not exchanged when S changes: A7 takes the block's value.
extern "C" int32_t SetCPURegister(const cpu_register_block* in)
{
    // Refused unless halted, as the execute loop would otherwise be changing the same registers.
    if (!in || !core_halted())
        return 0;
    m68k_cpu_state& s = m68k_state;
    std::memcpy(s.data_reg, in->data_reg, sizeof s.data_reg);
    std::memcpy(s.addr_reg, in->addr_reg, sizeof s.addr_reg);
    // The block's instruction history is ignored; only registers, PC and flags are taken.
    s.pc = in->pc;
    set_flags(s, in->flags);
    return 1;
}
