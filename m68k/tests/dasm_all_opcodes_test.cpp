// Every opcode with several patterns of extension words: the text stays
// within its buffer, is terminated, and the length covers every byte read.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "dasm.h"
#include "dasm_memory.h"

namespace {

// The longest instruction is 22 bytes: the opcode and ten extension words.
constexpr std::size_t EXTENSION_WORDS = 12;
constexpr uint32_t LONGEST_INSTRUCTION = 22;

struct extension_pattern {
    const char *name;
    std::vector<uint16_t> words;  // repeated to fill the extension words
};

// GoogleTest prints a parameter through this operator, so a failure shows the pattern's name.
std::ostream &operator<<(std::ostream &out, const extension_pattern &pattern)
{
    return out << pattern.name;
}

std::vector<uint16_t> instruction(uint32_t opcode, const std::vector<uint16_t> &pattern)
{
    // Index 0 is the opcode, so size() - 1 counts the extension words so far and the pattern
    // begins right behind the opcode. The pattern must not be empty, since its size is the
    // divisor. A five-word pattern fills the twelve places twice and then adds its first two
    // words.
    std::vector<uint16_t> words{static_cast<uint16_t>(opcode)};
    while (words.size() < 1 + EXTENSION_WORDS)
        words.push_back(pattern[(words.size() - 1) % pattern.size()]);
    return words;
}

class DasmAllOpcodes : public testing::TestWithParam<extension_pattern> {};

TEST_P(DasmAllOpcodes, TextBoundedAndLengthCoversReads)
{
    const extension_pattern &pattern = GetParam();
    // The opcode and seven extension words fill the 16 bytes up to 0xFFFFFF; the eighth extension
    // word lies at address 0.
    const uint32_t address = 0xFFFFF0;  // the code wraps around the 24-bit space
    std::size_t longest = 0;
    for (uint32_t opcode = 0; opcode < 0x10000; ++opcode) {
        dasm_test_load(address, instruction(opcode, pattern.words));
        dasm_result result = dasm_test_disassemble(address);
        // The checks inside dasm_test_disassemble are EXPECTs, which do not stop the loop. This
        // line ends the run at the first opcode that broke one and names it.
        ASSERT_FALSE(testing::Test::HasFailure()) << std::hex << "opcode " << opcode;
        ASSERT_LE(result.text.size(), DASM_TEXT_MAX) << std::hex << "opcode " << opcode;
        ASSERT_FALSE(result.text.empty()) << std::hex << "opcode " << opcode;
        // Some C libraries print "(null)" for a null %s argument, so this text would reveal a
        // missing string.
        ASSERT_EQ(result.text.find("(null)"), std::string::npos) << result.text;
        ASSERT_GE(result.length, 2u) << std::hex << "opcode " << opcode;
        ASSERT_LE(result.length, LONGEST_INSTRUCTION)
            << std::hex << "opcode " << opcode << ": " << result.text;
        ASSERT_EQ(result.length % 2, 0u) << std::hex << "opcode " << opcode;
        // An instruction reported as 4 bytes may have read offsets 0 to 3, an extent of at most 4.
        ASSERT_LE(result.read_extent, result.length)
            << std::hex << "opcode " << opcode << ": " << result.text;
        longest = std::max(longest, result.text.size());
    }
    RecordProperty("longest_text", static_cast<int>(longest));
}

const extension_pattern patterns[] = {
    {"zeros", {0x0000}},
    {"ones", {0xFFFF}},
    {"full_format", {0x01B3}},
    {"full_format_long", {0x0F33, 0x8000, 0x0000, 0x8000, 0x0000}},
    {"index_all_modes", {0x01E7, 0x0127, 0x0162, 0x8931}},
    {"brief_index", {0x1812}},
};
INSTANTIATE_TEST_SUITE_P(Patterns, DasmAllOpcodes, testing::ValuesIn(patterns),
                         [](const testing::TestParamInfo<extension_pattern> &info) {
                             // The name becomes part of the test's name, so it must be unique and
                             // hold only letters, digits and underscores.
                             return info.param.name;
                         });

}  // namespace
