/*
 * Serves the disassembler's reads from a small block of code and measures how far each disassembly
 * reads. Loading sets the block and installs the hook; disassembling then restarts the
 * measurement, runs and checks the text buffer. The hook shares file-level state with both, so a
 * load comes first and calls must not overlap.
 */
#include "dasm_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "dasm.h"

namespace {

constexpr uint32_t ADDRESS_MASK = 0xFFFFFF;
constexpr std::size_t GUARD = 32;
constexpr char GUARD_BYTE = '\x5A';

uint32_t code_base;
std::vector<uint8_t> code_bytes;
uint32_t read_base;
uint32_t read_extent;

uint8_t test_read(uint32_t address)
{
    EXPECT_EQ(address & ~ADDRESS_MASK, 0u) << "read address not masked to 24 bits";
    // Subtracting under the mask keeps offsets right across the wrap: from base 0xFFFFF0, address
    // 0 is offset 0x10 and gives an extent of 17.
    uint32_t from_instruction = (address - read_base) & ADDRESS_MASK;
    read_extent = std::max(read_extent, from_instruction + 1);
    uint32_t offset = (address - code_base) & ADDRESS_MASK;
    return offset < code_bytes.size() ? code_bytes[offset] : 0;
}

}  // namespace

void dasm_test_load(uint32_t address, const std::vector<uint16_t> &words)
{
    code_base = address & ADDRESS_MASK;
    code_bytes.clear();
    for (uint16_t word : words) {
        code_bytes.push_back(static_cast<uint8_t>(word >> 8));
        code_bytes.push_back(static_cast<uint8_t>(word));
    }
    dasm_set_read_hook(test_read);
}

dasm_result dasm_test_disassemble(uint32_t address)
{
    // Filling the whole buffer with a nonzero byte means a terminator found later was written by
    // the disassembler.
    std::vector<char> out(DASM_TEXT_MAX + 1 + GUARD, GUARD_BYTE);
    read_base = address & ADDRESS_MASK;
    read_extent = 0;
    uint32_t length = m68k_disassemble(out.data(), address);
    EXPECT_TRUE(
        std::all_of(out.begin() + DASM_TEXT_MAX + 1, out.end(), [](char c) { return c == GUARD_BYTE; }))
        << "text written past its " << DASM_TEXT_MAX + 1 << " characters";
    const char *end = static_cast<const char *>(std::memchr(out.data(), '\0', DASM_TEXT_MAX + 1));
    EXPECT_NE(end, nullptr) << "text not terminated within " << DASM_TEXT_MAX + 1 << " characters";
    std::string text =
        end ? std::string(out.data(), static_cast<std::size_t>(end - out.data())) : std::string();
    return {text, length, read_extent};
}
