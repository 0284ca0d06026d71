// The main dialog's logic without a window: starting the core, the refresh
// of registers, flags, history, palette and VDP registers, the reports of
// the core, the commands and the break point, watch point and register
// editors. The window is reached through debugger_view.
#pragma once

#include "auto_save_stats.h"
#include "core_api.h"
#include "debug_files.h"
#include "debugger_view.h"

#include <array>
#include <chrono>
#include <functional>
#include <string>

// Runs a call that takes the core's frame lock. The window gives one that
// keeps answering the core's reports while the call waits.
using locked_runner = std::function<void(const std::function<void()>&)>;

constexpr int HISTORY_ROWS = 129;
constexpr uint32_t ALL_LAYERS = 0xFF;
constexpr int MARQUEE_LENGTH = 79;
constexpr int MARQUEE_WINDOW = 32;
// A ROM image fills at most the console's cartridge space, 0x000000-0x9FFFFF;
// a larger file, or one that is no regular file, is refused unread.
constexpr uint64_t ROM_MAX_BYTES = 0xA00000;

class debugger_logic {
public:
    debugger_logic(const core_api& core, debugger_view& view, locked_runner run_locked);

    // Start: refresh, the core started with exception reports, the log
    // opened in log_dir, the controls that need a ROM image disabled.
    void start(debug_callback_fn callback, const std::string& log_dir);
    // Exit: the core stopped, the statistics written, the log closed.
    void stop();

    void on_report(int code);
    void on_timer();

    void load();
    void load_file(const std::string& path);
    void reset();
    void run_pause();
    void step();
    void set_layer(int bit, bool on);
    void screen_shot();
    void bug_report();

    void append_break_point();
    void edit_break_point();
    void delete_break_point();
    void append_watch_point();
    void edit_watch_point();
    void delete_watch_point();
    // index 0-7 D0-D7, 8-15 A0-A7.
    void edit_register(int index);

    void fill_break_list();
    void fill_watch_list();
    void full_refresh(bool caption);
    void vdp_refresh();

    const auto_save_statistics& statistics() const { return stats_; }
    uint32_t layer_mask() const { return layer_mask_; }
    void set_halt_wait_limit(std::chrono::milliseconds limit) { halt_wait_limit_ = limit; }

private:
    void refresh_registers(const cpu_register_block& block);
    void refresh_history(const cpu_register_block& block);
    void refresh_flags(const cpu_register_block& block);
    void refresh_palette();
    void report_exception(int vector, const cpu_register_block& block);
    bool apply_break_point(const break_point_values& v, bool stop_at_bad);
    void apply_watch_point(const watch_point_values& v);
    void locked(const std::function<void()>& call);
    bool wait_for_halt();
    void edit_halted_register(int index);

    const core_api& core_;
    debugger_view& view_;
    locked_runner run_locked_;
    std::array<uint8_t, VANTRIX_VDP_REGISTERS> vdp_cache_;
    std::array<uint32_t, 16> register_cache_;
    std::array<uint16_t, VANTRIX_PALETTE_ENTRIES> palette_cache_;
    uint32_t layer_mask_ = ALL_LAYERS;
    std::string rom_path_;
    std::string start_dir_;
    debug_log log_;
    auto_save_statistics stats_;
    uint16_t marquee_counter_ = 0;
    unsigned snap_seed_ = 0;
    bool started_ = false;
    bool in_locked_call_ = false;  // the timer reads nothing meanwhile
    std::chrono::milliseconds halt_wait_limit_{2000};
};

// The texts of the exception reports by vector; nullptr for none.
const char* exception_text(int vector);
// The dialog's title at marquee counter value counter.
std::string marquee_title(uint16_t counter);
// One row of the break-point and of the watch-point list.
text_row break_point_row(const break_point_status& s);
text_row watch_point_row(const watch_point_status& s);
