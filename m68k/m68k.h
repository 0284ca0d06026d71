// The 68000 processor core: one process-wide processor state, the execute
// loop with the debugger's state machine, and exception and interrupt entry.
//
// The machine drives the core through m68k_run_slice, m68k_cpu_reset and
// m68k_set_irq_level; the bus reaches it through m68k_raise_exception; the
// debugger exports read and write the state and the debugger words below.
#pragma once

#include <atomic>
#include <cstdint>

// The processor state. Every field is a 32-bit word, in this order.
struct m68k_cpu_state {
    uint32_t opcode_table_ready;  // 1 once the first reset has built the table
    int32_t cycles_left;          // cycles left in the running slice (may end below 0)
    uint32_t cpu_model;           // 1 = 68000, 2 = 68010, 4 = 68020; always 1 here
    uint32_t data_reg[8];         // D0-D7
    uint32_t addr_reg[8];         // A0-A7; A7 is the active stack pointer
    uint32_t pc;                  // kept unmasked; masked when used as an address
    uint32_t pc_history_next;     // ring index the next instruction writes
    uint32_t pc_history[1024];    // addresses of the last 1024 instructions
    uint32_t stack_ptr_bank[4];   // inactive stack pointers: [0] USP, [1] ISP, [3] MSP
    uint32_t vbr;
    uint32_t sfc;
    uint32_t dfc;
    uint32_t ir;          // opcode word of the instruction being executed
    uint32_t flag_t1;     // 0 or 0x8000
    uint32_t flag_t0;     // 0 or 0x4000 (always 0 on the 68000)
    uint32_t flag_s;      // 0 or 1
    uint32_t flag_m;      // 0 or 2 (always 0 on the 68000)
    uint32_t flag_x;      // non-zero = set
    uint32_t flag_n;      // non-zero = set
    uint32_t flag_nz;     // non-zero = Z clear, 0 = Z set
    uint32_t flag_v;      // non-zero = set
    uint32_t flag_c;      // non-zero = set
    uint32_t irq_mask;    // 0-7
    uint32_t irq_level;   // level the machine asserts during a raise
    uint32_t stop_latch;  // set by STOP, cleared by exceptions and reset
    int32_t owed_cycles;  // trap cycles the next slice pays if this one ends by a halt
    // After the fields above, the core's own: how N, V and C are kept.
    uint32_t flag_kind;  // M68K_FLAGS_HELD, or the rule giving N, V and C
    uint32_t flag_arg;   // the operand that rule needs besides flag_nz
};

// The core's data is internal to whatever links it: hidden, so that even
// position-independent code reaches it directly rather than through the GOT.
[[gnu::visibility("hidden")]] extern m68k_cpu_state m68k_state;

constexpr uint32_t M68K_HISTORY_SIZE = 1024;
constexpr uint32_t M68K_MODEL_68000 = 1;

// Debugger states: only these five values are ever stored.
constexpr uint8_t DEBUG_RUNNING = 0x00;
constexpr uint8_t DEBUG_HALTED = 0x01;
constexpr uint8_t DEBUG_RUN_REQUEST = 0x40;
constexpr uint8_t DEBUG_PAUSE_REQUEST = 0x80;
constexpr uint8_t DEBUG_STEP_REQUEST = 0xC0;

// Codes passed to the debug callback. vantrix.h gives hosts the same values;
// the core library's build fails where the two differ.
constexpr int32_t DEBUG_CODE_PAUSED = 0x100;
constexpr int32_t DEBUG_CODE_BREAK = 0x200;
constexpr int32_t DEBUG_CODE_AUTO_SAVE = 0x201;
constexpr int32_t DEBUG_CODE_EXCEPTION = 0x400;  // plus the vector
constexpr int32_t DEBUG_CODE_WATCH_READ = 0x800;
constexpr int32_t DEBUG_CODE_WATCH_WRITE = 0x801;

constexpr uint32_t M68K_NO_BREAK = 0xFFFFFFFF;  // local_break_point when none is set

// Break points: a list block is a signed count followed by that many records.
constexpr uint16_t BREAK_COUNTER_ENABLE = 0x8000;
constexpr uint16_t BREAK_AUTO_SAVE = 0x4000;

struct break_point_record {
    uint32_t address;
    uint32_t break_enable;
    uint16_t flags;
    uint16_t break_counter;
    uint16_t hit_count;
    uint16_t reserved;
};
static_assert(sizeof(break_point_record) == 16);

struct break_point_list {
    int32_t count;
    // count break_point_record follow
};
static_assert(sizeof(break_point_list) == 4 && alignof(break_point_record) == 4);

inline break_point_record* break_point_records(break_point_list* list)
{
    return reinterpret_cast<break_point_record*>(list + 1);
}

// The host's callback: a DEBUG_CODE_* code and a parameter (always 0). Its
// result matters only for exception reports (0 = do not take the exception).
using debug_callback_fn = int32_t (*)(int32_t code, int32_t param);

// Debugger words, shared with the exports' threads. The execute loop reads
// debug_state with acquire loads (the exports' stores release what they
// wrote while the processor was held) and changes it only by compare-exchange
// from the value it read, so a request stored in between is never lost.
[[gnu::visibility("hidden")]] extern std::atomic<uint8_t> debug_state;
[[gnu::visibility("hidden")]] extern std::atomic<uint32_t> local_break_point;
[[gnu::visibility("hidden")]] extern std::atomic<uint32_t> exception_debug;
[[gnu::visibility("hidden")]] extern std::atomic<debug_callback_fn> debug_callback;
// Replaced whole under the frame lock, which the execute loop also holds.
[[gnu::visibility("hidden")]] extern break_point_list* break_points;

// Calls the host's callback with a report and returns its answer. The
// callback may set break points, a run-to address or watch points, which the
// execute loop and the direct memory map take up as it returns: every report
// goes through here.
int32_t m68k_call_debugger(debug_callback_fn callback, int32_t code);

// Makes the execute loop take its full debugger test before the next
// instruction. Whatever stores a debugger word on the core thread during an
// instruction calls this (m68k_call_debugger does it itself; a reset ends
// the slice). The cycles of the running slice may move out of cycles_left
// until the instruction ends: an instruction only ever takes cycles off
// it, or sets it to 0 to end the slice.
void m68k_end_stretch();
// Ends the running slice after the running instruction (a reset).
void m68k_end_slice();
// The same for a halt the caller stores in debug_state during the
// instruction (a double fault): the slice ends as a halted one does, its
// whole budget counted as used and the trap cycles it owes left for the
// next slice to pay.
void m68k_halt_slice();

// Runs the processor for a budget of cycles; returns the cycles counted as used.
int32_t m68k_run_slice(int32_t budget);
// Puts the processor into its reset state; the first call builds the opcode table.
void m68k_cpu_reset();

// Exception entries.
void m68k_raise_exception(uint32_t vector);  // reported, cycles charged at once
void m68k_enter_trap(uint32_t vector);       // not reported, cycles owed
void m68k_report_trap(uint32_t vector);      // reports 5, 6, 7, 15 and 24, then enters
void m68k_service_interrupt(uint32_t pending);
void m68k_set_irq_level(uint32_t level);  // the machine's interrupt raise
void m68k_set_sr(uint32_t value);
void m68k_set_sm(uint32_t s, uint32_t m);

// Lazy condition codes. Most instructions set every flag and the next one
// overwrites them unread, so the common writers keep only the result (in
// flag_nz, which always holds Z) and one operand (in flag_arg), and name in
// flag_kind the rule that gives N, V and C from the two; X is always stored.
// M68K_FLAGS_HELD means flag_n, flag_v and flag_c hold the flags. Inside
// every debugger callback the flags are held, so the callback reads and
// writes the flag words as they always were. Between slices they are left to
// the rule (holding them at the end of every slice cost more than all their
// readers there): m68k_get_sr reads through it, m68k_set_ccr writes them
// all, and whoever reads or writes the flag words directly there calls
// m68k_hold_flags first.
constexpr uint32_t M68K_FLAGS_HELD = 0;
// The rules, each followed by its word and long forms (kind + 1, kind + 2).
// The result and the operand are masked to the size.
constexpr uint32_t M68K_FLAGS_LOGIC = 1;   // N the result's sign, V and C clear
constexpr uint32_t M68K_FLAGS_ADD = 4;     // result = destination + flag_arg
constexpr uint32_t M68K_FLAGS_SUB = 7;     // result = flag_arg - source
constexpr uint32_t M68K_FLAGS_SHIFT = 10;  // N the result's sign, V clear, C the X word

// The N, V and C words a rule gives at one size, as the eager writers
// stored them: N and V the sign bit in place or 0, C 0 or 1.
struct m68k_nvc_words {
    uint32_t n, v, c;
};

template <uint32_t Mask>
constexpr uint32_t m68k_mask_sign = Mask ^ (Mask >> 1);

template <uint32_t Mask>
constexpr m68k_nvc_words m68k_logic_nvc(uint32_t r)
{
    return {r & m68k_mask_sign<Mask>, 0, 0};
}

// The destination is the result less the source; a carry left the result
// below the source.
template <uint32_t Mask>
constexpr m68k_nvc_words m68k_add_nvc(uint32_t s, uint32_t r)
{
    constexpr uint32_t sign = m68k_mask_sign<Mask>;
    const uint32_t d = (r - s) & Mask;
    return {r & sign, (s ^ r) & (d ^ r) & sign, r < s ? 1u : 0u};
}

// The source is the destination less the result; a borrow left the result
// above the destination.
template <uint32_t Mask>
constexpr m68k_nvc_words m68k_sub_nvc(uint32_t d, uint32_t r)
{
    constexpr uint32_t sign = m68k_mask_sign<Mask>;
    const uint32_t s = (d - r) & Mask;
    return {r & sign, (s ^ d) & (d ^ r) & sign, r > d ? 1u : 0u};
}

template <uint32_t Mask>
constexpr m68k_nvc_words m68k_shift_nvc(uint32_t r, uint32_t x)
{
    return {r & m68k_mask_sign<Mask>, 0, x};
}

// The N, V and C words the flag words of a state stand for.
constexpr m68k_nvc_words m68k_nvc_of(const m68k_cpu_state& s)
{
    const uint32_t r = s.flag_nz, o = s.flag_arg;
    switch (s.flag_kind) {
    case M68K_FLAGS_LOGIC: return m68k_logic_nvc<0xFFu>(r);
    case M68K_FLAGS_LOGIC + 1: return m68k_logic_nvc<0xFFFFu>(r);
    case M68K_FLAGS_LOGIC + 2: return m68k_logic_nvc<0xFFFFFFFFu>(r);
    case M68K_FLAGS_ADD: return m68k_add_nvc<0xFFu>(o, r);
    case M68K_FLAGS_ADD + 1: return m68k_add_nvc<0xFFFFu>(o, r);
    case M68K_FLAGS_ADD + 2: return m68k_add_nvc<0xFFFFFFFFu>(o, r);
    case M68K_FLAGS_SUB: return m68k_sub_nvc<0xFFu>(o, r);
    case M68K_FLAGS_SUB + 1: return m68k_sub_nvc<0xFFFFu>(o, r);
    case M68K_FLAGS_SUB + 2: return m68k_sub_nvc<0xFFFFFFFFu>(o, r);
    case M68K_FLAGS_SHIFT: return m68k_shift_nvc<0xFFu>(r, s.flag_x);
    case M68K_FLAGS_SHIFT + 1: return m68k_shift_nvc<0xFFFFu>(r, s.flag_x);
    case M68K_FLAGS_SHIFT + 2: return m68k_shift_nvc<0xFFFFFFFFu>(r, s.flag_x);
    default: return {s.flag_n, s.flag_v, s.flag_c};
    }
}

// The N, V and C bits of the status register (0x8, 0x2, 0x1).
constexpr uint32_t m68k_nvc_bits(const m68k_cpu_state& s)
{
    const m68k_nvc_words w = m68k_nvc_of(s);
    return (w.n ? 0x8u : 0) | (w.v ? 0x2u : 0) | (w.c ? 0x1u : 0);
}

// Stores the flags a rule gives into flag_n, flag_v and flag_c: before a
// callback, before an instruction that sets only some of the flags, and for
// a reader of the flag words between slices.
[[gnu::noinline]] void m68k_hold_lazy_flags();

inline void m68k_hold_flags()
{
    if (m68k_state.flag_kind != M68K_FLAGS_HELD) [[likely]]
        m68k_hold_lazy_flags();
}

// The status register composed from the flag words.
inline uint32_t m68k_get_sr()
{
    const m68k_cpu_state& s = m68k_state;
    return (s.flag_t1 ? 0x8000u : 0) | (s.flag_t0 ? 0x4000u : 0) | (s.flag_s ? 0x2000u : 0) |
           (s.flag_m ? 0x1000u : 0) | ((s.irq_mask & 7) << 8) | (s.flag_x ? 0x10u : 0) |
           (s.flag_nz ? 0 : 0x4u) | m68k_nvc_bits(s);
}

// N, the not-zero word, V and C stored in full and the rule set aside, so
// that no writer of all of them can leave a rule in force; X is kept. For
// the writers whose flags no rule gives, and the debugger's register write.
[[gnu::always_inline]] inline void m68k_set_flags(uint32_t n, uint32_t nz, uint32_t v, uint32_t c)
{
    m68k_cpu_state& s = m68k_state;
    s.flag_kind = M68K_FLAGS_HELD;
    s.flag_n = n;
    s.flag_nz = nz;
    s.flag_v = v;
    s.flag_c = c;
}

// The condition codes from the low five bits of a word: MOVE to CCR, RTR
// and the status-register write.
[[gnu::always_inline]] inline void m68k_set_ccr(uint32_t v)
{
    m68k_state.flag_x = v & 0x10;
    m68k_set_flags(v & 0x08, (v & 0x04) ? 0 : 1, v & 0x02, v & 0x01);
}
