// Working state and operations shared by the disassembler's engine and its
// instruction printers. Not part of the exported interface.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dasm.h"

// Every text buffer holds the longest text and its NUL; the formatter never
// writes past it.
inline constexpr std::size_t DASM_BUFFER_SIZE = DASM_TEXT_MAX + 1;

// Operand sizes for the effective-address and immediate texts.
inline constexpr unsigned DASM_SIZE_BYTE = 0;
inline constexpr unsigned DASM_SIZE_WORD = 1;
inline constexpr unsigned DASM_SIZE_LONG = 2;

// Effective-address mode bits of an entry's ea_mask.
inline constexpr uint32_t DASM_EA_DN = 0x800;
inline constexpr uint32_t DASM_EA_AN = 0x400;
inline constexpr uint32_t DASM_EA_AI = 0x200;
inline constexpr uint32_t DASM_EA_PI = 0x100;
inline constexpr uint32_t DASM_EA_PD = 0x080;
inline constexpr uint32_t DASM_EA_DI = 0x040;
inline constexpr uint32_t DASM_EA_IX = 0x020;
inline constexpr uint32_t DASM_EA_AW = 0x010;
inline constexpr uint32_t DASM_EA_AL = 0x008;
inline constexpr uint32_t DASM_EA_IMM = 0x004;
inline constexpr uint32_t DASM_EA_PCDI = 0x002;
inline constexpr uint32_t DASM_EA_PCIX = 0x001;

// Data alterable modes: what a MOVE destination must be.
inline constexpr uint32_t DASM_MOVE_DESTINATION_MASK = 0xBF8;

// The working state of one call: every call has its own, so that calls on
// several threads never share a text or an address.
struct dasm_state {
    uint32_t pc;  // address of the next word to read; every read advances it; never masked
    uint32_t ir;  // the opcode word being disassembled
    char text[DASM_BUFFER_SIZE];
    char comment[DASM_BUFFER_SIZE];  // follows the text; only a d16(PC) operand writes it
    // Each number text has a buffer of its own, valid until the same
    // operation runs again.
    char hex8[DASM_BUFFER_SIZE];
    char hex16[DASM_BUFFER_SIZE];
    char hex32[DASM_BUFFER_SIZE];
    char immediate[DASM_BUFFER_SIZE];
    char signed_immediate[DASM_BUFFER_SIZE];
    // Two operand texts of one instruction (a MOVE's source and
    // destination) must both survive until the printer uses them.
    char ea[2][DASM_BUFFER_SIZE];
    unsigned ea_current;
};

using dasm_printer = void (*)(dasm_state &d);

struct dasm_entry {
    dasm_printer printer;
    uint32_t mask;
    uint32_t match;
    uint32_t ea_mask;  // 0: any effective address
};

// The decoding list, ended by a record whose printer is null.
extern dasm_entry dasm_entry_list[];

// The three MOVE printers, whose entries also test the destination.
extern const dasm_printer dasm_move_printers[3];

void dasm_print_illegal(dasm_state &d);

// Bounded text writing: at most size - 1 characters and the NUL, always
// terminated. dasm_append continues after the text already in the buffer.
[[gnu::format(printf, 3, 4)]] void dasm_format(char *buffer, std::size_t size, const char *format, ...);
[[gnu::format(printf, 3, 4)]] void dasm_append(char *buffer, std::size_t size, const char *format, ...);

uint16_t dasm_read_word(dasm_state &d);
uint32_t dasm_read_long(dasm_state &d);
uint8_t dasm_read_imm_byte(dasm_state &d);

const char *dasm_signed_hex_8(dasm_state &d, uint32_t value);
const char *dasm_signed_hex_16(dasm_state &d, uint32_t value);
const char *dasm_signed_hex_32(dasm_state &d, uint32_t value);
const char *dasm_imm_text(dasm_state &d, unsigned size);
const char *dasm_ea_text(dasm_state &d, uint32_t code, unsigned size);

bool dasm_valid_ea(uint32_t ea_mask, uint32_t code);
void dasm_build_table();
dasm_printer dasm_lookup(uint32_t opcode);
