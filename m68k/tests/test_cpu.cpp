/*
 * Brings the bus and the core's global state to a known start, from generated vectors or from a
 * program image, and then lets tests place code and step it. Both start routines fill memory
 * before resetting the core, because the reset takes its stack pointer and pc from there. Place
 * code after the setup, which clears memory.
 */
#include "test_cpu.h"

std::vector<int32_t> test_callback_codes;
int32_t test_callback_answer = 1;

int32_t test_recording_callback(int32_t code, int32_t)
{
    test_callback_codes.push_back(code);
    return test_callback_answer;
}

void test_cpu_setup(uint32_t pc)
{
    test_bus_clear();
    test_bus_attach();
    test_bus_set_logging(false);
    // Vectors 0 and 1 are the reset pair written below. Vector 2, for example, has its entry at
    // address 8, holding 0xF008.
    for (uint32_t v = 2; v < 256; ++v) {
        test_bus_poke32(4 * v, test_vector_target(v));
        test_bus_poke16(test_vector_target(v), 0x4E71);
    }
    test_bus_poke32(0, TEST_SSP);
    test_bus_poke32(4, pc);
    break_points = nullptr;
    exception_debug.store(0);
    debug_callback.store(nullptr);
    test_callback_codes.clear();
    test_callback_answer = 1;
    m68k_state.owed_cycles = 0;
    m68k_cpu_reset();
    m68k_state.stack_ptr_bank[0] = 0;
    // Reset keeps the condition codes; tests start from a clear set.
    m68k_set_sr(0x2700);
    // Stored after the reset, which leaves a pause request in this word.
    debug_state.store(DEBUG_RUNNING);
}

void test_cpu_code(const std::vector<uint16_t>& words, uint32_t address)
{
    test_bus_load_words(address, words);
    m68k_state.pc = address;
}

// The tests read and write the flag words directly.
int32_t test_cpu_step()
{
    const int32_t cycles = m68k_run_slice(0);
    m68k_hold_flags();
    return cycles;
}

uint32_t test_cpu_sr() { return m68k_get_sr(); }

int test_cpu_boot(const std::string& image)
{
    test_bus_clear();
    test_bus_attach();
    test_bus_set_logging(false);
    if (!test_bus_load_file(image))
        return 0;
    break_points = nullptr;
    exception_debug.store(0);
    debug_callback.store(nullptr);
    test_callback_codes.clear();
    test_callback_answer = 1;
    m68k_state.owed_cycles = 0;
    m68k_state.stack_ptr_bank[0] = 0;
    m68k_cpu_reset();
    m68k_state.flag_x = m68k_state.flag_n = m68k_state.flag_v = m68k_state.flag_c = 0;
    m68k_state.flag_nz = 1;
    return 1;
}

uint32_t test_program_symbol(uint32_t index) { return test_bus_peek32(0x400 + 4 * index); }
