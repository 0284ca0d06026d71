// One NTSC frame of the console: 262 lines of 127833 68000 cycles, the two
// processors interleaved per half line, interrupts, the VDP status and the
// line's share of the sound.
#pragma once

#include "md_machine.h"

#include <cstdint>

constexpr int32_t MD_LINES_PER_FRAME = 262;
constexpr int32_t MD_CYCLES_PER_FRAME = 127833;
constexpr int32_t MD_HBLANK_NUM = 72;  // the horizontal-blank part of a line: 72/418
constexpr int32_t MD_HBLANK_DEN = 418;
constexpr int32_t MD_Z80_SHARE_NUM = 51;  // the Z80 runs 51/100 of each 68000 slice
constexpr int32_t MD_Z80_SHARE_DEN = 100;
constexpr int32_t MD_VBLANK_LINE = 224;  // V-blank flag and Z80 interrupt
constexpr int32_t MD_VINT_LINE = 260;    // 68000 vertical interrupt
constexpr int32_t MD_LAST_LINE = 261;
constexpr int32_t MD_PAD_PHASE_IDLE_LINES = 25;  // phase returns to 0 after 26 idle lines
constexpr uint32_t MD_VINT_LEVEL = 6;
constexpr uint32_t MD_HINT_LEVEL = 4;
constexpr uint32_t MD_SAMPLES_PER_FRAME = 368;
constexpr uint32_t MD_SAMPLE_RATE = 22050;

// VDP status bits.
constexpr uint8_t VDP_STATUS_HIGH_FRAME = 0x37;
constexpr uint8_t VDP_STATUS_VINT = 0x80;
constexpr uint8_t VDP_STATUS_ODD = 0x10;
constexpr uint8_t VDP_STATUS_VBLANK = 0x08;
constexpr uint8_t VDP_STATUS_HBLANK = 0x04;

// The locked off-screen surface; the picture's top-left pixel is at (8, 8).
struct screen_bitmap {
    uint8_t* pixels;
    uint32_t width;
    uint32_t height;
    uint32_t pitch;
    uint32_t bits_per_pixel;  // 8, 15, 16, 24 or 32
};

// The frame's samples.
struct frame_sound {
    int16_t* left;
    int16_t* right;
    uint32_t samples;
};

// Runs one frame; a null bitmap draws nothing, a null sound block mixes
// nothing. Returns 0.
int md_run_frame(md_machine* machine, const screen_bitmap* bitmap, const frame_sound* sound);
void md_run_to_cycle(md_machine* machine, int32_t target);
void md_mix_line_sound(md_machine* machine, const frame_sound* sound, int32_t from, int32_t to);
uint8_t md_read_vcounter(const md_machine* machine);
uint8_t md_read_hcounter(const md_machine* machine);
// The cycle a line starts at, within the frame.
int32_t md_line_start(int32_t line);

// Draws one line; the renderers provide it (nothing is drawn until they do).
void md_render_line(md_machine* machine, const screen_bitmap* bitmap, int32_t line);
