// What every instruction handler shares. The concern headers it gathers:
//     m68k_opcode_list.h    the opcode list entries, the sink, copies by
//                           register field, the table and its build
//     m68k_sizes.h          operand sizes, sign extension, the cycle charge
//     m68k_access.h         memory through the direct map and the bus,
//                           stack pushes and pops, the instruction stream
//     m68k_ea.h             registers named by opcode fields, effective
//                           addresses and their cycle costs
//     m68k_fast_operands.h  map-only operands for a handler's fast path
//     m68k_flags.h          lazy flags, their rules, the condition tests
// and here the handlers shared between families, the privilege test and the
// exception vectors raised by name.
//
// A handler takes no arguments and returns nothing. It is entered with pc at
// the word after the opcode, decodes register numbers from m68k_state.ir (a
// copy made for some opcodes has them compiled in), reads its extension
// words as it forms its operands, and charges its cycles with m68k_charge.
// A handler that raises an exception instead of completing returns at once
// and charges nothing of its own.
#pragma once

#include "m68k.h"
#include "m68k_opcode_list.h"
#include "m68k_sizes.h"
#include "m68k_access.h"
#include "m68k_ea.h"
#include "m68k_fast_operands.h"
#include "m68k_flags.h"

#include <cstdint>

// The handler of ILLEGAL, also every unassigned opcode's handler.
void m68k_op_illegal();

// LEA handlers that also serve MOVEA forms of the same effect and cost:
// LEA (An),Am = MOVEA.L An,Am; LEA abs.W,Am = MOVEA.W #imm,Am;
// LEA abs.L,Am = MOVEA.L #imm,Am.
void m68k_op_lea_ai();
void m68k_op_lea_aw();
void m68k_op_lea_al();

// Exception reports made inline by CHK and TRAPV: with reports on and a
// callback registered, halts, clears the run-to address and asks the
// debugger; returns 0 when the debugger cancels the exception, else 1.
int m68k_report_exception(uint32_t vector);

// The privilege test of the privileged forms: raises vector 8 in user mode.
// Returns 1 when the handler may go on.
inline int m68k_check_supervisor()
{
    if (m68k_state.flag_s)
        return 1;
    m68k_raise_exception(8);
    return 0;
}

// Exception vectors raised by name.
constexpr uint32_t M68K_VEC_ADDRESS_ERROR = 3;
constexpr uint32_t M68K_VEC_ILLEGAL = 4;
constexpr uint32_t M68K_VEC_ZERO_DIVIDE = 5;
constexpr uint32_t M68K_VEC_CHK = 6;
constexpr uint32_t M68K_VEC_TRAPV = 7;
constexpr uint32_t M68K_VEC_PRIVILEGE = 8;
constexpr uint32_t M68K_VEC_LINE_A = 10;
constexpr uint32_t M68K_VEC_LINE_F = 11;
constexpr uint32_t M68K_VEC_UNINITIALISED = 15;
constexpr uint32_t M68K_VEC_SPURIOUS = 24;
constexpr uint32_t M68K_VEC_AUTOVECTOR = 24;  // plus the level
constexpr uint32_t M68K_VEC_TRAP = 32;        // plus the trap number
