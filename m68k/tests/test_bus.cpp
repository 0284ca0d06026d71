#include "test_bus.h"

#include "m68k.h"
#include "m68k_bus.h"

#include <algorithm>
#include <cstring>
#include <fstream>

struct md_machine {
    uint8_t* memory;
};
struct vdp_state {
    std::vector<uint16_t> words;
    uint32_t reads = 0;
};

std::atomic<md_machine*> md_current{nullptr};

namespace {

constexpr uint32_t ADDRESS_MASK = TEST_BUS_SIZE - 1;
constexpr uint32_t VDP_DATA_PORT = 0xC00000;
constexpr uint32_t VDP_DATA_PORT_MASK = 0xFFFFFC;

// The memory is a fixed static array of host-order words (the byte at a is
// memory[a ^ 1]), the layout of the core's direct map: while nothing is
// logged, every page but the VDP port's is mapped and the core reaches it
// without a call. A guard follows the last page, so that a map access that
// runs over its end stays in the array and reads the guard's pattern.
constexpr uint32_t HOST_GUARD = 64;
alignas(64) uint8_t memory[TEST_BUS_SIZE + HOST_GUARD];
constexpr uint32_t VDP_PAGE = VDP_DATA_PORT >> M68K_MAP_PAGE_SHIFT;

// The mirrors: the pages from 0xE00000 up all hold the work-RAM page's bytes.
constexpr uint32_t MIRROR_START = 0xE00000;
constexpr uint32_t WORK_RAM_PAGE = 0xFF0000;
constexpr uint8_t UNREACHED = 0xA5;
bool mirrors = false;
// Pages the bus does not write, as it does not write cartridge ROM.
bool read_only[M68K_MAP_PAGES];
md_machine test_machine{memory};

md_machine& machine() { return test_machine; }

vdp_state vdp;
bool logging = false;
uint32_t address_errors = 0;
std::vector<bus_access> access_log;

// Out of line, so that the accesses without logging stay a few instructions
// and need no stack frame. Returns the value, so that reads can tail-call it.
[[gnu::noinline]] uint32_t append_log(bus_access_kind kind, uint32_t address, uint32_t value)
{
    access_log.push_back({kind, address, value});
    return value;
}

// The value is an argument, so it is computed before the flag is tested: a port read advances the
// queue whether or not logging is on.
inline uint32_t logged(bus_access_kind kind, uint32_t address, uint32_t value)
{
    return __builtin_expect(logging, false) ? append_log(kind, address, value) : value;
}

inline uint32_t host_address(uint32_t a)
{
    a &= ADDRESS_MASK;
    if (__builtin_expect(mirrors, false) && a >= MIRROR_START)
        a |= WORK_RAM_PAGE;
    return a;
}

inline uint8_t& cell(uint32_t a) { return memory[host_address(a) ^ 1]; }
inline uint8_t byte_at(uint32_t a) { return cell(a); }
inline void store(uint32_t a, uint8_t value)
{
    if (!read_only[(a >> M68K_MAP_PAGE_SHIFT) & (M68K_MAP_PAGES - 1)]) [[likely]]
        cell(a) = value;
}

uint16_t vdp_word()
{
    uint16_t w = 0;
    // With two words queued, reads 0, 1 and 2 take indexes 0, 1 and 1. An empty list gives 0, and
    // the test keeps size() - 1 from wrapping; the read is counted either way.
    if (!vdp.words.empty())
        w = vdp.words[std::min<size_t>(vdp.reads, vdp.words.size() - 1)];
    ++vdp.reads;
    return w;
}

[[gnu::noinline]] uint16_t vdp_port_word(uint32_t address)
{
    return static_cast<uint16_t>(logged(bus_access_kind::vdp_read, address, vdp_word()));
}

void raise_address_error()
{
    ++address_errors;
    m68k_raise_exception(3);
}

inline uint16_t read_word_at(uint32_t address)
{
    // The mask clears the low two bits and the top byte, so 0xC00000 to 0xC00003 hit the port, and
    // so does 0xFFC00002.
    if ((address & VDP_DATA_PORT_MASK) == VDP_DATA_PORT)
        return vdp_port_word(address);
    // Two byte reads instead of one 16-bit load let odd addresses work: 0x1001 takes its high byte
    // there and its low byte at 0x1002. At 0xFFFFFF the low byte wraps to address 0.
    const uint32_t v = (static_cast<uint32_t>(byte_at(address)) << 8) | byte_at(address + 1);
    return static_cast<uint16_t>(logged(bus_access_kind::read_word, address, v));
}

// The log entry is made after the store: nothing the log keeps depends on
// the order, and the store then needs no stack frame.
inline void write_word_at(uint32_t address, uint16_t value)
{
    store(address, static_cast<uint8_t>(value >> 8));
    store(address + 1, static_cast<uint8_t>(value));
    logged(bus_access_kind::write_word, address, value);
}

// The odd-address word accesses: the address error, then the access all the same.
[[gnu::noinline]] uint16_t read_odd_word(uint32_t address)
{
    raise_address_error();
    return read_word_at(address);
}

[[gnu::noinline]] void write_odd_word(uint32_t address, uint16_t value)
{
    raise_address_error();
    write_word_at(address, value);
}

}  // namespace

uint8_t md_read_byte(md_machine*, uint32_t address)
{
    return static_cast<uint8_t>(logged(bus_access_kind::read_byte, address, byte_at(address)));
}

void md_write_byte(md_machine*, uint32_t address, uint8_t value)
{
    store(address, value);
    logged(bus_access_kind::write_byte, address, value);
}

uint16_t md_read_word(uint32_t address)
{
    // This test comes before the odd-address one, so a detached read gives 0 without an address
    // error or a log entry.
    if (!md_current.load(std::memory_order_relaxed))
        return 0;
    if (address & 1)
        return read_odd_word(address);
    return read_word_at(address);
}

uint32_t md_read_long(uint32_t address)
{
    // Read in its own statement because the operands of | have no fixed order. The order shows in
    // the log and at the port, where a long read at 0xC00000 takes two queued words, the first as
    // the high half. An odd address raises two address errors, one per word.
    uint32_t high = md_read_word(address);
    return (high << 16) | md_read_word(address + 2);
}

void md_write_word(md_machine*, uint32_t address, uint16_t value)
{
    if (address & 1)
        return write_odd_word(address, value);
    write_word_at(address, value);
}

uint16_t vdp_read_data(vdp_state*)
{
    return static_cast<uint16_t>(logged(bus_access_kind::vdp_read, VDP_DATA_PORT, vdp_word()));
}

vdp_state* md_machine_vdp(md_machine*) { return &vdp; }

void md_refresh_memory_map()
{
    const bool direct = md_current.load(std::memory_order_relaxed) && !logging;
    for (uint32_t page = 0; page < M68K_MAP_PAGES; ++page) {
        const uint32_t start = page << M68K_MAP_PAGE_SHIFT;
        uint8_t* p = direct && page != VDP_PAGE ? memory + host_address(start) : nullptr;
        m68k_read_map[page] = p;
        m68k_write_map[page] = read_only[page] ? nullptr : p;
    }
}

void test_bus_attach()
{
    md_current.store(&machine(), std::memory_order_relaxed);
    md_refresh_memory_map();
}
void test_bus_detach()
{
    md_current.store(nullptr, std::memory_order_relaxed);
    md_refresh_memory_map();
}

void test_bus_clear()
{
    mirrors = false;
    std::fill(std::begin(read_only), std::end(read_only), false);
    std::memset(memory, 0, TEST_BUS_SIZE);
    std::memset(memory + TEST_BUS_SIZE, UNREACHED, HOST_GUARD);
    md_refresh_memory_map();
    access_log.clear();
    address_errors = 0;
    vdp = vdp_state{};
}

void test_bus_set_mirrors(bool on)
{
    mirrors = on;
    if (on)
        std::memset(memory + MIRROR_START, UNREACHED, WORK_RAM_PAGE - MIRROR_START);
    md_refresh_memory_map();
}

void test_bus_set_read_only(uint32_t first_page, uint32_t end_page)
{
    for (uint32_t page = first_page; page < end_page && page < M68K_MAP_PAGES; ++page)
        read_only[page] = true;
    md_refresh_memory_map();
}

uint8_t* test_bus_memory() { return memory; }

void test_bus_poke8(uint32_t address, uint8_t value) { cell(address) = value; }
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
    // Checked before the first store, so a refused file leaves memory as it was. An accepted one
    // overwrites just its own length, and an empty file counts as a success.
    if (data.size() > TEST_BUS_SIZE)
        return 0;
    for (size_t i = 0; i < data.size(); ++i)
        memory[i ^ 1] = static_cast<uint8_t>(data[i]);
    return 1;
}

uint32_t test_bus_address_errors() { return address_errors; }
void test_bus_clear_address_errors() { address_errors = 0; }

void test_bus_set_logging(bool on)
{
    logging = on;
    md_refresh_memory_map();
}
// This is the live log, not a copy: further logged accesses grow it and can invalidate iterators
// into it.
const std::vector<bus_access>& test_bus_log() { return access_log; }
void test_bus_clear_log() { access_log.clear(); }

void test_bus_set_vdp_words(const std::vector<uint16_t>& words)
{
    vdp.words = words;
    vdp.reads = 0;
}
uint32_t test_bus_vdp_reads() { return vdp.reads; }
