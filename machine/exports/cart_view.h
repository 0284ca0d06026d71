// The cartridge as the exports that take no lock see it (the cartridge
// reads, their patches and the disassembler's read). LoadROM replaces the
// image while such a read may be copying from it on another thread, so the
// readers go through a published view, and an image that a load replaced is
// freed only once no reader that could hold it is still inside.
#pragma once

#include "md_machine.h"

#include <cstdint>

struct cart_view {
    uint8_t* rom;  // host order; null without a cartridge
    int32_t rom_length;
    const uint8_t* save_ram;  // null when there is none
    uint32_t save_ram_start;
    uint32_t save_ram_length;
};

// A reader's hold of the current view; it never waits for a frame or a load.
class cart_reader {
public:
    cart_reader();
    ~cart_reader();
    cart_reader(const cart_reader&) = delete;
    cart_reader& operator=(const cart_reader&) = delete;
    const cart_view& view() const { return *view_; }

private:
    uint32_t side_;
    const cart_view* view_;
};

// Storage for the next view, taken before a load so that the publish
// cannot fail; null without memory.
cart_view* cart_view_alloc();
void cart_view_free(cart_view* view);
// Under frame_lock, after the machine took a new cartridge: publishes it in
// `next`, waits until no reader holds the view before, then frees that view
// with the image and save RAM the load took away from the machine.
void cart_publish(cart_view* next, const md_machine* m, uint8_t* old_rom, uint8_t* old_save_ram);
// Library unload: drops the published view (no reader is left).
void cart_view_release();
// The disassembler's read through the view: cartridge, save RAM and work
// RAM as the 68000 sees them, 0 elsewhere, without any effect on the machine.
uint8_t cart_peek_byte(uint32_t address);
