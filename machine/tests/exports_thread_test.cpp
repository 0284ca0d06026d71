// The callback and the frame lock: the emulation thread reports while it
// holds the lock and waits for the answer, as with a front end that hands
// every report to its user-interface thread and answers from there.
#include "exports_fixture.h"
#include "scratch_dir.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include <malloc.h>
#include <unistd.h>

// Freed memory is filled with FREED_FILL, a byte that no image of the
// cartridge test holds, so that a reader still copying from an image the
// load freed gets bytes that no load gave: the address sanitizer fills
// through its options, the plain build's allocator through M_PERTURB (the
// thread sanitizer sees the race with the free itself).
constexpr uint8_t FREED_FILL = 238;
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options()
{
    return "max_free_fill_size=16777216:free_fill_byte=238";
}
static_assert(FREED_FILL == 238, "the fill byte of the options");
#endif

namespace {

using namespace std::chrono_literals;
using exports_threads = core_test;

// One report handed over to the "user-interface" thread, answered from there.
class handover {
public:
    int32_t forward(int32_t code)
    {
        std::unique_lock<std::mutex> held(lock);
        pending = code;
        changed.notify_all();
        changed.wait(held, [&] { return pending == 0; });
        return 1;
    }
    // Waits for a report, lets `handle` run on this thread, then answers it.
    template <class F>
    bool serve(F handle, std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        std::unique_lock<std::mutex> held(lock);
        if (!changed.wait_for(held, limit, [&] { return pending != 0; }))
            return false;
        handle(pending);
        pending = 0;
        changed.notify_all();
        held.unlock();
        wait_for_frames_to_end();
        return true;
    }

private:
    std::mutex lock;
    std::condition_variable changed;
    int32_t pending = 0;
};

handover ui;

TEST_F(exports_threads, reports_are_answered_from_another_thread_with_lock_free_reads)
{
    load_program();
    on_report = [](int32_t code) { return ui.forward(code); };  // set while halted: no report runs

    // Step through the loop: each report is handled while the emulation
    // thread waits in the callback holding the frame lock.
    const uint32_t expected[] = {PROGRAM_START + 4, PROGRAM_LOOP,   PROGRAM_WRITE,
                                 PROGRAM_READ,      PROGRAM_BRANCH, PROGRAM_LOOP};
    for (uint32_t pc : expected) {
        ASSERT_EQ(core.SetSingleStep(), 1);
        ASSERT_TRUE(ui.serve([&](int32_t code) {
            EXPECT_EQ(code, DEBUG_CODE_PAUSED);
            EXPECT_EQ(registers().pc, pc);
            uint8_t ram[2];
            EXPECT_EQ(core.ReadWRAM(ram, 0, 2), 2);
            EXPECT_EQ(core.IsCPUHalted(), 1);
        }));
    }
    // Between reports the lock-taking exports are free to run.
    ASSERT_EQ(core.SetBreakPoint(PROGRAM_READ, 0, 0, 1), 0);
    ASSERT_EQ(core.RunKESTROM(), 1);
    ASSERT_TRUE(ui.serve([&](int32_t code) { EXPECT_EQ(code, DEBUG_CODE_BREAK); }));
    EXPECT_EQ(registers().pc, PROGRAM_READ);
}

TEST_F(exports_threads, lists_change_while_the_program_runs)
{
    load_program();
    ASSERT_EQ(core.RunKESTROM(), 1);
    for (uint32_t i = 0; i < 200; ++i) {
        core.SetBreakPoint(0x1000 + 2 * (i % 7), 0, 0, 1);
        core.SetWatchPoint(0xFF8000 + i % 5, WATCH_READ, 1);
        if (i % 3 == 0) {
            core.DeleteBreakPoint(0x1000 + 2 * (i % 7));
            core.DeleteWatchPoint(0xFF8000 + i % 5);
        }
    }
    EXPECT_EQ(core.IsCPUHalted(), 0) << "none of them is ever reached";
    ASSERT_GE(core.SetBreakPoint(PROGRAM_BRANCH, 0, 0, 1), 0);
    ASSERT_TRUE(log.wait_for(DEBUG_CODE_BREAK));
    EXPECT_EQ(core.IsCPUHalted(), 1);
}

// Host threads that change the same point lists at once: every change
// finds and replaces under one lock, so each list stays whole (the
// sanitizer builds see any record used after its block was freed), and once
// every thread has deleted what it set, nothing is left.
TEST_F(exports_threads, host_threads_change_the_lists_at_once)
{
    constexpr int THREADS = 3;
    constexpr int ROUNDS = 400;
    constexpr uint32_t ADDRESSES = 6;  // few: the threads keep meeting on one record
    constexpr uint32_t BREAK_BASE = 0x1000;
    constexpr uint32_t WATCH_BASE = 0xFF8000;
    load_program();
    ASSERT_EQ(core.RunKESTROM(), 1);  // the frames read the lists meanwhile
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t)
        threads.emplace_back([&, t] {
            break_point_status b{};
            watch_point_status w{};
            for (int i = 0; i < ROUNDS; ++i) {
                const uint32_t k = static_cast<uint32_t>(i + t) % ADDRESSES;
                core.SetBreakPoint(BREAK_BASE + 2 * k, 0, 0, 1);
                core.SetWatchPoint(WATCH_BASE + k, WATCH_READ, 1);
                core.GetBreakStatueWithIndex(static_cast<int32_t>(k), &b);
                core.GetWatchPoint(WATCH_BASE + k, &w);
                core.DeleteBreakPoint(BREAK_BASE + 2 * ((k + 1) % ADDRESSES) + 1);  // the odd twin
                core.DeleteWatchPoint(WATCH_BASE + (k + 2) % ADDRESSES);
            }
            for (uint32_t k = 0; k < ADDRESSES; ++k) {
                core.DeleteBreakPoint(BREAK_BASE + 2 * k);
                core.DeleteWatchPoint(WATCH_BASE + k);
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(core.GetBreakNumber(), 0);
    EXPECT_EQ(core.GetWatchNumber(), 0);
    EXPECT_EQ(core.IsCPUHalted(), 0) << "no point was ever on the program's way";
}

// The host deletes points while the callback, on the emulation thread,
// adds them (one pair on each report of an auto-save break point).
TEST_F(exports_threads, host_deletes_while_the_callback_adds)
{
    constexpr int REPORTS = 3000;
    constexpr uint32_t ADDRESSES = 8;
    constexpr uint32_t BREAK_BASE = 0x1000;
    constexpr uint32_t WATCH_BASE = 0xFF8000;
    static std::atomic<int> reports;
    reports = 0;
    load_program();
    on_report = [&](int32_t) {  // set while halted
        const uint32_t k = static_cast<uint32_t>(reports.fetch_add(1)) % ADDRESSES;
        core.SetBreakPoint(BREAK_BASE + 2 * k, 0, 0, 1);
        core.SetWatchPoint(WATCH_BASE + k, WATCH_READ, 1);
        return 1;
    };
    ASSERT_EQ(core.SetBreakPoint(PROGRAM_READ, BREAK_AUTO_SAVE, 0, 1), 0);
    ASSERT_EQ(core.RunKESTROM(), 1);
    const auto limit = std::chrono::steady_clock::now() + 30s;
    for (uint32_t i = 0; reports.load() < REPORTS && std::chrono::steady_clock::now() < limit; ++i) {
        core.DeleteBreakPoint(BREAK_BASE + 2 * (i % ADDRESSES));
        core.DeleteWatchPoint(WATCH_BASE + i % ADDRESSES);
    }
    EXPECT_GE(reports.load(), REPORTS);
    core.OnlyPauseKESTROM();
    wait_for_frames_to_end();
    on_report = nullptr;
    break_point_status s{};
    ASSERT_EQ(core.GetBreakPointStatue(PROGRAM_READ, &s), 1) << "only the others were deleted";
    EXPECT_EQ(s.flags, BREAK_AUTO_SAVE);
    EXPECT_LE(core.GetBreakNumber(), static_cast<int32_t>(ADDRESSES + 1));
    EXPECT_LE(core.GetWatchNumber(), static_cast<int32_t>(ADDRESSES));
}

TEST_F(exports_threads, screen_shots_and_reset_interleave_with_frames)
{
    load_program();
    const fileio_test::scratch_dir dir;
    const std::string path = dir / "shot.bmp";
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(core.RunKESTROM(), 1);
        EXPECT_EQ(core.GetScreenShot(path.c_str()), 1);
        core.ResetKESTROM();
        ASSERT_TRUE(log.wait_for(DEBUG_CODE_PAUSED, i + 1));
    }
}

// Exports on other threads while the main thread stops and starts the
// core again and again: each either completes or answers 0, none touches
// what the stop released (the sanitizer builds see that).
TEST_F(exports_threads, exports_race_stop_and_start)
{
    constexpr int ROUNDS = 25;
    load_program();
    const fileio_test::scratch_dir dir;
    const std::string shot = dir / "shot.bmp";
    const std::vector<uint8_t> image = program_image();
    const vantrix_api& c = core;
    const std::function<bool()> calls[] = {
        [&] { return c.GetScreenShot(shot.c_str()) <= 1; },
        [&] { return c.LoadROM(image.data(), static_cast<int32_t>(image.size())) == 1; },
        [&] {
            c.ResetKESTROM();
            return c.SetBreakPoint(0x1000, 0, 0, 1) == 0 && c.DeleteBreakPoint(0x1000) <= 0;
        },
        [&] {
            return c.SetWatchPoint(0xFF8000, WATCH_READ, 1) == 0 && c.DeleteWatchPoint(0xFF8000) <= 0;
        },
    };
    std::atomic<bool> stopping{true};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (const auto& call : calls)
        threads.emplace_back([&] {
            while (stopping.load())
                wrong += call() ? 0 : 1;
        });
    for (int i = 0; i < ROUNDS; ++i) {
        EXPECT_EQ(c.DestroyKESTROM(), 1);
        EXPECT_EQ(c.InitKESTROM(callback), 1);
    }
    stopping = false;
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
}

struct freed_memory_filled {
    freed_memory_filled() { mallopt(M_PERTURB, FREED_FILL); }
    ~freed_memory_filled() { mallopt(M_PERTURB, 0); }
};

// Readers that take no lock against loads on another thread: every read
// comes whole from one image that a load gave (each load's image is one byte
// value throughout), and none comes from an image freed under it.
TEST_F(exports_threads, cartridge_reads_race_loads_safely)
{
    constexpr size_t IMAGE_BYTES = 4 << 20;
    constexpr int LOADS = 200;
    constexpr uint8_t FIRST_IMAGE = 0xFF;
    static_assert(LOADS < FREED_FILL && FREED_FILL != FIRST_IMAGE);
    constexpr int READERS = 4;
    constexpr int32_t READ_BYTES = 0x40000;  // long copies: a wide window for a load to strike
    const freed_memory_filled fill;
    // The readers start on a loaded image of the pattern, not on the cartridge
    // an earlier test left.
    std::vector<uint8_t> image(IMAGE_BYTES, FIRST_IMAGE);
    ASSERT_EQ(core.LoadROM(image.data(), static_cast<int32_t>(image.size())), 1);
    std::atomic<bool> loading{true};
    std::atomic<int> torn{0};
    std::atomic<int> freed{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < READERS; ++r)
        readers.emplace_back([&, r] {
            std::mt19937 random(static_cast<uint32_t>(r));
            std::uniform_int_distribution<uint32_t> at(0, (IMAGE_BYTES - READ_BYTES) / 2);
            std::vector<uint8_t> bytes(READ_BYTES);
            while (loading.load()) {
                const uint32_t address = 2 * at(random);
                if (core.ReadCardROM(bytes.data(), static_cast<int32_t>(address), READ_BYTES) !=
                    READ_BYTES)
                    continue;
                if (std::count(bytes.begin(), bytes.end(), bytes[0]) != READ_BYTES)
                    ++torn;
                else if (bytes[0] != FIRST_IMAGE && (bytes[0] == 0 || bytes[0] > LOADS))
                    ++freed;
                // The disassembler keeps its work in globals: one caller at a time.
                char text[VANTRIX_DASM_TEXT_SIZE];
                if (r == 0)
                    core.m68k_disassemble(text, address);
            }
        });
    for (int i = 0; i < LOADS; ++i) {
        std::fill(image.begin(), image.end(), static_cast<uint8_t>(i + 1));
        EXPECT_EQ(core.LoadROM(image.data(), static_cast<int32_t>(image.size())), 1);
    }
    loading = false;
    for (std::thread& t : readers)
        t.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(freed.load(), 0);
    uint8_t last[2];
    ASSERT_EQ(core.ReadCardROM(last, 0, 2), 2);
    EXPECT_EQ(last[0], static_cast<uint8_t>(LOADS));
}

// A callback that makes frames slower than the sound plays them keeps the
// emulation thread in a run of catch-up frames; an export still gets the
// frame lock between two frames, and a stop ends the run. Counted in reports (one each pass of the
// program's loop), not in time: the export waits for the frame under way,
// not for the run.
constexpr int64_t CYCLES_PER_FRAME = 127833;
constexpr int64_t LOOP_CYCLES = 54;  // addq.l 8, move.b to abs.l 20, move.b from abs.l 16, bra.s 10
constexpr int64_t REPORTS_PER_FRAME = CYCLES_PER_FRAME / LOOP_CYCLES;
// 20 ms a frame, while a frame's sound segment plays for 16.7 ms.
constexpr std::chrono::nanoseconds REPORT_PACE = std::chrono::nanoseconds(20ms) / REPORTS_PER_FRAME;
// Long enough for the sound output to fall well behind.
constexpr int64_t RUN_BEFORE_CALL = 12 * REPORTS_PER_FRAME;

TEST_F(exports_threads, exports_get_the_lock_between_catch_up_frames)
{
    static std::atomic<int64_t> reports;
    static std::chrono::steady_clock::time_point start;

    const std::vector<uint8_t> image = program_image();
    const fileio_test::scratch_dir dir;
    const std::string shot = dir / "shot.bmp";
    const struct {
        const char* name;
        std::function<void()> call;
    } calls[] = {
        {"GetScreenShot", [&] { EXPECT_EQ(core.GetScreenShot(shot.c_str()), 1); }},
        {"ResetKESTROM", [&] { core.ResetKESTROM(); }},
        {"LoadROM",
         [&] { EXPECT_EQ(core.LoadROM(image.data(), static_cast<int32_t>(image.size())), 1); }},
        // The stop ends the run of frames too; the core starts again for the rest.
        {"DestroyKESTROM",
         [&] {
             EXPECT_EQ(core.DestroyKESTROM(), 1);
             EXPECT_EQ(core.InitKESTROM(callback), 1);
         }},
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(c.name);
        load_program();
        if (HasFatalFailure())
            return;
        reports = 0;
        start = std::chrono::steady_clock::now();
        on_report = [](int32_t) {  // set while halted
            const int64_t n = reports.fetch_add(1) + 1;
            const auto due = start + n * REPORT_PACE;
            while (std::chrono::steady_clock::now() < due) {
            }
            return 1;
        };
        ASSERT_GE(core.SetBreakPoint(PROGRAM_READ, BREAK_AUTO_SAVE, 0, 1), 0);
        ASSERT_EQ(core.RunKESTROM(), 1);
        const auto limit = std::chrono::steady_clock::now() + 10s;
        while (reports.load() < RUN_BEFORE_CALL && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(1ms);
        ASSERT_GE(reports.load(), RUN_BEFORE_CALL) << "the program runs";
        const int64_t before = reports.load();
        c.call();
        const int64_t waited = reports.load() - before;
        EXPECT_LT(waited, 2 * REPORTS_PER_FRAME) << "reports made while the export waited";
        core.ClearAllBreakPoint();
        core.OnlyPauseKESTROM();
        wait_for_frames_to_end();
    }
}

// Host threads that call lock-taking exports in a tight loop do not stop
// the emulation: each hand-over of the lock lets the waiting exports in
// once, then a frame runs (frame_lock_test shows the hand-over itself).
TEST_F(exports_threads, polling_exports_leave_the_frames_running)
{
    constexpr int64_t FRAMES = 30;
    static std::atomic<int64_t> reports;
    const vantrix_api& c = core;
    const std::function<void()> polls[] = {
        [&] { c.GetScreenShot("/dev/null"); },
        [&] { c.SetVDPPlette(0, 0); },
        [&] {
            uint8_t regs[VANTRIX_VDP_REGISTERS];
            c.GetVDPRegister(regs);
            c.SetVDPRegister(regs);
        },
        [&] { c.DeleteWatchPoint(0xFF8000); },
    };
    load_program();
    reports = 0;
    on_report = [](int32_t) {  // set while halted
        reports.fetch_add(1);
        return 1;
    };
    ASSERT_GE(c.SetBreakPoint(PROGRAM_READ, BREAK_AUTO_SAVE, 0, 1), 0);
    ASSERT_EQ(c.RunKESTROM(), 1);
    std::atomic<bool> polling{true};
    std::vector<std::thread> pollers;
    for (const auto& poll : polls)
        pollers.emplace_back([&] {
            while (polling.load())
                poll();
        });
    // A limit only for a regression, in which the frames stop.
    const auto limit = std::chrono::steady_clock::now() + 30s;
    while (reports.load() < FRAMES * REPORTS_PER_FRAME && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(1ms);
    EXPECT_GE(reports.load(), FRAMES * REPORTS_PER_FRAME) << "the frames ran while the threads polled";
    polling = false;
    for (std::thread& t : pollers)
        t.join();
    c.ClearAllBreakPoint();
    c.OnlyPauseKESTROM();
    wait_for_frames_to_end();
}

}  // namespace
