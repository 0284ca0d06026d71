// Z80 core internals shared by the core's own files and its tests: the live
// register set, the flag tables, the memory, stack and port accessors and the
// ALU. Nothing here is part of the public interface (z80.h).
#pragma once

#include <array>
#include <cstdint>

#include "z80.h"

// F bits.
inline constexpr std::uint8_t Z80_FLAG_S = 0x80;
inline constexpr std::uint8_t Z80_FLAG_Z = 0x40;
inline constexpr std::uint8_t Z80_FLAG_5 = 0x20;
inline constexpr std::uint8_t Z80_FLAG_H = 0x10;
inline constexpr std::uint8_t Z80_FLAG_3 = 0x08;
inline constexpr std::uint8_t Z80_FLAG_PV = 0x04;
inline constexpr std::uint8_t Z80_FLAG_N = 0x02;
inline constexpr std::uint8_t Z80_FLAG_C = 0x01;

inline constexpr std::uint16_t Z80_IRQ_ADDRESS = 0x38;
inline constexpr std::uint16_t Z80_NMI_ADDRESS = 0x66;
inline constexpr std::uint16_t Z80_INDEX_RESET = 0xFFFF;
inline constexpr std::uint32_t Z80_ADDRESS_SPACE = 0x10000;

// The one live register set. PC and SP are 16-bit Z80 addresses and every
// fetch indexes the window with them, so no access can leave the 64 KB.
struct z80_live_state {
    std::uint16_t af, bc, de, hl;
    std::uint16_t af_alt, bc_alt, de_alt, hl_alt;
    std::uint16_t ix, iy;
    std::uint16_t sp, pc;
    std::uint8_t i, r;
    std::uint8_t iff1, iff2, im, halted;
    std::uint16_t irq_address, nmi_address;

    // As loaded, given back by z80_save_state.
    std::uint8_t* base;
    const z80_mem_handler* mem_read;
    const z80_mem_handler* mem_write;
    const z80_port_handler* port_read;
    const z80_port_handler* port_write;

    // As used: a null window or list from the caller is replaced by a
    // private scratch window or an empty list, so a context that was never
    // filled in cannot make the core follow a null pointer.
    std::uint8_t* window;
    const z80_mem_handler* read_list;
    const z80_mem_handler* write_list;
    const z80_port_handler* in_list;
    const z80_port_handler* out_list;
    // The lowest address a record of the read or write list claims (Z80_ADDRESS_SPACE
    // for a list without records): every access below it is the window's.
    std::uint32_t read_floor;
    std::uint32_t write_floor;

    // Instructions of the current run that charged no cycles.
    std::uint32_t free_forms;
};

[[gnu::visibility("hidden")]] extern z80_live_state z80_live;

// Flag tables, filled by z80_build_flag_tables.
struct z80_flag_table_set {
    std::uint8_t szp[256];
    std::uint8_t sz[256];
    std::uint8_t inc[256];
    std::uint8_t dec[256];
    std::uint8_t bit[256 * 8];
    std::uint8_t add[65536];
    std::uint8_t sub[65536];
    std::uint8_t adc[131072];
    std::uint8_t sbc[131072];
};

[[gnu::visibility("hidden")]] extern z80_flag_table_set z80_flags;

// DAA results indexed by a | C << 8 | H << 9 | N << 10: new A << 8 | new F.
[[gnu::visibility("hidden")]] extern const std::array<std::uint16_t, 2048> z80_daa_table;

// The byte a port read returns when no record claims the port: the data bus
// floats high.
inline constexpr std::uint8_t Z80_OPEN_BUS = 0xFF;

// ---- register halves -------------------------------------------------------

inline std::uint8_t z80_hi(std::uint16_t pair) { return static_cast<std::uint8_t>(pair >> 8); }
inline std::uint8_t z80_lo(std::uint16_t pair) { return static_cast<std::uint8_t>(pair); }
inline void z80_set_hi(std::uint16_t& pair, std::uint8_t v)
{
    pair = static_cast<std::uint16_t>((pair & 0x00FF) | (v << 8));
}
inline void z80_set_lo(std::uint16_t& pair, std::uint8_t v)
{
    pair = static_cast<std::uint16_t>((pair & 0xFF00) | v);
}

inline std::uint8_t z80_a() { return z80_hi(z80_live.af); }
inline std::uint8_t z80_f() { return z80_lo(z80_live.af); }
inline void z80_set_a(std::uint8_t v) { z80_set_hi(z80_live.af, v); }
inline void z80_set_f(std::uint8_t v) { z80_set_lo(z80_live.af, v); }
inline void z80_set_af(std::uint8_t a, std::uint8_t f)
{
    z80_live.af = static_cast<std::uint16_t>(a << 8 | f);
}
inline std::uint8_t z80_carry() { return z80_live.af & Z80_FLAG_C; }

// ---- fetch from the window -------------------------------------------------

// PC is read once and written once, like the word fetch below.
inline std::uint8_t z80_fetch_byte()
{
    const std::uint16_t pc = z80_live.pc;
    z80_live.pc = static_cast<std::uint16_t>(pc + 1);
    return z80_live.window[pc];
}
// PC is read and written once: the two bytes come straight from the window.
inline std::uint16_t z80_fetch_word()
{
    const std::uint16_t pc = z80_live.pc;
    const std::uint8_t* w = z80_live.window;
    z80_live.pc = static_cast<std::uint16_t>(pc + 2);
    return static_cast<std::uint16_t>(w[pc] | w[static_cast<std::uint16_t>(pc + 1)] << 8);
}
// An opcode fetch also counts the refresh register.
inline std::uint8_t z80_fetch_opcode()
{
    z80_live.r = static_cast<std::uint8_t>(z80_live.r + 1);
    return z80_fetch_byte();
}

// ---- data accesses through the lists ---------------------------------------

inline std::uint8_t z80_read_byte(std::uint16_t address)
{
    if (address < z80_live.read_floor)
        return z80_live.window[address];
    for (const z80_mem_handler* h = z80_live.read_list; h->low != Z80_MEM_LIST_END; ++h) {
        if (address >= h->low && address <= h->high)
            return h->handler.read(address, h);
    }
    return z80_live.window[address];
}

inline void z80_write_byte(std::uint16_t address, std::uint8_t value)
{
    if (address < z80_live.write_floor) {
        z80_live.window[address] = value;
        return;
    }
    for (const z80_mem_handler* h = z80_live.write_list; h->low != Z80_MEM_LIST_END; ++h) {
        if (address >= h->low && address <= h->high) {
            h->handler.write(address, value, h);
            return;
        }
    }
    z80_live.window[address] = value;
}

inline std::uint16_t z80_read_word(std::uint16_t address)
{
    std::uint8_t lo = z80_read_byte(address);
    std::uint8_t hi = z80_read_byte(static_cast<std::uint16_t>(address + 1));
    return static_cast<std::uint16_t>(lo | hi << 8);
}

inline void z80_write_word(std::uint16_t address, std::uint16_t value)
{
    z80_write_byte(address, z80_lo(value));
    z80_write_byte(static_cast<std::uint16_t>(address + 1), z80_hi(value));
}

inline void z80_push_word(std::uint16_t value)
{
    z80_live.sp = static_cast<std::uint16_t>(z80_live.sp - 1);
    z80_write_byte(z80_live.sp, z80_hi(value));
    z80_live.sp = static_cast<std::uint16_t>(z80_live.sp - 1);
    z80_write_byte(z80_live.sp, z80_lo(value));
}

inline std::uint16_t z80_pop_word()
{
    std::uint8_t lo = z80_read_byte(z80_live.sp);
    z80_live.sp = static_cast<std::uint16_t>(z80_live.sp + 1);
    std::uint8_t hi = z80_read_byte(z80_live.sp);
    z80_live.sp = static_cast<std::uint16_t>(z80_live.sp + 1);
    return static_cast<std::uint16_t>(lo | hi << 8);
}

inline std::uint8_t z80_port_in(std::uint8_t port)
{
    for (const z80_port_handler* h = z80_live.in_list; h->low != Z80_PORT_LIST_END; ++h) {
        if (port >= h->low && port <= h->high)
            return h->handler.read(port, h);
    }
    return Z80_OPEN_BUS;
}

inline std::uint8_t z80_port_in_flags(std::uint8_t port)
{
    std::uint8_t v = z80_port_in(port);
    z80_set_f(static_cast<std::uint8_t>((z80_f() & Z80_FLAG_C) | z80_flags.szp[v]));
    return v;
}

inline void z80_port_out(std::uint8_t port, std::uint8_t value)
{
    for (const z80_port_handler* h = z80_live.out_list; h->low != Z80_PORT_LIST_END; ++h) {
        if (port >= h->low && port <= h->high) {
            h->handler.write(port, value, h);
            return;
        }
    }
}

// ---- ALU on the live registers ---------------------------------------------

inline unsigned z80_pair_index(std::uint8_t a, std::uint8_t v) { return unsigned(a) << 8 | v; }

inline void z80_add8(std::uint8_t v)
{
    std::uint8_t a = z80_a();
    z80_set_af(static_cast<std::uint8_t>(a + v), z80_flags.add[z80_pair_index(a, v)]);
}
inline void z80_adc8(std::uint8_t v)
{
    std::uint8_t a = z80_a(), c = z80_carry();
    z80_set_af(static_cast<std::uint8_t>(a + v + c), z80_flags.adc[z80_pair_index(a, v) * 2 + c]);
}
inline void z80_sub8(std::uint8_t v)
{
    std::uint8_t a = z80_a();
    z80_set_af(static_cast<std::uint8_t>(a - v), z80_flags.sub[z80_pair_index(a, v)]);
}
inline void z80_sbc8(std::uint8_t v)
{
    std::uint8_t a = z80_a(), c = z80_carry();
    z80_set_af(static_cast<std::uint8_t>(a - v - c), z80_flags.sbc[z80_pair_index(a, v) * 2 + c]);
}
inline void z80_cp8(std::uint8_t v) { z80_set_f(z80_flags.sub[z80_pair_index(z80_a(), v)]); }
inline void z80_and8(std::uint8_t v)
{
    std::uint8_t a = z80_a() & v;
    z80_set_af(a, z80_flags.szp[a] | Z80_FLAG_H);
}
inline void z80_or8(std::uint8_t v)
{
    std::uint8_t a = z80_a() | v;
    z80_set_af(a, z80_flags.szp[a]);
}
inline void z80_xor8(std::uint8_t v)
{
    std::uint8_t a = z80_a() ^ v;
    z80_set_af(a, z80_flags.szp[a]);
}
inline std::uint8_t z80_inc8(std::uint8_t v)
{
    std::uint8_t r = static_cast<std::uint8_t>(v + 1);
    z80_set_f(z80_carry() | z80_flags.inc[r]);
    return r;
}
inline std::uint8_t z80_dec8(std::uint8_t v)
{
    z80_set_f(z80_carry() | z80_flags.dec[v]);
    return static_cast<std::uint8_t>(v - 1);
}

std::uint16_t z80_add16(std::uint16_t a, std::uint16_t b);
std::uint16_t z80_adc16(std::uint16_t a, std::uint16_t b);
std::uint16_t z80_sbc16(std::uint16_t a, std::uint16_t b);

std::uint8_t z80_rlc(std::uint8_t v);
std::uint8_t z80_rrc(std::uint8_t v);
std::uint8_t z80_rl(std::uint8_t v);
std::uint8_t z80_rr(std::uint8_t v);
std::uint8_t z80_sla(std::uint8_t v);
std::uint8_t z80_sra(std::uint8_t v);
std::uint8_t z80_sll(std::uint8_t v);
std::uint8_t z80_srl(std::uint8_t v);

void z80_rlca();
void z80_rrca();
void z80_rla();
void z80_rra();
void z80_daa();
void z80_cpl();
void z80_scf();
void z80_ccf();
void z80_neg();

// ---- instruction dispatch ----------------------------------------------------

// Every operation returns the cycles of its whole instruction. `left` is the
// run's cycles left before the instruction; only the repeating block
// instructions look at it. An instruction that ends the run early (HALT and
// the idle loops) adds Z80_RUN_ENDS to its count: the run loop tests a
// register, not memory, after every instruction.
using z80_op = std::int32_t (*)(std::int32_t left);

// The dispatch tables of the groups, indexed by the byte after the prefix
// (for DD CB and FD CB, the byte after the displacement).
[[gnu::visibility("hidden")]] extern const std::array<z80_op, 256> z80_main_ops;
[[gnu::visibility("hidden")]] extern const std::array<z80_op, 256> z80_cb_ops;
[[gnu::visibility("hidden")]] extern const std::array<z80_op, 256> z80_ed_ops;
[[gnu::visibility("hidden")]] extern const std::array<z80_op, 256> z80_dd_ops;
[[gnu::visibility("hidden")]] extern const std::array<z80_op, 256> z80_fd_ops;

// Group entries called from the main table after the prefix byte.
std::int32_t z80_cb_group(std::int32_t left);
std::int32_t z80_ed_group(std::int32_t left);
std::int32_t z80_dd_group(std::int32_t left);
std::int32_t z80_fd_group(std::int32_t left);

// The sign bit: an ordinary count passes the run loop's one sign test and is
// charged without masking.
inline constexpr std::int32_t Z80_RUN_ENDS = INT32_MIN;
inline constexpr std::int32_t Z80_CYCLES_MASK = INT32_MAX;

// The result of an instruction that ends the current run after `cycles`.
inline constexpr std::int32_t z80_ends_run(std::int32_t cycles) { return cycles | Z80_RUN_ENDS; }

// A form that charges nothing. A window filled with such forms (0xED or
// 0xDD bytes, say) would otherwise never use up a budget, so after this many
// of them in one run the run ends, as on an idle loop.
inline constexpr std::uint32_t Z80_FREE_FORMS_PER_RUN = 65536;
inline std::int32_t z80_free_form()
{
    if (++z80_live.free_forms >= Z80_FREE_FORMS_PER_RUN)
        return z80_ends_run(0);
    return 0;
}

// ---- register operands by their encoding --------------------------------------

// The 3-bit register field of an opcode: B, C, D, E, H, L, (HL), A.
inline constexpr int Z80_R_B = 0, Z80_R_C = 1, Z80_R_D = 2, Z80_R_E = 3, Z80_R_H = 4, Z80_R_L = 5,
                     Z80_R_MEM = 6, Z80_R_A = 7;

template <int R>
std::uint16_t& z80_pair_of()
{
    static_assert(R >= 0 && R <= 7 && R != Z80_R_MEM);
    if constexpr (R == Z80_R_B || R == Z80_R_C)
        return z80_live.bc;
    else if constexpr (R == Z80_R_D || R == Z80_R_E)
        return z80_live.de;
    else if constexpr (R == Z80_R_H || R == Z80_R_L)
        return z80_live.hl;
    else
        return z80_live.af;
}

// A register named by the field (not (HL)).
template <int R>
std::uint8_t z80_get_r()
{
    if constexpr (R % 2 == 0 || R == Z80_R_A)
        return z80_hi(z80_pair_of<R>());
    else
        return z80_lo(z80_pair_of<R>());
}

template <int R>
void z80_set_r(std::uint8_t v)
{
    if constexpr (R % 2 == 0 || R == Z80_R_A)
        z80_set_hi(z80_pair_of<R>(), v);
    else
        z80_set_lo(z80_pair_of<R>(), v);
}

// The 2-bit pair field: BC, DE, HL, SP (or AF in place of SP for PUSH and
// POP).
inline constexpr int Z80_P_BC = 0, Z80_P_DE = 1, Z80_P_HL = 2, Z80_P_SP = 3;

template <int P, bool WITH_AF = false>
std::uint16_t& z80_pair_reg()
{
    if constexpr (P == Z80_P_BC)
        return z80_live.bc;
    else if constexpr (P == Z80_P_DE)
        return z80_live.de;
    else if constexpr (P == Z80_P_HL)
        return z80_live.hl;
    else if constexpr (WITH_AF)
        return z80_live.af;
    else
        return z80_live.sp;
}

// The 3-bit condition field: NZ, Z, NC, C, PO, PE, P, M. The even ones hold
// when their flag is clear.
template <int CC>
bool z80_condition()
{
    constexpr std::uint8_t masks[4] = {Z80_FLAG_Z, Z80_FLAG_C, Z80_FLAG_PV, Z80_FLAG_S};
    bool set = z80_f() & masks[CC / 2];
    return CC % 2 ? set : !set;
}

// The 3-bit operation field of the ALU block: ADD, ADC, SUB, SBC, AND, XOR,
// OR, CP.
template <int OP>
void z80_alu(std::uint8_t v)
{
    if constexpr (OP == 0)
        z80_add8(v);
    else if constexpr (OP == 1)
        z80_adc8(v);
    else if constexpr (OP == 2)
        z80_sub8(v);
    else if constexpr (OP == 3)
        z80_sbc8(v);
    else if constexpr (OP == 4)
        z80_and8(v);
    else if constexpr (OP == 5)
        z80_xor8(v);
    else if constexpr (OP == 6)
        z80_or8(v);
    else
        z80_cp8(v);
}

// The rotate or shift of the CB group by its 3-bit field.
using z80_shift_fn = std::uint8_t (*)(std::uint8_t);
inline constexpr z80_shift_fn z80_shift_ops[8] = {z80_rlc, z80_rrc, z80_rl,  z80_rr,
                                                  z80_sla, z80_sra, z80_sll, z80_srl};

inline std::uint16_t z80_displaced(std::uint16_t index, std::uint8_t d)
{
    return static_cast<std::uint16_t>(index + static_cast<std::int8_t>(d));
}
