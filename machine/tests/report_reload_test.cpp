// LoadROM and ResetKESTROM asked for from a report made in the middle of an
// instruction (a watch hit, an exception report): the instruction completes
// on the machine it started on, and the load or reset then leaves the
// machine as a load from outside any frame does.
#include "exports_fixture.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace {

using reloads_from_reports = core_test;

constexpr int32_t WORK_RAM_SIZE = 0x10000;
constexpr uint32_t HEADER_NAME = 0x150;
constexpr char RELOADED_NAME[] = "RELOADED TEST";
constexpr int32_t NAME_BYTES = 12;  // even: the cartridge reads whole words

// ILLEGAL in work RAM; vector 4 leads to the program's idle loop.
constexpr int32_t RAM_CODE_OFFSET = 0x100;
constexpr uint32_t RAM_CODE = 0xFF0000 + RAM_CODE_OFFSET;
constexpr uint8_t RAM_CODE_BYTES[] = {0x4A, 0xFC, 0x4E, 0x71};
constexpr int32_t ILLEGAL_REPORT = DEBUG_CODE_EXCEPTION | 4;

// The processor's state without its history and its condition codes, which
// a reset keeps, and the work RAM.
constexpr uint16_t SYSTEM_FLAGS = 0x1F;  // T, S and the interrupt mask

struct machine_state {
    std::vector<uint32_t> registers;  // D0-D7, A0-A7, PC, T, S and the mask
    std::vector<uint8_t> work_ram;
};

machine_state state_of(const vantrix_api& core)
{
    cpu_register_block r{};
    EXPECT_EQ(core.GetCPURegister(&r), 1);
    machine_state s;
    s.registers.assign(std::begin(r.data_reg), std::end(r.data_reg));
    s.registers.insert(s.registers.end(), std::begin(r.addr_reg), std::end(r.addr_reg));
    s.registers.push_back(r.pc);
    s.registers.push_back(r.flags & SYSTEM_FLAGS);
    s.work_ram.resize(WORK_RAM_SIZE);
    EXPECT_EQ(core.ReadWRAM(s.work_ram.data(), 0, WORK_RAM_SIZE), WORK_RAM_SIZE);
    return s;
}

void expect_same(const machine_state& got, const machine_state& clean)
{
    EXPECT_EQ(got.registers, clean.registers);
    const auto differs = std::mismatch(got.work_ram.begin(), got.work_ram.end(), clean.work_ram.begin());
    EXPECT_TRUE(differs.first == got.work_ram.end())
        << "work RAM differs first at offset " << (differs.first - got.work_ram.begin());
}

TEST_F(reloads_from_reports, a_load_or_reset_asked_for_mid_instruction_waits_for_the_frame_end)
{
    const std::vector<uint8_t> original = program_image();
    std::vector<uint8_t> reloaded = original;
    ASSERT_GT(reloaded.size(), HEADER_NAME + sizeof RELOADED_NAME);
    std::copy(std::begin(RELOADED_NAME), std::end(RELOADED_NAME) - 1, reloaded.begin() + HEADER_NAME);
    const vantrix_api& c = core;

    struct report_kind {
        const char* name;
        int32_t code;
        uint32_t report_pc;           // the pc the report sees
        std::function<void()> start;  // arms the report, sets the pc
        std::function<void()> end;
    };
    // The watched write is the loop's MOVE.B D0,$FF0003: done at once, the
    // reset would fill the work RAM and the write land after it. The
    // ILLEGAL's exception would be taken after the reset, on its stack and
    // with no machine left on the bus.
    const report_kind reports[] = {
        {"watch hit", DEBUG_CODE_WATCH_WRITE, PROGRAM_READ,
         [&] {
             set_pc_d0(PROGRAM_START, 0);
             ASSERT_EQ(c.SetWatchPoint(PROGRAM_WRITTEN, WATCH_WRITE, 1), 0);
         },
         [&] { EXPECT_EQ(c.DeleteWatchPoint(PROGRAM_WRITTEN), 0); }},
        {"exception report", ILLEGAL_REPORT, RAM_CODE + 2,
         [&] {
             ASSERT_EQ(c.WriteWRAM(RAM_CODE_BYTES, RAM_CODE_OFFSET, sizeof RAM_CODE_BYTES),
                       static_cast<int32_t>(sizeof RAM_CODE_BYTES));
             set_pc_d0(RAM_CODE, 0);
             c.SetExceptionDebug(1);
         },
         [&] { c.SetExceptionDebug(0); }},
    };
    struct action {
        const char* name;
        std::function<void()> call;
        const std::vector<uint8_t>& image;  // the cartridge after it
    };
    const action actions[] = {
        {"LoadROM",
         [&] { EXPECT_EQ(c.LoadROM(reloaded.data(), static_cast<int32_t>(reloaded.size())), 1); },
         reloaded},
        {"ResetKESTROM", [&] { c.ResetKESTROM(); }, original},
    };

    for (const report_kind& report : reports) {
        for (const action& act : actions) {
            SCOPED_TRACE(std::string(report.name) + ", " + act.name);
            load_program();
            if (HasFatalFailure())
                return;
            const machine_state clean = state_of(c);
            report.start();
            if (HasFatalFailure())
                return;
            static std::atomic<int32_t> trigger;
            static std::function<void()> call;
            trigger = report.code;
            call = act.call;
            on_report = [](int32_t code) {
                int32_t armed = code;
                if (trigger.compare_exchange_strong(armed, 0))
                    call();
                return 1;
            };
            log.clear();
            ASSERT_EQ(c.RunKESTROM(), 1);
            ASSERT_TRUE(log.wait_for(DEBUG_CODE_PAUSED));
            EXPECT_EQ(log.codes(), (std::vector<int32_t>{report.code, DEBUG_CODE_PAUSED}));
            EXPECT_EQ(log.pcs(), (std::vector<uint32_t>{report.report_pc, PROGRAM_START}));
            EXPECT_EQ(c.IsCPUHalted(), 1);
            expect_same(state_of(c), clean);
            std::vector<uint8_t> name(NAME_BYTES);
            ASSERT_EQ(c.ReadCardROM(name.data(), HEADER_NAME, NAME_BYTES), NAME_BYTES);
            EXPECT_EQ(name, std::vector<uint8_t>(act.image.begin() + HEADER_NAME,
                                                 act.image.begin() + HEADER_NAME + NAME_BYTES));
            report.end();
        }
    }
}

}  // namespace
