// The console bus as the 68000 core sees it. The machine implements these
// functions; the core's tests link a flat test bus instead.
//
// Addresses reach these functions already masked to 24 bits. Values are
// big-endian. md_read_word and md_write_word raise the address error
// (m68k_raise_exception(3)) on an odd address and then still complete the
// access on the two bytes at that address.
#pragma once

#include <atomic>
#include <cstdint>

struct md_machine;
struct vdp_state;

// The machine whose bus the processors use; null outside resets and frames.
[[gnu::visibility("hidden")]] extern std::atomic<md_machine*> md_current;

// The byte map. The core calls these only with a non-null machine.
uint8_t md_read_byte(md_machine* machine, uint32_t address);
void md_write_byte(md_machine* machine, uint32_t address, uint8_t value);

// Word and long reads work on md_current and give 0 while it is null.
uint16_t md_read_word(uint32_t address);
uint32_t md_read_long(uint32_t address);

// The core calls this only with a non-null machine.
void md_write_word(md_machine* machine, uint32_t address, uint16_t value);

// The direct memory map: one entry per 64 KB page of the 24-bit space. A
// non-null entry is host memory holding the page as host-order 16-bit words
// (the console's byte at a is entry[(a & 0xFFFF) ^ 1]) that the core may
// read or write without a bus call, because the bus would do nothing else
// there: no log, no watch point, no side effect. Word accesses use it only at
// even addresses. Reads and writes have a map each; the core defines them,
// the bus fills them.
constexpr uint32_t M68K_MAP_PAGES = 256;
constexpr uint32_t M68K_MAP_PAGE_SHIFT = 16;
constexpr uint32_t M68K_MAP_OFFSET_MASK = 0xFFFF;
[[gnu::visibility("hidden")]] extern uint8_t* m68k_read_map[M68K_MAP_PAGES];
[[gnu::visibility("hidden")]] extern uint8_t* m68k_write_map[M68K_MAP_PAGES];

// Rebuilds both maps from md_current and what the bus must see; empties them
// while md_current is null. The bus calls it whenever either changes; the
// core calls it after every debugger callback, which may have set watch
// points.
void md_refresh_memory_map();

// The VDP data port read, which advances the VDP's access address; the
// opcode fetch uses it for words at 0xC00000-0xC00003.
uint16_t vdp_read_data(vdp_state* vdp);
// The VDP of a machine (the core does not know the machine's layout).
vdp_state* md_machine_vdp(md_machine* machine);
