// The table of core functions the debugger calls. The program fills it from
// libvantrix.so at start; tests fill it with a fake core.
#pragma once

#include "vantrix.h"

#include <string>
#include <vector>

// Each slot has the type of the header's declaration, so that a name or a
// signature that leaves the header fails to compile here and in the fake.
// The loader binds each slot by its line in one table (core_loader.cpp),
// which the build checks to hold every slot once.
struct core_api {
    decltype(&::InitKESTROM) InitKESTROM;
    decltype(&::DestroyKESTROM) DestroyKESTROM;
    decltype(&::LoadROM) LoadROM;
    decltype(&::ResetKESTROM) ResetKESTROM;
    decltype(&::RunKESTROM) RunKESTROM;
    decltype(&::SetSingleStep) SetSingleStep;
    decltype(&::IsCPUHalted) IsCPUHalted;
    decltype(&::SetExceptionDebug) SetExceptionDebug;
    decltype(&::SetBreakPoint) SetBreakPoint;
    decltype(&::DeleteBreakPoint) DeleteBreakPoint;
    decltype(&::GetBreakStatueWithIndex) GetBreakStatueWithIndex;
    decltype(&::GetBreakNumber) GetBreakNumber;
    decltype(&::SetWatchPoint) SetWatchPoint;
    decltype(&::DeleteWatchPoint) DeleteWatchPoint;
    decltype(&::GetWatchNumber) GetWatchNumber;
    decltype(&::GetWatchStatueWithIndex) GetWatchStatueWithIndex;
    decltype(&::GetCPURegister) GetCPURegister;
    decltype(&::SetCPURegister) SetCPURegister;
    decltype(&::m68k_disassemble) m68k_disassemble;
    decltype(&::GetVDPPalette) GetVDPPalette;
    decltype(&::GetVDPRegister) GetVDPRegister;
    decltype(&::SetLayerControl) SetLayerControl;
    decltype(&::GetScreenShot) GetScreenShot;
    decltype(&::ReadWRAM) ReadWRAM;
    decltype(&::ReadCardROM) ReadCardROM;
    decltype(&::GetFMRegister) GetFMRegister;
};

// The places the library is looked for: beside the program, then the build
// tree's library folder (../lib from build/bin).
std::vector<std::string> core_library_candidates(const std::string& program_dir);

// Loads the library from the first candidate that opens and binds every
// function. On failure returns 0 and puts a message for the user in error.
int load_core_library(const std::vector<std::string>& candidates, core_api& api, std::string& error);
