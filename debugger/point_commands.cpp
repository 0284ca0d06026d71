// The break point, watch point and register editors of the main dialog.
#include "debugger_logic.h"
#include "hex_input.h"

#include <cstdio>
#include <thread>

namespace {

constexpr uint32_t WRAM_BASE = 0xFF0000;
constexpr const char* BAD_BREAK_PC = "Bad BreakPC,(Range:00000000--00A00000)Ignore";
constexpr const char* BAD_COUNT = "Bad Count,(Range:0000--FFFF)Ignore";
constexpr const char* BAD_WATCH = "Bad Watch Address(Range:00ff0000--00ffffffIgnore";
constexpr const char* BAD_REGISTER = "Bad Register Input!!!(Range:00000000--FFFFFFFF)Ignore";
constexpr const char* SELECT_BREAK = "Please Select a Break Point Item";
constexpr const char* SELECT_WATCH = "Please Select a Watch Point Item";

// f must take exactly one number; the result is cut at 31 characters, more than the row texts here
// need.
std::string format(const char* f, unsigned value)
{
    char text[32];
    std::snprintf(text, sizeof text, f, value);
    return text;
}

// Only the read and write bits count; a mode with neither shows dashes.
const char* watch_mode_text(uint8_t op_mode)
{
    switch (op_mode & (WATCH_READ | WATCH_WRITE)) {
    case WATCH_READ: return "Mode: R ";
    case WATCH_WRITE: return "Mode: W ";
    case WATCH_READ | WATCH_WRITE: return "Mode:R/W";
    default: return "Mode:---";
    }
}

}  // namespace

text_row break_point_row(const break_point_status& s)
{
    // Flags of 0xC000 show both "CO Enable:1" and "AUS:1"; 0x4000 shows only the second as 1.
    return {format("PC:%08X", s.address), format("BP Enable:%01d", s.break_enable != 0),
            format("CO Enable:%01d", (s.flags >> 15) & 1), format("AUS:%01d", (s.flags >> 14) & 1),
            format("%04X", s.break_counter)};
}

text_row watch_point_row(const watch_point_status& s)
{
    return {format("PC:%08X", s.address), std::string("Enable:") + (s.enable ? "ENA" : "DIS"),
            watch_mode_text(s.op_mode)};
}

void debugger_logic::fill_break_list()
{
    const int n = core_.GetBreakNumber();
    // Read before the rows are replaced, as the new list need not keep a selection; none selected
    // becomes row 0. Rows follow the core's index order, which lets edit and delete use a row
    // number as the core's index.
    const int keep = view_.selected_break_row() < 0 ? 0 : view_.selected_break_row();
    std::vector<text_row> rows;
    for (int i = 0; i < n; ++i) {
        break_point_status s{};
        core_.GetBreakStatueWithIndex(i, &s);
        rows.push_back(break_point_row(s));
    }
    view_.set_break_rows(rows, n != 0);
    view_.select_break_row(keep);
}

void debugger_logic::fill_watch_list()
{
    const int n = core_.GetWatchNumber();
    const int keep = view_.selected_watch_row() < 0 ? 0 : view_.selected_watch_row();
    std::vector<text_row> rows;
    for (int i = 0; i < n; ++i) {
        watch_point_status s{};
        core_.GetWatchStatueWithIndex(i, &s);
        rows.push_back(watch_point_row(s));
    }
    view_.set_watch_rows(rows, n != 0);
    view_.select_watch_row(keep);
}

// Append (stop_at_bad) refuses bad text after one box; Edit shows one box
// per bad character and still applies, a bad character counting as 0.
bool debugger_logic::apply_break_point(const break_point_values& v, bool stop_at_bad)
{
    const hex_parse address = parse_hex(v.address, 32);
    const hex_parse counter = parse_hex(v.counter, 16);
    const hex_parse* checks[] = {&address, &counter};
    const char* texts[] = {BAD_BREAK_PC, BAD_COUNT};
    for (int k = 0; k < 2; ++k) {
        // Address "12G4Z678" has two bad characters: Append shows one box and stops, Edit shows
        // two and goes on with 0x12040678.
        const int boxes = stop_at_bad ? (checks[k]->bad_count ? 1 : 0) : checks[k]->bad_count;
        for (int b = 0; b < boxes; ++b)
            view_.message(texts[k], box_icon::stop);
        if (stop_at_bad && boxes)
            return false;
    }
    const uint16_t flags = static_cast<uint16_t>((v.counter_enable ? BREAK_COUNTER_ENABLE : 0) |
                                                 (v.auto_save ? BREAK_AUTO_SAVE : 0));
    int32_t index = -1;
    // The call has to finish before locked returns, since index is captured by reference and read
    // below.
    locked([&] {
        index = core_.SetBreakPoint(address.value, flags, static_cast<uint16_t>(counter.value),
                                    v.enable ? 1 : 0);
    });
    // The refill selects the old row again, so the row returned by the core is selected after it.
    fill_break_list();
    view_.select_break_row(index);
    return true;
}

void debugger_logic::append_break_point()
{
    break_point_values v{"00000000", true, false, "0000", false};
    if (view_.edit_break_point(v))
        apply_break_point(v, true);
}

void debugger_logic::edit_break_point()
{
    const int row = view_.selected_break_row();
    break_point_status s{};
    // The fetch both tests that the core has a point at this row and loads its present values.
    if (row < 0 || !core_.GetBreakStatueWithIndex(row, &s)) {
        view_.message(SELECT_BREAK, box_icon::none);
        return;
    }
    // Text that is left unedited parses back to the same numbers: 0x1234 becomes "00001234" and
    // returns as 0x1234.
    break_point_values v{format("%08X", s.address), s.break_enable != 0,
                         (s.flags & BREAK_COUNTER_ENABLE) != 0, format("%04X", s.break_counter),
                         (s.flags & BREAK_AUTO_SAVE) != 0};
    if (view_.edit_break_point(v))
        apply_break_point(v, false);
}

void debugger_logic::delete_break_point()
{
    const int row = view_.selected_break_row();
    break_point_status s{};
    if (row < 0 || !core_.GetBreakStatueWithIndex(row, &s)) {
        view_.message(SELECT_BREAK, box_icon::none);
        return;
    }
    // Points are deleted by address, so the row is first turned into one.
    locked([&] { core_.DeleteBreakPoint(s.address); });
    fill_break_list();
}

void debugger_logic::apply_watch_point(const watch_point_values& v)
{
    const uint8_t mode = static_cast<uint8_t>((v.read ? WATCH_READ : 0) | (v.write ? WATCH_WRITE : 0));
    // Tested before the address, so input that is wrong on both counts shows this box alone.
    if (mode == 0) {
        view_.message("You Must Set a op mode at least", box_icon::stop);
        return;
    }
    const hex_parse address = parse_hex(v.address, 32);
    // Append and Edit both refuse a bad digit here, whereas Edit for break points goes on.
    if (address.bad_count) {
        view_.message(BAD_WATCH, box_icon::stop);
        return;
    }
    int32_t index = -1;
    // The editor gives only the offset, at most four digits: "8000" becomes 0xFF8000.
    locked([&] { index = core_.SetWatchPoint(WRAM_BASE + address.value, mode, v.enable ? 1 : 0); });
    fill_watch_list();
    view_.select_watch_row(index);
}

void debugger_logic::append_watch_point()
{
    watch_point_values v{"0000", true, true, true};
    if (view_.edit_watch_point(v))
        apply_watch_point(v);
}

void debugger_logic::edit_watch_point()
{
    const int row = view_.selected_watch_row();
    watch_point_status s{};
    if (row < 0 || !core_.GetWatchStatueWithIndex(row, &s)) {
        view_.message(SELECT_WATCH, box_icon::none);
        return;
    }
    // Drops the 0xFF part that apply_watch_point adds again: 0xFF1234 is edited as "1234".
    watch_point_values v{format("%04X", s.address & 0xFFFFu), s.enable != 0,
                         (s.op_mode & WATCH_READ) != 0, (s.op_mode & WATCH_WRITE) != 0};
    if (view_.edit_watch_point(v))
        apply_watch_point(v);
}

void debugger_logic::delete_watch_point()
{
    const int row = view_.selected_watch_row();
    watch_point_status s{};
    if (row < 0 || !core_.GetWatchStatueWithIndex(row, &s)) {
        view_.message(SELECT_WATCH, box_icon::none);
        return;
    }
    locked([&] { core_.DeleteWatchPoint(s.address); });
    fill_watch_list();
}

// Polls the core and blocks the calling thread for up to about halt_wait_limit_. The core is asked
// before the clock, so a CPU already halted succeeds even with a limit of 0; the steady clock is
// unaffected by changes of the system time.
bool debugger_logic::wait_for_halt()
{
    const auto until = std::chrono::steady_clock::now() + halt_wait_limit_;
    while (!core_.IsCPUHalted()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// Registers are edited only while the CPU is halted, so a running one is stopped first and set
// running again afterwards; one that was halted stays halted.
void debugger_logic::edit_register(int index)
{
    if (index < 0 || index > 15)
        return;
    const bool was_halted = core_.IsCPUHalted() != 0;
    bool halted = was_halted;
    if (!was_halted) {
        core_.SetSingleStep();
        halted = wait_for_halt();
    }
    if (halted)
        edit_halted_register(index);
    else
        view_.message("The 68000 did not stop; no register was changed.", box_icon::stop);
    // Also reached after a cancel, bad input or a failed wait, as the step request has been made
    // by then.
    if (!was_halted)
        core_.RunKESTROM();
}

// Needs a halted CPU: the whole block is read, one register changed and the block written back, so
// registers that changed in between would be overwritten with old values.
void debugger_logic::edit_halted_register(int index)
{
    cpu_register_block block{};
    core_.GetCPURegister(&block);
    // A reference into block, so the assignment below changes what SetCPURegister gets. Index 10
    // is A2, in addr_reg[2].
    uint32_t& reg = index < 8 ? block.data_reg[index] : block.addr_reg[index - 8];
    const std::string caption =
        format(index < 8 ? "Set D%d" : "Set A%d", static_cast<unsigned>(index & 7));
    const std::string old_value = format("%08X", reg);
    std::string text = old_value;
    if (!view_.edit_register(caption, old_value, text))
        return;
    const hex_parse value = parse_hex(text, 32);
    if (value.bad_count) {
        view_.message(BAD_REGISTER, box_icon::stop);
        return;
    }
    reg = value.value;
    core_.SetCPURegister(&block);
    full_refresh(true);
    vdp_refresh();
}
