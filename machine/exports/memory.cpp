// The memories, registers and palette of the VDP, work RAM, the cartridge
// image and the YM2612 register shadow. Memories go out and come in as
// console-order bytes; work RAM and the cartridge, kept as host-order words,
// are converted in a copy, never in place.
//
// The palette and the VDP registers are written whether the 68000 runs or
// not, so those two writes take frame_lock and land between two frames; the
// other writes are refused unless the 68000 is halted.
#include "cart_view.h"
#include "core.h"
#include "frame_lock.h"

#include <cstring>
#include <vector>

namespace {

// Size in bytes of the address range that the VDP RAM and work RAM exports accept: offsets run
// from 0 to 0xFFFF.
constexpr int32_t RAM_LIMIT = 0x10000;
constexpr uint32_t FM_PART_SIZE = 256;
constexpr uint32_t FM_REGISTER_MASK = 0xFF;
constexpr uint32_t VSRAM_ENTRIES = VANTRIX_VSRAM_ENTRIES;
constexpr uint32_t VDP_REGISTERS = VANTRIX_VDP_REGISTERS;

// The length to copy, or 0 when the range is refused: address and length
// even, the address in [0, limit), the length above 0; cut at the limit.
int32_t checked_length(int32_t address, int32_t length, int32_t limit)
{
    // The range test is what keeps the subtraction below from going negative. With no cartridge
    // the limit is 0, so each address is refused here.
    if ((address & 1) || (length & 1) || address < 0 || address >= limit || length <= 0)
        return 0;
    // Comparing with the room left avoids address + length, which could overflow for a huge
    // length. With address 0xFFFE, length 4 and limit 0x10000 the room is 2, so 2 is returned.
    return length >= limit - address ? limit - address : length;
}

int32_t read_plain(uint8_t* out, const uint8_t* memory, int32_t address, int32_t length, int32_t limit)
{
    const int32_t n = checked_length(address, length, limit);
    if (!n || !out || !memory)
        return 0;
    std::memcpy(out, memory + address, static_cast<size_t>(n));
    return n;
}

// Writes only while the 68000 is halted. The result is the count really written, which may be
// shorter than the request, or 0 when refused.
int32_t write_plain(uint8_t* memory, const uint8_t* in, int32_t address, int32_t length, int32_t limit)
{
    const int32_t n = checked_length(address, length, limit);
    if (!n || !in || !memory || !core_halted())
        return 0;
    std::memcpy(memory + address, in, static_cast<size_t>(n));
    return n;
}

int32_t read_swapped(uint8_t* out, const uint8_t* memory, int32_t address, int32_t length, int32_t limit)
{
    const int32_t n = read_plain(out, memory, address, length, limit);
    // After a refused read n is 0 and out may be null, so the swap gets an empty range.
    md_swap_bytes(out, n);
    return n;
}

// The same checks as write_plain, made before the copy is allocated.
int32_t write_swapped(uint8_t* memory, const uint8_t* in, int32_t address, int32_t length, int32_t limit)
{
    const int32_t n = checked_length(address, length, limit);
    if (!n || !in || !memory || !core_halted())
        return 0;
    // The caller's buffer is const and the target must never hold half-swapped words, so the swap
    // happens in a private copy: bytes 12 34 go into memory as 34 12.
    std::vector<uint8_t> copy(in, in + n);
    md_swap_bytes(copy.data(), n);
    std::memcpy(memory + address, copy.data(), static_cast<size_t>(n));
    return n;
}

// Null without a complete machine; the copy helpers turn that into a result of 0, so their callers
// need no test of their own.
uint8_t* vram()
{
    md_machine* m = core_machine();
    return m ? m->vdp.vram : nullptr;
}
uint8_t* work_ram()
{
    md_machine* m = core_machine();
    return m ? m->work_ram : nullptr;
}

}  // namespace

extern "C" int32_t GetVDPPalette(palette_word* out, int32_t index)
{
    md_machine* m = core_machine();
    if (!m || !out || index < 0 || index >= VANTRIX_PALETTE_ENTRIES)
        return 0;
    // Each entry takes two bytes, high byte first: index 3 is bytes 6 and 7, and 0E EE there gives
    // 0x0EEE.
    const uint8_t* c = m->vdp.cram + 2 * index;
    *out = static_cast<palette_word>((c[0] << 8) | c[1]);
    return 1;
}

extern "C" int32_t SetVDPPlette(palette_word value, int32_t index)
{
    md_machine* m = core_machine();
    if (!m || index < 0 || index >= VANTRIX_PALETTE_ENTRIES)
        return 0;
    frame_lock_hold guard;
    uint8_t* c = m->vdp.cram + 2 * index;
    c[0] = static_cast<uint8_t>(value >> 8);
    c[1] = static_cast<uint8_t>(value);
    return 1;
}

extern "C" int32_t ReadVDPRAM(uint8_t* out, int32_t address, int32_t length)
{
    return read_plain(out, vram(), address, length, RAM_LIMIT);
}

extern "C" int32_t WriteVDPRAM(const uint8_t* in, int32_t address, int32_t length)
{
    return write_plain(vram(), in, address, length, RAM_LIMIT);
}

// The caller's array must hold VSRAM_ENTRIES words, since no length is passed. Building each word
// with shifts gives the same value on any host byte order.
extern "C" int32_t ReadAllVSRAM(uint16_t* out)
{
    md_machine* m = core_machine();
    if (!m || !out)
        return 0;
    for (uint32_t i = 0; i < VSRAM_ENTRIES; ++i)
        out[i] = static_cast<uint16_t>((m->vdp.vsram[2 * i] << 8) | m->vdp.vsram[2 * i + 1]);
    return 1;
}

// Replaces the whole table, high byte first, and only while the 68000 is halted.
extern "C" int32_t WriteAllVSRAM(const uint16_t* in)
{
    md_machine* m = core_machine();
    if (!m || !in || !core_halted())
        return 0;
    for (uint32_t i = 0; i < VSRAM_ENTRIES; ++i) {
        m->vdp.vsram[2 * i] = static_cast<uint8_t>(in[i] >> 8);
        m->vdp.vsram[2 * i + 1] = static_cast<uint8_t>(in[i]);
    }
    return 1;
}

extern "C" int32_t GetVDPRegister(uint8_t* out)
{
    md_machine* m = core_machine();
    if (!m || !out)
        return 0;
    std::memcpy(out, m->vdp.regs, VDP_REGISTERS);
    return 1;
}

extern "C" int32_t SetVDPRegister(const uint8_t* in)
{
    md_machine* m = core_machine();
    if (!m || !in)
        return 0;
    frame_lock_hold guard;
    std::memcpy(m->vdp.regs, in, VDP_REGISTERS);
    return 1;
}

extern "C" uint8_t GetFMRegister(int32_t part, int32_t reg)
{
    md_machine* m = core_machine();
    if (!m)
        return 0xFF;
    // Masking keeps the index within 0 to 511 for any arguments, negative ones included. Part 1
    // with register 0x28 gives 256 + 40 = 296.
    const uint32_t index = (static_cast<uint32_t>(part) & 1) * FM_PART_SIZE +
                           (static_cast<uint32_t>(reg) & FM_REGISTER_MASK);
    return static_cast<uint8_t>(m->fm_shadow[index]);
}

extern "C" int32_t ReadWRAM(uint8_t* out, int32_t offset, int32_t length)
{
    return read_swapped(out, work_ram(), offset, length, RAM_LIMIT);
}

extern "C" int32_t WriteWRAM(const uint8_t* in, int32_t offset, int32_t length)
{
    return write_swapped(work_ram(), in, offset, length, RAM_LIMIT);
}

// The cartridge through the published view: a load on another thread may
// replace the image meanwhile, but frees it only once this read is done.
extern "C" int32_t ReadCardROM(uint8_t* out, int32_t address, int32_t length)
{
    if (!core_machine())
        return 0;
    // Holds the view until the function returns, so the pointer and the length used below belong
    // to the same image.
    const cart_reader reader;
    return read_swapped(out, reader.view().rom, address, length, reader.view().rom_length);
}

extern "C" int32_t WriteCardROM(const uint8_t* in, int32_t address, int32_t length)
{
    if (!core_machine())
        return 0;
    const cart_reader reader;
    // The view carries the machine's own ROM pointer, so the patch changes the image in use. It
    // lasts until a load replaces that image.
    return write_swapped(reader.view().rom, in, address, length, reader.view().rom_length);
}
