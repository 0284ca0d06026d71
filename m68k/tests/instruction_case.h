// A table row for single-instruction tests: code at TEST_CODE, a set-up, a
// check and the cycles the instruction must charge.
#pragma once

#include "test_cpu.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

struct instruction_case {
    const char* name;
    std::vector<uint16_t> code;
    std::function<void()> setup;
    std::function<void()> check;
    int32_t cycles;
};

// Runs every row on a fresh core in supervisor mode. With straight_line the
// row's instruction must also leave the pc just after its code.
inline void run_instruction_cases(const std::vector<instruction_case>& cases, bool straight_line = false)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_cpu_setup();
        test_cpu_code(c.code);
        c.setup();
        EXPECT_EQ(test_cpu_step(), c.cycles);
        if (straight_line) {
            EXPECT_EQ(m68k_state.pc, TEST_CODE + 2 * c.code.size());
        }
        c.check();
    }
}

// The condition codes as the status register's low five bits.
inline uint32_t test_ccr() { return test_cpu_sr() & 0x1F; }

constexpr uint32_t CCR_X = 0x10, CCR_N = 0x8, CCR_Z = 0x4, CCR_V = 0x2, CCR_C = 0x1;
