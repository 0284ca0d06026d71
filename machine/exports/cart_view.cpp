#include "cart_view.h"

#include <atomic>
#include <new>
#include <thread>

namespace {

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
    const md_machine* m = md_instance;
    const uint8_t* work_ram = m ? m->work_ram : nullptr;
    const cart_reader reader;
    const cart_view& v = reader.view();
    return md_peek_byte_in(
        {v.rom, v.rom_length, v.save_ram, v.save_ram_start, v.save_ram_length, work_ram}, address);
}
