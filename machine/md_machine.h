// The console machine: everything of the emulated console that is not a
// processor core. One machine lives in the process (md_instance); the
// processor cores reach its bus through md_current, which is set only while
// a reset or a frame runs on it.
//
// Byte order: console data is big-endian. The cartridge image, work RAM and
// save RAM are kept as host-order 16-bit words, so the console byte at 68000
// address a is found at index a ^ 1. Z80 RAM holds plain bytes; video RAM,
// colour RAM and scroll RAM are kept in console order.
//
// Differences from the console kept on purpose (programs written for this
// kit and its debugger rely on them; do not "fix" one on its own):
// - NTSC only: 262 lines of 487 or 488 68000 cycles, 127833 a frame; the
//   68000's vertical interrupt comes at line 260, not 224 (the V-blank flag
//   and the Z80 interrupt come at 224).
// - The processors are interleaved per half line; the H and V counters and
//   the status word move only when a slice ends.
// - An interrupt the 68000's mask refuses when it is raised is lost, not
//   held pending; a pending pause or step request holds both back.
// - The Z80 gets one interrupt attempt a frame, judged on its interrupt
//   flip-flop as it was when the frame began.
// - DMA runs at once, without stalling the 68000 and without consulting the
//   DMA enable bit; a length of 0 moves nothing (not 65536 words); a fill
//   puts the whole data word length times at every data-port write until the
//   next command, and any other data write while the DMA bit is armed is
//   dropped.
// - The status word's high byte toggles its FIFO bits on every read; there
//   is no sprite overflow or collision flag.
// - The YM2612 timers count one 63-microsecond step a line whatever the
//   load and enable bits of register 0x27 say; there is no busy flag, and
//   reads give the machine's status, not the FM core's.
// - FM channel 6 keeps sounding while the DAC plays, since the FM core never
//   sees register 0x2B; the DAC level is mixed separately.
// - While the 68000 is halted by the debugger no new samples are mixed: the
//   frame's buffers keep, and the sound output repeats, the last ones.
// - The Z80's RAM is not mirrored at 0x2000-0x3FFF; writing 0 to 0xA11200
//   resets the Z80 at once, with no held reset; the bank window and the
//   68000's view of the Z80 area take no extra time.
// - The pads' control registers are not modelled; the six-button phase
//   counts TH falling edges and returns to 0 after 26 lines without a write.
// - Byte accesses to the VDP control port and byte reads of the data port
//   above 0xC00001 do nothing or read 0.
#pragma once

#include "m68k_bus.h"
#include "vdp.h"
#include "z80.h"

#include <atomic>
#include <cstdint>

// Sizes and addresses of the console's memories.
constexpr uint32_t MD_RAM_BLOCK_SIZE = 0x20000;  // work RAM, then Z80 RAM
constexpr uint32_t MD_WORK_RAM_SIZE = 0x10000;
constexpr uint32_t MD_Z80_RAM_SIZE = 0x2000;
constexpr uint32_t MD_CART_SPACE_END = 0xA00000;  // first address past cartridge space
constexpr int32_t MD_FM_SHADOW_SIZE = 512;
constexpr uint16_t MD_FM_NEVER_WRITTEN = 0xFFFF;
constexpr uint32_t MD_PAD_RELEASED = 0xF303F;   // active low: nothing pressed
constexpr uint32_t MD_DEFAULT_VERSION = 0xFF1;  // region from the cartridge header
constexpr uint32_t MD_ALL_LAYERS = 0xFF;
constexpr int MD_PAD_COUNT = 2;

// ROM header offsets read by the machine (console order).
constexpr uint32_t MD_HEADER_NAME = 0x150;
constexpr uint32_t MD_HEADER_NAME_LENGTH = 48;
constexpr uint32_t MD_HEADER_SRAM_MARK = 0x1B0;
constexpr uint32_t MD_HEADER_SRAM_START = 0x1B4;
constexpr uint32_t MD_HEADER_SRAM_END = 0x1B8;
constexpr uint32_t MD_HEADER_REGION = 0x1F0;
constexpr uint32_t MD_CART_NAME_SIZE = 64;

struct md_machine {
    uint8_t* ram_block;        // 128 KB: work RAM, then Z80 RAM
    uint32_t save_ram_start;   // first 68000 address of the save-RAM window (even)
    uint32_t save_ram_length;  // 0 = no save RAM
    int32_t rom_length;        // bytes of the cartridge image (even); 0 = none
    vdp_state vdp;
    uint8_t* rom;                           // the cartridge image in host order
    uint8_t* work_ram;                      // = ram_block
    uint8_t* z80_ram;                       // = ram_block + 64 KB
    uint8_t* save_ram;                      // null when there is none
    uint16_t fm_shadow[MD_FM_SHADOW_SIZE];  // part * 256 + register; 0xFFFF = never written
    z80_context z80;                        // the Z80's state between frames
    uint32_t z80_bank;                      // 9-bit bank of the Z80's 0x8000-0xFFFF window
    uint32_t z80_running;                   // 0 while held (bus requested, and after reset)
    int32_t hint_counter;                   // lines left until the next H-int
    int32_t z80_overrun;                    // Z80 cycles run beyond the last share
    uint32_t cmd_pending;                   // 1 after the first word of a two-word command
    uint32_t cmd_latch;                     // that first word << 16
    uint32_t pad_th[MD_PAD_COUNT];
    int32_t pad_phase[MD_PAD_COUNT];        // six-button phase: TH falling edges
    int32_t pad_phase_timer[MD_PAD_COUNT];  // lines since the last TH write
    uint32_t fm_address[2];                 // latched YM2612 register of part 0 and part 1
    uint32_t fm_status;                     // bit 0 timer A, bit 1 timer B overflowed
    int32_t fm_timer_count[2];              // timer A and B counters, microseconds
    uint32_t dac_data;                      // last write to register 0x2A
    uint32_t dac_enable;                    // last write to register 0x2B; bit 7 = DAC on
    int32_t cycles_done;                    // 68000 cycles run in this frame
    int32_t line_start;                     // first 68000 cycle of the line
    int32_t line_length;                    // 68000 cycles of the line
    int32_t line;                           // 0-261
    int32_t z80_irq_pending;                // Z80 interrupt attempts left
    uint32_t version_reg;                   // behind the version register at 0xA10001
    uint32_t layer_mask;                    // LAYER_* bits; 0xFF = all shown
    uint32_t pad_state[MD_PAD_COUNT];       // active-low button words
    uint8_t vdp_status_high;
    uint8_t vdp_status_low;
    uint32_t render_mode;  // 0 line renderer, 1 whole-frame renderer
    // Bytes allocated at rom (>= rom_length): md_load_cart zero-pads the copy
    // to whole pages of the 68000's direct memory map, whose last page then
    // reads what the bus reads past the image.
    int32_t rom_capacity;
};

// The one machine of the process; null before it is built.
extern md_machine* md_instance;

// Builds the machine in storage the caller allocated; returns it.
md_machine* md_construct(md_machine* machine);
// Frees the cartridge, save RAM, RAM block and VDP memories.
void md_destroy(md_machine* machine);
// Resets the machine as a power-on would; keeps the cartridge and save RAM.
void md_hard_reset(md_machine* machine);
// Takes ownership of an image allocated with new[] (console order) as the
// cartridge and returns 0; returns 1 and takes nothing (the caller keeps the
// image) for a null image, a length of 0 or less, or no memory to pad an odd
// length with its 0xFF byte. Does not reset.
int md_insert_cart(md_machine* machine, uint8_t* image, int32_t length);
// Frees the cartridge and resets; returns 0, or 1 when there was none.
int md_remove_cart(md_machine* machine);
// Copies `size` bytes of a ROM image, removes the old cartridge, takes the
// copy and resets: how a loaded file becomes the cartridge. Returns 1, or 0
// when the copy cannot be allocated (the old cartridge then stays).
int md_load_cart(md_machine* machine, const uint8_t* data, int32_t size);
// The 48-character cartridge name without trailing blanks, in a 64-byte
// buffer; 0 (out untouched) without a cartridge, else 1.
int md_cart_name(const md_machine* machine, char out[MD_CART_NAME_SIZE]);
// Swaps the two bytes of every whole 16-bit pair; a trailing odd byte stays.
void md_swap_bytes(uint8_t* buffer, int32_t length);
// The byte the 68000 reads at 0xA10001.
uint8_t md_version_byte(md_machine* machine);

// The 68000 memory map (declared with the core's bus in m68k_bus.h).
// The disassembler's read: cartridge, save RAM and work RAM of md_instance,
// 0 elsewhere; no address error, no watch point, no I/O effect.
uint8_t md_peek_byte(uint32_t address);
// The same read from memories given apart (a cartridge a reader holds while
// a load may replace the machine's); a null memory reads 0.
struct md_peek_memories {
    const uint8_t* rom;  // host order
    int32_t rom_length;
    const uint8_t* save_ram;
    uint32_t save_ram_start;
    uint32_t save_ram_length;
    const uint8_t* work_ram;
};
uint8_t md_peek_byte_in(const md_peek_memories& memories, uint32_t address);
uint16_t md_peek_word(uint32_t address);
// Makes md_peek_byte the disassembler's read; md_construct does it.
void md_install_disassembler_read();

// The Z80 side.
void md_z80_setup(md_machine* machine);
uint8_t md_z80_read_byte(md_machine* machine, uint32_t address);
void md_z80_write_byte(md_machine* machine, uint32_t address, uint8_t value);
void md_ym2612_write(md_machine* machine, uint32_t port, uint8_t value);
// One line (63 microseconds) of the YM2612 timers.
void md_fm_timers(md_machine* machine);

// The pads.
uint8_t md_pad_read(md_machine* machine, int pad);
void md_pad_write_th(md_machine* machine, int pad, uint8_t value);
