// A fake core behind the same function table as libvantrix.so: it keeps
// the state the debugger reads and records the calls it gets.
#pragma once

#include "core_api.h"

#include <mutex>
#include <string>
#include <vector>

struct fake_break {
    uint32_t address;
    uint16_t flags;
    uint16_t counter;
    uint32_t enable;
};

struct fake_watch {
    uint32_t address;
    uint8_t mode;
    uint32_t enable;
};

struct fake_core_state {
    std::mutex lock;
    cpu_register_block regs{};
    int halted = 1;
    bool halts_on_step = true;  // SetSingleStep halts at once
    std::vector<std::string> calls;
    std::vector<fake_break> breaks;
    std::vector<fake_watch> watches;
    palette_word palette[64]{};
    uint8_t vdp[24]{};
    std::vector<uint8_t> wram = std::vector<uint8_t>(0x10000, 0);
    std::vector<uint8_t> rom;
    std::vector<uint8_t> loaded;
    uint8_t fm[2][256]{};
    uint32_t layer_mask = 0;
    debug_callback_fn callback = nullptr;
    int screenshot_result = 1;
    std::vector<fake_break> last_set_break;
};

fake_core_state& fake();
void fake_reset();
const core_api& fake_core();
// How many calls named name were made.
int fake_calls(const std::string& name);
