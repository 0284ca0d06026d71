#include "debugger_logic.h"
#include "report_text.h"

#include "fileio.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

namespace {

// A fixed circular text scrolled through the title while the dialog runs.
constexpr char MARQUEE_TEXT[MARQUEE_LENGTH + 1] =
    "Sondrel, the debugger of the kit: load, run, pause and step a ROM image.  *   ";
static_assert(sizeof MARQUEE_TEXT == MARQUEE_LENGTH + 1);

struct vector_text {
    int vector;
    const char* text;
};

// Each text must hold exactly one %08x, since report_exception passes it to hex_text as the format
// with a single value. A vector not listed here gives no message.
constexpr vector_text EXCEPTION_TEXTS[] = {
    {3, "Found Address Error at %08x!!!"},
    {4, "Found Illegal Instruction at %08x!!!"},
    {5, "Integer Divide by Zero at %08x!!!"},
    {6, "CHK, CHK2 Instruction at %08x!!!"},
    {7, "TRAPV Instructions at %08x!!!"},
    {8, "Privilege Violation at %08x!!!"},
    {9, "Trace at %08x!!!"},
    {10, "Line 1010 Emulator (Unimplemented A- Line Opcode) at %08x!!!"},
    {11, "Line 1111 Emulator (Unimplemented F-Line Opcode) at %08x!!!"},
    {14, "Format Error at %08x!!!"},
    {15, "Uninitialized Interrupt at %08x!!!"},
    {24, "Spurious Interrupt at %08x!!!"},
};

// The status register bits of the ten labelled flag boxes, and the bit of
// the core's flag word each shows.
struct flag_bit {
    int sr_bit;
    int word_bit;
};

constexpr flag_bit FLAG_BITS[] = {
    {15, 0}, {13, 1}, {10, 4}, {9, 3}, {8, 2}, {4, 5}, {3, 6}, {2, 7}, {1, 8}, {0, 9},
};

constexpr int CODE_EXCEPTION_MASK = 0xFF00;

// The format must take exactly one integer of unsigned size. snprintf cuts a longer result at 127
// characters instead of overrunning the buffer.
std::string hex_text(const char* format, unsigned value)
{
    char text[128];  // the longest exception text with its address
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// ReadCardROM gives memory in console order: the first byte is the high one.
unsigned opcode_word(const uint8_t bytes[2])
{
    return (static_cast<unsigned>(bytes[0]) << 8) | bytes[1];
}

uint32_t previous_pc(const cpu_register_block& block)
{
    // The history is a ring of 1024 entries and the index points one past the newest. The mask
    // handles the wrap: a next index of 0 gives entry 1023.
    return block.pc_history[(block.pc_history_next - 1u) & 0x3FFu];
}

}  // namespace

const char* exception_text(int vector)
{
    for (const vector_text& v : EXCEPTION_TEXTS)
        if (v.vector == vector)
            return v.text;
    return nullptr;
}

// Cuts a window of MARQUEE_WINDOW characters out of the circular text, starting at counter. With
// counter 9 it begins at "the debugger", and past the end it continues with the first character.
std::string marquee_title(uint16_t counter)
{
    std::string window;
    for (int i = 0; i < MARQUEE_WINDOW; ++i)
        window += MARQUEE_TEXT[(counter + i) % MARQUEE_LENGTH];
    return "Brannik SEGA Debugger: " + window;
}

debugger_logic::debugger_logic(const core_api& core, debugger_view& view, locked_runner run_locked)
    : core_(core), view_(view), run_locked_(std::move(run_locked))
{
    if (!run_locked_)
        run_locked_ = [](const std::function<void()>& call) { call(); };
    // The caches start with all bits set, so that zero values count as changes and get shown on
    // the first refresh.
    vdp_cache_.fill(0xFF);
    register_cache_.fill(0xFFFFFFFFu);
    palette_cache_.fill(0xFFFF);
}

void debugger_logic::start(debug_callback_fn callback, const std::string& log_dir)
{
    full_refresh(true);
    vdp_refresh();
    core_.InitKESTROM(callback);
    core_.SetExceptionDebug(1);
    // Set only after InitKESTROM, because from here on the timer may read the core and stop will
    // destroy it.
    started_ = true;
    layer_mask_ = ALL_LAYERS;
    log_.open(log_dir + "/DebugInfo.txt");
    // Without a ROM there is nothing to run; load_file enables these controls again.
    view_.set_rom_controls_enabled(false);
    fill_break_list();
    fill_watch_list();
    start_dir_ = log_dir;
}

void debugger_logic::stop()
{
    if (!started_)
        return;
    // Cleared before the core is destroyed, so that the timer no longer reads it and a second stop
    // returns at once.
    started_ = false;
    locked([this] { core_.DestroyKESTROM(); });
    // Written after the shutdown, so the statistics also include reports answered while that call
    // ran.
    log_.write(statistics_log_text(stats_));
    log_.close();
    stats_.hits.clear();
}

// Handles one report of the core. For an exception the low byte of the code is the vector: 4 there
// shows the illegal instruction text. The message and the statistics use a block read at the
// start, and the refresh afterwards reads a new one.
void debugger_logic::on_report(int code)
{
    cpu_register_block block{};
    core_.GetCPURegister(&block);
    if ((code & CODE_EXCEPTION_MASK) == DEBUG_CODE_EXCEPTION)
        report_exception(code & 0xFF, block);
    if (code == DEBUG_CODE_AUTO_SAVE)
        record_auto_save(stats_, block.pc, previous_pc(block));
    full_refresh(true);
    vdp_refresh();
}

void debugger_logic::report_exception(int vector, const cpu_register_block& block)
{
    const char* format = exception_text(vector);
    if (!format)
        return;
    // Shows the newest history entry rather than the current pc as the address of the exception.
    view_.message(hex_text(format, previous_pc(block)), box_icon::question);
}

// While a call that changes the machine under the frame lock waits or
// runs, the reports still get answered, but the timer's lock-free reads
// (the cartridge among them) wait for the next tick.
void debugger_logic::locked(const std::function<void()>& call)
{
    in_locked_call_ = true;
    run_locked_(call);
    in_locked_call_ = false;
}

void debugger_logic::on_timer()
{
    view_.set_title(marquee_title(marquee_counter_));
    ++marquee_counter_;
    // started_ is tested first so that the core is not called before start or after stop. A halted
    // CPU is skipped, as the reports and commands refresh the view themselves.
    if (started_ && !in_locked_call_ && core_.IsCPUHalted() == 0) {
        full_refresh(false);
        vdp_refresh();
    }
}

// The timer passes false to leave the button's caption alone; commands and reports pass true
// because they may have changed the run state.
void debugger_logic::full_refresh(bool caption)
{
    cpu_register_block block{};
    core_.GetCPURegister(&block);
    refresh_registers(block);
    refresh_history(block);
    refresh_flags(block);
    refresh_palette();
    if (caption)
        view_.set_run_caption(core_.IsCPUHalted() ? "Run" : "Pause");
}

void debugger_logic::refresh_registers(const cpu_register_block& block)
{
    for (int i = 0; i < 16; ++i) {
        const uint32_t value = i < 8 ? block.data_reg[i] : block.addr_reg[i - 8];
        if (value == register_cache_[i])
            continue;
        register_cache_[i] = value;
        view_.set_register_text(i, hex_text("%08X", value));
    }
}

void debugger_logic::refresh_history(const cpu_register_block& block)
{
    std::vector<text_row> rows;
    rows.reserve(HISTORY_ROWS);
    for (int row = 0; row < HISTORY_ROWS; ++row) {
        const uint32_t address =
            row == 0 ? block.pc : block.pc_history[(block.pc_history_next - row) & 0x3FFu];
        uint8_t bytes[2] = {0, 0};
        core_.ReadCardROM(bytes, static_cast<int32_t>(address), 2);
        char text[VANTRIX_DASM_TEXT_SIZE + 1] = {};
        core_.m68k_disassemble(text, address);
        text[VANTRIX_DASM_TEXT_SIZE] = '\0';
        rows.push_back({hex_text("%04d", static_cast<unsigned>(row)), hex_text("%08X", address),
                        hex_text("%04X", opcode_word(bytes)), text});
    }
    view_.set_history(rows, 0);
}

void debugger_logic::refresh_flags(const cpu_register_block& block)
{
    // For example, a flag word of 0x202 has bits 1 and 9 set, which checks S (status bit 13) and C
    // (bit 0).
    for (const flag_bit& f : FLAG_BITS)
        view_.set_flag(f.sr_bit, (block.flags >> f.word_bit) & 1);
}

void debugger_logic::refresh_palette()
{
    for (int i = 0; i < VANTRIX_PALETTE_ENTRIES; ++i) {
        palette_word word = 0;
        core_.GetVDPPalette(&word, i);
        if (word == palette_cache_[i])
            continue;
        palette_cache_[i] = word;
        view_.set_palette(i, word);
    }
}

void debugger_logic::vdp_refresh()
{
    uint8_t regs[VANTRIX_VDP_REGISTERS] = {};
    core_.GetVDPRegister(regs);
    for (int i = 0; i < VANTRIX_VDP_REGISTERS; ++i) {
        if (regs[i] == vdp_cache_[i])
            continue;
        vdp_cache_[i] = regs[i];
        view_.set_vdp_text(i, hex_text("%02X", regs[i]));
    }
}

void debugger_logic::load()
{
    std::string path;
    if (view_.choose_rom_file(path))
        load_file(path);
}

void debugger_logic::load_file(const std::string& path)
{
    std::vector<uint8_t> image;
    // Nothing is changed until the file has been read, so a failure keeps the previous ROM and its
    // path. The size limit also bounds the length passed to LoadROM.
    if (!fileio::read_file(path, ROM_MAX_BYTES, image)) {
        view_.message("File cann't open or file create error!", box_icon::question);
        return;
    }
    rom_path_ = path;
    log_.write(rom_load_log_text(path, static_cast<long long>(image.size())));
    locked([&] { core_.LoadROM(image.data(), static_cast<int32_t>(image.size())); });
    view_.set_rom_controls_enabled(true);
}

void debugger_logic::reset()
{
    locked([this] { core_.ResetKESTROM(); });
    full_refresh(true);
    vdp_refresh();
}

void debugger_logic::run_pause()
{
    // The same SetSingleStep call serves to pause a running CPU and to step.
    if (core_.IsCPUHalted())
        core_.RunKESTROM();
    else
        core_.SetSingleStep();
    full_refresh(true);
    vdp_refresh();
}

void debugger_logic::step() { core_.SetSingleStep(); }

void debugger_logic::set_layer(int bit, bool on)
{
    const uint32_t bit_mask = 1u << (bit & 7);
    // Clearing bit 2 of a mask of 0xFF, for example, leaves 0xFB. The core gets the whole mask
    // each time, not just the changed bit.
    layer_mask_ = on ? (layer_mask_ | bit_mask) : (layer_mask_ & ~bit_mask);
    core_.SetLayerControl(layer_mask_);
}

void debugger_logic::screen_shot()
{
    const std::string path = reserve_snap_name(start_dir_, snap_seed_);
    if (path.empty()) {
        view_.message("Cannot make a new screen shot file in " + start_dir_, box_icon::stop);
        return;
    }
    // Moves on only after a name was reserved. If seed 5 finds snap0005.bmp taken and gets
    // snap0006.bmp, the next shot starts at 6 and skips that one too.
    snap_seed_ = (snap_seed_ + 1) & 0xFFFFu;
    int32_t written = 0;
    locked([&] { written = core_.GetScreenShot(path.c_str()); });
    if (!written)
        std::remove(path.c_str());  // no picture: leave no empty file behind
}

void debugger_logic::bug_report()
{
    std::string path;
    if (!view_.choose_report_file(path))
        return;
    // Checked before the core is read, with the path remembered by load_file as the input to
    // protect.
    if (!fileio::check_outputs({rom_path_}, {path})) {
        view_.message("Cannot write the bug report " + path,
                      box_icon::stop);  // it would replace the ROM
        return;
    }
    cpu_register_block block{};
    core_.GetCPURegister(&block);
    std::vector<uint8_t> wram(WRAM_SIZE, 0);
    core_.ReadWRAM(wram.data(), 0, WRAM_SIZE);
    if (!write_text_file_safely(path, bug_report_text(block, wram.data())))
        view_.message("Cannot write the bug report " + path, box_icon::stop);
}
