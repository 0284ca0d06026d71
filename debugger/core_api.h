// The table of core functions the debugger calls. The program fills it from
// libvantrix.so at start; tests fill it with a fake core.
#pragma once

#include "vantrix.h"

#include <string>
#include <vector>

struct core_api {
    int32_t (*InitKESTROM)(debug_callback_fn);
    int32_t (*DestroyKESTROM)();
    int32_t (*LoadROM)(const uint8_t*, int32_t);
    void (*ResetKESTROM)();
    int32_t (*RunKESTROM)();
    int32_t (*SetSingleStep)();
    int32_t (*IsCPUHalted)();
    uint32_t (*SetExceptionDebug)(uint32_t);
    int32_t (*SetBreakPoint)(uint32_t, uint16_t, uint16_t, uint32_t);
    int32_t (*DeleteBreakPoint)(uint32_t);
    int32_t (*GetBreakStatueWithIndex)(int32_t, break_point_status*);
    int32_t (*GetBreakNumber)();
    int32_t (*SetWatchPoint)(uint32_t, uint8_t, uint32_t);
    int32_t (*DeleteWatchPoint)(uint32_t);
    int32_t (*GetWatchNumber)();
    int32_t (*GetWatchStatueWithIndex)(int32_t, watch_point_status*);
    int32_t (*GetCPURegister)(cpu_register_block*);
    int32_t (*SetCPURegister)(const cpu_register_block*);
    uint32_t (*m68k_disassemble)(char*, uint32_t);
    int32_t (*GetVDPPalette)(palette_word*, int32_t);
    int32_t (*GetVDPRegister)(uint8_t*);
    void (*SetLayerControl)(uint32_t);
    int32_t (*GetScreenShot)(const char*);
    int32_t (*ReadWRAM)(uint8_t*, int32_t, int32_t);
    int32_t (*ReadCardROM)(uint8_t*, int32_t, int32_t);
    uint8_t (*GetFMRegister)(int32_t, int32_t);
};

// The places the library is looked for: beside the program, then the build
// tree's library folder (../lib from build/bin).
std::vector<std::string> core_library_candidates(const std::string& program_dir);

// Loads the library from the first candidate that opens and binds every
// function. On failure returns 0 and puts a message for the user in error.
int load_core_library(const std::vector<std::string>& candidates, core_api& api, std::string& error);
