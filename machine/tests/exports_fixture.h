// The export tests load the core as the debugger front end does: dlopen of
// the shared library, every function looked up by name. A fixture starts
// the core with a recording callback and loads the test program.
#pragma once

#include "vantrix.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

// Addresses of the test program (exports_program.s).
constexpr uint32_t PROGRAM_START = 0x200;
constexpr uint32_t PROGRAM_LOOP = 0x206;
constexpr uint32_t PROGRAM_WRITE = 0x208;  // move.b d0,0xFF0003
constexpr uint32_t PROGRAM_READ = 0x20E;   // move.b 0xFF0010,d1
constexpr uint32_t PROGRAM_BRANCH = 0x214;
constexpr uint32_t PROGRAM_STACK = 0xFFFE00;
constexpr uint32_t PROGRAM_WRITTEN = 0xFF0003;
constexpr uint32_t PROGRAM_READ_FROM = 0xFF0010;

struct vantrix_api {
    decltype(&::InitKESTROM) InitKESTROM;
    decltype(&::DestroyKESTROM) DestroyKESTROM;
    decltype(&::LoadROM) LoadROM;
    decltype(&::ResetKESTROM) ResetKESTROM;
    decltype(&::RunKESTROM) RunKESTROM;
    decltype(&::PauseKESTROM) PauseKESTROM;
    decltype(&::_OnlyPauseKESTROM) OnlyPauseKESTROM;
    decltype(&::SetSingleStep) SetSingleStep;
    decltype(&::SetLocalBreakPoint) SetLocalBreakPoint;
    decltype(&::IsCPUHalted) IsCPUHalted;
    decltype(&::SetExceptionDebug) SetExceptionDebug;
    decltype(&::SetBreakPoint) SetBreakPoint;
    decltype(&::DeleteBreakPoint) DeleteBreakPoint;
    decltype(&::ClearAllBreakPoint) ClearAllBreakPoint;
    decltype(&::GetBreakPointStatue) GetBreakPointStatue;
    decltype(&::GetBreakStatueWithIndex) GetBreakStatueWithIndex;
    decltype(&::GetBreakNumber) GetBreakNumber;
    decltype(&::SetWatchPoint) SetWatchPoint;
    decltype(&::DeleteWatchPoint) DeleteWatchPoint;
    decltype(&::GetWatchPoint) GetWatchPoint;
    decltype(&::GetWatchNumber) GetWatchNumber;
    decltype(&::GetWatchStatueWithIndex) GetWatchStatueWithIndex;
    decltype(&::GetCPURegister) GetCPURegister;
    decltype(&::SetCPURegister) SetCPURegister;
    decltype(&::m68k_disassemble) m68k_disassemble;
    decltype(&::GetVDPPalette) GetVDPPalette;
    decltype(&::SetVDPPlette) SetVDPPlette;
    decltype(&::ReadVDPRAM) ReadVDPRAM;
    decltype(&::WriteVDPRAM) WriteVDPRAM;
    decltype(&::ReadAllVSRAM) ReadAllVSRAM;
    decltype(&::WriteAllVSRAM) WriteAllVSRAM;
    decltype(&::GetVDPRegister) GetVDPRegister;
    decltype(&::SetVDPRegister) SetVDPRegister;
    decltype(&::SetLayerControl) SetLayerControl;
    decltype(&::GetScreenShot) GetScreenShot;
    decltype(&::ReadWRAM) ReadWRAM;
    decltype(&::WriteWRAM) WriteWRAM;
    decltype(&::ReadCardROM) ReadCardROM;
    decltype(&::WriteCardROM) WriteCardROM;
    decltype(&::GetFMRegister) GetFMRegister;
};

// The library, loaded on first use; the test fails hard when it cannot be.
const vantrix_api& vantrix();
// Returns once the emulation thread has finished the frame it is running,
// and so has left any callback made in it (the recording callback logs a
// report just before it returns).
void wait_for_frames_to_end();
// The test program's image.
std::vector<uint8_t> program_image();

// What the callback saw; it answers through `answer` (default 1).
class callback_log {
public:
    // The last thing the callback does: the code and the PC at the report.
    void record(int32_t code, uint32_t pc);
    // Waits for a report of `code` made at `pc`, then for its frames to end.
    bool wait_for_at(int32_t code, uint32_t pc,
                     std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Waits until `count` reports of `code` have arrived since the last
    // clear, then for the frames they came from to end.
    bool wait_for(int32_t code, int count = 1,
                  std::chrono::milliseconds limit = std::chrono::seconds(10));
    std::vector<int32_t> codes();
    std::vector<uint32_t> pcs();
    void clear();

private:
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<int32_t> seen;
    std::vector<uint32_t> report_pcs;
};

class core_test : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the program and waits for the halt at its reset vector.
    void load_program();
    cpu_register_block registers();
    // Runs the program until it has passed the loop's read `turns` times
    // (an auto-save break point reports each pass), then takes the break
    // point away again; the program keeps running, the log is cleared.
    void run_for_turns(int turns);
    // Sets PC and D0 while halted.
    void set_pc_d0(uint32_t pc, uint32_t d0);

    const vantrix_api& core = vantrix();
    static callback_log log;
    static std::function<int32_t(int32_t)> on_report;  // runs inside the callback
    static int32_t callback(int32_t code, int32_t param);
};
