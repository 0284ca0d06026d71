// Test memory for the disassembler: a few words of code at one address,
// read through the disassembler's hook, with a record of the reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct dasm_result {
    std::string text;
    uint32_t length;
    // One past the highest byte offset from the instruction's address that
    // the disassembler read.
    uint32_t read_extent;
};

// Places the words (big-endian) at the address and installs the hook;
// everything else reads as 0.
void dasm_test_load(uint32_t address, const std::vector<uint16_t> &words);
// Disassembles at the address into a guarded buffer and fails the current
// test if the buffer's guard is touched or the text is not terminated.
dasm_result dasm_test_disassemble(uint32_t address);
