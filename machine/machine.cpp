// The machine object: construction, the power-on reset and the version
// register.
#include "m68k.h"
#include "md_machine.h"

#include <cstring>
#include <new>

md_machine* md_instance = nullptr;

namespace {

constexpr uint8_t RAM_POWER_ON = 0xFF;
constexpr uint32_t DAC_SILENT = 0x80;
constexpr uint32_t VERSION_FROM_HEADER = 0xFF0;
constexpr uint8_t VERSION_OVERSEAS = 0x80;
constexpr uint8_t VERSION_EUROPE = 0xC0;
constexpr uint32_t REGION_LETTERS = 3;

void reset_io(md_machine* m)
{
    for (int p = 0; p < MD_PAD_COUNT; ++p) {
        m->pad_state[p] = MD_PAD_RELEASED;
        m->pad_phase[p] = 0;
        m->pad_phase_timer[p] = 0;
        m->pad_th[p] = 0;
    }
    m->vdp_status_high = 0;
    m->vdp_status_low = 0;
    m->cmd_pending = 0;
    m->cmd_latch = 0;
    m->z80_overrun = 0;
    m->z80_running = 0;
    m->z80_bank = 0;
}

void reset_fm(md_machine* m)
{
    for (uint16_t& r : m->fm_shadow)
        r = MD_FM_NEVER_WRITTEN;
    m->fm_timer_count[0] = m->fm_timer_count[1] = 0;
    m->fm_status = 0;
    m->fm_address[0] = m->fm_address[1] = 0;
    m->dac_data = DAC_SILENT;
    m->dac_enable = 0;
}

void reset_timing(md_machine* m)
{
    m->line = 0;
    m->line_length = 0;
    m->line_start = 0;
    m->cycles_done = 0;
    m->hint_counter = 0;
    m->z80_irq_pending = 0;
}

}  // namespace

// The pointers are set to null before either early return, so a half-built machine can still go to
// md_destroy. The caller gets m back in each case; a null ram_block tells that construction
// stopped early, and md_hard_reset then does nothing.
md_machine* md_construct(md_machine* m)
{
    vdp_construct(&m->vdp);
    m->rom_length = 0;
    m->rom = nullptr;
    m->work_ram = nullptr;
    m->z80_ram = nullptr;
    m->ram_block = nullptr;
    m->save_ram = nullptr;
    m->save_ram_start = 0;
    m->save_ram_length = 0;
    std::memset(&m->z80, 0, sizeof m->z80);
    m->version_reg = MD_DEFAULT_VERSION;
    m->layer_mask = MD_ALL_LAYERS;
    m->render_mode = 0;
    md_install_disassembler_read();
    if (!m->vdp.ready)
        return m;
    m->vdp.machine = m;
    m->ram_block = new (std::nothrow) uint8_t[MD_RAM_BLOCK_SIZE];
    if (!m->ram_block)
        return m;
    std::memset(m->ram_block, 0, MD_RAM_BLOCK_SIZE);
    m->work_ram = m->ram_block;
    m->z80_ram = m->ram_block + MD_WORK_RAM_SIZE;
    z80_load_state(&m->z80);
    md_current.store(nullptr, std::memory_order_relaxed);
    z80_save_state(&m->z80);
    m68k_cpu_reset();
    md_z80_setup(m);
    md_hard_reset(m);
    return m;
}

// work_ram and z80_ram point into ram_block, so its one delete[] covers them. With ram_block null,
// a later md_hard_reset returns at once.
void md_destroy(md_machine* m)
{
    delete[] m->rom;
    delete[] m->save_ram;
    delete[] m->ram_block;
    m->rom = nullptr;
    m->save_ram = nullptr;
    m->ram_block = nullptr;
    m->work_ram = nullptr;
    m->z80_ram = nullptr;
    m->rom_length = 0;
    m->save_ram_length = 0;
    m->save_ram_start = 0;
    vdp_destroy(&m->vdp);
}

// version_reg, layer_mask and render_mode are not set here, so those choices outlast a reset.
void md_hard_reset(md_machine* m)
{
    if (!m->ram_block)
        return;
    // z80_reset_cpu is given no machine: the state is loaded into the core first and saved last,
    // so that m->z80 holds the reset result.
    z80_load_state(&m->z80);
    std::memset(m->work_ram, RAM_POWER_ON, MD_WORK_RAM_SIZE);
    // The cores find the bus through md_current, so it points at m before they are reset.
    md_current.store(m, std::memory_order_relaxed);
    std::memset(m->z80_ram, RAM_POWER_ON, MD_Z80_RAM_SIZE);
    m68k_cpu_reset();
    z80_reset_cpu();
    vdp_reset(&m->vdp);
    reset_io(m);
    reset_fm(m);
    reset_timing(m);
    md_current.store(nullptr, std::memory_order_relaxed);
    z80_save_state(&m->z80);
}

void md_swap_bytes(uint8_t* buffer, int32_t length)
{
    if (!buffer || length < 2)
        return;
    // A length of 5 gives 2 pairs: bytes 0 to 3 are swapped and byte 4 stays.
    const int32_t pairs = length >> 1;
    for (int32_t i = 0; i < pairs; ++i) {
        uint8_t t = buffer[2 * i];
        buffer[2 * i] = buffer[2 * i + 1];
        buffer[2 * i + 1] = t;
    }
}

uint8_t md_version_byte(md_machine* m)
{
    const uint32_t v = m->version_reg;
    // With bits 4 to 11 all set, the region comes from the cartridge and just the low four bits
    // are kept; another value is returned as its low byte. The default 0xFF1 gives 0x81 for U,
    // 0xC1 for E and 0x01 for J alone.
    if ((v & VERSION_FROM_HEADER) != VERSION_FROM_HEADER)
        return static_cast<uint8_t>(v);
    bool has_u = false, has_e = false, has_j = false;
    for (uint32_t i = 0; i < REGION_LETTERS; ++i) {
        const uint8_t c = md_read_byte(m, MD_HEADER_REGION + i);
        has_u |= c == 'U';
        has_e |= c == 'E';
        has_j |= c == 'J';
    }
    const uint8_t low = static_cast<uint8_t>(v & 15);
    // U wins over the other letters, and a header with none of the three counts as U. E wins over
    // J.
    if (has_u || (!has_j && !has_e))
        return VERSION_OVERSEAS + low;
    if (has_e)
        return VERSION_EUROPE + low;
    return low;
}
