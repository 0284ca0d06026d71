// A window for the main dialog's logic that records what it is shown and
// answers the editors from a script.
#pragma once

#include "debugger_view.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

// Setters store their latest value, while messages pile up in order. The editors return at once
// with the scripted answer, so a test runs without a window or a user.
struct fake_view : debugger_view {
    std::string title;
    // Maps, not arrays: an index that was never set has no entry, which lets a test tell "not
    // shown" from "shown as zero".
    std::map<int, std::string> registers;
    std::map<int, bool> flags;
    std::vector<text_row> history;
    int history_selected = -1;
    std::map<int, uint16_t> palette;
    std::map<int, std::string> vdp;
    std::string caption;
    bool rom_controls = true;
    std::vector<text_row> break_rows, watch_rows;
    bool breaks_enabled = false, watches_enabled = false;
    int break_selected = -1, watch_selected = -1;
    std::vector<std::pair<std::string, box_icon>> messages;

    std::string rom_path, report_path;
    bool accept = true;  // OK or cancel in every editor
    break_point_values break_answer;
    watch_point_values watch_answer;
    std::string register_answer;
    // What each editor was opened with, as opposed to the answers it gives back.
    break_point_values break_shown;
    watch_point_values watch_shown;
    std::string register_caption, register_old;

    void set_title(const std::string& t) override { title = t; }
    void set_register_text(int i, const std::string& t) override { registers[i] = t; }
    void set_flag(int bit, bool on) override { flags[bit] = on; }
    void set_history(const std::vector<text_row>& rows, int sel) override
    {
        history = rows;
        history_selected = sel;
    }
    void set_palette(int i, uint16_t w) override { palette[i] = w; }
    void set_vdp_text(int i, const std::string& t) override { vdp[i] = t; }
    void set_run_caption(const std::string& c) override { caption = c; }
    void set_rom_controls_enabled(bool on) override { rom_controls = on; }
    void set_break_rows(const std::vector<text_row>& rows, bool on) override
    {
        break_rows = rows;
        breaks_enabled = on;
        // New rows drop the selection, so logic that wants a row selected must select it after
        // filling the list.
        break_selected = -1;
    }
    void set_watch_rows(const std::vector<text_row>& rows, bool on) override
    {
        watch_rows = rows;
        watches_enabled = on;
        watch_selected = -1;
    }
    int selected_break_row() override { return break_selected; }
    int selected_watch_row() override { return watch_selected; }
    void select_break_row(int r) override
    {
        // A row past the end selects nothing. Selecting row 0 of an empty list gives -1, which the
        // commands see as no selection.
        break_selected = r < static_cast<int>(break_rows.size()) ? r : -1;
    }
    void select_watch_row(int r) override
    {
        watch_selected = r < static_cast<int>(watch_rows.size()) ? r : -1;
    }
    void message(const std::string& t, box_icon icon) override { messages.emplace_back(t, icon); }
    bool choose_rom_file(std::string& p) override
    {
        p = rom_path;
        // An empty path plays the part of a cancelled file dialog.
        return !p.empty();
    }
    bool choose_report_file(std::string& p) override
    {
        p = report_path;
        return !p.empty();
    }
    bool edit_break_point(break_point_values& v) override
    {
        // The argument carries values in and out, so the shown ones are copied before the answer
        // overwrites them. On cancel it keeps what it came with.
        break_shown = v;
        if (accept)
            v = break_answer;
        return accept;
    }
    bool edit_watch_point(watch_point_values& v) override
    {
        watch_shown = v;
        if (accept)
            v = watch_answer;
        return accept;
    }
    // The old value comes in separately from the result, so it is recorded apart; the result is
    // written only on OK.
    bool edit_register(const std::string& caption_text, const std::string& old_value,
                       std::string& v) override
    {
        register_caption = caption_text;
        register_old = old_value;
        if (accept)
            v = register_answer;
        return accept;
    }
};
