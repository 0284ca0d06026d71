// The main dialog's logic against the fake core: start, reports, refresh,
// the timer, the commands and the statistics of auto-save break points.
#include "debugger_logic.h"
#include "fake_core.h"
#include "fake_view.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Given to start() for its signature; the tests call on_report() themselves where the core would
// report.
int32_t no_callback(int32_t, int32_t) { return 1; }

// Binary mode keeps carriage returns, which the log checks compare.
std::string read_file(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test has its own folder for the log, ROMs and pictures. Unlike SetUp, start() is left to
// the test, so that it can prepare registers first.
struct logic_test : ::testing::Test {
    fileio_test::scratch_dir scratch;
    fs::path dir = scratch.path();
    fake_view view;
    std::unique_ptr<debugger_logic> logic;

    void SetUp() override
    {
        fake_reset();
        logic = std::make_unique<debugger_logic>(fake_core(), view, nullptr);
    }
    // Tests that read the finished log have already called stop(), so it runs a second time for
    // them.
    void TearDown() override { logic->stop(); }
    void start() { logic->start(no_callback, dir.string()); }
    std::string write_rom(const std::string& name, size_t size)
    {
        const fs::path p = dir / name;
        std::ofstream(p, std::ios::binary) << std::string(size, '\x4E');
        return p.string();
    }
};

TEST_F(logic_test, start_starts_the_core_with_exception_reports_and_disables_rom_commands)
{
    fake().regs.data_reg[0] = 0xFFFFFFFF;  // equal to the empty cache: stays blank
    fake().regs.data_reg[1] = 0x12345678;
    // 0xFF matches the empty cache for VDP registers, as 0xFFFFFFFF does for CPU registers, so it
    // is not shown either.
    fake().vdp[0] = 0xFF;
    fake().vdp[1] = 0x04;
    start();
    EXPECT_EQ(fake_calls("InitKESTROM"), 1);
    EXPECT_EQ(fake_calls("SetExceptionDebug(1)"), 1);
    EXPECT_FALSE(view.rom_controls);
    EXPECT_FALSE(view.breaks_enabled);
    EXPECT_FALSE(view.watches_enabled);
    // count() is used because reading the map with [] would create the missing entry.
    EXPECT_EQ(view.registers.count(0), 0u);
    EXPECT_EQ(view.registers[1], "12345678");
    EXPECT_EQ(view.vdp.count(0), 0u);
    EXPECT_EQ(view.vdp[1], "04");
    EXPECT_EQ(logic->layer_mask(), ALL_LAYERS);
    EXPECT_TRUE(fs::exists(dir / "DebugInfo.txt"));
    // The log is created at the start but stays empty until there is something to record.
    EXPECT_EQ(fs::file_size(dir / "DebugInfo.txt"), 0u);
}

TEST_F(logic_test, refresh_shows_history_flags_palette_and_caption)
{
    start();
    fake().regs.pc = 0x000200;
    fake().regs.pc_history_next = 0;  // newest entry wraps to slot 1023
    fake().regs.pc_history[1023] = 0x0001FE;
    fake().regs.pc_history[1022] = 0x0001FC;
    fake().regs.flags = 0x0001 | 0x0002 | (7 << 2) | 0x0080 | 0x0200;  // T S I=7 Z C
    fake().rom = std::vector<uint8_t>(0x400, 0);
    fake().rom[0x200] = 0x4E;
    fake().rom[0x201] = 0x75;
    fake().palette[5] = 0x0EEE;
    fake().halted = 1;
    logic->on_report(DEBUG_CODE_PAUSED);
    ASSERT_EQ(view.history.size(), static_cast<size_t>(HISTORY_ROWS));
    EXPECT_EQ(view.history[0], (text_row{"0000", "00000200", "4E75", "op_000200"}));
    EXPECT_EQ(view.history[1][1], "000001FE");
    EXPECT_EQ(view.history[2][1], "000001FC");
    EXPECT_EQ(view.history[128][0], "0128");
    EXPECT_EQ(view.history_selected, 0);
    for (int bit : {15, 13, 10, 9, 8, 2, 0})
        EXPECT_TRUE(view.flags[bit]) << bit;
    for (int bit : {4, 3, 1})
        EXPECT_FALSE(view.flags[bit]) << bit;
    EXPECT_EQ(view.palette[5], 0x0EEE);
    EXPECT_EQ(view.caption, "Run");
}

// Only some codes open a box, but each report must refresh the window.
TEST_F(logic_test, exception_reports_show_their_text_with_the_last_instruction)
{
    struct row {
        int code;
        const char* text;  // nullptr: no box
    };
    const row rows[] = {
        {0x404, "Found Illegal Instruction at 00000a10!!!"},
        {0x40E, "Format Error at 00000a10!!!"},
        {0x403, "Found Address Error at 00000a10!!!"},
        {0x41F, nullptr},
        {0x200, nullptr},
    };
    start();
    // The next free slot is 8, so slot 7 holds the last instruction. The address in the text comes
    // from there, not from the PC.
    fake().regs.pc_history_next = 8;
    fake().regs.pc_history[7] = 0xA10;
    for (const row& r : rows) {
        view.messages.clear();
        // Emptied so that a caption found afterwards must have been set by this report.
        view.caption.clear();
        logic->on_report(r.code);
        if (r.text) {
            ASSERT_EQ(view.messages.size(), 1u) << std::hex << r.code;
            EXPECT_EQ(view.messages[0].first, r.text);
            EXPECT_EQ(view.messages[0].second, box_icon::question);
        } else {
            EXPECT_TRUE(view.messages.empty()) << std::hex << r.code;
        }
        EXPECT_FALSE(view.caption.empty()) << "every report refreshes";
    }
}

TEST_F(logic_test, timer_scrolls_the_title_and_refreshes_only_while_running)
{
    start();
    logic->on_timer();
    const std::string first = view.title;
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(first.rfind("Brannik SEGA Debugger: ", 0), 0u);
    EXPECT_EQ(first.size(), std::string("Brannik SEGA Debugger: ").size() + MARQUEE_WINDOW);
    logic->on_timer();
    // The fixed prefix is 23 characters long. The second title from 23 on must equal the first
    // from 24 on, which is a shift by one.
    EXPECT_EQ(view.title.substr(23, 31), first.substr(24, 31)) << "the window moves by one";
    // The text repeats after its full length, so the scrolling has no jump at the wrap.
    EXPECT_EQ(marquee_title(0), marquee_title(MARQUEE_LENGTH));

    fake().halted = 1;
    // Counts are compared with this number because start() may have read registers already.
    const int reads = fake_calls("GetCPURegister");
    logic->on_timer();
    EXPECT_EQ(fake_calls("GetCPURegister"), reads);
    fake().halted = 0;
    // A marker text no refresh would produce, so an update of the caption would be noticed.
    view.caption = "unchanged";
    fake().regs.data_reg[2] = 7;
    logic->on_timer();
    EXPECT_EQ(fake_calls("GetCPURegister"), reads + 1);
    EXPECT_EQ(view.registers[2], "00000007");
    EXPECT_EQ(view.caption, "unchanged") << "the timer leaves the caption";
}

// The same command does both, going by whether the CPU is halted. The first call resumes it, which
// makes the fake report it as running for the second.
TEST_F(logic_test, run_pause_resumes_when_halted_and_steps_when_running)
{
    start();
    fake().halted = 1;
    logic->run_pause();
    EXPECT_EQ(fake_calls("RunKESTROM"), 1);
    EXPECT_EQ(view.caption, "Pause");
    fake().halts_on_step = false;  // the report comes later
    logic->run_pause();
    EXPECT_EQ(fake_calls("SetSingleStep"), 1);
    // Asking for a pause does not change the caption. It turns to "Run" only when the report of
    // the halt arrives.
    EXPECT_EQ(view.caption, "Pause");
    fake().halted = 1;
    logic->on_report(DEBUG_CODE_PAUSED);
    EXPECT_EQ(view.caption, "Run");
    logic->step();
    // The count includes the step made by run_pause above.
    EXPECT_EQ(fake_calls("SetSingleStep"), 2);
    logic->reset();
    EXPECT_EQ(fake_calls("ResetKESTROM"), 1);
}

// Covers both ways in: a path given directly, and one chosen in the file dialog.
TEST_F(logic_test, load_gives_the_image_to_the_core_and_logs_it)
{
    start();
    const std::string a = write_rom("a.bin", 3);
    const std::string b = write_rom("b.bin", 0x200);
    logic->load_file(a);
    EXPECT_TRUE(view.rom_controls);
    EXPECT_EQ(fake().loaded, std::vector<uint8_t>(3, 0x4E));
    view.rom_path = b;
    logic->load();
    EXPECT_EQ(fake().loaded.size(), 0x200u);
    // The log is read after stop(). No auto-save point was reached, so no statistics follow the
    // two loads.
    logic->stop();
    const std::string hashes(60, '#');
    // Each load writes a line of 60 hashes and then the path with its size in decimal, 0x200 as
    // 512.
    EXPECT_EQ(read_file(dir / "DebugInfo.txt"), hashes + "\r\nOpen a ROM File:" + a +
                                                    "(FileSize:3)\r\n" + hashes +
                                                    "\r\nOpen a ROM File:" + b + "(FileSize:512)\r\n");
}

TEST_F(logic_test, load_of_a_missing_file_reports_and_changes_nothing)
{
    start();
    logic->load_file((dir / "missing.bin").string());
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].first, "File cann't open or file create error!");
    EXPECT_EQ(fake_calls("LoadROM"), 0);
    EXPECT_FALSE(view.rom_controls);
    // An empty path is how the fake view cancels, and the logic must not try to open it.
    view.rom_path.clear();  // cancelled file dialog
    logic->load();
    EXPECT_EQ(fake_calls("LoadROM"), 0);
}

// From 0xFF, clearing bit 7 gives 0x7F and then clearing bit 0 gives 0x7E. Setting both again must
// bring back 0xFF, so the mask has to be kept between calls.
TEST_F(logic_test, layer_boxes_change_one_bit_of_the_mask)
{
    start();
    logic->set_layer(7, false);
    EXPECT_EQ(fake().layer_mask, 0x7Fu);
    logic->set_layer(0, false);
    EXPECT_EQ(fake().layer_mask, 0x7Eu);
    logic->set_layer(7, true);
    logic->set_layer(0, true);
    EXPECT_EQ(fake().layer_mask, 0xFFu);
}

TEST_F(logic_test, auto_save_reports_are_counted_per_break_point_and_entry)
{
    start();
    // Slot 0 is the newest history entry when the next slot is 1. It holds the address executed
    // before the break point, which is counted as the entry.
    auto report_from = [&](uint32_t previous) {
        fake().regs.pc = 0x200;
        fake().regs.pc_history_next = 1;
        fake().regs.pc_history[0] = previous;
        logic->on_report(DEBUG_CODE_AUTO_SAVE);
    };
    // Three arrivals at 0x200 from two places: one break point with 3 hits, 0x1F0 counted twice
    // and 0x300 once, listed in order of first arrival.
    report_from(0x1F0);
    report_from(0x300);
    report_from(0x1F0);
    const auto& hits = logic->statistics().hits;
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].pc, 0x200u);
    EXPECT_EQ(hits[0].hit_count, 3u);
    ASSERT_EQ(hits[0].entries.size(), 2u);
    EXPECT_EQ(hits[0].entries[0].address, 0x1F0u);
    EXPECT_EQ(hits[0].entries[0].count, 2u);
    EXPECT_EQ(hits[0].entries[1].address, 0x300u);
    EXPECT_EQ(hits[0].entries[1].count, 1u);
    // The statistics are read from the log after stop(), with the same counts as above.
    logic->stop();
    EXPECT_EQ(fake_calls("DestroyKESTROM"), 1);
    const std::string log = read_file(dir / "DebugInfo.txt");
    EXPECT_NE(log.find("\tBreakPoint At 00000200:(3)\r\n\t\tEntry List:(2)\r\n"
                       "\t\t\tEntry Point0000:000001F0(2)\r\n\t\t\tEntry Point0001:00000300(1)\r\n"),
              std::string::npos)
        << log;
}

TEST_F(logic_test, screen_shots_take_new_names_and_never_replace_a_file)
{
    start();
    // The first name is taken by a file that is not a picture. The shots must leave it alone and
    // use 0001 and 0002.
    std::ofstream(dir / "snap0000.bmp") << "user's picture";
    logic->screen_shot();
    logic->screen_shot();
    EXPECT_EQ(read_file(dir / "snap0000.bmp"), "user's picture");
    EXPECT_EQ(read_file(dir / "snap0001.bmp"), "BM");
    EXPECT_EQ(read_file(dir / "snap0002.bmp"), "BM");
    fake().screenshot_result = 0;  // no picture: no empty file is left
    logic->screen_shot();
    EXPECT_FALSE(fs::exists(dir / "snap0003.bmp"));
}

TEST_F(logic_test, bug_report_holds_work_ram_and_history)
{
    start();
    fake().wram[0x10] = 0xAB;
    fake().regs.pc_history_next = 5;
    fake().regs.pc_history[4] = 0x1234;
    view.report_path = (dir / "DebugInfor.rep").string();
    logic->bug_report();
    const std::string text = read_file(dir / "DebugInfor.rep");
    // The changed byte is at 0x10, so it must come first in the line labelled 0010.
    EXPECT_NE(text.find("\r\n\t0010\tAB,00,"), std::string::npos);
    // Entry #0000 is the newest one, slot 4 when the next slot is 5.
    EXPECT_NE(text.find("\tPCRegister#0000:00001234\r\n"), std::string::npos);
    // The folder does not exist, so the file cannot be created. A count of one message also shows
    // that the first report raised none.
    view.report_path = (dir / "no_such_dir" / "x.rep").string();
    logic->bug_report();
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].second, box_icon::stop);
}

}  // namespace

namespace {

// The timer must not read the cartridge while a load changes it.
TEST(logic_locked_calls, timer_reads_nothing_while_a_locked_call_runs)
{
    fake_reset();
    fake_view view;
    fileio_test::scratch_dir dir;
    // Declared before it is built, because the wrapper captures it by reference and uses it later.
    std::unique_ptr<debugger_logic> logic;
    // Stays -1 if the wrapper never runs, so a skipped wrapper cannot pass for zero reads.
    int reads_inside = -1;
    logic = std::make_unique<debugger_logic>(fake_core(), view, [&](const std::function<void()>& call) {
        const int before = fake_calls("GetCPURegister");
        logic->on_timer();
        reads_inside = fake_calls("GetCPURegister") - before;
        // The wrapper has to make the call itself; otherwise the reset would not reach the core.
        call();
    });
    logic->start(no_callback, dir.path());
    // The timer reads registers only while the CPU runs. With a halted CPU, zero reads would prove
    // nothing.
    fake().halted = 0;
    logic->reset();
    EXPECT_EQ(reads_inside, 0);
    EXPECT_EQ(fake_calls("ResetKESTROM"), 1);
    const int before = fake_calls("GetCPURegister");
    // Once the locked call has returned, the timer must read again, so the block may not outlast
    // the call.
    logic->on_timer();
    EXPECT_EQ(fake_calls("GetCPURegister"), before + 1);
    logic->stop();
}

}  // namespace
