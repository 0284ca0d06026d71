// Shift and rotate instructions: ASL, ASR, LSL, LSR, ROL, ROR, ROXL and ROXR
// on a data register (count immediate or in a register) and the one-bit word
// forms on memory.
//
// Register counts run from 0 to 63, beyond the operand width; every shift is
// done in 64-bit arithmetic so that no host shift reaches its type's width.
#include "m68k_ops.h"

#include <array>

namespace {

// The operation field (bits 4-3 of the register forms, 10-9 of the memory forms).
enum class shift_kind : uint32_t { arithmetic = 0, logical = 1, rotate_x = 2, rotate = 3 };

// Entry k holds the top min(k, w) bits of a w-bit word set: ASR's sign fill
// and ASL's overflow test.
template <int W>
constexpr std::array<uint32_t, 65> make_shift_mask()
{
    std::array<uint32_t, 65> t{};
    const uint64_t all = (uint64_t{1} << W) - 1;
    for (int k = 0; k <= 64; ++k) {
        const int bits = k < W ? k : W;
        t[static_cast<size_t>(k)] = static_cast<uint32_t>(all & ~(all >> bits));
    }
    return t;
}

constexpr std::array<uint32_t, 65> shift_mask_byte = make_shift_mask<8>();
constexpr std::array<uint32_t, 65> shift_mask_word = make_shift_mask<16>();
constexpr std::array<uint32_t, 65> shift_mask_long = make_shift_mask<32>();

static_assert(shift_mask_byte[1] == 0x80 && shift_mask_byte[7] == 0xFE && shift_mask_byte[64] == 0xFF);
static_assert(shift_mask_word[15] == 0xFFFE && shift_mask_word[16] == 0xFFFF);
static_assert(shift_mask_long[31] == 0xFFFFFFFE && shift_mask_long[64] == 0xFFFFFFFF);

template <int S>
constexpr const std::array<uint32_t, 65>& shift_mask = S == M68K_BYTE   ? shift_mask_byte
                                                       : S == M68K_WORD ? shift_mask_word
                                                                        : shift_mask_long;

template <int S>
constexpr uint32_t width = 8u * S;

// The shifts that leave C other than X, or set V, store every flag
// (m68k_set_flags); the others leave them to the shift rule.

// ASR by n >= 1. Wide: n may reach the width (register counts, ASR.B #8).
template <int S, bool Wide>
inline uint32_t shift_asr(uint32_t src, uint32_t n)
{
    constexpr uint32_t w = width<S>;
    const bool negative = (src & m68k_sign_bit<S>) != 0;
    if (Wide && n >= w) {
        // The sign bit fills the operand: plain 0 or 1 in every flag word.
        const uint32_t bit = negative ? 1 : 0;
        m68k_set_flags_and_x(bit, bit, 0, bit);
        return negative ? m68k_size_mask<S> : 0;
    }
    const uint32_t r = (src >> n) | (negative ? shift_mask<S>[n] : 0);
    m68k_shift_flags<S>(r, (src >> (n - 1)) & 1);
    return r;
}

// ASL by n >= 1. V tells whether the sign bit changed at any step: the top
// n + 1 bits were neither all clear nor (below the width) all set.
template <int S>
inline uint32_t shift_asl(uint32_t src, uint32_t n)
{
    constexpr uint32_t w = width<S>;
    const uint64_t t = uint64_t{src} << n;
    const uint32_t r = static_cast<uint32_t>(t) & m68k_size_mask<S>;
    const uint32_t m = shift_mask<S>[n + 1];
    const uint32_t top = src & m;
    const uint32_t v = (top != 0 && (top != m || n >= w)) ? 1 : 0;
    m68k_set_flags_and_x(r & m68k_sign_bit<S>, r, v, static_cast<uint32_t>(t >> w) & 1);
    return r;
}

template <int S>
inline uint32_t shift_lsr(uint32_t src, uint32_t n)
{
    const uint64_t s = src;
    const uint32_t r = static_cast<uint32_t>(s >> n);
    m68k_shift_flags<S>(r, static_cast<uint32_t>(s >> (n - 1)) & 1);
    return r;
}

template <int S>
inline uint32_t shift_lsl(uint32_t src, uint32_t n)
{
    const uint64_t t = uint64_t{src} << n;
    const uint32_t r = static_cast<uint32_t>(t) & m68k_size_mask<S>;
    m68k_shift_flags<S>(r, static_cast<uint32_t>(t >> width<S>) & 1);
    return r;
}

// ROR and ROL reduce the count by the width; C is the bit rotated last.
template <int S, bool Left>
inline uint32_t shift_ro(uint32_t src, uint32_t n)
{
    constexpr uint32_t w = width<S>;
    const uint32_t k = n & (w - 1);
    uint32_t r = src;
    if (k != 0)
        r = Left ? ((src << k) | (src >> (w - k))) & m68k_size_mask<S>
                 : ((src >> k) | (src << (w - k))) & m68k_size_mask<S>;
    m68k_set_flags(r & m68k_sign_bit<S>, r, 0, Left ? (r & 1) : (r & m68k_sign_bit<S>));
    return r;
}

// ROXR and ROXL rotate the (w + 1)-bit value X:operand, reducing the count
// by w + 1; a reduced count of 0 changes nothing and copies X to C.
template <int S, bool Left>
inline uint32_t shift_rox(uint32_t src, uint32_t n)
{
    constexpr uint32_t w = width<S>;
    constexpr uint64_t all = (uint64_t{1} << (w + 1)) - 1;
    const uint32_t k = n % (w + 1);
    if (k == 0) {
        m68k_set_flags(src & m68k_sign_bit<S>, src, 0, m68k_flag_x());
        return src;
    }
    const uint64_t v = uint64_t{src} | (uint64_t{m68k_flag_x() ? 1u : 0u} << w);
    const uint64_t t =
        Left ? ((v << k) | (v >> (w + 1 - k))) & all : ((v >> k) | (v << (w + 1 - k))) & all;
    const uint32_t r = static_cast<uint32_t>(t) & m68k_size_mask<S>;
    m68k_shift_flags<S>(r, static_cast<uint32_t>(t >> w) & 1);
    return r;
}

// The operation on a count n >= 1; sets every flag it changes.
template <shift_kind K, bool Left, int S, bool Wide>
inline uint32_t shift_apply(uint32_t src, uint32_t n)
{
    if constexpr (K == shift_kind::arithmetic)
        return Left ? shift_asl<S>(src, n) : shift_asr<S, Wide>(src, n);
    else if constexpr (K == shift_kind::logical)
        return Left ? shift_lsl<S>(src, n) : shift_lsr<S>(src, n);
    else if constexpr (K == shift_kind::rotate)
        return shift_ro<S, Left>(src, n);
    else
        return shift_rox<S, Left>(src, n);
}

template <int S>
constexpr int32_t register_base_cycles = S == M68K_LONG ? 8 : 6;

template <shift_kind K, bool Left, int S, int R = M68K_FROM_IR>
[[gnu::always_inline]] inline void shift_by(uint32_t n)
{
    uint32_t& d = m68k_dreg<m68k_reg_field{0, R}>();
    m68k_store<S>(d, shift_apply<K, Left, S, S == M68K_BYTE>(d & m68k_size_mask<S>, n));
    m68k_charge(register_base_cycles<S> + 2 * static_cast<int32_t>(n));
}

// Count in bits 11-9: 1-7, and 0 for 8. The copies have the count N
// compiled in, and the register R as well where both fields are copied.
template <shift_kind K, bool Left, int S>
void op_shift_immediate()
{
    shift_by<K, Left, S>((((m68k_state.ir >> 9) - 1) & 7) + 1);
}

template <shift_kind K, bool Left, int S, uint32_t N, int R = M68K_FROM_IR>
void op_shift_immediate_of()
{
    shift_by<K, Left, S, R>(N);
}

// The count of an immediate copy from its opcode's bits 11-9.
constexpr uint32_t count_of_field(int field) { return field == 0 ? 8u : static_cast<uint32_t>(field); }

// Count in the register named by bits 11-9, modulo 64, read before the
// destination is written. The copies name the count register in RC and the
// destination in RD.
template <shift_kind K, bool Left, int S, int RC = M68K_FROM_IR, int RD = M68K_FROM_IR>
void op_shift_register()
{
    const uint32_t n = m68k_dreg<m68k_reg_field{9, RC}>() & 63;
    uint32_t& d = m68k_dreg<m68k_reg_field{0, RD}>();
    const uint32_t src = d & m68k_size_mask<S>;
    if (n == 0) {
        m68k_set_flags(src & m68k_sign_bit<S>, src, 0, K == shift_kind::rotate_x ? m68k_flag_x() : 0);
    } else {
        m68k_store<S>(d, shift_apply<K, Left, S, true>(src, n));
    }
    m68k_charge(register_base_cycles<S> + 2 * static_cast<int32_t>(n));
}

// One bit, on a word in memory, written back to the same address.
template <shift_kind K, bool Left, m68k_ea M>
void op_shift_memory()
{
    const m68k_operand<M, M68K_WORD> dst;
    dst.write(shift_apply<K, Left, M68K_WORD, false>(dst.read(), 1));
    m68k_charge(8 + m68k_ea_cycles<M, M68K_WORD>());
}

// ---------------------------------------------------------------------------
// Registration

constexpr uint32_t LINE_E = 0xE000;
constexpr uint32_t LEFT_BIT = 0x0100;
constexpr uint32_t REGISTER_COUNT_BIT = 0x0020;
constexpr uint32_t REGISTER_FORM_MASK = 0xF1F8;
constexpr uint32_t MEMORY_FORM = 0xE0C0;
constexpr uint32_t MEMORY_FORM_MASK = 0xFFC0;

template <int S>
constexpr uint32_t size_bits = (S == M68K_BYTE   ? 0u
                                : S == M68K_WORD ? 1u
                                                 : 2u)
                               << 6;

template <shift_kind K, bool Left, int S>
void add_register_forms(m68k_opcode_sink& sink)
{
    constexpr uint32_t match =
        LINE_E | (Left ? LEFT_BIT : 0) | size_bits<S> | (static_cast<uint32_t>(K) << 3);
    m68k_add_opcode_copies<REGISTER_FORM_MASK, match>(
        sink, &op_shift_immediate<K, Left, S>, []<int N, int R>() -> m68k_handler {
            return &op_shift_immediate_of<K, Left, S, count_of_field(N), R>;
        });
    m68k_add_opcode_copies<REGISTER_FORM_MASK, match | REGISTER_COUNT_BIT>(
        sink, &op_shift_register<K, Left, S>,
        []<int RC, int RD>() -> m68k_handler { return &op_shift_register<K, Left, S, RC, RD>; });
}

template <shift_kind K, bool Left>
void add_operation(m68k_opcode_sink& sink)
{
    add_register_forms<K, Left, M68K_BYTE>(sink);
    add_register_forms<K, Left, M68K_WORD>(sink);
    add_register_forms<K, Left, M68K_LONG>(sink);
    const uint32_t match = MEMORY_FORM | (static_cast<uint32_t>(K) << 9) | (Left ? LEFT_BIT : 0);
    m68k_for_each(m68k_memory_alterable_modes{}, [&]<m68k_ea M>() {
        m68k_add_opcode(sink, &op_shift_memory<K, Left, M>, MEMORY_FORM_MASK | m68k_ea_field_mask(M),
                        match | m68k_ea_field_match(M));
    });
}

template <shift_kind K>
void add_both_directions(m68k_opcode_sink& sink)
{
    add_operation<K, false>(sink);
    add_operation<K, true>(sink);
}

}  // namespace

void m68k_ops_shift(m68k_opcode_sink& sink)
{
    add_both_directions<shift_kind::arithmetic>(sink);
    add_both_directions<shift_kind::logical>(sink);
    add_both_directions<shift_kind::rotate_x>(sink);
    add_both_directions<shift_kind::rotate>(sink);
}
