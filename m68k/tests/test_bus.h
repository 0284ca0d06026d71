// A flat 16 MB bus for the 68000 core's tests: it implements the functions of
// m68k_bus.h on plain memory, raises the address error on odd word accesses as
// the console bus does, and can log every access. Two parts of the console's
// map can be turned on: the work-RAM mirrors and read-only pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t TEST_BUS_SIZE = 0x1000000;

enum class bus_access_kind : uint8_t { read_byte, write_byte, read_word, write_word, vdp_read };

struct bus_access {
    bus_access_kind kind;
    uint32_t address;
    uint32_t value;
    bool operator==(const bus_access&) const = default;
};

// md_current = the test machine (attach) or null (detach).
void test_bus_attach();
void test_bus_detach();
// Zeroes all memory, clears the log and the VDP fake, and turns the
// mirrors and the read-only pages off.
void test_bus_clear();

// The work-RAM mirrors, as on the console: while on, every 64 KB page from
// 0xE00000 up is the page at 0xFF0000, on the bus and in the direct map.
// The host bytes after that page's end are then no page's, and those of
// the pages 0xE0-0xFE hold a pattern no address reaches, so an access that
// runs over a page end in host memory reads and writes the wrong bytes.
// Turn them on before the code and data are written.
void test_bus_set_mirrors(bool on);
// Makes the 64 KB pages first_page to end_page - 1 read-only, as cartridge
// ROM is: the bus ignores writes there and only the read map holds them.
// The pokes still write them.
void test_bus_set_read_only(uint32_t first_page, uint32_t end_page);

// The 16 MB as host-order words: the byte at address a is test_bus_memory()[a ^ 1]
// (with the mirrors on, for a below 0xE00000 or at 0xFF0000 and up).
uint8_t* test_bus_memory();
void test_bus_poke8(uint32_t address, uint8_t value);
void test_bus_poke16(uint32_t address, uint16_t value);
void test_bus_poke32(uint32_t address, uint32_t value);
uint8_t test_bus_peek8(uint32_t address);
uint16_t test_bus_peek16(uint32_t address);
uint32_t test_bus_peek32(uint32_t address);
// Big-endian words from address on.
void test_bus_load_words(uint32_t address, const std::vector<uint16_t>& words);
// A raw image at address 0; 0 when the file cannot be read or does not fit.
int test_bus_load_file(const std::string& path);

// How many address errors the word accesses raised since the last clear.
uint32_t test_bus_address_errors();
void test_bus_clear_address_errors();

void test_bus_set_logging(bool on);
const std::vector<bus_access>& test_bus_log();
void test_bus_clear_log();

// The VDP data port fake: every read returns the next of these words (the
// last one repeats) and counts.
void test_bus_set_vdp_words(const std::vector<uint16_t>& words);
uint32_t test_bus_vdp_reads();
