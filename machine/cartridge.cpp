// Taking in and removing a cartridge, save RAM from its header, and the
// cartridge name.
//
// Header bytes are read only where the image has them: a field that lies
// (even partly) past the end of a short image counts as absent.
#include "md_machine.h"
#include "md_sound.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

constexpr uint8_t PAD_BYTE = 0xFF;    // fills an odd-length image to whole words
constexpr size_t ROM_PAGE = 0x10000;  // a page of the 68000's direct memory map

// The console byte at header offset `offset`, or -1 past the image.
int header_byte(const md_machine* m, uint32_t offset)
{
    if (!m->rom || offset >= static_cast<uint32_t>(m->rom_length))
        return -1;
    return m->rom[offset ^ 1];
}

// A big-endian long of the header; false when any of its bytes is absent.
bool header_long(const md_machine* m, uint32_t offset, uint32_t* out)
{
    uint32_t v = 0;
    for (uint32_t i = 0; i < 4; ++i) {
        const int b = header_byte(m, offset + i);
        if (b < 0)
            return false;
        v = (v << 8) | static_cast<uint32_t>(b);
    }
    *out = v;
    return true;
}

void clear_save_ram(md_machine* m)
{
    delete[] m->save_ram;
    m->save_ram = nullptr;
    m->save_ram_start = 0;
    m->save_ram_length = 0;
}

// Save RAM from the header's "RA" record. The window must lie inside
// cartridge space with its end not below its start; otherwise there is none.
void setup_save_ram(md_machine* m)
{
    clear_save_ram(m);
    if (header_byte(m, MD_HEADER_SRAM_MARK) != 'R' || header_byte(m, MD_HEADER_SRAM_MARK + 1) != 'A')
        return;
    uint32_t start = 0, end = 0;
    if (!header_long(m, MD_HEADER_SRAM_START, &start) || !header_long(m, MD_HEADER_SRAM_END, &end))
        return;
    if (start == end)
        return;
    start &= ~1u;
    end |= 1u;
    if (end < start || end >= MD_CART_SPACE_END)
        return;
    const uint32_t length = end - start + 1;
    m->save_ram_start = start;
    m->save_ram_length = length;
    m->save_ram = new (std::nothrow) uint8_t[length];
    if (m->save_ram)
        std::memset(m->save_ram, 0, length);
}

// An odd-length image as whole words: a copy one byte longer, padded, in
// place of the image; null (the image untouched) when memory is short.
uint8_t* pad_to_even(uint8_t* image, int32_t length)
{
    uint8_t* even = new (std::nothrow) uint8_t[static_cast<size_t>(length) + 1];
    if (!even)
        return nullptr;
    std::memcpy(even, image, static_cast<size_t>(length));
    even[length] = PAD_BYTE;
    delete[] image;
    return even;
}

}  // namespace

int md_insert_cart(md_machine* m, uint8_t* image, int32_t length)
{
    if (!image || length <= 0)
        return 1;
    if (length & 1) {
        uint8_t* even = pad_to_even(image, length);
        if (!even)
            return 1;
        image = even;
        ++length;
    }
    md_swap_bytes(image, length);
    delete[] m->rom;
    m->rom = image;
    m->rom_length = length;
    m->rom_capacity = length;
    setup_save_ram(m);
    sound_chips_reset();
    return 0;
}

int md_remove_cart(md_machine* m)
{
    if (!m->rom_length && !m->rom)
        return 1;
    delete[] m->rom;
    m->rom = nullptr;
    m->rom_length = 0;
    clear_save_ram(m);
    md_hard_reset(m);
    return 0;
}

int md_load_cart(md_machine* m, const uint8_t* data, int32_t size)
{
    if (size < 0 || size == INT32_MAX || (size > 0 && !data))
        return 0;
    const size_t n = (static_cast<size_t>(size) + 1) & ~static_cast<size_t>(1);
    // Zeros after the image, to a whole page: the bus reads 0 there too.
    const size_t capacity = (n + ROM_PAGE - 1) & ~(ROM_PAGE - 1);
    uint8_t* copy = nullptr;
    if (n) {
        copy = new (std::nothrow) uint8_t[capacity]();
        if (!copy)
            return 0;
        std::memcpy(copy, data, static_cast<size_t>(size));
        if (n > static_cast<size_t>(size))
            copy[size] = PAD_BYTE;
    }
    md_remove_cart(m);
    if (md_insert_cart(m, copy, static_cast<int32_t>(n)) != 0)
        delete[] copy;
    else
        m->rom_capacity = static_cast<int32_t>(std::min<size_t>(capacity, INT32_MAX));
    md_hard_reset(m);
    return 1;
}

int md_cart_name(const md_machine* m, char out[MD_CART_NAME_SIZE])
{
    if (!m->rom || m->rom_length <= 0)
        return 0;
    std::memset(out, 0, MD_CART_NAME_SIZE);
    for (uint32_t i = 0; i < MD_HEADER_NAME_LENGTH; ++i) {
        const int b = header_byte(m, MD_HEADER_NAME + i);
        out[i] = static_cast<char>(b < 0 ? ' ' : b);
    }
    for (int i = static_cast<int>(MD_HEADER_NAME_LENGTH) - 1; i >= 0 && out[i] == ' '; --i)
        out[i] = '\0';
    return 1;
}
