// The run loop and the maskable interrupt.
#include <cstdint>

#include "z80_core.h"

// The count is added to straight after each instruction, so that while an
// instruction runs it holds the cycles of the run's earlier ones. It is
// unsigned: it wraps modulo 2^32 and cannot overflow.
void z80_run_cycles(std::int32_t budget)
{
    if (budget <= 0)
        return;
    std::int32_t left = budget;
    z80_live.free_forms = 0;
    do {
        const std::uint8_t opcode = z80_fetch_opcode();
        const std::int32_t spent = z80_main_ops[opcode](left);
        if (spent < 0) {  // carries Z80_RUN_ENDS
            z80_cycles_done += static_cast<std::uint32_t>(spent & Z80_CYCLES_MASK);
            return;
        }
        z80_cycles_done += static_cast<std::uint32_t>(spent);
        left -= spent;
    } while (left > 0);
}

int z80_raise_irq(std::uint8_t byte)
{
    z80_live_state& s = z80_live;
    if (!s.iff1)
        return -1;
    s.iff1 = 0;
    if (s.halted) {
        s.pc = static_cast<std::uint16_t>(s.pc + 1);
        s.halted = 0;
    }
    z80_push_word(s.pc);
    if (s.im == 2) {
        s.pc = z80_read_word(static_cast<std::uint16_t>(s.i << 8 | byte));
    } else {
        // IM 0 does not execute the byte on the data bus: it enters at the
        // same address as IM 1.
        s.pc = s.irq_address;
    }
    return 0;
}
