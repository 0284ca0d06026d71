// The condition codes: the lazy flags the common instructions leave (a rule
// and its operands, worked out when read), the flags stored in full, and the
// sixteen condition tests compiled into each handler.
#pragma once

#include "m68k.h"
#include "m68k_sizes.h"

#include <cstdint>
#include <utility>

// ---------------------------------------------------------------------------
// Flags. Any non-zero word means set; flag_nz holds the inverse of Z. Readers
// turn each word into set/clear on its own before combining. The common
// writers leave N, V and C to a rule (see M68K_FLAGS_HELD); the others store
// every flag but X (m68k_set_flags), or write some of them through
// m68k_write_n and its kin, which hold the rest first.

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

// The writers of every flag that no rule gives use m68k_set_flags (m68k.h);
// this one also stores C in X.
[[gnu::always_inline]] inline void m68k_set_flags_and_x(uint32_t n, uint32_t nz, uint32_t v, uint32_t c)
{
    m68k_set_flags(n, nz, v, c);
    m68k_state.flag_x = c;
}

// ADDX, SUBX and NEGX: N, V, C and X stored as given; Z is only ever cleared
// (by a non-zero result r), so a chain leaves it set only when every part
// was zero.
[[gnu::always_inline]] inline void m68k_set_flags_chained(uint32_t r, uint32_t n, uint32_t v, uint32_t c)
{
    m68k_cpu_state& s = m68k_state;
    s.flag_kind = M68K_FLAGS_HELD;
    s.flag_n = n;
    s.flag_nz = r ? 1 : s.flag_nz;
    s.flag_v = v;
    s.flag_c = s.flag_x = c;
}

// ADDX and SUBX from the wide result w (see m68k_add_flags). N and V hold
// the sign bit in place or 0, C and X that bit of w.
template <int S>
[[gnu::always_inline]] inline void m68k_addx_flags(uint32_t s, uint32_t d, uint64_t w)
{
    constexpr uint32_t m = m68k_sign_bit<S>;
    const uint32_t r = static_cast<uint32_t>(w) & m68k_size_mask<S>;
    m68k_set_flags_chained(r, r & m, (s ^ r) & (d ^ r) & m, m68k_wide_carry<S>(w));
}

template <int S>
[[gnu::always_inline]] inline void m68k_subx_flags(uint32_t s, uint32_t d, uint64_t w)
{
    constexpr uint32_t m = m68k_sign_bit<S>;
    const uint32_t r = static_cast<uint32_t>(w) & m68k_size_mask<S>;
    m68k_set_flags_chained(r, r & m, (s ^ d) & (d ^ r) & m, m68k_wide_carry<S>(w));
}

// Writers of some of the flags. Each holds the flags a rule leaves before it
// stores its own, so that the others keep what they read as: a rule reads
// the not-zero word and, for the shifts, the X word, so even a writer of Z
// or X alone would change N, V or C under it.
inline void m68k_write_n(uint32_t n)
{
    m68k_hold_flags();
    m68k_state.flag_n = n;
}

inline void m68k_write_nz(uint32_t nz)
{
    m68k_hold_flags();
    m68k_state.flag_nz = nz;
}

inline void m68k_write_v(uint32_t v)
{
    m68k_hold_flags();
    m68k_state.flag_v = v;
}

inline void m68k_write_c(uint32_t c)
{
    m68k_hold_flags();
    m68k_state.flag_c = c;
}

// C and X together (the decimal group).
inline void m68k_write_xc(uint32_t c)
{
    m68k_hold_flags();
    m68k_state.flag_c = m68k_state.flag_x = c;
}

// The X word as it is (set when non-zero): the extend of ADDX, SUBX, NEGX,
// the decimal group, ROXL and ROXR.
inline uint32_t m68k_flag_x() { return m68k_state.flag_x; }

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

// The handlers reach the flag words only through the helpers above, so that
// a writer of some of the flags cannot forget to hold the others first, nor
// a writer of all of them to set the rule aside: in their sources (built
// with M68K_HANDLER_SOURCE) the words' names are an error.
#ifdef M68K_HANDLER_SOURCE
#pragma GCC poison flag_x flag_n flag_nz flag_v flag_c flag_kind flag_arg
#endif
