// Exports called from inside the debug callback, on the emulation thread
// that holds the frame lock: each completes and does what it does from any
// other thread (a load or a reset once the report's frame has ended).
#include "exports_fixture.h"
#include "scratch_dir.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using exports_reentry = core_test;

constexpr uint32_t HEADER_NAME = 0x150;
constexpr char RELOADED_NAME[] = "RELOADED TEST";
constexpr int32_t NAME_BYTES = 12;  // even: the cartridge reads whole words
constexpr off_t SCREEN_SHOT_SIZE = 54 + 320 * 224 * 3;

struct reentry_case {
    const char* name;
    std::function<void()> before;     // while halted, before the step
    std::function<int32_t()> inside;  // in the step's report
    int32_t result;                   // what `inside` must give
    std::function<void()> after;      // once the report has returned
};

TEST_F(exports_reentry, lock_taking_exports_complete_inside_the_callback)
{
    const vantrix_api& c = core;
    const fileio_test::scratch_dir dir;
    const std::string shot = dir / "shot.bmp";
    std::vector<uint8_t> reloaded = program_image();
    ASSERT_GT(reloaded.size(), HEADER_NAME + sizeof RELOADED_NAME);
    std::copy(std::begin(RELOADED_NAME), std::end(RELOADED_NAME) - 1, reloaded.begin() + HEADER_NAME);

    auto halts_again_at_the_reset_vector = [&] {
        ASSERT_TRUE(log.wait_for_at(DEBUG_CODE_PAUSED, PROGRAM_START));
        EXPECT_EQ(registers().pc, PROGRAM_START);
        EXPECT_EQ(c.IsCPUHalted(), 1);
    };
    const reentry_case cases[] = {
        {"SetBreakPoint", [] {}, [&] { return c.SetBreakPoint(PROGRAM_BRANCH, 0, 0, 1); }, 0,
         [&] {
             ASSERT_EQ(c.RunKESTROM(), 1);
             EXPECT_TRUE(log.wait_for_at(DEBUG_CODE_BREAK, PROGRAM_BRANCH));
         }},
        {"DeleteBreakPoint", [&] { c.SetBreakPoint(0x1000, 0, 0, 1); },
         [&] { return c.DeleteBreakPoint(0x1000); }, 0, [&] { EXPECT_EQ(c.GetBreakNumber(), 0); }},
        {"ClearAllBreakPoint",
         [&] {
             c.SetBreakPoint(0x1000, 0, 0, 1);
             c.SetBreakPoint(0x1002, 0, 0, 1);
         },
         [&] {
             c.ClearAllBreakPoint();
             return 1;
         },
         1, [&] { EXPECT_EQ(c.GetBreakNumber(), 0); }},
        {"SetWatchPoint", [] {}, [&] { return c.SetWatchPoint(PROGRAM_WRITTEN, WATCH_WRITE, 1); }, 0,
         [&] {
             ASSERT_EQ(c.RunKESTROM(), 1);
             EXPECT_TRUE(log.wait_for(DEBUG_CODE_WATCH_WRITE));
         }},
        {"DeleteWatchPoint", [&] { c.SetWatchPoint(PROGRAM_READ_FROM, WATCH_READ, 1); },
         [&] { return c.DeleteWatchPoint(PROGRAM_READ_FROM); }, 0,
         [&] { EXPECT_EQ(c.GetWatchNumber(), 0); }},
        {"GetScreenShot", [] {}, [&] { return c.GetScreenShot(shot.c_str()); }, 1,
         [&] {
             struct stat st {};
             ASSERT_EQ(stat(shot.c_str(), &st), 0);
             EXPECT_EQ(st.st_size, SCREEN_SHOT_SIZE);
         }},
        {"ResetKESTROM", [] {},
         [&] {
             c.ResetKESTROM();
             return 1;
         },
         1, halts_again_at_the_reset_vector},
        {"LoadROM", [] {},
         [&] { return c.LoadROM(reloaded.data(), static_cast<int32_t>(reloaded.size())); }, 1,
         [&] {
             halts_again_at_the_reset_vector();
             uint8_t name[NAME_BYTES];
             ASSERT_EQ(c.ReadCardROM(name, HEADER_NAME, NAME_BYTES), NAME_BYTES);
             EXPECT_EQ(std::string(name, name + NAME_BYTES), std::string(RELOADED_NAME, NAME_BYTES));
         }},
    };
    for (const reentry_case& t : cases) {
        SCOPED_TRACE(t.name);
        load_program();
        if (HasFatalFailure())
            return;
        t.before();
        static std::atomic<int32_t> result;
        static std::atomic<bool> called;
        static std::function<int32_t()> inside;
        result = -2;
        called = false;
        inside = t.inside;
        // Set while halted: no report is running.
        on_report = [](int32_t) {
            if (!called.exchange(true))
                result = inside();
            return 1;
        };
        ASSERT_EQ(core.SetSingleStep(), 1);
        ASSERT_TRUE(log.wait_for(DEBUG_CODE_PAUSED));
        EXPECT_EQ(result.load(), t.result);
        t.after();
        core.OnlyPauseKESTROM();
        wait_for_frames_to_end();
        core.ClearAllBreakPoint();
        core.DeleteWatchPoint(PROGRAM_WRITTEN);
        core.DeleteWatchPoint(PROGRAM_READ_FROM);
    }
}

// A step asked for while a report is still under way (here from inside the
// callback, the latest moment there is) runs one instruction, not two.
TEST_F(exports_reentry, a_step_asked_for_in_a_report_runs_one_instruction)
{
    load_program();
    static std::atomic<int> steps_left;
    steps_left = 5;
    on_report = [](int32_t) {
        if (steps_left.fetch_sub(1) > 0)
            vantrix().SetSingleStep();
        return 1;
    };
    ASSERT_EQ(core.SetSingleStep(), 1);
    ASSERT_TRUE(log.wait_for(DEBUG_CODE_PAUSED, 6));
    EXPECT_EQ(log.pcs(), (std::vector<uint32_t>{PROGRAM_START + 4, PROGRAM_LOOP, PROGRAM_WRITE,
                                                PROGRAM_READ, PROGRAM_BRANCH, PROGRAM_LOOP}));
}

}  // namespace
