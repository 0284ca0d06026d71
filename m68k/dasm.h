// 68000 disassembler: one instruction at a 68000 address into one line of
// Motorola-syntax text, for the debugger's instruction history.
#pragma once

#include <cstdint>

// Longest text the disassembler writes, without the terminating NUL.
inline constexpr unsigned DASM_TEXT_MAX = 80;

// Reads one byte of 68000 memory at a 24-bit address, without any effect on
// the emulated machine (no address error, no watch point, no I/O port
// access). The machine provides it from cartridge, save RAM and work RAM and
// gives 0 for everything else.
typedef uint8_t (*dasm_read_fn)(uint32_t address);

// Installs the reader the disassembler fetches code through; null (the
// state at load time) makes every read give 0.
void dasm_set_read_hook(dasm_read_fn read_byte);

extern "C" {

// Writes the instruction at `address` into `text`, which must hold at least
// DASM_TEXT_MAX + 1 characters (null: no text), and returns its length in
// bytes (at least 2). May run on several threads at once: each call keeps
// its working state to itself.
uint32_t m68k_disassemble(char *text, uint32_t address);
}
