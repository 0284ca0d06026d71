// Single-instruction test vectors: the reader of their binary files and the
// runner that sets the core up from a vector, runs one instruction and
// compares the state after.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct vector_state {
    uint32_t d[8];
    uint32_t a[7];
    uint32_t usp;
    uint32_t ssp;
    uint32_t sr;
    uint32_t pc;                                     // the instruction's address + 4
    std::vector<std::pair<uint32_t, uint16_t>> ram;  // even address, big-endian word
};

struct test_vector {
    std::string name;
    vector_state initial;
    vector_state final;
    uint32_t cycles;
    bool address_error;  // a transaction of the vector raised an address error
};

// Reads a whole vector file; on failure returns 0 and says why in error.
int read_vector_file(const std::string& path, std::vector<test_vector>& out, std::string& error);

// Compared fields, as bits; a mask of them says what a comparison ignores.
enum vector_field : uint32_t {
    FIELD_D0 = 1u << 0,  // D0-D7: bits 0-7
    FIELD_A0 = 1u << 8,  // A0-A6: bits 8-14
    FIELD_USP = 1u << 15,
    FIELD_SSP = 1u << 16,
    FIELD_SR = 1u << 17,
    FIELD_PC = 1u << 18,
    FIELD_RAM = 1u << 19,
    // The pushed pc of an exception frame: RAM bytes at the final SSP + 2 to + 5.
    FIELD_FRAME_PC = 1u << 20,
    // The pushed status register (final SSP, + 1): compared under sr_bits.
    FIELD_FRAME_SR = 1u << 21,
    FIELD_CYCLES = 1u << 22,
};

struct vector_mask {
    uint32_t fields;   // vector_field bits to ignore
    uint32_t sr_bits;  // status-register bits to ignore (when FIELD_SR is not ignored)
};

struct vector_outcome {
    bool skipped;             // an address-error vector: not run
    bool core_address_error;  // the core raised an address error the chip did not
    uint32_t differs;         // vector_field bits that differ (FIELD_CYCLES included)
    std::string detail;       // what differs, for the verbose output
};

vector_outcome run_vector(const test_vector& v, const vector_mask& mask);

// The opcode word of a vector: the word at its instruction's address.
uint16_t vector_opcode(const test_vector& v);

// The group of a vector file: its base name without ".json.bin".
std::string vector_group(const std::string& path);
