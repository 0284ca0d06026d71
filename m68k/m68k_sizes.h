// Operand sizes and what goes with them: the byte, word and long sizes, their
// masks and sign bits, sign extension, and the store of a sized result into a
// register. Also the cycle charge every handler makes.
#pragma once

#include "m68k.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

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
// little-endian host (asserted in m68k_access.h) the low bytes come first,
// so one byte or word store into the register's storage does it without
// reading it.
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
