// The disassembler's engine: the entry point, the code reads and the one-time
// build of the printer table.
#include <algorithm>
#include <atomic>
#include <bit>
#include <mutex>

#include "dasm_internal.h"

namespace {

// Code is read through the 68000's 24 address lines.
constexpr uint32_t DASM_ADDRESS_MASK = 0xFFFFFF;
constexpr uint32_t DASM_OPCODE_COUNT = 0x10000;
constexpr uint32_t DASM_EA_CODE_MASK = 0x3F;

std::atomic<dasm_read_fn> dasm_read_hook{nullptr};
std::once_flag dasm_table_once;
std::atomic<uint32_t> dasm_table_ready{0};
dasm_printer dasm_printer_table[DASM_OPCODE_COUNT];

// ea_mask bit of each effective-address mode (bits 3-5 of the code); mode 7
// is split by the register field below.
constexpr uint32_t dasm_mode_bits[7] = {
    DASM_EA_DN, DASM_EA_AN, DASM_EA_AI, DASM_EA_PI, DASM_EA_PD, DASM_EA_DI, DASM_EA_IX,
};
// Mode 7 by register field; 5-7 are no mode at all.
constexpr uint32_t dasm_mode7_bits[8] = {
    DASM_EA_AW, DASM_EA_AL, DASM_EA_PCDI, DASM_EA_PCIX, DASM_EA_IMM, 0, 0, 0,
};

// The mask is applied here, so callers may count past the top: a word read at 0xFFFFFF takes its
// second byte from address 0. The acquire pairs with the release in dasm_set_read_hook.
uint8_t dasm_read_byte_at(uint32_t address)
{
    dasm_read_fn read = dasm_read_hook.load(std::memory_order_acquire);
    return read ? read(address & DASM_ADDRESS_MASK) : 0;
}

uint16_t dasm_read_word_at(uint32_t address)
{
    return static_cast<uint16_t>((dasm_read_byte_at(address) << 8) | dasm_read_byte_at(address + 1));
}

bool dasm_is_move_printer(dasm_printer printer)
{
    return std::find(std::begin(dasm_move_printers), std::end(dasm_move_printers), printer) !=
           std::end(dasm_move_printers);
}

bool dasm_entry_claims(const dasm_entry &entry, uint32_t opcode)
{
    if ((opcode & entry.mask) != entry.match)
        return false;
    if (dasm_is_move_printer(entry.printer)) {
        // MOVE keeps its destination with the register in bits 9-11 and the mode in bits 6-8, the
        // reverse of the source field. This swaps them into the usual order: 0x13C0 gives 1 | 0x38
        // = 0x39, absolute long.
        uint32_t destination = ((opcode >> 9) & 7) | ((opcode >> 3) & 0x38);
        if (!dasm_valid_ea(DASM_MOVE_DESTINATION_MASK, destination))
            return false;
    }
    return dasm_valid_ea(entry.ea_mask, opcode & DASM_EA_CODE_MASK);
}

}  // namespace

void dasm_set_read_hook(dasm_read_fn read_byte)
{
    dasm_read_hook.store(read_byte, std::memory_order_release);
}

uint16_t dasm_read_word(dasm_state &d)
{
    uint16_t word = dasm_read_word_at(d.pc);
    d.pc += 2;
    return word;
}

uint32_t dasm_read_long(dasm_state &d)
{
    uint32_t high = dasm_read_word(d);
    return (high << 16) | dasm_read_word(d);
}

uint8_t dasm_read_imm_byte(dasm_state &d)
{
    d.pc += 2;
    return dasm_read_byte_at(d.pc - 1);
}

bool dasm_valid_ea(uint32_t ea_mask, uint32_t code)
{
    // A zero mask marks a form without an effective address, so any code passes. Otherwise code
    // 0x3C (mode 7, register 4) needs the immediate bit, and 0x3D-0x3F match no bit and always
    // fail.
    if (ea_mask == 0)
        return true;
    uint32_t mode = (code >> 3) & 7;
    uint32_t bit = mode < 7 ? dasm_mode_bits[mode] : dasm_mode7_bits[code & 7];
    return (ea_mask & bit) != 0;
}

void dasm_build_table()
{
    // Sorts the shared entry list in place, up to the entry with a null printer, so it must not
    // run while another thread disassembles. Entries with equally many mask bits keep their list
    // order, which then decides between them.
    dasm_entry *end = dasm_entry_list;
    while (end->printer)
        ++end;
    // Entries with more fixed bits are the more specific forms: they decide first.
    std::stable_sort(dasm_entry_list, end, [](const dasm_entry &a, const dasm_entry &b) {
        return std::popcount(a.mask) > std::popcount(b.mask);
    });
    for (uint32_t opcode = 0; opcode < DASM_OPCODE_COUNT; ++opcode) {
        dasm_printer_table[opcode] = dasm_print_illegal;
        for (const dasm_entry *entry = dasm_entry_list; entry != end; ++entry) {
            if (dasm_entry_claims(*entry, opcode)) {
                dasm_printer_table[opcode] = entry->printer;
                break;
            }
        }
    }
}

static void dasm_ensure_table()
{
    std::call_once(dasm_table_once, [] {
        dasm_build_table();
        dasm_table_ready.store(1, std::memory_order_release);
    });
}

dasm_printer dasm_lookup(uint32_t opcode)
{
    dasm_ensure_table();
    return dasm_printer_table[opcode & (DASM_OPCODE_COUNT - 1)];
}

extern "C" uint32_t m68k_disassemble(char *text, uint32_t address)
{
    dasm_ensure_table();
    dasm_state d;
    d.pc = address + 2;
    d.comment[0] = '\0';
    d.text[0] = '\0';
    d.ea_current = 0;
    d.ir = dasm_read_word_at(address);
    dasm_printer_table[d.ir](d);
    if (text)
        dasm_format(text, DASM_BUFFER_SIZE, "%s%s", d.text, d.comment);
    return d.pc - address;
}
