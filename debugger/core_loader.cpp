#include "core_api.h"

#include <dlfcn.h>

namespace {

template <class F>
int bind(void* library, const char* name, F& to, std::string& missing)
{
    void* f = dlsym(library, name);
    if (!f) {
        missing = name;
        return 0;
    }
    to = reinterpret_cast<F>(f);
    return 1;
}

int bind_all(void* lib, core_api& a, std::string& missing)
{
    return bind(lib, "InitKESTROM", a.InitKESTROM, missing) &&
           bind(lib, "DestroyKESTROM", a.DestroyKESTROM, missing) &&
           bind(lib, "LoadROM", a.LoadROM, missing) &&
           bind(lib, "ResetKESTROM", a.ResetKESTROM, missing) &&
           bind(lib, "RunKESTROM", a.RunKESTROM, missing) &&
           bind(lib, "SetSingleStep", a.SetSingleStep, missing) &&
           bind(lib, "IsCPUHalted", a.IsCPUHalted, missing) &&
           bind(lib, "SetExceptionDebug", a.SetExceptionDebug, missing) &&
           bind(lib, "SetBreakPoint", a.SetBreakPoint, missing) &&
           bind(lib, "DeleteBreakPoint", a.DeleteBreakPoint, missing) &&
           bind(lib, "GetBreakStatueWithIndex", a.GetBreakStatueWithIndex, missing) &&
           bind(lib, "GetBreakNumber", a.GetBreakNumber, missing) &&
           bind(lib, "SetWatchPoint", a.SetWatchPoint, missing) &&
           bind(lib, "DeleteWatchPoint", a.DeleteWatchPoint, missing) &&
           bind(lib, "GetWatchNumber", a.GetWatchNumber, missing) &&
           bind(lib, "GetWatchStatueWithIndex", a.GetWatchStatueWithIndex, missing) &&
           bind(lib, "GetCPURegister", a.GetCPURegister, missing) &&
           bind(lib, "SetCPURegister", a.SetCPURegister, missing) &&
           bind(lib, "m68k_disassemble", a.m68k_disassemble, missing) &&
           bind(lib, "GetVDPPalette", a.GetVDPPalette, missing) &&
           bind(lib, "GetVDPRegister", a.GetVDPRegister, missing) &&
           bind(lib, "SetLayerControl", a.SetLayerControl, missing) &&
           bind(lib, "GetScreenShot", a.GetScreenShot, missing) &&
           bind(lib, "ReadWRAM", a.ReadWRAM, missing) &&
           bind(lib, "ReadCardROM", a.ReadCardROM, missing) &&
           bind(lib, "GetFMRegister", a.GetFMRegister, missing);
}

}  // namespace

std::vector<std::string> core_library_candidates(const std::string& program_dir)
{
    const std::string name = "libvantrix.so";
    return {program_dir + "/" + name, program_dir + "/../lib/" + name};
}

int load_core_library(const std::vector<std::string>& candidates, core_api& api, std::string& error)
{
    std::string tried;
    for (const std::string& path : candidates) {
        void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            tried += "\n" + path;
            continue;
        }
        core_api bound{};
        std::string missing;
        if (!bind_all(lib, bound, missing)) {
            dlclose(lib);
            error = "The core library " + path + " lacks the function " + missing + ".";
            return 0;
        }
        api = bound;  // the library stays loaded for the rest of the run
        return 1;
    }
    error = "Cannot find the core library libvantrix.so. Looked for it at:" + tried;
    return 0;
}
