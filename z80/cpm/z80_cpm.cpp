// z80_cpm: runs a CP/M-style .com program on the Z80 core.
//
//   z80_cpm FILE.com [--max-cycles N]
//
// Flat 64 KB memory: the program at 0x0100, a HALT at 0x0000 (so a jump to
// 0 ends the run), a JP to a small BDOS stub at 0x0005 whose target word at
// 0x0006 is the top of the program's memory, as CP/M programs expect. The
// stub serves function 2 (print the character in E) and function 9 (print
// the '$'-terminated string at DE) by writing each character to a port,
// whose handler copies it to standard output.
//
// Nothing here raises an interrupt, so a program that halts anywhere but
// 0x0000, or jumps to itself, can never go on: the run ends at once with a
// message instead of spinning to the cycle limit.
//
// Exit codes: 0 the program jumped to 0x0000, 1 bad arguments, an
// unreadable program or standard output that cannot be written, 2 the
// program cannot end (the cycle limit passed first, or it halted or jumps to
// itself).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fileio.h"
#include "number_option.h"
#include "standard_output.h"
#include "z80.h"

namespace {

constexpr std::uint16_t LOAD_ADDRESS = 0x0100;
constexpr std::uint16_t BDOS_ENTRY = 0x0005;
constexpr std::uint16_t BDOS_STUB = 0xFF00;
constexpr std::uint16_t STACK_TOP = BDOS_STUB;
constexpr std::size_t MAX_PROGRAM = BDOS_STUB - LOAD_ADDRESS - 0x100;  // leaves room for a stack
constexpr std::uint8_t OPCODE_HALT = 0x76;
constexpr std::uint8_t OPCODE_JP = 0xC3;
constexpr std::uint8_t OPCODE_JR = 0x18;
constexpr std::uint8_t JR_TO_ITSELF = 0xFE;  // displacement -2
constexpr std::uint8_t OUTPUT_PORT = 0x00;
constexpr std::uint64_t DEFAULT_MAX_CYCLES = 100'000'000'000ull;
constexpr std::int32_t SLICE_CYCLES = 1 << 20;

// The BDOS stub, at BDOS_STUB.
constexpr std::uint8_t bdos_stub[] = {
    0x79,               // ld a,c
    0xFE, 0x02,         // cp 2
    0x28, 0x05,         // jr z,print_char
    0xFE, 0x09,         // cp 9
    0x28, 0x05,         // jr z,print_string
    0xC9,               // ret
    0x7B,               // print_char: ld a,e
    0xD3, OUTPUT_PORT,  // out (port),a
    0xC9,               // ret
    0x1A,               // print_string: ld a,(de)
    0xFE, '$',          // cp '$'
    0xC8,               // ret z
    0xD3, OUTPUT_PORT,  // out (port),a
    0x13,               // inc de
    0x18, 0xF7,         // jr print_string
};

std::uint8_t memory[0x10000];

void print_port(std::uint16_t, std::uint32_t value, const z80_port_handler*)
{
    std::fputc(static_cast<int>(value & 0xFF), stdout);
}

const z80_mem_handler flat_memory[] = {{Z80_MEM_LIST_END, 0, nullptr, 0}};
const z80_port_handler no_ports[] = {{Z80_PORT_LIST_END, 0, nullptr, 0}};
const z80_port_handler output_ports[] = {{OUTPUT_PORT, OUTPUT_PORT, print_port, 0},
                                         {Z80_PORT_LIST_END, 0, nullptr, 0}};

int usage()
{
    std::fprintf(stderr, "usage: z80_cpm FILE.com [--max-cycles N]\n");
    return 1;
}

bool parse_cycles(const char* text, std::uint64_t& out)
{
    std::uint64_t cycles = 0;
    if (!fileio::parse_number(text, UINT64_MAX, cycles) || cycles == 0)
        return false;
    out = cycles;
    return true;
}

bool load_program(const char* path)
{
    std::vector<std::uint8_t> program;
    const fileio::result read = fileio::read_file(path, MAX_PROGRAM, program);
    if (!read) {
        std::fprintf(stderr, "z80_cpm: %s\n", read.message.c_str());
        return false;
    }
    // An empty program has no bytes to copy, nor a pointer to copy them from.
    std::copy(program.begin(), program.end(), memory + LOAD_ADDRESS);
    return true;
}

void set_up_page_zero()
{
    memory[0x0000] = OPCODE_HALT;
    memory[BDOS_ENTRY] = OPCODE_JP;
    memory[BDOS_ENTRY + 1] = BDOS_STUB & 0xFF;
    memory[BDOS_ENTRY + 2] = BDOS_STUB >> 8;
    std::memcpy(memory + BDOS_STUB, bdos_stub, sizeof bdos_stub);
}

void start_cpu()
{
    z80_context context{};
    context.base = memory;
    context.mem_read = flat_memory;
    context.mem_write = flat_memory;
    context.port_read = no_ports;
    context.port_write = output_ports;
    z80_load_state(&context);
    z80_reset_cpu();
    z80_save_state(&context);
    // A RET from the program's top level returns to 0x0000.
    context.sp = STACK_TOP - 2;
    memory[context.sp] = 0;
    memory[context.sp + 1] = 0;
    context.pc = LOAD_ADDRESS;
    z80_load_state(&context);
}

z80_context current_state()
{
    z80_context context{};
    z80_save_state(&context);
    return context;
}

bool program_ended(const z80_context& context) { return context.pc == 0 && context.halted; }

bool jumps_to_itself(std::uint16_t pc)
{
    const std::uint8_t* at = memory + pc;
    if (at[0] == OPCODE_JR && memory[std::uint16_t(pc + 1)] == JR_TO_ITSELF)
        return true;
    return at[0] == OPCODE_JP &&
           (memory[std::uint16_t(pc + 1)] | memory[std::uint16_t(pc + 2)] << 8) == pc;
}

// True, after a message, when the program can never reach its end.
bool program_stuck(const z80_context& context)
{
    const bool halted = context.halted != 0;
    if (!halted && !jumps_to_itself(context.pc))
        return false;
    fileio::finish_standard_output("z80_cpm");
    if (halted) {
        std::fprintf(
            stderr,
            "z80_cpm: the program halted at 0x%04X with interrupts %s; nothing raises one here\n",
            context.pc, context.iff1 ? "on" : "off");
        return true;
    }
    std::fprintf(stderr, "z80_cpm: the program jumps to itself at 0x%04X\n", context.pc);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* path = nullptr;
    std::uint64_t max_cycles = DEFAULT_MAX_CYCLES;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--max-cycles") {
            if (i + 1 >= argc || !parse_cycles(argv[i + 1], max_cycles))
                return usage();
            ++i;
        } else if (!path && !arg.starts_with("--")) {
            path = argv[i];
        } else {
            return usage();
        }
    }
    if (!path)
        return usage();
    if (!load_program(path))
        return 1;
    set_up_page_zero();
    start_cpu();

    std::uint64_t total = 0;
    for (z80_context state = current_state(); !program_ended(state); state = current_state()) {
        // Output that cannot be written ends the run: the program ran for it.
        if (!fileio::standard_output_ok())
            break;
        if (program_stuck(state))
            return 2;
        if (total >= max_cycles) {
            fileio::finish_standard_output("z80_cpm");
            std::fprintf(stderr, "z80_cpm: stopped after %llu cycles\n",
                         static_cast<unsigned long long>(total));
            return 2;
        }
        const std::uint64_t remaining = max_cycles - total;
        z80_cycles_done = 0;
        z80_run_cycles(remaining < SLICE_CYCLES ? static_cast<std::int32_t>(remaining) : SLICE_CYCLES);
        total += z80_cycles_done;
    }
    return fileio::finish_standard_output("z80_cpm") ? 0 : 1;
}
