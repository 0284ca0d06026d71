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

// The VDP data port read, which advances the VDP's access address; the
// opcode fetch uses it for words at 0xC00000-0xC00003.
uint16_t vdp_read_data(vdp_state* vdp);
// The VDP of a machine (the core does not know the machine's layout).
vdp_state* md_machine_vdp(md_machine* machine);
