// A halt reported while an instruction runs (a watch hit, an exception
// report), through the library as a host uses it: the halted 68000 stands
// where the report saw it, and each step after it runs one instruction.
#include "exports_fixture.h"

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;
using reported_halts = core_test;

constexpr uint32_t HISTORY_MASK = 1023;

uint32_t newest_entry(const cpu_register_block& r)
{
    return r.pc_history[(r.pc_history_next - 1u) & HISTORY_MASK];
}

// A watch point in the test program's loop, where the halt stands (the
// instruction after the watched access) and the pc after each of the next
// three steps; the fourth step runs the watched access again.
struct watch_case {
    const char* name;
    uint32_t address;
    uint8_t op_mode;
    int32_t code;
    uint32_t access_at;  // the instruction that makes the watched access
    uint32_t halt_at;
    uint32_t steps[3];
};

const watch_case watch_cases[] = {
    {"write",
     PROGRAM_WRITTEN,
     WATCH_WRITE,
     DEBUG_CODE_WATCH_WRITE,
     PROGRAM_WRITE,
     PROGRAM_READ,
     {PROGRAM_BRANCH, PROGRAM_LOOP, PROGRAM_WRITE}},
    {"read",
     PROGRAM_READ_FROM,
     WATCH_READ,
     DEBUG_CODE_WATCH_READ,
     PROGRAM_READ,
     PROGRAM_BRANCH,
     {PROGRAM_LOOP, PROGRAM_WRITE, PROGRAM_READ}},
};

TEST_F(reported_halts, a_watch_hit_halts_where_its_callback_saw_the_pc)
{
    load_program();
    for (const watch_case& c : watch_cases) {
        SCOPED_TRACE(c.name);
        set_pc_d0(PROGRAM_START, 0);
        ASSERT_EQ(core.SetWatchPoint(c.address, c.op_mode, 1), 0);
        log.clear();
        ASSERT_EQ(core.RunKESTROM(), 1);
        ASSERT_TRUE(log.wait_for(c.code));
        EXPECT_EQ(core.IsCPUHalted(), 1);
        EXPECT_EQ(log.codes(), std::vector<int32_t>{c.code});
        EXPECT_EQ(log.pcs(), std::vector<uint32_t>{c.halt_at});
        cpu_register_block r = registers();
        EXPECT_EQ(r.pc, c.halt_at);
        EXPECT_EQ(newest_entry(r), c.access_at);
        EXPECT_EQ(r.data_reg[0], 1u);

        const uint32_t history_before = r.pc_history_next;
        for (int n = 1; n <= 3; ++n) {
            ASSERT_EQ(core.SetSingleStep(), 1);
            ASSERT_TRUE(log.wait_for(DEBUG_CODE_PAUSED, n));
        }
        // The step that makes the watched access again stops right after it.
        ASSERT_EQ(core.SetSingleStep(), 1);
        ASSERT_TRUE(log.wait_for(c.code, 2));
        EXPECT_EQ(log.codes(), (std::vector<int32_t>{c.code, DEBUG_CODE_PAUSED, DEBUG_CODE_PAUSED,
                                                     DEBUG_CODE_PAUSED, c.code}));
        EXPECT_EQ(log.pcs(),
                  (std::vector<uint32_t>{c.halt_at, c.steps[0], c.steps[1], c.steps[2], c.halt_at}));
        r = registers();
        EXPECT_EQ(r.pc, c.halt_at);
        EXPECT_EQ((r.pc_history_next - history_before) & HISTORY_MASK, 4u);
        EXPECT_EQ(r.data_reg[0], 2u);
        ASSERT_EQ(core.DeleteWatchPoint(c.address), 0);
    }
}

// ILLEGAL and a NOP in work RAM; vector 4 leads to the program's idle loop.
constexpr uint32_t RAM_CODE_OFFSET = 0x100;
constexpr uint32_t RAM_CODE = 0xFF0000 + RAM_CODE_OFFSET;
constexpr uint8_t RAM_CODE_BYTES[] = {0x4A, 0xFC, 0x4E, 0x71, 0x4E, 0x71};
constexpr int32_t ILLEGAL_REPORT = DEBUG_CODE_EXCEPTION | 4;
constexpr uint32_t ILLEGAL_VECTOR_ADDRESS = 4 * 4;

TEST_F(reported_halts, an_exception_report_halts_before_the_next_instruction)
{
    load_program();
    uint8_t vector[4] = {};
    ASSERT_EQ(core.ReadCardROM(vector, ILLEGAL_VECTOR_ADDRESS, 4), 4);
    const uint32_t handler = (uint32_t{vector[0]} << 24) | (uint32_t{vector[1]} << 16) |
                             (uint32_t{vector[2]} << 8) | vector[3];
    struct exception_case {
        int32_t answer;    // the callback's: 0 cancels the exception
        uint32_t halt_at;  // the handler, or the word after ILLEGAL
        uint32_t step_to;
    };
    // The handler is a branch to itself.
    const exception_case cases[] = {{1, handler, handler}, {0, RAM_CODE + 2, RAM_CODE + 4}};
    ASSERT_EQ(core.WriteWRAM(RAM_CODE_BYTES, RAM_CODE_OFFSET, sizeof RAM_CODE_BYTES), 6);
    core.SetExceptionDebug(1);
    for (const exception_case& c : cases) {
        SCOPED_TRACE(c.answer);
        set_pc_d0(RAM_CODE, 0);
        const uint32_t history_before = registers().pc_history_next;
        on_report = [&](int32_t code) { return code == ILLEGAL_REPORT ? c.answer : 1; };
        log.clear();
        ASSERT_EQ(core.RunKESTROM(), 1);
        ASSERT_TRUE(log.wait_for(ILLEGAL_REPORT));
        EXPECT_EQ(core.IsCPUHalted(), 1);
        EXPECT_EQ(log.pcs(), std::vector<uint32_t>{RAM_CODE + 2});
        cpu_register_block r = registers();
        EXPECT_EQ(r.pc, c.halt_at);
        EXPECT_EQ((r.pc_history_next - history_before) & HISTORY_MASK, 1u);
        EXPECT_EQ(newest_entry(r), RAM_CODE);

        ASSERT_EQ(core.SetSingleStep(), 1);
        ASSERT_TRUE(log.wait_for(DEBUG_CODE_PAUSED));
        r = registers();
        EXPECT_EQ(r.pc, c.step_to);
        EXPECT_EQ((r.pc_history_next - history_before) & HISTORY_MASK, 2u);
        EXPECT_EQ(newest_entry(r), c.halt_at);
    }
}

// The same halt with no callback registered: the host sees it only through
// IsCPUHalted.
class silent_core : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(core.InitKESTROM(nullptr), 1); }
    void TearDown() override { EXPECT_EQ(core.DestroyKESTROM(), 1); }

    // Waits for the halt, then for the frame it came in to end.
    bool wait_until_halted()
    {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (core.IsCPUHalted() != 1) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(1ms);
        }
        wait_for_frames_to_end();
        return true;
    }

    cpu_register_block registers()
    {
        cpu_register_block r{};
        EXPECT_EQ(core.GetCPURegister(&r), 1);
        return r;
    }

    const vantrix_api& core = vantrix();
};

TEST_F(silent_core, a_watch_hit_halts_where_it_hit)
{
    const std::vector<uint8_t> image = program_image();
    ASSERT_EQ(core.LoadROM(image.data(), static_cast<int32_t>(image.size())), 1);
    ASSERT_TRUE(wait_until_halted());
    ASSERT_EQ(registers().pc, PROGRAM_START);
    ASSERT_EQ(core.SetWatchPoint(PROGRAM_WRITTEN, WATCH_WRITE, 1), 0);
    ASSERT_EQ(core.RunKESTROM(), 1);
    ASSERT_TRUE(wait_until_halted());
    cpu_register_block r = registers();
    EXPECT_EQ(r.pc, PROGRAM_READ);
    EXPECT_EQ(newest_entry(r), PROGRAM_WRITE);
    EXPECT_EQ(r.data_reg[0], 1u);
    for (uint32_t pc : {PROGRAM_BRANCH, PROGRAM_LOOP, PROGRAM_WRITE, PROGRAM_READ}) {
        ASSERT_EQ(core.SetSingleStep(), 1);
        ASSERT_TRUE(wait_until_halted());
        EXPECT_EQ(registers().pc, pc);
    }
    EXPECT_EQ(registers().data_reg[0], 2u);
}

}  // namespace
