// Helpers for tests that run the 68000 core on the flat test bus.
#pragma once

#include "m68k.h"
#include "test_bus.h"

#include <cstdint>
#include <string>
#include <vector>

// Where every exception vector points after test_cpu_setup: vector n leads
// to test_vector_target(n), which holds a NOP.
constexpr uint32_t TEST_VECTOR_AREA = 0x00F000;
constexpr uint32_t test_vector_target(uint32_t vector) { return TEST_VECTOR_AREA + 4 * vector; }

constexpr uint32_t TEST_SSP = 0x00010000;
constexpr uint32_t TEST_CODE = 0x00001000;

// Clears and attaches the bus, writes the reset vectors (TEST_SSP, pc) and
// every other vector, resets the core and leaves it running in supervisor
// mode (status register 0x2700, condition codes clear) with no break
// points, reports off and no callback.
void test_cpu_setup(uint32_t pc = TEST_CODE);

// Clears and attaches the bus, loads a program image at 0, clears the
// debugger words and resets the core from the image's vectors: the state is
// then the reset's pause request. Returns 0 when the image cannot be read.
int test_cpu_boot(const std::string& image);

// The test programs' symbol table: long i at 0x400.
uint32_t test_program_symbol(uint32_t index);

// Writes code words at TEST_CODE (or the given address) and points pc there.
void test_cpu_code(const std::vector<uint16_t>& words, uint32_t address = TEST_CODE);

// Runs one instruction (a slice with budget 0) and returns its cycles; the
// flag words hold the flags afterwards.
int32_t test_cpu_step();

// The status register the core composes.
uint32_t test_cpu_sr();

// A debug callback that records its codes and answers test_callback_answer.
extern std::vector<int32_t> test_callback_codes;
extern int32_t test_callback_answer;
int32_t test_recording_callback(int32_t code, int32_t param);
