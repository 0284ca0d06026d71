// The frame loop: 262 lines, the 68000 in two slices per line (horizontal
// blank, then the rest) with the Z80 after each, interrupts, the VDP status
// and the line's share of the sound.
#include "md_frame.h"

#include "m68k.h"
#include "m68k_bus.h"
#include "md_sound.h"
#include "psg.h"

#include <algorithm>
#include <cstdint>

namespace {

// The Z80 and DAC tests below use single bits of larger words: debug_state is shared with the
// debugger side and is read afresh at each test, so a request made during a frame counts from the
// next test on.
constexpr uint8_t HALT_BIT = 0x01;
constexpr uint8_t REQUEST_PENDING_BIT = 0x80;  // a pause or step request holds interrupts back
constexpr uint8_t MODE2_DISPLAY = 0x40;
constexpr uint8_t MODE2_VINT = 0x20;
constexpr uint8_t MODE2_INTERLACE_TOGGLE = 0x02;
constexpr uint8_t MODE1_HINT = 0x10;
constexpr uint32_t DAC_ON = 0x80;
constexpr int32_t DAC_CENTRE = 128;
constexpr int32_t DAC_SHIFT = 7;

// Counters.
constexpr int32_t H_SPAN = 416;
constexpr int32_t H_OFFSET = 56;
constexpr int32_t H_NEXT_LINE = 330;
constexpr int32_t V_JUMP_ABOVE = 0xEA;
constexpr int32_t V_JUMP = 6;

bool halted() { return debug_state.load(std::memory_order_relaxed) & HALT_BIT; }
bool request_pending() { return debug_state.load(std::memory_order_relaxed) & REQUEST_PENDING_BIT; }

// The machine's interrupt raise: a level the mask refuses now is lost.
void raise_level(uint32_t level)
{
    m68k_set_irq_level(level);
    m68k_set_irq_level(0);
}

void frame_start(md_machine* m)
{
    // From here until z80_save_state at the frame's end the Z80 core works on its own state, so
    // m->z80 keeps its frame-start values in between.
    z80_load_state(&m->z80);
    md_current.store(m, std::memory_order_relaxed);
    md_refresh_memory_map();
    m->cycles_done = 0;
    m->vdp_status_high = VDP_STATUS_HIGH_FRAME;
    if (m->vdp.regs[VDP_REG_MODE2] & MODE2_INTERLACE_TOGGLE)
        m->vdp_status_low ^= VDP_STATUS_ODD;
    if (!(m->vdp.regs[VDP_REG_MODE2] & MODE2_VINT))
        m->vdp_status_low |= VDP_STATUS_VINT;
    m->line = 0;
}

void vertical_events(md_machine* m, int32_t line)
{
    const uint8_t mode2 = m->vdp.regs[VDP_REG_MODE2];
    if (line == MD_VBLANK_LINE)
        m->vdp_status_low |= VDP_STATUS_VBLANK;
    if (line == MD_VINT_LINE) {
        if ((mode2 & MODE2_VINT) && !request_pending())
            raise_level(MD_VINT_LEVEL);
        m->vdp_status_low |= VDP_STATUS_VINT;
    }
    // With the display off the VBLANK bit stays set past the last line, into the next frame.
    if (line == MD_LAST_LINE && (mode2 & MODE2_DISPLAY))
        m->vdp_status_low &= static_cast<uint8_t>(~VDP_STATUS_VBLANK);
}

void pad_phase_timers(md_machine* m)
{
    // A timer counts lines until it is one above the limit and stops there; from then on the phase
    // is put back to 0 on each line until the timer is set lower.
    for (int p = 0; p < MD_PAD_COUNT; ++p) {
        if (m->pad_phase_timer[p] > MD_PAD_PHASE_IDLE_LINES)
            m->pad_phase[p] = 0;
        else
            m->pad_phase_timer[p] += 1;
    }
}

// One interrupt attempt a frame, at line 224 or the first later line where
// the Z80 runs; judged on the flip-flop as it was at frame start.
void z80_interrupt(md_machine* m, int32_t line)
{
    if (line == MD_VBLANK_LINE)
        m->z80_irq_pending = 1;
    if (m->z80_irq_pending > 0 && m->z80_running && m->z80.iff2) {
        z80_raise_irq(0);
        m->z80_irq_pending -= 1;
    }
}

constexpr int32_t line_start_cycle(int32_t line)
{
    // Multiplying before dividing spreads the remainder over the frame: line lengths differ by at
    // most one cycle, and the last line ends exactly at MD_CYCLES_PER_FRAME.
    return line * MD_CYCLES_PER_FRAME / MD_LINES_PER_FRAME;
}

int32_t hint_reload(const md_machine* m) { return m->vdp.regs[VDP_REG_HINT] + 1; }

void horizontal_interrupt(md_machine* m, int32_t line)
{
    if (line > 0 && m->hint_counter <= 0) {
        if ((m->vdp.regs[VDP_REG_MODE1] & MODE1_HINT) && !request_pending())
            raise_level(MD_HINT_LEVEL);
        m->hint_counter = hint_reload(m);
    }
}

void run_line(md_machine* m, int32_t line)
{
    // Set before the processors run, because the H and V counter reads measure from this start and
    // divide by this length.
    m->line_start = line_start_cycle(line);
    m->line_length = line_start_cycle(line + 1) - m->line_start;
    horizontal_interrupt(m, line);
    m->vdp_status_low |= VDP_STATUS_HBLANK;
    md_run_to_cycle(m, m->line_start + m->line_length * MD_HBLANK_NUM / MD_HBLANK_DEN);
    m->vdp_status_low &= static_cast<uint8_t>(~VDP_STATUS_HBLANK);
    md_run_to_cycle(m, m->line_start + m->line_length);
    if (line == 0 || m->hint_counter <= 0)
        m->hint_counter = hint_reload(m);
    if (m->hint_counter > 0)
        m->hint_counter -= 1;
}

}  // namespace

int32_t md_line_start(int32_t line) { return line_start_cycle(line); }

int md_run_frame(md_machine* m, const screen_bitmap* bitmap, const frame_sound* sound)
{
    if (!m->ram_block)
        return 0;
    frame_start(m);
    uint32_t p = 0;
    for (int32_t line = 0; line < MD_LINES_PER_FRAME; ++line) {
        m->line = line;
        md_fm_timers(m);
        md_render_line(m, bitmap, line);
        // A halted line is still drawn, but gets no events, sound or cycles. p stays put, so the
        // next line that runs mixes the samples of the skipped lines as well.
        if (halted())
            continue;
        if (sound) {
            const uint32_t q =
                std::min<uint32_t>(static_cast<uint32_t>((static_cast<uint64_t>(line) + 1) *
                                                         sound->samples / MD_LINES_PER_FRAME),
                                   sound->samples);
            md_mix_line_sound(m, sound, static_cast<int32_t>(p), static_cast<int32_t>(q));
            p = q;
        }
        vertical_events(m, line);
        pad_phase_timers(m);
        z80_interrupt(m, line);
        run_line(m, line);
    }
    sound_fm_settle();
    md_current.store(nullptr, std::memory_order_relaxed);
    md_refresh_memory_map();
    z80_save_state(&m->z80);
    return 0;
}

void md_run_to_cycle(md_machine* m, int32_t target)
{
    // The target is absolute, so an overrun comes off the next slice: if 104 cycles ran for a
    // target of 100, the slice to 200 is 96.
    const int32_t slice = target - m->cycles_done;
    m->cycles_done += m68k_run_slice(slice);
    if (!m->z80_running)
        return;
    // A Z80 run that ends early (HALT or an idle loop) owes nothing: only
    // cycles run beyond the share are carried.
    const int64_t due =
        static_cast<int64_t>(slice) * MD_Z80_SHARE_NUM / MD_Z80_SHARE_DEN - m->z80_overrun;
    const int32_t share = static_cast<int32_t>(std::clamp<int64_t>(due, 0, INT32_MAX));
    z80_cycles_done = 0;
    z80_run_cycles(share);
    // If the share was 37 and 42 cycles ran, 5 are taken off the next share; if only 30 ran,
    // nothing is carried.
    m->z80_overrun = std::max(static_cast<int32_t>(z80_cycles_done) - share, 0);
    z80_cycles_done = 0;
}

void md_mix_line_sound(md_machine* m, const frame_sound* sound, int32_t from, int32_t to)
{
    if (!sound || !sound->left || !sound->right || to <= from)
        return;
    const int32_t n = to - from;
    int16_t* left = sound->left + from;
    int16_t* right = sound->right + from;
    // Data byte 0 gives -16384, 128 gives 0 and 255 gives 16256, which leaves headroom for the
    // chips.
    const int16_t d =
        (m->dac_enable & DAC_ON)
            ? static_cast<int16_t>((static_cast<int32_t>(m->dac_data) - DAC_CENTRE) * (1 << DAC_SHIFT))
            : 0;
    // The fill overwrites the buffer, so it must come before psg_update; the copy to the right
    // side comes after both, so the two sides match.
    std::fill(left, left + n, d);
    const bool chips = sound_enabled.load(std::memory_order_relaxed) != 0;
    if (chips)
        psg_update(left, n);
    for (int32_t i = 0; i < n; ++i)  // a line has one or two samples: cheaper than a memcpy call
        right[i] = left[i];
    if (chips)
        sound_fm_owe(sound->left, sound->right, from, to);
}

uint8_t md_read_hcounter(const md_machine* m)
{
    if (m->line_length <= 0)
        return static_cast<uint8_t>(-H_OFFSET >> 1);
    const int32_t d = m->cycles_done - m->line_start;
    // The position runs from -56 at the line's start to 360 at its end. Halfway it is 208 - 56 =
    // 152, which reads as 76.
    const int32_t h = static_cast<int32_t>(static_cast<int64_t>(d) * H_SPAN / m->line_length) - H_OFFSET;
    return static_cast<uint8_t>(h >> 1);
}

uint8_t md_read_vcounter(const md_machine* m)
{
    int32_t v = m->line;
    if (m->line_length > 0) {
        const int32_t d = m->cycles_done - m->line_start;
        const int32_t h =
            static_cast<int32_t>(static_cast<int64_t>(d) * H_SPAN / m->line_length) - H_OFFSET;
        if (h >= H_NEXT_LINE)
            v += 1;
    }
    if (v > V_JUMP_ABOVE)
        v -= V_JUMP;
    return static_cast<uint8_t>(v);
}
