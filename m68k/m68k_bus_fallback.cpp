// The accesses the direct memory map does not serve, through the bus
// functions, which take 24-bit addresses.
#include "m68k_ops.h"

// Bytes and words take one bus call at the masked address, longs two word accesses; while
// md_current is null, byte and word reads give 0 and their writes are dropped.
uint32_t m68k_bus_read_8(uint32_t a)
{
    md_machine* m = md_current.load(std::memory_order_relaxed);
    return m ? md_read_byte(m, a & M68K_ADDRESS_MASK) : 0;
}

uint32_t m68k_bus_read_16(uint32_t a) { return md_read_word(a & M68K_ADDRESS_MASK); }

uint32_t m68k_bus_read_long(uint32_t a)
{
    // Reading the high word in its own statement fixes the order, which the operands of | lack;
    // bus reads can have side effects.
    const uint32_t high = m68k_read_16(a);
    return (high << 16) | m68k_read_16(a + 2);
}

void m68k_bus_write_8(uint32_t a, uint32_t v)
{
    md_machine* m = md_current.load(std::memory_order_relaxed);
    if (m)
        md_write_byte(m, a & M68K_ADDRESS_MASK, static_cast<uint8_t>(v));
}

void m68k_bus_write_16(uint32_t a, uint32_t v)
{
    md_machine* m = md_current.load(std::memory_order_relaxed);
    if (m)
        md_write_word(m, a & M68K_ADDRESS_MASK, static_cast<uint16_t>(v));
}

void m68k_bus_write_long(uint32_t a, uint32_t v)
{
    // 0x12345678 goes out as 0x1234 at a, then 0x5678 at a + 2.
    m68k_write_16(a, v >> 16);
    m68k_write_16(a + 2, v & 0xFFFF);
}
