// The hexadecimal fields and the break point, watch point and register
// editors against the fake core.
#include "debugger_logic.h"
#include "fake_core.h"
#include "fake_view.h"
#include "hex_input.h"

#include <gtest/gtest.h>

namespace {

// A table test: one row for each input, with its field width and the value and bad-character count
// expected from it.
TEST(hex_input, parses_upper_and_lower_case_and_counts_bad_characters)
{
    struct row {
        const char* text;
        unsigned bits;
        uint32_t value;
        int bad;
    };
    // In "1G00" the digits build up as 1, 10, 100, 1000 hexadecimal, the G adding a zero digit. A
    // value is cut to the field's width, so "1FFFF" in 16 bits keeps FFFF. The minus sign in "-1"
    // is a bad character worth 0, not a sign: the value is 1, not FFFF.
    const row rows[] = {
        {"", 32, 0, 0},
        {"00000000", 32, 0, 0},
        {"00a00000", 32, 0xA00000, 0},
        {"FFFFFFFF", 32, 0xFFFFFFFF, 0},
        {"1G00", 32, 0x1000, 1},  // a bad character counts as 0 and still shifts
        {"  ", 32, 0, 2},
        {"123456789", 32, 0x23456789, 0},  // longer than the field: the top digits leave
        {"0010", 16, 0x10, 0},
        {"1FFFF", 16, 0xFFFF, 0},
        {"-1", 16, 1, 1},
    };
    for (const row& r : rows) {
        const hex_parse p = parse_hex(r.text, r.bits);
        // The text is streamed so that a failure names its row, and EXPECT lets the remaining rows
        // run.
        EXPECT_EQ(p.value, r.value) << r.text;
        EXPECT_EQ(p.bad_count, r.bad) << r.text;
    }
}

// The logic is built without start(), so the tests set the fake core's state directly and call the
// editor commands. It is declared after the view and therefore destroyed before it.
struct editors_test : ::testing::Test {
    fake_view view;
    std::unique_ptr<debugger_logic> logic;

    void SetUp() override
    {
        // The fake's state is global, so points and recorded calls from the previous test must go
        // first.
        fake_reset();
        logic = std::make_unique<debugger_logic>(fake_core(), view, nullptr);
    }
};

// Append stops at the first bad field: one message, and nothing reaches the core. The edit
// command, tested next, goes on instead.
TEST_F(editors_test, break_append_checks_each_field_once_and_sets_the_flags)
{
    view.break_answer = {"1G00", true, false, "0000", false};
    logic->append_break_point();
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].first, "Bad BreakPC,(Range:00000000--00A00000)Ignore");
    EXPECT_EQ(view.messages[0].second, box_icon::stop);
    EXPECT_TRUE(fake().breaks.empty());

    // The view only appends messages, so they are cleared for the count of 1 to belong to the next
    // command.
    view.messages.clear();
    view.break_answer = {"200", true, false, "00X", false};
    logic->append_break_point();
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].first, "Bad Count,(Range:0000--FFFF)Ignore");
    EXPECT_TRUE(fake().breaks.empty());

    view.messages.clear();
    view.break_answer = {"00000200", true, true, "0010", true};
    logic->append_break_point();
    // The editor opens with defaults, not with the answer refused before.
    EXPECT_EQ(view.break_shown.address, "00000000");
    EXPECT_TRUE(view.break_shown.enable);
    EXPECT_EQ(view.break_shown.counter, "0000");
    ASSERT_EQ(fake().breaks.size(), 1u);
    EXPECT_EQ(fake().breaks[0].address, 0x200u);
    // 0x8000 is the counter flag, as the edit test below shows; the other bit, 0x4000, goes with
    // the AUS column.
    EXPECT_EQ(fake().breaks[0].flags, 0xC000);
    EXPECT_EQ(fake().breaks[0].counter, 0x10);
    EXPECT_EQ(fake().breaks[0].enable, 1u);
    EXPECT_TRUE(view.messages.empty());
    EXPECT_TRUE(view.breaks_enabled);
    // Filling the rows drops the view's selection, so a 0 here means the logic selected the new
    // row afterwards.
    EXPECT_EQ(view.break_selected, 0);
    EXPECT_EQ(view.break_rows[0],
              (text_row{"PC:00000200", "BP Enable:1", "CO Enable:1", "AUS:1", "0010"}));
}

// G and Z are two bad characters in the address and Q is one in the count, which makes three
// messages. The values are used all the same, with each bad character read as 0: "1G0Z" becomes
// 0x1000.
TEST_F(editors_test, break_edit_reports_every_bad_character_and_still_applies)
{
    fake().breaks.push_back({0x400, 0x8000, 0x22, 0});
    // The edit below needs a selected row. The view clears its selection when it gets new rows, so
    // the test relies on this call to select one.
    logic->fill_break_list();
    view.break_answer = {"1G0Z", true, false, "0Q", false};
    logic->edit_break_point();
    EXPECT_EQ(view.break_shown.address, "00000400");
    EXPECT_EQ(view.break_shown.counter, "0022");
    EXPECT_TRUE(view.break_shown.counter_enable);
    EXPECT_FALSE(view.break_shown.enable);
    ASSERT_EQ(view.messages.size(), 3u);
    EXPECT_EQ(view.messages[0].first, "Bad BreakPC,(Range:00000000--00A00000)Ignore");
    EXPECT_EQ(view.messages[1].first, "Bad BreakPC,(Range:00000000--00A00000)Ignore");
    EXPECT_EQ(view.messages[2].first, "Bad Count,(Range:0000--FFFF)Ignore");
    // Points are keyed by address. Setting 0x1000 finds no match and appends, while the point at
    // 0x400 stays as it was.
    ASSERT_EQ(fake().breaks.size(), 2u) << "a changed address adds a second break point";
    EXPECT_EQ(fake().breaks[1].address, 0x1000u);
    EXPECT_EQ(view.break_selected, 1);
}

// With both lists empty there is no row to select. The commands are called although their controls
// are disabled, and each must ask for a selection itself.
TEST_F(editors_test, commands_without_a_selection_ask_for_one)
{
    logic->fill_break_list();
    logic->fill_watch_list();
    EXPECT_FALSE(view.breaks_enabled);
    EXPECT_FALSE(view.watches_enabled);
    logic->edit_break_point();
    logic->delete_break_point();
    logic->edit_watch_point();
    logic->delete_watch_point();
    ASSERT_EQ(view.messages.size(), 4u);
    EXPECT_EQ(view.messages[0].first, "Please Select a Break Point Item");
    EXPECT_EQ(view.messages[1].first, "Please Select a Break Point Item");
    EXPECT_EQ(view.messages[2].first, "Please Select a Watch Point Item");
    EXPECT_EQ(view.messages[3].first, "Please Select a Watch Point Item");
    EXPECT_EQ(view.messages[0].second, box_icon::none);
    // Both counts are added, so a single delete call to the core would fail the test.
    EXPECT_EQ(fake_calls("DeleteBreakPoint") + fake_calls("DeleteWatchPoint"), 0);
}

TEST_F(editors_test, delete_removes_the_selected_point)
{
    fake().breaks = {{0x100, 0, 0, 1}, {0x200, 0, 0, 1}};
    fake().watches = {{0xFF0010, 0x40, 1}};
    logic->fill_break_list();
    logic->fill_watch_list();
    // The second row is chosen so that a command that deleted the first row regardless would be
    // caught.
    view.select_break_row(1);
    logic->delete_break_point();
    ASSERT_EQ(fake().breaks.size(), 1u);
    EXPECT_EQ(fake().breaks[0].address, 0x100u);
    // No row is selected here by the test; the selection comes from fill_watch_list.
    logic->delete_watch_point();
    EXPECT_TRUE(fake().watches.empty());
    EXPECT_FALSE(view.watches_enabled);
}

// The editor takes a 16-bit offset, and the logic adds 0xFF0000: "A0" becomes 0xFF00A0. Read sets
// 0x40 and write 0x80, so both together give 0xC0.
TEST_F(editors_test, watch_points_take_work_ram_addresses_and_modes)
{
    struct row {
        bool read, write;
        uint8_t mode;
        const char* text;
    };
    const row rows[] = {{true, false, 0x40, "Mode: R "},
                        {false, true, 0x80, "Mode: W "},
                        {true, true, 0xC0, "Mode:R/W"}};
    for (const row& r : rows) {
        // Resetting the state keeps the logic usable, because the fake's functions look the state
        // up at each call. It leaves one watch point for each round.
        fake_reset();
        view.watch_answer = {"A0", true, r.read, r.write};
        logic->append_watch_point();
        ASSERT_EQ(fake().watches.size(), 1u);
        EXPECT_EQ(fake().watches[0].address, 0xFF00A0u);
        EXPECT_EQ(fake().watches[0].mode, r.mode);
        EXPECT_EQ(fake().watches[0].enable, 1u);
        EXPECT_EQ(view.watch_rows[0], (text_row{"PC:00FF00A0", "Enable:ENA", r.text}));
        EXPECT_EQ(view.watch_selected, 0);
    }
    EXPECT_EQ(view.watch_shown.address, "0000");
    // Append refuses a point with neither read nor write, so the text for mode 0 is checked on the
    // row function itself.
    EXPECT_EQ(watch_point_row({0xFF0000, 0, 0, 0, 0})[1], "Enable:DIS");
    EXPECT_EQ(watch_point_row({0xFF0000, 0, 0, 0, 0})[2], "Mode:---");
}

// Unlike the break point edit, a watch command gives one message and sets nothing: "XY" holds two
// bad characters but is reported once.
TEST_F(editors_test, watch_input_errors_end_the_command)
{
    view.watch_answer = {"A0", true, false, false};
    logic->append_watch_point();
    view.watch_answer = {"XY", true, true, false};
    logic->append_watch_point();
    ASSERT_EQ(view.messages.size(), 2u);
    EXPECT_EQ(view.messages[0].first, "You Must Set a op mode at least");
    EXPECT_EQ(view.messages[1].first, "Bad Watch Address(Range:00ff0000--00ffffffIgnore");
    EXPECT_EQ(fake_calls("SetWatchPoint"), 0);

    // A disabled write-only point. The editor must open with its low 16 bits, 1234, and with only
    // the write box set.
    fake().watches = {{0xFF1234, 0x80, 0}};
    logic->fill_watch_list();
    view.watch_answer = {"1234", true, true, true};
    logic->edit_watch_point();
    EXPECT_EQ(view.watch_shown.address, "1234");
    EXPECT_FALSE(view.watch_shown.read);
    EXPECT_TRUE(view.watch_shown.write);
    EXPECT_FALSE(view.watch_shown.enable);
    // The address is unchanged, so the point is replaced in place and its mode goes from 0x80 to
    // 0xC0.
    EXPECT_EQ(fake().watches[0].mode, 0xC0);
}

// The core takes registers only while halted; the fake's SetCPURegister returns 0 otherwise. So
// the edit must step first, then read, ask, write, and run again at the end.
TEST_F(editors_test, register_edit_while_running_steps_writes_and_resumes)
{
    fake().halted = 0;
    fake().regs.data_reg[3] = 0xCAFE;
    view.register_answer = "12345678";
    logic->edit_register(3);
    EXPECT_EQ(fake_calls("SetSingleStep"), 1);
    EXPECT_EQ(view.register_caption, "Set D3");
    EXPECT_EQ(view.register_old, "0000CAFE");
    EXPECT_EQ(fake().regs.data_reg[3], 0x12345678u);
    EXPECT_EQ(view.registers[3], "12345678");
    EXPECT_EQ(fake_calls("RunKESTROM"), 1);

    view.accept = false;  // cancelled: nothing set, still resumed
    // Indexes 0 to 7 are the data registers and 8 to 15 the address registers, so 15 is A7. The
    // CPU is running again after the first edit, and the call counts below include that edit.
    logic->edit_register(8 + 7);
    EXPECT_EQ(view.register_caption, "Set A7");
    EXPECT_EQ(fake_calls("SetCPURegister"), 1);
    EXPECT_EQ(fake_calls("RunKESTROM"), 2);
}

// A CPU that was halted beforehand needs no step and must not be resumed. One bad character
// refuses the whole text here, instead of counting as 0.
TEST_F(editors_test, register_edit_refuses_bad_text_and_leaves_a_halted_cpu_halted)
{
    fake().halted = 1;
    view.register_answer = "12G4";
    logic->edit_register(8);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].first, "Bad Register Input!!!(Range:00000000--FFFFFFFF)Ignore");
    EXPECT_EQ(fake_calls("SetCPURegister"), 0);
    EXPECT_EQ(fake_calls("SetSingleStep") + fake_calls("RunKESTROM"), 0);
    view.register_answer = "";
    // A value other than 0 is put in first, so that the 0 read back proves a write took place.
    fake().regs.addr_reg[0] = 5;
    logic->edit_register(8);
    EXPECT_EQ(fake().regs.addr_reg[0], 0u) << "an empty text gives 0";
}

TEST_F(editors_test, register_edit_gives_up_when_the_cpu_never_stops)
{
    fake().halted = 0;
    fake().halts_on_step = false;  // no frames run
    // A short limit keeps the test quick, since the halt it waits for never comes.
    logic->set_halt_wait_limit(std::chrono::milliseconds(20));
    logic->edit_register(0);
    EXPECT_TRUE(view.register_caption.empty()) << "no editor opens";
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].second, box_icon::stop);
    EXPECT_EQ(fake_calls("SetCPURegister"), 0);
    // The step had already been requested, so the run is still given after the wait fails.
    EXPECT_EQ(fake_calls("RunKESTROM"), 1);
}

}  // namespace
