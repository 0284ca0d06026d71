// Z80 sound processor core: the public interface.
//
// The core keeps one live register set for the whole process. Whoever owns a
// Z80 (the console machine) keeps its state between runs in a z80_context,
// loads it with z80_load_state, runs it with z80_run_cycles, offers
// interrupts with z80_raise_irq and takes the state back with
// z80_save_state.
//
// Memory and ports are reached through four handler lists named by the
// context and through a 64 KB window (`base`) that stands for every address
// no handler claims and from which every instruction is fetched. The core
// never allocates, copies or frees a list or the window: they belong to
// whoever fills the context and must outlive its use by the core. A memory
// list is read when it is loaded (the lowest address it claims is noted
// then), so its records must not change until the next z80_load_state.
//
// All calls, and every handler the core calls, run on one thread.
//
// 64-bit hosts: the record layouts were laid out for 32-bit pointers (a
// 72-byte context, 16-byte memory records, 12-byte port records). Here every
// pointer field, and the `user` word of the handler records, is as wide as a
// host pointer, so the records are larger; the field order and the width of
// every non-pointer field are kept.
//
// Where this core knowingly differs from the chip (kept on purpose: the
// console machine and its timing are built around them):
//  - RETI (ED 4D, and ED 5D, 6D, 7D) is a plain RET; the flip-flops are not
//    touched.
//  - Accepting an interrupt clears IFF1 only; IFF2 keeps its value, so a
//    RETN at the end of the handler enables interrupts again.
//  - EI takes effect at once, with no one-instruction delay; interrupts are
//    offered only between runs anyway.
//  - IM 0 does not execute the byte on the data bus: it enters at
//    irq_address (0x38) like IM 1. Taking an interrupt charges no cycles.
//  - There is no non-maskable interrupt; nmi_address is only carried.
//  - DD/FD 64, 65, 6C and 6D copy the plain H or L into the index half
//    (the chip copies the index halves: DD 65 is LD IXH,IXL there).
//  - A DD or FD prefix before a byte without an indexed form charges no
//    cycles; the byte then runs as an unprefixed instruction.
//  - ED forms outside the implemented set (00-3F, 77, 7F, 80-9F, A4-A7,
//    AC-AF, B4-B7, BC-BF, C0-FF) do nothing and charge no cycles.
//  - DD CB / FD CB forms with a register operand (other than BIT) do nothing
//    and charge no cycles; their four bytes are skipped.
//  - R counts all eight bits (the chip keeps bit 7 and counts seven); LD A,R
//    gives R with bit 7 cleared. After a reset R comes from the core's own
//    generator with a fixed seed, so runs repeat.
//  - Bits 5 and 3 of F are set only by DAA (from its result); every other
//    operation clears or keeps them. The block instructions' flags, BIT's
//    P/V and the IN/OUT block flags follow this core's simpler rules, not
//    the chip's undocumented ones.
//  - LDIR and LDDR complete all their repetitions as one instruction,
//    whatever the budget; CPIR, CPDR, INIR, INDR, OTIR and OTDR stop between
//    repetitions when the budget is spent and resume in the next run.
//  - Port handlers see only the 8-bit port (C, or the immediate byte); the
//    chip also drives B or A on the high address lines. A read of a port no
//    record claims gives 0xFF.
//  - HALT, JR to itself and a JP back onto an LD SP,nn three bytes before it
//    end the run early; the cycles not spent are the caller's to carry.
#pragma once

#include <cstddef>
#include <cstdint>

struct z80_mem_handler;
struct z80_port_handler;

// A memory read handler returns the byte at `address` (a Z80 address,
// 0-0xFFFF). A write handler stores the low 8 bits of `value`.
using z80_mem_read_fn = std::uint8_t (*)(std::uint32_t address, const z80_mem_handler* record);
using z80_mem_write_fn = void (*)(std::uint32_t address, std::uint32_t value,
                                  const z80_mem_handler* record);

// A port handler gets the 8-bit port of the instruction widened to 16 bits
// (high byte 0). A write handler takes the low 8 bits of `value`.
using z80_port_read_fn = std::uint8_t (*)(std::uint16_t port, const z80_port_handler* record);
using z80_port_write_fn = void (*)(std::uint16_t port, std::uint32_t value,
                                   const z80_port_handler* record);

// The handler of a record: a read list's records hold a read function, a
// write list's records a write function. The core only ever calls the member
// that matches the list it scans.
union z80_mem_fn {
    z80_mem_read_fn read;
    z80_mem_write_fn write;
    constexpr z80_mem_fn() : read(nullptr) {}
    constexpr z80_mem_fn(std::nullptr_t) : read(nullptr) {}
    constexpr z80_mem_fn(z80_mem_read_fn f) : read(f) {}
    constexpr z80_mem_fn(z80_mem_write_fn f) : write(f) {}
};

union z80_port_fn {
    z80_port_read_fn read;
    z80_port_write_fn write;
    constexpr z80_port_fn() : read(nullptr) {}
    constexpr z80_port_fn(std::nullptr_t) : read(nullptr) {}
    constexpr z80_port_fn(z80_port_read_fn f) : read(f) {}
    constexpr z80_port_fn(z80_port_write_fn f) : write(f) {}
};

// One record of a memory list: claims low <= address <= high. A list is an
// array of records ended by a record whose low is Z80_MEM_LIST_END.
struct z80_mem_handler {
    std::uint32_t low;
    std::uint32_t high;
    z80_mem_fn handler;
    std::uintptr_t user;  // opaque to the core (32 bits on a 32-bit host)
};

// One record of a port list: claims low <= port <= high. A list ends with a
// record whose low is Z80_PORT_LIST_END.
struct z80_port_handler {
    std::uint16_t low;
    std::uint16_t high;
    z80_port_fn handler;
    std::uintptr_t user;  // opaque to the core (32 bits on a 32-bit host)
};

inline constexpr std::uint32_t Z80_MEM_LIST_END = 0xFFFFFFFFu;
inline constexpr std::uint16_t Z80_PORT_LIST_END = 0xFFFFu;

// The exchanged form of the Z80 state. Flip-flops and the halted flag are
// 0 or 1; im is 0, 1 or 2; sp and pc are Z80 addresses.
struct z80_context {
    std::uint8_t* base;  // the 64 KB window for Z80 addresses 0x0000-0xFFFF
    const z80_mem_handler* mem_read;
    const z80_mem_handler* mem_write;
    const z80_port_handler* port_read;
    const z80_port_handler* port_write;
    std::uint32_t iff1;
    std::uint32_t im;
    std::uint32_t iff2;
    std::uint32_t halted;
    std::uint16_t af, bc, de, hl;
    std::uint16_t af_alt, bc_alt, de_alt, hl_alt;
    std::uint16_t ix, iy;
    std::uint16_t sp;
    std::uint16_t pc;
    std::uint16_t nmi_address;  // 0x66; carried only, never jumped to
    std::uint16_t irq_address;  // 0x38, the target of IM 0 and IM 1
    std::uint8_t i;
    std::uint8_t r;
};

// Cycles run so far. The core adds to it and never clears it: the owner
// zeroes it before a run and reads it after. While an instruction runs it
// holds the cycles of the run's earlier instructions, so a handler can tell
// how far into the run it is called.
extern std::uint32_t z80_cycles_done;

// Resets the live registers (PC 0, SP 0, pairs 0, IX and IY 0xFFFF, I 0,
// R from the core's own seeded generator, IM 0, flip-flops 0, not halted).
// The window, the lists and z80_cycles_done are kept.
void z80_reset_cpu();

// Copies the live state into *context (every field of z80_context).
void z80_save_state(z80_context* context);

// Makes *context the live state; its window and lists take effect at once.
void z80_load_state(const z80_context* context);

// Runs whole instructions until `budget` cycles are spent (the last one
// always completes, so the run may go past the budget) or an idle pattern
// (HALT, JR to itself, a JP back onto an LD SP,nn) ends it early. A budget
// of 0 or less runs nothing. Adds the cycles run to z80_cycles_done.
void z80_run_cycles(std::int32_t budget);

// Offers a maskable interrupt with `byte` on the data bus (used in IM 2).
// Returns 0 when taken, -1 when refused because IFF1 is clear. Charges no
// cycles and runs no instruction.
int z80_raise_irq(std::uint8_t byte);

// Fills the flag tables; z80_reset_cpu calls it. Their contents never
// depend on any state.
void z80_build_flag_tables();
