// Watch points on work-RAM bytes: the list the debugger exports replace whole
// and the bus tests on every work-RAM byte access.
#pragma once

#include <cstdint>

struct md_machine;

constexpr uint8_t WATCH_READ = 0x40;
constexpr uint8_t WATCH_WRITE = 0x80;
constexpr uint8_t WATCH_CONDITION_MASK = 0x03;
constexpr uint8_t WATCH_IF_ANY = 0;
constexpr uint8_t WATCH_IF_GREATER = 1;
constexpr uint8_t WATCH_IF_LESS = 2;

struct watch_point_record {
    uint32_t address;  // 24-bit address of one work-RAM byte, compared exactly
    uint32_t enable;
    uint8_t op_mode;
    uint8_t reserved;
    uint16_t hit_count;
};
static_assert(sizeof(watch_point_record) == 12);

// A block: a signed count followed by that many records.
struct watch_point_list {
    int32_t count;
};
static_assert(sizeof(watch_point_list) == 4 && alignof(watch_point_record) == 4);

inline watch_point_record* watch_point_records(watch_point_list* list)
{
    return reinterpret_cast<watch_point_record*>(list + 1);
}

// Replaced whole under the frame lock, which the frames also hold.
extern watch_point_list* watch_points;

// The tests of one work-RAM byte access at a 24-bit address; on a match they
// halt the 68000 and report to the debugger before the access completes. The
// 68000 stops before its next instruction, so it stands where the report
// saw it.
void md_watch_read(uint32_t address);
void md_watch_write(uint32_t address, uint8_t old_value, uint8_t new_value);
