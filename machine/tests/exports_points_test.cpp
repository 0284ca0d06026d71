// Break points with counters and auto-save, watch points on work RAM, and
// the list exports' bookkeeping.
#include "exports_fixture.h"

#include <functional>
#include <thread>

namespace {

using namespace std::chrono_literals;
using exports_break_points = core_test;
using exports_watch_points = core_test;

// Walks the indexes from 0 until the export returns 0 for one past the end, so the result shows
// the list's own order.
std::vector<uint32_t> break_addresses(const vantrix_api& core)
{
    std::vector<uint32_t> out;
    break_point_status s{};
    for (int32_t i = 0; core.GetBreakStatueWithIndex(i, &s); ++i)
        out.push_back(s.address);
    return out;
}

// Set, get and delete all take an address as the even address it stores.
TEST_F(exports_break_points, keep_one_record_per_even_address)
{
    EXPECT_EQ(core.SetBreakPoint(0x201, BREAK_COUNTER_ENABLE, 7, 1), 0);
    break_point_status s{};
    for (uint32_t address : {0x201u, 0x200u}) {
        s = break_point_status{};
        ASSERT_EQ(core.GetBreakPointStatue(address, &s), 1) << address;
        EXPECT_EQ(s.address, 0x200u);
        EXPECT_EQ(s.break_enable, 1u);
        EXPECT_EQ(s.flags, BREAK_COUNTER_ENABLE);
        EXPECT_EQ(s.break_counter, 7);
    }
    EXPECT_EQ(core.DeleteBreakPoint(0x201), 0);
    EXPECT_EQ(core.GetBreakNumber(), 0);
    EXPECT_EQ(core.SetBreakPoint(0x200, BREAK_COUNTER_ENABLE, 7, 1), 0);

    EXPECT_EQ(core.SetBreakPoint(0x100, 0, 0, 1), 1);
    EXPECT_EQ(core.SetBreakPoint(0x300, 0, 0, 1), 2);
    EXPECT_EQ(core.SetBreakPoint(0x200, 0, 0, 0), 0) << "an update keeps the index";
    EXPECT_EQ(core.GetBreakNumber(), 3);
    EXPECT_EQ(core.DeleteBreakPoint(0x200), 0);
    EXPECT_EQ(break_addresses(core), (std::vector<uint32_t>{0x100, 0x300}));
    EXPECT_EQ(core.DeleteBreakPoint(0x300), 1);
    EXPECT_EQ(core.DeleteBreakPoint(0x100), 0);
    EXPECT_EQ(core.GetBreakNumber(), 0);
    EXPECT_EQ(core.GetBreakStatueWithIndex(0, &s), 0);

    core.SetBreakPoint(0x400, 0, 0, 1);
    core.ClearAllBreakPoint();
    EXPECT_EQ(core.GetBreakNumber(), 0);
}

// D0 counts the loop's turns, so it shows on which hit the break point stopped. A counter of 3
// stops at D0 = 3 and, counting anew, at 6; after it is set again with 2, the next stop is at 6 +
// 2 = 8.
TEST_F(exports_break_points, with_a_counter_stop_at_the_counted_hit_and_count_again)
{
    load_program();
    ASSERT_EQ(core.SetBreakPoint(PROGRAM_READ, BREAK_COUNTER_ENABLE, 3, 1), 0);
    ASSERT_EQ(core.RunKESTROM(), 1);
    ASSERT_TRUE(log.wait_for(DEBUG_CODE_BREAK));
    EXPECT_EQ(registers().pc, PROGRAM_READ);
    EXPECT_EQ(registers().data_reg[0], 3u);
    ASSERT_EQ(core.RunKESTROM(), 1);
    ASSERT_TRUE(log.wait_for(DEBUG_CODE_BREAK, 2));
    EXPECT_EQ(registers().data_reg[0], 6u);

    // Setting it again starts the count afresh.
    ASSERT_EQ(core.SetBreakPoint(PROGRAM_READ, BREAK_COUNTER_ENABLE, 2, 1), 0);
    ASSERT_EQ(core.RunKESTROM(), 1);
    ASSERT_TRUE(log.wait_for(DEBUG_CODE_BREAK, 3));
    EXPECT_EQ(registers().data_reg[0], 8u);
}

// Five reports can only arrive if the program passes the address again and again without a new run
// call, so the wait itself shows that the break point does not halt.
TEST_F(exports_break_points, with_auto_save_report_without_halting)
{
    load_program();
    ASSERT_EQ(core.SetBreakPoint(PROGRAM_READ, BREAK_AUTO_SAVE, 0, 1), 0);
    ASSERT_EQ(core.RunKESTROM(), 1);
    ASSERT_TRUE(log.wait_for(DEBUG_CODE_AUTO_SAVE, 5));
    EXPECT_EQ(core.IsCPUHalted(), 0);
    core.OnlyPauseKESTROM();
    for (int32_t code : log.codes())
        EXPECT_EQ(code, DEBUG_CODE_AUTO_SAVE);
}

// Each change on its own, with nothing else that cancels: the run must pass
// the run-to address (it would stop there on the first turn, D0 = 1).
TEST_F(exports_break_points, changes_cancel_the_run_to_address)
{
    const vantrix_api& c = core;
    constexpr uint32_t UNUSED_RAM = 0xFF8000;
    // The table includes calls that change no list, because nothing is found or the mode is
    // refused: these must cancel the run-to address as well.
    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"SetBreakPoint", [&] { c.SetBreakPoint(0x1000, 0, 0, 1); }},
        {"DeleteBreakPoint, none found", [&] { c.DeleteBreakPoint(0x1234); }},
        {"ClearAllBreakPoint, no list", [&] { c.ClearAllBreakPoint(); }},
        {"SetWatchPoint", [&] { c.SetWatchPoint(UNUSED_RAM, WATCH_READ, 1); }},
        {"SetWatchPoint, mode refused", [&] { c.SetWatchPoint(UNUSED_RAM + 2, 0x3F, 1); }},
        {"DeleteWatchPoint, none found", [&] { c.DeleteWatchPoint(UNUSED_RAM + 4); }},
    };
    for (const auto& t : changes) {
        SCOPED_TRACE(t.name);
        load_program();
        // A failed ASSERT inside load_program() leaves only that helper, so the loop has to check
        // for it and stop by itself.
        if (HasFatalFailure())
            return;
        ASSERT_EQ(c.SetLocalBreakPoint(PROGRAM_BRANCH), 1);
        t.change();
        // Progress is read while halted (reads of a running 68000 race its
        // frame); a stop at the address would be a report.
        uint32_t d0 = 0;
        // A logged report also ends the loop: if the address was not cancelled, the test fails at
        // once and does not use up its 100 attempts.
        for (int attempt = 0; attempt < 100 && d0 < 3 && log.codes().empty(); ++attempt) {
            ASSERT_EQ(c.RunKESTROM(), 1);
            std::this_thread::sleep_for(20ms);
            c.OnlyPauseKESTROM();
            wait_for_frames_to_end();
            d0 = registers().data_reg[0];
        }
        EXPECT_GE(d0, 3u) << "the loop passed the cancelled address";
        EXPECT_TRUE(log.codes().empty());
        // The core is not restarted between rounds, so the lists are emptied by hand. Of the three
        // watch addresses only UNUSED_RAM ever gets a record.
        c.ClearAllBreakPoint();
        c.DeleteWatchPoint(UNUSED_RAM);
    }
}

// Watch points keep odd addresses, unlike break points: 0xFF0001 gets its own record at index 1.
// Mode 0x3F is refused with -1 and leaves the list empty, so the next valid one starts at index 0.
TEST_F(exports_watch_points, keep_their_records_and_refuse_a_mode_without_read_or_write)
{
    EXPECT_EQ(core.SetWatchPoint(0xFF0000, 0x3F, 1), -1);
    EXPECT_EQ(core.GetWatchNumber(), 0);
    EXPECT_EQ(core.SetWatchPoint(0xFF0000, WATCH_WRITE | WATCH_IF_GREATER, 1), 0);
    EXPECT_EQ(core.SetWatchPoint(0xFF0001, WATCH_READ, 0), 1);
    // Setting an address that is already listed replaces its mode and keeps its index.
    EXPECT_EQ(core.SetWatchPoint(0xFF0000, WATCH_READ, 1), 0);
    watch_point_status s{};
    // Filled in beforehand to show that the call leaves this field of the caller's struct alone.
    s.reserved = 0x5A;
    ASSERT_EQ(core.GetWatchPoint(0xFF0000, &s), 1);
    EXPECT_EQ(s.op_mode, WATCH_READ);
    EXPECT_EQ(s.enable, 1u);
    EXPECT_EQ(s.hit_count, 0);
    EXPECT_EQ(s.reserved, 0x5A);

    watch_point_status untouched{};
    untouched.address = 0xABCD;
    // With two records, 2 is the first index past the end and -1 lies below the start. Both give 0
    // and must not write to the struct.
    for (int32_t index : {2, -1})
        EXPECT_EQ(core.GetWatchStatueWithIndex(index, &untouched), 0) << index;
    EXPECT_EQ(untouched.address, 0xABCDu);
    EXPECT_EQ(core.DeleteWatchPoint(0xFF0000), 0);
    EXPECT_EQ(core.DeleteWatchPoint(0xFF0000), -1);
    // Once record 0 is deleted, the one for 0xFF0001 moves from index 1 to index 0.
    ASSERT_EQ(core.GetWatchStatueWithIndex(0, &s), 1);
    EXPECT_EQ(s.address, 0xFF0001u);
}

// The loop writes D0's low byte at 0xFF0003 (work RAM starts as 0xFF) and
// reads 0xFF0010 on every turn; the report comes before the access
// completes, and the registers are read inside the callback, as a debugger
// does (where the halted core then stands is the halt tests' concern).
struct watch_case {
    const char* name;
    uint32_t address;
    uint8_t op_mode;
    int32_t code;
    // D0 at the first report of the case. For rising writes it is 2: the change from 0xFF to 0x01
    // is a fall, and the one from 0x01 to 0x02 is the first rise.
    uint32_t d0_at_report;
};

const watch_case watch_cases[] = {
    {"every write", PROGRAM_WRITTEN, WATCH_WRITE | WATCH_IF_ANY, DEBUG_CODE_WATCH_WRITE, 1},
    {"rising writes: 0xFF to 0x01 is not", PROGRAM_WRITTEN, WATCH_WRITE | WATCH_IF_GREATER,
     DEBUG_CODE_WATCH_WRITE, 2},
    {"falling writes: 0xFF to 0x01 is", PROGRAM_WRITTEN, WATCH_WRITE | WATCH_IF_LESS,
     DEBUG_CODE_WATCH_WRITE, 1},
    {"reads", PROGRAM_READ_FROM, WATCH_READ, DEBUG_CODE_WATCH_READ, 1},
};

// All cases share one load of the program, so each round puts back what the one before changed:
// PC, D0, the watched byte and the watch list.
TEST_F(exports_watch_points, report_the_matching_access_and_halt)
{
    load_program();
    for (const watch_case& c : watch_cases) {
        SCOPED_TRACE(c.name);
        set_pc_d0(PROGRAM_START, 0);
        uint8_t ff[2] = {0xFF, 0xFF};
        // Writes offsets 2 and 3 of work RAM, which covers the watched byte at 0xFF0003. Without
        // it, the rising and falling cases would compare with whatever the round before had left.
        ASSERT_EQ(core.WriteWRAM(ff, 2, 2), 2);
        ASSERT_EQ(core.SetWatchPoint(c.address, c.op_mode, 1), 0);
        std::vector<uint32_t> d0s;
        on_report = [&](int32_t) {
            d0s.push_back(registers().data_reg[0]);
            return 1;
        };
        log.clear();
        ASSERT_EQ(core.RunKESTROM(), 1);
        ASSERT_TRUE(log.wait_for(c.code));
        EXPECT_EQ(core.IsCPUHalted(), 1);
        ASSERT_FALSE(d0s.empty());
        // Only the first entry is compared, because the 68000 runs on to the end of its slice and
        // may report further accesses before it halts.
        EXPECT_EQ(d0s[0], c.d0_at_report);
        for (int32_t code : log.codes())
            EXPECT_EQ(code, c.code);
        ASSERT_EQ(core.DeleteWatchPoint(c.address), 0);
    }
}

// The first fall is from 0xFF to 0x01, at D0 = 1. The byte then rises with each turn up to 0xFF,
// and only at D0 = 0x100, whose low byte is 0x00, does it fall again.
TEST_F(exports_watch_points, falling_writes_report_again_when_the_byte_wraps)
{
    load_program();
    std::vector<uint32_t> d0s;
    on_report = [&](int32_t) {
        d0s.push_back(registers().data_reg[0]);
        return 1;
    };
    ASSERT_EQ(core.SetWatchPoint(PROGRAM_WRITTEN, WATCH_WRITE | WATCH_IF_LESS, 1), 0);
    ASSERT_EQ(core.RunKESTROM(), 1);
    ASSERT_TRUE(log.wait_for(DEBUG_CODE_WATCH_WRITE, 1));
    ASSERT_EQ(core.RunKESTROM(), 1);
    ASSERT_TRUE(log.wait_for(DEBUG_CODE_WATCH_WRITE, 2));
    EXPECT_EQ(d0s.at(0), 1u);
    EXPECT_EQ(d0s.at(1), 0x100u);
}

// 0xFFFF0000 | 0xFF0010 gives 0xFFFF0010. The record is accepted at index 0, but the program's
// read is at 0x00FF0010, so the two do not match.
TEST_F(exports_watch_points, on_a_sign_extended_address_never_fire)
{
    load_program();
    ASSERT_EQ(core.SetWatchPoint(0xFFFF0000 | PROGRAM_READ_FROM, WATCH_READ, 1), 0);
    ASSERT_EQ(core.SetBreakPoint(PROGRAM_BRANCH, BREAK_AUTO_SAVE, 0, 1), 0);  // shows the loop's turns
    ASSERT_EQ(core.RunKESTROM(), 1);
    // The branch comes after the read in the loop, so three reports here mean that the read was
    // executed at least three times without setting off the watch point.
    ASSERT_TRUE(log.wait_for(DEBUG_CODE_AUTO_SAVE, 3));
    EXPECT_EQ(core.IsCPUHalted(), 0);
    for (int32_t code : log.codes())
        EXPECT_EQ(code, DEBUG_CODE_AUTO_SAVE);
}

}  // namespace
