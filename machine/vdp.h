// The video processor's memories, registers and ports: register writes,
// two-word access commands, data-port reads and writes with auto-increment,
// and the three DMA kinds. The renderers read the memories and registers and
// own the work fields at the end of vdp_state.
#pragma once

#include <cstdint>

struct md_machine;

constexpr uint32_t VDP_VRAM_SIZE = 0x10000;
constexpr uint32_t VDP_CRAM_SIZE = 0x80;
constexpr uint32_t VDP_VSRAM_SIZE = 0x80;
constexpr uint32_t VDP_MEM_BLOCK_SIZE = VDP_VRAM_SIZE + VDP_CRAM_SIZE + VDP_VSRAM_SIZE;
constexpr uint32_t VDP_REGISTER_COUNT = 32;
constexpr uint32_t VDP_PALETTE_SIZE = 64;
constexpr uint32_t VDP_SPRITE_ORDER_SIZE = 260;

// Targets of data-port accesses.
constexpr uint32_t VDP_VRAM_READ = 0;
constexpr uint32_t VDP_VRAM_WRITE = 4;
constexpr uint32_t VDP_CRAM_WRITE = 12;
constexpr uint32_t VDP_VSRAM_READ = 16;
constexpr uint32_t VDP_VSRAM_WRITE = 20;
constexpr uint32_t VDP_CRAM_READ = 32;

// Registers the ports use.
constexpr uint32_t VDP_REG_MODE1 = 0;
constexpr uint32_t VDP_REG_MODE2 = 1;
constexpr uint32_t VDP_REG_HINT = 10;
constexpr uint32_t VDP_REG_AUTO_INCREMENT = 15;
constexpr uint32_t VDP_REG_DMA_LENGTH_LOW = 19;
constexpr uint32_t VDP_REG_DMA_LENGTH_HIGH = 20;
constexpr uint32_t VDP_REG_DMA_SOURCE_LOW = 21;
constexpr uint32_t VDP_REG_DMA_SOURCE_MID = 22;
constexpr uint32_t VDP_REG_DMA_SOURCE_HIGH = 23;

struct vdp_state {
    uint8_t* vram;   // 64 KB, console order
    uint8_t* cram;   // 64 big-endian colour words
    uint8_t* vsram;  // 40 big-endian scroll words used of 64
    uint8_t regs[VDP_REGISTER_COUNT];
    uint32_t access_code;     // target of data-port accesses
    uint32_t access_address;  // advanced by register 15 after every access
    uint32_t dma_fill_armed;  // 1 after a command with the DMA bit
    uint8_t* mem_block;       // vram, cram and vsram in one allocation
    uint32_t ready;           // 1 once the memories and the palette exist
    md_machine* machine;      // the owner; DMA reads go through its bus
    // Work fields of the renderers.
    uint8_t sprite_order[VDP_SPRITE_ORDER_SIZE];
    uint8_t* sat;
    int32_t sprite_count;
    uint32_t bytes_per_pixel;
    uint32_t bits_per_pixel;
    uint8_t* line_out;
    uint32_t* palette;  // 64 converted colours
};

// Clears the object and allocates its memories; ready = 1 when both exist.
void vdp_construct(vdp_state* vdp);
// Frees the memories.
void vdp_destroy(vdp_state* vdp);
// Clears the access state, the memories and the registers (when ready).
void vdp_reset(vdp_state* vdp);

// The control port word (0xC00004-0xC00007): a register write or one half of
// a two-word command.
void vdp_write_control(md_machine* machine, uint16_t word);
void vdp_write_command(vdp_state* vdp, uint32_t command);
void vdp_write_data(vdp_state* vdp, uint16_t word);
void vdp_write_data_byte(vdp_state* vdp, uint8_t value);
uint8_t vdp_read_data_byte(vdp_state* vdp);
// vdp_read_data is declared with the 68000 bus (m68k_bus.h).
