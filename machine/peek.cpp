// Reads for the disassembler: the cartridge, save RAM and work RAM of
// md_instance as the 68000 would see them, whether or not a frame runs, and
// without any effect on the machine (no address error, no watch point, no
// I/O register touched). Everything else reads 0.
#include "dasm.h"
#include "md_machine.h"

namespace {

constexpr uint32_t ADDRESS_MASK = 0xFFFFFF;
constexpr uint32_t WORK_RAM_START = 0xE00000;
constexpr uint32_t WORK_RAM_MASK = 0xFFFF;

}  // namespace

uint8_t md_peek_byte_in(const md_peek_memories& p, uint32_t address)
{
    const uint32_t a = address & ADDRESS_MASK;
    if (a < MD_CART_SPACE_END) {
        if (p.save_ram && a - p.save_ram_start < p.save_ram_length)
            return p.save_ram[(a ^ 1) - p.save_ram_start];
        if (p.rom && (a ^ 1) < static_cast<uint32_t>(p.rom_length))
            return p.rom[a ^ 1];
        return 0;
    }
    if (a >= WORK_RAM_START && p.work_ram)
        return p.work_ram[(a ^ 1) & WORK_RAM_MASK];
    return 0;
}

uint8_t md_peek_byte(uint32_t address)
{
    const md_machine* m = md_instance;
    if (!m)
        return 0;
    return md_peek_byte_in(
        {m->rom, m->rom_length, m->save_ram, m->save_ram_start, m->save_ram_length, m->work_ram},
        address);
}

uint16_t md_peek_word(uint32_t address)
{
    return static_cast<uint16_t>(md_peek_byte(address) << 8 | md_peek_byte(address + 1));
}

void md_install_disassembler_read() { dasm_set_read_hook(md_peek_byte); }
