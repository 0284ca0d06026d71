#include "cart_view.h"

#include <atomic>
#include <new>
#include <thread>

namespace {

constexpr uint32_t ADDRESS_MASK = 0xFFFFFF;
constexpr uint32_t WORK_RAM_START = 0xE00000;
constexpr uint32_t WORK_RAM_MASK = 0xFFFF;

const cart_view no_cartridge{nullptr, 0, nullptr, 0, 0};

std::atomic<const cart_view*> current{&no_cartridge};
// Readers count themselves on the side of the phase they entered in. A load
// publishes first, then moves the phase on and waits for the side it left:
// a reader counted there may hold the old view; one that enters later
// counts on the other side and finds the new one.
std::atomic<uint32_t> phase{0};
std::atomic<int32_t> readers[2];

}  // namespace

cart_reader::cart_reader()
{
    for (;;) {
        side_ = phase.load() & 1;
        readers[side_].fetch_add(1);
        if ((phase.load() & 1) == side_)
            break;
        readers[side_].fetch_sub(1);  // the phase moved on meanwhile: count again
    }
    view_ = current.load();
}

cart_reader::~cart_reader() { readers[side_].fetch_sub(1); }

cart_view* cart_view_alloc() { return new (std::nothrow) cart_view{no_cartridge}; }

void cart_view_free(cart_view* view) { delete view; }

void cart_publish(cart_view* next, const md_machine* m, uint8_t* old_rom, uint8_t* old_save_ram)
{
    *next = cart_view{m->rom, m->rom_length, m->save_ram, m->save_ram_start, m->save_ram_length};
    const cart_view* old = current.exchange(next);
    const uint32_t left = phase.fetch_add(1) & 1;
    while (readers[left].load() != 0)
        std::this_thread::yield();
    delete[] old_rom;
    delete[] old_save_ram;
    if (old != &no_cartridge)
        delete old;
}

void cart_view_release()
{
    const cart_view* old = current.exchange(&no_cartridge);
    if (old != &no_cartridge)
        delete old;
}

uint8_t cart_peek_byte(uint32_t address)
{
    const uint32_t a = address & ADDRESS_MASK;
    if (a < MD_CART_SPACE_END) {
        const cart_reader reader;
        const cart_view& v = reader.view();
        if (v.save_ram && a - v.save_ram_start < v.save_ram_length)
            return v.save_ram[(a ^ 1) - v.save_ram_start];
        if (v.rom && (a ^ 1) < static_cast<uint32_t>(v.rom_length))
            return v.rom[a ^ 1];
        return 0;
    }
    const md_machine* m = md_instance;
    if (a >= WORK_RAM_START && m && m->work_ram)
        return m->work_ram[(a ^ 1) & WORK_RAM_MASK];
    return 0;
}
