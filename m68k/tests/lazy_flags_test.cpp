// The condition codes the core works out only when they are read. One
// table runs every reader of the flags and every writer of some of them
// right after each writer that leaves them to a rule (every rule at every
// size, with operands that set each flag), in one slice and with a slice end
// between the two, and checks what they leave against flags worked out here
// by wide arithmetic. Then the flag words a debugger callback sees.
#include "instruction_case.h"
#include "m68k.h"
#include "test_cpu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t SR_OUT = 0x2100;      // MOVE SR,(A2) writes here
constexpr uint32_t BYTE_AT_A5 = 0x2200;  // the bit tests' memory operand
constexpr uint8_t A5_BYTE = 0x81;
constexpr uint32_t STUBS = 0x3000;     // where vectors 4-7 lead
constexpr uint16_t BRA_SELF = 0x60FE;  // ends every program without touching a flag
constexpr uint16_t MOVE_SR_TO_A2 = 0x40D2;
constexpr uint16_t MOVEA_A3_A4 = 0x284B;  // what a taken branch skips; no flag changes
constexpr uint32_t A3_VALUE = 0x00C0FFEE, A4_VALUE = 0x00BADBAD;
constexpr uint32_t TRAP_VECTORS[] = {4, 5, 6, 7};
constexpr int32_t LONG_SLICE = 600;

// Each trap vector leads to MOVE SR,(A2) and a branch to itself.
constexpr uint32_t stub(uint32_t vector) { return STUBS + 16 * vector; }

// The sixteen conditions from set/clear flags, written out from their
// definitions.
bool condition_holds(uint32_t cc, uint32_t ccr)
{
    const bool c = ccr & CCR_C, z = ccr & CCR_Z, n = ccr & CCR_N, v = ccr & CCR_V;
    const bool table[16] = {true, false, !c && !z, c || z, !c,     c,      !z,           z,
                            !v,   v,     !n,       n,      n == v, n != v, !z && n == v, z || n != v};
    return table[cc];
}

struct size_info {
    uint32_t bytes, mask, sign;
    uint16_t field;  // bits 7-6 of ADD/SUB/CMP/NEG, ADDX/SUBX/NEGX and the shifts
    uint16_t move_bits;
    const char* suffix;
};
constexpr size_info SIZES[3] = {{1, 0xFF, 0x80, 0x00, 0x1000, ".B"},
                                {2, 0xFFFF, 0x8000, 0x40, 0x3000, ".W"},
                                {4, 0xFFFFFFFF, 0x80000000, 0x80, 0x2000, ".L"}};
constexpr uint32_t HIGH_JUNK = 0xA5A5A500;  // above a byte or word operand: ignored, kept

int64_t signed_of(uint32_t v, const size_info& z)
{
    const int64_t u = v & z.mask;
    return (u & z.sign) ? u - int64_t{z.mask} - 1 : u;
}

// A byte or word operand in a register whose other bits must not matter.
uint32_t with_junk(uint32_t v, const size_info& z) { return (HIGH_JUNK & ~z.mask) | (v & z.mask); }

uint32_t nz_ccr(uint32_t r, const size_info& z)
{
    return ((r & z.sign) ? CCR_N : 0) | ((r & z.mask) == 0 ? CCR_Z : 0);
}

// ---------------------------------------------------------------------------
// Shifts and rotates, one bit at a time: the result and the flags of a count
// (0-63), from the flags before.

enum class shift_kind : uint16_t { arithmetic = 0, logical = 1, rotate_x = 2, rotate = 3 };

std::pair<uint32_t, uint32_t> shifted(shift_kind k, bool left, const size_info& z, uint32_t src,
                                      uint32_t count, uint32_t ccr)
{
    bool x = ccr & CCR_X, c = false, v = false;
    uint32_t r = src & z.mask;
    for (uint32_t i = 0; i < count; ++i) {
        const bool top = r & z.sign, low = r & 1;
        const bool out = left ? top : low;
        if (left) {
            const bool in = k == shift_kind::rotate ? top : k == shift_kind::rotate_x ? x : false;
            r = ((r << 1) | (in ? 1 : 0)) & z.mask;
            if (k == shift_kind::arithmetic && ((r & z.sign) != 0) != top)
                v = true;
        } else {
            const bool in = k == shift_kind::arithmetic ? top
                            : k == shift_kind::rotate   ? low
                            : k == shift_kind::rotate_x ? x
                                                        : false;
            r = (r >> 1) | (in ? z.sign : 0);
        }
        c = out;
        if (k != shift_kind::rotate)
            x = out;
    }
    if (count == 0)
        c = k == shift_kind::rotate_x && x;
    return {r, (x ? CCR_X : 0) | nz_ccr(r, z) | (v ? CCR_V : 0) | (c ? CCR_C : 0)};
}

// ---------------------------------------------------------------------------
// The writers that leave N, V and C to a rule: D1 (source) with D0
// (destination), NEG D0, CMPA.W D1,A1, MOVE D1,D0 and shifts of D0 by 1.

enum class op { add, sub, cmp, neg, move, cmpa_w, lsl1, lsr1, asr1, roxl1 };
constexpr op WRITERS[] = {op::add,    op::sub,  op::cmp,  op::neg,  op::move,
                          op::cmpa_w, op::lsl1, op::lsr1, op::asr1, op::roxl1};
const char* const WRITER_NAMES[] = {"ADD",  "SUB",    "CMP",    "NEG",    "MOVE",
                                    "CMPA", "LSL #1", "LSR #1", "ASR #1", "ROXL #1"};

bool is_shift(op o) { return o == op::lsl1 || o == op::lsr1 || o == op::asr1 || o == op::roxl1; }

uint16_t writer_opcode(op o, const size_info& z)
{
    switch (o) {
    case op::add: return static_cast<uint16_t>(0xD001 | z.field);
    case op::sub: return static_cast<uint16_t>(0x9001 | z.field);
    case op::cmp: return static_cast<uint16_t>(0xB001 | z.field);
    case op::neg: return static_cast<uint16_t>(0x4400 | z.field);
    case op::move: return static_cast<uint16_t>(z.move_bits | 0x0001);
    case op::cmpa_w: return 0xB2C1;
    case op::lsl1: return static_cast<uint16_t>(0xE308 | z.field);
    case op::lsr1: return static_cast<uint16_t>(0xE208 | z.field);
    case op::asr1: return static_cast<uint16_t>(0xE200 | z.field);
    case op::roxl1: return static_cast<uint16_t>(0xE310 | z.field);
    }
    return 0x4E71;
}

// The flags the writer must leave, from wide signed and unsigned arithmetic.
uint32_t writer_ccr(op o, const size_info& size, uint32_t d, uint32_t s, uint32_t ccr_in)
{
    switch (o) {
    case op::lsl1: return shifted(shift_kind::logical, true, size, d, 1, ccr_in).second;
    case op::lsr1: return shifted(shift_kind::logical, false, size, d, 1, ccr_in).second;
    case op::asr1: return shifted(shift_kind::arithmetic, false, size, d, 1, ccr_in).second;
    case op::roxl1: return shifted(shift_kind::rotate_x, true, size, d, 1, ccr_in).second;
    default: break;
    }
    size_info z = size;
    if (o == op::cmpa_w) {
        z = SIZES[2];
        s = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(s & 0xFFFF)));
    }
    if (o == op::neg) {
        s = d;
        d = 0;
    }
    d &= z.mask;
    s &= z.mask;
    int64_t wide = 0, exact = 0;
    bool carry = false;
    if (o == op::move) {
        wide = s;
    } else if (o == op::add) {
        wide = int64_t{d} + s;
        exact = signed_of(d, z) + signed_of(s, z);
        carry = wide > int64_t{z.mask};
    } else {
        wide = int64_t{d} - s;
        exact = signed_of(d, z) - signed_of(s, z);
        carry = s > d;
    }
    const uint32_t r = static_cast<uint32_t>(wide) & z.mask;
    const bool overflow = o != op::move && exact != signed_of(r, z);
    const bool sets_x = o == op::add || o == op::sub || o == op::neg;
    return ((sets_x ? carry : (ccr_in & CCR_X)) ? CCR_X : 0) | nz_ccr(r, z) | (overflow ? CCR_V : 0) |
           (carry ? CCR_C : 0);
}

struct writer_case {
    op o;
    const size_info* z;
    uint32_t d, s, ccr_in;
    uint32_t ccr;  // what it leaves
};

// Each writer at each size on each operand pair, from a clear and a full set
// of flags.
std::vector<writer_case> writer_cases(
    const std::function<std::vector<std::pair<uint32_t, uint32_t>>(const size_info&)>& operand_pairs)
{
    std::vector<writer_case> cases;
    for (op o : WRITERS) {
        for (const size_info& z : SIZES) {
            if (o == op::cmpa_w && z.bytes != 2)
                continue;
            std::vector<uint32_t> shifted_values;  // a shift reads D0 alone
            for (const auto& [d, s] : operand_pairs(o == op::cmpa_w ? SIZES[2] : z)) {
                if (is_shift(o)) {
                    if (std::find(shifted_values.begin(), shifted_values.end(), d) !=
                        shifted_values.end())
                        continue;
                    shifted_values.push_back(d);
                }
                for (uint32_t ccr_in : {0x00u, 0x1Fu})
                    cases.push_back({o, &z, d, s, ccr_in, writer_ccr(o, z, d, s, ccr_in)});
            }
        }
    }
    return cases;
}

std::string describe(const writer_case& w)
{
    std::string name = WRITER_NAMES[static_cast<int>(w.o)];
    if (w.o != op::cmpa_w)
        name += w.z->suffix;
    char text[80];
    std::snprintf(text, sizeof text, " d %X s %X ccr in %02X", w.d, w.s, w.ccr_in);
    return name + text;
}

// ---------------------------------------------------------------------------
// The readers of the flags and the writers of some of them. Each works on
// D2-D7 (D0 and D1 are the writer's) and says what it leaves, from the flags
// the writer left.

struct outcome {
    uint32_t ccr = 0;             // as MOVE SR,(A2) wrote it after the reader (or its trap)
    std::array<uint32_t, 6> d{};  // D2-D7
    uint32_t a4 = A4_VALUE;
    uint32_t trap = 0;       // the vector taken
    uint32_t frame_ccr = 0;  // the condition codes the trap stacked
    uint32_t sr_high = 0x2700;
    uint32_t rule_ccr = 0;  // the status register between slices
    uint32_t held_ccr = 0;  // the flag words once held
    bool operator==(const outcome&) const = default;
};

uint32_t& reg(outcome& o, int n) { return o.d[static_cast<size_t>(n - 2)]; }

void replace_bits(uint32_t& reg_value, uint32_t r, uint32_t mask)
{
    reg_value = (reg_value & ~mask) | (r & mask);
}

struct reader {
    std::string name;
    std::vector<uint16_t> code;
    std::array<uint32_t, 6> d;             // D2-D7 before
    std::function<void(outcome&)> effect;  // o.ccr holds the flags before
};

constexpr std::array<uint32_t, 6> PLAIN = {0x12345678, 0, 0x0BADF00D, 0, 0xABCD0001, 0x5555AAAA};

std::array<uint32_t, 6> with_d2_d3(uint32_t d2, uint32_t d3)
{
    std::array<uint32_t, 6> d = PLAIN;
    d[0] = d2;
    d[1] = d3;
    return d;
}

uint16_t word(uint32_t v) { return static_cast<uint16_t>(v); }

std::string hex(uint32_t v)
{
    char text[16];
    std::snprintf(text, sizeof text, "%X", v);
    return text;
}

void add_condition_readers(std::vector<reader>& rs)
{
    for (uint32_t cc = 0; cc < 16; ++cc) {
        const std::string c = std::to_string(cc);
        rs.push_back({"Scc " + c, {word(0x50C7 | cc << 8)}, PLAIN, [cc](outcome& o) {
                          replace_bits(reg(o, 7), condition_holds(cc, o.ccr) ? 0xFF : 0, 0xFF);
                      }});
        // DBcc D6: a false condition counts D6 down and branches over the
        // MOVEA unless the count reached -1.
        std::array<uint32_t, 6> d = PLAIN;
        d[4] = 0xABCD0000 | (cc & 1);
        rs.push_back({"DBcc " + c, {word(0x50CE | cc << 8), 0x0004, MOVEA_A3_A4}, d, [cc](outcome& o) {
                          if (condition_holds(cc, o.ccr)) {
                              o.a4 = A3_VALUE;
                              return;
                          }
                          uint32_t& d6 = reg(o, 6);
                          replace_bits(d6, d6 - 1, 0xFFFF);
                          if ((d6 & 0xFFFF) == 0xFFFF)
                              o.a4 = A3_VALUE;
                      }});
        if (cc == 1)  // BSR
            continue;
        rs.push_back({"Bcc " + c, {word(0x6002 | cc << 8), MOVEA_A3_A4}, PLAIN, [cc](outcome& o) {
                          if (!condition_holds(cc, o.ccr))
                              o.a4 = A3_VALUE;
                      }});
    }
    rs.push_back({"TRAPV", {0x4E76}, PLAIN, [](outcome& o) { o.trap = (o.ccr & CCR_V) ? 7 : 0; }});
}

uint32_t logic(int op_index, uint32_t a, uint32_t b)
{
    return op_index == 0 ? (a & b) : op_index == 1 ? (a | b) : (a ^ b);
}

void add_status_readers(std::vector<reader>& rs)
{
    rs.push_back({"MOVE SR,D7", {0x40C7}, PLAIN, [](outcome& o) {
                      replace_bits(reg(o, 7), 0x2700 | o.ccr, 0xFFFF);
                  }});
    // A 68010 form: the illegal-instruction trap stacks the flags.
    rs.push_back({"MOVE CCR,D7", {0x42C7}, PLAIN, [](outcome& o) { o.trap = 4; }});
    for (uint32_t imm : {0x0000u, 0x001Fu, 0xFFEAu, 0x0015u})
        rs.push_back({"MOVE #imm,CCR " + hex(imm), {0x44FC, word(imm)}, PLAIN, [imm](outcome& o) {
                          o.ccr = imm & 0x1F;
                      }});
    for (uint32_t bits : {0x00u, 0x1Fu, 0x0Au})
        rs.push_back(
            {"MOVE #imm,SR " + hex(bits), {0x46FC, word(0x2700 | bits)}, PLAIN, [bits](outcome& o) {
                 o.ccr = bits;
             }});
    const char* const names[] = {"ANDI", "ORI", "EORI"};
    const uint16_t to_ccr[] = {0x023C, 0x003C, 0x0A3C}, to_sr[] = {0x027C, 0x007C, 0x0A7C};
    for (int i = 0; i < 3; ++i) {
        for (uint32_t bits : {0x00u, 0x1Fu, 0x15u, 0x0Au}) {
            const std::string b = hex(bits);
            rs.push_back({std::string(names[i]) + " to CCR " + b,
                          {to_ccr[i], word(bits | 0xFF00)},
                          PLAIN,
                          [i, bits](outcome& o) { o.ccr = logic(i, o.ccr, bits) & 0x1F; }});
            // The supervisor bit and the interrupt mask stay as they are.
            const uint32_t sr_imm = i == 0 ? 0x2700 | bits : bits;
            rs.push_back({std::string(names[i]) + " to SR " + b,
                          {to_sr[i], word(sr_imm)},
                          PLAIN,
                          [i, bits](outcome& o) { o.ccr = logic(i, o.ccr, bits) & 0x1F; }});
        }
    }
}

int from_bcd(uint32_t b) { return static_cast<int>((b >> 4) * 10 + (b & 15)); }

// A decimal result of -100 to 199 into D2's low byte: C and X the borrow or
// carry, Z cleared by a non-zero byte, N and V kept.
void decimal_result(outcome& o, int value)
{
    const int digits = (value + 100) % 100;
    const uint32_t r = static_cast<uint32_t>((digits / 10) << 4 | digits % 10);
    replace_bits(reg(o, 2), r, 0xFF);
    const bool carry = value < 0 || value > 99;
    o.ccr = (o.ccr & (CCR_N | CCR_Z | CCR_V)) | (carry ? CCR_X | CCR_C : 0);
    if (r)
        o.ccr &= ~CCR_Z;
}

int extend(const outcome& o) { return (o.ccr & CCR_X) ? 1 : 0; }

void add_decimal_readers(std::vector<reader>& rs)
{
    const std::pair<uint32_t, uint32_t> pairs[] = {
        {0x45, 0x38}, {0x99, 0x01}, {0x00, 0x00}, {0x50, 0x49}};
    for (const auto& [dd, ss] : pairs) {
        const uint32_t d = dd, s = ss;
        const std::string n = hex(d) + "," + hex(s);
        const std::array<uint32_t, 6> regs = with_d2_d3(with_junk(d, SIZES[0]), s);
        rs.push_back({"ABCD " + n, {0xC503}, regs, [d, s](outcome& o) {
                          decimal_result(o, from_bcd(d) + from_bcd(s) + extend(o));
                      }});
        rs.push_back({"SBCD " + n, {0x8503}, regs, [d, s](outcome& o) {
                          decimal_result(o, from_bcd(d) - from_bcd(s) - extend(o));
                      }});
        rs.push_back({"NBCD " + n, {0x4802}, regs, [d](outcome& o) {
                          decimal_result(o, -from_bcd(d) - extend(o));
                      }});
    }
}

// ADDX and SUBX D3,D2 and NEGX D2: every flag but Z, which is only cleared.
void add_extended_readers(std::vector<reader>& rs)
{
    enum { addx, subx, negx };
    const char* const names[] = {"ADDX", "SUBX", "NEGX"};
    const uint16_t opcodes[] = {0xD503, 0x9503, 0x4002};
    for (int k : {addx, subx, negx}) {
        for (const size_info& z : SIZES) {
            const std::pair<uint32_t, uint32_t> pairs[] = {{0, 0}, {z.sign - 1, 1}, {1, 2}, {z.mask, 1}};
            for (const auto& [d, s] : pairs) {
                const size_info* zp = &z;
                rs.push_back(
                    {std::string(names[k]) + z.suffix + " " + hex(d) + "," + hex(s),
                     {word(opcodes[k] | z.field)},
                     with_d2_d3(with_junk(d, z), with_junk(s, z)),
                     [k, zp, d = d, s = s](outcome& o) {
                         const size_info& z = *zp;
                         const int64_t x = extend(o);
                         const uint32_t dd = k == negx ? 0 : d, ss = k == negx ? d : s;
                         const int64_t wide = k == addx ? int64_t{dd} + ss + x : int64_t{dd} - ss - x;
                         const int64_t exact = k == addx ? signed_of(dd, z) + signed_of(ss, z) + x
                                                         : signed_of(dd, z) - signed_of(ss, z) - x;
                         const uint32_t r = static_cast<uint32_t>(wide) & z.mask;
                         const bool carry = wide < 0 || wide > int64_t{z.mask};
                         replace_bits(reg(o, 2), r, z.mask);
                         o.ccr = (carry ? CCR_X | CCR_C : 0) | ((r & z.sign) ? CCR_N : 0) |
                                 (exact != signed_of(r, z) ? CCR_V : 0) | (r == 0 ? o.ccr & CCR_Z : 0);
                     }});
            }
        }
    }
}

// Z alone: the tested bit, before the change.
void add_bit_readers(std::vector<reader>& rs)
{
    constexpr uint32_t D2 = 0x80000001;  // bits 0 and 31 set, 1 clear
    const char* const names[] = {"BTST", "BCHG", "BCLR", "BSET"};
    for (uint32_t k = 0; k < 4; ++k) {
        for (uint32_t number : {0u, 33u, 31u}) {
            rs.push_back({std::string(names[k]) + " D3,D2 " + std::to_string(number),
                          {word(0x0702 | k << 6)},
                          with_d2_d3(D2, number),
                          [k, number](outcome& o) {
                              const uint32_t mask = 1u << (number & 31);
                              uint32_t& d2 = reg(o, 2);
                              o.ccr = (o.ccr & ~CCR_Z) | ((d2 & mask) ? 0 : CCR_Z);
                              d2 = k == 1 ? d2 ^ mask : k == 2 ? d2 & ~mask : k == 3 ? d2 | mask : d2;
                          }});
        }
    }
    for (uint32_t number : {0u, 1u}) {
        const bool set = (D2 >> number) & 1;
        rs.push_back({"BTST #n,D2 " + std::to_string(number),
                      {0x0802, word(number)},
                      with_d2_d3(D2, 0),
                      [set](outcome& o) { o.ccr = (o.ccr & ~CCR_Z) | (set ? 0 : CCR_Z); }});
        const bool byte_set = (A5_BYTE >> number) & 1;
        rs.push_back({"BTST D3,(A5) " + std::to_string(number),
                      {0x0715},
                      with_d2_d3(0, number + 8),
                      [byte_set](outcome& o) { o.ccr = (o.ccr & ~CCR_Z) | (byte_set ? 0 : CCR_Z); }});
    }
}

// CHK.W D3,D2: out of range, N alone changes and the trap is taken.
void add_chk_readers(std::vector<reader>& rs)
{
    const std::pair<uint32_t, uint32_t> pairs[] = {{5, 10}, {10, 10}, {0xFFFF, 0x10}, {0x20, 0x10}};
    for (const auto& [d, bound] : pairs) {
        rs.push_back({"CHK " + hex(d) + "," + hex(bound),
                      {0x4583},
                      with_d2_d3(with_junk(d, SIZES[1]), bound),
                      [d = d, bound = bound](outcome& o) {
                          const int32_t value = static_cast<int16_t>(d),
                                        limit = static_cast<int16_t>(bound);
                          if (value >= 0 && value <= limit)
                              return;
                          o.ccr = (o.ccr & ~CCR_N) | (value < 0 ? CCR_N : 0);
                          o.trap = 6;
                      }});
    }
}

// DIVU.W and DIVS.W D3,D2: C cleared; by zero, the trap; on overflow V set
// with N and Z kept; else every flag from the quotient.
void add_divide_readers(std::vector<reader>& rs)
{
    struct divide_case {
        bool is_signed;
        uint32_t dividend, divisor;
    };
    const divide_case cases[] = {{false, 0x00010000, 2}, {false, 1, 2},
                                 {false, 0x00010000, 1}, {false, 5, 0},
                                 {true, 0xFFFFFFF9, 2},  {true, 0x80000000, 0xFFFF},
                                 {true, 0x7FFF, 0xFFFF}, {true, 5, 0}};
    for (const divide_case& c : cases) {
        rs.push_back(
            {std::string(c.is_signed ? "DIVS " : "DIVU ") + hex(c.dividend) + "/" + hex(c.divisor),
             {word(c.is_signed ? 0x85C3 : 0x84C3)},
             with_d2_d3(c.dividend, 0xFFFF0000 | c.divisor),
             [c](outcome& o) {
                 o.ccr &= ~CCR_C;
                 if (c.divisor == 0) {
                     o.trap = 5;
                     return;
                 }
                 const int64_t n = c.is_signed ? int64_t{static_cast<int32_t>(c.dividend)} : c.dividend;
                 const int64_t q_divisor =
                     c.is_signed ? int64_t{static_cast<int16_t>(c.divisor)} : c.divisor;
                 const int64_t q = n / q_divisor, rem = n % q_divisor;
                 const bool overflow = c.is_signed ? q < -32768 || q > 32767 : q > 0xFFFF;
                 if (overflow) {
                     o.ccr |= CCR_V;
                     return;
                 }
                 const uint32_t quotient = static_cast<uint32_t>(q) & 0xFFFF;
                 reg(o, 2) = static_cast<uint32_t>(rem) << 16 | quotient;
                 o.ccr = (o.ccr & CCR_X) | ((quotient & 0x8000) ? CCR_N : 0) | (quotient ? 0 : CCR_Z);
             }});
    }
}

// The shifts and rotates of D2 by D3: a count of 0 and counts that reduce
// to 0 (9, 17, 33 for ROXL and ROXR at the three sizes; 32 for ROL and ROR;
// 64, which is 0), and the other shifts by the same counts.
void add_shift_readers(std::vector<reader>& rs)
{
    const char* const names[] = {"AS", "LS", "ROX", "RO"};
    for (uint16_t k = 0; k < 4; ++k) {
        for (bool left : {false, true}) {
            for (const size_info& z : SIZES) {
                for (uint32_t count : {0u, 9u, 17u, 32u, 33u, 64u}) {
                    for (uint32_t src : {z.sign | 1, 0u}) {
                        if (src == 0 && count != 0)
                            continue;
                        const size_info* zp = &z;
                        const auto kind = static_cast<shift_kind>(k);
                        rs.push_back({std::string(names[k]) + (left ? "L" : "R") + z.suffix +
                                          " D3,D2 by " + std::to_string(count) + " of " + hex(src),
                                      {word(0xE622 | (left ? 0x100 : 0) | z.field | k << 3)},
                                      with_d2_d3(with_junk(src, z), count),
                                      [kind, left, zp, src, count](outcome& o) {
                                          const auto [r, ccr] =
                                              shifted(kind, left, *zp, src, count & 63, o.ccr);
                                          replace_bits(reg(o, 2), r, zp->mask);
                                          o.ccr = ccr;
                                      }});
                    }
                }
            }
        }
    }
}

std::vector<reader> condition_readers()
{
    std::vector<reader> rs;
    add_condition_readers(rs);
    return rs;
}

std::vector<reader> all_readers()
{
    std::vector<reader> rs;
    add_condition_readers(rs);
    add_status_readers(rs);
    add_decimal_readers(rs);
    add_extended_readers(rs);
    add_bit_readers(rs);
    add_chk_readers(rs);
    add_divide_readers(rs);
    add_shift_readers(rs);
    return rs;
}

// ---------------------------------------------------------------------------
// The runner: the writer, the reader, MOVE SR,(A2) and a branch to itself.

void prepare_memory()
{
    test_cpu_setup();
    for (uint32_t v : TRAP_VECTORS) {
        test_bus_poke32(4 * v, stub(v));
        test_bus_load_words(stub(v), {MOVE_SR_TO_A2, BRA_SELF});
    }
    test_bus_poke8(BYTE_AT_A5, A5_BYTE);
}

// With a slice end between the two, the status register between the
// slices goes to *between.
outcome run(const writer_case& w, const reader& r, bool slice_end, uint32_t* between)
{
    m68k_cpu_state& s = m68k_state;
    std::vector<uint16_t> code{writer_opcode(w.o, *w.z)};
    code.insert(code.end(), r.code.begin(), r.code.end());
    code.push_back(MOVE_SR_TO_A2);
    code.push_back(BRA_SELF);
    test_cpu_code(code);
    const uint32_t end = TEST_CODE + 2 * static_cast<uint32_t>(code.size() - 1);
    s.addr_reg[7] = TEST_SSP;
    m68k_set_sr(0x2700 | w.ccr_in);
    const bool wide_d = w.z->bytes == 4 || w.o == op::cmpa_w;
    s.data_reg[0] = wide_d ? w.d : with_junk(w.d, *w.z);
    s.data_reg[1] = w.z->bytes == 4 ? w.s : with_junk(w.s, *w.z);
    for (int i = 0; i < 6; ++i)
        s.data_reg[2 + i] = r.d[static_cast<size_t>(i)];
    s.addr_reg[1] = w.d;
    s.addr_reg[2] = SR_OUT;
    s.addr_reg[3] = A3_VALUE;
    s.addr_reg[4] = A4_VALUE;
    s.addr_reg[5] = BYTE_AT_A5;
    test_bus_poke16(SR_OUT, 0);
    test_bus_poke16(TEST_SSP - 6, 0);
    if (slice_end) {
        m68k_run_slice(0);  // the writer alone
        *between = test_ccr();
    }
    m68k_run_slice(LONG_SLICE);
    outcome o;
    const uint32_t sr = test_bus_peek16(SR_OUT);
    o.ccr = sr & 0x1F;
    o.sr_high = sr & 0xFFE0;
    for (int i = 0; i < 6; ++i)
        o.d[static_cast<size_t>(i)] = s.data_reg[2 + i];
    o.a4 = s.addr_reg[4];
    o.trap = s.pc == end ? 0 : 0xFF;
    for (uint32_t v : TRAP_VECTORS)
        if (s.pc == stub(v) + 2)
            o.trap = v;
    o.frame_ccr = o.trap ? test_bus_peek16(TEST_SSP - 6) & 0x1F : 0;
    o.rule_ccr = test_ccr();
    m68k_hold_flags();
    o.held_ccr = (s.flag_x ? CCR_X : 0) | (s.flag_n ? CCR_N : 0) | (s.flag_nz ? 0 : CCR_Z) |
                 (s.flag_v ? CCR_V : 0) | (s.flag_c ? CCR_C : 0);
    return o;
}

outcome expected(const writer_case& w, const reader& r)
{
    outcome e;
    e.ccr = w.ccr;
    e.d = r.d;
    r.effect(e);
    e.frame_ccr = e.trap ? e.ccr : 0;
    e.rule_ccr = e.held_ccr = e.ccr;
    return e;
}

std::string show(const outcome& o)
{
    char text[160];
    std::snprintf(text, sizeof text,
                  "ccr %02X D2-D7 %X %X %X %X %X %X A4 %X trap %u frame %02X sr %X rule %02X held %02X",
                  o.ccr, o.d[0], o.d[1], o.d[2], o.d[3], o.d[4], o.d[5], o.a4, o.trap, o.frame_ccr,
                  o.sr_high, o.rule_ccr, o.held_ccr);
    return text;
}

// Every reader after every writer case, in one slice and across a slice end.
void run_table(const std::vector<writer_case>& writers, const std::vector<reader>& readers)
{
    prepare_memory();
    int failures = 0;
    for (const writer_case& w : writers) {
        for (const reader& r : readers) {
            const outcome want = expected(w, r);
            for (bool slice_end : {false, true}) {
                uint32_t between = w.ccr;
                const outcome got = run(w, r, slice_end, &between);
                if (got == want && between == w.ccr)
                    continue;
                ADD_FAILURE() << describe(w) << ", then " << r.name
                              << (slice_end ? ", a slice end between" : "") << "\n  got  " << show(got)
                              << " between " << between << "\n  want " << show(want) << " between "
                              << w.ccr;
                if (++failures == 20)
                    return;
            }
        }
    }
}

// Operands that between them hit every flag at every size: zero, one, the
// largest positive, the most negative, all ones and two ordinary values.
std::vector<uint32_t> operands(const size_info& z)
{
    return {0, 1, z.sign - 1, z.sign, z.mask, 0x5A5A5A5A & z.mask, 0xC3C3C3C3 & z.mask};
}

// Every rule on every pair of those operands, read by the sixteen
// conditions (Scc, DBcc, Bcc, TRAPV) and the status register.
TEST(LazyFlags, EveryConditionMatchesTheFlagsOfEachWriterOnEveryOperandPair)
{
    run_table(writer_cases([](const size_info& z) {
                  std::vector<std::pair<uint32_t, uint32_t>> pairs;
                  for (uint32_t d : operands(z))
                      for (uint32_t s : operands(z))
                          pairs.push_back({d, s});
                  return pairs;
              }),
              condition_readers());
}

// Every reader and every writer of some of the flags, after operand pairs
// that leave each of N, V, C (and Z, X) set and clear under each rule.
TEST(LazyFlags, EveryReaderAndWriterOfSomeFlagsFollowsEachWriter)
{
    run_table(writer_cases([](const size_info& z) -> std::vector<std::pair<uint32_t, uint32_t>> {
                  return {{0, 0},      {1, 2},           {z.sign - 1, 1},
                          {z.sign, 1}, {z.mask, z.sign}, {0x5A5A5A5A & z.mask, 0xC3C3C3C3 & z.mask}};
              }),
              all_readers());
}

// ---------------------------------------------------------------------------
// The debugger's view.

uint32_t scc_a0_plus(uint32_t cc) { return 0x50D8 | (cc << 8); }
constexpr uint32_t SCC_OUT = 0x2000;

// The flag words as they stand must be held and hold ccr.
void expect_held(uint32_t ccr)
{
    const m68k_cpu_state& s = m68k_state;
    EXPECT_EQ(s.flag_kind, M68K_FLAGS_HELD);
    EXPECT_EQ(s.flag_n != 0, (ccr & CCR_N) != 0);
    EXPECT_EQ(s.flag_nz == 0, (ccr & CCR_Z) != 0);
    EXPECT_EQ(s.flag_v != 0, (ccr & CCR_V) != 0);
    EXPECT_EQ(s.flag_c != 0, (ccr & CCR_C) != 0);
    EXPECT_EQ(s.flag_x != 0, (ccr & CCR_X) != 0);
}

// Inside a callback the flag words hold the flags, without the callback
// holding them; what it writes there is what the next instruction reads.
TEST(LazyFlags, ACallbackSeesHeldFlagsAndItsChangesAreRead)
{
    static int calls = 0;
    calls = 0;
    test_cpu_setup();
    // CMP.L 1 - 2 (N and C), then SCS (A0)+, SMI (A0)+ with an auto-save
    // break point on the first; the callback clears C.
    test_cpu_code({0xB081, word(scc_a0_plus(5)), word(scc_a0_plus(11)), MOVE_SR_TO_A2, BRA_SELF});
    m68k_state.data_reg[0] = 1;
    m68k_state.data_reg[1] = 2;
    m68k_state.addr_reg[0] = SCC_OUT;
    m68k_state.addr_reg[2] = SR_OUT;
    static uint32_t block[(sizeof(break_point_list) + sizeof(break_point_record)) / 4];
    auto* list = reinterpret_cast<break_point_list*>(block);
    list->count = 1;
    *break_point_records(list) = {TEST_CODE + 2, 1, BREAK_AUTO_SAVE, 0, 0, 0};
    break_points = list;
    debug_callback.store([](int32_t code, int32_t) -> int32_t {
        ++calls;
        EXPECT_EQ(code, DEBUG_CODE_AUTO_SAVE);
        expect_held(CCR_N | CCR_C);
        m68k_state.flag_c = 0;
        return 1;
    });
    m68k_run_slice(LONG_SLICE);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(test_bus_peek8(SCC_OUT), 0x00);
    EXPECT_EQ(test_bus_peek8(SCC_OUT + 1), 0xFF);
    EXPECT_EQ(test_bus_peek16(SR_OUT) & 0x1F, CCR_N);
    EXPECT_EQ(test_ccr(), CCR_N);
    break_points = nullptr;
    debug_callback.store(nullptr);
}

}  // namespace
