// The VDP's memories and its data and control ports, with DMA.
#include "vdp.h"

#include "md_machine.h"

#include <cstring>
#include <new>

namespace {

constexpr uint32_t VRAM_MASK = 0xFFFF;
constexpr uint32_t SMALL_RAM_MASK = 0x7F;  // CRAM and VSRAM
constexpr uint16_t REGISTER_WRITE_MASK = 0xC000;
constexpr uint16_t REGISTER_WRITE = 0x8000;
constexpr uint32_t REGISTER_NUMBER_MASK = 31;
constexpr uint32_t COMMAND_DMA_BIT = 0x80;
constexpr uint32_t DMA_KIND_SHIFT = 6;
constexpr uint32_t DMA_KIND_FILL = 2;
constexpr uint32_t DMA_KIND_COPY = 3;
constexpr uint8_t DMA_KIND_BITS = 0xC0;
constexpr uint8_t DMA_FILL_BITS = 0x80;
constexpr uint32_t DMA_SOURCE_HIGH_MASK = 0x7F;

// The memory and address mask a data-port access reaches, or null.
struct target {
    // Null when the access code does not match the direction or is unused; the port then stores
    // nothing or reads zero, but the address still advances.
    uint8_t* memory;
    uint32_t mask;
};

target write_target(vdp_state* v)
{
    switch (v->access_code) {
    case VDP_VRAM_WRITE: return {v->vram, VRAM_MASK};
    case VDP_CRAM_WRITE: return {v->cram, SMALL_RAM_MASK};
    case VDP_VSRAM_WRITE: return {v->vsram, SMALL_RAM_MASK};
    default: return {nullptr, 0};
    }
}

target read_target(vdp_state* v)
{
    switch (v->access_code) {
    case VDP_VRAM_READ: return {v->vram, VRAM_MASK};
    case VDP_VSRAM_READ: return {v->vsram, SMALL_RAM_MASK};
    case VDP_CRAM_READ: return {v->cram, SMALL_RAM_MASK};
    default: return {nullptr, 0};
    }
}

// The sum is not wrapped here, so whoever uses the address must mask it to the size of the memory
// reached.
void advance(vdp_state* v) { v->access_address += v->regs[VDP_REG_AUTO_INCREMENT]; }

// The data-port store of writes, copies and fills. An odd address stores the
// pair starting at that odd byte.
void put_word(vdp_state* v, uint16_t word)
{
    // Must give the same result as the general path below, which would pick the same memory and
    // mask.
    if (v->access_code == VDP_VRAM_WRITE) {  // by far the most common: straight in
        const uint32_t a = v->access_address;
        v->vram[a & VRAM_MASK] = static_cast<uint8_t>(word >> 8);
        v->vram[(a + 1) & VRAM_MASK] = static_cast<uint8_t>(word);
        advance(v);
        return;
    }
    const target t = write_target(v);
    if (t.memory) {
        const uint32_t a = v->access_address;
        t.memory[a & t.mask] = static_cast<uint8_t>(word >> 8);
        t.memory[(a + 1) & t.mask] = static_cast<uint8_t>(word);
    }
    advance(v);
}

uint32_t dma_length(const vdp_state* v)
{
    return static_cast<uint32_t>(v->regs[VDP_REG_DMA_LENGTH_HIGH]) << 8 |
           v->regs[VDP_REG_DMA_LENGTH_LOW];
}

// The registers hold a word address, doubled here into bytes: 0x7F, 0x80, 0x00 make 0x7F8000,
// which becomes 0xFF0000.
uint32_t dma_source(const vdp_state* v)
{
    const uint32_t s = (v->regs[VDP_REG_DMA_SOURCE_HIGH] & DMA_SOURCE_HIGH_MASK) << 16 |
                       static_cast<uint32_t>(v->regs[VDP_REG_DMA_SOURCE_MID]) << 8 |
                       v->regs[VDP_REG_DMA_SOURCE_LOW];
    return s * 2;
}

// 68000 memory to the VDP, through the whole byte map (watch points fire).
void dma_from_68000(vdp_state* v, uint32_t s, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i, s += 2) {
        const uint8_t hi = md_read_byte(v->machine, s);
        const uint8_t lo = md_read_byte(v->machine, s + 1);
        put_word(v, static_cast<uint16_t>(hi << 8 | lo));
    }
}

void dma_vram_copy(vdp_state* v, uint32_t s, uint32_t n)
{
    // Each word is stored before the next is read, so an overlapping copy can read words it has
    // just written. In a copy, bit 6 of the high source register belongs to the kind but also
    // enters the source; the mask removes it.
    for (uint32_t i = 0; i < n; ++i, s += 2)
        put_word(v, static_cast<uint16_t>(v->vram[s & VRAM_MASK] << 8 | v->vram[(s + 1) & VRAM_MASK]));
}

}  // namespace

void vdp_construct(vdp_state* v)
{
    // Clears the machine pointer too, so it has to be set after construction, before any DMA from
    // 68000 memory. Pointers already held would be lost, so a constructed state must be destroyed
    // first.
    std::memset(v, 0, sizeof *v);
    v->mem_block = new (std::nothrow) uint8_t[VDP_MEM_BLOCK_SIZE];
    v->palette = new (std::nothrow) uint32_t[VDP_PALETTE_SIZE];
    // On failure ready stays 0, and whichever block was obtained is left for vdp_destroy to free.
    if (!v->mem_block || !v->palette)
        return;
    std::memset(v->palette, 0, VDP_PALETTE_SIZE * sizeof(uint32_t));
    // The three memories are consecutive slices of one block; only mem_block is ever freed.
    v->vram = v->mem_block;
    v->cram = v->mem_block + VDP_VRAM_SIZE;
    v->vsram = v->cram + VDP_CRAM_SIZE;
    // Must come before the reset, which returns early while ready is 0 and is what clears the new
    // block.
    v->ready = 1;
    vdp_reset(v);
}

void vdp_destroy(vdp_state* v)
{
    delete[] v->mem_block;
    delete[] v->palette;
    v->mem_block = v->vram = v->cram = v->vsram = nullptr;
    v->palette = nullptr;
    v->ready = 0;
}

// Leaves the palette alone, as well as the half-received command, which lives in the machine and
// not here.
void vdp_reset(vdp_state* v)
{
    if (!v->ready)
        return;
    v->access_code = 0;
    v->access_address = 0;
    v->dma_fill_armed = 0;
    std::memset(v->mem_block, 0, VDP_MEM_BLOCK_SIZE);
    std::memset(v->regs, 0, sizeof v->regs);
}

void vdp_write_control(md_machine* m, uint16_t word)
{
    // Checked before the register pattern, so a second word that looks like a register write still
    // completes the command.
    if (m->cmd_pending) {
        m->cmd_latch |= word;
        m->cmd_pending = 0;
        vdp_write_command(&m->vdp, m->cmd_latch);
    } else if ((word & REGISTER_WRITE_MASK) == REGISTER_WRITE) {
        m->vdp.regs[(word >> 8) & REGISTER_NUMBER_MASK] = static_cast<uint8_t>(word);
    } else {
        m->cmd_latch = static_cast<uint32_t>(word) << 16;
        m->cmd_pending = 1;
    }
}

void vdp_write_command(vdp_state* v, uint32_t cmd)
{
    // The top two command bits become code bits 3-2, and bits 6-4 keep their place: 0x40000010
    // gives 4 | 0x10 = 0x14.
    v->access_code = ((cmd >> 28) & 12) | (cmd & 0x70);
    v->access_address = ((cmd >> 16) & 0x3FFF) | ((cmd & 3) << 14);
    // Stays set after a transfer finishes; a later command without the DMA bit clears it.
    v->dma_fill_armed = (cmd & COMMAND_DMA_BIT) ? 1 : 0;
    if (!v->dma_fill_armed)
        return;
    const uint32_t kind = v->regs[VDP_REG_DMA_SOURCE_HIGH] >> DMA_KIND_SHIFT;
    // A fill needs its value, so it waits for the next data write.
    if (kind == DMA_KIND_FILL)
        return;
    // Kinds 0 and 1 both read 68000 memory, since the low kind bit doubles as the top source bit.
    if (kind == DMA_KIND_COPY)
        dma_vram_copy(v, dma_source(v), dma_length(v));
    else
        dma_from_68000(v, dma_source(v), dma_length(v));
}

void vdp_write_data(vdp_state* v, uint16_t word)
{
    if (!v->dma_fill_armed) {
        put_word(v, word);
        return;
    }
    // Still armed after a copy or a 68000 transfer: the word is dropped and the address does not
    // move.
    if ((v->regs[VDP_REG_DMA_SOURCE_HIGH] & DMA_KIND_BITS) != DMA_FILL_BITS)
        return;
    // The registers are not counted down, so each further data write repeats the full length from
    // the current address.
    const uint32_t n = dma_length(v);
    for (uint32_t i = 0; i < n; ++i)
        put_word(v, word);
}

// A byte reaches the chip on both halves of the data bus.
void vdp_write_data_byte(vdp_state* v, uint8_t value)
{
    vdp_write_data(v, static_cast<uint16_t>(value << 8 | value));
}

uint16_t vdp_read_data(vdp_state* v)
{
    const target t = read_target(v);
    uint16_t w = 0;
    if (t.memory) {
        const uint32_t a = v->access_address;
        w = static_cast<uint16_t>(t.memory[a & t.mask] << 8 | t.memory[(a + 1) & t.mask]);
    }
    advance(v);
    return w;
}

// Returns the single byte at the current address, whichever half of the port was read, and
// advances as far as a word read does.
uint8_t vdp_read_data_byte(vdp_state* v)
{
    const target t = read_target(v);
    const uint8_t b = t.memory ? t.memory[v->access_address & t.mask] : 0;
    advance(v);
    return b;
}
