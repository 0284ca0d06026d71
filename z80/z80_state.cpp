// The live register set, the context exchange and the reset.
#include <cstdint>

#include "z80_core.h"

z80_live_state z80_live;
std::uint32_t z80_cycles_done = 0;

namespace {

// Stands in for a missing window so that a context loaded before its owner
// filled it in cannot make the core follow a null pointer.
std::uint8_t scratch_window[0x10000];

constexpr z80_mem_handler empty_mem_list[] = {{Z80_MEM_LIST_END, 0, nullptr, 0}};
constexpr z80_port_handler empty_port_list[] = {{Z80_PORT_LIST_END, 0, nullptr, 0}};

// The refresh register's value after a reset comes from this generator. Its
// seed is fixed, so a program run twice from process start sees the same
// sequence of values.
constexpr std::uint32_t R_SEED = 0x2F6E2B1Du;
std::uint32_t r_generator = R_SEED;

std::uint8_t next_random_r()
{
    // xorshift32: full period over the non-zero 32-bit states.
    r_generator ^= r_generator << 13;
    r_generator ^= r_generator >> 17;
    r_generator ^= r_generator << 5;
    return static_cast<std::uint8_t>(r_generator >> 24);
}

// The lowest address any record claims; records that claim nothing
// (low above high) are counted too, which only lowers the floor.
std::uint32_t list_floor(const z80_mem_handler* list)
{
    std::uint32_t floor = Z80_ADDRESS_SPACE;
    for (const z80_mem_handler* h = list; h->low != Z80_MEM_LIST_END; ++h)
        if (h->low < floor)
            floor = h->low;
    return floor;
}

void install_window_and_lists()
{
    z80_live.window = z80_live.base ? z80_live.base : scratch_window;
    z80_live.read_list = z80_live.mem_read ? z80_live.mem_read : empty_mem_list;
    z80_live.write_list = z80_live.mem_write ? z80_live.mem_write : empty_mem_list;
    z80_live.in_list = z80_live.port_read ? z80_live.port_read : empty_port_list;
    z80_live.out_list = z80_live.port_write ? z80_live.port_write : empty_port_list;
    z80_live.read_floor = list_floor(z80_live.read_list);
    z80_live.write_floor = list_floor(z80_live.write_list);
}

std::uint8_t flip_flop(std::uint32_t v) { return v ? 1 : 0; }

}  // namespace

void z80_reset_cpu()
{
    z80_build_flag_tables();
    z80_live_state& s = z80_live;
    s.pc = 0;
    s.sp = 0;
    s.af = s.bc = s.de = s.hl = 0;
    s.af_alt = s.bc_alt = s.de_alt = s.hl_alt = 0;
    s.ix = Z80_INDEX_RESET;
    s.iy = Z80_INDEX_RESET;
    s.i = 0;
    s.r = next_random_r();
    s.im = 0;
    s.iff1 = 0;
    s.iff2 = 0;
    s.halted = 0;
    s.irq_address = Z80_IRQ_ADDRESS;
    s.nmi_address = Z80_NMI_ADDRESS;
    install_window_and_lists();
}

void z80_save_state(z80_context* c)
{
    const z80_live_state& s = z80_live;
    c->base = s.base;
    c->mem_read = s.mem_read;
    c->mem_write = s.mem_write;
    c->port_read = s.port_read;
    c->port_write = s.port_write;
    c->iff1 = s.iff1;
    c->im = s.im;
    c->iff2 = s.iff2;
    c->halted = s.halted;
    c->af = s.af;
    c->bc = s.bc;
    c->de = s.de;
    c->hl = s.hl;
    c->af_alt = s.af_alt;
    c->bc_alt = s.bc_alt;
    c->de_alt = s.de_alt;
    c->hl_alt = s.hl_alt;
    c->ix = s.ix;
    c->iy = s.iy;
    c->sp = s.sp;
    c->pc = s.pc;
    c->nmi_address = s.nmi_address;
    c->irq_address = s.irq_address;
    c->i = s.i;
    c->r = s.r;
}

void z80_load_state(const z80_context* c)
{
    z80_live_state& s = z80_live;
    s.base = c->base;
    s.mem_read = c->mem_read;
    s.mem_write = c->mem_write;
    s.port_read = c->port_read;
    s.port_write = c->port_write;
    // The flip-flops and the halted flag are 0 or 1 whatever the caller
    // stored; an interrupt mode above 2 is taken as IM 2, as the chip has no
    // other.
    s.iff1 = flip_flop(c->iff1);
    s.im = static_cast<std::uint8_t>(c->im > 2 ? 2 : c->im);
    s.iff2 = flip_flop(c->iff2);
    s.halted = flip_flop(c->halted);
    s.af = c->af;
    s.bc = c->bc;
    s.de = c->de;
    s.hl = c->hl;
    s.af_alt = c->af_alt;
    s.bc_alt = c->bc_alt;
    s.de_alt = c->de_alt;
    s.hl_alt = c->hl_alt;
    s.ix = c->ix;
    s.iy = c->iy;
    s.sp = c->sp;
    s.pc = c->pc;
    s.nmi_address = c->nmi_address;
    s.irq_address = c->irq_address;
    s.i = c->i;
    s.r = c->r;
    install_window_and_lists();
}
