// Every opcode against GNU objdump in 68000 mode: lengths, mnemonics, branch
// targets, leading immediates and trailing registers, after normalising the
// two syntaxes. The texts differ from objdump's by design in the places named
// in the tables below, each with its reason.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "dasm.h"
#include "dasm_spawn.h"

namespace {

// Each opcode stands at the start of a slot of its own, followed by filler
// words. 16 bytes hold every 68000 instruction (at most 10 bytes).
constexpr uint32_t SLOT_BYTES = 16;
constexpr uint32_t OPCODE_COUNT = 0x10000;
// As an instruction of its own "MOVE.B (A2), D4", two bytes, so objdump is
// back in step at every slot; as an extension word a brief index (D1.l,
// displacement $12, no scale), an immediate or a displacement.
constexpr uint16_t FILLER = 0x1812;

// Opcodes whose length differs by design.
struct length_difference {
    uint32_t mask;
    uint32_t match;
    uint32_t ours;
    uint32_t objdump;
    const char *reason;
};

const length_difference length_differences[] = {
    {0xF0FF, 0x60FF, 6, 2,
     "an 0xFF displacement selects the 68020's 32-bit branch, shown with its tag; objdump for the 68000 "
     "takes the "
     "8-bit displacement -1"},
    {0xFFFF, 0x4AFD, 2, 6,
     "objdump reads 4AFD as swbeg.l, an assembler directive for switch tables, not a processor "
     "instruction"},
};

// Opcodes that only one side decodes as an instruction.
struct decoding_difference {
    uint32_t mask;
    uint32_t match;
    const char *reason;
};

const decoding_difference decoding_differences[] = {
    {0xFFFF, 0x4AFC,
     "ILLEGAL shows as \"DC.W $4AFC; ILLEGAL\", the same text as every unclaimed opcode"},
    {0xF1F8, 0x5108,
     "SUBQ.B to an address register: the 68000 has no byte operation on An, so the byte quick forms "
     "admit no An "
     "(objdump accepts subq.b there but not addq.b)"},
};

// Opcodes whose mnemonic differs by design, after normalising both sides:
// lower case, no size dot, no branch size letter, and a size that objdump
// names where the text implies it (ANDI to CCR, MOVE to SR, LINK).
struct mnemonic_difference {
    uint32_t mask;
    uint32_t match;
    const char *ours;
    const char *objdump;
    const char *reason;
};

const mnemonic_difference mnemonic_differences[] = {
    {0xFFF8, 0x51C8, "dbra", "dbf",
     "DBF shows as DBRA, the name programmers use for the loop instruction"},
};

// Opcodes whose compared operand (branch target, leading immediate or
// trailing register) differs by design.
struct operand_difference {
    uint32_t mask;
    uint32_t match;
    const char *reason;
};

const operand_difference operand_differences[] = {
    {0xFFFF, 0x44FC,
     "MOVE to CCR is byte sized, so its immediate shows the low byte of the word, the part that reaches "
     "the CCR; "
     "objdump shows the whole word"},
};

template <typename Row, std::size_t N>
const Row *find_row(const Row (&rows)[N], uint32_t opcode)
{
    for (const Row &row : rows)
        if ((opcode & row.mask) == row.match)
            return &row;
    return nullptr;
}

struct objdump_instruction {
    std::string text;  // empty when no instruction started at the slot
    uint32_t length;
};

std::vector<uint8_t> slot_image()
{
    std::vector<uint8_t> image(OPCODE_COUNT * SLOT_BYTES);
    for (uint32_t opcode = 0; opcode < OPCODE_COUNT; ++opcode) {
        uint8_t *slot = &image[opcode * SLOT_BYTES];
        for (uint32_t i = 0; i < SLOT_BYTES; i += 2) {
            uint16_t word = i == 0 ? static_cast<uint16_t>(opcode) : FILLER;
            slot[i] = static_cast<uint8_t>(word >> 8);
            slot[i + 1] = static_cast<uint8_t>(word);
        }
    }
    return image;
}

const std::vector<uint8_t> *dasm_image;

uint8_t image_byte(uint32_t address)
{
    return address < dasm_image->size() ? (*dasm_image)[address] : 0;
}

// objdump lines: "   1a:\t48e7 c0c0      \tmoveml %d0-%d1/%a0-%a1,%sp@-";
// lines without a second tab continue the bytes of the line before.
std::vector<objdump_instruction> parse_objdump(const std::string &listing)
{
    std::vector<std::pair<uint32_t, std::string>> starts;
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line)) {
        std::size_t colon = line.find(":\t");
        std::size_t text = line.find('\t', colon + 2);
        if (colon == std::string::npos || text == std::string::npos)
            continue;
        char *end = nullptr;
        unsigned long address = std::strtoul(line.c_str(), &end, 16);
        if (end != line.c_str() + colon)
            continue;
        starts.emplace_back(static_cast<uint32_t>(address), line.substr(text + 1));
    }
    std::vector<objdump_instruction> slots(OPCODE_COUNT, {"", 0});
    for (std::size_t i = 0; i < starts.size(); ++i) {
        uint32_t address = starts[i].first;
        if (address % SLOT_BYTES != 0 || address / SLOT_BYTES >= OPCODE_COUNT)
            continue;
        uint32_t next = i + 1 < starts.size() ? starts[i + 1].first : OPCODE_COUNT * SLOT_BYTES;
        slots[address / SLOT_BYTES] = {starts[i].second, next - address};
    }
    return slots;
}

std::string lower(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string first_word(const std::string &text) { return text.substr(0, text.find(' ')); }

bool is_branch(uint32_t opcode) { return (opcode & 0xF000) == 0x6000; }

bool is_decrement_branch(uint32_t opcode) { return (opcode & 0xF0F8) == 0x50C8; }

std::string our_mnemonic(const std::string &text)
{
    std::string word = lower(first_word(text));
    std::erase(word, '.');
    return word;
}

std::string objdump_mnemonic(const std::string &text, uint32_t opcode)
{
    std::string word = first_word(text);
    if (is_branch(opcode) && word.size() > 1 &&
        (word.back() == 's' || word.back() == 'w' || word.back() == 'l'))
        word.pop_back();
    return word;
}

// Our texts leave out a size that the operands imply; objdump names it.
bool same_mnemonic(const std::string &our_text, const std::string &ours, const std::string &theirs)
{
    if (ours == theirs)
        return true;
    bool ours_sized = first_word(our_text).find('.') != std::string::npos;
    return !ours_sized && theirs.size() == ours.size() + 1 &&
           theirs.compare(0, ours.size(), ours) == 0 &&
           std::string("bwl").find(theirs.back()) != std::string::npos;
}

// Our operands: after the mnemonic, up to a tag or a comment.
std::string our_operands(const std::string &text)
{
    std::size_t space = text.find(' ');
    if (space == std::string::npos)
        return "";
    std::string operands = text.substr(text.find_first_not_of(' ', space));
    return operands.substr(0, operands.find("; "));
}

std::string objdump_operands(const std::string &text)
{
    std::size_t space = text.find(' ');
    return space == std::string::npos ? "" : text.substr(space + 1);
}

// The operands split at the commas outside parentheses and brackets.
std::vector<std::string> split_operands(const std::string &operands)
{
    std::vector<std::string> parts(1);
    int depth = 0;
    for (std::size_t i = 0; i < operands.size(); ++i) {
        char c = operands[i];
        depth += (c == '(' || c == '[') - (c == ')' || c == ']');
        if (c == ',' && depth == 0) {
            parts.emplace_back();
            if (i + 1 < operands.size() && operands[i + 1] == ' ')
                ++i;
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

// "#$1A", "#-$1A", "#8" (ours) or "#26", "#-26", "#0x1a" (objdump).
std::optional<int64_t> immediate_value(const std::string &operand)
{
    if (operand.size() < 2 || operand[0] != '#')
        return std::nullopt;
    std::size_t at = 1;
    bool negative = operand[at] == '-';
    at += negative;
    int base = 10;
    if (operand.compare(at, 1, "$") == 0) {
        base = 16;
        ++at;
    } else if (operand.compare(at, 2, "0x") == 0) {
        base = 16;
        at += 2;
    }
    char *end = nullptr;
    int64_t value = std::strtoll(operand.c_str() + at, &end, base);
    if (end == operand.c_str() + at || *end != '\0')
        return std::nullopt;
    return negative ? -value : value;
}

// "D0", "A7" (ours) or "%d0", "%sp" (objdump) as "d0", "a7".
std::optional<std::string> plain_register(const std::string &operand)
{
    std::string name = lower(operand);
    if (!name.empty() && name[0] == '%')
        name.erase(0, 1);
    if (name == "sp")
        return "a7";
    if (name == "fp")
        return "a6";
    if (name.size() == 2 && (name[0] == 'd' || name[0] == 'a') && name[1] >= '0' && name[1] <= '7')
        return name;
    return std::nullopt;
}

std::optional<uint32_t> branch_target(const std::string &operand, bool objdump)
{
    const char *digits = operand.c_str();
    if (objdump) {
        if (operand.compare(0, 2, "0x") != 0)
            return std::nullopt;
        digits += 2;
    }
    char *end = nullptr;
    unsigned long value = std::strtoul(digits, &end, 16);
    if (end == digits || *end != '\0')
        return std::nullopt;
    return static_cast<uint32_t>(value);
}

// Where the compared operands disagree, a description of it.
std::string operand_mismatch(uint32_t opcode, const std::string &ours, const std::string &theirs)
{
    std::vector<std::string> a = split_operands(our_operands(ours));
    std::vector<std::string> b = split_operands(objdump_operands(theirs));
    if (is_branch(opcode) || is_decrement_branch(opcode)) {
        auto x = branch_target(a.back(), false);
        auto y = branch_target(b.back(), true);
        if (!x || !y || *x != *y)
            return "branch target";
    }
    auto x = immediate_value(a.front());
    auto y = immediate_value(b.front());
    if (x.has_value() != y.has_value() || (x && *x != *y))
        return "leading immediate";
    auto r = plain_register(a.back());
    auto s = plain_register(b.back());
    if (r && s && *r != *s)
        return "trailing register";
    return "";
}

// Our texts carry a tag for every form a plain 68000 lacks.
bool is_tagged(const std::string &text)
{
    for (std::size_t at = text.find("; ("); at != std::string::npos; at = text.find("; (", at + 1)) {
        char c = at + 3 < text.size() ? text[at + 3] : '\0';
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '?')
            return true;
    }
    return text.find("(2-3)") != std::string::npos;
}

bool is_default_text(const std::string &text) { return text.compare(0, 4, "DC.W") == 0; }

bool objdump_decodes(const std::string &text) { return text.compare(0, 6, ".short") != 0; }

// objdump decodes the F-line opcodes as 68881 and 68851 instructions, which
// no plain 68000 has.
bool is_f_line(uint32_t opcode) { return (opcode & 0xF000) == 0xF000; }

std::string hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04X", value);
    return text;
}

TEST(DasmObjdump, LengthsAndMnemonicsOfThe68000Set)
{
    std::vector<uint8_t> image = slot_image();
    std::string path = dasm_temp_path("slots.bin");
    {
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char *>(image.data()),
                   static_cast<std::streamsize>(image.size()));
        ASSERT_TRUE(file.good());
    }
    dasm_run_result run = dasm_run({DASM_OBJDUMP, "-D", "-b", "binary", "-m", "m68k:68000", path});
    std::remove(path.c_str());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::vector<objdump_instruction> theirs = parse_objdump(run.out);

    dasm_image = &image;
    dasm_set_read_hook(image_byte);
    std::map<const void *, unsigned> rows_used;
    unsigned compared = 0;
    std::map<std::string, std::vector<std::string>> unexplained;

    for (uint32_t opcode = 0; opcode < OPCODE_COUNT; ++opcode) {
        ASSERT_FALSE(theirs[opcode].text.empty())
            << "objdump fell out of step at opcode " << hex(opcode);
        char text[DASM_TEXT_MAX + 1];
        uint32_t length = m68k_disassemble(text, opcode * SLOT_BYTES);
        std::string ours = text;
        const objdump_instruction &other = theirs[opcode];
        bool ours_plain = !is_tagged(ours) && !is_default_text(ours);
        bool theirs_plain = objdump_decodes(other.text) && !is_f_line(opcode);
        if (!ours_plain && !theirs_plain)
            continue;
        ++compared;
        std::string row = hex(opcode) + " \"" + ours + "\" / \"" + other.text + "\"";

        if (length != other.length) {
            const length_difference *known = find_row(length_differences, opcode);
            if (known && known->ours == length && known->objdump == other.length)
                ++rows_used[known];
            else
                unexplained["length " + std::to_string(length) + " vs " + std::to_string(other.length)]
                    .push_back(row);
            continue;
        }
        if (!ours_plain || !theirs_plain) {
            const decoding_difference *known = find_row(decoding_differences, opcode);
            if (known)
                ++rows_used[known];
            else
                unexplained["decoded by one side only"].push_back(row);
            continue;
        }
        std::string a = our_mnemonic(ours);
        std::string b = objdump_mnemonic(other.text, opcode);
        if (!same_mnemonic(ours, a, b)) {
            const mnemonic_difference *known = find_row(mnemonic_differences, opcode);
            if (known && a == known->ours && b == known->objdump)
                ++rows_used[known];
            else
                unexplained["mnemonic " + a + " vs " + b].push_back(row);
            continue;
        }
        std::string mismatch = operand_mismatch(opcode, ours, other.text);
        if (!mismatch.empty()) {
            const operand_difference *known = find_row(operand_differences, opcode);
            if (known)
                ++rows_used[known];
            else
                unexplained[mismatch].push_back(row);
        }
    }

    for (const auto &[kind, rows] : unexplained) {
        std::string examples;
        for (std::size_t i = 0; i < rows.size() && i < 8; ++i)
            examples += "\n    " + rows[i];
        ADD_FAILURE() << rows.size() << " opcodes differ from objdump (" << kind << "):" << examples;
    }
    for (const length_difference &row : length_differences)
        EXPECT_GT(rows_used[&row], 0u) << "length difference never seen: " << row.reason;
    for (const mnemonic_difference &row : mnemonic_differences)
        EXPECT_GT(rows_used[&row], 0u) << "mnemonic difference never seen: " << row.reason;
    for (const operand_difference &row : operand_differences)
        EXPECT_GT(rows_used[&row], 0u) << "operand difference never seen: " << row.reason;
    for (const decoding_difference &row : decoding_differences)
        EXPECT_GT(rows_used[&row], 0u) << "decoding difference never seen: " << row.reason;
    RecordProperty("compared_opcodes", static_cast<int>(compared));
}

}  // namespace
