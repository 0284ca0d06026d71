// Exception and interrupt entry, the status-register write and the stack
// switch.
//
// Deliberate differences from the published 68000, kept on purpose (do not
// "fix" one of them on its own; the machine and the debugger rely on them):
// - A halt stored on the core's thread while an instruction runs (an
//   exception report, a watch hit, with or without a callback) takes effect
//   at the next instruction boundary, so the processor stands where the
//   report saw it and a step after it runs exactly one instruction. The
//   slice then ends as a halted slice does, its whole budget counted as
//   used. A pause stored by another thread takes effect when the running
//   stretch of the execute loop ends; either way the next slice returns at
//   once.
// - The address error never aborts an access or an instruction: the frame is
//   built, the pc is loaded from vector 3, and the access completes on the
//   bytes at the odd address.
// - Every exception builds the same 6-byte frame (status register, pc); the
//   address error has no longer frame.
// - The pushed pc of an exception an instruction raises is the pc after the
//   words its handler has read, not the address of the instruction.
// - Line 1010 and line 1111 cost 4 cycles, not 34; a CHK that traps costs 40
//   without the effective-address time.
// - Trap cycles (TRAP, TRAPV, CHK, zero divide, interrupts) count against the
//   running slice as they are taken, so a handler that traps again (a damaged
//   vector pointing at the trapping instruction) still ends its slice. They
//   are also kept as owed until the slice ends: a slice that ends by a halt
//   returns its whole budget and the next slice pays them.
// - There is no reset exception, bus error, trace exception or spurious
//   interrupt; TRAP #n and the autovectors are never reported.
// - An interrupt the mask refuses when it is raised is lost, not kept
//   pending; there is no acknowledge cycle, the autovector is read directly
//   and a vector of 0 selects vector 15.
// - STOP ends the slice it runs in but does not wait for an interrupt.
// - The 32-bit branch form (displacement field 0xFF) raises vector 4.
//
// Beyond the published chip's behaviour: an address error raised while an
// entry writes its frame or reads its vector (an odd supervisor stack pointer)
// does not enter again; the processor halts, ends the slice as a halted one
// (the trap cycles it owes left for the next slice) and reports the
// address-error code once.
#include "m68k.h"
#include "m68k_ops.h"

#include <array>

namespace {

constexpr std::array<uint8_t, 256> make_exception_cycles()
{
    std::array<uint8_t, 256> t{};
    for (int v = 0; v < 256; ++v) {
        uint8_t c = 4;
        if (v <= 1)
            c = 40;
        else if (v <= 3)
            c = 50;
        else if (v == 4)
            c = 34;
        else if (v == 5)
            c = 38;
        else if (v == 6)
            c = 40;
        else if (v <= 9)
            c = 34;
        else if (v <= 14)
            c = 4;
        else if (v == 15)
            c = 44;
        else if (v <= 23)
            c = 4;
        else if (v <= 31)
            c = 44;
        else if (v <= 47)
            c = 34;
        t[static_cast<size_t>(v)] = c;
    }
    return t;
}

constexpr std::array<uint8_t, 256> exception_cycles = make_exception_cycles();

// Bit n set: an interrupt of level n is admitted under the mask (the index).
constexpr uint8_t irq_allow[8] = {0xFE, 0xFC, 0xF8, 0xF0, 0xE0, 0xC0, 0x80, 0x80};

// The status-register bits each model keeps, by cpu_model.
constexpr uint32_t sr_valid_mask[5] = {0, 0xA71F, 0xA71F, 0, 0xF71F};

constexpr uint32_t SR_S = 0x2000;
constexpr uint32_t SR_M = 0x1000;

// Set while an entry writes its frame and reads its vector.
bool entering = false;
// Set once the current entry has reported a nested address error.
bool double_fault_reported = false;

uint32_t bank_index(uint32_t s, uint32_t m) { return (((2 * s) & m) | s) & 3; }

uint32_t valid_sr_bits()
{
    const uint32_t model = m68k_state.cpu_model;
    return model < 5 ? sr_valid_mask[model] : 0;
}

// A nested address error: no second entry. Halt, end the slice and tell
// the debugger once.
void double_fault()
{
    m68k_halt_slice();
    debug_state.store(DEBUG_HALTED, std::memory_order_release);
    if (double_fault_reported)
        return;
    double_fault_reported = true;
    debug_callback_fn callback = debug_callback.load(std::memory_order_relaxed);
    if (!callback)
        return;
    local_break_point.store(M68K_NO_BREAK, std::memory_order_relaxed);
    m68k_call_debugger(callback, DEBUG_CODE_EXCEPTION | static_cast<int32_t>(M68K_VEC_ADDRESS_ERROR));
}

// The entry sequence. The cycles are taken off the running slice at once;
// owe: they are also owed (traps), for a slice that ends by a halt.
void entry(uint32_t vector, bool owe)
{
    m68k_cpu_state& s = m68k_state;
    vector &= 0xFF;
    const uint32_t sr = m68k_get_sr();
    s.stop_latch = 0;
    s.flag_t1 = 0;
    s.flag_t0 = 0;
    s.cycles_left -= exception_cycles[vector];
    if (owe)
        s.owed_cycles += exception_cycles[vector];
    if (s.flag_s != 1) {
        s.stack_ptr_bank[bank_index(s.flag_s, s.flag_m)] = s.addr_reg[7];
        s.flag_s = 1;
        s.addr_reg[7] = s.stack_ptr_bank[(s.flag_m & 2) | 1];
    }
    entering = true;
    double_fault_reported = false;
    m68k_push_32(s.pc);
    m68k_push_16(sr);
    s.pc = m68k_read_long((s.vbr + 4 * vector) & M68K_ADDRESS_MASK);
    entering = false;
}

}  // namespace

int m68k_report_exception(uint32_t vector)
{
    if (!exception_debug.load(std::memory_order_relaxed))
        return 1;
    debug_callback_fn callback = debug_callback.load(std::memory_order_relaxed);
    if (!callback)
        return 1;
    debug_state.store(DEBUG_HALTED, std::memory_order_release);
    local_break_point.store(M68K_NO_BREAK, std::memory_order_relaxed);
    return m68k_call_debugger(callback, DEBUG_CODE_EXCEPTION | static_cast<int32_t>(vector & 0xFF)) != 0;
}

void m68k_raise_exception(uint32_t vector)
{
    if (entering) {
        double_fault();
        return;
    }
    if (!m68k_report_exception(vector))
        return;
    entry(vector, false);
}

void m68k_enter_trap(uint32_t vector)
{
    if (entering) {
        double_fault();
        return;
    }
    entry(vector, true);
}

void m68k_report_trap(uint32_t vector)
{
    switch (vector) {
    case M68K_VEC_ZERO_DIVIDE:
    case M68K_VEC_CHK:
    case M68K_VEC_TRAPV:
    case M68K_VEC_UNINITIALISED:
    case M68K_VEC_SPURIOUS:
        if (!m68k_report_exception(vector))
            return;
        break;
    default: break;
    }
    m68k_enter_trap(vector);
}

void m68k_service_interrupt(uint32_t pending)
{
    uint32_t level = 0;
    if (pending & 0x80) {
        level = 7;
    } else {
        for (uint32_t l = 6; l > 0; --l)
            if (pending & (1u << l)) {
                level = l;
                break;
            }
    }
    if (level == 0)
        return;
    uint32_t vector = M68K_VEC_AUTOVECTOR + level;
    const uint32_t address = 4 * vector;
    const uint32_t target = (m68k_fetch_word(address) << 16) | m68k_fetch_word(address + 2);
    if (target == 0)
        vector = M68K_VEC_UNINITIALISED;
    m68k_report_trap(vector);
    m68k_state.irq_mask = level;
}

void m68k_set_irq_level(uint32_t level)
{
    level &= 7;
    m68k_state.irq_level = level;
    if (irq_allow[m68k_state.irq_mask & 7] & (1u << level))
        m68k_service_interrupt(1u << level);
}

void m68k_set_sm(uint32_t s, uint32_t m)
{
    m68k_cpu_state& st = m68k_state;
    const uint32_t new_s = s ? 1 : 0;
    const uint32_t new_m = (m && (st.cpu_model & 4)) ? 2 : 0;
    if (new_s == st.flag_s && new_m == st.flag_m)
        return;
    st.stack_ptr_bank[bank_index(st.flag_s, st.flag_m)] = st.addr_reg[7];
    st.flag_s = new_s;
    st.flag_m = new_m;
    st.addr_reg[7] = st.stack_ptr_bank[bank_index(new_s, new_m)];
}

void m68k_hold_lazy_flags()
{
    m68k_cpu_state& s = m68k_state;
    const m68k_nvc_words w = m68k_nvc_of(s);
    s.flag_n = w.n;
    s.flag_v = w.v;
    s.flag_c = w.c;
    s.flag_kind = M68K_FLAGS_HELD;
}

void m68k_set_sr(uint32_t value)
{
    m68k_cpu_state& s = m68k_state;
    const uint32_t v = value & valid_sr_bits();
    const uint32_t old_mask = s.irq_mask;
    s.flag_t1 = v & 0x8000;
    s.flag_t0 = v & 0x4000;
    s.irq_mask = (v >> 8) & 7;
    m68k_set_ccr(v);
    m68k_set_sm(v & SR_S, v & SR_M);
    if (s.irq_mask != old_mask && (irq_allow[s.irq_mask] & (1u << (s.irq_level & 7))))
        m68k_service_interrupt(1u << (s.irq_level & 7));
}
