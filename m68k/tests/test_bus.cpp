#include "test_bus.h"

#include "m68k.h"
#include "m68k_bus.h"

#include <algorithm>
#include <cstring>
#include <fstream>

struct md_machine {
    std::vector<uint8_t> memory;
};
struct vdp_state {
    std::vector<uint16_t> words;
    uint32_t reads = 0;
};

std::atomic<md_machine*> md_current{nullptr};

namespace {

constexpr uint32_t ADDRESS_MASK = TEST_BUS_SIZE - 1;

md_machine test_machine{std::vector<uint8_t>(TEST_BUS_SIZE)};
// The memory, reached without a call on every access.
uint8_t* const memory = test_machine.memory.data();

md_machine& machine() { return test_machine; }

vdp_state vdp;
bool logging = false;
uint32_t address_errors = 0;
std::vector<bus_access> access_log;

void log(bus_access_kind kind, uint32_t address, uint32_t value)
{
    if (logging)
        access_log.push_back({kind, address, value});
}

uint8_t byte_at(uint32_t a) { return memory[a & ADDRESS_MASK]; }

uint16_t vdp_word()
{
    uint16_t w = 0;
    if (!vdp.words.empty())
        w = vdp.words[std::min<size_t>(vdp.reads, vdp.words.size() - 1)];
    ++vdp.reads;
    return w;
}

}  // namespace

uint8_t md_read_byte(md_machine*, uint32_t address)
{
    uint8_t v = memory[address & ADDRESS_MASK];
    log(bus_access_kind::read_byte, address, v);
    return v;
}

void md_write_byte(md_machine*, uint32_t address, uint8_t value)
{
    log(bus_access_kind::write_byte, address, value);
    memory[address & ADDRESS_MASK] = value;
}

uint16_t md_read_word(uint32_t address)
{
    if (!md_current.load(std::memory_order_relaxed))
        return 0;
    if (address & 1) {
        ++address_errors;
        m68k_raise_exception(3);
    }
    uint16_t v;
    if ((address & 0xFFFFFC) == 0xC00000) {
        v = vdp_word();
        log(bus_access_kind::vdp_read, address, v);
        return v;
    }
    v = static_cast<uint16_t>((byte_at(address) << 8) | byte_at(address + 1));
    log(bus_access_kind::read_word, address, v);
    return v;
}

uint32_t md_read_long(uint32_t address)
{
    uint32_t high = md_read_word(address);
    return (high << 16) | md_read_word(address + 2);
}

void md_write_word(md_machine*, uint32_t address, uint16_t value)
{
    if (address & 1) {
        ++address_errors;
        m68k_raise_exception(3);
    }
    log(bus_access_kind::write_word, address, value);
    memory[address & ADDRESS_MASK] = static_cast<uint8_t>(value >> 8);
    memory[(address + 1) & ADDRESS_MASK] = static_cast<uint8_t>(value);
}

uint16_t vdp_read_data(vdp_state* v)
{
    (void)v;
    uint16_t w = vdp_word();
    log(bus_access_kind::vdp_read, 0xC00000, w);
    return w;
}

vdp_state* md_machine_vdp(md_machine*) { return &vdp; }

void test_bus_attach() { md_current.store(&machine(), std::memory_order_relaxed); }
void test_bus_detach() { md_current.store(nullptr, std::memory_order_relaxed); }

void test_bus_clear()
{
    std::fill(machine().memory.begin(), machine().memory.end(), 0);
    access_log.clear();
    address_errors = 0;
    vdp = vdp_state{};
}

uint8_t* test_bus_memory() { return machine().memory.data(); }

void test_bus_poke8(uint32_t address, uint8_t value) { machine().memory[address & ADDRESS_MASK] = value; }
void test_bus_poke16(uint32_t address, uint16_t value)
{
    test_bus_poke8(address, static_cast<uint8_t>(value >> 8));
    test_bus_poke8(address + 1, static_cast<uint8_t>(value));
}
void test_bus_poke32(uint32_t address, uint32_t value)
{
    test_bus_poke16(address, static_cast<uint16_t>(value >> 16));
    test_bus_poke16(address + 2, static_cast<uint16_t>(value));
}
uint8_t test_bus_peek8(uint32_t address) { return byte_at(address); }
uint16_t test_bus_peek16(uint32_t address)
{
    return static_cast<uint16_t>((byte_at(address) << 8) | byte_at(address + 1));
}
uint32_t test_bus_peek32(uint32_t address)
{
    return (static_cast<uint32_t>(test_bus_peek16(address)) << 16) | test_bus_peek16(address + 2);
}

void test_bus_load_words(uint32_t address, const std::vector<uint16_t>& words)
{
    for (uint16_t w : words) {
        test_bus_poke16(address, w);
        address += 2;
    }
}

int test_bus_load_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return 0;
    std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.size() > TEST_BUS_SIZE)
        return 0;
    std::memcpy(machine().memory.data(), data.data(), data.size());
    return 1;
}

uint32_t test_bus_address_errors() { return address_errors; }
void test_bus_clear_address_errors() { address_errors = 0; }

void test_bus_set_logging(bool on) { logging = on; }
const std::vector<bus_access>& test_bus_log() { return access_log; }
void test_bus_clear_log() { access_log.clear(); }

void test_bus_set_vdp_words(const std::vector<uint16_t>& words)
{
    vdp.words = words;
    vdp.reads = 0;
}
uint32_t test_bus_vdp_reads() { return vdp.reads; }
