// Printers of the instruction forms that have a layout of their own, and the
// helpers the printer templates share.
#include "dasm_printers.h"

// Indexed by the processor's four-bit condition code: 6 is NE, 7 is EQ.
const char *const dasm_condition_names[16] = {
    "T", "F", "HI", "LS", "CC", "CS", "NE", "EQ", "VC", "VS", "PL", "MI", "GE", "LT", "GT", "LE",
};

// The MC68881/MC68882 conditional predicates; the upper half is unassigned.
const char *const dasm_predicate_names[64] = {
    "f",   "eq",  "ogt", "oge", "olt", "ole", "ogl", "or", "un", "ueq", "ugt", "uge",  "ult",
    "ule", "ne",  "t",   "sf",  "seq", "gt",  "ge",  "lt", "le", "gl",  "gle", "ngle", "ngl",
    "nle", "nlt", "nge", "ngt", "sne", "st",  "?",   "?",  "?",  "?",   "?",   "?",    "?",
    "?",   "?",   "?",   "?",   "?",   "?",   "?",   "?",  "?",  "?",   "?",   "?",    "?",
    "?",   "?",   "?",   "?",   "?",   "?",   "?",   "?",  "?",  "?",   "?",   "?",
};

// A three-bit quick field has no use for 0, so 0 encodes 8.
const uint32_t dasm_quick_data[8] = {8, 1, 2, 3, 4, 5, 6, 7};

// Likewise a bit field width of 0 in the five-bit field means 32.
const uint32_t dasm_width_data[32] = {
    32, 1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
    16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31,
};

namespace {

struct dasm_control_register {
    const char *name;
    const char *processors;
};

// MOVEC control registers 0x000-0x007 and 0x800-0x807.
constexpr dasm_control_register dasm_control_registers[2][8] = {
    {{"SFC", "1+"},
     {"DFC", "1+"},
     {"CACR", "2+"},
     {"TC", "4+"},
     {"ITT0", "4+"},
     {"ITT1", "4+"},
     {"DTT0", "4+"},
     {"DTT1", "4+"}},
    {{"USP", "1+"},
     {"VBR", "1+"},
     {"CAAR", "2,3"},
     {"MSP", "2+"},
     {"ISP", "2+"},
     {"MMUSR", "4+"},
     {"URP", "4+"},
     {"SRP", "4+"}},
};

// Gives the displacement as a 32-bit value whose addition wraps: 0xFFFC becomes 0xFFFFFFFC, and
// adding that steps back by 4.
uint32_t dasm_sign_extend_16(uint32_t value)
{
    return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(value & 0xFFFF)));
}

// Coprocessor branches: the displacement counts from its own address and is
// also shown as an immediate.
struct dasm_cp_displacement {
    char immediate[DASM_BUFFER_SIZE];
    uint32_t target;
};

void dasm_read_cp_displacement(dasm_state &d, dasm_cp_displacement &out, unsigned size)
{
    uint32_t address = d.pc;
    if (size == DASM_SIZE_LONG) {
        uint32_t displacement = dasm_read_long(d);
        out.target = address + displacement;
        dasm_format(out.immediate, DASM_BUFFER_SIZE, "#%s", dasm_signed_hex_32(d, displacement));
    } else {
        uint32_t displacement = dasm_read_word(d);
        out.target = address + dasm_sign_extend_16(displacement);
        dasm_format(out.immediate, DASM_BUFFER_SIZE, "#%s", dasm_signed_hex_16(d, displacement));
    }
}

void dasm_print_cp_branch(dasm_state &d, unsigned size)
{
    uint32_t ext = dasm_read_word(d);
    dasm_cp_displacement displacement;
    dasm_read_cp_displacement(d, displacement, size);
    dasm_format(d.text, DASM_BUFFER_SIZE, "%db%-4s  %s; %X (extension = %X) (2-3)", dasm_rx(d),
                dasm_pred(d.ir), displacement.immediate, displacement.target, ext);
}

}  // namespace

const char *dasm_signed_immediate(dasm_state &d, unsigned size)
{
    const char *number;
    if (size == DASM_SIZE_BYTE)
        number = dasm_signed_hex_8(d, dasm_read_imm_byte(d));
    else if (size == DASM_SIZE_WORD)
        number = dasm_signed_hex_16(d, dasm_read_word(d));
    else
        number = dasm_signed_hex_32(d, dasm_read_long(d));
    dasm_format(d.signed_immediate, DASM_BUFFER_SIZE, "#%s", number);
    return d.signed_immediate;
}

uint32_t dasm_branch_target(dasm_state &d, unsigned displacement_bytes)
{
    if (displacement_bytes == 1)
        return d.pc + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(d.ir & 0xFF)));
    uint32_t address = d.pc;
    if (displacement_bytes == 2)
        return address + dasm_sign_extend_16(dasm_read_word(d));
    return address + dasm_read_long(d);
}

// MOVEM to -(An) stores its mask back to front, with bit 0 for A7 and bit 15 for D0. Reversing it
// gives the order dasm_register_list expects: 0x8000 becomes 0x0001.
uint32_t dasm_reverse_16(uint32_t mask)
{
    uint32_t reversed = 0;
    for (unsigned bit = 0; bit < 16; ++bit)
        if (mask & (1u << bit))
            reversed |= 0x8000u >> bit;
    return reversed;
}

// Bits 0-7 are D0-D7, bits 8-15 A0-A7; each run of registers as "D0-D3",
// runs joined by "/", never running from D7 into A0.
void dasm_register_list(char *buffer, uint32_t mask)
{
    // The buffer must hold DASM_BUFFER_SIZE characters, and a zero mask leaves it empty. Mask
    // 0x030F gives "D0-D3/A0-A1".
    buffer[0] = '\0';
    for (unsigned group = 0; group < 2; ++group) {
        char letter = group ? 'A' : 'D';
        uint32_t bits = (mask >> (group * 8)) & 0xFF;
        unsigned reg = 0;
        while (reg < 8) {
            if (!(bits & (1u << reg))) {
                ++reg;
                continue;
            }
            // The loop leaves reg one past the run: for D0-D3 first is 0 and reg is 4. A run of
            // one register ends with reg - 1 equal to first and gets no dash.
            unsigned first = reg;
            while (reg < 8 && (bits & (1u << reg)))
                ++reg;
            dasm_append(buffer, DASM_BUFFER_SIZE, "%s%c%u", buffer[0] ? "/" : "", letter, first);
            if (reg - 1 > first)
                dasm_append(buffer, DASM_BUFFER_SIZE, "-%c%u", letter, reg - 1);
        }
    }
}

void dasm_bitfield_operands(uint32_t ext, char *offset, char *width)
{
    // Bits 11 and 5 tell whether offset and width are data registers or numbers. The offset field
    // starts at bit 6 and the width field at bit 0; a register uses only the low three bits of its
    // field. 0x0108 gives offset 4 and width 8, 0x0100 the same offset and width 32.
    if (ext & 0x0800)
        dasm_format(offset, DASM_BUFFER_SIZE, "D%u", static_cast<unsigned>((ext >> 6) & 7));
    else
        dasm_format(offset, DASM_BUFFER_SIZE, "%u", static_cast<unsigned>((ext >> 6) & 31));
    if (ext & 0x0020)
        dasm_format(width, DASM_BUFFER_SIZE, "D%u", static_cast<unsigned>(ext & 7));
    else
        dasm_format(width, DASM_BUFFER_SIZE, "%u", dasm_width_data[ext & 31]);
}

void dasm_print_illegal(dasm_state &d)
{
    dasm_format(d.text, DASM_BUFFER_SIZE, "DC.W $%04X; ILLEGAL", d.ir);
}

void dasm_print_moveq(dasm_state &d)
{
    dasm_format(d.text, DASM_BUFFER_SIZE, "MOVEQ   #%s, D%u", dasm_signed_hex_8(d, d.ir & 0xFF),
                dasm_rx(d));
}

void dasm_print_scc(dasm_state &d)
{
    const char *condition = dasm_cc(d);
    dasm_format(d.text, DASM_BUFFER_SIZE, "S%-2s     %s", condition, dasm_ea(d, DASM_SIZE_BYTE));
}

void dasm_print_trap(dasm_state &d) { dasm_format(d.text, DASM_BUFFER_SIZE, "TRAP    #$%X", d.ir & 15); }

void dasm_print_rtm(dasm_state &d)
{
    dasm_format(d.text, DASM_BUFFER_SIZE, "RTM     %c%u; (2+)", (d.ir & 8) ? 'A' : 'D', dasm_ry(d));
}

void dasm_print_dbcc(dasm_state &d)
{
    const char *condition = dasm_cc(d);
    dasm_format(d.text, DASM_BUFFER_SIZE, "DB%-2s    D%u, %X", condition, dasm_ry(d),
                dasm_branch_target(d, 2));
}

void dasm_print_dbra(dasm_state &d)
{
    dasm_format(d.text, DASM_BUFFER_SIZE, "DBRA    D%u, %X", dasm_ry(d), dasm_branch_target(d, 2));
}

void dasm_print_trapcc(dasm_state &d)
{
    dasm_format(d.text, DASM_BUFFER_SIZE, "TRAP%-2s; (2+)", dasm_cc(d));
}

void dasm_print_movec(dasm_state &d)
{
    uint32_t ext = dasm_read_word(d);
    uint32_t number = ext & 0xFFF;
    char name[DASM_BUFFER_SIZE];
    const char *processors = "?";
    if ((number & 0x7F8) == 0) {
        const dasm_control_register &known = dasm_control_registers[number >> 11][number & 7];
        dasm_format(name, DASM_BUFFER_SIZE, "%s", known.name);
        processors = known.processors;
    } else {
        dasm_format(name, DASM_BUFFER_SIZE, "$%X", number);
    }
    if (d.ir & 1)
        dasm_format(d.text, DASM_BUFFER_SIZE, "MOVEC %c%u, %s; (%s)", dasm_register_letter(ext),
                    dasm_ext_register(ext), name, processors);
    else
        dasm_format(d.text, DASM_BUFFER_SIZE, "MOVEC %s, %c%u; (%s)", name, dasm_register_letter(ext),
                    dasm_ext_register(ext), processors);
}

// Long divide: Dr equal to Dq is the 32-bit quotient form whatever bit 10 says.
void dasm_print_divl(dasm_state &d)
{
    uint32_t ext = dasm_read_word(d);
    const char *ea = dasm_ea(d, DASM_SIZE_LONG);
    char sign = (ext & 0x0800) ? 's' : 'u';
    unsigned quotient = dasm_ext_register(ext);
    unsigned remainder = ext & 7;
    if (remainder == quotient)
        dasm_format(d.text, DASM_BUFFER_SIZE, "DIV%c.L  %s, D%u; (2+)", sign, ea, quotient);
    else if (ext & 0x0400)
        dasm_format(d.text, DASM_BUFFER_SIZE, "DIV%c.L  %s, D%u:D%u; (2+)", sign, ea, remainder,
                    quotient);
    else
        dasm_format(d.text, DASM_BUFFER_SIZE, "DIV%cL.L %s, D%u:D%u; (2+)", sign, ea, remainder,
                    quotient);
}

void dasm_print_mull(dasm_state &d)
{
    uint32_t ext = dasm_read_word(d);
    const char *ea = dasm_ea(d, DASM_SIZE_LONG);
    char sign = (ext & 0x0800) ? 's' : 'u';
    if (ext & 0x0400)
        dasm_format(d.text, DASM_BUFFER_SIZE, "MUL%c.L %s, D%u-D%u; (2+)", sign, ea,
                    static_cast<unsigned>(ext & 7), dasm_ext_register(ext));
    else
        dasm_format(d.text, DASM_BUFFER_SIZE, "MUL%c.L  %s, D%u; (2+)", sign, ea,
                    dasm_ext_register(ext));
}

void dasm_print_callm(dasm_state &d)
{
    const char *count = dasm_imm_text(d, DASM_SIZE_BYTE);
    char argument_count[DASM_BUFFER_SIZE];
    dasm_format(argument_count, DASM_BUFFER_SIZE, "%s", count);
    dasm_format(d.text, DASM_BUFFER_SIZE, "CALLM   %s, %s; (2)", argument_count,
                dasm_ea(d, DASM_SIZE_BYTE));
}

void dasm_print_move16_postincrement(dasm_state &d)
{
    uint32_t ext = dasm_read_word(d);
    dasm_format(d.text, DASM_BUFFER_SIZE, "MOVE16  (A%u)+, (A%u)+; (4)", dasm_ry(d),
                dasm_ext_register(ext));
}

void dasm_print_cp_gen(dasm_state &d)
{
    dasm_format(d.text, DASM_BUFFER_SIZE, "%ugen    %s; (2-3)", dasm_rx(d),
                dasm_imm_text(d, DASM_SIZE_LONG));
}

void dasm_print_cp_branch16(dasm_state &d) { dasm_print_cp_branch(d, DASM_SIZE_WORD); }

// The long form consumes and shows its whole displacement, as the processor
// fetches it.
void dasm_print_cp_branch32(dasm_state &d) { dasm_print_cp_branch(d, DASM_SIZE_LONG); }

void dasm_print_cp_dbcc(dasm_state &d)
{
    uint32_t w1 = dasm_read_word(d);
    uint32_t w2 = dasm_read_word(d);
    dasm_cp_displacement displacement;
    dasm_read_cp_displacement(d, displacement, DASM_SIZE_WORD);
    dasm_format(d.text, DASM_BUFFER_SIZE, "%udb%-4s D%u,%s; %X (extension = %X) (2-3)", dasm_rx(d),
                dasm_pred(w1), dasm_ry(d), displacement.immediate, displacement.target, w2);
}

void dasm_print_cp_scc(dasm_state &d)
{
    uint32_t w1 = dasm_read_word(d);
    uint32_t w2 = dasm_read_word(d);
    const char *ea = dasm_ea(d, DASM_SIZE_BYTE);
    dasm_format(d.text, DASM_BUFFER_SIZE, "%us%-4s  %s; (extension = %X) (2-3)", dasm_rx(d),
                dasm_pred(w1), ea, w2);
}

void dasm_print_cp_trapcc(dasm_state &d)
{
    uint32_t w1 = dasm_read_word(d);
    uint32_t w2 = dasm_read_word(d);
    dasm_format(d.text, DASM_BUFFER_SIZE, "%utrap%-4s; (extension = %X) (2-3)", dasm_rx(d),
                dasm_pred(w1), w2);
}
