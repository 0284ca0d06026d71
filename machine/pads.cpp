// The pads' data read and the TH protocol of three- and six-button pads.
//
// Button bits of pad_state (active low): 0 Up, 1 Down, 2 Left, 3 Right,
// 4 B, 5 C, 12 A, 13 Start, 16 Z, 17 Y, 18 X, 19 Mode.
#include "md_machine.h"

namespace {

constexpr uint8_t TH_BIT = 0x40;
constexpr int32_t PHASE_EXTRA_BUTTONS = 3;  // third low read: six-button id, then X Y Z Mode
constexpr int32_t PHASE_AFTER_EXTRA = 4;    // fourth low read: low four bits high

// The byte a pad gives for its TH level and six-button phase.
uint8_t pad_byte(uint32_t s, uint32_t th, int32_t phase)
{
    const uint32_t start_a = (s >> 8) & 0x30;
    uint32_t v;
    if (phase == PHASE_EXTRA_BUTTONS)
        v = th ? TH_BIT + (s & 0x30) + ((s >> 16) & 0x0F) : start_a;
    else if (th)
        v = TH_BIT + (s & 0x3F);
    else if (phase == PHASE_AFTER_EXTRA)
        v = start_a + 0x0F;
    else
        v = start_a + (s & 3);
    return static_cast<uint8_t>(v);
}

}  // namespace

uint8_t md_pad_read(md_machine* m, int pad)
{
    return pad_byte(m->pad_state[pad], m->pad_th[pad], m->pad_phase[pad]);
}

void md_pad_write_th(md_machine* m, int pad, uint8_t value)
{
    const uint32_t th = (value & TH_BIT) ? 1 : 0;
    if (m->pad_phase[pad] >= 0 && !th && m->pad_th[pad])
        m->pad_phase[pad] += 1;
    m->pad_phase_timer[pad] = 0;
    m->pad_th[pad] = th;
}
