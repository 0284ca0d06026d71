// The bit-field instructions BFTST, BFEXTU, BFEXTS, BFFFO, BFCHG, BFCLR,
// BFSET and BFINS, which this core runs although they are 68020 forms, and
// BKPT, which takes the illegal-instruction exception. The bit-field
// instructions set N and Z and leave V, C and X as they were.
#include "m68k_ops.h"

#include <bit>

namespace {

enum class bf { tst, extu, chg, exts, clr, ffo, set, ins };

constexpr bool changes(bf op)
{
    return op == bf::chg || op == bf::clr || op == bf::set || op == bf::ins;
}

// The extension word's fields.
constexpr uint32_t EXT_OFFSET_IN_REGISTER = 0x0800;
constexpr uint32_t EXT_WIDTH_IN_REGISTER = 0x0020;

struct field_spec {
    uint32_t offset;  // the immediate 0-31 or the whole register
    uint32_t width;   // 1-32
    uint32_t reg;     // bits 14-12
};

inline field_spec read_field_spec()
{
    const uint32_t ext = m68k_read_imm_16();
    const uint32_t offset =
        (ext & EXT_OFFSET_IN_REGISTER) ? m68k_state.data_reg[(ext >> 6) & 7] : (ext >> 6) & 31;
    const uint32_t width = (ext & EXT_WIDTH_IN_REGISTER) ? m68k_state.data_reg[ext & 7] : ext;
    return {offset, ((width - 1) & 31) + 1, (ext >> 12) & 7};
}

// w one bits at the top of a long.
inline uint32_t top_mask(uint32_t w) { return 0xFFFFFFFFu << (32 - w); }

inline void set_field_flags(uint32_t field, uint32_t w)
{
    m68k_write_nz(field);
    m68k_write_n((field >> (w - 1)) & 1);
}

// A w-bit field sign-extended to 32 bits (a 32-bit field as it is).
inline uint32_t sign_extend_field(uint32_t field, uint32_t w)
{
    if (w < 32 && ((field >> (w - 1)) & 1))
        field |= 0xFFFFFFFFu << w;
    return field;
}

// The leading 0 bits of a w-bit field before its first 1; w when it is 0.
inline uint32_t leading_zeros(uint32_t field, uint32_t w)
{
    return field ? static_cast<uint32_t>(std::countl_zero(field)) - (32 - w) : w;
}

// The low w bits of the BFINS source.
inline uint32_t insert_value(const field_spec& f)
{
    return (m68k_state.data_reg[f.reg] << (32 - f.width)) >> (32 - f.width);
}

// Cycles: the Dn figure and the memory base, plus the effective address's
// word-sized time.
constexpr int32_t register_cycles(bf op)
{
    switch (op) {
    case bf::tst: return 6;
    case bf::extu:
    case bf::exts: return 8;
    case bf::ffo: return 18;
    case bf::ins: return 10;
    default: return 12;
    }
}
constexpr int32_t memory_base_cycles(bf op)
{
    switch (op) {
    case bf::tst: return 17;
    case bf::extu:
    case bf::exts: return 19;
    case bf::ffo: return 32;
    case bf::ins: return 21;
    default: return 24;
    }
}

template <bf Op>
void op_register()
{
    const field_spec f = read_field_spec();
    uint32_t& dn = m68k_dreg<0>();
    const uint32_t o = f.offset & 31;
    const uint32_t w = f.width;
    const uint32_t field = std::rotl(dn, static_cast<int>(o)) >> (32 - w);
    const uint32_t mask = std::rotr(top_mask(w), static_cast<int>(o));
    set_field_flags(field, w);
    uint32_t& dest = m68k_state.data_reg[f.reg];
    if constexpr (Op == bf::extu) {
        dest = field;
    } else if constexpr (Op == bf::exts) {
        dest = sign_extend_field(field, w);
        m68k_write_nz(dest);
    } else if constexpr (Op == bf::ffo) {
        dest = o + leading_zeros(field, w);
    } else if constexpr (Op == bf::chg) {
        dn ^= mask;
    } else if constexpr (Op == bf::clr) {
        dn &= ~mask;
    } else if constexpr (Op == bf::set) {
        dn |= mask;
    } else if constexpr (Op == bf::ins) {
        const uint32_t v = insert_value(f);
        dn = (dn & ~mask) | std::rotr(v << (32 - w), static_cast<int>(o));
        set_field_flags(v, w);
    }
    m68k_charge(register_cycles(Op));
}

// Applies the operation to the long at address and to the spill byte after
// it, each read again and written back. Top-aligned mask and insert value.
template <bf Op>
inline void change_memory(uint32_t address, uint32_t b, bool spill, uint32_t mask, uint32_t insert)
{
    const auto apply = [&](uint32_t v, uint32_t m, uint32_t ins) {
        if constexpr (Op == bf::chg)
            return v ^ m;
        else if constexpr (Op == bf::clr)
            return v & ~m;
        else if constexpr (Op == bf::set)
            return v | m;
        else
            return (v & ~m) | (ins & m);
    };
    m68k_write_long(address, apply(m68k_read_long(address), mask >> b, insert >> b));
    if (spill) {
        const uint32_t a5 = address + 4;
        const uint32_t byte_mask = (mask << (8 - b)) & 0xFF;
        m68k_write_8(a5, apply(m68k_read_8(a5), byte_mask, (insert << (8 - b)) & 0xFF));
    }
}

template <bf Op, m68k_ea M>
void op_memory()
{
    const field_spec f = read_field_spec();
    const uint32_t ea = m68k_ea_address<M, M68K_LONG>();
    // A register offset is signed: the byte address moves by floor(offset / 8).
    const uint32_t address = ea + static_cast<uint32_t>(static_cast<int32_t>(f.offset) >> 3);
    const uint32_t b = f.offset & 7;
    const uint32_t w = f.width;
    const bool spill = b + w > 32;
    const uint32_t mask = top_mask(w);
    if constexpr (Op == bf::ins) {
        const uint32_t top = insert_value(f) << (32 - w);
        m68k_write_nz(top);
        m68k_write_n(top & 0x80000000u);
        change_memory<Op>(address, b, spill, mask, top);
    } else {
        const uint32_t spill_byte = spill ? m68k_read_8(address + 4) : 0;
        const uint32_t high = m68k_read_long(address) << b;
        const uint32_t field = (spill ? high | (spill_byte >> (8 - b)) : high) >> (32 - w);
        set_field_flags(field, w);
        uint32_t& dest = m68k_state.data_reg[f.reg];
        if constexpr (Op == bf::extu) {
            dest = field;
        } else if constexpr (Op == bf::exts) {
            dest = sign_extend_field(field, w);
            m68k_write_nz(dest);
        } else if constexpr (Op == bf::ffo) {
            dest = f.offset + leading_zeros(field, w);
        } else if constexpr (changes(Op)) {
            change_memory<Op>(address, b, spill, mask, 0);
        }
    }
    m68k_charge(memory_base_cycles(Op) + m68k_ea_cycles<M, M68K_WORD>());
}

void op_bkpt() { m68k_raise_exception(M68K_VEC_ILLEGAL); }

// ---------------------------------------------------------------------------
// Entries

using changing_modes = m68k_ea_list<m68k_ea::ai, m68k_ea::di, m68k_ea::ix, m68k_ea::aw, m68k_ea::al>;

template <bf Op>
void add_instruction(m68k_opcode_sink& sink)
{
    constexpr uint32_t base = 0xE8C0 | (static_cast<uint32_t>(Op) << 8);
    m68k_add_opcode(sink, &op_register<Op>, 0xFFF8, base);
    const auto add = [&]<m68k_ea M>() {
        m68k_add_opcode(sink, &op_memory<Op, M>, 0xFFC0 | m68k_ea_field_mask(M),
                        base | m68k_ea_field_match(M));
    };
    if constexpr (changes(Op))
        m68k_for_each(changing_modes{}, add);
    else
        m68k_for_each(m68k_control_modes{}, add);
}

}  // namespace

void m68k_ops_bitfield(m68k_opcode_sink& sink)
{
    add_instruction<bf::tst>(sink);
    add_instruction<bf::extu>(sink);
    add_instruction<bf::chg>(sink);
    add_instruction<bf::exts>(sink);
    add_instruction<bf::clr>(sink);
    add_instruction<bf::ffo>(sink);
    add_instruction<bf::set>(sink);
    add_instruction<bf::ins>(sink);
    m68k_add_opcode(sink, &op_bkpt, 0xFFF8, 0x4848);
}
