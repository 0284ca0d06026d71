// Statistics of auto-save break points: which break points were passed, how
// often, and from which instruction each was entered.
#pragma once

#include <cstdint>
#include <vector>

struct entry_point {
    uint32_t address;  // the instruction executed just before the break point
    uint32_t count;
};

struct auto_save_hit {
    uint32_t pc;  // the break point reached
    uint32_t hit_count;
    std::vector<entry_point> entries;  // in the order of their creation
};

struct auto_save_statistics {
    std::vector<auto_save_hit> hits;  // in the order of their creation
};

// One report of an auto-save break point at pc, entered from previous.
void record_auto_save(auto_save_statistics& stats, uint32_t pc, uint32_t previous);
