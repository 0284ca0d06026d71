// What the main dialog's logic asks of its window: controls to fill, boxes
// to show and editors to run. The Qt dialog implements it; tests fake it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using text_row = std::vector<std::string>;

enum class box_icon { none, question, stop };

struct break_point_values {
    std::string address;
    bool enable = true;
    bool counter_enable = false;
    std::string counter;
    bool auto_save = false;
};

struct watch_point_values {
    std::string address;  // the low 16 bits of a work-RAM address
    bool enable = true;
    bool read = true;
    bool write = true;
};

class debugger_view {
public:
    virtual ~debugger_view() = default;
    virtual void set_title(const std::string& title) = 0;
    virtual void set_register_text(int index, const std::string& text) = 0;  // 0-7 D, 8-15 A
    virtual void set_flag(int sr_bit, bool on) = 0;
    virtual void set_history(const std::vector<text_row>& rows, int selected) = 0;
    virtual void set_palette(int index, uint16_t word) = 0;
    virtual void set_vdp_text(int index, const std::string& text) = 0;
    virtual void set_run_caption(const std::string& caption) = 0;
    virtual void set_rom_controls_enabled(bool on) = 0;
    virtual void set_break_rows(const std::vector<text_row>& rows, bool enabled) = 0;
    virtual void set_watch_rows(const std::vector<text_row>& rows, bool enabled) = 0;
    virtual int selected_break_row() = 0;  // -1 for none
    virtual int selected_watch_row() = 0;
    virtual void select_break_row(int row) = 0;
    virtual void select_watch_row(int row) = 0;
    virtual void message(const std::string& text, box_icon icon) = 0;
    virtual bool choose_rom_file(std::string& path) = 0;
    virtual bool choose_report_file(std::string& path) = 0;
    virtual bool edit_break_point(break_point_values& values) = 0;
    virtual bool edit_watch_point(watch_point_values& values) = 0;
    virtual bool edit_register(const std::string& caption, const std::string& old_value,
                               std::string& new_value) = 0;
};
